// The vintage flanger: its program through a recording context, its delay
// curve and the vintage-flanger module alone.

#include "EffectRecording.h"

#include "synth/effects/modules/sef_mcd_vflg.h"
#include "synth/effects/programs/u5m_vflg.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

struct TableSends {
    static std::vector<uint32_t>& list()
    {
        static std::vector<uint32_t> l;
        return l;
    }
};

RecordingContext flanger(uint8_t kind = 2)
{
    RecordingContext r(u5m_VFlgList, 0, kind);
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(4, 104, 0, u);
    uef_GetDefaultHiddenParameterList(4, 104, 0, h);
    r.setParameters(u, h);
    TableSends::list().clear();
    r.ctx.uS_SendBlockTbl = [](UP_CBlock_s*, uint32_t start, uint32_t count, const uint16_t* words) {
        TableSends::list() = {start, count, words[0], words[count - 1]};
    };
    r.initialise();
    return r;
}

TEST(VFlgTables, DelayCurveKeepsItsKnownEndsAndNeverFalls)
{
    const uint16_t* t = up_FlangTable();
    EXPECT_EQ((std::vector<uint16_t>(t, t + 3)), (std::vector<uint16_t>{32, 33, 34}));
    EXPECT_EQ((std::vector<uint16_t>(t + kFlangTableSize - 3, t + kFlangTableSize)),
              (std::vector<uint16_t>{32710, 32729, 32748}));
    for (uint32_t i = 1; i < kFlangTableSize; ++i)
        ASSERT_GE(t[i], t[i - 1]) << i;
}

TEST(VFlgProgram, InitialiseLoadsTheCurveAtTheTableBase)
{
    RecordingContext r = flanger();
    EXPECT_EQ(TableSends::list(), (std::vector<uint32_t>{0, kFlangTableSize, 32, 32748}));
    for (int reg : {0x39, 0x3C, 0x42, 0x45})
        EXPECT_EQ(r.adrs[reg], 0) << reg;
    EXPECT_EQ(r.ctx.iprRate, 48);
}

TEST(VFlgProgram, FeedbackAndWetSign)
{
    RecordingContext r = flanger();
    const struct {
        uint16_t u;
        int16_t g;
    } rows[] = {{100, 0}, {99, -328}, {200, 32767}, {0, -32767}};
    for (const auto& row : rows) {
        r.user(4, row.u);
        EXPECT_EQ(r.coef[0x2A], row.g) << row.u;
        EXPECT_EQ(r.coef[0x3C], row.g) << row.u;
        if (row.u < 100)
            EXPECT_LT(r.coef[0x56], 0) << row.u;
        else
            EXPECT_GT(r.coef[0x56], 0) << row.u;
    }
}

TEST(VFlgProgram, FeelPastTheLevelTableReadsItsLastEntry)
{
    RecordingContext r = flanger();
    r.user(15, 1);
    r.user(1, 100);
    const int64_t at100 = r.coef[0x3D];
    EXPECT_EQ(at100, (32767 * 12288) >> 15);
    for (uint16_t depth : {101, 120, 127}) {
        r.user(1, depth);
        EXPECT_EQ(r.coef[0x3D], at100) << depth;
        EXPECT_EQ(r.coef[0x3E], at100) << depth;
    }
}

TEST(VFlgProgram, WaveSmoothingPhaseAndDamp)
{
    RecordingContext r = flanger();
    r.user(2, 2);
    r.user(0, 127);
    EXPECT_EQ(r.coef[0x2D], 412);
    r.user(0, 0);
    EXPECT_EQ(r.coef[0x30], 1);
    EXPECT_EQ(r.coef[0x23], 0x7FFF);
    EXPECT_EQ(r.coef[0x24], 0);
    EXPECT_EQ(r.coef[0x10], 0x200);
    r.user(2, 0);
    EXPECT_EQ(r.coef[0x2D], 0x7FFF);
    EXPECT_EQ(r.coef[0x24], 0x7FFF);
    EXPECT_EQ(r.coef[0x23], 0);
    EXPECT_EQ(r.coef[0x10], 0x40);
    r.user(13, 8);
    EXPECT_EQ(r.coef[0x21], 0);
    r.user(13, 16);
    EXPECT_EQ(r.coef[0x21], 32767);
    r.user(14, 10);
    EXPECT_EQ(r.coef[0x3F], 0);
    EXPECT_EQ(r.coef[0x41], 0);
}

// ---- The module ----

struct EffectVintageFlangerRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    std::vector<float> table = std::vector<float>(sef::kBlockTable, 0.0f);
    sef::McdU5mVFlg m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory, table.data()};
    std::vector<float> left, right;
    void run(int samples, float value)
    {
        synthtest::runModuleSine(m, samples, value, 0.03f, left, right);
    }
};

TEST(VFlgModule, SilentWhenEverythingIsZero)
{
    EffectVintageFlangerRig rig;
    rig.run(1024, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(VFlgModule, SaturatingWriteStaysWithinOne)
{
    EXPECT_NEAR(sef::McdU5mVFlg::saturate(0.001f), -0.002f, 1e-5f);
    const float top = sef::McdU5mVFlg::saturate(1.0f - 1.0f / 32768.0f);
    // (1 - 2^-15)^2 - 2 (1 - 2^-15) is -1 + 2^-30: -1 in single precision.
    EXPECT_GE(top, -1.0f);
    EXPECT_LT(top, -0.999f);
    EXPECT_EQ(sef::McdU5mVFlg::saturate(-1.0f), 1.0f);
}

// Table offsets and scales far past the table read its edge: the sweep
// stays finite and nothing outside the table is read.
TEST(VFlgModule, TableReadsPastTheEndReadTheEdge)
{
    EffectVintageFlangerRig rig;
    for (size_t i = 0; i < rig.table.size(); ++i)
        rig.table[i] = 0.01f * static_cast<float>(i) / static_cast<float>(rig.table.size());
    rig.m.SetCoef(0x2000, 4);
    rig.m.SetCoef(0x2000, 17);
    rig.m.SetCoef(0x4000, 7);
    rig.m.SetCoef(0x2000, 12);
    rig.m.SetCoef(0x0800, 15);
    rig.m.SetCoef(0x7FFF, 41);
    rig.m.SetCoef(0x7FFF, 59);
    rig.m.SetCoef(0x7FFF, 2);   // fastest phase
    rig.m.SetCoef(0x7FFF, 16);
    rig.m.SetCoef(0x7FFF, 36);
    rig.m.SetCoef(0x7FFF, 44);
    rig.m.SetCoef(0x7FFF, 35);
    rig.m.SetCoef(0x7FFF, 46);
    rig.m.SetCoef(0x7FFF, 45);
    rig.m.SetCoef(0x7FFF, 55);
    rig.m.SetCoef(0x7FFF, 0);
    rig.m.SetCoef(0x7FFF, 1);
    rig.m.SetCoef(0x7FFF, 54);
    rig.m.SetCoef(0x7FFF, 63);
    rig.m.SetCoef(0x7FFF, 72);
    rig.m.SetCoef(0x7FFF, 42);
    rig.m.SetCoef(0x7FFF, 86);
    rig.m.SetCoef(0x2000, 89);
    rig.m.SetCoef(0x7FFF, 49);
    rig.m.SetAdrs(16000, 57);
    rig.m.SetAdrs(0xFFFFFFF0u, 60);
    rig.m.SetAdrs(40000, 66);
    rig.m.SetAdrs(16383, 69);
    rig.m.SetAdrs(100, 84);
    rig.m.SetAdrs(200, 3);
    rig.m.SetAdrs(200, 6);
    rig.run(8192, 0.9f);
    float largest = 0.0f;
    for (float v : rig.left) {
        ASSERT_TRUE(std::isfinite(v));
        largest = std::max(largest, std::fabs(v));
    }
    EXPECT_GT(largest, 0.0f);
}

TEST(VFlgModule, RateZeroFreezesThePhase)
{
    // With the phase frozen and no random amount the sweep holds still: two
    // runs a page apart give the same delayed copy.
    EffectVintageFlangerRig rig;
    for (size_t i = 0; i < rig.table.size(); ++i)
        rig.table[i] = 0.01f;
    rig.m.SetCoef(0x2000, 4);
    rig.m.SetCoef(0x4000, 7);
    rig.m.SetCoef(0x2000, 12);
    rig.m.SetCoef(0x0800, 15);
    rig.m.SetCoef(0x7FFF, 41);
    rig.m.SetCoef(0x4000, 36);
    rig.m.SetCoef(0x7FFF, 46);
    rig.m.SetCoef(0x7FFF, 45);
    rig.m.SetCoef(0x4000, 0);
    rig.m.SetCoef(0x7FFF, 54);
    rig.m.SetCoef(0x7FFF, 63);
    rig.m.SetCoef(0x7FFF, 72);
    rig.m.SetCoef(0x7FFF, 86);
    rig.m.SetCoef(0x2000, 89);
    rig.m.SetAdrs(100, 84);
    rig.m.SetAdrs(100, 3);
    rig.m.SetAdrs(100, 6);
    rig.run(4096, 0.5f);
    // A positive wet with a fixed delay: the output is a steady sine of the
    // input's period.
    float a = 0.0f, b = 0.0f;
    for (size_t i = 2048; i < 3072; ++i)
        a += std::fabs(rig.left[i]);
    for (size_t i = 3072; i < 4096; ++i)
        b += std::fabs(rig.left[i]);
    EXPECT_GT(a, 0.0f);
    EXPECT_NEAR(a, b, 0.05f * a);
}

} // namespace
