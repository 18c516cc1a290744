#pragma once
// The reading ahead of an import (ImportReadAhead.cpp): the chunks of a
// pack file read in order a little ahead of their storing, each handed to
// the storing as a Pending chunk.

#include "PackFile.h"
#include "FolderPack.h"
#include "HeldBytes.h"

#include "database/AsideWriter.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace Application {
namespace PackFile {
namespace Detail {

class Workers;

struct Importer::Pending {
    // What storing the chunk does: nothing, an error for damaged data, or
    // the store of its content.
    enum class Step { Nothing, Damaged, Store };

    // The chunk's bytes with its header, for the progress.
    std::uint64_t advance = 0;
    // A BLOB's body.
    HeldBytes body;
    Step step = Step::Nothing;
    // A damaged item whose body holds no content chunk.
    bool noContent = false;
    // The progress shows the item's title before it is stored.
    bool titled = false;
    Database::KeyType origin;
    Database::Tag tag;
    // The content's bytes: the body itself, read in place.
    HeldBytes content;
    std::size_t contentAt = 0;
    std::size_t contentLength = 0;
    // The file of a pack made here whose bytes the content is, whole.
    std::string contentFile;
    // The content is a voice file read once, with the voice library.
    bool readsVoice = false;
    // The tag the content's own bytes give (other than a voice's), found
    // as the chunk is read.
    bool identified = false;
    Database::Tag real;
    // The stream over the content (not streamed) the tag was found on, for
    // the store to read again.
    std::shared_ptr<std::istream> held;
    // The voice as a worker reads it, and the content written out whole
    // into the pack's folder on a worker, for the store to take as it is.
    Workers *workers = nullptr;
    std::future<std::shared_ptr<VSF::VOICEDATA>> voice;
    std::future<std::unique_ptr<Database::Detail::PreparedFile>> file;
    // The voice as the packing of a file made here found it.
    KnownVoice known;
    // The content of a body too long to hold, written out as it was read
    // (`file`): read back from there, null when it could not be written.
    bool streamed = false;
    std::shared_ptr<std::istream> stream;
};

} // namespace Detail
} // namespace PackFile
} // namespace Application
