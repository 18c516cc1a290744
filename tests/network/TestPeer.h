#pragma once
// A scriptable instrument on 127.0.0.1 for the link's tests. It answers on a
// thread of its own with blocking sockets: each TCP connection carries one
// request, which the script answers (or not); UDP datagrams are answered by
// a script of their own.

#include "network/ProtocolMessages.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>

#include <atomic>
#include <functional>
#include <thread>

namespace NetworkTest {

struct Request {
    Network::ProtocolHeader header;
    QByteArray body; // at most what the header announces, capped
};

struct Answer {
    QByteArray bytes;   // sent back as given
    int stallMs = 0;    // sleep before answering
    bool close = false; // close without answering
    int trickleMs = 0;  // sent one byte at a time, this long apart
    // After the bytes the connection stays open until the other side closes
    // it (otherwise at most three seconds): only the link's own time-out
    // ends the exchange, however slowly it runs.
    bool holdUntilHangUp = false;
    // The bytes are held back until the other side has closed the
    // connection: an answer that comes after the link gave up, so it is
    // never read, whatever the load.
    bool afterHangUp = false;
    // With trickleMs: the last byte is held back until the other side has
    // closed the connection, so the answer never arrives whole.
    bool lastByteAfterHangUp = false;
};

class TestPeer {
public:
    using TcpScript = std::function<Answer(const Request &, int connection)>;
    using UdpScript = std::function<QList<QByteArray>(const QByteArray &datagram)>;

    TestPeer();
    ~TestPeer();

    void setTcpScript(TcpScript script);
    void setUdpScript(UdpScript script);
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 udpPort() const { return m_udpPort; }
    QList<Request> requests() const;
    // From now on the peer reads at most `bytes` of a longer request's body,
    // then
    // holds the connection without reading (an instrument that stops
    // reading) until the limit is lifted (negative: reads everything).
    void setReadLimit(qint64 bytes) { m_readLimit = bytes; }
    // Whether a connection is held at the read limit.
    bool isHolding() const { return m_holding.load(); }
    // How many bytes of the last trickled answer went out before the other
    // side closed the connection.
    int trickled() const { return m_trickled.load(); }
    // The next request whose body is longer than `bytes` is read that far,
    // then its connection is closed unanswered (an instrument that goes away
    // in the middle of a transfer); later requests are answered as usual.
    void closeOnceAfter(qint64 bytes) { m_closeAfter = bytes; }
    // The next request whose body is longer than `bytes` is read that far;
    // then, once the test releases it, it is answered as the script says,
    // before the rest has come (an instrument that gives its verdict
    // early). The peer reads nothing more of that connection and holds it
    // until the next connection comes or the peer goes.
    void answerOnceAfter(qint64 bytes)
    {
        m_released = false;
        m_answerAfter = bytes;
    }
    // The next request whose body is longer than `bytes` is read that far;
    // then the peer reads nothing more of it until the test resumes it, and
    // then the rest as usual (an instrument that is busy for a while in the
    // middle of a transfer).
    void pauseReadingAfter(qint64 bytes)
    {
        m_resumed = false;
        m_pauseAfter = bytes;
    }
    bool isPaused() const { return m_paused.load(); }
    void resumeReading() { m_resumed = true; }
    // Whether such a request has been read that far and waits for release.
    bool isWaitingToAnswer() const { return m_waitingToAnswer.load(); }
    void releaseAnswer() { m_released = true; }
    // From now on the UDP script's answers leave from a socket bound to
    // `address` (any port), as from another host; a null address sends them
    // from the peer's own socket again.
    void setUdpAnswerFrom(const QHostAddress &address);

    // Reply helpers: a KTCP reply header for a command and a body.
    static QByteArray reply(quint32 command, const QByteArray &body, quint8 version = 1, quint8 type = 1,
                            quint16 protocol = 2, qint64 dataSize = -1);
    static QByteArray be32(quint32 value);
    static QByteArray informationBody(const QByteArray &record, quint32 nameLength = 1, quint32 result = 0);
    static QByteArray discoveryReply(quint32 address, const QByteArray &host, const QByteArray &model,
                                     quint8 version = 1, quint8 type = 1, quint16 protocol = 3, quint32 command = 1,
                                     quint16 service = 2);

private:
    void run();

    mutable QMutex m_mutex;
    TcpScript m_tcp;
    UdpScript m_udp;
    QList<Request> m_requests;
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_tcpPort{0};
    std::atomic<quint16> m_udpPort{0};
    std::atomic<bool> m_ready{false};
    std::atomic<qint64> m_readLimit{-1};
    std::atomic<bool> m_holding{false};
    std::atomic<int> m_trickled{0};
    std::atomic<qint64> m_closeAfter{-1};
    std::atomic<qint64> m_answerAfter{-1};
    std::atomic<bool> m_waitingToAnswer{false};
    std::atomic<bool> m_released{false};
    std::atomic<qint64> m_pauseAfter{-1};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_resumed{false};
    QHostAddress m_udpFrom; // under m_mutex
    std::thread m_thread;
};

} // namespace NetworkTest
