// The framing of the instrument link's replies as the communicator reads
// them off its connection: the reply header, the check that it belongs to
// the request and announces the body read, the body words, and the state
// the job leaves (status, error). A peer of this process on 127.0.0.1
// answers every connection with the input's next reply and closes it. An
// input is a byte choosing the job (change of mode, instrument
// information, format with its progress polls, installation of a few bytes)
// and up to 8 replies, each two bytes (big-endian) giving its length, then
// its bytes; a connection past the last reply is closed unanswered.

#include "FuzzTarget.h"

#include "network/InstrumentInformationBuffer.h"
#include "network/Lib.h"
#include "network/ProtocolMessages.h"
#include "network/SocketCommunicator.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace Network;

// The peer: accepts on a port of the loopback interface and gives each
// connection the next reply of the current input. The replies are views of
// the input's own bytes, so the peer allocates nothing: each input's
// allocations are its own, freed by its end, and the fuzzer's leak check
// is not set off by the peer's thread. finish() returns once the peer has
// let go of the input's bytes.
class Peer {
public:
    struct Reply {
        const char *bytes = nullptr;
        std::size_t size = 0;
    };
    static constexpr std::size_t MaxReplies = 8;

    Peer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    quint16 port() const { return m_port; }

    void setReplies(const std::array<Reply, MaxReplies> &replies, std::size_t count)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_replies = replies;
        m_count = count;
        m_next = 0;
    }

    void finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_count = m_next = 0;
        m_idle.wait(lock, [this] { return !m_sending; });
    }

private:
    void serve()
    {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            Reply reply;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_next < m_count) {
                    reply = m_replies[m_next++];
                    m_sending = true;
                }
            }
            for (std::size_t at = 0; at < reply.size;) {
                const ssize_t sent = ::send(connection, reply.bytes + at, reply.size - at, MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                at += std::size_t(sent);
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_sending = false;
            }
            m_idle.notify_all();
            ::shutdown(connection, SHUT_WR);
            // The request (and an installation's data) is read to its end.
            char sink[4096];
            while (::recv(connection, sink, sizeof sink, 0) > 0) {
            }
            ::close(connection);
        }
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::array<Reply, MaxReplies> m_replies;
    std::size_t m_count = 0, m_next = 0;
    bool m_sending = false;
};

QCoreApplication *application = nullptr;
Peer *peer = nullptr;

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
    // Qt's own event dispatcher rather than GLib's: each job's worker
    // thread makes one, and GLib's costs a main context of its own (and
    // keeps slices cached per thread) every time.
    qputenv("QT_NO_GLIB", "1");
    application = new QCoreApplication(*argc, *argv);
    peer = new Peer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::array<Peer::Reply, Peer::MaxReplies> replies;
    std::size_t count = 0;
    std::size_t at = 1;
    while (count < Peer::MaxReplies && size - at >= 2) {
        const std::size_t length = std::min<std::size_t>((std::size_t(data[at]) << 8) | data[at + 1], size - at - 2);
        replies[count++] = {reinterpret_cast<const char *>(data + at + 2), length};
        at += 2 + length;
    }
    peer->setReplies(replies, count);

    SocketCommunicator communicator;
    LinkSettings settings;
    // A peer that answers at once: the waits are a safety only.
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
    if (!communicator.request(QHostAddress(QHostAddress::LocalHost), peer->port(), &source, quint32(install.size())))
        std::abort();
    communicator.wait();
    // The job's signals and its end reach this thread.
    QCoreApplication::sendPostedEvents();
    if (communicator.isRunning() || communicator.isBusy())
        std::abort();
    peer->finish();
    return 0;
}
