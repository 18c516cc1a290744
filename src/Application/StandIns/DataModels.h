#pragma once
// Stand-ins for the pack data model and the voice data model (see README.md
// here): both exist so that the facade can build and own them; neither opens
// a pack or a voice yet.

#include "Include/Database/Interfaces.h"

#include <QObject>

namespace Application {

class InstallTarget;

class DataModelPack : public QObject {
    Q_OBJECT
public:
    DataModelPack(InstallTarget &target, Database::IStorage &waves) : m_target(target), m_waves(waves) {}

private:
    InstallTarget &m_target;
    Database::IStorage &m_waves;
};

class DataModelVoice : public QObject {
    Q_OBJECT
public:
    // The wave store (the user-wave data source) and the install-target store.
    DataModelVoice(Database::IStorage &waves, Database::IStorage &targets) : m_waves(waves), m_targets(targets) {}

    bool isOpen() const { return false; }

private:
    Database::IStorage &m_waves;
    Database::IStorage &m_targets;
};

} // namespace Application
