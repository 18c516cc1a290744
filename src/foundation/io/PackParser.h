#pragma once
// Reads a pack file in place, without importing it: the pack's tag, an index
// of the chunks behind the file's header chunks with a tag for every stored
// item, a key per index entry, and the file bytes of one item as a stream.
// A parser serves one pack file: it keeps, per chunk index, the positions it
// has seen, so that repeated access to items does not read the file again
// from the start.
//
// Pack files come from outside: a file that is cut short or whose chunk
// lengths run past its end is refused with Corrupt.

#include "Chunk.h"
#include "ChunkReader.h"
#include "foundation/store/Tag.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace Application {
namespace IO {

class PackParser
{
public:
    using Tags = std::vector<Database::Tag>;
    using Meta = ChunkReader::iterator::Meta;

    enum Result : ReadResult {
        Success = 0,
        // No stream, no pack title, no index entry.
        Failure = 1,
        // The stream does not start with the header chunk of a pack file.
        NotPackFile = 2,
        // A chunk length runs past the end of the data.
        Corrupt = 3,
    };

    // The header chunk every pack file starts with.
    static constexpr std::uint32_t kHeader = Chunk::id("XPFH");

    // Passes the pack file's header chunks: 0, with the iterator on the first
    // chunk behind them, for a pack file; NotPackFile (iterator unchanged) for
    // anything else.
    static ReadResult testHeaders(ChunkReader::iterator &it, const ChunkReader::iterator &end);

    // The pack's tag (entries before the first stored item).
    ReadResult toTag(const std::shared_ptr<std::istream> &stream, Database::Tag &tag) const;
    // Appends one entry per chunk index.
    ReadResult toIndex(const std::shared_ptr<std::istream> &stream, Tags &tags) const;

    // True for an icon id: one ASCII letter and three digits ("S010").
    static bool isIconId(const std::string &text);
    // An item tag without icon whose title ends in an icon id ("Strings.S123")
    // is split into title and icon, as the library's index does it, so that
    // the tag handed out and the tag compared agree.
    static Database::Tag &repairIcon(Database::Tag &tag);

    // title, "." icon (when set), "." primary type (when the type is set).
    static std::string &toInternalLink(const Database::Tag &tag, std::string &text);
    // The internal link of entry n (empty when there is none).
    static std::string &toKey(const Tags &tags, std::size_t n, std::string &text);

    // Positions the iterator on chunk index n (or at end), from the nearest
    // position seen before.
    ChunkReader::iterator &advance(ChunkReader::iterator &it, const ChunkReader::iterator &end, std::size_t n);
    // The bytes behind chunk index n: the FBIN body of a stored item whose
    // primary type, title and icon match `tag`, or the whole body of any
    // other chunk; null otherwise.
    std::shared_ptr<std::istream> toStream(const std::shared_ptr<std::istream> &stream, std::size_t n,
                                           const Database::Tag &tag);

    // The positions seen so far, by chunk index.
    const std::vector<Meta> &positions() const { return m_positions; }

private:
    // Notes the position of chunk index n, the next index or one not seen yet.
    void record(std::size_t n, const Meta &meta);

    std::vector<Meta> m_positions;
};

} // namespace IO
} // namespace Application
