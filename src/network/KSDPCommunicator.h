#pragma once
// Finds instruments by a timed discovery broadcast. Only replies that check
// out, from hosts the search asked, are passed on, each instrument address
// once per search. A broadcast search lasts its whole window; a search sent
// to a list of addresses ends as soon as every one of them has answered, as
// nothing more can come (an address that is a subnet's broadcast address
// never answers as itself, so such a list waits the whole window).

#include "network/SocketCommunicator.h"

#include <QNetworkAddressEntry>
#include <QObject>
#include <QSet>

namespace Network {

class KSDPCommunicator : public QObject {
    Q_OBJECT
public:
    // Most instruments one search reports.
    static constexpr int MaxInstrumentsPerSearch = 64;

    explicit KSDPCommunicator(QObject *parent = nullptr);
    // Ends a running search as its timer would.
    ~KSDPCommunicator() override;

    void setSettings(const LinkSettings &settings) { m_socket.setSettings(settings); }
    // Starts a search of the settings' window, or ends the running one (and
    // starts none). A search of listed addresses may end before its window.
    void updateHostList();
    bool isSearching() const { return m_timerId != 0; }
    // Ends a running search as its timer would, and returns once the
    // search's thread has ended.
    void stop();
    // True while the search's thread has not ended.
    bool isBusy() const { return m_socket.isBusy(); }

    // The checks of one discovery datagram from `sender`: a reply of the
    // discovery protocol for the installation service, names inside the
    // datagram, naming the sender's own address. Null when it fails them.
    // The header's data size counts the body: at least the names, no more
    // than what arrived.
    static bool parseReply(const QByteArray &datagram, const QHostAddress &sender, ResponseDiscoverService &reply);
    // Whether a reply from `sender` answers a discovery sent to `targets`:
    // the sender is one of them, or lies on a subnet of `subnets` (this
    // machine's address entries) whose broadcast address is one of them, or
    // on any of them when the discovery went to the limited broadcast.
    static bool wasAsked(const QHostAddress &sender, const QList<QHostAddress> &targets,
                         const QList<QNetworkAddressEntry> &subnets);
    // One datagram of the running search: passed on by emitReceivedHostName
    // when it checks out, names an address not yet passed on, and fewer than
    // MaxInstrumentsPerSearch have been. Whether it was.
    bool admitReply(const QByteArray &datagram, const QHostAddress &sender);

signals:
    void emitSocketBindingError();
    void emitReceivedHostName(const Network::ResponseDiscoverService &response);
    void emitFinishedHostList();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void endSearch();
    void slotReceivedHostName(const QByteArray &datagram, const QHostAddress &senderAddress, quint16 senderPort);

    int m_timerId = 0;
    QSet<quint32> m_seen;
    // Where the running search went, and this machine's subnets then.
    QList<QHostAddress> m_targets;
    QList<QNetworkAddressEntry> m_subnets;
    // The listed addresses that have not answered the running search yet
    // (empty for a broadcast search, which always lasts its window).
    QSet<quint32> m_unanswered;
    SocketCommunicator m_socket{PROTOCOL_COMMAND_KSDP_DISCOVER_SERVICE};
};

} // namespace Network
