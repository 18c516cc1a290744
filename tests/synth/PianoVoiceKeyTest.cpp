// The natural-piano voice key through the whole synth: a piano voice sounds
// and keys off, its damper model follows the keys, the sustain pedal and
// the pedal-press measurement, and each note key's damper resonance moves
// toward the level the pedal sets, once a tick.

#include "synth/support/PianoRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace synthtest;
using namespace UTG;

TEST(PianoVoiceKey, PianoVoiceSoundsAndKeysOff)
{
    for (uint8_t algorithm : {uint8_t(0x60), uint8_t(0x61)}) {
        SCOPED_TRACE(int(algorithm));
        PianoSettings p;
        p.algorithm = algorithm;
        PianoSynth s(p);
        ASSERT_NE(s.piano(), nullptr);
        EXPECT_EQ(s.piano()->GetVkeyType(), kVkeyPiano);
        s.on(69);
        ASSERT_NE(s.key(69), nullptr);
        EXPECT_NE(s.key(69)->GetCkey(0), nullptr) << "the note key holds a channel";
        EXPECT_EQ(s.piano()->Damper().Key(69).keyPos, 127);
        EXPECT_EQ(s.piano()->Damper().GetFelt(69), VF_C::kFree);
        s.render(22050);
        EXPECT_GT(rms(s.left, 4410, 22050), 0.01);
        EXPECT_NEAR(measureFrequency(s.left, 4410, 22050, 44100.0), 440.0, 0.5);
        s.off(69);
        EXPECT_EQ(s.key(69), nullptr);
        EXPECT_EQ(s.piano()->Damper().Key(69).keyPos, 0) << "a note-off's key-off velocity is 64: the key is up";
        s.left.clear();
        s.render(44100);
        EXPECT_LT(rms(s.left, 22050, 44100), 0.001) << "the released note dies away";
    }
}

// The key position a released key takes by key-off velocity, and its
// automatic rise every fifth tick of the damper timer, one step every
// fourth rise (200 ms).
TEST(PianoVoiceKey, KeyOffVelocityGivesKeyPositions)
{
    struct Case {
        uint8_t velocity;
        std::vector<uint8_t> positions;
    };
    const Case cases[] = {{0, {55, 10, 0}}, {41, {10, 0}}, {128, {0}}, {64, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.velocity));
        PianoSynth s;
        s.on(60);
        KEYC_KON_PRM key{60, c.velocity, 0, 0};
        s.front()->KeyOff(&key);
        EXPECT_EQ(s.key(60), nullptr) << "the note key is keyed off";
        EXPECT_EQ(s.piano()->Damper().Key(60).keyPos, c.positions[0]);
        for (size_t step = 1; step < c.positions.size(); ++step) {
            s.ticks(19);
            EXPECT_EQ(s.piano()->Damper().Key(60).keyPos, c.positions[step - 1]);
            s.ticks(1);
            EXPECT_EQ(s.piano()->Damper().Key(60).keyPos, c.positions[step]);
        }
        s.ticks(100);
        EXPECT_EQ(s.piano()->Damper().Key(60).keyPos, 0);
    }
}

// Notes beyond 0..127 would index the strings' tables: they are refused.
TEST(PianoVoiceKey, NoteAbove127IsRefused)
{
    PianoSynth s;
    s.on(60);
    for (uint8_t note : {uint8_t(128), uint8_t(200), uint8_t(255)}) {
        SCOPED_TRACE(int(note));
        KEYC_KON_PRM on{note, 100, 0, 0};
        s.front()->KeyOn(&on);
        EXPECT_EQ(s.keyCount(), 1);
        KEYC_KON_PRM off{note, 0, 0, 0};
        s.front()->KeyOff(&off);
        EXPECT_NE(s.key(60), nullptr) << "note " << int(note & 127) << " is not released in its place";
        s.piano()->RcvPat(0, note);
        s.piano()->RcvPat(127, note);
        EXPECT_EQ(s.keyCount(), 1);
    }
    EXPECT_EQ(s.piano()->Damper().Key(60).keyPos, 127);
    for (uint8_t wrapped : {uint8_t(0), uint8_t(72), uint8_t(127)})
        EXPECT_EQ(s.piano()->Damper().Key(wrapped).keyPos, 0) << int(wrapped);
}

// The sustain pedal lifts every damper: a released string stays free
// while it is down and is damped when it rises.
TEST(PianoVoiceKey, PedalKeepsReleasedStringsFree)
{
    PianoSynth s;
    s.pedal(127);
    s.on(69);
    s.off(69);
    EXPECT_EQ(s.key(69), nullptr) << "the note key is keyed off";
    EXPECT_EQ(s.piano()->Damper().Key(69).keyPos, 0);
    EXPECT_EQ(s.piano()->Damper().GetFelt(69), VF_C::kFree);
    s.pedal(0);
    EXPECT_EQ(s.piano()->Damper().GetFelt(69), 0);
}

// The press of the pedal: from rest straight down applies the pedal value;
// a slow press is timed and its time gives the damper value; a press that
// stalls ends after 30 ticks.
TEST(PianoVoiceKey, PedalPressMeasurement)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> first; // pedal values sent at once
        int ticks;
        int last;     // pedal value sent after the ticks, or -1
        uint8_t hold; // damper value applied
        bool measuring;
    };
    const Case cases[] = {
        {"straight down", {127}, 0, -1, 127, false},
        {"pressed in 14 ticks", {40}, 14, 120, 127, false},
        {"pressed in 15 ticks", {40}, 15, 120, 104, false},
        {"pressed in 29 ticks", {40}, 29, 110, 64, false},
        {"still measuring", {40, 70}, 20, -1, 0, true},
        {"stalled below 64", {40}, 31, -1, 40, false},
        {"stalled at 64 or more", {40, 90}, 31, -1, 64, false},
        {"back to rest", {40, 15}, 0, -1, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PianoSynth s;
        for (uint8_t v : c.first)
            s.pedal(v);
        s.ticks(c.ticks);
        if (c.last >= 0)
            s.pedal(static_cast<uint8_t>(c.last));
        EXPECT_EQ(s.piano()->Measure().Measuring(), c.measuring);
        EXPECT_EQ(s.piano()->HoldPedal(), c.hold);
    }
}

// The damper resonance: a note struck with the pedal down starts at its
// level (depth + 2 by-pedal + 2 by-time); one held when the pedal goes down
// moves toward it once a tick by the rise divisor; a rising pedal sends the
// target down by 254 - 2 shift and the level falls by the fall divisor. A
// divisor of 0 acts as 1.
TEST(PianoVoiceKey, DamperResonanceLevelMovesOnceATick)
{
    {
        PianoSynth s;
        s.pedal(127);
        s.on(60);
        ASSERT_NE(s.key(60), nullptr);
        EXPECT_EQ(s.key(60)->DmpTarget(), 30);
        EXPECT_EQ(s.key(60)->DmpCurrent(), 30);
        EXPECT_EQ(s.key(60)->DamperValue(), 127);
    }
    {
        PianoSettings p;
        p.withTables = false;
        PianoSynth s(p);
        s.pedal(127);
        s.on(60);
        EXPECT_EQ(s.key(60)->DmpTarget(), 0) << "without tables the level is the depth";
    }
    struct Case {
        uint8_t fall, rise, shift;
        std::vector<int8_t> down; // current levels after each tick, pedal down
        std::vector<int8_t> up;   // the first levels after the pedal rises
    };
    const Case cases[] = {
        {0, 0, 100, {30}, {84}},
        {1, 1, 100, {30}, {84}},
        {4, 8, 100, {102, 84, 70, 60, 52, 46, 42, 39, 36, 34, 33, 32, 31, 30}, {37, 43, 49, 54, 58, 62, 65, 68, 70}},
        {4, 0, 0, {102, 84, 70, 60, 52, 46, 42, 39, 36, 34, 33, 32, 31, 30}, {127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.fall) << "/" << int(c.rise) << " shift " << int(c.shift));
        PianoSettings p;
        p.fallDivisor = c.fall;
        p.riseDivisor = c.rise;
        p.releaseShift = c.shift;
        PianoSynth s(p);
        s.on(60);
        ASSERT_NE(s.key(60), nullptr);
        EXPECT_EQ(s.key(60)->DmpCurrent(), NKPF_C::kNoLevel);
        s.pedal(127);
        EXPECT_EQ(s.key(60)->DmpTarget(), 30) << "a held note joins at the pedal's level";
        EXPECT_EQ(s.key(60)->DamperValue(), 127);
        for (int8_t level : c.down) {
            s.ticks(1);
            EXPECT_EQ(s.key(60)->DmpCurrent(), level);
        }
        s.ticks(3);
        EXPECT_EQ(s.key(60)->DmpCurrent(), 30);
        s.pedal(0);
        const int target = 30 + 254 - 2 * c.shift;
        EXPECT_EQ(s.key(60)->DmpTarget(), target > 127 ? 127 : target);
        EXPECT_EQ(s.key(60)->DamperValue(), 0);
        for (int8_t level : c.up) {
            s.ticks(1);
            EXPECT_EQ(s.key(60)->DmpCurrent(), level);
        }
        s.ticks(40);
        EXPECT_EQ(s.key(60)->DmpCurrent(), s.key(60)->DmpTarget());
    }
}
