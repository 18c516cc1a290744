// A pack installation file walked as its chunks are laid out: the header,
// the wave and voice sections, and every pack with its entries and item
// chunks, each entry read into a tag.

#include "FuzzTarget.h"
#include "PackBytes.h"

#include "foundation/io/ChunkReader.h"

#include <iterator>
#include <memory>

namespace Fuzz {

namespace {

using Application::IO::ChunkReader;

std::string installation(int packs, bool waves)
{
    using namespace Application::IO;
    ChunkContainer chunks;
    ChunkContainer header;
    header.push_back(Chunk::make(Chunk::id("MODL"), std::string("AR-1")));
    header.push_back(Chunk::make(Chunk::id("VERS"), std::string("\x00\x01\x00\x00", 4)));
    chunks.push_back(header.toChunk(Chunk::id("XPIH"), Aligner{4}));
    if (waves) {
        chunks.push_back(Chunk::make(Chunk::id("VWDL"), std::string(24, '\x11')));
        chunks.push_back(Chunk::make(Chunk::id("VPRM"), std::string(13, '\x22')));
    }
    for (int p = 0; p < packs; ++p) {
        ChunkContainer contents;
        contents.push_back(item("{p" + std::to_string(p) + "}/v", tag("Voice", "uvf.universal.n.user", "S010"),
                                std::string(10, 'v')));
        contents.push_back(item("{p" + std::to_string(p) + "}/s", tag("Style", "sty"), std::string(7, 's')));
        Chunk chunk;
        toPack(entries("{p" + std::to_string(p) + "}", tag("Pack", "ppf")), contents, chunk);
        chunks.push_back(chunk);
    }
    return written(chunks);
}

// Every chunk of the stream, and of the containers inside them, down to
// `depth` levels; the entries of each level read as a tag.
void walk(const std::shared_ptr<std::istream> &in, int depth)
{
    using Application::IO::Chunk;
    Database::Tag tag;
    int count = 0;
    for (ChunkReader::iterator it(in, Application::IO::Aligner{4}), end; it != end && count < 256; ++it, ++count) {
        const std::uint32_t id = it->identifier;
        if (id == Chunk::id("ETIT") || id == Chunk::id("EEXT") || id == Chunk::id("EICO")) {
            Chunk chunk;
            if (it.toChunk(&chunk))
                Application::IO::fromEntry(tag, chunk);
        } else if (depth > 0 && (id == Chunk::id("XPIH") || id == Chunk::id("PACK") || id == Chunk::id("BLOB"))) {
            walk(it.toStream(), depth - 1);
        } else if (const auto body = it.toStream()) {
            std::string(std::istreambuf_iterator<char>(*body), std::istreambuf_iterator<char>());
        }
    }
}

} // namespace

std::vector<Seed> seeds()
{
    return {{"two-packs.ppi", installation(2, true)},
            {"no-waves.ppi", installation(1, false)},
            {"header-only.ppi", installation(0, false)}};
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    Fuzz::walk(std::make_shared<std::istringstream>(bytes), 3);
    std::istringstream whole(bytes);
    Application::IO::ChunkContainer chunks;
    Application::IO::ChunkReader(whole, Application::IO::Aligner{4}).setup()(chunks);
    return 0;
}
