#include "Application/PackCompiler/InstallationFile.h"

namespace Application {

namespace {

std::uint64_t roundUp(std::uint64_t value, std::uint64_t alignment)
{
    if (alignment == 0)
        return value;
    const std::uint64_t rest = value % alignment;
    return rest == 0 ? value : value + (alignment - rest);
}

struct Extent {
    std::uint64_t keep;
    std::uint64_t all;
};

Extent extentOf(const PackCompiler::VoiceWaveSizes &sizes, std::uint64_t alignment)
{
    const std::uint64_t add = roundUp(sizes.toAdd, alignment);
    return {add + roundUp(sizes.installedUsed, alignment),
            add + roundUp(sizes.installedUsed + sizes.installedUnused, alignment)};
}

} // namespace

bool PackCompiler::VoiceWaveSizes::over(std::uint64_t capacity, std::uint64_t alignment) const
{
    return extentOf(*this, alignment).keep > capacity;
}

PackCompiler::VoiceWaveSizes PackCompiler::VoiceWaveSizes::wrap(std::uint64_t capacity, std::uint64_t alignment) const
{
    const Extent extent = extentOf(*this, alignment);
    if (extent.keep <= capacity && extent.all <= capacity)
        return *this;
    VoiceWaveSizes rewritten;
    rewritten.toAdd = extent.keep;
    return rewritten;
}

bool PackCompiler::VoiceWaveSizes::needsPurge(std::uint64_t capacity, std::uint64_t alignment) const
{
    const Extent extent = extentOf(*this, alignment);
    if (extent.keep <= capacity && extent.all <= capacity)
        return false;
    return !(extent.keep == toAdd && installedUsed == 0 && installedUnused == 0);
}

bool PackCompilerSettings::isWorkableOnMemory(std::int32_t limitSetting, std::uint64_t wholeWaveKiB)
{
    const std::uint64_t limit = static_cast<std::uint64_t>(static_cast<std::int64_t>(limitSetting));
    return wholeWaveKiB * 1024u < limit;
}

} // namespace Application
