// Fitting voices to instrument models before they are compiled.

#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfStreams.h"
#include "application/support/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace Application;
using namespace Application::VsfFacade;
using VsfTest::VOICEDATA_TEST;

namespace {

// The test type's oscillator record carries no preset reference of its own:
// the tests keep one per record aside and register it as the record's.
std::map<const void *, VSF::UVF_TEXT_AND_NUMBER> &asideReferences()
{
    static std::map<const void *, VSF::UVF_TEXT_AND_NUMBER> aside;
    return aside;
}

VSF::UVF_TEXT_AND_NUMBER ref(const std::string &text, std::int32_t number, bool present)
{
    VSF::UVF_TEXT_AND_NUMBER r;
    r.text = text;
    r.number = number;
    r.present = present;
    return r;
}

class VoiceCompatibility : public ::testing::Test {
protected:
    VoiceCompatibility()
    {
        VsfTest::RegisterTestVoiceType();
        as(VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE);
        registerPresetReference(typeid(VsfTest::UVF_OSCILLATOR_BLOCK_TEST), [](VSF::UVF_OSCILLATOR_BLOCK &record) {
            return &asideReferences()[&record];
        });
    }
    ~VoiceCompatibility() override
    {
        VoiceTraits::unregisterClass(typeid(VOICEDATA_TEST));
        unregisterPresetReference(typeid(VsfTest::UVF_OSCILLATOR_BLOCK_TEST));
        asideReferences().clear();
    }

    static void as(VSF::UVF_VOICE_TYPE type, ContentId::Type kind)
    {
        VoiceTraits::registerClass(typeid(VOICEDATA_TEST), type, kind);
    }

    // A voice with `elements` elements, element i playing waveform i.
    std::unique_ptr<VSF::VOICEDATA> voiceOf(int elements)
    {
        return VSF::FACTORY::CreateUVFBlock(std::make_unique<VOICEDATA_TEST>(VsfParts::StreamFactory::Empty::instance()),
                                            elements, "");
    }

    static VSF::UVF_TEXT_AND_NUMBER &referenceOf(VSF::VOICEDATA &voice, int element)
    {
        return asideReferences()[&voice.ElementOscBlock(element)];
    }

    static void setRange(VSF::VOICEDATA &voice, int element, int lo, int hi)
    {
        VSF::UVF_VOICE_ELEMENT &e = voice.GetpVcCmn()->GetpVcElm(element)->GetData();
        e.noteLimitLo = lo;
        e.noteLimitHi = hi;
    }
};

TEST_F(VoiceCompatibility, DrumKitsCountTheirElementsByNoteRange)
{
    as(VSF::VOICE_TYPE_DRUM_KIT, ContentId::DRUM);
    auto kit = voiceOf(3);
    for (int e = 0; e < 3; ++e)
        setRange(*kit, e, 13, 91);
    EXPECT_EQ(getDrumKitElementCount(*kit), 79);
    setRange(*kit, 1, 12, 40);
    EXPECT_EQ(getDrumKitElementCount(*kit), 128);
    setRange(*kit, 1, 92, 20);  // the smaller and the larger of the two
    EXPECT_EQ(getDrumKitElementCount(*kit), 128);
    as(VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE);
    EXPECT_EQ(getDrumKitElementCount(*kit), 79) << "a voice that is no drum kit";

    for (int note : {-1, 0, 12, 92, 127})
        EXPECT_TRUE(is128DrumElement(note)) << note;
    for (int note : {13, 50, 91})
        EXPECT_FALSE(is128DrumElement(note)) << note;
}

TEST_F(VoiceCompatibility, DrumElementsOutsideTheModelsRangeGoWithTheirWaveforms)
{
    as(VSF::VOICE_TYPE_DRUM_KIT, ContentId::DRUM);
    auto kit = voiceOf(4);
    for (int e = 0; e < 4; ++e)
        setRange(*kit, e, 13 + e, 13 + e);
    setRange(*kit, 1, 5, 5);
    setRange(*kit, 3, 100, 100);
    kit->Information().createdOnKt = 0;
    filterDrumElementIfNeeded(*kit, Instrument::ModelSpec::DrumKitElementCount::Keys79);
    EXPECT_TRUE(kit->GetpVcCmn()->HasVoiceElement(1)) << "only kits made on the instrument's terms";
    kit->Information().createdOnKt = 1;
    filterDrumElementIfNeeded(*kit, Instrument::ModelSpec::DrumKitElementCount::Keys128);
    EXPECT_TRUE(kit->GetpVcCmn()->HasVoiceElement(1));

    filterDrumElementIfNeeded(*kit, Instrument::ModelSpec::DrumKitElementCount::Keys79);
    for (int e : {0, 2})
        EXPECT_TRUE(kit->GetpVcCmn()->HasVoiceElement(e)) << e;
    for (int e : {1, 3}) {
        EXPECT_FALSE(kit->GetpVcCmn()->HasVoiceElement(e)) << e;
        EXPECT_FALSE(kit->HasWaveform(static_cast<std::uint32_t>(e))) << e;
    }
    EXPECT_TRUE(kit->HasWaveform(0));
    EXPECT_TRUE(kit->HasWaveform(2));

    // A preset waveform stays whatever happens to the element.
    auto other = voiceOf(1);
    referenceOf(*other, 0) = VSF::UVF_TEXT_AND_NUMBER{};
    cleanUpWaveformToCreateBinary(*other, 5);  // no such element
    EXPECT_TRUE(other->HasWaveform(0));
}

TEST_F(VoiceCompatibility, PresetWaveformsAreRenumberedUntilOneCannotBe)
{
    auto voice = voiceOf(3);
    referenceOf(*voice, 0) = ref("Corvik5", 1, true);
    referenceOf(*voice, 1) = ref("Corvik5", 1355, true);  // no Arvena counterpart
    referenceOf(*voice, 2) = ref("Corvik5", 2, true);
    EXPECT_EQ(getWaveformProducts(*voice), (std::set<std::string>{"Corvik5"}));
    careAboutPresetWaveform(*voice, "Arvena");
    EXPECT_EQ(referenceOf(*voice, 0), (ref("Arvena", 4927, true)));
    EXPECT_EQ(referenceOf(*voice, 1), (ref("Corvik5", 1355, true)));
    EXPECT_EQ(referenceOf(*voice, 2), (ref("Corvik5", 2, true)))
        << "references after the first that cannot be mapped stay";
    EXPECT_EQ(getWaveformProducts(*voice), (std::set<std::string>{"Arvena", "Corvik5"}));
    EXPECT_FALSE(compatibleToModel(*voice, "Arvena"));

    referenceOf(*voice, 1).present = false;  // not counted
    careAboutPresetWaveform(*voice, "Arvena");
    EXPECT_EQ(referenceOf(*voice, 2), (ref("Arvena", 4928, true)));
}

TEST_F(VoiceCompatibility, ModelsRefuseWhatTheyCannotTake)
{
    auto voice = voiceOf(2);
    EXPECT_TRUE(compatibleToModel(*voice, "Arvena"));
    EXPECT_FALSE(compatibleToModel(*voice, "no such model")) << "chip class 4";
    as(VSF::VOICE_TYPE_OX_ABSOLUTE_VOICE, ContentId::VOICE);
    EXPECT_FALSE(compatibleToModel(*voice, "ZELTA-R60")) << "a voice type the model does not take";
    as(VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE);
    voice->Information().voicePrefixID = 4;  // "xar", which the model does not take
    EXPECT_FALSE(compatibleToModel(*voice, "ZELTA-R60"));
    voice->Information().voicePrefixID = 0;
    EXPECT_TRUE(compatibleToModel(*voice, "ZELTA-R60"));
}

TEST_F(VoiceCompatibility, AVoiceTheModelTakesGetsItsClasssFit)
{
    int fitted = 0;
    registerModelFit(typeid(VOICEDATA_TEST), [&](VSF::VOICEDATA &voice) {
        ++fitted;
        voice.GetpVcCmn()->GetData().volume = 1.5;  // stands for the universal voice's fingered portamento
    });
    auto voice = voiceOf(1);
    EXPECT_FALSE(compatibleToModel(*voice, "no such model"));
    EXPECT_EQ(fitted, 0) << "only a voice the model takes";
    EXPECT_TRUE(compatibleToModel(*voice, "Arvena"));
    EXPECT_EQ(fitted, 1);
    EXPECT_EQ(voice->GetpVcCmn()->GetData().volume, 1.5);
    unregisterModelFit(typeid(VOICEDATA_TEST));
}

TEST_F(VoiceCompatibility, ChipClassOneRefusesStereoWaveformsMixingWxcAndLinear)
{
    struct Case {
        VSF::UVF_WAVE_TYPE first;
        VSF::UVF_WAVE_TYPE second;
        bool stereo;
        bool compatible;
    };
    const Case cases[] = {
        {VSF::WAVE_TYPE_WXC, VSF::WAVE_TYPE_LINEAR16, true, false},
        {VSF::WAVE_TYPE_WXC, VSF::WAVE_TYPE_LINEAR16_FRAME, true, false},
        {VSF::WAVE_TYPE_WXC, VSF::WAVE_TYPE_WXC, true, true},
        // A wave type the chip cannot play makes the voice incompatible anyway.
        {VSF::WAVE_TYPE_WXC, VSF::WAVE_TYPE_LPC, true, false},
        {VSF::WAVE_TYPE_LINEAR8, VSF::WAVE_TYPE_LINEAR16, true, true},
        {VSF::WAVE_TYPE_WXC, VSF::WAVE_TYPE_LINEAR16, false, true},
    };
    for (const Case &c : cases) {
        auto voice = voiceOf(1);
        voice->GetpWvfm(0)->CreateKeybank(0);
        voice->GetpWvfm(0)->CreateKeybank(7);
        voice->CreateSample(0, 0, 0);
        voice->CreateSample(0, 7, 2);
        voice->GetpWvfm(0)->Sample(0, 0).waveType = c.first;
        voice->GetpWvfm(0)->Sample(7, 2).waveType = c.second;
        voice->GetpWvfm(0)->GetData().maxSampleCount = 1;
        voice->GetpWvfm(0)->GetData().useStereoCh = c.stereo ? 1 : 0;
        EXPECT_EQ(compatibleToModel(*voice, "ZELTA-R60"), c.compatible)
            << c.first << " " << c.second << " stereo " << c.stereo;
    }
}

TEST_F(VoiceCompatibility, LegacyElementsWithoutBanksGetATriggerBankThatKeepsTheirDelay)
{
    as(VSF::VOICE_TYPE_EKB_LEGACY, ContentId::PRESETVOICE);
    auto voice = voiceOf(2);
    for (int e = 0; e < 2; ++e) {
        voice->ElementTrgBlock(e);  // made when missing
        setRange(*voice, e, 30 + e, 90 - e);
    }
    voice->ElementBlock<VsfTest::UVF_TRIGGER_BLOCK_TEST>(0, VSF::BLOCK_KIND::TRG).value = 42;
    voice->GetpVcCmn()->GetpVcElm(1)->GetData().pitchBankEnable = 1;  // uses banks already

    careAboutTriggerBank(*voice, "Corvik5");  // needs no trigger bank
    EXPECT_FALSE(voice->GetpVcCmn()->HasElementBank(0, 0));

    careAboutTriggerBank(*voice, "Arvena");
    VSF::VOICE_ELEMENT &element = *voice->GetpVcCmn()->GetpVcElm(0);
    ASSERT_TRUE(element.HasElementBank(0));
    const VSF::UVF_ELEMENT_BANK &bank = element.GetpElmBnk(0)->GetData();
    EXPECT_EQ(bank.noteLimitLo, 30);
    EXPECT_EQ(bank.noteLimitHi, 90);
    EXPECT_EQ(bank.bankEnable, 1);
    EXPECT_EQ(element.GetData().triggerBankEnable, 1);
    EXPECT_FALSE(element.Composition().HasBlock(VSF::BLOCK_KIND::TRG));
    ASSERT_TRUE(element.GetpElmBnk(0)->Composition().HasBlock(VSF::BLOCK_KIND::TRG));
    EXPECT_EQ(element.GetpElmBnk(0)->Composition().BlockRecord<VsfTest::UVF_TRIGGER_BLOCK_TEST>(VSF::BLOCK_KIND::TRG).value,
              42);

    VSF::VOICE_ELEMENT &kept = *voice->GetpVcCmn()->GetpVcElm(1);
    EXPECT_TRUE(kept.Composition().HasBlock(VSF::BLOCK_KIND::TRG));
    EXPECT_FALSE(kept.HasElementBank(0));

    // Other classes of voice are left alone.
    as(VSF::VOICE_TYPE_EKB_LEGACY, ContentId::VOICE);
    auto plain = voiceOf(1);
    plain->ElementTrgBlock(0);
    careAboutTriggerBank(*plain, "Arvena");
    EXPECT_FALSE(plain->GetpVcCmn()->HasElementBank(0, 0));
}

TEST(VoiceWaveBinary, InstrumentWaveFilesAreRecognisedByTheirHeader)
{
    auto bytes = [](const std::string &text) { return std::vector<unsigned char>(text.begin(), text.end()); };
    const std::string good = std::string("FORM") + std::string("\x00\xFF\x12\x34", 4) + "KTWVCOMM";
    EXPECT_TRUE(compatibleWaveBinary(bytes(good)));
    EXPECT_TRUE(compatibleWaveBinary(bytes(good + "more")));
    EXPECT_FALSE(compatibleWaveBinary(bytes(good.substr(0, 15))));
    EXPECT_FALSE(compatibleWaveBinary({}));
    for (std::size_t at : {0u, 3u, 8u, 11u, 12u, 15u}) {
        std::string bad = good;
        bad[at] = '?';
        EXPECT_FALSE(compatibleWaveBinary(bytes(bad))) << at;
    }
}

}  // namespace
