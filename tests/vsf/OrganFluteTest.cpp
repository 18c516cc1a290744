// The organ-flute voice: its trigger block (key-on delay, the drawbar and
// noise roles, the drawbar wave type in four bytes), its common's
// "organFluteSetup" section and 32-byte record at every record version, the
// typed accessors' failures, copies, and the type's reading and writing of
// whole voices.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>

#include "vsf/support/AccessorFailures.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/ReadFailures.h"
#include "vsf/support/RecordBytes.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

class OrganFlute : public VoiceFileTest {
protected:
    static std::string Trigger(TRIGGER_BLOCK_ORGAN_FLUTE &block, const UVF_BINARY_SETTING &setting)
    {
        return Hex(CheckedRecord(block, setting));
    }

    // The common's 32 bytes of a whole voice, size checked against bytes.
    static std::string Common(VOICEDATA_ORGAN_FLUTE &voice, const UVF_BINARY_SETTING &setting)
    {
        return Hex(CheckedRecord(voice, setting).substr(0, 32));
    }
};

const UVF_BINARY_VERSION &OrganFluteV050() { return UVF_BINARY_VERSION::Version0_50(); }
const UVF_BINARY_VERSION &OrganFluteV10() { return UVF_BINARY_VERSION::Version1_0(); }
const UVF_BINARY_VERSION &OrganFluteV11() { return UVF_BINARY_VERSION::Version1_1(); }
const UVF_BINARY_VERSION &OrganFluteV12() { return UVF_BINARY_VERSION::Version1_2(); }

std::string OrganFluteVoice(const std::string &common, const std::string &version = "1.10")
{
    return "<?xml version=\"1.0\"?><voiceData version=\"" + version +
           "\" xmlns:xsi=\"x\" xmlns:uvf=\"u\"><voiceCommon xsi:type=\"uvf:VOICE_COMMON_ORGAN_FLUTE\">" + common +
           "</voiceCommon></voiceData>";
}

const char *const kOrganFluteRounded = ": Rounded to the range. (";

// The messages of the common's code (the element's default blocks send
// their own).
std::vector<std::string> CommonTexts(const RecordingMessenger &messenger)
{
    std::vector<std::string> texts;
    for (const VMSG &m : messenger.messages()) {
        if (m.code == 0x10600)
            texts.push_back(m.text);
    }
    return texts;
}

}  // namespace

// --- trigger block ------------------------------------------------------------------------------

TEST_F(OrganFlute, TriggerRecord)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_TRIGGER_BLOCK_ORGAN_FLUTE &)> set;
        bool little;
        const char *expected;
        bool rounded;  // the delay's rounding message
    };
    const std::vector<CASE> cases = {
        {"default", [](auto &) {}, false, "00 00 00 00", false},
        {"25 ms", [](auto &r) { r.keyOnDelayTime = 25; }, false, "00 03 00 00", false},
        {"24 ms", [](auto &r) { r.keyOnDelayTime = 24; }, false, "00 02 00 00", false},
        {"-4 ms", [](auto &r) { r.keyOnDelayTime = -4; }, false, "00 00 00 00", false},
        {"-5 ms", [](auto &r) { r.keyOnDelayTime = -5; }, false, "00 00 00 00", true},
        {"20004 ms", [](auto &r) { r.keyOnDelayTime = 20004; }, false, "07 D0 00 00", false},
        {"20005 ms", [](auto &r) { r.keyOnDelayTime = 20005; }, false, "07 D0 00 00", true},
        {"1000 ms, big-endian", [](auto &r) { r.keyOnDelayTime = 1000; }, false, "00 64 00 00", false},
        {"1000 ms, little-endian", [](auto &r) { r.keyOnDelayTime = 1000; }, true, "64 00 00 00", false},
        {"noise", [](auto &r) { r.noiseSound = 1; }, false, "00 00 80 00", false},
        {"drawbar", [](auto &r) { r.drawbarSound = 1; }, false, "00 00 40 00", false},
        {"both roles", [](auto &r) { r.noiseSound = r.drawbarSound = 1; }, false, "00 00 C0 00", false},
        {"wave type 300", [](auto &r) { r.drawbarWaveType = 300; }, false, "00 00 00 2C", false},
        {"wave type -1", [](auto &r) { r.drawbarWaveType = -1; }, false, "00 00 00 FF", false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        for (const UVF_BINARY_VERSION &version : {OrganFluteV050(), OrganFluteV10(), OrganFluteV11(), OrganFluteV12()}) {
            TRIGGER_BLOCK_ORGAN_FLUTE block;
            c.set(block.GetData());
            messenger.clear();
            EXPECT_EQ(Trigger(block, Setting(c.little, version)), c.expected);
            EXPECT_EQ(messenger.has(VMSG::LEVEL_WARNING, 0x10C00,
                                    std::string("keyOnDelayTime") + kOrganFluteRounded + "0..2000)"),
                      c.rounded);
            std::vector<const UVF_TABLE *> tables;
            block.SetValidTableTo(tables, Setting(c.little, version));
            EXPECT_TRUE(tables.empty());
            EXPECT_TRUE(block.IsConvertible(version));
        }
    }
}

TEST_F(OrganFlute, TriggerVoiceFile)
{
    struct CASE {
        const char *children;
        std::int32_t delay;
        bool noise;
        bool drawbar;
        std::int32_t wave;
    };
    const std::vector<CASE> cases = {
        {"", 0, false, false, 0},
        {"<noiseSound> \n ON\t\r\n</noiseSound>", 0, true, false, 0},
        {"<noiseSound>on</noiseSound><drawbarSound>1</drawbarSound>", 0, false, false, 0},
        {"<drawbarSound>ON</drawbarSound><keyOnDelayTime>12ms</keyOnDelayTime>", 12, false, true, 0},
        {"<other><deeper>1</deeper></other><drawbarWaveType>300</drawbarWaveType>", 0, false, false, 300},
        {"<drawbarWaveType>-1</drawbarWaveType>", 0, false, false, -1},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.children);
        TRIGGER_BLOCK_ORGAN_FLUTE block;
        messenger.clear();
        ASSERT_TRUE(ReadNode(block, std::string("<triggerBlock>") + c.children + "</triggerBlock>", "triggerBlock"));
        EXPECT_TRUE(messenger.texts().empty());
        const auto &r = block.GetData();
        EXPECT_EQ(r.keyOnDelayTime, c.delay);
        EXPECT_EQ(bool(r.noiseSound), c.noise);
        EXPECT_EQ(bool(r.drawbarSound), c.drawbar);
        EXPECT_EQ(r.drawbarWaveType, c.wave);
        // Written back whole, the wave type as it stands.
        const std::string written = WriteNode(block);
        EXPECT_NE(written.find("xsi:type=\"uvf:TRIGGER_BLOCK_ORGAN_FLUTE\""), std::string::npos);
        EXPECT_NE(written.find("<drawbarWaveType>" + std::to_string(c.wave) + "</drawbarWaveType>"),
                  std::string::npos);
        TRIGGER_BLOCK_ORGAN_FLUTE again;
        ASSERT_TRUE(ReadNode(again, written, "triggerBlock"));
        EXPECT_TRUE(again.GetData() == r);
    }
    // Writing order.
    TRIGGER_BLOCK_ORGAN_FLUTE block;
    const std::string written = WriteNode(block);
    std::size_t at = 0;
    for (const char *tag : {"<keyOnDelayTime>0<", "<noiseSound>OFF<", "<drawbarSound>OFF<", "<drawbarWaveType>0<"}) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    ExpectReadFailures<TRIGGER_BLOCK_ORGAN_FLUTE>(messenger, "triggerBlock", 0x10C00,
        {{"<keyOnDelayTime></keyOnDelayTime>", "keyOnDelayTime: Invalid value."},
         {"<drawbarWaveType>abc</drawbarWaveType>", "drawbarWaveType: Invalid value."},
         {"<keyOnDelayTime>99999999999</keyOnDelayTime>", "keyOnDelayTime: Out of range."}});
}

TEST_F(OrganFlute, TriggerRecordsCompare)
{
    UVF_TRIGGER_BLOCK_ORGAN_FLUTE a;
    UVF_TRIGGER_BLOCK_ORGAN_FLUTE b;
    EXPECT_TRUE(a == b);
    b.noiseSound = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.drawbarWaveType = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == UVF_TRIGGER_BLOCK_NATURAL_PIANO());
}

// --- common record --------------------------------------------------------------------------------

// A fresh common: one element, so that the voice writes a record.
TEST_F(OrganFlute, FreshCommonRecordByVersion)
{
    struct CASE {
        UVF_BINARY_VERSION version;
        bool little;
        const char *expected;
    };
    const std::vector<CASE> cases = {
        {OrganFluteV12(), false, "64 00 00 00 00 00 FF FF 00 00 00 01 00 00 00 00 00 00 00 08 00 00 00 00 00 00 01 00 08 00 00 00"},
        {OrganFluteV12(), true, "64 00 00 00 00 00 FF FF 00 00 01 00 00 00 00 00 00 00 00 08 00 00 00 00 00 00 01 00 08 00 00 00"},
        {UVF_BINARY_VERSION{2, 0}, false,
         "64 00 00 00 00 00 FF FF 00 00 00 01 00 00 00 00 00 00 00 08 00 00 00 00 00 00 01 00 08 00 00 00"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.expected);
        VOICEDATA_ORGAN_FLUTE voice(factory);
        voice.ElementOscBlock(0).waveformNum = 0;  // one element to write
        messenger.clear();
        EXPECT_EQ(Common(voice, Setting(c.little, c.version)), c.expected);
        EXPECT_TRUE(CommonTexts(messenger).empty());
    }
}

TEST_F(OrganFlute, CommonValueConversions)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_ORGAN_FLUTE &)> set;
        UVF_BINARY_VERSION version;
        unsigned offset;
        const char *bytes;
        const char *message;  // level 2, 0x10600
    };
    const std::vector<CASE> cases = {
        {"drawbar 9", [](auto &r) { r.organFluteSetup.drawbar1 = 9; }, OrganFluteV12(), 12, "08", "drawbar1: Rounded to the range. (0..8)"},
        {"drawbar 255 (read from -1)", [](auto &r) { r.organFluteSetup.drawbar16 = 255; }, OrganFluteV12(), 20, "08", "drawbar16: Rounded to the range. (0..8)"},
        {"every step in place", [](auto &r) {
             auto &s = r.organFluteSetup;
             s.drawbar1 = 1; s.drawbar1_1_3 = 2; s.drawbar1_3_5 = 3; s.drawbar2 = 4; s.drawbar2_2_3 = 5; s.drawbar4 = 6;
             s.drawbar5_1_3 = 7; s.drawbar8 = 0; s.drawbar16 = 8; s.attack2 = 1; s.attack2_2_3 = 2; s.attack4 = 3;
             s.attackLength = 4; s.response = 5; s.attackMode = 0; s.volume = 6; },
         OrganFluteV12(), 12, "01 02 03 04 05 06 07 00 08 01 02 03 04 05 00 00 06", nullptr},
        {"setup volume 9", [](auto &r) { r.organFluteSetup.volume = 9; }, OrganFluteV12(), 28, "08", "volume: Rounded to the range. (0..8)"},
        {"wave variation 5", [](auto &r) { r.organFluteSetup.waveVariation = 5; }, OrganFluteV12(), 27, "01", nullptr},
        {"tone wheel 2, fixed release", [](auto &r) { r.organFluteSetup.toneWheelCountType = 2; r.organFluteSetup.fixReleaseRate = 1; }, OrganFluteV12(), 29, "02", nullptr},
        {"tone wheel 1", [](auto &r) { r.organFluteSetup.toneWheelCountType = 1; }, OrganFluteV12(), 29, "01", nullptr},
        {"percussion -6 dB", [](auto &r) { r.organFluteSetup.percussionLevelAdjustment = -6.0; }, OrganFluteV12(), 30, "10", nullptr},
        {"percussion +1.5 dB", [](auto &r) { r.organFluteSetup.percussionLevelAdjustment = 1.5; }, OrganFluteV12(), 30, "00", "percussionLevelAdjustment: Rounded to the range. (0..16)"},
        {"percussion -0.1875 dB", [](auto &r) { r.organFluteSetup.percussionLevelAdjustment = -0.1875; }, OrganFluteV12(), 30, "01", nullptr},
        {"1.1 writes no tone wheel, release or percussion", [](auto &r) { r.organFluteSetup.toneWheelCountType = 1; r.organFluteSetup.fixReleaseRate = 1; r.organFluteSetup.percussionLevelAdjustment = -6.0; }, OrganFluteV11(), 29, "00 00", nullptr},
        {"1.0 neither", [](auto &r) { r.organFluteSetup.fixReleaseRate = 1; r.organFluteSetup.percussionLevelAdjustment = -6.0; }, OrganFluteV10(), 29, "00 00", nullptr},
        {"volume +1 dB", [](auto &r) { r.volume = 1.0; }, OrganFluteV12(), 1, "00", "volume: Rounded to the range. (0..255)"},
        {"insertion input -48 dB", [](auto &r) { r.insertionInputVolume = -48.0; }, OrganFluteV12(), 4, "7F", "insertionInputVolume: Rounded to the range. (-127..127)"},
        {"insertion input +48 dB", [](auto &r) { r.insertionInputVolume = 48.0; }, OrganFluteV12(), 4, "81", "insertionInputVolume: Rounded to the range. (-127..127)"},
        {"insertion output -6 dB", [](auto &r) { r.insertionOutputVolume = -6.0; }, OrganFluteV12(), 5, "10", nullptr},
        {"note-off pended, fingered off", [](auto &r) { r.sustainMode = SUS_MODE_NOTE_OFF_PENDED; r.portamentoFingered = 0; }, OrganFluteV12(), 2, "31", nullptr},
        {"chip TGL4", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL4; }, OrganFluteV12(), 3, "02", nullptr},
        {"chip TGL2", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL2; }, OrganFluteV12(), 3, "00", nullptr},
        {"chip TGM2 family", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM2_FAMILY; }, OrganFluteV12(), 3, "01", nullptr},
        {"velocity preset table 5", [](auto &r) { r.velocityConvertTable.SetPresetNumber(5); }, OrganFluteV12(), 6, "80 05", nullptr},
        {"own velocity table: the first number", [](auto &r) { r.velocityConvertTable = DataTable(3); }, OrganFluteV12(), 6, "00 00", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        VOICEDATA_ORGAN_FLUTE voice(factory);
        voice.ElementOscBlock(0).waveformNum = 0;
        c.set(voice.VoiceCommon());
        messenger.clear();
        const std::string record = Common(voice, Setting(false, c.version));
        EXPECT_EQ(record.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, c.message));
        } else {
            EXPECT_TRUE(CommonTexts(messenger).empty());
        }
    }
}

TEST_F(OrganFlute, ElementCountsAndTheForeignWave)
{
    VOICEDATA_ORGAN_FLUTE voice(factory);
    for (int i = 0; i < 256; ++i)
        voice.ElementOscBlock(i).waveformNum = 0;
    EXPECT_EQ(Common(voice, Setting(false, OrganFluteV11())).substr(10 * 3, 5), "01 00");
    EXPECT_EQ(Common(voice, Setting(true, OrganFluteV11())).substr(10 * 3, 5), "00 01");
    std::ostringstream out;
    messenger.clear();
    EXPECT_THROW(voice.MakeBin(out, Setting(false, OrganFluteV10())), std::string);
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE));
    voice.GetpVcCmn()->DeleteVoiceElement(255);
    EXPECT_EQ(Common(voice, Setting(false, OrganFluteV10())).substr(10 * 3, 5), "00 FF");

    // A preset waveform of another product: the voice is refused whole.
    auto &foreign = voice.ElementOscBlock(3).presetWaveformProduct;
    foreign.present = true;
    foreign.text = "Other";
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "Mine";
    messenger.clear();
    EXPECT_EQ(voice.GetBinByteSize(setting), 0u);
    std::ostringstream refused;
    EXPECT_EQ(voice.MakeBin(refused, setting), 0u);
    EXPECT_TRUE(refused.str().empty());
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, "presetWaveformProduct: Unknown product."));
}

// --- voice file -------------------------------------------------------------------------------

TEST_F(OrganFlute, SetupSectionRead)
{
    struct CASE {
        const char *common;
        std::function<void(const UVF_ORGAN_FLUTE_SETUP &)> check;
    };
    const UVF_ORGAN_FLUTE_SETUP defaults;
    const std::vector<CASE> cases = {
        {"", [&](auto &s) { EXPECT_TRUE(s == defaults); }},
        {"<organFluteSetup><unknown>1</unknown></organFluteSetup>", [&](auto &s) { EXPECT_TRUE(s == defaults); }},
        {"<organFluteSetup><drawbar1>9</drawbar1></organFluteSetup>", [](auto &s) { EXPECT_EQ(s.drawbar1, 9); }},
        {"<organFluteSetup><drawbar1>-1</drawbar1></organFluteSetup>", [](auto &s) { EXPECT_EQ(s.drawbar1, 255); }},
        {"<organFluteSetup><drawbar4>300</drawbar4></organFluteSetup>", [](auto &s) { EXPECT_EQ(s.drawbar4, 44); }},
        {"<organFluteSetup><response>3.7</response></organFluteSetup>", [](auto &s) { EXPECT_EQ(s.response, 3); }},
        {"<organFluteSetup><volume>2</volume><volume>5</volume></organFluteSetup><volume>-3</volume>",
         [](auto &s) { EXPECT_EQ(s.volume, 5); }},
        {"<organFluteSetup><attackMode>on</attackMode><fixReleaseRate> ON </fixReleaseRate></organFluteSetup>",
         [](auto &s) { EXPECT_FALSE(s.attackMode); EXPECT_TRUE(s.fixReleaseRate); }},
        {"<organFluteSetup><waveVariation>5</waveVariation><toneWheelCountType>-2</toneWheelCountType>"
         "<percussionLevelAdjustment>-4.5</percussionLevelAdjustment></organFluteSetup>",
         [](auto &s) { EXPECT_EQ(s.waveVariation, 5); EXPECT_EQ(s.toneWheelCountType, -2); EXPECT_EQ(s.percussionLevelAdjustment.value, -4.5); }},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.common);
        auto voice = Read(OrganFluteVoice(c.common));
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(TestSupport::dynamicType(*voice), typeid(VOICEDATA_ORGAN_FLUTE));
        c.check(static_cast<const VOICEDATA_ORGAN_FLUTE &>(*voice).VoiceCommon().organFluteSetup);
    }
    // The common's own volume sits beside the setup's.
    auto voice = Read(OrganFluteVoice("<volume>-3</volume><organFluteSetup><volume>2</volume></organFluteSetup>"));
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(static_cast<const VOICEDATA_ORGAN_FLUTE &>(*voice).VoiceCommon().volume.value, -3.0);

    struct BAD {
        const char *setup;
        const char *message;
    };
    for (const BAD &bad : {BAD{"<drawbar1>abc</drawbar1>", "drawbar1: Invalid value."},
                           BAD{"<waveVariation>99999999999</waveVariation>", "waveVariation: Out of range."}}) {
        SCOPED_TRACE(bad.setup);
        messenger.clear();
        EXPECT_ANY_THROW(Read(OrganFluteVoice(std::string("<organFluteSetup>") + bad.setup + "</organFluteSetup>")));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, bad.message));
    }
    // A setup without a child element fails the reading.
    EXPECT_EQ(Read(OrganFluteVoice("<organFluteSetup></organFluteSetup>")), nullptr);
}

TEST_F(OrganFlute, WholeVoiceWrittenAndReadBack)
{
    VOICEDATA_ORGAN_FLUTE voice(factory);
    voice.ElementTrgBlock(0).drawbarSound = 1;
    voice.ElementOscBlock(0).waveformNum = 0;
    auto &s = voice.VoiceCommon().organFluteSetup;
    s.drawbar1 = 255;
    s.percussionLevelAdjustment = -1.5;
    std::ostringstream out;
    voice.Output(out);
    const std::string written = out.str();
    for (const char *text : {"<voiceType>ORGAN_FLUTE</voiceType>", "uvf:VOICE_COMMON_ORGAN_FLUTE",
                             "uvf:VOICE_ELEMENT_ORGAN_FLUTE", "uvf:TRIGGER_BLOCK_ORGAN_FLUTE",
                             "uvf:AMPLITUDE_BLOCK_ORGAN_FLUTE", "uvf:OSCILLATOR_BLOCK_ORGAN_FLUTE",
                             "<drawbar1>255</drawbar1>", "<drawbar8>8</drawbar8>", "<volume>8</volume>",
                             "<attackMode>ON</attackMode>", "<fixReleaseRate>OFF</fixReleaseRate>",
                             "<percussionLevelAdjustment>"}) {
        EXPECT_NE(written.find(text), std::string::npos) << text;
    }
    EXPECT_LT(written.find("<voiceType>"), written.find("<voiceCommon"));
    std::size_t at = written.find("<organFluteSetup>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(written.find("<voiceElement"), at);
    EXPECT_LT(written.find("<insertionOutputVolume>"), at);
    for (const char *tag : {"<drawbar1>", "<drawbar1_1_3>", "<drawbar1_3_5>", "<drawbar2>", "<drawbar2_2_3>",
                            "<drawbar4>", "<drawbar5_1_3>", "<drawbar8>", "<drawbar16>", "<attack2>",
                            "<attack2_2_3>", "<attack4>", "<attackLength>", "<response>", "<attackMode>",
                            "<waveVariation>", "<volume>", "<fixReleaseRate>", "<toneWheelCountType>",
                            "<percussionLevelAdjustment>"}) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    auto back = Read(written);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(TestSupport::dynamicType(*back), typeid(VOICEDATA_ORGAN_FLUTE));
    const auto &organ = static_cast<const VOICEDATA_ORGAN_FLUTE &>(*back);
    EXPECT_TRUE(organ.VoiceCommon() == voice.VoiceCommon());
    EXPECT_TRUE(organ.ElementTrgBlock(0).drawbarSound);
    std::ostringstream before, after;
    voice.MakeBin(before, Setting());
    back->MakeBin(after, Setting());
    EXPECT_EQ(Hex(after.str()), Hex(before.str()));
}

TEST_F(OrganFlute, RecordEqualityAndCopies)
{
    UVF_VOICE_COMMON_ORGAN_FLUTE a;
    UVF_VOICE_COMMON_ORGAN_FLUTE b;
    EXPECT_TRUE(a == b);
    b.organFluteSetup.attackMode = 0;
    EXPECT_FALSE(a == b);
    UVF_VOICE_COMMON_ORGAN_FLUTE nan;
    nan.organFluteSetup.percussionLevelAdjustment = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(a == UVF_VOICE_COMMON_NATURAL_PIANO());

    // The elements take no part in the common's equality.
    VOICEDATA_ORGAN_FLUTE one(factory);
    VOICEDATA_ORGAN_FLUTE two(factory);
    one.ElementOscBlock(0);
    two.ElementOscBlock(7);
    EXPECT_TRUE(one.VoiceCommon() == two.VoiceCommon());

    VOICEDATA_ORGAN_FLUTE organ(factory);
    organ.VoiceCommon().organFluteSetup.drawbar16 = 6;
    organ.ElementTrgBlock(4).noiseSound = 1;
    VOICE_ELEMENT &element = *organ.GetpVcCmn()->GetpVcElm(4);
    ASSERT_TRUE(element.CreateElementBank(254u));
    std::unique_ptr<VOICEDATA> clone(organ.Clone());
    ASSERT_EQ(TestSupport::dynamicType(*clone), typeid(VOICEDATA_ORGAN_FLUTE));
    const auto &copy = static_cast<const VOICEDATA_ORGAN_FLUTE &>(*clone);
    EXPECT_EQ(copy.VoiceCommon().organFluteSetup.drawbar16, 6);
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()), typeid(VOICE_COMMON_ORGAN_FLUTE));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)), typeid(VOICE_ELEMENT_ORGAN_FLUTE));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)->GetpElmBnk(254)), typeid(ELEMENT_BANK_ORGAN_FLUTE));
    EXPECT_TRUE(copy.ElementTrgBlock(4).noiseSound);
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)->Composition().GetBlock(BLOCK_KIND::TRG)),
              typeid(TRIGGER_BLOCK_ORGAN_FLUTE));
    // A deep copy: editing the source leaves the copy.
    organ.ElementTrgBlock(4).noiseSound = 0;
    EXPECT_TRUE(copy.ElementTrgBlock(4).noiseSound);
}

TEST_F(OrganFlute, AccessorFailures)
{
    VOICEDATA_ORGAN_FLUTE voice(factory);
    voice.ElementOscBlock(0);
    const VOICEDATA_ORGAN_FLUTE &constVoice = voice;
    VOICEDATA_ORGAN_FLUTE empty(factory);
    const std::vector<ACCESSOR_FAILURE> cases = {
        {"no common", [&] { empty.GetpVcCmn(); }, static_cast<ERRCODE>(4097), 0x10600, "Not exist."},
        {"element 65535", [&] { voice.GetpVcCmn()->GetpVcElm(65535); }, static_cast<ERRCODE>(4096), 0x10700,
         "Max index over."},
        {"absent element, read-only", [&] { constVoice.ElementOscBlock(9); }, static_cast<ERRCODE>(4097), 0x10700,
         "Not exist."},
        {"bank 255", [&] { voice.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(255); }, static_cast<ERRCODE>(4096), 0x10800,
         "Max index over."},
        {"another type's trigger record",
         [&] {
             voice.GetpVcCmn()->GetpVcElm(0)->Composition().BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(
                 BLOCK_KIND::TRG);
         },
         static_cast<ERRCODE>(4099), 0x10C00, "Bad cast."},
    };
    ExpectAccessorFailures(messenger, cases);
    EXPECT_FALSE(voice.GetpVcCmn()->HasVoiceElement(65535));
    EXPECT_FALSE(constVoice.GetpVcCmn()->HasVoiceElement(9));
}
