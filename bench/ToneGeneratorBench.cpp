// The tone generator on one thread.
//
// DenseGm/N: the whole synth (MIDI parser, tone generator control, element
// drivers and engine) renders 60 s at 44.1 kHz in 256-frame blocks of a
// dense GM-like workload the benchmark makes: 16 channels re-strike a chord
// of N/16 notes each beat (120 beats a minute), channel 10 plays drum-kit
// notes, with pitch bends, CC1, CC7, CC11 and the sustain pedal on every
// channel and reverb and chorus sends on; N = 32, 64, 128 sounding voices.
// Counters: realtime_x (audio seconds per wall second), worst_block_us and
// worst_block_pct (the slowest block including its MIDI, wall time, against
// the 5.8 ms a block lasts), worst_block_cpu_pct (the same in this thread's
// CPU time, which leaves preemption out), p999_block_pct (the 99.9th
// percentile of the blocks' wall times), poly_mean and poly_max (sounding
// channels read back from the engine after each block).
//
// Without rendering:
// ControlPage: one page's worth of control traffic handed to the tone
// generator at once: a QX reset, 16 program changes and 128 note-ons of
// four-element voices, so that the later notes steal channels. Counters:
// worst_page_us (the slowest page; it includes any preemption) and
// p99_page_us, against the 1451 us a page of 64 samples lasts.
// DenseTraffic: 60 s of dense note and controller traffic over 16 parts,
// 10 ms ticks included; realtime_x is control seconds per wall second.
// VoiceLookup: finding a voice of a 128-voice image and choosing its
// elements for a note, per voice.

#include "DenseGmWorkload.h"
#include "synth/Sutg.h"
#include "synth/support/DriverVoice.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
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

// ---------------------------------------------------------------- DenseGm

// Sixteen melodic voices (programs 0-15) and a drum kit of sixteen keys
// (bank 127), each of one element playing the driver tests' looped sine,
// with a delayed vibrato and a quick release.
Bytes MakeGmImage()
{
    ElementSpec element;
    KeyBankSpec keyBank;
    VoiceSettings settings;
    settings.releaseRate = 100;
    settings.edit = [&](ElementSpec& e, KeyBankSpec& kb) {
        Bytes& lfo = e.blocks[kLfo];
        lfo[0] = 50;        // frequency index
        lfo[4] = 20;        // delay
        lfo[10] = 0x40 | 4; // pitch group: LFO-EG, sine
        lfo[12] = 20;       // LFO-EG pitch depth
        element = e;
        keyBank = kb;
    };
    NormalSineVoiceImage(settings);
    VoiceImageBuilder b;
    Bytes melodic = element.Build();
    melodic[1] = 64; // element pan: centre
    for (int p = 0; p < 16; ++p)
        b.Add(0, 0, static_cast<uint8_t>(p), Common(0x10), {melodic});
    std::vector<Bytes> keys;
    for (uint8_t note = 35; note < 51; ++note) {
        ElementSpec e = element;
        e.headerSize = 36;
        e.sizes = kKit12Blocks;
        e.noteLow = e.noteHigh = note;
        e.blocks[kTrg].resize(12);
        std::vector<uint8_t> header(36 - 9, 0);
        header[0] = 1; // primary
        // The drum setup's defaults, but the keys receive note-offs.
        const uint8_t setup[16] = {64, 64, 127, 0, 64, 127, 0, 127, 1, 1, 1, 64, 64, 64, 64, 64};
        std::memcpy(header.data() + 3, setup, sizeof setup);
        e.extraHeader = header;
        keys.push_back(e.Build());
    }
    b.Add(127, 0, 0, Common(0x22), keys);
    // Program 16: a drawbar organ with every drawbar out, its wheels and
    // key click on the same sine.
    Bytes organ = Common(0x64, 32);
    for (int i = 0; i < 12; ++i)
        organ[12 + i] = 8; // footage and percussion drawbars
    organ[12 + 15] = 1;    // wave variation
    organ[12 + 16] = 8;    // volume
    std::vector<Bytes> organElements;
    for (uint8_t flags : {0x40, 0x80}) {
        ElementSpec e = element;
        e.sizes = kShortTriggerBlocks;
        e.blocks[kTrg] = {0, 0, flags, uint8_t(flags == 0x40 ? 2 : 0)};
        organElements.push_back(e.Build());
    }
    b.Add(0, 0, 16, organ, organElements);
    WaveSpec w;
    w.banks = {keyBank};
    w.formats = {{12, 0}};
    b.waves = {w};
    return b.Build();
}

// With `organ`, part 3 plays the drawbar organ instead of its program.
void DenseGmRun(benchmark::State& state, bool organ)
{
    const int voices = static_cast<int>(state.range(0));
    const SineWave wave;
    const Bytes image = MakeGmImage();
    std::unique_ptr<CKsyn2IF, densegm::SynthDelete> synth(
        ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), image.data(), image.size(), nullptr));
    if (!synth) {
        state.SkipWithError("no synth");
        return;
    }
    for (uint8_t ch = 0; ch < 16; ++ch) {
        if (ch != 9)
            densegm::Send(synth.get(), uint8_t(0xC0 | ch), uint8_t(organ && ch == 2 ? 16 : ch), 0);
        densegm::Send(synth.get(), uint8_t(0xB0 | ch), 91, 40);
        densegm::Send(synth.get(), uint8_t(0xB0 | ch), 93, 30);
    }
    densegm::Render(state, synth.get(), voices / 16);
}

void DenseGm(benchmark::State& state)
{
    DenseGmRun(state, false);
}
BENCHMARK(DenseGm)->Arg(32)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

void DenseGmOrgan(benchmark::State& state)
{
    DenseGmRun(state, true);
}
BENCHMARK(DenseGmOrgan)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
