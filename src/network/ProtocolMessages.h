#pragma once
// The messages of the discovery (KSDP, UDP) and command (KTCP, TCP)
// protocols: the 12-byte header and every request and reply body. Integers
// are big-endian; texts are raw bytes without a terminator.

#include "network/ProtocolTypes.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMetaType>
#include <QtGlobal>

class QDataStream;

namespace Network {

// A data stream set up as both protocols expect.
void prepareStream(QDataStream &stream);

class ProtocolHeader {
public:
    static constexpr int Size = 12;

    ProtocolHeader() = default;
    ProtocolHeader(ProtocolType type, ProtocolID protocol, KSDPCommand command);
    ProtocolHeader(ProtocolType type, ProtocolID protocol, KTCPCommand command);
    ProtocolHeader(const ProtocolHeader &other) { *this = other; }
    ProtocolHeader &operator=(const ProtocolHeader &other);
    virtual ~ProtocolHeader() = default;

    quint8 getVersion() const { return m_version; }
    quint8 getType() const { return m_type; }
    quint16 getProtocol() const { return m_protocol; }
    quint32 getCommand() const { return m_command; }
    quint32 getDataSize() const { return m_dataSize; }
    void setVersion(quint8 v) { m_version = validOr(ProtocolVersion(v), PROTOCOL_VERSION_UNSET); }
    void setType(quint8 v) { m_type = validOr(ProtocolType(v), PROTOCOL_TYPE_UNSET); }
    void setProtocol(quint16 v) { m_protocol = validOr(ProtocolID(v), PROTOCOL_ID_UNSET); }
    void setCommand(quint32 v) { m_command = v; }
    void setKSDPCommand(quint32 v) { m_command = validOr(KSDPCommand(v), KSDP_COMMAND_UNSET); }
    void setKTCPCommand(quint32 v) { m_command = validOr(KTCPCommand(v), KTCP_COMMAND_UNSET); }
    void setDataSize(quint32 v) { m_dataSize = v; }

    void writeData(QDataStream &stream) const;
    void readData(QDataStream &stream);
    int getSizeof() const { return Size; }

    bool operator==(const ProtocolHeader &o) const;
    bool operator!=(const ProtocolHeader &o) const { return !(*this == o); }

private:
    quint8 m_version = PROTOCOL_VERSION_UNSET;
    quint8 m_type = PROTOCOL_TYPE_UNSET;
    quint16 m_protocol = PROTOCOL_ID_UNSET;
    quint32 m_command = 0x7FFFFFFF;
    quint32 m_dataSize = 0;
};

// A request or reply whose body is one enumerated or status word.
template <typename Value, Value Unset, bool Validated, int Width = 4>
class OneWordMessage {
public:
    OneWordMessage() = default;
    explicit OneWordMessage(Value value) : m_value(value) {}
    OneWordMessage(const OneWordMessage &other) = default;
    OneWordMessage &operator=(const OneWordMessage &other)
    {
        set(other.m_value);
        return *this;
    }
    virtual ~OneWordMessage() = default;

    Value get() const { return m_value; }
    void set(quint32 value)
    {
        if constexpr (Validated)
            m_value = validOr(Value(value), Unset);
        else
            m_value = Value(value);
    }
    int getSizeof() const { return Width; }
    void writeData(QDataStream &stream) const;
    void readData(QDataStream &stream);

    bool operator==(const OneWordMessage &o) const { return m_value == o.m_value; }
    bool operator!=(const OneWordMessage &o) const { return m_value != o.m_value; }

private:
    Value m_value = Unset;
};

class DiscoverServiceMessage : public OneWordMessage<KSDPServiceName, KSDP_SERVICE_UNSET, true, 2> {
public:
    using OneWordMessage::OneWordMessage;
    KSDPServiceName getServiceName() const { return get(); }
    void setServiceName(quint16 v) { set(v); }
};

class ChangeModeMessage : public OneWordMessage<KTCPInstallationMode, KTCP_INSTALLATION_MODE_UNSET, true> {
public:
    using OneWordMessage::OneWordMessage;
    KTCPInstallationMode getMode() const { return get(); }
    void setMode(quint32 v) { set(v); }
};

class FormatInstrumentMessage : public OneWordMessage<KTCPFormatTarget, KTCP_FORMAT_TARGET_UNSET, true> {
public:
    using OneWordMessage::OneWordMessage;
    KTCPFormatTarget getTarget() const { return get(); }
    void setTarget(quint32 v) { set(v); }
};

class GetFormatProgressMessage : public OneWordMessage<KTCPFormatTarget, KTCP_FORMAT_TARGET_UNSET, true> {
public:
    using OneWordMessage::OneWordMessage;
    KTCPFormatTarget getTarget() const { return get(); }
    void setTarget(quint32 v) { set(v); }
};

class InstrumentInformationMessage
    : public OneWordMessage<KTCPInformationKind, KTCP_INFORMATION_KIND_UNSET, true> {
public:
    using OneWordMessage::OneWordMessage;
    KTCPInformationKind getKind() const { return get(); }
    void setKind(quint32 v) { set(v); }
};

// The replies that carry only a result; any value may arrive.
template <int Tag> class ResultReply : public OneWordMessage<KTCPStatus, KTCP_SUCCESS, false> {
public:
    using OneWordMessage::OneWordMessage;
    KTCPStatus getResult() const { return get(); }
    void setResult(quint32 v) { set(v); }
};
using ResponseChangeMode = ResultReply<1>;
using ResponseFormatInstrument = ResultReply<2>;
using ResponsePackInstallData = ResultReply<4>;

class ResponseGetFormatProgress {
public:
    virtual ~ResponseGetFormatProgress() = default;
    KTCPStatus getResult() const { return KTCPStatus(m_result); }
    quint32 getFormatResult() const { return m_formatResult; }
    quint32 getFormatRatio() const { return m_formatRatio; }
    void setResult(quint32 v) { m_result = v; }
    void setFormatResult(quint32 v) { m_formatResult = v; }
    void setFormatRatio(quint32 v) { m_formatRatio = v; }
    int getSizeof() const { return 12; }
    void readData(QDataStream &stream);
    bool operator==(const ResponseGetFormatProgress &o) const
    {
        return m_result == o.m_result && m_formatResult == o.m_formatResult && m_formatRatio == o.m_formatRatio;
    }
    bool operator!=(const ResponseGetFormatProgress &o) const { return !(*this == o); }

private:
    quint32 m_result = 0;
    quint32 m_formatResult = 0;
    quint32 m_formatRatio = 0;
};

class ResponseDiscoverService {
public:
    static constexpr int HostNameSize = 64;
    static constexpr int ModelNameSize = 32;

    ResponseDiscoverService() = default;
    explicit ResponseDiscoverService(KSDPServiceName name) : m_serviceName(name) {}
    ResponseDiscoverService(const ResponseDiscoverService &other) = default;
    ResponseDiscoverService &operator=(const ResponseDiscoverService &other);
    virtual ~ResponseDiscoverService() = default;

    quint16 getServiceName() const { return m_serviceName; }
    quint16 getPort() const { return m_port; }
    quint32 getAddress() const { return m_address; }
    quint32 getHostNameLength() const { return m_hostNameLength; }
    const char *getHostName() const { return m_hostName; }
    quint32 getModelNameLength() const { return m_modelNameLength; }
    const char *getModelName() const { return m_modelName; }
    void setServiceName(quint16 v) { m_serviceName = validOr(KSDPServiceName(v), KSDP_SERVICE_UNSET); }
    void setPort(quint16 v) { m_port = v; }
    void setAddress(quint32 v) { m_address = v; }
    void setHostNameLength(quint32 v) { m_hostNameLength = v; }
    void setModelNameLength(quint32 v) { m_modelNameLength = v; }
    // Copy the first min(length, width) bytes and zero-fill the rest.
    void setHostName(const signed char *text, unsigned int length);
    void setModelName(const signed char *text, unsigned int length);

    void clearBuffer();
    // Reads the body; a name longer than its field is read whole and cut, a
    // body cut short leaves the missing fields zero (and the stream's status
    // says so).
    void readData(QDataStream &stream);
    int getSizeof() const { return 2 + 2 + 4 + 4 + HostNameSize + 4 + ModelNameSize; }

    bool operator==(const ResponseDiscoverService &o) const;
    bool operator!=(const ResponseDiscoverService &o) const { return !(*this == o); }

private:
    quint16 m_serviceName = KSDP_SERVICE_UNSET;
    quint16 m_port = 0;
    quint32 m_address = 0;
    quint32 m_hostNameLength = 0;
    char m_hostName[HostNameSize] = {};
    quint32 m_modelNameLength = 0;
    char m_modelName[ModelNameSize] = {};
};

class PackInstallDataMessage {
public:
    static constexpr int FileNameSize = 51;

    PackInstallDataMessage() = default;
    PackInstallDataMessage(const PackInstallDataMessage &other) = default;
    PackInstallDataMessage &operator=(const PackInstallDataMessage &other) = default;
    virtual ~PackInstallDataMessage() = default;

    quint32 getFileNameLength() const { return m_fileNameLength; }
    const char *getFileName() const { return m_fileName; }
    quint32 getFileDataSize() const { return m_fileDataSize; }
    void setFileNameLength(quint32 v) { m_fileNameLength = v; }
    // A terminated text; a null pointer changes nothing.
    void setFileName(const signed char *text);
    void setFileDataSize(quint32 v) { m_fileDataSize = v; }

    void clearBuffer();
    // Writes the length, that many stored name bytes (never more than the
    // field holds) and the data size.
    void writeData(QDataStream &stream) const;
    int getSizeof() const { return 4 + FileNameSize + 4; }

    bool operator==(const PackInstallDataMessage &o) const;
    bool operator!=(const PackInstallDataMessage &o) const { return !(*this == o); }

private:
    quint32 m_fileNameLength = 0;
    char m_fileName[FileNameSize] = {};
    quint32 m_fileDataSize = 0;
};

// The raw installation data that follows a pack-install request.
class PackInstallBinaryData {
public:
    virtual ~PackInstallBinaryData() = default;
    const char *getBuffer() const { return m_buffer; }
    void setBuffer(const char *buffer) { m_buffer = buffer; }

private:
    const char *m_buffer = nullptr;
};

class ResponseInstrumentInformation {
public:
    static constexpr int FileNameSize = 51;

    ResponseInstrumentInformation() = default;
    ResponseInstrumentInformation(const ResponseInstrumentInformation &other) = default;
    ResponseInstrumentInformation &operator=(const ResponseInstrumentInformation &other) = default;
    virtual ~ResponseInstrumentInformation() = default;

    KTCPStatus getResult() const { return KTCPStatus(m_result); }
    quint32 getFileNameLength() const { return m_fileNameLength; }
    const char *getFileName() const { return m_fileName; }
    quint32 getFileSize() const { return m_fileSize; }
    void setResult(quint32 v) { m_result = v; }
    void setFileNameLength(quint32 v) { m_fileNameLength = v; }
    void setFileName(const signed char *text, unsigned int length);
    void setFileSize(quint32 v) { m_fileSize = v; }

    void clearBuffer();
    // Reads result, name length, the name (first 51 bytes kept, the rest
    // skipped), file size; the record follows and is read by its own class.
    void readData(QDataStream &stream);
    int getSizeof() const { return 4 + 4 + FileNameSize + 4; }

    bool operator==(const ResponseInstrumentInformation &o) const;
    bool operator!=(const ResponseInstrumentInformation &o) const { return !(*this == o); }

private:
    quint32 m_result = 0;
    quint32 m_fileNameLength = 0;
    char m_fileName[FileNameSize] = {};
    quint32 m_fileSize = 0;
};

// Reads `length` bytes of a text from the stream, keeps the first `width` in
// the field (zero-filled after) and skips the rest without holding it; never
// reads past the stream's end (the status then says so).
void readCutText(QDataStream &stream, quint32 length, char *field, int width);

// The requests the application sends, header and body in one array.
QByteArray discoverRequest();
QByteArray changeModeRequest();
QByteArray formatRequest(KTCPCommand command, KTCPFormatTarget target);
QByteArray instrumentInformationRequest();
// The header and the 9-byte body that precede `dataSize` bytes of data.
QByteArray packInstallRequestHead(quint32 dataSize);

} // namespace Network

// Instrument addresses travel in queued signals.
Q_DECLARE_METATYPE(QHostAddress)
Q_DECLARE_METATYPE(Network::KTCPStatus)
Q_DECLARE_METATYPE(Network::ResponseDiscoverService)
