// The pack manager's calls on the network facade for an instrument connected
// over MIDI (search, polling predicate, reports, the ID a voice is opened
// with) and on the voice model when a voice is opened for editing.

#include "PackManagerSupport.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/voice-editor/VoiceEditor.h"

#include "application/voice-model/DataModelVoice.h"
#include "network/InstrumentInformationBuffer.h"

#include <QSignalSpy>

namespace {

using GuiTest::MessageAnswers;

// The real facade with the MIDI side and the local-network renewal replaced:
// calls are recorded, the connected instrument is whatever the test sets.
class MidiNetwork : public Application::NetworkFacade {
public:
    void searchHostInformationViaMIDI() override { calls << "search over MIDI"; }
    void updateHostListAndRenewInstrumentInformation() override { calls << "renew"; }
    void setValiditySearchHostInformationViaMIDI(bool valid) override
    {
        calls << (valid ? "MIDI search on" : "MIDI search off");
    }
    void setPredicatorSearchHostInformationViaMIDI(std::function<bool()> condition) override
    {
        predicate = std::move(condition);
    }
    bool getConnectedInstrumentInformationViaMIDI(Network::InstrumentInformationBuffer &out) const override
    {
        if (connected)
            out = record;
        return connected;
    }
    bool isNetworkAccessible() override { return online; }
    QString searchAddressProblem() const override { return problem; }

    void connect(const QByteArray &model, const QByteArray &identification)
    {
        record.setModelName(model);
        record.setIdentification(identification);
        connected = true;
    }
    int listeners(const char *signal) const { return receivers(signal); }

    QStringList calls;
    std::function<bool()> predicate;
    bool connected = false;
    bool online = true;
    QString problem;
    Network::InstrumentInformationBuffer record;
};

class PackManagerMidiVoice : public GuiTest::PackManagerFixture {
protected:
    ~PackManagerMidiVoice() override
    {
        screen.reset();
        stack.reset();
        midi.reset();
    }

    // The screen over the double, in a stack next to the voice editor as the
    // main window places them.
    PackManager &buildOverMidi()
    {
        if (!facade)
            start();
        midi = std::make_unique<MidiNetwork>();
        stack = std::make_unique<StackedScreen>();
        screen = std::make_unique<PackManager>(nullptr, midi.get());
        screen->setObjectName(QStringLiteral("packManager"));
        stack->addWidget(screen.get());
        editor = new VoiceEditor();
        editor->setObjectName(QStringLiteral("voiceEditor"));
        stack->addWidget(editor);
        return *screen;
    }

    Application::DataModelVoice &voice() const { return *facade->data.model.voice; }

    std::unique_ptr<MidiNetwork> midi;
    std::unique_ptr<StackedScreen> stack;
    VoiceEditor *editor = nullptr;
};

TEST_F(PackManagerMidiVoice, SearchInstrumentsAsksOverMidiThenRenewsAndHoldsThePollingMeanwhile)
{
    PackManager &s = buildOverMidi();
    ASSERT_TRUE(midi->predicate) << "the screen gives the facade its polling condition";
    EXPECT_TRUE(midi->predicate()) << "open for polling once built, no process running";
    midi->calls.clear();

    s.onSearchInstrumentsTriggered();
    EXPECT_EQ(midi->calls, QStringList({"search over MIDI", "renew"}));
    EXPECT_EQ(int(s.getProcessType()), 3);
    EXPECT_FALSE(midi->predicate()) << "no polling while the search is marked";

    emit midi->emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus(0));
    EXPECT_EQ(int(s.getProcessType()), 53);
    EXPECT_TRUE(midi->predicate());
}

// A search whose address setting could not be read went nowhere: the search
// the user asked for ends with a message saying why, a renewal nobody asked
// for (the start-up's) ends in silence.
TEST_F(PackManagerMidiVoice, ASearchThatCouldGoNowhereSaysWhy)
{
    PackManager &s = buildOverMidi();
    midi->problem = QStringLiteral("the setting Network/KSDP/Addresses holds \"stage\", which is not an IPv4 address: "
                                   "the instrument search sends to no address");
    MessageAnswers answers({QMessageBox::Ok});
    emit midi->emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus::Unset);
    EXPECT_TRUE(answers.texts.empty());

    s.onSearchInstrumentsTriggered();
    emit midi->emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus::Unset);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], QStringLiteral("The setting Network/KSDP/Addresses holds \"stage\", which is not an "
                                               "IPv4 address: the instrument search sends to no address."));
    EXPECT_EQ(int(s.getProcessType()), 53) << "the search has ended";

    midi->problem.clear();
    s.onSearchInstrumentsTriggered();
    emit midi->emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus::Unset);
    EXPECT_EQ(answers.texts.size(), 1u) << "a search that went where the profile says shows nothing";
}

TEST_F(PackManagerMidiVoice, OpeningAndClosingTheScreenSwitchThePolling)
{
    PackManager &s = buildOverMidi();
    EXPECT_EQ(midi->calls, QStringList({"MIDI search on"})) << "switched on once, when the screen is built";
    EXPECT_TRUE(s.midiPollingEnabled());

    s.slotStopPollingHostConnectionViaMIDI();
    EXPECT_FALSE(midi->predicate());
    EXPECT_EQ(midi->calls.last(), "MIDI search off");

    midi->calls.clear();
    s.slotStartPollingHostConnectionViaMIDI();
    EXPECT_TRUE(midi->predicate());
    EXPECT_TRUE(midi->calls.isEmpty()) << "opening again does not switch the facade's search back on";

    const std::function<bool()> kept = midi->predicate;
    screen.reset();
    EXPECT_FALSE(kept()) << "the facade outlives the screen: its condition answers false then";
}

TEST_F(PackManagerMidiVoice, AMidiReportRebuildsTheRowsOnlyOffLine)
{
    instrument("ARV-1", Agent::modelName_Arvena());
    PackManager &s = buildOverMidi();
    EXPECT_EQ(midi->listeners(SIGNAL(emitReceivedInstrumentInformationViaMIDI(Network::InstrumentInformationBuffer))), 1);
    EXPECT_EQ(midi->listeners(SIGNAL(emitChangedHostConnectionViaMIDI(bool))), 1);
    ASSERT_EQ(s.installTargetListSelector().count(), 1);
    // The record goes away behind the screen's back: only a rebuild of the
    // rows shows it.
    ASSERT_TRUE(midi->deleteInstrumentInformationBy("ARV-1"));

    emit midi->emitChangedHostConnectionViaMIDI(true);
    EXPECT_EQ(s.installTargetListSelector().count(), 1) << "a connection change only repaints the rows";

    midi->online = true;
    emit midi->emitReceivedInstrumentInformationViaMIDI(midi->record);
    EXPECT_EQ(s.installTargetListSelector().count(), 1) << "on line a MIDI report changes nothing";

    midi->online = false;
    emit midi->emitReceivedInstrumentInformationViaMIDI(midi->record);
    EXPECT_EQ(s.installTargetListSelector().count(), 0) << "off line the rows are rebuilt";
}

TEST_F(PackManagerMidiVoice, AVoiceIsOpenedThroughTheMidiInstrumentWhenItSupportsCustomVoices)
{
    const QByteArray full(Network::InstrumentInformationBuffer::IdentificationSize, 'F');
    const struct {
        const char *what;
        QByteArray model; // empty: nothing connected over MIDI
        QByteArray identification;
        QString specific;
        QString beforeLoad;
    } cases[] = {
        {"nothing over MIDI: the registered CORVIK5", {}, {}, {}, "COR-1"},
        {"an Arvena over MIDI", "Arvena", "MIDI-7", "MIDI-7", "MIDI-7"},
        {"a CORVIK5 over MIDI", "CORVIK5", "MIDI-8", "MIDI-8", "MIDI-8"},
        {"a model without custom voices over MIDI", "ZELTA-R60", "MIDI-9", {}, "COR-1"},
        {"an identification filling its field", "Arvena", full, QString::fromLatin1(full), QString::fromLatin1(full)},
    };
    instrument("COR-1", Agent::modelName_CORVIK5());
    instrument("ARV-1", Agent::modelName_Arvena());
    PackManager &s = buildOverMidi();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        midi->connected = false;
        if (!c.model.isEmpty())
            midi->connect(c.model, c.identification);
        EXPECT_EQ(s.getSpecificModelsInstrumentID(), c.specific);
        EXPECT_EQ(s.getInstrumentIDBeforeLoadVoice(), c.beforeLoad);
    }

    // Without a registered CORVIK5 the Arvena's is taken.
    midi->connected = false;
    ASSERT_TRUE(midi->deleteInstrumentInformationBy("COR-1"));
    s.slotFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus(0));
    EXPECT_EQ(s.getInstrumentIDBeforeLoadVoice(), "ARV-1");
}

TEST_F(PackManagerMidiVoice, EditVoiceOpensTheEditorAndTheUserWaveElementFollowsTheVoiceModel)
{
    newPack("Mine");
    using Voice = Application::DataModelVoice;
    const struct {
        int row;
        Agent::ContentsType type;
    } cases[] = {{0, Agent::NormalVoice}, {1, Agent::DrumVoice}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        PackManager &s = buildOverMidi();
        s.on_packList_currentRowChanged(0);
        if (contentNames().isEmpty()) {
            s.onCreateNormalVoiceTriggered();
            s.onCreateDrumVoiceTriggered();
        }
        ASSERT_EQ(contentNames(), QStringList({"Normal Voice 001", "Drum Voice 001"}));
        EXPECT_FALSE(s.canChangeToNewElementWithUserWave()) << "no voice is open";

        QSignalSpy opened(editor, &Screen::transitCloseToOpen);
        MessageAnswers answers({QMessageBox::Ok});
        midi->calls.clear();
        s.contentsListSelector().setCurrentIndex(c.row);
        s.onEditVoiceTriggered();
        // The pack manager asks nothing; the editor's one-time note on the
        // built-in engine may come up.
        for (const QString &text : answers.texts)
            EXPECT_TRUE(text.startsWith("Wave files pitched up over 2 octaves")) << text.toStdString();
        EXPECT_EQ(opened.count(), 1) << "the voice editor opens";
        EXPECT_EQ(Agent::getContentsType(), c.type);
        EXPECT_FALSE(s.isForceSoftSynth());
        EXPECT_EQ(int(s.getProcessType()), 23) << "the editor's idle type while the editor is open";
        EXPECT_EQ(midi->calls, QStringList({"MIDI search off"})) << "no MIDI search for a voice of its own";

        // A user-wave element needs a preset-based voice: the model refuses
        // it for this one, and the screen answers as the model does.
        ASSERT_TRUE(voice().isOpen());
        EXPECT_EQ(s.canChangeToNewElementWithUserWave(), voice().command<Voice::Command::UserElement>().isEnable());
        EXPECT_FALSE(s.canChangeToNewElementWithUserWave());

        auto &close = voice().command<Voice::Command::Close>();
        ASSERT_TRUE(close.isEnable());
        close();
        // The editor's close handler would set 53; the test leaves it shut.
        Screen::progressDisplay().endingProcess();
        screen.reset();
        stack.reset();
        midi.reset();
    }
}

} // namespace
