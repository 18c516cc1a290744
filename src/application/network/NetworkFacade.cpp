#include "NetworkFacade.h"

#include "application/facade/Facade.h"
#include "foundation/core/DataModelProperty.h"
#include "model-specs/ModelSpec.h"
#include "network/Lib.h"

#include <QMessageLogger>
#include <QMetaObject>
#include <QNetworkConfigurationManager>
#include <QRegularExpression>

#include <memory>

namespace Application {

using Network::KTCPStatus;

namespace {

const char kAddressesKey[] = "Network/KSDP/Addresses";

// An IPv4 address in its dotted form, each of the four parts a number of at
// most three digits: the parser would also take "10.1" or a bare number.
bool isDottedIPv4(const QString &text, QHostAddress *address)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (!dotted.match(text).hasMatch())
        return false;
    const QHostAddress parsed(text);
    if (parsed.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    *address = parsed;
    return true;
}

} // namespace

NetworkFacade::SearchAddresses NetworkFacade::searchAddresses(const QVariant &setting)
{
    SearchAddresses search;
    if (!setting.isValid())
        return search;
    search.pinned = true;
    QStringList entries;
    bool readable = true;
    if (setting.type() == QVariant::StringList) {
        for (const QString &part : setting.toStringList())
            entries += part.split(QLatin1Char(','));
    } else if (setting.canConvert<QString>()) {
        entries = setting.toString().split(QLatin1Char(','));
    } else {
        readable = false;
    }
    QStringList refused;
    for (const QString &entry : entries) {
        const QString text = entry.trimmed();
        if (text.isEmpty())
            continue;
        QHostAddress address;
        if (isDottedIPv4(text, &address))
            search.addresses.append(address);
        else
            refused << QLatin1Char('"') + text + QLatin1Char('"');
    }
    const QString key = QLatin1String(kAddressesKey);
    if (!readable)
        search.problem = QStringLiteral("the setting %1 is not a text").arg(key);
    else if (!refused.isEmpty())
        search.problem = QStringLiteral("the setting %1 holds %2, which %3")
                             .arg(key, refused.join(QStringLiteral(", ")),
                                  refused.size() == 1 ? QStringLiteral("is not an IPv4 address")
                                                      : QStringLiteral("are not IPv4 addresses"));
    else if (search.addresses.isEmpty())
        search.problem = QStringLiteral("the setting %1 names no address").arg(key);
    // A list that is partly mistyped is not half followed.
    if (!search.problem.isEmpty()) {
        search.addresses.clear();
        search.problem += QStringLiteral(": the instrument search sends to no address");
    }
    return search;
}

QString NetworkFacade::searchAddressProblem() const
{
    if (!Facade::exists())
        return QString();
    return searchAddresses(Facade::instance().custom<QVariant>(QLatin1String(kAddressesKey), QVariant())).problem;
}

NetworkFacade::NetworkFacade(QObject *parent) : INetworkFacade(parent)
{
    qRegisterMetaType<Application::NetworkFacadeStatus>("Application::NetworkFacadeStatus");
    qRegisterMetaType<Network::KTCPStatus>("Network::KTCPStatus");
    qRegisterMetaType<Network::ResponseDiscoverService>("const ::Network::ResponseDiscoverService&");
    qRegisterMetaType<Network::InstrumentInformationBuffer>("const ::Network::InstrumentInformationBuffer&");
    qRegisterMetaType<Network::KSDPMIDICommunicator::Result>("::Network::KSDPMIDICommunicator::Result");
    m_midiSearchTimer.setSingleShot(true);
}

NetworkFacade::~NetworkFacade()
{
    stopRenewals();
    m_midiSearchTimer.stop();
    disconnect(&m_midi, nullptr, this, nullptr);
    disconnect(&m_ksdp, nullptr, this, nullptr);
    disconnect(&m_ktcp, nullptr, this, nullptr);
    m_ktcp.quitRequest();
}

Network::LinkSettings NetworkFacade::linkSettings()
{
    Network::LinkSettings s;
    if (!Facade::exists()) return s;
    const Facade &f = Facade::instance();
    f.reloadCustom();
    const auto port = [&](const char *key, quint16 fallback) {
        const int v = f.custom<int>(QLatin1String(key), fallback);
        return v > 0 && v < 65536 ? quint16(v) : fallback;
    };
    const auto positive = [&](const char *key, int fallback) {
        const int v = f.custom<int>(QLatin1String(key), fallback);
        return v > 0 ? v : fallback;
    };
    s.commandPort = port("Network/KTCP/Port", s.commandPort);
    s.discoveryPort = port("Network/KSDP/Port", s.discoveryPort);
    s.discoveryPortPlus = f.custom<int>(QStringLiteral("Network/SocketCommunicator/UDPSocketPortPlus"), 0);
    s.discoveryWindowMs = positive("Network/KSDP/WindowMs", s.discoveryWindowMs);
    const SearchAddresses search = searchAddresses(f.custom<QVariant>(QLatin1String(kAddressesKey), QVariant()));
    s.discoveryPinned = search.pinned;
    s.discoveryAddresses = search.addresses;
    s.exchangeTimeoutMs = positive("Network/KTCP/TimeoutMs", s.exchangeTimeoutMs);
    s.installTimeoutMs = positive("Network/KTCP/InstallTimeoutMs", s.installTimeoutMs);
    s.installReplyTimeoutMs = positive("Network/KTCP/InstallReplyTimeoutMs", s.installReplyTimeoutMs);
    s.chunkWriteWaitMs = positive("Network/KTCP/ChunkWriteWaitMs", s.chunkWriteWaitMs);
    const long long chunk =
        f.custom<long long>(QStringLiteral("Network/SocketCommunicator/InstallReadBufferSize"), s.installChunkSize);
    s.installChunkSize = chunk > 0 && chunk <= 16 * 1024 * 1024 ? chunk : s.installChunkSize;
    s.pollIntervalMs = positive("Network/KTCP/FormatPollIntervalMs", s.pollIntervalMs);
    s.noProgressLimitMs = positive("Network/KTCP/NoProgressLimitMs", s.noProgressLimitMs);
    return s;
}

DataModelProperty *NetworkFacade::instrumentsInstance()
{
    return Facade::exists() ? &Facade::instance().instruments : nullptr;
}

InstrumentStore NetworkFacade::store() const
{
    DataModelProperty *file = instrumentsInstance();
    return InstrumentStore(file ? *file : const_cast<DataModelProperty &>(m_noStore));
}

QString NetworkFacade::instInfoGetText(const QString &group, const QString &key)
{
    DataModelProperty *file = instrumentsInstance();
    return file ? InstrumentStore(*file).instInfoGetText(group, key) : QString();
}

quint32 NetworkFacade::instInfoGetValue(const QString &group, const QString &key)
{
    DataModelProperty *file = instrumentsInstance();
    return file ? InstrumentStore(*file).instInfoGetValue(group, key) : 0;
}

QStringList NetworkFacade::instInfoGetSectionList()
{
    DataModelProperty *file = instrumentsInstance();
    return file ? InstrumentStore(*file).instInfoGetSectionList() : QStringList();
}

QStringList NetworkFacade::instInfoGetSectionData(const QString &group)
{
    DataModelProperty *file = instrumentsInstance();
    return file ? InstrumentStore(*file).instInfoGetSectionData(group) : QStringList();
}

void NetworkFacade::instInfoClear(const QString &group)
{
    if (DataModelProperty *file = instrumentsInstance()) InstrumentStore(*file).instInfoClear(group);
}

void NetworkFacade::instInfoAllClear()
{
    if (DataModelProperty *file = instrumentsInstance()) InstrumentStore(*file).instInfoAllClear();
}

void NetworkFacade::instInfoSetText(const QString &group, const QString &key, const QString &text)
{
    if (DataModelProperty *file = instrumentsInstance()) InstrumentStore(*file).instInfoSetText(group, key, text);
}

void NetworkFacade::instInfoSetValue(const QString &group, const QString &key, quint32 value)
{
    if (DataModelProperty *file = instrumentsInstance()) InstrumentStore(*file).instInfoSetValue(group, key, value);
}

int NetworkFacade::midiSearchDelayMs()
{
    constexpr int delayMs = 2000;
    if (!Facade::exists()) return delayMs;
    const int v = Facade::instance().custom<int>(QStringLiteral("Network/MIDI/SearchDelayMs"), delayMs);
    return v > 0 ? v : delayMs;
}

QString NetworkFacade::getStoreUrl() const
{
    if (!Facade::exists()) return QString();
    return Facade::instance().custom<QString>(QStringLiteral("Application/NetworkFacade/StoreURL"), QString());
}

bool NetworkFacade::isNetworkAccessible()
{
    // The toolkit's only "is the system online" answer.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QNetworkConfigurationManager manager;
    return manager.isOnline();
    QT_WARNING_POP
}

// ---------------------------------------------------------------------------
// The search over MIDI

void NetworkFacade::searchHostInformationViaMIDI()
{
    // A timer firing inside the running search's wait starts no other.
    if (m_midi.isSearching()) return;
    disconnect(&m_midi, nullptr, this, nullptr);
    connect(&m_midi, &Network::KSDPMIDICommunicator::signalError, this, &NetworkFacade::slotNGSearchedHostViaMIDI);
    connect(&m_midi, &Network::KSDPMIDICommunicator::signalDone, this, &NetworkFacade::slotOKSearchedHostViaMIDI);
    // The application's ports; without them the search finds no port.
    std::shared_ptr<SoftSynth::IMIDIIn> in;
    std::shared_ptr<SoftSynth::IMIDIOut> out;
    if (Facade::exists()) {
        in = Facade::instance().midiInDevice;
        out = Facade::instance().midiOutDevice;
    }
    // The communicator may hold the ports after the search; the facade
    // watches whether they still exist before it lets go of them.
    m_midiIn = in;
    m_midiOut = out;
    m_midi.searchInstrument(in ? *in : Network::KSDPMIDICommunicator::emptyIn(),
                            out ? *out : Network::KSDPMIDICommunicator::emptyOut(),
                            &Detail::predicatorMIDIIdentityReply, in ? in->registeredIMIDIRx() : nullptr);
}

void NetworkFacade::setValiditySearchHostInformationViaMIDI(bool valid)
{
    if (valid == m_midiSearchTimer.isActive()) return;
    if (!valid) {
        if (m_midiIn.expired() || m_midiOut.expired())
            m_midi.cleanUpMIDI(); // ports that are gone are not stopped
        else
            m_midi.disconnectMIDIInOut();
        m_midiSearchTimer.stop();
        return;
    }
    disconnect(&m_midiSearchTimer, nullptr, nullptr, nullptr);
    connect(&m_midiSearchTimer, &QTimer::timeout, this, &NetworkFacade::slotOnTimerSearchHostViaMIDI);
    m_midiSearchTimer.setSingleShot(true);
    m_midiSearchTimer.start(midiSearchDelayMs());
}

void NetworkFacade::setPredicatorSearchHostInformationViaMIDI(std::function<bool()> condition)
{
    m_midiSearchCondition = condition ? std::move(condition) : [] { return false; };
}

void NetworkFacade::slotOnTimerSearchHostViaMIDI()
{
    if (m_midiSearchCondition()) searchHostInformationViaMIDI();
}

void NetworkFacade::updateHostConnectionViaMIDI(bool connected)
{
    if (connected == m_midiConnected) return;
    m_midiConnected = connected;
    emit emitChangedHostConnectionViaMIDI(connected);
}

void NetworkFacade::slotNGSearchedHostViaMIDI(Network::KSDPMIDICommunicator::Result result)
{
    updateHostConnectionViaMIDI(result == Network::KSDPMIDICommunicator::InformationReceived);
}

void NetworkFacade::slotOKSearchedHostViaMIDI(const Network::InstrumentInformationBuffer &record)
{
    // An ID that cannot name a section counts as an unknown instrument.
    if (!InstrumentStore::isValidInstrumentId(InstrumentStore::instrumentId(record))) {
        m_midi.processError(Network::KSDPMIDICommunicator::InformationInvalid);
        return;
    }
    updateHostConnectionViaMIDI(true);
    store().writeInstrumentInformationKeepHostAddress(record);
    emit emitReceivedInstrumentInformationViaMIDI(record);
}

bool NetworkFacade::getConnectedStatusViaMIDIBy(const QString &id) const
{
    return m_midiConnected && InstrumentStore::instrumentId(m_midi.record()) == id;
}

bool NetworkFacade::getConnectedInstrumentInformationViaMIDI(Network::InstrumentInformationBuffer &record) const
{
    if (!m_midiConnected) return false;
    // The search corrected the record for its model when it arrived; a
    // second correction would take the reserved area off twice.
    record = m_midi.record();
    return Network::Lib::hasSupportedModelName(record);
}

int NetworkFacade::getInstrumentCount()
{
    m_instruments = store().instrumentList();
    return m_instruments.size();
}

bool NetworkFacade::deleteInstrumentInformationBy(const QString &id)
{
    return store().deleteInstrumentInformationBy(id);
}

// ---------------------------------------------------------------------------
// Processes

void NetworkFacade::enter(NetworkFacadeProcess process)
{
    if (m_process != NetworkFacadeProcess::Idle) return;
    m_process = process;
    m_status = NetworkFacadeStatus::Unset;
}

void NetworkFacade::branchToProcess()
{
    switch (m_process) {
    case NetworkFacadeProcess::UpdateHostListAndRenew:
        m_process = NetworkFacadeProcess::Idle;
        renewInstrumentInformation();
        break;
    case NetworkFacadeProcess::SearchHost:
        m_process = NetworkFacadeProcess::Idle;
        emit emitFinishedHostList(m_status);
        break;
    case NetworkFacadeProcess::ImportInstrumentInformation:
        m_process = NetworkFacadeProcess::Idle;
        emit emitFinishedImportInstrumentInformation(m_record, m_status);
        break;
    case NetworkFacadeProcess::RenewInstrumentInformation:
    case NetworkFacadeProcess::GetInstrumentInformation:
        emit emitInstrumentInformation(m_record, m_hostAddress);
        break;
    case NetworkFacadeProcess::InstallViaWirelessLAN:
    case NetworkFacadeProcess::Idle:
        finishInstall();
        break;
    }
}

void NetworkFacade::stopLink()
{
    m_midiSearchTimer.stop();
    stopRenewals();
    disconnect(&m_ksdp, nullptr, this, nullptr);
    m_ksdp.stop();
    disconnect(&m_ktcp, nullptr, this, nullptr);
    m_ktcp.quitRequest();
    m_process = NetworkFacadeProcess::Idle;
}

bool NetworkFacade::isLinkBusy() const
{
    if (m_ksdp.isBusy() || m_ktcp.isBusy())
        return true;
    return std::any_of(m_renewals.begin(), m_renewals.end(),
                       [](const std::unique_ptr<Network::KTCPCommunicator> &renewal) { return renewal && renewal->isBusy(); });
}

void NetworkFacade::updateHostListAndRenewInstrumentInformation()
{
    // A refresh asked for while one runs joins it: the one end is heard by
    // every caller. Started again, the search would end the running one at
    // once and start none (a second call stops a search), and the refresh
    // would end with the hosts found so far cleared; a running renewal
    // would announce its end while the new search still ran.
    const bool refreshing = (m_process == NetworkFacadeProcess::UpdateHostListAndRenew && m_ksdp.isSearching())
        || (m_process == NetworkFacadeProcess::RenewInstrumentInformation && m_renewalsRunning > 0);
    if (refreshing) return;
    m_process = NetworkFacadeProcess::UpdateHostListAndRenew;
    m_status = NetworkFacadeStatus::Unset;
    searchHostInformation();
}

void NetworkFacade::searchHostInformation()
{
    enter(NetworkFacadeProcess::SearchHost);
    m_hostCount = 0;
    InstrumentStore s = store();
    s.clearHostList();
    s.instInfoIPAddressClear();
    disconnect(&m_ksdp, nullptr, this, nullptr);
    connect(&m_ksdp, &Network::KSDPCommunicator::emitSocketBindingError, this, [this] {
        emit emitSocketBindingError();
        m_status = NetworkFacadeStatus::SocketBindingError;
    });
    connect(&m_ksdp, &Network::KSDPCommunicator::emitReceivedHostName, this, &NetworkFacade::slotReceivedHostName);
    connect(&m_ksdp, &Network::KSDPCommunicator::emitFinishedHostList, this, &NetworkFacade::slotFinishedHostList);
    m_ksdp.setSettings(linkSettings());
    const QString problem = searchAddressProblem();
    if (!problem.isEmpty()) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("%s", qUtf8Printable(problem));
        m_status = NetworkFacadeStatus::AddressSettingError;
    }
    m_ksdp.updateHostList();
}

void NetworkFacade::slotReceivedHostName(const Network::ResponseDiscoverService &response)
{
    store().writeHostNameList(response, m_hostCount);
    ++m_hostCount;
    emit emitReceivedHostName(response);
}

void NetworkFacade::slotFinishedHostList()
{
    if (m_status == NetworkFacadeStatus::Unset) m_status = NetworkFacadeStatus::Success;
    branchToProcess();
}

void NetworkFacade::renewInstrumentInformation()
{
    enter(NetworkFacadeProcess::RenewInstrumentInformation);
    m_hostCount = 0;
    m_renewedAny = false;
    startRenewals();
}

void NetworkFacade::startRenewals()
{
    stopRenewals();
    const Network::LinkSettings settings = linkSettings();
    for (int n = 1;; ++n) {
        const QHostAddress address = store().getHostAddressFrom(n);
        if (address.isNull()) break;
        m_hostCount = n;
        auto communicator = std::make_unique<Network::KTCPCommunicator>();
        communicator->setSettings(settings);
        using K = Network::KTCPCommunicator;
        connect(communicator.get(), &K::emitCommunicationError, this, &NetworkFacade::slotCommunicationError);
        connect(communicator.get(), &K::emitInformation, this, &NetworkFacade::slotInformation);
        connect(communicator.get(), &K::emitFinishedObserve, this, &NetworkFacade::renewalEnded);
        if (communicator->instrumentInformation(address)) ++m_renewalsRunning;
        m_renewals.push_back(std::move(communicator));
    }
    if (m_renewalsRunning == 0) renewalEnded();
}

void NetworkFacade::renewalEnded()
{
    if (m_renewalsRunning > 0 && --m_renewalsRunning > 0) return;
    // The communicators are inside their own signal: they go afterwards.
    for (auto &communicator : m_renewals) {
        disconnect(communicator.get(), nullptr, this, nullptr);
        communicator.release()->deleteLater();
    }
    m_renewals.clear();
    m_hostCount = 0;
    if (m_process == NetworkFacadeProcess::RenewInstrumentInformation) m_process = NetworkFacadeProcess::Idle;
    emit emitFinishedRenewInstrumentInformation(m_renewedAny ? NetworkFacadeStatus::Success
                                                             : NetworkFacadeStatus::Unset);
}

void NetworkFacade::stopRenewals()
{
    for (auto &communicator : m_renewals) {
        disconnect(communicator.get(), nullptr, this, nullptr);
        communicator->quitRequest();
    }
    m_renewals.clear();
    m_renewalsRunning = 0;
}

void NetworkFacade::getInstrumentInformation(int hostListOrder)
{
    const QHostAddress address = store().getHostAddressFrom(hostListOrder);
    if (address.isNull()) {
        enter(NetworkFacadeProcess::GetInstrumentInformation);
        if (m_process == NetworkFacadeProcess::GetInstrumentInformation) m_process = NetworkFacadeProcess::Idle;
        emit emitFinishedInstrumentInformation(NetworkFacadeStatus::NoHostAddress);
        return;
    }
    getInstrumentInformation(address);
}

void NetworkFacade::getInstrumentInformation(const QString &instrumentId)
{
    const QString text = store().getIP4AddressBy(instrumentId);
    getInstrumentInformation(text.isEmpty() ? QHostAddress() : QHostAddress(text));
}

void NetworkFacade::prepareKTCP()
{
    disconnect(&m_ktcp, nullptr, this, nullptr);
    // A job that has delivered its end may still be closing its thread.
    m_ktcp.wait();
    m_ktcp.setSettings(linkSettings());
}

void NetworkFacade::getInstrumentInformation(const QHostAddress &address)
{
    enter(NetworkFacadeProcess::GetInstrumentInformation);
    if (address.isNull()) {
        if (m_process == NetworkFacadeProcess::GetInstrumentInformation) m_process = NetworkFacadeProcess::Idle;
        emit emitFinishedInstrumentInformation(NetworkFacadeStatus::NoHostAddress);
        return;
    }
    prepareKTCP();
    connect(&m_ktcp, &Network::KTCPCommunicator::emitCommunicationError, this, &NetworkFacade::slotCommunicationError);
    connect(&m_ktcp, &Network::KTCPCommunicator::emitInformation, this, &NetworkFacade::slotInformation);
    connect(&m_ktcp, &Network::KTCPCommunicator::emitFinishedObserve, this,
            &NetworkFacade::slotFinishedInstrumentInformation);
    m_ktcp.instrumentInformation(address);
}

void NetworkFacade::slotCommunicationError(int error, const QString &message)
{
    if (m_process == NetworkFacadeProcess::GetInstrumentInformation
        || m_process == NetworkFacadeProcess::InstallViaWirelessLAN || m_process == NetworkFacadeProcess::Idle)
        m_status = NetworkFacadeStatus::CommunicationError;
    emit emitCommunicationError(error, message);
}

void NetworkFacade::slotInformation(const Network::InstrumentInformationBuffer &record, const QHostAddress &address)
{
    // A record whose ID cannot name a section counts as no record.
    if (!store().writeInstrumentInformation(record, address)) return;
    if (m_status == NetworkFacadeStatus::Unset) m_status = NetworkFacadeStatus::Success;
    m_renewedAny = true;
    m_record = record;
    m_hostAddress = address;
    branchToProcess();
}

void NetworkFacade::slotFinishedInstrumentInformation()
{
    if (m_process == NetworkFacadeProcess::GetInstrumentInformation) {
        m_process = NetworkFacadeProcess::Idle;
        emit emitFinishedInstrumentInformation(m_status);
    }
}

void NetworkFacade::importInstrumentInformation(const QString &path)
{
    m_process = NetworkFacadeProcess::ImportInstrumentInformation;
    m_status = NetworkFacadeStatus::Unset;
    Network::InstrumentInformationBuffer record;
    switch (InstrumentStore::readInstrumentInformationBuffer(path, record)) {
    case InstrumentStore::ReadResult::OpenError: m_status = NetworkFacadeStatus::FileOpenError; break;
    case InstrumentStore::ReadResult::ContentError: m_status = NetworkFacadeStatus::FileContentError; break;
    case InstrumentStore::ReadResult::Success:
        m_record = record;
        m_status = store().writeInstrumentInformationKeepHostAddress(record) ? NetworkFacadeStatus::Success
                                                                             : NetworkFacadeStatus::FileContentError;
        break;
    }
    if (m_status != NetworkFacadeStatus::FileOpenError) m_fileName = path;
    branchToProcess();
}

// ---------------------------------------------------------------------------
// Installation

void NetworkFacade::connectInstallSignals(bool sequence)
{
    prepareKTCP();
    using K = Network::KTCPCommunicator;
    connect(&m_ktcp, &K::emitCommunicationError, this, &NetworkFacade::slotCommunicationError);
    connect(&m_ktcp, &K::emitInstallProgress, this, &NetworkFacade::emitInstallProgress);
    connect(&m_ktcp, &K::emitInstallRemainingSeconds, this, &NetworkFacade::slotInstallRemainingSeconds);
    connect(&m_ktcp, &K::emitInstallRemainingSeconds, this, &NetworkFacade::emitInstallRemainingSeconds);
    connect(&m_ktcp, &K::emitResponse, this, &NetworkFacade::slotResponse);
    if (!sequence) return;
    connect(&m_ktcp, &K::emitResponseChangeMode, this, &NetworkFacade::slotResponseChangeMode);
    connect(&m_ktcp, &K::emitResponseFormatInstrument, this, &NetworkFacade::slotResponseFormatInstrument);
    connect(&m_ktcp, &K::emitResponseGetFormatProgress, this, &NetworkFacade::emitResponseGetFormatProgress);
}

void NetworkFacade::installViaWirelessLAN(const QString &instrumentId, const QDataStream *stream, quint32 size,
                                          bool install, bool format, bool uninstall)
{
    const QString text = store().getIP4AddressBy(instrumentId);
    const QHostAddress address = text.isEmpty() ? QHostAddress() : QHostAddress(text);
    if (address.isNull()) {
        emit emitFinishedInstallViaWirelessLAN(Network::KTCP_ERROR_INVALID_PARAMETER);
        return;
    }
    m_keptStatus = Network::KTCP_UNSET;
    connectInstallSignals(true);
    m_condition = InstallCondition{0, address, stream, size, install, format, uninstall};
    m_ktcp.changeMode(address);
}

void NetworkFacade::installViaWirelessLAN(const QHostAddress &address, const QDataStream *stream, quint32 size)
{
    if (address.isNull()) {
        emit emitFinishedInstallViaWirelessLAN(Network::KTCP_ERROR_INVALID_PARAMETER);
        return;
    }
    m_process = NetworkFacadeProcess::InstallViaWirelessLAN;
    m_status = NetworkFacadeStatus::Unset;
    m_keptStatus = Network::KTCP_UNSET;
    connectInstallSignals(false);
    // A streaming job that ends without the instrument's verdict or a
    // failure (the data could not be read) still ends the installation, as
    // a general error: nobody waits for a verdict that never comes.
    connect(&m_ktcp, &Network::KTCPCommunicator::emitFinishedJob, this, [this](Network::ProtocolCommand command) {
        if (command != Network::PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA
            || m_process != NetworkFacadeProcess::InstallViaWirelessLAN)
            return;
        m_keptStatus = Network::KTCP_ERROR;
        finishInstall();
    });
    m_condition.step = 3;
    // The stream is read, never changed, by the streaming job.
    m_ktcp.installation(address, const_cast<QDataStream *>(stream), size);
}

void NetworkFacade::slotResponseChangeMode(KTCPStatus status)
{
    if (status == Network::KTCP_UNSET || m_condition.step != 0) return;
    emit emitResponseChangeMode(status);
    slotResponse(status);
}

void NetworkFacade::slotResponseFormatInstrument(KTCPStatus status)
{
    if (m_condition.step == 1 || m_condition.step == 2) slotResponse(status);
}

void NetworkFacade::slotResponse(KTCPStatus status)
{
    m_keptStatus = status;
    // The instrument's refusal of a step, or a failed exchange, ends the
    // installation with that status; nothing after it is sent.
    if (status != Network::KTCP_SUCCESS) {
        finishInstall();
        return;
    }
    const InstallCondition &c = m_condition;
    int step = c.step;
    if (step == 0) {
        if (c.format) {
            m_condition.step = 1;
            m_ktcp.wait();
            m_ktcp.formatInstrument(c.address, Network::KTCP_FORMAT_TARGET_FORMAT);
            return;
        }
        step = 1;
    }
    if (step == 1) {
        if (c.uninstall) {
            m_condition.step = 2;
            m_ktcp.wait();
            m_ktcp.formatInstrument(c.address, Network::KTCP_FORMAT_TARGET_UNINSTALL);
            return;
        }
        step = 2;
    }
    if (step == 2) {
        if (c.install) {
            const InstallCondition kept = m_condition;
            installViaWirelessLAN(kept.address, kept.stream, kept.size);
            m_keptStatus = status;
            return;
        }
        finishInstall();
        return;
    }
    if (step == 3) finishInstall();
}

void NetworkFacade::finishInstall()
{
    m_condition.step = 0x7FFFFFFF;
    m_process = NetworkFacadeProcess::Idle;
    disconnect(&m_ktcp, nullptr, this, nullptr);
    emit emitFinishedInstallViaWirelessLAN(m_keptStatus);
}

void NetworkFacade::setInstallCondition(const QHostAddress &address, const QDataStream *stream, quint32 size,
                                        bool install, bool format, bool uninstall)
{
    m_condition = InstallCondition{m_condition.step, address, stream, size, install, format, uninstall};
}

bool NetworkFacade::refuseWithoutAddress()
{
    if (!m_condition.address.isNull()) return false;
    emit emitFinishedInstallViaWirelessLAN(Network::KTCP_ERROR_INVALID_PARAMETER);
    return true;
}

void NetworkFacade::changeMode()
{
    if (refuseWithoutAddress()) return;
    m_keptStatus = Network::KTCP_UNSET;
    connectInstallSignals(true);
    m_condition.step = 0;
    m_ktcp.changeMode(m_condition.address);
}

void NetworkFacade::format()
{
    if (refuseWithoutAddress()) return;
    m_keptStatus = Network::KTCP_UNSET;
    connectInstallSignals(true);
    m_condition.step = 1;
    m_ktcp.formatInstrument(m_condition.address, Network::KTCP_FORMAT_TARGET_FORMAT);
}

void NetworkFacade::uninstall()
{
    if (refuseWithoutAddress()) return;
    m_keptStatus = Network::KTCP_UNSET;
    connectInstallSignals(true);
    m_condition.step = 2;
    m_ktcp.formatInstrument(m_condition.address, Network::KTCP_FORMAT_TARGET_UNINSTALL);
}

void NetworkFacade::install()
{
    const InstallCondition c = m_condition;
    installViaWirelessLAN(c.address, c.stream, c.size);
}

void NetworkFacade::quitRequestKTCP()
{
    disconnect(&m_ktcp, nullptr, this, nullptr);
    m_ktcp.quitRequest();
    m_condition.step = 0x7FFFFFFF;
    if (m_process == NetworkFacadeProcess::InstallViaWirelessLAN
        || m_process == NetworkFacadeProcess::GetInstrumentInformation)
        m_process = NetworkFacadeProcess::Idle;
}

// ---------------------------------------------------------------------------

namespace Detail {

bool predicatorMIDIIdentityReply(const Network::MIDIBytes &message)
{
    return !Instrument::ModelSpec::parseIdentityReply(message).first.empty();
}

} // namespace Detail

// ---------------------------------------------------------------------------

NetworkInstanceReferencer *NetworkInstanceReferencer::getInstance(QObject *parent)
{
    static const std::unique_ptr<NetworkInstanceReferencer> instance(new NetworkInstanceReferencer(parent));
    return instance.get();
}

NetworkFacade *NetworkInstanceReferencer::getFacade()
{
    if (m_facade == nullptr) m_facade = new NetworkFacade(m_parent);
    return m_facade;
}

void NetworkInstanceReferencer::releaseFacade()
{
    delete m_facade;
    m_facade = nullptr;
}

NetworkInstanceReferencer::~NetworkInstanceReferencer()
{
    releaseFacade();
}

// ---------------------------------------------------------------------------
// Plain accessors

void NetworkFacade::slotInstallRemainingSeconds(qint64 elapsedTime, qint64 remainingSeconds, qint64 presentRate)
{
    m_elapsedTime = elapsedTime;
    m_remainingSeconds = remainingSeconds;
    m_presentRate = presentRate;
}

bool NetworkFacade::openFile()
{
    m_file.close();
    m_file.setFileName(m_fileName);
    return !m_fileName.isEmpty() && m_file.open(QIODevice::ReadOnly);
}

qint64 NetworkFacade::readFile(char *data, qint64 size)
{
    if (!data || size <= 0) return 0;
    if (!m_file.isOpen()) return -1;
    return m_file.read(data, size);
}

} // namespace Application
