#pragma once
// Stand-in for the selected install target (see README.md here): the empty
// target, which selects nothing and can take nothing. Its questions are
// virtual so a test can give it a selection.

#include "Include/Database/Interfaces.h"

#include <QObject>

namespace Application {
namespace PackStandIn {

class InstallTarget : public QObject {
    Q_OBJECT
public:
    InstallTarget() = default;

    virtual bool query(const Database::KeyType &) const { return false; }
    virtual bool selectable(const Database::KeyType &) const { return false; }
    virtual void select(const Database::KeyType &) {}
    virtual void unselect(const Database::KeyType &) {}

signals:
    void reset(const Application::PackStandIn::InstallTarget &target);
    void add(const Database::KeyType &key);
    void remove(const Database::KeyType &key);
};

} // namespace PackStandIn
} // namespace Application
