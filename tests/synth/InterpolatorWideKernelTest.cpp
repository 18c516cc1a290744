// The full-bandwidth pass (a step of 1 or below) and the narrowest pass (a
// step of 2 or above) on their premultiplied kernels: against the plain
// reading of the rule on pitched-down and pitched-up test tones, held to
// the error bound the interpolation passes have (at least 90 dB below the
// signal); the baseline pass and the octave pass on the rule's tables stay
// within float rounding of the rule at every sample.

#include "SynthHarness.h"
#include "synth/support/Itp8Rule.h"

#include "synth/engine/channel-engine/Osc.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace synthtest;
using namespace ksyn::SoftGLS2;

namespace {

const bool s_wideKernelTablesBuilt = (ksyn::unit2::ksyn_unit2_EnsureTables(), true);

TEST(InterpolatorWideKernel, PitchedDownTonesStayWithinTheErrorBound)
{
    // Each tone at its own pitch and pitched down by 1, 7, 12 and 24
    // semitones, 80 pages. (A kernel row or weight taken one step off
    // shifts the bright and noisy tones' upper partials by far more than
    // the bound allows.)
    ksyn_sgls2_Itp8UseBaseline(false);
    if (!ksyn_sgls2_UseAvx2())
        std::printf("[ SKIPPED  ] the AVX2 pass: this processor lacks AVX2 or FMA (baseline pass checked)\n");
    for (int kind = 0; kind < 3; ++kind) {
        const TestWave wave = pitchedTestTone(kind);
        for (int semitones : {0, 1, 7, 12, 24})
            for (bool baseline : {true, false}) {
                SCOPED_TRACE("tone " + std::to_string(kind) + ", down " + std::to_string(semitones) +
                             (baseline ? " (baseline pass)" : " (widest pass)"));
                ksyn_sgls2_Itp8UseBaseline(baseline);
                const float step = static_cast<float>(std::pow(2.0, -semitones / 12.0));
                double signal = 0.0, error = 0.0;
                walkItp8(wave, step, 80, [&](int page, int i, float out, const Itp8Reading& r) {
                    if (baseline) {
                        ASSERT_LE(std::fabs(out - r.value), 1e-6 * r.magnitude + 1e-30)
                            << "page " << page << " sample " << i;
                    }
                    signal += r.value * r.value;
                    error += (out - r.value) * (out - r.value);
                });
                ASSERT_GT(signal, 0.0);
                EXPECT_LE(10.0 * std::log10(error / signal + 1e-300), -90.0);
            }
    }
    ksyn_sgls2_Itp8UseBaseline(false);
}

TEST(InterpolatorWideKernel, PitchedUpTonesOnTheNarrowestRowsStayWithinTheErrorBound)
{
    // The narrowest bandwidth (an octave up or more) on its premultiplied
    // rows: each tone pitched up by 12 to 24 semitones and past the step's
    // limit of 4, 80 pages, within the error bound of the plain reading;
    // with the rows switched off the octave pass on the rule's tables, every
    // sample within float rounding of the rule. (A row or weight taken one
    // step off, or a kernel of the wrong bandwidth, leaves the rule by far
    // more than the bound.)
    ksyn_sgls2_Itp8UseBaseline(false);
    if (!ksyn_sgls2_UseAvx2())
        std::printf("[ SKIPPED  ] the AVX2 passes: this processor lacks AVX2 or FMA (baseline pass checked)\n");
    for (int kind = 0; kind < 3; ++kind) {
        const TestWave wave = pitchedTestTone(kind);
        for (int semitones : {12, 13, 14, 17, 19, 23, 24, 30})
            for (bool rows : {true, false}) {
                SCOPED_TRACE("tone " + std::to_string(kind) + ", up " + std::to_string(semitones) +
                             (rows ? " (premultiplied rows)" : " (octave pass on the tables)"));
                ksyn_sgls2_Itp8UseOctaveRows(rows);
                const float step = static_cast<float>(std::pow(2.0, semitones / 12.0));
                Itp8ErrorToSignal apart;
                walkItp8(wave, step, 80, [&](int page, int i, float out, const Itp8Reading& r) {
                    if (!rows) {
                        ASSERT_LE(std::fabs(out - r.value), 1e-6 * r.magnitude + 1e-30)
                            << "page " << page << " sample " << i;
                    }
                    apart.add(out, r.value);
                });
                ASSERT_GT(apart.signal, 0.0);
                EXPECT_LE(apart.db(), kItp8ComputedSincBoundDb);
            }
    }
    ksyn_sgls2_Itp8UseOctaveRows(true);
}

} // namespace
