#pragma once
// Contents made to go wrong on import: a style whose program changes no
// rewrite can follow, and a pack file changed at the chunk level with the
// project's own chunk reader and writer, the item chunk of one title
// repeated at the file's end (a file whose two voices ask for one program
// number: no export makes one, a hand-made or damaged file may).

#include "foundation/io/Chunk.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace TestSupport {

// A standard MIDI file whose one track claims 100 bytes and holds 2: no
// program-change rewrite takes it.
inline QByteArray cutShortMidi()
{
    return QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x64\0\xC0", 24);
}

// The file with the first BLOB chunk whose entries hold the title `title`
// written once more behind the last chunk; empty (and a test failure) when
// the file has no such chunk or does not read back as it was written.
inline QByteArray withBlobRepeated(const QByteArray &file, const std::string &title)
{
    namespace IO = Application::IO;
    std::istringstream in(file.toStdString());
    IO::ChunkContainer chunks;
    std::shared_ptr<IO::Chunk> repeated;
    // An entry chunk "ETIT" with the title as its whole body.
    std::string entry = "ETIT";
    for (int shift = 24; shift >= 0; shift -= 8)
        entry += static_cast<char>((title.size() >> shift) & 0xFF);
    entry += title;
    for (IO::ChunkReader::iterator it(in, IO::Aligner{4}), end; it != end; ++it) {
        std::string body;
        if (const std::shared_ptr<std::istream> stream = it.toStream()) {
            std::ostringstream bytes;
            bytes << stream->rdbuf();
            body = bytes.str();
        }
        chunks.push_back(IO::Chunk::make(it->identifier, body));
        if (!repeated && it->identifier == IO::Id::BLOB && body.find(entry) != std::string::npos)
            repeated = std::make_shared<IO::Chunk>(chunks.back());
    }
    std::ostringstream same;
    IO::ChunkWriter(same, IO::Aligner{4})(chunks);
    if (same.str() != file.toStdString()) {
        ADD_FAILURE() << "the pack file does not read back as it was written";
        return QByteArray();
    }
    if (!repeated) {
        ADD_FAILURE() << "no item chunk titled " << title;
        return QByteArray();
    }
    chunks.push_back(*repeated);
    std::ostringstream out;
    IO::ChunkWriter(out, IO::Aligner{4})(chunks);
    return QByteArray::fromStdString(out.str());
}

} // namespace TestSupport
