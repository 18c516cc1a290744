#include "Facade.h"

#include "MIDIDevice.h"
#include "foundation/soft-synth/MIDIPortFactory.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/WriteFailure.h"
#include "application/root/DataModelRoot.h"
#include "application/pack/DataModelPack.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/target/DataModelTarget.h"
#include "application/target/InstallTarget.h"
#include "application/network/NetworkFacade.h"
#include "application/waves/DataModelWave.h"
#include "application/waves/WavesDataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "database/Unofficial.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QMessageLogger>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Application {

namespace {

Facade *registered = nullptr;

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function, "default");
}

// The proxies of install targets, one per key for the rest of the process.
std::map<QString, std::shared_ptr<Target::Proxy>> &proxies()
{
    static std::map<QString, std::shared_ptr<Target::Proxy>> map;
    return map;
}

// The folder and a name joined with one "/" (none after a trailing "/"); a
// name that begins with "/" still lands inside the folder.
QString toPath(const QString &folder, const QString &name)
{
    std::string path = IO::FileSystem::toPath(folder);
    IO::FileSystem::Path::append(path, IO::FileSystem::toPath(name));
    return QString::fromLocal8Bit(path.c_str());
}

void fail(const char *key)
{
    throw std::runtime_error(key);
}

template <typename T>
T convertCustom(const std::shared_ptr<DataModelProperty::Settings> &custom, const QString &key, const T &fallback)
{
    if (!custom || !custom->contains(key))
        return fallback;
    QVariant value = custom->value(key, QVariant::fromValue(fallback));
    if (value.canConvert<T>() && value.convert(qMetaTypeId<T>()))
        return value.value<T>();
    return T();
}

} // namespace

Facade::Data::Data() = default;
Facade::Data::~Data() = default;

Facade::Facade(const Environment &environmentRecord, QClipboard *systemClipboard)
    : Facade(environmentRecord, systemClipboard, Stores())
{
}

Facade::Facade(const Environment &environmentRecord, QClipboard *systemClipboard, Stores stores)
    : environment(environmentRecord), clipboard(systemClipboard), m_stores(std::move(stores))
{
    if (registered != nullptr)
        throw std::logic_error("Facade::instance");
    registered = this;
}

Facade::~Facade()
{
    // A compile under way reads the stores and waves the models below hold:
    // it ends before any of them goes.
    if (data.target)
        data.target->haltCompiles();
    QObject::disconnect(m_searchEnd);
    NetworkInstanceReferencer *referencer = NetworkInstanceReferencer::getInstance(nullptr);
    if (referencer->hasFacade())
        referencer->getFacade()->setValiditySearchHostInformationViaMIDI(false);
    midiInDevice.reset();
    midiOutDevice.reset();
    try {
        if (Clipboard::isOwn(clipboard))
            Database::Manipulator::purge(clipboard, [](Database::IStorage &store) { Database::Manipulator::clear(store); });
    } catch (const std::exception &e) {
        logger(Q_FUNC_INFO).critical("%s", e.what());
    }
    data.model.voice.reset();
    data.model.pack.reset();
    data.model.root.reset();
    data.model.target.reset();
    data.target.reset();
    // The proxies read the install-target store: they go before it does.
    proxies().clear();
    registered = nullptr;
}

Facade &Facade::instance()
{
    if (registered == nullptr)
        throw std::logic_error("Facade::instance");
    return *registered;
}

bool Facade::exists()
{
    return registered != nullptr;
}

template <>
QString Facade::custom<QString>(const QString &key, const QString &defaultValue) const
{
    if (!m_custom || !m_custom->contains(key))
        return defaultValue;
    return m_custom->value(key, defaultValue).toString();
}

void Facade::reloadCustom() const
{
    if (m_custom)
        m_custom->sync();
}

template <>
int Facade::custom<int>(const QString &key, const int &defaultValue) const
{
    return convertCustom<int>(m_custom, key, defaultValue);
}

template <>
long long Facade::custom<long long>(const QString &key, const long long &defaultValue) const
{
    return convertCustom<long long>(m_custom, key, defaultValue);
}

template <>
unsigned int Facade::custom<unsigned int>(const QString &key, const unsigned int &defaultValue) const
{
    return convertCustom<unsigned int>(m_custom, key, defaultValue);
}

template <>
QVariant Facade::custom<QVariant>(const QString &key, const QVariant &defaultValue) const
{
    if (!m_custom || !m_custom->contains(key))
        return defaultValue;
    return m_custom->value(key, defaultValue);
}

Target::Proxy &Facade::target(const QString &key) const
{
    std::shared_ptr<Target::Proxy> &proxy = proxies()[key];
    if (proxy)
        return proxy->sync();
    if (!data.source.target)
        throw std::logic_error("Facade::target");
    proxy = std::make_shared<Target::Proxy>(*data.source.target, key.toLocal8Bit().toStdString());
    return *proxy;
}

void Facade::signature(const std::shared_ptr<DataModelProperty::Settings> &settings)
{
    if (!settings || QCoreApplication::instance() == nullptr)
        return;
    const QString version = QCoreApplication::applicationVersion();
    settings->setValue(QStringLiteral("Application/Version"), version);
    settings->setValue(QStringLiteral("Database/Version"), version);
}

void Facade::verifyProfile(const std::shared_ptr<DataModelProperty::Settings> &, const QString &) {}

void Facade::initialize()
{
    command<Command::Initialize>()();
    m_commands.drop<Command::Initialize>();
}

void Facade::requiresTimeInitialize()
{
    updateHostListAndRenewInstrumentInformation();
}

void Facade::updateHostListAndRenewInstrumentInformation()
{
    INetworkFacade *network = NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    QObject::disconnect(m_searchEnd);
    m_searchingInstruments = true;
    m_searchEnd = QObject::connect(network, &INetworkFacade::emitFinishedRenewInstrumentInformation,
                                   [this] { instrumentSearchEnded(); });
    network->updateHostListAndRenewInstrumentInformation();
}

int Facade::instrumentSearchBoundMs() const
{
    const Network::LinkSettings settings = NetworkFacade::linkSettings();
    return int(std::min<qint64>(qint64(settings.discoveryWindowMs) + settings.exchangeTimeoutMs,
                                std::numeric_limits<int>::max()));
}

void Facade::instrumentSearchEnded()
{
    QObject::disconnect(m_searchEnd);
    m_searchingInstruments = false;
    // The install targets list what the refresh found, unless the list was
    // closed meanwhile (device-close): it stays so.
    if (data.model.target && data.model.target->instruments() != nullptr && instruments.isOpen()) {
        auto &open = data.model.target->command<DataModelTarget::Command::Open>();
        if (open)
            open(&instruments);
    }
}

bool Facade::awaitInstrumentSearch(int ms, const std::function<bool()> &stop)
{
    if (!m_searchingInstruments)
        return true;
    QEventLoop loop;
    const QMetaObject::Connection end = QObject::connect(
        NetworkInstanceReferencer::getInstance(nullptr)->getFacade(),
        &INetworkFacade::emitFinishedRenewInstrumentInformation, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer limit;
    if (ms >= 0) {
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(ms);
    }
    QTimer watch;
    if (stop) {
        QObject::connect(&watch, &QTimer::timeout, &loop, [&loop, &stop] {
            if (stop())
                loop.quit();
        });
        watch.start(50);
    }
    if (m_searchingInstruments && !(stop && stop()))
        loop.exec();
    QObject::disconnect(end);
    return !m_searchingInstruments;
}

template <>
ICommandFacade<Facade::Command::Initialize> &Facade::command(Facade::Command::Initialize)
{
    using Tag = Command::Initialize;
    return m_commands.get<Tag>([this] { return makeBody<Tag>([this](CommandContext<Tag> &) { initializeBody(); }); });
}

template <>
ICommandFacade<Facade::Command::Input> &Facade::command(Facade::Command::Input)
{
    using Tag = Command::Input;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>(
            [this](CommandContext<Tag> &context) { choosePort(midiIn.get(), midiInDevice.get(), context.argument); });
    });
}

template <>
ICommandFacade<Facade::Command::Output> &Facade::command(Facade::Command::Output)
{
    using Tag = Command::Output;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>(
            [this](CommandContext<Tag> &context) { choosePort(midiOut.get(), midiOutDevice.get(), context.argument); });
    });
}

void Facade::choosePort(ParameterFacade *parameter, SoftSynth::IMIDIDevice *port, const QString &name)
{
    if (!parameter || !port) {
        logger(Q_FUNC_INFO).warning("no MIDI port to choose %s for", qUtf8Printable(name));
        return;
    }
    parameter->setText(name);
}

namespace {

// Opens a folder store of one configuration under the profile folder.
template <typename Config>
struct StorageFactory {
    static QString folderOf(const Facade &facade)
    {
        const QString name = facade.custom<QString>(QString::fromLatin1(Config::settingKey()),
                                                    QString::fromLatin1(Config::defaultFolder()));
        return toPath(facade.environment.profileLocation, name);
    }

    static std::shared_ptr<Database::IStorage> make(const Facade &facade, QString *folder)
    {
        *folder = folderOf(facade);
        std::shared_ptr<Database::IStorage> store;
        try {
            store = Database::Factory::localStorage<IO::FileSystem, Config>(IO::FileSystem::toPath(*folder),
                                                                            facade.replaceObserver());
        } catch (const std::exception &e) {
            logger(Q_FUNC_INFO).critical("%s %s", qUtf8Printable(*folder), e.what());
            return nullptr;
        }
        // A store whose folder could not be made holds nothing and keeps
        // nothing: it counts as no store.
        if (store && !IO::FileSystem::isDirectory(IO::FileSystem::toPath(*folder)))
            store.reset();
        if (!store)
            logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(*folder));
        return store;
    }
};

template <typename T, typename Make>
void replace(std::unique_ptr<T> &member, Make make, const char *key)
{
    member.reset();
    member = make();
    if (!member)
        fail(key);
}

} // namespace

void Facade::initializeBody()
{
    openProfile();
    closeModels();
    openStores();
    makeModels();
    openModels();
    openMidiPorts();
}

// The profile folder, its preferences, its signature and the instrument list.
void Facade::openProfile()
{
    if (QCoreApplication::instance() == nullptr)
        fail("app.init");

    QDir().mkpath(environment.profileLocation);
    preference.open(toPath(environment.profileLocation, QCoreApplication::applicationName() + QStringLiteral(".ini")));
    m_custom = preference.settings(QStringLiteral("Custom"));
    verifyProfile(preference.settings(QString()), environment.profileLocation);
    signature(preference.settings(QString()));
    instruments.open(toPath(environment.profileLocation,
                            custom<QString>(QStringLiteral("Database/Exterior/Instruments"), QStringLiteral("Instruments.ini"))));
}

// Models of an earlier run read the stores about to be replaced: they go
// first, in the order the destructor uses.
void Facade::closeModels()
{
    data.model.wave.reset();
    data.model.voice.reset();
    data.model.pack.reset();
    data.model.root.reset();
    data.model.target.reset();
    data.target.reset();
}

// The pack, target and wave stores, each in its folder under the profile.
void Facade::openStores()
{
    using namespace Config::LocalStorage;
    QString folder;
    data.source.pack.reset();
    {
        std::shared_ptr<Database::IStorage> store = m_stores.packs;
        if (store)
            folder = StorageFactory<Packs>::folderOf(*this);
        else
            store = StorageFactory<Packs>::make(*this, &folder);
        data.source.pack = std::make_shared<DataSource>(store);
    }
    if (!data.source.pack)
        fail("data.source.pack");
    Database::Unofficial::setBaseDirectory(folder);
    m_storeFolders = QStringList{folder};

    data.source.target = StorageFactory<Targets>::make(*this, &folder);
    if (!data.source.target)
        fail("data.source.target");
    m_storeFolders << folder;

    data.source.wave.reset();
    {
        const std::shared_ptr<Database::IStorage> store = StorageFactory<Config::LocalStorage::Waves>::make(*this, &folder);
        if (!store)
            fail("data.source.wave");
        m_storeFolders << folder;
        data.source.wave = std::make_shared<Application::Waves::DataSource>(store);
    }
    if (!data.source.wave)
        fail("data.source.wave");
    // A write that fails under these folders is on the library's disk.
    for (const QString &store : m_storeFolders)
        IO::WriteFailure::addLibraryFolder(QFile::encodeName(store).toStdString());
}

// The install target and the data models over the stores.
void Facade::makeModels()
{
    replace(data.target,
            [this] { return std::make_unique<InstallTarget>(*data.source.target, *data.source.pack, *data.source.wave); },
            "data.target");
    replace(data.model.target, [] { return std::make_unique<DataModelTarget>(nullptr); }, "data.model.target");
    replace(data.model.root, [this] { return std::make_unique<DataModelRoot>(*data.target, *data.source.wave); },
            "data.model.root");
    replace(data.model.pack, [this] { return std::make_unique<DataModelPack>(*data.target, *data.source.wave); },
            "data.model.pack");
    replace(data.model.voice,
            [this] { return std::make_unique<DataModelVoice>(*data.source.wave, *data.source.target); },
            "data.model.voice");
    replace(data.model.wave,
            [this] { return std::make_unique<DataModelWave>(*data.source.wave, *data.source.target, *data.target); },
            "data.model.wave");
    // The open voice follows its item: a change of the library or of the
    // open pack that took the item from its pack closes it.
    QObject::connect(data.model.root.get(), &DataModelRoot::reset, data.model.voice.get(), &DataModelVoice::followItem);
    QObject::connect(data.model.pack.get(), &DataModelPack::reset, data.model.voice.get(), &DataModelVoice::followItem);
}

// The library, the instrument list and the target opened in their models.
void Facade::openModels()
{
    {
        auto &open = data.model.root->command<DataModelRoot::Command::Open>();
        if (!open)
            fail("data.model.root.command.open");
        open(data.source.pack.get());
    }
    {
        auto &open = data.model.target->command<DataModelTarget::Command::Open>();
        if (!open)
            fail("data.model.target.coomand.open");
        open(&instruments);
    }
    {
        auto &open = data.target->command<InstallTarget::Command::Open>();
        if (!open)
            fail("data.target.command.open");
        open(std::string());
    }
}

// The MIDI ports, on the devices the soft-synth settings name.
void Facade::openMidiPorts()
{
    const std::shared_ptr<DataModelProperty::Settings> softSynth = preference.settings(QStringLiteral("SoftSynth"));
    if (!softSynth)
        fail("pref IniSpec::SoftSynth::root");

    midiInDevice = SoftSynth::createMIDIIn();
    if (!midiInDevice)
        fail("Lack of memory to create midiInDevice");
    midiIn = std::make_shared<ParameterFacade>(Detail::MIDIDevice(midiInDevice, softSynth, QStringLiteral("MIDI In Driver")),
                                               QStringLiteral("MIDI Input"), nullptr);
    if (!midiIn)
        fail("Lack of memory to create midiIn");
    const QString inName = softSynth->value(QStringLiteral("MIDI In Driver"), QString()).toString();
    if (!inName.isEmpty() && !midiInDevice->setDeviceName(inName.toLocal8Bit().toStdString()))
        logger(Q_FUNC_INFO).debug("%s", qUtf8Printable(inName));

    midiOutDevice = SoftSynth::createMIDIOut();
    if (!midiOutDevice)
        fail("Lack of memory to create midiOutDevice");
    midiOut = std::make_shared<ParameterFacade>(
        Detail::MIDIDevice(midiOutDevice, softSynth, QStringLiteral("MIDI Out Driver")), QStringLiteral("MIDI Output"),
        nullptr);
    if (!midiOut)
        fail("Lack of memory to create midiOut");
    const QString outName = softSynth->value(QStringLiteral("MIDI Out Driver"), QString()).toString();
    if (!outName.isEmpty() && !midiOutDevice->setDeviceName(outName.toLocal8Bit().toStdString()))
        logger(Q_FUNC_INFO).debug("%s", qUtf8Printable(outName));
}

} // namespace Application
