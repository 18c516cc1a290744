#pragma once
// The user waves: every wave is a blob of one pack ("oo") of the Waves store,
// seen outside under its wave key. A voice file names one channel of a wave
// by its VSF key, "<wave key>/<channel>". The store is locked by every
// operation: the pack compiler's worker reads it while the GUI thread writes.

#include "database/RestorePoint.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Application {
namespace Waves {

class DataSource : public Database::IStorage {
public:
    struct Summary {
        std::uint32_t frames = 0;
        std::uint16_t channels = 0;
        std::uint16_t resolution = 0;
        std::uint32_t rate = 0;
        bool oneShot = false;

        explicit operator bool() const { return frames != 0 && channels != 0 && resolution != 0 && rate != 0; }
    };

    explicit DataSource(std::shared_ptr<Database::IStorage> store);
    ~DataSource() override;

    std::shared_ptr<Database::IBlob> table(const Database::KeyType &name,
                                           const Database::StringType &fileName) const override;
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override;
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &pack, const Database::Tag &tag) const override;
    void erase(const Database::KeyType &key) const override;
    DataSource &commit() override;
    DataSource &vacuum() override;

    // One VSF key per channel of a wave with a valid summary.
    static std::vector<std::string> &toVsfKey(const Database::IBlob &blob, std::vector<std::string> &out);
    static std::pair<std::string, std::uint16_t> fromVsfKey(const std::string &text);
    static Summary &summary(std::istream &in, Summary &out);
    static Summary &summary(const Database::IBlob &blob, Summary &out);

    // The pack the waves are items of, made when the store has none yet,
    // for a commit batch on it (Database::CommitBatch: taken under the
    // store's lock); null when none could be made.
    std::shared_ptr<Database::IBlob> wavePack() const;

    // "oo/<wave key>"; the empty key gives "oo".
    static std::string toUnjournaling(const std::string &key);

    // The store's files as they stand (its list of packs and the wave pack,
    // made or not), for a change that may go back whole; null when the
    // store keeps none or they could not be kept.
    std::unique_ptr<Database::IRestorePoint> restorePoint() const;

private:
    std::string insertIf() const;

    std::shared_ptr<Database::IStorage> m_store;
    // Shared with the blobs handed out, which may outlive a call.
    std::shared_ptr<std::recursive_mutex> m_mutex = std::make_shared<std::recursive_mutex>();
};

} // namespace Waves
} // namespace Application
