#pragma once
// Stand-in for the voice data model (see README.md here): it exists so that
// the facade can build and own it; no voice opens yet. The pack data model
// is real (Application/Pack/DataModelPack.h).

#include "foundation/Store/Interfaces.h"

#include <QObject>

namespace Application {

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
