// The release of an XAF voice of the voice library, compiled by the ROM
// generator and played through the synth object: at key-off the envelope
// takes the bank's first release rate, the second after the second time
// and the third after the second and third times together, tick by tick.

#include "synth/SynthHarness.h"
#include "synth/support/SineXafVoice.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkdravo.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvXaf.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "vsf/voice-derived/dravo/vsf_elm_bank_dravo.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "vsf/voicerom/vsf_romgen.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace synthtest;

TEST(ArticulationXafRelease, AGeneratedVoiceReleasesInThreeStagesAtTheirTimes)
{
    SineCodec codec;
    SineXafVoice x;
    ASSERT_NE(x.voice, nullptr);
    ASSERT_TRUE(x.wavesMade);
    VSF::VOICEDATA_DRAVO* voice = x.voice;
    // The head element's bank: rate 20, then 40 after 30 ms, then 60
    // after another 40 ms; no head crossfade.
    VSF::ELEMENT_BANK* bank = voice->GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(0);
    ASSERT_NE(bank, nullptr);
    VSF::UVF_DRAVO_BANK_SETUP& b = static_cast<VSF::UVF_ELEMENT_BANK_DRAVO&>(bank->GetData()).dravoBankSetup;
    b.headCrossfadeStartTime = 2550;
    b.aeg1stReleaseRate = 20;
    b.aeg2ndReleaseTime = 30;
    b.aeg2ndReleaseRate = 40;
    b.aeg3rdReleaseTime = 40;
    b.aeg3rdReleaseRate = 60;

    x.Compile();
    if (HasFatalFailure())
        return;
    CKsyn2IF* synth = x.rom->synth.get();
    x.send({0xC0, 0});
    UTG::UTG_CONCRETE& utg = static_cast<ksyn::sutg::TSutg*>(synth)->toneGenerator();
    UTG::VKDRAVO_BASE_C* vk = UTG::AsDravoVkey(utg.GetPartDirect(0)->Composite().Front());
    ASSERT_NE(vk, nullptr);

    // One tick of output per call.
    std::vector<float> l(441), r(441);
    float* out[2] = {l.data(), r.data()};
    auto tick = [&]() { synth->Process(nullptr, out, nullptr, 441); };

    x.send({0x90, 69, 100});
    for (int i = 0; i < 5; ++i)
        tick();
    UTG::NKDRAVO_BASE_C* nk = UTG::AsDravo(vk->GetTopNkey());
    ASSERT_NE(nk, nullptr);
    UTG::CKEY_C* ckey = nk->GetCkey(0);
    ASSERT_NE(ckey, nullptr);
    auto* d = UTG::DRV_CH_XAF::Of(static_cast<UTG::DRV_CH_BASE_C*>(ckey->Drv()));
    ASSERT_NE(d, nullptr);
    const auto* aeg = static_cast<const UTG::DRV_AEG_XAF*>(d->AegC());
    EXPECT_EQ(aeg->RlsStage(), 0);

    x.send({0x80, 69, 0});
    std::vector<int> stages, rates;
    for (int i = 0; i < 12; ++i) {
        tick();
        stages.push_back(aeg->RlsStage());
        rates.push_back(d->VtgChnl()->vr.aegRlsRate);
    }
    // Stage 2 at rate 20 until three periodic calls have passed since the
    // key-off, stage 3 at rate 40 for the next four, then stage 4 at 60.
    const std::vector<int> expectedStages = {2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    const std::vector<int> expectedRates = {20, 20, 20, 40, 40, 40, 40, 60, 60, 60, 60, 60};
    EXPECT_EQ(stages, expectedStages);
    EXPECT_EQ(rates, expectedRates);
}
