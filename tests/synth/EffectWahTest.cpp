// The wah family (auto, touch and pedal wahs, with and without drive): its
// programs through a recording context, its module on its own and every
// variation row it serves through the block cores.

#include "EffectPages.h"
#include "EffectSendRecorder.h"
#include "synth/effects/modules/sef_mcd_wdd.h"
#include "synth/effects/modules/sef_mcd_wdst.h"
#include "synth/effects/programs/up_wdst.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace keff::dmi::up;

namespace {

struct LfoLog {
    std::vector<uint32_t> words;
    int resets = 0;
} g_lfo;

// The recording context with the LFO sends recorded too.
struct WahContext : SendRecorder {
    uint32_t lfoImage[6] = {};
    explicit WahContext(uint8_t type, uint8_t blockKind = 2) : SendRecorder(u5m_WdstList, type, blockKind)
    {
        g_lfo = LfoLog();
        ctx.lfoImage = lfoImage;
        ctx.uS_SendLfo = [](UP_CBlock_s* c, uint8_t, uint16_t, const uint8_t*) {
            g_lfo.words.push_back(c->lfoImage[0]);
        };
        ctx.uS_SendLfoReset = [](UP_CBlock_s*) { ++g_lfo.resets; };
        for (int i = 0; i < 16; ++i)
            ctx.Uprm[i] = 64;
        ctx.Hprm[0] = 64;
        ctx.Hprm[1] = 11;
        ctx.Hprm[3] = 64;
        ctx.Hprm[4] = 10;
    }
    // The constant set applied as the block applies it.
    void constants()
    {
        UP_ConstPrm_s c;
        u5m_WdstList.GetConstPrm(&ctx, &c);
        for (int k = 0; k < c.lfoCount; ++k)
            lfoImage[c.lfos[k].lfo] = c.lfos[k].word;
    }
};

TEST(WdstProgram, ResonanceAndSweepRange)
{
    struct Case {
        uint16_t value;
        int16_t q;
    };
    const Case resonance[] = {{10, -32768}, {11, static_cast<int16_t>(-327680 / 11)}, {120, -2730}};
    for (const Case& c : resonance) {
        WahContext r(0);
        r.ctx.Uprm[3] = c.value;
        r.run(1, 3);
        EXPECT_EQ(r.rec.coef(0x35), c.q) << c.value;
        EXPECT_EQ(r.rec.coef(0x39), c.q) << c.value;
    }
    for (uint16_t depth : {0, 127}) {
        WahContext r(0);
        r.ctx.Uprm[1] = depth;
        r.ctx.Uprm[2] = 0;
        r.run(1, 2);
        EXPECT_EQ(r.rec.coef(0x25), 0x1F45);
        EXPECT_EQ(r.rec.coef(0x24), depth == 0 ? 0 : 0x7FFF - 0x1F45);
        r.ctx.Uprm[2] = 127;
        r.run(1, 1);
        EXPECT_EQ(r.rec.coef(0x25), 32746);
    }
    WahContext v(0);
    v.ctx.blockVariant = 1;
    v.ctx.Uprm[2] = 10;
    v.run(1, 2);
    EXPECT_EQ(v.rec.coef(0x25), 0x1A4B + ((0x0CCD * 10) >> 4));
}

TEST(WdstProgram, DriveRoutesTheWetPair)
{
    for (uint16_t drive : {0, 40}) {
        WahContext r(0);
        r.ctx.Uprm[10] = drive;
        r.ctx.Uprm[9] = 100;
        r.run(1, 10);
        const int16_t w = up_GetWetCoe(0, 100, 64, 2);
        EXPECT_EQ(r.rec.coef(0x58), drive == 0 ? w : 0);
        EXPECT_EQ(r.rec.coef(0x5B), drive == 0 ? w : 0);
        EXPECT_EQ(r.rec.coef(0x59), drive == 0 ? 0 : w);
        EXPECT_EQ(r.rec.coef(0x5C), drive == 0 ? 0 : w);
        EXPECT_EQ(r.rec.coef(0x1E), 0x05A8);
    }
    // blockVariant 1: the plain programs drive nothing and list no drive.
    WahContext r(0);
    r.ctx.blockVariant = 1;
    r.ctx.Uprm[10] = 100;
    r.run(1, 10);
    EXPECT_EQ(r.rec.coef(0x59), 0);
    UP_PrmInfo_s info;
    u5m_WdstList.PrmInfo(&r.ctx, 0, &info);
    EXPECT_EQ(info.ids[10], 0xA3);
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 0, 10), 0);
    r.ctx.blockVariant = 0;
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 0, 10), 127);
    // The restart-mode limit code.
    r.ctx.typeIndex = 7;
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 0, 15), 0);
    r.ctx.blockVariant = 1;
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 0, 15), 2);
    // Hidden limits by set.
    r.ctx.typeIndex = 1;
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 2, 6), 15);
    r.ctx.typeIndex = 2;
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 2, 6), 0);
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 2, 5), 19);
    EXPECT_EQ(u5m_WdstList.VarPrmInfo(&r.ctx, 3, 3), 40);
}

TEST(WdstProgram, AutoWahLfoAndEvents)
{
    // A full initialise of the tempo type keeps the wave bit of the constant
    // word and replaces only the low ten bits of the frequency half.
    WahContext r(7);
    r.lfoImage[0] = 0x12340400u | 0x03FFu;
    r.ctx.Uprm[0] = 10;
    r.run(0);
    const uint16_t f = up_CnvTempoNoteToTgmRegHz(1200, 10);
    EXPECT_EQ(r.lfoImage[0], 0x12340400u | (f & 0x3FFu));
    EXPECT_EQ(r.ctx.dataQueryHook, &u5m_WdstGetModPositionData);
    r.ctx.Uprm[15] = 1;
    r.run(20, 13);
    EXPECT_EQ(g_lfo.resets, 0);
    r.run(20, 12);
    EXPECT_EQ(g_lfo.resets, 1);
    r.ctx.tempo = 600;
    r.run(20, 11);
    EXPECT_EQ(r.lfoImage[0] & 0x3FFu, up_CnvTempoNoteToTgmRegHz(600, 10) & 0x3FFu);
    // The free auto wah ignores the events.
    WahContext a(0);
    a.ctx.Uprm[15] = 1;
    a.run(20, 12);
    a.run(20, 11);
    EXPECT_EQ(g_lfo.resets, 0);
    EXPECT_TRUE(g_lfo.words.empty());
    a.ctx.Uprm[0] = 90;
    a.run(1, 0);
    ASSERT_EQ(g_lfo.words.size(), 1u);
    uint16_t half = 0;
    up_SetLfo(1, 90, 0, &half);
    EXPECT_EQ(g_lfo.words[0] & 0xFFFFu, half);
}

TEST(WdstProgram, TouchWahs)
{
    // Sensitivity, blockVariant 0: linear at 0x13.
    WahContext t(1);
    t.ctx.Uprm[0] = 127;
    t.run(1, 0);
    EXPECT_EQ(t.rec.coef(0x13), 16383);
    EXPECT_EQ(t.rec.coef(0x23), 0x7FFF);
    WahContext t5(5);
    t5.ctx.Uprm[0] = 10;
    t5.run(1, 0);
    EXPECT_EQ(t5.rec.coef(0x23), 0x5000);
    // blockVariant 1: the knee at 32 and the saturating scale.
    struct Knee {
        uint16_t s;
        int16_t gain, scale;
    };
    const Knee knees[] = {{32, 4352, 11520}, {33, 4356, 11880}, {91, (9 * 91 + 0x20E0) >> 1, 32760},
                          {92, (9 * 92 + 0x20E0) >> 1, 0x7FFF}};
    for (const Knee& k : knees) {
        WahContext v(1);
        v.ctx.blockVariant = 1;
        v.ctx.Uprm[0] = k.s;
        v.run(1, 0);
        EXPECT_EQ(v.rec.coef(0x13), k.gain) << k.s;
        EXPECT_EQ(v.rec.coef(0x23), k.scale) << k.s;
    }
    // The envelope input pair from driveRef, scaled on an insertion block.
    for (uint8_t kind : {1, 2}) {
        WahContext w(1, kind);
        w.run(0);
        int16_t L = up_GetLvlCoe(68, 1);
        if (kind != 1)
            L = static_cast<int16_t>(static_cast<float>(L) * 0.70710677f);
        EXPECT_EQ(w.rec.coef(0x0E), L);
        EXPECT_EQ(w.rec.coef(0x0F), L);
        EXPECT_EQ(w.rec.coef(0x14), 0); // ENV of type 1
        EXPECT_EQ(w.rec.coef(0x17), 0x7FFF);
    }
    // Release 52 and 67 of the overdrive touch wahs.
    for (uint16_t rel : {52, 67}) {
        WahContext o(6);
        o.ctx.Uprm[15] = rel;
        o.run(1, 15);
        const uint16_t r = rel == 52 ? 0x7F61 : 0x7FFE;
        EXPECT_EQ(o.rec.coef(0x14), static_cast<int16_t>(r));
        EXPECT_EQ(o.rec.coef(0x19), static_cast<int16_t>(static_cast<uint16_t>(-2 * r)));
        o.run(2, 6);
        EXPECT_TRUE(o.rec.sends.empty());
    }
    // Type 4: the plain touch wah at drive level 48, unless blockVariant is 1.
    WahContext p4(4);
    p4.ctx.Uprm[10] = 50;
    p4.run(1, 10);
    int16_t rec[3] = {};
    up_SetDstDrive(50, 48, 2, 68, rec);
    EXPECT_EQ(p4.rec.coef(0x48), rec[2]);
    p4.run(2, 6);
    EXPECT_EQ(p4.rec.coef(0x14), 0x7FFF);
    EXPECT_EQ(p4.rec.coef(0x19), 16);
}

TEST(WdstProgram, PedalWahs)
{
    for (uint8_t type : {10, 11}) {
        WahContext r(type);
        r.constants();
        r.ctx.Uprm[0] = 127;
        r.run(0);
        EXPECT_EQ(r.rec.coef(0x22), 16383);
        EXPECT_EQ(g_lfo.resets, 1);                // the LFO stops at every full initialise
        EXPECT_EQ(r.lfoImage[0] >> 16, 0x0400u);   // the constant wave half
        uint16_t half = 0;
        up_SetLfo(1, 0, 0, &half);
        EXPECT_EQ(r.lfoImage[0] & 0xFFFFu, half);
        r.run(20, 11);
        EXPECT_TRUE(r.rec.sends.empty());
    }
    for (uint8_t t = 13; t < 20; ++t) {
        WahContext r(t);
        r.run(0);
        EXPECT_TRUE(r.rec.sends.empty());
    }
}

// ---- The module ----

using WahRig = WorkModuleRig<sef::McdU5mWdst>;

std::vector<float> tone(int n, float amp)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = amp * std::sin(0.07f * static_cast<float>(i));
    return v;
}

TEST(WdstModule, SilenceAndThePedalCoefficient)
{
    WahRig g;
    std::vector<float> ol, orr;
    g.run(tone(2048, 0.9f), tone(2048, -0.5f), ol, orr);
    for (size_t i = 0; i < ol.size(); ++i)
        ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
    // Envelope scale and LFO amount 0: the coefficient is offset^4 + final
    // offset, whatever the input; a negative offset gives the same.
    for (short offset : {static_cast<short>(0x4000), static_cast<short>(-0x4000)}) {
        WahRig w;
        w.m.SetCoef(0x4000, 14);
        w.m.SetCoef(0x7FFF, 19);
        w.m.SetCoef(offset, 37);
        w.m.SetCoef(128, 40);
        w.run(tone(256, 0.9f), tone(256, 0.9f), ol, orr);
        for (int i = 0; i < 64; ++i)
            EXPECT_FLOAT_EQ(w.m.coefficients()[i], 0.0625f + 128.0f / 32768.0f);
    }
}

TEST(WdstModule, WahOutputAndDistortionPath)
{
    WahRig g;
    // Input gain 1, wah out 1 (16 r88 r94), Q from resonance 40, a fixed coefficient.
    const std::pair<int, int> regs[] = {{0, 0x2000}, {7, 0x2000}, {3, 0x4000}, {6, 0x2000}, {10, 0x4000},
                                        {13, 0x2000}, {37, 0x6000}, {53, -8192}, {57, -8192}, {88, 0x1000},
                                        {91, 0x1000}, {94, 0x4000}, {95, 0x4000}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    std::vector<float> ol, orr;
    g.run(tone(8192, 0.3f), tone(8192, 0.3f), ol, orr);
    float peak = 0.0f;
    for (size_t i = 4096; i < ol.size(); ++i) {
        ASSERT_TRUE(std::isfinite(ol[i]));
        ASSERT_EQ(ol[i], orr[i]);
        peak = std::max(peak, std::fabs(ol[i]));
    }
    EXPECT_GT(peak, 0.01f);
}

// ---- The wah, distortion and delay family ----

struct WddContext : SendRecorder {
    explicit WddContext(uint8_t type, uint8_t blockKind = 2, uint8_t driveRef = 68)
        : SendRecorder(u5m_WddList, type, blockKind, driveRef)
    {
        for (int i = 0; i < 16; ++i)
            ctx.Uprm[i] = 64;
        ctx.Hprm[0] = 64;
    }
};

TEST(WddProgram, DriveSwitchAndDryTrim)
{
    struct Case {
        uint16_t drive, word;
        int32_t trim;
    };
    const Case cases[] = {{0, 0x2800, 67}, {1, 0x3600, 64}, {127, 0x3600, 64}};
    for (const Case& c : cases) {
        WddContext r(0);
        r.ctx.Uprm[3] = c.drive;
        r.ctx.Uprm[9] = 80;
        r.run(1, 3);
        EXPECT_EQ(r.rec.mcode, (std::vector<std::vector<int>>{{88, 0, c.word}, {91, 0, c.word}})) << c.drive;
        EXPECT_EQ(r.rec.coef(0x5A), up_GetWetCoe(0, 48, c.trim, 2)) << c.drive;
        EXPECT_EQ(r.rec.coef(0x53), up_GetWetCoe(0, 48, c.trim, 2)) << c.drive;
        EXPECT_EQ(r.rec.coef(0x52), up_GetWetCoe(0, 80, 64, 1));
        EXPECT_EQ(r.rec.sends.back().reg, 0x53); // the delay mix closes the group
    }
    // A send connection ignores the dry/wet value.
    WddContext s(0, 1);
    s.ctx.Uprm[3] = 0;
    s.run(2, 0);
    EXPECT_EQ(s.rec.coef(0x5A), up_GetWetCoe(0, 1, 67, 2));
    EXPECT_EQ(s.rec.coef(0x19), 0x3FFF);
    EXPECT_EQ(s.rec.coef(0x11), up_GetLvlCoe(64, 1));
}

TEST(WddProgram, EnvelopeGroups)
{
    // Release 52 and 67.
    WddContext r(0);
    r.ctx.Uprm[13] = 52;
    r.run(1, 13);
    ASSERT_EQ(r.rec.sends.size(), 4u);
    EXPECT_EQ(r.rec.coef(0x17), static_cast<int16_t>(0x7F61));
    EXPECT_EQ(r.rec.coef(0x40), static_cast<int16_t>(0x7F61));
    EXPECT_EQ(r.rec.coef(0x42), 0x009F);
    EXPECT_EQ(r.rec.coef(0x3F), 0);
    r.ctx.Uprm[13] = 67;
    r.run(1, 13);
    EXPECT_EQ(r.rec.coef(0x17), static_cast<int16_t>(0x7FFE));
    // Resonance and cutoff.
    r.ctx.Uprm[12] = 10;
    r.run(1, 12);
    EXPECT_EQ(r.rec.coef(0x4E), -32768);
    r.ctx.Uprm[12] = 120;
    r.run(1, 12);
    EXPECT_EQ(r.rec.coef(0x4E), -2730);
    r.ctx.Uprm[11] = 0;
    r.run(1, 11);
    EXPECT_EQ(r.rec.coef(0x49), 0x1F45);
    r.ctx.Uprm[11] = 127;
    r.run(1, 11);
    EXPECT_EQ(r.rec.coef(0x49), 32746);
}

// At the raised drive reference the sensitivity coefficient would pass 16
// bits above a sensitivity of 80: it saturates instead of wrapping.
TEST(WddProgram, SensitivitySaturates)
{
    struct Case {
        uint8_t driveRef;
        uint16_t sens;
        int16_t expected;
    };
    const float p68 = up_Tables().powFil[28];
    const Case cases[] = {{64, 0, 0},
                          {64, 127, 32766},
                          {68, 80, static_cast<int16_t>(static_cast<float>(258 * 80) * p68)},
                          {68, 81, 32767},
                          {68, 127, 32767}};
    for (const Case& c : cases) {
        WddContext r(0, 2, c.driveRef);
        r.ctx.Uprm[10] = c.sens;
        r.run(1, 10);
        EXPECT_EQ(r.rec.coef(0x16), c.expected) << int(c.driveRef) << " " << c.sens;
        EXPECT_EQ(r.rec.coef(0x47), 0x7FFF);
    }
    // blockVariant 1: the two pieces meet at 32.
    WddContext v(0, 2, 64);
    v.ctx.blockVariant = 1;
    v.ctx.Uprm[10] = 32;
    v.run(1, 10);
    EXPECT_EQ(v.rec.coef(0x16), 144 * 32 + 4096);
    v.ctx.Uprm[10] = 33;
    v.run(1, 10);
    EXPECT_EQ(v.rec.coef(0x16), 9 * 33 - 288 + 8704);
    EXPECT_EQ(v.rec.coef(0x47), 33 * 360);
}

TEST(WddProgram, DelaysAndTempo)
{
    WddContext r(0);
    r.adrsImage[28] = 77;
    r.ctx.Uprm[0] = 250;
    r.ctx.Uprm[1] = 127;
    r.run(0);
    const uint32_t x = 77 + up_CalDly10(44100, 250);
    for (uint16_t reg : {0x03, 0x45, 0x48, 0x4B})
        EXPECT_EQ(r.rec.adrs(reg), std::vector<uint32_t>{x}) << reg;
    EXPECT_EQ(r.rec.coef(0x51), 15750);
    EXPECT_EQ(r.ctx.batchFlag, 0);
    r.run(20, 11);
    EXPECT_TRUE(r.rec.sends.empty());

    WddContext t(2);
    t.ctx.Uprm[0] = 12;
    t.run(0);
    uint32_t o[3];
    up_SetTempoDelay(44100, 1200, 131072, 12, 64, 64, o);
    EXPECT_EQ(t.rec.adrs(0x45), std::vector<uint32_t>{o[0]});
    // The full initialise applies the tempo delay at once, never silencing the delay mix.
    EXPECT_GE(t.rec.count(0x52), 1);
    for (const Send& s : t.rec.sends)
        EXPECT_FALSE(!s.address && s.reg == 0x52 && s.value == 0);
    t.run(1, 7);
    ASSERT_EQ(t.rec.sends.size(), 2u);
    EXPECT_EQ(t.rec.coef(0x52), 0);
    EXPECT_EQ(t.rec.coef(0x53), 0);
    t.rec.sends.clear();
    t.tick();
    EXPECT_EQ(t.rec.adrs(0x4B), std::vector<uint32_t>{o[1]});
    EXPECT_EQ(t.rec.coef(0x52), up_GetWetCoe(0, 64, 64, 1));
    for (uint8_t type : {4, 5}) {
        WddContext n(type);
        n.run(0);
        EXPECT_TRUE(n.rec.sends.empty());
        EXPECT_EQ(u5m_WddList.TypInfo(&n.ctx, 0), type == 4 ? 0xF304 : 0xF305);
        EXPECT_EQ(u5m_WddList.VarPrmInfo(&n.ctx, 0, 0), 29721);
    }
}

using WddRig = DelayModuleRig<sef::McdU5mWdd>;

TEST(WddModule, DriveSwitchByMicrocodeWord)
{
    WddRig g;
    EXPECT_FALSE(g.m.distortionOn());
    g.m.SendMcode16bitData(88, 1, 0x3600);
    EXPECT_FALSE(g.m.distortionOn());
    g.m.SendMcode16bitData(90, 0, 0x3600);
    EXPECT_FALSE(g.m.distortionOn());
    g.m.SendMcode16bitData(91, 0, 0x3600);
    EXPECT_TRUE(g.m.distortionOn());
    g.m.SendMcode16bitData(88, 1, 0x2800);
    EXPECT_TRUE(g.m.distortionOn());
    g.m.SendMcode16bitData(88, 0, 0x28FF);
    EXPECT_FALSE(g.m.distortionOn());
    g.m.SendMcode16bitData(88, 0, 0x2900);
    EXPECT_TRUE(g.m.distortionOn());
    g.m.Reset();
    EXPECT_TRUE(g.m.distortionOn()); // the switch survives a reset

    // With the switch off the clipper is bypassed: its gains change nothing.
    std::vector<std::vector<float>> outs;
    for (bool on : {false, true}) {
        for (short dwn : {static_cast<short>(0x7FFF), static_cast<short>(0x1000)}) {
            WddRig w;
            const std::pair<int, int> regs[] = {{0, 0x2000}, {17, 0x4000}, {3, 0x4000}, {6, 0x2000}, {73, 0x6000},
                                                {78, -8192}, {25, 0x2000}, {28, 0x4000}, {31, 0x4000}, {33, 0x0800},
                                                {34, 0x0080}, {35, 0x0800}, {40, 0x7FFF}, {50, 0x4000}, {55, 0x4000},
                                                {60, 0x0800}, {88, 0x1000}, {94, 0x4000}};
            for (const auto& r : regs)
                w.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
            w.m.SetCoef(dwn, 45);
            if (on)
                w.m.SendMcode16bitData(88, 0, 0x3600);
            std::vector<float> ol, orr;
            w.run(tone(4096, 0.4f), tone(4096, 0.0f), ol, orr);
            outs.push_back(ol);
        }
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_NE(outs[2], outs[3]);
    float peak = 0.0f;
    for (float v : outs[0])
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f);
}

TEST(WddModule, SilenceAndTheCentreTap)
{
    {
        WddRig g;
        std::vector<float> ol, orr;
        g.run(tone(2048, 0.9f), tone(2048, 0.5f), ol, orr);
        for (size_t i = 0; i < ol.size(); ++i)
            ASSERT_TRUE(ol[i] == 0.0f && orr[i] == 0.0f) << i;
    }
    WddRig g;
    // The pre-wah mono sum into the delay; taps RA1 left, RA2 both, RA3 right.
    const std::pair<int, int> regs[] = {{0, 0x2000}, {10, 0x2000}, {3, 0x4000}, {6, 0x2000}, {13, 0x4000},
                                        {16, 0x2000}, {17, 0x4000}, {83, 0x4000}, {84, 0x2000}, {85, 0x2000},
                                        {86, 0x2000}, {87, 0x2000}, {89, 0x4000}, {92, 0x4000}, {94, 0x7FFF},
                                        {95, 0x7FFF}};
    for (const auto& r : regs)
        g.m.SetCoef(static_cast<short>(r.second), static_cast<unsigned short>(r.first));
    g.m.SetAdrs(0, 84);
    g.m.SetAdrs(5, 69);
    g.m.SetAdrs(15, 72);
    g.m.SetAdrs(25, 75);
    std::vector<float> z(1024, 0.0f), ol, orr;
    g.run(z, z, ol, orr);
    std::vector<float> x(256, 0.0f);
    x[0] = 0.5f;
    g.run(x, std::vector<float>(256, 0.0f), ol, orr);
    std::vector<int> left, right;
    for (int i = 0; i < 256; ++i) {
        if (std::fabs(ol[i]) > 1e-6f)
            left.push_back(i);
        if (std::fabs(orr[i]) > 1e-6f)
            right.push_back(i);
    }
    EXPECT_EQ(left, (std::vector<int>{5, 15}));
    EXPECT_EQ(right, (std::vector<int>{15, 25}));
}

} // namespace
