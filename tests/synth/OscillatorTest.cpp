// The wave reader and the 8-point interpolator against a plain reading of
// their rules.

#include "SynthHarness.h"

#include "synth-engine/channel-engine/Osc.h"
#include "synth-engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synthtest;
using namespace ksyn::SoftGLS2;

namespace {

// The references below read the tables outside an engine.
const bool s_tablesBuilt = (ksyn::unit2::ksyn_unit2_EnsureTables(), true);

// The interpolation of one output sample, written out from the rule.
double referenceSample(const double x[8], uint32_t frac, float s)
{
    const float u = std::fmin(std::fmax(s - 1.0f, 0.0f), 1.0f);
    const double G = g_tblItp8_Gain[static_cast<int>(u * 32768.0f)];
    const float e = (u - 1.0f) * (u - 1.0f) * 0.875f + 0.125f;
    const uint32_t q = frac >> 7;
    double acc = 0.0;
    for (int k = 0; k < 8; ++k) {
        const double W = g_tblItp8_Wnd_Data[q / 64][k] + g_tblItp8_Wnd_Diff[q / 64][k] * double(q % 64);
        double S;
        if (e >= 1.0f) {
            S = g_tblItp8_Sinc_Data[q / 32][k] + g_tblItp8_Sinc_Diff[q / 32][k] * double(q % 32);
        } else {
            const float phi = static_cast<float>(frac) / 8388608.0f;
            const float v = e * (phi + 3.0f) + 4.0f - e * static_cast<float>(k);
            const int32_t V = static_cast<int32_t>(v * 8388608.0f);
            const int32_t col = 7 - std::min(std::max(V >> 23, 0), 7);
            const int32_t row = (V >> 12) & 2047;
            S = g_tblItp8_Sinc_Data[row][col] + g_tblItp8_Sinc_Diff[row][col] * double((V >> 7) & 31);
        }
        acc += x[k] * W * S;
    }
    return acc * G;
}

TEST(Oscillator, InterpolatorFollowsItsRuleAtEveryBandwidth)
{
    TestWave wave;
    VTG_TAG_CHNL image;
    vtg_PowerOnImage(&image, 0, nullptr);
    image.vr.waveMode = 9;
    image.vr.wave = &wave.record;
    for (float step : {0.37f, 1.0f, 1.25f, 1.5f, 2.0f, 2.9f, 3.99f}) {
        CWavLnr reader;
        ASSERT_TRUE(reader.Initialize(wave.bytes.data(), wave.bytes.size(), &image.vr, 0));
        float out[64];
        CItp8 itp;
        ASSERT_TRUE(itp.Initialize(&reader, out));
        itp.SetKeyOn();
        itp.SetPitch(step);

        // The reference walks the looped wave by the same fixed-point phase.
        auto sample = [&](int64_t m) {
            return m < 0 ? 0.0 : double(wave.samples[static_cast<size_t>(m % TestWave::kSamples)]);
        };
        int64_t position = 0; // the sample at window slot 3
        uint32_t frac = 0;
        for (int page = 0; page < 40; ++page) {
            itp.ProcessPage();
            for (int i = 0; i < 64; ++i) {
                double x[8];
                for (int k = 0; k < 8; ++k)
                    x[k] = sample(position - 3 + k);
                const double expected = referenceSample(x, frac, step);
                ASSERT_NEAR(out[i], expected, 2e-6) << "step " << step << " page " << page << " sample " << i;
                const uint32_t c = static_cast<uint32_t>(step * 8388608.0f) + frac;
                frac = c & 0x7FFFFF;
                position += c >> 23;
            }
        }
    }
}

TEST(Oscillator, OneShotHoldsItsLastWindow)
{
    TestWave wave;
    wave.record.oneShot = 1;
    wave.record.end = 2; // sample 32 is the last one played
    wave.record.endOffset = 0;
    VTG_TAG_CHNL image;
    vtg_PowerOnImage(&image, 0, nullptr);
    image.vr.waveMode = 9;
    image.vr.wave = &wave.record;
    CWavLnr reader;
    ASSERT_TRUE(reader.Initialize(wave.bytes.data(), wave.bytes.size(), &image.vr, 0));
    float out[64];
    CItp8 itp;
    ASSERT_TRUE(itp.Initialize(&reader, out));
    itp.SetKeyOn();
    itp.SetPitch(1.0f);
    EXPECT_TRUE(itp.ProcessPage()); // the end sample was fetched on this page
    const float held = out[63];
    itp.ProcessPage();
    for (float v : out)
        EXPECT_EQ(v, held);
    itp.SetOff();
    EXPECT_TRUE(itp.ProcessPage());
    EXPECT_EQ(out[0], 0.0f);
}

TEST(Oscillator, LoopTuneAndReaderGuards)
{
    TestWave wave;
    VTG_TAG_CHNL image;
    vtg_PowerOnImage(&image, 0, nullptr);
    image.vr.waveMode = 9;
    image.vr.wave = &wave.record;
    wave.record.loopTune = 64; // reads as -64: 2^(-64/1024) from the loop on
    CWavLnr reader;
    ASSERT_TRUE(reader.Initialize(wave.bytes.data(), wave.bytes.size(), &image.vr, 0));
    reader.SetKeyOn();
    int16_t s;
    float factor;
    reader.GetNewWave(s, factor); // the first sample is the loop start
    EXPECT_FLOAT_EQ(factor, std::exp2(-64.0f / 1024.0f));

    // Modes other than 9 and 10 leave the reader silent.
    image.vr.waveMode = 7;
    reader.SetKeyOn();
    EXPECT_TRUE(reader.GetNewWave(s, factor));
    EXPECT_EQ(s, 0);
    // A record pointing past the data leaves it off; so does a null record.
    image.vr.waveMode = 9;
    wave.record.startAddress = 1000;
    reader.SetKeyOn();
    EXPECT_TRUE(reader.isOff());
    image.vr.wave = nullptr;
    reader.SetKeyOn();
    EXPECT_TRUE(reader.isOff());
}

} // namespace
