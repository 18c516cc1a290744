#pragma once
// The chunk that carries one stored item in a pack installation file: a
// "BLOB" holding the item's entry chunks (title, type, icon id) and exactly
// one body chunk, its texts in one of the two text forms (PackForms.h): UTF-8
// for instruments whose file system takes it, Windows-1252 or else Shift-JIS
// for the others.

#include "foundation/io/Chunk.h"
#include "foundation/io/PackEntry.h"
#include "application/target/Proxy.h"
#include "application/target/Spec.h"
#include "foundation/store/Interfaces.h"

#include <memory>
#include <string>

namespace Application {
namespace PackFile {
namespace Detail {

// The FBIN chunk over an item's stored bytes, measured now and read when
// written. When the item then gives another number of bytes the body fails
// the stream, so no file is ever written misframed or with wrong bytes.
IO::Chunk toFbin(const std::shared_ptr<Database::IBlob> &item);

} // namespace Detail
} // namespace PackFile

namespace IO {

// The item chunk with the given body chunk; an empty BLOB without an item.
// Without a title there are no entry chunks at all; the icon is written only
// when it is an icon id.
template <typename Form>
Chunk &toBlob(const std::shared_ptr<Database::IBlob> &item, const Chunk &body, Chunk &chunk)
{
    if (!item)
        return Detail::toEmpty(chunk);
    Database::Tag tag;
    item->tag(&tag);
    ChunkContainer entries;
    if (!tag.title.empty()) {
        const std::string icon = Form::isIconId(tag.icon) ? tag.icon : std::string();
        toEntry(Form::encode(tag.title), Form::encode(icon), Form::encode(tag.type), entries);
    }
    return toBlob(entries, body, chunk);
}

// The item chunk over the item's stored bytes.
template <typename Form>
Chunk &toBlob(const std::shared_ptr<Database::IBlob> &item, Chunk &chunk)
{
    if (!item)
        return Detail::toEmpty(chunk);
    return toBlob<Form>(item, PackFile::Detail::toFbin(item), chunk);
}

} // namespace IO

namespace PackFile {

// The text form of an instrument by its file system's character code: UTF-8
// for any code but 0.
IO::ChunkContainer &toEntry(int fileSystemCharCode, const std::string &title, const std::string &icon,
                          const std::string &type, IO::ChunkContainer &container);
IO::Chunk &toBlob(int fileSystemCharCode, const std::shared_ptr<Database::IBlob> &item, IO::Chunk &chunk);
// The same in the text form of the target's model.
IO::ChunkContainer &toEntry(const Target::Spec &target, const std::string &title, const std::string &icon,
                            const std::string &type, IO::ChunkContainer &container);
IO::ChunkContainer &toEntry(const Target::Proxy &target, const std::string &title, const std::string &icon,
                            const std::string &type, IO::ChunkContainer &container);
IO::Chunk &toBlob(const Target::Proxy &target, const std::shared_ptr<Database::IBlob> &item, IO::Chunk &chunk);

} // namespace PackFile
} // namespace Application
