#pragma once
// A normal voice whose one element plays a full-scale 440 Hz sine recorded
// at key 69, in a packaged voice image, and a synth object that plays it:
// the fixture of the driver tests, which go through the whole synth (MIDI
// in, the tone generator's keys and drivers, the engine, audio out).

#include "synth/SynthHarness.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvChBase.h"

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace synthtest {

// 352 cycles of 440 Hz in 35,280 samples: a loop of whole 16-sample frames
// (the frame-linear end always closes a frame), 16-bit big-endian.
struct SineWave {
    static constexpr int kSamples = 35280;
    std::vector<uint8_t> bytes;
    SineWave() : bytes(2 * kSamples)
    {
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < kSamples; ++i) {
            const auto v = static_cast<int16_t>(std::lround(32767.0 * std::sin(2.0 * pi * 352.0 * i / kSamples)));
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
        }
    }
};

struct VoiceSettings {
    uint8_t attackRate = 127;
    uint8_t initialLevel = 0;
    uint8_t releaseRate = 64;
    uint16_t keyOnDelay = 0;
    uint8_t algorithm = 0x10;
    uint8_t sampleFormat = 12; // mono frame-linear
    // Format and chip of each sample of the key bank, when it has several.
    std::vector<std::array<uint8_t, 2>> samples;
    // Last changes to the element and its key bank before the image is built.
    std::function<void(ElementSpec&, KeyBankSpec&)> edit;
};

// Table references that name no table.
inline void NoTables(Bytes& block, std::initializer_list<int> at)
{
    for (int i : at)
        Put16(block, i, 0xFFFF);
}

inline Bytes NormalSineVoiceImage(const VoiceSettings& s)
{
    VoiceImageBuilder b;
    ElementSpec e;
    e.extraHeader = {};
    e.blocks[kOsc] = OscBlock(0);
    Bytes trg(8, 0);
    Put16(trg, 0, s.keyOnDelay);
    e.blocks[kTrg] = trg;
    Bytes pan(4, 0);
    pan[0] = 64;
    NoTables(pan, {2});
    e.blocks[kPan] = pan;
    Bytes lfo(28, 0);
    NoTables(lfo, {2});
    e.blocks[kLfo] = lfo;
    Bytes pit(32, 0);
    pit[4] = 60;
    pit[6] = 60;
    pit[7] = 64;
    NoTables(pit, {2, 24});
    e.blocks[kPit] = pit;
    Bytes amp(32, 0);
    amp[1] = s.attackRate;
    amp[2] = amp[3] = 127;
    amp[5] = amp[6] = s.releaseRate;
    amp[7] = s.initialLevel;
    NoTables(amp, {12, 14, 16, 18, 20, 22, 24, 26});
    e.blocks[kAmp] = amp;
    Bytes flt(80, 0);
    NoTables(flt, {22, 24, 26, 28, 30, 36});
    for (int stage : {40, 60}) {
        flt[stage] = 4; // passes the signal through
        Put16(flt, stage + 2, 19200);
        NoTables(flt, {stage + 10, stage + 12, stage + 14, stage + 16});
    }
    e.blocks[kFlt] = flt;
    WaveSpec w;
    KeyBankSpec kb;
    kb.originalKey = 69;
    kb.tail = {0, 0, 0, 0, 64, 0, 0};
    kb.address = {0, 0, 0, (SineWave::kSamples - 1) / 16};
    e.extraHeader = {};
    if (s.edit)
        s.edit(e, kb);
    Bytes built = e.Build();
    if (built[1] == 0)
        built[1] = 64; // element pan: centre unless the edit set one
    b.Add(0, 0, 0, Common(s.algorithm), {built});
    w.banks = {kb};
    w.formats = {{s.sampleFormat, 0}};
    if (!s.samples.empty()) {
        w.formats = s.samples;
        w.samples = static_cast<uint8_t>(s.samples.size());
    }
    b.waves = {w};
    return b.Build();
}

using Messages = std::vector<std::vector<uint8_t>>;

class VoiceSynth {
public:
    explicit VoiceSynth(const VoiceSettings& s = VoiceSettings{}) : image_(NormalSineVoiceImage(s))
    {
        synth_.reset(ksyn_sutg_lnr_CreateSized(wave_.bytes.data(), wave_.bytes.size(), image_.data(),
                                               image_.size(), nullptr));
        // Reverb and chorus off: their blocks are silent stand-ins.
        send({{0xB0, 91, 0}, {0xB0, 93, 0}});
    }
    bool Ready() const { return synth_ != nullptr; }
    void send(const Messages& messages)
    {
        for (const auto& m : messages)
            synth_->ProcessMessage(0, 0, m.data(), m.size());
    }
    void render(int frames, int block = 256)
    {
        std::vector<float> l(block), r(block);
        float* out[2] = {l.data(), r.data()};
        for (int done = 0; done < frames; done += block) {
            const int n = frames - done < block ? frames - done : block;
            synth_->Process(nullptr, out, nullptr, n);
            left.insert(left.end(), l.begin(), l.begin() + n);
            right.insert(right.end(), r.begin(), r.begin() + n);
        }
    }
    // The synth object, its tone generator and the drivers of the channels
    // that hold a note.
    ksyn::sutg::TSutg& Object() { return *static_cast<ksyn::sutg::TSutg*>(synth_.get()); }
    std::vector<UTG::DRV_CH_BASE_C*> Drivers()
    {
        std::vector<UTG::DRV_CH_BASE_C*> out;
        for (int c = 0; c < 128; ++c) {
            UTG::DRV_CH_C* d = Object().toneGenerator().GetCkey(c)->Drv();
            if (d && d->IsChannelDriver())
                out.push_back(static_cast<UTG::DRV_CH_BASE_C*>(d));
        }
        return out;
    }
    // The driver of the one channel that holds a note.
    UTG::DRV_CH_BASE_C* Driver()
    {
        const auto all = Drivers();
        return all.size() == 1 ? all[0] : nullptr;
    }
    bool Idle()
    {
        uint32_t idle = 0;
        return synth_->GetAdditionalData(1, &idle, sizeof idle) == 0 && idle == 1;
    }
    std::vector<float> left, right;

private:
    SineWave wave_;
    Bytes image_;
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth_;
};

} // namespace synthtest
