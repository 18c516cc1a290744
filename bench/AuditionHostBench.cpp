// The built-in engine host's audio callback: one device buffer rendered
// through the audio output (the platform double under tests/), with 0, 16 or
// 256 MIDI messages queued before it, at 64, 256, 512 and 1,024 frames.
// The tone generator holds the engine's default data, so the figures are the
// host's own cost (queue drain, tone-generator call, interleave, level) over
// the tone generator's idle render.
//
// Callback/frames/messages: per-callback time.
// CallbackDuringReloads/frames: a render thread runs callbacks back to back
// while this thread uploads the voice every 50 ms; worst_block_us is the
// slowest callback seen in wall time (which includes any preemption of the
// thread) and worst_block_cpu_us in the thread's own CPU time (a callback
// meeting a reload renders silence and returns: it never waits for the
// upload).

#include "devices/SoftSynthMac.h"
#include "devices/WVDDefault.h"
#include "devices/support/FakeAudioPlatform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <time.h>

namespace {

using DevicesTest::ScopedAudioPlatform;

bool upload(SoftSynth::SoftSynthMac &engine)
{
    const std::vector<unsigned char> &voice = SoftSynth::WVDDefault::voice();
    const std::vector<unsigned char> &wave = SoftSynth::WVDDefault::wave();
    void *v = engine.resetVoiceData(voice.size());
    void *w = engine.resetWaveData(wave.size());
    std::memcpy(v, voice.data(), voice.size());
    std::memcpy(w, wave.data(), wave.size());
    return engine.reflectPlayData(v, w);
}

void Callback(benchmark::State &state)
{
    const unsigned frames = static_cast<unsigned>(state.range(0));
    const int messages = static_cast<int>(state.range(1));
    ScopedAudioPlatform platform({"Bench"});
    SoftSynth::SoftSynthMac engine;
    engine.setFadeOutWaitTime(0);
    engine.setAudioOutDevice("Bench");
    if (!upload(engine)) {
        state.SkipWithError("the tone generator refused the default data");
        return;
    }
    engine.start();
    std::vector<std::vector<float>> out;
    const unsigned char note[3] = {0x90, 60, 100};
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < messages; ++i)
            engine.sendMidiMessage(note, 3);
        state.ResumeTiming();
        platform->render(out, 2, frames);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(Callback)->ArgsProduct({{64, 256, 512, 1024}, {0, 16, 256}});

double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

void CallbackDuringReloads(benchmark::State &state)
{
    const unsigned frames = static_cast<unsigned>(state.range(0));
    ScopedAudioPlatform platform({"Bench"});
    SoftSynth::SoftSynthMac engine;
    engine.setFadeOutWaitTime(0);
    engine.setAudioOutDevice("Bench");
    if (!upload(engine)) {
        state.SkipWithError("the tone generator refused the default data");
        return;
    }
    engine.start();
    double worst = 0.0;
    double worstCpu = 0.0;
    for (auto _ : state) {
        std::atomic<bool> quit{false};
        std::thread audio([&] {
            std::vector<std::vector<float>> out;
            while (!quit) {
                const auto start = std::chrono::steady_clock::now();
                const double cpuStart = threadCpuMicroseconds();
                platform->render(out, 2, frames);
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
                worst = std::max(worst, us);
                worstCpu = std::max(worstCpu, threadCpuMicroseconds() - cpuStart);
            }
        });
        for (int i = 0; i < 10; ++i) {
            upload(engine);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        quit = true;
        audio.join();
    }
    state.counters["worst_block_us"] = worst;
    state.counters["worst_block_cpu_us"] = worstCpu;
}
BENCHMARK(CallbackDuringReloads)->Arg(64)->Arg(256)->Arg(1024)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
