// The instrument search and the link's communicators against the test peer:
// replies that check out, hosts asked, the search window.
#include "TestPeer.h"

#include "network/KSDPCommunicator.h"
#include "network/KTCPCommunicator.h"

#include <QCoreApplication>
#include <QNetworkAddressEntry>
#include <QDataStream>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>

#include <memory>

#include <gtest/gtest.h>

using namespace Network;
using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

namespace {

const QHostAddress local(QHostAddress::LocalHost);
constexpr quint32 localV4 = 0x7F000001;

// How long a test waits for an event before it gives up: a guard against a
// link that hangs, never the measure of a rule.
constexpr int kGuardMs = 120000;

// A search window that no test lasts: a search of listed addresses ends as
// soon as each has answered, so a peer that answers is never raced against
// the clock.
constexpr int kDayMs = 24 * 60 * 60 * 1000;
// The window of a search that nobody answers: it ends only at its window,
// and the test holds it to that lower bound alone.
constexpr int kSilentWindowMs = 400;

// The peer's ports, a discovery window and the link's own exchange
// time-outs: a command that works is never cut short by the machine's load.
LinkSettings settingsFor(const TestPeer &peer, int windowMs = kDayMs)
{
    LinkSettings s;
    s.commandPort = peer.tcpPort();
    s.discoveryPort = peer.udpPort();
    s.discoveryPortPlus = 65536 - peer.udpPort(); // the local bind takes any free port
    s.discoveryAddresses = {local};
    s.discoveryWindowMs = windowMs;
    return s;
}

// Records the KTCP communicator's signals in the order they come.
struct Journal {
    QStringList entries;
    explicit Journal(KTCPCommunicator &c)
    {
        QObject::connect(&c, &KTCPCommunicator::emitCommunicationError, [this](int, QString) { entries << "error"; });
        QObject::connect(&c, &KTCPCommunicator::emitResponse,
                         [this](KTCPStatus s) { entries << QString("response %1").arg(quint32(s), 0, 16); });
        QObject::connect(&c, &KTCPCommunicator::emitResponseChangeMode,
                         [this](KTCPStatus s) { entries << QString("mode %1").arg(quint32(s), 0, 16); });
        QObject::connect(&c, &KTCPCommunicator::emitResponseFormatInstrument,
                         [this](KTCPStatus s) { entries << QString("format %1").arg(quint32(s), 0, 16); });
        QObject::connect(&c, &KTCPCommunicator::emitInstallProgress,
                         [this](qint64 sent, qint64) { entries << QString("progress %1").arg(sent); });
        QObject::connect(&c, &KTCPCommunicator::emitInformation,
                         [this](const InstrumentInformationBuffer &, const QHostAddress &a) {
                             entries << "information " + a.toString();
                         });
        QObject::connect(&c, &KTCPCommunicator::emitFinishedObserve, [this] { entries << "finished"; });
    }
};

} // namespace

TEST(DiscoveryReplies, OnlyRepliesThatCheckOutAreTaken)
{
    ResponseDiscoverService reply;
    const QByteArray good = TestPeer::discoveryReply(localV4, "host", "Arvena");
    ASSERT_TRUE(KSDPCommunicator::parseReply(good, local, reply));
    EXPECT_EQ(reply.getAddress(), localV4);
    EXPECT_EQ(QByteArray(reply.getModelName()), "Arvena");

    QByteArray longHost = good;
    longHost[12 + 8 + 3] = char(200); // host-name length beyond the datagram
    // The header's data size against what came: more than the datagram
    // holds, less than the names take, and none.
    const auto sized = [&](quint32 size) { return good.left(8) + TestPeer::be32(size) + good.mid(12); };
    const quint32 body = quint32(good.size() - 12);
    // A whole reply followed by bytes its header does not count.
    const QByteArray padded = good + QByteArray(8, '\0');
    struct Case {
        const char *what;
        QByteArray datagram;
        QHostAddress sender;
    };
    const Case cases[] = {
        {"version 2", TestPeer::discoveryReply(localV4, "h", "Arvena", 2), local},
        {"a request (our own broadcast)", TestPeer::discoveryReply(localV4, "h", "Arvena", 1, 0), local},
        {"command protocol", TestPeer::discoveryReply(localV4, "h", "Arvena", 1, 1, 2), local},
        {"command 2", TestPeer::discoveryReply(localV4, "h", "Arvena", 1, 1, 3, 2), local},
        {"service 3", TestPeer::discoveryReply(localV4, "h", "Arvena", 1, 1, 3, 1, 3), local},
        {"name beyond the datagram", longHost, local},
        {"cut short", good.left(good.size() - 1), local},
        {"header only", good.left(12), local},
        {"foreign address", TestPeer::discoveryReply(0x0A000001, "h", "Arvena"), local},
        {"empty", QByteArray(), local},
        {"data size beyond the datagram", sized(body + 1), local},
        {"data size short of the names", sized(body - 1), local},
        {"data size 0", sized(0), local},
    };
    for (const Case &c : cases) EXPECT_FALSE(KSDPCommunicator::parseReply(c.datagram, c.sender, reply)) << c.what;
    // Bytes behind the counted body are not read.
    EXPECT_TRUE(KSDPCommunicator::parseReply(padded, local, reply));
}

// A reply is from a host the search asked: one it was sent to, or one on the
// subnet whose broadcast address it was sent to (the limited broadcast
// reaches every subnet of this machine's interfaces).
TEST(DiscoveryReplies, OnlyHostsTheSearchAskedAnswerIt)
{
    QNetworkAddressEntry lan;
    lan.setIp(QHostAddress("192.168.1.20"));
    lan.setPrefixLength(24);
    lan.setBroadcast(QHostAddress("192.168.1.255"));
    QNetworkAddressEntry loopback;
    loopback.setIp(QHostAddress("127.0.0.1"));
    loopback.setPrefixLength(8);
    const QList<QNetworkAddressEntry> subnets = {loopback, lan};
    const QHostAddress limited("255.255.255.255");
    const QHostAddress directed("192.168.1.255");
    struct Case {
        const char *what;
        const char *sender;
        QList<QHostAddress> targets;
        bool asked;
    };
    const Case cases[] = {
        {"the address asked", "127.0.0.1", {local}, true},
        {"another loopback address", "127.0.0.2", {local}, false},
        {"a host on the LAN, loopback asked", "192.168.1.7", {local}, false},
        {"one of several asked", "192.168.1.7", {local, QHostAddress("192.168.1.7")}, true},
        {"on the subnet broadcast to", "192.168.1.7", {directed}, true},
        {"off the subnet broadcast to", "192.168.2.7", {directed}, false},
        {"on a subnet of ours, limited broadcast", "192.168.1.7", {limited}, true},
        {"off every subnet of ours, limited broadcast", "10.9.9.9", {limited}, false},
        {"nothing asked", "127.0.0.1", {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KSDPCommunicator::wasAsked(QHostAddress(QString::fromLatin1(c.sender)), c.targets, subnets), c.asked)
            << c.what;
}

// A search sent to 127.0.0.1 alone: an answer from another host, naming that
// host, is not an instrument found.
TEST(KSDPCommunicator, AnAnswerFromAHostNotAskedIsDropped)
{
    TestPeer peer;
    const quint32 other = 0x7F000002; // 127.0.0.2
    peer.setUdpAnswerFrom(QHostAddress(other));
    peer.setUdpScript([other](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(other, "elsewhere", "Arvena")};
    });
    KSDPCommunicator ksdp;
    // The host asked never answers: the search lasts its window.
    ksdp.setSettings(settingsFor(peer, kSilentWindowMs));
    QSignalSpy replies(&ksdp, &KSDPCommunicator::emitReceivedHostName);
    QSignalSpy finished(&ksdp, &KSDPCommunicator::emitFinishedHostList);
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(replies.count(), 0);

    // The same answer from the host asked is taken, and ends the search.
    peer.setUdpAnswerFrom(QHostAddress());
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(localV4, "stage", "Arvena")};
    });
    ksdp.setSettings(settingsFor(peer));
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(replies.count(), 1);
}

// Datagrams that are no answer of the host asked (a reply naming another
// host, the search's own request) pass nothing on; the one good answer is
// passed on once, and as the only host asked has answered, the search ends
// then, long before its window of a day.
TEST(KSDPCommunicator, SearchPassesEachInstrumentOnceAndEndsWhenTheHostsAskedHaveAnswered)
{
    TestPeer peer;
    peer.setUdpScript([](const QByteArray &) {
        const QByteArray good = TestPeer::discoveryReply(localV4, "stage", "Arvena");
        return QList<QByteArray>{TestPeer::discoveryReply(0x0A000001, "elsewhere", "Arvena"),
                                 TestPeer::discoveryReply(localV4, "x", "Arvena", 1, 0), good, good};
    });
    KSDPCommunicator ksdp;
    ksdp.setSettings(settingsFor(peer));
    QSignalSpy replies(&ksdp, &KSDPCommunicator::emitReceivedHostName);
    QSignalSpy finished(&ksdp, &KSDPCommunicator::emitFinishedHostList);
    // The order of the two: the answer first, then the end it brings.
    QStringList order;
    QObject::connect(&ksdp, &KSDPCommunicator::emitReceivedHostName, [&] { order << "reply"; });
    QObject::connect(&ksdp, &KSDPCommunicator::emitFinishedHostList, [&] { order << "finished"; });
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(order, QStringList({"reply", "finished"}));
    ASSERT_EQ(replies.count(), 1);
    const auto reply = replies[0][0].value<ResponseDiscoverService>();
    EXPECT_EQ(QByteArray(reply.getHostName()), "stage");
    EXPECT_FALSE(ksdp.isSearching());
    // The second good datagram came after the end: nothing more is heard of
    // that search when the next one has ended too.
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(replies.count(), 2);
    EXPECT_EQ(finished.count(), 2);
}

// Of two hosts asked, one answers: the search goes on for the other until
// its window ends it (here the second call, which ends a running search at
// once and starts none).
TEST(KSDPCommunicator, ASearchGoesOnWhileAHostAskedHasNotAnswered)
{
    TestPeer peer;
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(localV4, "stage", "Arvena")};
    });
    KSDPCommunicator ksdp;
    LinkSettings s = settingsFor(peer);
    s.discoveryAddresses = {local, QHostAddress(QStringLiteral("127.0.0.3"))}; // nothing listens there
    ksdp.setSettings(s);
    QSignalSpy replies(&ksdp, &KSDPCommunicator::emitReceivedHostName);
    QSignalSpy finished(&ksdp, &KSDPCommunicator::emitFinishedHostList);
    ksdp.updateHostList();
    ASSERT_TRUE(replies.wait(kGuardMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ksdp.isSearching());
    EXPECT_EQ(finished.count(), 0);
    ksdp.updateHostList();
    EXPECT_FALSE(ksdp.isSearching());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(replies.count(), 1);
}

// A search nobody answers ends once, after its window; a second call during
// a search ends it at once and starts none.
TEST(KSDPCommunicator, ASearchNobodyAnswersEndsAfterTheWindow)
{
    TestPeer peer; // answers no datagram
    KSDPCommunicator ksdp;
    ksdp.setSettings(settingsFor(peer, kSilentWindowMs));
    QSignalSpy replies(&ksdp, &KSDPCommunicator::emitReceivedHostName);
    QSignalSpy finished(&ksdp, &KSDPCommunicator::emitFinishedHostList);
    QElapsedTimer timer;
    timer.start();
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    // A coarse timer may end up to 5 % early, on a boundary that need not
    // be a whole millisecond: elapsed() drops the fraction.
    EXPECT_GE(timer.elapsed(), kSilentWindowMs * 95 / 100 - 1) << "the window, within a coarse timer's 5 %";
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(replies.count(), 0);
    EXPECT_FALSE(ksdp.isSearching());

    ksdp.updateHostList();
    EXPECT_TRUE(ksdp.isSearching());
    ksdp.updateHostList();
    EXPECT_FALSE(ksdp.isSearching());
    EXPECT_EQ(finished.count(), 2);
    // The ended search's window is not heard of again: a search started
    // after it ends once, after its own window, which closes later than
    // the ended one's would have.
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(finished.count(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 3);
}

TEST(KTCPCommunicator, AFailedChangeOfModeSaysSoInOrder)
{
    TestPeer peer;
    KTCPCommunicator ktcp;
    LinkSettings s = settingsFor(peer);
    {
        QTcpServer closed;
        closed.listen(local, 0);
        s.commandPort = closed.serverPort();
    }
    ktcp.setSettings(s);
    Journal journal(ktcp);
    QSignalSpy finished(&ktcp, &KTCPCommunicator::emitFinishedObserve);
    ASSERT_TRUE(ktcp.changeMode(local));
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(journal.entries, QStringList({"error", "response 80000005", "mode 8002ffff", "finished"}));
}

TEST(KTCPCommunicator, CommandsReachThePeerAndAnswersReachTheOwner)
{
    TestPeer peer;
    peer.setTcpScript([](const Request &request, int) {
        switch (request.header.getCommand()) {
        case 1: return Answer{TestPeer::reply(1, TestPeer::be32(0))};
        case 2: return Answer{TestPeer::reply(2, TestPeer::be32(0x80020001))};
        case 4: return Answer{TestPeer::reply(4, TestPeer::be32(0))};
        default: {
            InstrumentInformationBuffer record;
            record.setModelName(QByteArray("Arvena"));
            return Answer{TestPeer::reply(5, TestPeer::informationBody(record.toBytes()))};
        }
        }
    });
    KTCPCommunicator ktcp;
    ktcp.setSettings(settingsFor(peer));
    Journal journal(ktcp);
    QSignalSpy finished(&ktcp, &KTCPCommunicator::emitFinishedObserve);

    ASSERT_TRUE(ktcp.changeMode(local));
    EXPECT_FALSE(ktcp.changeMode(local)) << "one command at a time";
    ASSERT_TRUE(finished.wait(kGuardMs));
    ASSERT_TRUE(ktcp.formatInstrument(local, KTCP_FORMAT_TARGET_UNINSTALL));
    ASSERT_TRUE(finished.wait(kGuardMs));
    ASSERT_TRUE(ktcp.instrumentInformation(local));
    ASSERT_TRUE(finished.wait(kGuardMs));
    QByteArray data(3000, 'p');
    QDataStream stream(data);
    ASSERT_TRUE(ktcp.installation(local, &stream, 3000));
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(journal.entries,
              QStringList({"mode 0", "finished", "format 80020001", "finished", "information 127.0.0.1", "finished",
                           "progress 2048", "progress 3000", "response 0", "finished"}));
    QList<quint32> commands;
    for (const Request &r : peer.requests()) commands << r.header.getCommand();
    EXPECT_EQ(commands, QList<quint32>({1, 2, 5, 4}));
    EXPECT_EQ(peer.requests()[1].body, QByteArray::fromHex("00000002"));
}

TEST(KTCPCommunicator, NothingOfAStoppedJobArrives)
{
    TestPeer peer;
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(1, TestPeer::be32(0)), 300}; });
    KTCPCommunicator ktcp;
    ktcp.setSettings(settingsFor(peer));
    Journal journal(ktcp);
    ASSERT_TRUE(ktcp.changeMode(local));
    ktcp.quitRequest();
    ASSERT_TRUE(ktcp.wait(kGuardMs));
    // The job's thread has ended: whatever it sent is already posted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal.entries.isEmpty()) << journal.entries.join(", ").toStdString();

    // Without data: the invalid parameter, then the end.
    ASSERT_TRUE(ktcp.installation(local, nullptr, 10));
    QSignalSpy finished(&ktcp, &KTCPCommunicator::emitFinishedObserve);
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(journal.entries, QStringList({"response 80000004", "finished"}));
}

TEST(KTCPCommunicator, AStoppedInstallationHasLetGoOfItsDataWhenTheStopReturns)
{
    // The data are freed the moment the stop returns, a few milliseconds
    // into a transfer of 8 MiB; an address sanitizer sees any later read.
    TestPeer peer;
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(4, TestPeer::be32(0))}; });
    KTCPCommunicator ktcp;
    LinkSettings s = settingsFor(peer);
    s.installChunkSize = 4096;
    ktcp.setSettings(s);
    Journal journal(ktcp);
    auto data = std::make_unique<QByteArray>(8 * 1024 * 1024, 'd');
    auto stream = std::make_unique<QDataStream>(data.get(), QIODevice::ReadOnly);
    QSignalSpy progress(&ktcp, &KTCPCommunicator::emitInstallProgress);
    ASSERT_TRUE(ktcp.installation(local, stream.get(), quint32(data->size())));
    ASSERT_TRUE(progress.wait(kGuardMs));
    ktcp.quitRequest();
    EXPECT_FALSE(ktcp.isBusy()) << "the stop returns once the job has ended";
    stream.reset();
    data.reset();
    const int seen = journal.entries.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.entries.size(), seen) << journal.entries.mid(seen).join(", ").toStdString();
    EXPECT_FALSE(journal.entries.contains("finished"));
}

TEST(KSDPCommunicator, OneSearchPassesOnAtMost64Instruments)
{
    KSDPCommunicator ksdp;
    QSignalSpy replies(&ksdp, &KSDPCommunicator::emitReceivedHostName);
    int admitted = 0;
    for (quint32 host = 1; host <= 70; ++host) {
        const quint32 address = 0x0A000000 + host; // 10.0.0.host
        const QByteArray datagram = TestPeer::discoveryReply(address, "stage", "Arvena");
        // Each answers twice; only its first reply counts.
        for (int i = 0; i < 2; ++i) admitted += ksdp.admitReply(datagram, QHostAddress(address)) ? 1 : 0;
    }
    EXPECT_EQ(admitted, KSDPCommunicator::MaxInstrumentsPerSearch);
    ASSERT_EQ(replies.count(), 64);
    EXPECT_EQ(replies[63][0].value<ResponseDiscoverService>().getAddress(), 0x0A000040u);

    // The next search starts counting again.
    TestPeer peer;
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(localV4, "stage", "Arvena")};
    });
    ksdp.setSettings(settingsFor(peer));
    QSignalSpy finished(&ksdp, &KSDPCommunicator::emitFinishedHostList);
    ksdp.updateHostList();
    ASSERT_TRUE(finished.wait(kGuardMs));
    EXPECT_EQ(replies.count(), 65);
}
