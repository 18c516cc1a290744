// The ROM generator: registering and withdrawing 500 voices that play 2,000
// waves with the sizes read after every change (what the pack compiler does
// while the user selects contents), and writing the images of 200 MiB of
// waves.

#include "CountingBuffer.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voicerom/vsf_romgen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace VSF;
using VsfTest::SyntheticCodec;
using VsfTest::SyntheticFactory;

using BenchSupport::CountingBuffer;

// `voices` voices of `wavesPerVoice` key banks, each playing a wave of its
// own of `samples(n)` samples.
template <class SIZE>
std::vector<std::unique_ptr<VOICEDATA>> MakeVoices(IOSTREAM_FACTORY &factory, int voices, int wavesPerVoice,
                                                   SIZE samples)
{
    VsfTest::RegisterTestVoiceType();
    std::vector<std::unique_ptr<VOICEDATA>> out;
    int wave = 0;
    for (int v = 0; v < voices; ++v) {
        auto voice = std::make_unique<VsfTest::VOICEDATA_TEST>(factory);
        voice->Information().voiceMsb = static_cast<std::uint8_t>(v / 128);
        voice->Information().voicePcNum = static_cast<std::uint8_t>(v % 128);
        voice->VoiceCommon();
        voice->GetpVcCmn()->CreateVoiceElement(0);
        voice->CreateElementOscBlock(0);
        voice->SetWaveformNumElementOscBlock(0, 0);
        voice->CreateWaveform(0u);
        WAVEFORM *w = voice->GetpWvfm(0);
        for (int k = 0; k < wavesPerVoice; ++k, ++wave) {
            const std::int32_t n = samples(wave);
            w->Keybank(static_cast<std::uint32_t>(k));
            UVF_SAMPLE &s = w->Sample(static_cast<std::uint32_t>(k), 0);
            s.waveFile = std::to_string(n) + ":" + std::to_string(wave);
            s.sampleSize = n;
            s.loopStartPoint = 0;
            s.loopEndPoint = n;
        }
        out.push_back(std::move(voice));
    }
    return out;
}

void BM_AddRemove500Voices(benchmark::State &state)
{
    SyntheticFactory factory;
    // Sizes from one page to a few hundred pages, both areas used.
    auto voices = MakeVoices(factory, 500, 4, [](int n) { return 100 + (n * 7919) % 400000; });
    std::uint64_t sink = 0;
    for (auto _ : state) {
        VSF_ROMGENERATOR generator(factory, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
        for (auto &v : voices) {
            generator.Add(v.get());
            sink += generator.GetWaveSize_add() + generator.GetWaveSize_installed_used() +
                    generator.GetWaveSize_installed_unused() + generator.GetTotalWaveSize();
        }
        for (auto &v : voices) {
            generator.Remove(v.get());
            sink += generator.GetWaveSize_add() + generator.GetTotalWaveSize();
        }
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_AddRemove500Voices)->Unit(benchmark::kMillisecond);

void BM_MakeRom200MiB(benchmark::State &state)
{
    SyntheticFactory factory;
    SyntheticCodec codec;
    // 100 waves of 1,048,576 samples: 2 MiB each in the stream area.
    auto voices = MakeVoices(factory, 25, 4, [](int) { return 1 << 20; });
    VSF_ROMGENERATOR generator(factory, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    for (auto &v : voices)
        generator.Add(v.get());
    std::uint64_t written = 0;
    for (auto _ : state) {
        CountingBuffer waves;
        std::ostream waveOut(&waves);
        std::ostringstream voiceOut;
        if (!generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), true)) {
            state.SkipWithError("MakeRom failed");
            break;
        }
        written = waves.count;
        state.PauseTiming();
        generator.ClearInstalledWaveInfo();  // so the next run writes every wave again
        state.ResumeTiming();
    }
    state.counters["waveMiB"] = static_cast<double>(written) / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(written));
}
BENCHMARK(BM_MakeRom200MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
