// Notes heard through the whole synth: MIDI into the synth object, the
// tone generator's voice keys, note keys and element drivers programming
// the engine, and the engine's audio out. The voice is a normal voice whose
// one element plays a full-scale 440 Hz sine recorded at key 69.

#include "SynthHarness.h"
#include "synth/support/DriverVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace synthtest;

namespace {


const std::vector<uint8_t> kDriverSoundNoteA4 = {0x90, 0x45, 0x64};

double Frequency(const Messages& setup, std::vector<uint8_t> note = kDriverSoundNoteA4)
{
    VoiceSynth s;
    s.send(setup);
    s.send({note});
    s.render(44100);
    return measureFrequency(s.left, 4410, 44100, 44100.0);
}

double LevelDb(const Messages& setup)
{
    VoiceSynth s;
    s.send(setup);
    s.send({kDriverSoundNoteA4});
    s.render(22050);
    return 20.0 * std::log10(rms(s.left, 4410, 22050));
}

TEST(DriverSound, ANoteSoundsAtItsPitch)
{
    struct Case {
        uint8_t note;
        double hz;
    };
    for (const Case& c : {Case{0x45, 440.0}, Case{0x51, 880.0}, Case{0x39, 220.0}}) {
        const double f = Frequency({}, {0x90, c.note, 0x64});
        EXPECT_NEAR(f, c.hz, c.hz * 0.0005) << "note " << int(c.note);
    }
}

TEST(DriverSound, BendTuningAndTransposeMoveThePitch)
{
    struct Case {
        const char* what;
        Messages setup;
        double cents;
    };
    const Case cases[] = {
        {"full bend up", {{0xE0, 0x7F, 0x7F}}, 200.0 * 8191 / 8192},
        {"full bend down", {{0xE0, 0x00, 0x00}}, -200.0},
        {"bend range 12, full up",
         {{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 12}, {0xE0, 0x7F, 0x7F}},
         1200.0 * 8191 / 8192},
        {"fine tune 0/0", {{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 0}, {0xB0, 38, 0}}, -100.0},
        {"master coarse tuning 88", {{0xF0, 0x7F, 0x7F, 0x04, 0x04, 0x00, 88, 0xF7}}, 1200.0},
        {"transpose 76", {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x06, 76, 0xF7}}, 1200.0},
    };
    for (const Case& c : cases) {
        const double f = Frequency(c.setup);
        const double want = 440.0 * std::exp2(c.cents / 1200.0);
        EXPECT_NEAR(f, want, want * 0.0005) << c.what << ": " << 1200.0 * std::log2(f / 440.0) << " cents";
    }
}

TEST(DriverSound, VolumesScaleTheLevel)
{
    struct Case {
        const char* what;
        Messages quieter, louder;
        double db;
    };
    const Case cases[] = {
        {"CC7 64 against 100", {{0xB0, 7, 64}}, {{0xB0, 7, 100}}, -7.90},
        {"master volume 64 against 127",
         {{0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 64, 0xF7}},
         {{0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 127, 0xF7}},
         -12.04},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LevelDb(c.quieter) - LevelDb(c.louder), c.db, 0.1) << c.what;
}

TEST(DriverSound, ExpressionZeroIsExactSilence)
{
    VoiceSynth s;
    s.send({{0xB0, 11, 0}, kDriverSoundNoteA4});
    s.render(22050);
    for (size_t i = 0; i < s.left.size(); ++i) {
        ASSERT_EQ(s.left[i], 0.0f) << "sample " << i;
        ASSERT_EQ(s.right[i], 0.0f) << "sample " << i;
    }
    // The same note with expression up is heard.
    VoiceSynth heard;
    heard.send({kDriverSoundNoteA4});
    heard.render(22050);
    EXPECT_GT(rms(heard.left, 4410, 22050), 0.1);
}

// The first sample at which the output reaches the reference note's level
// (read where the reference is above half its peak).
int FullLevelAt(const std::vector<float>& x, const std::vector<float>& reference)
{
    float peak = 0.0f;
    for (float v : reference)
        peak = std::max(peak, std::fabs(v));
    for (size_t i = 0; i < x.size() && i < reference.size(); ++i)
        if (std::fabs(reference[i]) > 0.5f * peak && x[i] / reference[i] >= 0.999f)
            return static_cast<int>(i);
    return -1;
}

TEST(DriverSound, AttackRate64ReachesFullLevelAfterItsCycleCount)
{
    VoiceSettings slow;
    slow.attackRate = 64;
    slow.initialLevel = 255;
    VoiceSynth s(slow), instant;
    s.send({kDriverSoundNoteA4});
    instant.send({kDriverSoundNoteA4});
    s.render(8192);
    instant.render(8192);
    EXPECT_NEAR(FullLevelAt(s.left, instant.left), 3037, 64);
    EXPECT_LT(std::fabs(s.left[200]), 0.1 * std::fabs(instant.left[200]) + 1e-3);
}

TEST(DriverSound, KeyOnDelayHoldsTheStartBack)
{
    VoiceSettings delayed;
    delayed.keyOnDelay = 10;
    VoiceSynth s(delayed);
    s.send({kDriverSoundNoteA4});
    s.render(8192);
    int first = -1;
    for (size_t i = 0; i < s.left.size(); ++i)
        if (s.left[i] != 0.0f) {
            first = static_cast<int>(i);
            break;
        }
    EXPECT_GE(first, 4352);
    EXPECT_LT(first, 4352 + 64);
}

TEST(DriverSound, TheSynthIsIdleSoonAfterAReleaseEnds)
{
    VoiceSettings quick;
    quick.releaseRate = 127;
    VoiceSynth s(quick);
    s.send({kDriverSoundNoteA4});
    s.render(4410);
    ASSERT_FALSE(s.Idle());
    s.send({{0x80, 0x45, 0x40}});
    // The release ends at once; within 120 ms the channel is given back.
    int idleAt = -1;
    for (int block = 0; block < 40 && idleAt < 0; ++block) {
        s.render(256);
        if (s.Idle())
            idleAt = (block + 1) * 256;
    }
    ASSERT_GE(idleAt, 0);
    EXPECT_LE(idleAt, 44100 * 120 / 1000);
}

} // namespace
