// A pack file whose chunks claim more bytes than it holds, or than the item
// that holds them, is refused as content with a reason, from a file whatever
// its name and from a stream at its position, as a cut-short audio file is;
// a whole pack file, and one cut exactly between its chunks, passes.

#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/StreamFactory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Application::IO;

namespace {

std::string written(const ChunkContainer &chunks)
{
    std::ostringstream out;
    ChunkWriter(out, Aligner{4})(chunks);
    return out.str();
}

// A pack file of two items, each an item chunk of its entries and bytes.
std::string packFile()
{
    ChunkContainer chunks;
    chunks.push_back(ChunkContainer().toChunk(PackParser::kHeader, Aligner{1}));
    toEntry(PPF::encode("Pack"), std::vector<char>(), PPF::encode("ppf"), chunks);
    for (const char *title : {"Grand", "Strings"}) {
        ChunkContainer entries;
        toEntry(PPF::encode(title), std::vector<char>(), PPF::encode("wav"), entries);
        Chunk blob;
        toBlob(entries, Chunk::make(Id::FBIN, std::string(title) + " bytes of the item"), blob);
        chunks.push_back(blob);
    }
    return written(chunks);
}

std::string put32(std::string bytes, std::size_t at, std::uint32_t value)
{
    const char b[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return bytes.replace(at, 4, b, 4);
}

} // namespace

TEST(PackTruncation, ChunksThatClaimMoreThanTheyHoldAreRefused)
{
    const std::string pack = packFile();
    const std::size_t lastItem = pack.rfind("BLOB");
    const std::size_t lastBytes = pack.rfind("FBIN");
    ASSERT_NE(lastItem, std::string::npos);
    ASSERT_LT(lastItem, lastBytes);
    const std::uint32_t itemLength = std::uint32_t(pack.size() - lastItem - 8);
    const struct {
        const char *name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"whole.ppf", pack, false},
        {"no-suffix", pack, false},
        {"cut-between-items.ppf", pack.substr(0, lastItem), false},
        {"cut-in-the-file-header.ppf", pack.substr(0, 6), true},
        {"cut-in-an-item.ppf", pack.substr(0, lastItem + 20), true},
        {"cut-in-an-item-header.ppf", pack.substr(0, lastItem + 5), true},
        {"cut-by-one.ppf", pack.substr(0, pack.size() - 4), true},
        {"cut-by-one-no-suffix", pack.substr(0, pack.size() - 4), true},
        {"item-longer-than-the-file.ppf", put32(pack, lastItem + 4, itemLength + 4), true},
        {"item-length-largest.ppf", put32(pack, lastItem + 4, 0xFFFFFFFFu), true},
        {"bytes-longer-than-their-item.ppf", put32(pack, lastBytes + 4, itemLength), true},
        {"bytes-length-largest.ppf", put32(pack, lastBytes + 4, 0xFFFFFFFFu), true},
        {"header-length-past-the-end.ppf", put32(pack, 4, std::uint32_t(pack.size())), true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        const std::string refusal = StreamFactory::contentRefusal(path);
        EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
        EXPECT_EQ(StreamFactory::inputStream(path) == nullptr, c.refused);
        // The same bytes behind others in a stream, read from their start.
        std::istringstream held("prefix" + c.bytes);
        held.seekg(6);
        EXPECT_EQ(StreamFactory::contentRefusal(held), refusal);
        EXPECT_EQ(held.tellg(), std::streampos(6)) << "the position is kept";
        // What the file's reader makes of the refused bytes: a corrupt file
        // or a failure, never a whole index.
        if (c.refused) {
            PackParser::Tags tags;
            EXPECT_NE(PackParser().toIndex(std::make_shared<std::istringstream>(c.bytes), tags), PackParser::Success);
        }
    }
}
