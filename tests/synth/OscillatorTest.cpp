// The wave reader and the 8-point interpolator against a plain reading of
// their rules.

#include "SynthHarness.h"
#include "synth/support/Itp8Rule.h"

#include "synth/engine/channel-engine/Osc.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace synthtest;
using namespace ksyn::SoftGLS2;

namespace {

// The references below read the tables outside an engine.
const bool s_oscillatorTablesBuilt = (ksyn::unit2::ksyn_unit2_EnsureTables(), true);

TEST(Oscillator, InterpolatorFollowsItsRuleAtEveryBandwidth)
{
    // The narrowed kernel's sinc read from its table: every sample within
    // rounding of the rule. Worked out where the bandwidth allows (the
    // default): each run within the computed kernel's bound.
    const TestWave wave;
    for (const bool computed : {false, true}) {
        ksyn_sgls2_Itp8UseComputedSinc(computed);
        for (float step : {0.37f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.9f, 3.99f}) {
            Itp8ErrorToSignal apart;
            walkItp8(wave, step, 40, [&](int page, int i, float out, const Itp8Reading& r) {
                if (!computed) {
                    ASSERT_NEAR(out, r.value, 2e-6) << "step " << step << " page " << page << " sample " << i;
                }
                apart.add(out, r.value);
            });
            EXPECT_LE(apart.db(), kItp8ComputedSincBoundDb) << "step " << step;
        }
    }
    ksyn_sgls2_Itp8UseComputedSinc(true);
}

TEST(Oscillator, NarrowedPagesFollowThePlainReadingOnPitchedUpTones)
{
    // Three waves (a sine, a bright tone with eleven partials, a tone with
    // noise) each pitched up by 1, 7, 12 and 24 semitones over whole pages;
    // the baseline pass and, where the processor has it, the AVX2 pass
    // with the narrowed kernel's sinc from its table: every sample within
    // float rounding of the rule (1e-6 of its taps' magnitudes) and the
    // error far below the signal; the AVX2 pass with the sinc worked out
    // where the bandwidth allows (the default): within the computed
    // kernel's bound.
    for (int kind = 0; kind < 3; ++kind) {
        const TestWave wave = pitchedTestTone(kind);
        for (int semitones : {1, 7, 12, 24})
            for (int path = 0; path < 3; ++path) {
                const bool baseline = path == 0, computed = path == 2;
                SCOPED_TRACE("wave " + std::to_string(kind) + ", up " + std::to_string(semitones) +
                             (baseline ? " (baseline pass)" : computed ? " (widest pass)" : " (widest table pass)"));
                ksyn_sgls2_Itp8UseBaseline(baseline);
                ksyn_sgls2_Itp8UseComputedSinc(computed);
                const float step = static_cast<float>(std::pow(2.0, semitones / 12.0));
                double signal = 0.0, error = 0.0;
                long apart = 0;
                walkItp8(wave, step, 80, [&](int page, int i, float out, const Itp8Reading& r) {
                    apart += r.positionsApart;
                    if (!computed) {
                        ASSERT_LE(std::fabs(out - r.value), 1e-6 * r.magnitude + 1e-30)
                            << "page " << page << " sample " << i;
                    }
                    signal += r.value * r.value;
                    error += (out - r.value) * (out - r.value);
                });
                // The fast pass works out every tap's position as the rule
                // does, bit for bit.
                EXPECT_EQ(apart, 0);
                EXPECT_GT(signal, 0.0);
                EXPECT_LT(10.0 * std::log10(error / signal + 1e-300), computed ? kItp8ComputedSincBoundDb : -100.0);
            }
    }
    ksyn_sgls2_Itp8UseBaseline(false);
    ksyn_sgls2_Itp8UseComputedSinc(true);
}

TEST(Oscillator, PitchedUpSineAliasesFarBelowItsFundamental)
{
    // A sine pitched up 1, 7, 12 and 24 semitones (the narrowed kernel from
    // just below the full bandwidth to the narrowest, its sinc worked out
    // where the bandwidth allows): every component of the output's spectrum
    // away from the fundamental at least 80 dB below it, on the baseline
    // pass and on the widest pass the processor has.
    const TestWave wave;
    constexpr int kLength = 4096;
    const double pi = 3.14159265358979323846;
    // A four-term Blackman-Harris window: its side lobes lie 92 dB down,
    // its main lobe four bins either side.
    std::vector<double> window(kLength);
    for (int n = 0; n < kLength; ++n) {
        const double a = 2.0 * pi * n / kLength;
        window[n] = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
    }
    for (const int semitones : {1, 7, 12, 14, 17, 19, 24})
        for (const bool baseline : {true, false}) {
            SCOPED_TRACE("up " + std::to_string(semitones) + (baseline ? " (baseline pass)" : " (widest pass)"));
            ksyn_sgls2_Itp8UseBaseline(baseline);
            Itp8Player player(wave);
            ASSERT_TRUE(player.ready);
            const float step = static_cast<float>(std::pow(2.0, semitones / 12.0));
            player.itp.SetPitch(step);
            for (int page = 0; page < 4; ++page) // past the start, whose window holds zeros
                player.itp.ProcessPage();
            std::vector<double> x;
            while (x.size() < kLength) {
                player.itp.ProcessPage();
                x.insert(x.end(), player.out, player.out + 64);
            }
            std::vector<double> power(kLength / 2 + 1);
            for (int bin = 0; bin <= kLength / 2; ++bin) {
                double re = 0.0, im = 0.0;
                for (int n = 0; n < kLength; ++n) {
                    const double a = 2.0 * pi * double(bin) * n / kLength;
                    re += x[n] * window[n] * std::cos(a);
                    im -= x[n] * window[n] * std::sin(a);
                }
                power[bin] = re * re + im * im;
            }
            const double fundamental = 22.0 / TestWave::kSamples * step * kLength;
            double peak = 0.0, spur = 0.0;
            for (int bin = 0; bin <= kLength / 2; ++bin) {
                if (std::fabs(bin - fundamental) <= 6.0)
                    peak = std::max(peak, power[bin]);
                else
                    spur = std::max(spur, power[bin]);
            }
            EXPECT_GT(peak, 0.0);
            EXPECT_LE(10.0 * std::log10(spur / peak + 1e-300), -80.0);
        }
    ksyn_sgls2_Itp8UseBaseline(false);
}

// The wave reader from its rule, one fetch at a time.
struct PlainReader {
    const std::vector<uint8_t>& bytes;
    uint64_t read, loopStart, end;
    bool oneShot, ended = false, reached = false;
    float tune;
    PlainReader(const std::vector<uint8_t>& b, const VTG_VR_WAVE& r) : bytes(b)
    {
        const int32_t t = r.loopTune & 0x40 ? int32_t(r.loopTune & 0x7F) - 128 : int32_t(r.loopTune & 0x7F);
        const float x = 1.0f - float(t) / 1024.0f;
        const float whole = std::trunc(x);
        tune = 2.0f * ksyn::unit2::g_tblLogLin_Thr[int((x - whole) * 4096.0f)] / std::exp2(whole);
        oneShot = r.oneShot == 1;
        const uint64_t base = uint64_t(r.startAddress) * (r.addressFormat == 2 ? 4096u : 32u);
        read = base + 2u * r.startOffset;
        loopStart = base + 32u * uint64_t(r.loopStart) + 2u * r.loopStartOffset;
        end = base + 32u * uint64_t(r.end) + 2u * r.endOffset;
    }
    double fetch(float& factor)
    {
        if (oneShot) {
            if (ended)
                read = end;
            else if (read == end)
                ended = true;
        } else if (read == end + 2) {
            read = loopStart;
        }
        if (read == loopStart)
            reached = true;
        factor = reached ? tune : 1.0f;
        const auto v = int16_t(uint16_t(bytes[read] << 8 | bytes[read + 1]));
        read += 2;
        return double(v);
    }
};

struct Tone {
    const char* name;
    uint8_t loopTune;
    bool oneShot;
    float pitchFrom, pitchTo; // the pitch step moves page by page
};

TEST(Oscillator, FastPagesFollowThePlainReadingOnEveryTestTone)
{
    // Loops from the middle of the wave with and without a loop tune (the
    // rate factor changes in the middle of a page), pitch sweeps across
    // every bandwidth, a one-shot wave ending in the middle of a page; the
    // baseline pass and, where the processor has it, the AVX2 pass with the
    // narrowed kernel's sinc from its table (every sample within rounding)
    // and with it worked out where the bandwidth allows (within the
    // computed kernel's bound).
    const Tone tones[] = {
        {"plain loop, sweep up", 0, false, 0.3f, 4.0f},
        {"loop tune +37, sweep down", 37, false, 3.9f, 0.45f},
        {"loop tune -64, narrowed", 64, false, 2.5f, 2.5f},
        {"loop tune -5, unity", 123, false, 1.0f, 1.0f},
        {"one-shot", 0, true, 1.7f, 1.7f},
    };
    for (int path = 0; path < 3; ++path) {
        const bool baseline = path == 0, computed = path == 2;
        ksyn_sgls2_Itp8UseBaseline(baseline);
        ksyn_sgls2_Itp8UseComputedSinc(computed);
        for (const Tone& tone : tones) {
            SCOPED_TRACE(std::string(tone.name) +
                         (baseline ? " (baseline pass)" : computed ? " (widest pass)" : " (widest table pass)"));
            TestWave wave;
            wave.record.loopStart = 700 * 2 / 32;
            wave.record.loopStartOffset = (700 * 2 % 32) / 2;
            wave.record.loopTune = tone.loopTune;
            wave.record.oneShot = tone.oneShot ? 1 : 0;
            if (tone.oneShot) {
                wave.record.end = 1500 * 2 / 32;
                wave.record.endOffset = (1500 * 2 % 32) / 2;
            }
            Itp8Player player(wave);
            ASSERT_TRUE(player.ready);
            CItp8& itp = player.itp;
            const float* out = player.out;

            PlainReader plain(wave.bytes, wave.record);
            std::vector<double> history(3, 0.0); // slots 0-2 start at zero
            float factor = 1.0f;
            for (int i = 0; i < 5; ++i)
                history.push_back(plain.fetch(factor));
            size_t at = 0; // the window is history[at .. at + 7]
            uint32_t frac = 0;
            std::vector<float> got, expected;
            const int pages = 60;
            for (int page = 0; page < pages; ++page) {
                const float pitch = tone.pitchFrom + (tone.pitchTo - tone.pitchFrom) * page / (pages - 1);
                itp.SetPitch(pitch);
                itp.ProcessPage();
                got.insert(got.end(), out, out + 64);
                for (int i = 0; i < 64; ++i) {
                    const float step = std::fmin(4.0f, pitch * factor);
                    expected.push_back(static_cast<float>(itp8RuleSample(&history[at], frac, step).value));
                    if (plain.ended && plain.oneShot)
                        continue; // the phase stands: the last window is held
                    const uint32_t c = static_cast<uint32_t>(step * 8388608.0f) + frac;
                    frac = c & 0x7FFFFF;
                    for (uint32_t n = c >> 23; n > 0; --n) {
                        history.push_back(plain.fetch(factor));
                        ++at;
                    }
                }
            }
            double peak = 0.0, worst = 0.0;
            Itp8ErrorToSignal apart;
            for (size_t i = 0; i < got.size(); ++i) {
                peak = std::max(peak, std::fabs(double(expected[i])));
                worst = std::max(worst, std::fabs(double(got[i]) - expected[i]));
                apart.add(got[i], expected[i]);
            }
            EXPECT_GT(peak, 0.5);
            if (computed)
                EXPECT_LE(apart.db(), kItp8ComputedSincBoundDb);
            else
                EXPECT_LE(worst, 1e-6 * peak);
            if (tone.oneShot) {
                EXPECT_TRUE(plain.ended);
            }
        }
    }
    ksyn_sgls2_Itp8UseBaseline(false);
    ksyn_sgls2_Itp8UseComputedSinc(true);
}

TEST(Oscillator, WidestPathsFollowTheBaselineThroughAWholeRender)
{
    // Mono and stereo channels pitched up and down, with a silent lane in
    // a sounding group: the whole render with the AVX2 passes against the
    // baseline ones (the same up to the interpolator's summing order with
    // the narrowed kernel's sinc from its table; within the computed
    // kernel's bound with it worked out where the bandwidth allows).
    std::vector<float> out[3][2];
    std::vector<int> levels[3];
    for (int path = 0; path < 3; ++path) {
        const bool baseline = path == 0;
        ksyn_sgls2_Itp8UseBaseline(baseline);
        ksyn_sgls2_Itp8UseComputedSinc(path == 2);
        Harness h;
        VTG_VR_WAVE stereo[2] = {h.wave.record, h.wave.record};
        stereo[1].startOffset = 300; // the right side differs from the left
        const struct {
            int channel;
            int32_t pitch;
            bool stereo;
        } notes[] = {{0, 700, false}, {1, -500, false}, {2, 200, true}, {5, 1200, false}, {6, -300, true}};
        for (const auto& n : notes) {
            Note note;
            note.channel = n.channel;
            note.pitch = n.pitch;
            h.prepare(note);
            if (n.stereo) {
                h.channel(n.channel)->vr.waveMode = 10;
                h.channel(n.channel)->vr.wave = stereo;
            }
            vtg_SetPanLeftLevel(h.channel(n.channel), static_cast<int16_t>(4 * (n.channel % 3)));
        }
        vtg_KeyOn(h.core());
        h.render(64 * 40);
        out[path][0] = h.left;
        out[path][1] = h.right;
        for (int c = 0; c < 8; ++c)
            levels[path].push_back(vtg_GetWaveAegLevel(h.channel(c)));
    }
    EXPECT_EQ(levels[0], levels[1]); // the amplifiers' peak detection
    ksyn_sgls2_Itp8UseBaseline(false);
    ksyn_sgls2_Itp8UseComputedSinc(true);
    for (int side = 0; side < 2; ++side) {
        const std::vector<float>& plain = out[0][side];
        const std::vector<float>& wide = out[1][side];
        const std::vector<float>& computed = out[2][side];
        ASSERT_EQ(plain.size(), wide.size());
        ASSERT_EQ(plain.size(), computed.size());
        double peak = 0.0, worst = 0.0;
        Itp8ErrorToSignal apart;
        for (size_t i = 0; i < plain.size(); ++i) {
            peak = std::max(peak, std::fabs(double(plain[i])));
            worst = std::max(worst, std::fabs(double(wide[i]) - plain[i]));
            apart.add(computed[i], plain[i]);
        }
        EXPECT_GT(peak, 0.01) << "side " << side;
        EXPECT_LE(worst, 1e-6 * peak) << "side " << side;
        EXPECT_LE(apart.db(), kItp8ComputedSincBoundDb) << "side " << side;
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
