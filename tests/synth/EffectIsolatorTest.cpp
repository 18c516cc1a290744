// The isolator family: its program through a recording context, its band
// gain curve and the isolator module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_isol.h"
#include "synth/effects/programs/u5m_isol.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext isolator()
{
    RecordingContext r(u5m_IsolList, 0);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, 0x73, 0, u);
    uef_GetDefaultHiddenParameterList(4, 0x73, 0, h);
    u[4] = u[5] = u[6] = 0; // no band cut
    r.setParameters(u, h);
    r.initialise();
    return r;
}

TEST(IsolTables, BandGainsPassTheirKnownEntriesAndRise)
{
    const float* vol = up_IsoVolTable();
    const struct {
        int index;
        float value;
    } known[] = {{0, 0.0f}, {1, 0.00005f}, {16, 0.01349f}, {32, 0.05396f}, {64, 0.21805f}, {96, 0.54248f},
                 {127, 1.0f}};
    for (const auto& k : known)
        EXPECT_EQ(vol[k.index], k.value) << k.index;
    for (int i = 1; i < 128; ++i)
        EXPECT_GT(vol[i], vol[i - 1]) << i;
}

TEST(IsolProgram, OnOffSwitchSetsTheWetAndDryValues)
{
    RecordingContext r = isolator();
    r.user(1, 127);
    r.user(2, 127);
    r.user(3, 127);
    r.user(0, 1);
    const int16_t e = up_GetWetCoe(1, 127, r.ctx.Hprm[0], 2);
    EXPECT_EQ(r.coef[0x2C], up_GetWetCoe(1, 1, 64, 2) >> 3);
    EXPECT_EQ(r.coef[0x58], 2 * static_cast<int>(double(e) * 0.2865));
    EXPECT_EQ(r.coef[0x59], std::min(32767, 2 * int(e)));
    // Both sides carry the same four values.
    const int left[4] = {0x58, 0x59, 0x5A, 0x2C}, right[4] = {0x5C, 0x5D, 0x5E, 0x47};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.coef[left[k]], r.coef[right[k]]) << k;
    r.user(0, 0);
    EXPECT_EQ(r.coef[0x2C], up_GetWetCoe(1, 128, 64, 2) >> 3);
    const int16_t off = up_GetWetCoe(1, 0, r.ctx.Hprm[0], 2);
    EXPECT_EQ(r.coef[0x59], std::min(32767, 2 * int(off)));
}

TEST(IsolProgram, CutSendsZeroWhateverTheLevel)
{
    RecordingContext r = isolator();
    r.user(0, 1);
    for (uint8_t band = 0; band < 3; ++band) {
        r.user(static_cast<uint8_t>(1 + band), 127);
        ASSERT_NE(r.coef[0x58 + band], 0) << int(band);
        r.user(static_cast<uint8_t>(4 + band), 1);
        EXPECT_EQ(r.coef[0x58 + band], 0) << int(band);
        EXPECT_EQ(r.coef[0x5C + band], 0) << int(band);
        r.user(static_cast<uint8_t>(4 + band), 0);
    }
    // Index 7 and above send nothing; hidden index 0 mixes again.
    r.user(7, 0);
    EXPECT_TRUE(r.sends.empty());
    r.hidden(0, 70);
    EXPECT_EQ(r.sends.size(), 8u);
}

TEST(IsolProgram, InitialiseEndsWithTheMixTwice)
{
    RecordingContext r(u5m_IsolList, 0);
    r.setParameters(nullptr, nullptr);
    r.initialise();
    const std::vector<int> mix = {0x58, 0x59, 0x5A, 0x2C, 0x5C, 0x5D, 0x5E, 0x47};
    ASSERT_GE(r.sends.size(), 16u);
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(r.sends[r.sends.size() - 16 + k].reg, mix[k % 8]) << k;
    EXPECT_EQ(r.coef[0x10], 0x7AF0);
    EXPECT_EQ(r.coef[0x0D], -32768);
    EXPECT_EQ(r.coef[0x46], 0x2190);
}

// ---- The module ----

struct EffectIsolatorRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mIsol m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> left, right;
    void run(int samples, float value, bool impulse = false)
    {
        synthtest::runModuleSteady(m, samples, value, left, right, impulse);
    }
};

TEST(IsolModule, SilentWhenEverythingIsZero)
{
    EffectIsolatorRig rig;
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(IsolModule, NoDelayScaleMakesTheLowBandAPlainDelay)
{
    for (uint32_t delay : {1u, 17u, 200u}) {
        EffectIsolatorRig rig;
        rig.m.SetCoef(0x4000, 16); // first splitter: DV 0.5, TX1 0.5, TX2 0.25
        rig.m.SetCoef(0x4000, 22);
        rig.m.SetCoef(0x2000, 34);
        rig.m.SetCoef(0x4000, 42); // eq1 passes
        rig.m.SetCoef(0x2000, 88); // low level 0.25
        rig.m.SetCoef(0x1000, 91); // output 0.125: 128 * 0.25 * 0.125 = 4
        rig.m.SetCoef(0x0050, 15); // a delay factor that r0 = 0 cancels
        rig.m.SetAdrs(1000, 45);
        rig.m.SetAdrs(1000 + delay, 18);
        rig.m.SetAdrs(1000 + delay - 1, 21);
        rig.run(1024, 0.0f);
        rig.left.clear();
        rig.run(512, 0.5f, true);
        sef::FltIsoM reference;
        reference.SetDV(0.5f);
        reference.SetTX1(0.5f);
        reference.SetTX2(0.25f);
        std::vector<float> x(512, 0.0f), high(512), low(512);
        x[0] = 0.5f;
        reference.Process(x.data(), high.data(), low.data(), 512);
        for (uint32_t i = 0; i < 512; ++i) {
            const float expect = i < delay ? 0.0f : 4.0f * low[i - delay];
            ASSERT_NEAR(rig.left[i], expect, 1e-4f * (1.0f + std::fabs(expect))) << delay << " at " << i;
        }
    }
}

TEST(IsolModule, BandsAtZeroLeaveTheDryGain)
{
    EffectIsolatorRig rig;
    rig.m.SetCoef(0x4000, 16);
    rig.m.SetCoef(0x4000, 52);
    rig.m.SetCoef(0x2000, 44);  // dry left 0.25
    rig.m.SetCoef(0x1000, 91);  // 128 * 0.25 * 0.125 = 4
    rig.m.SetCoef(0x0800, 71);  // dry right 0.0625
    rig.m.SetCoef(0x2000, 95);  // 128 * 0.0625 * 0.25 = 2
    rig.run(1024, 0.1f);
    EXPECT_NEAR(rig.left.back(), 0.4f, 1e-6f);
    EXPECT_NEAR(rig.right.back(), 0.2f, 1e-6f);
}

} // namespace
