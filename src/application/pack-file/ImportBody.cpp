#include "PackFile.h"
#include "HeldBytes.h"
#include "ImportParts.h"
#include "ImportReadAhead.h"
#include "VoiceFiles.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/core/VoiceContentReader.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/utility/StrICmp.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VoiceKeywords.h"
#include "database/KeyRules.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <typeinfo>

namespace Application {
namespace PackFile {
namespace Detail {

namespace {

// A type text is a file extension and keywords: ASCII letters, digits, ".".
bool isSafeType(const std::string &type)
{
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    });
}

// A voice file is read once, as it is stored, where the content traits and
// the relinking read voices alike (with the voice library, no waves).
bool readsVoiceOnce(const Database::Tag &tag)
{
    if (!Utility::StrICmp()(ContentTraits::toPrimaryType(tag), "uvf"))
        return false;
    const ContentTraits::IVoiceContentReader &reader = ContentTraits::voiceContentReader();
    return typeid(reader) == typeid(ContentTraits::VsfVoiceContentReader) && Voices::opensPlain();
}

// Where the body of the first FBIN chunk starts in a BLOB body, found as the
// chunk reader (alignment 4) walks it; false when there is none of the
// length.
bool findContent(const HeldBytes &body, std::uint64_t length, std::size_t *at)
{
    const std::size_t size = body.size;
    std::size_t position = 0;
    for (;;) {
        position = (position + 3) / 4 * 4;
        // Every chunk head lies in memory (a tail is the last bytes of the
        // content).
        if (position > size || size - position < 8 || body.held() < position + 8)
            return false;
        const unsigned char *header = reinterpret_cast<const unsigned char *>(body.data + position);
        const std::uint32_t identifier = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                                         (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
        const std::uint32_t bytes = (std::uint32_t(header[4]) << 24) | (std::uint32_t(header[5]) << 16) |
                                    (std::uint32_t(header[6]) << 8) | std::uint32_t(header[7]);
        const std::size_t start = position + 8;
        if (bytes > size - start)
            return false;
        if (identifier == IO::Id::FBIN) {
            if (bytes != length)
                return false;
            *at = start;
            return true;
        }
        position = start + bytes;
    }
}

bool isPrintableAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
}

} // namespace

// The tag of an item read from a pack file, made fit to be stored: false when
// it cannot be (a title of dots only, a type with other characters).
bool toSafeTag(Database::Tag &tag)
{
    // Only an icon id is taken: any longer text would name another stored
    // item as the icon picture.
    if (!IO::PPF::isIconId(tag.icon))
        tag.icon.clear();
    if (!tag.title.empty()) {
        if (!Database::KeyRules::isNameable(tag.title))
            return false;
        tag.title = Database::KeyRules::toFileName(tag.title);
    }
    return isSafeType(tag.type);
}

// A voice file read with the voice library alone; null when it holds none
// (an exception of the reader counts as none).
std::shared_ptr<VSF::VOICEDATA> readVoice(std::istream &in)
{
    try {
        return VsfFacade::Uneditable::open(in);
    } catch (...) {
        return nullptr;
    }
}

std::string entryText(const char *data, std::size_t size)
{
    // Cut at the first zero byte, read as UTF-8 (the toolkit counts text in
    // int: a larger body cannot be a text anyway), unsafe characters as "_",
    // in the local 8-bit encoding.
    if (size == 0)
        return std::string();
    const std::size_t text = std::size_t(std::find(data, data + size, '\0') - data);
    const int length = static_cast<int>(std::min<std::size_t>(text, std::size_t(std::numeric_limits<int>::max())));
    // Printable ASCII is none of the unsafe characters and comes back as it
    // is from an encoding that keeps it.
    if (std::all_of(data, data + length, isPrintableAscii) && localKeepsAscii())
        return std::string(data, std::size_t(length));
    namespace LC = Utility::Detail::LexicalCast;
    return LC::lexical_cast<std::string>(IO::Rule::sanitized(QString::fromUtf8(data, length)), LC::TagThrow{});
}

bool readHeldBody(const char *data, std::size_t size, std::size_t held, HeldBody &out)
{
    out = HeldBody();
    held = std::min(held, size);
    const auto bigEndian = [data](std::size_t at) {
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data + at);
        return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
               std::uint32_t(bytes[3]);
    };
    struct Found {
        std::uint32_t identifier;
        bool found = false;
        std::size_t at = 0;
        std::size_t length = 0;
    } entries[] = {{IO::Id::EUID}, {IO::Id::ETIT}, {IO::Id::EEXT}, {IO::Id::EICO}, {IO::Id::FBIN}};
    std::size_t position = 0;
    for (;;) {
        // The padding before each header, up to the end of the body.
        position = std::min((position + 3) / 4 * 4, size);
        const std::size_t left = size - position;
        if (left < 8) {
            // The end, or zero bytes the reader takes for none; bytes that
            // lie in the tail are not in memory to be looked at: the reader
            // takes the body.
            if (left > 0 && size > held)
                return false;
            if (!std::all_of(data + position, data + size, [](char b) { return b == 0; }))
                return false;
            break;
        }
        if (position + 8 > held)
            return false;
        const std::uint32_t identifier = bigEndian(position);
        const std::size_t length = bigEndian(position + 4);
        const std::size_t start = position + 8;
        if (length > size - start)
            return false;
        if (identifier != 0)
            out.chunks = true;
        for (Found &entry : entries)
            if (entry.identifier == identifier && !entry.found) {
                entry.found = true;
                entry.at = start;
                entry.length = length;
            }
        position = start + length;
    }
    // The entries' texts are read from where they lie: in memory.
    for (const Found &entry : entries)
        if (entry.found && entry.identifier != IO::Id::FBIN && entry.at + entry.length > held)
            return false;
    const auto text = [data](const Found &entry) {
        return entry.found ? entryText(data + entry.at, entry.length) : std::string();
    };
    out.key = text(entries[0]);
    if (entries[1].found)
        out.tag.title = text(entries[1]);
    if (entries[2].found)
        out.tag.type = text(entries[2]);
    if (entries[3].found)
        out.tag.icon = text(entries[3]);
    out.entry = !out.tag.title.empty() || !out.tag.type.empty() || !out.tag.icon.empty();
    out.content = entries[4].found;
    out.contentAt = entries[4].at;
    out.contentLength = entries[4].length;
    return true;
}

void Importer::prepare(Pending &pending) const
{
    if (!pending.body || pending.body.size == 0)
        return;
    // A body in memory is read where it lies, one the walk does not take
    // plainly by the chunk reader.
    HeldBody held;
    if (readHeldBody(pending.body.data, pending.body.size, pending.body.held(), held)) {
        pending.origin = std::move(held.key);
        pending.tag = std::move(held.tag);
        if (!held.content || !held.entry) {
            if (held.chunks)
                pending.step = Pending::Step::Damaged;
            pending.noContent = !held.content;
            return;
        }
        pending.titled = true;
        if (!toSafeTag(pending.tag)) {
            pending.step = Pending::Step::Damaged;
            return;
        }
        pending.content = pending.body;
        pending.contentAt = held.contentAt;
        pending.contentLength = held.contentLength;
        pending.step = Pending::Step::Store;
        pending.readsVoice = readsVoiceOnce(pending.tag);
        return;
    }
    // The sub-chunks must fit the BLOB's body; a cut body is an item error.
    HeldStream body(pending.body, 0, pending.body.size);
    IO::ChunkContainer inner;
    IO::ChunkReader reader(body, IO::Aligner{4});
    reader.setup()(inner);
    const bool entry = IO::fromEntry(pending.origin, pending.tag, inner);
    if (reader.result() != 0) {
        pending.step = Pending::Step::Damaged;
        return;
    }
    // An item has a content chunk and an entry text.
    const auto content = std::find_if(inner.begin(), inner.end(),
                                      [](const IO::Chunk &chunk) { return chunk.identifier == IO::Id::FBIN; });
    // A body of chunks without both is an item left out, and told so.
    if (content == inner.end() || !entry) {
        if (!inner.empty())
            pending.step = Pending::Step::Damaged;
        pending.noContent = content == inner.end();
        return;
    }
    pending.titled = true;
    if (!toSafeTag(pending.tag)) {
        pending.step = Pending::Step::Damaged;
        return;
    }
    // The content is read in place in the body; a copy only where the walk
    // over the body could not tell its place.
    std::size_t at = 0;
    if (findContent(pending.body, content->length, &at)) {
        pending.content = pending.body;
        pending.contentAt = at;
    } else {
        std::ostringstream copy(std::ios_base::out | std::ios_base::binary);
        if (content->body)
            content->body(copy);
        if (!copy.good()) {
            pending.step = Pending::Step::Damaged;
            return;
        }
        const std::string bytes = copy.str();
        pending.content = HeldBytes::of(std::vector<char>(bytes.begin(), bytes.end()));
        pending.contentAt = 0;
    }
    pending.contentLength = static_cast<std::size_t>(content->length);
    pending.step = Pending::Step::Store;
    pending.readsVoice = readsVoiceOnce(pending.tag);
}

} // namespace Detail
} // namespace PackFile
} // namespace Application
