#pragma once
// Pack files and pack installation files laid out by the project's own chunk
// writer, for the seed corpora.

#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/store/Tag.h"

#include <sstream>
#include <string>

namespace Fuzz {

using Application::IO::Aligner;
using Application::IO::Chunk;
using Application::IO::ChunkContainer;

inline std::string written(const ChunkContainer &chunks, Aligner alignment = Aligner{4})
{
    std::ostringstream out;
    Application::IO::ChunkWriter(out, alignment)(chunks);
    return out.str();
}

inline ChunkContainer entries(const std::string &key, const Database::Tag &tag)
{
    using Application::IO::PPF;
    ChunkContainer out;
    Application::IO::toEuid(key, out);
    Application::IO::toEntry(PPF::encode(tag.title), PPF::isIconId(tag.icon) ? PPF::encode(tag.icon) : std::vector<char>(),
                             PPF::encode(tag.type), out);
    return out;
}

inline Chunk item(const std::string &key, const Database::Tag &tag, const std::string &bytes)
{
    Chunk blob;
    Application::IO::toBlob(entries(key, tag), Chunk::make(Application::IO::Id::FBIN, bytes), blob);
    return blob;
}

inline Database::Tag tag(const std::string &title, const std::string &type, const std::string &icon = "")
{
    Database::Tag t(title, type, "", "");
    t.icon = icon;
    return t;
}

} // namespace Fuzz
