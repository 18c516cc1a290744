// The voice types that carry models of their own, each made by the voice
// library, compiled by the ROM generator and heard through the synth
// object: the natural piano, the organ flute and the articulation voice
// each take their voice key, sound at the key's pitch, key off, and show
// one behaviour of their own.

#include "synth/support/LibraryVoiceRom.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/Vkpc.h"
#include "synth/tone-generator/control/Vkof.h"
#include "synth/tone-generator/control/Vkxa.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace synthtest;

namespace {

constexpr int kSecond = 44100;
constexpr int kHalf = 22050;

// A new voice of the type made as the library makes one: `elements`
// elements, element i playing waveform i, each waveform the codec's sine;
// the voice sits at bank 0/0, program `program`. A new voice's envelope
// runs its last decay and its sustain at the fastest rate, so a held note
// fell silent at once: both are stopped here and the note holds its level
// until key-off.
template <class VOICE>
std::unique_ptr<VSF::VOICEDATA> NewVoice(VSF::IOSTREAM_FACTORY& factory, int elements, const char* label,
                                         int program = 0)
{
    auto voice = VSF::FACTORY::CreateUVFBlock(std::make_unique<VOICE>(factory), elements, label);
    if (!voice)
        return nullptr;
    auto& info = voice->Information();
    info.voiceMsb = 0;
    info.voiceLsb = 0;
    info.voicePcNum = program;
    for (int e = 0; e < elements; ++e) {
        if (!PlaySine(voice->GetpWvfm(static_cast<std::uint32_t>(e))))
            return nullptr;
        auto& amp = voice->template ElementBlock<typename VOICE::AMP_R>(e, VSF::BLOCK_KIND::AMP);
        amp.decay3Rate = 0.0;
        amp.sustainRate = 0.0;
    }
    return voice;
}

// The frequency of the last `frames` frames rendered.
double pitchOfTail(const LibraryVoiceSynth& s, int frames)
{
    return measureFrequency(s.left, s.left.size() - frames, s.left.size(), 44100.0);
}

UTG::VKEY_C* frontVoiceKey(LibraryVoiceSynth& s)
{
    UTG::PART_C* part = s.utg().GetPartDirect(0);
    return part ? part->Composite().Front() : nullptr;
}

} // namespace

// The piano: one element sounding on normal key-ons. A released note dies
// away; with the damper pedal down it sounds on until the pedal rises.
TEST(ModelVoicesFromTheLibrary, NaturalPianoSoundsKeysOffAndHoldsUnderThePedal)
{
    VSF::RegisterVoiceTypes();
    VsfTest::SyntheticFactory factory;
    SineCodec codec;
    auto voice = NewVoice<VSF::VOICEDATA_NATURAL_PIANO>(factory, 1, "Piano");
    ASSERT_NE(voice, nullptr);
    auto* piano = static_cast<VSF::VOICEDATA_NATURAL_PIANO*>(voice.get());
    piano->ElementTrgBlock(0).mainSound = 1;

    LibraryVoiceSynth s(factory, piano);
    ASSERT_TRUE(s.ok);
    s.selectFirstVoice();
    UTG::VKEY_C* vk = frontVoiceKey(s);
    ASSERT_NE(vk, nullptr);
    EXPECT_EQ(vk->GetVkeyType(), UTG::kVkeyPiano);

    s.send({0x90, 69, 100});
    EXPECT_GT(s.level(kSecond), 0.01);
    EXPECT_NEAR(pitchOfTail(s, kSecond - 4410), 440.0, 440.0 * 0.0005);
    s.send({0x80, 69, 64});
    s.render(kHalf);
    EXPECT_LT(s.level(kHalf), 0.001) << "the released note dies away";

    s.send({0xB0, 64, 127});
    s.send({0x90, 69, 100});
    s.render(kHalf);
    s.send({0x80, 69, 64});
    s.render(kHalf);
    EXPECT_GT(s.level(kHalf), 0.01) << "the pedal keeps the released string sounding";
    EXPECT_NEAR(pitchOfTail(s, kHalf), 440.0, 440.0 * 0.0005);
    s.send({0xB0, 64, 0});
    s.render(kHalf);
    EXPECT_LT(s.level(kHalf), 0.001) << "the rising pedal damps it";
}

// The organ: one wheel element, played by wave variation 1. Program 0 has
// the 8' drawbar alone, program 1 the 4' alone: key 69 sounds one wheel at
// 440 Hz or one an octave up at 880 Hz. The organ stops at key-off.
TEST(ModelVoicesFromTheLibrary, OrganFluteSoundsItsDrawbarsAndStops)
{
    VSF::RegisterVoiceTypes();
    VsfTest::SyntheticFactory factory;
    SineCodec codec;
    auto organ = [&](int program, bool eight) {
        auto voice = NewVoice<VSF::VOICEDATA_ORGAN_FLUTE>(factory, 1, "Organ", program);
        if (voice) {
            auto* typed = static_cast<VSF::VOICEDATA_ORGAN_FLUTE*>(voice.get());
            typed->ElementTrgBlock(0).drawbarSound = 1;
            // Wheel elements answer wave variation n as wave type n + 1.
            typed->ElementTrgBlock(0).drawbarWaveType = 2;
            VSF::UVF_ORGAN_FLUTE_SETUP& setup = typed->VoiceCommon().organFluteSetup;
            setup.waveVariation = 1;
            setup.drawbar8 = eight ? 8 : 0;
            setup.drawbar4 = eight ? 0 : 8;
        }
        return voice;
    };
    auto eightFoot = organ(0, true), fourFoot = organ(1, false);
    ASSERT_NE(eightFoot, nullptr);
    ASSERT_NE(fourFoot, nullptr);

    struct Case {
        unsigned char program;
        double hz;
    };
    for (const Case& c : {Case{0, 440.0}, Case{1, 880.0}}) {
        SCOPED_TRACE(int(c.program));
        VSF::VOICEDATA* voice = c.program == 0 ? eightFoot.get() : fourFoot.get();
        LibraryVoiceSynth s(factory, voice);
        ASSERT_TRUE(s.ok);
        s.send({0xB0, 0, 0});
        s.send({0xB0, 32, 0});
        s.send({0xC0, c.program});
        UTG::VKEY_C* vk = frontVoiceKey(s);
        ASSERT_NE(vk, nullptr);
        ASSERT_EQ(vk->GetVkeyType(), UTG::kVkeyOrganFlute);
        auto* of = static_cast<UTG::VKOF_C*>(vk);

        s.send({0x90, 69, 100});
        EXPECT_EQ(of->Wheels().WheelOnCount(), 1);
        EXPECT_GT(s.level(kSecond), 0.01);
        EXPECT_NEAR(pitchOfTail(s, kSecond - 4410), c.hz, c.hz * 0.0005);
        s.send({0x80, 69, 64});
        EXPECT_EQ(of->Wheels().WheelOnCount(), 0);
        s.render(4410);
        EXPECT_LT(s.level(4410), 0.001) << "the organ stops";
    }

}

// The articulation voice: element 0 plays plain key-ons at 440 Hz, element
// 1 the foot-switch group an octave up (its sine recorded at key 57). In
// foot-switch mode 7 plain key-ons take the foot-switch group while the
// switch (controller 80) is on.
TEST(ModelVoicesFromTheLibrary, ArticulationVoiceFollowsItsFootSwitch)
{
    VSF::RegisterVoiceTypes();
    VsfTest::SyntheticFactory factory;
    SineCodec codec;
    auto voice = NewVoice<VSF::VOICEDATA_XA>(factory, 2, "Xa");
    ASSERT_NE(voice, nullptr);
    auto* xa = static_cast<VSF::VOICEDATA_XA*>(voice.get());
    xa->ElementTrgBlock(1).footSwTrigger = 1;
    xa->GetpWvfm(1u)->Keybank(0).centerNote = 57;
    VSF::UVF_XA_SETUP& setup = xa->VoiceCommon().xaSetup;
    setup.footSwTriggerModeType = 7;
    setup.footSwTriggerControllerNum = 80;

    LibraryVoiceSynth s(factory, xa);
    ASSERT_TRUE(s.ok);
    s.selectFirstVoice();
    UTG::VKEY_C* vk = frontVoiceKey(s);
    ASSERT_NE(vk, nullptr);
    EXPECT_EQ(vk->GetVkeyType(), UTG::kVkeyArticulation);

    struct Case {
        const char* what;
        unsigned char footSwitch;
        std::uint16_t trigger;
        double hz;
    };
    const Case cases[] = {{"switch off: the plain element", 0, 0x0000, 440.0},
                          {"switch on: the foot-switch element", 127, 0x0004, 880.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.send({0xB0, 80, c.footSwitch});
        s.send({0x90, 69, 100});
        auto* nk = static_cast<UTG::NKEY_BASE_C*>(vk->GetEndNkey());
        ASSERT_NE(nk, nullptr);
        ASSERT_EQ(nk->GetElementCount(), 1);
        EXPECT_EQ(nk->Element(0).mask, c.trigger);
        EXPECT_GT(s.level(kSecond), 0.01);
        EXPECT_NEAR(pitchOfTail(s, kSecond - 4410), c.hz, c.hz * 0.0005);
        s.send({0x80, 69, 64});
        s.render(kHalf);
        EXPECT_LT(s.level(kHalf), 0.001) << "the released note dies away";
    }
}
