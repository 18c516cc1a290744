// The distortion plus rotary speaker family: its six programs through a
// recording context, and the rotary-with-drive module alone.

#include "EffectRecording.h"

#include "synth/effects/keff_dmi.h"

#include "synth/effects/modules/sef_mcd_drot.h"
#include "synth/effects/programs/up_cdd_tables.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace keff::dmi::up;

namespace {

struct Drot : RecordingContext {
    explicit Drot(uint8_t type, uint8_t blockKind = 2) : RecordingContext(u5m_DrotList, type, blockKind)
    {
        ctx.sampleRate = 44100;
        ctx.driveRef = 68;
        uint16_t u[32] = {}, h[32] = {};
        for (int i = 0; i < 16; ++i)
            u[i] = 30;
        h[0] = 64;
        setParameters(u, h);
    }
    std::vector<uint16_t> coefRegs() const
    {
        std::vector<uint16_t> v;
        for (const Send& s : sends)
            if (!s.address)
                v.push_back(s.reg);
        return v;
    }
    // The values a filter design sends.
    std::vector<int64_t> values(const std::vector<uint16_t>& regs)
    {
        std::vector<int64_t> v;
        for (uint16_t reg : regs)
            v.push_back(coef[reg]);
        return v;
    }
};

std::vector<int64_t> design(int order, int s, int type, int freq, int gain, int q)
{
    int16_t c[8] = {};
    up_SetIIR(44100, order, s, s, type, freq, gain, q, c);
    return std::vector<int64_t>(c, c + (order == 1 ? 3 : 5));
}

const std::vector<uint16_t> kF0 = {8, 6, 7}, kF1 = {11, 9, 10}, kF2 = {16, 12, 13, 14, 15},
                            kF3 = {36, 32, 33, 34, 35}, kF4 = {41, 37, 38, 39, 40}, kF5 = {46, 42, 43, 44, 45},
                            kF6 = {59, 55, 56, 57, 58}, kF7 = {64, 60, 61, 62, 63}, kF8 = {75, 71, 72, 73, 74},
                            kF9 = {80, 76, 77, 78, 79};

TEST(DrotProgram, CrossoverOfTheTwoWayTypes)
{
    const struct {
        uint8_t type;
        int x1, x2, q2;
    } rows[] = {{3, 12, 17, 15}, {4, 15, 13, 13}, {5, 15, 13, 13}};
    for (const auto& row : rows) {
        Drot r(row.type);
        r.initialise();
        r.user(10, 14);
        EXPECT_EQ(r.coefRegs().size(), 10u);
        EXPECT_EQ(r.values(kF6), design(2, 1, 4, row.x1, 64, 10)) << int(row.type);
        EXPECT_EQ(r.values(kF8), design(2, 1, 5, row.x2, 64, row.q2)) << int(row.type);
    }
}

TEST(DrotProgram, DepthOfTheOneRotorTypes)
{
    Drot r(0);
    r.initialise();
    r.user(1, 127);
    int16_t ad, pd1, pd2;
    up_SetLfoad(127, &ad);
    up_SetLfopd(127 >> 5, &pd1);
    up_SetLfopd(127 / 15, &pd2);
    EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{1, 18, 48, 66, 0, 17, 47, 65}));
    EXPECT_EQ(r.values({1, 18, 48, 66}), std::vector<int64_t>(4, ad));
    EXPECT_EQ(r.values({0, 17}), std::vector<int64_t>(2, pd1));
    EXPECT_EQ(r.values({47, 65}), std::vector<int64_t>(2, pd2));
    EXPECT_NE(pd1, pd2);

    // The two-way types: path A on lanes 0 and 2, path B on lanes 1 and 3.
    Drot two(3);
    two.initialise();
    two.user(1, 100);
    EXPECT_EQ(two.coefRegs(), (std::vector<uint16_t>{1, 48, 0, 47}));
    up_SetLfopd(100 >> 2, &pd1);
    EXPECT_EQ(two.coef[47], pd1);
    two.user(2, 100);
    EXPECT_EQ(two.coefRegs(), (std::vector<uint16_t>{18, 66, 17, 65}));
    up_SetLfopd(100 >> 3, &pd2);
    EXPECT_EQ(two.coef[65], pd2);
}

TEST(DrotProgram, DryWetAndBalance)
{
    for (uint8_t kind : {2, 1}) {
        Drot r(1, kind);
        r.ctx.Uprm[9] = 100;
        r.ctx.Hprm[0] = 70;
        r.initialise();
        const int w = kind == 1 ? 127 : 100;
        // The wet level is shared among the three lanes of a side.
        const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2), e = up_GetWetCoe(0, w, 70, 2) / 3;
        EXPECT_EQ(r.values({89, 86, 87, 88, 94, 91, 92, 93}), (std::vector<int64_t>{d, e, e, e, d, e, e, e}));
        EXPECT_EQ(r.ctx.sendModeFlag, kind == 1 ? 1 : 0);
        r.hidden(0, 60);
        EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{89, 86, 87, 88, 94, 91, 92, 93}));
    }
    // The two-way types: the hidden level re-sends the balance, always at
    // level 64; the dry/wet parameter only sets the send-mode flag.
    for (uint8_t kind : {2, 1}) {
        Drot r(4, kind);
        r.ctx.Uprm[3] = 40;
        r.initialise();
        EXPECT_EQ(r.ctx.sendModeFlag, kind == 1 ? 1 : 0);
        for (uint16_t level : {52, 76}) {
            r.hidden(0, level);
            EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{86, 93, 91, 88}));
            const int16_t a = up_GetWetCoe(0, 88, 64, 1), b = up_GetWetCoe(0, 40, 64, 1);
            EXPECT_EQ(r.values({86, 93, 91, 88}), (std::vector<int64_t>{a, a, b, b}));
        }
        r.user(9, 90);
        EXPECT_TRUE(r.sends.empty());
    }
}

TEST(DrotProgram, AmpTypesUseTheirRowOrTheirOwnSettings)
{
    const struct {
        uint8_t type, index;
        uint16_t amp;
        int f5[4]; // type, frequency, gain, Q
        int toneGain, toneQ;
    } rows[] = {
        {2, 2, 1, {10, 34, 67, 10}, 56, 15},
        {5, 12, 1, {-1}, 56, 15},
        {5, 12, 3, {10, 40, 72, 10}, 64, 7},
        {2, 2, 2, {-1}, 64, 15},
        {2, 2, 0, {-1}, 64, 7},
    };
    for (const auto& row : rows) {
        Drot r(row.type);
        r.initialise();
        r.user(row.index, row.amp);
        std::vector<int64_t> f5;
        if (row.f5[0] < 0) {
            const UP_AsimFilter_s& s = up_AsimRow(row.amp)[3];
            f5 = design(2, 4, static_cast<int>(s.type), s.freq, s.gain, s.width);
        } else {
            f5 = design(2, 4, row.f5[0], row.f5[1], row.f5[2], row.f5[3]);
        }
        EXPECT_EQ(r.values(kF5), f5) << int(row.type) << " amp " << row.amp;
        EXPECT_EQ(r.values(kF3), design(2, 1, 4, r.ctx.Uprm[14], row.toneGain, row.toneQ))
            << int(row.type) << " amp " << row.amp;
        std::vector<uint16_t> expected = kF0;
        for (const auto* list : {&kF1, &kF4, &kF5, &kF3})
            expected.insert(expected.end(), list->begin(), list->end());
        EXPECT_EQ(r.coefRegs(), expected);
    }
    // Row 1's last setting, where type 2 takes its own.
    const UP_AsimFilter_s& row1 = up_AsimRow(1)[3];
    EXPECT_EQ(row1.type, 7u);
    EXPECT_EQ(row1.freq, 38);
}

TEST(DrotProgram, UserChangesThatSendNothing)
{
    const struct {
        uint8_t type, index;
    } rows[] = {{0, 4}, {3, 4}, {5, 4}, {0, 10}, {1, 11}, {2, 12}, {0, 2}, {0, 3}, {3, 12}};
    for (const auto& row : rows) {
        Drot r(row.type);
        r.initialise();
        r.lfoSends.clear();
        r.user(row.index, 1);
        EXPECT_TRUE(r.sends.empty()) << int(row.type) << " " << int(row.index);
        EXPECT_TRUE(r.lfoSends.empty()) << int(row.type) << " " << int(row.index);
    }
}

TEST(DrotProgram, SpeedAndSpreadSetTheLfos)
{
    Drot r(3);
    r.initialise();
    r.lfoSends.clear();
    r.user(0, 60);
    EXPECT_EQ(r.lfoSends, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    // LFOs 1 and 3 run a step faster than 0 and 2.
    EXPECT_EQ((r.lfoImage[1] & 0x3FF) - (r.lfoImage[0] & 0x3FF), 64u);
    EXPECT_EQ(r.lfoImage[3] & 0x3FF, r.lfoImage[1] & 0x3FF);
    EXPECT_EQ(r.lfoImage[2] & 0x3FF, r.lfoImage[0] & 0x3FF);
    r.lfoSends.clear();
    r.user(11, 30);
    EXPECT_EQ(r.lfoSends, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}}));
    uint16_t w1[2] = {0, 0}, w2[2] = {0, 0};
    up_SetLfo(4, 34, 0, w1);
    up_SetLfo(4, 94, 0, w2);
    EXPECT_EQ(r.lfoImage[1] >> 16, w1[1]);
    EXPECT_EQ(r.lfoImage[2] >> 16, w2[1]);
}

TEST(DrotProgram, ConstantsAndInitialiseOrder)
{
    const struct {
        uint8_t type;
        int64_t c87, a81;
        uint32_t lfo0Wave;
        std::vector<uint16_t> first;
    } rows[] = {
        {0, 16384, 0, 0x0400, kF0}, {1, 16384, 0, 0x0400, kF0}, {2, 16384, 0, 0x0400, kF2},
        {3, 0, 2049, 0, kF0},       {4, 0, 2049, 0, kF0},       {5, 0, 2049, 0, kF2},
    };
    for (const auto& row : rows) {
        Drot r(row.type);
        r.initialise();
        UP_ConstPrm_s k;
        u5m_DrotList.GetConstPrm(&r.ctx, &k);
        ASSERT_EQ(k.coefCount, 21);
        ASSERT_EQ(k.adrsCount, 10);
        ASSERT_EQ(k.lfoCount, 4);
        EXPECT_EQ(k.coefs[15].reg, 87);
        EXPECT_EQ(k.coefs[15].value, row.c87) << int(row.type);
        if (row.type >= 3) { // not part of the two-way types' mix
            EXPECT_EQ(r.coef[87], 0);
        }
        EXPECT_EQ(r.adrs[81], row.a81) << int(row.type);
        EXPECT_EQ(r.lfoImage[0] >> 16, row.lfo0Wave) << int(row.type);
        EXPECT_EQ(r.lfoImage[3] >> 16, 0x0800u) << int(row.type);
        const std::vector<uint16_t> regs = r.coefRegs();
        EXPECT_EQ(std::vector<uint16_t>(regs.begin(), regs.begin() + row.first.size()), row.first) << int(row.type);
        // The tone filter comes last.
        EXPECT_EQ(std::vector<uint16_t>(regs.end() - 5, regs.end()), kF3) << int(row.type);
        EXPECT_EQ(r.ctx.batchFlag, 0);
        EXPECT_EQ(u5m_DrotList.TypInfo(&r.ctx, 0), (row.type < 3 ? 0x4501 : 0x5601) + row.type % 3);
    }
    // The drive stage's fixed filters and clip curve.
    Drot ovd(4);
    ovd.initialise();
    EXPECT_EQ(ovd.values(kF0), design(1, 1, 11, 0, 64, 0));
    EXPECT_EQ(ovd.values(kF5), design(2, 4, 2, 26, 71, 0));
    int16_t sc[13] = {};
    up_SetDstSc(104, sc);
    EXPECT_EQ(ovd.values({21, 22, 23, 24, 25, 30, 29, 28, 27, 26}), std::vector<int64_t>(sc + 3, sc + 13));
    // One-rotor equalisers go to both sides; the two-way types have only
    // the second pair.
    EXPECT_EQ(ovd.values(kF7), design(2, 4, 2, ovd.ctx.Uprm[5], ovd.ctx.Uprm[6], 0));
    Drot dst(0);
    dst.initialise();
    EXPECT_EQ(dst.values(kF6), dst.values(kF8));
    EXPECT_EQ(dst.values(kF7), dst.values(kF9));
    EXPECT_EQ(dst.values(kF6), design(2, 1, 2, dst.ctx.Uprm[5], dst.ctx.Uprm[6], 0));
    EXPECT_EQ(dst.ctx.Uprm[6], 52); // the parameters start inside their limits
}

// ---- The module ----

struct DrotRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mDrot m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> left, right;
    DrotRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    // The left input straight into delay input 1 and lane 0's tap to the
    // left output, one sample late; nothing else. Delay input 2 (silent)
    // writes at offset 0, after input 1.
    void path()
    {
        m.SetCoef(0x2000, 2);  // input level 1/4 ...
        m.SetCoef(0x7FFF, 54); // ... times 4 into the left equaliser
        m.SetCoef(0x4000, 59); // x2: f6 left passes
        m.SetCoef(0x0800, 64); // x16: f7 left passes
        m.SetCoef(0x7FFF, 82);
        m.SetCoef(0x0800, 86);
        m.SetCoef(0x7FFF, 90);
        m.SetAdrs(8, 84);
        m.SetAdrs(9, 3);
        m.SetAdrs(9, 6); // the second tap one sample further back
    }
    // Fills LFO page k with value before each page.
    void run(int samples, float value, float lfo)
    {
        synthtest::runModulePages(
            m, samples,
            [&](float* l, float* r, int) {
                std::fill(l, l + 64, value);
                std::fill(r, r + 64, value);
                for (int k = 0; k < 4; ++k)
                    std::fill(work.begin() + 64 * k, work.begin() + 64 * (k + 1), lfo);
            },
            left, right);
    }
};

TEST(DrotModule, SilentWhenEverythingIsZero)
{
    DrotRig rig;
    rig.run(2048, 0.5f, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(DrotModule, AmplitudeDepthFollowsTheLfo)
{
    // Amplitude depth 1 (0x7FFF): an LFO of -1 silences the lane, 0 leaves
    // it as it is, +1 doubles it. No modulation depth: a fixed delay.
    const struct {
        float lfo, gain;
    } rows[] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 2.0f}, {-0.5f, 0.5f}};
    for (const auto& row : rows) {
        DrotRig rig;
        rig.path();
        rig.m.SetCoef(0x7FFF, 1);
        rig.run(2048, 0.25f, row.lfo);
        EXPECT_NEAR(rig.left.back(), 0.25f * row.gain, 2e-4f) << row.lfo;
        EXPECT_EQ(rig.right.back(), 0.0f);
    }
}

TEST(DrotModule, DriveSignalEntersTheEqualisersAtTheConstantSetsUnity)
{
    // The drive path alone: the input mix at unity for a sound on both
    // sides (8 r2 r4 = 1/2 a side), every filter and the clipper's stages
    // passing a small signal, the drive signal into both equalisers at the
    // constant sets' 16384, the direct paths at unity, no rotor lane: a 1 kHz
    // sine comes out at its own level on each side (its word is the shift-1
    // unity, not twice it), and the input's own path into the equalisers
    // stays 4 r2 r54.
    for (bool dryPath : {false, true}) {
        DrotRig rig;
        for (unsigned reg : {2u, 3u, 4u, 5u, 90u, 95u, 89u, 94u})
            rig.m.SetCoef(0x2000, static_cast<unsigned short>(reg));
        for (unsigned reg : {8u, 11u, 16u, 36u, 41u, 59u, 75u})
            rig.m.SetCoef(0x4000, static_cast<unsigned short>(reg)); // x2: passes
        for (unsigned reg : {46u, 64u, 80u, 19u, 21u})
            rig.m.SetCoef(0x0800, static_cast<unsigned short>(reg)); // x16: passes
        rig.m.SetCoef(0x0080, 20);                                  // UP1, x256
        rig.m.SetCoef(0x7FFF, 30);                                  // MX0
        rig.m.SetCoef(0x7FFF, 31);                                  // DWN
        if (dryPath) {
            rig.m.SetCoef(0x7FFF, 54);
            rig.m.SetCoef(0x7FFF, 70);
        } else {
            rig.m.SetCoef(0x4000, 53);
            rig.m.SetCoef(0x4000, 69);
        }
        synthtest::runModulePages(
            rig.m, 8192,
            [](float* l, float* r, int first) {
                for (int i = 0; i < 64; ++i)
                    l[i] = r[i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * (first + i) / 44100.0));
            },
            rig.left, rig.right);
        double in = 0.0, outL = 0.0, outR = 0.0;
        for (size_t i = 4096; i < rig.left.size(); ++i) {
            const double x = 0.25 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 44100.0);
            in += x * x;
            outL += double(rig.left[i]) * rig.left[i];
            outR += double(rig.right[i]) * rig.right[i];
        }
        EXPECT_NEAR(10.0 * std::log10(outL / in), 0.0, 0.1) << (dryPath ? "dry" : "drive");
        EXPECT_NEAR(10.0 * std::log10(outR / in), 0.0, 0.1) << (dryPath ? "dry" : "drive");
    }
}

TEST(DrotModule, LaneReadsComeBeforeTheWrites)
{
    // A tap at the write offset returns what was written a whole memory
    // length earlier: nothing yet.
    DrotRig rig;
    rig.path();
    rig.m.SetAdrs(8, 3);
    rig.m.SetAdrs(7, 6);
    rig.run(4096, 0.25f, 0.0f);
    for (float v : rig.left)
        ASSERT_EQ(v, 0.0f);
}

TEST(DrotModule, ModulationDepthMovesTheTap)
{
    // Depth register 0 at 1/2048 of full scale: 1 sample per LFO unit. With
    // a ramp on the input the tap one sample further back reads one step
    // lower.
    DrotRig still, moved;
    for (DrotRig* rig : {&still, &moved})
        rig->path();
    moved.m.SetCoef(0x0008, 0); // 8/32768 * 2048 = 0.5 sample per unit
    synthtest::runModulePages(
        still.m, 1024, [&](float* l, float* r, int first) {
            for (int i = 0; i < 64; ++i)
                l[i] = r[i] = 1e-4f * static_cast<float>(first + i);
        },
        still.left, still.right);
    synthtest::runModulePages(
        moved.m, 1024, [&](float* l, float* r, int first) {
            for (int i = 0; i < 64; ++i)
                l[i] = r[i] = 1e-4f * static_cast<float>(first + i);
            for (int k = 0; k < 4; ++k)
                std::fill(moved.work.begin() + 64 * k, moved.work.begin() + 64 * (k + 1), 1.0f);
        },
        moved.left, moved.right);
    // Half a sample later on a ramp of 1e-4 per sample (the ramps have
    // settled by then).
    EXPECT_NEAR(still.left[1000] - moved.left[1000], 0.5e-4f, 1e-5f);
}


// ---- Through the variation core ----

TEST(DrotThroughCore, TheRotorModulatesTheLevel)
{
    // A steady sine through Dst+Rot Sp, fully wet: with modulation depth the
    // level of 10 ms windows swings with the rotor; without, it holds.
    struct Deleter {
        void operator()(keff::dmi::CCore* c) const { delete c; }
    };
    double swing[2] = {};
    for (int depth : {0, 127}) {
        std::unique_ptr<keff::dmi::CCore, Deleter> var(keff_dmi_CreateVarNew());
        ASSERT_EQ(var->SetDmiParameter(1, 0, 69), 0);
        ASSERT_EQ(var->SetDmiParameter(2, 0, 1), 0);
        const struct {
            int index, value;
        } settings[] = {{0, 100}, {1, depth}, {9, 127}, {13, 10}};
        for (const auto& p : settings)
            ASSERT_EQ(var->SetDmiParameter(3, p.index, static_cast<short>(p.value)), 0);
        std::vector<double> windows;
        float l[441], r[441];
        float* io[2] = {l, r};
        for (int w = 0; w < 200; ++w) {
            for (int i = 0; i < 441; ++i)
                l[i] = r[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 500.0 * (w * 441 + i) / 44100.0));
            var->Process(io, io, 441);
            double e = 0.0;
            for (int i = 0; i < 441; ++i)
                e += static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
            if (w >= 50)
                windows.push_back(std::sqrt(e / 882.0));
        }
        const auto mm = std::minmax_element(windows.begin(), windows.end());
        ASSERT_GT(*mm.first, 0.0) << depth;
        swing[depth ? 1 : 0] = *mm.second / *mm.first;
    }
    EXPECT_LT(swing[0], 1.05);
    EXPECT_GT(swing[1], 1.2);
}

} // namespace
