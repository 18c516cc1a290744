#include "Application/StandIns/InstallTarget.h"

#include "Application/Facade/Facade.h"

namespace Application {

InstallTarget::InstallTarget(Database::IStorage &targets, const DataSource &packs, const Database::IStorage &waves)
    : m_targets(targets), m_packs(packs), m_waves(waves)
{
}

template <>
ICommandFacade<InstallTarget::Command::Open> &InstallTarget::command(InstallTarget::Command::Open) const
{
    using Tag = Command::Open;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>([this](CommandContext<Tag> &) {
            // No key can be activated yet: every key gives the empty target.
            auto *self = const_cast<InstallTarget *>(this);
            self->m_key.clear();
            emit self->reset(*self);
        });
    });
}

bool InstallTarget::query(const Database::KeyType &) const
{
    return false;
}

bool InstallTarget::selectable(const Database::KeyType &) const
{
    return false;
}

void InstallTarget::select(const Database::KeyType &) {}

void InstallTarget::unselect(const Database::KeyType &) {}

template <>
ICommandFacade<DataModelTarget::Command::Open> &DataModelTarget::command(DataModelTarget::Command::Open) const
{
    using Tag = Command::Open;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>([this](CommandContext<Tag> &context) { m_instruments = context.argument; });
    });
}

namespace Target {

Proxy::Proxy(Database::IStorage &targets, const std::string &key) : m_targets(targets), m_key(key)
{
    sync();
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
    const QString fallback = QStringLiteral(".userWaves");
    const QString name = Facade::exists()
                             ? Facade::instance().custom<QString>(QStringLiteral("Database/Exterior/Targets/UserWaves"), fallback)
                             : fallback;
    const std::shared_ptr<Database::IBlob> table = m_targets.table(m_key, name.toLocal8Bit().toStdString());
    if (!table)
        return nullptr;
    return std::make_shared<Database::PropertyTreeList>(table);
}

} // namespace Target
} // namespace Application
