#pragma once
// Stand-in for the instrument link's network facade (see README.md here):
// the process-wide referencer, the one operation the start-up waits for, and
// the lookups of the instrument store, read from the facade's "Instruments.ini"
// and never written. No instrument is ever connected over MIDI.

#include "network/InstrumentInformationBuffer.h"
#include "network/ProtocolMessages.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

class QDataStream;


namespace Application {

class DataModelProperty;

enum class NetworkFacadeStatus : quint32 {
    Success = 0,
    FileOpenError = 0x80000001,
    FileContentError = 0x80000002,
    NoHostAddress = 0x80000003,
    SocketBindingError = 0x80000004,
    CommunicationError = 0x80000005,
    Unset = 0x7FFFFFFF,
};

class INetworkFacade : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the host search and the renewal of instrument information; ends
    // with emitFinishedRenewInstrumentInformation, possibly before it returns.
    virtual void updateHostListAndRenewInstrumentInformation() = 0;
    virtual void setValiditySearchHostInformationViaMIDI(bool valid) = 0;

    // The instrument store, by instrument ID (a section of the file): an
    // unknown instrument or key answers the empty text or 0.
    virtual QString getModelNameBy(const QString &id) const = 0;
    // MiB, with the model's correction of the stored size.
    virtual quint32 getVoiceWaveRomSizeBy(const QString &id) const = 0;
    virtual quint32 getAudioStyleWaveRomSizeBy(const QString &id) const = 0;
    virtual quint32 getInstallDataIdentificationBy(const QString &id) const = 0;
    virtual bool getConnectedStatusViaMIDIBy(const QString &id) const = 0;

    // The exchanges the developer test screen drives by hand; each ends with
    // the signal named beside it.
    virtual void searchHostInformation() = 0;                          // emitFinishedHostList
    virtual void importInstrumentInformation(const QString &path) = 0; // emitFinishedImportInstrumentInformation
    virtual int getInstrumentCount() = 0;
    virtual const QStringList &getInstrumentListReplica() const = 0;
    virtual void renewInstrumentInformation() = 0;                  // emitFinishedRenewInstrumentInformation
    virtual void getInstrumentInformation(int hostListOrder) = 0;   // emitFinishedInstrumentInformation
    virtual void getInstrumentInformation(const QHostAddress &address) = 0;
    virtual void getInstrumentInformation(const QString &instrumentId) = 0;
    virtual void installViaWirelessLAN(const QString &instrumentId, const QDataStream *stream, quint32 size,
                                       bool install, bool format, bool uninstall) = 0; // emitFinishedInstallViaWirelessLAN
    virtual QString getSerialNumberBy(const QString &id) const = 0;
    virtual QString getIP4AddressBy(const QString &id) const = 0;
    virtual quint32 getVoiceWaveRomStartOffsetAddressBy(const QString &id) const = 0;
    virtual quint32 getInstallDataFormatTypeBy(const QString &id) const = 0;
    virtual quint32 getUVFBinaryFormatTypeBy(const QString &id) const = 0;
    virtual bool deleteInstrumentInformationBy(const QString &id) = 0;

signals:
    void emitSocketBindingError();
    void emitReceivedHostName(const Network::ResponseDiscoverService &response);
    void emitFinishedHostList(Application::NetworkFacadeStatus status);
    void emitCommunicationError(int error, QString message);
    void emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus status);
    void emitFinishedImportInstrumentInformation(const Network::InstrumentInformationBuffer &buffer,
                                                 Application::NetworkFacadeStatus status);
    void emitInstrumentInformation(const Network::InstrumentInformationBuffer &buffer, const QHostAddress &hostAddress);
    void emitFinishedInstrumentInformation(Application::NetworkFacadeStatus status);
    void emitResponseChangeMode(Network::KTCPStatus status);
    void emitResponseGetFormatProgress(Network::KTCPStatus status, quint32 formatResult, quint32 formatRatio);
    void emitInstallProgress(qint64 bytesTransmitted, qint64 bytesTotal);
    void emitInstallRemainingSeconds(qint64 elapsedTime, qint64 remainingSeconds, qint64 presentRate);
    void emitFinishedInstallViaWirelessLAN(Network::KTCPStatus status);
};

class NetworkFacade : public INetworkFacade {
    Q_OBJECT
public:
    explicit NetworkFacade(QObject *parent = nullptr);

    // Searches nothing yet: finishes with Success on the next turn of the
    // event loop.
    void updateHostListAndRenewInstrumentInformation() override;
    void setValiditySearchHostInformationViaMIDI(bool valid) override;

    QString getModelNameBy(const QString &id) const override;
    quint32 getVoiceWaveRomSizeBy(const QString &id) const override;
    quint32 getAudioStyleWaveRomSizeBy(const QString &id) const override;
    quint32 getInstallDataIdentificationBy(const QString &id) const override;
    // Nothing is ever connected over MIDI here: always false.
    bool getConnectedStatusViaMIDIBy(const QString &id) const override;

    // No instrument is reachable here: the search finds no host, a renewal
    // receives no record (Unset), a request for an instrument without a stored
    // address finishes with NoHostAddress and one with an address fails as
    // refused; an installation without an address finishes with 0x80000004,
    // with one as a communication error. An instrument information file is
    // not read yet: FileOpenError, or FileContentError for a file that opens.
    // Every answer arrives on a later turn of the event loop.
    void searchHostInformation() override;
    void importInstrumentInformation(const QString &path) override;
    // The stored instruments (sections with a non-empty "ID").
    int getInstrumentCount() override;
    const QStringList &getInstrumentListReplica() const override { return m_instruments; }
    void renewInstrumentInformation() override;
    void getInstrumentInformation(int hostListOrder) override;
    void getInstrumentInformation(const QHostAddress &address) override;
    void getInstrumentInformation(const QString &instrumentId) override;
    void installViaWirelessLAN(const QString &instrumentId, const QDataStream *stream, quint32 size, bool install,
                               bool format, bool uninstall) override;
    QString getSerialNumberBy(const QString &id) const override;
    QString getIP4AddressBy(const QString &id) const override;
    quint32 getVoiceWaveRomStartOffsetAddressBy(const QString &id) const override;
    quint32 getInstallDataFormatTypeBy(const QString &id) const override;
    quint32 getUVFBinaryFormatTypeBy(const QString &id) const override;
    bool deleteInstrumentInformationBy(const QString &id) override;

    // The instrument store: the facade's "Instruments.ini"; null without a
    // facade.
    static DataModelProperty *instrumentsInstance();
    // One value of a section as text, or as a 32-bit number (0 for a missing
    // key or a text that is not a decimal number).
    static QString instInfoGetText(const QString &group, const QString &key);
    static quint32 instInfoGetValue(const QString &group, const QString &key);

    bool isSearchingViaMIDI() const { return m_searchViaMidi; }

private:
    void refuse(const QHostAddress &address);

    bool m_searchViaMidi = true;
    QStringList m_instruments;
};

// Holds the process's one network facade.
class NetworkInstanceReferencer {
public:
    // Created on the first call with that parent (later parents are ignored);
    // destroyed at process end, deleting its facade if it still has one.
    static NetworkInstanceReferencer *getInstance(QObject *parent);

    // Creates the facade on first use (under the referencer's parent).
    NetworkFacade *getFacade();
    // Deletes the facade; a later getFacade makes a new one.
    void releaseFacade();
    bool hasFacade() const { return m_facade != nullptr; }

    ~NetworkInstanceReferencer();

private:
    explicit NetworkInstanceReferencer(QObject *parent) : m_parent(parent) {}

    QObject *m_parent;
    NetworkFacade *m_facade = nullptr;
};

} // namespace Application

Q_DECLARE_METATYPE(Application::NetworkFacadeStatus)
