#pragma once
// The record of waves already installed on an instrument, as the install
// targets read it: which wave-file keys it registers. An unreadable record
// registers nothing.

#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Application {
namespace Target {

class InstalledWaves {
public:
    // Reads the record; none, or one that does not load, registers nothing.
    explicit InstalledWaves(const std::shared_ptr<Database::IBlob> &record);
    ~InstalledWaves();
    InstalledWaves(const InstalledWaves &) = delete;
    InstalledWaves &operator=(const InstalledWaves &) = delete;

    bool isLoaded() const { return m_loaded; }
    bool isRegistered(const std::string &vsfKey) const;
    // The byte ends of the download and stream areas the record has filled.
    std::uint64_t downloadEnd() const;
    std::uint64_t streamEnd() const;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
    bool m_loaded = false;
};

} // namespace Target
} // namespace Application
