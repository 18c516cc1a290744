#pragma once
// The pack installation file (".ppi", ".pqi") as the instrument reads it: the
// header "XPIH" naming the model and this installation, the wave and voice
// sections taken from the ROM images, one "PACK" per pack with the item
// chunks of its compiled items; all chunks aligned to 4 bytes.
//
// Section bodies are not copied into the container: their chunks stream the
// images when the file is written, and every body writes exactly the length
// its chunk declares or fails the stream.

#include "foundation/core/Progress.h"
#include "foundation/io/Chunk.h"
#include "PackCompiler.h"
#include "application/target/Proxy.h"
#include "application/target/Spec.h"
#include "database/DataSource.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace Application {

namespace PackFile {

// The chunk identifiers of the wave section by ROM type; 0 for none.
std::uint32_t toVwdlId(int romType);
std::uint32_t toVwstId(int romType);

// Appends the wave section of a wave image: the sizes of the wave and the
// stream chunk's bodies (0 where absent).
std::pair<std::uint64_t, std::uint64_t> toVwdt(int romType, const std::shared_ptr<std::iostream> &waves,
                                               IO::ChunkContainer &out);
// Appends the voice section; the size of its body (0 when absent).
std::uint64_t toVprm(int romType, const std::shared_ptr<std::iostream> &voices, IO::ChunkContainer &out);

namespace Detail {
// A chunk over the whole stream, when it is not empty; its length.
std::uint64_t holder(std::uint32_t identifier, const std::shared_ptr<std::iostream> &stream, IO::ChunkContainer &out);
// One chunk per non-empty chunk of the run the stream holds (alignment 1),
// over its bytes in the stream; the first two chunks' lengths. A header
// whose length runs past the stream ends the run.
std::pair<std::uint64_t, std::uint64_t> container(const std::shared_ptr<std::iostream> &stream,
                                                  IO::ChunkContainer &out);
} // namespace Detail
} // namespace PackFile

namespace PackCompilerSettings {
// Whether waves of `wholeWaveKiB` (units of 1,024 bytes) are built in memory
// under the limit setting in bytes; a negative limit never limits.
bool isWorkableOnMemory(std::int32_t limitSetting, std::uint64_t wholeWaveKiB);
} // namespace PackCompilerSettings

namespace PPI {

class Sink;

// Moves both wave offsets of the header numbers past the waves of a written
// file, each rounded up to the target's wave alignment.
PackCompiler::Headers &advance(PackCompiler::Headers &headers, const Target::Spec &spec,
                               const IO::ChunkContainer &written);

// Whether the compiler holds a compiled item for the key.
using IsCompiled = std::function<bool(const Database::KeyType &key)>;
// Appends the compiled chunk of the item to the pack's items; false when the
// compiler gives none.
using ToItemChunk = std::function<bool(const Database::KeyType &key, IO::ChunkContainer &items)>;

// Appends one "PACK" per pack of the data source, in its order, holding the
// pack's entries and the chunks of its compiled items, ordered by display
// category (the data source's order within one); a pack none of whose items
// gives a chunk is left out. Answers the keys of the compiled items that gave
// no chunk, each logged. A cancel asked through the progress ends the walk
// before the next item (the caller looks at the progress).
std::vector<Database::KeyType> appendPacks(const DataSource &packs, const Target::Spec &spec,
                                           const IsCompiled &isCompiled, const ToItemChunk &toChunk,
                                           IProgressSender &progress, IO::ChunkContainer &out);
// The same into the sink: each "PACK" goes there once made, and the item
// chunks it holds go with it.
std::vector<Database::KeyType> appendPacks(const DataSource &packs, const Target::Spec &spec,
                                           const IsCompiled &isCompiled, const ToItemChunk &toChunk,
                                           IProgressSender &progress, Sink &out);

// "UTF-8" for a model whose file system takes it, else empty.
std::string &toCharset(const Target::Spec &spec, std::string &text);
// Appends "XPIH".
bool appendHeader(const PackCompiler::Headers &headers, const Target::Spec &spec, IO::ChunkContainer &out);
// The body length of the first chunk with the identifier; 0 for none.
std::uint64_t length(const IO::ChunkContainer &container, std::uint32_t identifier);
// Every chunk at most 0xFFFFFFE0 bytes long.
bool isValidOnChunkSize(const IO::ChunkContainer &container);
// Writes the container as the file at the path: aside in the destination
// folder, renamed over the path when complete. On failure the file already
// at the path stays as it was and nothing is left behind; so with a cancel
// asked through the progress, which writes no further chunk.
bool toFile(const IO::ChunkContainer &container, IProgressSender &progress, const std::string &path);

} // namespace PPI
} // namespace Application
