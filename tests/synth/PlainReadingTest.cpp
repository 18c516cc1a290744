// The engine's fast forms held against plain readings of their rules: filter
// stages that pass their input, coefficients worked out only on a change,
// equaliser stages left out when they are identities, and the LFO waves
// without their big table. Exact where the fast form is exact; within float
// rounding (1e-6 of the signal's peak) where only the rounding differs.

#include "synth/engine/element-units/VtgCeq.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgMix.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

using namespace ksyn::unit2;

namespace {

const bool s_plainReadingTablesBuilt = (ksyn_unit2_EnsureTables(), true);

float sat(float v)
{
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

// A page of four lanes of noise at the given level.
std::vector<float> noisePage(std::mt19937& rng, float level)
{
    std::uniform_real_distribution<float> d(-level, level);
    std::vector<float> v(kPage * 4);
    for (float& x : v)
        x = d(rng);
    return v;
}

TEST(PlainReading, LfoWavesEqualTheirTableEverywhere)
{
    for (int32_t wave = 0; wave < 5; ++wave)
        for (int32_t p = 0; p < 65536; ++p) {
            const float table = g_tblWav[wave * 65536 + p];
            const float fast = ksyn_unit2_LfoWave(wave, p);
            ASSERT_EQ(std::memcmp(&table, &fast, sizeof table), 0) << "wave " << wave << " phase " << p;
        }
}

TEST(PlainReading, ScalingByInversePowersEqualsDividingByPowers)
{
    // The level, pitch, loop-tune and resonance conversions divide a table
    // value by 2^n; they multiply by 2^-n instead: the same number.
    const float values[] = {1.0f, 0.99983f, 0.5000001f, 3.0f, 1e-30f, 7.3e-39f, 123456.78f};
    for (int32_t n = 0; n <= 126; ++n)
        for (float x : values) {
            const float divided = x / std::exp2(static_cast<float>(n));
            const float scaled = x * ksyn_unit2_Pow2Neg(n);
            ASSERT_EQ(std::memcmp(&divided, &scaled, sizeof divided), 0) << x << " / 2^" << n;
        }
}

// One filter stage from its rule, on one lane, in single precision.
struct PlainStage {
    float band = 0, low = 0, prev = 0;
    float run(const CDcfCoef& c, float in, float inGain, float outGain)
    {
        const float x = sat(in * inGain);
        const float n = sat(prev + c.S_A * (x - prev) - c.QA * band);
        float out = c.BE * n + c.QB * band;
        const float hp = sat(n - low);
        out += c.HP * hp;
        band = sat(band + c.FA * hp);
        low = sat(low + c.FB * band);
        out += c.LP * low;
        prev = x;
        return sat((out + c.Thru * (x - out)) * outGain);
    }
};

TEST(PlainReading, CoefficientsWorkedOutOnceEqualThreeSetters)
{
    // The combined setter leaves exactly the registers the three separate
    // setters leave, for every type, through repeats and changes.
    const float cutoffs[] = {19200, 19200, 12000.5f, 12000.5f, 9600, 20400, 1200, 15000};
    const float resos[] = {0, 0, 24, 24, -100, -223, 32, 7.25f};
    const float selfs[] = {0, 0, 0, 1, 1, 1, 0, 0};
    for (int type = 0; type <= 13; ++type) {
        static float regsA[1][20][4], regsB[1][20][4];
        float in[kPage * 4] = {}, outA[kPage * 4], outB[kPage * 4];
        CDcfOvf2M a, b;
        ASSERT_TRUE(a.Initialize(regsA, 1, in, outA));
        ASSERT_TRUE(b.Initialize(regsB, 1, in, outB));
        a.SetParameter(0, float(type));
        b.SetParameter(0, float(type));
        for (size_t i = 0; i < sizeof cutoffs / sizeof cutoffs[0]; ++i) {
            a.SetParameter(1, cutoffs[i]);
            a.SetParameter(2, resos[i]);
            a.SetParameter(4, selfs[i]);
            b.SetCutoffResoSelf(cutoffs[i], resos[i], selfs[i]);
            for (int k = 2; k <= 11; ++k)
                ASSERT_EQ(a.reg(k), b.reg(k)) << "type " << type << " step " << i << " register " << k;
        }
        // A linear resonance in between is not mistaken for the last one.
        a.SetParameter(3, 1.7f);
        b.SetParameter(3, 1.7f);
        a.SetParameter(2, resos[7]);
        b.SetCutoffResoSelf(cutoffs[7], resos[7], selfs[7]);
        for (int k = 2; k <= 11; ++k)
            ASSERT_EQ(a.reg(k), b.reg(k)) << "type " << type << " register " << k;
    }
}

TEST(PlainReading, PassingStagesFollowTheStageRule)
{
    // A stage whose four lanes pass their input (thru) no longer runs the
    // filter: its output stays what the rule gives, up to rounding, with
    // gains that clip and gains that do not.
    std::mt19937 rng(7);
    const float gains[][2] = {{1, 1}, {8, 1}, {1, 0.125f}, {0.25f, 4}, {8, 0.125f}};
    for (const auto& g : gains) {
        static float regs[1][20][4];
        std::vector<float> in;
        float out[kPage * 4];
        CDcfOvf2M stage[4];
        CDcfCoef coef[4];
        PlainStage plain[4];
        in.assign(kPage * 4, 0.0f);
        for (int l = 0; l < 4; ++l) {
            ASSERT_TRUE(stage[l].Initialize(regs, l, in.data(), out));
            stage[l].SetParameter(0, float(l * 3)); // types 0, 3, 6, 9
            stage[l].SetParameter(5, 1.0f);         // thru
            stage[l].SetParameter(1, 13000.0f + 1000.0f * l);
            stage[l].SetParameter(6, g[0]);
            stage[l].SetParameter(7, g[1]);
            coef[l].SetType(float(l * 3));
            coef[l].SetThru(1.0f);
            coef[l].SetCutoff(13000.0f + 1000.0f * l);
            coef[l].SetSampleRate(44100.0f);
        }
        double worst = 0.0, peak = 0.0;
        for (int page = 0; page < 20; ++page) {
            const std::vector<float> next = noisePage(rng, 0.9f);
            std::copy(next.begin(), next.end(), in.begin());
            stage[0].ProcessPage();
            for (int j = 0; j < kPage; ++j)
                for (int l = 0; l < 4; ++l) {
                    const float expected = plain[l].run(coef[l], in[j * 4 + l], g[0], g[1]);
                    worst = std::max(worst, std::fabs(double(out[j * 4 + l]) - expected));
                    peak = std::max(peak, std::fabs(double(expected)));
                }
        }
        EXPECT_GT(peak, 0.1);
        EXPECT_LE(worst, 1e-6 * peak) << "gains " << g[0] << ", " << g[1];
    }
}

TEST(PlainReading, PassingGroupsWorkOutHeldCoefficientsWhenTheStageRunsAgain)
{
    // While all four lanes pass, a stage keeps the cutoff, resonance and
    // self oscillation it is given instead of working them out. Held
    // against a stage in a group that never passes (the same lane settings
    // otherwise): once a lane stops passing, the lane's next step, another
    // setter or a copy leaves exactly the registers the plain stage has,
    // and the two stages render the same bits.
    struct Step {
        float cutoff, reso, self;
    };
    const Step held[] = {{12000, 24, 0}, {12000, 24, 0}, {9600.5f, -100, 0}, {15000, -223, 1}, {13000, 7.25f, 0}};
    for (int type : {0, 3, 8, 12}) {
        // Group A: every lane passes. Group B: lane 1 never passes.
        static float regsA[1][20][4], regsB[1][20][4];
        float in[kPage * 4] = {}, outA[kPage * 4], outB[kPage * 4];
        CDcfOvf2M a[4], b[4];
        for (int l = 0; l < 4; ++l) {
            ASSERT_TRUE(a[l].Initialize(regsA, l, in, outA));
            ASSERT_TRUE(b[l].Initialize(regsB, l, in, outB));
            for (CDcfOvf2M* st : {&a[l], &b[l]}) {
                st->SetParameter(0, float(type));
                st->SetParameter(5, st == &b[1] ? 0.0f : 1.0f);
            }
        }
        ASSERT_TRUE(a[0].passes());
        ASSERT_FALSE(b[0].passes());
        auto sameRegisters = [&](const char* when) {
            for (int k = 2; k <= 11; ++k)
                ASSERT_EQ(a[0].reg(k), b[0].reg(k)) << "type " << type << ", " << when << ", register " << k;
        };
        for (const Step& st : held) {
            a[0].SetCutoffResoSelf(st.cutoff, st.reso, st.self);
            b[0].SetCutoffResoSelf(st.cutoff, st.reso, st.self);
        }
        // A setter works out what was held first, then applies itself.
        a[0].SetParameter(3, 1.7f);
        b[0].SetParameter(3, 1.7f);
        sameRegisters("after a setter");
        for (const Step& st : held) {
            a[0].SetCutoffResoSelf(st.cutoff, st.reso, st.self);
            b[0].SetCutoffResoSelf(st.cutoff, st.reso, st.self);
        }
        // A copy takes what was held along with the coefficients.
        CDcfOvf2M copy;
        static float regsC[1][20][4];
        float outC[kPage * 4];
        ASSERT_TRUE(copy.Initialize(regsC, 0, in, outC));
        copy.CopyCoefFrom(a[0]);
        // A lane stops passing (a key-on): the next step works out the
        // values held, and the stage runs with them.
        a[1].SetParameter(5, 0.0f);
        ASSERT_FALSE(a[0].passes());
        const Step last = held[sizeof held / sizeof held[0] - 1];
        a[0].SetCutoffResoSelf(last.cutoff, last.reso, last.self);
        b[0].SetCutoffResoSelf(last.cutoff, last.reso, last.self);
        sameRegisters("after a lane stopped passing");
        copy.SetParameter(5, 1.0f); // a setter on the copy works out what it took
        for (int k = 2; k <= 10; ++k)
            ASSERT_EQ(copy.reg(k), b[0].reg(k)) << "type " << type << ", copy, register " << k;
        std::mt19937 rng(11);
        for (int page = 0; page < 4; ++page) {
            const std::vector<float> next = noisePage(rng, 0.8f);
            std::copy(next.begin(), next.end(), in);
            a[0].ProcessPage();
            b[0].ProcessPage();
            for (int j = 0; j < kPage; ++j)
                ASSERT_EQ(outA[j * 4], outB[j * 4]) << "type " << type << " page " << page << " frame " << j;
        }
    }
}

TEST(PlainReading, RightFilterUnitTakingTheLeftStepEqualsItsOwnStep)
{
    // Two units with the same settings: one takes each parameter step
    // itself, the other takes the twin's results. They must filter alike,
    // bit for bit, through the first page, glides and moving modulation.
    struct Unit {
        std::unique_ptr<TVtgDcfCmn> cmn = std::make_unique<TVtgDcfCmn>();
        float buf[kPage * 4] = {};
        CVtgDcf unit;
    } twin, own, taking;
    T_VtgDcfUnitPrm prm{};
    prm.stage[0] = {1, 13000, 90, 24, 0, 0, true, true};
    prm.stage[1] = {9, 15000, 60, -40, -1, 0, true, true};
    for (Unit* u : {&twin, &own, &taking}) {
        ASSERT_TRUE(u->unit.Initialize(u->cmn.get(), u->buf, u->buf, 0));
        u->unit.SetKeyOn(0, 0, prm);
    }
    std::mt19937 rng(5);
    for (int page = 0; page < 80; ++page) {
        if (page == 30)
            for (Unit* u : {&twin, &own, &taking}) {
                u->unit.SetCutoff(0, 9000);
                u->unit.SetReso(1, -230);
            }
        const float ceg = 600.0f * std::sin(page * 0.3f), lfo = -300.0f * (1.0f + std::cos(page * 0.7f)),
                    offset = 150.0f;
        twin.unit.ProcessParameter(ceg, lfo, offset);
        own.unit.ProcessParameter(ceg, lfo, offset);
        taking.unit.ProcessParameterLike(twin.unit);
        const std::vector<float> in = noisePage(rng, 0.5f);
        std::copy(in.begin(), in.end(), own.buf);
        std::copy(in.begin(), in.end(), taking.buf);
        own.unit.ProcessPage();
        taking.unit.ProcessPage();
        for (int i = 0; i < kPage * 4; ++i)
            ASSERT_EQ(own.buf[i], taking.buf[i]) << "page " << page << " value " << i;
    }
}

// A cascade of three biquads from the rule, on one lane, in single precision
// and in the rule's order of terms.
struct PlainBiquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float run(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

TEST(PlainReading, IdentityEqStagesLeftOutChangeNothing)
{
    // Stage 1 shapes; stages 2 and 3 start as identities (left out) and are
    // given real coefficient sets during the note: their states must be
    // those of stages that ran all along. Bit for bit.
    uint32_t peak[5], shelf[5], identity[5] = {0x200000, 0, 0, 0, 0};
    ksyn_unit2_vtg_ceq_CalcCoef(1, 25000, 45, 0, 0, 8, 0, peak);
    ksyn_unit2_vtg_ceq_CalcCoef(0, 2000, -60, 80000, 30, 0, 0, shelf);
    auto decode = [](const uint32_t set[5], PlainBiquad& q) {
        q.b0 = ksyn_unit2_vtg_ceq_Decode(set[0]);
        q.b1 = ksyn_unit2_vtg_ceq_Decode(set[1]);
        q.a1 = ksyn_unit2_vtg_ceq_Decode(set[2]);
        q.b2 = ksyn_unit2_vtg_ceq_Decode(set[3]);
        q.a2 = ksyn_unit2_vtg_ceq_Decode(set[4]);
    };
    auto cmn = std::make_unique<TVtgCeqCmn>();
    std::vector<float> in(kPage * 4), out(kPage * 4);
    CVtgCeq eq[4];
    PlainBiquad plain[4][3];
    for (int l = 0; l < 4; ++l) {
        ASSERT_TRUE(eq[l].Initialize(cmn.get(), in.data(), out.data(), l));
        eq[l].SetKeyOn(0, peak, identity, identity);
        decode(peak, plain[l][0]);
    }
    std::mt19937 rng(11);
    for (int page = 0; page < 30; ++page) {
        if (page == 10)
            for (int l = 0; l < 4; ++l) {
                eq[l].SetCoef(1, shelf);
                decode(shelf, plain[l][1]);
            }
        if (page == 20)
            for (int l = 0; l < 4; ++l) {
                eq[l].SetCoef(2, peak);
                decode(peak, plain[l][2]);
            }
        const std::vector<float> next = noisePage(rng, 1.3f); // some beyond the clamp
        std::copy(next.begin(), next.end(), in.begin());
        eq[0].ProcessPage();
        for (int j = 0; j < kPage; ++j)
            for (int l = 0; l < 4; ++l) {
                float v = sat(in[j * 4 + l]);
                for (PlainBiquad& q : plain[l])
                    v = q.run(v);
                ASSERT_EQ(out[j * 4 + l], v) << "page " << page << " frame " << j << " lane " << l;
            }
    }
}

TEST(PlainReading, MixerWithHeldSendsEqualsItsWalkingRamp)
{
    // Four lanes on shared buses: pages with held sends (the ramp steps
    // are zero) and pages where the sends glide, against the walk of the
    // rule: the gain starts at g0 and adds its step after every frame; the
    // baseline sums and, where the processor has them, the AVX2 ones.
    for (bool baseline : {true, false}) {
        SCOPED_TRACE(baseline ? "baseline" : "widest");
        ksyn_unit2_MixUseBaseline(baseline);
        auto cmn = std::make_unique<TVtgMixCmn>();
        ksyn::sutg::CStock stock;
        std::vector<float> inL(kPage * 4), inR(kPage * 4);
        CVtgMix mix[4];
        for (int l = 0; l < 4; ++l) {
            ASSERT_TRUE(mix[l].Initialize(cmn.get(), &stock, inL.data(), inR.data(), 9, 0, l));
            const int32_t levels[8] = {3 * l, 10 + l, 40, 255, 255, 255, 255, 255};
            mix[l].SetKeyOn(0, 0, -1, -1, levels);
        }
        std::mt19937 rng(5);
        int heldPages = 0, glidingPages = 0;
        for (int page = 0; page < 60; ++page) {
            if (page == 30)
                mix[2].SetSendLevel(1, 70); // a glide of several pages
            for (CVtgMix& m : mix)
                m.ProcessParameter();
            const std::vector<float> l = noisePage(rng, 1.0f), r = noisePage(rng, 0.7f);
            std::copy(l.begin(), l.end(), inL.begin());
            std::copy(r.begin(), r.end(), inR.begin());
            stock.ClearBuffer();
            float plain[10][kPage] = {};
            bool glides = false;
            for (int d = 0; d < 4; ++d) {
                const float* g0 = cmn->regFlt[0][2 * d];
                const float* inc = cmn->regFlt[0][2 * d + 1];
                const int32_t busL = cmn->regInt[0][2 * d][0], busR = cmn->regInt[0][2 * d + 1][0];
                bool silent = true;
                for (int k = 0; k < 4; ++k) {
                    silent = silent && g0[k] == 0.0f && inc[k] == 0.0f;
                    glides = glides || inc[k] != 0.0f;
                }
                if (silent)
                    continue;
                float g[4] = {g0[0], g0[1], g0[2], g0[3]};
                for (int j = 0; j < kPage; ++j) {
                    float a[4], b[4];
                    for (int k = 0; k < 4; ++k) {
                        a[k] = inL[j * 4 + k] * g[k];
                        b[k] = inR[j * 4 + k] * g[k];
                        g[k] += inc[k];
                    }
                    // The lanes summed in pairs, as the mixer sums them.
                    plain[busL][j] += (a[0] + a[2]) + (a[1] + a[3]);
                    plain[busR][j] += (b[0] + b[2]) + (b[1] + b[3]);
                }
            }
            (glides ? glidingPages : heldPages) += 1;
            mix[0].ProcessPage();
            for (int bus = 0; bus < 10; ++bus)
                for (int j = 0; j < kPage; ++j)
                    ASSERT_EQ(stock.GetBuffer()[bus][j], plain[bus][j]) << "page " << page << " bus " << bus << " frame " << j;
        }
        EXPECT_GT(heldPages, 10);
        EXPECT_GT(glidingPages, 2);
    }
    ksyn_unit2_MixUseBaseline(false);
}

TEST(PlainReading, FourGroupsOfFilterAndEqStagesRunTogetherFollowTheirRules)
{
    // Four groups' filter stages and EQ stages rendered together (eight
    // lanes per vector where AVX2 is present, else in pairs) against the
    // rules run lane by lane: bit for bit, through saturation and a change
    // of coefficients between pages.
    uint32_t peak[5], shelf[5];
    ksyn_unit2_vtg_ceq_CalcCoef(1, 25000, 45, 0, 0, 8, 0, peak);
    ksyn_unit2_vtg_ceq_CalcCoef(0, 2000, -60, 80000, 30, 0, 0, shelf);
    for (bool baseline : {true, false}) {
        ksyn_unit2_FilterUseBaseline(baseline);
        static float dcfRegs[4][20][4], ceqRegs[4][9][4];
        static float in[4][kPage * 4], out[4][kPage * 4], eqOut[4][kPage * 4];
        CDcfOvf2M stage[4][4];
        CCeq eq[4][4];
        PlainStage plain[4][4];
        PlainBiquad plainEq[4][4];
        auto setEq = [&](int g, int l, const uint32_t set[5]) {
            PlainBiquad& q = plainEq[g][l];
            q.b0 = ksyn_unit2_vtg_ceq_Decode(set[0]);
            q.b1 = ksyn_unit2_vtg_ceq_Decode(set[1]);
            q.a1 = ksyn_unit2_vtg_ceq_Decode(set[2]);
            q.b2 = ksyn_unit2_vtg_ceq_Decode(set[3]);
            q.a2 = ksyn_unit2_vtg_ceq_Decode(set[4]);
            const float v[5] = {q.b0, q.b1, q.b2, q.a1, q.a2};
            for (int i = 0; i < 5; ++i)
                eq[g][l].SetParameter(i, v[i]);
        };
        for (int g = 0; g < 4; ++g)
            for (int l = 0; l < 4; ++l) {
                const int t = (g * 4 + l) % 13; // every type but the warped thru
                ASSERT_TRUE(stage[g][l].Initialize(&dcfRegs[g], l, in[g], out[g]));
                stage[g][l].Reset();
                stage[g][l].SetParameter(0, float(t));
                stage[g][l].SetParameter(1, 11000.0f + 600.0f * float(g * 4 + l));
                stage[g][l].SetParameter(2, float(4 * l + g) * 1.5f - 4.0f);
                stage[g][l].SetParameter(6, l == 3 ? 4.0f : 1.0f);
                stage[g][l].SetParameter(7, g == 2 ? 2.0f : 1.0f);
                plain[g][l] = PlainStage{};
                ASSERT_TRUE(eq[g][l].Initialize(&ceqRegs[g], l, out[g], eqOut[g]));
                eq[g][l].Reset();
                setEq(g, l, (g + l) % 2 ? peak : shelf);
                plainEq[g][l].x1 = plainEq[g][l].x2 = plainEq[g][l].y1 = plainEq[g][l].y2 = 0.0f;
            }
        std::mt19937 rng(23);
        for (int page = 0; page < 24; ++page) {
            if (page == 12) {
                stage[1][2].SetParameter(1, 17000.0f);
                stage[3][0].SetParameter(2, 30.0f);
                setEq(2, 1, shelf);
            }
            for (int g = 0; g < 4; ++g) {
                const std::vector<float> next = noisePage(rng, g == 1 ? 1.4f : 0.7f);
                std::copy(next.begin(), next.end(), in[g]);
            }
            CDcfOvf2M::ProcessPageFour(stage[0][0], stage[1][0], stage[2][0], stage[3][0]);
            CCeq::ProcessPageFour(eq[0][0], eq[1][0], eq[2][0], eq[3][0]);
            for (int g = 0; g < 4; ++g)
                for (int l = 0; l < 4; ++l) {
                    CDcfCoef c;
                    c.FA = stage[g][l].reg(2);
                    c.FB = stage[g][l].reg(3);
                    c.QA = stage[g][l].reg(4);
                    c.QB = stage[g][l].reg(5);
                    c.LP = stage[g][l].reg(6);
                    c.HP = stage[g][l].reg(7);
                    c.BE = stage[g][l].reg(8);
                    c.S_A = stage[g][l].reg(10);
                    c.Thru = stage[g][l].reg(11);
                    ASSERT_EQ(c.Thru, 0.0f);
                    for (int j = 0; j < kPage; ++j) {
                        const float y = plain[g][l].run(c, in[g][j * 4 + l], stage[g][l].reg(12), stage[g][l].reg(13));
                        ASSERT_EQ(out[g][j * 4 + l], y) << "page " << page << " group " << g << " lane " << l;
                        ASSERT_EQ(eqOut[g][j * 4 + l], plainEq[g][l].run(y))
                            << "page " << page << " group " << g << " lane " << l;
                    }
                }
        }
    }
    ksyn_unit2_FilterUseBaseline(false);
}

TEST(PlainReading, MixerGainsEqualTheirLevelsConvertedEveryPage)
{
    // The parameter step converts a level only when it moved: its gains
    // and steps must stay those of converting both ends of every page,
    // through held pages, send glides and a routing change's fade.
    auto cmn = std::make_unique<TVtgMixCmn>();
    ksyn::sutg::CStock stock;
    std::vector<float> inL(kPage * 4), inR(kPage * 4);
    CVtgMix mix;
    const int32_t shift = 1; // an output gain of 2
    ASSERT_TRUE(mix.Initialize(cmn.get(), &stock, inL.data(), inR.data(), 9, shift, 0));
    const int32_t levels[8] = {0, 16, 40, 255, 255, 255, 255, 255};
    mix.SetKeyOn(0, 0, -1, -1, levels);
    float before[4];
    for (int d = 0; d < 4; ++d)
        before[d] = mix.sendLevel(d) + mix.routingLevel();
    int changed = 0;
    for (int page = 0; page < 90; ++page) {
        if (page == 10)
            mix.SetSendLevel(1, 60);
        if (page == 40)
            mix.SetDevCat(2, 0);
        if (page == 70)
            mix.SetSendLevel(0, 8);
        mix.ProcessParameter();
        const bool switched = mix.routingLevel() == 15.9375f; // the connection was taken again
        for (int d = 0; d < 4; ++d) {
            const float after = mix.sendLevel(d) + mix.routingLevel();
            const float g0 = cmn->regFlt[0][2 * d][0], inc = cmn->regFlt[0][2 * d + 1][0];
            if (!switched) {
                ASSERT_EQ(g0, ksyn_unit2_mix_LevelGain(before[d]) * 2.0f) << "page " << page << " send " << d;
            }
            ASSERT_EQ(inc, (ksyn_unit2_mix_LevelGain(after) * 2.0f - g0) / float(kPage))
                << "page " << page << " send " << d;
            changed += after != before[d];
            before[d] = after;
        }
    }
    EXPECT_GT(changed, 20);
}

} // namespace
