#include "network/InstrumentInformationBuffer.h"

#include <QDataStream>

#include <algorithm>
#include <cstring>

namespace Network {

void InstrumentInformationBuffer::setModelName(const signed char *source)
{
    if (source) std::memcpy(m_modelName, source, ModelNameSize);
}

void InstrumentInformationBuffer::setSerialNumber(const signed char *source)
{
    if (source) std::memcpy(m_serialNumber, source, SerialNumberSize);
}

void InstrumentInformationBuffer::setIdentification(const signed char *source)
{
    if (source) std::memcpy(m_identification, source, IdentificationSize);
}

void InstrumentInformationBuffer::setText(char *field, int width, const QByteArray &text)
{
    std::memset(field, 0, static_cast<std::size_t>(width));
    std::memcpy(field, text.constData(), static_cast<std::size_t>(std::min(width, text.size())));
}

void InstrumentInformationBuffer::clearBuffer()
{
    std::memset(m_modelName, 0, sizeof m_modelName);
    std::memset(m_serialNumber, 0, sizeof m_serialNumber);
    std::memset(m_identification, 0, sizeof m_identification);
}

namespace {
void readText(QDataStream &stream, char *field, int width)
{
    std::memset(field, 0, static_cast<std::size_t>(width));
    const int got = stream.readRawData(field, width);
    if (got < width) {
        // A short read may have left the tail untouched or partly filled.
        std::memset(field + std::max(got, 0), 0, static_cast<std::size_t>(width - std::max(got, 0)));
        stream.setStatus(QDataStream::ReadPastEnd);
    }
}

quint32 readNumber(QDataStream &stream)
{
    quint32 value = 0;
    stream >> value;
    return stream.status() == QDataStream::Ok ? value : 0;
}
} // namespace

void InstrumentInformationBuffer::readData(QDataStream &stream)
{
    readText(stream, m_modelName, ModelNameSize);
    readText(stream, m_serialNumber, SerialNumberSize);
    readText(stream, m_identification, IdentificationSize);
    m_voiceWaveRomSize = readNumber(stream);
    m_voiceWaveRomStartOffsetAddress = readNumber(stream);
    m_audioStyleWaveRomSize = readNumber(stream);
    m_packInstallDataIdentification = readNumber(stream);
    m_packInstallDataFormatType = readNumber(stream);
    m_uvfBinaryFormatType = readNumber(stream);
}

QByteArray InstrumentInformationBuffer::toBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setVersion(QDataStream::Qt_4_8);
    stream.writeRawData(m_modelName, ModelNameSize);
    stream.writeRawData(m_serialNumber, SerialNumberSize);
    stream.writeRawData(m_identification, IdentificationSize);
    stream << m_voiceWaveRomSize << m_voiceWaveRomStartOffsetAddress << m_audioStyleWaveRomSize
           << m_packInstallDataIdentification << m_packInstallDataFormatType << m_uvfBinaryFormatType;
    return bytes;
}

bool InstrumentInformationBuffer::operator==(const InstrumentInformationBuffer &o) const
{
    return std::memcmp(m_modelName, o.m_modelName, sizeof m_modelName) == 0
        && std::memcmp(m_serialNumber, o.m_serialNumber, sizeof m_serialNumber) == 0
        && std::memcmp(m_identification, o.m_identification, sizeof m_identification) == 0
        && m_voiceWaveRomSize == o.m_voiceWaveRomSize
        && m_voiceWaveRomStartOffsetAddress == o.m_voiceWaveRomStartOffsetAddress
        && m_audioStyleWaveRomSize == o.m_audioStyleWaveRomSize
        && m_packInstallDataIdentification == o.m_packInstallDataIdentification
        && m_packInstallDataFormatType == o.m_packInstallDataFormatType
        && m_uvfBinaryFormatType == o.m_uvfBinaryFormatType;
}

} // namespace Network
