// The pitch family: pitch change, detune, the equalisers and the voice
// canceller through a recording context, and the pitch-change module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_pch.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext pitchType(uint8_t local, uint16_t msb, uint16_t lsb, uint8_t kind = 2)
{
    RecordingContext r(u5m_PchList, local, kind);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, msb, lsb, u);
    uef_GetDefaultHiddenParameterList(4, msb, lsb, h);
    r.setParameters(u, h);
    return r;
}

std::vector<int64_t> delayAddresses(const RecordingContext& r)
{
    std::vector<int64_t> v;
    for (int reg : {75, 6, 9, 12, 15, 81, 42, 45, 48, 51})
        v.push_back(r.adrs.at(reg));
    return v;
}

TEST(PchProgram, DelayAddressesOfBothPitchTypes)
{
    RecordingContext zero = pitchType(0, 80, 0);
    zero.ctx.Uprm[1] = 0;
    zero.initialise();
    EXPECT_EQ(delayAddresses(zero),
              (std::vector<int64_t>{0, 5, 5, 389, 389, 65537, 65542, 65542, 65926, 65926}));
    RecordingContext one = pitchType(1, 80, 1);
    one.ctx.Uprm[1] = 0;
    one.initialise();
    EXPECT_EQ(delayAddresses(one), (std::vector<int64_t>{0, 5, 5, 5, 5, 65537, 65542, 65542, 65542, 65542}));
}

TEST(PchProgram, SweepCoefficients)
{
    const struct {
        uint8_t local;
        uint16_t pitch, fine;
        int16_t sweep;
    } rows[] = {
        {1, 76, 64, -1259}, {1, 52, 64, 1260},  {1, 88, 64, -1228}, {1, 40, 64, 1229}, {1, 64, 14, 1866},
        {1, 64, 114, -1919}, {0, 64, 64, 0},    {0, 64, 14, 2040},  {0, 64, 114, -2040}, {0, 76, 64, -1024},
    };
    for (const auto& row : rows) {
        RecordingContext r = pitchType(row.local, 80, row.local);
        r.ctx.Uprm[0] = row.pitch;
        r.ctx.Uprm[2] = row.fine;
        r.initialise();
        EXPECT_EQ(r.coef[0], row.sweep) << int(row.local) << " " << row.pitch << " " << row.fine;
    }
}

TEST(PchProgram, AdjustmentFollowsDirectionAndFeedback)
{
    const struct {
        uint16_t pitch, fine, feedback;
        std::vector<int64_t> adj;
    } rows[] = {
        {64, 64, 64, {0, 0, 0}},          {63, 64, 64, {12288, 12288, -16384}},
        {65, 64, 64, {12288, 12288, 16384}}, {63, 64, 31, {0, 0, 0}},
        {63, 64, 97, {0, 0, 0}},          {64, 60, 64, {12288, 12288, -16384}},
    };
    for (const auto& row : rows) {
        RecordingContext r = pitchType(1, 80, 1);
        r.ctx.Uprm[0] = row.pitch;
        r.ctx.Uprm[2] = row.fine;
        r.ctx.Uprm[4] = row.feedback;
        r.initialise();
        EXPECT_EQ((std::vector<int64_t>{r.coef[11], r.coef[12], r.coef[8]}), row.adj)
            << row.pitch << " " << row.fine << " " << row.feedback;
    }
}

TEST(PchProgram, DetuneSweepsBothVoicesApart)
{
    RecordingContext r = pitchType(2, 87, 0);
    r.ctx.Uprm[0] = 54;
    r.initialise();
    EXPECT_EQ(r.coef[0], -379);
    EXPECT_EQ(r.coef[36], 377);
    EXPECT_EQ((std::vector<int64_t>{r.coef[11], r.coef[12], r.coef[8], r.coef[47], r.coef[48], r.coef[44]}),
              (std::vector<int64_t>{12288, 12288, 16384, 12288, 12288, -16384}));
    r.user(0, 64);
    EXPECT_EQ(r.coef[0], 0);
    EXPECT_EQ(r.coef[36], 0);
    for (int reg : {11, 12, 8, 47, 48, 44})
        EXPECT_EQ(r.coef[reg], 0) << reg;
    // The frequency halves of both LFOs hold the no-shift rate.
    EXPECT_EQ(r.lfoImage[0] & 0x3FF, 192u);
    EXPECT_EQ(r.lfoImage[1] >> 16, 0xA000u);
}

TEST(PchProgram, SendConnectionForcesFullWet)
{
    RecordingContext pitch = pitchType(1, 80, 1, 1);
    pitch.initialise();
    EXPECT_EQ(pitch.coef[86], up_GetWetCoe(0, 1, 64, 2));
    EXPECT_EQ(pitch.ctx.sendModeFlag, 1);
    RecordingContext detune = pitchType(2, 87, 0, 1);
    detune.initialise();
    EXPECT_EQ(detune.coef[83], up_GetWetCoe(0, 1, 64, 2));
    EXPECT_EQ(detune.ctx.sendModeFlag, 0);
}

TEST(PchProgram, OnlyType0PatchesTheMicrocode)
{
    RecordingContext zero = pitchType(0, 80, 0);
    zero.initialise();
    ASSERT_NE(zero.ctx.postInitHook, nullptr);
    struct Seen {
        static std::vector<std::vector<int>>& list()
        {
            static std::vector<std::vector<int>> l;
            return l;
        }
    };
    Seen::list().clear();
    zero.ctx.uS_SendMcode16bitData = [](UP_CBlock_s*, uint16_t step, uint8_t word, uint16_t data) {
        Seen::list().push_back({step, word, data});
    };
    zero.ctx.postInitHook(&zero.ctx);
    EXPECT_EQ(Seen::list(), (std::vector<std::vector<int>>{{4, 1, 17}, {40, 1, 17}}));
    RecordingContext one = pitchType(1, 80, 1);
    one.initialise();
    EXPECT_EQ(one.ctx.postInitHook, nullptr);
    // A local type above 7 does nothing.
    RecordingContext none(u5m_PchList, 8);
    none.ctx.familyRecord->entry(&none.ctx, 0, 0);
    none.ctx.familyRecord->entry(&none.ctx, 1, 0);
    EXPECT_TRUE(none.sends.empty());
}

TEST(PchProgram, EqualiserAndVoiceCancel)
{
    RecordingContext eq3 = pitchType(3, 76, 0);
    eq3.initialise();
    const struct {
        uint16_t low;
        int first, second;
    } shelves[] = {{53, 58, 59}, {76, 70, 70}, {64, 64, 64}};
    for (const auto& s : shelves) {
        eq3.user(0, s.low);
        int16_t a[5], b[5];
        up_SetIIR(44100, 1, 2, 2, 2, eq3.ctx.Uprm[5], s.first, 0, a);
        up_SetIIR(44100, 1, 2, 2, 2, eq3.ctx.Uprm[5], s.second, 0, b);
        EXPECT_EQ((std::vector<int64_t>{eq3.coef[15], eq3.coef[14], eq3.coef[16]}),
                  (std::vector<int64_t>{a[0], a[1], a[2]}))
            << s.low;
        EXPECT_EQ((std::vector<int64_t>{eq3.coef[18], eq3.coef[17], eq3.coef[19]}),
                  (std::vector<int64_t>{b[0], b[1], b[2]}))
            << s.low;
    }
    // Stereo sends [L, 0]; only the mono mode on a send block raises the flag.
    RecordingContext sent = pitchType(3, 76, 0, 1);
    sent.ctx.Uprm[14] = 0;
    sent.initialise();
    EXPECT_EQ(sent.ctx.sendModeFlag, 1);
    const int16_t L = up_GetLvlCoe(sent.ctx.Hprm[0], 2);
    EXPECT_EQ(sent.coef[83], L >> 1);
    EXPECT_EQ(sent.coef[84], L >> 1);
    sent.user(14, 1);
    EXPECT_EQ(sent.coef[83], L);
    EXPECT_EQ(sent.coef[84], 0);
    EXPECT_EQ(sent.coef[90], L);
    EXPECT_EQ(sent.coef[91], 0);
    EXPECT_EQ(sent.ctx.sendModeFlag, 0);

    RecordingContext eq2 = pitchType(4, 77, 0);
    eq2.initialise();
    eq2.user(9, 100);
    EXPECT_TRUE(eq2.sends.empty());

    for (uint8_t kind : {1, 2}) {
        RecordingContext cancel = pitchType(5, 85, 0, kind);
        cancel.initialise();
        EXPECT_EQ(cancel.coef[86], kind == 1 ? 0 : 8192);
        EXPECT_EQ(cancel.coef[93], kind == 1 ? 0 : 8192);
        EXPECT_EQ(cancel.coef[84], -up_GetLvlCoe(cancel.ctx.Hprm[0], 2));
        cancel.user(11, 26);
        int16_t flat[5];
        up_SetIIR(44100, 1, 2, 2, 11, 0, 64, 0, flat);
        EXPECT_EQ(cancel.coef[18], flat[0]);
        cancel.user(10, 26);
        int16_t hp[5];
        up_SetIIR(44100, 1, 2, 2, 1, 48, 64, 0, hp);
        EXPECT_EQ(cancel.coef[15], hp[0]);
        EXPECT_EQ(cancel.coef[51], hp[0]);
    }
}

// ---- The module ----

struct EffectPitchRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mPch m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> left, right;
    void run(int samples, float value)
    {
        synthtest::runModuleSteady(m, samples, value, left, right);
    }
};

TEST(PchModule, SilentWhenEverythingIsZero)
{
    EffectPitchRig rig;
    std::fill(rig.work.begin(), rig.work.begin() + 128, 0.3f);
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(PchModule, MicrocodeFlagHalvesTheSecondTapsBaseUntilReset)
{
    EffectPitchRig rig;
    EXPECT_FALSE(rig.m.microcodeFlag());
    rig.m.SendMcode16bitData(4, 0, 17);
    EXPECT_FALSE(rig.m.microcodeFlag());
    rig.m.SendMcode16bitData(40, 1, 17);
    EXPECT_TRUE(rig.m.microcodeFlag());
    rig.m.Reset();
    EXPECT_FALSE(rig.m.microcodeFlag());
}

TEST(PchModule, LineWritesSaturateAndZeroSweepReadsTheOffsets)
{
    EffectPitchRig rig;
    rig.m.SetCoef(0x2000, 13);            // input left 4 * 0.25
    rig.m.SetCoef(0x2000, 15);            // line 1 sections pass (x4 scale)
    rig.m.SetCoef(0x2000, 18);
    rig.m.SetCoef(0x2000, 22);
    rig.m.SetCoef(0x0800, 27);            // x16
    rig.m.SetCoef(0x4000, 72);            // line 1 into line 1
    rig.m.SetCoef(0x7FFF, 10);            // tap 2 gain offset ~1
    rig.m.SetCoef(0x7FFF, 74);            // voice 1 feeds line 1 back
    rig.m.SetAdrs(1000, 75);
    rig.m.SetAdrs(1010, 12);              // tap 2 reads 10 samples back
    rig.m.SetAdrs(1009, 15);
    rig.m.SetCoef(0x4000, 80);            // voice 1 to the left
    rig.m.SetCoef(0x4000, 82);
    rig.m.SetCoef(0x2000, 85);            // 32 * 0.5 * 0.5 * 0.25 = 2
    rig.run(4096, 0.9f);
    const float* memory = rig.work.data() + sef::kLfoPages + sef::kScratch;
    float largest = 0.0f;
    for (uint32_t i = 0; i < sef::kDelayMemory; ++i)
        largest = std::max(largest, memory[i]);
    EXPECT_EQ(largest, 1.0f - 1.0f / 32768.0f);
    // Zero sweep: the window still weighs tap 2 by 1 - win1 (win1 is 0 with
    // the LFO at 0), so the left output is twice the saturated line.
    EXPECT_NEAR(rig.left.back(), 2.0f * (32767.0f / 32768.0f) * (32767.0f / 32768.0f), 1e-3f);
}

} // namespace
