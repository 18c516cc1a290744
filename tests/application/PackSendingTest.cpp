// A sending to the link's scriptable instrument on 127.0.0.1, through the
// network facade as the program wires it: stopped mid-transfer (Cancel, or
// the window closing) the data go only once the link has let go of them;
// a failed installation forgets the instrument's address.
#include "application/network/NetworkFacade.h"
#include "application/target/PackSending.h"
#include "TargetFixture.h"
#include "common/LocalLink.h"
#include "network/LinkWaits.h"
#include "network/SendQueue.h"
#include "network/SocketCommunicator.h"
#include "network/TestPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using Application::PackSending;
using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

namespace {

const QString instrumentId = QStringLiteral("ARV-PEER");

// Processes events until `condition` holds; false when `ms` pass first.
template <typename Condition>
bool eventually(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class PackSendingTest : public ApplicationTest::TargetFixture {
protected:
    PackSendingTest()
    {
        const QString ini =
            QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + QStringLiteral(".ini"));
        // The instrument answers every search and exchange: the search's
        // window and the exchanges' time-outs are a day, which none of them
        // lasts (the search of the one listed address ends with its answer).
        TestSupport::keepLinkLocal(ini, NetworkTest::kDayMs);
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"),
                          65536 - peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), peer.tcpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallTimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallReplyTimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/FormatPollIntervalMs"), 20);
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/InstallReadBufferSize"), 64 * 1024);
        settings.sync();
        arvena(instrumentId);
        start();
        EXPECT_TRUE(open(instrumentId.toStdString()));
        network = std::make_unique<Application::NetworkFacade>();
        peer.setUdpScript([](const QByteArray &) {
            return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
        answerAll(0);
    }

    ~PackSendingTest() override
    {
        sending.reset();
        network.reset();
    }

    // The instrument answers every step with `status`, the installation
    // once its data have all arrived.
    void answerAll(quint32 status)
    {
        peer.setTcpScript([status](const Request &request, int) {
            Network::InstrumentInformationBuffer record;
            record.setModelName(QByteArray("Arvena"));
            record.setIdentification(instrumentId.toLatin1());
            record.setVoiceWaveRomSize(2048);
            const quint32 command = request.header.getCommand();
            if (command == 5)
                return Answer{TestPeer::reply(5, TestPeer::informationBody(record.toBytes()))};
            if (command == 3) // formatted at once
                return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
            return Answer{TestPeer::reply(command, TestPeer::be32(status))};
        });
    }

    // Starts a sending of `bytes` bytes written by the export step.
    PackSending::Outcome send(int bytes)
    {
        sending = std::make_unique<PackSending>(*network);
        PackSending::Steps steps;
        steps.exportPack = [bytes](auto &, const PackSending::ExportPack::ArgumentType &argument) {
            QFile file(argument.path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            QByteArray data(bytes, Qt::Uninitialized);
            for (int i = 0; i < bytes; ++i)
                data[i] = char(i * 13 + 7);
            return file.write(data) == bytes;
        };
        return sending->send(target(), environment.temporaryLocation, steps);
    }

    // The installation requests the instrument has finished with.
    QList<Request> installations() const
    {
        QList<Request> found;
        for (const Request &request : peer.requests())
            if (request.header.getCommand() == 4)
                found.append(request);
        return found;
    }

    bool temporaryFilesLeft() const
    {
        return !QDir(environment.temporaryLocation)
                    .entryList({QStringLiteral("*") + PackSending::dataName() + QStringLiteral("*")}, QDir::Files)
                    .isEmpty();
    }

    TestPeer peer;
    std::unique_ptr<Application::NetworkFacade> network;
    std::unique_ptr<PackSending> sending;
};

} // namespace

TEST_F(PackSendingTest, ASendingReachesTheInstrumentWhole)
{
    ASSERT_EQ(send(300 * 1024), PackSending::Outcome::Started);
    QSignalSpy ended(sending.get(), &PackSending::finished);
    ASSERT_TRUE(ended.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(ended[0][0].toUInt(), 0u);
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(network->getIP4AddressBy(instrumentId), QStringLiteral("127.0.0.1")) << "a success keeps the address";
    const QList<Request> requests = peer.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().header.getCommand(), 4u);
    EXPECT_EQ(requests.last().body.size(), 9 + 300 * 1024);
}

TEST_F(PackSendingTest, StoppedMidTransferTheDataGoOnlyAfterTheLinkLetGoOfThem)
{
    // Cancel, and the window closing (the sending destroyed), in the middle
    // of the transfer of 16 MiB: the instrument reads half of it, then
    // nothing until the stop, so however fast the machine the transfer is
    // still running when it is stopped.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        QSignalSpy progress(network.get(), &Application::INetworkFacade::emitInstallProgress);
        QSignalSpy finished(network.get(), &Application::INetworkFacade::emitFinishedInstallViaWirelessLAN);
        const int installs = installations().size();
        peer.pauseReadingAfter(8 * 1024 * 1024);
        ASSERT_EQ(send(16 * 1024 * 1024), PackSending::Outcome::Started);
        const QString path = sending->path();
        ASSERT_TRUE(QFile::exists(path));
        ASSERT_TRUE(eventually([&] { return progress.count() > 0; }, NetworkTest::kGuardMs));
        if (destroy)
            sending.reset();
        else
            sending->cancel();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(temporaryFilesLeft());
        const int seen = progress.count();
        QCoreApplication::processEvents();
        EXPECT_EQ(progress.count(), seen) << "nothing of the stopped transfer arrives afterwards";
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(network->process(), Application::NetworkFacadeProcess::Idle);
        // The instrument reads on. It answers one connection at a time, and
        // is let go of the stopped transfer (the reset tells it nothing more
        // comes) without having got the whole data.
        peer.resumeReading();
        ASSERT_TRUE(eventually([&] { return installations().size() > installs; }, NetworkTest::kGuardMs))
            << "the instrument never let go of the stopped transfer";
        EXPECT_LT(installations().last().body.size(), 9 + 16 * 1024 * 1024);
    }
}

// The link waits a day for a chunk the instrument does not read: a cancel
// that waited for the link would not end.
TEST_F(PackSendingTest, ACancelDoesNotWaitForAnInstrumentThatStopsReading)
{
    peer.setReadLimit(64 * 1024);
    QSignalSpy progress(network.get(), &Application::INetworkFacade::emitInstallProgress);
    ASSERT_EQ(send(32 * 1024 * 1024), PackSending::Outcome::Started);
    // The instrument holds the data; the link has filled what the system
    // buffers: once the instrument reads nothing more, the system takes no
    // more of the link's data.
    ASSERT_TRUE(eventually([&] { return peer.isHolding(); }, NetworkTest::kGuardMs));
    ASSERT_TRUE(eventually([&] { return NetworkTest::sendQueueFullTo(peer.tcpPort()); }, NetworkTest::kGuardMs));
    ASSERT_TRUE(eventually([&] { return progress.count() > 0; }, NetworkTest::kGuardMs));
    QElapsedTimer timer;
    timer.start();
    sending->cancel();
    EXPECT_LT(timer.elapsed(), NetworkTest::kGuardMs) << "the cancel waited for the instrument";
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(PackSendingTest, AFailedInstallationForgetsTheInstrumentsAddress)
{
    answerAll(0x80020000); // busy
    ASSERT_EQ(send(4096), PackSending::Outcome::Started);
    QSignalSpy ended(sending.get(), &PackSending::finished);
    ASSERT_TRUE(ended.wait(NetworkTest::kGuardMs));
    EXPECT_EQ(ended[0][0].toUInt(), 0x80020000u);
    EXPECT_TRUE(network->getIP4AddressBy(instrumentId).isEmpty());
    QSettings stored(instrumentsPath(), QSettings::IniFormat);
    EXPECT_FALSE(stored.contains(instrumentId + QStringLiteral("/IPAddress")));
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(PackSending::statusText(0x80020000u, 0, QString()),
              QStringLiteral("Unable to start installation.\n\nReturn to the Main display on the instrument. "
                             "(0x80020000)"));
}
