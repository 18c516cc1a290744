#pragma once
// The 144-byte record an instrument reports about itself: the payload of the
// information reply over TCP and over MIDI, and the content of a ".n27" file.

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

class QDataStream;

namespace Network {

class InstrumentInformationBuffer {
public:
    static constexpr int ModelNameSize = 64;
    static constexpr int SerialNumberSize = 24;
    static constexpr int IdentificationSize = 32;
    static constexpr int Size = 144;

    InstrumentInformationBuffer() = default;
    InstrumentInformationBuffer(const InstrumentInformationBuffer &) = default;
    InstrumentInformationBuffer &operator=(const InstrumentInformationBuffer &) = default;
    virtual ~InstrumentInformationBuffer() = default;

    // The texts are not terminated when they fill their field.
    const char *getModelName() const { return m_modelName; }
    const char *getSerialNumber() const { return m_serialNumber; }
    const char *getIdentification() const { return m_identification; }
    // Copy exactly the field's width from the source.
    void setModelName(const signed char *source);
    void setSerialNumber(const signed char *source);
    void setIdentification(const signed char *source);
    // Copy at most the field's width and zero-fill the rest.
    void setModelName(const QByteArray &text) { setText(m_modelName, ModelNameSize, text); }
    void setSerialNumber(const QByteArray &text) { setText(m_serialNumber, SerialNumberSize, text); }
    void setIdentification(const QByteArray &text) { setText(m_identification, IdentificationSize, text); }

    quint32 getVoiceWaveRomSize() const { return m_voiceWaveRomSize; }
    quint32 getVoiceWaveRomStartOffsetAddress() const { return m_voiceWaveRomStartOffsetAddress; }
    quint32 getAudioStyleWaveRomSize() const { return m_audioStyleWaveRomSize; }
    quint32 getPackInstallDataIdentification() const { return m_packInstallDataIdentification; }
    quint32 getPackInstallDataFormatType() const { return m_packInstallDataFormatType; }
    quint32 getUVFBinaryFormatType() const { return m_uvfBinaryFormatType; }
    void setVoiceWaveRomSize(quint32 mib) { m_voiceWaveRomSize = mib; }
    void setVoiceWaveRomStartOffsetAddress(quint32 value) { m_voiceWaveRomStartOffsetAddress = value; }
    void setAudioStyleWaveRomSize(quint32 value) { m_audioStyleWaveRomSize = value; }
    void setPackInstallDataIdentification(quint32 value) { m_packInstallDataIdentification = value; }
    void setPackInstallDataFormatType(quint32 value) { m_packInstallDataFormatType = value; }
    void setUVFBinaryFormatType(quint32 value) { m_uvfBinaryFormatType = value; }

    // Zero-fills the three texts; the numbers stay.
    void clearBuffer();
    // Reads the 144 bytes of the wire form; missing bytes read as zeros.
    void readData(QDataStream &stream);
    // The wire form, as a ".n27" file holds it.
    QByteArray toBytes() const;
    int getSizeof() const { return Size; }

    bool operator==(const InstrumentInformationBuffer &other) const;
    bool operator!=(const InstrumentInformationBuffer &other) const { return !(*this == other); }

private:
    static void setText(char *field, int width, const QByteArray &text);

    char m_modelName[ModelNameSize] = {};
    char m_serialNumber[SerialNumberSize] = {};
    char m_identification[IdentificationSize] = {};
    quint32 m_voiceWaveRomSize = 0;
    quint32 m_voiceWaveRomStartOffsetAddress = 0;
    quint32 m_audioStyleWaveRomSize = 0;
    quint32 m_packInstallDataIdentification = 0;
    quint32 m_packInstallDataFormatType = 0;
    quint32 m_uvfBinaryFormatType = 0;
};

} // namespace Network

Q_DECLARE_METATYPE(Network::InstrumentInformationBuffer)
