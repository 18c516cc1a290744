#pragma once
// Stand-ins for the program-change and bank-select popups (see README.md
// here): fading popups with an inner frame, announcing their closing.

#include "Form/Library/Screen.h"

class QFrame;

class MappingPopup : public Screen {
    Q_OBJECT
public:
    explicit MappingPopup(QWidget *parent = nullptr);

    QFrame *frame() const { return m_frame; }

signals:
    void closingPopup();

protected:
    void doClosePostprocess() override { emit closingPopup(); }

private:
    QFrame *m_frame;
};

class ProgramChangeMapping : public MappingPopup {
    Q_OBJECT
public:
    using MappingPopup::MappingPopup;
};

class BankSelectLSBMapping : public MappingPopup {
    Q_OBJECT
public:
    using MappingPopup::MappingPopup;
};
