// The whole path from a programmed register image to the host's audio.

#include "SynthHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace synthtest;

namespace {

TEST(Sound, UnattenuatedOutputIsTheWaveItself)
{
    Harness h;
    ASSERT_NE(h.synth(), nullptr);
    h.noteOn(Note{});
    h.render(44100);
    for (size_t i = 0; i < h.left.size(); ++i) {
        const float expected = h.wave.samples[i % TestWave::kSamples] / 32768.0f;
        ASSERT_NEAR(h.left[i], expected, 1e-6) << "sample " << i;
        ASSERT_NEAR(h.right[i], expected, 1e-6) << "sample " << i;
    }
}

TEST(Sound, PitchFollowsTheRegisterAtBothHostRates)
{
    struct Case {
        float hostRate;
        int32_t cents;
        double hz;
    };
    const Case cases[] = {{44100.0f, 0, 440.0},    {48000.0f, 0, 440.0},     {44100.0f, 1200, 880.0},
                          {44100.0f, 2400, 1760.0}, {48000.0f, 1200, 880.0}, {44100.0f, -1200, 220.0}};
    for (const Case& c : cases) {
        Harness h(c.hostRate);
        Note n;
        n.pitch = c.cents;
        h.noteOn(n);
        const int frames = static_cast<int>(c.hostRate);
        h.render(frames, 256);
        const double f = measureFrequency(h.left, 1000, frames, c.hostRate);
        EXPECT_NEAR(f, c.hz, c.hz * 0.0005) << c.cents << " cents at " << c.hostRate << " Hz";
    }
}

TEST(Sound, VolumeSixteenHalvesTheLevel)
{
    Harness full, half;
    full.noteOn(Note{});
    Note n;
    n.volume = 16;
    half.noteOn(n);
    full.render(22050);
    half.render(22050);
    const double db = 20.0 * std::log10(rms(half.left, 4410, 22050) / rms(full.left, 4410, 22050));
    EXPECT_NEAR(db, -6.02, 0.05);
}

TEST(Sound, AttackSixtyFourTakesItsCycleCount)
{
    Harness h;
    Note n;
    n.initLevel = 255;
    n.attackRate = 64;
    h.noteOn(n);
    h.render(8192);
    int reached = -1;
    for (int i = 0; i < 8192; ++i) {
        const float w = h.wave.samples[i % TestWave::kSamples] / 32768.0f;
        if (std::fabs(w) > 0.5f && h.left[i] / w >= 0.999f) {
            reached = i;
            break;
        }
    }
    EXPECT_NEAR(reached, 3037, 64);
    // It rises: early samples are well below the wave.
    const float w = h.wave.samples[1000 % TestWave::kSamples] / 32768.0f;
    EXPECT_LT(std::fabs(h.left[1000]), std::fabs(w) * 0.5f);
}

TEST(Sound, ReleaseSixtyFourFallsAtItsRate)
{
    Harness h;
    h.noteOn(Note{});
    h.render(4410);
    vtg_KeyOff(h.channel(0), 126, 255);
    h.render(44100);
    // Level per 10 ms window, fitted by a line over 0.1 ... 0.5 s after key-off.
    std::vector<double> t, db;
    for (int w = 10; w < 50; ++w) {
        const size_t from = 4410 + static_cast<size_t>(w) * 441;
        t.push_back(w * 0.01);
        db.push_back(20.0 * std::log10(rms(h.left, from, from + 441)));
    }
    double mt = 0, md = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        mt += t[i];
        md += db[i];
    }
    mt /= t.size();
    md /= t.size();
    double num = 0, den = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        num += (t[i] - mt) * (db[i] - md);
        den += (t[i] - mt) * (t[i] - mt);
    }
    EXPECT_NEAR(-num / den, 129.1, 129.1 * 0.02);
}

TEST(Sound, ReleaseOneTwentySevenEndsWithinAPageAndItsCount)
{
    Harness h;
    Note n;
    n.releaseRate = 127;
    h.noteOn(n);
    h.render(4416); // a page boundary
    vtg_KeyOff(h.channel(0), 126, 255);
    h.render(2048);
    int lastSound = -1;
    for (int i = 4416; i < static_cast<int>(h.left.size()); ++i)
        if (h.left[i] != 0.0f)
            lastSound = i - 4416;
    EXPECT_GT(lastSound, 0);
    EXPECT_LE(lastSound, 157);
}

TEST(Sound, DampedChannelGoesIdleAndSilent)
{
    Harness h;
    h.noteOn(Note{});
    h.render(4416);
    vtg_Damp(h.channel(0), 127);
    h.render(4416);
    EXPECT_EQ(vtg_GetStatus(h.channel(0)), 3u);
    uint32_t idle = 0;
    EXPECT_EQ(h.synth()->GetAdditionalData(1, &idle, 4), 0);
    EXPECT_EQ(idle, 1u);
    h.left.clear();
    h.right.clear();
    h.render(4416);
    for (size_t i = 0; i < h.left.size(); ++i) {
        ASSERT_EQ(h.left[i], 0.0f) << i;
        ASSERT_EQ(h.right[i], 0.0f) << i;
    }
}

TEST(Sound, HostBlockSizeDoesNotChangeTheOutput)
{
    std::vector<float> reference;
    for (int block : {1, 100, 512}) {
        Harness h;
        Note n;
        n.initLevel = 200;
        n.attackRate = 80;
        n.lfoFrequency = 550;
        n.pitchDepth = 30;
        n.filterType = 0;
        n.cutoff = 14000;
        n.resonance = 20;
        h.noteOn(n);
        h.render(5000, block);
        if (reference.empty())
            reference = h.left;
        else
            EXPECT_EQ(h.left, reference) << "block " << block;
    }
}

TEST(Sound, WaveReadsOutsideTheDataLeaveTheReaderOff)
{
    // An end past the data, and a loop start after the end: silent, no read
    // outside the wave.
    for (int fault = 0; fault < 2; ++fault) {
        Harness h;
        if (fault == 0)
            h.wave.record.end = 1000;
        else
            h.wave.record.loopStart = h.wave.record.end + 1;
        h.noteOn(Note{});
        h.render(2048);
        for (float v : h.left)
            ASSERT_EQ(v, 0.0f) << "fault " << fault;
        EXPECT_EQ(vtg_GetStatus(h.channel(0)), 1u); // the channel runs normally
    }
}

} // namespace
