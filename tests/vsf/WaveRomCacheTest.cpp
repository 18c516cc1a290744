// The installed-wave cache: its XML form, read back and refused.

#include "vsf/support/RecordingMessenger.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voicerom/vsf_waverom_cache.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VSF;
using Application::VsfParts::XmlReader;
using Application::VsfParts::XmlWriter;
using VsfTest::RecordingMessenger;

namespace {

std::string WaveRomCacheSaved(const WaveRomCache &cache)
{
    std::ostringstream out;
    {
        XmlWriter writer(out);
        cache.save(writer);
    }
    return out.str();
}

bool WaveRomCacheLoad(WaveRomCache &cache, const std::string &xml)
{
    std::istringstream in(xml);
    XmlReader reader(in);
    return cache.load(reader);
}

std::string Document(const std::string &waves, const std::string &rootAttributes =
                                                   "version=\"1\" romType=\"3\" downloadEnd=\"64\" streamEnd=\"8192\"")
{
    return "<?xml version=\"1.0\"?><installedWaves " + rootAttributes + ">" + waves + "</installedWaves>";
}

const char *const GOOD_WAVE = "<wave key=\"pack/w1/1\" area=\"stream\" address=\"4096\" frame=\"256\" chip=\"1\" "
                              "preload=\"2\" loopStartData=\"65535\" bytes=\"8192\"/>";

}  // namespace

TEST(WaveRomCache, RoundTripKeepsEveryWaveAndBothEnds)
{
    WaveRomCache cache;
    cache.setRomType(3);
    cache.setEnds(64, 12288);
    WaveRomCache::WAVE small;
    small.area = WaveRomCache::AREA_DOWNLOAD;
    small.address = 16;
    small.frame = 1;
    small.chip = 2;
    small.preload = 0xFFFF;
    small.loopStartData = 0x8001;
    small.bytes = 30;
    WaveRomCache::WAVE big;
    big.area = WaveRomCache::AREA_STREAM;
    big.address = 0xFFFFFFFFFULL;  // beyond 32 bits
    big.frame = 0x7FFFFFFF;
    big.preload = 65534;
    big.bytes = 1ULL << 33;
    cache.add("a key with \"quotes\" & <marks>", small);
    cache.add("pack/w2/2", big);

    WaveRomCache back;
    ASSERT_TRUE(WaveRomCacheLoad(back, WaveRomCacheSaved(cache))) << WaveRomCacheSaved(cache);
    EXPECT_EQ(back.romType(), 3);
    EXPECT_EQ(back.downloadEnd(), 64u);
    EXPECT_EQ(back.streamEnd(), 12288u);
    ASSERT_EQ(back.waves().size(), 2u);
    for (const auto &entry : cache.waves()) {
        const WaveRomCache::WAVE *w = back.find(entry.first);
        ASSERT_NE(w, nullptr) << entry.first;
        EXPECT_EQ(w->area, entry.second.area);
        EXPECT_EQ(w->address, entry.second.address);
        EXPECT_EQ(w->frame, entry.second.frame);
        EXPECT_EQ(w->chip, entry.second.chip);
        EXPECT_EQ(w->preload, entry.second.preload);
        EXPECT_EQ(w->loopStartData, entry.second.loopStartData);
        EXPECT_EQ(w->bytes, entry.second.bytes);
    }
    EXPECT_TRUE(back.isRegistered("pack/w2/2"));
    EXPECT_FALSE(back.isRegistered("pack/w2"));  // exact keys only
    EXPECT_FALSE(back.isRegistered("PACK/W2/2"));

    back.clear();
    EXPECT_TRUE(back.waves().empty());
    EXPECT_FALSE(back.isRegistered("pack/w2/2"));
}

TEST(WaveRomCache, NoWavesAndUnknownPartsAreRead)
{
    WaveRomCache cache;
    EXPECT_TRUE(WaveRomCacheLoad(cache, Document("")));
    EXPECT_TRUE(cache.waves().empty());
    EXPECT_EQ(cache.streamEnd(), 8192u);

    const std::string extra = std::string("<note>ignored <b>inside</b></note>") +
                              "<wave key=\"k\" area=\"download\" address=\"0\" frame=\"0\" chip=\"0\" preload=\"65535\" "
                              "loopStartData=\"0\" bytes=\"32\" colour=\"blue\"/>";
    EXPECT_TRUE(WaveRomCacheLoad(cache, Document(extra)));
    EXPECT_TRUE(cache.isRegistered("k"));
}

TEST(WaveRomCache, BadDocumentsAreRefusedAndLeaveTheCacheEmpty)
{
    struct Case {
        const char *what;
        std::string xml;
        const char *message;  // "" when none is expected
    };
    const std::string wave = GOOD_WAVE;
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string w = wave;
        w.replace(w.find(from), from.size(), to);
        return Document(w);
    };
    const Case cases[] = {
        {"another root", "<?xml version=\"1.0\"?><voiceData/>", ""},
        {"not XML", "installed waves", ""},
        {"cut inside", Document(wave).substr(0, 120), ""},
        {"root number missing", Document(wave, "version=\"1\" romType=\"3\" streamEnd=\"0\""), "downloadEnd: Invalid value."},
        {"another version", Document(wave, "version=\"2\" romType=\"3\" downloadEnd=\"0\" streamEnd=\"0\""),
         "version: Invalid value."},
        {"negative address", replaced("address=\"4096\"", "address=\"-1\""), "address: Invalid value."},
        {"address with text", replaced("address=\"4096\"", "address=\"4096x\""), "address: Invalid value."},
        {"address past 64 bits", replaced("address=\"4096\"", "address=\"18446744073709551616\""),
         "address: Invalid value."},
        {"frame past 31 bits", replaced("frame=\"256\"", "frame=\"2147483648\""), "frame: Invalid value."},
        {"preload past 16 bits", replaced("preload=\"2\"", "preload=\"65536\""), "preload: Invalid value."},
        {"bytes missing", replaced(" bytes=\"8192\"", ""), "bytes: Invalid value."},
        {"unknown area", replaced("area=\"stream\"", "area=\"flash\""), "area: Invalid value."},
        {"empty key", replaced("key=\"pack/w1/1\"", "key=\"\""), "key: Invalid value."},
        {"key twice", Document(wave + wave), "key: Invalid value."},
    };
    for (const Case &c : cases) {
        WaveRomCache cache;
        ASSERT_TRUE(WaveRomCacheLoad(cache, Document(wave)));
        RecordingMessenger messages;
        EXPECT_FALSE(WaveRomCacheLoad(cache, c.xml)) << c.what;
        EXPECT_TRUE(cache.waves().empty()) << c.what;
        EXPECT_FALSE(cache.isRegistered("pack/w1/1")) << c.what;
        if (*c.message) {
            EXPECT_TRUE(messages.has(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM_CACHE, c.message))
                << c.what << ": " << ::testing::PrintToString(messages.texts());
        }
    }
}
