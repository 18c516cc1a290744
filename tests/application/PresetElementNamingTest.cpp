// Elements of editable voices that play a Corvik5 preset waveform are traced
// to the preset element they come from and named after it.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/PresetElements.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Application;

namespace {

VSF::IOSTREAM_FACTORY &presetElementNamingNoStreams()
{
    return VsfParts::StreamFactory::Empty::instance();
}

template <class V>
void playPresetWave(V &voice, std::int32_t element, const std::string &product, int waveform)
{
    auto &osc = voice.ElementOscBlock(element);
    osc.presetWaveformProduct.present = true;
    osc.presetWaveformProduct.text = product;
    osc.presetWaveformProduct.number = waveform;
}

VSF::UVF_ELEMENT_EDITABLE &originOf(VSF::VOICEDATA &voice, std::int32_t element)
{
    auto *legacy = dynamic_cast<VSF::VOICE_ELEMENT_EKB_LEGACY_EDITABLE *>(voice.GetpVcCmn()->GetpVcElm(element));
    if (legacy)
        return legacy->OriginalInfo();
    return dynamic_cast<VSF::VOICE_ELEMENT_DRUM_KIT_EDITABLE &>(*voice.GetpVcCmn()->GetpVcElm(element)).OriginalInfo();
}

std::string presetElementNamingNameOf(VSF::VOICEDATA &voice, std::int32_t element)
{
    return voice.GetpVcCmn()->GetpVcElm(element)->GetData().name;
}

// "<preset voice>:<label>" of element `index` of the Corvik5 preset voice at
// msb/lsb/program, read from the catalogue.
std::string presetName(int msb, int lsb, int program, std::uint64_t index)
{
    const auto *info = Instrument::ModelSpec::getPresetVoiceInfo("Corvik5", std::uint8_t(msb), std::uint8_t(lsb),
                                                                 std::uint8_t(program));
    if (!info)
        return "<no preset voice>";
    for (const auto &entry : info->elements)
        if (entry.second == index)
            return info->name + ":" + entry.first;
    return "<no element>";
}

void expectOrigin(const VSF::UVF_ELEMENT_EDITABLE &origin, const char *product, int msb, int lsb, int program,
                  int element)
{
    EXPECT_EQ(origin.originalProduct, product);
    EXPECT_EQ(origin.originalMsb, msb);
    EXPECT_EQ(origin.originalLsb, lsb);
    EXPECT_EQ(origin.originalPcNum, program);
    EXPECT_EQ(origin.originalElementNum, element);
}

class PresetElementNaming : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

} // namespace

TEST_F(PresetElementNaming, JoinsVoiceNameAndLabelWithAColon)
{
    EXPECT_EQ(detail::joinPresetElementName("voice", "label"), "voice:label");
    EXPECT_EQ(detail::joinPresetElementName("", ""), ":");
}

TEST_F(PresetElementNaming, LegacyElementGetsReferenceAndName)
{
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(presetElementNamingNoStreams());
    playPresetWave(voice, 0, "Corvik5", 1);   // waveform 1 has one preset element
    voice.ElementOscBlock(1);                  // a user-wave element is left alone

    EXPECT_EQ(setPresetElementOriginalInfo(&voice, "Corvik5", false), 1);
    expectOrigin(originOf(voice, 0), "Corvik5", 0, 112, 50, 0);
    expectOrigin(originOf(voice, 1), "", 0, 0, 0, 0);

    const auto names = setPresetElementName(&voice, "Corvik5", false);
    const std::string expected = presetName(0, 112, 50, 0);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.at(0), expected);
    EXPECT_EQ(presetElementNamingNameOf(voice, 0), expected);
    EXPECT_NE(expected.find(':'), std::string::npos);
    EXPECT_EQ(presetElementNamingNameOf(voice, 1), "");
}

TEST_F(PresetElementNaming, StoredReferenceAndNameAreKeptUnlessForced)
{
    // Another real preset element, stored as if found earlier.
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(presetElementNamingNoStreams());
    playPresetWave(voice, 0, "Corvik5", 1);
    VSF::UVF_ELEMENT_EDITABLE &origin = originOf(voice, 0);
    origin.originalProduct = "Corvik5";
    origin.originalMsb = 104;
    origin.originalLsb = 20;
    origin.originalPcNum = 87;
    origin.originalElementNum = 2;

    EXPECT_EQ(setPresetElementOriginalInfo(&voice, "Corvik5", false), 0);
    expectOrigin(origin, "Corvik5", 104, 20, 87, 2);
    // The name still comes from the stored reference.
    const auto names = setPresetElementName(&voice, "Corvik5", false);
    EXPECT_EQ(names.at(0), presetName(104, 20, 87, 2));

    // A name once given stays.
    voice.GetpVcCmn()->GetpVcElm(0)->GetData().name = "Mine";
    EXPECT_TRUE(setPresetElementName(&voice, "Corvik5", false).empty());
    EXPECT_EQ(presetElementNamingNameOf(voice, 0), "Mine");

    // Forced, the search and the name are done again.
    EXPECT_EQ(setPresetElementOriginalInfo(&voice, "Corvik5", true), 1);
    expectOrigin(origin, "Corvik5", 0, 112, 50, 0);
    EXPECT_EQ(setPresetElementName(&voice, "Corvik5", true).at(0), presetName(0, 112, 50, 0));
}

TEST_F(PresetElementNaming, ElementsLeftAlone)
{
    struct Case {
        const char *what;
        const char *waveProduct;   // product of the preset wave the element plays
        const char *askedProduct;
        int waveform;
    };
    const Case cases[] = {
        {"preset wave of another product", "Arvena", "Corvik5", 1},
        {"waveform without a preset element", "Corvik5", "Corvik5", 453},
        {"no model for an empty product", "Corvik5", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(presetElementNamingNoStreams());
        playPresetWave(voice, 0, c.waveProduct, c.waveform);
        EXPECT_EQ(setPresetElementOriginalInfo(&voice, c.askedProduct, false), 0);
        EXPECT_TRUE(setPresetElementName(&voice, c.askedProduct, false).empty());
        expectOrigin(originOf(voice, 0), "", 0, 0, 0, 0);
        EXPECT_EQ(presetElementNamingNameOf(voice, 0), "");
    }
}

TEST_F(PresetElementNaming, VoicesThatAreNotEditableGetNothing)
{
    VSF::VOICEDATA_UNIVERSAL universal(presetElementNamingNoStreams());
    playPresetWave(universal, 0, "Corvik5", 1);
    VSF::VOICEDATA_DRUM_KIT kit(presetElementNamingNoStreams());
    playPresetWave(kit, 36, "Corvik5", 1064);
    for (VSF::VOICEDATA *voice : {static_cast<VSF::VOICEDATA *>(&universal), static_cast<VSF::VOICEDATA *>(&kit)}) {
        EXPECT_EQ(setPresetElementOriginalInfo(voice, "Corvik5", true), 0);
        EXPECT_TRUE(setPresetElementName(voice, "Corvik5", true).empty());
    }
    EXPECT_EQ(presetElementNamingNameOf(kit, 36), "");
    EXPECT_EQ(setPresetElementOriginalInfo(nullptr, "Corvik5", false), 0);
    EXPECT_TRUE(setPresetElementName(nullptr, "Corvik5", false).empty());
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE empty(presetElementNamingNoStreams());
    EXPECT_TRUE(setPresetElementName(&empty, "Corvik5", false).empty());
    EXPECT_FALSE(empty.HasVoiceCommon());
}

TEST_F(PresetElementNaming, DrumKeysSearchWithoutNoteLimits)
{
    // Waveform 1064 has a drum-kit row (both note limits -1) and a keyboard
    // row (full-range high key); the same element finds one or the other.
    VSF::VOICEDATA_DRUM_KIT_EDITABLE kit(presetElementNamingNoStreams());
    playPresetWave(kit, 36, "Corvik5", 1064);
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE legacy(presetElementNamingNoStreams());
    playPresetWave(legacy, 0, "Corvik5", 1064);

    EXPECT_EQ(setPresetElementOriginalInfo(&kit, "Corvik5", false), 1);
    expectOrigin(originOf(kit, 36), "Corvik5", 127, 0, 60, 74);
    EXPECT_EQ(setPresetElementName(&kit, "Corvik5", false).at(36), presetName(127, 0, 60, 74));

    EXPECT_EQ(setPresetElementOriginalInfo(&legacy, "Corvik5", false), 1);
    expectOrigin(originOf(legacy, 0), "Corvik5", 0, 113, 87, 1);
}

TEST_F(PresetElementNaming, ReferenceToAnUnlistedElementLeavesTheName)
{
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(presetElementNamingNoStreams());
    playPresetWave(voice, 0, "Corvik5", 1);
    VSF::UVF_ELEMENT_EDITABLE &origin = originOf(voice, 0);
    origin.originalProduct = "Corvik5";
    origin.originalLsb = 112;
    origin.originalPcNum = 50;
    origin.originalElementNum = 99;
    EXPECT_TRUE(setPresetElementName(&voice, "Corvik5", false).empty());
    EXPECT_EQ(presetElementNamingNameOf(voice, 0), "");
    origin.originalPcNum = 51;   // no preset voice there either
    origin.originalLsb = 0;
    origin.originalMsb = 1;
    EXPECT_TRUE(setPresetElementName(&voice, "Corvik5", false).empty());
}
