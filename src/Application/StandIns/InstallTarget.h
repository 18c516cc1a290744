#pragma once
// Stand-ins for the install targets (see README.md here): the selected
// install target, the list of install targets and the record of one target
// in the install-target store. None of them knows an instrument yet: the
// install target is always the empty target, which selects nothing.

#include "Application/Command/CommandFacade.h"
#include "Database/DataSource.h"
#include "Database/PropertyTree.h"
#include "Include/Database/Interfaces.h"

#include <QObject>

#include <memory>
#include <string>

namespace Application {

class DataModelProperty;

class InstallTarget : public QObject {
    Q_OBJECT
public:
    struct Command {
        struct Open {
            using ArgumentType = std::string;
            using ProgressType = Progress::Type::Standard;
        };
    };

    InstallTarget(Database::IStorage &targets, const DataSource &packs, const Database::IStorage &waves);

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag = Tag()) const;

    // The key of the selected target; empty for the empty target.
    const std::string &key() const { return m_key; }

    // The empty target selects nothing and can take nothing.
    virtual bool query(const Database::KeyType &key) const;
    virtual bool selectable(const Database::KeyType &key) const;
    virtual void select(const Database::KeyType &key);
    virtual void unselect(const Database::KeyType &key);

signals:
    void reset(const Application::InstallTarget &target);
    void add(const Database::KeyType &key);
    void remove(const Database::KeyType &key);

protected:
    Database::IStorage &m_targets;
    const DataSource &m_packs;
    const Database::IStorage &m_waves;
    std::string m_key;

private:
    CommandSlots m_commands;
};

template <>
ICommandFacade<InstallTarget::Command::Open> &InstallTarget::command(InstallTarget::Command::Open) const;

class DataModelTarget : public QObject {
    Q_OBJECT
public:
    struct Command {
        struct Open {
            using ArgumentType = DataModelProperty *;
            using ProgressType = Progress::Type::Standard;
        };
    };

    explicit DataModelTarget(QObject *parent = nullptr) : QObject(parent) {}

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag = Tag()) const;

    // The file of instrument records the Open command was given.
    DataModelProperty *instruments() const { return m_instruments; }

private:
    mutable DataModelProperty *m_instruments = nullptr;
    CommandSlots m_commands;
};

template <>
ICommandFacade<DataModelTarget::Command::Open> &DataModelTarget::command(DataModelTarget::Command::Open) const;

namespace Target {

// One install target's record in the install-target store.
class Proxy {
public:
    Proxy(Database::IStorage &targets, const std::string &key);

    // Without the instrument link there is nothing to refresh.
    Proxy &sync() { return *this; }
    const std::string &key() const { return m_key; }
    // The blob "<key>/<number>"; none for 0 or an empty key.
    std::shared_ptr<Database::IBlob> query(std::uint32_t number) const;
    // The target's list of selected user waves, "Database/Exterior/Targets/UserWaves"
    // (default ".userWaves"); none when the store gives no table.
    std::shared_ptr<Database::PropertyTreeList> selectedWaves() const;

private:
    Database::IStorage &m_targets;
    std::string m_key;
};

} // namespace Target
} // namespace Application
