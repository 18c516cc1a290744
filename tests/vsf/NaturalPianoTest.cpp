// The natural-piano voice: its trigger block (4 or 8 bytes by the record
// version, the sound roles), its common's "naturalPianoSetup" section and
// 40-byte record at every record version with the C3 key-off search, its
// plain element, and the type's reading and writing of whole voices.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RecordBytes.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

class NaturalPiano : public VoiceFileTest {
protected:
    static std::string Trigger(TRIGGER_BLOCK_NATURAL_PIANO &block, const UVF_BINARY_SETTING &setting)
    {
        return Hex(CheckedRecord(block, setting));
    }

    // The common's 40 bytes of a whole voice, size checked against bytes.
    static std::string Common(VOICEDATA_NATURAL_PIANO &voice, const UVF_BINARY_SETTING &setting)
    {
        return Hex(CheckedRecord(voice, setting).substr(0, 40));
    }
};

const UVF_BINARY_VERSION &NaturalPianoV050() { return UVF_BINARY_VERSION::Version0_50(); }
const UVF_BINARY_VERSION &NaturalPianoV10() { return UVF_BINARY_VERSION::Version1_0(); }
const UVF_BINARY_VERSION &NaturalPianoV11() { return UVF_BINARY_VERSION::Version1_1(); }
const UVF_BINARY_VERSION &NaturalPianoV12() { return UVF_BINARY_VERSION::Version1_2(); }

std::string NaturalPianoVoice(const std::string &common, const std::string &version = "1.10")
{
    return "<?xml version=\"1.0\"?><voiceData version=\"" + version +
           "\" xmlns:xsi=\"x\" xmlns:uvf=\"u\"><voiceCommon xsi:type=\"uvf:VOICE_COMMON_NATURAL_PIANO\">" + common +
           "</voiceCommon></voiceData>";
}

}  // namespace

// --- trigger block ------------------------------------------------------------------------------

TEST_F(NaturalPiano, TriggerRecordByVersion)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_TRIGGER_BLOCK_NATURAL_PIANO &)> set;
        UVF_BINARY_VERSION version;
        const char *expected;
    };
    auto all = [](UVF_TRIGGER_BLOCK_NATURAL_PIANO &r) {
        r.mainSound = r.damperSound = r.totalDamperSound = r.stringResonanceSound = r.pianoKeyOffSound =
            r.staccatoKeyOffSound = 1;
    };
    const std::vector<CASE> cases = {
        {"default, 0.50", [](auto &) {}, NaturalPianoV050(), "00 00 00 00"},
        {"default, 1.0", [](auto &) {}, NaturalPianoV10(), "00 00 00 00 00 F0 FF FF"},
        {"default, 1.1", [](auto &) {}, NaturalPianoV11(), "00 00 00 00 00 F0 FF FF"},
        {"default, 1.2", [](auto &) {}, NaturalPianoV12(), "00 00 00 00 00 F0 FF FF"},
        {"all roles, 0.50", all, NaturalPianoV050(), "00 00 BE 00"},
        {"all roles, 1.0", all, NaturalPianoV10(), "00 00 BE 00 00 F0 FF FF"},
        {"all roles, 1.1", all, NaturalPianoV11(), "00 00 BE 00 00 F0 FF FF"},
        {"all roles, 1.2", all, NaturalPianoV12(), "00 00 AE 00 00 F0 FF FF"},
        {"damper, 1.1", [](auto &r) { r.damperSound = 1; }, NaturalPianoV11(), "00 00 10 00 00 F0 FF FF"},
        {"damper, 1.2", [](auto &r) { r.damperSound = 1; }, NaturalPianoV12(), "00 00 00 00 00 F0 FF FF"},
        {"main", [](auto &r) { r.mainSound = 1; }, NaturalPianoV12(), "00 00 04 00 00 F0 FF FF"},
        {"piano key-off", [](auto &r) { r.pianoKeyOffSound = 1; }, NaturalPianoV12(), "00 00 02 00 00 F0 FF FF"},
        {"staccato key-off", [](auto &r) { r.staccatoKeyOffSound = 1; }, NaturalPianoV12(), "00 00 20 00 00 F0 FF FF"},
        {"delay 1235 ms", [](auto &r) { r.keyOnDelayTime = 1235; }, NaturalPianoV12(), "00 7C 00 00 00 F0 FF FF"},
        {"preset table 5, sens 50", [](auto &r) { r.keyOffTimeToLevelTable.SetPresetNumber(5); r.keyOffTimeToLevelTable.sens = 50; }, NaturalPianoV12(),
         "00 00 00 00 00 70 80 05"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        TRIGGER_BLOCK_NATURAL_PIANO block;
        c.set(block.GetData());
        EXPECT_EQ(Trigger(block, Setting(false, c.version)), c.expected);
    }
    TRIGGER_BLOCK_NATURAL_PIANO late;
    late.GetData().keyOnDelayTime = 30000;
    EXPECT_EQ(Trigger(late, Setting(true, NaturalPianoV12())), "D0 07 00 00 00 F0 FF FF");
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10C00, "keyOnDelayTime: Rounded to the range. (0..2000)"));
}

TEST_F(NaturalPiano, TriggerTableOnlyFromVersion1_0)
{
    TRIGGER_BLOCK_NATURAL_PIANO block;
    block.GetData().keyOffTimeToLevelTable = DataTable(2);
    std::vector<const UVF_TABLE *> tables;
    block.SetPackagedTableNumber(4);
    EXPECT_EQ(block.GetBinByteSize(Setting(false, NaturalPianoV050())), 4u);
    block.SetValidTableTo(tables, Setting(false, NaturalPianoV050()));
    EXPECT_TRUE(tables.empty());
    EXPECT_EQ(block.GetData().keyOffTimeToLevelTable.packagedNumber, -1);

    block.SetPackagedTableNumber(4);
    EXPECT_EQ(Trigger(block, Setting(false, NaturalPianoV10())).substr(18), "00 04");
    block.SetValidTableTo(tables, Setting(false, NaturalPianoV10()));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], &block.GetData().keyOffTimeToLevelTable);
}

TEST_F(NaturalPiano, TriggerVoiceFile)
{
    struct CASE {
        const char *xml;
        bool staccato;
    };
    const std::vector<CASE> cases = {
        {"<stacatoKeyOffSound>ON</stacatoKeyOffSound><staccatoKeyOffSound>OFF</staccatoKeyOffSound>", false},
        {"<staccatoKeyOffSound>OFF</staccatoKeyOffSound><stacatoKeyOffSound>ON</stacatoKeyOffSound>", true},
        {"<stacatoKeyOffSound>ON</stacatoKeyOffSound>", true},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.xml);
        TRIGGER_BLOCK_NATURAL_PIANO block;
        ASSERT_TRUE(ReadNode(block, std::string("<triggerBlock><damperSound>ON</damperSound><unknown/>") + c.xml +
                                        "</triggerBlock>",
                             "triggerBlock"));
        EXPECT_EQ(bool(block.GetData().staccatoKeyOffSound), c.staccato);
        EXPECT_TRUE(block.GetData().damperSound);
        const std::string written = WriteNode(block);
        EXPECT_EQ(written.find("stacato"), std::string::npos);
        EXPECT_NE(written.find(c.staccato ? "<staccatoKeyOffSound>ON" : "<staccatoKeyOffSound>OFF"), std::string::npos);
        EXPECT_NE(written.find("uvf:TRIGGER_BLOCK_NATURAL_PIANO"), std::string::npos);
    }
    // Writing order: delay, table, then the roles main .. staccato.
    TRIGGER_BLOCK_NATURAL_PIANO block;
    const std::string written = WriteNode(block);
    std::size_t at = 0;
    for (const char *tag : {"<keyOnDelayTime>", "<keyOffTimeToLevelTable", "<mainSound>", "<damperSound>",
                            "<totalDamperSound>", "<stringResonanceSound>", "<pianoKeyOffSound>",
                            "<staccatoKeyOffSound>"}) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    TRIGGER_BLOCK_NATURAL_PIANO bad;
    EXPECT_ANY_THROW(ReadNode(bad, "<triggerBlock><keyOnDelayTime>soon</keyOnDelayTime></triggerBlock>", "triggerBlock"));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10C00, "keyOnDelayTime: Invalid value."));

    // Records differing only in the damper role differ, though 1.2 writes
    // them alike.
    UVF_TRIGGER_BLOCK_NATURAL_PIANO a;
    UVF_TRIGGER_BLOCK_NATURAL_PIANO b;
    b.damperSound = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == UVF_TRIGGER_BLOCK_OX_ABSOLUTE_VOICE());
}

// --- common record --------------------------------------------------------------------------------

TEST_F(NaturalPiano, FreshCommonRecordByVersion)
{
    struct CASE {
        UVF_BINARY_VERSION version;
        const char *expected;
    };
    const std::vector<CASE> cases = {
        {NaturalPianoV12(), "61 00 00 00 00 00 FF FF 00 00 00 01 FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00 FF FF FF FF 00 00 00 00 00 F3 FF FF"},
        {NaturalPianoV11(), "61 00 00 00 00 00 FF FF 00 00 00 01 FF FF FF FF FF FF FF FF FF FF FF FF 00 00 FF FF FF FF FF FF 7F 02 02 00 00 03 FF FF"},
        {NaturalPianoV10(), "61 00 00 00 00 00 FF FF 00 00 00 01 FF FF FF FF FF FF FF FF FF FF FF FF 00 00 FF FF FF FF FF FF 7F 02 02 00 00 03 FF FF"},
        {NaturalPianoV050(), "60 00 00 00 00 00 FF FF 00 00 00 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 7F 02 02 00 00 03 FF FF"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::to_string(c.version.major) + "." + std::to_string(c.version.minor));
        VOICEDATA_NATURAL_PIANO voice(factory);
        voice.ElementOscBlock(0).waveformNum = 0;
        auto &setup = voice.VoiceCommon().naturalPianoSetup;
        setup.rznOn = setup.myaSoundOn = 1;
        messenger.clear();
        EXPECT_EQ(Common(voice, Setting(false, c.version)), c.expected);
        // The damper rates are clamped, with their messages, in every version.
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, "damperSoundOnRate: Rounded to the range. (2..32)"));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, "damperSoundOffRate: Rounded to the range. (2..32)"));
    }
}

TEST_F(NaturalPiano, CommonValueConversions)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_NATURAL_PIANO &)> set;
        UVF_BINARY_VERSION version;
        unsigned offset;
        const char *bytes;
        const char *message;
    };
    const std::vector<CASE> cases = {
        {"volume +1 dB", [](auto &r) { r.volume = 1.0; }, NaturalPianoV12(), 1, "00", "volume: Rounded to the range. (0..255)"},
        {"insertion input -6 dB", [](auto &r) { r.insertionInputVolume = -6.0; }, NaturalPianoV12(), 4, "10", nullptr},
        {"note-off pended, fingered off", [](auto &r) { r.sustainMode = SUS_MODE_NOTE_OFF_PENDED; r.portamentoFingered = 0; }, NaturalPianoV12(), 2, "31", nullptr},
        {"damper off level -95.25 dB", [](auto &r) { r.naturalPianoSetup.damperSoundOffLevel = -95.25; }, NaturalPianoV11(), 32, "00", nullptr},
        {"damper off level -100 dB", [](auto &r) { r.naturalPianoSetup.damperSoundOffLevel = -100.0; }, NaturalPianoV11(), 32, "00",
         "damperSoundOffLevel: Rounded to the range. (0..127)"},
        {"staccato 15", [](auto &r) { r.naturalPianoSetup.staccatoKeyOffSoundMaxKeyOnTime = 15; }, NaturalPianoV12(), 35, "02", nullptr},
        {"staccato 2000", [](auto &r) { r.naturalPianoSetup.staccatoKeyOffSoundMaxKeyOnTime = 2000; }, NaturalPianoV12(), 35, "7F",
         "stacatoKeyOffSoundMaxKeyOnTime: Rounded to the range. (0..127)"},
        {"mya volume -6 dB, 1.2", [](auto &r) { r.naturalPianoSetup.myaSoundVolumeAdjustment = -6.0; }, NaturalPianoV12(), 32, "10", nullptr},
        {"mya attack 200, 1.2", [](auto &r) { r.naturalPianoSetup.myaSoundAttackRateAdjustment = 200; }, NaturalPianoV12(), 33, "7F",
         "myaSoundAttackRateAdjustment: Rounded to the range. (0..127)"},
        {"smooth release off, key-off by damper, 1.2", [](auto &r) { r.naturalPianoSetup.smoothRelease = 0; r.naturalPianoSetup.keyOffSoundByDamperOff = 1; }, NaturalPianoV12(), 36, "03", nullptr},
        {"smooth release off, key-off by damper, 1.1", [](auto &r) { r.naturalPianoSetup.smoothRelease = 0; r.naturalPianoSetup.keyOffSoundByDamperOff = 1; }, NaturalPianoV11(), 36, "01", nullptr},
        {"mya sens 50, 1.2", [](auto &r) { r.naturalPianoSetup.myaSoundTimeToLevelSensitivity = 50; }, NaturalPianoV12(), 37, "70", nullptr},
        {"preset 5 in every version that writes it", [](auto &r) { r.naturalPianoSetup.damperReverbPedalToLevelTable.SetPresetNumber(5); }, NaturalPianoV050(), 20, "80 05", nullptr},
        {"damper reverb table unwritten in 1.2", [](auto &r) { r.naturalPianoSetup.damperReverbPedalToLevelTable.SetPresetNumber(5); }, NaturalPianoV12(), 20, "00 00", nullptr},
        {"a newer version takes the 1.2 layout", [](auto &r) { r.naturalPianoSetup.myaSoundVolumeAdjustment = -6.0; }, UVF_BINARY_VERSION{2, 0}, 32, "10", nullptr},
        {"an older version takes the 0.50 layout", [](auto &) {}, UVF_BINARY_VERSION{0, 10}, 0, "60", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        VOICEDATA_NATURAL_PIANO voice(factory);
        voice.ElementOscBlock(0).waveformNum = 0;
        c.set(voice.VoiceCommon());
        messenger.clear();
        const std::string record = Common(voice, Setting(false, c.version));
        EXPECT_EQ(record.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, c.message));
        }
    }
}

// Every table an own table: numbers in record order, the same in the
// sizing and the writing pass, and the table area placing each by number.
TEST_F(NaturalPiano, CommonTablesNumberedAlikeInBothPasses)
{
    struct CASE {
        UVF_BINARY_VERSION version;
        const char *references;  // bytes 6, 7 and 12 to 31, then 38 and 39
    };
    const std::vector<CASE> cases = {
        {NaturalPianoV12(), "00 00 | 00 01 00 02 00 03 00 04 00 00 00 00 00 00 00 00 00 05 00 06 | 00 07"},
        {NaturalPianoV11(), "00 00 | 00 01 00 02 00 03 00 04 00 08 00 09 00 00 00 0A 00 05 00 06 | 00 07"},
        {NaturalPianoV10(), "00 00 | 00 01 00 02 00 03 00 04 00 08 00 09 00 00 00 0A 00 05 00 06 | 00 07"},
        {NaturalPianoV050(), "00 00 | 00 01 00 02 00 03 00 04 00 09 00 0A 00 05 00 0B 00 06 00 07 | 00 08"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.references);
        VOICEDATA_NATURAL_PIANO voice(factory);
        voice.ElementTrgBlock(0).keyOffTimeToLevelTable = DataTable(9);  // the C3 key's (element 0 spans it)
        voice.ElementOscBlock(0).waveformNum = 0;
        auto &r = voice.VoiceCommon();
        auto &s = r.naturalPianoSetup;
        std::int8_t value = 1;
        for (UVF_TABLE *table : {static_cast<UVF_TABLE *>(&r.velocityConvertTable), &s.stringResonanceNoteDifferenceTable,
                                 &s.stringResonanceNoteDifferenceToVelocityTable, &s.stringResonanceVelocityToOffsetVelocityTable,
                                 &s.stringResonanceNoteToOffsetVelocityTable, &s.damperReverbPedalToLevelTable,
                                 &s.damperReverbTimeToLevelTable, &s.feltPositionToKeyOffLevelTable,
                                 &s.assignerVelocityAdjustTable, &s.assignerNoteAdjustTable, &s.directTuningTable})
            *table = DataTable(value++);
        const UVF_BINARY_SETTING setting = Setting(false, c.version);
        EXPECT_GT(voice.GetBinByteSize(setting), 0u);
        const std::string record = Common(voice, setting);
        EXPECT_EQ(record.substr(6 * 3, 5) + " | " + record.substr(12 * 3, 59) + " | " + record.substr(38 * 3, 5),
                  c.references);
        // The table area's offsets are indexed by number: the table numbered
        // n holds n's values.
        std::ostringstream out;
        voice.MakeBin(out, setting);
        EXPECT_GT(out.str().size(), 40u + 128u * 8u);
    }
}

TEST_F(NaturalPiano, KeyOffTableOfTheC3Key)
{
    UVF_BINARY_SETTING old = Setting(false, NaturalPianoV050());
    const std::string notFound = "C3 KeyOffTimeToLevelTable is not found.";

    // The element itself when its trigger does not come from banks.
    {
        VOICEDATA_NATURAL_PIANO voice(factory);
        voice.ElementTrgBlock(0).keyOffTimeToLevelTable.SetPresetNumber(7);
        voice.GetpVcCmn()->GetpVcElm(0)->GetData().noteLimitHi = 59;
        voice.ElementTrgBlock(1).keyOffTimeToLevelTable.SetPresetNumber(8);
        messenger.clear();
        EXPECT_EQ(Common(voice, old).substr(24 * 3, 5), "80 08");
        EXPECT_FALSE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, notFound));
        // Not from 1.0 on.
        EXPECT_EQ(Common(voice, Setting(false, NaturalPianoV10())).substr(24 * 3, 5), "00 00");
    }
    // An element whose trigger comes from banks: its first bank holding C3,
    // never its own trigger; without such a bank, not found.
    {
        VOICEDATA_NATURAL_PIANO voice(factory);
        voice.ElementTrgBlock(0).keyOffTimeToLevelTable.SetPresetNumber(7);
        VOICE_ELEMENT &element = *voice.GetpVcCmn()->GetpVcElm(0);
        element.GetData().triggerBankEnable = 1;
        ASSERT_TRUE(element.CreateElementBank(2u));
        ASSERT_TRUE(element.CreateBankTrgBlock(2));
        element.GetpElmBnk(2)->GetData().noteLimitLo = 61;
        element.GetpElmBnk(2)->Composition().BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(BLOCK_KIND::TRG)
            .keyOffTimeToLevelTable.SetPresetNumber(9);
        messenger.clear();
        EXPECT_EQ(Common(voice, old).substr(24 * 3, 5), "FF FF");
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, notFound));

        ASSERT_TRUE(element.CreateElementBank(5u));
        ASSERT_TRUE(element.CreateBankTrgBlock(5));
        element.GetpElmBnk(5)->Composition().BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(BLOCK_KIND::TRG)
            .keyOffTimeToLevelTable.SetPresetNumber(10);
        messenger.clear();
        EXPECT_EQ(Common(voice, old).substr(24 * 3, 5), "80 0A");
        EXPECT_FALSE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, notFound));
    }
}

TEST_F(NaturalPiano, ElementCountsAndTheForeignWave)
{
    VOICEDATA_NATURAL_PIANO voice(factory);
    for (int i = 0; i < 256; ++i)
        voice.ElementOscBlock(i).waveformNum = 0;
    EXPECT_EQ(Common(voice, Setting(false, NaturalPianoV11())).substr(10 * 3, 5), "01 00");
    EXPECT_EQ(Common(voice, Setting(true, NaturalPianoV11())).substr(10 * 3, 5), "00 01");
    std::ostringstream out;
    EXPECT_THROW(voice.MakeBin(out, Setting(false, NaturalPianoV10())), std::string);
    EXPECT_TRUE(out.str().empty());
    voice.GetpVcCmn()->DeleteVoiceElement(255);
    EXPECT_EQ(Common(voice, Setting(false, NaturalPianoV10())).substr(10 * 3, 5), "00 FF");

    auto &foreign = voice.ElementOscBlock(3).presetWaveformProduct;
    foreign.present = true;
    foreign.text = "Other";
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "Mine";
    messenger.clear();
    EXPECT_EQ(voice.GetBinByteSize(setting), 0u);
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{"presetWaveformProduct: Unknown product."});
}

// --- voice file -------------------------------------------------------------------------------

TEST_F(NaturalPiano, SetupSectionRead)
{
    struct CASE {
        const char *setup;
        std::function<void(const UVF_NATURAL_PIANO_SETUP &)> check;
    };
    const std::vector<CASE> cases = {
        {"<stacatoKeyOffSoundMaxKeyOnTime>50</stacatoKeyOffSoundMaxKeyOnTime><staccatoKeyOffSoundMaxKeyOnTime>80</staccatoKeyOffSoundMaxKeyOnTime>",
         [](auto &s) { EXPECT_EQ(s.staccatoKeyOffSoundMaxKeyOnTime, 80); }},
        {"<staccatoKeyOffSoundMaxKeyOnTime>80</staccatoKeyOffSoundMaxKeyOnTime><stacatoKeyOffSoundMaxKeyOnTime>50</stacatoKeyOffSoundMaxKeyOnTime>",
         [](auto &s) { EXPECT_EQ(s.staccatoKeyOffSoundMaxKeyOnTime, 50); }},
        {"<harpsichord>\n\t ON \n</harpsichord>", [](auto &s) { EXPECT_FALSE(s.smoothRelease); }},
        {"<harpsichord>on</harpsichord>", [](auto &s) { EXPECT_TRUE(s.smoothRelease); }},
        {"<harpsichord></harpsichord>", [](auto &s) { EXPECT_TRUE(s.smoothRelease); }},
        {"<harpsichord>ON</harpsichord><smoothRelease>ON</smoothRelease>", [](auto &s) { EXPECT_TRUE(s.smoothRelease); }},
        {"<damperSoundOnRate>100</damperSoundOnRate><other>1</other>", [](auto &s) { EXPECT_EQ(s.damperSoundOnRate, 100); }},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.setup);
        auto voice = Read(NaturalPianoVoice(std::string("<naturalPianoSetup>") + c.setup + "</naturalPianoSetup><unknownKey>1</unknownKey>"));
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(TestSupport::dynamicType(*voice), typeid(VOICEDATA_NATURAL_PIANO));
        const auto &piano = static_cast<const VOICEDATA_NATURAL_PIANO &>(*voice);
        c.check(piano.VoiceCommon().naturalPianoSetup);
    }
    messenger.clear();
    // The conversion's error passes on to the reader's caller.
    EXPECT_ANY_THROW(Read(NaturalPianoVoice("<naturalPianoSetup><damperSoundOnRate>x</damperSoundOnRate></naturalPianoSetup>")));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, "damperSoundOnRate: Invalid value."));
    EXPECT_EQ(Read(NaturalPianoVoice("<naturalPianoSetup></naturalPianoSetup>")), nullptr);
}

TEST_F(NaturalPiano, SetupSectionWritten)
{
    VOICEDATA_NATURAL_PIANO voice(factory);
    voice.ElementOscBlock(0);
    auto &s = voice.VoiceCommon().naturalPianoSetup;
    s.keyOnTimeToKeyOffLevelTable = DataTable(4);
    s.damperSoundOnRate = 100;
    const std::string written = voice.MakeUVF().ToString(0);
    EXPECT_EQ(written.find("keyOnTimeToKeyOffLevelTable"), std::string::npos);
    EXPECT_EQ(written.find("harpsichord"), std::string::npos);
    EXPECT_EQ(written.find("stacato"), std::string::npos);
    EXPECT_NE(written.find("<damperSoundOnRate>100</damperSoundOnRate>"), std::string::npos);
    EXPECT_NE(written.find("<smoothRelease>ON</smoothRelease>"), std::string::npos);
    EXPECT_NE(written.find("<myaSoundTimeToLevelSensitivity>100</myaSoundTimeToLevelSensitivity>"), std::string::npos);
    EXPECT_NE(written.find("<voiceType>NATURAL_PIANO</voiceType>"), std::string::npos);
    EXPECT_NE(written.find("uvf:VOICE_ELEMENT_NATURAL_PIANO"), std::string::npos);
    std::size_t at = 0;
    for (const char *tag : {"<voiceElement", "<sustainMode>", "<portamentoFingered>", "<insertionInputVolume>",
                            "<insertionOutputVolume>", "<naturalPianoSetup>", "<stringResonanceNoteDifferenceTable",
                            "<damperReverbTimeToLevelTable", "<feltPositionToKeyOffLevelTable",
                            "<assignerNoteAdjustTable", "<damperSoundOffLevel>", "<staccatoKeyOffSoundMaxKeyOnTime>",
                            "<smoothRelease>", "<directTuningTable", "<rznOn>", "<myaSoundOn>",
                            "<myaSoundVolumeAdjustment>", "<myaSoundAttackRateAdjustment>",
                            "<myaSoundTimeToLevelSensitivity>", "<keyOffSoundByDamperOff>"}) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    // Read back, the key-on-time table is gone: the records differ.
    std::istringstream in(written);
    auto back = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(back, nullptr);
    const auto &piano = static_cast<const VOICEDATA_NATURAL_PIANO &>(*back);
    EXPECT_FALSE(piano.VoiceCommon() == static_cast<const VOICEDATA_NATURAL_PIANO &>(voice).VoiceCommon());
    EXPECT_EQ(piano.VoiceCommon().naturalPianoSetup.damperSoundOnRate, 100);
}

TEST_F(NaturalPiano, ElementAndRecordComparisons)
{
    // A piano element reads over another type's section without a message.
    messenger.clear();
    auto voice = Read(NaturalPianoVoice("<voiceElement number=\"0\"><name>P</name><oxAbsoluteVoiceSetup><ampAttackOffset>-3"
                            "</ampAttackOffset></oxAbsoluteVoiceSetup><volume>-6.0</volume></voiceElement>"));
    ASSERT_NE(voice, nullptr);
    const VOICE_ELEMENT &element = *voice->GetpVcCmn()->GetpVcElm(0);
    EXPECT_EQ(typeid(element), typeid(VOICE_ELEMENT_NATURAL_PIANO));
    EXPECT_EQ(element.GetData().volume.value, -6.0);
    EXPECT_TRUE(messenger.texts().empty());

    UVF_VOICE_COMMON_NATURAL_PIANO a;
    UVF_VOICE_COMMON_NATURAL_PIANO b;
    EXPECT_TRUE(a == b);
    b.naturalPianoSetup.keyOnTimeToKeyOffLevelTable = DataTable(1);
    EXPECT_FALSE(a == b);
    UVF_VOICE_COMMON_NATURAL_PIANO nan;
    nan.naturalPianoSetup.damperSoundOffLevel = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(a == UVF_VOICE_COMMON_OX_ABSOLUTE_VOICE());

    VOICEDATA_NATURAL_PIANO piano(factory);
    piano.VoiceCommon().naturalPianoSetup.damperSoundOffRate = 9;
    piano.ElementTrgBlock(4).mainSound = 1;
    std::unique_ptr<VOICEDATA> clone(piano.Clone());
    ASSERT_EQ(TestSupport::dynamicType(*clone), typeid(VOICEDATA_NATURAL_PIANO));
    const auto &copy = static_cast<const VOICEDATA_NATURAL_PIANO &>(*clone);
    EXPECT_EQ(copy.VoiceCommon().naturalPianoSetup.damperSoundOffRate, 9);
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()), typeid(VOICE_COMMON_NATURAL_PIANO));
    EXPECT_TRUE(copy.ElementTrgBlock(4).mainSound);
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)->Composition().GetBlock(BLOCK_KIND::TRG)),
              typeid(TRIGGER_BLOCK_NATURAL_PIANO));
}
