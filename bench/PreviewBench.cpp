// The preview of an edited voice: compiling the voice image and uploading it
// to an audition engine (a recording engine that only keeps the buffers), as
// after an element edit, for an eight-element voice and a 128-key drum kit;
// and the QX parameter changes sent after each upload.

#include "Application/Voice/VoiceKeywords.h"
#include "Application/Voice/VsfStreams.h"
#include "Application/VoiceModel/SendQx.h"
#include "Application/VoiceModel/Synth.h"
#include "application/RecordingEngine.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_base/vsf_vcedata.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<VSF::VOICEDATA> voice(bool kit)
{
    Application::VsfFacade::startUp();
    auto &streams = Application::VsfParts::StreamFactory::Empty::instance();
    return kit ? VSF::FACTORY::CreateDrumKitVoiceData(128, streams, "Kit")
               : VSF::FACTORY::CreateUniversalVoiceData(streams, "Lead");
}

void upload(benchmark::State &state, bool kit)
{
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install(log);
    auto edited = voice(kit);
    Application::Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        synth.send(*edited);
        benchmark::DoNotOptimize(log.voice.data());
        log.calls.clear();
        log.midi.clear();
    }
    state.counters["image bytes"] = static_cast<double>(log.voice.size());
}

void BM_UploadElementVoice(benchmark::State &state)
{
    upload(state, false);
}
BENCHMARK(BM_UploadElementVoice)->Unit(benchmark::kMicrosecond);

void BM_UploadDrumKit128(benchmark::State &state)
{
    upload(state, true);
}
BENCHMARK(BM_UploadDrumKit128)->Unit(benchmark::kMicrosecond);

void BM_SendQx(benchmark::State &state)
{
    Testing::RecordingEngine::Log log;
    Testing::RecordingEngine::Install install(log);
    auto edited = voice(false);
    Application::Voice::Synth synth(SoftSynth::SOFT_SYNTH, "", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        Application::Voice::sendQx(*edited, synth);
        benchmark::DoNotOptimize(log.midi.data());
        log.calls.clear();
        log.midi.clear();
    }
}
BENCHMARK(BM_SendQx)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
