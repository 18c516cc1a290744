#include "Chunk.h"

#include "ChunkWriter.h"
#include "StreamFactory.h"

#include <algorithm>

namespace Application {
namespace IO {

std::string Chunk::toText(std::uint32_t identifier)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((identifier >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::ostream &Chunk::CopyHolder::operator()(std::ostream &out) const
{
    if (!m_bytes->empty())
        out.write(m_bytes->data(), static_cast<std::streamsize>(m_bytes->size()));
    return out;
}

Chunk Chunk::make(std::uint32_t identifier, std::vector<char> bytes)
{
    const std::uint64_t length = bytes.size();
    return Chunk(identifier, length, fromSource(std::move(bytes)));
}

Chunk Chunk::make(std::uint32_t identifier, const std::string &text)
{
    return Chunk(identifier, text.size(), fromSource(text));
}

// --- ChunkContainer --------------------------------------------------------

std::uint64_t ChunkContainer::bytes(const_iterator first, const_iterator last, Aligner alignment)
{
    if (first == last)
        return 0;
    const std::uint64_t d = alignment.value();
    std::uint64_t total = 0;
    for (auto it = first; it != last; ++it) {
        const std::uint64_t own = 8 + it->length;
        if (std::next(it) == last)
            total += own;
        else
            total += (own + d - 1) / d * d;
    }
    return total;
}

Chunk::Body ChunkContainer::toHolder(Aligner alignment) const
{
    auto chunks = std::make_shared<const ChunkContainer>(*this);
    return [chunks, alignment](std::ostream &out) -> std::ostream & {
        ChunkWriter writer(out, alignment);
        writer(*chunks);
        return out;
    };
}

Chunk ChunkContainer::toChunk(std::uint32_t identifier, Aligner alignment) const
{
    return Chunk(identifier, bytes(alignment), toHolder(alignment));
}

Chunk &ChunkContainer::toChunk(Chunk &chunk, std::uint32_t identifier, Aligner alignment) const
{
    chunk = toChunk(identifier, alignment);
    return chunk;
}

// --- Detail::Holder --------------------------------------------------------

namespace Detail {

const std::streampos Holder::kUnknown = std::streampos(std::streamoff(-1));

std::ostream &Holder::operator()(std::ostream &out) const
{
    if (!m_stream || m_stream->fail() || !m_stream->rdbuf() || m_count == 0)
        return out;
    m_stream->clear();
    if (std::streamoff(m_start) != -1)
        m_stream->seekg(m_start);
    std::uint64_t written = 0;
    if (out.rdbuf() && !m_stream->fail())
        written = Stream::copy_n(m_stream->rdbuf(), out.rdbuf(), m_count);
    m_stream->clear();
    // A body that falls short of its declared length corrupts the container.
    if (written < m_count)
        out.setstate(std::ios_base::badbit);
    return out;
}

std::uint64_t Holder::length(std::istream *stream)
{
    if (!stream || stream->fail() || !stream->rdbuf())
        return 0;
    const std::int64_t left = Stream::remaining(*stream);
    return left < 0 ? 0 : static_cast<std::uint64_t>(left);
}

} // namespace Detail

} // namespace IO
} // namespace Application
