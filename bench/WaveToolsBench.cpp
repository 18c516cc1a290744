// Importing a long stereo recording (both channels of a five-minute 16-bit
// 44.1 kHz WAVE file converted into KTWV files through the voice library's
// readers) and pitching up a ten-second looped wave by seven semitones.

#include "vsf/waverom/vsf_wave_file.h"
#include "wave-tools/Resampler.h"
#include "wave-tools/WaveCodec.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

void le(std::string &s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i));
}

// A stereo 16-bit 44.1 kHz WAVE file of `seconds` seconds of two tones.
std::string stereoWave(int seconds)
{
    const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(seconds);
    std::string f = "RIFF";
    le(f, 4 + 24 + 8 + frames * 4, 4);
    f += "WAVEfmt ";
    le(f, 16, 4);
    le(f, 1, 2);
    le(f, 2, 2);
    le(f, 44100, 4);
    le(f, 44100 * 4, 4);
    le(f, 4, 2);
    le(f, 16, 2);
    f += "data";
    le(f, frames * 4, 4);
    f.reserve(f.size() + frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        le(f, static_cast<std::uint16_t>(std::lround(12000 * std::sin(i * 0.0627))), 2);
        le(f, static_cast<std::uint16_t>(std::lround(9000 * std::sin(i * 0.0311))), 2);
    }
    return f;
}

void BM_ConvertStereoWaveToKtwv(benchmark::State &state)
{
    WaveTools::installWaveCodec();
    const std::string wave = stereoWave(300);
    for (auto _ : state) {
        std::istringstream in(wave);
        auto file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
        if (!file || !file->Load(in)) {
            state.SkipWithError("the file did not load");
            return;
        }
        for (unsigned short channel = 1; channel <= 2; ++channel) {
            std::ostringstream out;
            const unsigned frames = VSF::CONVERT_AUDIOFILE::ConvertToKTWV(*file, out, channel);
            if (frames == 0) {
                state.SkipWithError("the conversion failed");
                return;
            }
            benchmark::DoNotOptimize(out.str().size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(wave.size()));
}
BENCHMARK(BM_ConvertStereoWaveToKtwv)->Unit(benchmark::kMillisecond);

void BM_PitchUpLoopedSevenSemitones(benchmark::State &state)
{
    const std::size_t count = 441000;
    std::vector<std::int16_t> wave(count);
    for (std::size_t i = 0; i < count; ++i)
        wave[i] = static_cast<std::int16_t>(std::lround(15000 * std::sin(2 * 3.14159265358979 * i / 100.0)));
    const double ratio = std::pow(2.0, 7.0 / 12);
    for (auto _ : state) {
        auto p = WaveTools::pitchUpLooped(wave, 44100, 440000, false, ratio);
        if (!p) {
            state.SkipWithError("the pitch-up failed");
            return;
        }
        benchmark::DoNotOptimize(p->samples.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_PitchUpLoopedSevenSemitones)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
