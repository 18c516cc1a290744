#pragma once
// A block of memory for work that fills megabytes it never touched before
// (the import's read of a bank's samples): taken from the system in
// one mapping, its 2 MB stretches given to the processor's large pages where
// the system lends them, so that the first touch of each stretch costs the
// system one fault in place of 512. Where the system has no large pages to
// give, it is a mapping of ordinary pages, each made at its first touch as
// the allocator's would be. Never cleared by this class: the system hands
// out pages zeroed.

#include <cstddef>

namespace Application {
namespace Utility {

class LargeBlock {
public:
    // The size of a large page the block aligns its stretches to.
    static constexpr std::size_t kStretch = std::size_t(2) << 20;

    LargeBlock() = default;
    // A block of at least `bytes` (none when the system refused: empty()).
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(LargeBlock &&other) noexcept;
    LargeBlock &operator=(LargeBlock &&other) noexcept;
    LargeBlock(const LargeBlock &) = delete;
    LargeBlock &operator=(const LargeBlock &) = delete;

    char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_data == nullptr; }

private:
    void release();

    char *m_data = nullptr;
    std::size_t m_size = 0;
    // The whole mapping, its alignment's spare pages included.
    void *m_mapping = nullptr;
    std::size_t m_mapped = 0;
};

} // namespace Utility
} // namespace Application
