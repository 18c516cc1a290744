// The compressor, enhancer and noise-gate family: its program through a
// recording context, its module on its own and every variation row it
// serves through the block cores.

#include "EffectPages.h"
#include "EffectSendRecorder.h"
#include "synth/effects/keff_dmi.h"
#include "synth/effects/modules/sef_mcd_cmp.h"
#include "synth/effects/modules/sef_mcd_mcmp.h"
#include "synth/effects/programs/up_mcmp.h"
#include "synth/effects/programs/up_mcmp_tables.h"
#include "synth/effects/programs/up_cmp_tables.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace keff::dmi::up;

namespace {

int16_t attackHalf(int16_t a)
{
    return static_cast<int16_t>(static_cast<uint16_t>((32768 - a) >> 1));
}

// ---- The program ----

TEST(CmpProgram, RecordAndLimits)
{
    EXPECT_EQ(u5m_CmpList.typeCount, 6u);
    EXPECT_EQ(u5m_CmpList.inputStepCount, 2u);
    EXPECT_EQ(u5m_CmpList.inputStep[0], 2);
    EXPECT_EQ(u5m_CmpList.inputStep[1], 3);
    SendRecorder r(u5m_CmpList, 5);
    EXPECT_EQ(u5m_CmpList.TypInfo(&r.ctx, 0), 0x5408);
    EXPECT_EQ(u5m_CmpList.TypInfo(&r.ctx, 1), 0);
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 0, 4), 15);  // hold
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 0, 15), 1);  // gate switch
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 1, 2), 55);
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 0, 16), 0);
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 2, 0), 76);
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 3, 0), 52);
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 3, 1), 0);
    r.ctx.typeIndex = 1;
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 1, 0), 28);
    EXPECT_EQ(u5m_CmpList.VarPrmInfo(&r.ctx, 0, 0), 58);
    UP_PrmInfo_s info;
    u5m_CmpList.PrmInfo(&r.ctx, 0, &info);
    ASSERT_EQ(info.count, 16);
    EXPECT_EQ(info.ids[1], 0x33);
    u5m_CmpList.PrmInfo(&r.ctx, 1, &info);
    ASSERT_EQ(info.count, 1);
    EXPECT_EQ(info.ids[0], 0xFB);
    UP_ConstPrm_s c;
    u5m_CmpList.GetConstPrm(&r.ctx, &c);
    ASSERT_EQ(c.coefCount, 3);
    EXPECT_EQ(c.coefs[0].reg, 0x12);
    EXPECT_EQ(c.coefs[0].value, 0x4000);
    EXPECT_EQ(c.coefs[2].reg, 0x35);
    EXPECT_EQ(c.coefs[2].value, 0);
}

TEST(CmpProgram, CompressorFullInitialise)
{
    for (uint8_t kind : {1, 2}) {
        for (uint8_t type : {0, 3}) {
            SendRecorder r(u5m_CmpList, type, kind);
            r.ctx.Uprm[0] = 3;
            r.ctx.Uprm[1] = 5;
            r.ctx.Uprm[2] = 100;
            r.ctx.Uprm[3] = 4;
            r.ctx.Uprm[4] = 90;
            r.run(0);
            const auto& s = r.rec.sends;
            ASSERT_FALSE(s.empty());
            // IO first, the output group last; all inside the batch.
            EXPECT_EQ(s[0].reg, 0x02);
            EXPECT_EQ(s[0].value, 8192);
            for (const Send& x : s)
                EXPECT_EQ(x.batch, 1);
            EXPECT_EQ(r.ctx.batchFlag, 0);
            const int16_t o = up_GetOutCoe(1, 90, 64, 2);
            EXPECT_EQ(s.back().reg, 0x5B);
            EXPECT_EQ(r.rec.count(0x5A), 2);
            EXPECT_EQ(r.rec.coef(0x5A), o);
            EXPECT_EQ(r.rec.coef(0x5D), type == 0 ? o : 0);
            EXPECT_EQ(r.rec.coef(0x5B), type == 0 ? 0 : o);
            EXPECT_EQ(r.rec.coef(0x0C), type == 0 ? 0x4000 : 0x2000);
            EXPECT_EQ(r.rec.coef(0x04), type == 0 ? 0x4000 : 0);
            // ATT(3), REL(5), THR(100), RATIO(4).
            const int16_t a = up_cmp_Attack(3);
            EXPECT_EQ(r.rec.coef(0x37), a);
            EXPECT_EQ(r.rec.coef(0x38), attackHalf(a));
            EXPECT_EQ(r.rec.coef(0x17), static_cast<int16_t>(0x7FE3));
            EXPECT_EQ(r.rec.coef(0x1C), static_cast<int16_t>(32768 - 0x7FE3));
            EXPECT_EQ(r.rec.coef(0x19), 0);
            int16_t th[5] = {};
            up_SetCmpThreshold(100, th);
            EXPECT_EQ(r.rec.coef(0x1E), th[2]);
            EXPECT_EQ(r.rec.coef(0x2A), th[4]);
            EXPECT_EQ(r.rec.adrs(0x2D), std::vector<uint32_t>{2048});
            EXPECT_EQ(r.rec.adrs(0x30), std::vector<uint32_t>{2048});
            // LVL: scaled on an insertion block, halved on type 0 only.
            int16_t L = up_GetLvlCoe(68, 2);
            if (kind != 1)
                L = static_cast<int16_t>(static_cast<float>(L) * 0.70710677f);
            if (type == 0)
                L = static_cast<int16_t>(L >> 1);
            EXPECT_EQ(r.rec.coef(0x13), L) << int(kind) << " " << int(type);
            EXPECT_EQ(r.rec.coef(0x14), L);
        }
    }
}

TEST(CmpProgram, EnhancerIgnoresTheCompressorValues)
{
    SendRecorder r(u5m_CmpList, 1);
    r.ctx.Uprm[0] = 40;
    r.ctx.Uprm[1] = 3;
    r.ctx.Uprm[2] = 100;
    r.ctx.Uprm[3] = 7;
    r.run(0);
    EXPECT_EQ(r.rec.coef(0x37), static_cast<int16_t>(0x7D21)); // attack 0
    EXPECT_EQ(r.rec.coef(0x17), static_cast<int16_t>(0x7FDD)); // release 4
    int16_t th[5] = {};
    up_SetCmpThreshold(79, th);
    EXPECT_EQ(r.rec.coef(0x1E), th[2]);
    EXPECT_EQ(r.rec.adrs(0x2D), std::vector<uint32_t>{up_SetCmpRatio(2, nullptr)});
    EXPECT_EQ(r.rec.coef(0x12), 3 * 258); // drive
    EXPECT_EQ(r.rec.coef(0x22), 0x5000);
    const int16_t o = up_GetOutCoe(0, 100, 64, 2);
    EXPECT_EQ(r.rec.coef(0x5A), o);
    EXPECT_EQ(r.rec.coef(0x5D), o);
    EXPECT_EQ(r.rec.coef(0x5B), 0);
    EXPECT_EQ(r.rec.sends.back().reg, 0x5B);
    // A change of the drive sends only the drive; the ratio index sends nothing.
    r.ctx.Uprm[1] = 0x1FF;
    r.run(1, 1);
    ASSERT_EQ(r.rec.sends.size(), 2u);
    EXPECT_EQ(r.rec.sends[0].value, static_cast<int16_t>(0xFF * 258));
    r.run(1, 3);
    EXPECT_TRUE(r.rec.sends.empty());
}

TEST(CmpProgram, NoiseGate)
{
    SendRecorder r(u5m_CmpList, 2);
    r.ctx.Uprm[2] = 70;
    r.ctx.blockVariant = 1;
    r.run(0);
    EXPECT_EQ(r.rec.adrs(0x2D), std::vector<uint32_t>{up_SetCmpRatio(9, nullptr)});
    EXPECT_EQ(r.rec.coef(0x13), 0x4000);
    int16_t th[5] = {};
    up_SetCmpNsGtThreshold(70, th);
    EXPECT_EQ(r.rec.coef(0x1E), th[2]);
    EXPECT_EQ(r.rec.coef(0x29), 8192);
    EXPECT_EQ(r.rec.sends.back().reg, 0x5B);
    // What sends nothing: level index 9, hidden index 1, a type above 5.
    r.run(1, 9);
    EXPECT_TRUE(r.rec.sends.empty());
    r.run(2, 1);
    EXPECT_TRUE(r.rec.sends.empty());
    r.run(1, 1);
    EXPECT_EQ(r.rec.count(0x17), 1);
    r.ctx.typeIndex = 5;
    r.run(1, 1);
    EXPECT_TRUE(r.rec.sends.empty());
    r.ctx.typeIndex = 6;
    r.run(0);
    EXPECT_TRUE(r.rec.sends.empty());
    r.ctx.typeIndex = 0;
    r.ctx.Uprm[4] = 100;
    r.run(2, 0);
    EXPECT_EQ(r.rec.coef(0x5A), up_GetOutCoe(1, 100, 64, 2));
}

TEST(CmpProgram, GateHoldCountsQuietRuns)
{
    struct Case {
        uint16_t hold, gateSwitch;
        int closesOnRun; // 0: never
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 6}, {1, 0, 0}, {2, 1, 16}};
    for (const Case& c : cases) {
        SendRecorder r(u5m_CmpList, 5);
        u5m_CmpResetHoldCount();
        r.ctx.Uprm[1] = 3;
        r.ctx.Uprm[4] = c.hold;
        r.ctx.Uprm[15] = c.gateSwitch;
        r.rec.level = 0x10000;
        r.run(0); // the full initialise runs the routine once: loud, open
        EXPECT_EQ(r.rec.ipr, std::vector<int>{1});
        EXPECT_EQ(up_TimerGetStatus(&r.holder.timer), 127);
        r.rec.level = 0xFFFF;
        int closedAt = 0;
        for (int run = 1; run <= 20 && !closedAt; ++run) {
            r.run(1, 15);
            if (r.rec.coef(0x35) == 0) {
                closedAt = run;
                EXPECT_EQ(r.rec.ipr.back(), 35); // the release rate of release 3
            } else {
                EXPECT_EQ(r.rec.ipr.back(), 1);
            }
        }
        EXPECT_EQ(closedAt, c.closesOnRun) << c.hold << " " << c.gateSwitch;
        // A loud run resets the count and opens.
        r.rec.level = 0x20000;
        r.run(1, 4);
        EXPECT_EQ(r.rec.coef(0x35), 0x7FFF);
        EXPECT_EQ(u5m_CmpHoldCount(), 0);
    }
}

// ---- The module ----

struct ModuleRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mCmp m{work.data()};
    float l[64] = {}, r[64] = {}, ol[64] = {}, orr[64] = {};

    ModuleRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    void page(float inl, float inr, int n = 64)
    {
        for (int i = 0; i < n; ++i) {
            l[i] = inl * std::sin(0.05f * static_cast<float>(i));
            r[i] = inr * std::cos(0.03f * static_cast<float>(i));
        }
        float* in[2] = {l, r};
        float* out[2] = {ol, orr};
        m.ProcessPage(in, out, n);
    }
};

TEST(CmpModule, AllRegistersZeroAreSilent)
{
    ModuleRig g;
    for (int p = 0; p < 20; ++p) {
        g.page(0.9f, -0.7f);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(g.ol[i], 0.0f);
            ASSERT_EQ(g.orr[i], 0.0f);
        }
    }
}

// A whole compressor set-up as the program sends it, played into the module.
void configure(sef::McdU5mCmp& m, uint8_t type)
{
    SendRecorder r(u5m_CmpList, type, 2);
    r.ctx.Uprm[0] = 2;
    r.ctx.Uprm[1] = 4;
    r.ctx.Uprm[2] = 90;
    r.ctx.Uprm[3] = 5;
    r.ctx.Uprm[4] = 100;
    loadInitialise(m, r, u5m_CmpList);
}

TEST(CmpModule, RightChannelNeverReachesTheLeftOutput)
{
    for (uint8_t type : {0, 1, 2}) {
        ModuleRig g;
        configure(g.m, type);
        float energyR = 0.0f;
        for (int p = 0; p < 100; ++p) {
            g.page(0.0f, 0.5f);
            for (int i = 0; i < 64; ++i) {
                ASSERT_EQ(g.ol[i], 0.0f) << int(type);
                ASSERT_TRUE(std::isfinite(g.orr[i]));
                energyR += g.orr[i] * g.orr[i];
            }
        }
        EXPECT_GT(energyR, 0.0f) << int(type);
    }
}

TEST(CmpModule, DryPathFollowsItsRampProduct)
{
    ModuleRig g;
    g.m.SetCoef(0x0200, 2);  // 1/64
    g.m.SetCoef(0x4000, 89); // 1/2
    g.m.SetCoef(0x4000, 94); // 1/2
    for (int p = 0; p < 10; ++p)
        g.page(0.5f, 0.5f);
    // Settled: 64 * (1/64) * (1/2) * (1/2) = 1/4.
    for (int i = 0; i < 64; ++i) {
        EXPECT_FLOAT_EQ(g.ol[i], 0.25f * g.l[i]);
        EXPECT_EQ(g.orr[i], 0.0f);
    }
}

TEST(CmpModule, OffsetFollowsOrGlidesByTheInterpolationRate)
{
    ModuleRig g;
    g.m.SetCoef(0x2000, 53);
    EXPECT_FLOAT_EQ(g.m.offset().v, 0.25f);
    g.m.SendBlockIpr(64);
    g.m.SetCoef(0x1000, 53);
    EXPECT_FLOAT_EQ(g.m.offset().v, 0.125f);
    g.m.SendBlockIpr(20);
    const float ir = sef::itp_GetRateCoef(20, 44100.0f);
    EXPECT_FLOAT_EQ(g.m.offset().IR, ir);
    g.m.SetCoef(0x4000, 53);
    EXPECT_FLOAT_EQ(g.m.offset().v, 0.125f);
    g.page(0.0f, 0.0f, 1);
    EXPECT_FLOAT_EQ(g.m.offset().v, 0.125f + ir * (0.5f - 0.125f));
    g.m.SetSampleRate(22050.0f);
    EXPECT_FLOAT_EQ(g.m.offset().IR, sef::itp_GetRateCoef(20, 22050.0f));
}

TEST(CmpModule, ReleaseWordsInEitherOrder)
{
    ModuleRig a, b;
    a.m.SetCoef(0x7FF0, 26);
    a.m.SetCoef(static_cast<short>(0x8123), 25);
    b.m.SetCoef(static_cast<short>(0x8123), 25);
    b.m.SetCoef(0x7FF0, 26);
    EXPECT_EQ(a.m.envelope().RLD, b.m.envelope().RLD);
    EXPECT_FLOAT_EQ(a.m.envelope().RLD,
                    static_cast<float>((32752.0 * 65536.0 + (0x8123 & 0x7FFF) * 2.0) / 2147483648.0));
}

TEST(CmpModule, TableOffsetsOutsideTheCommonTableReadItsEdges)
{
    ModuleRig g;
    configure(g.m, 0);
    g.m.SetAdrs(0xFFFFFFF0u, 45);
    g.m.SetAdrs(0x7FFFFFFFu, 48);
    g.m.SetCoef(0x7FFF, 30);
    g.m.SetCoef(0x7FFF, 41);
    g.m.SetCoef(0x7FFF, 42);
    for (int p = 0; p < 50; ++p) {
        g.page(1.0f, -1.0f);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(std::isfinite(g.ol[i]) && std::isfinite(g.orr[i]));
    }
}

// ---- The multiband compressor family ----

struct MCmpContext : SendRecorder {
    explicit MCmpContext(uint8_t type) : SendRecorder(u5m_MCmpList, type)
    {
        for (int i = 0; i < 16; ++i)
            ctx.Uprm[i] = 64;
        ctx.Uprm[0] = 0;
        ctx.Hprm[0] = 64;
        ctx.Hprm[1] = 64;
    }
};

int16_t bandGain(int i)
{
    return up_TruncCoef(up_McmpPowComp(i) * 2048.0);
}

TEST(MCmpProgram, GainsThresholdsAndMix)
{
    EXPECT_EQ(bandGain(37), 0x0800);
    EXPECT_EQ(bandGain(0), 0);
    EXPECT_FLOAT_EQ(up_McmpPowComp(13), static_cast<float>(std::pow(10.0, -24.0 / 20.0)));
    EXPECT_FLOAT_EQ(up_McmpPowComp(1), static_cast<float>(std::pow(10.0, -60.0 / 20.0)));
    MCmpContext r(0);
    r.ctx.Uprm[0] = 12;
    r.run(0);
    // Row 12: gains 37 on every band, thresholds 97, pair 45.
    for (uint16_t reg : {0x4A, 0x4D, 0x4B, 0x4E, 0x4C, 0x4F})
        EXPECT_EQ(r.rec.coef(reg), 0x0800) << reg;
    int16_t th[5] = {};
    up_SetCmpThreshold(97, th);
    EXPECT_EQ(r.rec.coef(0x1C), th[2]);
    const UP_DivideFrq_s p = up_McmpDivideFrq(45);
    EXPECT_EQ(p.low, 18);
    EXPECT_EQ(p.high, 46);
    EXPECT_EQ(r.rec.coef(0x38), up_TruncCoef(up_McmpDcf(18) * 16384.0));
    EXPECT_EQ(r.rec.coef(0x46), up_TruncCoef(up_McmpDcf(46) * 16384.0));
    const int16_t w = up_TruncCoef(up_GetLvlCoe(64, 2) * static_cast<double>(up_Tables().vol[96]));
    EXPECT_EQ(r.rec.coef(0x51), w);
    EXPECT_EQ(r.rec.coef(0x52), 0);
    EXPECT_EQ(r.ctx.dataQueryHook, &u5m_MCmpGetGainReductionData);
    EXPECT_EQ(r.ctx.batchFlag, 0);
    // A gain offset that pushes a band to index 0 silences it.
    r.ctx.Uprm[3] = 1;
    r.run(1, 3);
    ASSERT_EQ(r.rec.sends.size(), 2u);
    EXPECT_EQ(r.rec.coef(0x4B), bandGain(0));
    // Threshold offsets clamp after adding.
    r.ctx.Uprm[0] = 1; // row thresholds 82, 121, 121
    r.ctx.Uprm[1] = 96;
    r.run(1, 1);
    up_SetCmpThreshold(114, th);
    EXPECT_EQ(r.rec.coef(0x1C), th[2]);
    up_SetCmpThreshold(121, th);
    EXPECT_EQ(r.rec.coef(0x2A), th[2]);
    r.ctx.Uprm[0] = 3; // row thresholds 121, 121, 77
    r.ctx.Uprm[1] = 32;
    r.run(1, 1);
    up_SetCmpThreshold(73, th);
    EXPECT_EQ(r.rec.coef(0x32), th[2]);
    // Thru on: unity thru pair, silent output pair.
    r.ctx.Hprm[2] = 1;
    r.run(2, 2);
    EXPECT_EQ(r.rec.coef(0x52), up_GetLvlCoe(64, 2));
    EXPECT_EQ(r.rec.coef(0x51), 0);
}

TEST(MCmpProgram, PresetChangeMutesThenAppliesFourTicksLater)
{
    MCmpContext r(0);
    r.run(0);
    for (const Send& s : r.rec.sends)
        EXPECT_FALSE(!s.address && s.reg == 0x4A && s.value == 0);
    r.ctx.Uprm[0] = 10;
    r.run(1, 0);
    ASSERT_EQ(r.rec.sends.size(), 6u);
    for (const Send& s : r.rec.sends)
        EXPECT_EQ(s.value, 0);
    r.tick();
    r.run(1, 0); // re-armed, not queued twice
    r.rec.sends.clear();
    for (int t = 0; t < 3; ++t)
        r.tick();
    EXPECT_TRUE(r.rec.sends.empty());
    r.tick();
    EXPECT_EQ(r.rec.coef(0x4A), bandGain(49)); // row 10's low-band gain
    EXPECT_EQ(r.rec.adrs(0x21), std::vector<uint32_t>{up_SetCmpRatio(6, nullptr)});
    r.rec.sends.clear();
    for (int t = 0; t < 10; ++t)
        r.tick();
    EXPECT_TRUE(r.rec.sends.empty());
}

TEST(MCmpProgram, ParameterTypesAndOffsets)
{
    // Type 3: offsets on attack, release and ratio, clamped.
    MCmpContext t3(3);
    t3.ctx.Uprm[0] = 22;
    t3.ctx.Uprm[5] = 71; // ratio +7
    t3.ctx.Uprm[6] = 84; // attack +20
    t3.ctx.Uprm[7] = 44; // release -20
    t3.run(0);
    int16_t rec[8] = {};
    up_SetCmpAttack(44100, 29, rec);
    EXPECT_EQ(t3.rec.coef(0x1B), rec[0]);
    up_SetCmpRelease(44100, 0, rec);
    EXPECT_EQ(t3.rec.coef(0x18), rec[1]);
    EXPECT_EQ(t3.rec.adrs(0x21), std::vector<uint32_t>{up_SetCmpRatio(7, nullptr)});
    // Type 2: the high crossover at or below the low one uses the low one.
    MCmpContext t2(2);
    t2.ctx.Uprm[12] = 80;
    t2.ctx.Uprm[13] = 40;
    t2.run(1, 13);
    const int16_t cl = up_TruncCoef(up_McmpDcf2(80) * 16384.0);
    EXPECT_EQ(t2.rec.coef(0x38), cl);
    EXPECT_EQ(t2.rec.coef(0x43), cl);
    t2.ctx.Uprm[13] = 100;
    t2.run(1, 12);
    EXPECT_EQ(t2.rec.coef(0x46), up_TruncCoef(up_McmpDcf2(100) * 16384.0));
    t2.ctx.Uprm[14] = 5;
    t2.run(1, 14);
    EXPECT_EQ(t2.rec.count(0x18) + t2.rec.count(0x25) + t2.rec.count(0x2D), 3);
    // Type 1: every band value is a parameter.
    MCmpContext t1(1);
    t1.ctx.Uprm[7] = 100;
    t1.run(1, 7);
    up_SetCmpThreshold(100, rec);
    EXPECT_EQ(t1.rec.coef(0x2A), rec[2]);
    EXPECT_EQ(u5m_MCmpList.VarPrmInfo(&t1.ctx, 0, 15), 89);
    EXPECT_EQ(u5m_MCmpList.VarPrmInfo(&t1.ctx, 1, 12), 73);
    // Tables: the known crossover entries, rising through them.
    EXPECT_FLOAT_EQ(up_McmpDcf(36), 0.1568f);
    EXPECT_FLOAT_EQ(up_McmpDcf2(112), 0.70728f);
    EXPECT_TRUE(up_McmpDcfKnown(false, 54));
    EXPECT_FALSE(up_McmpDcfKnown(false, 55));
    for (int i = 1; i <= 60; ++i)
        EXPECT_GT(up_McmpDcf(i), up_McmpDcf(i - 1)) << i;
    for (int i = 1; i <= 124; ++i)
        EXPECT_GT(up_McmpDcf2(i), up_McmpDcf2(i - 1)) << i;
    EXPECT_EQ(up_McmpDcf(61), 0.0f);
    EXPECT_EQ(up_McmpDivideFrq(90).low, 0);
    EXPECT_EQ(up_McmpDivideFrq(9).high, 54);
}

using MCmpRig = WorkModuleRig<sef::McdU5mMCmp>;

TEST(MCmpModule, AllRegistersZeroAreSilent)
{
    {
        MCmpRig g;
        std::vector<float> x(2048, 0.7f), ol, orr;
        g.run(x, x, ol, orr);
        for (size_t i = 0; i < ol.size(); ++i)
            ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
    }
}

// Crossovers at 0: the low and mid bands stay 0 and the whole input is the
// high band; its curve reads one table entry (curve input gain 0) and its
// level is set so that the wet sum is 1, which the soft saturation halves.
TEST(MCmpModule, SoftSaturationOfAUnitSum)
{
    MCmpRig g;
    const std::pair<int, int> regs[] = {{0, 0x2000}, {4, 0x2000}, {3, 0x4000}, {7, 0x4000}, {81, 0x1000},
                                        {83, 0x4000}, {85, 0x1000}, {87, 0x4000}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    for (unsigned short k : {56, 60, 67, 70})
        g.m.SetCoef(0, k);
    uint32_t top = 0;
    for (uint32_t k = 0; k < sef::kTblCmnSize; ++k)
        if (sef::s_tblCmn[k] > sef::s_tblCmn[top])
            top = k;
    g.m.SetAdrs(top, 57);
    g.m.SetAdrs(top - 1, 60);
    const float peak = sef::s_tblCmn[top];
    // High-band level so that peak * 16 * r = 1.
    g.m.SetCoef(static_cast<short>(std::lround(32768.0 / (16.0 * peak))), 76);
    g.m.SetCoef(static_cast<short>(std::lround(32768.0 / (16.0 * peak))), 79);
    std::vector<float> one(1024, 1.0f), ol, orr;
    g.run(one, one, ol, orr);
    EXPECT_NEAR(ol[1000], 0.5f, 1e-3f);
    EXPECT_NEAR(orr[1000], 0.5f, 1e-3f);
}

TEST(MCmpModule, TableOffsetsOutsideTheCommonTableReadItsEdges)
{
    MCmpRig g;
    const std::pair<int, int> regs[] = {{0, 0x2000}, {4, 0x2000}, {3, 0x4000}, {7, 0x4000}, {14, 0x7FFF},
                                        {9, 0x7FFF}, {20, 0x7FFF}, {27, 0x7FFF}, {28, 0x7FFF}, {31, 0x7FFF},
                                        {74, 0x0800}, {77, 0x0800}, {81, 0x1000}, {83, 0x4000}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    for (unsigned short a : {33, 36, 51, 54, 57, 60})
        g.m.SetAdrs(a % 2 ? 0xFFFFFFF0u : 0x7FFFFFFFu, a);
    g.m.SetCoef(0x7000, 56);
    g.m.SetCoef(0x7000, 60);
    std::vector<float> x(4096), ol, orr;
    for (int i = 0; i < 4096; ++i)
        x[static_cast<size_t>(i)] = std::sin(0.01f * i);
    g.run(x, x, ol, orr);
    for (size_t i = 0; i < ol.size(); ++i)
        ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i]));
}

} // namespace
