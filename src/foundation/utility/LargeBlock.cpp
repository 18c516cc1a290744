#include "LargeBlock.h"

#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace Application {
namespace Utility {

LargeBlock::LargeBlock(std::size_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kStretch)
        return;
    // Rounded up to whole stretches, and one more to align the start: a
    // large page can back only a stretch that starts on its boundary.
    const std::size_t size = (bytes + kStretch - 1) / kStretch * kStretch;
    const std::size_t mapped = size + kStretch;
    void *const mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(mapping) + kStretch - 1) & ~(kStretch - 1);
#ifdef MADV_HUGEPAGE
    // Refused where the system keeps no large pages: ordinary pages then.
    ::madvise(reinterpret_cast<void *>(start), size, MADV_HUGEPAGE);
#endif
    m_mapping = mapping;
    m_mapped = mapped;
    m_data = reinterpret_cast<char *>(start);
    m_size = size;
}

LargeBlock::~LargeBlock() { release(); }

LargeBlock::LargeBlock(LargeBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapping(std::exchange(other.m_mapping, nullptr)), m_mapped(std::exchange(other.m_mapped, 0))
{
}

LargeBlock &LargeBlock::operator=(LargeBlock &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void LargeBlock::release()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mapped);
    m_mapping = nullptr;
    m_mapped = 0;
    m_data = nullptr;
    m_size = 0;
}

} // namespace Utility
} // namespace Application
