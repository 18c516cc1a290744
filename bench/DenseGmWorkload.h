#pragma once
// The dense GM-like workload the synth benchmarks render: 60 s at 44.1 kHz
// in 256-frame blocks; each beat (120 a minute) every channel lifts the
// sustain pedal, lets its chord go, strikes a new one (drum-kit notes on
// channel 10) and presses the pedal again; every fourth block every channel
// moves its pitch bend, CC1, CC7 and CC11. A benchmark may strike some
// channels its own way or keep their pedal down. Counters: realtime_x,
// worst_block_us, worst_block_pct, worst_block_cpu_pct, p999_block_pct,
// poly_mean and poly_max (sounding engine channels after each block).

#include "synth/Sutg.h"
#include "synth/engine/channel-engine/vtg_shims.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace densegm {

constexpr int kBlock = 256;
constexpr double kRate = 44100.0;
constexpr int kBlocks = static_cast<int>(60 * kRate / kBlock);
constexpr int kBeatBlocks = static_cast<int>(0.5 * kRate / kBlock); // 120 beats a minute

struct SynthDelete {
    void operator()(CKsyn2IF* s) const { delete s; }
};

inline double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

inline void Send(CKsyn2IF* synth, uint8_t a, uint8_t b, uint8_t c)
{
    const uint8_t m[3] = {a, b, c};
    synth->ProcessMessage(0, 0, m, 3);
}

struct Channels {
    // Strikes channel `ch`'s beat itself, from the beat's root note and
    // random word, with playing[0..7] its sounding notes: true when it did,
    // in place of the chord.
    std::function<bool(uint8_t ch, int root, uint32_t x, uint8_t* playing)> strike;
    // Whether channel `ch` keeps its pedal down through the beat.
    std::function<bool(uint8_t ch)> holdsPedal;
};

// Renders the workload with chords of `chord` notes on `synth`, whose
// programs and sends the caller has set.
inline void Render(benchmark::State& state, CKsyn2IF* synth, int chord, const Channels& channels = {})
{
    VtgCore* core = &static_cast<ksyn::sutg::TSutg*>(synth)->core();
    std::vector<float> l(kBlock), r(kBlock);
    float* out[2] = {l.data(), r.data()};
    auto send = [&](uint8_t a, uint8_t b, uint8_t c) { Send(synth, a, b, c); };
    uint8_t playing[16][8] = {};
    std::vector<double> times(kBlocks);
    double realtime = 0, worstUs = 0, worstCpuUs = 0, polySum = 0;
    int polyMax = 0;
    for (auto _ : state) {
        uint32_t x = 1;
        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < kBlocks; ++block) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = threadCpuUs();
            const int inBeat = block % kBeatBlocks;
            if (inBeat == 0) {
                // Re-strike: pedal up, the old chord off, a new chord on.
                for (uint8_t ch = 0; ch < 16; ++ch) {
                    x = x * 69069u + 1u;
                    const int root = ch == 9 ? 35 : 36 + static_cast<int>((x >> 16) % 36);
                    if (channels.strike && channels.strike(ch, root, x, playing[ch]))
                        continue;
                    const bool pedal = !(channels.holdsPedal && channels.holdsPedal(ch));
                    if (pedal)
                        send(uint8_t(0xB0 | ch), 64, 0);
                    for (int n = 0; n < chord; ++n)
                        if (playing[ch][n])
                            send(uint8_t(0x80 | ch), playing[ch][n], 0);
                    for (int n = 0; n < chord; ++n) {
                        const uint8_t note = static_cast<uint8_t>(ch == 9 ? root + (n * 2 + (x >> 24)) % 16
                                                                         : root + n * 4 + (n / 3) * 12);
                        playing[ch][n] = note;
                        send(uint8_t(0x90 | ch), note, uint8_t(60 + ((x >> 8) + n * 13) % 60));
                    }
                    if (pedal)
                        send(uint8_t(0xB0 | ch), 64, 127);
                }
            } else if (inBeat % 4 == 0) {
                for (uint8_t ch = 0; ch < 16; ++ch) {
                    x = x * 69069u + 1u;
                    send(uint8_t(0xE0 | ch), 0, uint8_t(48 + (x >> 27)));
                    send(uint8_t(0xB0 | ch), 1, uint8_t((x >> 20) & 127));
                    send(uint8_t(0xB0 | ch), 7, uint8_t(90 + ((x >> 12) & 31)));
                    send(uint8_t(0xB0 | ch), 11, uint8_t(100 + ((x >> 4) & 27)));
                }
            }
            synth->Process(nullptr, out, nullptr, kBlock);
            const double cpu = threadCpuUs() - c0;
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            worstUs = std::max(worstUs, us);
            times[block] = us;
            worstCpuUs = std::max(worstCpuUs, cpu);
            int poly = 0;
            for (int c = 0; c < 128; ++c) {
                const uint32_t s = vtg_GetStatus(vtg_GetChnlPtr(c, core));
                poly += s == 1 || s == 2;
            }
            polySum += poly;
            polyMax = std::max(polyMax, poly);
        }
        realtime = 60.0 / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double period = 1e6 * kBlock / kRate;
    std::sort(times.begin(), times.end());
    state.counters["p999_block_pct"] = 100.0 * times[times.size() * 999 / 1000] / period;
    state.counters["realtime_x"] = realtime;
    state.counters["worst_block_us"] = worstUs;
    state.counters["worst_block_pct"] = 100.0 * worstUs / period;
    state.counters["worst_block_cpu_pct"] = 100.0 * worstCpuUs / period;
    state.counters["poly_mean"] = polySum / (double(kBlocks) * state.iterations());
    state.counters["poly_max"] = polyMax;
}

} // namespace densegm
