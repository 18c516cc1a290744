#include "main/standins/Facade.h"

#include "Application/IO/FileSystem.h"
#include "main/standins/NetworkFacade.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <stdexcept>

namespace Application {

namespace {

Facade *theFacade = nullptr;

} // namespace

Facade::Facade(const Environment &environment, QClipboard *clipboard)
    : m_environment(environment), m_clipboard(clipboard), m_property(std::make_unique<DataModelProperty>())
{
    if (theFacade != nullptr)
        throw std::logic_error("Facade::instance");
    theFacade = this;
}

Facade::~Facade()
{
    NetworkInstanceReferencer *referencer = NetworkInstanceReferencer::getInstance(nullptr);
    if (referencer->hasFacade())
        referencer->getFacade()->setValiditySearchHostInformationViaMIDI(false);
    theFacade = nullptr;
}

Facade &Facade::instance()
{
    if (theFacade == nullptr)
        throw std::logic_error("Facade::instance");
    return *theFacade;
}

bool Facade::exists()
{
    return theFacade != nullptr;
}

void Facade::initialize()
{
    using IO::FileSystem;
    FileSystem::Path profile = FileSystem::toPath(m_environment.profileLocation);
    FileSystem::makeDirectory(profile);
    std::string file = profile;
    FileSystem::Path::append(file, FileSystem::toPath(QCoreApplication::applicationName()));
    file += ".ini";
    m_property->open(FileSystem::Path(file).toQString());
}

void Facade::requiresTimeInitialize()
{
    INetworkFacade *network = NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    QEventLoop loop;
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(network, &INetworkFacade::emitFinishedRenewInstrumentInformation, &loop, [&] {
            finished = true;
            loop.quit();
        });
    network->updateHostListAndRenewInstrumentInformation();
    if (!finished)
        loop.exec();
    QObject::disconnect(connection);
}

template <>
QString Facade::custom<QString>(const QString &key, const QString &defaultValue) const
{
    if (!m_property->isOpen())
        return defaultValue;
    const auto custom = m_property->settings(QStringLiteral("Custom"));
    return custom && custom->contains(key) ? custom->value(key).toString() : defaultValue;
}

} // namespace Application
