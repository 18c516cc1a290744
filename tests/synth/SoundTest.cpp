// The whole path from a programmed register image to the host's audio.

#include "SynthHarness.h"

#include "synth/engine/element-units/VtgDcf.h"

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

TEST(Sound, PanLevelsAttenuateEachSide)
{
    Harness h;
    h.prepare(Note{});
    vtg_SetPanLeftLevel(h.channel(0), 255);
    vtg_SetPanRightLevel(h.channel(0), 16);
    vtg_KeyOn(h.core());
    h.render(4096);
    for (size_t i = 0; i < h.left.size(); ++i) {
        const float w = h.wave.samples[i % TestWave::kSamples] / 32768.0f;
        ASSERT_EQ(h.left[i], 0.0f) << i;
        ASSERT_NEAR(h.right[i], 0.5f * w, 1e-6) << i;
    }
}

// A stereo wave: the test sine on the left, silence on the right.
struct StereoWave {
    explicit StereoWave(const TestWave& mono) : bytes(mono.bytes)
    {
        bytes.resize(2 * mono.bytes.size(), 0);
        records[0] = mono.record;
        records[1] = mono.record;
        // The right wave starts at byte 4410: block 137 (byte 4384) plus 13
        // samples; its loop and end count from that block.
        const size_t start = mono.bytes.size(), base = start / 32 * 32;
        const size_t last = start + mono.bytes.size() - 2 - base;
        records[1].startAddress = static_cast<uint32_t>(base / 32);
        records[1].startOffset = static_cast<uint16_t>((start - base) / 2);
        records[1].loopStart = 0;
        records[1].loopStartOffset = static_cast<uint8_t>((start - base) / 2);
        records[1].end = static_cast<uint32_t>(last / 32);
        records[1].endOffset = static_cast<uint8_t>((last % 32) / 2);
    }
    std::vector<uint8_t> bytes;
    VTG_VR_WAVE records[2];
};

TEST(Sound, StereoWavesAndCrossModulation)
{
    Harness h;
    StereoWave stereo(h.wave);
    const uint64_t sized[4] = {reinterpret_cast<uint64_t>(stereo.bytes.data()), stereo.bytes.size(),
                               reinterpret_cast<uint64_t>(h.wave.bytes.data()), 0};
    ASSERT_EQ(h.synth()->SetAdditionalData(3, sized, sizeof sized), 0);

    struct Case {
        uint8_t xm;
        int16_t offset;
        bool leftHasWave, rightHasWave;
    };
    // Without cross-modulation the sides stay apart; with it (stereo waves
    // cross-mix) an offset of 256 sends the left wave to both sides and an
    // offset of 0 keeps only the (silent) right wave.
    const Case cases[] = {{0, 255, true, false}, {1, 256, true, true}, {1, 0, false, false}};
    for (const Case& c : cases) {
        Note note;
        h.prepare(note);
        VTG_TAG_CHNL* ch = h.channel(0);
        ch->vr.waveMode = 10;
        ch->vr.wave = stereo.records;
        ch->vr.xm.xmSwitch = c.xm;
        ch->vr.xm.invert = 1;
        ch->vr.xm.offsetLevel = c.offset;
        ch->vr.xm.depth = 0;
        vtg_KeyOn(h.core());
        h.left.clear();
        h.right.clear();
        h.render(2048);
        const double l = rms(h.left, 0, 2048), r = rms(h.right, 0, 2048);
        EXPECT_NEAR(l, c.leftHasWave ? 0.707 : 0.0, 0.01) << int(c.xm) << "/" << c.offset;
        EXPECT_NEAR(r, c.rightHasWave ? 0.707 : 0.0, 0.01) << int(c.xm) << "/" << c.offset;
        vtg_Damp(ch, 127);
        h.render(1024);
    }
}

TEST(Sound, MonoGroupsRenderAsStereoOnesDo)
{
    // Four channels of one group with resonant filters and an EQ; the
    // fourth plays silence, as a mono wave in one run (the whole group is
    // mono) and as a stereo wave in the other. The mix must not differ, nor
    // the levels the amplifiers detect. A loud stereo channel in group 4 (lane 2),
    // which shares group 0's scratch, leaves its right side there.
    std::vector<float> outputs[2];
    std::vector<int> levels[2];
    for (int run = 0; run < 2; ++run) {
        Harness h;
        StereoWave data(h.wave); // the sine, then as many zero bytes
        const uint64_t sized[4] = {reinterpret_cast<uint64_t>(data.bytes.data()), data.bytes.size(),
                                   reinterpret_cast<uint64_t>(h.wave.bytes.data()), 0};
        ASSERT_EQ(h.synth()->SetAdditionalData(3, sized, sizeof sized), 0);
        const VTG_VR_WAVE silentPair[2] = {data.records[1], data.records[1]};
        uint32_t eq[5];
        vtg_GetEqCoef(1, 30000, 90, 0, 0, 20, 0, eq);
        for (int c = 0; c < 4; ++c) {
            Note n;
            n.channel = c;
            n.pitch = -700 + 500 * c;
            n.filterType = 0;
            n.cutoff = 14000;
            n.resonance = 28;
            n.lfoFrequency = 400;
            n.cutoffDepth = 300;
            n.eq = eq;
            h.prepare(n);
        }
        VTG_TAG_CHNL* last = h.channel(3);
        if (run == 0) {
            last->vr.wave = &data.records[1];
        } else {
            last->vr.waveMode = 10;
            last->vr.wave = silentPair;
        }
        const VTG_VR_WAVE loudPair[2] = {h.wave.record, h.wave.record};
        Note loud;
        loud.channel = 18; // lane 2, as channel 2
        loud.pitch = -1200; // the full gain: louder than channel 2, pitched up
        h.prepare(loud);
        h.channel(18)->vr.waveMode = 10;
        h.channel(18)->vr.wave = loudPair;
        vtg_SetPanLeftLevel(h.channel(18), 255); // silent on the left, loud on the right
        vtg_KeyOn(h.core());
        for (int block = 0; block < 8; ++block) {
            h.render(512);
            for (int c = 0; c < 3; ++c)
                levels[run].push_back(vtg_GetWaveAegLevel(h.channel(c)));
        }
        outputs[run] = h.left;
        outputs[run].insert(outputs[run].end(), h.right.begin(), h.right.end());
    }
    EXPECT_EQ(levels[0], levels[1]);
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_NEAR(outputs[0][i], outputs[1][i], 1e-7) << i;
    EXPECT_GT(rms(outputs[0], 0, 4096), 0.1);
}

TEST(Sound, FourGroupsRenderedTogetherEqualTheBaselineRender)
{
    // Groups render four at a time; with AVX2 their filter and EQ stages run
    // two groups per vector. The whole render must equal, bit for bit, the
    // one whose stages run in pairs: four sounding groups, four with a
    // stereo channel among them, and four of which one stays silent.
    std::vector<float> outputs[2];
    for (bool baseline : {true, false}) {
        ksyn::unit2::ksyn_unit2_FilterUseBaseline(baseline);
        Harness h;
        StereoWave data(h.wave);
        const uint64_t sized[4] = {reinterpret_cast<uint64_t>(data.bytes.data()), data.bytes.size(),
                                   reinterpret_cast<uint64_t>(h.wave.bytes.data()), 0};
        ASSERT_EQ(h.synth()->SetAdditionalData(3, sized, sizeof sized), 0);
        uint32_t eq[5];
        vtg_GetEqCoef(1, 30000, 90, 0, 0, 20, 0, eq);
        for (int c = 0; c < 48; ++c) {
            if (c >= 44)
                continue; // the last group of the third four stays silent
            Note n;
            n.channel = c;
            n.pitch = -900 + 150 * (c % 13);
            n.filterType = static_cast<int16_t>(c % 5 == 4 ? 9 : c % 3);
            n.cutoff = static_cast<int16_t>(12000 + 250 * (c % 11));
            n.resonance = static_cast<int16_t>(10 + c % 20);
            n.lfoFrequency = static_cast<int16_t>(300 + 20 * c);
            n.cutoffDepth = 400;
            n.volume = 40;
            n.eq = c % 2 ? eq : nullptr;
            h.prepare(n);
            if (c == 21) {
                h.channel(c)->vr.waveMode = 10;
                h.channel(c)->vr.wave = data.records;
            }
        }
        vtg_KeyOn(h.core());
        h.render(64 * 30);
        vtg_KeyOff(h.channel(5), 64, 0);
        vtg_KeyOff(h.channel(30), 64, 0);
        h.render(64 * 30);
        outputs[baseline ? 0 : 1] = h.left;
        outputs[baseline ? 0 : 1].insert(outputs[baseline ? 0 : 1].end(), h.right.begin(), h.right.end());
    }
    ksyn::unit2::ksyn_unit2_FilterUseBaseline(false);
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_EQ(outputs[0][i], outputs[1][i]) << i;
    EXPECT_GT(rms(outputs[0], 0, outputs[0].size()), 0.01);
}

TEST(Sound, ExtremeRegisterValuesStayInsideTheTables)
{
    // Every register that indexes a table, written with values far outside
    // its range, at key-on and while the channel sounds: the output stays
    // finite (and, under the address sanitiser, no read leaves a table).
    for (int16_t v : {int16_t(-32768), int16_t(-300), int16_t(300), int16_t(5000), int16_t(32767)}) {
        Harness h;
        VTG_TAG_CHNL* ch = h.channel(0);
        const int16_t levels[2] = {v, v};
        auto writeAll = [&] {
            vtg_SetAegAttackRate(ch, v);
            vtg_SetAegDecay1Rate(ch, v);
            vtg_SetAegDecay2Rate(ch, v);
            vtg_SetAegDecay3Rate(ch, v);
            vtg_SetAegReleaseRate(ch, v);
            vtg_SetPegHoldTime(ch, v);
            vtg_SetPeg1stRate(ch, v);
            vtg_SetPegReleaseRate(ch, v);
            vtg_SetCeg1stRate(ch, v);
            vtg_SetCeg2ndRate(ch, v);
            vtg_SetDcfCutoffRate(ch, 0, v);
            vtg_SetDcfResonance(ch, 0, v);
            vtg_SetDcfResonance(ch, 1, v);
            vtg_SetPortamentoRate(ch, v);
            vtg_SetVolumeRate(ch, v);
            vtg_SetXmOffsetRate(ch, v);
            vtg_SetXmDepthRate(ch, v);
            vtg_SetXegItpRate(ch, v);
            vtg_SetXegLevelAndTimeRate(ch, levels, v);
            vtg_SetLfoAmplitudeModulationDepthRate(ch, 0, v);
            vtg_SetLfoFrequency(ch, 0, v);
            vtg_SetLfoEgFadeInTime(ch, v);
        };
        Note n;
        n.filterType = 1;
        h.prepare(n);
        ch->vr.dcf[0].inLevel = static_cast<int8_t>(v);
        ch->vr.dcf[0].outLevel = v;
        ch->vr.dcf[1].outLevel = v;
        ch->vr.pegExpRate = ch->vr.cegExpRate = 1;
        ch->vr.xm.xmSwitch = 1;
        ch->vr.xm.wave = static_cast<uint32_t>(v);
        ch->vr.lfo[0].wave = static_cast<uint32_t>(v);
        ch->vr.device = static_cast<uint32_t>(v);
        writeAll();
        vtg_KeyOn(h.core());
        h.render(2048);
        writeAll();
        h.render(2048);
        vtg_KeyOff(ch, 126, 255);
        h.render(2048);
        for (size_t i = 0; i < h.left.size(); ++i)
            ASSERT_TRUE(std::isfinite(h.left[i]) && std::isfinite(h.right[i])) << v << " at " << i;
    }
}

TEST(Sound, OneShotWaveFadesOutAfterItsEnd)
{
    Harness h;
    h.wave.record.oneShot = 1;
    h.wave.record.end = 62; // the last sample played is 992
    h.wave.record.endOffset = 0;
    h.noteOn(Note{});
    h.render(4096);
    // Sounding up to the end, then the one-shot fade (release-table rate 96,
    // 536 samples from full level) within a page or two, then silence.
    EXPECT_GT(rms(h.left, 0, 990), 0.5);
    EXPECT_GT(rms(h.left, 1000, 1100), 0.0);
    for (size_t i = 1000 + 536 + 2 * 64; i < h.left.size(); ++i)
        ASSERT_EQ(h.left[i], 0.0f) << i;
    EXPECT_EQ(vtg_GetAegSegment(h.channel(0)), 3u); // one-shot end, before any key-off
    EXPECT_EQ(vtg_GetStatus(h.channel(0)), 1u);
    vtg_KeyOff(h.channel(0), 126, 255);
    EXPECT_EQ(vtg_GetAegSegment(h.channel(0)), 5u);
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
