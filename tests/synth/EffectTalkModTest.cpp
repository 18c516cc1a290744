// The talking modulator: its program through a recording context and the
// talking-modulator module alone.

#include "EffectRecording.h"
#include "support/EffectLevels.h"

#include "synth/effects/modules/sef_mcd_tkm.h"
#include "synth/effects/uef_preset.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext talkMod()
{
    RecordingContext r(u5m_TkmList, 0);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, 93, 0, u);
    uef_GetDefaultHiddenParameterList(4, 93, 0, h);
    r.setParameters(u, h);
    r.initialise();
    return r;
}

TEST(TkmProgram, GainOutputVowelAndSpeed)
{
    RecordingContext r = talkMod();
    const struct {
        uint8_t index;
        uint16_t value;
        int reg;
        int16_t sent;
    } rows[] = {{2, 127, 0x06, 16384}, {2, 0, 0x06, 0}, {3, 127, 0x5A, 8192}, {3, 0, 0x5A, 0}};
    for (const auto& row : rows) {
        r.user(row.index, row.value);
        EXPECT_EQ(r.coef[row.reg], row.sent) << int(row.index) << " " << row.value;
    }
    r.user(0, 1);
    EXPECT_EQ(r.coef[0x16], static_cast<int16_t>(0.0427f * 32767.0f));
    EXPECT_EQ(r.coef[0x1B], static_cast<int16_t>(0.7943f * 32767.0f));
    EXPECT_EQ(r.coef[0x38], static_cast<int16_t>(0.5000f * 32767.0f));
    EXPECT_EQ(r.sends.size(), 12u); // four sections; the spare entries get nothing
    r.user(1, 62);
    EXPECT_EQ(r.ctx.iprRate, 62);
    r.sends.clear();
    r.ctx.familyRecord->entry(&r.ctx, 20, 11); // events do nothing
    EXPECT_TRUE(r.sends.empty());
}

// ---- The module ----

struct EffectTalkModRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mTkm m{work.data()};
    std::vector<float> left, right;
    void run(int samples, float value)
    {
        synthtest::runModuleSine(m, samples, value, 0.05f, left, right);
    }
};

TEST(TkmModule, SilentWhenEverythingIsZero)
{
    EffectTalkModRig rig;
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

// With every formant section at zero the chain passes the carrier, and each
// tap hears it at 1 / n of the n sections before it: the tap after the
// fourth at a quarter, the one after the eighth at an eighth.
TEST(TkmModule, ZeroFormantsPassTheCarrierToBothOutputsThroughEachTapsShare)
{
    const struct {
        unsigned short tapReg;
        float share;
    } taps[] = {{90, 0.25f}, {91, 0.125f}};
    for (const auto& tap : taps) {
        EffectTalkModRig rig;
        rig.m.SetCoef(0x4000, 46); // carrier: 8 * 0.5 * 0.25 = 1 from the left
        rig.m.SetCoef(0x2000, 92);
        rig.m.SetCoef(0x2000, tap.tapReg); // the tap: 4 * 0.25, over its sections
        rig.m.SetCoef(0x2000, 94);         // left 4 * 0.25
        rig.m.SetCoef(0x1000, 95);         // right 4 * 0.125
        rig.run(1024, 0.5f);
        for (size_t i = 512; i < rig.left.size(); ++i) {
            const float in = 0.5f * std::sin(0.05f * static_cast<float>(i));
            ASSERT_NEAR(rig.left[i], tap.share * in, 1e-6f) << "tap " << tap.tapReg << " at " << i;
            ASSERT_NEAR(rig.right[i], 0.5f * tap.share * in, 1e-6f) << "tap " << tap.tapReg << " at " << i;
        }
    }
}

// A formant section lifts a sine at its centre (K = 2 sin(w / 2)) by
// (B + K) / Q: its output B s1 + h + s2 adds the low state after the band
// state has moved on, so the band's gain is B / Q plus K / Q (vowel 0's
// sections peak at 13.7, 14.2, 12.5 and 13.4 dB, not at B / Q's 12, 12, 8
// and 8 dB). With B at 0 what is left there is K / Q. The tap after the
// fourth section hears the chain at a quarter.
TEST(TkmModule, FormantSectionLiftsItsCentreByBPlusKOverQ)
{
    const int16_t kReg = 1638, qReg = 8192; // K 0.04999, Q 0.25
    const float k = kReg / 32768.0f, q = qReg / 32768.0f;
    const float step = 2.0f * std::asin(k / 2.0f);
    for (int16_t bReg : {int16_t(16384), int16_t(8192), int16_t(0)}) {
        EffectTalkModRig rig;
        rig.m.SetCoef(0x4000, 46); // carrier: 8 * 0.5 * 0.25 = 1 from the left
        rig.m.SetCoef(0x2000, 92);
        rig.m.SetCoef(0x2000, 90); // the tap after the fourth section: 4 * 0.25
        rig.m.SetCoef(0x2000, 94); // left 4 * 0.25
        rig.m.SetCoef(kReg, 22);   // the first section: K, Q, B
        rig.m.SetCoef(qReg, 23);
        rig.m.SetCoef(bReg, 27);
        synthtest::runModuleSine(rig.m, 16384, 0.5f, step, rig.left, rig.right);
        float peak = 0.0f;
        for (size_t i = 8192; i < rig.left.size(); ++i)
            peak = std::max(peak, std::fabs(rig.left[i]));
        const float b = bReg / 32768.0f;
        EXPECT_NEAR(4.0f * peak / 0.5f, (b + k) / q, 0.01f * (b + k) / q) << "B " << b;
    }
}

TEST(TkmModule, GlideRateFollowsTheRateIndex)
{
    EffectTalkModRig rig;
    rig.m.SetSampleRate(44100.0f);
    EXPECT_EQ(rig.m.glideRate(), 1.0f);
    rig.m.SendBlockIpr(8);
    const float slow = rig.m.glideRate();
    EXPECT_GT(slow, 0.0f);
    EXPECT_LT(slow, 1.0f);
    rig.m.SendBlockIpr(64);
    EXPECT_EQ(rig.m.glideRate(), 1.0f);
    // A formant change glides: right after it the output differs from an
    // instant change, and both settle to the same sound.
    EffectTalkModRig instant, gliding;
    gliding.m.SendBlockIpr(20); // 1/128 of the distance per sample
    for (EffectTalkModRig* r : {&instant, &gliding}) {
        r->m.SetCoef(0x4000, 46);
        r->m.SetCoef(0x2000, 92);
        r->m.SetCoef(0x2000, 91);
        r->m.SetCoef(0x2000, 94);
        r->m.SetCoef(0x2000, 95);
        r->run(512, 0.5f);
        r->m.SetCoef(0x2000, 83); // filter 8: K, Q, B
        r->m.SetCoef(0x4000, 84);
        r->m.SetCoef(0x4000, 88);
        r->left.clear();
        r->run(8192, 0.5f);
    }
    float early = 0.0f, late = 0.0f;
    for (int i = 0; i < 32; ++i)
        early = std::max(early, std::fabs(instant.left[i] - gliding.left[i]));
    for (size_t i = 8192 - 256; i < 8192; ++i)
        late = std::max(late, std::fabs(instant.left[i] - gliding.left[i]));
    EXPECT_GT(early, 1e-3f);
    EXPECT_LT(late, 1e-4f);
}

// "Talking Mod" on every vowel, in insertion, before the block's guard: -6
// dBFS noise comes out inside the band of its family (-12 to +6 dB) with no
// sample at the guard, and a 1 kHz sine, which falls between the formants
// of most vowels, reaches the guard nowhere either. Each vowel's four
// sections lift a broad sound 9 to 14 dB, and the tap hears them at a
// quarter.
TEST(TkmCore, EveryVowelStaysInsideFullScale)
{
    using namespace effectlevels;
    for (short vowel = 0; vowel < 5; ++vowel) {
        for (Signal s : {Signal::Noise, Signal::Sine1k}) {
            CorePtr core = coreFor(4, 0x5D00, kInsertion);
            core->SetDmiParameter(3, 0, vowel);
            Plan plan;
            plan.silenceSamples = 0;
            const Take t = render(*core, s, plan);
            const char* what = s == Signal::Noise ? "noise" : "sine";
            ASSERT_TRUE(t.finite) << "vowel " << vowel << " " << what;
            EXPECT_EQ(t.saturated, 0) << "vowel " << vowel << " " << what << ", peak " << t.peak;
            if (s == Signal::Noise) {
                EXPECT_GE(t.levelDb(), -12.0) << "vowel " << vowel;
                EXPECT_LE(t.levelDb(), 6.0) << "vowel " << vowel;
            }
        }
    }
}

} // namespace
