// Per-kind labels of elements and key banks, the editable drum kit's key
// placement and the test whether an element plays something.
#include "application/pack/VoiceTypes.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Application;
using namespace Application::VoiceTraits;

namespace {

VSF::IOSTREAM_FACTORY &voiceTypeLabelsNoStreams()
{
    return VsfParts::StreamFactory::Empty::instance();
}

class VoiceTypeLabels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

TEST_F(VoiceTypeLabels, RangeText)
{
    EXPECT_EQ(Factory::toRangeString(QStringLiteral("C-2"), QStringLiteral("G8"), "[", "]", " - "), "[C-2 - G8]");
    EXPECT_EQ(Factory::toRangeString(QString(), QString(), "[", "]", " - "), "[ - ]");
}

TEST_F(VoiceTypeLabels, KeyboardElementAndBankNames)
{
    VSF::VOICEDATA_UNIVERSAL voice(voiceTypeLabelsNoStreams());
    Type<ContentId::VOICE>::bare(&voice);
    using T = Type<ContentId::VOICE>;
    EXPECT_EQ(T::elementName(&voice, 7), "Element 8");
    EXPECT_EQ(T::elementName(&voice, 30), "Element 31"); // missing: the numbered label
    voice.GetpVcCmn()->GetpVcElm(2)->GetData().name = "Strings";
    EXPECT_EQ(T::elementName(&voice, 2), "Strings");
    EXPECT_EQ(T::elementName(nullptr, 2), "");

    voice.ElementOscBlock(0).waveformNum = voice.CreateWaveform();
    auto keybank = VsfFacade::API<VSF::VOICEDATA_UNIVERSAL, unsigned int>::insert(voice, 0u);
    ASSERT_TRUE(keybank.first);
    VSF::UVF_KEYBANK &record = VsfFacade::API<VSF::VOICEDATA_UNIVERSAL, unsigned int>::keybank(voice, 0, keybank.second);
    record.noteLimitLo = 0;
    record.noteLimitHi = 127;
    EXPECT_EQ(T::bankName(&voice, 0, keybank.second), "[C-2 - G8]");
    record.noteLimitLo = -1;
    EXPECT_EQ(T::bankName(&voice, 0, keybank.second), "[ - G8]");
    EXPECT_EQ(T::bankName(nullptr, 0, keybank.second), "");
}

TEST_F(VoiceTypeLabels, DrumElementAndBankNames)
{
    VSF::VOICEDATA_DRUM_KIT voice(voiceTypeLabelsNoStreams());
    Type<ContentId::DRUM>::bare(&voice);
    using T = Type<ContentId::DRUM>;
    voice.GetpVcCmn()->GetpVcElm(5)->GetData().noteLimitLo = 36;
    EXPECT_EQ(T::elementName(&voice, 5), "Key C1");
    voice.GetpVcCmn()->GetpVcElm(5)->GetData().noteLimitLo = 200;
    EXPECT_EQ(T::elementName(&voice, 5), "Key ");
    voice.GetpVcCmn()->GetpVcElm(5)->GetData().name = "Kick";
    EXPECT_EQ(T::elementName(&voice, 5), "Kick");
    voice.GetpVcCmn()->DeleteVoiceElement(6);
    EXPECT_ANY_THROW(T::elementName(&voice, 6));

    voice.ElementOscBlock(0).waveformNum = voice.CreateWaveform();
    auto keybank = VsfFacade::API<VSF::VOICEDATA_DRUM_KIT, unsigned int>::insert(voice, 0u);
    ASSERT_TRUE(keybank.first);
    VSF::UVF_KEYBANK &record = VsfFacade::API<VSF::VOICEDATA_DRUM_KIT, unsigned int>::keybank(voice, 0, keybank.second);
    record.velocityLimitLo = 1;
    record.velocityLimitHi = 127;
    EXPECT_EQ(T::bankName(&voice, 0, keybank.second), "[1 - 127]");
}

TEST_F(VoiceTypeLabels, EditableDrumKeyPlacementMovesTheElementAndItsBanks)
{
    VSF::VOICEDATA_DRUM_KIT_EDITABLE voice(voiceTypeLabelsNoStreams());
    voice.CreateVoiceCommon();
    const std::int32_t element = voice.GetpVcCmn()->CreateVoiceElement();
    for (int i = 0; i < 3; ++i)
        voice.GetpVcCmn()->CreateElementBank(element);
    voice.GetpVcCmn()->GetpVcElm(element)->GetData().velocityLimitLo = 30;
    Type<ContentId::PRESETDRUM>::assignElement(&voice, static_cast<unsigned>(element), 40);
    const auto &record = voice.GetpVcCmn()->GetpVcElm(element)->GetData();
    EXPECT_EQ(record.noteLimitLo, 40);
    EXPECT_EQ(record.noteLimitHi, 40);
    EXPECT_EQ(record.velocityLimitLo, 1);
    EXPECT_EQ(record.velocityLimitHi, 127);
    int banks = 0;
    for (std::int32_t bank = voice.BeginElementBankNumber(element); bank >= 0;
         bank = voice.NextElementBankNumber(element, static_cast<unsigned>(bank))) {
        const auto &b = voice.GetpVcCmn()->GetpVcElm(element)->GetpElmBnk(static_cast<unsigned>(bank))->GetData();
        EXPECT_EQ(b.noteLimitLo, 40);
        EXPECT_EQ(b.noteLimitHi, 40);
        ++banks;
    }
    EXPECT_EQ(banks, 3);

    // A missing element is made.
    Type<ContentId::PRESETDRUM>::assignElement(&voice, 9, 41);
    EXPECT_EQ(voice.GetpVcCmn()->GetpVcElm(9)->GetData().noteLimitHi, 41);
}

TEST_F(VoiceTypeLabels, ElementActivity)
{
    // Plain drum kit: a user waveform counts only with a key bank.
    VSF::VOICEDATA_DRUM_KIT kit(voiceTypeLabelsNoStreams());
    Type<ContentId::DRUM>::bare(&kit);
    kit.ElementOscBlock(0).waveformNum = kit.CreateWaveform();
    EXPECT_FALSE(Type<ContentId::DRUM>::isElementActive(&kit, 0, ""));
    ASSERT_TRUE((VsfFacade::API<VSF::VOICEDATA_DRUM_KIT, unsigned int>::insert(kit, 0u).first));
    EXPECT_TRUE(Type<ContentId::DRUM>::isElementActive(&kit, 0, ""));
    EXPECT_FALSE(Type<ContentId::DRUM>::isElementActive(&kit, 200, ""));
    EXPECT_FALSE(Type<ContentId::DRUM>::isElementActive(nullptr, 0, ""));

    // Editable drum kit: a preset waveform of the product (any when empty).
    VSF::VOICEDATA_DRUM_KIT_EDITABLE editable(voiceTypeLabelsNoStreams());
    editable.CreateVoiceCommon();
    const std::int32_t e = editable.GetpVcCmn()->CreateVoiceElement();
    auto &osc = editable.ElementOscBlock(e);
    osc.presetWaveformProduct.text = "Corvik5";
    osc.presetWaveformProduct.present = true;
    EXPECT_TRUE(Type<ContentId::PRESETDRUM>::isElementActive(&editable, static_cast<unsigned>(e), ""));
    EXPECT_TRUE(Type<ContentId::PRESETDRUM>::isElementActive(&editable, static_cast<unsigned>(e), "Corvik5"));
    EXPECT_FALSE(Type<ContentId::PRESETDRUM>::isElementActive(&editable, static_cast<unsigned>(e), "Arvena"));
    // The plain test refuses a preset waveform.
    VSF::VOICEDATA_UNIVERSAL universal(voiceTypeLabelsNoStreams());
    Type<ContentId::VOICE>::bare(&universal);
    universal.ElementOscBlock(1).presetWaveformProduct.present = true;
    EXPECT_FALSE(Type<ContentId::VOICE>::isElementActive(&universal, 1, ""));
}

} // namespace
