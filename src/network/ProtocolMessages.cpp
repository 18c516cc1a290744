#include "network/ProtocolMessages.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace Network {

void prepareStream(QDataStream &stream)
{
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setVersion(QDataStream::Qt_4_8);
}

// ---------------------------------------------------------------------------

ProtocolHeader::ProtocolHeader(ProtocolType type, ProtocolID protocol, KSDPCommand command)
    : m_version(PROTOCOL_VERSION_1), m_type(type), m_protocol(protocol), m_command(command)
{
}

ProtocolHeader::ProtocolHeader(ProtocolType type, ProtocolID protocol, KTCPCommand command)
    : m_version(PROTOCOL_VERSION_1), m_type(type), m_protocol(protocol), m_command(command)
{
}

ProtocolHeader &ProtocolHeader::operator=(const ProtocolHeader &other)
{
    setVersion(other.m_version);
    setType(other.m_type);
    setProtocol(other.m_protocol);
    m_command = other.m_command;
    m_dataSize = other.m_dataSize;
    return *this;
}

void ProtocolHeader::writeData(QDataStream &stream) const
{
    stream << m_version << m_type << m_protocol << m_command << m_dataSize;
}

void ProtocolHeader::readData(QDataStream &stream)
{
    quint8 version = 0, type = 0;
    quint16 protocol = 0;
    quint32 command = 0, dataSize = 0;
    stream >> version >> type >> protocol >> command >> dataSize;
    // Kept as received: the reader checks them.
    m_version = version;
    m_type = type;
    m_protocol = protocol;
    m_command = command;
    m_dataSize = dataSize;
}

bool ProtocolHeader::operator==(const ProtocolHeader &o) const
{
    return m_version == o.m_version && m_type == o.m_type && m_protocol == o.m_protocol
        && m_command == o.m_command && m_dataSize == o.m_dataSize;
}

// ---------------------------------------------------------------------------

template <typename Value, Value Unset, bool Validated, int Width>
void OneWordMessage<Value, Unset, Validated, Width>::writeData(QDataStream &stream) const
{
    if constexpr (Width == 2)
        stream << static_cast<quint16>(m_value);
    else
        stream << static_cast<quint32>(m_value);
}

template <typename Value, Value Unset, bool Validated, int Width>
void OneWordMessage<Value, Unset, Validated, Width>::readData(QDataStream &stream)
{
    if constexpr (Width == 2) {
        quint16 v = 0;
        stream >> v;
        m_value = Value(v);
    } else {
        quint32 v = 0;
        stream >> v;
        m_value = Value(v);
    }
}

template class OneWordMessage<KSDPServiceName, KSDP_SERVICE_UNSET, true, 2>;
template class OneWordMessage<KTCPInstallationMode, KTCP_INSTALLATION_MODE_UNSET, true>;
template class OneWordMessage<KTCPFormatTarget, KTCP_FORMAT_TARGET_UNSET, true>;
template class OneWordMessage<KTCPInformationKind, KTCP_INFORMATION_KIND_UNSET, true>;
template class OneWordMessage<KTCPStatus, KTCP_SUCCESS, false>;

void ResponseGetFormatProgress::readData(QDataStream &stream)
{
    quint32 result = 0, formatResult = 0, ratio = 0;
    stream >> result >> formatResult >> ratio;
    m_result = result;
    m_formatResult = formatResult;
    m_formatRatio = ratio;
}

// ---------------------------------------------------------------------------

namespace {
void copyText(char *field, int width, const signed char *text, unsigned int length)
{
    const auto n = std::min<std::size_t>(length, static_cast<std::size_t>(width));
    if (text && n) std::memcpy(field, text, n);
    std::memset(field + (text ? n : 0), 0, static_cast<std::size_t>(width) - (text ? n : 0));
}
} // namespace

void readCutText(QDataStream &stream, quint32 length, char *field, int width)
{
    std::memset(field, 0, static_cast<std::size_t>(width));
    if (length == 0) return;
    QIODevice *device = stream.device();
    const qint64 available = device ? device->bytesAvailable() : 0;
    const qint64 keep = std::min<qint64>({qint64(length), qint64(width), available});
    if (keep > 0) stream.readRawData(field, static_cast<int>(keep));
    qint64 rest = std::min<qint64>(qint64(length) - keep, available - keep);
    while (rest > 0) {
        const int step = static_cast<int>(std::min<qint64>(rest, 1 << 20));
        if (stream.skipRawData(step) != step) break;
        rest -= step;
    }
    if (qint64(length) > available) stream.setStatus(QDataStream::ReadPastEnd);
}

ResponseDiscoverService &ResponseDiscoverService::operator=(const ResponseDiscoverService &other)
{
    setServiceName(other.m_serviceName);
    m_port = other.m_port;
    m_address = other.m_address;
    m_hostNameLength = other.m_hostNameLength;
    m_modelNameLength = other.m_modelNameLength;
    std::memcpy(m_hostName, other.m_hostName, sizeof m_hostName);
    std::memcpy(m_modelName, other.m_modelName, sizeof m_modelName);
    return *this;
}

void ResponseDiscoverService::setHostName(const signed char *text, unsigned int length)
{
    copyText(m_hostName, HostNameSize, text, length);
}

void ResponseDiscoverService::setModelName(const signed char *text, unsigned int length)
{
    copyText(m_modelName, ModelNameSize, text, length);
}

void ResponseDiscoverService::clearBuffer()
{
    std::memset(m_hostName, 0, sizeof m_hostName);
    std::memset(m_modelName, 0, sizeof m_modelName);
}

void ResponseDiscoverService::readData(QDataStream &stream)
{
    quint16 service = 0, port = 0;
    quint32 address = 0, hostLength = 0, modelLength = 0;
    stream >> service >> port >> address >> hostLength;
    m_serviceName = service;
    m_port = stream.status() == QDataStream::Ok ? port : 0;
    m_address = stream.status() == QDataStream::Ok ? address : 0;
    m_hostNameLength = stream.status() == QDataStream::Ok ? hostLength : 0;
    readCutText(stream, m_hostNameLength, m_hostName, HostNameSize);
    stream >> modelLength;
    m_modelNameLength = stream.status() == QDataStream::Ok ? modelLength : 0;
    readCutText(stream, m_modelNameLength, m_modelName, ModelNameSize);
}

bool ResponseDiscoverService::operator==(const ResponseDiscoverService &o) const
{
    return m_serviceName == o.m_serviceName && m_port == o.m_port && m_address == o.m_address
        && m_hostNameLength == o.m_hostNameLength && m_modelNameLength == o.m_modelNameLength
        && std::memcmp(m_hostName, o.m_hostName, sizeof m_hostName) == 0
        && std::memcmp(m_modelName, o.m_modelName, sizeof m_modelName) == 0;
}

// ---------------------------------------------------------------------------

void PackInstallDataMessage::setFileName(const signed char *text)
{
    if (!text) return;
    const auto length = std::strlen(reinterpret_cast<const char *>(text));
    copyText(m_fileName, FileNameSize, text, static_cast<unsigned int>(std::min<std::size_t>(length, FileNameSize)));
}

void PackInstallDataMessage::clearBuffer()
{
    std::memset(m_fileName, 0, sizeof m_fileName);
}

void PackInstallDataMessage::writeData(QDataStream &stream) const
{
    const quint32 written = std::min<quint32>(m_fileNameLength, FileNameSize);
    stream << written;
    stream.writeRawData(m_fileName, static_cast<int>(written));
    stream << m_fileDataSize;
}

bool PackInstallDataMessage::operator==(const PackInstallDataMessage &o) const
{
    return m_fileNameLength == o.m_fileNameLength && m_fileDataSize == o.m_fileDataSize
        && std::memcmp(m_fileName, o.m_fileName, sizeof m_fileName) == 0;
}

// ---------------------------------------------------------------------------

void ResponseInstrumentInformation::setFileName(const signed char *text, unsigned int length)
{
    copyText(m_fileName, FileNameSize, text, length);
}

void ResponseInstrumentInformation::clearBuffer()
{
    std::memset(m_fileName, 0, sizeof m_fileName);
}

void ResponseInstrumentInformation::readData(QDataStream &stream)
{
    quint32 result = 0, length = 0, size = 0;
    stream >> result >> length;
    m_result = result;
    m_fileNameLength = stream.status() == QDataStream::Ok ? length : 0;
    readCutText(stream, m_fileNameLength, m_fileName, FileNameSize);
    stream >> size;
    m_fileSize = stream.status() == QDataStream::Ok ? size : 0;
}

bool ResponseInstrumentInformation::operator==(const ResponseInstrumentInformation &o) const
{
    return m_result == o.m_result && m_fileNameLength == o.m_fileNameLength && m_fileSize == o.m_fileSize
        && std::memcmp(m_fileName, o.m_fileName, sizeof m_fileName) == 0;
}

// ---------------------------------------------------------------------------

namespace {
template <typename Body> QByteArray request(ProtocolHeader header, const Body &body)
{
    header.setDataSize(static_cast<quint32>(body.getSizeof()));
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepareStream(stream);
    header.writeData(stream);
    body.writeData(stream);
    return bytes;
}
} // namespace

QByteArray discoverRequest()
{
    return request(ProtocolHeader(PROTOCOL_TYPE_REQUEST, PROTOCOL_ID_KSDP, KSDP_DISCOVER_SERVICE),
                   DiscoverServiceMessage(KSDP_SERVICE_INSTALLATION));
}

QByteArray changeModeRequest()
{
    return request(ProtocolHeader(PROTOCOL_TYPE_REQUEST, PROTOCOL_ID_KTCP, KTCP_CHANGE_MODE),
                   ChangeModeMessage(KTCP_INSTALLATION_MODE_ON));
}

QByteArray formatRequest(KTCPCommand command, KTCPFormatTarget target)
{
    return request(ProtocolHeader(PROTOCOL_TYPE_REQUEST, PROTOCOL_ID_KTCP, command), FormatInstrumentMessage(target));
}

QByteArray instrumentInformationRequest()
{
    return request(ProtocolHeader(PROTOCOL_TYPE_REQUEST, PROTOCOL_ID_KTCP, KTCP_INSTRUMENT_INFORMATION),
                   InstrumentInformationMessage(KTCP_INFORMATION_KIND_INSTRUMENT));
}

QByteArray packInstallRequestHead(quint32 dataSize)
{
    PackInstallDataMessage body;
    const signed char name[] = {'0', 0};
    body.setFileName(name);
    body.setFileNameLength(1);
    body.setFileDataSize(dataSize);
    ProtocolHeader header(PROTOCOL_TYPE_REQUEST, PROTOCOL_ID_KTCP, KTCP_PACK_INSTALL_DATA);
    // 4 + 1 + 4 bytes of body before the data; the sum stays in 32 bits for
    // any installation file the compiler can produce.
    header.setDataSize(dataSize + 9);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepareStream(stream);
    header.writeData(stream);
    body.writeData(stream);
    return bytes;
}

} // namespace Network
