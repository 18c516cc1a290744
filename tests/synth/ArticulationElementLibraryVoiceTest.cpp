// An articulation-element voice of the voice library, compiled by the ROM
// generator, heard through the synth object: the voice key of its family
// takes it, reads its setup through the compiled record, plays its
// first-note element at a first key-on and its legato element when a note
// is joined to a held one.

#include "synth/support/LibraryVoiceRom.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/Vkdravo.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <memory>

using namespace synthtest;

TEST(ArticulationElementLibraryVoice, AGeneratedXafVoicePlaysThroughItsVoiceKey)
{
    VSF::RegisterVoiceTypes();
    VsfTest::SyntheticFactory factory;
    SineCodec codec;
    auto made = VSF::FACTORY::CreateUVFBlock(std::make_unique<VSF::VOICEDATA_DRAVO>(factory), 2, "Xaf");
    ASSERT_NE(made, nullptr);
    auto* voice = static_cast<VSF::VOICEDATA_DRAVO*>(made.get());
    auto& info = voice->Information();
    info.voiceMsb = 0;
    info.voiceLsb = 0;
    info.voicePcNum = 0;
    VSF::UVF_DRAVO_SETUP& setup = voice->VoiceCommon().dravoSetup;
    setup.dravoType = 2;
    setup.basicParameter.polyDetectionTime = 20; // ms: 2 ticks
    // Element 0 plays first notes, element 1 legato notes; both the sine.
    voice->ElementBlock<VSF::UVF_TRIGGER_BLOCK_DRAVO>(0, VSF::BLOCK_KIND::TRG).firstKeyOnHead = 1;
    voice->ElementBlock<VSF::UVF_TRIGGER_BLOCK_DRAVO>(1, VSF::BLOCK_KIND::TRG).legatoHead = 1;
    for (std::uint32_t w = 0; w < 2; ++w)
        ASSERT_TRUE(PlaySine(voice->GetpWvfm(w)));

    LibraryVoiceSynth s(factory, voice);
    ASSERT_TRUE(s.ok);
    auto send = [&](std::initializer_list<unsigned char> m) { s.send(m); };
    send({0xC0, 0});
    UTG::UTG_CONCRETE& utg = s.utg();
    UTG::VKDRAVO_BASE_C* vk = UTG::AsDravoVkey(utg.GetPartDirect(0)->Composite().Front());
    ASSERT_NE(vk, nullptr);
    EXPECT_EQ(vk->GetVkeyType(), UTG::kVkeyXaf);
    EXPECT_EQ(vk->VceState()->GetPolyDetectTime(), 2);

    auto render = [&](int blocks) { return s.level(blocks * 256); };
    send({0x90, 69, 100});
    EXPECT_GT(render(40), 0.005);
    UTG::NKDRAVO_BASE_C* first = UTG::AsDravo(vk->GetTopNkey());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Kind(), 4);
    ASSERT_EQ(first->GetElementCount(), 1);
    EXPECT_EQ(first->Element(0).mask & 0x00E0, 0x0080);
    // Some 23 ticks later, past the poly-detect time: legato.
    send({0x90, 72, 100});
    UTG::NKDRAVO_BASE_C* second = UTG::AsDravo(vk->LastNkey());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Kind(), 1);
    EXPECT_EQ(second->Source(), first);
    ASSERT_EQ(second->GetElementCount(), 1);
    EXPECT_EQ(second->Element(0).mask & 0x00E0, 0x0020);
    EXPECT_GT(render(40), 0.005);
}
