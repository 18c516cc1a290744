#include "network/Lib.h"

#include "model-specs/InstrumentInformation.h"
#include "model-specs/ModelSpec.h"
#include "network/InstrumentInformationBuffer.h"

#include <cstring>

namespace Network {
namespace Lib {

namespace {

const QHostAddress &limitedBroadcastAddress()
{
    static const QHostAddress address(QStringLiteral("255.255.255.255"));
    return address;
}

// The record as the model specifications see it.
class RecordView final : public Instrument::ModelSpec::IInstrumentInformation {
public:
    explicit RecordView(InstrumentInformationBuffer &record) : m_record(record) {}
    std::uint32_t getVoiceWaveRomSize() const override { return m_record.getVoiceWaveRomSize(); }
    void setVoiceWaveRomSize(std::uint32_t mib) override { m_record.setVoiceWaveRomSize(mib); }

private:
    InstrumentInformationBuffer &m_record;
};

} // namespace

std::string modelName(const InstrumentInformationBuffer &record)
{
    char name[InstrumentInformationBuffer::ModelNameSize + 1] = {};
    std::memcpy(name, record.getModelName(), InstrumentInformationBuffer::ModelNameSize);
    return std::string(name);
}

bool hasSupportedModelName(const InstrumentInformationBuffer &record)
{
    const std::string name = modelName(record);
    return !name.empty() && Instrument::ModelSpec::available(name);
}

bool normalizeInstrumentInformationBuffer(InstrumentInformationBuffer &record)
{
    if (!hasSupportedModelName(record)) return false;
    RecordView view(record);
    Instrument::ModelSpec::normalize(modelName(record), view);
    return true;
}

QList<QHostAddress> broadcastAddress(const QList<InterfaceView> &interfaces)
{
    const QNetworkInterface::InterfaceFlags wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning
        | QNetworkInterface::CanBroadcast | QNetworkInterface::CanMulticast;
    QList<QHostAddress> list;
    for (const InterfaceView &iface : interfaces) {
        if (!iface.valid || (iface.flags & wanted) != wanted || iface.flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QHostAddress &broadcast : iface.broadcasts)
            if (!broadcast.isNull()) list.append(broadcast);
    }
    if (list.isEmpty()) list.append(limitedBroadcastAddress());
    return list;
}

QList<QHostAddress> broadcastAddress()
{
    QList<InterfaceView> views;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
        InterfaceView view;
        view.valid = iface.isValid();
        view.flags = iface.flags();
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) view.broadcasts.append(entry.broadcast());
        views.append(view);
    }
    return broadcastAddress(views);
}

} // namespace Lib
} // namespace Network
