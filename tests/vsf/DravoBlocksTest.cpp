// The articulation-element voice type's blocks and element bank: their
// instrument records (bytes, clamps and their messages, table numbering),
// their voice-file elements (reading, writing, failures) and their
// comparisons; the plain LFO slot of the type's compositions.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "vsf/support/ReadFailures.h"
#include "vsf/support/RecordBytes.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/dravo/vsf_blk_dravo.h"
#include "vsf/voice-derived/dravo/vsf_elm_bank_dravo.h"
#include "vsf/voice-derived/dravo/vsf_vce_elm_dravo.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"

using namespace VSF;
using namespace VsfTest;

namespace {

const char *const kRounded = ": Rounded to the range. (";

std::string Rounded(const std::string &key, const std::string &range)
{
    return key + kRounded + range + ")";
}

// The record of a block or bank, its announced size checked against the
// bytes and against the sizing pass.
template <class NODE>
std::string DravoBlocksRecord(NODE &node, const UVF_BINARY_SETTING &setting)
{
    return Hex(CheckedRecord(node, setting));
}

UVF_TABLE_SENS DravoBlocksPreset(std::int32_t number)
{
    UVF_TABLE_SENS table;
    table.kind = UVF_TABLE::KIND_PRESET;
    table.SetPresetNumber(number);
    return table;
}

// The levels-2-and-up messages of one area code, as texts.
std::vector<std::string> Texts(const RecordingMessenger &messenger, std::uint32_t code)
{
    std::vector<std::string> texts;
    for (const VMSG &m : messenger.messages()) {
        if (m.code == code)
            texts.push_back(m.text);
    }
    return texts;
}

// The byte at `index` of a Hex() text.
std::string ByteAt(const std::string &hex, std::size_t index)
{
    return hex.substr(index * 3, 2);
}

// True when the tags appear in this order in `text`.
bool InOrder(const std::string &text, const std::vector<std::string> &tags)
{
    std::size_t at = 0;
    for (const std::string &tag : tags) {
        const std::size_t found = text.find(tag, at);
        if (found == std::string::npos) {
            ADD_FAILURE() << "missing or out of order: " << tag;
            return false;
        }
        at = found + tag.size();
    }
    return true;
}

class DravoBlocks : public ::testing::Test {
protected:
    RecordingMessenger messenger;
};

}  // namespace

// --- amplitude ----------------------------------------------------------------------------------

TEST_F(DravoBlocks, AmplitudeRecord)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_AMPLITUDE_BLOCK_DRAVO &)> set;
        bool little;
        const char *expected;
        const char *message;  // the one rounding message, or null
    };
    const std::vector<CASE> cases = {
        {"default, big-endian", [](auto &) {}, false, "00 00 FF FF FF FF FF FF FF FF FF FF F0 F0 00 FF", nullptr},
        {"default, little-endian", [](auto &) {}, true, "00 00 FF FF FF FF FF FF FF FF FF FF F0 F0 00 FF", nullptr},
        {"-95.625 dB", [](auto &r) { r.volume = -95.625; }, false, "FF 00 FF FF FF FF FF FF FF FF FF FF F0 F0 00 FF",
         nullptr},
        {"-100 dB", [](auto &r) { r.volume = -100.0; }, false, "FF 00 FF FF FF FF FF FF FF FF FF FF F0 F0 00 FF",
         "volume"},
        {"+1 dB", [](auto &r) { r.volume = 1.0; }, false, "00 00 FF FF FF FF FF FF FF FF FF FF F0 F0 00 FF", "volume"},
        {"-0.1875 dB, half away from zero", [](auto &r) { r.volume = -0.1875; }, false,
         "01 00 FF FF FF FF FF FF FF FF FF FF F0 F0 00 FF", nullptr},
        {"touch curve preset 5, big-endian", [](auto &r) { r.touchCurveTable = DravoBlocksPreset(5); }, false,
         "00 00 FF FF FF FF 80 05 FF FF FF FF F0 F0 00 FF", nullptr},
        {"touch curve preset 5, little-endian", [](auto &r) { r.touchCurveTable = DravoBlocksPreset(5); }, true,
         "00 00 FF FF FF FF 05 80 FF FF FF FF F0 F0 00 FF", nullptr},
        {"the four references in their places",
         [](auto &r) {
             r.levelScalingTable = DravoBlocksPreset(1);
             r.touchCurveTable = DravoBlocksPreset(2);
             r.softPedalLevelScalingTable = DravoBlocksPreset(3);
             r.softPedalVelToLevelTable = DravoBlocksPreset(4);
         },
         false, "00 00 80 01 FF FF 80 02 80 03 80 04 F0 F0 00 FF", nullptr},
        {"sensitivities in their nibbles",
         [](auto &r) {
             r.levelScalingTable.sens = 10;
             r.touchCurveTable.sens = 0;
             r.softPedalLevelScalingTable.sens = 7;
             r.softPedalVelToLevelTable.sens = 150;
         },
         false, "00 00 FF FF FF FF FF FF FF FF FF FF 10 00 00 0F", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        AMPLITUDE_BLOCK_DRAVO block;
        c.set(block.GetData());
        messenger.clear();
        EXPECT_EQ(DravoBlocksRecord(block, Setting(c.little)), c.expected);
        const std::vector<std::string> expected =
            c.message ? std::vector<std::string>{Rounded(c.message, "0..255")} : std::vector<std::string>{};
        EXPECT_EQ(Texts(messenger, 0x11000), expected);
    }
    // Sensitivities pack to four bits: 0, 6, 7 to 0; 10 to 1; 100, 150 to 15.
    for (const auto &[sens, nibble] : std::vector<std::pair<int, const char *>>{
             {0, "00"}, {6, "00"}, {7, "00"}, {10, "10"}, {100, "F0"}, {150, "F0"}}) {
        SCOPED_TRACE(sens);
        AMPLITUDE_BLOCK_DRAVO block;
        block.GetData().touchCurveTable.sens = sens;
        EXPECT_EQ(ByteAt(DravoBlocksRecord(block, Setting()), 13), nibble);
    }
}

TEST_F(DravoBlocks, AmplitudeTablesAreNumberedInRecordOrder)
{
    AMPLITUDE_BLOCK_DRAVO block;
    block.GetData().touchCurveTable = DataTable(3);
    block.GetData().levelScalingTable = DataTable(4);
    for (bool sizing : {true, false}) {
        SCOPED_TRACE(sizing ? "sizing" : "writing");
        block.SetPackagedTableNumber(7);
        std::ostringstream out;
        const unsigned size = sizing ? block.GetBinByteSize(Setting()) : block.MakeBin(out, Setting());
        EXPECT_EQ(size, 16u);
        EXPECT_EQ(block.GetAssignedPackagedTableNumber(), 9u);
        if (!sizing) {  // level scaling takes 7, touch curve 8
            EXPECT_EQ(Hex(out.str()), "00 00 00 07 FF FF 00 08 FF FF FF FF F0 F0 00 FF");
        }
    }
    std::vector<const UVF_TABLE *> tables;
    block.SetValidTableTo(tables, Setting());
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0], &block.GetData().touchCurveTable);
    EXPECT_EQ(tables[1], &block.GetData().levelScalingTable);
}

TEST_F(DravoBlocks, AmplitudeVoiceFile)
{
    AMPLITUDE_BLOCK_DRAVO block;
    ASSERT_TRUE(ReadNode(block,
                         "<amplitudeBlock xsi:type=\"uvf:AMPLITUDE_BLOCK_DRAVO\"><unknown><deep>1</deep></unknown>"
                         "<volume> -6.5 </volume><softPedalVelToLevelTable number=\"2\"><presetTable>9</presetTable>"
                         "<sens>50</sens></softPedalVelToLevelTable></amplitudeBlock>",
                         "amplitudeBlock"));
    EXPECT_EQ(block.GetData().volume.value, -6.5);
    EXPECT_EQ(block.GetData().softPedalVelToLevelTable.sens, 50);
    EXPECT_EQ(block.GetData().softPedalVelToLevelTable.kind, UVF_TABLE::KIND_PRESET);

    const std::string written = WriteNode(block);
    EXPECT_NE(written.find("xsi:type=\"uvf:AMPLITUDE_BLOCK_DRAVO\""), std::string::npos);
    EXPECT_TRUE(InOrder(written, {"<volume>", "<touchCurveTable", "<levelScalingTable", "<softPedalLevelScalingTable",
                                  "<softPedalVelToLevelTable"}));
    AMPLITUDE_BLOCK_DRAVO again;
    ASSERT_TRUE(ReadNode(again, written, "amplitudeBlock"));
    EXPECT_TRUE(again.GetData() == block.GetData());

    AMPLITUDE_BLOCK_DRAVO failing;
    messenger.clear();
    EXPECT_ANY_THROW(ReadNode(failing, "<amplitudeBlock><volume>loud</volume></amplitudeBlock>", "amplitudeBlock"));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x11000, "volume: Invalid value."));
    EXPECT_EQ(failing.GetData().volume.value, 0.0);
}

TEST_F(DravoBlocks, AmplitudeRecordsCompare)
{
    UVF_AMPLITUDE_BLOCK_DRAVO a;
    UVF_AMPLITUDE_BLOCK_DRAVO b;
    EXPECT_TRUE(a == b);
    b.softPedalLevelScalingTable.sens = 99;
    EXPECT_FALSE(a == b);
    b = a;
    b.volume = -1.0;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.compare(UVF_AMPLITUDE_BLOCK_ORGAN_FLUTE()));
    EXPECT_FALSE(a == UVF_AMPLITUDE_BLOCK_ORGAN_FLUTE());
}

// --- pitch --------------------------------------------------------------------------------------

TEST_F(DravoBlocks, PitchRecord)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_PITCH_BLOCK_DRAVO &)> set;
        bool little;
        const char *expected;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {"default", [](auto &) {}, false, "00 00 FF FF 3C 00 00 00", {}},
        {"fine 100.4", [](auto &r) { r.tuneFine = 100.4; }, false, "00 64 FF FF 3C 00 00 00", {}},
        {"fine 100.5", [](auto &r) { r.tuneFine = 100.5; }, false, "00 64 FF FF 3C 00 00 00",
         {Rounded("tuneFine", "-100..100")}},
        {"fine -0.5", [](auto &r) { r.tuneFine = -0.5; }, false, "00 FF FF FF 3C 00 00 00", {}},
        {"coarse 64", [](auto &r) { r.tuneCoarse = 64; }, false, "3F 00 FF FF 3C 00 00 00",
         {Rounded("tuneCoarse", "-64..63")}},
        {"coarse -64", [](auto &r) { r.tuneCoarse = -64; }, false, "C0 00 FF FF 3C 00 00 00", {}},
        {"centre 200", [](auto &r) { r.pitchScalingCenterNote = 200; }, false, "00 00 FF FF 7F 00 00 00",
         {Rounded("pitchScalingCenterNote", "0..127")}},
        {"centre -1", [](auto &r) { r.pitchScalingCenterNote = -1; }, false, "00 00 FF FF 00 00 00 00",
         {Rounded("pitchScalingCenterNote", "0..127")}},
        {"preset curve 3, little-endian", [](auto &r) { r.tuningCurveTable = DravoBlocksPreset(3); }, true,
         "00 00 03 80 3C 00 00 00", {}},
        {"preset curve 3, big-endian", [](auto &r) { r.tuningCurveTable = DravoBlocksPreset(3); }, false,
         "00 00 80 03 3C 00 00 00", {}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        PITCH_BLOCK_DRAVO block;
        c.set(block.GetData());
        messenger.clear();
        EXPECT_EQ(DravoBlocksRecord(block, Setting(c.little)), c.expected);
        EXPECT_EQ(Texts(messenger, 0x10F00), c.messages);
    }
    // The scaling sensitivity's step code; never clamped, never logged.
    const std::vector<std::pair<int, const char *>> codes = {
        {1000, "00"}, {75, "00"}, {74, "01"}, {35, "01"}, {34, "02"}, {15, "02"}, {14, "03"},
        {8, "03"},    {7, "04"},  {3, "04"},  {2, "05"},  {0, "05"},  {-20, "05"}};
    for (const auto &[sens, code] : codes) {
        SCOPED_TRACE(sens);
        PITCH_BLOCK_DRAVO block;
        block.GetData().pitchScalingSens = sens;
        messenger.clear();
        EXPECT_EQ(ByteAt(DravoBlocksRecord(block, Setting()), 5), code);
        EXPECT_TRUE(messenger.texts().empty());
    }
}

TEST_F(DravoBlocks, PitchVoiceFileAndTable)
{
    PITCH_BLOCK_DRAVO block;
    ASSERT_TRUE(ReadNode(block,
                         "<pitchBlock xsi:type=\"uvf:PITCH_BLOCK_DRAVO\"><tuneFine>33.3</tuneFine>"
                         "<tuneCoarse>-12</tuneCoarse><pitchScalingCenterNote> C3 </pitchScalingCenterNote>"
                         "<pitchScalingSens>50</pitchScalingSens><pegDepth>9</pegDepth>"
                         "<tuningCurveTable number=\"1\"><presetTable>4</presetTable></tuningCurveTable>"
                         "</pitchBlock>",
                         "pitchBlock"));
    const UVF_PITCH_BLOCK_DRAVO &r = block.GetData();
    EXPECT_EQ(r.tuneFine.value, 33.3);
    EXPECT_EQ(r.tuneCoarse, -12);
    EXPECT_EQ(r.pitchScalingCenterNote.value, 60);
    EXPECT_EQ(r.pitchScalingSens, 50);
    const std::string written = WriteNode(block);
    EXPECT_NE(written.find("xsi:type=\"uvf:PITCH_BLOCK_DRAVO\""), std::string::npos);
    EXPECT_TRUE(InOrder(written, {"<tuneFine>", "<tuneCoarse>-12<", "<tuningCurveTable", "<pitchScalingCenterNote>C3<",
                                  "<pitchScalingSens>50<"}));
    EXPECT_EQ(written.find("pegDepth"), std::string::npos);
    PITCH_BLOCK_DRAVO again;
    ASSERT_TRUE(ReadNode(again, written, "pitchBlock"));
    EXPECT_TRUE(again.GetData() == r);

    // Only an own table takes a number, in both passes.
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own table" : "preset table");
        PITCH_BLOCK_DRAVO numbered;
        numbered.GetData().tuningCurveTable = own ? DataTable(1) : DravoBlocksPreset(2);
        numbered.SetPackagedTableNumber(4);
        numbered.GetBinByteSize(Setting());
        EXPECT_EQ(numbered.GetAssignedPackagedTableNumber(), own ? 5u : 4u);
        std::vector<const UVF_TABLE *> tables;
        numbered.SetValidTableTo(tables, Setting());
        EXPECT_EQ(tables.size(), own ? 1u : 0u);
    }

    ExpectReadFailures<PITCH_BLOCK_DRAVO>(messenger, "pitchBlock", 0x10F00,
        {{"<tuneFine>sharp</tuneFine>", "tuneFine: Invalid value."},
         {"<tuneCoarse>99999999999</tuneCoarse>", "tuneCoarse: Out of range."},
         {"<pitchScalingSens>x</pitchScalingSens>", "pitchScalingSens: Invalid value."}});
    UVF_PITCH_BLOCK_DRAVO a;
    EXPECT_FALSE(a.compare(UVF_PITCH_BLOCK_ORGAN_FLUTE()));
    UVF_PITCH_BLOCK_DRAVO b;
    b.pitchScalingSens = 99;
    EXPECT_FALSE(a == b);
}

// --- trigger ------------------------------------------------------------------------------------

TEST_F(DravoBlocks, TriggerRecord)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_TRIGGER_BLOCK_DRAVO &)> set;
        bool little;
        const char *expected;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {"default", [](auto &) {}, false, "00 00 00 00 00 F0 FF FF 00 00 00 00", {}},
        {"delay 25", [](auto &r) { r.keyOnDelayTime = 25; }, false, "00 03 00 00 00 F0 FF FF 00 00 00 00", {}},
        {"delay 20004", [](auto &r) { r.keyOnDelayTime = 20004; }, false, "07 D0 00 00 00 F0 FF FF 00 00 00 00", {}},
        {"delay 20005", [](auto &r) { r.keyOnDelayTime = 20005; }, false, "07 D0 00 00 00 F0 FF FF 00 00 00 00",
         {Rounded("keyOnDelayTime", "0..2000")}},
        {"delay -5", [](auto &r) { r.keyOnDelayTime = -5; }, false, "00 00 00 00 00 F0 FF FF 00 00 00 00",
         {Rounded("keyOnDelayTime", "0..2000")}},
        {"key-off 0", [](auto &r) { r.keyOffSoundKeyOffTime = 0; }, false, "00 00 00 00 00 F0 FF FF 00 00 00 00", {}},
        {"key-off -30", [](auto &r) { r.keyOffSoundKeyOffTime = -30; }, false,
         "00 00 00 00 00 F0 FF FF 00 00 00 00", {}},
        {"key-off 4", [](auto &r) { r.keyOffSoundKeyOffTime = 4; }, false, "00 00 00 00 01 F0 FF FF 00 00 00 00",
         {Rounded("keyOffSoundKeyOffTime", "1..255")}},
        {"key-off 5", [](auto &r) { r.keyOffSoundKeyOffTime = 5; }, false, "00 00 00 00 01 F0 FF FF 00 00 00 00", {}},
        {"key-off 3000", [](auto &r) { r.keyOffSoundKeyOffTime = 3000; }, false,
         "00 00 00 00 FF F0 FF FF 00 00 00 00", {Rounded("keyOffSoundKeyOffTime", "1..255")}},
        {"piano lower, little-endian", [](auto &r) { r.dvPianoLower = 1; }, true,
         "00 00 00 00 00 F0 FF FF 00 40 00 00", {}},
        {"preset table 3, little-endian", [](auto &r) { r.keyOffTimeToLevelTable = DravoBlocksPreset(3); }, true,
         "00 00 00 00 00 F0 03 80 00 00 00 00", {}},
        {"sub-ID 44, sensitivity 10", [](auto &r) {
             r.subID = 44;
             r.keyOffTimeToLevelTable.sens = 10;
         },
         false, "00 00 00 00 00 10 FF FF 00 00 00 2C", {}},
        {"ten roles", [](auto &r) {
             for (UVF_FLAG *flag : {&r.dvPianoUpper, &r.dvPianoLower, &r.dvPianoExtra, &r.dvForteUpper,
                                    &r.dvForteLower, &r.dvForteExtra, &r.legatoHead, &r.alternateHead,
                                    &r.firstKeyOnHead, &r.keyOffSound})
                 *flag = 1;
         },
         false, "00 00 00 00 00 F0 FF FF EE E1 00 00", {}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        TRIGGER_BLOCK_DRAVO block;
        c.set(block.GetData());
        messenger.clear();
        EXPECT_EQ(DravoBlocksRecord(block, Setting(c.little)), c.expected);
        EXPECT_EQ(Texts(messenger, 0x10C00), c.messages);
    }
    // Each role's bit in the role word.
    using R = UVF_TRIGGER_BLOCK_DRAVO;
    const std::vector<std::pair<UVF_FLAG R::*, std::uint16_t>> roles = {
        {&R::dvPianoUpper, 0x8000},   {&R::dvPianoLower, 0x4000},  {&R::dvPianoExtra, 0x2000},
        {&R::dvForteUpper, 0x0800},   {&R::dvForteLower, 0x0400},  {&R::dvForteExtra, 0x0200},
        {&R::firstKeyOnHead, 0x0080}, {&R::alternateHead, 0x0040}, {&R::legatoHead, 0x0020},
        {&R::keyOffSound, 0x0001}};
    for (const auto &[flag, bit] : roles) {
        SCOPED_TRACE(bit);
        R record;
        record.*flag = 1;
        EXPECT_EQ(record.RoleWord(), bit);
    }
    TRIGGER_BLOCK_DRAVO block;
    for (const UVF_BINARY_VERSION &version :
         {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(), UVF_BINARY_VERSION::Version1_1(),
          UVF_BINARY_VERSION::Version1_2()})
        EXPECT_TRUE(block.IsConvertible(version));
}

TEST_F(DravoBlocks, TriggerVoiceFile)
{
    struct CASE {
        const char *children;
        int subID;
        bool legatoHead;
    };
    const std::vector<CASE> cases = {
        {"<subID>300</subID>", 44, false},
        {"<subID> 7 </subID><legatoHead> \n ON\t</legatoHead>", 7, true},
        {"<subID>7abc</subID><legatoHead>on</legatoHead>", 7, false},
        {"<legatoHead>1</legatoHead><other><x>1</x></other>", 0, false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.children);
        TRIGGER_BLOCK_DRAVO block;
        messenger.clear();
        ASSERT_TRUE(ReadNode(block, std::string("<triggerBlock>") + c.children + "</triggerBlock>", "triggerBlock"));
        EXPECT_TRUE(messenger.texts().empty());
        EXPECT_EQ(block.GetData().subID, c.subID);
        EXPECT_EQ(bool(block.GetData().legatoHead), c.legatoHead);
        const std::string written = WriteNode(block);
        TRIGGER_BLOCK_DRAVO again;
        ASSERT_TRUE(ReadNode(again, written, "triggerBlock"));
        EXPECT_TRUE(again.GetData() == block.GetData());
    }
    TRIGGER_BLOCK_DRAVO block;
    const std::string written = WriteNode(block);
    EXPECT_NE(written.find("xsi:type=\"uvf:TRIGGER_BLOCK_DRAVO\""), std::string::npos);
    EXPECT_TRUE(InOrder(written, {"<keyOnDelayTime>0<", "<dvPianoUpper>OFF<", "<dvPianoLower>", "<dvPianoExtra>",
                                  "<dvForteUpper>", "<dvForteLower>", "<dvForteExtra>", "<legatoHead>",
                                  "<alternateHead>", "<firstKeyOnHead>", "<subID>0<", "<keyOffSound>OFF<",
                                  "<keyOffSoundKeyOffTime>0<", "<keyOffTimeToLevelTable"}));

    ExpectReadFailures<TRIGGER_BLOCK_DRAVO>(messenger, "triggerBlock", 0x10C00,
        {{"<subID>abc</subID>", "subID: Invalid value."},
         {"<keyOnDelayTime>-</keyOnDelayTime>", "keyOnDelayTime: Invalid value."},
         {"<keyOffSoundKeyOffTime>4294967296</keyOffSoundKeyOffTime>",
          "keyOffSoundKeyOffTime: Out of range."}});
}

TEST_F(DravoBlocks, TriggerTableAndCompare)
{
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own table" : "preset table");
        TRIGGER_BLOCK_DRAVO block;
        block.GetData().keyOffTimeToLevelTable = own ? DataTable(1) : DravoBlocksPreset(2);
        block.SetPackagedTableNumber(10);
        std::ostringstream out;
        block.MakeBin(out, Setting());
        EXPECT_EQ(block.GetAssignedPackagedTableNumber(), own ? 11u : 10u);
        EXPECT_EQ(Hex(out.str()).substr(18, 5), own ? "00 0A" : "80 02");
        block.SetPackagedTableNumber(10);
        block.GetBinByteSize(Setting());
        EXPECT_EQ(block.GetAssignedPackagedTableNumber(), own ? 11u : 10u);
        std::vector<const UVF_TABLE *> tables;
        block.SetValidTableTo(tables, Setting());
        EXPECT_EQ(tables.size(), own ? 1u : 0u);
    }
    UVF_TRIGGER_BLOCK_DRAVO a;
    UVF_TRIGGER_BLOCK_DRAVO b;
    EXPECT_TRUE(a == b);
    b.keyOffTimeToLevelTable.sens = 50;
    EXPECT_FALSE(a == b);
    b = a;
    b.firstKeyOnHead = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.compare(UVF_TRIGGER_BLOCK_ORGAN_FLUTE()));
}

// --- pan ------------------------------------------------------------------------------------------

TEST_F(DravoBlocks, PanRecordAndVoiceFile)
{
    struct CASE {
        double pan;
        const char *expected;
        bool rounded;
    };
    for (const CASE &c : {CASE{-1.0, "01 00 FF FF", false}, CASE{0.0, "40 00 FF FF", false},
                          CASE{1.0, "7F 00 FF FF", false}, CASE{0.5, "60 00 FF FF", false},
                          CASE{-1.5, "01 00 FF FF", true}, CASE{2.0, "7F 00 FF FF", true}}) {
        SCOPED_TRACE(c.pan);
        for (bool little : {false, true}) {
            PAN_BLOCK_DRAVO block;
            block.GetData().pan = c.pan;
            messenger.clear();
            EXPECT_EQ(DravoBlocksRecord(block, Setting(little)), c.expected);
            EXPECT_EQ(messenger.has(VMSG::LEVEL_WARNING, 0x10D00, Rounded("pan", "1..127")), c.rounded);
        }
    }
    // A scaling table is read and lost.
    PAN_BLOCK_DRAVO block;
    ASSERT_TRUE(ReadNode(block,
                         "<panBlock><panScalingTable number=\"3\"><presetTable>2</presetTable><sens>10</sens>"
                         "</panScalingTable><pan>-0.5</pan></panBlock>",
                         "panBlock"));
    EXPECT_EQ(block.GetData().pan, -0.5);
    const std::string written = WriteNode(block);
    EXPECT_NE(written.find("xsi:type=\"uvf:PAN_BLOCK_DRAVO\""), std::string::npos);
    EXPECT_NE(written.find("<pan>-0.500000</pan>"), std::string::npos);
    EXPECT_EQ(written.find("panScalingTable"), std::string::npos);
    EXPECT_EQ(DravoBlocksRecord(block, Setting()), "21 00 FF FF");  // rint(32.5)
    std::vector<const UVF_TABLE *> tables;
    block.SetValidTableTo(tables, Setting());
    EXPECT_TRUE(tables.empty());

    PAN_BLOCK_DRAVO failing;
    messenger.clear();
    EXPECT_ANY_THROW(ReadNode(failing, "<panBlock><pan>left</pan></panBlock>", "panBlock"));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10D00, "pan: Invalid value."));
    // A broken scaling table still ends the read.
    PAN_BLOCK_DRAVO broken;
    EXPECT_FALSE(ReadNode(broken, "<panBlock><panScalingTable number=\"1\"><bp></bp></panScalingTable></panBlock>",
                          "panBlock"));

    UVF_PAN_BLOCK_DRAVO a;
    UVF_PAN_BLOCK_DRAVO b;
    EXPECT_TRUE(a == b);
    b.pan = 0.25;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.compare(UVF_PAN_BLOCK_ORGAN_FLUTE()));
}

// --- oscillator (the family's, over the type's descriptor) ------------------------------------------

TEST_F(DravoBlocks, OscillatorRecord)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_OSCILLATOR_BLOCK_DRAVO &)> set;
        bool little;
        const char *product;
        const char *expected;
        const char *message;
    };
    const auto presetX = [](UVF_OSCILLATOR_BLOCK_DRAVO &r) {
        r.presetWaveformProduct.text = "X";
        r.presetWaveformProduct.number = 12;
        r.presetWaveformProduct.present = true;
    };
    const std::vector<CASE> cases = {
        {"default", [](auto &) {}, false, "", "00 00 00 00", "waveformNum: Rounded to the range. (0..32767)"},
        {"own 5, release-only, big-endian",
         [](auto &r) {
             r.waveformNum = 5;
             r.releaseOnlyAEG = 1;
         },
         false, "", "00 05 80 00", nullptr},
        {"own 5, release-only, little-endian",
         [](auto &r) {
             r.waveformNum = 5;
             r.releaseOnlyAEG = 1;
         },
         true, "", "05 00 80 00", nullptr},
        {"preset of X for X", presetX, false, "X", "00 0C 40 00", nullptr},
        {"preset of X for any product", presetX, false, "", "00 0C 40 00", nullptr},
        {"preset number 40000",
         [&](auto &r) {
             presetX(r);
             r.presetWaveformProduct.number = 40000;
         },
         false, "X", "7F FF 40 00", "presetWaveformProduct: Rounded to the range. (0..32767)"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        OSCILLATOR_BLOCK_DRAVO block;
        c.set(block.GetData());
        UVF_BINARY_SETTING setting = Setting(c.little);
        setting.product = c.product;
        messenger.clear();
        EXPECT_EQ(DravoBlocksRecord(block, setting), c.expected);
        EXPECT_EQ(Texts(messenger, 0x10B00),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // A preset waveform of another product (letter case counts): no byte
    // can stand for it; the block reports it when writing.
    for (const char *product : {"Y", "x"}) {
        SCOPED_TRACE(product);
        OSCILLATOR_BLOCK_DRAVO block;
        presetX(block.GetData());
        UVF_BINARY_SETTING setting = Setting();
        setting.product = product;
        EXPECT_EQ(block.GetWaveformType(product), 2);
        EXPECT_EQ(block.GetPresetWaveformNum(product), 0xFFFFFFFFu);
        messenger.clear();
        std::ostringstream out;
        EXPECT_EQ(block.MakeBin(out, setting), 0u);
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, "presetWaveformProduct: Unknown product."));
    }
    OSCILLATOR_BLOCK_DRAVO block;
    presetX(block.GetData());
    EXPECT_EQ(block.GetPresetWaveformNum("X"), 12u);
    EXPECT_EQ(block.GetPresetWaveformNum(""), 12u);
}

TEST_F(DravoBlocks, OscillatorVoiceFile)
{
    OSCILLATOR_BLOCK_DRAVO block;
    ASSERT_TRUE(ReadNode(block, "<oscillatorBlock><waveformFile> w/0 </waveformFile><waveformNum>3</waveformNum>"
                                "</oscillatorBlock>",
                         "oscillatorBlock"));
    EXPECT_EQ(block.GetData().waveformFilePath, "w/0");
    const std::string written = WriteNode(block);
    EXPECT_NE(written.find("xsi:type=\"uvf:OSCILLATOR_BLOCK_DRAVO\""), std::string::npos);
    EXPECT_TRUE(InOrder(written, {"<waveformFilePath>w/0<", "<waveformNum>3<", "<releaseOnlyAEG>OFF<"}));
    EXPECT_EQ(written.find("<waveformFile>"), std::string::npos);
    EXPECT_EQ(written.find("presetWaveformProduct"), std::string::npos);

    // The product's present mark takes no part in equality.
    UVF_OSCILLATOR_BLOCK_DRAVO a;
    UVF_OSCILLATOR_BLOCK_DRAVO b;
    b.presetWaveformProduct.present = true;
    EXPECT_TRUE(a == b);
    b.releaseOnlyAEG = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == UVF_OSCILLATOR_BLOCK_ORGAN_FLUTE());
}

// --- filter (the family's, over the type's descriptor) ------------------------------------------------

TEST_F(DravoBlocks, FilterRecord)
{
    FILTER_BLOCK_DRAVO block;
    messenger.clear();
    const std::string twenty = "10 20 5D C0 30 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF";
    EXPECT_EQ(DravoBlocksRecord(block, Setting()),
              "00 00 00 00 80 80 80 80 80 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF "
              "0F FF FF 00 FF FF 00 F0 " +
                  twenty + " " + twenty);
    EXPECT_EQ(Texts(messenger, 0x11100),
              (std::vector<std::string>{Rounded("dcfCutoff", "0..24000"), Rounded("dcf2Cutoff", "0..24000")}));
    UVF_BINARY_SETTING soft = Setting();
    soft.binType = BIN_TYPE_SOFT_SYNTH;
    const std::string record = DravoBlocksRecord(block, soft);
    EXPECT_EQ(ByteAt(record, 40), "00");
    EXPECT_EQ(ByteAt(record, 60), "00");
    const std::string written = WriteNode(block);
    EXPECT_NE(written.find("xsi:type=\"uvf:FILTER_BLOCK_DRAVO\""), std::string::npos);
    EXPECT_NE(written.find("<dcfFilterType>THRU</dcfFilterType>"), std::string::npos);
    EXPECT_FALSE(block.GetData() == UVF_FILTER_BLOCK_ORGAN_FLUTE());
}

// --- the LFO slot --------------------------------------------------------------------------------

TEST_F(DravoBlocks, TheLfoSlotHoldsThePlainBlock)
{
    BLOCK_COMPOSITION_DRAVO composition(true);
    ASSERT_TRUE(composition.HasBlock(BLOCK_KIND::LFO));
    EXPECT_EQ(composition.GetBlock(BLOCK_KIND::LFO)->GetUVFType(), typeid(UVF_LFO_BLOCK));
    EXPECT_EQ(composition.GetBlock(BLOCK_KIND::LFO)->GetBinByteSize(Setting()), 0u);
    EXPECT_EQ(WriteNode(composition).find("lfoBlock"), std::string::npos);
    // 4 + 12 + 4 + 0 + 8 + 16 + 80 bytes, the EQ block writing none.
    EXPECT_EQ(composition.GetBinByteSize(Setting()), 124u);
    const auto &trigger = composition.TrgBlock<UVF_TRIGGER_BLOCK_DRAVO>();
    EXPECT_EQ(typeid(trigger), typeid(UVF_TRIGGER_BLOCK_DRAVO));

    // A copy keeps every block; an "lfoBlock" in a file ends the read.
    BLOCK_COMPOSITION_FACTORY_DERIVED<BLOCK_COMPOSITION_DRAVO> factory;
    std::unique_ptr<BLOCK_COMPOSITION> copy(factory.CreateCopy(composition));
    EXPECT_TRUE(dynamic_cast<BLOCK_COMPOSITION_DRAVO *>(copy.get()));
    EXPECT_TRUE(*copy == composition);
    std::unique_ptr<BLOCK_COMPOSITION> read(factory.Create(false));
    EXPECT_FALSE(ReadNode(*read, "<blockComposition><lfoBlock><frequency>1</frequency></lfoBlock></blockComposition>",
                          "blockComposition"));
    std::unique_ptr<BLOCK_COMPOSITION> pitchOnly(factory.Create(false));
    ASSERT_TRUE(ReadNode(*pitchOnly,
                         "<blockComposition><pitchBlock xsi:type=\"uvf:PITCH_BLOCK_DRAVO\"><tuneCoarse>2</tuneCoarse>"
                         "</pitchBlock></blockComposition>",
                         "blockComposition"));
    EXPECT_EQ(pitchOnly->PitBlock<UVF_PITCH_BLOCK_DRAVO>().tuneCoarse, 2);
    EXPECT_EQ(pitchOnly->GetBinByteSize(Setting()), 8u);
}

// --- element bank ----------------------------------------------------------------------------------

TEST_F(DravoBlocks, NewBankRecord)
{
    ELEMENT_BANK_DRAVO bank;
    messenger.clear();
    for (bool little : {false, true}) {
        EXPECT_EQ(DravoBlocksRecord(bank, Setting(little)),
                  "7F 00 7F 01 00 00 00 00 0A 0A 3C 7F 00 7F 00 7F 80 64 7F 00 7F 00 7F FF FF 7F 00 7F 00 7F 00 00 "
                  "00 00 00 00");
    }
    EXPECT_TRUE(messenger.texts().empty());
    // A disabled bank writes nothing and keeps its table number.
    bank.GetData().bankEnable = 0;
    bank.SetPackagedTableNumber(5);
    std::ostringstream out;
    EXPECT_EQ(bank.MakeBin(out, Setting()), 0u);
    EXPECT_EQ(bank.GetBinByteSize(Setting()), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(bank.GetAssignedPackagedTableNumber(), 5u);
    EXPECT_NE(WriteNode(bank).find("<bankEnable>OFF</bankEnable>"), std::string::npos);
    bank.GetData().bankEnable = 1;
    EXPECT_EQ(WriteNode(bank).find("bankEnable"), std::string::npos);
}

TEST_F(DravoBlocks, BankRecordFields)
{
    using S = UVF_DRAVO_BANK_SETUP;
    struct CASE {
        const char *what;
        std::function<void(UVF_ELEMENT_BANK_DRAVO &)> set;
        std::size_t byte;
        const char *value;
        std::vector<std::string> messages;
    };
    const auto setup = [](std::int32_t S::*field, std::int32_t value) {
        return [field, value](UVF_ELEMENT_BANK_DRAVO &r) { r.dravoBankSetup.*field = value; };
    };
    const std::vector<CASE> cases = {
        {"time 4", setup(&S::aeg2ndReleaseTime, 4), 12, "00", {}},
        {"time 5", setup(&S::aeg2ndReleaseTime, 5), 12, "01", {}},
        {"time 15", setup(&S::aeg2ndReleaseTime, 15), 12, "02", {}},
        {"time 2554", setup(&S::extFadeInTime, 2554), 31, "FF", {}},
        {"time 2555", setup(&S::extFadeInTime, 2555), 31, "FF", {Rounded("extFadeInTime", "0..255")}},
        {"time -4", setup(&S::headCrossfadeTime, -4), 9, "00", {}},
        {"time -5", setup(&S::headCrossfadeTime, -5), 9, "00", {Rounded("headCrossfadeTime", "0..255")}},
        {"phase 90", setup(&S::lfoExtDvPitchPhaseDelay, 90), 33, "40", {}},
        {"phase 180", setup(&S::lfoExtDvPitchPhaseDelay, 180), 33, "80", {}},
        {"phase 359", setup(&S::lfoExtDvPitchPhaseDelay, 359), 33, "FF", {}},
        {"phase 360", setup(&S::lfoExtDvPitchPhaseDelay, 360), 33, "00", {}},
        {"phase 450", setup(&S::lfoExtDvPitchPhaseDelay, 450), 33, "40", {}},
        {"phase -90", setup(&S::lfoExtDvPitchPhaseDelay, -90), 33, "00",
         {Rounded("lfoExtDvPitchPhaseDelay", "0..255")}},
        {"depth rate 0.5", [](auto &r) { r.dravoBankSetup.lfoExtDvPitchDepthRate = 0.5; }, 34, "32", {}},
        {"depth rate 1.2", [](auto &r) { r.dravoBankSetup.lfoExtDvPitchDepthRate = 1.2; }, 34, "64",
         {Rounded("lfoExtDvPitchDepthRate", "0..100")}},
        {"max depth 255.4", [](auto &r) { r.dravoBankSetup.lfoDvMaxPitchDepth = 255.4; }, 17, "FF", {}},
        {"max depth 255.5", [](auto &r) { r.dravoBankSetup.lfoDvMaxPitchDepth = 255.5; }, 17, "FF",
         {Rounded("lfoDvMaxPitchDepth", "0..255")}},
        {"max depth -0.4", [](auto &r) { r.dravoBankSetup.lfoDvMaxPitchDepth = -0.4; }, 17, "00", {}},
        {"slope 200", setup(&S::lfoDvAmplitudeSlope, 200), 4, "7F", {Rounded("lfoDvAmplitudeSlope", "-128..127")}},
        {"slope -1", setup(&S::lfoDvAmplitudeSlope, -1), 4, "FF", {}},
        {"pitch offset -129", setup(&S::lfoDvPitchOffset, -129), 7, "80", {Rounded("lfoDvPitchOffset", "-128..127")}},
        {"amplitude sens 256", setup(&S::lfoDvAmplitudeSens, 256), 16, "FF", {Rounded("lfoDvAmplitudeSens", "0..255")}},
        {"rate 128 masked", [](auto &r) { r.dravoBankSetup.aeg1stReleaseRate = 128; }, 11, "00", {}},
        {"rate 200 masked", [](auto &r) { r.dravoBankSetup.aeg3rdReleaseRateNTL = 200; }, 29, "48", {}},
        {"centre note -1 masked", [](auto &r) { r.dravoBankSetup.headCrossfadeCenterNote = -1; }, 10, "7F", {}},
        {"sub-ID 7", [](auto &r) { r.dravoBankSetup.BTAegSubID2 = 7; }, 24, "07", {}},
        {"switches", [](auto &r) { r.dravoBankSetup.ignoreCrossfadeStartAtVibratoRestart = 1; }, 32, "02", {}},
        {"tail switch", [](auto &r) { r.dravoBankSetup.ignoreTailAtThisNote = 1; }, 32, "01", {}},
        {"velocity low 0", [](auto &r) { r.velocityLimitLo = 0; }, 3, "01", {Rounded("velocityLimitLo", "1..127")}},
        {"note low -1", [](auto &r) { r.noteLimitLo = -1; }, 1, "00", {Rounded("noteLimitLo", "0..127")}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        ELEMENT_BANK_DRAVO bank;
        c.set(bank.GetData());
        messenger.clear();
        EXPECT_EQ(ByteAt(DravoBlocksRecord(bank, Setting()), c.byte), c.value);
        EXPECT_EQ(Texts(messenger, 0x10800), c.messages);
    }
    // A high velocity below the low one is written as it stands.
    ELEMENT_BANK_DRAVO bank;
    bank.GetData().velocityLimitHi = 10;
    bank.GetData().velocityLimitLo = 20;
    EXPECT_EQ(DravoBlocksRecord(bank, Setting()).substr(6, 5), "0A 14");
    // Several clamps report in the record's test order.
    ELEMENT_BANK_DRAVO many;
    many.GetData().noteLimitHi = 200;
    many.GetData().dravoBankSetup.lfoDvMaxPitchDepth = 300.0;
    many.GetData().dravoBankSetup.aeg3rdReleaseTimeBT = -10;
    many.GetData().dravoBankSetup.lfoDvPitchSlope = 300;
    messenger.clear();
    DravoBlocksRecord(many, Setting());
    EXPECT_EQ(Texts(messenger, 0x10800),
              (std::vector<std::string>{Rounded("noteLimitHi", "0..127"), Rounded("aeg3rdReleaseTimeBT", "0..255"),
                                        Rounded("lfoDvPitchSlope", "-128..127"),
                                        Rounded("lfoDvMaxPitchDepth", "0..255")}));
}

TEST_F(DravoBlocks, BankCompositionFollowsTheRecordAndTakesTableNumbers)
{
    ELEMENT_BANK_DRAVO bank;
    bank.CreatePitBlock();
    bank.CreateAmpBlock();
    auto &amp = const_cast<UVF_AMPLITUDE_BLOCK_DRAVO &>(bank.Composition().AmpBlock<UVF_AMPLITUDE_BLOCK_DRAVO>());
    amp.touchCurveTable = DataTable(2);
    for (bool sizing : {true, false}) {
        SCOPED_TRACE(sizing ? "sizing" : "writing");
        bank.SetPackagedTableNumber(3);
        std::ostringstream out;
        const unsigned size = sizing ? bank.GetBinByteSize(Setting()) : bank.MakeBin(out, Setting());
        EXPECT_EQ(size, 36u + 8u + 16u);
        EXPECT_EQ(bank.GetAssignedPackagedTableNumber(), 4u);
        if (!sizing) {  // the pitch block right after the 36 bytes, then the amplitude with table 3
            EXPECT_EQ(Hex(out.str().substr(36)),
                      "00 00 FF FF 3C 00 00 00 00 00 FF FF FF FF 00 03 FF FF FF FF F0 F0 00 FF");
        }
    }
}

TEST_F(DravoBlocks, BankVoiceFile)
{
    ELEMENT_BANK_DRAVO bank;
    messenger.clear();
    ASSERT_TRUE(ReadNode(bank,
                         "<elementBank xsi:type=\"uvf:ELEMENT_BANK_DRAVO\" number=\"3\"><noteLimitHi>C5</noteLimitHi>"
                         "<velocityLimitLo>20</velocityLimitLo><dravoBankSetup>"
                         "<aeg1stReleaseRate>300</aeg1stReleaseRate><lfoDvAmplitudeSense>90</lfoDvAmplitudeSense>"
                         "<vibratoCrossfadeDelayEnable>ON</vibratoCrossfadeDelayEnable>"
                         "<tailEnable>OFF</tailEnable><unknownKey>5</unknownKey>"
                         "<headCrossfadeCenterNote>nonsense</headCrossfadeCenterNote>"
                         "<lfoExtDvPitchDepthRate>0.5</lfoExtDvPitchDepthRate>"
                         "</dravoBankSetup><blockComposition><pitchBlock><tuneCoarse>1</tuneCoarse></pitchBlock>"
                         "</blockComposition></elementBank>",
                         "elementBank"));
    EXPECT_TRUE(messenger.texts().empty());
    const UVF_ELEMENT_BANK_DRAVO &r = bank.GetData();
    EXPECT_EQ(r.number, 3u);
    EXPECT_EQ(r.noteLimitHi.value, 84);
    EXPECT_EQ(r.velocityLimitLo, 20);
    const UVF_DRAVO_BANK_SETUP &s = r.dravoBankSetup;
    EXPECT_EQ(s.aeg1stReleaseRate, 44);
    EXPECT_EQ(s.lfoDvAmplitudeSens, 90);
    EXPECT_FALSE(bool(s.ignoreCrossfadeStartAtVibratoRestart));
    EXPECT_TRUE(bool(s.ignoreTailAtThisNote));
    EXPECT_EQ(s.headCrossfadeCenterNote.value, -1);
    EXPECT_EQ(s.lfoExtDvPitchDepthRate, 0.5);
    EXPECT_TRUE(bank.Composition().HasBlock(BLOCK_KIND::PIT));
    const std::string record = DravoBlocksRecord(bank, Setting());
    EXPECT_EQ(ByteAt(record, 11), "2C");
    EXPECT_EQ(ByteAt(record, 10), "7F");
    EXPECT_EQ(ByteAt(record, 32), "01");
    // (The note writer has no text for -1: a note name from here on.)
    bank.GetData().dravoBankSetup.headCrossfadeCenterNote = 62;

    // Written back under the main names only, in field order, the
    // composition last.
    const std::string written = WriteNode(bank);
    EXPECT_NE(written.find("xsi:type=\"uvf:ELEMENT_BANK_DRAVO\""), std::string::npos);
    for (const char *old : {"lfoDvAmplitudeSense", "vibratoCrossfadeDelayEnable", "tailEnable", "unknownKey"})
        EXPECT_EQ(written.find(old), std::string::npos) << old;
    EXPECT_TRUE(InOrder(
        written, {"<noteLimitHi>C5<", "<noteLimitLo>", "<velocityLimitHi>127<", "<velocityLimitLo>20<",
                  "<dravoBankSetup>", "<lfoDvAmplitudeSlope>0<", "<headCrossfadeCenterNote>D3<",
                  "<aeg1stReleaseRate>44<", "<lfoDvAmplitudeSens>90<", "<lfoDvMaxPitchDepth>", "<BTAegSubID1>255<",
                  "<ignoreCrossfadeStartAtVibratoRestart>OFF<", "<ignoreTailAtThisNote>ON<",
                  "<lfoExtDvPitchDepthRate>0.500000<", "<extFadeInTime>0<", "</dravoBankSetup>",
                  "<blockComposition>"}));
    ELEMENT_BANK_DRAVO again;
    ASSERT_TRUE(ReadNode(again, written, "elementBank"));
    EXPECT_TRUE(again == bank);

    // The number is read whole, never cut to 16 bits (70000 is no 4464):
    // the element then refuses a number above 254.
    ELEMENT_BANK_DRAVO far;
    ASSERT_TRUE(ReadNode(far, "<elementBank number=\"70000\"><dravoBankSetup><extFadeInTime>1</extFadeInTime>"
                              "</dravoBankSetup></elementBank>",
                         "elementBank"));
    EXPECT_EQ(far.GetData().number, 70000u);
    VOICE_ELEMENT_DRAVO element;
    EXPECT_FALSE(ReadNode(element,
                          "<voiceElement number=\"0\"><elementBank number=\"70000\"><dravoBankSetup>"
                          "<extFadeInTime>1</extFadeInTime></dravoBankSetup></elementBank></voiceElement>",
                          "voiceElement"));
    for (unsigned slot = 0; slot < VOICE_ELEMENT::BANK_SLOTS; ++slot)
        EXPECT_FALSE(element.HasElementBank(slot)) << slot;
}

TEST_F(DravoBlocks, BankReadingFailures)
{
    struct CASE {
        const char *setup;
        bool throws;
        const char *message;
    };
    const std::vector<CASE> cases = {
        {"", false, nullptr},  // a section without a child fails the bank
        {"<lfoDvMaxPitchDepth>deep</lfoDvMaxPitchDepth>", true, "lfoDvMaxPitchDepth: Invalid value."},
        {"<extFadeInTime>99999999999</extFadeInTime>", true, "extFadeInTime: Out of range."},
        {"<lfoDvAmplitudeSense>x</lfoDvAmplitudeSense>", true, "lfoDvAmplitudeSense: Invalid value."},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.setup);
        ELEMENT_BANK_DRAVO bank;
        messenger.clear();
        const std::string xml =
            std::string("<elementBank number=\"0\"><dravoBankSetup>") + c.setup + "</dravoBankSetup></elementBank>";
        if (c.throws) {
            EXPECT_ANY_THROW(ReadNode(bank, xml, "elementBank"));
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10800, c.message));
        } else {
            EXPECT_FALSE(ReadNode(bank, xml, "elementBank"));
        }
    }
}

TEST_F(DravoBlocks, BankRecordsCompareAndCopy)
{
    UVF_ELEMENT_BANK_DRAVO a;
    UVF_ELEMENT_BANK_DRAVO b;
    b.number = 9;
    EXPECT_TRUE(a == b);
    b.dravoBankSetup.extFadeInStartTime = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.dravoBankSetup.lfoDvMaxPitchDepth = -0.0;
    a.dravoBankSetup.lfoDvMaxPitchDepth = 0.0;
    EXPECT_TRUE(a == b);
    b.dravoBankSetup.ignoreTailAtThisNote = 2;
    a.dravoBankSetup.ignoreTailAtThisNote = 1;
    EXPECT_TRUE(a == b);
    b.bankEnable = 0;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.compare(UVF_ELEMENT_BANK_ORGAN_FLUTE()));

    ELEMENT_BANK_DRAVO source;
    source.GetData().number = 7;
    source.GetData().dravoBankSetup.BTAegSubID1 = 3;
    source.CreateTrgBlock();
    ELEMENT_BANK_FACTORY_DERIVED<ELEMENT_BANK_DRAVO> factory;
    std::unique_ptr<ELEMENT_BANK> copy(factory.CreateCopy(source));
    ASSERT_TRUE(dynamic_cast<ELEMENT_BANK_DRAVO *>(copy.get()));
    EXPECT_TRUE(copy->GetData() == source.GetData());
    EXPECT_EQ(copy->GetData().number, 7u);
    EXPECT_TRUE(*copy == source);
}
