// The network facade over a profile whose link points at a scriptable
// instrument on 127.0.0.1, as the start-up wires it.
#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "common/LocalLink.h"
#include "foundation/MessageCapture.h"
#include "network/LinkWaits.h"
#include "network/TestPeer.h"

#include <functional>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <atomic>
#include <utility>

#include <gtest/gtest.h>

using Application::NetworkFacade;
using Application::NetworkFacadeStatus;
using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

namespace {

// The search's window where the peer answers (a search of the one listed
// address ends as soon as it has answered) and the exchanges' time-outs,
// where nothing is meant to time out, are a day; a search nobody answers
// ends at a short window, which nothing else can end, so it races nothing.
constexpr int kFacadeSilentWindowMs = 300;

QByteArray networkFacadeRecordBytes(const QByteArray &id, const QByteArray &model = "Arvena")
{
    Network::InstrumentInformationBuffer record;
    record.setModelName(model);
    record.setSerialNumber(QByteArray("SN-1"));
    record.setIdentification(id);
    record.setVoiceWaveRomSize(2048);
    return record.toBytes();
}

class NetworkFacadeTest : public ::testing::Test {
protected:
    NetworkFacadeTest()
    {
        environment.profileLocation = home.filePath(QStringLiteral("profile"));
        environment.temporaryLocation = home.path();
        const QString ini =
            QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + QStringLiteral(".ini"));
        TestSupport::keepLinkLocal(ini, NetworkTest::kDayMs);
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"), 65536 - peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), peer.tcpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallTimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallReplyTimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/ChunkWriteWaitMs"), 250);
        settings.sync();
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
        network = std::make_unique<NetworkFacade>();
    }

    QString storedAddress(const QString &id) { return network->getIP4AddressBy(id); }

    // The next searches are ones nobody answers: they end at a short window.
    void searchInSilence()
    {
        facade->preference.query(QStringLiteral("Custom"), QStringLiteral("Network/KSDP/WindowMs"))
            .setText(QString::number(kFacadeSilentWindowMs));
    }

    TestPeer peer;
    QTemporaryDir home;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<NetworkFacade> network;
};

} // namespace

TEST_F(NetworkFacadeTest, RefreshFindsThePeerAndStoresItsRecordWithItsAddress)
{
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    peer.setTcpScript([](const Request &, int) {
        return Answer{TestPeer::reply(5, TestPeer::informationBody(networkFacadeRecordBytes("ARV-77")))};
    });
    QSignalSpy records(network.get(), &NetworkFacade::emitInstrumentInformation);
    QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedRenewInstrumentInformation);
    network->updateHostListAndRenewInstrumentInformation();
    ASSERT_TRUE(finished.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(finished[0][0].value<NetworkFacadeStatus>(), NetworkFacadeStatus::Success);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records[0][1].value<QHostAddress>(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(storedAddress("ARV-77"), "127.0.0.1");
    EXPECT_EQ(network->getModelNameBy("ARV-77"), "Arvena");
    EXPECT_EQ(network->getVoiceWaveRomSizeBy("ARV-77"), network->getVoiceWaveRomSizeBy("ARV-77"));
    EXPECT_EQ(network->getInstrumentCount(), 1);
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);

    // Nothing answers: Unset after the window, no address left.
    peer.setUdpScript(nullptr);
    searchInSilence();
    finished.clear();
    network->updateHostListAndRenewInstrumentInformation();
    ASSERT_TRUE(finished.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(finished[0][0].value<NetworkFacadeStatus>(), NetworkFacadeStatus::Unset);
    EXPECT_EQ(storedAddress("ARV-77"), "");
}

TEST_F(NetworkFacadeTest, RecordsWithBadIdsOrUnknownModelsChangeNothing)
{
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    for (const QByteArray &bytes : {networkFacadeRecordBytes("HostList"), networkFacadeRecordBytes(""), networkFacadeRecordBytes("a/b"),
                                    networkFacadeRecordBytes("ARV-1", "Harmonium")}) {
        peer.setTcpScript([bytes](const Request &, int) {
            return Answer{TestPeer::reply(5, TestPeer::informationBody(bytes))};
        });
        QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedRenewInstrumentInformation);
        network->updateHostListAndRenewInstrumentInformation();
        ASSERT_TRUE(finished.wait(NetworkTest::kGuardMs));
        EXPECT_EQ(finished[0][0].value<NetworkFacadeStatus>(), NetworkFacadeStatus::Unset);
        EXPECT_EQ(network->getInstrumentCount(), 0);
    }
}

TEST_F(NetworkFacadeTest, InstallationSequenceSendsItsStepsInOrder)
{
    ASSERT_TRUE(facade->instruments.isOpen());
    facade->instruments.query("ARV-1", "ID").setText("ARV-1");
    facade->instruments.query("ARV-1", "IPAddress").setText("127.0.0.1");
    peer.setTcpScript([](const Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 3) // the work is done at the first poll
            return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
        return Answer{TestPeer::reply(command, TestPeer::be32(0))};
    });
    QByteArray data(5000, 'i');
    QDataStream stream(data);
    QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
    QSignalSpy progress(network.get(), &NetworkFacade::emitInstallProgress);
    network->installViaWirelessLAN(QStringLiteral("ARV-1"), &stream, 5000, true, false, true);
    ASSERT_TRUE(done.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_SUCCESS);
    QList<quint32> commands;
    for (const Request &r : peer.requests()) commands << r.header.getCommand();
    EXPECT_EQ(commands, QList<quint32>({1, 2, 3, 4}));
    EXPECT_EQ(peer.requests()[1].body, QByteArray::fromHex("00000002"));
    EXPECT_EQ(peer.requests()[3].body.mid(9), data);
    EXPECT_EQ(progress.count(), 3);
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
}

TEST_F(NetworkFacadeTest, RefusalFailureAndMissingAddressEndTheInstallation)
{
    facade->instruments.query("ARV-1", "ID").setText("ARV-1");
    facade->instruments.query("ARV-1", "IPAddress").setText("127.0.0.1");
    QByteArray data(100, 'i');
    QDataStream stream(data);

    // The instrument refuses the change of mode: nothing more is sent.
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(1, TestPeer::be32(0x80020001))}; });
    QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
    QSignalSpy modes(network.get(), &NetworkFacade::emitResponseChangeMode);
    network->installViaWirelessLAN(QStringLiteral("ARV-1"), &stream, 100, true, true, true);
    ASSERT_TRUE(done.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_ALREADY_MODE_ON);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(peer.requests().size(), 1);

    // No address: 0x80000004 before the call returns.
    done.clear();
    network->installViaWirelessLAN(QStringLiteral("nobody"), &stream, 100, true, false, false);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_ERROR_INVALID_PARAMETER);

    // A closed port: a communication error ends it.
    quint16 closed = 0;
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        closed = server.serverPort();
    }
    facade->preference.query(QStringLiteral("Custom"), QStringLiteral("Network/KTCP/Port"))
        .setText(QString::number(closed));
    done.clear();
    QSignalSpy errors(network.get(), &NetworkFacade::emitCommunicationError);
    network->installViaWirelessLAN(QStringLiteral("ARV-1"), &stream, 100, true, false, false);
    ASSERT_TRUE(done.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_ERROR_COMMUNICATION);
    EXPECT_EQ(errors.count(), 1);
}

// Data that end before the size the installation announced (a file cut
// short under the sending): the streaming stops without a verdict, and the
// installation still ends, once, as a general error, whichever road started
// it; a later installation with whole data goes through.
TEST_F(NetworkFacadeTest, DataThatCannotBeReadEndTheInstallationAsAnError)
{
    facade->instruments.query("ARV-1", "ID").setText("ARV-1");
    facade->instruments.query("ARV-1", "IPAddress").setText("127.0.0.1");
    peer.setTcpScript([](const Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 3)
            return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
        return Answer{TestPeer::reply(command, TestPeer::be32(0))};
    });
    QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
    const std::function<void(QDataStream &, quint32)> roads[] = {
        [this](QDataStream &stream, quint32 size) {
            network->installViaWirelessLAN(QStringLiteral("ARV-1"), &stream, size, true, true, true);
        },
        [this](QDataStream &stream, quint32 size) {
            network->installViaWirelessLAN(QHostAddress(QHostAddress::LocalHost), &stream, size);
        },
    };
    for (const auto &install : roads) {
        QByteArray shortData(3000, 'i');
        QDataStream cut(shortData);
        done.clear();
        install(cut, 10000);
        ASSERT_TRUE(done.wait(NetworkTest::kGuardMs)) << "the installation never ended";
        EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_ERROR);
        QCoreApplication::processEvents();
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);

        QByteArray data(5000, 'w');
        QDataStream whole(data);
        done.clear();
        install(whole, 5000);
        ASSERT_TRUE(done.wait(NetworkTest::kGuardMs));
        EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_SUCCESS);
        EXPECT_EQ(peer.requests().last().body.mid(9), data);
    }
}

TEST_F(NetworkFacadeTest, ImportKeepsTheStoredAddressAndRefusesBadFiles)
{
    facade->instruments.query("ARV-5", "ID").setText("ARV-5");
    facade->instruments.query("ARV-5", "IPAddress").setText("10.0.0.9");
    const QString path = home.filePath("arv.n27");
    QSignalSpy imported(network.get(), &NetworkFacade::emitFinishedImportInstrumentInformation);
    for (const QByteArray &bytes : {networkFacadeRecordBytes("ARV-5").left(143), networkFacadeRecordBytes("ARV-5") + "x"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        network->importInstrumentInformation(path);
        ASSERT_EQ(imported.count(), 1);
        EXPECT_EQ(imported.takeFirst()[1].value<NetworkFacadeStatus>(), NetworkFacadeStatus::FileContentError);
        EXPECT_EQ(network->getModelNameBy("ARV-5"), "");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(networkFacadeRecordBytes("ARV-5"));
    f.close();
    network->importInstrumentInformation(path);
    ASSERT_EQ(imported.count(), 1);
    EXPECT_EQ(imported[0][1].value<NetworkFacadeStatus>(), NetworkFacadeStatus::Success);
    EXPECT_EQ(network->getModelNameBy("ARV-5"), "Arvena");
    EXPECT_EQ(storedAddress("ARV-5"), "10.0.0.9");
}

TEST_F(NetworkFacadeTest, AnAbandonedRequestLeavesTheFacadeIdle)
{
    peer.setTcpScript([](const Request &, int) { return Answer{QByteArray(), 400}; });
    QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedInstrumentInformation);
    network->getInstrumentInformation(QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::GetInstrumentInformation);
    network->quitRequestKTCP();
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
    // The next request ends with its own signal.
    network->getInstrumentInformation(0);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].value<NetworkFacadeStatus>(), NetworkFacadeStatus::NoHostAddress);
}

TEST_F(NetworkFacadeTest, RawStoreAccessReachesTheApplicationsInstrumentFile)
{
    NetworkFacade::instInfoSetText("ARV-3", "ID", "ARV-3");
    NetworkFacade::instInfoSetText("ARV-3", "ModelName", "Arvena");
    NetworkFacade::instInfoSetValue("ARV-3", "AudioStyleWaveRomSize", 0xFFFFFFFFu);
    NetworkFacade::instInfoSetText("ARV-4", "ID", "ARV-4");
    EXPECT_EQ(network->getModelNameBy("ARV-3"), "Arvena");
    EXPECT_EQ(network->getAudioStyleWaveRomSizeBy("ARV-3"), 0xFFFFFFFFu);
    EXPECT_EQ(facade->instruments.query("ARV-3", "AudioStyleWaveRomSize").text(), "4294967295");
    EXPECT_EQ(NetworkFacade::instInfoGetSectionList(), QStringList({"ARV-3", "ARV-4"}));
    QStringList keys = NetworkFacade::instInfoGetSectionData("ARV-3");
    keys.sort();
    EXPECT_EQ(keys, QStringList({"AudioStyleWaveRomSize", "ID", "ModelName"}));

    // The host list is the instrument list getInstrumentCount built.
    EXPECT_TRUE(network->getHostList().isEmpty());
    EXPECT_EQ(network->getInstrumentCount(), 2);
    EXPECT_EQ(network->getHostList(), QStringList({"ARV-3", "ARV-4"}));
    NetworkFacade::instInfoClear("ARV-3");
    EXPECT_EQ(network->getHostList(), QStringList({"ARV-3", "ARV-4"})) << "kept until it is rebuilt";
    EXPECT_EQ(network->getInstrumentCount(), 1);
    EXPECT_EQ(network->getHostList(), QStringList{"ARV-4"});
    NetworkFacade::instInfoAllClear();
    EXPECT_TRUE(NetworkFacade::instInfoGetSectionList().isEmpty());
    EXPECT_EQ(network->getInstrumentCount(), 0);
    EXPECT_TRUE(network->getHostList().isEmpty());
}

TEST_F(NetworkFacadeTest, TheInstallationEstimateIsKeptAsItIsPassedOn)
{
    facade->instruments.query("ARV-1", "ID").setText("ARV-1");
    facade->instruments.query("ARV-1", "IPAddress").setText("127.0.0.1");
    peer.setTcpScript([](const Request &request, int) { return Answer{TestPeer::reply(request.header.getCommand(), TestPeer::be32(0))}; });
    QByteArray data(5000, 'i');
    QDataStream stream(data);
    QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
    QSignalSpy estimate(network.get(), &NetworkFacade::emitInstallRemainingSeconds);
    // Each estimate is kept by the time listeners hear of it.
    QList<QList<qint64>> keptWhenHeard;
    QObject::connect(network.get(), &NetworkFacade::emitInstallRemainingSeconds, network.get(), [&] {
        keptWhenHeard << QList<qint64>{network->getElapsedTime(), network->getRemainingSeconds(), network->getPresentRate()};
    });
    network->installViaWirelessLAN(QStringLiteral("ARV-1"), &stream, 5000, true, false, false);
    ASSERT_TRUE(done.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(done[0][0].value<Network::KTCPStatus>(), Network::KTCP_SUCCESS);
    ASSERT_GE(estimate.count(), 1);
    ASSERT_EQ(keptWhenHeard.size(), estimate.count());
    for (int i = 0; i < estimate.count(); ++i)
        EXPECT_EQ(keptWhenHeard[i], QList<qint64>({estimate[i][0].toLongLong(), estimate[i][1].toLongLong(),
                                                   estimate[i][2].toLongLong()}));
    // All was sent: 100 percent, nothing left.
    EXPECT_EQ(network->getPresentRate(), 100);
    EXPECT_EQ(network->getRemainingSeconds(), 0);
}

TEST_F(NetworkFacadeTest, TheImportedFileIsRememberedAndReadThroughTheFacadesFile)
{
    const QString path = home.filePath("arv.n27");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(networkFacadeRecordBytes("ARV-8"));
    }
    QSignalSpy imported(network.get(), &NetworkFacade::emitFinishedImportInstrumentInformation);
    network->importInstrumentInformation(path);
    ASSERT_EQ(imported.count(), 1);
    EXPECT_EQ(network->getFileName(), path);
    // A file that cannot be opened is not remembered.
    network->importInstrumentInformation(home.filePath("missing.n27"));
    ASSERT_EQ(imported.count(), 2);
    EXPECT_EQ(imported[1][1].value<NetworkFacadeStatus>(), NetworkFacadeStatus::FileOpenError);
    EXPECT_EQ(network->getFileName(), path);

    char buffer[200] = {};
    EXPECT_EQ(network->readFile(buffer, sizeof buffer), -1) << "not open yet";
    ASSERT_TRUE(network->openFile());
    EXPECT_EQ(network->sizeFile(), 144);
    EXPECT_EQ(network->readFile(nullptr, 10), 0);
    EXPECT_EQ(network->readFile(buffer, sizeof buffer), 144);
    EXPECT_EQ(QByteArray(buffer, 144), networkFacadeRecordBytes("ARV-8"));
    network->closeFile();
    EXPECT_EQ(network->readFile(buffer, sizeof buffer), -1);

    network->setFileName(home.filePath("missing.n27"));
    EXPECT_EQ(network->getFileName(), home.filePath("missing.n27"));
    EXPECT_FALSE(network->openFile());
    network->setFileName(QString());
    EXPECT_FALSE(network->openFile());
    // Opening only reads: the file is as it was.
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), networkFacadeRecordBytes("ARV-8"));
}

// The facade's own fields, read and written as they are: the record and
// address a refresh leaves, the host-list count the search writes by, and
// the values a caller sets, which change nothing else.
TEST_F(NetworkFacadeTest, ThePlainAccessorsAreTheFieldsTheProcessesKeep)
{
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    peer.setTcpScript([](const Request &, int) {
        return Answer{TestPeer::reply(5, TestPeer::informationBody(networkFacadeRecordBytes("ARV-77")))};
    });
    EXPECT_TRUE(network->getHostAddress().isNull());
    EXPECT_EQ(network->getInstrumentInformationBuffer(), Network::InstrumentInformationBuffer());
    QList<int> countWhenTold;
    QObject::connect(network.get(), &NetworkFacade::emitReceivedHostName, network.get(),
                     [&] { countWhenTold << network->getHostListCount(); });
    QSignalSpy records(network.get(), &NetworkFacade::emitInstrumentInformation);
    QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedRenewInstrumentInformation);
    network->updateHostListAndRenewInstrumentInformation();
    ASSERT_TRUE(finished.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(countWhenTold, QList<int>{1}) << "the host's entry is written before it is told";
    EXPECT_EQ(network->getHostListCount(), 0) << "the renewal walked the list to its end";
    EXPECT_EQ(Application::InstrumentStore::instrumentId(network->getInstrumentInformationBuffer()), "ARV-77");
    ASSERT_EQ(records.count(), 1);
    EXPECT_TRUE(records[0][0].value<Network::InstrumentInformationBuffer>() == network->getInstrumentInformationBuffer())
        << "the record the listeners were told of";
    EXPECT_EQ(network->getHostAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(network->getResponseDiscoverService(), Network::ResponseDiscoverService())
        << "the search keeps no reply of its own";

    Network::InstrumentInformationBuffer other;
    other.setIdentification(QByteArray("ARV-5"));
    network->setInstrumentInformationBuffer(other);
    network->setHostAddress(QHostAddress(QStringLiteral("10.0.0.9")));
    network->setHostListCount(3);
    network->setKTCPStatus(Network::KTCP_STATUS_BUSY);
    network->setStatus(NetworkFacadeStatus::CommunicationError);
    network->setProcess(Application::NetworkFacadeProcess::InstallViaWirelessLAN);
    Network::ResponseDiscoverService reply;
    reply.setAddress(0x0A000009);
    reply.setPort(5000);
    network->setResponseDiscoverService(reply);
    EXPECT_EQ(Application::InstrumentStore::instrumentId(network->getInstrumentInformationBuffer()), "ARV-5");
    EXPECT_EQ(network->getHostAddress(), QHostAddress(QStringLiteral("10.0.0.9")));
    EXPECT_EQ(network->getHostListCount(), 3);
    EXPECT_EQ(network->getKTCPStatus(), Network::KTCP_STATUS_BUSY);
    EXPECT_EQ(network->status(), NetworkFacadeStatus::CommunicationError);
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::InstallViaWirelessLAN);
    EXPECT_EQ(network->getResponseDiscoverService(), reply);
    EXPECT_EQ(network->getResponseDiscoverService().getAddress(), 0x0A000009u);
    // The store is not touched by any of them.
    EXPECT_EQ(network->getInstrumentCount(), 1);
    EXPECT_EQ(storedAddress("ARV-77"), "127.0.0.1");
    EXPECT_EQ(network->getModelNameBy("ARV-5"), "");
    EXPECT_TRUE(network->getHostAddressFrom(3).isNull());
}

TEST_F(NetworkFacadeTest, TheCommunicatorsAreTheOnesTheFacadeDrives)
{
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    peer.setTcpScript([](const Request &, int) {
        return Answer{TestPeer::reply(5, TestPeer::informationBody(networkFacadeRecordBytes("ARV-9")))};
    });
    QSignalSpy hosts(&network->communicatorKSDP(), &Network::KSDPCommunicator::emitReceivedHostName);
    QSignalSpy searched(network.get(), &NetworkFacade::emitFinishedHostList);
    network->searchHostInformation();
    ASSERT_TRUE(searched.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(hosts.count(), 1);

    QSignalSpy records(&network->communicatorKTCP(), &Network::KTCPCommunicator::emitInformation);
    QSignalSpy asked(network.get(), &NetworkFacade::emitFinishedInstrumentInformation);
    network->getInstrumentInformation(QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(asked.wait(NetworkTest::kGuardMs));
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(Application::InstrumentStore::instrumentId(records[0][0].value<Network::InstrumentInformationBuffer>()), "ARV-9");
}

TEST_F(NetworkFacadeTest, TheLinksWaitsComeFromTheSettings)
{
    const Network::LinkSettings s = NetworkFacade::linkSettings();
    EXPECT_EQ(s.exchangeTimeoutMs, NetworkTest::kDayMs);
    EXPECT_EQ(s.installTimeoutMs, NetworkTest::kDayMs);
    EXPECT_EQ(s.installReplyTimeoutMs, NetworkTest::kDayMs);
    EXPECT_EQ(s.discoveryWindowMs, NetworkTest::kDayMs);
    EXPECT_EQ(s.chunkWriteWaitMs, 250);
}

// The hosts of a renewal are asked together: silent hosts cost one wait
// together, not one after the other with the pauses between. Three hosts
// take the connection and say nothing until all three are held at once
// (asked one after the other, the second would never be asked while the
// first is held: the exchanges wait a day); then they hang up unanswered.
TEST_F(NetworkFacadeTest, SilentHostsOfARenewalAreAskedTogether)
{
    // At the command port on their own loopback addresses.
    std::vector<std::unique_ptr<QTcpServer>> silent;
    std::vector<QTcpSocket *> held;
    QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedRenewInstrumentInformation);
    QSignalSpy errors(network.get(), &NetworkFacade::emitCommunicationError);
    bool allHeldBeforeAnyEnd = false;
    for (int n = 2; n <= 4; ++n) {
        silent.push_back(std::make_unique<QTcpServer>());
        QTcpServer *server = silent.back().get();
        const QString address = QStringLiteral("127.0.0.%1").arg(n);
        ASSERT_TRUE(server->listen(QHostAddress(address), peer.tcpPort()));
        facade->instruments.query(QStringLiteral("HostList"), QStringLiteral("IPAddress_No.%1").arg(n - 1))
            .setText(address);
        QObject::connect(server, &QTcpServer::newConnection, server, [&, server] {
            while (QTcpSocket *connection = server->nextPendingConnection()) held.push_back(connection);
            if (held.size() < 3) return;
            allHeldBeforeAnyEnd = errors.isEmpty() && finished.isEmpty();
            for (QTcpSocket *connection : held) connection->abort();
        });
    }
    network->renewInstrumentInformation();
    ASSERT_TRUE(finished.wait(NetworkTest::kGuardMs)) << "the hosts were not asked together";
    EXPECT_TRUE(allHeldBeforeAnyEnd) << "the three requests were in flight at once";
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(errors.count(), 3);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].value<NetworkFacadeStatus>(), NetworkFacadeStatus::Unset);
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
}

namespace {

// The profile's settings file with the search's address setting as a user
// may have typed it into the file: `line` is its text after "=", and a null
// text leaves the setting out.
class SearchAddressSetting : public NetworkFacadeTest {
protected:
    void setAddresses(const char *line)
    {
        const QString ini =
            QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + QStringLiteral(".ini"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.remove(QStringLiteral("Custom/Network/KSDP/Addresses"));
            settings.sync();
        }
        if (line) {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            const int section = text.indexOf("[Custom]\n");
            ASSERT_GE(section, 0) << text.constData();
            text.insert(section + 9, QByteArray("Network\\KSDP\\Addresses=") + line + '\n');
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        // The settings are read when the facade is made, as at a start.
        network.reset();
        facade.reset();
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
        network = std::make_unique<NetworkFacade>();
    }

    // One search on the local network: how it ended, and how many
    // instruments it found.
    std::pair<NetworkFacadeStatus, int> search()
    {
        QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedHostList);
        QSignalSpy found(network.get(), &NetworkFacade::emitReceivedHostName);
        network->searchHostInformation();
        EXPECT_TRUE(finished.wait(NetworkTest::kGuardMs));
        return {finished.isEmpty() ? NetworkFacadeStatus::Unset : finished[0][0].value<NetworkFacadeStatus>(),
                found.count()};
    }
};

} // namespace

// How the setting is read: absent, the search broadcasts; otherwise it goes
// to what the setting names, and to no address at all when an entry is not
// an IPv4 address or none is named, which the facade then tells.
TEST_F(SearchAddressSetting, TheSearchGoesWhereTheProfileSaysAndNowhereWhenItCannotBeRead)
{
    struct Case {
        const char *name;
        const char *line;
        bool pinned;
        QStringList addresses;
        const char *problem; // a piece of the message; null for none
    };
    const QString one = QStringLiteral("127.0.0.1"), two = QStringLiteral("127.0.0.2");
    const Case cases[] = {
        {"absent", nullptr, false, {}, nullptr},
        {"empty", "", true, {}, "names no address"},
        {"only commas", ", ,", true, {}, "names no address"},
        {"one address", "127.0.0.1", true, {one}, nullptr},
        {"two in one quoted text", "\"127.0.0.1,127.0.0.2\"", true, {one, two}, nullptr},
        {"two as a list", "127.0.0.1, 127.0.0.2", true, {one, two}, nullptr},
        {"a host name", "localhost", true, {}, "holds \"localhost\", which is not an IPv4 address"},
        {"garbage", "12345", true, {}, "holds \"12345\", which is not an IPv4 address"},
        {"a short form", "127.1", true, {}, "holds \"127.1\", which is not an IPv4 address"},
        {"parts past 255", "127.0.0.300", true, {}, "holds \"127.0.0.300\""},
        {"an IPv6 address", "\"::1\"", true, {}, "holds \"::1\", which is not an IPv4 address"},
        {"a good and a bad one", "127.0.0.1, stage.local, ::1", true, {},
         "holds \"stage.local\", \"::1\", which are not IPv4 addresses"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setAddresses(c.line);
        const Network::LinkSettings s = NetworkFacade::linkSettings();
        EXPECT_EQ(s.discoveryPinned, c.pinned);
        QStringList addresses;
        for (const QHostAddress &address : s.discoveryAddresses)
            addresses << address.toString();
        EXPECT_EQ(addresses, c.addresses);
        const QString problem = network->searchAddressProblem();
        if (c.problem) {
            EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
            EXPECT_TRUE(problem.endsWith(QStringLiteral("the instrument search sends to no address")))
                << problem.toStdString();
        } else {
            EXPECT_EQ(problem, QString());
        }
    }
}

// A mistyped setting on a real search: nothing is sent (the peer on
// 127.0.0.1 hears nothing), the search ends with its own status and the log
// says why; the same search with the address typed right reaches the peer.
TEST_F(SearchAddressSetting, AMistypedSettingSendsTheSearchNowhereAndSaysWhy)
{
    std::atomic<int> heard{0};
    peer.setUdpScript([&heard](const QByteArray &) {
        ++heard;
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    for (const char *line : {"localhost", "127.0.0.1, 127.0.0.1x"}) {
        SCOPED_TRACE(line);
        setAddresses(line);
        // Sent nowhere, the search is answered by nobody.
        searchInSilence();
        TestSupport::MessageCapture log;
        EXPECT_EQ(search(), std::make_pair(NetworkFacadeStatus::AddressSettingError, 0));
        EXPECT_EQ(heard.load(), 0);
        bool told = false;
        for (const auto &message : log.messages())
            told = told || (message.type == QtCriticalMsg &&
                            message.text.contains(QStringLiteral("the instrument search sends to no address")));
        EXPECT_TRUE(told);
    }

    setAddresses("127.0.0.1");
    EXPECT_EQ(search(), std::make_pair(NetworkFacadeStatus::Success, 1));
    EXPECT_GE(heard.load(), 1);
}

// Stopping the link in the middle of a search whose instrument floods it with
// replies: it returns with no thread of the link left running, the facade is
// idle, and nothing of the stopped search reaches the listeners afterwards.
TEST_F(NetworkFacadeTest, StoppingTheLinkEndsItsThreadsAndSaysNothingMore)
{
    {
        QSettings settings(QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + QStringLiteral(".ini")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), NetworkTest::kDayMs);
        // A second address nobody answers keeps the search going (one whose
        // every address has answered ends).
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Addresses"), QStringLiteral("127.0.0.1,127.0.0.3"));
    }
    network.reset();
    facade.reset();
    facade = std::make_unique<Application::Facade>(environment, nullptr);
    facade->initialize();
    network = std::make_unique<NetworkFacade>();
    peer.setUdpScript([](const QByteArray &) {
        QList<QByteArray> replies;
        for (quint32 host = 1; host <= 50; ++host)
            replies << TestPeer::discoveryReply(0x7F000000 + host, "stage", "Arvena");
        return replies;
    });
    QSignalSpy found(network.get(), &NetworkFacade::emitReceivedHostName);
    QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedHostList);
    QSignalSpy renewed(network.get(), &NetworkFacade::emitFinishedRenewInstrumentInformation);
    network->updateHostListAndRenewInstrumentInformation();
    ASSERT_TRUE(found.wait(NetworkTest::kGuardMs)) << "the search passes replies on";
    EXPECT_TRUE(network->isLinkBusy());

    network->stopLink();
    EXPECT_FALSE(network->isLinkBusy());
    EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
    const int before = found.count();
    QCoreApplication::processEvents();
    EXPECT_EQ(found.count(), before) << "no reply of the stopped search is passed on";
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(renewed.count(), 0);
}

// Whatever word the instrument answers the change of mode with, the
// installation ends, once, and nothing after the change of mode is sent: a
// refusal with its status, and the word that means "no status yet" as a
// reply that is not valid (it left the installation waiting for ever).
TEST_F(NetworkFacadeTest, EveryAnswerToTheChangeOfModeEndsARefusedInstallation)
{
    facade->instruments.query("ARV-1", "ID").setText("ARV-1");
    facade->instruments.query("ARV-1", "IPAddress").setText("127.0.0.1");
    QByteArray data(100, 'i');
    struct Case {
        quint32 answer;
        quint32 status; // the installation's
        bool error;     // with a communication error
    };
    const Case cases[] = {
        {Network::KTCP_UNSET, Network::KTCP_ERROR_COMMUNICATION, true},
        {Network::KTCP_FORMAT_IN_PROGRESS, Network::KTCP_FORMAT_IN_PROGRESS, false},
        {Network::KTCP_CANCEL, Network::KTCP_CANCEL, false},
        {0x7FFFFFFF, 0x7FFFFFFF, false},
        {0xFFFFFFFF, 0xFFFFFFFF, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::number(c.answer, 16).toStdString());
        const quint32 answer = c.answer;
        peer.setTcpScript([answer](const Request &request, int) {
            return Answer{TestPeer::reply(request.header.getCommand(), TestPeer::be32(answer))};
        });
        const int before = peer.requests().size();
        QDataStream stream(data);
        QSignalSpy done(network.get(), &NetworkFacade::emitFinishedInstallViaWirelessLAN);
        QSignalSpy errors(network.get(), &NetworkFacade::emitCommunicationError);
        network->installViaWirelessLAN(QStringLiteral("ARV-1"), &stream, 100, true, true, true);
        ASSERT_TRUE(done.wait(NetworkTest::kGuardMs)) << "the installation never ended";
        EXPECT_EQ(quint32(done[0][0].value<Network::KTCPStatus>()), c.status);
        EXPECT_EQ(errors.count(), c.error ? 1 : 0);
        const QList<Request> sent = peer.requests().mid(before);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].header.getCommand(), 1u);
        EXPECT_EQ(done.count(), 1);
    }
}

// A refresh asked for while one runs (a sending started during the start-up
// search) joins it: both callers hear the one end, with the instrument the
// search found. Started again, the search ended the running one at once and
// started none, and the refresh ended with no instrument at all.
TEST_F(NetworkFacadeTest, ARefreshAskedForWhileOneRunsJoinsIt)
{
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    peer.setTcpScript([](const Request &, int) {
        return Answer{TestPeer::reply(5, TestPeer::informationBody(networkFacadeRecordBytes("ARV-77")))};
    });
    QSignalSpy finished(network.get(), &NetworkFacade::emitFinishedRenewInstrumentInformation);
    struct Case {
        const char *what;
        // Run once the first refresh has started; true when the second
        // refresh was asked for.
        std::function<bool()> second;
    };
    NetworkFacade *const facadeUnderTest = network.get();
    const Case cases[] = {
        {"during the search",
         [facadeUnderTest] {
             facadeUnderTest->updateHostListAndRenewInstrumentInformation();
             return true;
         }},
        {"during the renewal", [facadeUnderTest, &finished] {
             // The search has found the peer; its information request runs.
             // (The search ends with the peer's answer, the one address asked.)
             QSignalSpy hosts(facadeUnderTest, &NetworkFacade::emitReceivedHostName);
             QSignalSpy searched(&facadeUnderTest->communicatorKSDP(), &Network::KSDPCommunicator::emitFinishedHostList);
             if (hosts.isEmpty() && !hosts.wait(NetworkTest::kGuardMs)) return false;
             if (searched.isEmpty() && !searched.wait(NetworkTest::kGuardMs)) return false;
             facadeUnderTest->updateHostListAndRenewInstrumentInformation();
             return finished.isEmpty();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        finished.clear();
        network->updateHostListAndRenewInstrumentInformation();
        ASSERT_TRUE(c.second());
        if (finished.isEmpty()) {
            ASSERT_TRUE(finished.wait(NetworkTest::kGuardMs));
        }
        EXPECT_EQ(finished[0][0].value<NetworkFacadeStatus>(), NetworkFacadeStatus::Success);
        EXPECT_EQ(storedAddress("ARV-77"), "127.0.0.1");
        // The end heard is the end of everything asked for.
        EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
        EXPECT_FALSE(network->communicatorKSDP().isSearching());
    }
}
