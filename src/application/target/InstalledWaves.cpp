#include "InstalledWaves.h"

#include "application/voice/VsfStreams.h"
#include "vsf/voicerom/vsf_waverom_cache.h"

namespace Application {
namespace Target {

struct InstalledWaves::Cache {
    VSF::WaveRomCache cache;
};

InstalledWaves::InstalledWaves(const std::shared_ptr<Database::IBlob> &record) : m_cache(std::make_unique<Cache>())
{
    if (!record)
        return;
    const std::shared_ptr<std::istream> in = record->reader();
    if (!in)
        return;
    VsfParts::XmlReader reader(*in);
    m_loaded = m_cache->cache.load(reader);
}

InstalledWaves::~InstalledWaves() = default;

bool InstalledWaves::isRegistered(const std::string &vsfKey) const
{
    return m_loaded && m_cache->cache.isRegistered(vsfKey);
}

std::uint64_t InstalledWaves::downloadEnd() const
{
    return m_loaded ? m_cache->cache.downloadEnd() : 0;
}

std::uint64_t InstalledWaves::streamEnd() const
{
    return m_loaded ? m_cache->cache.streamEnd() : 0;
}

} // namespace Target
} // namespace Application
