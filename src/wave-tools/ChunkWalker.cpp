#include "wave-tools/ChunkWalker.h"

#include <algorithm>

namespace WaveTools {

std::optional<std::vector<Chunk>> walkChunks(const std::uint8_t *data, std::size_t begin, std::size_t end,
                                             ByteOrder order)
{
    std::vector<Chunk> chunks;
    std::size_t at = begin;
    while (at < end) {
        if (end - at < 8)
            return std::nullopt;
        Chunk chunk;
        chunk.id.assign(reinterpret_cast<const char *>(data + at), 4);
        chunk.size = readU32(data + at + 4, order);
        chunk.offset = at + 8;
        if (chunk.size > end - chunk.offset)
            return std::nullopt;
        at = chunk.offset + chunk.size;
        if (chunk.size % 2 != 0 && at < end)
            ++at;
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

const Chunk *Container::find(const std::string &id) const
{
    for (const std::vector<Chunk> *list : {&chunks, &trailing})
        for (const Chunk &c : *list)
            if (c.id == id)
                return &c;
    return nullptr;
}

std::size_t Container::count(const std::string &id) const
{
    auto same = [&](const Chunk &c) { return c.id == id; };
    return static_cast<std::size_t>(std::count_if(chunks.begin(), chunks.end(), same) +
                                    std::count_if(trailing.begin(), trailing.end(), same));
}

std::optional<Container> readContainer(const std::uint8_t *data, std::size_t size, const std::string &outer)
{
    if (size < 12 || outer.size() != 4 || std::string(reinterpret_cast<const char *>(data), 4) != outer)
        return std::nullopt;
    const ByteOrder order = outer == "RIFF" ? ByteOrder::Little : ByteOrder::Big;
    Container c;
    c.outer = outer;
    c.formType.assign(reinterpret_cast<const char *>(data + 8), 4);
    const std::uint32_t declared = readU32(data + 4, order);
    if (declared < 4)
        return std::nullopt;
    const std::size_t end = std::min<std::size_t>(size, std::size_t(8) + declared);
    auto inside = walkChunks(data, 12, end, order);
    if (!inside)
        return std::nullopt;
    c.chunks = std::move(*inside);
    std::size_t after = end;
    if (declared % 2 != 0 && after < size)
        ++after;
    if (size - after >= 8) {
        auto trailing = walkChunks(data, after, size, order);
        if (!trailing)
            return std::nullopt;
        c.trailing = std::move(*trailing);
    }
    return c;
}

}  // namespace WaveTools
