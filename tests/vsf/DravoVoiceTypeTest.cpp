// The articulation-element voice type bound whole: created by the factory
// for its common's type text whatever "editable" says, its voice file, its
// element record, typed getters and copies, the voice refused whole when an
// oscillator plays a preset waveform of another product, the TGM3 family's
// strict sample combination, the pitch-up reading; then the checks every
// voice type passes over random trees (every setup value, table and
// pattern, random banks): record sizes against bytes and the voice-file
// round trip.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vsf/support/DravoCommonNode.h"
#include "vsf/support/ErrorCodes.h"
#include "vsf/support/KeyboardRandomValues.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordBytes.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string DravoFile(const std::string &commonAttributes, const std::string &children,
                      const std::string &version = "1.10")
{
    return "<?xml version=\"1.0\"?><uvf:voiceData version=\"" + version +
           "\" xmlns:xsi=\"x\" xmlns:uvf=\"u\"><voiceType>DRAVO</voiceType>"
           "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_DRAVO\"" +
           commonAttributes + ">" + children + "</voiceCommon></uvf:voiceData>";
}

// A voice with elements 0 and 1 playing waveforms 0 and 1.
void TwoElements(VOICEDATA_DRAVO &voice)
{
    for (std::int32_t e = 0; e < 2; ++e)
        voice.ElementOscBlock(e).waveformNum = e;
}

std::string DravoVoiceTypeBytes(VOICEDATA &voice, const UVF_BINARY_SETTING &setting)
{
    return CheckedRecord(voice, setting);
}

// --- random values of the type's own records -------------------------------------------------

void RandomBytes(std::initializer_list<std::uint8_t *> fields, std::mt19937 &random)
{
    for (std::uint8_t *field : fields)
        *field = static_cast<std::uint8_t>(Pick(random, 0, 255));
}

void RandomizeDravoComposition(BLOCK_COMPOSITION &composition, std::mt19937 &random)
{
    const auto each = [&](auto tag, BLOCK_KIND kind) {
        using R = typename decltype(tag)::type;
        if (composition.HasBlock(kind))
            RandomizeRecord(composition.BlockRecord<R>(kind), random, false);
    };
    each(std::common_type<UVF_OSCILLATOR_BLOCK_DRAVO>(), BLOCK_KIND::OSC);
    each(std::common_type<UVF_TRIGGER_BLOCK_DRAVO>(), BLOCK_KIND::TRG);
    each(std::common_type<UVF_PAN_BLOCK_DRAVO>(), BLOCK_KIND::PAN);
    each(std::common_type<UVF_PITCH_BLOCK_DRAVO>(), BLOCK_KIND::PIT);
    each(std::common_type<UVF_AMPLITUDE_BLOCK_DRAVO>(), BLOCK_KIND::AMP);
    each(std::common_type<UVF_FILTER_BLOCK_DRAVO>(), BLOCK_KIND::FLT);
    if (composition.HasBlock(BLOCK_KIND::TRG))
        RandomBytes({&composition.BlockRecord<UVF_TRIGGER_BLOCK_DRAVO>(BLOCK_KIND::TRG).subID}, random);
    // No voice file carries the plain LFO block.
    composition.DeleteBlock(BLOCK_KIND::LFO);
}

void RandomizeBankSetup(UVF_DRAVO_BANK_SETUP &s, std::mt19937 &random)
{
    RandomizeRecord(s, random, false);
    RandomBytes({&s.aeg1stReleaseRate, &s.aeg2ndReleaseRate, &s.aeg3rdReleaseRate, &s.aeg1stReleaseRateBT,
                 &s.aeg2ndReleaseRateBT, &s.aeg3rdReleaseRateBT, &s.BTAegSubID1, &s.BTAegSubID2,
                 &s.aeg1stReleaseRateNTL, &s.aeg2ndReleaseRateNTL, &s.aeg3rdReleaseRateNTL},
                random);
}

void DravoValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    RandomizeDravoComposition(element.Composition(), random);
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (!element.HasElementBank(i))
            continue;
        ELEMENT_BANK &bank = *element.GetpElmBnk(i);
        RandomizeDravoComposition(bank.Composition(), random);
        RandomizeBankSetup(static_cast<UVF_ELEMENT_BANK_DRAVO &>(bank.GetData()).dravoBankSetup, random);
    }
}

class DravoVoiceType : public VoiceFileTest {};

class DravoRandomTrees : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

}  // namespace

// --- the factory and the voice file -------------------------------------------------------------

TEST_F(DravoVoiceType, ReadAsTheTypeWhateverEditableSays)
{
    for (const char *attributes : {"", " editable=\"ON\"", " editable=\"OFF\"", " editable=\"maybe\""}) {
        SCOPED_TRACE(attributes);
        const auto voice = Read(DravoFile(attributes, "<voiceElement number=\"4\"><name>A</name></voiceElement>"));
        ASSERT_NE(voice, nullptr);
        const VOICEDATA &read = *voice;
        EXPECT_EQ(typeid(read), typeid(VOICEDATA_DRAVO));
        EXPECT_TRUE(voice->GetpVcCmn()->HasVoiceElement(4));
        const auto &element = *voice->GetpVcCmn()->GetpVcElm(4);
        EXPECT_EQ(typeid(element), typeid(VOICE_ELEMENT_DRAVO));
    }
}

TEST_F(DravoVoiceType, VoiceFileNamesTheTypeAndEveryElement)
{
    VOICEDATA_DRAVO voice(factory);
    TwoElements(voice);
    voice.GetpVcCmn()->CreateVoiceElement(7);
    voice.GetpVcCmn()->CreateElementBank(7, 3);
    std::ostringstream out;
    voice.Output(out);
    const std::string file = out.str();
    const std::size_t type = file.find("<voiceType>DRAVO</voiceType>");
    ASSERT_NE(type, std::string::npos);
    // Right before the common: the next element after it.
    EXPECT_EQ(file.find("<voiceCommon", type), file.find('<', file.find("</voiceType>") + 1));
    EXPECT_NE(file.find("xsi:type=\"uvf:VOICE_COMMON_DRAVO\""), std::string::npos);
    std::size_t elements = 0;
    for (std::size_t at = file.find("uvf:VOICE_ELEMENT_DRAVO"); at != std::string::npos;
         at = file.find("uvf:VOICE_ELEMENT_DRAVO", at + 1))
        ++elements;
    EXPECT_EQ(elements, 3u);
    EXPECT_NE(file.find("number=\"7\""), std::string::npos);
    EXPECT_NE(file.find("xsi:type=\"uvf:ELEMENT_BANK_DRAVO\""), std::string::npos);
    EXPECT_NE(file.find("<dravoBankSetup>"), std::string::npos);
    EXPECT_EQ(file.find("lfoBlock"), std::string::npos);
    const auto read = Read(file);
    ASSERT_NE(read, nullptr);
    // Read back, the voice writes the same file and the same record (the
    // plain LFO blocks, which no file carries, write no byte).
    EXPECT_EQ(DravoVoiceTypeBytes(*read, Setting()), DravoVoiceTypeBytes(voice, Setting()));
    std::ostringstream again;
    read->Output(again);
    EXPECT_EQ(again.str(), file);
}

// --- element, getters, copies --------------------------------------------------------------------

TEST_F(DravoVoiceType, ElementRecordAndGetters)
{
    VOICEDATA_DRAVO voice(factory);
    // Without a common: nothing is created by the waveform accessors.
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(0), -1);
    EXPECT_FALSE(voice.SetWaveformNumElementOscBlock(0, 3));
    EXPECT_FALSE(voice.HasVoiceCommon());
    const VOICEDATA_DRAVO &constant = voice;
    messenger.clear();
    EXPECT_EQ(CodeOf([&] { constant.ElementPitBlock(3); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, 0x10600, "Not exist."));

    // The non-const getter makes the common and the element.
    EXPECT_EQ(voice.ElementPitBlock(3).pitchScalingCenterNote.value, 60);
    EXPECT_TRUE(voice.GetpVcCmn()->HasVoiceElement(3));
    messenger.clear();
    EXPECT_EQ(CodeOf([&] { constant.ElementPitBlock(4); }), NOT_EXIST);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, 0x10700, "Not exist."));
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(3), -1);
    EXPECT_TRUE(voice.SetWaveformNumElementOscBlock(3, 12));
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(3), 12);
    EXPECT_FALSE(voice.SetWaveformNumElementOscBlock(5, 1));
    EXPECT_FALSE(voice.GetpVcCmn()->HasVoiceElement(5));

    VOICE_COMMON_DRAVO &common = *voice.GetpVcCmn();
    EXPECT_NE(common.GetpVcElm(65534), nullptr);
    messenger.clear();
    EXPECT_EQ(CodeOf([&] { common.GetpVcElm(65535); }), MAX_INDEX_OVER);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, 0x10700, "Max index over."));
    const VOICE_ELEMENT_DRAVO &element = *common.GetpVcElm(3);
    EXPECT_EQ(CodeOf([&] { element.GetpElmBnk(254); }), NOT_EXIST);
    EXPECT_EQ(CodeOf([&] { element.GetpElmBnk(255); }), MAX_INDEX_OVER);
    EXPECT_FALSE(common.CreateElementBank(65535, 0));
    EXPECT_FALSE(common.CreateElementBank(9, 0));

    // A new element has all its blocks; its LFO is the plain record.
    VOICE_ELEMENT_DRAVO fresh;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS)
        EXPECT_TRUE(fresh.Composition().HasBlock(kind));
    const auto &lfo = fresh.EditLfoBlock();
    EXPECT_EQ(typeid(lfo), typeid(UVF_LFO_BLOCK));
    EXPECT_EQ(fresh.EditAmpBlock().volume.value, 0.0);
    EXPECT_EQ(fresh.EditTrgBlock().RoleWord(), 0);
    EXPECT_EQ(fresh.EditFltBlock().dcfCutoff.value, 120000.0);
    for (const UVF_BINARY_VERSION &version :
         {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(), UVF_BINARY_VERSION::Version1_1(),
          UVF_BINARY_VERSION::Version1_2()})
        EXPECT_TRUE(fresh.IsConvertible(version));

    // Element records: the number takes no part; another type's never equal.
    UVF_VOICE_ELEMENT_DRAVO a;
    UVF_VOICE_ELEMENT_DRAVO b;
    b.number = 9;
    EXPECT_TRUE(a == b);
    b.pan = 0.5;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == UVF_VOICE_ELEMENT_ORGAN_FLUTE());
    EXPECT_FALSE(a.compare(UVF_VOICE_ELEMENT_ORGAN_FLUTE()));
}

TEST_F(DravoVoiceType, ElementsWrittenOnlyWhenTheySound)
{
    VOICE_ELEMENT_DRAVO element;
    // 12 + the composition's 124 bytes.
    EXPECT_EQ(element.GetBinByteSize(Setting()), 136u);
    element.GetData().elementEnable = 0;
    EXPECT_EQ(element.GetBinByteSize(Setting()), 0u);
    element.GetData().elementEnable = 1;
    element.GetData().pitchBankEnable = 1;
    EXPECT_EQ(element.GetBinByteSize(Setting()), 0u);
    element.CreateElementBank(2);
    // An enabled bank: its 36 bytes and its (empty) composition.
    EXPECT_EQ(element.GetBinByteSize(Setting()), 136u + 36u);
    element.GetpElmBnk(2)->GetData().bankEnable = 0;
    EXPECT_EQ(element.GetBinByteSize(Setting()), 0u);
}

TEST_F(DravoVoiceType, CopiesBetweenVoices)
{
    VOICEDATA_DRAVO source(factory);
    source.ElementPitBlock(5).tuneCoarse = 7;
    source.GetpVcCmn()->CreateElementBank(5, 3);
    auto &bank = static_cast<UVF_ELEMENT_BANK_DRAVO &>(source.GetpVcCmn()->GetpVcElm(5)->GetpElmBnk(3)->GetData());
    bank.dravoBankSetup.extFadeInTime = 120;

    VOICEDATA_DRAVO target(factory);
    target.ElementPitBlock(0);
    EXPECT_TRUE(target.CopyVoiceElement(source, 5, 9));
    const VOICE_ELEMENT_DRAVO &copy = *target.GetpVcCmn()->GetpVcElm(9);
    EXPECT_EQ(copy.GetData().number, 9u);
    EXPECT_EQ(target.ElementPitBlock(9).tuneCoarse, 7);
    EXPECT_TRUE(copy.GetpElmBnk(3)->GetData() == source.GetpVcCmn()->GetpVcElm(5)->GetpElmBnk(3)->GetData());
    EXPECT_FALSE(target.CopyVoiceElement(source, 5, 65535));
    EXPECT_FALSE(target.GetpVcCmn()->HasVoiceElement(65535));
    EXPECT_TRUE(target.CopyVoiceElement(target, 9, 9));

    EXPECT_TRUE(target.CopyElementBank(source, 5, 3, 9, 7));
    EXPECT_EQ(target.GetpVcCmn()->GetpVcElm(9)->GetpElmBnk(7)->GetData().number, 7u);
    EXPECT_FALSE(target.CopyElementBank(source, 5, 255, 9, 1));
    EXPECT_FALSE(target.CopyElementBank(source, 5, 3, 9, 255));

    // A clone is a whole copy of its own class.
    std::unique_ptr<VOICEDATA> clone(source.Clone());
    const VOICEDATA &cloned = *clone;
    ASSERT_EQ(typeid(cloned), typeid(VOICEDATA_DRAVO));
    ExpectTreesEqual(source, *clone);
    std::unique_ptr<VOICE_COMMON> common(source.GetpVcCmn()->Clone());
    const VOICE_COMMON &commonRead = *common;
    EXPECT_EQ(typeid(commonRead), typeid(VOICE_COMMON_DRAVO));
    EXPECT_TRUE(common->GetData() == source.GetpVcCmn()->GetData());
}

// --- the voice refused whole for a preset waveform of another product -----------------------------

TEST_F(DravoVoiceType, PresetWaveformOfAnotherProductRefusesTheVoice)
{
    struct CASE {
        const char *what;
        bool inBank;
        const char *product;
        bool refused;
    };
    for (const CASE &c : {CASE{"element, other product", false, "Other", true},
                          CASE{"element, same product", false, "Arvena", false},
                          CASE{"element, any product", false, "", false},
                          CASE{"bank, other product", true, "Other", true},
                          CASE{"bank, same product", true, "Arvena", false}}) {
        SCOPED_TRACE(c.what);
        VOICEDATA_DRAVO voice(factory);
        TwoElements(voice);
        UVF_OSCILLATOR_BLOCK_DRAVO *osc = &voice.ElementOscBlock(1);
        if (c.inBank) {
            VOICE_ELEMENT_DRAVO &element = *voice.GetpVcCmn()->GetpVcElm(1);
            element.GetData().oscillatorBankEnable = 1;
            element.CreateElementBank(0);
            element.CreateBankBlock(0, BLOCK_KIND::OSC);
            osc = &element.GetpElmBnk(0)->Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_DRAVO>(BLOCK_KIND::OSC);
        }
        osc->presetWaveformProduct.text = "Arvena";
        osc->presetWaveformProduct.number = 4;
        osc->presetWaveformProduct.present = true;
        UVF_BINARY_SETTING setting = Setting();
        setting.product = c.product;
        messenger.clear();
        std::ostringstream out;
        const unsigned written = voice.MakeBin(out, setting);
        const unsigned size = voice.GetBinByteSize(setting);
        const auto refusals = [&] {
            int count = 0;
            for (const VMSG &m : messenger.messages())
                count += m.text == "presetWaveformProduct: Unknown product." && m.level == VMSG::LEVEL_ERROR &&
                         m.code == 0x10B00;
            return count;
        };
        if (c.refused) {
            EXPECT_EQ(written, 0u);
            EXPECT_EQ(size, 0u);
            EXPECT_TRUE(out.str().empty());
            // Once per pass asked: the write's sizing pass, then the size.
            EXPECT_EQ(refusals(), 2);
        } else {
            EXPECT_GT(written, 420u);
            EXPECT_EQ(written, out.str().size());
            EXPECT_EQ(size, written);
            EXPECT_EQ(refusals(), 0);
        }
    }
}

// --- strict sample combination, pitch-up -----------------------------------------------------------

TEST_F(DravoVoiceType, StrictSampleCombinationForTheTgm3Family)
{
    VOICEDATA_DRAVO voice(factory);
    VOICEDATA_ORGAN_FLUTE organ(factory);
    for (int bin = 0; bin <= 7; ++bin) {
        SCOPED_TRACE(bin);
        EXPECT_EQ(voice.IsStrictSampleCombination(static_cast<BIN_TYPE>(bin)), bin >= 4 && bin <= 6);
        EXPECT_FALSE(organ.IsStrictSampleCombination(static_cast<BIN_TYPE>(bin)));
    }
}

TEST_F(DravoVoiceType, PitchupReadsTuningAndScaling)
{
    VOICEDATA_DRAVO voice(factory);
    std::vector<PITCHUP_ELEMENT> elements;
    ASSERT_TRUE(voice.GetPitchupElements(elements));
    EXPECT_TRUE(elements.empty());

    TwoElements(voice);
    UVF_PITCH_BLOCK_DRAVO &pitch = voice.ElementPitBlock(1);
    pitch.tuneCoarse = -5;
    pitch.tuneFine = 12.5;
    pitch.pitchScalingCenterNote = 64;
    pitch.pitchScalingSens = 20;
    auto &r1 = voice.GetpVcCmn()->GetpVcElm(1)->GetData();
    r1.noteLimitLo = -3;
    r1.velocityLimitLo = 0;
    // Element 2 plays a preset waveform: not read.
    voice.ElementOscBlock(2).presetWaveformProduct.present = true;
    // Element 3 takes its pitch from bank 4.
    voice.ElementOscBlock(3).waveformNum = 6;
    VOICE_ELEMENT_DRAVO &banked = *voice.GetpVcCmn()->GetpVcElm(3);
    banked.GetData().pitchBankEnable = 1;
    banked.CreateElementBank(4);
    banked.CreateBankBlock(4, BLOCK_KIND::PIT);
    banked.GetpElmBnk(4)->GetData().noteLimitLo = 40;
    banked.GetpElmBnk(4)->Composition().BlockRecord<UVF_PITCH_BLOCK_DRAVO>(BLOCK_KIND::PIT).tuneCoarse = 3;

    ASSERT_TRUE(voice.GetPitchupElements(elements));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].waveform, 0u);
    EXPECT_EQ(elements[0].keyFollow, 1.0);
    const PITCHUP_ELEMENT &e1 = elements[1];
    EXPECT_EQ(e1.waveform, 1u);
    EXPECT_EQ(e1.tuneCoarse, -5);
    EXPECT_EQ(e1.tuneFine, 12.5);
    EXPECT_EQ(e1.keyFollowCentre, 64);
    EXPECT_EQ(e1.keyFollow, 0.2);
    EXPECT_EQ(e1.noteLimitLo, 0);
    EXPECT_EQ(e1.velocityLimitLo, 1);
    EXPECT_EQ(e1.pitchEgHighest, 0.0);
    const PITCHUP_ELEMENT &e3 = elements[2];
    EXPECT_EQ(e3.waveform, 6u);
    EXPECT_EQ(e3.tuneCoarse, 3);
    EXPECT_EQ(e3.noteLimitLo, 40);
}

// --- the checks of every voice type ----------------------------------------------------------------

TEST_P(DravoRandomTrees, SizesMatchBytesAndRoundTrip)
{
    MemoryStreamFactory factory;
    std::mt19937 random(GetParam());
    VOICEDATA_DRAVO voice(factory);
    BuildRandomTree(voice, random, DravoValues);
    RandomDravoCommon(voice.VoiceCommon(), random);
    ExpectSizesAndRoundTrip(voice, factory, {0, 2, 5, 7, 8},
                            {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(),
                             UVF_BINARY_VERSION::Version1_1(), UVF_BINARY_VERSION::Version1_2()});
}

INSTANTIATE_TEST_SUITE_P(Seeds, DravoRandomTrees, ::testing::Range(1u, 21u));

// --- saved and read again: the same common record ----------------------------------------------------

TEST_F(DravoVoiceType, SavedAndReadAgainTheCommonRecordStays)
{
    const auto common420 = [](VOICEDATA &voice) {
        std::ostringstream out;
        voice.MakeBin(out, Setting());
        EXPECT_GE(out.str().size(), 420u);
        return Hex(out.str().substr(0, 420));
    };
    const auto resaved = [this](VOICEDATA &voice) {
        std::ostringstream out;
        voice.Output(out);
        return Read(out.str());
    };
    {
        SCOPED_TRACE("a new voice");
        VOICEDATA_DRAVO voice(factory);
        TwoElements(voice);
        const auto again = resaved(voice);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(common420(*again), common420(voice));
    }
    {
        SCOPED_TRACE("entries numbered 2, 0, 1");
        const auto sw = [](int number, int subID) {
            return "<swSel number=\"" + std::to_string(number) + "\"><firstKeyOnRsvSubID>" + std::to_string(subID) +
                   "</firstKeyOnRsvSubID></swSel>";
        };
        const auto voice = Read(DravoFile(
            "", "<voiceElement number=\"0\"><blockComposition><oscillatorBlock><waveformNum>0</waveformNum>"
                "</oscillatorBlock></blockComposition></voiceElement><dravoSetup><articElementSelect>" +
                    sw(2, 30) + sw(0, 10) + sw(1, 20) + "</articElementSelect></dravoSetup>"));
        ASSERT_NE(voice, nullptr);
        const auto again = resaved(*voice);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(common420(*again), common420(*voice));
        const auto &entries = dynamic_cast<VOICEDATA_DRAVO &>(*again).VoiceCommon().dravoSetup.articElementSelect.swSel;
        EXPECT_EQ(entries[0].number, 2);
        EXPECT_EQ(entries[1].number, 0);
        EXPECT_EQ(entries[2].number, 1);
    }
}
