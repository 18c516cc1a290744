#include "InstrumentStore.h"

#include "database/KeyRules.h"
#include "foundation/core/DataModelProperty.h"
#include "model-specs/ModelSpec.h"
#include "network/Lib.h"

#include <QDataStream>
#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace Application {

const QString InstrumentStore::HostListGroup = QStringLiteral("HostList");
const char *const InstrumentStore::ModelNameKey = "ModelName";
const char *const InstrumentStore::SerialNumberKey = "SerialNumber";
const char *const InstrumentStore::IPAddressKey = "IPAddress";

namespace {

// A text field of a record: UTF-8 as the instrument writes it; bytes that
// are not UTF-8 are taken one per character, so nothing is lost.
QString fieldText(const char *field, int width)
{
    const auto end = std::find(field, field + width, '\0');
    const int size = int(end - field);
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(field, size, &state);
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(field, size);
}

// The bytes of a text for a field of `width` bytes with its terminating
// zero: UTF-8, cut before the character that would not fit whole.
QByteArray fieldBytes(const QString &text, int width)
{
    QByteArray bytes = text.toUtf8();
    int size = std::min(int(bytes.size()), width - 1);
    if (size < bytes.size())
        while (size > 0 && (quint8(bytes[size]) & 0xC0) == 0x80) --size; // a continuation byte
    bytes.truncate(size);
    return bytes;
}

} // namespace

QString InstrumentStore::instrumentId(const Network::InstrumentInformationBuffer &record)
{
    return fieldText(record.getIdentification(), Network::InstrumentInformationBuffer::IdentificationSize);
}

bool InstrumentStore::isValidInstrumentId(const QString &id)
{
    if (id.isEmpty() || id.size() > Network::InstrumentInformationBuffer::IdentificationSize) return false;
    if (id.contains(HostListGroup)) return false;
    for (const QChar c : id) {
        const ushort u = c.unicode();
        if (u < 0x21 || u > 0x7E) return false; // printable ASCII, no blank at all
        if (QStringLiteral("/\\[]=;").contains(c)) return false;
    }
    // The ID also keys the instrument's install target.
    const std::string key = id.toStdString();
    return Database::KeyRules::isValidComponent(key) && !Database::KeyRules::isReservedName(key);
}

QString InstrumentStore::text(const QString &group, const QString &key) const
{
    if (!m_file.isOpen() || group.isEmpty()) return QString();
    return m_file.query(group, key).text();
}

quint32 InstrumentStore::value(const QString &group, const QString &key) const
{
    bool ok = false;
    const quint32 v = text(group, key).toUInt(&ok, 10);
    return ok ? v : 0;
}

void InstrumentStore::setText(const QString &group, const QString &key, const QString &text)
{
    if (!m_file.isOpen() || group.isEmpty()) return;
    m_file.query(group, key).setText(text);
}

void InstrumentStore::removeGroup(const QString &group)
{
    // The empty group would be the whole file.
    if (!m_file.isOpen() || group.isEmpty()) return;
    m_file.clear(group);
}

quint32 InstrumentStore::getVoiceWaveRomSizeBy(const QString &id) const
{
    const quint64 corrected = Instrument::ModelSpec::correctCapacityWaveRomMiB(getModelNameBy(id).toStdString(),
                                                                                value(id, "VoiceWaveRomSize"));
    return quint32(std::min<quint64>(corrected, 0xFFFFFFFFu));
}

bool InstrumentStore::getInstrumentInformationBy(const QString &id, Network::InstrumentInformationBuffer &record) const
{
    const auto put = [](char *field, int width, const QString &text) {
        const QByteArray bytes = fieldBytes(text, width);
        std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
        field[bytes.size()] = '\0';
    };
    // The text fields are reached through a copy of the record's bytes.
    char identification[Network::InstrumentInformationBuffer::IdentificationSize];
    char model[Network::InstrumentInformationBuffer::ModelNameSize];
    char serial[Network::InstrumentInformationBuffer::SerialNumberSize];
    std::memcpy(identification, record.getIdentification(), sizeof identification);
    std::memcpy(model, record.getModelName(), sizeof model);
    std::memcpy(serial, record.getSerialNumber(), sizeof serial);
    put(identification, sizeof identification, id);
    put(model, sizeof model, getModelNameBy(id));
    put(serial, sizeof serial, getSerialNumberBy(id));
    record.setIdentification(reinterpret_cast<const signed char *>(identification));
    record.setModelName(reinterpret_cast<const signed char *>(model));
    record.setSerialNumber(reinterpret_cast<const signed char *>(serial));
    record.setVoiceWaveRomSize(getVoiceWaveRomSizeBy(id));
    record.setVoiceWaveRomStartOffsetAddress(getVoiceWaveRomStartOffsetAddressBy(id));
    record.setAudioStyleWaveRomSize(getAudioStyleWaveRomSizeBy(id));
    record.setPackInstallDataIdentification(getInstallDataIdentificationBy(id));
    record.setPackInstallDataFormatType(getInstallDataFormatTypeBy(id));
    record.setUVFBinaryFormatType(getUVFBinaryFormatTypeBy(id));
    return true;
}

QHostAddress InstrumentStore::getHostAddressFrom(int n) const
{
    if (n < 1) return QHostAddress();
    const QString address = text(HostListGroup, QStringLiteral("%1_No.%2").arg(QStringLiteral("IPAddress")).arg(n));
    return address.isEmpty() ? QHostAddress() : QHostAddress(address);
}

QStringList InstrumentStore::instrumentList() const
{
    QStringList list;
    if (!m_file.isOpen()) return list;
    const QStringList groups = m_file.child(QString());
    for (const QString &group : groups)
        if (!group.contains(HostListGroup)) list.append(group);
    return list;
}

bool InstrumentStore::writeInstrumentInformation(const Network::InstrumentInformationBuffer &record,
                                                 const QHostAddress &address)
{
    using B = Network::InstrumentInformationBuffer;
    const QString id = instrumentId(record);
    if (!isValidInstrumentId(id) || !m_file.isOpen()) return false;
    removeGroup(id);
    setText(id, ModelNameKey, fieldText(record.getModelName(), B::ModelNameSize));
    setText(id, SerialNumberKey, fieldText(record.getSerialNumber(), B::SerialNumberSize));
    setText(id, QStringLiteral("ID"), id);
    setText(id, QStringLiteral("VoiceWaveRomSize"), QString::number(record.getVoiceWaveRomSize()));
    setText(id, QStringLiteral("VoiceWaveRomStartOffsetAddress"),
            QString::number(record.getVoiceWaveRomStartOffsetAddress()));
    setText(id, QStringLiteral("AudioStyleWaveRomSize"), QString::number(record.getAudioStyleWaveRomSize()));
    setText(id, QStringLiteral("PackInstallDataIdentification"),
            QString::number(record.getPackInstallDataIdentification()));
    setText(id, QStringLiteral("PackInstallDataFormatType"), QString::number(record.getPackInstallDataFormatType()));
    setText(id, QStringLiteral("UVFBinaryFormatType"), QString::number(record.getUVFBinaryFormatType()));
    setText(id, IPAddressKey, address.isNull() ? QString() : address.toString());
    if (auto group = m_file.settings(id)) group->sync();
    return true;
}

bool InstrumentStore::writeInstrumentInformationKeepHostAddress(const Network::InstrumentInformationBuffer &record)
{
    const QString id = instrumentId(record);
    if (!isValidInstrumentId(id)) return false;
    const QString stored = getIP4AddressBy(id);
    return writeInstrumentInformation(record, stored.isEmpty() ? QHostAddress() : QHostAddress(stored));
}

void InstrumentStore::writeHostNameList(const Network::ResponseDiscoverService &response, int hostCount)
{
    setText(HostListGroup, QStringLiteral("%1_No.%2").arg(QStringLiteral("IPAddress")).arg(hostCount + 1),
            QHostAddress(response.getAddress()).toString());
    if (auto group = m_file.settings(HostListGroup)) group->sync();
}

void InstrumentStore::clearHostList()
{
    removeGroup(HostListGroup);
}

void InstrumentStore::deleteIP4AddressBy(const QString &id)
{
    setText(id, IPAddressKey, QString());
    if (auto group = m_file.settings(id)) group->sync();
}

void InstrumentStore::instInfoIPAddressClear()
{
    for (const QString &id : instrumentList()) deleteIP4AddressBy(id);
}

bool InstrumentStore::deleteInstrumentInformationBy(const QString &id)
{
    if (text(id, QStringLiteral("ID")).isEmpty()) return false;
    removeGroup(id);
    return true;
}

QStringList InstrumentStore::instInfoGetSectionList() const
{
    return m_file.isOpen() ? m_file.child(QString()) : QStringList();
}

QStringList InstrumentStore::instInfoGetSectionData(const QString &group) const
{
    // The empty group would list the file's groups, not keys.
    if (!m_file.isOpen() || group.isEmpty()) return QStringList();
    return m_file.child(group);
}

void InstrumentStore::instInfoClear(const QString &group)
{
    if (!m_file.isOpen() || group.isEmpty()) return;
    removeGroup(group);
    if (auto all = m_file.settings(QString())) all->sync();
}

void InstrumentStore::instInfoAllClear()
{
    if (!m_file.isOpen()) return;
    m_file.clear(QString());
    if (auto all = m_file.settings(QString())) all->sync();
}

void InstrumentStore::instInfoSetText(const QString &group, const QString &key, const QString &text)
{
    if (!m_file.isOpen() || group.isEmpty() || key.isEmpty()) return;
    setText(group, key, text);
    if (auto section = m_file.settings(group)) section->sync();
}

void InstrumentStore::instInfoSetValue(const QString &group, const QString &key, quint32 value)
{
    instInfoSetText(group, key, QString::number(value));
}

InstrumentStore::ReadResult InstrumentStore::readInstrumentInformationBuffer(const QString &path,
                                                                             Network::InstrumentInformationBuffer &record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ReadResult::OpenError;
    // One record and nothing after it: never read more than one byte beyond.
    const QByteArray bytes = file.read(Network::InstrumentInformationBuffer::Size + 1);
    if (bytes.size() != Network::InstrumentInformationBuffer::Size) return ReadResult::ContentError;
    QDataStream stream(bytes);
    Network::prepareStream(stream);
    Network::InstrumentInformationBuffer read;
    read.readData(stream);
    if (stream.status() != QDataStream::Ok || !isValidInstrumentId(instrumentId(read))
        || !Network::Lib::normalizeInstrumentInformationBuffer(read))
        return ReadResult::ContentError;
    record = read;
    return ReadResult::Success;
}

} // namespace Application
