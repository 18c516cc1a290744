#pragma once
// One install target's record in the install-target store: its key (the
// instrument ID), what the instrument link knows of the instrument (model,
// spec, installation-data identification, MIDI connection), the list of user
// waves selected for it and the stored records of waves installed on it.

#include "Spec.h"
#include "database/PropertyTree.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Application {
namespace Target {

class Proxy {
public:
    // Keeps the store and the key and brings itself up to date.
    Proxy(Database::IStorage &targets, const std::string &key);

    // Asks the instrument link for the model and the instrument record of
    // the key and refreshes the spec and the health from them.
    Proxy &sync();

    const std::string &key() const { return m_key; }
    const std::string &modelName() const { return m_spec.model; }
    const Spec &spec() const { return m_spec; }
    int binType() const { return m_spec.romType; }
    // The instrument's current installation-data identification; 0 for none.
    std::uint32_t installDataIdentification() const { return m_installDataIdentification; }
    // Whether the model's voices can be previewed live over MIDI.
    bool isLivePreviewAvailable() const { return m_livePreview; }
    bool isConnectedViaMIDI() const { return m_connectedViaMIDI; }
    // Whether the model is one the application knows.
    bool isHealthy() const { return m_healthy; }

    // The blob "<key>/<number>"; none for 0 or an empty key.
    std::shared_ptr<Database::IBlob> query(std::uint32_t number) const;
    // The stored installed-wave record of the current installation.
    std::shared_ptr<Database::IBlob> installedWaves() const { return query(m_installDataIdentification); }
    // The target's list of selected user waves ("Database/Exterior/Targets/
    // UserWaves", default ".userWaves"); none when the store gives no table.
    std::shared_ptr<Database::PropertyTreeList> selectedWaves() const;

    // Appends the selected user waves (keys of `waves`) of which a wave file
    // is not registered by the installed-wave record; answers `out`.
    std::vector<std::string> *pendingWaves(const Database::IStorage &waves, std::vector<std::string> *out) const;
    // The same over the facade's user-wave store (nothing without one).
    std::vector<std::string> *pendingWaves(std::vector<std::string> *out) const;
    // The keys, in order, that the record does not register (all of them
    // without a readable record).
    static std::vector<std::string> pendingWaves(const std::vector<std::string> &keys,
                                                 const std::shared_ptr<Database::IBlob> &record);

private:
    Database::IStorage &m_targets;
    std::string m_key;
    Spec m_spec;
    std::uint32_t m_installDataIdentification = 0;
    bool m_livePreview = false;
    bool m_connectedViaMIDI = false;
    bool m_healthy = false;
};

// Makes the target's record, its pack in the install-target store titled
// with its key, when the store holds none; false when it cannot be made.
bool activate(Database::IStorage &targets, const std::string &key);

// The names of the target's tables, from the settings.
std::string userWavesTableName();
std::string selectionTableName();

} // namespace Target
} // namespace Application
