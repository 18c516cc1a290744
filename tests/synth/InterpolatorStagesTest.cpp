// The interpolator's page passes where their forms differ: the tables of
// whole steps give the float rows' values exactly, the narrowed pass with
// and without its 16-lane index stage gives the same bits (and the passes
// on premultiplied nodes and rows with and without their 16-lane form), so
// does the pass for the narrowest bandwidth (an octave up or more), and an
// interpolator whose pitch moves between pages follows the rule at every
// page (its step terms must be the current step's, never an earlier one's;
// the AVX2 pass's full-bandwidth pages read a premultiplied kernel, held to
// the error bound the interpolation passes have).

#include "SynthHarness.h"
#include "synth/support/Itp8Rule.h"
#include "synth/support/PartialsWave.h"

#include "synth/engine/channel-engine/Osc.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace synthtest;
using namespace ksyn::SoftGLS2;

namespace {

const bool s_interpolatorStagesTablesBuilt = (ksyn::unit2::ksyn_unit2_EnsureTables(), true);

// A looped tone with many partials and some noise, so that every tap shows.
TestWave richWave()
{
    return partialsWithNoiseWave(9, 0.5, 5, 0.75, 0.25);
}

// Twenty pages of two interpolators at one step, the first's pages rendered
// after `first()`, the second's after `second()` (the switches that pick the
// passes): the same bits on every page, and a tone that sounds.
template <class First, class Second>
void expectSamePages(const TestWave& wave, float step, First first, Second second)
{
    Itp8Player a(wave), b(wave);
    EXPECT_TRUE(a.ready && b.ready);
    a.itp.SetPitch(step);
    b.itp.SetPitch(step);
    bool sounding = false;
    for (int page = 0; page < 20; ++page) {
        first();
        a.itp.ProcessPage();
        second();
        b.itp.ProcessPage();
        ASSERT_EQ(std::memcmp(a.out, b.out, sizeof b.out), 0) << "page " << page;
        for (float v : b.out)
            sounding = sounding || std::fabs(v) > 0.1f;
    }
    EXPECT_TRUE(sounding); // full scale is about 1
}

TEST(InterpolatorStages, WholeStepRowsGiveTheFloatRowsExactly)
{
    // Every row, tap and weight: the 16-bit pairs' multiply-add, scaled by
    // 2^-18, equals the float row's value + difference x weight (fused, as
    // the passes took it) bit for bit.
    auto check = [](const char* name, const float* values, const float* diffs, const int32_t* pairs, int rows,
                    int weights) {
        int mismatches = 0;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < 8; ++k) {
                const int32_t pair = pairs[8 * r + k];
                const int32_t a = static_cast<int16_t>(pair & 0xFFFF), b = pair >> 16;
                for (int w = 0; w < weights; ++w) {
                    const float plain = std::fma(diffs[8 * r + k], static_cast<float>(w), values[8 * r + k]);
                    const float whole = static_cast<float>(weights * a + (b - a) * w) * (1.0f / 262144.0f);
                    if (std::memcmp(&plain, &whole, sizeof plain) != 0 && ++mismatches <= 5)
                        ADD_FAILURE() << name << " row " << r << " tap " << k << " weight " << w << ": " << plain
                                      << " against " << whole;
                }
            }
        EXPECT_EQ(mismatches, 0) << name;
    };
    check("window", &g_tblItp8_Wnd_Data[0][0], &g_tblItp8_Wnd_Diff[0][0], &g_tblItp8_Wnd_Pairs[0][0], 1024, 64);
    check("sinc", &g_tblItp8_Sinc_Data[0][0], &g_tblItp8_Sinc_Diff[0][0], &g_tblItp8_Sinc_Pairs[0][0], 2048, 32);
}

TEST(InterpolatorStages, WideIndexStageGivesTheEightLaneBits)
{
    ksyn_sgls2_Itp8UseBaseline(false);
    if (!ksyn_sgls2_UseAvx2() || !ksyn_sgls2_Itp8AllowAvx512(true)) {
        std::printf("[ SKIPPED  ] the 16-lane index stage: this processor lacks AVX2, FMA or AVX-512 (nothing "
                    "to compare)\n");
        ksyn_sgls2_Itp8AllowAvx512(true);
        return;
    }
    // (The widest narrowed kernels' pass with its outer taps worked out runs
    // only with the 16-lane stages; InterpolatorFastPathTest holds it to the
    // table's pass.)
    ksyn_sgls2_Itp8UseNarrowEdges(false);
    const TestWave wave = richWave();
    // Every narrowed bandwidth: steps from just above 1 to 2 (the
    // narrowest) and on to the top, densely, plus full-bandwidth ones from
    // two octaves down (whose premultiplied rows, and with the computed sinc
    // switched off their nodes, like the narrowest bandwidth's rows, the
    // AVX-512 pass reads two samples to a vector).
    std::vector<float> steps = {0.25f, 0.37f, 0.5f, 0.7071f, 0.9999f, 1.0f, 1.00001f, 1.001f,
                                1.5f,  2.0f,  2.000001f, 3.999999f, 4.0f, 6.0f};
    for (int i = 1; i < 128; ++i)
        steps.push_back(1.0f + 3.0f * static_cast<float>(i) / 128.0f + 1.0f / 8191.0f);
    for (const bool computed : {true, false}) {
        for (const float step : steps) {
            SCOPED_TRACE("step " + std::to_string(step) + (computed ? "" : ", the sinc from its table"));
            ksyn_sgls2_Itp8UseComputedSinc(computed);
            expectSamePages(
                wave, step, [] { ksyn_sgls2_Itp8AllowAvx512(false); }, [] { ksyn_sgls2_Itp8AllowAvx512(true); });
        }
    }
    ksyn_sgls2_Itp8AllowAvx512(true);
    ksyn_sgls2_Itp8UseComputedSinc(true);
    ksyn_sgls2_Itp8UseNarrowEdges(true);
}

TEST(InterpolatorStages, OctavePassGivesTheNarrowedPassBits)
{
    // An octave up or more every tap of the narrowest kernel comes from the
    // side-by-side table with one weight: the same bits as the narrowed
    // pass's eight reads, at every phase the pages walk through (steps just
    // at and above the octave, odd ones that walk all phases, the top). The
    // octave pass on the rule's tables: its premultiplied rows are held to
    // the error bound (InterpolatorWideKernelTest).
    ksyn_sgls2_Itp8UseBaseline(false);
    if (!ksyn_sgls2_UseAvx2()) {
        std::printf("[ SKIPPED  ] the octave pass: this processor lacks AVX2 or FMA (nothing to compare)\n");
        return;
    }
    ksyn_sgls2_Itp8UseOctaveRows(false);
    const TestWave wave = richWave();
    std::vector<float> steps = {2.0f, 2.000001f, 2.0594631f, 2.5f, 2.9999f, 3.1f, 3.999999f, 4.0f, 6.0f};
    for (int i = 1; i < 64; ++i)
        steps.push_back(2.0f + 2.0f * static_cast<float>(i) / 64.0f + 1.0f / 8191.0f);
    for (const bool avx512 : {false, true}) {
        ksyn_sgls2_Itp8AllowAvx512(avx512);
        for (const float step : steps) {
            SCOPED_TRACE("step " + std::to_string(step) + (avx512 ? " (AVX-512 index stage)" : ""));
            expectSamePages(
                wave, step, [] { ksyn_sgls2_Itp8UseOctavePass(false); }, [] { ksyn_sgls2_Itp8UseOctavePass(true); });
        }
    }
    ksyn_sgls2_Itp8AllowAvx512(true);
    ksyn_sgls2_Itp8UseOctavePass(true);
    ksyn_sgls2_Itp8UseOctaveRows(true);
}

TEST(InterpolatorStages, PitchMovingBetweenPagesFollowsTheRule)
{
    // Pitch steps that change every page or every few pages, return to
    // earlier values and cross between the full and the narrowed
    // bandwidth: each page against the rule at that page's step, on every
    // pass the processor has (the AVX2 pass with the narrowed kernel's sinc
    // from its table and worked out where the bandwidth allows).
    const TestWave wave = richWave();
    const float pattern[] = {1.0f, 1.3f, 1.3f, 2.0f, 1.3f, 0.75f, 3.5f, 3.5f, 3.5f, 1.0f, 2.0f,
                             1.0001f, 1.3f, 5.0f, 4.0f, 0.9999f, 1.75f, 1.3f, 2.5f, 1.0f};
    ksyn_sgls2_Itp8UseBaseline(false);
    const bool avx2 = ksyn_sgls2_UseAvx2();
    if (!avx2)
        std::printf("[ SKIPPED  ] the AVX2 passes: this processor lacks AVX2 or FMA (baseline pass checked)\n");
    for (int path = 0; path < 3; ++path) {
        const bool baseline = path == 0, computed = path == 2;
        if (!baseline && !avx2)
            continue;
        SCOPED_TRACE(baseline ? "baseline pass" : computed ? "AVX2 pass, sinc worked out" : "AVX2 pass");
        ksyn_sgls2_Itp8UseBaseline(baseline);
        ksyn_sgls2_Itp8UseComputedSinc(computed);
        Itp8Player player(wave);
        EXPECT_TRUE(player.ready);
        auto sample = [&](int64_t m) {
            return m < 0 ? 0.0 : double(wave.samples[static_cast<size_t>(m % TestWave::kSamples)]);
        };
        int64_t position = 0;
        uint32_t frac = 0;
        double worst = 0.0, peak = 0.0;
        Itp8ErrorToSignal apart;
        // The AVX2 pass's full-bandwidth pages (a step of 1 or below): their
        // error and signal energies.
        double wideError = 0.0, wideSignal = 0.0;
        for (int round = 0; round < 3; ++round)
            for (const float step : pattern) {
                player.itp.SetPitch(step);
                player.itp.ProcessPage();
                const float s = std::fmin(step, 4.0f);
                const uint32_t stepFixed = static_cast<uint32_t>(s * 8388608.0f);
                for (int i = 0; i < 64; ++i) {
                    double x[8];
                    for (int k = 0; k < 8; ++k)
                        x[k] = sample(position - 3 + k);
                    const Itp8Reading r = itp8RuleSample(x, frac, s);
                    apart.add(player.out[i], r.value);
                    const double off = std::fabs(player.out[i] - r.value);
                    if (!baseline && s <= 1.0f) {
                        wideError += off * off;
                        wideSignal += r.value * r.value;
                    } else if (computed) {
                        // (judged on the whole run below)
                    } else if (r.magnitude > 0.0)
                        worst = std::max(worst, off / r.magnitude);
                    else
                        EXPECT_EQ(player.out[i], 0.0f);
                    peak = std::max(peak, std::fabs(double(player.out[i])));
                    const uint32_t c = stepFixed + frac;
                    frac = c & 0x7FFFFF;
                    position += c >> 23;
                }
            }
        // Within float rounding of the rule, or the computed kernel's bound
        // (a stale gain or bandwidth would be off by far more; a stale step
        // would lose the position).
        EXPECT_LE(worst, 1e-6);
        EXPECT_LE(apart.db(), computed ? kItp8ComputedSincBoundDb : -100.0);
        EXPECT_GT(peak, 0.3);
        if (!baseline) {
            ASSERT_GT(wideSignal, 0.0);
            EXPECT_LE(10.0 * std::log10(wideError / wideSignal + 1e-300), -90.0);
        }
    }
    ksyn_sgls2_Itp8UseBaseline(false);
    ksyn_sgls2_Itp8UseComputedSinc(true);
}

} // namespace
