// The universal voice type as a whole: the voice common's record and keys,
// the element's record and keys, the memory-only banks, new voices from the
// factory, the step to voice files 1.3, copies, the pitch-up reading and
// the refusal of a preset waveform that the target does not number.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RomSupport.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voicerom/vsf_pitchup.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string UniversalVoiceRounded(const std::string &name, const std::string &lo, const std::string &hi)
{
    return name + ": Rounded to the range. (" + lo + ".." + hi + ")";
}

std::string CommonRecord(VOICE_COMMON &common, const UVF_BINARY_SETTING &setting)
{
    std::ostringstream out;
    EXPECT_EQ(common.GetBinByteSizeOfVoiceCommon(setting), 12u);
    EXPECT_EQ(common.MakeBinOfVoiceCommon(out, setting), 12u);
    return Hex(out.str());
}

std::string ElementRecord(VOICE_ELEMENT &element, const UVF_BINARY_SETTING &setting = Setting())
{
    std::ostringstream out;
    const unsigned size = element.GetBinByteSize(setting);
    const unsigned written = element.MakeBin(out, setting);
    EXPECT_EQ(size, written);
    EXPECT_EQ(out.str().size(), written);
    return Hex(out.str());
}

std::string BlockRecord(PARAMETER_BLOCK &&block)
{
    std::ostringstream out;
    block.MakeBin(out, Setting());
    return Hex(out.str());
}

// The records of the seven default blocks, big-endian.
std::string DefaultBlockRecords()
{
    return BlockRecord(OSCILLATOR_BLOCK_UNIVERSAL()) + " " + BlockRecord(TRIGGER_BLOCK_UNIVERSAL()) + " " +
           BlockRecord(PAN_BLOCK_UNIVERSAL()) + " " + BlockRecord(LFO_BLOCK_UNIVERSAL()) + " " +
           BlockRecord(PITCH_BLOCK_UNIVERSAL()) + " " + BlockRecord(AMPLITUDE_BLOCK_UNIVERSAL()) + " " +
           BlockRecord(FILTER_BLOCK_UNIVERSAL());
}

std::string UniversalVoiceVoiceFile(const std::string &version, const std::string &common)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData xmlns:xsi=\"") +
           VOICEDATA::XSI_NAMESPACE + "\" xmlns:uvf=\"" + VOICEDATA::UVF_NAMESPACE + "\" version=\"" + version +
           "\"><voiceType>UNIVERSAL</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\">" + common +
           "</voiceCommon></uvf:voiceData>";
}

class Universal : public ::testing::Test {
protected:
    void SetUp() override { RegisterUniversalVoiceType(); }

    std::unique_ptr<VOICEDATA> Read(const std::string &text)
    {
        std::istringstream in(text);
        return FACTORY::CreateVoiceData(in, factory, "");
    }

    MemoryStreamFactory factory;
};

}  // namespace

// --- voice common --------------------------------------------------------------------------------

TEST_F(Universal, VoiceCommonRecordFollowsVersionByteOrderAndValues)
{
    struct CASE {
        std::function<void(UVF_VOICE_COMMON_UNIVERSAL &)> set;
        bool little;
        UVF_BINARY_VERSION version;
        const char *bytes;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {[](auto &) {}, false, UVF_BINARY_VERSION{1, 0}, "00 00 31 00 00 00 FF FF 00 00 00 08", {}},
        {[](auto &) {}, true, UVF_BINARY_VERSION{1, 2}, "00 00 31 00 00 00 FF FF 00 00 08 00", {}},
        {[](auto &r) { r.portamentoFingered = 1; r.sustainMode = SUS_MODE_SUSTAIN_RATE; },
         false, UVF_BINARY_VERSION{1, 2}, "00 00 00 00 00 00 FF FF 00 00 00 08", {}},
        {[](auto &r) { r.sustainMode = SUS_MODE_PF_DAMPER; }, false, UVF_BINARY_VERSION{1, 2},
         "00 00 21 00 00 00 FF FF 00 00 00 08", {}},
        {[](auto &r) { r.sustainMode = static_cast<UVF_SUS_MODE>(7); }, false, UVF_BINARY_VERSION{1, 2},
         "00 00 01 00 00 00 FF FF 00 00 00 08", {}},
        {[](auto &r) { r.volume = -95.625; }, false, UVF_BINARY_VERSION{1, 2}, "00 FF 31 00 00 00 FF FF 00 00 00 08", {}},
        {[](auto &r) { r.volume = -96; }, false, UVF_BINARY_VERSION{1, 2}, "00 FF 31 00 00 00 FF FF 00 00 00 08",
         {UniversalVoiceRounded("volume", "0", "255")}},
        {[](auto &r) { r.volume = 1; }, false, UVF_BINARY_VERSION{1, 2}, "00 00 31 00 00 00 FF FF 00 00 00 08",
         {UniversalVoiceRounded("volume", "0", "255")}},
        {[](auto &r) { r.volume = -0.1875; }, false, UVF_BINARY_VERSION{1, 2}, "00 01 31 00 00 00 FF FF 00 00 00 08", {}},
        {[](auto &r) { r.velocityConvertTable.SetPresetNumber(5); }, false, UVF_BINARY_VERSION{1, 2},
         "00 00 31 00 00 00 80 05 00 00 00 08", {}},
    };
    for (const CASE &c : cases) {
        VOICEDATA_UNIVERSAL voice(factory);
        voice.CreateVoiceCommon();
        for (int i = 0; i < 8; ++i)
            voice.GetpVcCmn()->CreateVoiceElement();
        c.set(voice.VoiceCommon());
        RecordingMessenger messenger;
        EXPECT_EQ(CommonRecord(*voice.GetpVcCmn(), Setting(c.little, c.version)), c.bytes);
        EXPECT_EQ(messenger.texts(), c.messages) << c.bytes;
    }
}

TEST_F(Universal, ElementCountOfTheCommonRecordCountsElementsThatWrite)
{
    struct CASE {
        int elements;
        int disabled;
        bool little;
        UVF_BINARY_VERSION version;
        const char *tail;  // bytes 10 and 11; null: refused
    };
    const CASE cases[] = {
        {255, 0, false, UVF_BINARY_VERSION{1, 0}, "00 FF"},
        {257, 2, false, UVF_BINARY_VERSION{1, 0}, "00 FF"},
        {256, 0, false, UVF_BINARY_VERSION{1, 0}, nullptr},
        {300, 0, false, UVF_BINARY_VERSION{1, 1}, "01 2C"},
        {300, 0, true, UVF_BINARY_VERSION{1, 1}, "2C 01"},
    };
    for (const CASE &c : cases) {
        VOICEDATA_UNIVERSAL voice(factory);
        voice.CreateVoiceCommon();
        VOICE_COMMON &common = *voice.GetpVcCmn();
        for (int i = 0; i < c.elements; ++i)
            common.CreateVoiceElement();
        for (int i = 0; i < c.disabled; ++i)
            common.GetpVcElm(i)->GetData().elementEnable = 0;
        const UVF_BINARY_SETTING setting = Setting(c.little, c.version);
        if (c.tail) {
            EXPECT_EQ(CommonRecord(common, setting).substr(30), c.tail);
            continue;
        }
        RecordingMessenger messenger;
        std::ostringstream out;
        EXPECT_ANY_THROW(common.MakeBinOfVoiceCommon(out, setting));
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(messenger.has(3, 0x10600, "VSF::VOICE_COMMON::Voice Element Count is greater than 255."));
    }
}

TEST_F(Universal, VoiceCommonKeysReadInAnyOrderAndAreWrittenAfterTheElements)
{
    struct CASE {
        const char *mode;
        const char *fingered;
        UVF_SUS_MODE expectedMode;
        bool expectedFingered;
    };
    const CASE cases[] = {
        {" \n PF_DAMPER\n ", " ON ", SUS_MODE_PF_DAMPER, true},
        {"pf_damper", "on", SUS_MODE_SUSTAIN_RATE, false},
        {"ATTACK_MASKED", "OFF", SUS_MODE_ATTACK_MASKED, false},
    };
    for (const CASE &c : cases) {
        const std::string common = std::string("<sustainMode>") + c.mode + "</sustainMode><portamentoFingered>" +
                                   c.fingered + "</portamentoFingered><strange>1</strange>"
                                   "<voiceElement xsi:type=\"uvf:VOICE_ELEMENT_UNIVERSAL\" number=\"0\"/>";
        std::unique_ptr<VOICEDATA> voice = Read(UniversalVoiceVoiceFile("1.10", common));
        ASSERT_NE(voice, nullptr) << c.mode;
        auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
        EXPECT_EQ(universal.VoiceCommon().sustainMode, c.expectedMode);
        EXPECT_EQ(universal.VoiceCommon().portamentoFingered != 0, c.expectedFingered);
        const auto children = childrenOf(universal.GetpVcCmn()->MakeUVF().FirstChildElement());
        ASSERT_GE(children.size(), 2u);
        EXPECT_EQ(children[children.size() - 3].first, "voiceElement");
        EXPECT_EQ(children[children.size() - 2].first, "sustainMode");
        EXPECT_EQ(children.back().first, "portamentoFingered");
    }
}

// --- element -------------------------------------------------------------------------------------

TEST_F(Universal, NewElementWritesItsRecordAndTheSevenBlockRecords)
{
    const std::string blocks = DefaultBlockRecords();
    VOICE_ELEMENT_UNIVERSAL element;
    RecordingMessenger messenger;
    const std::string bytes = ElementRecord(element);
    EXPECT_EQ(bytes, "00 40 00 00 7F 00 7F 01 00 00 00 00 00 00 00 00 " + blocks);
    EXPECT_EQ((bytes.size() + 1) / 3, 132u);
    // Only the oscillator's missing waveform is reported.
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{UniversalVoiceRounded("waveformNum", "0", "32767")});
}

TEST_F(Universal, ElementRecordClampsInItsOrder)
{
    struct CASE {
        std::function<void(UVF_VOICE_ELEMENT_UNIVERSAL &)> set;
        const char *head;  // the 16-byte record
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {[](auto &r) { r.noteShift = 100; }, "00 40 3F 00 7F 00 7F 01 00 00 00 00 00 00 00 00",
         {UniversalVoiceRounded("noteShift", "-64", "63")}},
        {[](auto &r) { r.noteShift = -64; }, "00 40 40 00 7F 00 7F 01 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.noteShift = -100; r.noteLimitHi = -1; r.velocityLimitHi = 0; },
         "00 40 40 00 00 00 01 01 00 00 00 00 00 00 00 00",
         {UniversalVoiceRounded("noteLimitHi", "0", "127"), UniversalVoiceRounded("velocityLimitHi", "1", "127"), UniversalVoiceRounded("noteShift", "-64", "63")}},
        {[](auto &r) { r.volume = 3.0; r.pan = 1.0; }, "00 7F 00 00 7F 00 7F 01 00 00 00 00 00 00 00 00",
         {UniversalVoiceRounded("volume", "0", "255")}},
        {[](auto &r) { r.volume = -95.625; r.pan = -1.0; }, "FF 01 00 00 7F 00 7F 01 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.velocityXfade = -5; r.elementGroup = 257; r.mute = 1; },
         "00 40 00 00 7F 00 7F 01 00 00 00 00 01 00 00 80", {UniversalVoiceRounded("velocityXfade", "0", "255")}},
        {[](auto &r) { r.velocityXfade = 300; }, "00 40 00 00 7F 00 7F 01 00 00 00 00 00 FF 00 00",
         {UniversalVoiceRounded("velocityXfade", "0", "255")}},
    };
    for (const CASE &c : cases) {
        VOICE_ELEMENT_UNIVERSAL element;
        element.EditOscBlock().waveformNum = 0;
        c.set(element.GetData());
        RecordingMessenger messenger;
        EXPECT_EQ(ElementRecord(element).substr(0, 47), c.head);
        EXPECT_EQ(messenger.texts(), c.messages) << c.head;
    }
}

TEST_F(Universal, BankEnableFlagsNeedAnEnabledBankAndLeaveTheirBlockOut)
{
    VOICE_ELEMENT_UNIVERSAL element;
    element.EditOscBlock().waveformNum = 0;
    element.GetData().filterBankEnable = 1;
    EXPECT_EQ(ElementRecord(element), "");
    ASSERT_TRUE(element.CreateElementBank(3));
    const std::string bytes = ElementRecord(element);
    EXPECT_EQ(bytes.substr(24, 2), "02");
    EXPECT_EQ((bytes.size() + 1) / 3, 132u - 36u);
    element.GetData().elementEnable = 0;
    EXPECT_EQ(ElementRecord(element), "");
}

TEST_F(Universal, ElementFileCarriesOnlyTheUniversalKeys)
{
    VOICE_ELEMENT_UNIVERSAL element;
    element.GetData().name = "kept out";
    const auto children = childrenOf(element.MakeUVF().FirstChildElement());
    std::vector<std::string> names;
    for (const auto &child : children)
        names.push_back(child.first);
    const std::vector<std::string> expected = {"noteShift",       "noteLimitHi",      "noteLimitLo",
                                               "velocityLimitHi", "velocityLimitLo",  "blockComposition",
                                               "mute",            "velocityXfade",    "elementGroup"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(childText(element.MakeUVF().FirstChildElement(), "noteLimitHi"), "G8");

    VOICE_ELEMENT_UNIVERSAL read;
    ASSERT_TRUE(ReadNode(read,
                         "<voiceElement number=\"3\"><velocityLimitHi>300</velocityLimitHi><noteLimitHi>H3"
                         "</noteLimitHi><mute> ON\n</mute><velocityXfade>12abc</velocityXfade><elementGroup> -7"
                         "</elementGroup><volume>-12</volume><name>x</name><pan>1</pan></voiceElement>",
                         "voiceElement"));
    const auto &r = read.GetData();
    EXPECT_EQ(r.number, 3);
    EXPECT_EQ(r.velocityLimitHi, 44);
    EXPECT_EQ(r.noteLimitHi, -1);
    EXPECT_TRUE(r.mute);
    EXPECT_EQ(r.velocityXfade, 12);
    EXPECT_EQ(r.elementGroup, -7);
    EXPECT_EQ(r.volume, 0.0);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.pan, 0.0);

    VOICE_ELEMENT_UNIVERSAL bad;
    RecordingMessenger messenger;
    EXPECT_ANY_THROW(ReadNode(bad, "<voiceElement number=\"1\"><noteShift>abc</noteShift></voiceElement>",
                              "voiceElement"));
    EXPECT_TRUE(messenger.has(3, 0x10700, "noteShift: Invalid value."));
}

TEST_F(Universal, EditingCreatesAMissingBlockAndRecordsCompareByTheirOwnFields)
{
    VOICE_ELEMENT_UNIVERSAL element;
    element.DeleteBlock(BLOCK_KIND::LFO);
    element.EditLfoBlock().frequency = 5.0;
    EXPECT_NE(childText(element.MakeUVF().FirstChildElement().FirstChildElement("blockComposition"), "lfoBlock"),
              "<none>");

    UVF_VOICE_ELEMENT_UNIVERSAL a, b;
    b.number = 4;
    EXPECT_TRUE(a == b);
    for (auto change : std::vector<std::function<void(UVF_VOICE_ELEMENT_UNIVERSAL &)>>{
             [](auto &r) { r.mute = 1; }, [](auto &r) { r.velocityXfade = 1; }, [](auto &r) { r.elementGroup = 1; }}) {
        UVF_VOICE_ELEMENT_UNIVERSAL c;
        change(c);
        EXPECT_FALSE(a == c);
    }
    EXPECT_FALSE(a == UVF_VOICE_ELEMENT());
}

// --- banks ---------------------------------------------------------------------------------------

TEST_F(Universal, BanksLiveOnlyInMemory)
{
    ELEMENT_BANK_UNIVERSAL bank;
    RecordingMessenger messenger;
    EXPECT_FALSE(ReadNode(bank, "<elementBank number=\"0\"/>", "elementBank"));
    EXPECT_TRUE(messenger.has(3, 0x10800, "Invalid element with universal voice."));
    EXPECT_TRUE(bank.MakeUVF().FirstChildElement().IsNullNode());
    std::ostringstream out;
    EXPECT_EQ(bank.MakeBin(out, Setting()), 0u);
    EXPECT_TRUE(out.str().empty());

    UVF_ELEMENT_BANK a, b;
    b.number = 9;
    EXPECT_TRUE(a == b);
}

// --- new voices, files and whole records -----------------------------------------------------------

TEST_F(Universal, FactoryMakesEightElementsPlayingTheirOwnWaveforms)
{
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateUniversalVoiceData(factory, "new");
    ASSERT_NE(voice, nullptr);
    auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
    ASSERT_EQ(universal.GetpVcCmn()->VoiceElementCount(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(universal.GetWaveformNumElementOscBlock(i), i);
        EXPECT_NE(universal.GetpWvfm(static_cast<std::uint32_t>(i)), nullptr);
    }
    EXPECT_EQ(universal.GetWaveformNumElementOscBlock(8), -1);
    EXPECT_FALSE(universal.SetWaveformNumElementOscBlock(8, 1));
    EXPECT_FALSE(universal.GetpVcCmn()->HasVoiceElement(8));

    // The file names the type and round-trips; the whole record is the
    // common record, the offsets and eight default element records.
    std::ostringstream file;
    voice->Output(file);
    EXPECT_NE(file.str().find("<voiceType>UNIVERSAL</voiceType>"), std::string::npos);
    EXPECT_NE(file.str().find("xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\""), std::string::npos);
    std::unique_ptr<VOICEDATA> read = Read(file.str());
    ASSERT_NE(read, nullptr);
    std::ostringstream again;
    read->Output(again);
    EXPECT_EQ(again.str(), file.str());

    const UVF_BINARY_SETTING setting = Setting(false, UVF_BINARY_VERSION{1, 2});
    std::ostringstream out;
    const unsigned size = voice->GetBinByteSize(setting);
    ASSERT_EQ(voice->MakeBin(out, setting), size);
    const std::string bytes = Hex(out.str());
    ASSERT_EQ(out.str().size(), 12u + 4 + 8 * 4 + 8 * 132);
    EXPECT_EQ(bytes.substr(0, 35), "00 00 31 00 00 00 FF FF 00 00 00 08");
    EXPECT_EQ(bytes.substr(12 * 3, 11), "00 00 04 50");  // the table area, after the elements
    for (int i = 0; i < 8; ++i) {
        const std::size_t at = (12 + 4 + 32 + 132 * static_cast<std::size_t>(i)) * 3;
        std::string expected = "00 40 00 00 7F 00 7F 01 00 00 00 00 00 00 00 00 " + DefaultBlockRecords();
        expected.replace(48, 5, std::string(i < 16 ? "00 0" : "00 ") + "0123456789ABCDEF"[i]);
        EXPECT_EQ(bytes.substr(at, 132 * 3 - 1), expected) << i;
    }
}

TEST_F(Universal, PresetWaveformOfAnotherProductRefusesTheWholeRecordOnce)
{
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateUniversalVoiceData(factory, "");
    auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
    UVF_TEXT_AND_NUMBER &preset = universal.ElementOscBlock(2).presetWaveformProduct;
    preset.text = "R60";
    preset.number = 3;
    preset.present = true;
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "R70";
    RecordingMessenger messenger;
    std::ostringstream out;
    EXPECT_EQ(voice->MakeBin(out, setting), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{"presetWaveformProduct: Unknown product."});
    messenger.clear();
    EXPECT_EQ(voice->GetBinByteSize(setting), 0u);
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{"presetWaveformProduct: Unknown product."});
    setting.product = "R60";
    EXPECT_GT(voice->GetBinByteSize(setting), 0u);
}

// --- the step to 1.3 -----------------------------------------------------------------------------

TEST_F(Universal, FilesBefore1_3AreBroughtUpAndWrittenAt1_10)
{
    const std::string common =
        "<voiceElement xsi:type=\"uvf:VOICE_ELEMENT_UNIVERSAL\" number=\"0\"><blockComposition>"
        "<pitchBlock xsi:type=\"uvf:PITCH_BLOCK_UNIVERSAL\"><holdTime>0.5</holdTime><attackTime>0.5</attackTime>"
        "<egDepth>60</egDepth></pitchBlock>"
        "<amplitudeBlock xsi:type=\"uvf:AMPLITUDE_BLOCK_UNIVERSAL\"><attackTime>0.5</attackTime>"
        "<decay1Time>0.8</decay1Time></amplitudeBlock>"
        "<filterBlock xsi:type=\"uvf:FILTER_BLOCK_UNIVERSAL\"><holdTime>0.2</holdTime></filterBlock>"
        "</blockComposition></voiceElement>";
    struct CASE {
        const char *version;
        double hold, attack;
        std::int32_t depth;
        const char *codes;  // pitch record bytes 8 and 9
        const char *depthByte;
        double ampAttack, ampDecay1, filterHold;
    };
    const CASE cases[] = {
        {"1.2", 0.566, 0.579, 120, "36 36", "3C", 0.365, 0.846, 0.384},
        {"1.3", 0.5, 0.5, 60, "25 2E", "1E", 0.5, 0.8, 0.2},
    };
    for (const CASE &c : cases) {
        std::unique_ptr<VOICEDATA> voice = Read(UniversalVoiceVoiceFile(c.version, common));
        ASSERT_NE(voice, nullptr) << c.version;
        auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
        const auto &pitch = universal.ElementPitBlock(0);
        EXPECT_DOUBLE_EQ(pitch.holdTime, c.hold) << c.version;
        EXPECT_DOUBLE_EQ(pitch.attackTime, c.attack) << c.version;
        EXPECT_EQ(pitch.egDepth, c.depth) << c.version;
        EXPECT_DOUBLE_EQ(universal.ElementAmpBlock(0).attackTime, c.ampAttack);
        EXPECT_DOUBLE_EQ(universal.ElementAmpBlock(0).decay1Time, c.ampDecay1);
        EXPECT_DOUBLE_EQ(universal.ElementFltBlock(0).holdTime, c.filterHold);
        std::ostringstream record;
        PITCH_BLOCK_UNIVERSAL block;
        block.SetData(pitch);
        block.MakeBin(record, Setting());
        const std::string bytes = Hex(record.str());
        EXPECT_EQ(bytes.substr(8 * 3, 5), c.codes) << c.version;
        EXPECT_EQ(bytes.substr(26 * 3, 2), c.depthByte) << c.version;
        std::ostringstream file;
        voice->Output(file);
        EXPECT_NE(file.str().find("version=\"1.10\""), std::string::npos);
    }
}

// The whole text of a voice file, as Text gives it and as Output writes it:
// the same bytes, a text that reads back as it was, and a small voice's
// text after a large one's holding none of the large one's.
TEST_F(Universal, TextIsWhatOutputWritesAndReadsBackTheSame)
{
    std::unique_ptr<VOICEDATA> large = FACTORY::CreateUniversalVoiceData(factory, "large");
    ASSERT_NE(large, nullptr);
    const std::unique_ptr<VOICEDATA> small =
        Read(UniversalVoiceVoiceFile("1.10", "<voiceElement xsi:type=\"uvf:VOICE_ELEMENT_UNIVERSAL\" number=\"0\">"
                                             "<noteShift>3</noteShift></voiceElement>"));
    ASSERT_NE(small, nullptr);
    const std::string largeText = large->Text();
    VOICEDATA *const voices[] = {large.get(), small.get(), large.get()};
    for (VOICEDATA *voice : voices) {
        const std::string text = voice->Text();
        std::ostringstream written;
        voice->Output(written);
        EXPECT_EQ(text, written.str());
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
        const std::unique_ptr<VOICEDATA> again = Read(text);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Text(), text);
        if (voice == small.get()) {
            EXPECT_LT(text.size(), largeText.size());
            EXPECT_NE(text.find("<noteShift>3</noteShift>"), std::string::npos);
        } else {
            EXPECT_EQ(text, largeText);
        }
    }
}

// --- copies --------------------------------------------------------------------------------------

TEST_F(Universal, CopiesAreDeepAndElementCopiesCheckTheirNumbers)
{
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateUniversalVoiceData(factory, "label");
    auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
    universal.ElementPitBlock(1).tuneCoarse = 5;
    universal.VoiceCommon().sustainMode = SUS_MODE_PF_DAMPER;
    std::unique_ptr<VOICEDATA> copy(voice->Clone());
    ASSERT_NE(copy, nullptr);
    auto &copied = dynamic_cast<VOICEDATA_UNIVERSAL &>(*copy);
    EXPECT_EQ(copied.ElementPitBlock(1).tuneCoarse, 5);
    EXPECT_EQ(copied.VoiceCommon().sustainMode, SUS_MODE_PF_DAMPER);
    copied.ElementPitBlock(1).tuneCoarse = 7;
    EXPECT_EQ(universal.ElementPitBlock(1).tuneCoarse, 5);

    EXPECT_TRUE(universal.CopyVoiceElement(universal, 3, 3));
    EXPECT_FALSE(universal.CopyVoiceElement(copied, 1, 0xFFFF));
    EXPECT_FALSE(universal.CopyVoiceElement(copied, 40, 2));
    EXPECT_TRUE(universal.CopyVoiceElement(copied, 1, 2));
    EXPECT_EQ(universal.ElementPitBlock(2).tuneCoarse, 7);
    EXPECT_EQ(universal.GetpVcCmn()->GetpVcElm(2)->GetData().number, 2);

    VOICEDATA_UNIVERSAL empty(factory);
    std::unique_ptr<VOICEDATA> emptyCopy(empty.Clone());
    EXPECT_FALSE(emptyCopy->HasVoiceCommon());
    RecordingMessenger messenger;
    EXPECT_ANY_THROW(static_cast<const VOICEDATA_UNIVERSAL &>(empty).ElementOscBlock(0));
}

// --- pitch-up ------------------------------------------------------------------------------------

TEST_F(Universal, PitchupReadsTuningEnvelopeAndKeyScaling)
{
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateUniversalVoiceData(factory, "");
    auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
    universal.GetpVcCmn()->GetpVcElm(1)->GetData().noteShift = 12;
    universal.GetpVcCmn()->GetpVcElm(1)->GetData().noteLimitLo = 36;
    auto &pitch = universal.ElementPitBlock(1);
    pitch.tuneCoarse = 2;
    pitch.tuneFine = -30;
    pitch.attackLevel = 1201;
    pitch.decay1Level = -2400;
    pitch.egDepth = 100;  // half the range: each level counts half
    pitch.pitchScalingSens = 50;
    pitch.pitchScalingSensCenterNote = 48;
    universal.GetpVcCmn()->GetpVcElm(2)->GetData().elementEnable = 0;
    UVF_TEXT_AND_NUMBER &preset = universal.ElementOscBlock(3).presetWaveformProduct;
    preset.present = true;

    std::vector<PITCHUP_ELEMENT> elements;
    ASSERT_TRUE(voice->GetPitchupElements(elements));
    ASSERT_EQ(elements.size(), 6u);  // element 2 writes nothing, element 3 plays a preset
    const PITCHUP_ELEMENT &e = elements[1];
    EXPECT_EQ(e.waveform, 1u);
    EXPECT_EQ(e.noteLimitLo, 36);
    EXPECT_EQ(e.tuneCoarse, 14);
    EXPECT_EQ(e.tuneFine, -30);
    EXPECT_EQ(e.pitchEgHighest, 600);
    EXPECT_EQ(e.keyFollowCentre, 48);
    EXPECT_EQ(e.keyFollow, 0.5);
    EXPECT_EQ(elements[0].pitchEgHighest, 0);
    EXPECT_EQ(elements[0].keyFollow, 1.0);
}

// The pitch-up limits of the ROM image follow the universal reading: the key
// bank's top key, the element's note shift and the pitch block's tuning.
TEST_F(Universal, PitchupLimitsFollowTheUniversalReading)
{
    struct CASE {
        int bankHigh;
        std::int32_t noteShift;
        double tuneFine;
        int semitones;  // 0: none
    };
    const CASE cases[] = {{84, 0, 0, 0}, {85, 0, 0, 1}, {60, 24, 1, 1}, {60, 0, 0, 0}};
    SampleWaveCodec codec;
    for (const CASE &c : cases) {
        factory.put("W", sampleWave(ramp(1200), 200, 1000));
        VOICEDATA_UNIVERSAL voice(factory);
        voice.CreateVoiceCommon();
        voice.GetpVcCmn()->CreateVoiceElement();
        voice.CreateWaveform(0);
        ASSERT_TRUE(voice.SetWaveformNumElementOscBlock(0, 0));
        ASSERT_TRUE(addKeybank(voice, 0, 0, {"W"}));
        voice.GetpWvfm(0)->Keybank(0).noteLimitHi = c.bankHigh;
        voice.GetpVcCmn()->GetpVcElm(0)->GetData().noteShift = c.noteShift;
        voice.ElementPitBlock(0).tuneFine = c.tuneFine;
        const PITCHUP::LIMITS limits = PITCHUP::calcPitchupLimits(voice, BIN_TYPE_TGM3_NAND);
        if (c.semitones == 0)
            EXPECT_TRUE(limits.empty()) << c.bankHigh;
        else
            EXPECT_EQ(limits, (PITCHUP::LIMITS{{0, {{0, c.semitones}}}})) << c.bankHigh;
    }
}
