#include "Application/StandIns/NetworkFacade.h"

#include "foundation/Core/DataModelProperty.h"
#include "Application/Facade/Facade.h"
#include "model-specs/ModelSpec.h"

#include <QFile>
#include <QMetaObject>

#include <memory>

namespace Application {

NetworkFacade::NetworkFacade(QObject *parent) : INetworkFacade(parent)
{
    qRegisterMetaType<Application::NetworkFacadeStatus>("Application::NetworkFacadeStatus");
    qRegisterMetaType<Network::KTCPStatus>("Network::KTCPStatus");
    qRegisterMetaType<Network::ResponseDiscoverService>("const ::Network::ResponseDiscoverService&");
    qRegisterMetaType<Network::InstrumentInformationBuffer>("const ::Network::InstrumentInformationBuffer&");
}

void NetworkFacade::updateHostListAndRenewInstrumentInformation()
{
    QMetaObject::invokeMethod(
        this, [this] { emit emitFinishedRenewInstrumentInformation(NetworkFacadeStatus::Success); },
        Qt::QueuedConnection);
}

void NetworkFacade::setValiditySearchHostInformationViaMIDI(bool valid)
{
    m_searchViaMidi = valid;
}

DataModelProperty *NetworkFacade::instrumentsInstance()
{
    return Facade::exists() ? &Facade::instance().instruments : nullptr;
}

QString NetworkFacade::instInfoGetText(const QString &group, const QString &key)
{
    // The empty group would address the whole file: it names no instrument.
    DataModelProperty *store = instrumentsInstance();
    if (group.isEmpty() || store == nullptr || !store->isOpen())
        return QString();
    const std::shared_ptr<DataModelProperty::Settings> section = store->settings(group);
    return section ? section->value(key, QString()).toString() : QString();
}

quint32 NetworkFacade::instInfoGetValue(const QString &group, const QString &key)
{
    bool ok = false;
    const quint32 value = instInfoGetText(group, key).toUInt(&ok, 10);
    return ok ? value : 0;
}

QString NetworkFacade::getModelNameBy(const QString &id) const
{
    return instInfoGetText(id, QStringLiteral("ModelName"));
}

quint32 NetworkFacade::getVoiceWaveRomSizeBy(const QString &id) const
{
    const std::string model = getModelNameBy(id).toLocal8Bit().toStdString();
    const std::uint64_t corrected = Instrument::ModelSpec::correctCapacityWaveRomMiB(
        model, instInfoGetValue(id, QStringLiteral("VoiceWaveRomSize")));
    return corrected > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<quint32>(corrected);
}

quint32 NetworkFacade::getAudioStyleWaveRomSizeBy(const QString &id) const
{
    return instInfoGetValue(id, QStringLiteral("AudioStyleWaveRomSize"));
}

quint32 NetworkFacade::getInstallDataIdentificationBy(const QString &id) const
{
    return instInfoGetValue(id, QStringLiteral("PackInstallDataIdentification"));
}

bool NetworkFacade::getConnectedStatusViaMIDIBy(const QString &) const
{
    return false;
}

NetworkInstanceReferencer *NetworkInstanceReferencer::getInstance(QObject *parent)
{
    static const std::unique_ptr<NetworkInstanceReferencer> instance(new NetworkInstanceReferencer(parent));
    return instance.get();
}

NetworkFacade *NetworkInstanceReferencer::getFacade()
{
    if (m_facade == nullptr)
        m_facade = new NetworkFacade(m_parent);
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

} // namespace Application

namespace Application {

namespace {

// Runs `emitting` on a later turn of the event loop, as an exchange would.
template <typename F>
void later(NetworkFacade *facade, F emitting)
{
    QMetaObject::invokeMethod(facade, std::move(emitting), Qt::QueuedConnection);
}

} // namespace

void NetworkFacade::searchHostInformation()
{
    later(this, [this] { emit emitFinishedHostList(NetworkFacadeStatus::Success); });
}

void NetworkFacade::importInstrumentInformation(const QString &path)
{
    QFile file(path);
    const NetworkFacadeStatus status =
        file.open(QIODevice::ReadOnly) ? NetworkFacadeStatus::FileContentError : NetworkFacadeStatus::FileOpenError;
    later(this, [this, status] { emit emitFinishedImportInstrumentInformation(Network::InstrumentInformationBuffer(), status); });
}

int NetworkFacade::getInstrumentCount()
{
    m_instruments.clear();
    if (DataModelProperty *store = instrumentsInstance())
        for (const QString &section : store->child(QString()))
            if (!instInfoGetText(section, QStringLiteral("ID")).isEmpty())
                m_instruments << section;
    return m_instruments.size();
}

void NetworkFacade::renewInstrumentInformation()
{
    later(this, [this] { emit emitFinishedRenewInstrumentInformation(NetworkFacadeStatus::Unset); });
}

void NetworkFacade::getInstrumentInformation(int hostListOrder)
{
    const QString text = instInfoGetText(QStringLiteral("HostList"), QStringLiteral("IPAddress_No.%1").arg(hostListOrder));
    getInstrumentInformation(QHostAddress(text));
}

void NetworkFacade::getInstrumentInformation(const QString &instrumentId)
{
    getInstrumentInformation(QHostAddress(getIP4AddressBy(instrumentId)));
}

void NetworkFacade::getInstrumentInformation(const QHostAddress &address)
{
    if (address.isNull()) {
        later(this, [this] { emit emitFinishedInstrumentInformation(NetworkFacadeStatus::NoHostAddress); });
        return;
    }
    refuse(address);
    later(this, [this] { emit emitFinishedInstrumentInformation(NetworkFacadeStatus::CommunicationError); });
}

void NetworkFacade::installViaWirelessLAN(const QString &instrumentId, const QDataStream *, quint32, bool, bool, bool)
{
    const QHostAddress address(getIP4AddressBy(instrumentId));
    if (address.isNull()) {
        later(this, [this] { emit emitFinishedInstallViaWirelessLAN(Network::KTCP_ERROR_INVALID_PARAMETER); });
        return;
    }
    refuse(address);
    later(this, [this] { emit emitFinishedInstallViaWirelessLAN(Network::KTCP_ERROR_COMMUNICATION); });
}

void NetworkFacade::refuse(const QHostAddress &address)
{
    const QString message = QStringLiteral("Connection refused by %1").arg(address.toString());
    later(this, [this, message] { emit emitCommunicationError(0, message); });
}

QString NetworkFacade::getSerialNumberBy(const QString &id) const
{
    return instInfoGetText(id, QStringLiteral("SerialNumber"));
}

QString NetworkFacade::getIP4AddressBy(const QString &id) const
{
    return instInfoGetText(id, QStringLiteral("IPAddress"));
}

quint32 NetworkFacade::getVoiceWaveRomStartOffsetAddressBy(const QString &id) const
{
    return instInfoGetValue(id, QStringLiteral("VoiceWaveRomStartOffsetAddress"));
}

quint32 NetworkFacade::getInstallDataFormatTypeBy(const QString &id) const
{
    return instInfoGetValue(id, QStringLiteral("PackInstallDataFormatType"));
}

quint32 NetworkFacade::getUVFBinaryFormatTypeBy(const QString &id) const
{
    return instInfoGetValue(id, QStringLiteral("UVFBinaryFormatType"));
}

bool NetworkFacade::deleteInstrumentInformationBy(const QString &id)
{
    DataModelProperty *store = instrumentsInstance();
    if (!store || id.isEmpty() || instInfoGetText(id, QStringLiteral("ID")).isEmpty())
        return false;
    store->clear(id);
    return true;
}

} // namespace Application
