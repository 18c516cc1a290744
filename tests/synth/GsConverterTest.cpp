// The GS-to-QX converter at its callback, and through the MIDI parser.

#include "SynthHarness.h"
#include "synth/support/DriverVoice.h"
#include "synth/Gsc.h"
#include "synth/MsgBuf.h"
#include "synth/support/RecordingToneGenerator.h"
#include "synth/support/VoiceImageBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace ksyn::sutg;
using synthtest::Bytes;

namespace {

struct Out {
    int32_t kind;
    Bytes bytes;
    bool operator==(const Out& o) const { return kind == o.kind && bytes == o.bytes; }
};

std::ostream& operator<<(std::ostream& os, const Out& o)
{
    os << "kind " << o.kind << ":";
    for (uint8_t b : o.bytes)
        os << ' ' << std::hex << int(b) << std::dec;
    return os;
}

struct Converter {
    Converter() { gsc_ConvGsToQxConstruct(&state, &Converter::record, this); }

    static void record(int32_t kind, const uint8_t* bytes, uint32_t length, void* user)
    {
        static_cast<Converter*>(user)->out.push_back({kind, Bytes(bytes, bytes + length)});
    }

    std::vector<Out> send(const Bytes& msg)
    {
        out.clear();
        gsc_ConvGsToQxSetInputData(&state, msg.data(), static_cast<uint32_t>(msg.size()));
        return out;
    }

    GscState state;
    std::vector<Out> out;
};

// A GS parameter change F0 41 10 42 12 a1 a2 a3 data... cs F7 (the checksum
// is not verified: 0 is as good as any).
Bytes gs(std::initializer_list<uint8_t> addressAndData, uint8_t device = 0x10, uint8_t model = 0x42)
{
    Bytes m = {0xF0, 0x41, device, model, 0x12};
    m.insert(m.end(), addressAndData);
    m.push_back(0x00);
    m.push_back(0xF7);
    return m;
}

// A QX parameter change F0 43 d 4C hh mm ll data... F7.
Out qx(int32_t kind, std::initializer_list<uint8_t> body, uint8_t device = 0x10)
{
    Bytes m = {0xF0, 0x43, device, 0x4C};
    m.insert(m.end(), body);
    m.push_back(0xF7);
    return {kind, m};
}

Out part(uint8_t p, uint8_t ll, uint8_t v, uint8_t device = 0x10)
{
    return qx(kGscPart, {0x08, p, ll, v}, device);
}

Out effect(uint8_t ll, uint8_t v)
{
    return qx(kGscEffect, {0x02, 0x01, ll, v});
}

std::string hex(const Bytes& b)
{
    std::string s;
    for (uint8_t v : b)
        s += std::to_string(v) + " ";
    return s;
}

TEST(GsConverter, ProgramChangeSelectsTheVoiceOfEveryListeningBlock)
{
    Converter c;
    // Channel 10 is the rhythm block (GS part 10, QX part 9).
    EXPECT_EQ(c.send({0xC9, 0x10}), (std::vector<Out>{part(9, 0x01, 0x76), part(9, 0x02, 0x00), part(9, 0x03, 0x10)}));
    // A bank-select MSB is kept for the program change; its LSB is dropped.
    EXPECT_TRUE(c.send({0xB0, 0x00, 0x08}).empty());
    EXPECT_TRUE(c.send({0xB0, 0x20, 0x01}).empty());
    EXPECT_EQ(c.send({0xC0, 0x05}), (std::vector<Out>{part(0, 0x01, 0x77), part(0, 0x02, 0x08), part(0, 0x03, 0x05)}));

    // Block 1 (QX part 0) moves to channel 3, where block 4 (QX part 3)
    // listens too: both select, in block order; channel 1 selects nothing.
    EXPECT_EQ(c.send(gs({0x40, 0x11, 0x02, 0x03})), (std::vector<Out>{part(0, 0x04, 0x03)}));
    EXPECT_EQ(c.send({0xC3, 0x07}),
              (std::vector<Out>{part(0, 0x01, 0x77), part(0, 0x02, 0x08), part(0, 0x03, 0x07), part(3, 0x01, 0x77),
                                part(3, 0x02, 0x00), part(3, 0x03, 0x07)}));
    EXPECT_TRUE(c.send({0xC0, 0x07}).empty());
    // A receive channel of 16 or more listens nowhere.
    EXPECT_EQ(c.send(gs({0x40, 0x11, 0x02, 0x10})), (std::vector<Out>{part(0, 0x04, 0x7F)}));
    EXPECT_EQ(c.send({0xC3, 0x07}).size(), 3u);
}

TEST(GsConverter, ReceiveSwitchesAndRhythmMode)
{
    Converter c;
    // Receive bank select off: the MSB is not stored.
    EXPECT_EQ(c.send(gs({0x40, 0x12, 0x23, 0x00})), (std::vector<Out>{part(1, 0x40, 0x00)}));
    c.send({0xB1, 0x00, 0x08});
    EXPECT_EQ(c.send({0xC1, 0x02}), (std::vector<Out>{part(1, 0x01, 0x77), part(1, 0x02, 0x00), part(1, 0x03, 0x02)}));
    // Receive control change off (switch 06 -> 33): no MSB either.
    EXPECT_EQ(c.send(gs({0x40, 0x13, 0x06, 0x00})), (std::vector<Out>{part(2, 0x33, 0x00)}));
    c.send({0xB2, 0x00, 0x08});
    EXPECT_EQ(c.send({0xC2, 0x02})[1], part(2, 0x02, 0x00));
    // Receive program change off (switch 05 -> 32): nothing selects.
    EXPECT_EQ(c.send(gs({0x40, 0x14, 0x05, 0x00})), (std::vector<Out>{part(3, 0x32, 0x00)}));
    EXPECT_TRUE(c.send({0xC3, 0x02}).empty());
    // The other receive switches are only passed on (03 -> 30 ... 12 -> 3F).
    EXPECT_EQ(c.send(gs({0x40, 0x15, 0x03, 0x00})), (std::vector<Out>{part(4, 0x30, 0x00)}));
    EXPECT_EQ(c.send(gs({0x40, 0x15, 0x12, 0x01})), (std::vector<Out>{part(4, 0x3F, 0x01)}));
    EXPECT_EQ(c.send({0xC4, 0x02}).size(), 3u);

    // Use for rhythm: 1 -> mode 2, 2 -> mode 3; then bank 0x76 and MSB 0.
    EXPECT_EQ(c.send(gs({0x40, 0x16, 0x15, 0x01})), (std::vector<Out>{part(5, 0x07, 0x02)}));
    EXPECT_EQ(c.send(gs({0x40, 0x16, 0x15, 0x02})), (std::vector<Out>{part(5, 0x07, 0x03)}));
    c.send({0xB5, 0x00, 0x08});
    EXPECT_EQ(c.send({0xC5, 0x01}), (std::vector<Out>{part(5, 0x01, 0x76), part(5, 0x02, 0x00), part(5, 0x03, 0x01)}));
    // Back to normal: the voice is reset to bank 0x77/0, program 0.
    EXPECT_EQ(c.send(gs({0x40, 0x16, 0x15, 0x00})),
              (std::vector<Out>{part(5, 0x07, 0x00), part(5, 0x01, 0x77), part(5, 0x02, 0x00), part(5, 0x03, 0x00)}));
    EXPECT_EQ(c.send({0xC5, 0x01})[1], part(5, 0x02, 0x08));

    // Tone number: the CC 0 value of the message, not the stored one.
    EXPECT_EQ(c.send(gs({0x40, 0x17, 0x00, 0x10, 0x30})),
              (std::vector<Out>{part(6, 0x01, 0x77), part(6, 0x02, 0x10), part(6, 0x03, 0x30)}));
    EXPECT_EQ(c.send(gs({0x40, 0x10, 0x00, 0x10, 0x30})),
              (std::vector<Out>{part(9, 0x01, 0x76), part(9, 0x02, 0x00), part(9, 0x03, 0x30)}));
}

TEST(GsConverter, PartParameters)
{
    struct Row {
        uint8_t gs, value, qx, out;
    };
    const Row rows[] = {
        {0x13, 0x01, 0x05, 0x01}, {0x14, 0x00, 0x06, 0x00}, {0x14, 0x02, 0x06, 0x01}, {0x16, 0x40, 0x08, 0x40},
        {0x19, 0x64, 0x0B, 0x64}, {0x1A, 0x40, 0x0C, 0x40}, {0x1B, 0x40, 0x0D, 0x40}, {0x1C, 0x20, 0x0E, 0x20},
        {0x1D, 0x10, 0x0F, 0x10}, {0x1E, 0x70, 0x10, 0x70}, {0x1F, 0x10, 0x59, 0x10}, {0x20, 0x11, 0x60, 0x11},
        {0x21, 0x30, 0x12, 0x30}, {0x22, 0x28, 0x13, 0x28}, {0x30, 0x41, 0x15, 0x41}, {0x31, 0x42, 0x16, 0x42},
        {0x32, 0x43, 0x18, 0x43}, {0x33, 0x44, 0x19, 0x44}, {0x34, 0x45, 0x1A, 0x45}, {0x35, 0x46, 0x1B, 0x46},
        {0x36, 0x47, 0x1C, 0x47}, {0x37, 0x48, 0x17, 0x48},
    };
    Converter c;
    for (const Row& r : rows)
        EXPECT_EQ(c.send(gs({0x40, 0x1A, r.gs, r.value})), (std::vector<Out>{part(10, r.qx, r.out)}))
            << "GS address " << int(r.gs);

    // Addresses not in the table, and rows sent with the wrong length.
    for (uint8_t ll : {0x01, 0x18, 0x24, 0x2F, 0x38, 0x3F, 0x41, 0x7F})
        EXPECT_TRUE(c.send(gs({0x40, 0x1A, ll, 0x40})).empty()) << int(ll);
    EXPECT_TRUE(c.send(gs({0x40, 0x1A, 0x19, 0x40, 0x40})).empty());
    EXPECT_TRUE(c.send(gs({0x40, 0x1A, 0x00, 0x40})).empty());
    EXPECT_TRUE(c.send(gs({0x40, 0x1A, 0x17, 0x40})).empty());

    // Pitch offset fine: both data bytes in one message.
    EXPECT_EQ(c.send(gs({0x40, 0x1A, 0x17, 0x08, 0x00})), (std::vector<Out>{qx(kGscPart, {0x08, 10, 0x09, 0x08, 0x00})}));
    // Scale tuning: twelve messages, 41 ... 4C.
    const std::vector<Out> scale =
        c.send(gs({0x40, 0x1F, 0x40, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B}));
    ASSERT_EQ(scale.size(), 12u);
    for (uint8_t i = 0; i < 12; ++i)
        EXPECT_EQ(scale[i], part(15, uint8_t(0x41 + i), uint8_t(0x30 + i)));
    EXPECT_TRUE(c.send(gs({0x40, 0x1F, 0x40, 0x30, 0x31})).empty());
}

TEST(GsConverter, PartControllers)
{
    const uint8_t map[][2] = {
        {0x00, 0x1D}, {0x01, 0x1E}, {0x02, 0x1F}, {0x04, 0x20}, {0x05, 0x21}, {0x06, 0x22}, {0x10, 0x23}, {0x11, 0x24},
        {0x12, 0x25}, {0x14, 0x26}, {0x15, 0x27}, {0x16, 0x28}, {0x20, 0x4D}, {0x21, 0x4E}, {0x22, 0x4F}, {0x24, 0x50},
        {0x25, 0x51}, {0x26, 0x52}, {0x30, 0x53}, {0x31, 0x54}, {0x32, 0x55}, {0x34, 0x56}, {0x35, 0x57}, {0x36, 0x58},
        {0x40, 0x5A}, {0x41, 0x5B}, {0x42, 0x5C}, {0x44, 0x5D}, {0x45, 0x5E}, {0x46, 0x5F}, {0x50, 0x61}, {0x51, 0x62},
        {0x52, 0x63}, {0x54, 0x64}, {0x55, 0x65}, {0x56, 0x66},
    };
    Converter c;
    for (const auto& m : map)
        EXPECT_EQ(c.send(gs({0x40, 0x21, m[0], 0x22})), (std::vector<Out>{part(0, m[1], 0x22)})) << int(m[0]);
    for (uint8_t ll : {0x03, 0x07, 0x13, 0x23, 0x33, 0x43, 0x53, 0x57, 0x60})
        EXPECT_TRUE(c.send(gs({0x40, 0x21, ll, 0x22})).empty()) << int(ll);
}

TEST(GsConverter, SystemAndDrumSetup)
{
    Converter c;
    EXPECT_EQ(c.send(gs({0x40, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00})),
              (std::vector<Out>{qx(kGscSystem, {0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00})}));
    EXPECT_EQ(c.send(gs({0x40, 0x00, 0x04, 0x64})), (std::vector<Out>{qx(kGscSystem, {0x00, 0x00, 0x04, 0x64})}));
    EXPECT_EQ(c.send(gs({0x40, 0x00, 0x05, 0x41})), (std::vector<Out>{qx(kGscSystem, {0x00, 0x00, 0x06, 0x41})}));
    EXPECT_TRUE(c.send(gs({0x40, 0x00, 0x00, 0x04})).empty()); // master tune needs four bytes
    EXPECT_TRUE(c.send(gs({0x40, 0x00, 0x7F, 0x01})).empty()); // reset only with 0
    EXPECT_TRUE(c.send(gs({0x40, 0x00, 0x06, 0x01})).empty());

    // Drum setup: map m, parameter n, note rr -> 3m rr LL v.
    const uint8_t drum[][2] = {{1, 0x00}, {2, 0x02}, {3, 0x03}, {4, 0x04}, {5, 0x05}, {6, 0x06}, {7, 0x09}, {8, 0x0A}};
    for (const auto& d : drum)
        EXPECT_EQ(c.send(gs({0x41, uint8_t(0x10 | d[0]), 0x24, 0x40})),
                  (std::vector<Out>{qx(kGscDrum, {0x31, 0x24, d[1], 0x40})}))
            << int(d[0]);
    EXPECT_EQ(c.send(gs({0x41, 0x02, 0x30, 0x10})), (std::vector<Out>{qx(kGscDrum, {0x30, 0x30, 0x02, 0x10})}));
    for (uint8_t n : {0, 9, 15})
        EXPECT_TRUE(c.send(gs({0x41, uint8_t(0x10 | n), 0x24, 0x40})).empty()) << int(n);
}

TEST(GsConverter, ReverbAndChorus)
{
    Converter c;
    // Reverb time right after reset: macro 4 uses time row 1.
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x34, 0x40})), (std::vector<Out>{effect(0x02, 0x12)}));

    // Macro 0: its time, pre-LPF and level become the state; time row 0.
    const std::vector<Out> macro0 = {
        qx(kGscEffect, {0x02, 0x01, 0x00, 0x02, 0x00}),
        effect(0x02, 16), // (0x50 + 2) / 5
        effect(0x03, 0x0A),
        effect(0x04, 0x0C),
        effect(0x05, 0x14),
        effect(0x06, 0x30), // pre-LPF index 3
        effect(0x0C, 0x40),
        effect(0x10, 0x00),
        effect(0x11, 0x04),
        effect(0x12, 0x28),
        effect(0x13, 0x07),
        effect(0x14, 0x40),
    };
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x30, 0x00})), macro0);
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x34, 0x40})), (std::vector<Out>{effect(0x02, 13)})); // row 0 now
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x34, 0x64})), (std::vector<Out>{effect(0x02, 22)})); // 100 - 78

    // Character 6 keeps the state (time 100, pre-LPF 3, level 0x40) and reads
    // time row 1: 100 - 70.
    const std::vector<Out> character = c.send(gs({0x40, 0x01, 0x31, 0x06}));
    ASSERT_EQ(character.size(), 12u);
    EXPECT_EQ(character[0], qx(kGscEffect, {0x02, 0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(character[1], effect(0x02, 30));
    EXPECT_EQ(character[4], effect(0x05, 0x00));
    EXPECT_EQ(character[5], effect(0x06, 0x30));
    EXPECT_EQ(character[7], effect(0x10, 0x10));
    EXPECT_EQ(character[11], effect(0x14, 0x5A));

    // Macro values above 7 act as 7; pre-LPF likewise.
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x30, 0x7F}))[0], qx(kGscEffect, {0x02, 0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x32, 0x09})), (std::vector<Out>{effect(0x06, 0x2B)}));
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x33, 0x55})), (std::vector<Out>{effect(0x0C, 0x55)}));
    // The reverb block after these carries the new level and pre-LPF.
    const std::vector<Out> after = c.send(gs({0x40, 0x01, 0x31, 0x05}));
    ASSERT_EQ(after.size(), 12u);
    EXPECT_EQ(after[5], effect(0x06, 0x2B));
    EXPECT_EQ(after[6], effect(0x0C, 0x55));

    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x38, 0x04})),
              (std::vector<Out>{qx(kGscEffect, {0x02, 0x01, 0x20, 0x41, 0x00}), effect(0x22, 0x05), effect(0x23, 0x20),
                                effect(0x24, 0x60), effect(0x25, 0x7F), effect(0x2C, 0x40), effect(0x30, 0x28)}));
    struct Row {
        uint8_t gs, v, ll, out;
    };
    const Row rows[] = {
        {0x3A, 0x33, 0x2C, 0x33}, {0x3B, 0x11, 0x24, 0x48}, {0x3B, 0x7F, 0x24, 0x7F}, {0x3C, 0x12, 0x25, 0x12},
        {0x3D, 0x10, 0x22, 42},   {0x3D, 0x30, 0x22, 127},  {0x3E, 0x10, 0x23, 21},   {0x3E, 0x60, 0x23, 127},
        {0x3F, 0x05, 0x2E, 0x05},
    };
    for (const Row& r : rows)
        EXPECT_EQ(c.send(gs({0x40, 0x01, r.gs, r.v})), (std::vector<Out>{effect(r.ll, r.out)})) << int(r.gs);
    // Values that index a table must be below 0x80; unknown addresses give nothing.
    for (uint8_t ll : {0x34, 0x3B, 0x3D, 0x3E})
        EXPECT_TRUE(c.send(gs({0x40, 0x01, ll, 0x80})).empty()) << int(ll);
    for (uint8_t ll : {0x35, 0x36, 0x37, 0x39, 0x00})
        EXPECT_TRUE(c.send(gs({0x40, 0x01, ll, 0x10})).empty()) << int(ll);
}

TEST(GsConverter, GsResetSendsTheQxDefaultsAndResetsTheBlocks)
{
    Converter c;
    c.send(gs({0x40, 0x11, 0x02, 0x03})); // block 1 to channel 3
    c.send(gs({0x40, 0x01, 0x30, 0x00})); // reverb macro 0
    c.send({0xB5, 0x00, 0x08});

    const std::vector<Out> reset = c.send(gs({0x40, 0x00, 0x7F, 0x00}, 0x13));
    ASSERT_EQ(reset.size(), 1u + 64u + 12u + 7u);
    EXPECT_EQ(reset[0], qx(kGscSystem, {0x00, 0x00, 0x7E, 0x00}, 0x13));
    for (uint8_t p = 0; p < 16; ++p) {
        const uint8_t mode = p <= 8 ? 2 : (p == 9 ? 6 : 0);
        EXPECT_EQ(reset[1 + 4 * p], part(p, 0x00, mode, 0x13));
        EXPECT_EQ(reset[2 + 4 * p], part(p, 0x01, p == 9 ? 0x76 : 0x77, 0x13));
        EXPECT_EQ(reset[3 + 4 * p], part(p, 0x02, 0x00, 0x13));
        EXPECT_EQ(reset[4 + 4 * p], part(p, 0x03, 0x00, 0x13));
    }
    EXPECT_EQ(reset[65], qx(kGscEffect, {0x02, 0x01, 0x00, 0x01, 0x01}, 0x13));
    EXPECT_EQ(reset[66], qx(kGscEffect, {0x02, 0x01, 0x02, 0x12}, 0x13));
    EXPECT_EQ(reset[71], qx(kGscEffect, {0x02, 0x01, 0x0C, 0x40}, 0x13));
    EXPECT_EQ(reset[76], qx(kGscEffect, {0x02, 0x01, 0x14, 0x40}, 0x13));
    EXPECT_EQ(reset[77], qx(kGscEffect, {0x02, 0x01, 0x20, 0x41, 0x00}, 0x13));
    EXPECT_EQ(reset[81], qx(kGscEffect, {0x02, 0x01, 0x25, 0x05}, 0x13));
    EXPECT_EQ(reset[83], qx(kGscEffect, {0x02, 0x01, 0x30, 0x28}, 0x13));

    // The blocks listen where they did after construction, bank MSBs are 0
    // and the reverb is macro 4 again (time row 1).
    EXPECT_EQ(c.send({0xC0, 0x07}).size(), 3u);
    EXPECT_EQ(c.send({0xC5, 0x07})[1], part(5, 0x02, 0x00));
    EXPECT_EQ(c.send(gs({0x40, 0x01, 0x34, 0x40})), (std::vector<Out>{effect(0x02, 0x12)}));
}

TEST(GsConverter, ChannelMessagesPassUnchanged)
{
    Converter c;
    const std::vector<Bytes> passed = {{0x80, 0x3C, 0x00}, {0x93, 0x3C, 0x64}, {0xA1, 0x3C, 0x10},
                                      {0xEF, 0x00, 0x40}, {0xD2, 0x30},       {0xB4, 0x07, 0x64},
                                      {0xB4, 0x40, 0x7F}, {0xB4, 0x78, 0x00}};
    for (const Bytes& m : passed)
        EXPECT_EQ(c.send(m), (std::vector<Out>{{kGscChannel, m}})) << hex(m);
    for (const Bytes& m : std::vector<Bytes>{{0xB4, 0x79, 0x00}, {0xBF, 0x7B, 0x00}, {0xB0, 0x7F, 0x00}})
        EXPECT_EQ(c.send(m), (std::vector<Out>{{kGscModeControl, m}})) << hex(m);

    const std::vector<Bytes> dropped = {
        {0x90, 0x3C},       {0x90, 0x3C, 0x64, 0x00}, {0x90, 0x3C, 0x80}, {0x90, 0x80, 0x10}, {0xD0, 0x30, 0x00},
        {0xD0, 0x80},       {0xC0, 0x80},             {0xC0},             {0xB0, 0x07},       {0xB0, 0x07, 0x80},
        {0xE0, 0x00, 0xF7}, {0x3C, 0x64},             {0xF8},             {0xFE},
    };
    for (const Bytes& m : dropped)
        EXPECT_TRUE(c.send(m).empty()) << hex(m);
    EXPECT_TRUE(c.send({}).empty());
    gsc_ConvGsToQxSetInputData(&c.state, nullptr, 3);
    EXPECT_TRUE(c.out.empty());
}

TEST(GsConverter, ExclusiveFraming)
{
    Converter c;
    const Bytes volume = gs({0x40, 0x00, 0x04, 0x64});
    ASSERT_EQ(c.send(volume).size(), 1u);

    std::vector<Bytes> refused;
    Bytes m = volume;
    m[3] = 0x16; // model
    refused.push_back(m);
    m = volume;
    m[2] = 0x20; // device
    refused.push_back(m);
    m = volume;
    m[4] = 0x11; // command
    refused.push_back(m);
    m = volume;
    m[9] = 0x80; // byte before the end
    refused.push_back(m);
    m = volume;
    m[10] = 0xF0; // no end byte
    refused.push_back(m);
    m = volume;
    m[1] = 0x43; // another maker
    refused.push_back(m);
    m = volume;
    m[5] = 0x42; // no such address block
    refused.push_back(m);
    refused.push_back({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0xF7});
    refused.push_back({0xF0, 0xF7});
    refused.push_back({0xF0});
    Bytes huge(129, 0x00);
    huge.front() = 0xF0;
    huge.back() = 0xF7;
    refused.push_back(huge);
    // A QX parameter change is not a GS message.
    refused.push_back({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0B, 0x40, 0xF7});
    for (const Bytes& r : refused)
        EXPECT_TRUE(c.send(r).empty()) << hex(r);

    // The device byte of the message, and model 0x45, carry through.
    EXPECT_EQ(c.send(gs({0x40, 0x00, 0x04, 0x64}, 0x1F, 0x45)),
              (std::vector<Out>{qx(kGscSystem, {0x00, 0x00, 0x04, 0x64}, 0x1F)}));
    // A program change carries the converter's device number.
    gsc_ConvGsToQxSetDevNo(&c.state, 3);
    EXPECT_EQ(c.send({0xC0, 0x01})[0], part(0, 0x01, 0x77, 0x13));
    gsc_ConvGsToQxSetDevNo(&c.state, 127);
    EXPECT_EQ(c.send({0xC0, 0x01})[0], part(0, 0x01, 0x77, 0x10));
}

TEST(GsConverter, Display)
{
    Converter c;
    Bytes text = {0x10, 0x00, 0x00};
    for (int i = 0; i < 32; ++i)
        text.push_back(uint8_t('A' + i % 26));
    Bytes msg = {0xF0, 0x41, 0x10, 0x45, 0x12};
    msg.insert(msg.end(), text.begin(), text.end());
    msg.push_back(0x00);
    msg.push_back(0xF7);
    ASSERT_EQ(msg.size(), 42u);
    const std::vector<Out> shown = c.send(msg);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, kGscDisplay);
    ASSERT_EQ(shown[0].bytes.size(), 40u);
    EXPECT_EQ(Bytes(shown[0].bytes.begin(), shown[0].bytes.begin() + 7), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x06, 0x00, 0x00}));
    EXPECT_EQ(Bytes(shown[0].bytes.begin() + 7, shown[0].bytes.end() - 1), Bytes(text.begin() + 3, text.end()));
    // The display needs model 0x45.
    msg[3] = 0x42;
    EXPECT_TRUE(c.send(msg).empty());

    // Dot data: 64 bytes of four 16-byte rows packed into 48.
    Bytes dots = {0xF0, 0x41, 0x10, 0x45, 0x12, 0x10, 0x01, 0x00};
    Bytes g(64, 0x00);
    g[0] = 0x1F;
    g[16] = 0x1F;
    g[32] = 0x1F;
    g[48] = 0x10;
    g[1] = 0x01;
    g[17] = 0x08;
    g[33] = 0x02;
    g[49] = 0x0F;
    dots.insert(dots.end(), g.begin(), g.end());
    dots.push_back(0x00);
    dots.push_back(0xF7);
    const std::vector<Out> packed = c.send(dots);
    ASSERT_EQ(packed.size(), 1u);
    const Bytes& q = packed[0].bytes;
    ASSERT_EQ(q.size(), 56u);
    EXPECT_EQ(q[4], 0x07);
    EXPECT_EQ(q[7 + 0], 0x7F);
    EXPECT_EQ(q[7 + 16], 0x7F);
    EXPECT_EQ(q[7 + 32], 0x60);
    EXPECT_EQ(q[7 + 1], 0x05);  // (1 << 2) | (8 >> 3)
    EXPECT_EQ(q[7 + 17], 0x01); // (8 & 7) << 4 | (2 >> 1)
    EXPECT_EQ(q[7 + 33], 0x00); // bit 4 of 0x0F is clear
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(q[7 + i], 0x00);
    EXPECT_EQ(q.back(), 0xF7);
    // Other display addresses or lengths give nothing.
    dots[7] = 0x01;
    EXPECT_TRUE(c.send(dots).empty());
    dots[7] = 0x00;
    dots.erase(dots.begin() + 10);
    EXPECT_TRUE(c.send(dots).empty());
}

// Through the parser: the converter's output takes the QX road.
TEST(GsConverter, ParserRunsGsInputThroughTheConverter)
{
    auto umd = std::make_unique<Umd>();
    synthtest::RecordingToneGenerator rec;
    umd->buf.MbufInit(umd.get());
    umd->utg = &rec;
    auto send = [&](const Bytes& m) {
        rec.messages.clear();
        umd->buf.RcvMsgWhole(m.data(), static_cast<uint32_t>(m.size()));
        return rec.messages;
    };

    const std::vector<Bytes> reset = send(gs({0x40, 0x00, 0x7F, 0x00}));
    EXPECT_EQ(umd->mode, 2);
    ASSERT_FALSE(reset.empty());
    EXPECT_EQ(reset.front(), (Bytes{0x00, 0x7E, 0x00, 0x00})); // QX system on, mode unchanged
    EXPECT_EQ(umd->mode, 2);
    EXPECT_EQ(send({0x90, 0x3C, 0x64}), (std::vector<Bytes>{{0x90, 0x3C, 0x64, 0x00}}));
    EXPECT_EQ(send({0x99, 0x24, 0x64}), (std::vector<Bytes>{{0x90, 0x24, 0x64, 0x09}}));
    EXPECT_EQ(send({0xB3, 0x07, 0x50}), (std::vector<Bytes>{{0xB0, 0x07, 0x50, 0x03}}));
    // A program change arrives as the part's bank and program parameters.
    EXPECT_FALSE(send({0xC0, 0x05}).empty());
    // A QX parameter change is no GS message: nothing reaches the tone generator.
    EXPECT_TRUE(send({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0B, 0x40, 0xF7}).empty());
    EXPECT_EQ(umd->mode, 2);
}

// The whole synth: after a GS reset a note on channel 1 sounds through the
// GS voice the reset selects (bank 0x77, program 0): the driver tests' sine
// voice as a GS voice there, its trigger block in its bank.
TEST(GsConverter, AfterAGsResetANoteSounds)
{
    synthtest::ElementSpec element;
    synthtest::KeyBankSpec keyBank;
    synthtest::VoiceSettings settings;
    settings.algorithm = 0x09;
    settings.edit = [&](synthtest::ElementSpec& e, synthtest::KeyBankSpec& kb) {
        e.sizes = synthtest::kOrganBlocks;
        e.flags = 0x40;
        e.banks = {synthtest::BankSpec{}};
        e.blocks[synthtest::kLfo] = Bytes(16, 0); // the single-LFO form, at rest
        element = e;
        keyBank = kb;
    };
    synthtest::NormalSineVoiceImage(settings);
    synthtest::VoiceImageBuilder b;
    Bytes built = element.Build();
    built[1] = 64;
    b.Add(0x77, 0, 0, synthtest::Common(0x09), {built});
    synthtest::WaveSpec w;
    w.banks = {keyBank};
    w.formats = {{12, 0}};
    b.waves = {w};
    const Bytes image = b.Build();
    const synthtest::SineWave wave;
    std::unique_ptr<CKsyn2IF, synthtest::SynthDeleter> synth(
        ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), image.data(), image.size(), nullptr));
    ASSERT_NE(synth, nullptr);
    auto rms = [&](const Bytes& first) {
        if (!first.empty())
            synth->ProcessMessage(0, 0, first.data(), static_cast<uint32_t>(first.size()));
        const uint8_t on[3] = {0x90, 0x3C, 0x64};
        const uint8_t off[3] = {0x80, 0x3C, 0x00};
        synth->ProcessMessage(0, 0, on, 3);
        std::vector<float> l(256), r(256);
        float* out[2] = {l.data(), r.data()};
        double sum = 0;
        for (int block = 0; block < 40; ++block) {
            synth->Process(nullptr, out, nullptr, 256);
            for (float v : l)
                sum += double(v) * v;
        }
        synth->ProcessMessage(0, 0, off, 3);
        for (int block = 0; block < 100; ++block)
            synth->Process(nullptr, out, nullptr, 256);
        return std::sqrt(sum / (40 * 256));
    };
    // In QX mode part 1 plays bank 0, where the image has no voice.
    EXPECT_LT(rms({}), 1e-6);
    EXPECT_GT(rms(gs({0x40, 0x00, 0x7F, 0x00})), 0.1) << "the note sounds after the GS reset";
    EXPECT_EQ(static_cast<ksyn::sutg::TSutg*>(synth.get())->mode(), 2);
}

} // namespace
