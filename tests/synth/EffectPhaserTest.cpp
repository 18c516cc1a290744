// The phaser family: its programs through a recording context and the
// phaser module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_pha.h"
#include "synth/effects/uef_preset.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext phaser(uint8_t local, uint8_t kind = 2, uint8_t variant = 0)
{
    RecordingContext r(u5m_PhaList, local, kind);
    r.ctx.blockVariant = variant;
    // Type 3 has no preset row: it starts from Phaser 1's values.
    const uint16_t msb = local == 2 ? 0x6C : 0x48, lsb = local == 1 ? 8 : 0;
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, msb, lsb, u);
    uef_GetDefaultHiddenParameterList(4, msb, lsb, h);
    r.setParameters(u, h);
    r.initialise();
    return r;
}

// First-chain taps are registers 0x23 down to 0x1A, second-chain taps 0x2D
// down to 0x24 (tap j at 0x23 - j and 0x2D - j).
int openTap(const RecordingContext& r, int firstRegister)
{
    int open = -1;
    for (int j = 0; j < 10; ++j) {
        const int64_t v = r.coef.at(firstRegister - j);
        if (v == 0x4000) {
            if (open != -1)
                return -2;
            open = j;
        } else if (v != 0) {
            return -3;
        }
    }
    return open;
}

TEST(PhaProgram, StageCountOpensOneTapPerChain)
{
    const struct {
        uint8_t local;
        uint16_t stages;
        int first, second;
    } rows[] = {
        {0, 4, 9, 9},   {0, 5, 8, 9},   {0, 13, 0, 9}, {0, 14, 8, 0},
        {0, 22, 0, 0},  {1, 3, 8, 8},   {1, 4, 7, 7},  {1, 11, 0, 0},
    };
    for (const auto& row : rows) {
        RecordingContext r = phaser(row.local);
        r.user(10, row.stages);
        EXPECT_EQ(openTap(r, 0x23), row.first) << int(row.local) << " " << row.stages;
        EXPECT_EQ(openTap(r, 0x2D), row.second) << int(row.local) << " " << row.stages;
    }
}

TEST(PhaProgram, SecondChainSwitchPicksTheMixAndNegatesTheLastWet)
{
    RecordingContext r = phaser(0);
    r.user(10, 10);
    r.user(11, 0);
    EXPECT_EQ(r.coef[0x37], 0x4000);
    const int64_t wet = r.coef[0x40];
    EXPECT_EQ(r.coef[0x33], wet);
    r.user(11, 1);
    EXPECT_EQ(r.coef[0x37], 0);
    EXPECT_EQ(r.coef[0x38], 0x4000);
    EXPECT_EQ(r.coef[0x33], -wet);
    r.user(10, 14);
    EXPECT_EQ(r.coef[0x38], 0);
    EXPECT_EQ(r.coef[0x3A], 0x4000);
}

TEST(PhaProgram, DepthFollowsTheOffsetOnBothSides)
{
    RecordingContext one = phaser(0);
    one.user(2, 100);
    one.user(1, 127);
    EXPECT_EQ(one.coef[0x02], 25800);
    EXPECT_EQ(one.coef[0x05], 25800);
    EXPECT_EQ(one.coef[0x01], 32767 - 25800);
    RecordingContext two = phaser(1);
    two.user(1, 64);
    two.user(2, 100);
    EXPECT_EQ(two.coef[0x05], 24200);
    EXPECT_EQ(two.coef[0x04], (32767 - 24200) * 64 / 127);
}

TEST(PhaProgram, TempoTypesRestartTheLfoOnlyOnBlocksThatAllowIt)
{
    RecordingContext plain = phaser(3, 2, 0);
    EXPECT_EQ(u5m_PhaList.VarPrmInfo(&plain.ctx, 0, 4), 0);
    RecordingContext allowing = phaser(3, 2, 1);
    EXPECT_EQ(u5m_PhaList.VarPrmInfo(&allowing.ctx, 0, 4), 2);
    allowing.ctx.Uprm[4] = 1;
    allowing.ctx.familyRecord->entry(&allowing.ctx, 20, 13);
    EXPECT_EQ(allowing.lfoResets, 0);
    allowing.ctx.familyRecord->entry(&allowing.ctx, 20, 12);
    EXPECT_EQ(allowing.lfoResets, 1);
    // Events reach the tempo type of each algorithm only.
    RecordingContext free = phaser(0, 2, 1);
    free.ctx.Uprm[4] = 1;
    free.ctx.familyRecord->entry(&free.ctx, 20, 12);
    EXPECT_EQ(free.lfoResets, 0);
    // The tempo rate keeps bit 10 of the frequency word and the wave half.
    allowing.lfoImage[0] |= 0x400u;
    allowing.user(0, 12);
    EXPECT_EQ(allowing.lfoImage[0] & 0xFFFF0400u, 0xAC000400u);
}

// ---- The module ----

struct EffectPhaserRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mPha m{work.data()};
    std::vector<float> left, right;
    void run(int samples, float value, bool impulse = false)
    {
        synthtest::runModuleSteady(m, samples, value, left, right, impulse);
    }
    // Unit gains from the left input through the left chain to the left wet.
    void leftWetPath()
    {
        m.SetCoef(0x2000, 12); // input gain 4 * 0.25
        m.SetCoef(0x4000, 14); // first-order sections pass
        m.SetCoef(0x2000, 17);
        m.SetCoef(0x4000, 67); // left into the left chain
        m.SetCoef(0x4000, 54); // left chain sum to the left wet
        m.SetCoef(0x2000, 61); // output biquad passes
        m.SetCoef(0x2000, 66); // output level 0.25
        m.SetCoef(0x2000, 64); // wet 16 * 0.25 * 0.25
    }
};

TEST(PhaModule, SilentWhenEverythingIsZero)
{
    EffectPhaserRig rig;
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(PhaModule, ZeroCoefficientMakesEveryStageOneSample)
{
    for (int stage = 2; stage <= 11; ++stage) {
        EffectPhaserRig rig;
        rig.leftWetPath();
        rig.m.SetCoef(0x4000, static_cast<unsigned short>(26 + stage - 2));
        rig.run(1024, 0.0f);
        rig.left.clear();
        rig.run(128, 0.5f, true);
        for (int i = 0; i < 128; ++i) {
            // The sum reads the stages before the sample's update.
            const float expect = i == stage + 1 ? 0.5f : 0.0f;
            ASSERT_NEAR(rig.left[i], expect, 1e-6f) << "stage " << stage << " sample " << i;
        }
    }
}

TEST(PhaModule, SweepWrapsAndLimits)
{
    // Phase addition wraps from +1 to -1: 0.75 + 0.5 reads as -0.75.
    const float wrapped = sef::McdU5mPha::sweep(0.75f, 0.5f, 1.0f, 0.0f, 0.0f);
    const float direct = sef::McdU5mPha::sweep(-0.75f, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(wrapped, direct);
    EXPECT_NEAR(direct, -std::pow(0.75f, 4.0f), 1e-6f);
    // Base, depth and offset all zero: a plain delay.
    EXPECT_EQ(sef::McdU5mPha::sweep(0.9f, 0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    // Far past the range, the coefficient stays inside [-1, 1).
    const float c = sef::McdU5mPha::sweep(1.0f, 0.0f, 1.0f, 1.0f, -1.0f);
    EXPECT_GE(c, -1.0f);
    EXPECT_LT(c, 1.0f);
}

TEST(PhaModule, StrongFeedbackSaturatesTheChainInput)
{
    EffectPhaserRig rig;
    rig.leftWetPath();
    rig.m.SetCoef(0x4000, 35);   // last stage tapped
    rig.m.SetCoef(0x7FFF, 69);   // left sum fed back at almost 1
    rig.run(8192, 0.9f);
    for (float v : rig.left)
        ASSERT_TRUE(std::isfinite(v));
    float largest = 0.0f;
    for (size_t i = 4096; i < rig.left.size(); ++i)
        largest = std::max(largest, std::fabs(rig.left[i]));
    // The chain input holds at 1 - 2^-15; the wet path has unit gain.
    EXPECT_NEAR(largest, 1.0f - 1.0f / 32768.0f, 1e-3f);
}

} // namespace
