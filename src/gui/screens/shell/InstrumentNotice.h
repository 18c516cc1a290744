#pragma once
// The window's notice of the connected-instrument engine: a non-modal tool
// box titled "Edit Voice" in the dialogs' look. One box: a notice while it is
// shown only raises it.

#include "devices/SoftSynthInstrument.h"

#include <QPointer>

#include "gui/screens/framework/MessageDialog.h"

class InstrumentNotice : public SoftSynth::IInstrumentNotice {
public:
    ~InstrumentNotice() override;
    void show(Kind kind, const std::string &text) override;
    // The box, while one was made (tests).
    MessageDialog *box() const { return m_box.data(); }

private:
    QPointer<MessageDialog> m_box;
};
