// The four-LFO auto pan: its program through a recording context and the
// auto-pan module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_apan.h"
#include "synth/effects/uef_preset.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext autoPan(uint8_t local, uint8_t variant = 0)
{
    RecordingContext r(u5m_APanList, local);
    r.ctx.blockVariant = variant;
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, local == 1 ? 121 : 71, 1, u);
    uef_GetDefaultHiddenParameterList(4, local == 1 ? 121 : 71, 1, h);
    r.setParameters(u, h);
    r.initialise();
    return r;
}

TEST(APanProgram, DirectionPicksPhasesAndWaveShape)
{
    RecordingContext r = autoPan(0);
    r.user(4, 28);
    r.user(3, 0);
    const uint32_t phases0[4] = {r.lfoImage[0], r.lfoImage[1], r.lfoImage[2], r.lfoImage[3]};
    EXPECT_EQ(r.coef[0x2F], 2496);
    EXPECT_EQ(r.coef[0x2B], 0x7FFF);
    r.user(3, 5);
    EXPECT_EQ(r.coef[0x2F], 26730);
    EXPECT_EQ(r.coef[0x32], 26730);
    EXPECT_EQ(r.coef[0x2B], 0x3C00);
    EXPECT_EQ(r.coef[0x2C], static_cast<int16_t>(0xC800));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.lfoImage[k], phases0[k]) << k;
    r.user(3, 1);
    EXPECT_NE(r.lfoImage[0], phases0[0]);
}

TEST(APanProgram, SecondDepthOnlyForDirections3And4)
{
    RecordingContext r = autoPan(0);
    r.user(3, 3);
    r.user(2, 127);
    EXPECT_EQ(r.coef[0x00], 124);
    EXPECT_EQ(r.coef[0x12], 124);
    r.user(3, 0);
    EXPECT_EQ(r.coef[0x00], 0);
}

TEST(APanProgram, StereoInputUsesTheUpperHalfOfTheMemory)
{
    RecordingContext r = autoPan(0);
    r.user(14, 1);
    EXPECT_EQ(r.adrs[0x42], 65537);
    EXPECT_EQ(r.adrs[0x15], 65538);
    EXPECT_EQ(r.adrs[0x18], 65538);
    EXPECT_EQ(r.coef[0x3F], 0);
    r.user(14, 0);
    EXPECT_EQ(r.adrs[0x42], 0);
    EXPECT_EQ(r.coef[0x42], 0);
    r.hidden(0, 70);
    EXPECT_TRUE(r.sends.empty());
}

TEST(APanProgram, EventsReachOnlyTheTempoTypeOnBlocksThatAllowIt)
{
    RecordingContext plain = autoPan(0, 1);
    plain.ctx.Uprm[15] = 1;
    plain.ctx.familyRecord->entry(&plain.ctx, 20, 12);
    EXPECT_EQ(plain.lfoResets, 0);
    RecordingContext locked = autoPan(1, 0);
    EXPECT_EQ(u5m_APanList.VarPrmInfo(&locked.ctx, 0, 15), 0);
    RecordingContext tempo = autoPan(1, 1);
    EXPECT_EQ(u5m_APanList.VarPrmInfo(&tempo.ctx, 0, 15), 2);
    tempo.ctx.Uprm[15] = 2;
    tempo.ctx.familyRecord->entry(&tempo.ctx, 20, 12);
    EXPECT_EQ(tempo.lfoResets, 0);
    tempo.ctx.familyRecord->entry(&tempo.ctx, 20, 13);
    EXPECT_EQ(tempo.lfoResets, 1);
}

// ---- The module ----

struct EffectAutoPanRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mAPan m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> left, right;
    void lfo(int k, float v) { std::fill(work.begin() + 64 * k, work.begin() + 64 * (k + 1), v); }
    void run(int samples, float value, bool impulse = false)
    {
        synthtest::runModuleSteady(m, samples, value, left, right, impulse);
    }
    // Unit gains from the left input through the delay to the left wet.
    void wetPath(uint32_t delay)
    {
        m.SetCoef(0x2000, 1);  // input 4 * 0.25 = 1, the ramp's range once
        m.SetCoef(0x4000, 6);  // biquads pass: x2, x4, x16
        m.SetCoef(0x2000, 11);
        m.SetCoef(0x0800, 16);
        m.SetCoef(0x7FFF, 62); // left into the left line
        m.SetCoef(0x2000, 56); // wet 16 * 0.25 * 0.25 = 1
        m.SetCoef(0x2000, 57);
        m.SetAdrs(500, 63);
        m.SetAdrs(500 + delay, 3);
        m.SetAdrs(500 + delay, 6);
    }
};

TEST(APanModule, SilentWhenEverythingIsZero)
{
    EffectAutoPanRig rig;
    for (int k = 0; k < 4; ++k)
        rig.lfo(k, 0.7f);
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(APanModule, WithoutModulationTheWetIsAFixedDelay)
{
    EffectAutoPanRig rig;
    rig.wetPath(25);
    rig.run(1024, 0.0f);
    rig.left.clear();
    rig.run(128, 0.5f, true);
    const float g = 32767.0f / 32768.0f;
    for (int i = 0; i < 128; ++i)
        ASSERT_NEAR(rig.left[i], i == 25 ? 0.5f * g : 0.0f, 1e-6f) << i;
}

TEST(APanModule, NegativeLfoWithoutOffsetLeavesGainAndDelayAtRest)
{
    EffectAutoPanRig rig;
    rig.wetPath(25);
    rig.m.SetCoef(0x7FFF, 37); // amplitude depth ~1
    rig.m.SetCoef(0x4000, 0);  // delay depth 0.5 * 32768 samples
    rig.m.SetCoef(0x7FFF, 39);
    rig.m.SetCoef(0x4000, 43);
    rig.m.SetCoef(0x0800, 47);
    rig.m.SetCoef(0x0800, 49);
    rig.lfo(0, -0.5f);
    rig.run(1024, 0.0f);
    rig.left.clear();
    rig.run(128, 0.5f, true);
    const float g = 32767.0f / 32768.0f;
    EXPECT_NEAR(rig.left[25], 0.5f * g, 1e-6f);
    // A positive LFO moves the tap and scales it.
    EffectAutoPanRig moving;
    moving.wetPath(25);
    moving.m.SetCoef(0x7FFF, 37);
    moving.m.SetCoef(0x0001, 0);   // 1 sample per unit of wave
    moving.m.SetCoef(0x7FFF, 39);
    moving.m.SetCoef(0x4000, 43);  // wave depth 1
    moving.m.SetCoef(0x0800, 47);
    moving.m.SetCoef(0x0800, 49);
    moving.lfo(0, 0.5f);
    moving.run(1024, 0.0f);
    moving.left.clear();
    moving.run(128, 0.5f, true);
    const float mL = 0.5f * g * 1.0f;
    float sum = 0.0f;
    for (float v : moving.left)
        sum += v;
    EXPECT_NEAR(sum, 0.5f * g * (1.0f + g * mL), 1e-4f);
}

} // namespace
