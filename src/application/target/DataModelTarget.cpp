#include "DataModelTarget.h"

#include "foundation/core/DataModelProperty.h"
#include "application/network/NetworkFacade.h"

namespace Application {

namespace {

// The group of the instrument store that lists discovered hosts, not an
// instrument.
bool isHostList(const QString &group)
{
    return group.contains(QStringLiteral("HostList"));
}

} // namespace

DataModelTarget::DataModelTarget(QObject *parent) : QObject(parent) {}

const DataModelTarget::Item &DataModelTarget::query(std::uint64_t row) const
{
    static const Item empty;
    return row < m_items.size() ? m_items[row] : empty;
}

std::string DataModelTarget::toSource(const QString &name) const
{
    for (const Item &item : m_items)
        if (item.id == name)
            return item.key;
    for (const Item &item : m_items)
        if (item.name == name)
            return item.key;
    return std::string();
}

std::uint64_t DataModelTarget::toIndex(const QString &instrumentID) const
{
    for (std::uint64_t row = 0; row < m_items.size(); ++row)
        if (m_items[row].id == instrumentID)
            return row;
    return m_items.size();
}

void DataModelTarget::open(DataModelProperty *instruments)
{
    m_instruments = instruments;
    m_items.clear();
    if (instruments != nullptr && instruments->isOpen()) {
        const INetworkFacade *network = NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
        for (const QString &group : instruments->child(QString())) {
            if (group.isEmpty() || isHostList(group))
                continue;
            Item item;
            item.key = group.toLocal8Bit().toStdString();
            item.id = group;
            item.name = network->getModelNameBy(group);
            m_items.push_back(std::move(item));
        }
    }
    emit reset(*this);
}

template <>
ICommandFacade<DataModelTarget::Command::Open> &DataModelTarget::command(DataModelTarget::Command::Open) const
{
    using Tag = Command::Open;
    return m_commands.get<Tag>([this] {
        return makeBody<Tag>([this](CommandContext<Tag> &context) {
            const_cast<DataModelTarget *>(this)->open(context.argument);
        });
    });
}

template <>
ICommandFacade<DataModelTarget::Command::DeleteTarget> &DataModelTarget::command(DataModelTarget::Command::DeleteTarget) const
{
    return m_commands.get<Command::DeleteTarget>([] { return CommandFacade<Command::DeleteTarget>::Body(); });
}

template <>
ICommandFacade<DataModelTarget::Command::ImportTarget> &DataModelTarget::command(DataModelTarget::Command::ImportTarget) const
{
    return m_commands.get<Command::ImportTarget>([] { return CommandFacade<Command::ImportTarget>::Body(); });
}

template <>
ICommandFacade<DataModelTarget::Command::SearchTarget> &DataModelTarget::command(DataModelTarget::Command::SearchTarget) const
{
    return m_commands.get<Command::SearchTarget>([] { return CommandFacade<Command::SearchTarget>::Body(); });
}

} // namespace Application
