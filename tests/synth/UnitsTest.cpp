// The element units of a channel, one at a time.

#include "synth/engine/Stock.h"
#include "synth/engine/channel-engine/Amp.h"
#include "synth/engine/channel-engine/Core.h"
#include "synth/engine/element-units/VtgCeq.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgEg.h"
#include "synth/engine/element-units/VtgLfo.h"
#include "synth/engine/element-units/VtgMix.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

using namespace ksyn::unit2;

namespace {
// These units run outside an engine: their tables are built here.
const bool s_unitsTablesBuilt = (ksyn_unit2_EnsureTables(), true);
} // namespace

namespace {

TEST(RateEnvelope, HoldAndKeyOnForms)
{
    CVtgEgCeg eg;
    ASSERT_TRUE(eg.Initialize(64));
    EXPECT_FALSE(eg.Initialize(0));
    eg.SetKeyOn(true, false, 0, 127, 127, 127, 0, 1200, 0, 0);
    EXPECT_EQ(eg.GetSegment(), 1);

    const int holdPages = static_cast<int>(50 * 0.01f * 44100.0f / 64); // hold 50: 344 pages
    eg.SetKeyOn(true, false, 50, 127, 127, 127, 600, 1200, 0, 0);
    EXPECT_EQ(eg.GetSegment(), 0);
    for (int p = 0; p < holdPages - 1; ++p) {
        eg.Process();
        ASSERT_EQ(eg.GetSegment(), 0) << p;
        ASSERT_EQ(eg.GetCurrent(), 600.0f);
    }
    eg.Process();
    EXPECT_EQ(eg.GetSegment(), 1);
    EXPECT_EQ(eg.GetHoldTime(), static_cast<int32_t>(64.0f * holdPages / 44100.0f * 100.0f));

    eg.SetKeyOn(false, false, 50, 1, 1, 1, 600, 1200, 0, 0);
    EXPECT_EQ(eg.GetSegment(), 3);
    EXPECT_EQ(eg.GetCurrent(), 0.0f);
    eg.Process();
    EXPECT_EQ(eg.GetSegment(), 4);
}

TEST(RateEnvelope, ReleaseDampAndRates)
{
    CVtgEgPeg eg;
    eg.Initialize(64);
    eg.SetKeyOn(true, false, 0, 64, 64, 64, 0, 1200, 1200, 1200);
    eg.Process();
    const float first = eg.GetCurrent();
    // Plain rate 64 steps 2^-11 per sample: 1200 x 64 x 2^-11 cents per page.
    EXPECT_NEAR(first, 1200.0f * 64.0f / 2048.0f, 1e-3);
    eg.SetDamp();
    EXPECT_EQ(eg.GetSegment(), 6);
    eg.SetKeyOff(127, 0);
    EXPECT_EQ(eg.GetSegment(), 6);
    eg.Process();
    EXPECT_EQ(eg.GetCurrent(), first); // frozen

    eg.SetKeyOn(true, false, 0, 127, 127, 127, 0, 2400, 2400, 2400);
    for (int p = 0; p < 10; ++p)
        eg.Process();
    EXPECT_EQ(eg.GetSegment(), 4);
    eg.SetKeyOff(64, 0);
    EXPECT_EQ(eg.GetSegment(), 5);
    eg.SetKeyOff(127, -1200); // restarts the release
    for (int p = 0; p < 20; ++p)
        eg.Process();
    EXPECT_EQ(eg.GetSegment(), 6);
    EXPECT_EQ(eg.GetCurrent(), -1200.0f);
}

TEST(RateEnvelope, ExpRatesAndImages)
{
    // With the exp-rate flag a filter-envelope rate of 1200 steps like plain 74.
    CVtgEgCeg ceg;
    ceg.Initialize(64);
    ceg.SetKeyOn(true, true, 0, 1200, 1200, 1200, 0, 19200, 0, 0);
    ceg.Process();
    EXPECT_NEAR(ceg.GetCurrent(), g_tblTgm3_EgRate_Nrm[74] * 64 * 1200, 1e-2);

    // A pitch-envelope exp rate of 100 uses the image with shift 7, mantissa 100.
    CVtgEgPeg peg;
    peg.Initialize(64);
    peg.SetKeyOn(true, true, 0, 100, 100, 100, 0, 19200, 0, 0);
    peg.Process();
    EXPECT_NEAR(peg.GetCurrent(), std::ldexp(1.0 + 100.0 / 128, -12) * 64 / 128 * 1200, 1e-3);
    peg.SetKeyOn(true, true, 0, 1500, 1500, 1500, 0, 19200, 0, 0);
    peg.Process();
    EXPECT_NEAR(peg.GetCurrent(), g_tblTgm3_EgRate_Nrm[88] * 64 * 1200, 1e-2);

    // A sustain rate image is taken as it stands.
    CVtgEgPeg sus;
    sus.Initialize(64);
    sus.SetSusRate(0x400 | 3 << 7 | 5);
    sus.SetKeyOn(true, false, 0, 127, 127, 127, 0, 0, 0, 0);
    for (int p = 0; p < 4; ++p)
        sus.Process();
    ASSERT_EQ(sus.GetSegment(), 4);
    sus.Set3rdLevel(1200);
    sus.Process();
    EXPECT_NEAR(sus.GetCurrent(), std::ldexp(1.0 + 5.0 / 128, -12) * 64 / 8 * 1200, 1e-3);
}

TEST(Lfo, ClockAndEnvelope)
{
    CVtgLfoCnt cnt;
    cnt.Initialize(64);
    cnt.SetFreq(100);
    EXPECT_EQ(cnt.increment(), 12173);
    cnt.SetFreq(0);
    EXPECT_EQ(cnt.increment(), 0);
    cnt.SetFreq(34453);
    EXPECT_LT(cnt.increment(), CVtgLfoCnt::s_LfoCnt_D_max);
    cnt.SetFreq(34454);
    EXPECT_EQ(cnt.increment(), CVtgLfoCnt::s_LfoCnt_D_max);
    cnt.SetKeyOn(true, 100);
    EXPECT_EQ(cnt.GetCurrent(), 0);
    EXPECT_EQ(cnt.Process(), 12173 >> 7);

    CVtgLfoEg eg;
    eg.Initialize(64);
    eg.SetKeyOn(0, 0);
    EXPECT_EQ(eg.GetCurrent(), 1.0f);
    eg.SetKeyOn(0, 10);
    EXPECT_EQ(eg.GetCurrent(), 0.0f);
    for (int p = 1; p < 68; ++p)
        ASSERT_FLOAT_EQ(eg.Process(), p / 68.0f) << p;
    EXPECT_EQ(eg.Process(), 1.0f);
    eg.SetKeyOn(5, 0); // 50 ms delay: 34 pages at zero
    for (int p = 1; p < 34; ++p)
        ASSERT_EQ(eg.Process(), 0.0f);
    EXPECT_EQ(eg.Process(), 1.0f);
}

TEST(Lfo, RandomStartsRepeatUnderASeed)
{
    auto firstPhases = [](uint32_t seed) {
        VtgRandom random(seed);
        std::vector<int32_t> phases;
        for (int i = 0; i < 4; ++i) {
            CVtgLfoCnt cnt;
            cnt.SetRandom(&random);
            phases.push_back(cnt.GetCurrent());
        }
        return phases;
    };
    EXPECT_EQ(firstPhases(7), firstPhases(7));
    EXPECT_NE(firstPhases(7), firstPhases(8));
    for (int32_t p : firstPhases(9)) {
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 65536);
    }
}

TEST(Lfo, ModulatorOutputs)
{
    // Silent waves: PM 0, AM half its depth, CM minus half its depth.
    for (int32_t wave : {16, 17}) {
        CVtgLfoPm pm;
        pm.SetKeyOn(1234, 1.0f, wave, 0, false, 600, 0, false, 0, 2400);
        EXPECT_EQ(pm.GetCurrent(), 0.0f);
        CVtgLfoAm am;
        am.Initialize(64);
        am.SetKeyOn(1234, 1.0f, wave, 0, false, 64, 127, false, 0, 255);
        EXPECT_FLOAT_EQ(am.GetCurrent(), 2.0f);
        CVtgLfoCm cm;
        cm.Initialize(64);
        cm.SetKeyOn(1234, 1.0f, wave, 0, false, 2400, 0, false, 0, 19200);
        EXPECT_FLOAT_EQ(cm.GetCurrent(), -1200.0f);
        EXPECT_EQ(cm.GetOffset(), 0.0f);
    }
    // Sine (register 4) at a quarter cycle: full positive swing.
    CVtgLfoPm pm;
    pm.SetKeyOn(16384, 1.0f, 4, 0, false, 600, 0, false, 0, 2400);
    EXPECT_FLOAT_EQ(pm.GetCurrent(), 300.0f);
    pm.SetKeyOn(16384, 1.0f, 4, 0, true, 600, 0, false, 0, 2400);
    EXPECT_FLOAT_EQ(pm.GetCurrent(), -300.0f);
    // Depth limits: clamped to the maximum, never below zero.
    pm.SetKeyOn(16384, 1.0f, 4, 0, false, 600, 0, true, 5000, 2400);
    EXPECT_FLOAT_EQ(pm.GetCurrent(), 1200.0f);
    pm.SetKeyOn(16384, 1.0f, 4, 0, false, -600, 0, false, 0, 2400);
    EXPECT_EQ(pm.GetCurrent(), 0.0f);

    // The query helpers give the wave factor and the depth apart.
    EXPECT_FLOAT_EQ(pm.GetPmLevel(16384), 0.5f);
    CVtgLfoAm am;
    am.Initialize(64);
    am.SetKeyOn(0, 0.5f, 4, 0, false, 32, 127, true, 64, 255);
    EXPECT_FLOAT_EQ(am.GetAmLevel(16384), 0.0f); // the positive peak: no attenuation
    EXPECT_FLOAT_EQ(am.GetAmLevel(49152), 1.0f);
    EXPECT_FLOAT_EQ(am.GetAmDepth(0.5f), 2.0f + 4.0f * 0.5f);
    CVtgLfoCm cm;
    cm.Initialize(64);
    cm.SetKeyOn(0, 1.0f, 4, 0, false, 1200, 0, false, 0, 19200);
    EXPECT_FLOAT_EQ(cm.GetCmLevel(49152), -1.0f);
    EXPECT_FLOAT_EQ(cm.GetCmDepth(1.0f), 1.0f);
}

TEST(Lfo, SampleAndHoldRedrawsPerWrap)
{
    VtgRandom random(3);
    for (int32_t reg : {13, 15}) { // speeds 1 and 8
        CVtgLfoCm cm;
        cm.SetRandom(&random);
        cm.Initialize(64);
        cm.SetKeyOn(0, 1.0f, reg, 0, false, 1200, 0, false, 0, 19200);
        int changes = 0;
        float last = cm.GetCurrent();
        // One clock cycle in steps of 1/256.
        for (int32_t phase = 256; phase <= 65536; phase += 256) {
            const float v = cm.Process(phase & 0xFFFF, 1.0f);
            if (v != last)
                ++changes;
            last = v;
        }
        EXPECT_EQ(changes, reg == 13 ? 1 : 8) << reg;
    }
}

TEST(Portamento, GlideFreezeAndRates)
{
    CVtgPorta porta;
    ASSERT_TRUE(porta.Initialize(64));
    EXPECT_EQ(porta.GetSegment(), 2); // constructed frozen
    porta.SetKeyOn(false, 64, -1200, 0);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(porta.Process(), 0.0f);
    EXPECT_EQ(porta.GetSegment(), 0);

    porta.SetKeyOn(true, 64, 300, 300);
    porta.Process();
    EXPECT_EQ(porta.GetSegment(), 1);

    porta.SetKeyOn(true, 64, -1200, 0);
    const float afterOne = porta.Process();
    // Rate 64: 5120/256 cents per 10 ms, so 2000 cents per second.
    EXPECT_NEAR(afterOne + 1200.0f, 2000.0f * 64 / 44100, 1e-2);
    porta.SetDamp();
    const float frozen = porta.GetCurrent();
    porta.Process();
    EXPECT_EQ(porta.GetCurrent(), frozen);
    EXPECT_EQ(porta.GetSegment(), 2);

    CVtgPorta fast;
    fast.Initialize(64);
    fast.SetSampleRate(48000.0f);
    fast.SetKeyOn(true, 64, -1200, 0);
    EXPECT_NEAR(fast.Process() + 1200.0f, 2000.0f * 64 / 48000, 1e-2);
}

// A filter unit on lane 0 of group 0, with its own storage.
struct DcfBench {
    DcfBench() { EXPECT_TRUE(unit.Initialize(cmn.get(), buf, buf, 0)); }
    std::unique_ptr<TVtgDcfCmn> cmn = std::make_unique<TVtgDcfCmn>();
    float buf[kPage * 4] = {};
    CVtgDcf unit;

    T_VtgDcfUnitPrm prm(int type1, int type2, int outLevel2 = -207) const
    {
        T_VtgDcfUnitPrm p{};
        p.stage[0] = {type1, 19200, 127, 0, 0, 0, true, true};
        p.stage[1] = {type2, 19200, 127, 0, 0, outLevel2, true, true};
        return p;
    }
    // Runs pages of a constant lane-0 input; returns the last output.
    float run(float x, int pages = 4)
    {
        float y = 0.0f;
        for (int p = 0; p < pages; ++p) {
            unit.ProcessParameter(0, 0, 0);
            for (int j = 0; j < kPage; ++j)
                buf[j * 4] = x;
            unit.ProcessPage();
            y = buf[(kPage - 1) * 4];
        }
        return y;
    }
};

TEST(Filter, ThruStagesKeepTheirGains)
{
    DcfBench b;
    b.unit.SetKeyOn(0, 0, b.prm(0, 0));
    EXPECT_FLOAT_EQ(b.run(0.3f), 0.3f);
    b.unit.SetOutLevel(0, 48); // x8, then saturated
    EXPECT_EQ(b.run(0.3f), 1.0f);
    b.unit.SetOutLevel(0, 0);
    b.unit.SetInLevel(0, 3); // x8 before the stage: clipped at 1
    EXPECT_EQ(b.run(0.3f), 1.0f);
}

TEST(Filter, SerialDryPathAndParallelUnit)
{
    // Serial: stage 2's levels carry the dry input; 0 dB adds it at unity.
    DcfBench serial;
    serial.unit.SetKeyOn(0, 0, serial.prm(0, 0, 0));
    EXPECT_FLOAT_EQ(serial.run(0.2f), 0.4f);
    // Parallel: no dry input; both stages filter the input.
    DcfBench parallel;
    parallel.unit.SetKeyOn(0, 1, parallel.prm(0, 0, 0));
    EXPECT_FLOAT_EQ(parallel.run(0.2f), 0.4f);
    DcfBench one;
    one.unit.SetKeyOn(0, 1, one.prm(0, 0, -207));
    EXPECT_FLOAT_EQ(one.run(0.2f), 0.2f);
}

TEST(Filter, LowPassPassesDcAndStopsNyquist)
{
    DcfBench b;
    T_VtgDcfUnitPrm p = b.prm(1, 0); // stage 1 low-pass, stage 2 passes
    p.stage[0].cutoff = 12000;
    b.unit.SetKeyOn(0, 0, p);
    EXPECT_NEAR(b.run(0.2f, 20), 0.2f, 1e-3);
    float peak = 0.0f;
    for (int pass = 0; pass < 10; ++pass) {
        b.unit.ProcessParameter(0, 0, 0);
        for (int j = 0; j < kPage; ++j)
            b.buf[j * 4] = (j % 2) ? 0.2f : -0.2f;
        b.unit.ProcessPage();
        if (pass > 5)
            for (int j = 0; j < kPage; ++j)
                peak = std::max(peak, std::fabs(b.buf[j * 4]));
    }
    EXPECT_LT(peak, 0.01f);
}

TEST(Filter, CutoffLimitsFollowResonance)
{
    float lo, hi;
    struct Case {
        int range, mode, kind, reso;
        float lower, upper;
    };
    const Case cases[] = {
        {1, 1, 0, 32, 1200, 18000}, {1, 1, 0, -100, 1200, 20100}, {1, 1, 0, -300, 1200, 20100},
        {1, 2, 0, 32, 1200, 19200}, {1, 2, 0, -32, 1200, 19650},  {1, 0, 0, 32, 1200, 19200},
        {1, 0, 8, 32, 1200, 20395}, {0, 0, 0, 32, 9600, 19200},   {0, 1, 0, 32, 9600, 18000},
        {0, 1, 0, -100, 9600, 19200}, {1, 1, 5, 32, 1200, 19200},
    };
    for (const Case& c : cases) {
        ksyn_unit2_dcf_GetCutoffRange(c.range, c.mode, c.kind, c.reso, &lo, &hi);
        EXPECT_EQ(lo, c.lower) << c.range << c.mode << c.kind << c.reso;
        EXPECT_EQ(hi, c.upper) << c.range << c.mode << c.kind << " resonance " << c.reso;
    }
}

TEST(Filter, ResonanceExtremesAndNegativeCutoff)
{
    CDcfCoef c;
    c.SetType(0);
    c.SetSelf(1.0f);
    EXPECT_EQ(c.QA, 0.0f);
    c.SetSelf(0.0f);
    c.SetResoLog(32.0f);
    c.SetCutoff(9600.0f); // f = 1/256: damping q0 = 2 limits R = 2
    EXPECT_FLOAT_EQ(c.QA, 2.0f);
    c.SetResoLog(0.0f);
    EXPECT_FLOAT_EQ(c.QA, 1.0f);
    c.SetResoLog(-32.0f);
    EXPECT_FLOAT_EQ(c.QA, 0.5f);
    c.SetResoLog(-1000.0f); // clamped to -223
    EXPECT_GT(c.QA, 0.0f);
    EXPECT_LT(c.QA, 0.01f);

    DcfBench b;
    b.unit.SetCutoffRange(1);
    b.unit.SetCutoff(0, -1); // the bottom of the range in use
    EXPECT_EQ(b.unit.cutoff(0), 1200.0f);
    b.unit.SetCustomRange(true);
    b.unit.SetCustomMin(4800);
    b.unit.SetCutoff(1, -1);
    EXPECT_EQ(b.unit.cutoff(1), 4800.0f);
    b.unit.SetCustomRange(false);
    b.unit.SetCutoffRange(0);
    b.unit.SetCutoff(1, -5);
    EXPECT_EQ(b.unit.cutoff(1), 9600.0f);
}

TEST(ChannelEq, CoefficientSets)
{
    uint32_t w[5];
    ksyn_unit2_vtg_ceq_CalcCoef(2, 1000, 0, 0, 0, 0, 0, w);
    EXPECT_EQ(w[0], 0x200000u);
    EXPECT_EQ(w[1] | w[2] | w[3] | w[4], 0u);
    ksyn_unit2_vtg_ceq_CalcCoef(-1, 1000, 60, 0, 0, 0, 0, w);
    EXPECT_EQ(w[0] | w[1] | w[2] | w[3] | w[4], 0u);
    ksyn_unit2_vtg_ceq_CalcCoef(4, 1000, 60, 0, 0, 0, 0, w);
    EXPECT_EQ(w[0], 0x7FFFFFu);
    EXPECT_FLOAT_EQ(ksyn_unit2_vtg_ceq_Decode(0x800000), -4.0f);
    EXPECT_FLOAT_EQ(ksyn_unit2_vtg_ceq_Decode(0x100000), 0.5f);

    // A peaking boost: unity at DC, the gain at its centre, a mirror for a cut.
    auto response = [](const uint32_t s[5], double hz) {
        const double b0 = ksyn_unit2_vtg_ceq_Decode(s[0]), b1 = ksyn_unit2_vtg_ceq_Decode(s[1]),
                     a1 = ksyn_unit2_vtg_ceq_Decode(s[2]), b2 = ksyn_unit2_vtg_ceq_Decode(s[3]),
                     a2 = ksyn_unit2_vtg_ceq_Decode(s[4]);
        const std::complex<double> z = std::polar(1.0, -2.0 * 3.14159265358979323846 * hz / 44100.0);
        return std::abs((b0 + b1 * z + b2 * z * z) / (1.0 - a1 * z - a2 * z * z));
    };
    uint32_t boost[5], cut[5];
    ksyn_unit2_vtg_ceq_CalcCoef(1, 10000, 60, 0, 0, 0, 0, boost);
    ksyn_unit2_vtg_ceq_CalcCoef(1, 10000, -60, 0, 0, 0, 0, cut);
    EXPECT_NEAR(response(boost, 0.0), 1.0, 1e-3);
    EXPECT_NEAR(20 * std::log10(response(boost, 1000.0)), 6.0, 0.3);
    EXPECT_NEAR(20 * std::log10(response(cut, 1000.0)), -6.0, 0.3);
    EXPECT_NEAR(response(boost, 1000.0) * response(cut, 1000.0), 1.0, 0.02);

    // Shelves: low boost +6 dB at 100 Hz, high cut -6 dB at 8 kHz.
    uint32_t shelf[5];
    ksyn_unit2_vtg_ceq_CalcCoef(0, 1000, 60, 80000, -60, 0, 0, shelf);
    EXPECT_NEAR(20 * std::log10(response(shelf, 5.0)), 6.0, 0.2);
    EXPECT_NEAR(20 * std::log10(response(shelf, 20000.0)), -5.0, 1.2);
}

TEST(ChannelEq, ShiftScalesTheFirstStageOnly)
{
    auto cmn = std::make_unique<TVtgCeqCmn>();
    float buf[kPage * 4] = {};
    CVtgCeq eq;
    ASSERT_TRUE(eq.Initialize(cmn.get(), buf, buf, 0));
    const uint32_t unity[5] = {0x200000, 0, 0, 0, 0};
    const uint32_t half[5] = {0x100000, 0, 0, 0, 0};
    eq.SetKeyOn(1, half, unity, unity);
    for (int j = 0; j < kPage; ++j)
        buf[j * 4] = 0.25f;
    eq.ProcessPage();
    EXPECT_FLOAT_EQ(buf[10 * 4], 0.25f); // 2 x 0.5 x 1 x 1
    eq.SetKeyOn(1, unity, half, unity);
    for (int j = 0; j < kPage; ++j)
        buf[j * 4] = 2.0f; // clipped to 1 first
    eq.ProcessPage();
    EXPECT_FLOAT_EQ(buf[10 * 4], 1.0f);
}

TEST(Stock, ConnectionsAndClear)
{
    ksyn::sutg::CStock stock;
    int ids[4], pairs[8];
    stock.GetConnection(6, 0, 3, 0, ids, pairs);
    EXPECT_EQ((std::vector<int>(ids, ids + 4)), (std::vector<int>{0, 1, 3, 6}));
    EXPECT_EQ((std::vector<int>(pairs, pairs + 8)), (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 9}));
    for (int kind : {7, -1, 3}) {
        stock.GetConnection(kind, 0, 0, 0, ids, pairs);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(pairs[2 * d], 8) << kind;
            EXPECT_EQ(pairs[2 * d + 1], 9) << kind;
        }
    }
    stock.GetConnection(3, 0, 0, 0, ids, pairs);
    EXPECT_EQ(ids[0], 4);
    stock.GetBuffer()[4][7] = 1.0f;
    stock.ClearBuffer();
    for (int b = 0; b < 10; ++b)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(stock.GetBuffer()[b][i], 0.0f);
}

TEST(Mixer, GainsGlidesAndRoutingFades)
{
    EXPECT_EQ(ksyn_unit2_mix_LevelGain(15.9375f), 0.0f);
    EXPECT_EQ(ksyn_unit2_mix_LevelGain(-1.0f), 1.0f);
    EXPECT_EQ(ksyn_unit2_mix_LevelGain(1.0f), 0.5f);

    auto cmn = std::make_unique<TVtgMixCmn>();
    ksyn::sutg::CStock stock;
    float inL[kPage * 4], inR[kPage * 4];
    for (int i = 0; i < kPage * 4; ++i)
        inL[i] = inR[i] = 1.0f;
    CVtgMix mix;
    EXPECT_FALSE(mix.Initialize(cmn.get(), &stock, inL, inR, 16, 0, 0));
    ASSERT_TRUE(mix.Initialize(cmn.get(), &stock, inL, inR, 9, 0, 0));
    const int32_t levels[8] = {0, 16, 255, 255, 255, 255, 255, 255};
    mix.SetKeyOn(0, 0, -1, -1, levels);
    mix.ProcessParameter();
    stock.ClearBuffer();
    mix.ProcessPage();
    EXPECT_EQ(stock.GetBuffer()[0][5], 1.0f);  // dry at once
    EXPECT_EQ(stock.GetBuffer()[2][5], 0.5f);  // reverb at 16
    EXPECT_EQ(stock.GetBuffer()[4][5], 0.0f);

    // A send change glides at 0.5 level units per page.
    mix.SetSendLevel(1, 0);
    mix.ProcessParameter();
    stock.ClearBuffer();
    mix.ProcessPage();
    EXPECT_NEAR(stock.GetBuffer()[2][63], std::exp2(-0.5), 0.02);

    // A routing change fades out in 17 pages, switches, fades back in.
    mix.SetDevCat(2, 0);
    int pages = 0;
    while (mix.routingLevel() < 15.9375f && pages < 40) {
        mix.ProcessParameter();
        ++pages;
        if (mix.routingLevel() == 0.0f)
            break;
    }
    EXPECT_EQ(pages, 17);
    for (int p = 0; p < 20; ++p)
        mix.ProcessParameter();
    stock.ClearBuffer();
    mix.ProcessPage();
    EXPECT_EQ(stock.GetBuffer()[0][5], 0.0f); // kind 2 reaches only the variation bus
}

// The amplitude envelope on its own register block.
struct AegBench {
    AegBench()
    {
        vtg_PowerOnImage(&image, 0, nullptr);
        EXPECT_TRUE(aeg.Initialize(64, &image.vr));
    }
    float step()
    {
        float s, e;
        aeg.ProcessParameter(s, e);
        return e;
    }
    VTG_TAG_CHNL image;
    ksyn::SoftGLS2::CAeg aeg;
};

TEST(AmplitudeEnvelope, EqualLevelsHoldThenDecay)
{
    AegBench b;
    b.image.vr.aegAtkRate = 64;
    b.image.vr.aegDcy1Level = 32;
    b.image.vr.aegDcyRate[0] = 100;
    b.aeg.SetKeyOn();
    EXPECT_EQ(b.aeg.internalSegment(), 0);
    int pages = 0;
    while (b.aeg.internalSegment() == 0 && pages < 1000) {
        b.step();
        ++pages;
    }
    // The hold of 8 level units at the attack rate (3037 samples per 15.9375).
    EXPECT_NEAR(pages * 64, 8.0 / 15.9375 * 3037, 64);
    EXPECT_EQ(b.aeg.GetSegment(), 1);
}

TEST(AmplitudeEnvelope, ReleaseShapes)
{
    // Rate 96 or more: linear in gain; below: linear in level.
    for (int16_t rate : {96, 80}) {
        AegBench b;
        b.image.vr.aegRlsRate = rate;
        b.aeg.SetKeyOn();
        b.step();
        b.aeg.SetKeyOff();
        std::vector<float> g;
        for (int p = 0; p < 6; ++p)
            g.push_back(b.step());
        const float d1 = g[1] - g[2], d2 = g[3] - g[4];
        if (rate == 96)
            EXPECT_NEAR(d1, d2, 1e-5);
        else
            EXPECT_GT(d1, d2 * 1.01f);
    }
    // The release ends in segment 10, reported 5, level off.
    AegBench b;
    b.image.vr.aegRlsRate = 127;
    b.aeg.SetKeyOn();
    b.step();
    b.aeg.SetKeyOff();
    for (int p = 0; p < 5; ++p)
        b.step();
    EXPECT_EQ(b.aeg.internalSegment(), 10);
    EXPECT_EQ(b.aeg.GetSegment(), 5);
    EXPECT_TRUE(b.aeg.IsLevelOff());
}

TEST(AmplitudeEnvelope, KeyOffModesDuringTheAttack)
{
    for (uint32_t mode : {0u, 1u}) {
        AegBench b;
        b.image.vr.aegInitLevel = 255;
        b.image.vr.aegAtkRate = 40;
        b.image.vr.aegKeyOffMode = mode;
        b.image.vr.aegRlsRate = 64;
        b.aeg.SetKeyOn();
        float last = 0.0f;
        for (int p = 0; p < 20; ++p)
            last = b.step();
        b.aeg.SetKeyOff();
        const float next = b.step();
        if (mode == 1) {
            EXPECT_EQ(b.aeg.internalSegment(), 1); // the attack completes first
            EXPECT_GT(next, last);
        } else {
            EXPECT_EQ(b.aeg.internalSegment(), 8);
            EXPECT_LT(next, last);
            EXPECT_GT(next, last * 0.9f); // no jump in gain
        }
    }
}

TEST(AmplitudeEnvelope, DampDecayThreeAndOneShot)
{
    AegBench b;
    b.aeg.SetKeyOn();
    EXPECT_FALSE(b.aeg.IsLevelOff());
    b.aeg.SetOff();
    EXPECT_TRUE(b.aeg.IsLevelOff());
    b.image.vr.aegInitLevel = 255;
    b.image.vr.aegAtkLevel = 255;
    b.aeg.SetKeyOn();
    b.aeg.SetDamp(64); // already silent: off at once
    EXPECT_EQ(b.aeg.internalSegment(), 11);

    AegBench s;
    s.aeg.SetKeyOn();
    for (int p = 0; p < 10; ++p)
        s.step();
    EXPECT_EQ(s.aeg.internalSegment(), 6);
    s.image.vr.aegDcyRate[2] = 50;
    s.aeg.SetActivate(66);
    s.step();
    EXPECT_EQ(s.aeg.internalSegment(), 7);

    AegBench o;
    o.aeg.SetKeyOn();
    o.step();
    o.aeg.SetOneShotEnd();
    EXPECT_EQ(o.aeg.GetSegment(), 3);
    int pages = 0;
    while (!o.aeg.IsLevelOff() && pages < 100) {
        o.step();
        ++pages;
    }
    EXPECT_NEAR(pages * 64, 536, 64); // release-table rate 96
}

TEST(Amplifier, PeakLevels)
{
    auto cmn = std::make_unique<ksyn::SoftGLS2::TCmn>();
    VTG_TAG_CHNL image;
    vtg_PowerOnImage(&image, 0, nullptr);
    ksyn::SoftGLS2::CAmp amp;
    EXPECT_FALSE(amp.Initialize(cmn->GetRegFlt(0), &image.vr, cmn->buf[0][0], cmn->buf[0][1], cmn->buf[0][2], cmn->buf[0][3], 16));
    ASSERT_TRUE(amp.Initialize(cmn->GetRegFlt(0), &image.vr, cmn->buf[0][0], cmn->buf[0][1], cmn->buf[0][2], cmn->buf[0][3], 7));
    struct Case {
        float peak;
        int16_t level;
    };
    for (const Case c : {Case{0.5f, 16}, Case{1.5f, 0}, Case{0.0f, 511}, Case{1e-20f, 511}}) {
        cmn->GetRegFlt(0)[4 * 10] = c.peak;
        EXPECT_EQ(amp.GetPeakLevel(), c.level) << c.peak;
    }
}

} // namespace
