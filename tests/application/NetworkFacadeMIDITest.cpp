// The network facade's search over MIDI, on the application's MIDI ports
// (a fake instrument answering on its own thread), its store address and
// the installation steps run one at a time against the link's test peer.
// The preview engine chosen for a target found over MIDI.
#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "application/target/Proxy.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/EngineSelection.h"
#include "application/waves/WavesDataSource.h"
#include "database/Manipulator.h"
#include "RecordingEngine.h"
#include "WavTestCodec.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "common/LocalLink.h"
#include "network/FakeMIDIPorts.h"
#include "network/LinkWaits.h"
#include "network/TestPeer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Application::NetworkFacade;
using Network::InstrumentInformationBuffer;
using Network::KSDPMIDICommunicator;
using Network::MIDIInstrumentInfoRequest;
using Network::MIDIIdentityRequest;
using NetworkTest::Answer;
using NetworkTest::Bytes;
using NetworkTest::FakeMIDIInstrument;
using NetworkTest::MIDIAnswer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

namespace {

// An Arvena (member code 3650) answering the identity request.
const Bytes arvenaIdentity = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, 0x42, 0x1C, 0x07, 0x00, 0x00, 0x01, 0xF7};

QByteArray recordBytes(const QByteArray &id, const QByteArray &model = "Arvena")
{
    InstrumentInformationBuffer record;
    record.setModelName(model);
    record.setSerialNumber(QByteArray("SN-9"));
    record.setIdentification(id);
    record.setVoiceWaveRomSize(2048);
    return record.toBytes();
}

Bytes informationReply(const QByteArray &bytes)
{
    Bytes reply = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x48};
    for (int at = 0; at < bytes.size(); at += 7) {
        const int n = std::min(7, int(bytes.size()) - at);
        unsigned char high = 0;
        for (int i = 0; i < n; ++i)
            if (quint8(bytes[at + i]) & 0x80) high |= quint8(1 << (6 - i));
        reply.push_back(high);
        for (int i = 0; i < n; ++i) reply.push_back(quint8(bytes[at + i]) & 0x7F);
    }
    reply.push_back(0xF7);
    return reply;
}

FakeMIDIInstrument::Script answering(const QByteArray &record, const Bytes &identity = arvenaIdentity)
{
    const Bytes information = informationReply(record);
    return [identity, information](const Bytes &request) -> std::vector<MIDIAnswer> {
        if (request == MIDIIdentityRequest) return {{identity, 10}};
        if (request == MIDIInstrumentInfoRequest) return {{information, 10}};
        return {};
    };
}

// Where the instrument answers, a search over MIDI waits for each reply
// until the guard against a hang; where it is silent, the search waits the
// link's own short time, which nothing else can end.
void waitForAnswers(NetworkFacade &network) { network.communicatorMIDI().setReplyTimeoutMs(NetworkTest::kGuardMs); }
void waitForSilence(NetworkFacade &network)
{
    network.communicatorMIDI().setReplyTimeoutMs(KSDPMIDICommunicator::ReplyTimeoutMs);
}

// Runs the events until a timer of twice the timed search's delay, started
// now, has fired: a timed search started before it is due first, and the
// timers of one thread fire in the order they are due, so it has fired by
// then if it was going to, however slowly the machine runs.
void passTheTimedSearch()
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&marker, &QTimer::timeout);
    marker.start(2 * NetworkFacade::midiSearchDelayMs());
    ASSERT_TRUE(fired.wait(NetworkTest::kGuardMs));
}

class NetworkFacadeMIDITest : public ::testing::Test {
protected:
    NetworkFacadeMIDITest()
    {
        environment.profileLocation = home.filePath(QStringLiteral("profile"));
        environment.temporaryLocation = home.path();
        const QString ini =
            QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + QStringLiteral(".ini"));
        // No search on the local network runs here.
        TestSupport::keepLinkLocal(ini);
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), peer.tcpPort());
        // The instrument answers every exchange: none is meant to time out.
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallTimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallReplyTimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/MIDI/SearchDelayMs"), 50);
        settings.sync();
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
        // The application's MIDI ports reach the fake instrument.
        const auto keep = [](void *) {};
        facade->midiInDevice = std::shared_ptr<SoftSynth::IMIDIIn>(&instrument.in, keep);
        facade->midiOutDevice = std::shared_ptr<SoftSynth::IMIDIOut>(&instrument.out, keep);
        network = std::make_unique<NetworkFacade>();
        waitForAnswers(*network);
    }

    QString stored(const QString &id, const char *key) { return facade->instruments.query(id, key).text(); }

    FakeMIDIInstrument instrument;
    TestPeer peer;
    QTemporaryDir home;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<NetworkFacade> network;
};

} // namespace

TEST_F(NetworkFacadeMIDITest, SearchesStoreTheRecordAndAnnounceTheConnectionOnce)
{
    facade->instruments.query("ARV-9", "ID").setText("ARV-9");
    facade->instruments.query("ARV-9", "IPAddress").setText("10.0.0.9");
    instrument.setScript(answering(recordBytes("ARV-9")));
    QSignalSpy changed(network.get(), &NetworkFacade::emitChangedHostConnectionViaMIDI);
    QSignalSpy received(network.get(), &NetworkFacade::emitReceivedInstrumentInformationViaMIDI);

    network->searchHostInformationViaMIDI();
    network->searchHostInformationViaMIDI();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][0].toBool());
    EXPECT_EQ(received.count(), 2);
    EXPECT_EQ(instrument.sent().size(), 4u);
    EXPECT_EQ(network->getModelNameBy("ARV-9"), "Arvena");
    EXPECT_EQ(stored("ARV-9", "VoiceWaveRomSize"), "1988") << "corrected once for the model";
    EXPECT_EQ(stored("ARV-9", "IPAddress"), "10.0.0.9");

    struct Case {
        const char *id;
        bool connected;
    };
    for (const Case &c : {Case{"ARV-9", true}, Case{"arv-9", false}, Case{"ARV-", false}, Case{"", false}})
        EXPECT_EQ(network->getConnectedStatusViaMIDIBy(c.id), c.connected) << c.id;
    InstrumentInformationBuffer record;
    ASSERT_TRUE(network->getConnectedInstrumentInformationViaMIDI(record));
    EXPECT_EQ(QByteArray(record.getIdentification()), "ARV-9");
    EXPECT_EQ(record.getVoiceWaveRomSize(), 1988u);

    // The instrument goes away: the connection is announced lost.
    instrument.setScript(nullptr);
    waitForSilence(*network);
    network->searchHostInformationViaMIDI();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed[1][0].toBool());
    EXPECT_FALSE(network->getConnectedStatusViaMIDIBy("ARV-9"));
    EXPECT_FALSE(network->getConnectedInstrumentInformationViaMIDI(record));
    EXPECT_EQ(network->getModelNameBy("ARV-9"), "Arvena") << "the store keeps what it learnt";
}

TEST_F(NetworkFacadeMIDITest, TheInputPortGoesBackToItsReceiverAfterASearch)
{
    // An audition engine listens on the input port; a search borrows it.
    struct Listener : SoftSynth::IMIDIRx {
        bool rx(const SoftSynth::MidiMsgType &) override { return true; }
        bool beforeDeviceChange() override { return false; }
        void afterDeviceChange(bool) override {}
    } engine;
    ASSERT_TRUE(instrument.in.registerIMIDIRx(engine));
    for (const bool answers : {true, false}) {
        instrument.setScript(answers ? answering(recordBytes("ARV-9")) : FakeMIDIInstrument::Script());
        if (answers)
            waitForAnswers(*network);
        else
            waitForSilence(*network);
        network->searchHostInformationViaMIDI();
        EXPECT_EQ(instrument.in.registeredIMIDIRx(), &engine) << (answers ? "found" : "not found");
    }
}

TEST_F(NetworkFacadeMIDITest, ATargetOfTheInstrumentFoundOverMIDIKnowsItIsConnected)
{
    // Install targets ask the process's one network facade.
    Application::NetworkInstanceReferencer *referencer = Application::NetworkInstanceReferencer::getInstance(nullptr);
    NetworkFacade *shared = referencer->getFacade();
    waitForAnswers(*shared);
    instrument.setScript(answering(recordBytes("ARV-9")));
    shared->searchHostInformationViaMIDI();
    Application::Target::Proxy proxy(*facade->data.source.target, "ARV-9");
    EXPECT_TRUE(proxy.isConnectedViaMIDI());
    EXPECT_EQ(proxy.modelName(), "Arvena");
    EXPECT_EQ(proxy.spec().waveCapacity, 1988ull << 20);
    EXPECT_FALSE(Application::Target::Proxy(*facade->data.source.target, "ARV-1").isConnectedViaMIDI());
    referencer->releaseFacade();
}

TEST_F(NetworkFacadeMIDITest, UnknownModelsAndBadIdsChangeNothing)
{
    Bytes unknownMember = arvenaIdentity;
    unknownMember[8] = 0x01;
    struct Case {
        const char *what;
        QByteArray record;
        Bytes identity;
        KSDPMIDICommunicator::Result result;
    };
    const Case cases[] = {
        {"unknown member code", recordBytes("ARV-9"), unknownMember, KSDPMIDICommunicator::InformationRequestFailed},
        {"unknown model in the record", recordBytes("ARV-9", "Harmonium"), arvenaIdentity,
         KSDPMIDICommunicator::InformationInvalid},
        {"empty ID", recordBytes(""), arvenaIdentity, KSDPMIDICommunicator::InformationInvalid},
        {"HostList", recordBytes("HostList"), arvenaIdentity, KSDPMIDICommunicator::InformationInvalid},
        {"group separator", recordBytes("a/b"), arvenaIdentity, KSDPMIDICommunicator::InformationInvalid},
        {"not printable", recordBytes("ARV\x01"), arvenaIdentity, KSDPMIDICommunicator::InformationInvalid},
        {"key separator", recordBytes("ARV=1"), arvenaIdentity, KSDPMIDICommunicator::InformationInvalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        instrument.setScript(answering(c.record, c.identity));
        QSignalSpy changed(network.get(), &NetworkFacade::emitChangedHostConnectionViaMIDI);
        QSignalSpy received(network.get(), &NetworkFacade::emitReceivedInstrumentInformationViaMIDI);
        network->searchHostInformationViaMIDI();
        EXPECT_EQ(network->communicatorMIDI().result(), c.result);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(received.count(), 0);
        EXPECT_FALSE(network->isConnectedViaMIDI());
        EXPECT_EQ(network->getInstrumentCount(), 0);
    }
}

TEST_F(NetworkFacadeMIDITest, TheTimedSearchRunsOnceWhenItsConditionHolds)
{
    instrument.setScript(answering(recordBytes("ARV-9")));
    int asked = 0;
    network->setPredicatorSearchHostInformationViaMIDI([&asked] {
        ++asked;
        return true;
    });
    QSignalSpy received(network.get(), &NetworkFacade::emitReceivedInstrumentInformationViaMIDI);
    network->setValiditySearchHostInformationViaMIDI(true);
    network->setValiditySearchHostInformationViaMIDI(true);
    EXPECT_TRUE(network->isSearchViaMIDIPending());
    ASSERT_TRUE(received.wait(NetworkTest::kGuardMs));
    passTheTimedSearch();
    EXPECT_EQ(asked, 1) << "turned on twice, started once, never rearmed";
    EXPECT_EQ(received.count(), 1);
    EXPECT_FALSE(network->isSearchViaMIDIPending());

    // A condition that does not hold: nothing is sent.
    network->setPredicatorSearchHostInformationViaMIDI([&asked] {
        ++asked;
        return false;
    });
    const std::size_t sent = instrument.sent().size();
    network->setValiditySearchHostInformationViaMIDI(true);
    ASSERT_TRUE(QTest::qWaitFor([&asked] { return asked == 2; }, NetworkTest::kGuardMs)) << "the condition was asked";
    EXPECT_EQ(instrument.sent().size(), sent);
    EXPECT_FALSE(network->isSearchViaMIDIPending());

    // Turned off before it fires: it never asks.
    network->setValiditySearchHostInformationViaMIDI(true);
    network->setValiditySearchHostInformationViaMIDI(false);
    network->setValiditySearchHostInformationViaMIDI(false);
    EXPECT_FALSE(network->isSearchViaMIDIPending());
    passTheTimedSearch();
    EXPECT_EQ(asked, 2);

    // A search that got no answer keeps the ports open until the timed
    // search is turned off.
    instrument.setScript(nullptr);
    waitForSilence(*network);
    network->searchHostInformationViaMIDI();
    EXPECT_TRUE(instrument.in.isRunning());
    network->setValiditySearchHostInformationViaMIDI(true);
    network->setValiditySearchHostInformationViaMIDI(false);
    EXPECT_FALSE(instrument.in.isRunning());
    EXPECT_FALSE(instrument.out.isRunning());
}

TEST_F(NetworkFacadeMIDITest, ATimedSearchDueDuringASearchStartsNone)
{
    // The identity reply comes only once the timer has fired, inside the
    // search's wait for it.
    const Bytes information = informationReply(recordBytes("ARV-9"));
    instrument.setScript([information](const Bytes &request) -> std::vector<MIDIAnswer> {
        if (request == MIDIIdentityRequest) return {};
        return {{information, 10}};
    });
    int asked = 0;
    network->setPredicatorSearchHostInformationViaMIDI([this, &asked] {
        if (++asked == 1) instrument.play(arvenaIdentity);
        return true;
    });
    QSignalSpy received(network.get(), &NetworkFacade::emitReceivedInstrumentInformationViaMIDI);
    network->setValiditySearchHostInformationViaMIDI(true);
    network->searchHostInformationViaMIDI();
    EXPECT_EQ(asked, 1) << "the timer fired inside the search's wait";
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(instrument.sent().size(), 2u);
    EXPECT_TRUE(network->isConnectedViaMIDI());
}

TEST_F(NetworkFacadeMIDITest, StoreAddressIsADeploymentSetting)
{
    EXPECT_EQ(network->getStoreUrl(), QString());
    facade->preference.query(QStringLiteral("Custom"), QStringLiteral("Application/NetworkFacade/StoreURL"))
        .setText(QStringLiteral("https://store.example/packs"));
    EXPECT_EQ(network->getStoreUrl(), QStringLiteral("https://store.example/packs"));
}

TEST_F(NetworkFacadeMIDITest, InstallationStepsRunAlone)
{
    peer.setTcpScript([](const Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 3) // done at the first poll
            return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
        return Answer{TestPeer::reply(command, TestPeer::be32(0))};
    });
    const QByteArray data(3000, 'd');
    struct Case {
        const char *what;
        void (NetworkFacade::*step)();
        QList<quint32> commands;
        QByteArray firstBody;
    };
    const Case cases[] = {
        {"change of mode", &NetworkFacade::changeMode, {1}, QByteArray()},
        {"format", &NetworkFacade::format, {2, 3}, QByteArray::fromHex("00000001")},
        {"uninstall", &NetworkFacade::uninstall, {2, 3}, QByteArray::fromHex("00000002")},
        {"install", &NetworkFacade::install, {4}, QByteArray()},
    };
    int seen = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDataStream stream(data);
        network->setInstallCondition(QHostAddress(QHostAddress::LocalHost), &stream, quint32(data.size()), false,
                                     false, false);
        QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
        (network.get()->*c.step)();
        ASSERT_TRUE(done.wait(NetworkTest::kGuardMs));
        EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_SUCCESS);
        const QList<Request> requests = peer.requests().mid(seen);
        seen += requests.size();
        QList<quint32> commands;
        for (const Request &r : requests) commands << r.header.getCommand();
        EXPECT_EQ(commands, c.commands);
        ASSERT_FALSE(requests.isEmpty());
        if (!c.firstBody.isEmpty()) {
            EXPECT_EQ(requests[0].body, c.firstBody);
        }
        if (c.commands == QList<quint32>{4}) {
            EXPECT_EQ(requests[0].body.mid(9), data);
        }
        EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
        // Whatever the step's job still tells has been told once it ended.
        ASSERT_TRUE(network->communicatorKTCP().wait(NetworkTest::kGuardMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(done.count(), 1);
    }

    // Without an address each step ends before it returns, sending nothing.
    network->setInstallCondition(QHostAddress(), nullptr, 0, true, true, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
        (network.get()->*c.step)();
        ASSERT_EQ(done.count(), 1);
        EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(peer.requests().size(), seen);
}

namespace {

// An installed-wave record registering the keys.
std::string installedWaveRecord(const std::vector<std::string> &keys)
{
    std::string waves;
    for (const std::string &key : keys)
        waves += "<wave key=\"" + key +
                 "\" area=\"stream\" address=\"4096\" frame=\"256\" chip=\"1\" preload=\"2\" "
                 "loopStartData=\"65535\" bytes=\"8192\"/>";
    return "<?xml version=\"1.0\"?><installedWaves version=\"1\" romType=\"3\" downloadEnd=\"64\" "
           "streamEnd=\"8192\">" +
           waves + "</installedWaves>";
}

} // namespace

// The instrument previews a voice of its own kinds only while it is
// connected over MIDI and has every wave the voice plays and every user wave
// chosen for it installed; otherwise the built-in tone generator does.
TEST_F(NetworkFacadeMIDITest, TheConnectedInstrumentPreviewsOnlyWithEveryWaveInstalled)
{
    Application::VsfFacade::startUp();
    ApplicationTest::WavTestCodec codec;
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install engines{log};
    NetworkFacade *shared = Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    waitForAnswers(*shared);
    instrument.setScript(answering(recordBytes("ARV-9")));
    shared->searchHostInformationViaMIDI();
    facade->instruments.query("ARV-9", "PackInstallDataIdentification").setText("77");

    // Installation 77 holds the voice wave pack/w1/0 and the user wave
    // "installed"; the user wave "other" is not installed.
    Database::IStorage &targets = *facade->data.source.target;
    Database::IStorage &waves = *facade->data.source.wave;
    // (A wave's key is drawn from its bytes: the two differ in length.)
    const auto wave = [&waves](const char *title, std::uint32_t frames) {
        std::istringstream in(ApplicationTest::makeWav(1, 44100, 16, frames));
        const auto blob = Database::Manipulator::import(waves, in, Database::Tag(title, "", "", ""), std::string());
        waves.commit();
        return blob ? blob->key() : std::string();
    };
    const std::string installedUserWave = wave("installed", 64), otherUserWave = wave("other", 65);
    ASSERT_FALSE(installedUserWave.empty());
    ASSERT_FALSE(otherUserWave.empty());
    ASSERT_NE(installedUserWave, otherUserWave);
    ASSERT_TRUE(targets.insert(std::string(), Database::Tag("ARV-9", "", "", "")));
    const std::string record = installedWaveRecord({"pack/w1/0", installedUserWave + "/0"});
    ASSERT_TRUE(Database::Manipulator::import(
        targets, [&record](std::ostream &out) -> std::ostream & { return out << record; },
        Database::Tag("77", "WaveROMCache", "", ""), "ARV-9"));
    targets.commit();

    struct Case {
        const char *what;
        std::vector<std::string> voiceWaves;
        std::string chosenUserWave;
        Application::ContentId::Type kind;
        bool connected;
        bool instrument;
    };
    const Case cases[] = {
        {"all registered", {"pack/w1/0"}, installedUserWave, Application::ContentId::PRESETVOICE, true, true},
        {"a kit, all registered", {"pack/w1/0"}, installedUserWave, Application::ContentId::PRESETDRUM, true, true},
        {"a voice key missing", {"pack/w1/0", "pack/w2/0"}, installedUserWave, Application::ContentId::PRESETVOICE, true, false},
        {"a chosen user wave pending", {"pack/w1/0"}, otherUserWave, Application::ContentId::PRESETVOICE, true, false},
        {"kind 0", {"pack/w1/0"}, installedUserWave, Application::ContentId::VOICE, true, false},
        {"not connected", {"pack/w1/0"}, installedUserWave, Application::ContentId::PRESETVOICE, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.connected) {
            instrument.setScript(nullptr);
            waitForSilence(*shared);
            shared->searchHostInformationViaMIDI();
        }
        Application::Target::Proxy target(targets, "ARV-9");
        auto chosen = target.selectedWaves();
        ASSERT_TRUE(chosen);
        chosen->replace({c.chosenUserWave});
        auto voice = VSF::FACTORY::CreateUniversalVoiceData(Application::VsfParts::StreamFactory::Empty::instance(), "Lead");
        VSF::WAVEFORM *waveform = voice->GetpWvfm(1);
        waveform->CreateKeybank(0);
        for (std::size_t i = 0; i < c.voiceWaves.size(); ++i) {
            waveform->CreateSample(0, std::uint32_t(i));
            waveform->Sample(0, std::uint32_t(i)).waveFile = c.voiceWaves[i];
        }
        ASSERT_EQ(target.isConnectedViaMIDI(), c.connected);
        const auto synth = Application::Voice::EngineSelection::buildSynthExternalInstrument({}, &waves, &target,
                                                                                             c.kind, *voice);
        if (c.instrument) {
            ASSERT_NE(synth, nullptr) << "the instrument engine is chosen";
            EXPECT_EQ(synth->target(), SoftSynth::INSTRUMENT);
            EXPECT_EQ(synth->model(), "Arvena");
        } else {
            EXPECT_EQ(synth, nullptr) << "the built-in engine plays";
        }
    }
}
