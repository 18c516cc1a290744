// The voice models on the audio thread: the dense GM-like workload of the
// tone generator's benchmark (16 channels re-striking chords each beat,
// drum notes on channel 10, pitch bends, CC1, CC7, CC11, sustain pedal and
// effect sends on every channel, 60 s at 44.1 kHz in 256-frame blocks),
// with three parts swapped for the voices that carry models of their own:
// channel 1 a natural piano whose damper pedal stays down, channel 2 a
// drawbar organ with every drawbar out, channel 3 an XAF articulation-element
// voice played legato (each note struck before the last one is let go).
//
// Models/N runs it with N sounding voices of chords; Baseline/N runs the
// same workload, the same image, with those three channels on the plain
// melodic voices, in the same run. Counters: realtime_x (audio seconds per
// wall second), worst_block_us and worst_block_pct (the slowest block with
// its MIDI, against the 5.8 ms a block lasts), worst_block_cpu_pct (the
// same in thread CPU time, preemption left out), p999_block_pct, poly_mean
// and poly_max (sounding engine channels after each block).

#include "DenseGmWorkload.h"
#include "synth/Sutg.h"
#include "synth/support/DravoImage.h"
#include "synth/support/DriverVoice.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkpc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace synthtest;

namespace {

constexpr uint8_t kOrganProgram = 16, kPianoProgram = 18, kXafProgram = 19;

// Programs 0-15: one element of the driver tests' looped sine with a
// delayed vibrato; bank 127: a drum kit of sixteen keys; program 16 a
// drawbar organ, 18 a natural piano, 19 an XAF voice, all on that sine.
Bytes MakeImage()
{
    ElementSpec element;
    KeyBankSpec keyBank;
    VoiceSettings settings;
    settings.releaseRate = 100;
    settings.edit = [&](ElementSpec& e, KeyBankSpec& kb) {
        Bytes& lfo = e.blocks[kLfo];
        lfo[0] = 50;
        lfo[4] = 20;
        lfo[10] = 0x40 | 4;
        lfo[12] = 20;
        element = e;
        keyBank = kb;
    };
    NormalSineVoiceImage(settings);
    VoiceImageBuilder b;
    Bytes melodic = element.Build();
    melodic[1] = 64;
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
        header[0] = 1;
        const uint8_t setup[16] = {64, 64, 127, 0, 64, 127, 0, 127, 1, 1, 1, 64, 64, 64, 64, 64};
        std::memcpy(header.data() + 3, setup, sizeof setup);
        e.extraHeader = header;
        keys.push_back(e.Build());
    }
    b.Add(127, 0, 0, Common(0x22), keys);

    // The organ: every footage and percussion drawbar out.
    Bytes organ = Common(0x64, 32);
    for (int i = 0; i < 12; ++i)
        organ[12 + i] = 8;
    organ[12 + 15] = 1;
    organ[12 + 16] = 8;
    std::vector<Bytes> organElements;
    for (uint8_t flags : {0x40, 0x80}) {
        ElementSpec e = element;
        e.sizes = kShortTriggerBlocks;
        e.blocks[kTrg] = {0, 0, flags, uint8_t(flags == 0x40 ? 2 : 0)};
        organElements.push_back(e.Build());
    }
    b.Add(0, 0, kOrganProgram, organ, organElements);

    // The piano: one element for struck keys and the damper resonance, the
    // damper tables by pedal and by time.
    ElementSpec pianoElement = element;
    pianoElement.blocks[kTrg][2] = 0x04 | 0x10;
    Bytes piano = Common(0x61, 40);
    for (int ref = 12; ref <= 30; ref += 2)
        Put16(piano, ref, 0xFFFF);
    Put16(piano, 38, 0xFFFF);
    Put16(piano, UTG::VKPC_C::kRefDmpByPedal, 0);
    Put16(piano, UTG::VKPC_C::kRefDmpByTime, 1);
    piano[UTG::VKPC_C::kDmpFallDivisor] = 1;
    piano[UTG::VKPC_C::kDmpRiseDivisor] = 1;
    Bytes pianoBuilt = pianoElement.Build();
    pianoBuilt[1] = 64;
    b.Add(0, 0, kPianoProgram, piano, {pianoBuilt}, {ValueTable(10), ValueTable(5)});

    // The XAF voice: dynamics by velocity, every note while another is held
    // a legato note; head, legato, a wide group and a tail.
    Bytes xaf = VoiceSetup(0x6A, {{kDynInit, 0}, {kDynTarget, 1}}, {{kDynFlg, 1}, {kDynDelay, 5}});
    xaf[0x122] = 255;
    b.Add(0, 0, kXafProgram, xaf,
          {DravoElement({0x0080}), DravoElement({0x0020}), DravoElement({kWide}), DravoElement({kTail, 1})},
          {ValueTable(0, 1), ValueTable(40)});

    WaveSpec w;
    w.banks = {keyBank};
    w.formats = {{12, 0}};
    b.waves = {w};
    return b.Build();
}

void Run(benchmark::State& state, bool models)
{
    const int voices = static_cast<int>(state.range(0));
    constexpr uint8_t kPianoCh = 0, kOrganCh = 1, kXafCh = 2;
    const SineWave wave;
    const Bytes image = MakeImage();
    std::unique_ptr<CKsyn2IF, densegm::SynthDelete> synth(
        ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), image.data(), image.size(), nullptr));
    if (!synth) {
        state.SkipWithError("no synth");
        return;
    }
    auto send = [&](uint8_t a, uint8_t b, uint8_t c) { densegm::Send(synth.get(), a, b, c); };
    for (uint8_t ch = 0; ch < 16; ++ch) {
        uint8_t program = ch;
        if (models && ch == kPianoCh)
            program = kPianoProgram;
        else if (models && ch == kOrganCh)
            program = kOrganProgram;
        else if (models && ch == kXafCh)
            program = kXafProgram;
        if (ch != 9)
            send(uint8_t(0xC0 | ch), program, 0);
        send(uint8_t(0xB0 | ch), 91, 40);
        send(uint8_t(0xB0 | ch), 93, 30);
    }
    densegm::Channels channels;
    if (models) {
        send(uint8_t(0xB0 | kPianoCh), 64, 127);
        // The swapped parts play through their models' voice keys.
        UTG::UTG_CONCRETE& tg = static_cast<ksyn::sutg::TSutg*>(synth.get())->toneGenerator();
        const UTG::VKEY_TYPE want[3] = {UTG::kVkeyPiano, UTG::kVkeyOrganFlute, UTG::kVkeyXaf};
        for (uint8_t ch = 0; ch < 3; ++ch)
            if (tg.GetPartDirect(ch)->Composite().Front()->GetVkeyType() != want[ch]) {
                state.SkipWithError("a model voice did not load");
                return;
            }
        channels.strike = [&](uint8_t ch, int root, uint32_t x, uint8_t* playing) {
            if (ch != kXafCh)
                return false;
            // Legato: the next note before the last one ends.
            const uint8_t note = static_cast<uint8_t>(root);
            send(uint8_t(0x90 | ch), note, uint8_t(60 + ((x >> 8) % 60)));
            if (playing[0] && playing[0] != note)
                send(uint8_t(0x80 | ch), playing[0], 0);
            playing[0] = note;
            return true;
        };
        channels.holdsPedal = [](uint8_t ch) { return ch == kPianoCh; };
    }
    densegm::Render(state, synth.get(), voices / 16, channels);
}

void Baseline(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(Baseline)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

void Models(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(Models)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
