#include "Proxy.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "InstalledWaves.h"
#include "database/KeyRules.h"
#include "application/waves/WavesDataSource.h"
#include "model-specs/ModelSpec.h"

namespace Application {
namespace Target {

namespace {

std::string tableName(const char *setting, const char *fallback)
{
    const QString defaultName = QString::fromLatin1(fallback);
    const QString name =
        Facade::exists() ? Facade::instance().custom<QString>(QString::fromLatin1(setting), defaultName) : defaultName;
    return name.toLocal8Bit().toStdString();
}

} // namespace

std::string userWavesTableName()
{
    return tableName("Database/Exterior/Targets/UserWaves", ".userWaves");
}

std::string selectionTableName()
{
    return tableName("Database/Exterior/Targets/Selection", ".selection");
}

bool activate(Database::IStorage &targets, const std::string &key)
{
    if (key.empty() || !Database::KeyRules::isValidComponent(key))
        return false;
    if (targets.query(key))
        return true;
    const std::shared_ptr<Database::IBlob> pack = targets.insert(std::string(), Database::Tag(key, "", "", ""));
    if (!pack || pack->key() != key) {
        if (pack)
            targets.erase(pack->key());
        return false;
    }
    targets.commit();
    return true;
}

Proxy::Proxy(Database::IStorage &targets, const std::string &key) : m_targets(targets), m_key(key)
{
    sync();
}

Proxy &Proxy::sync()
{
    namespace ModelSpec = Instrument::ModelSpec;
    const INetworkFacade *network = NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    const QString id = QString::fromLocal8Bit(m_key.c_str());
    const std::string model = m_key.empty() ? std::string() : network->getModelNameBy(id).toLocal8Bit().toStdString();
    m_spec = Spec::of(model, m_key.empty() ? 0 : network->getVoiceWaveRomSizeBy(id));
    m_installDataIdentification = m_key.empty() ? 0 : network->getInstallDataIdentificationBy(id);
    m_livePreview = ModelSpec::available(model, ModelSpec::Function::CustomVoice);
    m_connectedViaMIDI = !m_key.empty() && network->getConnectedStatusViaMIDIBy(id);
    m_healthy = ModelSpec::available(model);
    return *this;
}

std::shared_ptr<Database::IBlob> Proxy::query(std::uint32_t number) const
{
    if (number == 0 || m_key.empty())
        return nullptr;
    return m_targets.query(m_key + "/" + std::to_string(number));
}

std::shared_ptr<Database::PropertyTreeList> Proxy::selectedWaves() const
{
    if (m_key.empty())
        return nullptr;
    const std::shared_ptr<Database::IBlob> table = m_targets.table(m_key, userWavesTableName());
    if (!table)
        return nullptr;
    return std::make_shared<Database::PropertyTreeList>(table);
}

std::vector<std::string> *Proxy::pendingWaves(const Database::IStorage &waves, std::vector<std::string> *out) const
{
    const std::shared_ptr<Database::PropertyTreeList> list = selectedWaves();
    if (!list || out == nullptr)
        return out;
    std::vector<std::string> keys;
    list->childs(&keys);
    if (keys.empty())
        return out;
    const InstalledWaves installed(installedWaves());
    for (const std::string &key : keys) {
        const std::shared_ptr<Database::IBlob> wave = waves.query(key);
        if (!wave)
            continue;
        std::vector<std::string> vsfKeys;
        Waves::DataSource::toVsfKey(*wave, vsfKeys);
        for (const std::string &vsfKey : vsfKeys) {
            if (!installed.isRegistered(vsfKey)) {
                out->push_back(key);
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> *Proxy::pendingWaves(std::vector<std::string> *out) const
{
    if (!Facade::exists() || !Facade::instance().data.source.wave)
        return out;
    return pendingWaves(*Facade::instance().data.source.wave, out);
}

std::vector<std::string> Proxy::pendingWaves(const std::vector<std::string> &keys,
                                             const std::shared_ptr<Database::IBlob> &record)
{
    const InstalledWaves installed(record);
    std::vector<std::string> out;
    for (const std::string &key : keys)
        if (!installed.isRegistered(key))
            out.push_back(key);
    return out;
}

} // namespace Target
} // namespace Application
