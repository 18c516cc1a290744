// The chunk walker, the 80-bit rate and the KTWV file as the converters
// write it.

#include "AudioFixtures.h"
#include "wave-tools/AudioFile.h"
#include "wave-tools/ChunkWalker.h"
#include "wave-tools/Extended.h"
#include "wave-tools/KtwvWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace WaveTools;
using namespace WaveTest;

namespace {

std::string hex(const Extended &e)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : e) {
        if (!s.empty())
            s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

const std::uint8_t *u8(const std::string &s)
{
    return reinterpret_cast<const std::uint8_t *>(s.data());
}

}  // namespace

TEST(Extended, RatesAsStored)
{
    const std::pair<double, const char *> cases[] = {
        {44100.0, "40 0E AC 44 00 00 00 00 00 00"},
        {22050.0, "40 0D AC 44 00 00 00 00 00 00"},
        {0.0, "3F FF 80 00 00 00 00 00 00 00"},
        {1.0, "3F FF 80 00 00 00 00 00 00 00"},
        {2.0, "40 00 80 00 00 00 00 00 00 00"},
        {48000.0, "40 0E BB 80 00 00 00 00 00 00"},
        {-5.0, "3F FF 80 00 00 00 00 00 00 00"},
        {std::numeric_limits<double>::quiet_NaN(), "3F FF 80 00 00 00 00 00 00 00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(toExtended(c.first)), c.second) << c.first;
}

TEST(Extended, ReadingBackIsExactAndRejectsNonRates)
{
    for (double rate : {1.0, 8000.0, 22050.0, 44100.0, 44100.5, 96000.0, 1234567.25})
        EXPECT_EQ(fromExtended(toExtended(rate).data()), rate) << rate;

    const std::pair<std::string, double> bad[] = {
        {std::string("\xC0\x0E\xAC\x44\0\0\0\0\0\0", 10), 0.0},  // negative
        {std::string("\x7F\xFF\x80\0\0\0\0\0\0\0", 10), 0.0},    // infinite
        {std::string("\x7F\xFF\xC0\0\0\0\0\0\0\0", 10), 0.0},    // NaN
        {std::string(10, '\0'), 0.0},                            // zero
        {std::string("\x7F\xF0\x80\0\0\0\0\0\0\0", 10), 0.0},    // beyond a double
    };
    for (const auto &c : bad)
        EXPECT_EQ(fromExtended(u8(c.first)), c.second);
}

TEST(ChunkWalker, WalksBothByteOrdersWithPadding)
{
    const std::string body = "TEST" + iffChunk("ODD ", "x") + iffChunk("NEXT", "");
    const std::string fixed = "FORM" + be32(static_cast<std::uint32_t>(body.size())) + body;
    auto c = readContainer(u8(fixed), fixed.size(), "FORM");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->formType, "TEST");
    ASSERT_EQ(c->chunks.size(), 2u);
    EXPECT_EQ(c->chunks[0].id, "ODD ");
    EXPECT_EQ(c->chunks[0].size, 1u);
    EXPECT_EQ(c->chunks[1].id, "NEXT");

    const std::string riff = "RIFF" + le32(4 + 12) + "WAVE" + riffChunk("abcd", "1234");
    auto r = readContainer(u8(riff), riff.size(), "RIFF");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->chunks.size(), 1u);
    EXPECT_EQ(r->chunks[0].offset, 20u);
    EXPECT_EQ(r->chunks[0].size, 4u);

    // Chunks after the form are found too.
    const std::string after = fixed + iffChunk("CMP1", "abc");
    auto t = readContainer(u8(after), after.size(), "FORM");
    ASSERT_TRUE(t);
    ASSERT_NE(t->find("CMP1"), nullptr);
    EXPECT_EQ(t->find("CMP1")->size, 3u);
}

TEST(ChunkWalker, LengthsAreCheckedBeforeUse)
{
    const std::string good = "FORM" + be32(4 + 12) + "TEST" + iffChunk("DATA", "1234");
    struct Case {
        const char *what;
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {"whole", good, true},
        {"chunk longer than the form", "FORM" + be32(16) + "TEST" + "DATA" + be32(5) + "1234", false},
        {"huge chunk", "FORM" + be32(16) + "TEST" + "DATA" + be32(0xFFFFFFF0) + "1234", false},
        {"cut chunk header", "FORM" + be32(10) + "TEST" + "DA", false},
        {"form size beyond the bytes", "FORM" + be32(0xFFFFFFFF) + "TEST" + iffChunk("DATA", "1234"), true},
        {"form size too small", "FORM" + be32(2) + "TEST", false},
        {"other outer id", "RIFF" + be32(4) + "TEST", false},
        {"too short", "FORM", false},
        {"trailing chunk cut", good + "CMP1" + be32(100) + "ab", false},
        {"trailing short run", good + "abc", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readContainer(u8(c.bytes), c.bytes.size(), "FORM").has_value(), c.ok) << c.what;
}

TEST(KtwvWriter, LayoutOfAThousandFrames)
{
    std::vector<std::int16_t> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 37 - 16000);
    KtwvSettings s;
    s.baseNote = 67;
    s.marker1 = 100;
    s.marker2 = 900;
    std::ostringstream out;
    ASSERT_EQ(KtwvWriter::write(out, samples.data(), samples.size(), s), 1000u);
    const std::string f = out.str();
    ASSERT_EQ(f.size(), 2124u);
    EXPECT_EQ(f.substr(0, 4), "FORM");
    EXPECT_EQ(readBe32(f, 4), 2116u);
    EXPECT_EQ(f.substr(8, 4), "KTWV");
    EXPECT_EQ(f.substr(12, 4), "COMM");
    EXPECT_EQ(readBe32(f, 16), 18u);
    EXPECT_EQ(readBe16(f, 20), 1u);
    EXPECT_EQ(readBe32(f, 22), 1000u);
    EXPECT_EQ(readBe16(f, 26), 16u);
    EXPECT_EQ(f.substr(28, 10), extended(44100));
    EXPECT_EQ(f.substr(38, 4), "MARK");
    EXPECT_EQ(readBe32(f, 42), 34u);
    EXPECT_EQ(readBe16(f, 46), 2u);
    EXPECT_EQ(readBe16(f, 48), 1u);
    EXPECT_EQ(readBe32(f, 50), 100u);
    EXPECT_EQ(f.substr(54, 10), std::string("\x08" "beg loop\0", 10));
    EXPECT_EQ(readBe16(f, 64), 2u);
    EXPECT_EQ(readBe32(f, 66), 900u);
    EXPECT_EQ(f.substr(70, 10), std::string("\x08" "end loop\0", 10));
    EXPECT_EQ(f.substr(80, 4), "INST");
    EXPECT_EQ(readBe32(f, 84), 20u);
    EXPECT_EQ(f.substr(88, 8), std::string("\x43\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(readBe16(f, 96), 1u);
    EXPECT_EQ(readBe16(f, 98), 1u);
    EXPECT_EQ(readBe16(f, 100), 2u);
    EXPECT_EQ(f.substr(102, 6), std::string(6, '\0'));
    EXPECT_EQ(f.substr(108, 4), "SSND");
    EXPECT_EQ(readBe32(f, 112), 2008u);
    EXPECT_EQ(f.substr(116, 8), std::string(8, '\0'));
    EXPECT_EQ(ktwvFrames(f), samples);

    // What the writer wrote, the reader reads back.
    AudioFile back;
    ASSERT_TRUE(back.load(std::vector<std::uint8_t>(f.begin(), f.end())));
    EXPECT_EQ(back.info().format, AudioFormat::Ktwv);
    EXPECT_EQ(back.info().frames, 1000u);
    EXPECT_EQ(back.info().baseNote, 67);
    ASSERT_TRUE(back.info().sustainLoop);
    EXPECT_EQ(back.info().sustainLoop->start, 100u);
    EXPECT_EQ(back.info().sustainLoop->end, 900u);
    std::vector<std::int16_t> channel;
    ASSERT_TRUE(back.readChannel(1, channel));
    EXPECT_EQ(channel, samples);
}

TEST(KtwvWriter, RefusesWhatCannotBeWrittenWhole)
{
    const std::int16_t one = 5;
    std::ostringstream out;
    // A form size past 32 bits is refused before any sample is read.
    EXPECT_EQ(KtwvWriter::write(out, &one, static_cast<std::size_t>(KtwvWriter::MAX_FRAMES) + 1, KtwvSettings()), 0u);
    EXPECT_EQ(KtwvWriter::write(out, &one, 0, KtwvSettings()), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(KtwvWriter::MAX_FRAMES, 2147483589u);
    EXPECT_LE(116 + 2 * KtwvWriter::MAX_FRAMES, 0xFFFFFFFFull);

    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_EQ(KtwvWriter::write(failed, &one, 1, KtwvSettings()), 0u);
}

// A compressed wave keeps the frame count its header claims, but its samples
// are never decoded here: asking for them fails at once, however many frames
// the header claims, instead of making room for them first.
TEST(CompressedContainer, SamplesAreNeverDecodedWhateverTheClaimedLength)
{
    for (const std::uint32_t claimed : {20u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        Iff compressed;
        compressed.samples = std::vector<std::int32_t>(20, 100);
        compressed.declaredFrames = claimed;
        compressed.inside = apcp(1, 2, 3, 1);
        compressed.trailing = iffChunk("CMP1", "payload!");
        const std::string bytes = compressed.bytes();
        WaveTools::AudioFile file;
        ASSERT_TRUE(file.load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) << claimed;
        EXPECT_TRUE(file.info().compressed.any());
        EXPECT_EQ(file.info().frames, claimed);
        std::vector<std::int16_t> samples{1, 2, 3};
        EXPECT_FALSE(file.readChannel(1, samples)) << claimed;
        EXPECT_TRUE(samples.empty());
    }
}
