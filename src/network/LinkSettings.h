#pragma once
// Ports, time-outs and sizes of the instrument link. The defaults are the
// protocol's; the application fills them from its settings, so a test can
// point the link at a peer of its own and shorten its waits.

#include <QHostAddress>
#include <QList>
#include <QtGlobal>

namespace Network {

struct LinkSettings {
    quint16 commandPort = 10502;   // KTCP, on the instrument
    quint16 discoveryPort = 10503; // KSDP, where the broadcast goes
    int discoveryPortPlus = 0;     // added to the discovery port for the local bind
    int discoveryWindowMs = 5000;
    // Where the discovery goes. Unpinned and empty: the broadcast addresses
    // of the system's interfaces; pinned, these addresses only (none at all
    // when the profile's list could not be read).
    QList<QHostAddress> discoveryAddresses;
    bool discoveryPinned = false;
    int exchangeTimeoutMs = 60000;      // connect, write, reply, disconnect
    int installTimeoutMs = 120000;      // the same during an installation
    int installReplyTimeoutMs = 300000; // each wait for the verdict after the data
    int chunkWriteWaitMs = 10000;       // one wait for a chunk to be written
    qint64 installChunkSize = 2048;
    int pollIntervalMs = 1000; // between the starts of two format-progress polls
    int pollRetryLimit = 10;   // failed polls in a row before a communication error
};

} // namespace Network
