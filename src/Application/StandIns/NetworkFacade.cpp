#include "Application/StandIns/NetworkFacade.h"

#include "foundation/Core/DataModelProperty.h"
#include "Application/Facade/Facade.h"
#include "model-specs/ModelSpec.h"

#include <QMetaObject>

#include <memory>

namespace Application {

NetworkFacade::NetworkFacade(QObject *parent) : INetworkFacade(parent)
{
    qRegisterMetaType<Application::NetworkFacadeStatus>("Application::NetworkFacadeStatus");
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
