#pragma once
// The bytes of a pack file an import holds in memory as it reads them, and
// a stream that reads them where they lie: every stage of the import reads
// an item's bytes through these.

#include "FolderPack.h"
#include "RangeBuf.h"

#include "foundation/io/AsStreamBuf.h"
#include "importers/sf2_files.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>
#include <utility>
#include <vector>

namespace Application {
namespace PackFile {
namespace Detail {

// Bytes held in memory: where they lie, and what keeps them there (a
// vector of their own, or the pack file made in this process). The last
// of them may be a tail's, left where they lie until they are read: then
// only the bytes before the tail are in memory.
struct HeldBytes {
    std::shared_ptr<const void> owner;
    const char *data = nullptr;
    std::size_t size = 0;
    Importers::sf2_Tail tail;

    explicit operator bool() const { return owner != nullptr; }

    // How many of the bytes lie in memory.
    std::size_t held() const { return tail.source ? size - std::size_t(tail.size) : size; }

    static HeldBytes of(std::vector<char> bytes)
    {
        const auto held = std::make_shared<const std::vector<char>>(std::move(bytes));
        return HeldBytes{held, held->data(), held->size(), Importers::sf2_Tail()};
    }
};

// A stream over bytes held in memory, read in place; it keeps them alive.
class HeldStream : public std::istream
{
public:
    HeldStream(HeldBytes bytes, std::size_t at, std::size_t length) : std::istream(nullptr), m_bytes(std::move(bytes))
    {
        const std::size_t held = m_bytes.held();
        if (m_bytes.tail.source && at + length > held) {
            // The bytes in memory, then the tail's.
            const std::size_t inMemory = at < held ? held - at : 0;
            std::vector<FolderPack::Range> ranges;
            ranges.reserve(2);
            ranges.push_back({inMemory > 0 ? m_bytes.data + at : nullptr, inMemory, Importers::sf2_Tail(), 0});
            ranges.push_back({nullptr, length - inMemory, m_bytes.tail, at > held ? at - held : 0});
            m_buffer = std::make_unique<RangeBuf>(ranges);
        } else
            m_buffer = std::make_unique<IO::Detail::AsDirectBuf<char>>(
                length > 0 ? const_cast<char *>(m_bytes.data) + at : nullptr, length);
        rdbuf(m_buffer.get());
    }
    ~HeldStream() override { rdbuf(nullptr); }

private:
    HeldBytes m_bytes;
    std::unique_ptr<std::streambuf> m_buffer;
};

} // namespace Detail
} // namespace PackFile
} // namespace Application
