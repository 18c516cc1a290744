// The wah family (auto, touch and pedal wahs, with and without drive): its
// programs through a recording context, its module on its own and every
// variation row it serves through the block cores.

#include "EffectRecording.h"
#include "EffectRowRender.h"
#include "effects/modules/sef_mcd_wdst.h"
#include "effects/programs/up_wdst.h"
#include "effects/up_families.h"
#include "effects/up_helpers.h"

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
struct WahContext : RecordingContext {
    uint32_t lfoImage[6] = {};
    explicit WahContext(uint8_t type, uint8_t blockKind = 2) : RecordingContext(u5m_WdstList, type, blockKind)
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

struct WahRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mWdst m{work.data()};
    WahRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    void run(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol, std::vector<float>& orr)
    {
        const int n = static_cast<int>(l.size());
        ol.resize(l.size());
        orr.resize(l.size());
        for (int done = 0; done < n; done += 64) {
            const int len = std::min(64, n - done);
            float inL[64], inR[64];
            std::copy(l.begin() + done, l.begin() + done + len, inL);
            std::copy(r.begin() + done, r.begin() + done + len, inR);
            float* in[2] = {inL, inR};
            float* out[2] = {ol.data() + done, orr.data() + done};
            m.ProcessPage(in, out, len);
        }
    }
};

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

TEST(WdstThroughTheCores, EveryVariationRowRenders)
{
    renderRows(255, 267, sef::McdKind::Wdst);
}

} // namespace
