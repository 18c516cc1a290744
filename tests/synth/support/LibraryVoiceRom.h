#pragma once
// Voices of the voice library heard through the synth object: a wave codec
// that reads every wave file as a looped 440 Hz sine, the sample setting
// that points a waveform at it, and the synth started on what the ROM
// generator compiles from one voice.

#include "synth/SynthHarness.h"
#include "synth/support/SineCodec.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "vsf/voicerom/vsf_romgen.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace synthtest {

// The waveform's first sample is the codec's sine, recorded at key 69.
inline bool PlaySine(VSF::WAVEFORM* wave)
{
    if (!wave)
        return false;
    wave->Keybank(0).centerNote = 69;
    VSF::UVF_SAMPLE& s = wave->Sample(0, 0);
    s.waveFile = "sine";
    s.sampleSize = SineCodec::kSamples;
    s.loopStartPoint = 0;
    s.loopEndPoint = SineCodec::kSamples;
    return true;
}

// One voice compiled by the ROM generator for the soft synth (record
// version 1.1) and the synth object started on its voice and wave images,
// reverb and chorus sends off (their blocks are silent stand-ins). The
// images outlive the synth, which reads them in place. `ok` is false when
// the generator refuses the voice or the synth does not start.
class LibraryVoiceSynth {
public:
    LibraryVoiceSynth(VSF::IOSTREAM_FACTORY& factory, VSF::VOICEDATA* voice)
    {
        VSF::VSF_ROMGENERATOR generator(factory, VSF::VSF_ROMGENERATOR::ROM_TYPE_SOFT_SYNTH, 0,
                                        VSF::UVF_BINARY_VERSION::Version1_1(), "");
        if (!voice || !generator.Add(voice))
            return;
        std::ostringstream voiceOut, waveOut;
        if (!generator.MakeRom(voiceOut, waveOut, VSF::WAVEROM_OFFSET_SET{}, false))
            return;
        image = voiceOut.str();
        waves = waveOut.str();
        if (waves.empty())
            return;
        synth.reset(ksyn_sutg_lnr_CreateSized(reinterpret_cast<const unsigned char*>(waves.data()), waves.size(),
                                              reinterpret_cast<const unsigned char*>(image.data()), image.size(),
                                              nullptr));
        if (!synth)
            return;
        send({0xB0, 91, 0});
        send({0xB0, 93, 0});
        ok = true;
    }

    void send(std::initializer_list<unsigned char> m)
    {
        const std::vector<unsigned char> bytes(m);
        synth->ProcessMessage(0, 0, bytes.data(), bytes.size());
    }
    // Bank 0/0, program 0: the voice the generator placed there.
    void selectFirstVoice()
    {
        send({0xB0, 0, 0});
        send({0xB0, 32, 0});
        send({0xC0, 0});
    }
    // Renders `frames` frames (whole blocks of 256) and appends the left
    // channel to `left`.
    void render(int frames)
    {
        std::vector<float> l(256), r(256);
        float* out[2] = {l.data(), r.data()};
        for (int done = 0; done < frames; done += 256) {
            synth->Process(nullptr, out, nullptr, 256);
            left.insert(left.end(), l.begin(), l.end());
        }
    }
    // The RMS of the next `frames` frames.
    double level(int frames)
    {
        const size_t from = left.size();
        render(frames);
        return rms(left, from, left.size());
    }
    UTG::UTG_CONCRETE& utg() { return static_cast<ksyn::sutg::TSutg*>(synth.get())->toneGenerator(); }

    bool ok = false;
    std::string image, waves;
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth;
    std::vector<float> left;
};

} // namespace synthtest
