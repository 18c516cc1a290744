#pragma once
// The chunks by which stored items and packs travel in pack files and pack
// installation files: entry chunks with the texts of a tag ("ETIT", "EEXT",
// "EICO"), the key ("EUID"), the file bytes ("FBIN"), wrapped in "BLOB" per
// item and "PACK" per pack; the functions that build them and read a tag, a
// key and the file bytes back; and the tag made from a file on disk.
//
// Entry texts are read back as UTF-8, with characters of the categories
// control, format, private use and not assigned replaced by "_".

#include "Chunk.h"
#include "ChunkReader.h"
#include "FileSystem.h"
#include "foundation/store/Interfaces.h"
#include "foundation/store/Tag.h"

#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace Application {
namespace IO {

namespace Id {
constexpr std::uint32_t ETIT = Chunk::id("ETIT");
constexpr std::uint32_t EEXT = Chunk::id("EEXT");
constexpr std::uint32_t EICO = Chunk::id("EICO");
constexpr std::uint32_t EUID = Chunk::id("EUID");
constexpr std::uint32_t EICQ = Chunk::id("EICQ");
constexpr std::uint32_t FBIN = Chunk::id("FBIN");
constexpr std::uint32_t BLOB = Chunk::id("BLOB");
constexpr std::uint32_t PACK = Chunk::id("PACK");
} // namespace Id

using EncodedText = std::vector<char>;

// Building. The texts are already encoded by a form of PackForms.h. An empty
// title appends nothing at all; otherwise ETIT, then EEXT and EICO where not
// empty.
ChunkContainer &toEntry(const EncodedText &title, const EncodedText &icon, const EncodedText &extension,
                        ChunkContainer &container);
// "EUID" with the key's bytes, when the key is not empty.
ChunkContainer &toEuid(const Database::KeyType &key, ChunkContainer &container);
// A PACK chunk over the entries followed by the contents (alignment 4).
Chunk &toPack(const ChunkContainer &entries, const ChunkContainer &contents, Chunk &chunk);
// A BLOB chunk over the chunks (alignment 4).
Chunk &toBlob(const ChunkContainer &container, Chunk &chunk);
Chunk &toBlob(const ChunkContainer &entries, const Chunk &fbin, Chunk &chunk);

namespace Detail {
// Runs from an item's bytes to an output buffer; false when it produced none.
using Filter = std::function<bool(std::streambuf *, std::streambuf *)>;

// The empty BLOB chunk of a missing item.
Chunk &toEmpty(Chunk &chunk);
// The FBIN chunk of a stored item. The body reopens the item (and runs the
// filter again) when written, so the item must stay readable until then and
// the filter must give the same output both times.
Chunk &toFbin(const std::shared_ptr<const Database::IBlob> &item, Chunk &chunk, const Filter &filter = Filter());
// An entry body as safe text: cut at the first zero byte, UTF-8, unsafe
// characters as "_", in the local 8-bit encoding.
std::string toSafeString(const Chunk &chunk);
} // namespace Detail

// Reading. One entry chunk: ETIT, EEXT or EICO set their field; false for
// any other chunk.
bool fromEntry(Database::Tag &tag, const Chunk &chunk);
// The first ETIT, EEXT and EICO of the container; true when title, type or
// icon is not empty afterwards.
bool fromEntry(Database::Tag &tag, const ChunkContainer &container);
// As before, and the key from the first EUID (empty without one).
bool fromEntry(Database::KeyType &key, Database::Tag &tag, const ChunkContainer &container);
// Entry chunks for the fields still empty, from the iterator on; stops on
// the chunk that completes title, type and icon.
bool fromEntry(Database::Tag &tag, ChunkReader::iterator &it, const ChunkReader::iterator &end);

// Opens a BLOB chunk: key, tag and the FBIN chunk of the item. False for a
// chunk that is not a BLOB, holds no FBIN, no entry text, or whose
// sub-chunks are cut short. The FBIN body keeps a copy of the blob chunk.
bool fromBlob(Database::KeyType &key, Database::Tag &tag, Chunk &fbin, const Chunk &blob);
bool fromBlob(Database::Tag &tag, Chunk &fbin, const Chunk &blob);
bool fromBlob(Chunk &fbin, const Chunk &blob);

// A tag from a file on disk: title, icon id and extension from the file
// name, created and modified dates from the file (left empty when the file
// system cannot tell them).
Database::Tag &fromFile(Database::Tag &tag, const FileSystem::Path &path);
// The same from the file's name alone: title, icon id and extension, dates
// untouched. Reads nothing from the disk and needs no time-zone conversion,
// so threads may call it side by side at no cost.
Database::Tag &fromFileName(Database::Tag &tag, const FileSystem::Path &path);

} // namespace IO
} // namespace Application
