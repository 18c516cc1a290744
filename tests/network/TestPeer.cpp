#include "TestPeer.h"

#include <QDataStream>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <memory>

namespace NetworkTest {

TestPeer::TestPeer() : m_thread([this] { run(); })
{
    while (!m_ready.load()) QThread::msleep(1);
}

TestPeer::~TestPeer()
{
    m_stop = true;
    m_thread.join();
}

void TestPeer::setTcpScript(TcpScript script)
{
    QMutexLocker lock(&m_mutex);
    m_tcp = std::move(script);
}

void TestPeer::setUdpScript(UdpScript script)
{
    QMutexLocker lock(&m_mutex);
    m_udp = std::move(script);
}

void TestPeer::setUdpAnswerFrom(const QHostAddress &address)
{
    QMutexLocker lock(&m_mutex);
    m_udpFrom = address;
}

QList<Request> TestPeer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void TestPeer::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QUdpSocket udp;
    udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_tcpPort = server.serverPort();
    m_udpPort = udp.localPort();
    m_ready = true;
    int connections = 0;
    std::unique_ptr<QUdpSocket> foreign; // answers as from another host
    QHostAddress foreignAddress;
    while (!m_stop.load()) {
        while (udp.hasPendingDatagrams()) {
            QByteArray datagram(int(udp.pendingDatagramSize()), Qt::Uninitialized);
            QHostAddress sender;
            quint16 senderPort = 0;
            udp.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
            UdpScript script;
            QHostAddress from;
            {
                QMutexLocker lock(&m_mutex);
                script = m_udp;
                from = m_udpFrom;
            }
            if (from != foreignAddress) {
                foreign.reset();
                foreignAddress = from;
                if (!from.isNull()) {
                    foreign = std::make_unique<QUdpSocket>();
                    foreign->bind(from, 0);
                }
            }
            QUdpSocket &out = foreign ? *foreign : udp;
            if (script)
                for (const QByteArray &answer : script(datagram)) out.writeDatagram(answer, sender, senderPort);
        }
        // A connection that came while one was held is already pending.
        if (!server.hasPendingConnections() && !server.waitForNewConnection(10)) {
            udp.waitForReadyRead(1);
            continue;
        }
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        const int index = connections++;
        // More of the request, for as long as the other side keeps the
        // connection open: a link the machine's load slows is waited for.
        auto more = [&] {
            while (!m_stop.load()) {
                if (socket->waitForReadyRead(20)) return true;
                if (socket->state() != QAbstractSocket::ConnectedState) return false;
            }
            return false;
        };
        auto need = [&](qint64 n) {
            while (socket->bytesAvailable() < n)
                if (!more()) return false;
            return true;
        };
        if (!need(12)) continue;
        Request request;
        {
            QDataStream stream(socket->read(12));
            Network::prepareStream(stream);
            request.header.readData(stream);
        }
        const qint64 closeAfter = m_closeAfter.load();
        if (closeAfter >= 0 && request.header.getDataSize() > quint64(closeAfter)) {
            m_closeAfter = -1;
            while (request.body.size() < closeAfter) {
                if (socket->bytesAvailable() == 0 && !more()) break;
                request.body += socket->read(closeAfter - request.body.size());
            }
            {
                QMutexLocker lock(&m_mutex);
                m_requests.append(request);
            }
            socket->close();
            continue;
        }
        const qint64 answerAfter = m_answerAfter.load();
        if (answerAfter >= 0 && request.header.getDataSize() > quint64(answerAfter)) {
            m_answerAfter = -1;
            socket->setReadBufferSize(std::max<qint64>(answerAfter, 1024));
            while (request.body.size() < answerAfter) {
                if (socket->bytesAvailable() == 0 && !more()) break;
                request.body += socket->read(answerAfter - request.body.size());
            }
            TcpScript script;
            {
                QMutexLocker lock(&m_mutex);
                m_requests.append(request);
                script = m_tcp;
            }
            m_waitingToAnswer = true;
            while (!m_stop.load() && !m_released.load()) QThread::msleep(5);
            m_waitingToAnswer = false;
            const Answer answer = script ? script(request, index) : Answer{};
            socket->write(answer.bytes);
            socket->waitForBytesWritten(3000);
            // Reads nothing more; held until the next connection or the end.
            while (!m_stop.load() && !server.hasPendingConnections()) server.waitForNewConnection(5);
            socket->abort();
            continue;
        }
        const qint64 limit = m_readLimit.load();
        if (limit >= 0) socket->setReadBufferSize(std::max<qint64>(limit, 1024));
        const qint64 size = std::min<qint64>(request.header.getDataSize(), limit >= 0 ? limit : 256 * 1024 * 1024);
        qint64 pauseAt = -1;
        const qint64 pauseAfter = m_pauseAfter.load();
        if (pauseAfter >= 0 && request.header.getDataSize() > quint64(pauseAfter)) {
            m_pauseAfter = -1;
            pauseAt = pauseAfter;
            socket->setReadBufferSize(std::max<qint64>(pauseAfter, 1024));
        }
        while (request.body.size() < size) {
            if (pauseAt >= 0 && request.body.size() >= pauseAt) {
                m_paused = true;
                while (!m_stop.load() && !m_resumed.load()) QThread::msleep(5);
                m_paused = false;
                pauseAt = -1;
                socket->setReadBufferSize(limit >= 0 ? std::max<qint64>(limit, 1024) : 0);
            }
            if (socket->bytesAvailable() == 0 && !more()) break;
            const qint64 want = size - request.body.size();
            request.body += socket->read(pauseAt >= 0 ? std::min<qint64>(want, pauseAt - request.body.size()) : want);
        }
        if (limit >= 0 && request.header.getDataSize() > quint64(limit)) {
            // Reads nothing more until the limit is lifted or the peer stops.
            m_holding = true;
            while (!m_stop.load() && m_readLimit.load() >= 0) QThread::msleep(5);
            m_holding = false;
            socket->abort();
            continue;
        }
        TcpScript script;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            script = m_tcp;
        }
        const Answer answer = script ? script(request, index) : Answer{};
        if (answer.holdUntilHangUp || answer.afterHangUp) {
            if (!answer.afterHangUp && !answer.bytes.isEmpty()) {
                socket->write(answer.bytes);
                socket->waitForBytesWritten(3000);
            }
            while (!m_stop.load() && socket->state() == QAbstractSocket::ConnectedState)
                socket->waitForDisconnected(20);
            // A late answer finds the connection gone: nothing is sent.
            socket->abort();
            continue;
        }
        if (answer.stallMs) QThread::msleep(static_cast<unsigned long>(answer.stallMs));
        if (!answer.close && answer.trickleMs > 0) {
            m_trickled = 0;
            const int sent = int(answer.bytes.size()) - (answer.lastByteAfterHangUp && !answer.bytes.isEmpty() ? 1 : 0);
            for (int i = 0; i < sent; ++i) {
                if (socket->state() != QAbstractSocket::ConnectedState) break;
                socket->write(answer.bytes.constData() + i, 1);
                socket->waitForBytesWritten(3000);
                ++m_trickled;
                // The pause ends early when the other side hangs up.
                socket->waitForDisconnected(answer.trickleMs);
            }
            if (answer.lastByteAfterHangUp) {
                while (!m_stop.load() && socket->state() == QAbstractSocket::ConnectedState)
                    socket->waitForDisconnected(20);
                socket->abort();
                continue;
            }
        } else if (!answer.close && !answer.bytes.isEmpty()) {
            socket->write(answer.bytes);
            socket->waitForBytesWritten(3000);
        }
        if (!answer.close && socket->state() == QAbstractSocket::ConnectedState) socket->waitForDisconnected(3000);
        socket->close();
    }
}

QByteArray TestPeer::be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray TestPeer::reply(quint32 command, const QByteArray &body, quint8 version, quint8 type, quint16 protocol,
                           qint64 dataSize)
{
    QByteArray bytes;
    bytes.append(char(version)).append(char(type)).append(char(protocol >> 8)).append(char(protocol & 0xFF));
    bytes += be32(command);
    bytes += be32(quint32(dataSize < 0 ? body.size() : dataSize));
    return bytes + body;
}

QByteArray TestPeer::informationBody(const QByteArray &record, quint32 nameLength, quint32 result)
{
    return be32(result) + be32(nameLength) + QByteArray(int(nameLength), 'f') + be32(144) + record;
}

QByteArray TestPeer::discoveryReply(quint32 address, const QByteArray &host, const QByteArray &model, quint8 version,
                                    quint8 type, quint16 protocol, quint32 command, quint16 service)
{
    QByteArray body;
    body.append(char(service >> 8)).append(char(service & 0xFF));
    body.append(char(0x29)).append(char(0x07)); // port 10503
    body += be32(address) + be32(quint32(host.size())) + host + be32(quint32(model.size())) + model;
    QByteArray bytes;
    bytes.append(char(version)).append(char(type)).append(char(protocol >> 8)).append(char(protocol & 0xFF));
    bytes += be32(command) + be32(quint32(body.size()));
    return bytes + body;
}

} // namespace NetworkTest
