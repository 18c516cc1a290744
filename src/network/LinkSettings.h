#pragma once
// Ports, time-outs and sizes of the instrument link. The defaults are the
// protocol's; the application fills them from its settings, so a test can
// point the link at a peer of its own and shorten its waits.

#include <QHostAddress>
#include <QList>
#include <QString>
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
    // How long the instrument's progress may stay unchanged while the link
    // waits on it before the job fails (this build's own limit).
    int noProgressLimitMs = 300000;
};

// The code sent with a communication error when the instrument's progress
// stood still for the whole limit (beside Qt's socket error codes).
constexpr int kNoProgressError = 1001;

// "the instrument reported no progress for 5 minutes" for the limit.
inline QString noProgressText(int limitMs)
{
    const QString span = limitMs % 60000 == 0
                             ? QStringLiteral("%1 minute%2").arg(limitMs / 60000).arg(limitMs == 60000 ? "" : "s")
                             : QStringLiteral("%1 second%2").arg(limitMs / 1000.0).arg(limitMs == 1000 ? "" : "s");
    return QStringLiteral("the instrument reported no progress for %1").arg(span);
}

} // namespace Network
