#include "Application/StandIns/InstallTarget.h"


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

} // namespace Application
