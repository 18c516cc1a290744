// The choice of preview engine: the built-in tone generator gets the voice
// without its preset-waveform elements, the caller's voice keeps them; the
// instrument is chosen only for an editable voice on a target that can take it.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/EngineSelection.h"
#include "RecordingEngine.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Application;
using namespace Application::Voice::EngineSelection;
using Testing::RecordingEngine;

namespace {

VSF::IOSTREAM_FACTORY &engineSelectionNoStreams()
{
    return VsfParts::StreamFactory::Empty::instance();
}

std::unique_ptr<VSF::VOICEDATA> universalVoice()
{
    return VSF::FACTORY::CreateUniversalVoiceData(engineSelectionNoStreams(), "Lead");
}

template <class V>
void setPreset(V &voice, std::int32_t element, const char *product)
{
    auto &osc = voice.ElementOscBlock(element);
    osc.presetWaveformProduct.present = true;
    osc.presetWaveformProduct.text = product;
    osc.presetWaveformProduct.number = 1;
}

std::vector<std::int32_t> presetElements(const VSF::VOICEDATA &voice)
{
    std::vector<std::int32_t> found;
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e))
        if (voice.GetWaveformTypeElementOscBlock(e, std::string()) == 1)
            found.push_back(e);
    return found;
}

class EngineSelection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
};

} // namespace

TEST_F(EngineSelection, PresetElementsAreFoundAndEmptied)
{
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE legacy(engineSelectionNoStreams());
    legacy.ElementOscBlock(0);
    legacy.ElementOscBlock(1);
    EXPECT_FALSE(isExistPreset(legacy));
    setPreset(legacy, 1, "Corvik5");
    legacy.ElementOscBlock(3);
    setPreset(legacy, 3, "Arvena");   // any product counts
    EXPECT_TRUE(isExistPreset(legacy));
    EXPECT_EQ(presetElements(legacy), (std::vector<std::int32_t>{1, 3}));
    clearPreset(legacy);
    EXPECT_FALSE(isExistPreset(legacy));
    // The emptied elements stay, as empty elements under their numbers.
    EXPECT_NE(legacy.GetpVcCmn()->GetpVcElm(1), nullptr);
    EXPECT_NE(legacy.GetpVcCmn()->GetpVcElm(3), nullptr);

    VSF::VOICEDATA_EKB_LEGACY_EDITABLE empty(engineSelectionNoStreams());
    EXPECT_FALSE(isExistPreset(empty));
    clearPreset(empty);
    EXPECT_FALSE(empty.HasVoiceCommon());
}

TEST_F(EngineSelection, BuiltInEngineHearsTheVoiceWithoutPresetElements)
{
    auto plain = universalVoice();
    auto synth = buildSynthInternal({}, *plain);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->target(), SoftSynth::SOFT_SYNTH);
    EXPECT_EQ(synth->model(), "");
    synth->send(*plain);
    const auto whole = log.voice;
    ASSERT_FALSE(whole.empty());

    auto withPreset = universalVoice();
    auto *universal = dynamic_cast<VSF::VOICEDATA_UNIVERSAL *>(withPreset.get());
    ASSERT_NE(universal, nullptr);
    setPreset(*universal, 2, "Corvik5");
    auto filtered = buildSynthInternal({}, *withPreset);
    filtered->send(*withPreset);
    EXPECT_NE(log.voice, whole);
    // The model's own voice keeps the element.
    EXPECT_EQ(presetElements(*withPreset), (std::vector<std::int32_t>{2}));
}

TEST_F(EngineSelection, InstrumentRefusedWithoutWhatItNeeds)
{
    auto voice = universalVoice();
    for (const ContentId::Type kind : {ContentId::VOICE, ContentId::PRESETVOICE, ContentId::PRESETDRUM})
        EXPECT_EQ(buildSynthExternalInstrument({}, nullptr, nullptr, kind, *voice), nullptr);
    EXPECT_EQ(log.engines, 0);
}

TEST_F(EngineSelection, SampleWaveKeysInWaveformOrder)
{
    auto voice = universalVoice();
    for (const std::uint32_t w : {3u, 1u}) {
        VSF::WAVEFORM *waveform = voice->GetpWvfm(w);
        waveform->CreateKeybank(0);
        waveform->CreateSample(0, 1);
        waveform->CreateSample(0, 0);
        waveform->Sample(0, 0).waveFile = "k" + std::to_string(w) + "/0";
        waveform->Sample(0, 1).waveFile = "k" + std::to_string(w) + "/1";
    }
    EXPECT_EQ(sampleWaveKeys(*voice), (std::vector<std::string>{"k1/0", "k1/1", "k3/0", "k3/1"}));
}
