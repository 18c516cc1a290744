// The preview synth's render cost: N keyed channels (pitches across +-2400
// cents, resonant filters, LFO depths above zero, a non-flat EQ, effect sends
// on), rendered by one thread for 60 s at 44.1 kHz in 256-frame host blocks.
// Reports the real-time factor and the worst block time for each N, and the
// largest N that still renders at 20 times real time.

#include "synth-engine/Sutg.h"
#include "synth-engine/channel-engine/vtg_shims.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 256;

struct Wave {
    std::vector<uint8_t> bytes;
    VTG_VR_WAVE record{};
    Wave() : bytes(2205 * 2)
    {
        for (int i = 0; i < 2205; ++i) {
            const auto v = static_cast<int16_t>(std::lround(30000.0 * std::sin(2.0 * 3.14159265358979 * 22 * i / 2205)));
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
        }
        record.end = 2204 * 2 / 32;
        record.endOffset = (2204 * 2 % 32) / 2;
    }
};

struct Setup {
    explicit Setup(int channels)
    {
        static const uint8_t voice[16] = {};
        synth.reset(ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), voice, sizeof voice, nullptr));
        auto& object = *static_cast<ksyn::sutg::TSutg*>(synth.get());
        VtgCore* core = &object.core();
        uint32_t eq[5];
        vtg_GetEqCoef(1, 20000, 60, 0, 0, 10, 0, eq);
        for (int c = 0; c < channels; ++c) {
            VTG_TAG_CHNL* ch = vtg_GetChnlPtr(c, core);
            ch->vr.waveMode = 9;
            ch->vr.wave = &wave.record;
            ch->vr.dcf[0].type = 0; // low-pass
            vtg_SetDcfCutoff(ch, 0, 13000);
            vtg_SetDcfResonance(ch, 0, 24);
            vtg_SetPitch(ch, channels > 1 ? -2400 + 4800 * c / (channels - 1) : 0);
            vtg_SetVolume(ch, 24);
            vtg_SetLfoFrequency(ch, 0, 300 + 7 * c);
            vtg_SetLfoPitchModulationDepth(ch, 0, 20);
            vtg_SetLfoCutoffModulationDepth(ch, 0, 600);
            vtg_SetLfoAmplitudeModulationDepth(ch, 0, 8);
            vtg_SetCeqCoef(ch, 0, eq);
            vtg_SetConnectDevice(ch, 0, 0, 0, 40, 40, 60, 255, 255);
            vtg_RegisterKeyOn(ch);
        }
        vtg_KeyOn(core);
    }
    Wave wave;
    std::unique_ptr<CKsyn2IF> synth;
};

struct Result {
    double realTime;     // audio seconds per second of wall time
    double realTimeCpu;  // audio seconds per second of this thread's CPU time
    double worstBlockUs; // the slowest host block, wall time
};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

Result renderSeconds(int channels, int seconds)
{
    Setup s(channels);
    std::vector<float> l(kBlock), r(kBlock);
    float* out[2] = {l.data(), r.data()};
    const int blocks = seconds * kRate / kBlock;
    double worst = 0.0, total = 0.0;
    const double cpu0 = threadCpuSeconds();
    for (int b = 0; b < blocks; ++b) {
        const auto t0 = std::chrono::steady_clock::now();
        s.synth->Process(nullptr, out, nullptr, kBlock);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        total += us;
        if (us > worst)
            worst = us;
        benchmark::DoNotOptimize(l[0]);
    }
    const double cpu = threadCpuSeconds() - cpu0;
    const double audio = double(blocks) * kBlock / kRate;
    return {audio / (total * 1e-6), audio / cpu, worst};
}

void SixtySecondsOfNChannels(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    Result r{0, 0, 0};
    for (auto _ : state)
        r = renderSeconds(channels, 60);
    state.counters["realtime_x"] = r.realTime;
    state.counters["realtime_x_cpu"] = r.realTimeCpu;
    state.counters["worst_block_us"] = r.worstBlockUs;
}
BENCHMARK(SixtySecondsOfNChannels)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(96)->Arg(128)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// The largest N (in steps of 4) that renders at 20 times real time, from
// 10-second runs.
void LargestChannelCountAt20xRealTime(benchmark::State& state)
{
    int best = 0;
    for (auto _ : state) {
        int lo = 0;   // passes
        int hi = 132; // beyond the engine: fails
        while (hi - lo > 4) {
            int mid = (lo + hi) / 2 / 4 * 4;
            if (mid <= lo)
                mid = lo + 4;
            if (renderSeconds(mid, 10).realTime >= 20.0)
                lo = mid;
            else
                hi = mid;
        }
        best = lo;
    }
    state.counters["channels"] = best;
}
BENCHMARK(LargestChannelCountAt20xRealTime)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
