#include "Application/Target/InstalledWaves.h"

#include "Application/StandIns/WaveRomCache.h"

namespace Application {
namespace Target {

struct InstalledWaves::Cache {
    StandIn::WaveRomCache cache;
};

InstalledWaves::InstalledWaves(const std::shared_ptr<Database::IBlob> &record) : m_cache(std::make_unique<Cache>())
{
    if (!record)
        return;
    const std::shared_ptr<std::istream> in = record->reader();
    if (!in)
        return;
    m_loaded = m_cache->cache.load(*in);
    if (!m_loaded)
        m_cache->cache.clear();
}

InstalledWaves::~InstalledWaves() = default;

bool InstalledWaves::isRegistered(const std::string &vsfKey) const
{
    return m_loaded && m_cache->cache.isRegistered(vsfKey);
}

} // namespace Target
} // namespace Application
