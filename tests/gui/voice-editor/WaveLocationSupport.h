#pragma once
// The wave location panel's surroundings in the voice editor, for the tests
// that drive the panel: an editor screen that hosts it and rebuilds it
// whenever the model resets an element, and a panel whose user-wave dialog
// the test answers.

#include "gui/screens/choosers/WaveSelection.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/voice-editor/WaveLocationHost.h"
#include "gui/screens/voice-editor/WaveLocationPanel.h"

#include "application/voice-model/DataModelVoice.h"

#include <QStringList>

#include <vector>

namespace GuiTest {

// The editor around the panel: a screen whose services the panel uses, the
// pack manager as its host, and the model's element resets answered
// by reconnecting the panel.
class HostEditor : public Screen, public WaveLocationHost {
public:
    HostEditor(PackManager *manager, WaveLocationPanel &panel, Application::DataModelVoice &voice)
        : m_manager(manager), m_panel(panel)
    {
        setInitizlized(true);
        connect(&voice, &Application::DataModelVoice::resetElement, this,
                [this](Application::DataModelVoice::IndexType element) { m_panel.connectParameters(int(element)); });
    }

    Screen &hostScreen() override { return *this; }
    PackHost *packHost() const override { return m_manager; }
    bool usingElementOfPresetOrExpansionVoice(int) const override { return presetWave; }
    int drumVoiceNoteName() const override { return drumNote; }
    void setMinimumHeightElementPageScrollAreaLayout(int height) override { pageHeights.push_back(height); }

    bool presetWave = false;
    int drumNote = 255;
    std::vector<int> pageHeights;

private:
    PackManager *m_manager;
    WaveLocationPanel &m_panel;
};

// The choosing dialog of user waves, answered by the test: the given row is
// chosen, or the dialog is cancelled when it is -1.
class AnsweredWaveSelection : public WaveSelection {
public:
    AnsweredWaveSelection(const QString &id, PackHost *host, int row) : WaveSelection(id, Select, host), m_row(row) {}
    int execChoice() override
    {
        if (m_row < 0)
            return 0;
        selector().setCurrentIndex(m_row);
        return 1;
    }

private:
    int m_row;
};

class AnsweredPanel : public WaveLocationPanel {
public:
    using WaveLocationPanel::WaveLocationPanel;
    WaveSelection *makeWaveSelection(const QString &instrumentID, PackHost *host) override
    {
        askedFor << instrumentID;
        return new AnsweredWaveSelection(instrumentID, host, chosenRow);
    }
    int chosenRow = -1;
    QStringList askedFor;
};

} // namespace GuiTest
