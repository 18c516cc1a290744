// The 8-point interpolator written out from its rule, for tests that hold
// the engine's passes against it: one output sample from eight window
// samples, and a walk that renders an interpolator over a looped test wave
// page by page and hands each output sample with the rule's reading.
#pragma once

#include "synth/SynthHarness.h"

#include "synth/engine/channel-engine/Osc.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace synthtest {

// One output sample from the rule, with the size of its rounding (the gain
// times the sum of the taps' magnitudes) and, for a narrowed kernel, the
// number of taps whose table position, worked out as the fast pass does it
// (scaled by 2^23 before the subtraction), falls elsewhere.
struct Itp8Reading {
    double value;
    double magnitude;
    int positionsApart;
};

inline Itp8Reading itp8RuleSample(const double x[8], uint32_t frac, float s)
{
    using namespace ksyn::SoftGLS2;
    const float u = std::fmin(std::fmax(s - 1.0f, 0.0f), 1.0f);
    const double G = g_tblItp8_Gain[static_cast<int>(u * 32768.0f)];
    const float e = (u - 1.0f) * (u - 1.0f) * 0.875f + 0.125f;
    const uint32_t q = frac >> 7;
    const float phi = static_cast<float>(frac) / 8388608.0f;
    const float base = e * (phi + 3.0f) + 4.0f;
    Itp8Reading r{0.0, 0.0, 0};
    for (int k = 0; k < 8; ++k) {
        const double W = g_tblItp8_Wnd_Data[q / 64][k] + g_tblItp8_Wnd_Diff[q / 64][k] * double(q % 64);
        double S;
        if (e >= 1.0f) {
            S = g_tblItp8_Sinc_Data[q / 32][k] + g_tblItp8_Sinc_Diff[q / 32][k] * double(q % 32);
        } else {
            const float v = base - e * static_cast<float>(k);
            const int32_t V = static_cast<int32_t>(v * 8388608.0f);
            const int32_t scaled =
                static_cast<int32_t>(base * 8388608.0f - (e * static_cast<float>(k)) * 8388608.0f);
            if (scaled >> 7 != V >> 7)
                ++r.positionsApart;
            const int32_t col = 7 - std::min(std::max(V >> 23, 0), 7);
            const int32_t row = (V >> 12) & 2047;
            S = g_tblItp8_Sinc_Data[row][col] + g_tblItp8_Sinc_Diff[row][col] * double((V >> 7) & 31);
        }
        r.value += x[k] * W * S;
        r.magnitude += std::fabs(x[k] * W * S);
    }
    r.value *= G;
    r.magnitude *= G;
    return r;
}

// The error-to-signal ratio of outputs against the rule's readings. The
// narrowed kernel with its sinc worked out (ksyn_sgls2_Itp8UseComputedSinc)
// leaves the table's reading by at most kItp8ComputedSincBoundDb.
struct Itp8ErrorToSignal {
    double signal = 0.0, error = 0.0;
    void add(double out, double rule)
    {
        signal += rule * rule;
        error += (out - rule) * (out - rule);
    }
    double db() const { return 10.0 * std::log10(error / signal + 1e-300); }
};
constexpr double kItp8ComputedSincBoundDb = -90.0;

// An interpolator reading `wave` (looped, 16-bit) through a channel image
// of its own, keyed on, its pages landing in `out`; ready tells whether the
// reader and the interpolator took their set-up.
struct Itp8Player {
    VTG_TAG_CHNL image;
    ksyn::SoftGLS2::CWavLnr reader;
    ksyn::SoftGLS2::CItp8 itp;
    float out[64];
    bool ready = false;

    explicit Itp8Player(const TestWave& wave)
    {
        using namespace ksyn::SoftGLS2;
        vtg_PowerOnImage(&image, 0, nullptr);
        image.vr.waveMode = 9;
        image.vr.wave = &wave.record;
        ready = reader.Initialize(wave.bytes.data(), wave.bytes.size(), &image.vr, 0) && itp.Initialize(&reader, out);
        if (ready)
            itp.SetKeyOn();
    }
};

// Renders `pages` pages of `wave` at the pitch step `step` (held at 4, as
// the interpolator holds it) on whichever pass the switches select, and
// calls check(page, sample, output, reading) for every output sample, the
// reading taken from the rule over the same fixed-point phase walk; a
// fatal failure in check ends the walk.
template <class Check>
void walkItp8(const TestWave& wave, float step, int pages, Check check)
{
    Itp8Player player(wave);
    ASSERT_TRUE(player.ready);
    ksyn::SoftGLS2::CItp8& itp = player.itp;
    const float* out = player.out;
    itp.SetPitch(step);
    auto sample = [&](int64_t m) {
        return m < 0 ? 0.0 : double(wave.samples[static_cast<size_t>(m % TestWave::kSamples)]);
    };
    const float s = std::fmin(step, 4.0f);
    const uint32_t stepFixed = static_cast<uint32_t>(s * 8388608.0f);
    int64_t position = 0; // the sample at window slot 3
    uint32_t frac = 0;
    for (int page = 0; page < pages; ++page) {
        itp.ProcessPage();
        for (int i = 0; i < 64; ++i) {
            double x[8];
            for (int k = 0; k < 8; ++k)
                x[k] = sample(position - 3 + k);
            check(page, i, out[i], itp8RuleSample(x, frac, s));
            if (::testing::Test::HasFatalFailure())
                return;
            const uint32_t c = stepFixed + frac;
            frac = c & 0x7FFFFF;
            position += c >> 23;
        }
    }
}

// The pitched test tones: a sine (kind 0), a bright tone with eleven
// partials (1) and a tone with noise (2), looped.
inline TestWave pitchedTestTone(int kind)
{
    const double pi = 3.14159265358979323846;
    TestWave wave;
    uint32_t noise = 7;
    for (int i = 0; i < TestWave::kSamples; ++i) {
        double v = std::sin(2.0 * pi * 22.0 * i / TestWave::kSamples);
        if (kind == 1)
            for (int h = 2; h <= 11; ++h)
                v += std::sin(2.0 * pi * 22.0 * h * i / TestWave::kSamples + h) / h;
        if (kind == 2) {
            noise = noise * 1664525u + 1013904223u;
            v = 0.7 * v + 0.3 * (double(noise >> 8) / double(1u << 23) - 1.0);
        }
        const auto s = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v / 3.0)) * 32000.0));
        wave.samples[i] = s;
        wave.bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
        wave.bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF);
    }
    return wave;
}

} // namespace synthtest
