// The voice editor over a small stand-in for the pack manager that hosts it:
// what the host answers (the soft synth forced, the instrument a voice is
// edited for) decides what Device Setting shows and which instrument the
// user-wave chooser opens; without a host the editor still works.

#include "VoiceEditorSupport.h"

#include "gui/screens/choosers/WaveSelection.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/PackHost.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <vector>

namespace {

// Answers as a pack manager would, from its fields; records the commands it
// runs for the choosers.
class StandInHost : public Screen, public PackHost {
public:
    Screen &hostScreen() override { return *this; }
    QString modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI) const override
    {
        return model;
    }
    bool isForceSoftSynth() const override { return forceSoftSynth; }
    QString getInstrumentIDBeforeLoadVoice() const override { return instrumentID; }
    void runCommand(Application::ICommandFacadeBase &command, const QString &label, int,
                    const std::function<void()> &run) override
    {
        labels << label;
        CommandLauncher::make2(command);
        run();
    }
    void clearPasteStatus(ProcessType) override {}

    QString model;
    bool forceSoftSynth = false;
    QString instrumentID;
    QStringList labels;
};

// The user at the user-wave chooser the editor makes: each one shown is
// written down (the instrument it opened, the window it stands on) and
// cancelled, as Cancel would, once its own run has begun.
class WaveChooserUser : public QObject {
public:
    struct Shown {
        QString instrumentID;
        QWidget *parent = nullptr;
    };

    WaveChooserUser() { qApp->installEventFilter(this); }
    ~WaveChooserUser() override { qApp->removeEventFilter(this); }

    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<WaveSelection *>(watched)) {
                shown.push_back({dialog->instrumentID(), dialog->parentWidget()});
                QMetaObject::invokeMethod(dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
            }
        return QObject::eventFilter(watched, event);
    }
};

class VoiceEditorHost : public GuiTest::VoiceEditorFixture {};

TEST_F(VoiceEditorHost, DeviceSettingShowsMidiOutputOnlyForAPresetVoiceTheInstrumentPlays)
{
    buildEditor();
    stack->show();
    openNormalVoice();
    StandInHost host;
    struct Case {
        const char *what;
        bool hosted;
        bool forced;
        Agent::ContentsType type;
        bool midiOutput;
    };
    const Case cases[] = {
        {"preset voice, soft synth not forced", true, false, Agent::PresetNormalVoice, true},
        {"preset kit, soft synth not forced", true, false, Agent::PresetDrumVoice, true},
        {"preset voice, soft synth forced", true, true, Agent::PresetNormalVoice, false},
        {"user voice", true, false, Agent::NormalVoice, false},
        {"user kit", true, false, Agent::DrumVoice, false},
        {"preset voice, no host", false, false, Agent::PresetNormalVoice, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.forceSoftSynth = c.forced;
        editor->setPackHost(c.hosted ? &host : nullptr);
        Agent::setContentsType(c.type);
        form().settingButton->click();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return popup->isOpen() && !popup->isTransiting(); }));
        EXPECT_EQ(popup->form().midiOutputComboBox->isVisible(), c.midiOutput);
        EXPECT_EQ(popup->form().audioOutputComboBox->isVisible(), !c.midiOutput);
        EXPECT_TRUE(popup->form().midiInputComboBox->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup->isOpen() && !popup->isTransiting(); }));
        EXPECT_EQ(editor->getProcessType(), ProcessType::VoiceEditorIdle);
    }
}

// The editor's own chooser factory: the chooser opens for the host's
// instrument, stands on the host and runs its commands under the host's
// progress; without a host it opens for no instrument, on no window.
TEST_F(VoiceEditorHost, TheWaveChooserOpensTheHostsInstrumentUnderTheHostsProgress)
{
    buildEditor();
    openNormalVoice();
    StandInHost host;
    host.instrumentID = QStringLiteral("ARV-1");
    editor->setPackHost(&host);
    WaveChooserUser user;
    editor->onChangeToNewElementWithUserWaveTriggered();
    ASSERT_EQ(user.shown.size(), 1u) << "the chooser was shown";
    EXPECT_EQ(user.shown[0].instrumentID, QStringLiteral("ARV-1"));
    EXPECT_EQ(user.shown[0].parent, &host) << "the chooser stands on its host";
    EXPECT_TRUE(host.labels.contains(QStringLiteral("Loading user wave data...")))
        << "the chooser opened the instrument's waves through its host: " << host.labels.join('|').toStdString();
    EXPECT_EQ(editor->getProcessType(), ProcessType::VoiceEditorIdle);

    editor->setPackHost(nullptr);
    editor->onChangeToNewElementWithUserWaveTriggered();
    ASSERT_EQ(user.shown.size(), 2u) << "the chooser was shown";
    EXPECT_EQ(user.shown[1].instrumentID, QString()) << "without a host the chooser opens for no instrument";
    EXPECT_EQ(user.shown[1].parent, nullptr);
    EXPECT_EQ(editor->getProcessType(), ProcessType::VoiceEditorIdle);
}

} // namespace
