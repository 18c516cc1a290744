#pragma once
// What the program knows of the user's instruments: one section per
// instrument (the fields of its last information record and its last known
// address) and the "HostList" group of the latest network search, kept in a
// property file ("Instruments.ini"). Only the network facade writes it.

#include "network/InstrumentInformationBuffer.h"
#include "network/ProtocolMessages.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace Application {

class DataModelProperty;

class InstrumentStore {
public:
    // Works on `file`, which must outlive the store; a store over a closed
    // file reads empty and writes nothing.
    explicit InstrumentStore(DataModelProperty &file) : m_file(file) {}

    // The instrument ID of a record: its identification up to the first zero.
    static QString instrumentId(const Network::InstrumentInformationBuffer &record);
    // Whether a text can name an instrument section: 1 to 32 printable ASCII
    // characters, none of / \ [ ] = ; never holding "HostList", and fit to
    // key an install target.
    static bool isValidInstrumentId(const QString &id);

    // Lookups: an unknown instrument or key answers empty text or 0.
    QString getModelNameBy(const QString &id) const { return text(id, ModelNameKey); }
    QString getSerialNumberBy(const QString &id) const { return text(id, SerialNumberKey); }
    QString getIP4AddressBy(const QString &id) const { return text(id, IPAddressKey); }
    // MiB, with the model's correction of the reported size.
    quint32 getVoiceWaveRomSizeBy(const QString &id) const;
    quint32 getVoiceWaveRomStartOffsetAddressBy(const QString &id) const { return value(id, "VoiceWaveRomStartOffsetAddress"); }
    quint32 getAudioStyleWaveRomSizeBy(const QString &id) const { return value(id, "AudioStyleWaveRomSize"); }
    quint32 getInstallDataIdentificationBy(const QString &id) const { return value(id, "PackInstallDataIdentification"); }
    quint32 getInstallDataFormatTypeBy(const QString &id) const { return value(id, "PackInstallDataFormatType"); }
    quint32 getUVFBinaryFormatTypeBy(const QString &id) const { return value(id, "UVFBinaryFormatType"); }
    bool isConnectedToNetwork(const QString &id) const { return !getIP4AddressBy(id).isEmpty(); }
    // Fills the record from the section (texts cut to leave a terminating
    // zero; bytes behind it untouched); always true.
    bool getInstrumentInformationBy(const QString &id, Network::InstrumentInformationBuffer &record) const;
    // The address stored under number n of the latest search (from 1).
    QHostAddress getHostAddressFrom(int n) const;
    // The instrument sections, in the file's order.
    QStringList instrumentList() const;

    // Replace the instrument's section; false, and nothing written, for a
    // record whose ID cannot name a section.
    bool writeInstrumentInformation(const Network::InstrumentInformationBuffer &record, const QHostAddress &address);
    bool writeInstrumentInformationKeepHostAddress(const Network::InstrumentInformationBuffer &record);
    // Appends a discovered host to "HostList" as number hostCount + 1.
    void writeHostNameList(const Network::ResponseDiscoverService &response, int hostCount);
    void clearHostList();
    void deleteIP4AddressBy(const QString &id);
    // Removes "IPAddress" from every instrument section.
    void instInfoIPAddressClear();
    // Removes the section when it has an "ID"; false otherwise.
    bool deleteInstrumentInformationBy(const QString &id);

    // Raw access to one value.
    QString instInfoGetText(const QString &group, const QString &key) const { return text(group, key); }
    quint32 instInfoGetValue(const QString &group, const QString &key) const { return value(group, key); }

    // Raw access to the file: the names of its groups, the keys of one
    // group, and single values written as text or as decimal numbers (an
    // empty text removes the key). Clearing removes one group, or, with
    // instInfoAllClear, everything; the empty group names none here.
    QStringList instInfoGetSectionList() const;
    QStringList instInfoGetSectionData(const QString &group) const;
    void instInfoClear(const QString &group);
    void instInfoAllClear();
    void instInfoSetText(const QString &group, const QString &key, const QString &text);
    void instInfoSetValue(const QString &group, const QString &key, quint32 value);

    enum class ReadResult { Success, OpenError, ContentError };
    // Reads an instrument information file: exactly one 144-byte record of a
    // known model with a valid ID, normalised.
    static ReadResult readInstrumentInformationBuffer(const QString &path, Network::InstrumentInformationBuffer &record);

    static const QString HostListGroup;

private:
    static const char *const ModelNameKey;
    static const char *const SerialNumberKey;
    static const char *const IPAddressKey;

    QString text(const QString &group, const QString &key) const;
    quint32 value(const QString &group, const QString &key) const;
    void setText(const QString &group, const QString &key, const QString &text);
    void removeGroup(const QString &group);

    DataModelProperty &m_file;
};

} // namespace Application
