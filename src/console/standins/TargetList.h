#pragma once
// Stand-in (see README.md here) for the rows of the install-target list
// model, whose list operations come with the install targets: the known
// instruments are the sections of the instrument store that the list model
// was opened with ("HostList" aside), each with its key (the instrument ID),
// its model name and its id, read from the store as they stand.

#include <QString>

#include <cstdint>
#include <string>

namespace Application {
class DataModelTarget;
}

namespace CLI {

class TargetList {
public:
    struct Item {
        std::string key;
        QString name;
        QString id;
    };

    explicit TargetList(const Application::DataModelTarget &model);

    std::uint64_t size() const;
    // The row's item; an empty item beyond the end.
    Item query(std::uint64_t row) const;
    // The target key of the row; the empty key beyond the end.
    std::string toSource(std::uint64_t row) const { return query(row).key; }

private:
    const Application::DataModelTarget &m_model;
};

} // namespace CLI
