// A universal voice of the voice library, made as a new voice is made,
// compiled by the ROM generator into a voice image and a wave image, and
// heard through the synth object: the same 440 Hz sine note as the normal
// voice's sound tests.

#include "synth/SynthHarness.h"
#include "synth/support/SineCodec.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_base/vsf_vce_cmn.h"
#include "vsf/voice_base/vsf_vcedata.h"
#include "vsf/voice_base/vsf_wvfm.h"
#include "vsf/voice_derived/vsf_voice_types.h"
#include "vsf/voicerom/vsf_romgen.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

using namespace synthtest;

namespace {

// Wave files are named by text the factory hands back as their stream; the
// codec reads every one as 352 cycles of a full-scale 440 Hz sine in 35,280
// samples, looped whole.
using SineFactory = VsfTest::SyntheticFactory;

// A new universal voice at bank 0/0, program 0, whose first element plays
// the sine recorded at key 69; the other elements are removed.
std::unique_ptr<VSF::VOICEDATA> SineVoice(VSF::IOSTREAM_FACTORY &factory)
{
    auto voice = VSF::FACTORY::CreateUniversalVoiceData(factory, "Sine");
    if (!voice)
        return nullptr;
    auto &info = voice->Information();
    info.voiceMsb = 0;
    info.voiceLsb = 0;
    info.voicePcNum = 0;
    VSF::VOICE_COMMON *common = voice->GetpVcCmn();
    for (std::int32_t e = 7; e >= 1; --e)
        common->DeleteVoiceElement(e);
    VSF::WAVEFORM *w = voice->GetpWvfm(0u);
    if (!w)
        return nullptr;
    w->Keybank(0).centerNote = 69;
    VSF::UVF_SAMPLE &s = w->Sample(0, 0);
    s.waveFile = "sine";
    s.sampleSize = SineCodec::kSamples;
    s.loopStartPoint = 0;
    s.loopEndPoint = SineCodec::kSamples;
    return voice;
}

// The voice is found by program change and its element plays the sine at
// the key's pitch: the record's positions lead the tone generator to it.
TEST(LibraryVoiceSound, AUniversalVoiceSoundsInPitch)
{
    VSF::RegisterVoiceTypes();
    SineFactory factory;
    SineCodec codec;
    std::unique_ptr<VSF::VOICEDATA> voice = SineVoice(factory);
    ASSERT_NE(voice, nullptr);

    VSF::VSF_ROMGENERATOR generator(factory, VSF::VSF_ROMGENERATOR::ROM_TYPE_SOFT_SYNTH, 0,
                                    VSF::UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(voice.get()));
    std::ostringstream voiceOut, waveOut;
    ASSERT_TRUE(generator.MakeRom(voiceOut, waveOut, VSF::WAVEROM_OFFSET_SET{}, false));
    const std::string image = voiceOut.str(), waves = waveOut.str();
    ASSERT_FALSE(waves.empty());

    std::unique_ptr<CKsyn2IF, SynthDeleter> synth(ksyn_sutg_lnr_CreateSized(
        reinterpret_cast<const unsigned char *>(waves.data()), waves.size(),
        reinterpret_cast<const unsigned char *>(image.data()), image.size(), nullptr));
    ASSERT_NE(synth, nullptr);
    const unsigned char setup[][3] = {{0xB0, 91, 0}, {0xB0, 93, 0}, {0xB0, 0, 0}, {0xB0, 32, 0}};
    for (const auto &m : setup)
        synth->ProcessMessage(0, 0, m, 3);
    const unsigned char program[] = {0xC0, 0};
    synth->ProcessMessage(0, 0, program, 2);

    struct Case {
        unsigned char note;
        double hz;
    };
    for (const Case &c : {Case{0x45, 440.0}, Case{0x51, 880.0}}) {
        const unsigned char on[] = {0x90, c.note, 0x64}, off[] = {0x80, c.note, 0x40};
        synth->ProcessMessage(0, 0, on, 3);
        std::vector<float> left;
        std::vector<float> l(256), r(256);
        float *out[2] = {l.data(), r.data()};
        for (int done = 0; done < 44100; done += 256) {
            synth->Process(nullptr, out, nullptr, 256);
            left.insert(left.end(), l.begin(), l.end());
        }
        EXPECT_NEAR(measureFrequency(left, 4410, 44100, 44100.0), c.hz, c.hz * 0.0005) << int(c.note);
        EXPECT_GT(rms(left, 4410, 44100), 0.01) << int(c.note);
        synth->ProcessMessage(0, 0, off, 3);
        for (int done = 0; done < 44100; done += 256)
            synth->Process(nullptr, out, nullptr, 256);
    }
}

} // namespace
