// A universal voice of the voice library, made as a new voice is made,
// compiled by the ROM generator into a voice image and a wave image, and
// heard through the synth object: the same 440 Hz sine note as the normal
// voice's sound tests.

#include "synth/support/LibraryVoiceRom.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <memory>

using namespace synthtest;

namespace {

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
    if (!PlaySine(voice->GetpWvfm(0u)))
        return nullptr;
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

    LibraryVoiceSynth s(factory, voice.get());
    ASSERT_TRUE(s.ok);
    s.selectFirstVoice();

    struct Case {
        unsigned char note;
        double hz;
    };
    for (const Case &c : {Case{0x45, 440.0}, Case{0x51, 880.0}}) {
        const unsigned char on[] = {0x90, c.note, 0x64}, off[] = {0x80, c.note, 0x40};
        s.synth->ProcessMessage(0, 0, on, 3);
        s.left.clear();
        s.render(44100);
        EXPECT_NEAR(measureFrequency(s.left, 4410, 44100, 44100.0), c.hz, c.hz * 0.0005) << int(c.note);
        EXPECT_GT(rms(s.left, 4410, 44100), 0.01) << int(c.note);
        s.synth->ProcessMessage(0, 0, off, 3);
        s.render(44100);
    }
}

} // namespace
