#include "console/standins/TargetList.h"

#include "Application/Core/DataModelProperty.h"
#include "Application/StandIns/InstallTarget.h"

#include <QStringList>

namespace CLI {

namespace {

QStringList sections(const Application::DataModelTarget &model)
{
    QStringList names;
    if (const Application::DataModelProperty *store = model.instruments()) {
        for (const QString &group : store->query<QStringList>(QString())) {
            if (!group.contains(QLatin1String("HostList")))
                names << group;
        }
    }
    return names;
}

} // namespace

TargetList::TargetList(const Application::DataModelTarget &model) : m_model(model) {}

std::uint64_t TargetList::size() const
{
    return static_cast<std::uint64_t>(sections(m_model).size());
}

TargetList::Item TargetList::query(std::uint64_t row) const
{
    const QStringList names = sections(m_model);
    if (row >= static_cast<std::uint64_t>(names.size()))
        return Item();
    const QString &group = names.at(static_cast<int>(row));
    const Application::DataModelProperty &store = *m_model.instruments();
    return Item{group.toLocal8Bit().toStdString(), store.query(group, QStringLiteral("ModelName")).text(),
                store.query(group, QStringLiteral("ID")).text()};
}

} // namespace CLI
