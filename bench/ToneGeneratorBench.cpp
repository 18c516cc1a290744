// The tone generator's control side on one thread, without audio rendering
// (its drivers are still stand-ins that key nothing):
//
// ControlPage: one page's worth of control traffic handed to the tone
// generator at once: a QX reset, 16 program changes and 128 note-ons of
// four-element voices, so that the later notes steal channels. Counters:
// worst_page_us (the slowest page; it includes any preemption) and
// p99_page_us, against the 1451 us a page of 64 samples lasts.
// DenseTraffic: 60 s of dense note and controller traffic over 16 parts,
// 10 ms ticks included; realtime_x is control seconds per wall second.
// VoiceLookup: finding a voice of a 128-voice image and choosing its
// elements for a note, per voice.

#include "synth/support/VoiceImageBuilder.h"
#include "tone-generator/control/UtgConcrete.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using namespace synthtest;

namespace {

Bytes MakeImage()
{
    VoiceImageBuilder b;
    std::vector<uint16_t> waves;
    for (int w = 0; w < 16; ++w) {
        WaveSpec spec{1, {}};
        for (int k = 0; k < 8; ++k)
            spec.banks.push_back(KeyBankSpec{uint8_t(k * 16 + 15), uint8_t(k * 16), 127, 0});
        waves.push_back(b.AddWave(spec));
    }
    for (int p = 0; p < 128; ++p) {
        std::vector<Bytes> elements;
        for (int e = 0; e < 4; ++e) {
            ElementSpec spec;
            spec.flags = 0x44;
            spec.blocks[kOsc] = OscBlock(waves[(p + e) % 16]);
            spec.banks = {BankSpec{127, 0, 63, 0, {}}, BankSpec{127, 0, 127, 64, {}}};
            elements.push_back(spec.Build());
        }
        b.Add(0, 0, static_cast<uint8_t>(p), Common(0x10), elements, {ValueTable(1)});
    }
    return b.Build();
}

struct Tg {
    explicit Tg(const Bytes& image)
    {
        UTG::UTG_INIT_PRM prm;
        prm.settings.image[0] = image.data();
        prm.settings.size[0] = image.size();
        utg.InitWithPrm(&prm);
    }
    void send(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
    {
        const uint8_t m[4] = {b0, b1, b2, b3};
        utg.MessageHandler(m, 4);
    }
    UTG::UTG_CONCRETE utg;
};

void ControlPage(benchmark::State& state)
{
    const Bytes image = MakeImage();
    Tg tg(image);
    double worst = 0;
    std::vector<double> pages;
    pages.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tg.send(0x00, 0x7E, 0x00, 0x00);
        for (uint8_t p = 0; p < 16; ++p)
            tg.send(0xC0, 0, p, p);
        for (int n = 0; n < 128; ++n)
            tg.send(0x90, uint8_t(n), 100, uint8_t(n % 16));
        tg.utg.TimerHandler();
        const auto t1 = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        worst = std::max(worst, us);
        pages.push_back(us);
        state.PauseTiming();
        for (uint8_t p = 0; p < 16; ++p)
            tg.send(0xB0, 120, 0, p);
        state.ResumeTiming();
    }
    state.counters["worst_page_us"] = worst;
    if (!pages.empty()) {
        std::sort(pages.begin(), pages.end());
        state.counters["p99_page_us"] = pages[pages.size() * 99 / 100];
    }
}
BENCHMARK(ControlPage)->Iterations(2000);

void DenseTraffic(benchmark::State& state)
{
    const Bytes image = MakeImage();
    for (auto _ : state) {
        Tg tg(image);
        const auto t0 = std::chrono::steady_clock::now();
        uint32_t x = 1;
        for (int tick = 0; tick < 6000; ++tick) { // 60 s of 10 ms ticks
            for (int m = 0; m < 32; ++m) {
                x = x * 69069u + 1u;
                const uint8_t part = (x >> 8) & 15;
                const uint8_t note = (x >> 12) & 127;
                switch ((x >> 20) & 3) {
                case 0:
                    tg.send(0x90, note, 100, part);
                    break;
                case 1:
                    tg.send(0x80, note, 0, part);
                    break;
                case 2:
                    tg.send(0xB0, uint8_t((x >> 24) & 127), note, part);
                    break;
                default:
                    tg.send(0xE0, note, uint8_t((x >> 24) & 127), part);
                    break;
                }
            }
            tg.utg.TimerHandler();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["realtime_x"] = 60.0 / wall;
    }
}
BENCHMARK(DenseTraffic)->Iterations(3)->Unit(benchmark::kMillisecond);

void VoiceLookup(benchmark::State& state)
{
    const Bytes image = MakeImage();
    Tg tg(image);
    UTG::VD_STORAGE view;
    UTG::GET_ELE ge[16];
    int found = 0;
    uint8_t p = 0;
    for (auto _ : state) {
        tg.utg.Vd()->CreateVce(view, 0, 0, p);
        found += view.View()->GetEleBnk(100, p, nullptr, ge, 16);
        p = static_cast<uint8_t>((p + 1) & 127);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(VoiceLookup);

} // namespace

BENCHMARK_MAIN();
