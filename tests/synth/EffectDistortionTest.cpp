// The distortion-compressor-delay family: its programs through a recording
// context, its module on its own and every variation row it serves through
// the block cores.

#include "EffectPages.h"
#include "EffectSendRecorder.h"
#include "synth/effects/modules/sef_mcd_asim.h"
#include "synth/effects/modules/sef_mcd_cdd.h"
#include "synth/effects/modules/sef_mcd_sdst.h"
#include "synth/effects/modules/sef_mcd_vdst.h"
#include "synth/effects/programs/up_vdst_tables.h"
#include "synth/effects/programs/up_drive_tables.h"
#include "synth/effects/programs/up_cdd_tables.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

// ---- The programs ----

TEST(CddProgram, RecordAndLimits)
{
    EXPECT_EQ(u5m_CddList.typeCount, 16u);
    SendRecorder r(u5m_CddList, 6);
    EXPECT_EQ(u5m_CddList.TypInfo(&r.ctx, 0), 0x5F00);
    // A delay-time limit taken from the delay memory: 131,072 words at 44.1 kHz.
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 0, 0), 29721);
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 1, 0), 1);
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 0, 3), 127);
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 2, 1), 11);
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 3, 3), 40);
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 2, 5), 0);
    r.ctx.typeIndex = 13;
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 0, 2), 29721);
    EXPECT_EQ(u5m_CddList.VarPrmInfo(&r.ctx, 0, 9), 127);
    UP_PrmInfo_s info;
    u5m_CddList.PrmInfo(&r.ctx, 0, &info);
    ASSERT_EQ(info.count, 16);
    EXPECT_EQ(info.ids[0], 0x05);
    EXPECT_EQ(info.ids[15], 0x14);
    UP_ConstPrm_s c;
    u5m_CddList.GetConstPrm(&r.ctx, &c);
    ASSERT_EQ(c.coefCount, 3);
    EXPECT_EQ(c.coefs[0].value, -32768);
    // Types above 11 initialise nothing and react to nothing.
    for (uint8_t t = 12; t < 16; ++t) {
        r.ctx.typeIndex = t;
        r.run(0);
        r.run(1, 0);
        r.run(2, 0);
        EXPECT_TRUE(r.rec.sends.empty()) << int(t);
    }
}

TEST(CddProgram, DryWetAndSelectorByConnection)
{
    struct Case {
        uint8_t type, kind;
        int16_t selector;
    };
    const Case cases[] = {{0, 1, 0x0800}, {0, 2, 0x05A8}, {3, 1, 0x2000}, {3, 2, 0x16A0},
                          {6, 1, 0x0800}, {4, 2, 0x16A0}, {2, 2, 0x05A8}};
    for (const Case& c : cases) {
        SendRecorder r(u5m_CddList, c.type, c.kind);
        r.ctx.Uprm[9] = 30;
        r.run(0);
        EXPECT_EQ(r.rec.coef(0x19), c.selector) << int(c.type) << " " << int(c.kind);
        const int m = c.kind == 1 ? 127 : 30;
        EXPECT_EQ(r.rec.coef(0x53), up_GetWetCoe(0, 128 - m, 64, 2));
        EXPECT_EQ(r.rec.coef(0x54), up_GetWetCoe(0, m, 64, 2));
        EXPECT_EQ(r.ctx.batchFlag, 0);
        for (const Send& s : r.rec.sends)
            EXPECT_EQ(s.batch, 1);
        // Index 9 resends the mix, then the three drive coefficients last.
        r.run(1, 9);
        ASSERT_GE(r.rec.sends.size(), 3u);
        EXPECT_EQ(r.rec.sends.back().reg, 0x39);
        EXPECT_EQ(r.rec.sends[r.rec.sends.size() - 3].reg, 0x2C);
    }
}

// The variant-1 branches double the drive's third word in 16 bits: read at
// the drive's unity point it stays under 16384 at every level, drive and
// connection, so the doubled output gain keeps its sign (a word at the whole
// output volume, 32767 at level 127, wrapped to -2).
TEST(CddProgram, VariantOneDoublesTheOutputGainInsideSixteenBits)
{
    for (uint8_t kind : {1, 2}) {
        for (uint16_t level : {0, 1, 63, 100, 127}) {
            for (uint16_t drive : {0, 10, 127}) {
                int16_t base[3];
                up_SetDstDrive(drive, level, kind, 68 - 3, base);
                SendRecorder r(u5m_CddList, 0, kind);
                r.ctx.blockVariant = 1;
                r.ctx.Uprm[0] = drive;
                r.ctx.Uprm[4] = level;
                r.run(1, 0);
                EXPECT_EQ(r.rec.coef(0x39), 2 * base[2]) << "kind " << int(kind) << " level " << level;
                EXPECT_GE(r.rec.coef(0x39), 0) << "kind " << int(kind) << " level " << level;
            }
        }
    }
}

TEST(CddProgram, GateAndFeedback)
{
    SendRecorder r(u5m_CddList, 6);
    r.ctx.Uprm[3] = 64;
    r.run(0);
    // GATE: attack 0, release 11.
    EXPECT_EQ(r.rec.coef(0x2B), 367);
    EXPECT_EQ(r.rec.coef(0x29), 367);
    EXPECT_EQ(r.rec.coef(0x2A), 32033);
    EXPECT_EQ(r.rec.coef(0x0D), 32757);
    EXPECT_EQ(r.rec.coef(0x11), 32757);
    EXPECT_EQ(r.rec.coef(0x13), 11);
    EXPECT_EQ(r.rec.coef(0x10), 0);
    EXPECT_EQ(r.rec.coef(0x4C), 0); // feedback 64
    r.ctx.Uprm[3] = 127;
    r.run(1, 3);
    EXPECT_EQ(r.rec.coef(0x4C), 15750);
    r.ctx.blockVariant = 1;
    r.run(1, 3);
    EXPECT_EQ(r.rec.coef(0x4C), 516 * 63 / 2);
}

TEST(CddProgram, DelayAddressesAndWetShifts)
{
    {
        SendRecorder r(u5m_CddList, 4);
        r.adrsImage[27] = 1000; // the write address the block left
        r.ctx.Uprm[0] = 500;
        r.ctx.Uprm[9] = 64;
        r.run(0);
        const uint32_t a = 1000 + up_CalDly10(44100, 500);
        for (uint16_t reg : {0x3C, 0x45, 0x42, 0x3F})
            EXPECT_EQ(r.rec.adrs(reg), std::vector<uint32_t>{a}) << reg;
        EXPECT_TRUE(r.rec.adrs(0x51).empty());
        EXPECT_EQ(r.rec.coef(0x4E), up_GetWetCoe(0, 64, 64, 1));
    }
    {
        SendRecorder r(u5m_CddList, 7);
        r.ctx.Uprm[0] = 100;
        r.ctx.Uprm[1] = 200;
        r.ctx.Uprm[2] = 300;
        r.ctx.Uprm[9] = 64;
        r.run(0);
        EXPECT_EQ(r.rec.adrs(0x3F), std::vector<uint32_t>{up_CalDly10(44100, 100)});
        EXPECT_EQ(r.rec.adrs(0x45), std::vector<uint32_t>{up_CalDly10(44100, 200)});
        EXPECT_EQ(r.rec.adrs(0x3C), std::vector<uint32_t>{up_CalDly10(44100, 300)});
        EXPECT_TRUE(r.rec.adrs(0x42).empty());
        EXPECT_EQ(r.rec.coef(0x4E), up_GetWetCoe(0, 64, 64, 2));
    }
}

TEST(CddProgram, AmpTypeChangeMutesThenAppliesFourTicksLater)
{
    SendRecorder r(u5m_CddList, 2);
    r.ctx.Uprm[1] = 2;
    r.run(0);
    EXPECT_EQ(r.rec.coef(0x04), up_GetLvlCoe(64, 1)); // no mute inside the full initialise
    for (const Send& s : r.rec.sends)
        EXPECT_FALSE(s.reg == 0x04 && s.value == 0 && !s.address);
    r.ctx.Uprm[1] = 1;
    r.run(1, 1);
    ASSERT_EQ(r.rec.sends.size(), 2u);
    EXPECT_EQ(r.rec.coef(0x04), 0);
    EXPECT_EQ(r.rec.coef(0x05), 0);
    // A second change inside the wait re-arms the one timer.
    r.tick();
    r.run(1, 1);
    r.rec.sends.clear();
    for (int t = 0; t < 3; ++t)
        r.tick();
    EXPECT_TRUE(r.rec.sends.empty());
    r.tick();
    int16_t c[8] = {};
    const UP_AsimFilter_s* row = up_AsimRow(1);
    up_SetIIR(44100, 2, 4, 4, row[3].type, row[3].freq, row[3].gain, row[3].width, c);
    EXPECT_EQ(r.rec.coef(0x48), c[0]);
    up_SetIIR(44100, 2, 1, 1, 4, 0, 56, 15, c); // amp type 1: gain 56, width 15
    EXPECT_EQ(r.rec.coef(0x3E), c[0]);
    EXPECT_EQ(r.rec.sends.back().reg, 0x05);
    EXPECT_EQ(r.rec.coef(0x04), up_GetLvlCoe(64, 1));
    r.rec.sends.clear();
    for (int t = 0; t < 10; ++t)
        r.tick();
    EXPECT_TRUE(r.rec.sends.empty());
}

TEST(CddProgram, TempoDelayFollowsTheTempoOneTickLater)
{
    for (uint8_t type : {8, 11}) {
        SendRecorder r(u5m_CddList, type);
        r.ctx.Uprm[0] = 10;
        r.ctx.Uprm[7] = 64;
        r.ctx.Uprm[8] = 64;
        r.run(0);
        uint32_t o[3];
        up_SetTempoDelay(44100, 1200, 131072, 10, 64, 64, o);
        EXPECT_EQ(r.rec.adrs(0x45), std::vector<uint32_t>{o[0]});
        EXPECT_EQ(r.rec.adrs(0x3F), std::vector<uint32_t>{o[1]});
        r.ctx.tempo = 600;
        r.run(20, 10);
        EXPECT_TRUE(r.rec.sends.empty());
        r.run(20, 11);
        EXPECT_EQ(r.rec.coef(0x04), 0);
        r.rec.sends.clear();
        r.tick();
        up_SetTempoDelay(44100, 600, 131072, 10, 64, 64, o);
        EXPECT_EQ(r.rec.adrs(0x3C), std::vector<uint32_t>{o[2]});
        EXPECT_EQ(r.rec.adrs(0x45), std::vector<uint32_t>{o[0]});
        EXPECT_EQ(r.rec.coef(0x04), up_GetLvlCoe(64, 1));
    }
}

// ---- The module ----

struct CddRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mCdd m{work.data(), work.data() + sef::kLfoPages + sef::kScratch,
                     static_cast<int32_t>(sef::kDelayMemory)};
    CddRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    // Runs n samples of (l, r) through pages of the given lengths in turn.
    void run(const float* l, const float* r, float* ol, float* orr, int n, const std::vector<int>& split)
    {
        int done = 0;
        size_t k = 0;
        while (done < n) {
            int len = split[k++ % split.size()];
            len = std::min(len, n - done);
            float inL[64], inR[64];
            std::copy(l + done, l + done + len, inL);
            std::copy(r + done, r + done + len, inR);
            float* in[2] = {inL, inR};
            float* out[2] = {ol + done, orr + done};
            m.ProcessPage(in, out, len);
            done += len;
        }
    }
};

// Every register the program sends for a full initialise, played into the module.
void configureCdd(sef::McdU5mCdd& m, uint8_t type)
{
    SendRecorder r(u5m_CddList, type, 2);
    const uint16_t user[16] = {300, 40, 60, 50, 100, 64, 64, 64, 64, 90, 64, 5, 5, 100, 3, 0};
    for (int i = 0; i < 16; ++i)
        r.ctx.Uprm[i] = user[i];
    r.ctx.Hprm[0] = 64;
    r.ctx.Hprm[1] = 11;
    r.ctx.Hprm[3] = 64;
    r.ctx.Hprm[4] = 10;
    loadInitialise(m, r, u5m_CddList);
}

std::vector<float> sweep(int n, float amp, float f0 = 0.001f)
{
    std::vector<float> v(static_cast<size_t>(n));
    double ph = 0.0;
    for (int i = 0; i < n; ++i) {
        ph += f0 * (1.0 + i / 200.0);
        v[static_cast<size_t>(i)] = amp * static_cast<float>(std::sin(ph));
    }
    return v;
}

TEST(CddModule, AllRegistersZeroAreSilent)
{
    CddRig g;
    const std::vector<float> x = sweep(2048, 0.9f);
    std::vector<float> ol(2048), orr(2048);
    g.run(x.data(), x.data(), ol.data(), orr.data(), 2048, {64});
    for (int i = 0; i < 2048; ++i)
        ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
}

TEST(CddModule, SameSamplesForAnyPageSplit)
{
    const int n = 4096;
    const std::vector<float> x = sweep(n, 0.5f), y = sweep(n, -0.4f, 0.002f);
    for (uint8_t type : {0, 3, 4, 7}) {
        std::vector<std::vector<float>> outs;
        for (const std::vector<int>& split : {std::vector<int>{64}, std::vector<int>{4}, std::vector<int>{1, 7, 61, 13, 3}}) {
            CddRig g;
            configureCdd(g.m, type);
            // Let the level ramps reach their targets on identical pages.
            std::vector<float> warm(1024, 0.0f), wl(1024), wr(1024);
            g.run(warm.data(), warm.data(), wl.data(), wr.data(), 1024, {64});
            std::vector<float> ol(n), orr(n);
            g.run(x.data(), y.data(), ol.data(), orr.data(), n, split);
            ol.insert(ol.end(), orr.begin(), orr.end());
            outs.push_back(ol);
        }
        float energy = 0.0f;
        for (float v : outs[0])
            energy += v * v;
        EXPECT_GT(energy, 0.0f) << int(type);
        for (size_t s = 1; s < outs.size(); ++s)
            for (size_t i = 0; i < outs[0].size(); ++i)
                ASSERT_EQ(outs[s][i], outs[0][i]) << int(type) << " split " << s << " sample " << i;
    }
}

// The clipper's output gain register at unity: unit registers pass a signal
// through unchanged, but for the DC high-pass behind the clipper.
const int kDwnUnitReg = 0x7FFF;
const float kDwnUnit = 32767.0f / 32768.0f;

// Unit gains along the effect path: the clamped mono mix reaches the left output.
TEST(CddModule, MonoMixIsClampedFirst)
{
    CddRig g;
    const std::pair<int, int> regs[] = {
        {2, 0x1000}, {3, 0x1000}, {4, 0x7FFF}, {5, 0x7FFF}, {10, 0x4000}, {11, 0x4000}, {23, 0x0800},
        {29, 0x4000}, {38, 0x4000}, {44, 0x0800}, {45, 0x0080}, {46, 0x0800}, {51, 0x7FFF}, {57, kDwnUnitReg},
        {62, 0x4000}, {67, 0x2000}, {72, 0x0800}, {84, 0x1000}, {93, 0x4000}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    // Silence while the level ramps settle, then a full-scale step on both
    // inputs: the clamped mix comes out as a step of at most full scale
    // through the DC high-pass behind the clipper.
    std::vector<float> one(1024, 1.0f), ol(1024), orr(1024);
    std::fill(one.begin(), one.begin() + 512, 0.0f);
    g.run(one.data(), one.data(), ol.data(), orr.data(), 1024, {64});
    sef::ClipDcHighPass hp;
    const float level = ol[512] / hp.B0();
    const float top = 32767.0f / 32768.0f;
    EXPECT_LE(level, top);
    EXPECT_GT(level, 0.99f);
    std::vector<float> step(512, level);
    hp.Process(step.data(), step.data(), 512);
    for (int i = 512; i < 1024; ++i) {
        ASSERT_NEAR(ol[i], step[i - 512], 1e-6f) << i;
        ASSERT_EQ(orr[i], 0.0f);
    }
}

TEST(CddModule, DelayTapsAndFeedback)
{
    CddRig g;
    // Input straight into the delay (2 * r78 = 1), tap RA3 100 samples behind
    // the write address, to the left output with gain 16 * r79 * r85 * r93 = 1.
    const std::pair<int, int> regs[] = {{2, 0x1000}, {4, 0x7FFF}, {78, 0x4000}, {79, 0x2000}, {85, 0x4000},
                                        {93, 0x4000}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    g.m.SetAdrs(10, 81);
    g.m.SetAdrs(110, 63);
    std::vector<float> warm(1024, 0.0f), wl(1024), wr(1024);
    g.run(warm.data(), warm.data(), wl.data(), wr.data(), 1024, {64});
    std::vector<float> x(512, 0.0f), ol(512), orr(512);
    x[0] = 0.5f;
    g.run(x.data(), warm.data(), ol.data(), orr.data(), 512, {64});
    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR(ol[i], i == 100 ? 0.5f : 0.0f, 1e-4f) << i;

    // No sends into the delay: it runs on its feedback alone and dies away.
    g.m.SetCoef(0x4000, 73); // feedback filter A0 = 1
    g.m.SetCoef(0x3000, 76); // feedback 0.75
    g.m.SetAdrs(110, 60);    // feedback tap = the output tap
    g.run(x.data(), warm.data(), ol.data(), orr.data(), 512, {64});
    g.m.SetCoef(0, 78);
    std::vector<float> tail(44100), tr(44100), zeros(44100, 0.0f);
    g.run(zeros.data(), zeros.data(), tail.data(), tr.data(), 44100, {64});
    float early = 0.0f, late = 0.0f;
    for (int i = 0; i < 2000; ++i)
        early = std::max(early, std::fabs(tail[i]));
    for (int i = 42100; i < 44100; ++i)
        late = std::max(late, std::fabs(tail[i]));
    EXPECT_GT(early, 0.01f);
    EXPECT_LT(late, 1e-6f);
}

TEST(CddModule, TableOffsetsOutsideTheCommonTableReadItsEdges)
{
    CddRig g;
    configureCdd(g.m, 3);
    g.m.SetAdrs(0xFFFFFFF0u, 30);
    g.m.SetAdrs(0x7FFFFFFFu, 33);
    g.m.SetCoef(0x7FFF, 21);
    g.m.SetCoef(0x7FFF, 27);
    g.m.SetCoef(0x7FFF, 28);
    g.m.SetCoef(0x7FFF, 12);
    const std::vector<float> x = sweep(4096, 1.0f);
    std::vector<float> ol(4096), orr(4096);
    g.run(x.data(), x.data(), ol.data(), orr.data(), 4096, {64});
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i]));
}

// ---- The amp simulator family ----

TEST(AsimProgram, DriveCompensationAndOutputLevel)
{
    struct Case {
        uint16_t drive, level;
        int16_t c;
    };
    const Case cases[] = {{0, 64, 2048}, {3, 64, 4096}, {7, 64, 4096}, {127, 127, 4096}};
    for (const Case& k : cases) {
        SendRecorder r(u5m_AsimList, 0);
        r.ctx.Uprm[0] = k.drive;
        r.ctx.Uprm[3] = k.level;
        r.run(1, 0);
        ASSERT_EQ(r.rec.sends.size(), 3u);
        EXPECT_EQ(r.rec.coef(0x0C), static_cast<int16_t>(up_DriveTable(101 + k.drive * 100 / 127)));
        EXPECT_EQ(r.rec.coef(0x15), k.c) << k.drive;
        // The output gain is the word at the drive's unity point: the
        // low-drive compensation at drive 0 (32767) whatever the drive, so
        // a saturated signal leaves at the level drive 0 gives it.
        const int32_t p = up_LevelConvertSqu(k.level * 100 / 127) * 32767;
        EXPECT_EQ(r.rec.coef(0x1D), (2 * p + 0x8000) >> 19) << k.drive;
    }
    EXPECT_EQ(up_LevelConvertSqu(64 * 100 / 127), 8192);
    EXPECT_EQ(up_LevelConvertSqu(0), 0);
    EXPECT_EQ(up_LevelConvertSqu(100), 32767);
    // The variant-1 word, drive 40, output 64: p = 8192 * 32767 still.
    SendRecorder r(u5m_AsimList, 0);
    r.ctx.Uprm[0] = 40;
    r.ctx.Uprm[3] = 64;
    r.ctx.blockVariant = 1;
    r.run(1, 3);
    EXPECT_EQ(r.rec.coef(0x1D), (8192 * 32767 + 0x4000) >> 15);
}

TEST(AsimProgram, FullInitialiseAndModelChange)
{
    SendRecorder r(u5m_AsimList, 0);
    r.ctx.Uprm[1] = 6;
    r.ctx.Uprm[2] = 40;
    r.ctx.Uprm[9] = 100;
    r.ctx.Hprm[1] = 64;
    r.run(0);
    EXPECT_EQ(r.rec.count(0x20), 2); // the low-pass twice
    EXPECT_EQ(r.rec.count(0x3E), 2); // the dry/wet twice
    EXPECT_EQ(r.rec.sends.back().reg, 0x41);
    int16_t c[8] = {};
    up_SetIIR(44100, 1, 2, 2, 0, 40, 67, 15, c); // amp type 6: gain 67, width 15
    EXPECT_EQ(r.rec.coef(0x20), c[0]);
    EXPECT_EQ(r.rec.coef(0x30), 0x2D4F);
    const int16_t L = up_GetLvlCoe(68, 2);
    EXPECT_EQ(r.rec.coef(0x02), static_cast<int16_t>(L >> 1));
    EXPECT_EQ(r.rec.coef(0x31), up_GetLvlCoe(60, 1));
    for (const Send& s : r.rec.sends)
        EXPECT_FALSE(!s.address && s.reg == 0x02 && s.value == 0);
    // A model change mutes at once, the low-pass follows, the model 4 ticks later.
    r.ctx.Uprm[1] = 4;
    r.run(1, 1);
    EXPECT_EQ(r.rec.coef(0x02), 0);
    EXPECT_EQ(r.rec.coef(0x31), 0);
    EXPECT_EQ(r.rec.sends.back().reg, 0x1F);
    r.rec.sends.clear();
    for (int t = 0; t < 3; ++t)
        r.tick();
    EXPECT_TRUE(r.rec.sends.empty());
    r.tick();
    up_SetIIR(44100, 2, 4, 4, 10, 41, 74, 20, c);
    EXPECT_EQ(r.rec.coef(0x2F), c[0]);
    EXPECT_EQ(r.rec.coef(0x02), static_cast<int16_t>(L >> 1));
    // The input trim of hidden parameter 1.
    r.ctx.Hprm[1] = 70;
    r.run(2, 1);
    EXPECT_EQ(r.rec.coef(0x02), up_TruncCoef((L >> 1) * static_cast<double>(up_Tables().powFil[30])));
    // A send block: full wet and the 0x4000 selector.
    r.ctx.blockKind = 1;
    r.run(1, 9);
    EXPECT_EQ(r.rec.coef(0x30), 0x4000);
    EXPECT_EQ(r.rec.coef(0x3C), up_GetWetCoe(0, 1, 64, 2));
}

TEST(DriveTables, KnownEntriesAndRisingCurves)
{
    const std::pair<int, int> known[] = {{0, 8},     {25, 512},   {50, 2866},   {100, 32767}, {101, 8},
                                         {111, 69},  {126, 362},  {151, 2340},  {176, 9798},  {191, 20636},
                                         {201, 32767}, {202, 8},  {227, 181},   {252, 1559},  {302, 32767}};
    for (const auto& k : known) {
        EXPECT_EQ(up_DriveTable(k.first), k.second) << k.first;
        EXPECT_TRUE(up_DriveTableKnown(k.first)) << k.first;
    }
    EXPECT_FALSE(up_DriveTableKnown(1));
    for (int c = 0; c < 3; ++c)
        for (int i = 1; i <= 100; ++i)
            EXPECT_GE(up_DriveTable(101 * c + i), up_DriveTable(101 * c + i - 1)) << c << " " << i;
    EXPECT_EQ(up_DriveTable(-5), 8);
    EXPECT_EQ(up_DriveTable(1000), 32767);
    EXPECT_EQ(up_DriveTableVintageTube(6), 4096);
    EXPECT_EQ(up_DriveTableTransister(1), 14263);
}

// The first frame of a full-scale sweep that a freshly reset module (every
// register zero) lets through, or -1 when all 2048 stay silent.
template <class Rig>
int firstSoundingFrame()
{
    Rig g;
    const std::vector<float> x = sweep(2048, 0.9f);
    std::vector<float> ol(2048), orr(2048);
    g.run(x.data(), x.data(), ol.data(), orr.data(), 2048);
    for (int i = 0; i < 2048; ++i)
        if (ol[i] != 0.0f || orr[i] != 0.0f)
            return i;
    return -1;
}

using AsimRig = DelayModuleRig<sef::McdU5mAsim>;

void configureAsim(sef::McdU5mAsim& m, uint16_t ampType)
{
    SendRecorder r(u5m_AsimList, 0, 2);
    const uint16_t user[16] = {80, ampType, 50, 100, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        r.ctx.Uprm[i] = user[i];
    r.ctx.Hprm[0] = 64;
    r.ctx.Hprm[1] = 64;
    loadInitialise(m, r, u5m_AsimList);
}

TEST(AsimModule, SilenceAndTheAmpLevelMute)
{
    ASSERT_EQ(firstSoundingFrame<AsimRig>(), -1);
    // Registers 17 and 20 at 0 store 1.
    AsimRig g;
    g.m.SetCoef(0, 17);
    g.m.SetCoef(0, 20);
    EXPECT_EQ(g.m.shaper().HPFC_1, 1.0f);
    EXPECT_EQ(g.m.shaper().SQMIX_1, 1.0f);
    g.m.SetCoef(0x4000, 17);
    EXPECT_EQ(g.m.shaper().HPFC_1, 0.5f);

    // A model played in sounds; r48 at 0 leaves only the dry path.
    for (uint16_t amp : {0, 3, 6}) {
        AsimRig a, b;
        configureAsim(a.m, amp);
        configureAsim(b.m, amp);
        b.m.SetCoef(0, 48);
        const std::vector<float> x = sweep(8192, 0.5f);
        std::vector<float> al(8192), ar(8192), bl(8192), br(8192);
        a.run(x.data(), x.data(), al.data(), ar.data(), 8192);
        b.run(x.data(), x.data(), bl.data(), br.data(), 8192);
        float diff = 0.0f;
        for (int i = 4096; i < 8192; ++i) {
            ASSERT_TRUE(std::isfinite(al[i]) && std::fabs(al[i]) <= 2.0f);
            diff = std::max(diff, std::fabs(al[i] - bl[i]));
            // Without the amp: the dry path alone, 64 r0 r60 r66 times the input.
            ASSERT_NEAR(bl[i], x[i] * 64.0f * 0.25f * (up_GetWetCoe(0, 28, 64, 2) / 32768.0f) * 0.25f, 1e-4f) << i;
        }
        EXPECT_GT(diff, 1e-3f) << amp;
    }
}

TEST(AsimModule, FeedbackWriteIsClamped)
{
    AsimRig g;
    // Input into the delay at 2 * r55 = 2, tap RA1 at the write address + 10,
    // feedback filter A0 = 1 and gain ~1 on the same tap: the delay holds
    // clamped values and the left output reads them at 16 r56 r62 r66 = 1.
    const std::pair<int, int> regs[] = {{0, 0x7FFF}, {2, 0x1000}, {55, 0x7FFF}, {52, 0x4000}, {53, 0x7FFF},
                                        {56, 0x2000}, {62, 0x4000}, {66, 0x4000}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    g.m.SetAdrs(0, 60);
    g.m.SetAdrs(10, 30);
    g.m.SetAdrs(10, 33);
    std::vector<float> x(4096, 1.0f), z(4096, 0.0f), ol(4096), orr(4096);
    g.run(x.data(), z.data(), ol.data(), orr.data(), 4096);
    float top = 0.0f;
    for (int i = 0; i < 4096; ++i)
        top = std::max(top, ol[i]);
    EXPECT_LE(top, 32767.0f / 32768.0f);
    EXPECT_GT(top, 0.99f);
}

// ---- The stereo distortion family ----

TEST(SdstProgram, LeftAndRightListsGetTheSameValues)
{
    SendRecorder r(u5m_SdstList, 0);
    for (int i = 0; i < 16; ++i)
        r.ctx.Uprm[i] = 64;
    r.ctx.Uprm[9] = 80;
    r.ctx.Hprm[0] = 64;
    r.ctx.Hprm[1] = 2;
    r.ctx.Hprm[2] = 30;
    r.ctx.Hprm[3] = 70;
    r.ctx.Hprm[4] = 10;
    r.run(0);
    // left -> right register pairs of each role
    const std::pair<int, int> pairs[] = {{0x0B, 0x37}, {0x03, 0x2F}, {0x06, 0x32}, {0x28, 0x54}, {0x27, 0x53},
                                         {0x1C, 0x48}, {0x22, 0x4E}, {0x0C, 0x38}, {0x18, 0x44}, {0x0E, 0x3A},
                                         {0x17, 0x43}, {0x00, 0x2C}};
    for (const auto& p : pairs) {
        EXPECT_NE(r.rec.coef(static_cast<uint16_t>(p.first)), -1000000) << p.first;
        EXPECT_EQ(r.rec.coef(static_cast<uint16_t>(p.first)), r.rec.coef(static_cast<uint16_t>(p.second)))
            << p.first;
    }
    EXPECT_EQ(r.rec.coef(0x59), up_GetWetCoe(0, 80, 64, 2));
    EXPECT_EQ(r.rec.coef(0x58), 0);
    for (uint8_t t = 3; t < 9; ++t) {
        r.ctx.typeIndex = t;
        r.run(0);
        r.run(1, 0);
        EXPECT_TRUE(r.rec.sends.empty()) << int(t);
    }
    r.ctx.typeIndex = 5;
    EXPECT_EQ(u5m_SdstList.VarPrmInfo(&r.ctx, 0, 1), 3);
    UP_PrmInfo_s info;
    u5m_SdstList.PrmInfo(&r.ctx, 0, &info);
    EXPECT_EQ(info.ids[2], 0x07);
}

TEST(SdstProgram, StereoAmpModels)
{
    for (uint16_t amp : {0, 1, 2, 3}) {
        SendRecorder r(u5m_SdstList, 2);
        r.ctx.Uprm[1] = amp;
        r.ctx.Uprm[2] = 40;
        r.run(0);
        const UP_AsimFilter_s* row = up_AsimRow(amp);
        int16_t c[8] = {};
        if (amp == 2)
            up_SetIIR(44100, 1, 1, 1, 11, 0, 64, 0, c); // a flat section for the high-pass
        else
            up_SetIIR(44100, 1, 1, 1, row[0].type, row[0].freq, row[0].gain, 0, c);
        EXPECT_EQ(r.rec.coef(0x03), c[0]) << amp;
        up_SetIIR(44100, 2, 4, 4, row[3].type, row[3].freq, row[3].gain, row[3].width, c);
        EXPECT_EQ(r.rec.coef(0x27), c[0]) << amp;
        EXPECT_EQ(r.rec.coef(0x53), c[0]) << amp;
        up_SetIIR(44100, 2, 1, 1, 4, 40, amp == 1 ? 56 : 64, amp == 1 ? 15 : (amp == 2 ? 13 : 7), c);
        EXPECT_EQ(r.rec.coef(0x1C), c[0]) << amp;
    }
    // A model change mutes the six dry/wet coefficients and applies 4 ticks later.
    SendRecorder r(u5m_SdstList, 2);
    r.ctx.Uprm[9] = 100;
    r.run(0);
    r.ctx.Uprm[1] = 3;
    r.run(1, 1);
    ASSERT_EQ(r.rec.sends.size(), 6u);
    for (const Send& s : r.rec.sends)
        EXPECT_EQ(s.value, 0);
    r.rec.sends.clear();
    for (int t = 0; t < 3; ++t)
        r.tick();
    EXPECT_TRUE(r.rec.sends.empty());
    r.tick();
    EXPECT_EQ(r.rec.coef(0x59), up_GetWetCoe(0, 100, 64, 2));
    EXPECT_EQ(r.rec.sends.back().reg, 0x44);
}

using SdstRig = DelayModuleRig<sef::McdU5mSdst>;

TEST(SdstModule, SilenceAndAPlainDelay)
{
    ASSERT_EQ(firstSoundingFrame<SdstRig>(), -1);
    // Unit gains through the chain (clipper at unity, cabinet a0 = 0.5 + 0.5),
    // feedback taps 0: each channel is a plain delay of its output offset less
    // its write offset.
    SdstRig g;
    for (int base : {0, 44}) {
        const std::pair<int, int> regs[] = {{0, 0x2000}, {3, 0x4000}, {6, 0x4000}, {11, 0x4000}, {12, 0x0800},
                                            {13, 0x0080}, {14, 0x0800}, {19, 0x7FFF}, {24, kDwnUnitReg}, {28, 0x2000},
                                            {25, 0x2000}, {34, 0x2000}, {39, 0x0800}, {43, 0x4000}};
        for (const auto& r : regs)
            g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(base + r.first));
    }
    for (const std::pair<int, int>& r : std::vector<std::pair<int, int>>{{88, 0x1000}, {91, 0x1000}, {94, 0x4000},
                                                                         {95, 0x4000}})
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    g.m.SetAdrs(1000, 45);
    g.m.SetAdrs(1037, 84);
    g.m.SetAdrs(5000, 90);
    g.m.SetAdrs(5100, 87);
    std::vector<float> z(1024, 0.0f), ol(1024), orr(1024);
    g.run(z.data(), z.data(), ol.data(), orr.data(), 1024);
    std::vector<float> x(512, 0.0f), y(512, 0.0f);
    x[0] = 0.25f;
    y[0] = -0.25f;
    g.run(x.data(), y.data(), ol.data(), orr.data(), 512);
    // Each channel's impulse comes out through the DC high-pass behind its
    // clipper.
    sef::ClipDcHighPass hp;
    std::vector<float> h(512, 0.0f);
    h[0] = 1.0f;
    hp.Process(h.data(), h.data(), 512);
    for (int i = 0; i < 512; ++i) {
        EXPECT_NEAR(ol[i], i >= 37 ? 0.25f * kDwnUnit * h[i - 37] : 0.0f, 1e-4f) << i;
        EXPECT_NEAR(orr[i], i >= 100 ? -0.25f * kDwnUnit * h[i - 100] : 0.0f, 1e-4f) << i;
    }
}

// ---- The V distortion family ----

TEST(VdstProgram, DriveByDevice)
{
    struct Case {
        uint16_t device, drive;
        int16_t a, s;
    };
    const Case cases[] = {
        {0, 0, 8, 0x0400},   {0, 7, static_cast<int16_t>(up_DriveTable(7)), 0x0400},
        {1, 0, 8, 2048},     {1, 3, static_cast<int16_t>(up_DriveTable(104)), 4096},
        {2, 2, static_cast<int16_t>(up_DriveTable(204)), 8910},
        {3, 5, static_cast<int16_t>(up_DriveTable(207)), 0x4000},
        {4, 100, 32767, 4096},
    };
    for (const Case& k : cases) {
        SendRecorder r(u5m_VdstList, 0);
        r.ctx.Uprm[0] = k.drive;
        r.ctx.Uprm[1] = k.device;
        r.ctx.Uprm[4] = 50;
        r.run(1, 0);
        EXPECT_EQ(r.rec.coef(0x0F), k.a) << k.device << " " << k.drive;
        EXPECT_EQ(r.rec.coef(0x18), k.s) << k.device << " " << k.drive;
        // The output gain at the drive's unity point: every device's
        // compensation at drive 0 is 32767, whatever the drive.
        EXPECT_EQ(r.rec.coef(0x20), (2 * 32767 * up_LevelConvertSqu(50) + 0x8000) >> 18) << k.device;
    }
    // The drive-dependent gain of the device filters.
    struct Gain {
        uint16_t device, drive;
        int32_t gain;
    };
    const Gain gains[] = {{1, 0, 64}, {1, 7, 64}, {1, 56, 71}, {1, 57, 72}, {1, 100, 72},
                          {4, 48, 67}, {4, 49, 68}};
    for (const Gain& g : gains) {
        SendRecorder r(u5m_VdstList, 0);
        r.ctx.Uprm[0] = g.drive;
        r.ctx.Uprm[1] = g.device;
        r.run(1, 0);
        int16_t c[8] = {};
        if (g.device == 1) {
            up_SetIIR(44100, 2, 2, 2, 10, 22, g.gain, 30, c);
            EXPECT_EQ(r.rec.coef(0x3B), c[0]) << g.drive;
            EXPECT_EQ(r.rec.coef(0x39), c[3]) << g.drive;
        } else {
            up_SetIIR(44100, 1, 2, 2, 2, 25, g.gain, 0, c);
            EXPECT_EQ(r.rec.coef(0x3E), c[0]) << g.drive;
        }
    }
}

TEST(VdstProgram, SpeakerMixAndDelays)
{
    SendRecorder r(u5m_VdstList, 2);
    r.ctx.Uprm[2] = 0;
    r.ctx.Uprm[3] = 13;
    r.ctx.Uprm[5] = 300;
    r.ctx.Uprm[6] = 200;
    r.ctx.Uprm[7] = 100;
    r.ctx.Uprm[9] = 90;
    r.ctx.Uprm[11] = 5;
    r.run(0);
    // Speaker 0: the pass-through low-pass set whatever the presence.
    const std::pair<int, int> lpf[] = {{0x25, 32767}, {0x21, 0}, {0x23, 0}, {0x22, 0}, {0x24, 0}};
    for (const auto& k : lpf)
        EXPECT_EQ(r.rec.coef(static_cast<uint16_t>(k.first)), k.second) << k.first;
    EXPECT_EQ(r.rec.coef(0x45), up_GetWetCoe(1, 38, 64, 2));
    EXPECT_EQ(r.rec.coef(0x44), up_GetWetCoe(1, 90, 64, 1));
    EXPECT_EQ(r.rec.coef(0x19), 0x0800);
    EXPECT_EQ(r.rec.adrs(0x3F), std::vector<uint32_t>{up_CalDly10(44100, 300)});
    EXPECT_EQ(r.rec.adrs(0x42), std::vector<uint32_t>{up_CalDly10(44100, 300)});
    EXPECT_EQ(r.rec.adrs(0x45), std::vector<uint32_t>{up_CalDly10(44100, 200)});
    EXPECT_EQ(r.rec.adrs(0x3C), std::vector<uint32_t>{up_CalDly10(44100, 100)});
    EXPECT_EQ(r.rec.coef(0x5B), up_GetOutCoe(1, 0, 64, 1));
    EXPECT_EQ(r.rec.coef(0x48), 0);
    r.ctx.Uprm[5] = 50;
    r.run(1, 5);
    ASSERT_EQ(r.rec.sends.size(), 2u);
    EXPECT_EQ(r.rec.sends[0].value, r.rec.sends[1].value);
    // Speaker 1: the known presence sets.
    r.ctx.Uprm[2] = 1;
    r.ctx.Uprm[3] = 20;
    r.run(1, 3);
    EXPECT_EQ(r.rec.coef(0x25), 1696);
    EXPECT_EQ(r.rec.coef(0x22), 24463);
    EXPECT_EQ(r.rec.coef(0x32), 11144);
    EXPECT_EQ(r.rec.coef(0x33), 21682);
    // Tempo types: a tempo change mutes the inputs and the level complement for a tick.
    SendRecorder t(u5m_VdstList, 4);
    t.ctx.Uprm[5] = 8;
    t.ctx.Uprm[7] = 64;
    t.ctx.Uprm[8] = 64;
    t.run(0);
    uint32_t o[3];
    up_SetTempoDelay(44100, 1200, 131072, 8, 64, 64, o);
    EXPECT_EQ(t.rec.adrs(0x3F), std::vector<uint32_t>{o[0]});
    t.run(20, 11);
    EXPECT_EQ(t.rec.coef(0x02), 0);
    EXPECT_EQ(t.rec.coef(0x3F), 0);
    t.rec.sends.clear();
    t.tick();
    EXPECT_EQ(t.rec.coef(0x3F), up_GetLvlCoe(60, 1));
    EXPECT_EQ(t.rec.coef(0x02), up_GetLvlCoe(68, 1));
}

TEST(VdstTables, KnownPresenceSetsAndStandIns)
{
    for (int p = 0; p <= 20; ++p) {
        const int16_t* c = up_VdstPresenceLpf(0, p);
        EXPECT_EQ(c[0], 32767);
        EXPECT_EQ(c[4], 0);
        EXPECT_TRUE(up_VdstPresenceKnown(true, 0, p));
    }
    EXPECT_EQ(up_VdstPresenceLpf(1, 0)[3], 23204);
    EXPECT_EQ(up_VdstPresenceLpf(1, 0)[4], -20077);
    EXPECT_EQ(up_VdstPresenceHighShelf(0, 0)[2], 19900);
    EXPECT_EQ(up_VdstPresenceHighShelf(1, 10)[0], 3740);
    EXPECT_EQ(up_VdstPresenceHighShelf(1, 10)[1], -3047);
    EXPECT_TRUE(up_VdstPresenceKnown(false, 1, 10));
    EXPECT_FALSE(up_VdstPresenceKnown(false, 1, 11));
    EXPECT_FALSE(up_VdstPresenceKnown(true, 3, 0));
    EXPECT_EQ(up_VdstPresenceLpf(9, 99), up_VdstPresenceLpf(5, 20));
}

using VdstRig = DelayModuleRig<sef::McdU5mVdst>;

TEST(VdstModule, SilenceTapsAndInputLevels)
{
    ASSERT_EQ(firstSoundingFrame<VdstRig>(), -1);
    // Dry inputs into the delay, three taps: RA1 only left, RA3 only right,
    // RA2 both.
    VdstRig g;
    const std::pair<int, int> regs[] = {{0, 0x4000}, {1, 0x4000}, {69, 0x4000}, {71, 0x4000}, {76, 0x4000},
                                        {77, 0x4000}, {78, 0x4000}, {79, 0x4000}, {80, 0x4000}, {81, 0x4000},
                                        {91, 0x4000}, {92, 0x4000}, {93, 0x7FFF}, {94, 0x7FFF}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    g.m.SetAdrs(0, 81);
    g.m.SetAdrs(10, 63);
    g.m.SetAdrs(20, 66);
    g.m.SetAdrs(30, 69);
    std::vector<float> z(1024, 0.0f), ol(1024), orr(1024);
    g.run(z.data(), z.data(), ol.data(), orr.data(), 1024);
    std::vector<float> x(256, 0.0f);
    x[0] = 0.5f;
    g.run(x.data(), z.data(), ol.data(), orr.data(), 256);
    std::vector<int> left, right;
    for (int i = 1; i < 256; ++i) {
        if (std::fabs(ol[i]) > 1e-6f)
            left.push_back(i);
        if (std::fabs(orr[i]) > 1e-6f)
            right.push_back(i);
    }
    EXPECT_EQ(left, (std::vector<int>{10, 20}));
    EXPECT_EQ(right, (std::vector<int>{20, 30}));
    EXPECT_GT(ol[0], 0.0f); // the dry path
    EXPECT_EQ(orr[0], 0.0f);
    // Register 0 scales every path of the left input at once.
    g.m.SetCoef(0, 0);
    g.run(z.data(), z.data(), ol.data(), orr.data(), 1024);
    g.run(x.data(), z.data(), ol.data(), orr.data(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
}

} // namespace

// ---- The DC high-pass behind a clipper ----

namespace {

// The level (dB) of a unit sine at f Hz through process, over its second
// second.
template <class F>
double dcSineGainDb(double f, F process)
{
    std::vector<float> x(2 * 44100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(2.0 * M_PI * f * double(i) / 44100.0));
    process(x);
    double e = 0.0;
    for (size_t i = 44100; i < x.size(); ++i)
        e += double(x[i]) * x[i];
    return 10.0 * std::log10(e / 44100.0 / 0.5);
}

} // namespace

// The helper's second-order 20 Hz high-pass (type 5, frequency index 0, Q
// parameter 7), unrounded: its 16-bit words at shift 1 lie within a step
// of the section's, but for a1, which the helper takes a step further off
// (rounded, the two denominator words sum to 16384, a pole on z = 1). On
// full-scale noise the section keeps to the exact section (worked out in
// long double) within -120 dB (a float biquad with the same words leaves
// -72 dB); the same samples whatever the page split, and Reset clears its
// history.
TEST(ClipDcHighPass, TheHelpersSecondOrderTwentyHertzHighPassUnrounded)
{
    int16_t c[5] = {};
    up_SetIIR(44100, 2, 1, 1, 5, 0, 64, 7, c);
    sef::ClipDcHighPass hp;
    const double step = 1.0 / 16384.0;
    EXPECT_NEAR(hp.B0(), c[0] * step, step);
    EXPECT_NEAR(-2.0 * hp.B0(), c[1] * step, step);
    EXPECT_NEAR(hp.A1(), (c[3] + 1) * step, step);
    EXPECT_EQ(c[3] + 1 + c[4], 16384);
    EXPECT_NEAR(hp.A2(), c[4] * step, step);

    std::vector<float> x(44100);
    uint32_t seed = 7u;
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>((seed >> 8) * (1.0 / 8388608.0) - 1.0);
    }
    std::vector<float> got(x);
    for (size_t at = 0, len = 1; at < got.size(); at += len, len = len % 64 + 7) {
        const int n = static_cast<int>(std::min(len, got.size() - at));
        hp.Process(got.data() + at, got.data() + at, n);
    }
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double err = 0.0, sig = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const long double y = hp.B0() * (x[i] - 2.0L * x1 + x2) + hp.A1() * y1 + hp.A2() * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = y;
        err += std::pow(double(got[i] - y), 2.0);
        sig += double(x[i]) * x[i];
    }
    EXPECT_LT(10.0 * std::log10(err / sig), -120.0);

    hp.Reset();
    std::vector<float> again(x);
    hp.Process(again.data(), again.data(), static_cast<int>(again.size()));
    EXPECT_EQ(again, got);
}

// An offset moving at f Hz is taken down (f / 20)^2 well below 20 Hz, and
// a constant to nothing; from 40 Hz up (a five-string bass's low B is 31
// Hz, a guitar's low E 82 Hz) it passes within 0.3 dB, closer than one
// first-order 20 Hz section (1 dB at 40 Hz).
TEST(ClipDcHighPass, SecondOrderSlopeBelowTwentyHertz)
{
    struct Row {
        double f, lo, hi; // the gain's bounds, dB
    };
    const Row rows[] = {
        {1.0, -53.0, -51.0},  {2.0, -41.0, -39.0}, {5.0, -25.0, -23.3}, {10.0, -13.0, -11.7},
        {20.0, -3.5, -2.7},   {40.0, -0.35, -0.2}, {82.0, -0.1, 0.05},  {1000.0, -0.01, 0.01},
    };
    for (const Row& r : rows) {
        const double g = dcSineGainDb(r.f, [&](std::vector<float>& x) {
            sef::ClipDcHighPass hp;
            hp.Process(x.data(), x.data(), static_cast<int>(x.size()));
        });
        EXPECT_GE(g, r.lo) << r.f << " Hz";
        EXPECT_LE(g, r.hi) << r.f << " Hz";
        if (r.f <= 5.0) {
            EXPECT_NEAR(g, 40.0 * std::log10(r.f / 20.0), 0.5) << r.f << " Hz";
        }
    }
    // A constant leaves nothing: the numerator words cancel exactly.
    sef::ClipDcHighPass hp;
    std::vector<float> dc(44100, 0.5f);
    hp.Process(dc.data(), dc.data(), static_cast<int>(dc.size()));
    EXPECT_LT(std::fabs(dc.back()), 1e-7f);
    EXPECT_GT(dc.front(), 0.49f);
}
