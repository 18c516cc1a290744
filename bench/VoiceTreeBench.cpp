// Building the parameter tree of an opened voice: a 128-key editable drum
// kit (two key banks per key) and an eight-element editable keyboard-legacy
// voice (two key banks per element), common level, elements and banks, as
// the voice editor does when a voice is opened. The voice is made once; each
// iteration builds a fresh tree.

#include "application/parameters/Manipulators.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

template <class V>
std::unique_ptr<V> voiceWith(int elements, bool drum)
{
    Application::VsfFacade::startUp();
    auto voice = std::make_unique<V>(Application::VsfParts::StreamFactory::Empty::instance());
    voice->CreateVoiceCommon();
    for (int e = 0; e < elements; ++e) {
        const std::uint32_t w = voice->CreateWaveform();
        voice->ElementOscBlock(e).waveformNum = w;
        voice->CreateKeybank(w);
        voice->CreateKeybank(w);
        if (drum) {
            auto &record = voice->GetpVcCmn()->GetpVcElm(e)->GetData();
            record.noteLimitLo = record.noteLimitHi = e;
        }
    }
    return voice;
}

template <class V>
void buildTree(benchmark::State &state, int elements, bool drum)
{
    auto voice = voiceWith<V>(elements, drum);
    auto manipulator = Application::Voice::makeManipulator(voice.get(), "Corvik5");
    std::size_t banks = 0;
    for (auto _ : state) {
        Application::VoiceTree tree;
        if (!manipulator->build(tree, SoftSynth::SOFT_SYNTH))
            state.SkipWithError("build failed");
        banks = 0;
        for (unsigned long e = 0; e < tree.elementNum(); ++e)
            banks += tree.bankNum(e);
        benchmark::DoNotOptimize(tree);
    }
    state.counters["banks"] = static_cast<double>(banks);
}

void BM_BuildTreeEditableKit128(benchmark::State &state)
{
    buildTree<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(state, 128, true);
}
BENCHMARK(BM_BuildTreeEditableKit128)->Unit(benchmark::kMillisecond);

void BM_BuildTreeLegacyVoice8(benchmark::State &state)
{
    buildTree<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(state, 8, false);
}
BENCHMARK(BM_BuildTreeLegacyVoice8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
