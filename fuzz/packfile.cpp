// A pack file read in place as the library opens one: its tag, its index
// and the bytes of every item it lists.

#include "FuzzTarget.h"
#include "PackBytes.h"

#include "foundation/io/PackParser.h"

#include <array>
#include <iterator>
#include <memory>

namespace Fuzz {

namespace {

std::string pack(bool withIcon, int items)
{
    using namespace Application::IO;
    ChunkContainer chunks;
    chunks.push_back(ChunkContainer().toChunk(PackParser::kHeader, Aligner{1}));
    for (const Chunk &c : entries("{pack}", tag("Pack One", "ppf", "P001")))
        chunks.push_back(c);
    if (withIcon)
        chunks.push_back(Chunk::make(Id::EICQ, std::string("PNGDATA")));
    const std::array<Database::Tag, 3> tags = {tag("Grand", "vce", "S001"), tag("Strings", "wav"),
                                               tag("Drums", "drm", "D002")};
    for (int i = 0; i < items; ++i)
        chunks.push_back(item("{pack}/" + std::to_string(i), tags[i % 3], std::string(5 + i, char('a' + i))));
    return written(chunks);
}

} // namespace

std::vector<Seed> seeds()
{
    return {{"three-items.ppf", pack(true, 3)}, {"no-icon.ppf", pack(false, 2)}, {"empty.ppf", pack(false, 0)}};
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using Application::IO::PackParser;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const auto stream = [&bytes] { return std::make_shared<std::istringstream>(bytes); };
    PackParser parser;
    Database::Tag tag;
    parser.toTag(stream(), tag);
    PackParser::Tags tags;
    if (parser.toIndex(stream(), tags) != PackParser::Success)
        return 0;
    const auto in = stream();
    std::string key;
    for (std::size_t n = 0; n < tags.size() && n < 64; ++n) {
        PackParser::toKey(tags, n, key);
        if (const auto item = parser.toStream(in, n, tags[n]))
            std::string(std::istreambuf_iterator<char>(*item), std::istreambuf_iterator<char>());
    }
    return 0;
}
