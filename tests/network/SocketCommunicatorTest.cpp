// The link's socket communicator against the test peer: jobs, modes, refused
// connections, replies that do not check out, information records.
#include "SendQueue.h"
#include "TestPeer.h"

#include "network/InstrumentInformationBuffer.h"
#include "network/SocketCommunicator.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QDataStream>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Network;
using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

namespace {

QByteArray arvenaRecord(const QByteArray &model = "Arvena", quint32 mib = 2048)
{
    InstrumentInformationBuffer record;
    record.setModelName(model);
    record.setIdentification(QByteArray("ARV-7"));
    record.setVoiceWaveRomSize(mib);
    return record.toBytes();
}

// How long a test waits for an event before it gives up: a guard against a
// link that hangs, never the measure of a rule. A job that works ends far
// sooner on any machine, however loaded.
constexpr int kGuardMs = 120000;
// Waits no test's instrument outlasts: only a stop ends a job that has them.
constexpr int kDayMs = 24 * 3600 * 1000;

// A communicator aimed at the peer, with the link's own waits: an exchange
// that works is never cut short by the machine's load. The tests whose
// subject is a time-out make them short (shortWaits) and judge the end by
// what ended it, not by the clock.
struct SocketCommunicatorTest : ::testing::Test {
    TestPeer peer;
    SocketCommunicator communicator;
    QSignalSpy errors{&communicator, &SocketCommunicator::communicationError};
    QSignalSpy responses{&communicator, &SocketCommunicator::response};
    QSignalSpy finished{&communicator, &SocketCommunicator::finishedNotify};

    SocketCommunicatorTest() { communicator.setSettings(LinkSettings()); }

    // Exchanges that give up after 400 ms.
    void shortWaits()
    {
        LinkSettings s = communicator.settings();
        s.exchangeTimeoutMs = 400;
        s.installTimeoutMs = 400;
        s.installReplyTimeoutMs = 400;
        s.chunkWriteWaitMs = 100;
        communicator.setSettings(s);
    }

    // Waits of a day for an installation's replies and writes, so only a
    // stop can end it; chunks of 64 KB.
    void waitLongForTheInstrument()
    {
        LinkSettings s = communicator.settings();
        s.installTimeoutMs = kDayMs;
        s.installReplyTimeoutMs = kDayMs;
        s.chunkWriteWaitMs = kDayMs;
        s.installChunkSize = 64 * 1024;
        communicator.setSettings(s);
    }

    // Runs one job against the peer and waits for its end.
    void run(ProtocolCommand command, quint16 port = 0, QDataStream *data = nullptr, quint32 size = 0)
    {
        communicator.setProtocolCommand(command);
        ASSERT_TRUE(communicator.request(QHostAddress::LocalHost, port ? port : peer.tcpPort(), data, size));
        ASSERT_TRUE(finished.wait(kGuardMs));
        EXPECT_FALSE(communicator.isError()) << "cleared at the end of every job";
    }
};

// Processes events until `condition` holds; false when `ms` pass first.
template <typename Condition>
bool eventually(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// The installation's progress as the test's own thread sees it: the link
// reports from its worker thread, where a signal spy would be filled while
// the test reads it.
struct ProgressSeen {
    QObject context;
    QList<qint64> sent;
    explicit ProgressSeen(SocketCommunicator &communicator)
    {
        QObject::connect(
            &communicator, &SocketCommunicator::installProgress, &context,
            [this](qint64 bytes, qint64) { sent.append(bytes); }, Qt::QueuedConnection);
    }
};

// Called once the instrument on `port` reads nothing more: waits until the
// system takes no more of the link's data for it, so the system's buffers
// are full and the link waits on the instrument.
bool linkWaitsOnTheInstrument(quint16 port, int ms)
{
    return eventually([&] { return NetworkTest::sendQueueFullTo(port); }, ms);
}

// An instrument on 127.0.0.1 built on the system's own sockets, so a test
// can tell how the link ends a connection: the end of the data (the rest
// delivered, then the end of the stream) or a reset. Its receive buffer is
// small, so a sender soon waits for it.
class RawInstrument {
public:
    RawInstrument()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int buffer = 64 * 1024;
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_listener, 1) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RawInstrument()
    {
        if (m_connection >= 0) ::close(m_connection);
        if (m_listener >= 0) ::close(m_listener);
    }
    quint16 port() const { return m_port; }

    // Takes the link's connection; false when none comes within `ms`.
    bool accept(int ms)
    {
        pollfd wanted{m_listener, POLLIN, 0};
        if (::poll(&wanted, 1, ms) != 1) return false;
        m_connection = ::accept(m_listener, nullptr, nullptr);
        return m_connection >= 0;
    }
    // The most the system holds for this end before the reader takes it.
    int receiveBuffer() const
    {
        int size = 0;
        socklen_t length = sizeof size;
        ::getsockopt(m_connection, SOL_SOCKET, SO_RCVBUF, &size, &length);
        return size;
    }

    enum class End { Open, Stream, Reset, Other };
    // Reads until `bytes` have come or the connection ends, waiting at most
    // `ms` for each piece; how much came and how the reading ended.
    std::pair<qint64, End> read(qint64 bytes, int ms)
    {
        qint64 got = 0;
        char buffer[16384];
        while (got < bytes) {
            pollfd wanted{m_connection, POLLIN, 0};
            if (::poll(&wanted, 1, ms) != 1) return {got, End::Open};
            const ssize_t n = ::recv(m_connection, buffer, size_t(std::min<qint64>(sizeof buffer, bytes - got)), 0);
            if (n == 0) return {got, End::Stream};
            if (n < 0) return {got, errno == ECONNRESET ? End::Reset : End::Other};
            got += n;
        }
        return {got, End::Open};
    }

private:
    int m_listener = -1;
    int m_connection = -1;
    quint16 m_port = 0;
};

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // closed again when the server goes
}

} // namespace

TEST_F(SocketCommunicatorTest, JobSelectorKeepsOnlyKnownJobs)
{
    communicator.setProtocolCommand(PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
    communicator.setProtocolCommand(0x10006);
    EXPECT_EQ(communicator.protocolCommand(), PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
    communicator.setFormatTarget(3);
    EXPECT_EQ(communicator.formatTarget(), KTCP_FORMAT_TARGET_UNSET);
    communicator.quitRequest(); // nothing runs: nothing happens
    EXPECT_EQ(finished.count(), 0);

    // Not a job: ends at once, nothing sent.
    run(PROTOCOL_COMMAND_KTCP_GET_FORMAT_PROGRESS);
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(SocketCommunicatorTest, ChangeModeStoresTheInstrumentsResult)
{
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(1, TestPeer::be32(0x80020001))}; });
    EXPECT_EQ(communicator.status(), KTCP_UNSET);
    run(PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
    EXPECT_EQ(communicator.status(), KTCP_ALREADY_MODE_ON);
    EXPECT_EQ(errors.count(), 0);
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].header.getCommand(), 1u);
    EXPECT_EQ(peer.requests()[0].body, QByteArray::fromHex("00000001"));
}

TEST_F(SocketCommunicatorTest, RefusedConnectionIsOneCommunicationErrorWithNoStatus)
{
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(1, TestPeer::be32(0))}; });
    run(PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
    ASSERT_EQ(communicator.status(), KTCP_SUCCESS);
    // The failed job does not pass the earlier success on as its own.
    run(PROTOCOL_COMMAND_KTCP_CHANGE_MODE, closedPort());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toInt(), int(QAbstractSocket::ConnectionRefusedError));
    EXPECT_FALSE(errors[0][1].toString().isEmpty());
    EXPECT_EQ(communicator.status(), KTCP_UNSET);
}

// A reply that does not check out fails at once; one that does not come
// whole fails at the exchange's time-out: what ended it tells which. Where
// the answer is short, silent or late, the peer holds the connection until
// the link hangs up and a late answer never leaves it, so nothing but the
// link's own time-out can end those exchanges, however slowly the machine
// runs.
TEST_F(SocketCommunicatorTest, RepliesThatDoNotCheckOutFailWithinTheTimeOut)
{
    shortWaits();
    const QByteArray ok = TestPeer::be32(0);
    constexpr int invalid = SocketCommunicator::InvalidReplyError;
    constexpr int timedOut = QAbstractSocket::SocketTimeoutError;
    struct Case {
        const char *what;
        Answer answer;
        int code; // what ended the exchange
    };
    const Case cases[] = {
        {"version 2", {TestPeer::reply(1, ok, 2)}, invalid},
        {"a request", {TestPeer::reply(1, ok, 1, 0)}, invalid},
        {"discovery protocol", {TestPeer::reply(1, ok, 1, 1, 3)}, invalid},
        {"another command", {TestPeer::reply(2, ok)}, invalid},
        {"size short of the body", {TestPeer::reply(1, ok, 1, 1, 2, 3)}, invalid},
        {"header only", {TestPeer::reply(1, QByteArray())}, invalid},
        {"half a header", {QByteArray::fromHex("010100"), 0, false, 0, true}, timedOut},
        {"silence", {QByteArray(), 0, false, 0, true}, timedOut},
        {"closed", {QByteArray(), 0, true}, QAbstractSocket::RemoteHostClosedError},
        {"answered after the time-out", {TestPeer::reply(1, ok), 0, false, 0, false, true}, timedOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peer.setTcpScript([&](const Request &, int) { return c.answer; });
        errors.clear();
        run(PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][0].toInt(), c.code) << errors[0][1].toString().toStdString();
        EXPECT_EQ(communicator.status(), KTCP_UNSET);
    }
}

TEST_F(SocketCommunicatorTest, InformationIsCheckedAndNormalisedOnce)
{
    QSignalSpy records(&communicator, &SocketCommunicator::information);
    peer.setTcpScript(
        [](const Request &, int) { return Answer{TestPeer::reply(5, TestPeer::informationBody(arvenaRecord(), 80))}; });
    run(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
    ASSERT_EQ(records.count(), 1);
    const auto record = records[0][0].value<InstrumentInformationBuffer>();
    EXPECT_EQ(record.getVoiceWaveRomSize(), 1988u);
    EXPECT_EQ(QByteArray(record.getIdentification()), "ARV-7");
    EXPECT_EQ(peer.requests().last().body, QByteArray::fromHex("00000001"));

    // Unknown model: silence, neither a record nor an error.
    peer.setTcpScript([](const Request &, int) {
        return Answer{TestPeer::reply(5, TestPeer::informationBody(arvenaRecord("Harmonium")))};
    });
    run(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(errors.count(), 0);

    // A file name announced as 4 GiB, or one beyond what the size covers.
    for (const QByteArray &body :
         {TestPeer::be32(0) + TestPeer::be32(0xFFFFFFFF) + QByteArray(64, 'f'),
          TestPeer::informationBody(arvenaRecord()).left(100)}) {
        peer.setTcpScript([body](const Request &, int) { return Answer{TestPeer::reply(5, body)}; });
        errors.clear();
        run(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][0].toInt(), SocketCommunicator::InvalidReplyError) << "refused at once, nothing awaited";
    }
    EXPECT_EQ(records.count(), 1);
}

// The information reply's result word says whether the record that follows
// is the instrument's: only success (0) gives a record. A failure code the
// instrument sends is passed on as its refusal, with the code in the text,
// whether the rest of the body follows or not; any other word is not a
// valid reply. Neither gives a record.
TEST_F(SocketCommunicatorTest, AnInformationReplyWhoseResultIsNotSuccessGivesNoRecord)
{
    QSignalSpy records(&communicator, &SocketCommunicator::information);
    struct Case {
        const char *what;
        QByteArray body;
        int code;
        const char *inText;
    };
    const auto whole = [](quint32 result) { return TestPeer::informationBody(arvenaRecord(), 1, result); };
    const Case cases[] = {
        {"could not be obtained, with a record", whole(KTCP_ERROR_INSTRUMENT_INFORMATION),
         SocketCommunicator::RefusedReplyError, "0x80020020"},
        {"busy, with a record", whole(KTCP_STATUS_BUSY), SocketCommunicator::RefusedReplyError, "0x80020000"},
        {"an error, with its result alone", TestPeer::be32(KTCP_ERROR), SocketCommunicator::RefusedReplyError,
         "0x80000000"},
        {"no status yet", whole(KTCP_UNSET), SocketCommunicator::InvalidReplyError, ""},
        {"formatting in progress", whole(KTCP_FORMAT_IN_PROGRESS), SocketCommunicator::InvalidReplyError, ""},
        {"cancelled", whole(KTCP_CANCEL), SocketCommunicator::InvalidReplyError, ""},
        {"a word of no meaning", whole(0x12345678), SocketCommunicator::InvalidReplyError, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray body = c.body;
        peer.setTcpScript([body](const Request &, int) { return Answer{TestPeer::reply(5, body)}; });
        errors.clear();
        run(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
        EXPECT_EQ(records.count(), 0) << "no record is reported";
        ASSERT_EQ(errors.count(), 1) << "the failure is reported";
        EXPECT_EQ(errors[0][0].toInt(), c.code);
        const QString text = errors[0][1].toString();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QLatin1String(c.inText))) << text.toStdString();
        EXPECT_FALSE(text.endsWith(QLatin1Char('.'))) << "worded as the socket's own texts";
    }
    // The same instrument answering with success is read as before.
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(5, TestPeer::informationBody(arvenaRecord()))}; });
    errors.clear();
    run(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(SocketCommunicatorTest, FormatRefusalEndsWithoutPolling)
{
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(2, TestPeer::be32(0x80020002))}; });
    communicator.setFormatTarget(KTCP_FORMAT_TARGET_UNINSTALL);
    run(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT);
    EXPECT_EQ(communicator.status(), KTCP_STILL_MODE_OFF);
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].body, QByteArray::fromHex("00000002"));
}

TEST_F(SocketCommunicatorTest, FormatPollsOnceASecondUntilDone)
{
    QSignalSpy progress(&communicator, &SocketCommunicator::responseGetFormatProgress);
    QList<qint64> times;
    QElapsedTimer clock;
    clock.start();
    peer.setTcpScript([&](const Request &request, int connection) {
        if (request.header.getCommand() == 2) return Answer{TestPeer::reply(2, TestPeer::be32(0))};
        times.append(clock.elapsed());
        const quint32 formatResult = connection < 3 ? 1 : 0;
        return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(formatResult) + TestPeer::be32(connection * 30))};
    });
    communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
    run(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT);
    ASSERT_EQ(progress.count(), 3);
    EXPECT_EQ(progress[0][1].toUInt(), 1u);
    EXPECT_EQ(progress[2][1].toUInt(), 0u);
    EXPECT_EQ(progress[2][2].toUInt(), 90u);
    ASSERT_EQ(times.size(), 3);
    // Counted from before the job started: the machine's load may let the
    // instrument see any one poll late, which would shorten the gap to the
    // next, but none comes sooner than a second after the one before it.
    EXPECT_GE(times[1], 1000);
    EXPECT_GE(times[2], 2000);
    EXPECT_EQ(communicator.status(), KTCP_SUCCESS);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(SocketCommunicatorTest, FailedPollsAreRetriedThenACommunicationError)
{
    LinkSettings s = communicator.settings();
    s.pollIntervalMs = 10;
    s.pollRetryLimit = 2;
    communicator.setSettings(s);
    int polls = 0;
    peer.setTcpScript([&](const Request &request, int) {
        if (request.header.getCommand() == 2) return Answer{TestPeer::reply(2, TestPeer::be32(0))};
        ++polls;
        return Answer{QByteArray(), 0, true};
    });
    communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
    run(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(communicator.status(), KTCP_UNSET);
}

// A progress reply whose result word, or whose format result, is the link's
// own "no status yet" has told nothing: it is a failed poll like one that
// did not come, never the format's result.
TEST_F(SocketCommunicatorTest, APollThatCarriesNoStatusYetIsAFailedPoll)
{
    LinkSettings s = communicator.settings();
    s.pollIntervalMs = 10;
    s.pollRetryLimit = 2;
    communicator.setSettings(s);
    const struct {
        const char *what;
        quint32 result, formatResult;
    } cases[] = {
        {"in the result word", KTCP_UNSET, 1},
        {"in the format result", 0, KTCP_UNSET},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int polls = 0;
        const quint32 result = c.result, formatResult = c.formatResult;
        peer.setTcpScript([&polls, result, formatResult](const Request &request, int) {
            if (request.header.getCommand() == 2) return Answer{TestPeer::reply(2, TestPeer::be32(0))};
            ++polls;
            return Answer{TestPeer::reply(3, TestPeer::be32(result) + TestPeer::be32(formatResult) + TestPeer::be32(5))};
        });
        errors.clear();
        communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
        run(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT);
        EXPECT_EQ(polls, 3) << "tried again up to the limit";
        EXPECT_EQ(errors.count(), 1);
        EXPECT_EQ(communicator.status(), KTCP_UNSET) << "not taken as the format's result";
    }
}

TEST_F(SocketCommunicatorTest, InstallationStreamsInChunksAndReportsTheVerdict)
{
    QSignalSpy progress(&communicator, &SocketCommunicator::installProgress);
    QSignalSpy estimates(&communicator, &SocketCommunicator::installRemainingSeconds);
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(4, TestPeer::be32(0))}; });
    QByteArray data(10000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7 + 3);
    QDataStream stream(data);
    run(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA, 0, &stream, quint32(data.size()));

    QList<qint64> sent;
    for (const auto &signal : progress) {
        sent.append(signal[0].toLongLong());
        EXPECT_EQ(signal[1].toLongLong(), 10000);
    }
    EXPECT_EQ(sent, QList<qint64>({2048, 4096, 6144, 8192, 10000}));
    ASSERT_GE(estimates.count(), 1);
    EXPECT_EQ(estimates.last()[1].toLongLong(), 0);
    EXPECT_EQ(estimates.last()[2].toLongLong(), 100);
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses[0][0].value<KTCPStatus>(), KTCP_SUCCESS);
    ASSERT_EQ(peer.requests().size(), 1);
    const Request request = peer.requests()[0];
    EXPECT_EQ(request.header.getDataSize(), 10009u);
    EXPECT_EQ(request.body.left(9), QByteArray::fromHex("000000013000002710"));
    EXPECT_EQ(request.body.mid(9), data) << "the same bytes at the instrument";
}

TEST_F(SocketCommunicatorTest, InstallationWithoutDataOrRefused)
{
    run(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA);
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses[0][0].value<KTCPStatus>(), KTCP_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(communicator.status(), KTCP_ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(peer.requests().isEmpty());

    // The instrument's refusal is passed on as it came.
    responses.clear();
    QByteArray data(8192, 'd');
    QDataStream stream(data);
    peer.setTcpScript([](const Request &, int) { return Answer{TestPeer::reply(4, TestPeer::be32(0x80020019))}; });
    run(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA, 0, &stream, quint32(data.size()));
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses[0][0].value<KTCPStatus>(), KTCPStatus(0x80020019));
}

TEST_F(SocketCommunicatorTest, DiscoveryPassesOnEveryDatagramUntilStopped)
{
    QSignalSpy datagrams(&communicator, &SocketCommunicator::receivedHostName);
    QByteArray seen;
    peer.setUdpScript([&](const QByteArray &datagram) {
        seen = datagram;
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "host", "Arvena")};
    });
    LinkSettings s = communicator.settings();
    s.discoveryPort = peer.udpPort();
    s.discoveryPortPlus = 65536 - peer.udpPort(); // bind to any free port
    communicator.setSettings(s);
    communicator.setProtocolCommand(PROTOCOL_COMMAND_KSDP_DISCOVER_SERVICE);
    communicator.setHostAddressList({QHostAddress::LocalHost});
    communicator.setPort(peer.udpPort());
    ASSERT_TRUE(communicator.request());
    ASSERT_TRUE(datagrams.wait(kGuardMs));
    EXPECT_EQ(seen, QByteArray::fromHex("0100000300000001000000020002"));
    EXPECT_EQ(datagrams[0][0].toByteArray(), TestPeer::discoveryReply(0x7F000001, "host", "Arvena"));
    EXPECT_EQ(datagrams[0][1].value<QHostAddress>(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(communicator.isRunning());
    communicator.quitRequest();
    ASSERT_TRUE(finished.wait(kGuardMs));
}

TEST_F(SocketCommunicatorTest, AReplyTricklingPastTheTimeOutFailsTheExchangeAtTheTimeOut)
{
    // The instrument's record comes a byte at a time, 200 ms apart, each
    // wait alone shorter than the exchange's 400 ms; its last byte comes
    // only after the link hung up, so nothing but the time-out can end the
    // exchange. The link gives up at its 400 ms, while the record is still
    // coming: an exchange whose waits each began a time-out of their own
    // would have waited out all of its bytes but the last (half a minute)
    // and timed out only then.
    shortWaits();
    const QByteArray reply = TestPeer::reply(5, TestPeer::informationBody(arvenaRecord()));
    peer.setTcpScript([reply](const Request &, int) {
        Answer answer{reply};
        answer.trickleMs = 200;
        answer.lastByteAfterHangUp = true;
        return answer;
    });
    QSignalSpy records(&communicator, &SocketCommunicator::information);
    run(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toInt(), int(QAbstractSocket::SocketTimeoutError));
    EXPECT_EQ(records.count(), 0);
    EXPECT_LT(peer.trickled(), reply.size() - 1) << "the link gave up only after the last of its waits";
}

// The job waits a day for the instrument to read: only the stop can end it,
// and it ends without a word, its data let go of.
TEST_F(SocketCommunicatorTest, AStopLetsGoOfTheDataWhenTheInstrumentStopsReading)
{
    waitLongForTheInstrument();
    peer.setReadLimit(64 * 1024);
    ProgressSeen progress(communicator);
    QByteArray data(64 * 1024 * 1024, 'p');
    QDataStream stream(data);
    communicator.setProtocolCommand(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA);
    ASSERT_TRUE(communicator.request(QHostAddress::LocalHost, peer.tcpPort(), &stream, quint32(data.size())));
    ASSERT_TRUE(eventually([&] { return peer.isHolding(); }, kGuardMs));
    // The link has filled what the system buffers and waits for the write.
    ASSERT_TRUE(linkWaitsOnTheInstrument(peer.tcpPort(), kGuardMs));
    // The chunks that went before it did were reported.
    ASSERT_TRUE(eventually([&] { return !progress.sent.isEmpty(); }, kGuardMs));
    communicator.quitRequest();
    ASSERT_TRUE(communicator.wait(kGuardMs)) << "the stop was not seen: only waits of a day end the job otherwise";
    EXPECT_LT(progress.sent.last(), data.size()) << "stopped mid-transfer";
    EXPECT_EQ(errors.count(), 0) << "a stopped job reports nothing";
    EXPECT_EQ(responses.count(), 0);
}

TEST_F(SocketCommunicatorTest, AStoppedInstallationResetsItsConnection)
{
    // The instrument reads the start of the data, then nothing while the
    // link fills what the system buffers and is stopped. Afterwards it gets
    // only what its own buffer already held, then a reset: it is not left
    // to read what was still on its way and wait for the end of the stream,
    // so it is free for the next request at once.
    waitLongForTheInstrument();
    RawInstrument instrument;
    ASSERT_NE(instrument.port(), 0);
    ProgressSeen progress(communicator);
    QByteArray data(32 * 1024 * 1024, 'p');
    QDataStream stream(data);
    communicator.setProtocolCommand(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA);
    ASSERT_TRUE(communicator.request(QHostAddress::LocalHost, instrument.port(), &stream, quint32(data.size())));
    ASSERT_TRUE(instrument.accept(kGuardMs));
    const auto start = instrument.read(256 * 1024, kGuardMs);
    ASSERT_EQ(start.first, 256 * 1024) << "the transfer began";
    ASSERT_TRUE(linkWaitsOnTheInstrument(instrument.port(), kGuardMs)) << "the link waits for the instrument";
    communicator.quitRequest();
    ASSERT_TRUE(communicator.wait(kGuardMs));

    const auto rest = instrument.read(data.size(), kGuardMs);
    EXPECT_EQ(int(rest.second), int(RawInstrument::End::Reset)) << "ended by a reset, not by the end of the data";
    EXPECT_LE(rest.first, instrument.receiveBuffer()) << "nothing came after what the instrument's buffer held";
    EXPECT_EQ(errors.count(), 0) << "a stopped job reports nothing";
    EXPECT_EQ(responses.count(), 0);
}

TEST_F(SocketCommunicatorTest, AJobOnTheCallingThreadReadsTheConnectionsItsSourceGives)
{
    // Each connection is one end of a local socket pair whose other end
    // holds the reply and then its end; the job runs within request().
    QList<int> instrumentEnds;
    QList<QByteArray> replies;
    communicator.setConnectionSource([&]() -> qintptr {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
        if (!replies.isEmpty()) {
            const QByteArray reply = replies.takeFirst();
            EXPECT_EQ(::send(pair[1], reply.constData(), size_t(reply.size()), MSG_NOSIGNAL), reply.size());
        }
        ::shutdown(pair[1], SHUT_WR);
        instrumentEnds.append(pair[1]);
        return pair[0];
    });
    communicator.setRunsOnCallingThread(true);
    QSignalSpy records(&communicator, &SocketCommunicator::information);
    QSignalSpy polls(&communicator, &SocketCommunicator::responseGetFormatProgress);
    const QThread *const caller = QThread::currentThread();
    const QThread *signalledOn = nullptr;
    QObject::connect(&communicator, &SocketCommunicator::finishedNotify, &communicator,
                     [&] { signalledOn = QThread::currentThread(); });
    // What the job sent, as the instrument's end of the first connection
    // holds it.
    const auto sent = [&] {
        QByteArray bytes(4096, '\0');
        const ssize_t got =
            instrumentEnds.isEmpty() ? -1 : ::recv(instrumentEnds.first(), bytes.data(), 4096, MSG_DONTWAIT);
        bytes.truncate(int(std::max<ssize_t>(got, 0)));
        return bytes;
    };
    const auto request = [&](ProtocolCommand command) {
        for (int end : instrumentEnds) ::close(end);
        instrumentEnds.clear();
        finished.clear();
        signalledOn = nullptr;
        communicator.setProtocolCommand(command);
        ASSERT_TRUE(communicator.request(QHostAddress::LocalHost, 1));
        EXPECT_EQ(finished.count(), 1) << "ended within the request";
        EXPECT_EQ(signalledOn, caller);
        EXPECT_FALSE(communicator.isBusy());
        EXPECT_FALSE(communicator.isRunning());
    };

    replies = {TestPeer::reply(5, TestPeer::informationBody(arvenaRecord(), 80))};
    request(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records[0][0].value<InstrumentInformationBuffer>().getVoiceWaveRomSize(), 1988u);
    EXPECT_EQ(sent(), instrumentInformationRequest());
    EXPECT_EQ(errors.count(), 0);

    // A format and its polls: one connection each, in turn.
    const auto progress = [](quint32 result, quint32 ratio) {
        return TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(result) + TestPeer::be32(ratio));
    };
    replies = {TestPeer::reply(2, TestPeer::be32(0)), progress(1, 40), progress(0, 100)};
    LinkSettings quick = communicator.settings();
    quick.pollIntervalMs = 0;
    communicator.setSettings(quick);
    communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
    request(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT);
    EXPECT_EQ(instrumentEnds.size(), 3);
    ASSERT_EQ(polls.count(), 2);
    EXPECT_EQ(polls[1][2].toUInt(), 100u);
    EXPECT_EQ(communicator.status(), KTCP_SUCCESS);
    EXPECT_EQ(errors.count(), 0);

    // A reply that does not check out, and a connection that fails.
    replies = {TestPeer::reply(2, TestPeer::be32(0))};
    request(PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toInt(), SocketCommunicator::InvalidReplyError);
    communicator.setConnectionSource([] { return qintptr(-1); });
    request(PROTOCOL_COMMAND_KTCP_CHANGE_MODE);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(communicator.status(), KTCP_UNSET);
    EXPECT_TRUE(peer.requests().isEmpty()) << "no job reached the address";
    for (int end : instrumentEnds) ::close(end);
}

// 0x8002FFFF is this program's own word for "no status yet": an instrument
// that answers a command with it has given no result, and a reply that says
// nothing is not taken for one (the change of mode would otherwise look as
// if no reply had come, and the installation waited on it for ever).
TEST_F(SocketCommunicatorTest, AReplyWithoutAResultIsNotValid)
{
    QByteArray data(4096, 'd');
    struct Case {
        const char *what;
        ProtocolCommand job;
        quint32 command;
    };
    const Case cases[] = {
        {"change of mode", PROTOCOL_COMMAND_KTCP_CHANGE_MODE, 1},
        {"format", PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT, 2},
        {"installation verdict", PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const quint32 command = c.command;
        peer.setTcpScript(
            [command](const Request &, int) { return Answer{TestPeer::reply(command, TestPeer::be32(KTCP_UNSET))}; });
        errors.clear();
        responses.clear();
        QDataStream stream(data);
        communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
        run(c.job, 0, &stream, quint32(data.size()));
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors[0][0].toInt(), SocketCommunicator::InvalidReplyError);
        EXPECT_EQ(responses.count(), 0) << "no verdict passed on";
        EXPECT_EQ(communicator.status(), KTCP_UNSET);
    }
}

// An instrument may give its verdict before it has all the data. A refusal
// then stands, and is passed on at once: the data it will not read are
// dropped, not waited on until the installation's time-out. A verdict of
// success for data that never left this end cannot be true, and the
// installation fails saying so.
TEST_F(SocketCommunicatorTest, AVerdictBeforeAllTheDataIsARefusalOrNotValid)
{
    // The installation waits a day: a link that waited on the data would
    // not end.
    waitLongForTheInstrument();
    QByteArray data(64 * 1024 * 1024, 'p');
    struct Case {
        const char *what;
        quint32 verdict;
        bool refusal;
    };
    const Case cases[] = {
        {"disk full", 0x8002000a, true},
        {"invalid data size", KTCP_ERROR_INVALID_DATA_SIZE, true},
        {"success", KTCP_SUCCESS, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const quint32 verdict = c.verdict;
        peer.setTcpScript([verdict](const Request &, int) { return Answer{TestPeer::reply(4, TestPeer::be32(verdict))}; });
        peer.answerOnceAfter(256 * 1024);
        errors.clear();
        responses.clear();
        finished.clear();
        ProgressSeen progress(communicator);
        QDataStream stream(data);
        communicator.setProtocolCommand(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA);
        ASSERT_TRUE(communicator.request(QHostAddress::LocalHost, peer.tcpPort(), &stream, quint32(data.size())));
        // The verdict comes while the link waits for the instrument to read.
        ASSERT_TRUE(eventually([&] { return peer.isWaitingToAnswer(); }, kGuardMs));
        ASSERT_TRUE(linkWaitsOnTheInstrument(peer.tcpPort(), kGuardMs)) << "the link waits for the instrument";
        peer.releaseAnswer();
        ASSERT_TRUE(finished.wait(kGuardMs)) << "the link waited on data the instrument no longer reads";
        if (c.refusal) {
            ASSERT_EQ(responses.count(), 1);
            EXPECT_EQ(responses[0][0].value<KTCPStatus>(), KTCPStatus(c.verdict));
            EXPECT_EQ(errors.count(), 0);
        } else {
            EXPECT_EQ(responses.count(), 0) << "not reported as installed";
            ASSERT_EQ(errors.count(), 1);
            EXPECT_EQ(errors[0][0].toInt(), SocketCommunicator::InvalidReplyError);
            EXPECT_FALSE(errors[0][1].toString().isEmpty());
        }
    }
}

// The instrument's progress while it formats is the percentage it reports:
// only a rise is progress. A ratio that goes back and forth, or falls, has
// not moved the work on, and the wait on it ends at the limit as a stand
// still would; one that keeps rising is waited on past the limit.
TEST_F(SocketCommunicatorTest, AFormatRatioThatDoesNotRiseIsNoProgress)
{
    LinkSettings s = communicator.settings();
    s.pollIntervalMs = 10;
    s.noProgressLimitMs = 1000;
    communicator.setSettings(s);
    // One clock for the instrument's answers and the link's giving up; the
    // moment it gives up is taken on the link's own thread as it reports.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> gaveUp{-1};
    QObject context;
    QObject::connect(
        &communicator, &SocketCommunicator::communicationError, &context,
        [&](int, const QString &) { gaveUp = clock.elapsed(); }, Qt::DirectConnection);
    struct Case {
        const char *what;
        std::function<quint32(int)> ratio; // of poll n
        bool progress;
    };
    const Case cases[] = {
        {"back and forth", [](int n) { return quint32(10 + n % 2); }, false},
        {"falling", [](int n) { return quint32(std::max(0, 90 - n)); }, false},
        {"rising", [](int n) { return quint32(std::min(99, n / 3)); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A rising format is done once it has run for twice the limit; the
        // others never end on their own. A run of the rising one that the
        // link gave up is judged by when: the limit after the instrument's
        // last rise is the rule (the machine may have stood still that
        // long, and the format is tried again); sooner is a fault.
        for (;;) {
            struct Polls {
                int count = 0;
                quint32 last = 0;
                qint64 started = -1;
                std::atomic<qint64> lastRise{-1};
            };
            auto polls = std::make_shared<Polls>();
            const auto ratio = c.ratio;
            const bool ends = c.progress;
            peer.setTcpScript([polls, ratio, ends, &clock](const Request &request, int) {
                if (request.header.getCommand() == 2) return Answer{TestPeer::reply(2, TestPeer::be32(0))};
                const qint64 now = clock.elapsed();
                if (polls->started < 0) polls->started = now;
                const quint32 r = ratio(polls->count++);
                if (polls->count == 1 || r > polls->last) polls->lastRise = now;
                polls->last = r;
                const quint32 result = ends && now - polls->started >= 2000 ? 0 : 1;
                return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(result) + TestPeer::be32(r))};
            });
            errors.clear();
            gaveUp = -1;
            communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
            run(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT);
            if (!c.progress) {
                ASSERT_EQ(errors.count(), 1);
                EXPECT_EQ(errors[0][0].toInt(), kNoProgressError);
                EXPECT_EQ(communicator.status(), KTCP_UNSET);
                break;
            }
            if (errors.isEmpty()) {
                EXPECT_EQ(communicator.status(), KTCP_SUCCESS);
                break;
            }
            ASSERT_EQ(errors[0][0].toInt(), kNoProgressError);
            ASSERT_GE(gaveUp.load() - polls->lastRise.load(), s.noProgressLimitMs)
                << "the link gave up while the ratio rose";
            ASSERT_LT(clock.elapsed(), kGuardMs) << "the machine never let a format run its course";
        }
    }
}
