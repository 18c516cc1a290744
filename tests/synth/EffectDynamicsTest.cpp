// The compressor, enhancer and noise-gate family: its program through a
// recording context, its module on its own and every variation row it
// serves through the block cores.

#include "EffectRecording.h"
#include "EffectRowRender.h"
#include "effects/keff_dmi.h"
#include "effects/modules/sef_mcd_cmp.h"
#include "effects/programs/up_cmp_tables.h"
#include "effects/uef_preset.h"
#include "effects/up_families.h"
#include "effects/up_helpers.h"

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
    RecordingContext r(u5m_CmpList, 5);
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
            RecordingContext r(u5m_CmpList, type, kind);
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
    RecordingContext r(u5m_CmpList, 1);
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
    RecordingContext r(u5m_CmpList, 2);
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
        RecordingContext r(u5m_CmpList, 5);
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
    RecordingContext r(u5m_CmpList, type, 2);
    r.ctx.Uprm[0] = 2;
    r.ctx.Uprm[1] = 4;
    r.ctx.Uprm[2] = 90;
    r.ctx.Uprm[3] = 5;
    r.ctx.Uprm[4] = 100;
    UP_ConstPrm_s c;
    u5m_CmpList.GetConstPrm(&r.ctx, &c);
    for (int k = 0; k < c.coefCount; ++k)
        m.SetCoef(c.coefs[k].value, c.coefs[k].reg);
    r.run(0);
    for (const Send& s : r.rec.sends) {
        if (s.address)
            m.SetAdrs(static_cast<uint32_t>(s.value), s.reg);
        else
            m.SetCoef(static_cast<short>(s.value), s.reg);
    }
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

// ---- Through the cores ----

TEST(CmpThroughTheCores, EveryVariationRowRenders)
{
    renderRows(76, 81, sef::McdKind::Cmp);
}

} // namespace
