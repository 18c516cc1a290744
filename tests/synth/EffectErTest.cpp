// The early-reflection and karaoke family: the program through a recording
// context and the early-reflection module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_er.h"
#include "synth/effects/uef_preset.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext variation(uint8_t local, uint16_t msb, uint16_t lsb, uint8_t kind = 2)
{
    RecordingContext r(u5m_ErList, local, kind);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, msb, lsb, u);
    uef_GetDefaultHiddenParameterList(4, msb, lsb, h);
    r.setParameters(u, h);
    r.initialise();
    return r;
}

TEST(ErProgram, KaraokeEchoFeedbackAndFixedSends)
{
    RecordingContext k = variation(4, 20, 0);
    EXPECT_EQ(k.coef[37], 32767);
    EXPECT_EQ(k.coef[60], 32767);
    EXPECT_EQ(k.coef[61], 0);
    EXPECT_EQ(k.coef[62], 32767);
    EXPECT_EQ(k.coef[63], 0);
    EXPECT_EQ(k.adrs[63], 8192);
    EXPECT_EQ(k.adrs[6], k.adrs[87]);
    EXPECT_EQ(k.adrs[51], k.adrs[87]);
    const struct {
        uint16_t u;
        int16_t c;
    } rows[] = {{1, -7875}, {64, 0}, {127, 7875}};
    for (const auto& row : rows) {
        k.user(1, row.u);
        EXPECT_EQ(k.coef[27], row.c) << row.u;
        EXPECT_EQ(k.coef[28], row.c) << row.u;
    }
    // The echo time: 0.1 ms steps of up_tDly400 above the line's write.
    k.user(0, 0);
    EXPECT_EQ(k.adrs[6], 8192 + 4);
    // Density is index 10 on the karaoke types: 11 sends nothing.
    k.user(11, 2);
    EXPECT_TRUE(k.sends.empty());
    k.user(10, 2);
    EXPECT_FALSE(k.sends.empty());
}

TEST(ErProgram, GateZeroesItsLastThreeTapsAndCrossDelaysFollowDiffusion)
{
    RecordingContext gate = variation(2, 10, 0);
    for (int reg : {85, 50, 86})
        EXPECT_EQ(gate.coef[reg], 0) << reg;
    gate.user(2, 0);
    EXPECT_EQ(gate.adrs[36], 3287);
    EXPECT_EQ(gate.adrs[90], 3288);
    EXPECT_EQ(gate.adrs[33], 3289);
    EXPECT_EQ(gate.adrs[93], 3290);
    gate.user(2, 10);
    EXPECT_EQ(gate.adrs[90], 3287 + 127 + 1);
    EXPECT_EQ(gate.adrs[93], 3287 + 2 * 127 + 3);
    // The reflection base and the tap addresses stay inside the memory.
    EXPECT_EQ(gate.adrs[63], 3545);
    for (const auto& a : gate.adrs)
        EXPECT_LE(a.second, 131071) << a.first;

    RecordingContext er = variation(0, 9, 0);
    er.user(4, 64);
    EXPECT_EQ(er.coef[37], 0);
    er.user(4, 127);
    EXPECT_EQ(er.coef[37], 31500);
    for (int reg : {60, 61, 62, 63})
        EXPECT_EQ(er.coef[reg], 32767) << reg;
    EXPECT_EQ(u5m_ErList.VarPrmInfo(&er.ctx, 0, 1), 127);
    EXPECT_EQ(u5m_ErList.VarPrmInfo(&er.ctx, 2, 1), 0);
    EXPECT_EQ(u5m_ErList.VarPrmInfo(&er.ctx, 2, 0), 76);
    EXPECT_EQ(u5m_ErList.TypInfo(&er.ctx, 0), 0x0900);
    // On a system connection dry is 0.
    RecordingContext send = variation(0, 9, 0, 1);
    EXPECT_EQ(send.coef[72], 0);
    EXPECT_EQ(send.ctx.sendModeFlag, 1);
}

struct EffectErRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mEr m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> run(int samples, int impulseAt)
    {
        std::vector<float> out, right;
        synthtest::runModulePages(
            m, samples,
            [impulseAt](float* l, float* r, int first) {
                std::fill(l, l + 64, 0.0f);
                std::fill(r, r + 64, 0.0f);
                if (impulseAt >= first && impulseAt < first + 64)
                    l[impulseAt - first] = r[impulseAt - first] = 0.25f;
            },
            out, right);
        return out;
    }
};

TEST(ErModule, SilentWhenEverythingIsZero)
{
    EffectErRig rig;
    for (float v : rig.run(2048, 10))
        ASSERT_EQ(v, 0.0f);
}

TEST(ErModule, OneTapGivesOneReflectionAtItsDelayPlusOne)
{
    EffectErRig rig;
    auto& m = rig.m;
    for (int reg : {0, 1, 76, 77})
        m.SetCoef(32767, static_cast<unsigned short>(reg));
    m.SetCoef(16384, 2); // input mix 8 * 1 * 0.5 = 4 per side
    m.SetCoef(16384, 73);
    m.SetCoef(16384, 6); // equaliser passes
    m.SetCoef(16384, 11);
    m.SetCoef(8192, 16);
    m.SetCoef(16384, 20); // both diffusers pass their input
    m.SetCoef(16384, 24);
    m.SetCoef(32767, 36);
    m.SetCoef(32767, 45); // one tap (tap 4) into S0
    m.SetCoef(16384, 30);
    m.SetCoef(32767, 60);
    m.SetCoef(16384, 66); // output all-pass passes
    m.SetAdrs(1000, 63);
    m.SetAdrs(1000 + 300, 15);
    m.SetAdrs(50000, 87);
    m.SetAdrs(60000, 0);
    m.SetAdrs(60001, 3);
    std::vector<float> out = rig.run(2048, 512);
    int first = -1, count = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != 0.0f) {
            if (first < 0)
                first = static_cast<int>(i);
            ++count;
        }
    EXPECT_EQ(first, 512 + 300 + 1);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(out[first], 0.25f * 4.0f * 8.0f, 0.01f);
}

TEST(ErModule, ReflectionLineWritesSaturate)
{
    EffectErRig rig;
    auto& m = rig.m;
    m.SetCoef(32767, 0);
    m.SetCoef(32767, 2);
    m.SetCoef(16384, 6);
    m.SetCoef(16384, 11);
    m.SetCoef(8192, 16);
    m.SetCoef(16384, 20);
    m.SetCoef(16384, 24);
    m.SetCoef(32767, 36);
    m.SetAdrs(10, 63);
    m.SetAdrs(60000, 0);
    m.SetAdrs(60001, 3);
    rig.run(256, -1);
    rig.run(64, 0); // 0.25 * 8 into the line
    const float* memory = rig.work.data() + sef::kLfoPages + sef::kScratch;
    const uint32_t mask = sef::kDelayMemory - 1;
    EXPECT_EQ(memory[(10 + ((0u - 256u) & mask)) & mask], 32767.0f / 32768.0f);
}

} // namespace
