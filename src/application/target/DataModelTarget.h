#pragma once
// The list of install targets: one row per instrument of the instrument
// store ("Instruments.ini"), keyed by its instrument ID, named by its model.

#include "application/command/CommandFacade.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace Application {

class DataModelProperty;

class DataModelTarget : public QObject {
    Q_OBJECT
public:
    struct Command {
        // Empties the list and, given an instrument store, fills it again.
        struct Open {
            using ArgumentType = DataModelProperty *;
            using ProgressType = Progress::Type::Standard;
        };
        // These three have no body: they are never available.
        struct DeleteTarget {
            using ArgumentType = unsigned long;
            using ProgressType = Progress::Type::Standard;
        };
        struct ImportTarget {
            using ArgumentType = QString;
        };
        struct SearchTarget {
            using ArgumentType = void;
        };
    };

    struct Item {
        std::string key;   // the target key: the instrument ID
        QString name;      // the model name the instrument link knows
        QString id;        // the instrument ID
    };

    explicit DataModelTarget(QObject *parent = nullptr);

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag = Tag()) const;

    // The instrument store the last Open was given (null after Open(null)).
    DataModelProperty *instruments() const { return m_instruments; }

    std::uint64_t size() const { return m_items.size(); }
    // The row's item; a shared empty item beyond the end.
    const Item &query(std::uint64_t row) const;
    // The target key of the row; the empty key beyond the end.
    std::string toSource(std::uint64_t row) const { return query(row).key; }
    // The target key of the instrument of that ID, else of the first whose
    // model has that name; empty when none matches.
    std::string toSource(const QString &name) const;
    // The row of the instrument with that ID; size() when none.
    std::uint64_t toIndex(const QString &instrumentID) const;

signals:
    void reset(const Application::DataModelTarget &model);

private:
    void open(DataModelProperty *instruments);

    mutable DataModelProperty *m_instruments = nullptr;
    std::vector<Item> m_items;
    CommandSlots m_commands;
};

template <>
ICommandFacade<DataModelTarget::Command::Open> &DataModelTarget::command(DataModelTarget::Command::Open) const;
template <>
ICommandFacade<DataModelTarget::Command::DeleteTarget> &DataModelTarget::command(DataModelTarget::Command::DeleteTarget) const;
template <>
ICommandFacade<DataModelTarget::Command::ImportTarget> &DataModelTarget::command(DataModelTarget::Command::ImportTarget) const;
template <>
ICommandFacade<DataModelTarget::Command::SearchTarget> &DataModelTarget::command(DataModelTarget::Command::SearchTarget) const;

} // namespace Application
