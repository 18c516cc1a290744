// The dual-rotor rotary speaker family: its programs through a recording
// context (speed steps on the block timer, depths, balance, spread), the
// rotor frequency table and the dual-rotor module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_dlrot.h"
#include "synth/effects/programs/u5m_dlrot.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace keff::dmi::up;

namespace {

float speed(const RecordingContext& r, int rotor)
{
    float s[2];
    std::memcpy(s, &r.holder.programWord, sizeof s);
    return s[rotor];
}

// Type `local` with the Dual Rot Sp1 defaults, then the given changes.
RecordingContext rotary(uint8_t local, std::initializer_list<std::pair<int, uint16_t>> user,
                        std::initializer_list<std::pair<int, uint16_t>> hidden = {})
{
    RecordingContext r(u5m_DlrotList, local);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, 99, 0, u);
    uef_GetDefaultHiddenParameterList(4, 99, 0, h);
    for (int i = 1; i < 20; ++i)
        h[i] = 100;
    for (const auto& c : user)
        u[c.first] = c.second;
    for (const auto& c : hidden)
        h[c.first] = c.second;
    r.setParameters(u, h);
    r.initialise();
    return r;
}

uint16_t lfoWordFor(uint32_t word, int32_t kind, int32_t v, bool high)
{
    uint16_t half[2] = {static_cast<uint16_t>(word & 0xFFFF), static_cast<uint16_t>(word >> 16)};
    up_SetLfo(kind, v, 0, half);
    return half[high ? 1 : 0];
}

TEST(DlrotTables, RotorFrequenciesPassTheirKnownEntriesAndRise)
{
    const float* f = up_DlrotLfoFreq();
    const struct {
        int index;
        float hz;
    } known[] = {{0, 0.0f}, {64, 2.692f}, {76, 3.701f}, {90, 6.393f}, {100, 9.757f}, {112, 17.5f}, {127, 39.7f}};
    for (const auto& k : known)
        EXPECT_EQ(f[k.index], k.hz) << k.index;
    EXPECT_NEAR(f[1], 0.042f, 0.0005f);
    EXPECT_NEAR(f[2], 0.084f, 0.0005f);
    for (int i = 1; i < 128; ++i)
        EXPECT_GT(f[i], f[i - 1]) << i;
}

TEST(DlrotProgram, SpeedSwitchStepsTheRotorEveryTenTicks)
{
    RecordingContext r = rotary(0, {{0, 15}, {2, 89}, {4, 54}, {5, 0}, {15, 0}});
    ASSERT_EQ(speed(r, 0), 15.0f);
    EXPECT_EQ(r.holder.timer.status, 0);
    r.user(15, 1); // the first step runs at the change
    const float step = 74.0f / 54.0f;
    float expect = 15.0f + step;
    ASSERT_EQ(speed(r, 0), expect);
    EXPECT_EQ(speed(r, 1), static_cast<float>(r.ctx.Uprm[3])); // no step length: at once
    int ticks = 0, steps = 1;
    while (speed(r, 0) != 89.0f && ticks < 2000) {
        r.tick();
        ++ticks;
        if (ticks % 10 == 0) {
            ++steps;
            if (steps < 55) {
                expect += step;
                ASSERT_EQ(speed(r, 0), expect) << steps;
                ASSERT_LT(speed(r, 0), 89.0f) << steps;
                EXPECT_EQ(r.lfoImage[0] & 0xFFFF, lfoWordFor(r.lfoImage[0], 1, static_cast<int32_t>(expect), false));
            }
        }
    }
    EXPECT_EQ(steps, 55);
    EXPECT_EQ(ticks, 540);
    EXPECT_EQ(r.holder.timer.status, 0); // both arrived: detached
    for (int i = 0; i < 30; ++i)
        r.tick();
    EXPECT_EQ(speed(r, 0), 89.0f);
}

TEST(DlrotProgram, StepLengthZeroJumpsAndType4SlowsDownByItsScale)
{
    RecordingContext at = rotary(0, {{0, 15}, {2, 89}, {4, 0}, {5, 0}, {15, 0}});
    at.user(15, 1);
    EXPECT_EQ(speed(at, 0), 89.0f);
    EXPECT_EQ(at.holder.timer.status, 0);

    auto stepsTo = [](RecordingContext& r, float target) {
        int steps = 1;
        while (speed(r, 0) != target && steps < 1000) {
            for (int i = 0; i < 10; ++i)
                r.tick();
            ++steps;
        }
        return steps;
    };
    RecordingContext t4 = rotary(4, {{0, 20}, {2, 100}, {4, 10}, {5, 0}, {15, 0}}, {{18, 200}});
    t4.user(15, 1);
    const int up = stepsTo(t4, 100.0f);
    t4.user(15, 0);
    const int down = stepsTo(t4, 20.0f);
    EXPECT_EQ(up, 10);
    EXPECT_EQ(down, 2 * up);
}

TEST(DlrotProgram, DepthBalanceAndSpread)
{
    RecordingContext r = rotary(0, {{15, 1}});
    auto lfoad = [](int8_t a) {
        int16_t v;
        up_SetLfoad(a, &v);
        return v;
    };
    r.user(6, 33);
    EXPECT_EQ(r.coef[2], lfoad(123));
    EXPECT_EQ(r.coef[10], lfoad(79));
    r.user(6, 34);
    EXPECT_EQ(r.coef[2], lfoad(127));
    EXPECT_EQ(r.coef[11], lfoad(82));

    r.user(8, 64);
    const int16_t mix[6] = {17376, -2896, 23170, 10422, -2601, 20853};
    const int left[6] = {81, 82, 83, 84, 85, 86}, right[6] = {88, 89, 90, 91, 92, 93};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r.coef[left[k]], mix[k]) << k;
        EXPECT_EQ(r.coef[right[k]], mix[k]) << k;
    }

    const uint32_t before[6] = {r.lfoImage[0], r.lfoImage[1], r.lfoImage[2],
                                r.lfoImage[3], r.lfoImage[4], r.lfoImage[5]};
    r.user(14, 60);
    EXPECT_EQ(r.lfoImage[1] >> 16, lfoWordFor(before[1], 4, 64, true));
    EXPECT_EQ(r.lfoImage[2] >> 16, lfoWordFor(before[2], 4, 124, true));
    EXPECT_EQ(r.lfoImage[4] >> 16, lfoWordFor(before[4], 4, 34, true));
    EXPECT_EQ(r.lfoImage[5] >> 16, lfoWordFor(before[5], 4, 94, true));
    EXPECT_EQ(r.lfoImage[0], before[0]);
    EXPECT_EQ(r.lfoImage[3], before[3]);

    // Hidden parameters past the level belong to type 4 only.
    for (uint8_t i = 1; i < 20; ++i) {
        r.hidden(i, r.ctx.Hprm[i]);
        EXPECT_TRUE(r.sends.empty()) << int(i);
    }
}

// ---- The module ----

struct EffectDualRotorRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mDlrot m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> left, right;
    void lfo(int k, float v) { std::fill(work.begin() + 64 * k, work.begin() + 64 * (k + 1), v); }
    void run(int samples, float value)
    {
        synthtest::runModuleSteady(m, samples, value, left, right);
    }
    // Unit gains from the left input into the left delay input, read back
    // ten samples later by every lane of both rotors.
    void plainPath()
    {
        m.SetCoef(0x2000, 15); // left input only: 4 * 0.25, the ramp's range once
        for (unsigned a0 : {20u, 25u, 58u, 63u})
            m.SetCoef(0x4000, static_cast<unsigned short>(a0)); // biquads pass
        m.SetCoef(0x0800, 30);
        m.SetCoef(0x0800, 68);
        m.SetCoef(0x4000, 31); // rotor inputs 2 * 0.5
        m.SetCoef(0x4000, 69);
        m.SetAdrs(100, 33);
        m.SetAdrs(100, 69);
        for (unsigned a : {3u, 9u, 15u, 36u, 42u, 48u, 54u, 72u})
            m.SetAdrs(110, static_cast<unsigned short>(a));
        for (unsigned a : {6u, 12u, 18u, 39u, 45u, 51u, 57u, 75u})
            m.SetAdrs(109, static_cast<unsigned short>(a));
        m.SetCoef(0x1000, 87); // output levels 0.125: 8 * r * 0.125 = r
        m.SetCoef(0x1000, 94);
    }
};

TEST(DlrotModule, SilentWhenEverythingIsZero)
{
    EffectDualRotorRig rig;
    rig.lfo(0, 0.5f);
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(DlrotModule, AmplitudeDepthFollowsTheLfoOnceTheScaleIsWritten)
{
    const struct {
        bool scaleWritten;
        float lfo;
        float gain;
    } rows[] = {{true, -1.0f, 1.0f / 32768.0f}, {true, 0.0f, 1.0f}, {true, 1.0f, 2.0f - 1.0f / 32768.0f},
                {false, -1.0f, 1.0f}};
    for (const auto& row : rows) {
        EffectDualRotorRig rig;
        rig.plainPath();
        rig.m.SetCoef(0x7FFF, 83); // U2 to the left
        rig.m.SetCoef(0x7FFF, 10); // lane 2 amplitude depth ~1
        if (row.scaleWritten)
            rig.m.SetCoef(0, 4);   // rebuilds the scale: lanes 0, 2, 3 at 1
        rig.lfo(1, row.lfo);       // lane 2 of rotor A reads LFO 1
        rig.run(2048, 0.25f);
        const float w = 32767.0f / 32768.0f;
        const float lane = row.scaleWritten ? 1.0f + w * std::min(row.lfo, 1.0f - 1.0f / 32768.0f) : 1.0f;
        EXPECT_NEAR(rig.left.back(), 0.25f * w * lane, 1e-5f) << row.lfo << " " << row.scaleWritten;
        EXPECT_NEAR(lane, row.gain, 1e-4f);
    }
}

TEST(DlrotModule, SwapExchangesOnlyTheLastTwoTapsOfTheSecondRotor)
{
    for (bool swap : {false, true}) {
        EffectDualRotorRig rig;
        rig.plainPath();
        rig.m.SetCoef(0x7FFF, 41); // rotor B scale written (lane 1 scale ~1)
        rig.m.SetAdrs(140, 72);    // V3 reads 30 samples later than V2
        rig.m.SetAdrs(139, 75);
        rig.m.SetCoef(0x4000, 86); // V2 (or V3) to the left at 0.5
        rig.m.SetCoef(0x2000, 93); // V3 (or V2) to the right at 0.25
        rig.m.SetCoef(0x7FFF, 83); // U2 to the left stays
        if (swap)
            rig.m.SendMcode16bitData(86, 0, 0x1000);
        EXPECT_EQ(rig.m.swapped(), swap);
        rig.run(1024, 0.0f); // the level ramps settle
        rig.left.clear();
        rig.right.clear();
        rig.run(256, 1.0f);
        const float w = 32767.0f / 32768.0f;
        // Onsets: U2 and V2 10 samples after the step, V3 40.
        const float left20 = rig.left[20], right20 = rig.right[20];
        EXPECT_NEAR(left20, swap ? w : w + 0.5f, 1e-4f) << swap;
        EXPECT_NEAR(right20, swap ? 0.25f : 0.0f, 1e-4f) << swap;
        EXPECT_NEAR(rig.left[60], w + 0.5f, 1e-4f);
        EXPECT_NEAR(rig.right[60], 0.25f, 1e-4f);
    }
}

} // namespace
