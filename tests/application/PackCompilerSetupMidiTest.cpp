// The voice setup MIDI file: header, the events that select and set up the
// voice, the limits and codings of the values sent, and the extra events.
#include "application/pack-compiler/SetupMidiFile.h"

#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_vceset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace Application;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct SetupMidiVoice {
    std::uint8_t msb = 63, lsb = 5, program = 10;
    VSF::UVF_VOICE_SET set;
    VSF::UVF_EFFECT_SET effects;
    VSF::UVF_INSERTION_EFFECT insertion;
    std::vector<std::vector<int>> extra;
};

Bytes bodyOf(const IO::Chunk &chunk)
{
    std::ostringstream out;
    chunk.body(out);
    const std::string s = out.str();
    EXPECT_EQ(s.size(), chunk.length);
    return Bytes(s.begin(), s.end());
}

Bytes track(const SetupMidiVoice &v)
{
    IO::ChunkContainer container;
    IO::toSmf(v.msb, v.lsb, v.program, v.set, v.effects, v.insertion, v.extra, container);
    EXPECT_EQ(container.size(), 2u);
    return bodyOf(container.at(1));
}

bool contains(const Bytes &haystack, const Bytes &needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The data bytes of the event with the given prefix (the bytes between the
// prefix and the closing F7, or the one byte behind a control change).
Bytes after(const Bytes &track, const Bytes &prefix, std::size_t count)
{
    const auto it = std::search(track.begin(), track.end(), prefix.begin(), prefix.end());
    if (it == track.end() || static_cast<std::size_t>(track.end() - it) < prefix.size() + count)
        return {};
    return Bytes(it + static_cast<std::ptrdiff_t>(prefix.size()), it + static_cast<std::ptrdiff_t>(prefix.size() + count));
}

} // namespace

TEST(SetupMidiFile, HeaderAndTheEventsThatSelectTheVoice)
{
    IO::ChunkContainer container;
    const SetupMidiVoice v;
    IO::toSmf(v.msb, v.lsb, v.program, v.set, v.effects, v.insertion, v.extra, container);
    ASSERT_EQ(container.size(), 2u);
    EXPECT_EQ(IO::Chunk::toText(container[0].identifier), "MThd");
    EXPECT_EQ(bodyOf(container[0]), (Bytes{0, 0, 0, 1, 0, 0x60}));
    EXPECT_EQ(IO::Chunk::toText(container[1].identifier), "MTrk");

    const Bytes t = bodyOf(container[1]);
    const Bytes start{0x05, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x05, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                      0x05, 0xB0, 0x00, 0x3F, 0x05, 0xB0, 0x20, 0x05, 0x05, 0xC0, 0x0A};
    ASSERT_GE(t.size(), start.size());
    EXPECT_EQ(Bytes(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(start.size())), start);
    // Without extra events the variation parameter is the last event before
    // the end of track.
    const Bytes end{0x05, 0xF0, 0x0B, 0x43, 0x73, 0x01, 0x51, 0x08, 0x00, 0x11, 0x02, 0x00, 0x00, 0xF7,
                    0x05, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(t.end() - static_cast<std::ptrdiff_t>(end.size()), t.end()), end);
}

TEST(SetupMidiFile, ValuesOutOfRangeAndTheirCodings)
{
    struct Case {
        const char *name;
        void (*change)(SetupMidiVoice &);
        Bytes prefix;
        Bytes expected;
    };
    const Bytes octaveRight{0xF0, 0x09, 0x43, 0x73, 0x01, 0x50, 0x08, 0x00, 0x05};
    const Bytes harmony{0xF0, 0x0B, 0x43, 0x73, 0x01, 0x51, 0x04, 0x00, 0x00, 0x02};
    const Bytes assign{0xF0, 0x09, 0x43, 0x73, 0x01, 0x50, 0x04, 0x00, 0x02};
    const Bytes legato{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x0A, 0x00, 0x02};
    const Bytes limiterLo{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x0A, 0x00, 0x08};
    const Bytes variation{0xF0, 0x0B, 0x43, 0x73, 0x01, 0x51, 0x08, 0x00, 0x11, 0x02};
    const std::vector<Case> cases{
        {"program 200", [](SetupMidiVoice &v) { v.program = 200; }, {0x05, 0xC0}, {0x00}},
        {"volume 130", [](SetupMidiVoice &v) { v.set.volume = 130; }, {0x05, 0xB0, 0x0B}, {0x00}},
        {"data byte 130", [](SetupMidiVoice &v) { v.set.mwPmodDepth = 130; }, {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x20},
         {0x82}},
        {"octave 0", [](SetupMidiVoice &v) { v.set.partOctaveRight = 0; }, octaveRight, {0x40}},
        {"octave 5", [](SetupMidiVoice &v) { v.set.partOctaveRight = 5; }, octaveRight, {0x42}},
        {"octave -5", [](SetupMidiVoice &v) { v.set.partOctaveRight = -5; }, octaveRight, {0x3E}},
        {"harmony type 7", [](SetupMidiVoice &v) { v.set.harmonyType = 7; }, harmony, {0x04, 0x00}},
        {"harmony type 0", [](SetupMidiVoice &v) { v.set.harmonyType = 0; }, harmony, {0x00, 0x00}},
        {"harmony type 26", [](SetupMidiVoice &v) { v.set.harmonyType = 26; }, harmony, {0x00, 0x00}},
        {"harmony by MSB", [](SetupMidiVoice &v) { v.set.harmonyMsb = 2; v.set.harmonyType = 7; }, harmony, {0x02, 0x00}},
        {"assign part 1", [](SetupMidiVoice &v) { v.set.harmonyAssignPart = 1; }, assign, {0x11}},
        {"assign part 0", [](SetupMidiVoice &v) { v.set.harmonyAssignPart = 0; }, assign, {0x10}},
        {"legato 5", [](SetupMidiVoice &v) { v.set.monoLegato = 5; }, legato, {0x02}},
        {"legato negative", [](SetupMidiVoice &v) { v.set.monoLegato = 0xF0; }, legato, {0xF0}},
        {"limiter 0", [](SetupMidiVoice &v) { v.set.inputVelocityLimiterLo = 0; }, limiterLo, {0x01}},
        {"limiter negative", [](SetupMidiVoice &v) { v.set.inputVelocityLimiterLo = 0x80; }, limiterLo, {0x01}},
        {"variation 258", [](SetupMidiVoice &v) { v.effects.dspVariationParameter = 258; }, variation, {0x01, 0x02}},
        {"portamento switch", [](SetupMidiVoice &v) { v.set.portamentoSw = 1; }, {0x05, 0xB0, 0x41}, {0x7F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetupMidiVoice v;
        c.change(v);
        EXPECT_EQ(after(track(v), c.prefix, c.expected.size()), c.expected);
    }
}

TEST(SetupMidiFile, EffectDepthByInsertionType)
{
    struct Case {
        std::uint8_t typeMsb;
        std::int32_t depth;
        Bytes expected;
    };
    const std::vector<Case> cases{
        {96, 300, {0x05, 0xF0, 0x09, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x42, 0x02, 0x2C, 0xF7}},
        {1, 100, {0x05, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x0B, 0x64, 0xF7}},
        {1, 200, {0x05, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x0B, 0x01, 0xF7}},
        {1, 0, {0x05, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x0B, 0x00, 0xF7}},
        {1, -7, {0x05, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x0B, 0x00, 0xF7}},
        {5, -7, {0x05, 0xF0, 0x09, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x42, 0x00, 0x00, 0xF7}},
    };
    for (const Case &c : cases) {
        SetupMidiVoice v;
        v.insertion.typeMsb = c.typeMsb;
        v.effects.dspDepth = c.depth;
        EXPECT_TRUE(contains(track(v), c.expected)) << int(c.typeMsb) << " " << c.depth;
    }
}

TEST(SetupMidiFile, ExtraEventsGoBeforeTheEndOfTrack)
{
    SetupMidiVoice v;
    v.extra = {{0xB0, 0x0C, 0x140}, {0xF0, 0x01, 0xF7}};
    const Bytes t = track(v);
    const Bytes tail{0x05, 0xB0, 0x0C, 0x40, 0x05, 0xF0, 0x01, 0xF7, 0x05, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Bytes(t.end() - static_cast<std::ptrdiff_t>(tail.size()), t.end()), tail);
}
