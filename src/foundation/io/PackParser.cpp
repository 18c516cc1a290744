#include "PackParser.h"

#include "foundation/core/ContentTraits.h"
#include "ContentName.h"
#include "PackEntry.h"

#include <algorithm>

namespace Application {
namespace IO {

namespace {

constexpr Aligner kAlignment{4};

bool isEntry(std::uint32_t identifier)
{
    return identifier == Id::ETIT || identifier == Id::EEXT || identifier == Id::EICO;
}

void applyEntry(Database::Tag &tag, const ChunkReader::iterator &it)
{
    Chunk chunk;
    it.toChunk(&chunk);
    fromEntry(tag, chunk);
}

// Walks a stored item's BLOB body for its tag; the iterator on its FBIN chunk
// when there is one with bytes, else the end iterator.
ChunkReader::iterator itemSearch(const std::shared_ptr<std::istream> &body, Database::Tag &item)
{
    const ChunkReader::iterator end;
    if (!body)
        return end;
    ChunkReader::iterator it(body, kAlignment);
    for (; it != end; ++it) {
        if (it->identifier == Id::FBIN)
            return it->length != 0 ? it : end;
        if (isEntry(it->identifier))
            applyEntry(item, it);
    }
    return end;
}

bool isBad(const std::shared_ptr<std::istream> &stream)
{
    return stream->bad();
}

} // namespace

ReadResult PackParser::testHeaders(ChunkReader::iterator &it, const ChunkReader::iterator &end)
{
    if (it == end || it->identifier != kHeader)
        return NotPackFile;
    ++it;
    return Success;
}

ReadResult PackParser::toTag(const std::shared_ptr<std::istream> &stream, Database::Tag &tag) const
{
    if (!stream)
        return Failure;
    ChunkReader::iterator it(stream, kAlignment);
    const ChunkReader::iterator end;
    if (isBad(stream))
        return Corrupt;
    if (const ReadResult header = testHeaders(it, end))
        return header;
    for (; it != end; ++it) {
        const std::uint32_t identifier = it->identifier;
        if (identifier == Id::BLOB)
            break;
        if (isEntry(identifier)) {
            applyEntry(tag, it);
        } else if (identifier == Id::EICQ && !tag.title.empty()) {
            Database::Tag titleOnly;
            titleOnly.title = tag.title;
            toInternalLink(titleOnly, tag.icon);
        }
    }
    if (isBad(stream))
        return Corrupt;
    return tag.title.empty() ? Failure : Success;
}

ReadResult PackParser::toIndex(const std::shared_ptr<std::istream> &stream, Tags &tags) const
{
    if (!stream)
        return Failure;
    ChunkReader::iterator it(stream, kAlignment);
    const ChunkReader::iterator end;
    if (isBad(stream))
        return Corrupt;
    if (const ReadResult header = testHeaders(it, end))
        return header;
    const std::size_t before = tags.size();
    Database::Tag pack;
    for (; it != end; ++it) {
        const std::uint32_t identifier = it->identifier;
        Database::Tag entry;
        if (isEntry(identifier)) {
            applyEntry(pack, it);
        } else if (identifier == Id::EICQ) {
            entry.title = pack.title;
        } else if (identifier == Id::BLOB) {
            const std::shared_ptr<std::istream> body = it.toStream();
            Database::Tag item;
            const ChunkReader::iterator fbin = itemSearch(body, item);
            if (fbin != ChunkReader::iterator() && !item.title.empty()) {
                repairIcon(item);
                if (const std::shared_ptr<std::istream> bytes = fbin.toStream()) {
                    ContentTraits::FromFile::identity(*bytes, item, &entry);
                    if (entry.title.empty())
                        entry = Database::Tag();
                }
            }
            if (body && body->bad()) {
                // An item whose inner chunks run past its body: the file is corrupt.
                tags.resize(before);
                return Corrupt;
            }
        }
        tags.push_back(entry);
    }
    if (isBad(stream)) {
        tags.resize(before);
        return Corrupt;
    }
    return tags.empty() ? Failure : Success;
}

bool PackParser::isIconId(const std::string &text)
{
    return text.size() == 4 && Detail::isValidIconId(text);
}

Database::Tag &PackParser::repairIcon(Database::Tag &tag)
{
    if (!tag.icon.empty())
        return tag;
    const Detail::ContentName parts = Detail::splitContentName(ContentTraits::toFilename(tag));
    if (isIconId(parts.iconId)) {
        tag.title = parts.name;
        tag.icon = parts.iconId;
    }
    return tag;
}

std::string &PackParser::toInternalLink(const Database::Tag &tag, std::string &text)
{
    text = tag.title;
    if (!tag.icon.empty())
        text += "." + tag.icon;
    if (!tag.type.empty())
        text += "." + ContentTraits::toPrimaryType(tag);
    return text;
}

std::string &PackParser::toKey(const Tags &tags, std::size_t n, std::string &text)
{
    if (n >= tags.size()) {
        text.clear();
        return text;
    }
    return toInternalLink(tags[n], text);
}

ChunkReader::iterator &PackParser::advance(ChunkReader::iterator &it, const ChunkReader::iterator &end,
                                           std::size_t n)
{
    if (n < m_positions.size() && m_positions[n]) {
        it.restore(m_positions[n]);
        return it;
    }
    // Continue from the nearest position seen below n, else from index 0
    // where the iterator stands. The list grows only with the chunks the walk
    // really passes: an index from outside that lies far beyond the file
    // takes no memory.
    std::size_t j = 0;
    for (std::size_t k = std::min(n, m_positions.size()); k-- > 1;) {
        if (m_positions[k]) {
            it.restore(m_positions[k]);
            j = k;
            break;
        }
    }
    for (; j < n; ++j) {
        if (it == end)
            return it;
        record(j, it.meta());
        ++it;
    }
    if (it != end)
        record(n, it.meta());
    return it;
}

void PackParser::record(std::size_t n, const Meta &meta)
{
    if (n == m_positions.size())
        m_positions.push_back(meta);
    else if (n < m_positions.size() && !m_positions[n])
        m_positions[n] = meta;
}

std::shared_ptr<std::istream> PackParser::toStream(const std::shared_ptr<std::istream> &stream, std::size_t n,
                                                   const Database::Tag &tag)
{
    if (!stream)
        return nullptr;
    ChunkReader::iterator it(stream, kAlignment);
    const ChunkReader::iterator end;
    if (testHeaders(it, end) != Success)
        return nullptr;
    advance(it, end, n);
    if (it == end)
        return nullptr;
    const std::shared_ptr<std::istream> body = it.toStream();
    if (!body)
        return nullptr;
    if (it->identifier != Id::BLOB)
        return body;
    Database::Tag item;
    const ChunkReader::iterator fbin = itemSearch(body, item);
    if (fbin == end)
        return nullptr;
    repairIcon(item);
    if (ContentTraits::toPrimaryType(item) != ContentTraits::toPrimaryType(tag) || item.title != tag.title ||
        item.icon != tag.icon)
        return nullptr;
    return fbin.toStream();
}

} // namespace IO
} // namespace Application
