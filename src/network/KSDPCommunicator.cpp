#include "network/KSDPCommunicator.h"

#include "network/Lib.h"

#include <QDataStream>
#include <QNetworkInterface>
#include <QTimerEvent>

namespace Network {

KSDPCommunicator::KSDPCommunicator(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<Network::ResponseDiscoverService>("Network::ResponseDiscoverService");
}

KSDPCommunicator::~KSDPCommunicator()
{
    endSearch();
    m_socket.wait();
}

void KSDPCommunicator::updateHostList()
{
    if (m_timerId != 0) {
        endSearch();
        return;
    }
    // The previous search's thread may still be closing.
    m_socket.wait();
    const LinkSettings s = m_socket.settings();
    m_timerId = startTimer(s.discoveryWindowMs, Qt::CoarseTimer);
    if (m_timerId == 0) return;
    m_seen.clear();
    connect(&m_socket, &SocketCommunicator::socketBindingError, this, &KSDPCommunicator::emitSocketBindingError);
    connect(&m_socket, &SocketCommunicator::receivedHostName, this, &KSDPCommunicator::slotReceivedHostName);
    m_socket.setProtocolCommand(PROTOCOL_COMMAND_KSDP_DISCOVER_SERVICE);
    const bool broadcast = !s.discoveryPinned && s.discoveryAddresses.isEmpty();
    m_targets = broadcast ? Lib::broadcastAddress() : s.discoveryAddresses;
    m_unanswered.clear();
    if (!broadcast)
        for (const QHostAddress &target : m_targets) {
            bool ok = false;
            const quint32 v4 = target.toIPv4Address(&ok);
            if (ok) m_unanswered.insert(v4);
        }
    m_subnets.clear();
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) m_subnets += iface.addressEntries();
    m_socket.setHostAddressList(m_targets);
    m_socket.setPort(s.discoveryPort);
    m_socket.request();
}

void KSDPCommunicator::stop()
{
    endSearch();
    m_socket.wait();
}

void KSDPCommunicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId) endSearch();
}

void KSDPCommunicator::endSearch()
{
    if (m_timerId == 0) return;
    killTimer(m_timerId);
    m_timerId = 0;
    m_unanswered.clear();
    m_socket.quitRequest();
    disconnect(&m_socket, nullptr, this, nullptr);
    emit emitFinishedHostList();
}

bool KSDPCommunicator::parseReply(const QByteArray &datagram, const QHostAddress &sender, ResponseDiscoverService &reply)
{
    QDataStream stream(datagram);
    prepareStream(stream);
    ProtocolHeader header;
    header.readData(stream);
    if (stream.status() != QDataStream::Ok || header.getVersion() != PROTOCOL_VERSION_1
        || header.getType() != PROTOCOL_TYPE_REPLY || header.getProtocol() != PROTOCOL_ID_KSDP
        || header.getCommand() != KSDP_DISCOVER_SERVICE)
        return false;
    reply = ResponseDiscoverService();
    reply.readData(stream);
    // Both names whole inside the datagram, nothing read past its end, and
    // a header that counts them and no more than came.
    const quint64 body = quint64(16) + reply.getHostNameLength() + reply.getModelNameLength();
    const quint64 received = quint64(datagram.size()) - ProtocolHeader::Size;
    if (stream.status() != QDataStream::Ok || body > received || header.getDataSize() < body
        || header.getDataSize() > received)
        return false;
    if (reply.getServiceName() != KSDP_SERVICE_INSTALLATION) return false;
    bool ok = false;
    const quint32 senderV4 = sender.toIPv4Address(&ok);
    return ok && senderV4 == reply.getAddress();
}

bool KSDPCommunicator::wasAsked(const QHostAddress &sender, const QList<QHostAddress> &targets,
                                const QList<QNetworkAddressEntry> &subnets)
{
    bool ok = false;
    const quint32 from = sender.toIPv4Address(&ok);
    if (!ok) return false;
    for (const QHostAddress &target : targets) {
        const quint32 to = target.toIPv4Address(&ok);
        if (!ok) continue;
        if (to == from) return true;
        const bool limited = to == 0xFFFFFFFFu;
        for (const QNetworkAddressEntry &entry : subnets) {
            const quint32 ip = entry.ip().toIPv4Address(&ok);
            const int prefix = entry.prefixLength();
            if (!ok || prefix < 0 || prefix > 32) continue;
            const quint32 mask = prefix == 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
            const quint32 broadcast = entry.broadcast().isNull() ? (ip | ~mask) : entry.broadcast().toIPv4Address();
            if ((limited || to == broadcast) && (from & mask) == (ip & mask)) return true;
        }
    }
    return false;
}

void KSDPCommunicator::slotReceivedHostName(const QByteArray &datagram, const QHostAddress &senderAddress, quint16)
{
    if (!wasAsked(senderAddress, m_targets, m_subnets) || !admitReply(datagram, senderAddress)) return;
    // An admitted reply names its sender: a listed host has answered.
    if (m_unanswered.remove(senderAddress.toIPv4Address()) && m_unanswered.isEmpty()) endSearch();
}

bool KSDPCommunicator::admitReply(const QByteArray &datagram, const QHostAddress &sender)
{
    ResponseDiscoverService reply;
    if (!parseReply(datagram, sender, reply)) return false;
    if (m_seen.contains(reply.getAddress()) || m_seen.size() >= MaxInstrumentsPerSearch) return false;
    m_seen.insert(reply.getAddress());
    emit emitReceivedHostName(reply);
    return true;
}

} // namespace Network
