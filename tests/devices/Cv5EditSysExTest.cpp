// The live voice-edit messages: their bytes, the 7-bit packing, the parsing of
// the instrument's answers and the blocks that differ.

#include "devices/Cv5EditSysEx.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using SoftSynth::Cv5EditSysEx;
using Bytes = Cv5EditSysEx::Bytes;

TEST(Cv5EditSysEx, SentMessages)
{
    EXPECT_EQ(Cv5EditSysEx::sysexMake_Activate(18024),
              (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x40, 0x00, 0x00, 0x01, 0x0C, 0x68, 0xF7}));
    EXPECT_EQ(Cv5EditSysEx::sysexMake_Activate(0xFFFFFFFFu),
              (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x40, 0x0F, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7}));
    EXPECT_EQ(Cv5EditSysEx::sysexMake_requestReload(true), (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x46, 0x01, 0xF7}));
    EXPECT_EQ(Cv5EditSysEx::sysexMake_requestReload(false), (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x46, 0x00, 0xF7}));
    EXPECT_EQ(Cv5EditSysEx::sysexMake_requestExit(), (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x4F, 0xF7}));
    EXPECT_EQ(Cv5EditSysEx().blockSize(), 213u);

    const unsigned char one[] = {0x12};
    EXPECT_EQ(Cv5EditSysEx::sysexTx_VPrmBlock(300, one, 1),
              (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x44, 0x00, 0x00, 0x00, 0x02, 0x2C, 0x00, 0x12, 0xF7}));
    const Bytes full(213, 0xAA);
    EXPECT_EQ(Cv5EditSysEx::sysexTx_VPrmBlock(0, full.data(), full.size()).size(), 256u);
}

TEST(Cv5EditSysEx, Packing)
{
    const struct {
        Bytes in;
        Bytes packed;
    } cases[] = {
        {{0xFF}, {0x40, 0x7F}},
        {{0x80, 0x01}, {0x40, 0x00, 0x01}},
        {{1, 2, 3, 4, 5, 6, 0x87}, {0x01, 1, 2, 3, 4, 5, 6, 7}},
        {{1, 2, 3, 4, 5, 6, 7, 0x88}, {0x00, 1, 2, 3, 4, 5, 6, 7, 0x40, 8}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cv5EditSysEx::pack(c.in.data(), c.in.size()), c.packed);
        EXPECT_EQ(Cv5EditSysEx::unpack(c.packed.data(), c.packed.size()), c.in);
    }
    for (std::size_t n : {1u, 6u, 7u, 8u, 13u, 14u, 213u}) {
        Bytes in(n);
        std::iota(in.begin(), in.end(), static_cast<unsigned char>(0x7A));
        EXPECT_EQ(Cv5EditSysEx::pack(in.data(), n).size(), 8 * (n / 7) + n % 7 + (n % 7 ? 1 : 0)) << n;
    }
}

TEST(Cv5EditSysEx, Answers)
{
    int activation = -1, exits = 0;
    std::uint32_t first = 0, second = 0;
    auto parse = [&](const Bytes &m) {
        return Cv5EditSysEx::parseExpVceEditMsg(
            m.data(), m.size(), [&](unsigned char r) { activation = r; },
            [&](std::uint32_t a, std::uint32_t b) {
                first = a;
                second = b;
            },
            [&] { ++exits; });
    };
    EXPECT_TRUE(parse({0xF0, 0x43, 0x73, 0x01, 0x33, 0x41, 0x02, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(activation, 2);
    EXPECT_FALSE(parse({0xF0, 0x43, 0x73, 0x01, 0x33, 0x41, 0x01, 0, 0, 0, 0, 0xF7})) << "12 bytes";
    EXPECT_EQ(activation, 2);
    EXPECT_TRUE(parse({0xF0, 0x43, 0x73, 0x01, 0x33, 0x45, 0, 0, 0, 0x02, 0x2C, 0, 0, 0, 0, 0x01, 0xF7}));
    EXPECT_EQ(first, 300u);
    EXPECT_EQ(second, 1u);
    EXPECT_TRUE(parse({0xF0, 0x43, 0x73, 0x01, 0x33, 0x4F, 0xF7}));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(parse({0xF0, 0x41, 0x73, 0x01, 0x33, 0x4F, 0xF7})) << "another manufacturer";
    EXPECT_FALSE(parse({0xF0, 0x43, 0x73, 0x01, 0x33, 0x4F, 0x00})) << "no F7";
    EXPECT_FALSE(parse({0xF0, 0x43, 0x73, 0x01, 0x33, 0x42, 0xF7})) << "another command";
    EXPECT_FALSE(parse({0xF0, 0xF7}));
    EXPECT_FALSE(Cv5EditSysEx::parseExpVceEditMsg(nullptr, 7, nullptr, nullptr, nullptr));
    EXPECT_EQ(exits, 1);
}

TEST(Cv5EditSysEx, DifferingBlocks)
{
    const Cv5EditSysEx sysex;
    Bytes image(1000);
    std::iota(image.begin(), image.end(), 0);

    EXPECT_TRUE(sysex.sysex_VoiceDiff(image, image).empty());

    auto whole = sysex.sysex_VoiceDiff(image, {});
    ASSERT_EQ(whole.size(), 5u);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].address, 213 * i);
        EXPECT_EQ(whole[i].bytes.size(), i < 4 ? 213u : 1000u - 4 * 213);
        EXPECT_LE(whole[i].message.size(), 256u);
    }

    Bytes cache = image;
    cache[300] ^= 1;
    auto one = sysex.sysex_VoiceDiff(image, cache);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].address, 300u);
    EXPECT_EQ(one[0].bytes, Bytes{image[300]});
    EXPECT_EQ(one[0].message, Cv5EditSysEx::sysexTx_VPrmBlock(300, &image[300], 1));

    cache = image;
    cache[10] ^= 1;
    cache[200] ^= 1;
    auto span = sysex.sysex_VoiceDiff(image, cache);
    ASSERT_EQ(span.size(), 1u);
    EXPECT_EQ(span[0].address, 10u);
    EXPECT_EQ(span[0].bytes.size(), 191u);

    // A longer image: the tail goes whole; a longer cache adds nothing.
    cache.assign(image.begin(), image.begin() + 500);
    auto tail = sysex.sysex_VoiceDiff(image, cache);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[0].address, 500u);
    EXPECT_EQ(tail[2].address, 926u);
    Bytes longer = image;
    longer.resize(1200, 0x55);
    EXPECT_TRUE(sysex.sysex_VoiceDiff(image, longer).empty());
}

} // namespace
