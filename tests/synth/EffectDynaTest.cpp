// The envelope-driven dynamic effects (flanger, filter, phaser): their
// shared envelope section and programs through a recording context, their
// modules on their own and every variation row through the block cores.

#include "EffectPages.h"
#include "EffectSendRecorder.h"
#include "synth/effects/modules/sef_mcd_dyna.h"
#include "synth/effects/programs/up_dyna_common.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

uint16_t u5m_DFltReso(int32_t i);
uint16_t u5m_DFltNotch(int32_t i);

namespace {

struct DynaContext : SendRecorder {
    DynaContext(const UP_EffectDataList_s& family, uint8_t blockKind = 2) : SendRecorder(family, 0, blockKind)
    {
        for (int i = 0; i < 16; ++i)
            ctx.Uprm[i] = 64;
        ctx.Uprm[6] = 0;
        ctx.Uprm[7] = 0;
        ctx.Uprm[10] = 4;
        ctx.Hprm[0] = 64;
        ctx.Hprm[1] = 64;
        ctx.Hprm[3] = 100;
        ctx.Hprm[4] = 20;
        ctx.Hprm[5] = 64;
        ctx.Hprm[6] = 64;
        ctx.tableBase = 0x800;
    }
};

TEST(DynaTables, KnownEntriesAndRules)
{
    EXPECT_FLOAT_EQ(up_DynaEfSens(127), 1.0f);
    EXPECT_NEAR(up_DynaEfSens(64), 0.06449f, 1e-5f);
    for (int i = 0; i <= 110; ++i)
        EXPECT_EQ(up_DynaEfSens2(i), up_DynaEfSens(i)) << i;
    EXPECT_NEAR(up_DynaEfSens2(127), 0.7309f, 1e-5f);
    EXPECT_NEAR(up_DynaEfSens2(111) - up_DynaEfSens2(110), 0.00989f, 1e-4f);
    EXPECT_FLOAT_EQ(up_DynaEfAdj(1), 0.008f);
    EXPECT_FLOAT_EQ(up_DynaEfAdj(64), 0.504f);
    EXPECT_FLOAT_EQ(up_DynaEfAdj(66), 0.522f);
    EXPECT_FLOAT_EQ(up_DynaEfAdj(108), 0.852f);
    EXPECT_EQ(up_EfAtk(0), 2017770658u);
    EXPECT_EQ(up_EfAtk(127), 3429410u);
    EXPECT_EQ(up_EfRel(0), 297842232u);
    EXPECT_EQ(up_EfRel(127), 358966u);
    EXPECT_TRUE(up_EfAtkKnown(0));
    EXPECT_FALSE(up_EfAtkKnown(50));
    for (int i = 1; i < 128; ++i) {
        EXPECT_LT(up_EfAtk(i), up_EfAtk(i - 1)) << i;
        EXPECT_LT(up_EfRel(i), up_EfRel(i - 1)) << i;
    }
    const int32_t points[7][5] = {
        {0, 2051, 8207, 18467, 32767},  {0, 4807, 16408, 27995, 32767}, {0, 11593, 16383, 21208, 32767},
        {0, 12551, 23187, 30287, 32767}, {0, 23187, 32766, 23116, 0},     {32766, 23116, 100, 23258, 32767},
        {0, 21221, 24915, 23223, 32767},
    };
    for (int c = 0; c < 7; ++c) {
        const uint16_t* t = up_DynaEf(c);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(t[256 * k], points[c][k]) << c << " " << k;
        for (int k = 1025; k < static_cast<int>(kDynaEfWords); ++k)
            EXPECT_EQ(t[k], 0);
        // Between two known points each curve moves as they do.
        for (int k = 0; k < 4; ++k)
            for (int j = 1; j <= 256; ++j) {
                const int i = 256 * k + j;
                if (points[c][k + 1] >= points[c][k])
                    ASSERT_GE(t[i], t[i - 1]) << c << " " << i;
                else
                    ASSERT_LE(t[i], t[i - 1]) << c << " " << i;
            }
    }
    EXPECT_EQ(up_Tables().dly50[100], 100);
    EXPECT_EQ(up_Tables().dly50[105], 155);
    EXPECT_EQ(up_Tables().dly50[106], 171);
    EXPECT_EQ(up_Tables().dly50[127], 500);
    EXPECT_EQ(u5m_DFltReso(0), 0);
    EXPECT_EQ(u5m_DFltReso(1), 1389);
    EXPECT_EQ(u5m_DFltReso(16), 16383);
    EXPECT_EQ(u5m_DFltReso(127), 32633);
    EXPECT_EQ(u5m_DFltNotch(16), 0);
    EXPECT_EQ(u5m_DFltNotch(17), 1359);
    EXPECT_EQ(u5m_DFltNotch(24), 8191);
    EXPECT_EQ(u5m_DFltNotch(114), 16380);
}

TEST(DynaProgram, ResponseCurveAndRange)
{
    for (uint16_t curve = 0; curve <= 7; ++curve) {
        DynaContext r(u5m_DFltList);
        r.ctx.Hprm[2] = curve;
        r.run(2, 2);
        const int16_t hi = static_cast<int16_t>(100 * 258.00787f), lo = static_cast<int16_t>(20 * 258.00787f);
        if (curve == 0) {
            EXPECT_EQ(r.rec.coef(0x38), 0);
            EXPECT_EQ(r.rec.coef(0x39), hi - lo);
            EXPECT_TRUE(r.rec.tables.empty());
        } else {
            EXPECT_EQ(r.rec.coef(0x38), hi - lo);
            EXPECT_EQ(r.rec.coef(0x39), 0);
            ASSERT_EQ(r.rec.tables.size(), 1u);
            EXPECT_EQ(r.rec.tables[0][0], 0x800);
            EXPECT_EQ(r.rec.tables[0][1], 1025);
            EXPECT_EQ(r.rec.tables[0][3], up_DynaEf(curve - 1)[256]);
            EXPECT_EQ(r.rec.halts, (std::vector<int>{1, 0}));
        }
        EXPECT_EQ(r.rec.coef(0x1D), lo);
    }
    DynaContext r(u5m_DFlgList);
    r.ctx.Hprm[3] = 10;
    r.ctx.Hprm[4] = 90;
    r.run(2, 3);
    EXPECT_EQ(r.rec.coef(0x3F), 0); // a lower limit above the upper: span 0
}

TEST(DynaProgram, SensitivityDryWetAndDirection)
{
    // Sensitivity: K x trim x 127 x C[S].
    DynaContext f(u5m_DFlgList);
    f.ctx.Uprm[0] = 120;
    f.run(1, 0);
    EXPECT_EQ(f.rec.coef(0x10), up_TruncCoef(300.756f * up_DynaEfAdj(64) * 127.0f * up_DynaEfSens2(120)));
    EXPECT_EQ(f.rec.coef(0x13), f.rec.coef(0x10));
    // A send block uses 127 whatever the dry/wet value.
    DynaContext s(u5m_DPhaList, 1);
    s.ctx.Uprm[9] = 20;
    s.run(1, 9);
    EXPECT_EQ(s.rec.coef(0x40), up_GetWetCoe(0, 127, 64, 2));
    EXPECT_EQ(s.rec.coef(0x42), up_GetWetCoe(0, 1, 64, 2));
    EXPECT_EQ(s.ctx.sendModeFlag, 1);
    // A direction change mutes, then the routine runs one tick later.
    DynaContext d(u5m_DPhaList);
    d.run(0);
    EXPECT_EQ(d.rec.coef(0x43), 0x2000);
    EXPECT_EQ(d.rec.coef(0x29), 0);
    EXPECT_EQ(d.rec.coef(0x28), -32768);
    d.ctx.Uprm[6] = 1;
    d.run(1, 6);
    ASSERT_EQ(d.rec.sends.size(), 2u);
    EXPECT_EQ(d.rec.coef(0x43), 0);
    d.rec.sends.clear();
    d.tick();
    EXPECT_EQ(d.rec.coef(0x29), 0x7F9F);
    EXPECT_EQ(d.rec.coef(0x43), 0x2000);
    EXPECT_EQ(d.rec.coef(0x10), up_TruncCoef(134.67601f * up_DynaEfAdj(64) * 127.0f * up_DynaEfSens(64)));
}

TEST(DynaProgram, FlangerDelaysFilterTypesAndPhaserStages)
{
    DynaContext f(u5m_DFlgList);
    f.ctx.Uprm[1] = 127;
    f.run(1, 1);
    const uint32_t d = static_cast<uint16_t>(up_CalDly10(44100, 500));
    EXPECT_EQ(f.rec.adrs(0x36), std::vector<uint32_t>{1});
    EXPECT_EQ(f.rec.adrs(0x42), std::vector<uint32_t>{d + 2});
    EXPECT_EQ(f.rec.adrs(0x3C), std::vector<uint32_t>{65536 + 1});
    EXPECT_EQ(f.rec.adrs(0x51), std::vector<uint32_t>{d + 2 + 65536});

    struct Type {
        uint16_t type;
        uint16_t wetReg;
        int16_t qlim;
        bool notch;
    };
    const Type types[] = {{0, 0x31, static_cast<int16_t>(0xF333), false}, {1, 0x32, static_cast<int16_t>(0xF333), false},
                          {2, 0x33, static_cast<int16_t>(0xF333), true},  {3, 0x2F, 0, true},
                          {4, 0x30, static_cast<int16_t>(0xF333), true},  {5, 0x2E, 0, true}};
    for (const Type& t : types) {
        DynaContext r(u5m_DFltList);
        r.ctx.Uprm[0] = t.type;
        r.ctx.Uprm[3] = 60;
        r.ctx.Uprm[9] = 100;
        r.run(1, 0);
        EXPECT_EQ(r.rec.coef(t.wetReg), up_GetWetCoe(0, 100, 64, 2)) << t.type;
        int open = 0;
        for (uint16_t reg : {0x33, 0x32, 0x31, 0x30, 0x2F, 0x2E})
            open += r.rec.coef(reg) != 0;
        EXPECT_EQ(open, 1) << t.type;
        EXPECT_EQ(r.rec.coef(0x3A), t.qlim) << t.type;
        EXPECT_EQ(r.rec.coef(0x27), t.notch ? static_cast<int16_t>(u5m_DFltNotch(60)) : 0) << t.type;
        EXPECT_EQ(r.rec.coef(0x42), static_cast<int16_t>(u5m_DFltReso(60)));
    }

    for (uint16_t stages : {4, 5, 6}) {
        DynaContext p(u5m_DPhaList);
        p.ctx.Uprm[10] = stages;
        p.run(1, 10);
        std::vector<int> open;
        for (const Send& s : p.rec.sends)
            if (s.value != 0)
                open.push_back(s.reg);
        const std::vector<int> expected = stages == 4 ? std::vector<int>{0x2D, 0x39}
                                          : stages == 5 ? std::vector<int>{0x2E, 0x3A}
                                                        : std::vector<int>{0x2F, 0x3B};
        EXPECT_EQ(open, expected) << stages;
    }
}

// ---- The modules ----

struct EffectDynaRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    template <class M>
    void run(M& m, const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol,
             std::vector<float>& orr)
    {
        runPages(m, l, r, ol, orr);
    }
};

std::vector<float> noise(int n, float amp)
{
    std::vector<float> v(static_cast<size_t>(n));
    uint32_t s = 12345;
    for (auto& x : v) {
        s = s * 1664525u + 1013904223u;
        x = amp * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

TEST(DynaModules, AllRegistersZeroAreSilent)
{
    EffectDynaRig g;
    sef::McdU5mDFlg flg(g.work.data(), g.work.data() + sef::kLfoPages + sef::kScratch,
                        static_cast<int32_t>(sef::kDelayMemory));
    sef::McdU5mDFlt flt(g.work.data());
    sef::McdU5mDPha pha(g.work.data());
    const std::vector<float> x = noise(2048, 0.9f);
    std::vector<float> ol, orr;
    g.run(flg, x, x, ol, orr);
    for (size_t i = 0; i < ol.size(); ++i)
        ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
    g.run(flt, x, x, ol, orr);
    for (size_t i = 0; i < ol.size(); ++i)
        ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
    g.run(pha, x, x, ol, orr);
    for (size_t i = 0; i < ol.size(); ++i)
        ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
}

// With the control at 0 every all-pass stage is a one-sample delay: tap k
// delays by k + 1 samples.
TEST(DynaModules, PhaserTapDelays)
{
    for (int k = 2; k <= 10; ++k) {
        EffectDynaRig g;
        sef::McdU5mDPha pha(g.work.data());
        const std::pair<int, int> regs[] = {{0, 0x2000}, {3, 0x4000}, {6, 0x2000}, {64, 0x1000}, {67, 0x4000}};
        for (const auto& r : regs)
            pha.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
        pha.SetCoef(0x4000, static_cast<unsigned short>(43 + k - 2)); // tap k weight 1
        std::vector<float> x(128, 0.0f), z(128, 0.0f), ol, orr;
        g.run(pha, z, z, ol, orr);
        x[0] = 0.5f;
        g.run(pha, x, z, ol, orr);
        for (int i = 0; i < 128; ++i)
            ASSERT_NEAR(ol[i], i == k + 1 ? 0.5f : 0.0f, 1e-6f) << k << " " << i;
    }
}

TEST(DynaModules, FilterFrequencyPageStaysInRange)
{
    EffectDynaRig g;
    sef::McdU5mDFlt flt(g.work.data());
    // Loud input, full detector gains, an extreme control scale and offset.
    const std::pair<int, int> regs[] = {{0, 0x7FFF}, {8, 0x7FFF}, {3, 0x4000}, {6, 0x2000}, {11, 0x4000},
                                        {14, 0x2000}, {7, 0x7FFF}, {15, 0x7FFF}, {16, 0x7FFF}, {23, 0x4000},
                                        {27, 0x7FFF}, {37, 0x7FFF}, {41, 0x7FFF}, {57, 0x7FFF}, {29, -20000},
                                        {58, 0x7FFF}, {66, 0x7FFF}, {69, 0x7FFF}, {84, 0x7FFF}, {51, 0x4000},
                                        {68, 0x4000}};
    for (const auto& r : regs)
        flt.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    for (short offset : {static_cast<short>(-32768), static_cast<short>(0), static_cast<short>(0x7FFF)}) {
        flt.SetCoef(offset, 29);
        const std::vector<float> x = noise(4096, 1.0f);
        std::vector<float> ol, orr;
        for (int page = 0; page < 64; ++page) {
            std::vector<float> a(x.begin() + page * 64, x.begin() + page * 64 + 64);
            g.run(flt, a, a, ol, orr);
            for (int i = 0; i < 64; ++i) {
                ASSERT_GE(flt.frequencyPage()[i], 0.0f);
                ASSERT_LE(flt.frequencyPage()[i], 32767.0f / 32768.0f);
                ASSERT_TRUE(std::isfinite(ol[i]));
            }
        }
    }
}

TEST(DynaModules, FlangerReadsWhatItJustWrote)
{
    EffectDynaRig g;
    sef::McdU5mDFlg flg(g.work.data(), g.work.data() + sef::kLfoPages + sef::kScratch,
                        static_cast<int32_t>(sef::kDelayMemory));
    const std::pair<int, int> regs[] = {{0, 0x2000}, {8, 0x2000}, {3, 0x4000}, {6, 0x2000}, {11, 0x4000},
                                        {14, 0x2000}, {88, 0x1000}, {91, 0x4000}, {92, 0x1000}, {95, 0x4000}};
    for (const auto& r : regs)
        flg.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    flg.SetAdrs(100, 54);
    flg.SetAdrs(100, 66);
    flg.SetAdrs(99, 69); // stored + 1: the same position
    flg.SetAdrs(300, 60);
    flg.SetAdrs(340, 78);
    flg.SetAdrs(339, 81);
    const std::vector<float> x = noise(256, 0.5f);
    std::vector<float> ol, orr, warm(1024, 0.0f);
    g.run(flg, warm, warm, ol, orr); // the level ramps reach their targets
    g.run(flg, x, x, ol, orr);
    for (int i = 0; i < 256; ++i) {
        ASSERT_NEAR(ol[i], x[i], 1e-6f) << i;
        ASSERT_NEAR(orr[i], i >= 40 ? x[i - 40] : 0.0f, 1e-6f) << i;
    }
    // The feedback write is clamped whatever the gain.
    flg.SetCoef(0x7FFF, 53);
    flg.SetCoef(0x7FFF, 54);
    std::vector<float> big(4096, 1.0f);
    g.run(flg, big, big, ol, orr);
    for (float v : ol)
        ASSERT_LE(std::fabs(v), 1.0f);
}

} // namespace
