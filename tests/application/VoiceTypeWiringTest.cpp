// The voice types of the voice library as the application sees them once it
// has started: what a stored voice file of each type answers, and where the
// model check finds the preset waveforms a voice plays.

#include "foundation/core/ContentId.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/support/WiringVoices.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/universal/vsf_universal_records.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

using namespace Application;
using VoiceTest::reference;
using VoiceTest::twoElementVoice;

namespace {

VSF::IOSTREAM_FACTORY &voiceTypeWiringNoStreams()
{
    return VsfParts::StreamFactory::Empty::instance();
}

std::unique_ptr<VSF::VOICEDATA> voiceTypeWiringUniversalVoice()
{
    return VSF::FACTORY::CreateUniversalVoiceData(voiceTypeWiringNoStreams(), "");
}

std::unique_ptr<VSF::VOICEDATA> drumKit()
{
    return VSF::FACTORY::CreateDrumKitVoiceData(3, voiceTypeWiringNoStreams(), "");
}

std::string voiceTypeWiringFileOf(VSF::VOICEDATA &voice)
{
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

class VoiceTypeWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

TEST_F(VoiceTypeWiring, StoredVoiceFilesAnswerTheirTypeAndContentKind)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<VSF::VOICEDATA>()> make;
        VSF::UVF_VOICE_TYPE type;
        const char *text;
        ContentId::Type kind;
    };
    const Case cases[] = {
        {"keyboard normal", twoElementVoice<VSF::VOICEDATA_EKB_NORMAL>, VSF::VOICE_TYPE_EKB_NORMAL, "normal",
         ContentId::VOICE},
        // A plain legacy voice is stored as a normal voice, not as an
        // editable legacy one.
        {"keyboard legacy", twoElementVoice<VSF::VOICEDATA_EKB_LEGACY>, VSF::VOICE_TYPE_EKB_LEGACY, "legacy",
         ContentId::VOICE},
        {"editable keyboard legacy", twoElementVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>, VSF::VOICE_TYPE_EKB_LEGACY,
         "legacy", ContentId::PRESETVOICE},
        {"universal", voiceTypeWiringUniversalVoice, VSF::VOICE_TYPE_UNIVERSAL, "universal", ContentId::VOICE},
        {"drum kit", drumKit, VSF::VOICE_TYPE_DRUM_KIT, "drum", ContentId::DRUM},
        {"editable drum kit", twoElementVoice<VSF::VOICEDATA_DRUM_KIT_EDITABLE>, VSF::VOICE_TYPE_DRUM_KIT, "drum",
         ContentId::PRESETDRUM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = c.make();
        ASSERT_TRUE(made);
        std::istringstream in(voiceTypeWiringFileOf(*made));
        const auto read = VsfFacade::Uneditable::open(in);
        ASSERT_TRUE(read);
        EXPECT_EQ(VoiceTraits::toVoiceType(*read), static_cast<int>(c.type));
        EXPECT_EQ(VoiceTraits::toContentType(*read), c.kind);
        EXPECT_EQ(VoiceTraits::toString(VoiceTraits::toVoiceType(*read)), c.text);
        EXPECT_NE(ContentTraits::Unofficial::encode(*read).find(c.text), std::string::npos)
            << "the keywords name the voice type";
    }
}

template <class V>
void voiceTypeWiringCheckPresetReferences()
{
    auto voice = twoElementVoice<V>();
    voice->ElementOscBlock(0).presetWaveformProduct = reference("Corvik5", 1);
    voice->ElementOscBlock(1).presetWaveformProduct = reference("Corvik5", 1355);  // no Arvena counterpart
    voice->ElementOscBlock(1).presetWaveformProduct.present = false;

    EXPECT_EQ(VsfFacade::getWaveformProducts(*voice), (std::set<std::string>{"Corvik5"}))
        << "an absent reference does not count";
    voice->ElementOscBlock(1).presetWaveformProduct.present = true;
    VsfFacade::careAboutPresetWaveform(*voice, "Arvena");
    EXPECT_EQ(voice->ElementOscBlock(0).presetWaveformProduct, reference("Arvena", 4927));
    EXPECT_EQ(voice->ElementOscBlock(1).presetWaveformProduct, reference("Corvik5", 1355))
        << "a waveform the model has no counterpart of stays as it was";
    EXPECT_EQ(VsfFacade::getWaveformProducts(*voice), (std::set<std::string>{"Arvena", "Corvik5"}));
}

TEST_F(VoiceTypeWiring, CompatibilityReadsTheKeyboardOscillatorsPresetReference)
{
    {
        SCOPED_TRACE("keyboard normal");
        voiceTypeWiringCheckPresetReferences<VSF::VOICEDATA_EKB_NORMAL>();
    }
    {
        SCOPED_TRACE("keyboard legacy");
        voiceTypeWiringCheckPresetReferences<VSF::VOICEDATA_EKB_LEGACY>();
    }
    {
        SCOPED_TRACE("drum kit");
        voiceTypeWiringCheckPresetReferences<VSF::VOICEDATA_DRUM_KIT>();
    }
    {
        SCOPED_TRACE("editable drum kit");
        voiceTypeWiringCheckPresetReferences<VSF::VOICEDATA_DRUM_KIT_EDITABLE>();
    }
}

TEST_F(VoiceTypeWiring, CompatibilityReachesTheOscillatorOfADrumKitsElementBank)
{
    auto voice = twoElementVoice<VSF::VOICEDATA_DRUM_KIT>();
    ASSERT_TRUE(voice->GetpVcCmn()->CreateElementBank(0, 2));
    ASSERT_TRUE(voice->CreateBankOscBlock(0, 2));
    auto &bankOscillator = voice->GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(2)->Composition().BlockRecord<
        VSF::UVF_OSCILLATOR_BLOCK_DRUM_KIT>(VSF::BLOCK_KIND::OSC);
    bankOscillator.presetWaveformProduct = reference("Corvik5", 1);

    EXPECT_EQ(VsfFacade::getWaveformProducts(*voice), (std::set<std::string>{"Corvik5"}));
    VsfFacade::careAboutPresetWaveform(*voice, "Arvena");
    EXPECT_EQ(bankOscillator.presetWaveformProduct, reference("Arvena", 4927));
}

TEST_F(VoiceTypeWiring, ANewDrumKitHasTheElementCountAskedAndTheNumberGiven)
{
    for (int count : {1, 79, 128}) {
        SCOPED_TRACE(count);
        const auto kit = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_DRUM_KIT, {62, 2, 5}, count);
        ASSERT_TRUE(kit);
        EXPECT_EQ(VoiceTraits::toContentType(*kit), ContentId::DRUM);
        int elements = 0;
        for (std::int32_t e = kit->BeginVoiceElementNumber(); e >= 0; e = kit->NextVoiceElementNumber(e))
            ++elements;
        EXPECT_EQ(elements, count);
        EXPECT_EQ(kit->Information().voiceMsb, 62);
        EXPECT_EQ(kit->Information().voiceLsb, 2);
        EXPECT_EQ(kit->Information().voicePcNum, 5);
        EXPECT_EQ(kit->Information().createdOnKt, 1);
        EXPECT_EQ(VoiceTraits::toExtention(*kit), "drm") << "a kit of no prefix is told by its type";
    }
    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_EKB_NORMAL, {63, 2, 0}, 8))
        << "only universal voices and drum kits are made new";
}

TEST_F(VoiceTypeWiring, AUniversalVoiceAModelTakesPlaysItsPortamentoFingered)
{
    auto voice = voiceTypeWiringUniversalVoice();
    ASSERT_TRUE(voice);
    auto &common = dynamic_cast<VSF::UVF_VOICE_COMMON_UNIVERSAL &>(voice->GetpVcCmn()->GetData());
    common.portamentoFingered = 0;
    EXPECT_FALSE(VsfFacade::compatibleToModel(*voice, "no such model"));
    EXPECT_EQ(common.portamentoFingered, 0) << "only a voice the model takes";
    ASSERT_TRUE(VsfFacade::compatibleToModel(*voice, "Arvena"));
    EXPECT_EQ(common.portamentoFingered, 1);
}

}  // namespace
