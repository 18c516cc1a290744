// The compiler's content cache: the type text chooses the cache, and an audio
// style counts its chunks and its rounded wave bytes.
#include "PackFileSupport.h"

#include "application/pack-compiler/ContentCache.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Application;

namespace {

// One chunk as it stands in a file: identifier, big-endian length, body.
std::string packCompilerContentCacheChunk(const std::string &identifier, const std::string &body)
{
    const auto n = static_cast<std::uint32_t>(body.size());
    std::string out = identifier;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((n >> shift) & 0xFF));
    return out + body;
}

} // namespace

TEST(PackCompilerContentCacheTest, AudioStyleContentCountsTheChunksBeforeTheFirstWaveChunk)
{
    const struct {
        const char *what;
        std::string bytes;
        std::uint64_t expected;
    } cases[] = {
        {"chunks before AASM count with their headers",
         packCompilerContentCacheChunk("MThd", "abcdef") + packCompilerContentCacheChunk("CASM", "xyz") + packCompilerContentCacheChunk("AASM", std::string(100, 'w')) + packCompilerContentCacheChunk("OTS ", "q"),
         (8 + 6) + (8 + 3)},
        {"AASM first counts nothing", packCompilerContentCacheChunk("AASM", "wave") + packCompilerContentCacheChunk("MThd", "abc"), 0},
        {"no AASM counts nothing", packCompilerContentCacheChunk("MThd", "abcdef") + packCompilerContentCacheChunk("CASM", "xyz"), 0},
        {"no chunk at all", std::string(), 0},
        {"a header cut short before AASM", packCompilerContentCacheChunk("MThd", "ab").substr(0, 5), 0},
        {"a chunk longer than the file before AASM", std::string("MThd\x7F\xFF\xFF\xF0", 8) + packCompilerContentCacheChunk("AASM", "w"), 0},
        {"a body cut short before AASM", packCompilerContentCacheChunk("CASM", "xyz").substr(0, 10), 0},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.bytes);
        EXPECT_EQ(ContentCache::audioStyleContentSize(&in), c.expected) << c.what;
    }
    EXPECT_EQ(ContentCache::audioStyleContentSize(nullptr), 0u);
}

TEST(PackCompilerContentCacheTest, TheTypeTextChoosesTheCache)
{
    PackFileTest::Library library;
    const std::string pack = library.pack("Pack");
    const std::string style = packCompilerContentCacheChunk("MThd", "abcdef") + packCompilerContentCacheChunk("AASM", std::string(64, 'w'));
    const struct {
        const char *type;
        ContentId::Type kind;
        bool audio;
    } cases[] = {
        {"aus", ContentId::AUDIOSTYLE, true},
        {"AUS", ContentId::AUDIOSTYLE, true},
        {"Aus", ContentId::AUDIOSTYLE, true},
        {"SAS", ContentId::AUDIOSTYLE, true},
        {"sas", ContentId::AUDIOSTYLE, true},
        {"aus ", ContentId::Type(2), false},
        {"sty", ContentId::Type(2), false},
    };
    for (const auto &c : cases) {
        const auto item = library.packs->query(library.item(pack, std::string("Item ") + c.type, c.type, style));
        ASSERT_TRUE(item) << c.type;
        Database::Tag tag;
        item->tag(&tag);
        const auto cache = ContentCache::make(item, tag, c.kind, 262144, ContentCache::KeepLsb);
        ASSERT_TRUE(cache) << c.type;
        if (c.audio) {
            EXPECT_EQ(cache->contentType(), ContentId::AUDIOSTYLE) << c.type;
            EXPECT_EQ(cache->size(), 8u + 6u) << c.type << ": the content part of the file";
            EXPECT_EQ(ContentCache::audioWaveSize(*cache), 262144u) << c.type << ": the rounded whole file";
        } else {
            EXPECT_EQ(cache->contentType(), c.kind) << c.type;
            EXPECT_EQ(cache->size(), 262144u) << c.type << ": the size it was given";
            EXPECT_EQ(ContentCache::audioWaveSize(*cache), 0u) << c.type;
        }
    }
}

TEST(PackCompilerContentCacheTest, AnAudioStyleWithoutWavesStillCountsItsRoundedWaveBytes)
{
    PackFileTest::Library library;
    const auto item = library.packs->query(library.item(library.pack("Pack"), "Dry", "aus", packCompilerContentCacheChunk("MThd", "abc")));
    ASSERT_TRUE(item);
    Database::Tag tag;
    item->tag(&tag);
    const auto cache = ContentCache::make(item, tag, ContentId::AUDIOSTYLE, 131072, 0);
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(ContentCache::audioWaveSize(*cache), 131072u);
}

