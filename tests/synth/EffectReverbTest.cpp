// The reverb families: the builders' tables, the programs through a
// recording context, the reverb module alone and the impulse responses of
// the reverb and variation cores.

#include "EffectRecording.h"

#include "synth/effects/keff_dmi.h"
#include "synth/effects/modules/sef_mcd_rev.h"
#include "synth/effects/programs/up_rev_builders.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext preset(const UP_EffectDataList_s& family, uint8_t local, uint32_t block, uint16_t msb, uint16_t lsb,
                        uint8_t kind)
{
    RecordingContext r(family, local, kind);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(block, msb, lsb, u);
    uef_GetDefaultHiddenParameterList(block, msb, lsb, h);
    r.setParameters(u, h);
    return r;
}

TEST(ReverbBuilders, TablesHoldTheirKnownRows)
{
    const UP_RevTables_s& t = up_RevTables();
    EXPECT_EQ(t.gain[0].loop, 23);
    EXPECT_EQ(t.gain[255].loop, 32760);
    EXPECT_EQ(t.gain[0].comp, 6689);
    EXPECT_EQ(t.gain[255].comp, 146);
    EXPECT_EQ(t.gain2[78], 0);
    EXPECT_EQ(t.gain2[79], 1);
    EXPECT_EQ(t.gain2[128], 4488);
    EXPECT_EQ(t.gain2[255], 16260);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(t.gain[i].loop, t.gain[i - 1].loop) << i;
        EXPECT_LE(t.gain[i].comp, t.gain[i - 1].comp) << i;
        EXPECT_GE(t.gain2[i], t.gain2[i - 1]) << i;
    }
    EXPECT_EQ(t.room[0], 1);
    EXPECT_EQ(t.room[127], 200);
    EXPECT_EQ(up_tRecTC[85], 170);
    EXPECT_EQ(up_tRecTC[86], 171);
    EXPECT_EQ(up_tRecTC[99], 171);
    EXPECT_EQ(up_tRecTC_Corvik[4], 12);
    EXPECT_EQ(up_tRecTC_Corvik[5], up_tRecTC[2]);
    EXPECT_EQ(up_tRecTC_Corvik[99], up_tRecTC[96]);
    EXPECT_EQ(up_tRevT[47], 50);
    EXPECT_EQ(up_tRevT[83], 990);
    EXPECT_EQ(t.rsimDly[0], 145);
    EXPECT_EQ(t.rsimDly[199], 29069);
}

TEST(ReverbBuilders, CombsAllPassesAndReflections)
{
    // A comb whose gain offset is 0 (set 3, comb 4 of the three-comb sets).
    int16_t c[24];
    up_SetCombg3(30, 5, 6, 3, 44100, c);
    EXPECT_EQ(c[12], 0);
    EXPECT_EQ(c[13], 0);
    EXPECT_EQ(c[22], 0);
    EXPECT_NE(c[18], 0);

    // Diffusion 0: equal left and right taps.
    uint32_t d[40];
    up_SetCombd(0, 4, 0, 1000, 44100, d);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d[20 + i], d[30 + i]) << i;
    EXPECT_EQ(d[0], 1000u);
    EXPECT_EQ(d[10], 1000u + up_CalDly100(44100, 10363));

    // Density 0: every stage passes its input and keeps its addresses.
    UP_ApfOut_s a;
    up_SetApf(0, 1, 20, 0, 6, 0, 44100, &a);
    uint32_t W = 0;
    const uint32_t delays[6] = {2848, 2215, 1880, 1544, 1912, 1574};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.coef[i][0], 16384);
        EXPECT_EQ(a.coef[i][1] | a.coef[i][2] | a.coef[i][3], 0);
        const uint32_t len = up_CalDly100(44100, delays[i]);
        EXPECT_EQ(a.write[i], W);
        EXPECT_EQ(a.read[i], W + len + 1);
        W += len + 2;
    }
    // All stages on: {-a, 16384 - a, 16384 + a, a}.
    up_SetApf(4, 1, 20, 0, 6, 0, 44100, &a);
    const int16_t g = a.coef[0][3];
    EXPECT_GT(g, 0);
    EXPECT_EQ(a.coef[0][0], -g);
    EXPECT_EQ(a.coef[0][1], 16384 - g);
    EXPECT_EQ(a.coef[0][2], 16384 + g);

    // A room so large that taps pass the limit: those go to the limit, gain 0.
    UP_ErOut_s e;
    EXPECT_EQ(up_SetEr(0, 0, 0, 5, 127, 0, 40000, 44100, &e), 40000u);
    EXPECT_EQ(e.tap[17], 40000u);
    EXPECT_EQ(e.gain[17], 0);
    EXPECT_LT(e.tap[0], 40000u);
    EXPECT_NE(e.gain[0], 0);

    // The reverb delay longer than half the area: both starts at half - 1.
    UP_RevErOut_s r;
    up_SetRevEr(0, 127, 0, 0, 1, 0, 1999, 44100, &r);
    EXPECT_EQ(r.revStart[0], 999u);
    EXPECT_EQ(r.revStart[1], 999u);
}

TEST(ReverbPrograms, DryWetFeedbackAndLimits)
{
    // On the reverb block dry is 0 and wet the 127 curve value; Rev3 with
    // hidden 0 = 71 doubles past the 16-bit range and saturates.
    RecordingContext hall1 = preset(u5m_Rev3List, 0, 2, 1, 0, 1);
    hall1.initialise();
    EXPECT_EQ(hall1.coef[76], 0);
    EXPECT_EQ(hall1.coef[88], 0);
    const int16_t wet64 = up_GetWetCoe(1, 127, 65, 2);
    EXPECT_EQ(hall1.coef[77], 2 * wet64);
    EXPECT_EQ(hall1.ctx.sendModeFlag, 1);
    hall1.hidden(0, 71);
    EXPECT_EQ(hall1.coef[77], 32767);
    EXPECT_EQ(hall1.coef[89], 32767);
    // Lower flat comb shelves of the three-comb reverb.
    EXPECT_EQ(hall1.coef[26], 16384);
    EXPECT_EQ(hall1.coef[25], 0);

    // Feedback factor 500: 64 -> 0, 127 -> 31500, 1 -> -31500.
    RecordingContext hall2 = preset(u5m_RevList, 0, 4, 1, 16, 2);
    hall2.initialise();
    const struct {
        uint16_t u;
        int16_t f;
    } fb[] = {{64, 0}, {127, 31500}, {1, -31500}};
    for (const auto& row : fb) {
        hall2.user(14, row.u);
        EXPECT_EQ(hall2.coef[90], row.f) << row.u;
    }
    // As an insertion the dry/wet parameter counts.
    hall2.user(9, 127);
    EXPECT_EQ(hall2.coef[76], 0);
    hall2.user(9, 1);
    EXPECT_EQ(hall2.coef[77], 0);
    EXPECT_EQ(hall2.ctx.sendModeFlag, 0);
    // Hidden 4 resends the comb group on Rev, nothing on Rev3.
    hall2.hidden(4, 20);
    EXPECT_FALSE(hall2.sends.empty());
    hall1.hidden(4, 0);
    EXPECT_TRUE(hall1.sends.empty());
    // Parameters 5-8 are the room simulator's.
    hall2.user(6, 0);
    EXPECT_TRUE(hall2.sends.empty());
    RecordingContext room = preset(u5m_Rev3List, 8, 4, 16, 0, 2);
    room.initialise();
    room.user(6, 20);
    EXPECT_FALSE(room.sends.empty());

    EXPECT_EQ(u5m_RevList.VarPrmInfo(&hall2.ctx, 0, 10), 63);
    EXPECT_EQ(u5m_RevList.VarPrmInfo(&hall2.ctx, 2, 7), 0);
    EXPECT_EQ(u5m_RevList.VarPrmInfo(&hall2.ctx, 0, 16), 0);
    EXPECT_EQ(u5m_RevList.TypInfo(&hall2.ctx, 0), 0x8600);
    EXPECT_EQ(u5m_Rev3List.TypInfo(&hall1.ctx, 0), 0x0100);
}

TEST(ReverbPrograms, EarlyReflectionGainUsesTheFirstTap)
{
    RecordingContext r = preset(u5m_RevList, 0, 4, 1, 16, 2);
    r.initialise();
    r.user(12, 127);
    EXPECT_EQ(r.coef[44], 0);
    EXPECT_EQ(r.coef[60], 0);
    r.user(12, 1);
    EXPECT_NE(r.coef[44], 0);
    EXPECT_EQ(r.coef[45], 0); // up_tWet2[1]
    // Tap addresses: base, + initial delay, + diffusion, + reverb delay.
    r.user(2, 8);
    const uint32_t T = 19972;
    EXPECT_EQ(r.adrs[90], T);
    EXPECT_EQ(r.adrs[24], T + 560);
    EXPECT_EQ(r.adrs[48], T + 687);
}

// ---- The module alone ----

struct EffectReverbModuleRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mRev m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> run(int samples, float impulseL, float impulseR)
    {
        std::vector<float> out, right;
        synthtest::runModulePages(
            m, samples,
            [impulseL, impulseR](float* l, float* r, int first) {
                std::fill(l, l + 64, 0.0f);
                std::fill(r, r + 64, 0.0f);
                if (first == 0) {
                    l[0] = impulseL;
                    r[0] = impulseR;
                }
            },
            out, right);
        return out;
    }
};

TEST(ReverbModule, SilentWhenEverythingIsZero)
{
    EffectReverbModuleRig rig;
    for (float v : rig.run(4096, 1.0f, 1.0f))
        ASSERT_EQ(v, 0.0f);
}

TEST(ReverbModule, AllPassWithEqualOffsetsDelaysTheWholeMemory)
{
    // Input straight into the first left all-pass: dry 0, input mix about
    // 4, filters passing, the left early-reflection tap reading the
    // pre-delay write; the all-pass writes its input and outputs its
    // delayed value, at equal read and write offsets.
    EffectReverbModuleRig rig;
    auto& m = rig.m;
    m.SetCoef(32767, 0);
    m.SetCoef(16384, 2);
    m.SetCoef(32767, 94);
    m.SetCoef(16384, 77); // wet left about 8
    m.SetCoef(16384, 5);  // input filters pass
    m.SetCoef(16384, 8);
    m.SetCoef(32767, 44);
    m.SetAdrs(5, 24);
    m.SetAdrs(5, 90);
    m.SetCoef(16384, 68); // write its input
    m.SetCoef(16384, 67); // output its delayed value
    m.SetAdrs(100, 63);
    m.SetAdrs(100, 72);
    m.SetCoef(16384, 72); // the second all-pass passes its input
    rig.run(256, 0.0f, 0.0f); // the level ramps settle
    // What the all-pass reads now was written 2^17 samples ago.
    const uint32_t w = (0u - 256u) & (sef::kDelayMemory - 1);
    float* memory = rig.work.data() + sef::kLfoPages + sef::kScratch;
    memory[(100 + w) & (sef::kDelayMemory - 1)] = 0.25f;
    std::vector<float> out = rig.run(64, 0.5f, 0.0f);
    EXPECT_NEAR(out[0], 2.0f, 1e-3f);
    // The sample's own input is stored for the next round.
    EXPECT_NEAR(memory[(100 + w) & (sef::kDelayMemory - 1)], 2.0f, 1e-3f);
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(ReverbModule, ScalesAndIgnoredRegisters)
{
    EffectReverbModuleRig rig;
    rig.m.SetCoef(-32768, 12);
    EXPECT_EQ(rig.m.coef(12), -4.0f);
    rig.m.SetCoef(-32768, 15);
    EXPECT_EQ(rig.m.coef(15), -2.0f);
    rig.m.SetCoef(32767, 44);
    EXPECT_FLOAT_EQ(rig.m.coef(44), 32767.0f / 32768.0f);
    rig.m.SetCoef(1000, 57);
    EXPECT_EQ(rig.m.coef(57), 0.0f);
    rig.m.SetAdrs(77, 4);
    rig.m.SetAdrs(77, 96);
    rig.m.SetAdrs(77, 93);
    EXPECT_EQ(rig.m.adrs(93), 77u);
    EXPECT_EQ(rig.m.adrs(3), 0u);
}

// ---- Through the cores ----

struct EffectReverbCoreDeleter {
    void operator()(keff::dmi::CCore* c) const { delete c; }
};
using EffectReverbCorePtr = std::unique_ptr<keff::dmi::CCore, EffectReverbCoreDeleter>;

// Lets a type settle (fades out, full initialise, fades in), then sends an
// impulse on both inputs and returns `samples` output samples per side.
void impulse(keff::dmi::CCore* core, int samples, std::vector<float>& left, std::vector<float>& right)
{
    float l[64], r[64];
    float* io[2] = {l, r};
    for (int call = 0; call < 80; ++call) {
        std::fill(l, l + 64, 0.0f);
        std::fill(r, r + 64, 0.0f);
        core->Process(io, io, 64);
    }
    left.clear();
    right.clear();
    for (int done = 0; done < samples; done += 64) {
        std::fill(l, l + 64, 0.0f);
        std::fill(r, r + 64, 0.0f);
        if (done == 0)
            l[0] = r[0] = 0.5f;
        core->Process(io, io, 64);
        left.insert(left.end(), l, l + 64);
        right.insert(right.end(), r, r + 64);
    }
}

int firstNonZero(const std::vector<float>& v, size_t from = 0)
{
    for (size_t i = from; i < v.size(); ++i)
        if (v[i] != 0.0f)
            return static_cast<int>(i);
    return -1;
}

TEST(ReverbCore, HallImpulsesStartAtTheirReflections)
{
    const struct {
        uint16_t lsb;
        int left, right;
    } rows[] = {{0, 560, 687}, {16, 1115, 1242}};
    for (const auto& row : rows) {
        EffectReverbCorePtr rev(keff_dmi_CreateRevNew());
        ASSERT_EQ(rev->SetDmiParameter(1, 0, 1), 0);
        ASSERT_EQ(rev->SetDmiParameter(2, 0, static_cast<short>(row.lsb)), 0);
        std::vector<float> l, r;
        impulse(rev.get(), 44100, l, r);
        EXPECT_EQ(firstNonZero(l), row.left) << row.lsb;
        EXPECT_EQ(firstNonZero(r), row.right) << row.lsb;
        // A tail that lasts and stays finite.
        double tail = 0.0;
        for (size_t i = 22050; i < l.size(); ++i) {
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
            tail += std::fabs(l[i]) + std::fabs(r[i]);
        }
        EXPECT_GT(tail, 0.0) << row.lsb;
    }
}

} // namespace
