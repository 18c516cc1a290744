#include "Application/StandIns/NetworkFacade.h"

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
