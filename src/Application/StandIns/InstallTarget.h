#pragma once
// Stand-in for the selected install target (see README.md here): it is
// always the empty target, which selects nothing.

#include "Application/Command/CommandFacade.h"
#include "Application/Target/DataModelTarget.h"
#include "Application/Target/Proxy.h"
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

} // namespace Application
