#pragma once
// The one object through which the program reaches the user's instruments:
// the network search and the information requests, the import of instrument
// information files, the installation over the network, and the instrument
// store that keeps what it learns. Everything runs on the GUI thread; the
// exchanges themselves run on the communicators' worker threads.

#include "network/InstrumentInformationBuffer.h"
#include "network/KSDPCommunicator.h"
#include "network/KTCPCommunicator.h"
#include "network/LinkSettings.h"
#include "network/MIDICommunicator.h"
#include "network/ProtocolMessages.h"
#include "InstrumentStore.h"
#include "foundation/core/DataModelProperty.h"

#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class QDataStream;


namespace Application {

class DataModelProperty;

namespace Detail {
// Whether a MIDI identity reply names one of the known models.
bool predicatorMIDIIdentityReply(const Network::MIDIBytes &message);
} // namespace Detail

enum class NetworkFacadeStatus : quint32 {
    Success = 0,
    FileOpenError = 0x80000001,
    FileContentError = 0x80000002,
    NoHostAddress = 0x80000003,
    SocketBindingError = 0x80000004,
    CommunicationError = 0x80000005,
    // The profile names where the search goes, in a way that cannot be read:
    // the search sent to no address.
    AddressSettingError = 0x80000006,
    Unset = 0x7FFFFFFF,
};

class INetworkFacade : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the host search and the renewal of instrument information; ends
    // with emitFinishedRenewInstrumentInformation, possibly before it returns.
    virtual void updateHostListAndRenewInstrumentInformation() = 0;
    // (The operations given a body here answer, by default, as a facade
    // that reaches no instrument and no network.)
    //
    // The search over MIDI on the application's MIDI ports; returns when it
    // has ended, after at most two waits of 200 ms.
    virtual void searchHostInformationViaMIDI() {}
    // On: one search 2000 ms later, when the search condition then holds.
    // Off: the pending search is dropped and the ports are let go.
    virtual void setValiditySearchHostInformationViaMIDI(bool valid) = 0;
    virtual void setPredicatorSearchHostInformationViaMIDI(std::function<bool()>) {}

    // The instrument store, by instrument ID (a section of the file): an
    // unknown instrument or key answers the empty text or 0.
    virtual QString getModelNameBy(const QString &id) const = 0;
    // MiB, with the model's correction of the stored size.
    virtual quint32 getVoiceWaveRomSizeBy(const QString &id) const = 0;
    virtual quint32 getAudioStyleWaveRomSizeBy(const QString &id) const = 0;
    virtual quint32 getInstallDataIdentificationBy(const QString &id) const = 0;
    // Whether an instrument answered over MIDI and its record has this ID.
    virtual bool getConnectedStatusViaMIDIBy(const QString &id) const = 0;
    // The record of the instrument found over MIDI; false when none is.
    virtual bool getConnectedInstrumentInformationViaMIDI(Network::InstrumentInformationBuffer &) const { return false; }
    // Whether the system says it is online.
    virtual bool isNetworkAccessible() { return false; }
    // Why the search on the local network sends to no address although the
    // profile names where it goes (its list could not be read); empty when
    // the search goes where the profile says, or broadcasts.
    virtual QString searchAddressProblem() const { return QString(); }
    // The maker's online store ("Application/NetworkFacade/StoreURL").
    virtual QString getStoreUrl() const { return QString(); }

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
    // Forgets the instrument's network address, as after a failed sending.
    virtual void deleteIP4AddressBy(const QString &) {}
    // Stops the running instrument command; returns once the link has let go
    // of the installation data, and nothing of the stopped job is announced.
    virtual void quitRequestKTCP() {}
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
    void emitChangedHostConnectionViaMIDI(bool connected);
    void emitReceivedInstrumentInformationViaMIDI(const Network::InstrumentInformationBuffer &buffer);
};

enum class NetworkFacadeProcess : quint32 {
    UpdateHostListAndRenew = 0,
    SearchHost = 1,
    ImportInstrumentInformation = 2,
    RenewInstrumentInformation = 3,
    GetInstrumentInformation = 4,
    InstallViaWirelessLAN = 8,
    Idle = 0x7FFF,
};

class NetworkFacade : public INetworkFacade {
    Q_OBJECT
public:
    explicit NetworkFacade(QObject *parent = nullptr);
    ~NetworkFacade() override;

    // The search, then one information request per answering host; ends with
    // emitFinishedRenewInstrumentInformation (Success when a record arrived).
    void updateHostListAndRenewInstrumentInformation() override;
    void searchHostInformationViaMIDI() override;
    void setValiditySearchHostInformationViaMIDI(bool valid) override;
    void setPredicatorSearchHostInformationViaMIDI(std::function<bool()> condition) override;
    // Sets the MIDI connection flag, announcing a change.
    void updateHostConnectionViaMIDI(bool connected);
    bool isConnectedViaMIDI() const { return m_midiConnected; }
    bool isSearchViaMIDIPending() const { return m_midiSearchTimer.isActive(); }
    Network::KSDPMIDICommunicator &communicatorMIDI() { return m_midi; }
    bool getConnectedInstrumentInformationViaMIDI(Network::InstrumentInformationBuffer &record) const override;
    bool isNetworkAccessible() override;
    QString getStoreUrl() const override;

    QString getModelNameBy(const QString &id) const override { return store().getModelNameBy(id); }
    quint32 getVoiceWaveRomSizeBy(const QString &id) const override { return store().getVoiceWaveRomSizeBy(id); }
    quint32 getAudioStyleWaveRomSizeBy(const QString &id) const override
    {
        return store().getAudioStyleWaveRomSizeBy(id);
    }
    quint32 getInstallDataIdentificationBy(const QString &id) const override
    {
        return store().getInstallDataIdentificationBy(id);
    }
    bool getConnectedStatusViaMIDIBy(const QString &id) const override;

    void searchHostInformation() override;
    void importInstrumentInformation(const QString &path) override;
    int getInstrumentCount() override;
    const QStringList &getInstrumentListReplica() const override { return m_instruments; }
    void renewInstrumentInformation() override;
    void getInstrumentInformation(int hostListOrder) override;
    void getInstrumentInformation(const QHostAddress &address) override;
    void getInstrumentInformation(const QString &instrumentId) override;
    void installViaWirelessLAN(const QString &instrumentId, const QDataStream *stream, quint32 size, bool install,
                               bool format, bool uninstall) override;
    // Streams the data to the address, without the steps before it.
    void installViaWirelessLAN(const QHostAddress &address, const QDataStream *stream, quint32 size);
    // Abandons the running exchange and waits for the link to let go of the
    // data stream; nothing of it arrives afterwards and the facade is idle
    // again (a running renewal goes on).
    void quitRequestKTCP() override;

    // One step of the installation sequence alone, on the install
    // condition's address; its reply goes on with the steps its flags ask
    // for. A null address ends it at once with 0x80000004.
    void changeMode();
    void format();
    void uninstall();
    void install();
    void setInstallCondition(const QHostAddress &address, const QDataStream *stream, quint32 size, bool install,
                             bool format, bool uninstall);
    int installStep() const { return m_condition.step; }
    QString getSerialNumberBy(const QString &id) const override { return store().getSerialNumberBy(id); }
    QString getIP4AddressBy(const QString &id) const override { return store().getIP4AddressBy(id); }
    void deleteIP4AddressBy(const QString &id) override { store().deleteIP4AddressBy(id); }
    quint32 getVoiceWaveRomStartOffsetAddressBy(const QString &id) const override
    {
        return store().getVoiceWaveRomStartOffsetAddressBy(id);
    }
    quint32 getInstallDataFormatTypeBy(const QString &id) const override
    {
        return store().getInstallDataFormatTypeBy(id);
    }
    quint32 getUVFBinaryFormatTypeBy(const QString &id) const override { return store().getUVFBinaryFormatTypeBy(id); }
    bool deleteInstrumentInformationBy(const QString &id) override;
    QHostAddress getHostAddressFrom(int n) const { return store().getHostAddressFrom(n); }
    bool getInstrumentInformationBy(const QString &id, Network::InstrumentInformationBuffer &record) const
    {
        return store().getInstrumentInformationBy(id, record);
    }

    // The instrument store: the facade's "Instruments.ini"; null without a
    // facade.
    static DataModelProperty *instrumentsInstance();
    // One value of a section as text, or as a 32-bit number (0 for a missing
    // key or a text that is not a decimal number).
    static QString instInfoGetText(const QString &group, const QString &key);
    static quint32 instInfoGetValue(const QString &group, const QString &key);
    // Raw access to the store's groups and keys (see InstrumentStore); with
    // no facade they read empty and write nothing.
    static QStringList instInfoGetSectionList();
    static QStringList instInfoGetSectionData(const QString &group);
    static void instInfoClear(const QString &group);
    static void instInfoAllClear();
    static void instInfoSetText(const QString &group, const QString &key, const QString &text);
    static void instInfoSetValue(const QString &group, const QString &key, quint32 value);

    // The link's ports, time-outs and sizes: the protocol's defaults, each
    // replaced by its "Custom" setting of the application when one is given:
    // Network/KTCP/Port, Network/KSDP/Port,
    // Network/SocketCommunicator/UDPSocketPortPlus, Network/KSDP/WindowMs,
    // Network/KSDP/Addresses (see searchAddresses), Network/KTCP/TimeoutMs,
    // Network/KTCP/InstallTimeoutMs, Network/KTCP/InstallReplyTimeoutMs,
    // Network/KTCP/ChunkWriteWaitMs,
    // Network/SocketCommunicator/InstallReadBufferSize,
    // Network/KTCP/FormatPollIntervalMs. Read from the settings file as it
    // is now: each search and exchange takes the settings it finds when it
    // starts.
    static Network::LinkSettings linkSettings();

    // Stops the search, the renewals and the running exchange without a
    // word to the listeners, and returns once none of their threads runs.
    // The start-up calls it before the toolkit's application object goes: a
    // search still starting its socket then would send the object's events
    // to one being destroyed.
    void stopLink();
    // True while a thread of the search, a renewal or an exchange runs.
    bool isLinkBusy() const;

    // Where the search on the local network goes, read from the setting
    // Network/KSDP/Addresses: IPv4 addresses, in one text separated by
    // commas or as a list of texts (which a settings file holds unquoted).
    // Without the setting the search broadcasts on every interface. With
    // it, the search is pinned to what it names; an entry that is not an
    // IPv4 address in dotted form, or a setting that names none, sends the
    // search to no address at all, and `problem` says why.
    struct SearchAddresses {
        bool pinned = false;
        QList<QHostAddress> addresses;
        QString problem;
    };
    static SearchAddresses searchAddresses(const QVariant &setting);
    QString searchAddressProblem() const override;
    // The wait before the search over MIDI that turning it on schedules:
    // 2000 ms, or the "Custom" setting Network/MIDI/SearchDelayMs.
    static int midiSearchDelayMs();

    NetworkFacadeProcess process() const { return m_process; }
    NetworkFacadeStatus status() const { return m_status; }
    Network::KTCPStatus getKTCPStatus() const { return m_keptStatus; }

    // Plain accessors: each reads or writes its field and does nothing else.
    // The result and the name of the running process, and the result of the
    // installation sequence that ends it.
    void setStatus(NetworkFacadeStatus status) { m_status = status; }
    void setProcess(NetworkFacadeProcess process) { m_process = process; }
    void setKTCPStatus(Network::KTCPStatus status) { m_keptStatus = status; }
    // The "HostList" entries written by the running search (or walked by the
    // running renewal).
    int getHostListCount() const { return m_hostCount; }
    void setHostListCount(int count) { m_hostCount = count; }
    // The last instrument information record received or imported, and the
    // address a received one came from.
    const Network::InstrumentInformationBuffer &getInstrumentInformationBuffer() const { return m_record; }
    void setInstrumentInformationBuffer(const Network::InstrumentInformationBuffer &record) { m_record = record; }
    const QHostAddress &getHostAddress() const { return m_hostAddress; }
    void setHostAddress(const QHostAddress &address) { m_hostAddress = address; }
    // A discovery reply kept for whoever sets it; the search itself does not
    // write it.
    const Network::ResponseDiscoverService &getResponseDiscoverService() const { return m_discoveryReply; }
    void setResponseDiscoverService(const Network::ResponseDiscoverService &reply) { m_discoveryReply = reply; }
    // The last installation estimate (seconds so far, seconds left, percent
    // sent), kept as it is passed on.
    qint64 getElapsedTime() const { return m_elapsedTime; }
    qint64 getRemainingSeconds() const { return m_remainingSeconds; }
    qint64 getPresentRate() const { return m_presentRate; }
    void setElapsedTime(qint64 seconds) { m_elapsedTime = seconds; }
    void setRemainingSeconds(qint64 seconds) { m_remainingSeconds = seconds; }
    void setPresentRate(qint64 percent) { m_presentRate = percent; }
    // The instrument list as getInstrumentCount last built it.
    const QStringList &getHostList() const { return m_instruments; }
    // The last instrument information file imported (its name is set once
    // the file opened) and the file object under that name, opened only
    // for reading.
    QString getFileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    bool openFile();
    void closeFile() { m_file.close(); }
    qint64 sizeFile() const { return m_file.size(); }
    // Reads up to `size` bytes of the open file into `data`; 0 without a
    // buffer, -1 when the file is not open.
    qint64 readFile(char *data, qint64 size);
    // The communicators the facade drives: the host search and the TCP
    // commands to one instrument.
    Network::KSDPCommunicator &communicatorKSDP() { return m_ksdp; }
    Network::KTCPCommunicator &communicatorKTCP() { return m_ktcp; }

private:
    struct InstallCondition {
        int step = 0x7FFFFFFF; // 0 change mode, 1 format, 2 uninstall, 3 install
        QHostAddress address;
        const QDataStream *stream = nullptr;
        quint32 size = 0;
        bool install = false;
        bool format = false;
        bool uninstall = false;
    };

    InstrumentStore store() const;
    // Enters a process when idle; otherwise the call is a step of the
    // running one.
    void enter(NetworkFacadeProcess process);
    void branchToProcess();
    // Asks every host of the latest search at once, so silent hosts cost
    // one exchange time-out together; ends when the last one has answered.
    void startRenewals();
    void renewalEnded();
    void stopRenewals();
    void prepareKTCP();
    void connectInstallSignals(bool sequence);
    void finishInstall();

    void slotReceivedHostName(const Network::ResponseDiscoverService &response);
    void slotFinishedHostList();
    void slotCommunicationError(int error, const QString &message);
    void slotInformation(const Network::InstrumentInformationBuffer &record, const QHostAddress &address);
    void slotFinishedInstrumentInformation();
    void slotResponseChangeMode(Network::KTCPStatus status);
    void slotResponseFormatInstrument(Network::KTCPStatus status);
    void slotResponse(Network::KTCPStatus status);
    void slotOnTimerSearchHostViaMIDI();
    void slotNGSearchedHostViaMIDI(Network::KSDPMIDICommunicator::Result result);
    void slotOKSearchedHostViaMIDI(const Network::InstrumentInformationBuffer &record);
    // Ends a single step that has no address to go to.
    bool refuseWithoutAddress();

    Network::KSDPCommunicator m_ksdp;
    Network::KTCPCommunicator m_ktcp;
    NetworkFacadeStatus m_status = NetworkFacadeStatus::Unset;
    NetworkFacadeProcess m_process = NetworkFacadeProcess::Idle;
    Network::KTCPStatus m_keptStatus = Network::KTCP_UNSET;
    QHostAddress m_hostAddress;
    Network::InstrumentInformationBuffer m_record;
    Network::ResponseDiscoverService m_discoveryReply;
    QStringList m_instruments;
    // The information requests of a renewal, one per host.
    std::vector<std::unique_ptr<Network::KTCPCommunicator>> m_renewals;
    int m_renewalsRunning = 0;
    int m_hostCount = 0;
    bool m_renewedAny = false;
    InstallCondition m_condition;
    // The ports of the last search, which the communicator may still hold.
    std::weak_ptr<SoftSynth::IMIDIIn> m_midiIn;
    std::weak_ptr<SoftSynth::IMIDIOut> m_midiOut;
    Network::KSDPMIDICommunicator m_midi;
    bool m_midiConnected = false;
    QTimer m_midiSearchTimer;
    std::function<bool()> m_midiSearchCondition = [] { return false; };
    // Read and written when the application has no facade (never opened).
    DataModelProperty m_noStore;

    void slotInstallRemainingSeconds(qint64 elapsedTime, qint64 remainingSeconds, qint64 presentRate);
    qint64 m_elapsedTime = 0;
    qint64 m_remainingSeconds = 0;
    qint64 m_presentRate = 0;
    QString m_fileName;
    QFile m_file;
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

