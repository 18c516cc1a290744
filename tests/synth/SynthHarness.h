#pragma once
// A harness tone generator for the synth's tests: builds a test wave, creates
// a synth over it and programs engine channels through the chip shims, as
// the tone generator's drivers will.

#include "synth/Sutg.h"
#include "synth/engine/channel-engine/vtg_shims.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace synthtest {

// 2,205 samples holding 22 cycles of a full-scale sine: a 440 Hz loop at
// 44.1 kHz, 16-bit big-endian.
struct TestWave {
    static constexpr int kSamples = 2205;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> samples;
    VTG_VR_WAVE record{};

    TestWave() : bytes(kSamples * 2), samples(kSamples)
    {
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < kSamples; ++i) {
            const int16_t v = static_cast<int16_t>(std::lround(32767.0 * std::sin(2.0 * pi * 22.0 * i / kSamples)));
            samples[i] = v;
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
        }
        record.startAddress = 0;
        record.startOffset = 0;
        record.addressFormat = 0;
        record.loopStart = 0;
        record.loopStartOffset = 0;
        const int last = kSamples - 1; // the end is the last sample played
        record.end = static_cast<uint32_t>(last * 2 / 32);
        record.endOffset = static_cast<uint8_t>((last * 2 % 32) / 2);
        record.loopTune = 0;
        record.oneShot = 0;
    }
};

struct SynthDeleter {
    void operator()(CKsyn2IF* s) const { delete s; }
};

// Note settings of the harness; every attenuation 0 by default.
struct Note {
    int channel = 0;
    int32_t pitch = 0; // cents
    int16_t volume = 0;
    int16_t initLevel = 0;
    int16_t attackLevel = 0;
    int16_t attackRate = 127;
    int16_t releaseRate = 64;
    int16_t filterType = 4; // passes the signal unchanged
    int16_t cutoff = 19200;
    int16_t resonance = 0;
    int16_t lfoFrequency = 0;
    int16_t pitchDepth = 0;
    int16_t cutoffDepth = 0;
    int16_t ampDepth = 0;
    int16_t reverbSend = 255;
    int16_t chorusSend = 255;
    const uint32_t* eq = nullptr; // a coefficient set for EQ stage 1
};

class Harness {
public:
    explicit Harness(float hostRate = 44100.0f)
    {
        static const uint8_t voice[16] = {};
        synth_.reset(ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), voice, sizeof voice, nullptr));
        if (synth_ && hostRate != 44100.0f)
            synth_->SetSampleRate(hostRate);
    }

    CKsyn2IF* synth() { return synth_.get(); }
    ksyn::sutg::TSutg& object() { return *static_cast<ksyn::sutg::TSutg*>(synth_.get()); }
    VtgCore* core() { return &object().core(); }
    VTG_TAG_CHNL* channel(int n) { return vtg_GetChnlPtr(n, core()); }

    // Writes a note's registers and registers its key-on (not committed).
    void prepare(const Note& n)
    {
        VTG_TAG_CHNL* ch = channel(n.channel);
        ch->vr.waveMode = 9;
        ch->vr.wave = &wave.record;
        ch->vr.aegInitLevel = n.initLevel;
        ch->vr.aegAtkLevel = n.attackLevel;
        for (int s = 0; s < 2; ++s) {
            ch->vr.dcf[s].type = n.filterType;
            vtg_SetDcfCutoff(ch, s, n.cutoff);
            vtg_SetDcfResonance(ch, s, n.resonance);
        }
        vtg_SetPitch(ch, n.pitch);
        vtg_SetVolume(ch, n.volume);
        vtg_SetPanLeftLevel(ch, 0);
        vtg_SetPanRightLevel(ch, 0);
        vtg_SetAegAttackRate(ch, n.attackRate);
        vtg_WriteAegDecay1Prm(ch, 127, 0);
        vtg_WriteAegDecay2Prm(ch, 127, 0);
        vtg_SetAegDecay3Rate(ch, 0);
        vtg_SetAegReleaseRate(ch, n.releaseRate);
        vtg_SetLfoFrequency(ch, 0, n.lfoFrequency);
        vtg_SetLfoPitchModulationDepth(ch, 0, n.pitchDepth);
        vtg_SetLfoCutoffModulationDepth(ch, 0, n.cutoffDepth);
        vtg_SetLfoAmplitudeModulationDepth(ch, 0, n.ampDepth);
        vtg_SetConnectDevice(ch, 0, 0, 0, n.reverbSend, n.chorusSend, 255, 255, 255);
        if (n.eq)
            vtg_SetCeqCoef(ch, 0, n.eq);
        vtg_RegisterKeyOn(ch);
    }

    void noteOn(const Note& n)
    {
        prepare(n);
        vtg_KeyOn(core());
    }

    // Renders frames in host blocks of the given size; appends to left/right.
    void render(int frames, int block = 64)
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

    TestWave wave;
    std::vector<float> left, right;

private:
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth_;
};

// Frequency by counting rising zero crossings, interpolated, over a span.
inline double measureFrequency(const std::vector<float>& x, size_t from, size_t to, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

inline double rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace synthtest
