#pragma once
// The chunked container: a stream is a sequence of chunks, each a four-letter
// identifier, a 32-bit big-endian body length and the body; a body may itself
// be a sequence of chunks. Chunks are written with alignment padding in front
// of every header and behind every body (never counted in the length).

#include <cstdint>
#include <functional>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Application {
namespace IO {

// 0 for success. For a reader step, 0 means a chunk was read or the data
// ended quietly, 1 that the stream went bad (also for a chunk whose declared
// length the data cannot back).
using ReadResult = int;

// The alignment of a reader or writer; 0 behaves as 1.
struct Aligner {
    std::uint32_t n = 1;
    std::uint32_t value() const { return n == 0 ? 1 : n; }
};

// One chunk in memory; the body writes exactly `length` bytes on demand.
struct Chunk {
    using Body = std::function<std::ostream &(std::ostream &)>;

    Chunk() = default;
    Chunk(std::uint32_t identifier, std::uint64_t length, Body body)
        : identifier(identifier), length(length), body(std::move(body))
    {
    }

    std::uint32_t identifier = 0;
    // Only the low 32 bits are representable on the wire; the writer refuses
    // longer bodies.
    std::uint64_t length = 0;
    Body body;

    // The identifier value of four characters, the first most significant.
    static constexpr std::uint32_t id(const char (&text)[5])
    {
        return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
               (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
    }
    static std::string toText(std::uint32_t identifier);

    // The body that writes nothing.
    static std::ostream &empty(std::ostream &out) { return out; }

    // Owns a copy of bytes and writes them.
    class CopyHolder
    {
    public:
        explicit CopyHolder(std::vector<char> bytes)
            : m_bytes(std::make_shared<const std::vector<char>>(std::move(bytes)))
        {
        }
        std::ostream &operator()(std::ostream &out) const;

    private:
        std::shared_ptr<const std::vector<char>> m_bytes;
    };

    // A body that owns a copy of the bytes and writes exactly those.
    static Body fromSource(std::vector<char> bytes) { return CopyHolder(std::move(bytes)); }
    static Body fromSource(const std::string &text) { return CopyHolder(std::vector<char>(text.begin(), text.end())); }

    static Chunk make(std::uint32_t identifier, std::vector<char> bytes);
    static Chunk make(std::uint32_t identifier, const std::string &text);
};

// An ordered list of chunks. Copies copy the chunks; the data their bodies
// refer to is shared.
class ChunkContainer : public std::vector<Chunk>
{
public:
    using std::vector<Chunk>::vector;

    // The body length of a run of chunks nested with the alignment: every
    // chunk but the last counts 8 + L rounded up to the alignment, the last
    // 8 + L; no chunks count 0.
    static std::uint64_t bytes(const_iterator first, const_iterator last, Aligner alignment);
    std::uint64_t bytes(Aligner alignment) const { return bytes(begin(), end(), alignment); }

    // A body that writes a copy of these chunks with the alignment.
    Chunk::Body toHolder(Aligner alignment) const;
    Chunk toChunk(std::uint32_t identifier, Aligner alignment) const;
    Chunk &toChunk(Chunk &chunk, std::uint32_t identifier, Aligner alignment) const;
};

namespace Detail {

// The deleter of a stream that someone else owns.
struct NoDelete {
    template <typename T>
    void operator()(T *) const
    {
    }
};

// A body that writes `count` bytes of a stream from a start position. It
// does not own the bytes: the stream must still be readable when the chunk is
// written.
class Holder
{
public:
    static const std::streampos kUnknown;

    Holder(std::shared_ptr<std::istream> stream, std::streampos start, std::uint64_t count)
        : m_stream(std::move(stream)), m_start(start), m_count(count)
    {
    }

    // Copies the bytes; a copy that comes out short sets the bad bit of out.
    std::ostream &operator()(std::ostream &out) const;

    // The bytes from the read position to the end of the stream; 0 when that
    // cannot be told.
    static std::uint64_t length(std::istream *stream);

private:
    std::shared_ptr<std::istream> m_stream;
    std::streampos m_start;
    std::uint64_t m_count;
};

} // namespace Detail

} // namespace IO
} // namespace Application
