// The framing of the instrument link's replies as the communicator reads
// them off its connection: the reply header, the check that it belongs to
// the request and announces the body read, the body words, and the state
// the job leaves (status, error). The target plays the instrument: each
// connection the job makes is one end of a local stream socket pair whose
// other end holds the input's next reply, then its end; what the job sends
// is left unread there. The job runs on the calling thread. An input is a
// byte choosing the job (change of mode, instrument information, format
// with its progress polls, installation of a few bytes) and up to 8
// replies, each two bytes (big-endian) giving its length, then its bytes;
// a connection past the last reply ends unanswered.

#include "FuzzTarget.h"

#include "network/InstrumentInformationBuffer.h"
#include "network/Lib.h"
#include "network/ProtocolMessages.h"
#include "network/SocketCommunicator.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

using namespace Network;

struct Reply {
    const char *bytes = nullptr;
    std::size_t size = 0;
};
constexpr std::size_t kMaxReplies = 8;

// The instrument's side of one input's connections: each is made with its
// reply written and its sending ended; the instrument's ends close with
// the input.
class Instrument {
public:
    Instrument(const std::array<Reply, kMaxReplies> &replies, std::size_t count) : m_replies(replies), m_count(count) {}
    Instrument(const Instrument &) = delete;
    Instrument &operator=(const Instrument &) = delete;
    ~Instrument()
    {
        for (int end : m_ends)
            ::close(end);
    }

    qintptr connect()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            std::abort();
        m_ends.push_back(pair[1]);
        if (m_next < m_count) {
            const Reply reply = m_replies[m_next++];
            // A reply longer than the socket holds is cut where it is full.
            for (std::size_t at = 0; at < reply.size;) {
                const ssize_t sent = ::send(pair[1], reply.bytes + at, reply.size - at, MSG_DONTWAIT | MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                at += std::size_t(sent);
            }
        }
        ::shutdown(pair[1], SHUT_WR);
        return pair[0];
    }

private:
    std::array<Reply, kMaxReplies> m_replies;
    std::size_t m_count, m_next = 0;
    std::vector<int> m_ends;
};

QCoreApplication *application = nullptr;

QByteArray reply(KTCPCommand command, const std::vector<quint32> &words, const QByteArray &tail = QByteArray(),
                 int announced = -1)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        prepareStream(out);
        for (quint32 word : words)
            out << word;
    }
    body += tail;
    ProtocolHeader header(PROTOCOL_TYPE_REPLY, PROTOCOL_ID_KTCP, command);
    header.setDataSize(quint32(announced < 0 ? body.size() : announced));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        prepareStream(out);
        header.writeData(out);
    }
    return bytes + body;
}

std::string input(char job, const std::vector<QByteArray> &replies)
{
    std::string out(1, job);
    for (const QByteArray &r : replies) {
        out += char(r.size() >> 8);
        out += char(r.size() & 0xFF);
        out += r.toStdString();
    }
    return out;
}

const ProtocolCommand kJobs[] = {PROTOCOL_COMMAND_KTCP_CHANGE_MODE, PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION,
                                 PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT, PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA};

} // namespace

namespace Fuzz {

std::vector<Seed> seeds()
{
    InstrumentInformationBuffer record;
    record.setModelName(QByteArray("Arvena"));
    record.setSerialNumber(QByteArray("SN-0042"));
    const QByteArray name = "info.bin";
    QByteArray information;
    {
        QDataStream out(&information, QIODevice::WriteOnly);
        prepareStream(out);
        out << quint32(name.size());
        out.writeRawData(name.constData(), name.size());
        out << quint32(InstrumentInformationBuffer::Size);
    }
    information += record.toBytes();
    return {
        {"change-mode", input(0, {reply(KTCP_CHANGE_MODE, {0})})},
        {"change-mode-short-body", input(0, {reply(KTCP_CHANGE_MODE, {0}).left(14)})},
        {"information", input(1, {reply(KTCP_INSTRUMENT_INFORMATION, {0}, information)})},
        {"information-long-name", input(1, {reply(KTCP_INSTRUMENT_INFORMATION, {0, 5000}, QByteArray(64, 'n'))})},
        {"format-and-polls",
         input(2, {reply(KTCP_FORMAT_INSTRUMENT, {0}), reply(KTCP_GET_FORMAT_PROGRESS, {0, 1, 40}),
                   reply(KTCP_GET_FORMAT_PROGRESS, {0, 0, 100})})},
        {"installation", input(3, {reply(KTCP_PACK_INSTALL_DATA, {0})})},
        {"wrong-command", input(3, {reply(KTCP_CHANGE_MODE, {0}, QByteArray(), 2)})},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::quiet();
    application = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::array<Reply, kMaxReplies> replies;
    std::size_t count = 0;
    std::size_t at = 1;
    while (count < kMaxReplies && size - at >= 2) {
        const std::size_t length = std::min<std::size_t>((std::size_t(data[at]) << 8) | data[at + 1], size - at - 2);
        replies[count++] = {reinterpret_cast<const char *>(data + at + 2), length};
        at += 2 + length;
    }
    Instrument instrument(replies, count);

    SocketCommunicator communicator;
    communicator.setConnectionSource([&instrument] { return instrument.connect(); });
    communicator.setRunsOnCallingThread(true);
    LinkSettings settings;
    // Every reply is there at once and ends: the waits are a safety only.
    settings.exchangeTimeoutMs = settings.installTimeoutMs = settings.installReplyTimeoutMs = 5000;
    settings.chunkWriteWaitMs = 5000;
    settings.installChunkSize = 16;
    settings.pollIntervalMs = 0;
    settings.pollRetryLimit = 2;
    communicator.setSettings(settings);
    const ProtocolCommand job = kJobs[data[0] % 4];
    communicator.setProtocolCommand(job);
    communicator.setFormatTarget(KTCP_FORMAT_TARGET_FORMAT);
    QByteArray install(40, '\x5A');
    QDataStream source(install);
    if (!communicator.request(QHostAddress(QHostAddress::LocalHost), 1, &source, quint32(install.size())))
        std::abort();
    // The job has ended within the request.
    if (communicator.isRunning() || communicator.isBusy())
        std::abort();
    // Whatever the sockets posted to this thread.
    QCoreApplication::sendPostedEvents();
    return 0;
}
