// The instrument link's replies as the program reads them: the first byte
// chooses the reply, the rest is its bytes. 0: a discovery datagram; 1: the
// instrument information record; 2: a format progress reply body.

#include "FuzzTarget.h"

#include "network/InstrumentInformationBuffer.h"
#include "network/KSDPCommunicator.h"
#include "network/Lib.h"
#include "network/ProtocolMessages.h"

#include <QByteArray>
#include <QDataStream>
#include <QHostAddress>
#include <QIODevice>

namespace Fuzz {

namespace {

using namespace Network;

constexpr quint32 kSender = 0xC0A8000A;  // 192.168.0.10

QByteArray discovery(const QByteArray &host, const QByteArray &model, quint32 address)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        prepareStream(out);
        out << quint16(KSDP_SERVICE_INSTALLATION) << quint16(5000) << address << quint32(host.size());
        out.writeRawData(host.constData(), host.size());
        out << quint32(model.size());
        out.writeRawData(model.constData(), model.size());
    }
    ProtocolHeader header(PROTOCOL_TYPE_REPLY, PROTOCOL_ID_KSDP, KSDP_DISCOVER_SERVICE);
    header.setDataSize(quint32(body.size()));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        prepareStream(out);
        header.writeData(out);
    }
    return QByteArray(1, '\0') + bytes + body;
}

QByteArray information(const QByteArray &model)
{
    InstrumentInformationBuffer record;
    record.setModelName(model);
    record.setSerialNumber(QByteArray("SN-0042"));
    record.setIdentification(QByteArray("Studio"));
    record.setVoiceWaveRomSize(512);
    return QByteArray(1, '\1') + record.toBytes();
}

QByteArray progress(quint32 result, quint32 percent)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepareStream(out);
    out << result << percent << quint32(0);
    return QByteArray(1, '\2') + bytes;
}

std::string text(const QByteArray &bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

std::vector<Seed> seeds()
{
    return {
        {"discovery", text(discovery("Living room", "Arvena", kSender))},
        {"discovery-long-names", text(discovery(QByteArray(80, 'h'), QByteArray(40, 'm'), kSender))},
        {"information", text(information("Arvena"))},
        {"information-unknown-model", text(information("Other"))},
        {"progress", text(progress(0, 55))},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace Network;
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 3) {
    case 0: {
        ResponseDiscoverService reply;
        if (KSDPCommunicator::parseReply(bytes, QHostAddress(Fuzz::kSender), reply))
            (void)std::string(reply.getModelName(), std::size_t(ResponseDiscoverService::ModelNameSize));
        break;
    }
    case 1: {
        QDataStream stream(bytes);
        prepareStream(stream);
        InstrumentInformationBuffer record;
        record.readData(stream);
        if (Lib::normalizeInstrumentInformationBuffer(record))
            (void)Lib::modelName(record);
        break;
    }
    default: {
        QDataStream stream(bytes);
        prepareStream(stream);
        ResponseGetFormatProgress reply;
        reply.readData(stream);
        break;
    }
    }
    return 0;
}
