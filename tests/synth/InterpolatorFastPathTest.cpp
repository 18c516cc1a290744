// The interpolator's page passes over many rates: every narrowed
// bandwidth the pitch can ask for, from just above the original pitch to
// the top of the range, each sample against a plain reading of the rule,
// on the baseline pass and on the widest pass the processor has (with the
// narrowed kernel's sinc from its table, and worked out where the
// bandwidth allows: for every tap, or near the original pitch for the
// outer taps alone).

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
#include <memory>
#include <string>
#include <vector>

using namespace synthtest;
using namespace ksyn::SoftGLS2;

namespace {

const bool s_interpolatorFastPathTablesBuilt = (ksyn::unit2::ksyn_unit2_EnsureTables(), true);

// A bright looped tone: eleven partials and a little noise, so that every
// tap's weight shows in the sum.
TestWave brightWave()
{
    return partialsWithNoiseWave(11, 1.0, 11, 0.8, 0.2);
}

// Renders `pages` pages of the wave at a fixed pitch step on the pass the
// switches select; checks each sample against the rule and returns them all.
std::vector<float> renderAndCheck(const TestWave& wave, float step, int pages, double& worstRelative,
                                  Itp8ErrorToSignal* apart = nullptr)
{
    std::vector<float> all;
    worstRelative = 0.0;
    walkItp8(wave, step, pages, [&](int page, int i, float out, const Itp8Reading& r) {
        if (apart)
            apart->add(out, r.value);
        else if (r.magnitude > 0.0)
            worstRelative = std::max(worstRelative, std::fabs(out - r.value) / r.magnitude);
        else
            EXPECT_EQ(out, 0.0f) << "page " << page << " sample " << i;
        all.push_back(out);
    });
    return all;
}

TEST(InterpolatorFastPath, EveryNarrowedBandwidthFollowsThePlainReading)
{
    // Steps from just above 1 (a bandwidth factor just under 1) through
    // the octave (the narrowest kernel) to the top of the range and beyond
    // it (held at 4), with a dense sweep between so that pages meet every
    // part of the table; phases walk through the whole cycle at each.
    std::vector<float> steps = {1.00001f, 1.0001f, 1.001f, 1.01f, 1.0594631f, 1.4999f, 1.5f, 1.999999f,
                                2.0f,     2.000001f, 2.5f, 3.1f, 3.999999f, 4.0f, 5.5f};
    for (int i = 1; i < 96; ++i)
        steps.push_back(1.0f + 3.0f * static_cast<float>(i) / 96.0f + 1.0f / 4099.0f);
    const TestWave wave = brightWave();
    const bool avx2 = [] {
        ksyn_sgls2_Itp8UseBaseline(false);
        return ksyn_sgls2_UseAvx2();
    }();
    const bool avx512 = avx2 && ksyn_sgls2_Itp8AllowAvx512(true);
    if (!avx2)
        std::printf("[ SKIPPED  ] the AVX2 passes: this processor lacks AVX2 or FMA (baseline pass checked)\n");
    else if (!avx512)
        std::printf("[ SKIPPED  ] the AVX-512 parts: this processor lacks AVX-512 (baseline and AVX2 checked)\n");
    enum Path { Baseline, Avx2, Avx512, Avx2Computed, Avx512Computed };
    const char* const names[] = {"baseline pass", "AVX2 pass", "AVX2 pass with AVX-512 parts",
                                 "AVX2 pass, sinc worked out", "AVX2 pass with AVX-512 parts, sinc worked out"};
    for (const float step : steps)
        for (const Path path : {Baseline, Avx2, Avx512, Avx2Computed, Avx512Computed}) {
            if (((path == Avx2 || path == Avx2Computed) && !avx2) ||
                ((path == Avx512 || path == Avx512Computed) && !avx512))
                continue;
            SCOPED_TRACE("step " + std::to_string(step) + " (" + names[path] + ")");
            const bool computed = path == Avx2Computed || path == Avx512Computed;
            ksyn_sgls2_Itp8UseBaseline(path == Baseline);
            ksyn_sgls2_Itp8AllowAvx512(path == Avx512 || path == Avx512Computed);
            ksyn_sgls2_Itp8UseComputedSinc(computed);
            double worst = 0.0;
            Itp8ErrorToSignal apart;
            const std::vector<float> r = renderAndCheck(wave, step, 24, worst, computed ? &apart : nullptr);
            // Within float rounding of the rule: the sums' order is the
            // only difference, every tap's table position is the rule's.
            // With the sinc worked out, within that kernel's bound.
            if (computed)
                EXPECT_LE(apart.db(), kItp8ComputedSincBoundDb);
            else
                EXPECT_LE(worst, 1e-6);
            // Not silent: a pass that wrote nothing would pass the check
            // above only where the rule gives zeros.
            double peak = 0.0;
            for (float v : r)
                peak = std::max(peak, std::fabs(double(v)));
            EXPECT_GT(peak, 0.3); // full scale is about 1
        }
    ksyn_sgls2_Itp8AllowAvx512(true);
    ksyn_sgls2_Itp8UseBaseline(false);
    ksyn_sgls2_Itp8UseComputedSinc(true);
}

TEST(InterpolatorFastPath, WidestNarrowedKernelsWithOuterTapsWorkedOutStayWithinTheBound)
{
    // From just above the original pitch to about four semitones up (the
    // bandwidth factor from just under 1 down to where the sinc is worked
    // out for every tap) the AVX-512 pass reads the four inner taps' sinc
    // from the table and works the four outer ones out. On the three
    // pitched test tones at each step: within the bound of the plain
    // reading; the same pages with every tap from the table within float
    // rounding of it, and not the same bits (the worked-out taps leave out
    // the table's rounding: equal outputs would mean the pass was not
    // taken). A tap taken from another sample, lane or table entry leaves
    // the rule by far more than the bound.
    ksyn_sgls2_Itp8UseBaseline(false);
    if (!ksyn_sgls2_UseAvx2() || !ksyn_sgls2_Itp8AllowAvx512(true)) {
        std::printf("[ SKIPPED  ] the pass with the outer taps worked out: this processor lacks AVX2, FMA or "
                    "AVX-512 (nothing to compare)\n");
        return;
    }
    const float steps[] = {1.00001f, 1.0001f, 1.001f, 1.01f,   1.0594631f, 1.0905077f,
                           1.122462f, 1.189207f, 1.259921f, 1.29f, 1.3025f};
    for (int kind = 0; kind < 3; ++kind) {
        const TestWave wave = pitchedTestTone(kind);
        for (const float step : steps) {
            SCOPED_TRACE("tone " + std::to_string(kind) + ", step " + std::to_string(step));
            std::vector<float> outputs[2];
            for (const bool edges : {true, false}) {
                ksyn_sgls2_Itp8UseNarrowEdges(edges);
                Itp8ErrorToSignal apart;
                walkItp8(wave, step, 40, [&](int page, int i, float out, const Itp8Reading& r) {
                    if (!edges) {
                        ASSERT_LE(std::fabs(out - r.value), 1e-6 * r.magnitude + 1e-30)
                            << "page " << page << " sample " << i;
                    }
                    apart.add(out, r.value);
                    outputs[edges ? 0 : 1].push_back(out);
                });
                ASSERT_GT(apart.signal, 0.0);
                EXPECT_LE(apart.db(), edges ? kItp8ComputedSincBoundDb : -120.0) << (edges ? "outer taps worked out"
                                                                                            : "every tap from the table");
            }
            ASSERT_EQ(outputs[0].size(), outputs[1].size());
            EXPECT_NE(std::memcmp(outputs[0].data(), outputs[1].data(), outputs[0].size() * sizeof(float)), 0);
        }
    }
    ksyn_sgls2_Itp8UseNarrowEdges(true);
}

TEST(InterpolatorFastPath, RepeatedPagesGiveTheSameBits)
{
    // Two interpolators over the same wave and step, one run right after
    // the other and one after a page at another pitch on a third reader in
    // between: a pass that kept anything from an earlier page (staged
    // indices, weights) would give other bits.
    const TestWave wave = brightWave();
    VTG_TAG_CHNL image;
    vtg_PowerOnImage(&image, 0, nullptr);
    image.vr.waveMode = 9;
    image.vr.wave = &wave.record;
    CWavLnr readers[3];
    CItp8 itps[3];
    float out[3][64];
    for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(readers[c].Initialize(wave.bytes.data(), wave.bytes.size(), &image.vr, 0));
        ASSERT_TRUE(itps[c].Initialize(&readers[c], out[c]));
        itps[c].SetKeyOn();
    }
    itps[0].SetPitch(1.7f);
    itps[1].SetPitch(1.7f);
    itps[2].SetPitch(2.9f);
    for (int page = 0; page < 30; ++page) {
        itps[0].ProcessPage();
        itps[2].ProcessPage();
        itps[1].ProcessPage();
        ASSERT_EQ(std::memcmp(out[0], out[1], sizeof out[0]), 0) << "page " << page;
        bool differs = false;
        for (int i = 0; i < 64; ++i)
            differs = differs || out[2][i] != out[0][i];
        EXPECT_TRUE(differs) << "page " << page;
    }
}

} // namespace

namespace {

TEST(InterpolatorFastPath, LanesTurnIntoFramesAsTheRuleSays)
{
    // A group's four lanes into frame-major group buffers, a quarter of
    // each lane, silent lanes as zeros, a mono lane's right side as its left
    // side, and the same scaled by the pre-gain: on the baseline loop and on
    // the widest one, for mono, mixed and stereo groups and several silent
    // lanes, every value exactly as the plain reading gives it.
    const bool avx2 = [] {
        ksyn_sgls2_Itp8UseBaseline(false);
        return ksyn_sgls2_UseAvx2();
    }();
    if (!avx2)
        std::printf("[ SKIPPED  ] the AVX2 loop: this processor lacks AVX2 or FMA (baseline loop checked)\n");
    const TestWave wave;
    VTG_TAG_CHNL image;
    vtg_PowerOnImage(&image, 0, nullptr);
    constexpr int kPage = 64;
    const float monoCases[][4] = {{1, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}, {0, 1, 1, 1}};
    const float silenceCases[][4] = {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}};
    const float preGain = 0.7071f;
    for (const auto& monoFlags : monoCases)
        for (const auto& silence : silenceCases)
            for (const bool baseline : {true, false}) {
                if (!baseline && !avx2)
                    continue;
                ksyn_sgls2_Itp8UseBaseline(baseline);
                auto cmn = std::make_unique<TOscCmn>();
                std::vector<float> groupL(4 * kPage, -9.0f), groupR(4 * kPage, -9.0f);
                std::vector<float> scaledL(4 * kPage, -9.0f), scaledR(4 * kPage, -9.0f);
                TOsc osc;
                ASSERT_TRUE(osc.Initialize(cmn.get(), wave.bytes.data(), wave.bytes.size(), &image.vr, groupL.data(),
                                           groupR.data(), 0));
                for (int side = 0; side < 2; ++side)
                    for (int k = 0; k < 4; ++k)
                        for (int i = 0; i < kPage; ++i)
                            cmn->lane[0][side][k][i] = (side ? -1.0f : 1.0f) * (0.013f * float(i + 1) + float(k) * 0.37f);
                for (int k = 0; k < 4; ++k)
                    cmn->mono[0][k] = monoFlags[k];
                const bool allMono = monoFlags[0] == 1 && monoFlags[1] == 1 && monoFlags[2] == 1 && monoFlags[3] == 1;
                osc.ProcessPage(preGain, scaledL.data(), scaledR.data(), silence);
                SCOPED_TRACE(std::string(baseline ? "baseline" : "AVX2") + " mono " + std::to_string(monoFlags[0]) +
                             std::to_string(monoFlags[1]) + std::to_string(monoFlags[2]) +
                             std::to_string(monoFlags[3]) + " silent " + std::to_string(silence[0]) +
                             std::to_string(silence[1]) + std::to_string(silence[2]) + std::to_string(silence[3]));
                for (int i = 0; i < kPage; ++i)
                    for (int k = 0; k < 4; ++k) {
                        const bool sounding = silence[k] == 0.0f;
                        const float left = sounding ? cmn->lane[0][0][k][i] * 0.25f : 0.0f;
                        const float right =
                            monoFlags[k] == 1.0f ? left : (sounding ? cmn->lane[0][1][k][i] * 0.25f : 0.0f);
                        ASSERT_EQ(groupL[i * 4 + k], left) << "frame " << i << " lane " << k;
                        ASSERT_EQ(scaledL[i * 4 + k], left * preGain) << "frame " << i << " lane " << k;
                        if (allMono)
                            continue; // the right sides are not read then
                        ASSERT_EQ(groupR[i * 4 + k], right) << "frame " << i << " lane " << k;
                        ASSERT_EQ(scaledR[i * 4 + k], right * preGain) << "frame " << i << " lane " << k;
                    }
            }
    ksyn_sgls2_Itp8UseBaseline(false);
}

} // namespace
