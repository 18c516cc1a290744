// The device-setting popup over MIDI port doubles (the input one delivering on
// its own thread) and the stand-in voice data model.
#include "gui/screens/device-setting/DeviceSetting.h"
#include "application/voice-model/DataModelVoice.h"
#include "foundation/MessageCapture.h"
#include "gui/support/FacadeFixture.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/MidiDoubles.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>

#include <vector>

namespace {

class DeviceSettingTest : public GuiTest::FacadeFixture {
protected:
    DeviceSettingTest()
    {
        start();
        input = std::make_shared<GuiTest::InputDouble>(std::vector<std::string>{"In 1", "In 2"}, "In 2");
        output = std::make_shared<GuiTest::OutputDouble>(std::vector<std::string>{"Out A", "Out B", "Out C"},
                                                         "Out B");
        facade->midiInDevice = input;
        facade->midiOutDevice = output;
        stack.resize(1024, 742);
        base = new Screen;
        base->setObjectName("packManager");
        popup = new DeviceSetting;
        popup->setObjectName("deviceSetting");
        stack.addWidget(base);
        stack.addWidget(popup);
        base->openInitialScreen();
        stack.show();
        GuiTest::spin(0);
    }
    ~DeviceSettingTest() override
    {
        stack.hide();
        delete popup; // before the ports it may still be registered with
        popup = nullptr;
    }

    // As the pack manager prepares it.
    void openAsPackManager()
    {
        popup->setVisibleAudioOutput(false);
        popup->setVisibleMidiOutput(true);
        popup->setVisibleMidiInput(true);
        popup->setValidityHandleMidiInputSignal(true);
        open();
    }
    void open()
    {
        popup->open();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return popup->isOpen(); }));
    }
    void close()
    {
        popup->close();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup->isOpen(); }));
    }

    bool lit(const QLabel *lamp) const
    {
        return lamp->pixmap(Qt::ReturnByValue).toImage() == QPixmap(":/UI/Signal/Signal_MIDI_On.png").toImage();
    }

    // How long the lamp stayed lit after one message, as the event loop
    // shows it. The time is counted from before the message went out, so
    // however late the machine's load lets the popup see the message, the
    // lamp cannot go off sooner than its time after it; and a timer of
    // twice the time, started once the lamp is seen lit (after the lamp's
    // own timer started), fires after the lamp's, since the event loop runs
    // expired timers in the order of their ends: the lamp is off by then
    // unless its time is longer than twice the one it should have.
    struct LampTime {
        double offAfterMs = 0;
        bool offBeforeTwice = false;
    };
    LampTime lampTimeAfter(const QLabel *lamp, const std::vector<unsigned char> &message, int timeMs)
    {
        LampTime seen;
        QElapsedTimer sinceSent;
        sinceSent.start();
        input->send(message);
        input->drain();
        EXPECT_TRUE(GuiTest::spinUntil([&] { return lit(lamp); }, kGuardMs)) << "the message lit the lamp";
        bool twiceFired = false;
        QTimer twice;
        twice.setSingleShot(true);
        twice.setTimerType(Qt::PreciseTimer);
        QObject::connect(&twice, &QTimer::timeout, [&] {
            twiceFired = true;
            seen.offBeforeTwice = !lit(lamp);
        });
        twice.start(2 * timeMs);
        EXPECT_TRUE(GuiTest::spinUntil([&] { return !lit(lamp); }, kGuardMs)) << "the lamp went off";
        seen.offAfterMs = double(sinceSent.nsecsElapsed()) / 1e6;
        EXPECT_TRUE(GuiTest::spinUntil([&] { return twiceFired; }, kGuardMs));
        return seen;
    }
    // The lamp's timer is a coarse one, which Qt lets fire up to 5 % early.
    static double notBefore(int timeMs) { return timeMs * 0.95; }
    static constexpr int kGuardMs = 120000;

    std::shared_ptr<GuiTest::InputDouble> input;
    std::shared_ptr<GuiTest::OutputDouble> output;
    StackedScreen stack;
    Screen *base;
    DeviceSetting *popup;
};

} // namespace

TEST(DeviceSettingNotifierTest, OnlyNoteControlAndProgramMessagesLightTheLamp)
{
    int calls = 0;
    DeviceSetting::MIDIInNotifier notifier([&] { ++calls; });
    const std::pair<std::vector<unsigned char>, bool> cases[] = {
        {{0x90, 60, 100}, true}, {{0x80, 60, 0}, true},    {{0xB3, 7, 100}, true}, {{0xC0, 5}, true},
        {{0x40, 1}, true},       {{0xA0, 60, 10}, false},  {{0xD2, 10}, false},    {{0xE0, 0, 64}, false},
        {{0xF0, 0x43, 0xF7}, false}, {{0xFE}, false},      {{0xF8}, false},        {{}, false},
    };
    for (const auto &c : cases) {
        const int before = calls;
        EXPECT_EQ(notifier.rx(c.first), c.second) << (c.first.empty() ? -1 : int(c.first.front()));
        EXPECT_EQ(calls - before, c.second ? 1 : 0);
    }
    EXPECT_FALSE(notifier.beforeDeviceChange());
}

TEST_F(DeviceSettingTest, FormTextsAndTheirJapaneseCatalog)
{
    const Ui_DeviceSetting &form = popup->form();
    EXPECT_EQ(form.popupTitleLabel->text(), "Device Setting");
    EXPECT_EQ(form.foreground->minimumWidth(), 480);
    EXPECT_EQ(form.foreground->maximumWidth(), 480);
    EXPECT_EQ(form.audioOutputSignalLabel->size(), QSize(62, 12));

    QTranslator japanese;
    ASSERT_TRUE(japanese.load(":/translations/application/language_ja"));
    EXPECT_EQ(japanese.translate("DeviceSetting", "Device Setting"), QString::fromUtf8("デバイス設定"));
    EXPECT_EQ(japanese.translate("DeviceSetting", "MIDI Input"), QString::fromUtf8("MIDI 入力"));
    EXPECT_EQ(japanese.translate("DeviceSetting", "MIDI Output"), QString::fromUtf8("MIDI 出力"));
    EXPECT_EQ(japanese.translate("DeviceSetting", "Audio Output"), QString::fromUtf8("オーディオ出力"));
    EXPECT_TRUE(japanese.translate("QObject", "Helvetica").isEmpty()) << "only the texts given in Japanese";
}

TEST_F(DeviceSettingTest, EachOpenerShowsItsRowsAndClosingHidesThemAll)
{
    const Ui_DeviceSetting &form = popup->form();
    openAsPackManager();
    EXPECT_TRUE(form.midiOutputComboBox->isVisible());
    EXPECT_TRUE(form.midiInputComboBox->isVisible());
    EXPECT_TRUE(form.midiInputSignalLabel->isVisible());
    EXPECT_FALSE(form.midiOutputSignalLabel->isVisible()) << "the output lamp stays hidden";
    EXPECT_FALSE(form.audioOutputComboBox->isVisible());
    EXPECT_FALSE(base->isEnabled());

    QSignalSpy closed(popup, &DeviceSetting::closeDeviceSetting);
    close();
    EXPECT_EQ(closed.count(), 1);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             form.midiInputLabel, form.midiInputComboBox, form.midiInputSignalLabel, form.midiOutputLabel,
             form.midiOutputComboBox, form.midiOutputSignalLabel, form.audioOutputLabel, form.audioOutputComboBox,
             form.audioOutputSignalLabel})
        EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();

    // The voice editor's choice: audio output and MIDI input.
    popup->setVisibleAudioOutput(true);
    popup->setVisibleMidiOutput(false);
    popup->setVisibleMidiInput(true);
    open();
    EXPECT_TRUE(form.audioOutputComboBox->isVisible());
    EXPECT_TRUE(form.audioOutputSignalLabel->isVisible());
    EXPECT_FALSE(form.midiOutputComboBox->isVisible());
    close();
}

TEST_F(DeviceSettingTest, RefillingRunsNoCommandAndEachChoiceRunsOne)
{
    auto &outputCommand = facade->command<Application::Facade::Command::Output>();
    auto &inputCommand = facade->command<Application::Facade::Command::Input>();
    auto &audioCommand = facade->data.model.voice->command<Application::DataModelVoice::Command::Output>();
    QSignalSpy outputRuns(&outputCommand, &Application::ICommandFacadeBase::done);
    QSignalSpy inputRuns(&inputCommand, &Application::ICommandFacadeBase::done);
    QSignalSpy audioRuns(&audioCommand, &Application::ICommandFacadeBase::done);

    openAsPackManager();
    const Ui_DeviceSetting &form = popup->form();
    ASSERT_EQ(form.midiOutputComboBox->count(), 3);
    EXPECT_EQ(form.midiOutputComboBox->currentText(), "Out B");
    EXPECT_EQ(form.midiInputComboBox->currentText(), "In 2");
    EXPECT_EQ(form.audioOutputComboBox->count(), 0) << "no voice is open: the engine lists nothing";
    EXPECT_FALSE(form.audioOutputComboBox->isEnabled());
    EXPECT_TRUE(form.midiOutputComboBox->isEnabled());
    EXPECT_EQ(outputRuns.count() + inputRuns.count() + audioRuns.count(), 0);

    form.midiOutputComboBox->setCurrentIndex(2);
    EXPECT_EQ(outputRuns.count(), 1);
    EXPECT_EQ(facade->midiOut->text(), "Out C");
    form.midiInputComboBox->setCurrentIndex(0);
    EXPECT_EQ(inputRuns.count(), 1);
    EXPECT_EQ(facade->midiIn->text(), "In 1");
    EXPECT_EQ(GuiTest::overrideCursorDepth(), 0) << "the wait cursor went with each command";
    close();

    // A current port missing from its list selects nothing; reopening runs
    // nothing either.
    output = std::make_shared<GuiTest::OutputDouble>(std::vector<std::string>{"Out X"}, "Gone");
    facade->midiOutDevice = output;
    open();
    EXPECT_EQ(form.midiOutputComboBox->currentIndex(), -1);
    EXPECT_EQ(outputRuns.count(), 1);
    close();
}

TEST_F(DeviceSettingTest, WithoutPortsTheListsAreEmptyAndDisabled)
{
    input = std::make_shared<GuiTest::InputDouble>(std::vector<std::string>{});
    facade->midiInDevice = input;
    facade->midiOutDevice = std::make_shared<SoftSynth::EmptyMIDIOut>();
    openAsPackManager();
    for (QComboBox *box : {popup->form().midiInputComboBox, popup->form().midiOutputComboBox,
                           popup->form().audioOutputComboBox}) {
        EXPECT_EQ(box->count(), 0);
        EXPECT_FALSE(box->isEnabled());
    }
    close();
}

TEST_F(DeviceSettingTest, NoteOnLightsTheInputLampForItsTimeAfterTheLastMessage)
{
    openAsPackManager();
    const QLabel *lamp = popup->form().midiInputSignalLabel;
    EXPECT_EQ(input->starts, 1) << "the popup starts a port that was not running";
    ASSERT_TRUE(input->hasReceiver());
    EXPECT_FALSE(lit(lamp));

    for (const std::vector<unsigned char> &ignored :
         {std::vector<unsigned char>{0xE0, 0, 64}, {0xD0, 9}, {0xF0, 0x43, 0x10, 0xF7}, {0xFE}}) {
        input->send(ignored);
        input->drain();
    }
    GuiTest::spin(0); // what the port's thread queued for the popup is handled
    EXPECT_EQ(input->delivered, 4);
    EXPECT_EQ(input->accepted, 0);
    EXPECT_FALSE(lit(lamp));

    const LampTime seen = lampTimeAfter(lamp, {0x90, 60, 100}, 200);
    EXPECT_GE(seen.offAfterMs, notBefore(200)) << "off before its 200 ms";
    EXPECT_TRUE(seen.offBeforeTwice) << "still lit at twice its 200 ms";

    // The voice data model's input signal lights it the same way.
    emit facade->data.model.voice->inputSignal();
    EXPECT_TRUE(lit(lamp));
    close();
    EXPECT_FALSE(lit(lamp));
    EXPECT_FALSE(input->hasReceiver());
    EXPECT_EQ(input->stops, 1) << "the port the popup started is stopped again";
}

TEST_F(DeviceSettingTest, ARunningInputIsLeftRunning)
{
    input->running = true;
    openAsPackManager();
    EXPECT_EQ(input->starts, 0);
    close();
    EXPECT_TRUE(input->running);
    EXPECT_EQ(input->stops, 0);
}

TEST_F(DeviceSettingTest, InputLampTimeComesFromTheSettings)
{
    stop();
    preset("Specification/DeviceSetting/MIDIInputSignalTimeout", "600");
    start();
    facade->midiInDevice = input;
    facade->midiOutDevice = output;
    openAsPackManager();
    const QLabel *lamp = popup->form().midiInputSignalLabel;
    const LampTime seen = lampTimeAfter(lamp, {0xB0, 7, 100}, 600);
    EXPECT_GE(seen.offAfterMs, notBefore(600)) << "still lit within its 600 ms";
    EXPECT_TRUE(seen.offBeforeTwice) << "still lit at twice its 600 ms";
    close();
}

TEST_F(DeviceSettingTest, LevelMeterShowsTheLevelFromMinus96To0Decibels)
{
    openAsPackManager();
    const QLabel *meter = popup->form().audioOutputSignalLabel;
    const int full = QPixmap(":/UI/Signal/Signal_Audio_On.png").width();
    ASSERT_EQ(full, 62);
    const auto shownWidth = [&] { return meter->pixmap(Qt::ReturnByValue).width(); };
    EXPECT_EQ(shownWidth(), 0) << "opening empties the meter";
    const std::pair<float, int> cases[] = {{0.0f, 62}, {-120.0f, 0}, {-48.0f, 31}, {-96.0f, 0},
                                           {3.0f, 62},  {-24.0f, 46}, {-95.0f, 0}};
    for (const auto &c : cases) {
        emit facade->data.model.voice->outputSignal(c.first);
        EXPECT_EQ(shownWidth(), c.second) << c.first;
        EXPECT_FLOAT_EQ(popup->shownAudioLevel(), c.first);
    }
    close();
    emit facade->data.model.voice->outputSignal(-10.0f);
    EXPECT_FLOAT_EQ(popup->shownAudioLevel(), -95.0f) << "a closed popup listens to no level";
}

TEST_F(DeviceSettingTest, TurningInputHandlingOffUnregistersOnceAndQuietly)
{
    TestSupport::MessageCapture capture;
    popup->setValidityHandleMidiInputSignal(false);
    EXPECT_TRUE(capture.messages().empty()) << "no change, nothing logged";
    popup->setValidityHandleMidiInputSignal(true);
    popup->setValidityHandleMidiInputSignal(false);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].text, "midiInUnregister Result:0");
}

TEST_F(DeviceSettingTest, NoMessageReachesThePopupOnceItIsDestroyed)
{
    openAsPackManager();
    ASSERT_TRUE(input->hasReceiver());
    for (int i = 0; i < 200; ++i)
        input->send({0x90, 60, 100});
    delete popup; // while open and registered, messages in flight
    popup = nullptr;
    EXPECT_FALSE(input->hasReceiver());
    const int delivered = input->delivered;
    input->send({0x90, 61, 100});
    input->drain();
    EXPECT_EQ(input->delivered, delivered) << "the port holds no receiver any more";
    GuiTest::spin(0); // queued lamp signals of the deleted popup are dropped
}
