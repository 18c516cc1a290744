// The articulation-element voice as the application sees it once it has
// started: a stored file answers its voice type (word 7, "dravo", the
// extension "xa2") and is stored as a normal voice that is not editable;
// the model check finds its oscillators' preset waveforms, in elements and
// in banks; the editor has no bare values and no new voice of the type.

#include "foundation/core/ContentId.h"
#include "foundation/core/ContentTraits.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"
#include "application/support/WiringVoices.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "common/DynamicType.h"

using namespace Application;
using VoiceTest::reference;

namespace {

std::unique_ptr<VSF::VOICEDATA_DRAVO> dravoWiringTwoElementVoice()
{
    return VoiceTest::twoElementVoice<VSF::VOICEDATA_DRAVO>();
}

class DravoWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

}  // namespace

TEST_F(DravoWiring, StoredFileAnswersItsTypeAndIsNotEditable)
{
    for (const char *editable : {"", "ON", "OFF"}) {
        SCOPED_TRACE(editable);
        const auto made = dravoWiringTwoElementVoice();
        std::ostringstream file;
        made->Output(file);
        std::string text = file.str();
        if (*editable) {
            const std::string type = "xsi:type=\"uvf:VOICE_COMMON_DRAVO\"";
            text.insert(text.find(type) + type.size(), std::string(" editable=\"") + editable + "\"");
        }
        std::istringstream in(text);
        const auto read = VsfFacade::Uneditable::open(in);
        ASSERT_TRUE(read);
        EXPECT_EQ(TestSupport::dynamicType(*read), typeid(VSF::VOICEDATA_DRAVO));
        EXPECT_EQ(VoiceTraits::toVoiceType(*read), 7);
        EXPECT_EQ(VoiceTraits::toContentType(*read), ContentId::VOICE);
        EXPECT_EQ(VoiceTraits::toString(7), "dravo");
        EXPECT_EQ(VoiceTraits::toExtention(*read), "xa2");
        const std::string keywords = ContentTraits::Unofficial::encode(*read);
        EXPECT_NE(keywords.find("dravo"), std::string::npos);
        EXPECT_FALSE(ContentTraits::Unofficial::isEditableVoice(keywords));
    }
}

TEST_F(DravoWiring, TheModelCheckFindsPresetWaveformsOfElementsAndBanks)
{
    auto voice = dravoWiringTwoElementVoice();
    voice->ElementOscBlock(0).presetWaveformProduct = reference("Corvik5", 1);
    VSF::VOICE_ELEMENT_DRAVO &element = *voice->GetpVcCmn()->GetpVcElm(1);
    element.GetData().oscillatorBankEnable = 1;
    element.CreateElementBank(0);
    element.CreateBankBlock(0, VSF::BLOCK_KIND::OSC);
    auto &bankOscillator =
        element.GetpElmBnk(0)->Composition().BlockRecord<VSF::UVF_OSCILLATOR_BLOCK_DRAVO>(VSF::BLOCK_KIND::OSC);
    bankOscillator.presetWaveformProduct = reference("Corvik5", 1);
    EXPECT_EQ(VsfFacade::getWaveformProducts(*voice), (std::set<std::string>{"Corvik5"}));
    VsfFacade::careAboutPresetWaveform(*voice, "Arvena");
    EXPECT_EQ(voice->ElementOscBlock(0).presetWaveformProduct, reference("Arvena", 4927));
    EXPECT_EQ(bankOscillator.presetWaveformProduct, reference("Arvena", 4927));
}

TEST_F(DravoWiring, NoBareValuesAndNoNewVoices)
{
    const VoiceTest::QtMessages messages;
    VSF::UVF_VOICE_ELEMENT_DRAVO element;
    element.triggerBankEnable = 1;
    VsfFacade::Bare::init(static_cast<VSF::UVF_VOICE_ELEMENT &>(element));
    VSF::UVF_AMPLITUDE_BLOCK_DRAVO amplitude;
    amplitude.volume = -3.0;
    VsfFacade::Bare::init(amplitude);
    EXPECT_EQ(VoiceTest::texts(messages), (std::vector<std::string>{"Unknown Block", "Unknown Block"}));
    EXPECT_EQ(element.triggerBankEnable, 1) << "left as it was";
    EXPECT_EQ(amplitude.volume.value, -3.0);

    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_DRAVO, {63, 2, 0}, 8));
}
