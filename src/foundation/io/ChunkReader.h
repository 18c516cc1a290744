#pragma once
// Reads chunks from an input stream: step by step into chunks and containers
// (ChunkReader), or by walking the headers with an iterator that skips the
// bodies it is not asked for and can return to a position seen before.
//
// Outside data is never trusted: a header whose declared length runs past
// the end of a stream whose size is known ends the reading with the stream's
// bad bit set, before any memory is taken for the body; so does data that
// ends inside a header behind a chunk (a file cut short).

#include "Chunk.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <utility>

namespace Application {
namespace IO {

namespace Detail {

struct Header {
    std::uint32_t identifier = 0;
    std::uint64_t length = 0;
};

// Eight bytes, big-endian; {0, 0} when the stream cannot give them.
Header toHeader(std::istream &in);
Header toHeader(std::istream &in, Aligner alignment);
// Consumes bytes up to the next multiple of the alignment (nothing when the
// position is unknown; stops quietly at the end of the data).
void skipToAlignment(std::istream &in, Aligner alignment);
// The stream's read position without touching its state flags; -1 unknown.
std::streamoff tell(std::istream &in);
// The end position of a seekable stream (read position restored); -1 unknown.
std::streamoff endOf(std::istream &in);
// Marks a declared length that the data cannot back: logs it and sets the
// stream's bad bit.
void refuseLength(std::istream &in, std::uint32_t identifier, std::uint64_t length, std::streamoff left);
// Marks data from start to end that holds fewer than eight bytes, not all
// zero, as a header cut short (logs it, sets the bad bit); false otherwise.
bool refuseCutHeader(std::istream &in, std::streamoff start, std::streamoff end);

// How an iterator reads headers and bodies.
class Policy
{
public:
    virtual ~Policy() = default;
    virtual Header readHeader(std::istream &in) const = 0;
    virtual Chunk makeChunk(const std::shared_ptr<std::istream> &in, const Header &header) const = 0;
    virtual std::shared_ptr<std::istream> makeStream(const std::shared_ptr<std::istream> &in,
                                                     const Header &header) const = 0;
};

// Headers as they are; bodies read into memory.
class Plain : public Policy
{
public:
    Header readHeader(std::istream &in) const override { return toHeader(in); }
    Chunk makeChunk(const std::shared_ptr<std::istream> &in, const Header &header) const override;
    std::shared_ptr<std::istream> makeStream(const std::shared_ptr<std::istream> &in,
                                             const Header &header) const override;
};

} // namespace Detail

class ChunkReader
{
public:
    using Step = std::function<ReadResult(Chunk &)>;

    ChunkReader(std::istream &in, Aligner alignment);

    // Must run once before the first read; re-run after every read.
    ChunkReader &setup();
    // Reads one chunk; its body refers to this reader's stream by position.
    ChunkReader &operator()(Chunk &chunk);
    // Appends chunks until the data ends (or a chunk cannot be read; see
    // result()); clears the stream's state flags afterwards.
    ChunkReader &operator()(ChunkContainer &chunks);

    ReadResult result() const { return m_result; }

    static Detail::Header toHeader(std::istream &in, Aligner alignment) { return Detail::toHeader(in, alignment); }

    class iterator;

private:
    std::istream *m_in;
    Aligner m_alignment;
    std::streamoff m_end;
    Step m_step;
    ReadResult m_result = 0;
    // Shared with the step: a chunk header was read.
    std::shared_ptr<bool> m_seen = std::make_shared<bool>(false);
};

class ChunkReader::iterator
{
public:
    static const std::streampos UNSEEKABLE;

    // A chunk found earlier: identifier, length and the body's position.
    struct Meta {
        std::uint32_t identifier = 0;
        std::uint64_t length = 0;
        std::streampos position = UNSEEKABLE;
        explicit operator bool() const { return std::streamoff(position) != -1; }
    };

    // The end iterator.
    iterator() = default;
    // Over the caller's stream, not owned.
    iterator(std::istream &in, Aligner alignment);
    // Takes ownership of the stream.
    iterator(std::istream *in, Aligner alignment);
    iterator(std::shared_ptr<std::istream> in, Aligner alignment);

    const Detail::Header *operator->() const;
    const Detail::Header &operator*() const { return *operator->(); }
    iterator &operator++();
    // A copy that shares the state (so it shows the advanced header too).
    iterator operator++(int);

    // True only when both are end iterators.
    friend bool operator==(const iterator &a, const iterator &b) { return !a.m_state && !b.m_state; }
    friend bool operator!=(const iterator &a, const iterator &b) { return !(a == b); }

    // The current chunk with its body in memory.
    Chunk *toChunk(Chunk *out) const;
    // The current body in memory as a stream; null at the end.
    std::shared_ptr<std::istream> toStream() const;

    Meta meta() const;
    iterator &restore(const Meta &meta);

    struct PImpl;

private:
    void advance();

    std::shared_ptr<PImpl> m_state;
};

} // namespace IO
} // namespace Application
