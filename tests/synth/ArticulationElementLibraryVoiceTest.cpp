// An articulation-element voice of the voice library, compiled by the ROM
// generator, heard through the synth object: the voice key of its family
// takes it, reads its setup through the compiled record, plays its
// first-note element at a first key-on and its legato element when a note
// is joined to a held one.

#include "synth/SynthHarness.h"
#include "synth/support/SineXafVoice.h"
#include "tone-generator/control/Nkxa.h"
#include "tone-generator/control/Part.h"
#include "tone-generator/control/UtgConcrete.h"
#include "tone-generator/control/Vkdravo.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_base/vsf_vce_cmn.h"
#include "vsf/voice_base/vsf_wvfm.h"
#include "vsf/voice_derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice_derived/vsf_voice_types.h"
#include "vsf/voicerom/vsf_romgen.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

using namespace synthtest;

TEST(ArticulationElementLibraryVoice, AGeneratedXafVoicePlaysThroughItsVoiceKey)
{
    SineCodec codec;
    SineXafVoice x;
    ASSERT_NE(x.voice, nullptr);
    ASSERT_TRUE(x.wavesMade);
    VSF::VOICEDATA_DRAVO* voice = x.voice;
    VSF::UVF_DRAVO_SETUP& setup = voice->VoiceCommon().dravoSetup;
    setup.basicParameter.polyDetectionTime = 20; // ms: 2 ticks

    x.Compile();
    if (HasFatalFailure())
        return;
    CKsyn2IF* synth = x.synth.get();
    x.send({0xB0, 91, 0});
    x.send({0xB0, 93, 0});
    x.send({0xC0, 0});
    UTG::UTG_CONCRETE& utg = static_cast<ksyn::sutg::TSutg*>(synth)->toneGenerator();
    UTG::VKDRAVO_BASE_C* vk = UTG::AsDravoVkey(utg.GetPartDirect(0)->Composite().Front());
    ASSERT_NE(vk, nullptr);
    EXPECT_EQ(vk->GetVkeyType(), UTG::kVkeyXaf);
    EXPECT_EQ(vk->VceState()->GetPolyDetectTime(), 2);

    std::vector<float> l(256), r(256);
    float* out[2] = {l.data(), r.data()};
    auto render = [&](int blocks) {
        double sum = 0;
        for (int i = 0; i < blocks; ++i) {
            synth->Process(nullptr, out, nullptr, 256);
            for (float v : l)
                sum += double(v) * v;
        }
        return std::sqrt(sum / (blocks * 256.0));
    };
    x.send({0x90, 69, 100});
    EXPECT_GT(render(40), 0.005);
    UTG::NKDRAVO_BASE_C* first = UTG::AsDravo(vk->GetTopNkey());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Kind(), 4);
    ASSERT_EQ(first->GetElementCount(), 1);
    EXPECT_EQ(first->Element(0).mask & 0x00E0, 0x0080);
    // Some 23 ticks later, past the poly-detect time: legato.
    x.send({0x90, 72, 100});
    UTG::NKDRAVO_BASE_C* second = UTG::AsDravo(vk->LastNkey());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Kind(), 1);
    EXPECT_EQ(second->Source(), first);
    ASSERT_EQ(second->GetElementCount(), 1);
    EXPECT_EQ(second->Element(0).mask & 0x00E0, 0x0020);
    EXPECT_GT(render(40), 0.005);
}
