#include "PackEntry.h"

#include "ContentName.h"
#include "PackForms.h"
#include "StreamFactory.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "foundation/store/ruleset/Date.h"

#include <QMessageLogger>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <limits>
#include <sstream>

namespace Application {
namespace IO {

namespace {

namespace LC = Utility::Detail::LexicalCast;

constexpr Aligner kAlignment{4};

std::string toLocal(const QString &text)
{
    return LC::lexical_cast<std::string>(text, LC::TagThrow{});
}

const Chunk *findFirst(const ChunkContainer &container, std::uint32_t identifier)
{
    for (const Chunk &chunk : container)
        if (chunk.identifier == identifier)
            return &chunk;
    return nullptr;
}

bool anyText(const Database::Tag &tag)
{
    return !tag.title.empty() || !tag.type.empty() || !tag.icon.empty();
}

// The sub-chunks of a BLOB body held in memory; false when they are cut short.
bool readBody(const Chunk &blob, std::stringstream &memory, ChunkContainer &container)
{
    blob.body(memory);
    if (memory.fail())
        return false;
    memory.seekg(0);
    ChunkReader reader(memory, kAlignment);
    reader.setup();
    reader(container);
    return reader.result() == 0;
}

std::int64_t sizeOf(const Database::IBlob &item)
{
    const std::shared_ptr<std::istream> in = item.reader();
    if (!in)
        return 0;
    in->seekg(0, std::ios_base::end);
    const std::streamoff end = in->tellg();
    return end < 0 ? 0 : static_cast<std::int64_t>(end);
}

void setDate(std::int64_t seconds, std::string *out)
{
    static_assert(FileSystem::kUnknownTime == 0xFFFFFFFFll, "the date rule knows the unknown time");
    Database::Ruleset::Date::fromFileTime(seconds, out);
}

} // namespace

// --- building --------------------------------------------------------------

ChunkContainer &toEntry(const EncodedText &title, const EncodedText &icon, const EncodedText &extension,
                        ChunkContainer &container)
{
    if (title.empty())
        return container;
    container.push_back(Chunk::make(Id::ETIT, title));
    if (!extension.empty())
        container.push_back(Chunk::make(Id::EEXT, extension));
    if (!icon.empty())
        container.push_back(Chunk::make(Id::EICO, icon));
    return container;
}

ChunkContainer &toEuid(const Database::KeyType &key, ChunkContainer &container)
{
    if (!key.empty())
        container.push_back(Chunk::make(Id::EUID, key));
    return container;
}

Chunk &toPack(const ChunkContainer &entries, const ChunkContainer &contents, Chunk &chunk)
{
    ChunkContainer all(entries);
    all.insert(all.end(), contents.begin(), contents.end());
    return all.toChunk(chunk, Id::PACK, kAlignment);
}

Chunk &toBlob(const ChunkContainer &container, Chunk &chunk)
{
    return container.toChunk(chunk, Id::BLOB, kAlignment);
}

Chunk &toBlob(const ChunkContainer &entries, const Chunk &fbin, Chunk &chunk)
{
    ChunkContainer all(entries);
    all.push_back(fbin);
    return all.toChunk(chunk, Id::BLOB, kAlignment);
}

namespace Detail {

namespace {

// Writes exactly `length` bytes of `in` to `out`: an item that grew since it
// was measured is cut at the declared length, one that shrank is filled up
// with zero bytes, and either is logged. The body never differs in length
// from what its header declares.
void copyExactly(std::streambuf *in, std::streambuf *out, std::uint64_t length, const std::string &key)
{
    std::vector<char> block(64 * 1024);
    std::uint64_t left = length;
    while (left > 0 && in) {
        const std::streamsize want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
        std::streamsize got = 0;
        try {
            got = in->sgetn(block.data(), want);
        } catch (...) {
            got = 0;
        }
        if (got <= 0)
            break;
        if (out->sputn(block.data(), got) != got)
            return;
        left -= static_cast<std::uint64_t>(got);
    }
    if (left > 0) {
        QMessageLogger("IO/PackEntry", __LINE__, Q_FUNC_INFO)
            .warning("item %s came up %llu bytes short of its measured length; filled with zero bytes",
                     key.c_str(), static_cast<unsigned long long>(left));
        std::fill(block.begin(), block.end(), '\0');
        while (left > 0) {
            const std::streamsize n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            if (out->sputn(block.data(), n) != n)
                return;
            left -= static_cast<std::uint64_t>(n);
        }
        return;
    }
    if (in) {
        bool longer = false;
        try {
            longer = in->sgetc() != std::char_traits<char>::eof();
        } catch (...) {
        }
        if (longer)
            QMessageLogger("IO/PackEntry", __LINE__, Q_FUNC_INFO)
                .warning("item %s grew after it was measured; cut at %llu bytes", key.c_str(),
                         static_cast<unsigned long long>(length));
    }
}

} // namespace

Chunk &toEmpty(Chunk &chunk)
{
    chunk = Chunk(Id::BLOB, 0, Chunk::empty);
    return chunk;
}

Chunk &toFbin(const std::shared_ptr<const Database::IBlob> &item, Chunk &chunk, const Filter &filter)
{
    chunk = Chunk(Id::FBIN, 0, Chunk::empty);
    if (!item)
        return chunk;
    const std::shared_ptr<std::istream> in = item->reader();
    if (!in)
        return chunk;
    if (filter) {
        const std::shared_ptr<std::iostream> filtered = StreamFactory::temporary();
        if (!filtered || !filter(in->rdbuf(), filtered->rdbuf()))
            return chunk;
        const std::int64_t measured = Stream::length(static_cast<std::istream &>(*filtered));
        const std::uint64_t length = measured > 0 ? static_cast<std::uint64_t>(measured) : 0;
        chunk = Chunk(Id::FBIN, length, [item, filter, length](std::ostream &out) -> std::ostream & {
            const std::shared_ptr<std::istream> again = item->reader();
            const std::shared_ptr<std::iostream> memory = StreamFactory::temporary();
            const bool filtered = again && memory && filter(again->rdbuf(), memory->rdbuf());
            if (filtered)
                memory->seekg(0);
            copyExactly(filtered ? memory->rdbuf() : nullptr, out.rdbuf(), length, item->key());
            return out;
        });
        return chunk;
    }
    const std::int64_t measured = sizeOf(*item);
    const std::uint64_t length = measured > 0 ? static_cast<std::uint64_t>(measured) : 0;
    chunk = Chunk(Id::FBIN, length, [item, length](std::ostream &out) -> std::ostream & {
        const std::shared_ptr<std::istream> again = item->reader();
        copyExactly(again ? again->rdbuf() : nullptr, out.rdbuf(), length, item->key());
        return out;
    });
    return chunk;
}

std::string toSafeString(const Chunk &chunk)
{
    if (!chunk.body || chunk.length == 0)
        return std::string();
    std::ostringstream memory;
    chunk.body(memory);
    std::string bytes = memory.str();
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    // The toolkit counts text in int: a larger body cannot be a text anyway.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), std::numeric_limits<int>::max()));
    return toLocal(Rule::sanitized(QString::fromUtf8(bytes.data(), size)));
}

} // namespace Detail

// --- reading ---------------------------------------------------------------

bool fromEntry(Database::Tag &tag, const Chunk &chunk)
{
    switch (chunk.identifier) {
    case Id::ETIT:
        tag.title = Detail::toSafeString(chunk);
        return true;
    case Id::EEXT:
        tag.type = Detail::toSafeString(chunk);
        return true;
    case Id::EICO:
        tag.icon = Detail::toSafeString(chunk);
        return true;
    default:
        return false;
    }
}

bool fromEntry(Database::Tag &tag, const ChunkContainer &container)
{
    for (std::uint32_t identifier : {Id::ETIT, Id::EEXT, Id::EICO})
        if (const Chunk *chunk = findFirst(container, identifier))
            fromEntry(tag, *chunk);
    return anyText(tag);
}

bool fromEntry(Database::KeyType &key, Database::Tag &tag, const ChunkContainer &container)
{
    const Chunk *euid = findFirst(container, Id::EUID);
    key = euid ? Detail::toSafeString(*euid) : Database::KeyType();
    return fromEntry(tag, container);
}

bool fromEntry(Database::Tag &tag, ChunkReader::iterator &it, const ChunkReader::iterator &end)
{
    for (; it != end; ++it) {
        const std::uint32_t identifier = it->identifier;
        const bool wanted = (identifier == Id::ETIT && tag.title.empty()) ||
                            (identifier == Id::EEXT && tag.type.empty()) ||
                            (identifier == Id::EICO && tag.icon.empty());
        if (!wanted)
            continue;
        Chunk chunk;
        it.toChunk(&chunk);
        fromEntry(tag, chunk);
        if (!tag.title.empty() && !tag.type.empty() && !tag.icon.empty())
            break;
    }
    return anyText(tag);
}

bool fromBlob(Database::KeyType &key, Database::Tag &tag, Chunk &fbin, const Chunk &blob)
{
    if (blob.identifier != Id::BLOB || !blob.body)
        return false;
    std::stringstream memory(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    ChunkContainer container;
    if (!readBody(blob, memory, container))
        return false;
    const Chunk *found = findFirst(container, Id::FBIN);
    if (!found)
        return false;
    const Chunk *euid = findFirst(container, Id::EUID);
    key = euid ? Detail::toSafeString(*euid) : Database::KeyType();
    if (!fromEntry(tag, container))
        return false;
    const Chunk held = blob;
    fbin = Chunk(Id::FBIN, found->length, [held](std::ostream &out) -> std::ostream & {
        std::stringstream again(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
        ChunkContainer chunks;
        const Chunk *inner = readBody(held, again, chunks) ? findFirst(chunks, Id::FBIN) : nullptr;
        if (inner)
            inner->body(out);
        else
            out.setstate(std::ios_base::badbit);
        return out;
    });
    return true;
}

bool fromBlob(Database::Tag &tag, Chunk &fbin, const Chunk &blob)
{
    Database::KeyType key;
    return fromBlob(key, tag, fbin, blob);
}

bool fromBlob(Chunk &fbin, const Chunk &blob)
{
    Database::KeyType key;
    Database::Tag tag;
    return fromBlob(key, tag, fbin, blob);
}

Database::Tag &fromFileName(Database::Tag &tag, const FileSystem::Path &path)
{
    const std::string fileName = FileSystem::Path::tail(path, "/", path);
    const std::string safe = toLocal(Rule::sanitized(LC::lexical_cast<QString>(fileName, LC::TagThrow{})));
    const Detail::ContentName parts = Detail::splitContentName(safe);
    tag.title = parts.name;
    tag.icon = parts.iconId;
    tag.type = parts.extension;
    return tag;
}

Database::Tag &fromFile(Database::Tag &tag, const FileSystem::Path &path)
{
    fromFileName(tag, path);
    setDate(FileSystem::created(path), &tag.created);
    setDate(FileSystem::modified(path), &tag.modified);
    return tag;
}

} // namespace IO
} // namespace Application
