// The lo-fi family: its program through a recording context and the lo-fi
// module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_lofi.h"
#include "synth/effects/programs/u5m_lofi.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext lofi(uint8_t kind = 2)
{
    RecordingContext r(u5m_LofiList, 0, kind);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, 94, 0, u);
    uef_GetDefaultHiddenParameterList(4, 94, 0, h);
    r.setParameters(u, h);
    r.initialise();
    return r;
}

TEST(LofiProgram, WordLengthCurve)
{
    const struct {
        uint16_t u;
        int16_t c;
    } rows[] = {{1, 16},   {47, 62},   {48, 64},   {63, 94},    {64, 98},  {95, 286},
                {96, 302}, {111, 542}, {112, 574}, {126, 1022}, {127, 32767}};
    RecordingContext r = lofi();
    for (const auto& row : rows) {
        EXPECT_EQ(up_LofiLength(row.u), row.c) << row.u;
        r.user(1, row.u);
        EXPECT_EQ(r.coef[4], row.c) << row.u;
    }
}

TEST(LofiProgram, BitAssignSetsGainAndInputs)
{
    RecordingContext r = lofi();
    r.ctx.Uprm[14] = 1;
    r.ctx.Uprm[2] = 42;
    r.user(6, 6);
    EXPECT_EQ(r.coef[42], 32152);
    EXPECT_EQ(r.coef[51], 32767);
    EXPECT_EQ(r.coef[0], 511);
    EXPECT_EQ(r.coef[2], 511);
    EXPECT_EQ(r.coef[1], 0);
    r.user(6, 5);
    EXPECT_EQ(r.coef[42], 16114);
    r.ctx.Uprm[14] = 0;
    r.ctx.Uprm[2] = 0;
    r.user(6, 0);
    EXPECT_EQ(r.coef[42], 64);
    EXPECT_EQ(r.coef[51], 2047);
    EXPECT_EQ(r.coef[0], 16383);
    EXPECT_EQ(r.coef[2], 0);
    EXPECT_EQ(r.coef[1], 16383);
    EXPECT_EQ(r.coef[90], r.coef[86]); // mono: the wet value on the input-mode gain
    EXPECT_EQ(r.coef[89], 0);
}

TEST(LofiProgram, EmphasisOffSendsOneGainToAllFourLists)
{
    RecordingContext r = lofi();
    r.user(7, 0);
    for (int k = 0; k < 3; ++k) {
        const int regs[4] = {std::vector<int>{10, 8, 9}[k], std::vector<int>{19, 17, 18}[k],
                             std::vector<int>{65, 63, 64}[k], std::vector<int>{80, 78, 79}[k]};
        for (int list = 1; list < 4; ++list)
            EXPECT_EQ(r.coef[regs[list]], r.coef[regs[0]]) << k;
    }
    r.user(7, 1);
    EXPECT_NE(r.coef[10], r.coef[65]);
}

TEST(LofiProgram, FilterChangeClosesThePathForOneTick)
{
    RecordingContext r = lofi();
    ASSERT_EQ(r.coef[87], 8192);
    r.user(4, 3);
    EXPECT_EQ(r.coef[87], 0);
    EXPECT_EQ(r.coef[91], 0);
    EXPECT_EQ(r.coef[51], 0);
    const int64_t before = r.coef[54];
    r.sends.clear();
    r.tick();
    EXPECT_EQ(r.coef[87], 8192);
    EXPECT_EQ(r.coef[91], 8192);
    EXPECT_NE(r.coef[51], 0);
    int16_t a[5];
    up_SetIIR(44100, 1, 1, 1, 1, 28, 67, 7, a);
    EXPECT_EQ(r.coef[54], a[0]);
    EXPECT_NE(r.coef[54], before);
    // Nothing more happens on later ticks.
    r.sends.clear();
    r.tick();
    EXPECT_TRUE(r.sends.empty());
}

TEST(LofiProgram, SendConnectionIsFullWet)
{
    RecordingContext r = lofi(1);
    EXPECT_EQ(r.ctx.sendModeFlag, 1);
    EXPECT_EQ(r.coef[85], up_GetWetCoe(0, 1, 64, 2));
    RecordingContext other(u5m_LofiList, 1);
    other.ctx.familyRecord->entry(&other.ctx, 0, 0);
    EXPECT_TRUE(other.sends.empty());
}

// ---- The module ----

struct EffectLofiRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mLofi m{work.data()};
    std::vector<float> left, right;
    void run(int samples, float value)
    {
        synthtest::runModuleSteady(m, samples, value, left, right);
    }
    // Unit gains from the inputs through the hold stage to the outputs.
    void path()
    {
        m.SetCoef(0x2000, 0);  // input left 0.25, channel gains 1: 4 * 0.25 * 1
        m.SetCoef(0x2000, 2);
        m.SetCoef(0x7FFF, 7);
        m.SetCoef(0x7FFF, 16);
        for (unsigned a0 : {10u, 19u, 62u, 65u, 77u, 80u, 59u, 74u})
            m.SetCoef(0x2000, static_cast<unsigned short>(a0)); // x4 sections pass
        for (unsigned a0 : {15u, 24u, 54u, 69u})
            m.SetCoef(0x4000, static_cast<unsigned short>(a0)); // x2 sections pass
        for (unsigned g : {42u, 48u, 49u, 51u})
            m.SetCoef(0x0800, static_cast<unsigned short>(g));  // x16 gains of 1
        m.SetCoef(0x0800, 82);  // 64 * (1/16) * 1 * 0.25 = 1
        m.SetCoef(0x7FFF, 86);
        m.SetCoef(0x7FFF, 89);
        m.SetCoef(0x2000, 87);
        m.SetCoef(0x2000, 91);
    }
};

TEST(LofiModule, SilentWhenEverythingIsZero)
{
    EffectLofiRig rig;
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(LofiModule, HoldAndSlew)
{
    // A negative threshold holds every sample; a large slew limit follows.
    EffectLofiRig rig;
    rig.path();
    rig.m.SetCoef(1, 3);
    rig.m.SetCoef(-1, 5);
    rig.m.SetCoef(0x7FFF, 4);
    rig.run(2048, 0.5f);
    EXPECT_NEAR(rig.left.back(), 0.5f, 2e-3f);

    // Hold step 0: nothing new is held, the output glides to the last held
    // value at the slew limit.
    rig.m.SetCoef(0, 3);
    rig.m.SetCoef(0, 5);
    rig.m.SetCoef(0x0040, 4); // 1/512 per sample
    rig.left.clear();
    rig.run(1024, -0.5f);
    EXPECT_NEAR(rig.left.back(), 0.5f, 2e-3f);

    // Slew limit 0: after a reset the output never leaves 0.
    EffectLofiRig still;
    still.path();
    still.m.SetCoef(1, 3);
    still.m.SetCoef(-1, 5);
    still.run(2048, 0.5f);
    for (float v : still.left)
        ASSERT_EQ(v, 0.0f);

    // A hold every floor(t / s) + 1 samples with a slew limit that always
    // reaches the held value: steps of that length.
    EffectLofiRig steps;
    steps.path();
    steps.m.SetCoef(3, 3);
    steps.m.SetCoef(10, 5); // every 4 samples
    steps.m.SetCoef(0x7FFF, 4);
    steps.run(1024, 0.0f);
    steps.left.clear();
    float l[64], r[64];
    float* io[2] = {l, r};
    for (int i = 0; i < 64; ++i)
        l[i] = r[i] = 0.001f * static_cast<float>(i);
    steps.m.ProcessPage(io, io, 64);
    // The counter carried over from the silent pages holds at 3, 7, 11, ...
    for (int i = 1; i < 64; ++i) {
        if (i % 4 == 3)
            EXPECT_NEAR(l[i], 0.001f * static_cast<float>(i), 1e-4f * 0.001f * static_cast<float>(i)) << i;
        else
            EXPECT_NEAR(l[i], l[i - 1], 1e-7f) << i;
    }
}

} // namespace
