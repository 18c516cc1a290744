#pragma once
// Checks shared by every way an instrument information record enters the
// program, and the addresses the discovery is broadcast to.

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>

#include <string>

namespace Network {

class InstrumentInformationBuffer;

namespace Lib {

// The model name of a record: at most the 64 bytes of its field, up to the
// first zero byte.
std::string modelName(const InstrumentInformationBuffer &record);

// True when the record's model name names a registered model.
bool hasSupportedModelName(const InstrumentInformationBuffer &record);

// Lets the record's model correct its numbers; false, and the record left
// as it was, for a model the program does not know.
bool normalizeInstrumentInformationBuffer(InstrumentInformationBuffer &record);

// What the broadcast choice needs to know of one network interface.
struct InterfaceView {
    bool valid = false;
    QNetworkInterface::InterfaceFlags flags;
    QList<QHostAddress> broadcasts; // one per address entry, null where none
};

// The broadcast addresses of the usable interfaces, in the order given: an
// interface is used when it is valid, up, running, able to broadcast and to
// multicast, and not the loopback. Never empty: 255.255.255.255 when none
// gives an address. Duplicates stay.
QList<QHostAddress> broadcastAddress(const QList<InterfaceView> &interfaces);
// The same over the system's interfaces.
QList<QHostAddress> broadcastAddress();

} // namespace Lib
} // namespace Network
