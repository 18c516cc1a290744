#pragma once
// Writes one pack of a store as a pack file, laid out as the pack-file
// writer does it: the header chunk "XPFH", the pack's key and entries, then
// one BLOB chunk per item (key, entries, file bytes), alignment 4.

#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "database/Manipulator.h"

#include <ostream>

namespace DatabaseTest {

inline bool writePackFile(const Database::IStorage &store, const Database::KeyType &packKey, std::ostream &out)
{
    using namespace Application::IO;
    const auto pack = store.query(packKey);
    if (!pack)
        return false;
    Database::Tag packTag;
    pack->tag(&packTag);

    auto entries = [](const Database::Tag &tag, const std::string &extension, ChunkContainer &container) {
        const std::string icon = PPF::isIconId(tag.icon) ? tag.icon : std::string();
        toEntry(PPF::encode(tag.title), PPF::encode(icon), PPF::encode(extension), container);
    };

    ChunkContainer file;
    file.push_back(ChunkContainer().toChunk(Chunk::id("XPFH"), Aligner{1}));
    toEuid(packKey, file);
    entries(packTag, Application::ContentTraits::toPrimaryType(packTag), file);
    for (Database::Manipulator::ListIterator it(store, packKey), end; it != end; ++it) {
        const auto item = store.query(*it);
        Database::Tag tag;
        item->tag(&tag);
        ChunkContainer itemEntries;
        toEuid(*it, itemEntries);
        entries(tag, tag.type, itemEntries);
        Chunk fbin;
        Detail::toFbin(item, fbin);
        Chunk blob;
        toBlob(itemEntries, fbin, blob);
        file.push_back(blob);
    }
    ChunkWriter(out, Aligner{4})(file);
    out.flush();
    return out.good();
}

} // namespace DatabaseTest
