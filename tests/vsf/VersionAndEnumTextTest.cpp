// Voice-file versions, binary settings and the enumeration texts.

#include "vsf/support/RecordingMessenger.h"
#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_version.h"

#include <gtest/gtest.h>

#include <set>

using namespace VSF;
using VsfTest::RecordingMessenger;

namespace {

TEST(UvfVersion, NamedVersionsAndOrder)
{
    EXPECT_EQ(1, UVF_VERSION::LatestVersion().major);
    EXPECT_EQ(10, UVF_VERSION::LatestVersion().minor);
    EXPECT_LT(UVF_VERSION::Version1_9(), UVF_VERSION::LatestVersion());
    EXPECT_LT(UVF_VERSION::LatestVersion(), UVF_VERSION::UndefinedVersion());
    EXPECT_LT(UVF_VERSION::Version0_1(), UVF_VERSION::Version1_1());
    EXPECT_EQ(&UVF_VERSION::Version1_3(), &UVF_VERSION::Version1_3());
    EXPECT_EQ(&UVF_BINARY_VERSION::Version1_2(), &UVF_BINARY_VERSION::LatestVersion());
    EXPECT_LT(UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0());
    EXPECT_EQ(50, UVF_BINARY_VERSION::Version0_50().minor);
    const UVF_BINARY_SETTING setting;
    EXPECT_EQ(BIN_TYPE_TGM2, setting.binType);
    EXPECT_FALSE(setting.IsLittleEndian());
    EXPECT_EQ(UVF_BINARY_VERSION::LatestVersion(), setting.version);
}

TEST(UvfVersion, TextToValue)
{
    RecordingMessenger log;
    struct Case { const char *text; int major, minor; } cases[] = {
        {"1.10", 1, 10}, {"1.2", 1, 2}, {"1.02", 1, 2}, {"0.1", 0, 1}, {"0.01", 0, 1},
        {"1.9.3", 1, 9}, {" 1. 7", 1, 7}, {"1.70000", 1, 70000 & 0xFFFF},
    };
    for (const Case &c : cases) {
        const UVF_VERSION v = LIB::ConvertStringToUvfVersion(c.text);
        EXPECT_EQ(c.major, v.major) << c.text;
        EXPECT_EQ(c.minor, v.minor) << c.text;
    }
    EXPECT_TRUE(log.messages().empty());
    EXPECT_GT(LIB::ConvertStringToUvfVersion("1.10"), LIB::ConvertStringToUvfVersion("1.9"));
    EXPECT_EQ("0.1", LIB::ConvertUvfVersionToString(LIB::ConvertStringToUvfVersion("0.01")));
    EXPECT_EQ("1.10", LIB::ConvertUvfVersionToString(UVF_VERSION::LatestVersion()));
    EXPECT_EQ("65535.65535", LIB::ConvertUvfVersionToString(UVF_VERSION::UndefinedVersion()));
}

TEST(UvfVersion, TextsThatAreNoVersionGiveTheUndefinedVersion)
{
    struct Case { const char *text; const char *message; } cases[] = {
        {"1.x", "version: Invalid argument."},
        {"", "version: Invalid argument."},
        {"1", "version: Invalid argument."},  // no "." at all
        {"1.99999999999", "version: Out of range."},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        EXPECT_EQ(UVF_VERSION::UndefinedVersion(), LIB::ConvertStringToUvfVersion(c.text)) << c.text;
        EXPECT_EQ((std::vector<std::string>{c.message}), log.texts()) << c.text;
        ASSERT_EQ(1u, log.messages().size());
        EXPECT_EQ(3, log.messages()[0].level);
        EXPECT_EQ(0x10100u, log.messages()[0].code);
    }
}

TEST(EnumText, VoiceTypes)
{
    EXPECT_EQ(VOICE_TYPE_UNIVERSAL, uvf_ConvertVoiceTypeToNum("UNIVERSAL"));
    EXPECT_EQ(VOICE_TYPE_WG_WP, uvf_ConvertVoiceTypeToNum("WG_WP"));
    EXPECT_EQ(0, uvf_ConvertVoiceTypeToNum("wg_wp"));
    EXPECT_EQ(0, uvf_ConvertVoiceTypeToNum("DRUM_KIT "));
    EXPECT_EQ("DRUM_KIT", uvf_ConvertNumToVoiceType(VOICE_TYPE_DRUM_KIT));
    EXPECT_EQ("UNIVERSAL", uvf_ConvertNumToVoiceType(static_cast<UVF_VOICE_TYPE>(13)));
    EXPECT_EQ(13u, tVoiceType.Size());
}

TEST(EnumText, EveryTableRoundTripsAndHasUniqueTexts)
{
    const UVF_TEXT_TABLE *tables[] = {&tVoiceType, &tSustainMode, &tLfoWaveType, &tFilterType, &tNANDFlashType,
                                      &tPositionType, &tWavePlacement, &tWaveType, &tChipType, &tNote};
    const std::size_t sizes[] = {13, 4, 10, 22, 3, 5, 2, 7, 5, 128};
    for (std::size_t t = 0; t < std::size(tables); ++t) {
        const UVF_TEXT_TABLE &table = *tables[t];
        ASSERT_EQ(sizes[t], table.Size());
        std::set<std::string> seen;
        for (std::size_t i = 0; i < table.Size(); ++i) {
            EXPECT_EQ(static_cast<std::int32_t>(i), table[i].number);
            EXPECT_TRUE(seen.insert(table[i].text).second) << table[i].text;
            EXPECT_EQ(static_cast<std::int32_t>(i), table.Find(*table.Text(i)));
        }
    }
}

TEST(EnumText, FilterTypes)
{
    EXPECT_EQ(0, uvf_ConvertFilterTypeToNum("NO_SUCH_FILTER"));
    EXPECT_EQ(0, uvf_ConvertFilterTypeToNum(""));
    EXPECT_EQ("THRU", uvf_ConvertNumToFilterType(static_cast<UVF_FILTER_TYPE>(99)));
    EXPECT_EQ("THRU", uvf_ConvertNumToFilterType(static_cast<UVF_FILTER_TYPE>(-1)));
    const std::pair<int, const char *> fixed[] = {
        {1, "LPF"}, {2, "LPF6"}, {3, "HPF"}, {4, "HPF6"}, {5, "BPF"}, {9, "BEF(KZ2)"}, {10, "PEAK_DIP(KZ2)"},
        {11, "BPF_PEAKLVL0(KZ2)"}, {14, "LPF_6DBOCT(KZ2)"}, {15, "HPF_6DBOCT(KZ2)"}, {16, "HPF_QX(KZ2)"},
        {19, "BPF(KZ3)"}, {20, "LPF_6DBOCT(KZ3)"}, {21, "HPF_6DBOCT(KZ3)"}};
    for (const auto &[number, text] : fixed) {
        EXPECT_EQ(number, uvf_ConvertFilterTypeToNum(text));
        EXPECT_EQ(text, uvf_ConvertNumToFilterType(static_cast<UVF_FILTER_TYPE>(number)));
    }
    // The seven types without an established text still read back.
    for (int number : {6, 7, 8, 12, 13, 17, 18}) {
        const std::string &text = uvf_ConvertNumToFilterType(static_cast<UVF_FILTER_TYPE>(number));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(number, uvf_ConvertFilterTypeToNum(text)) << text;
    }
}

TEST(EnumText, LfoWaveTypesAndOlderTexts)
{
    EXPECT_EQ(6, uvf_ConvertLfoWaveTypeToNum_v110("SAW(TGM1)"));
    EXPECT_EQ(9, uvf_ConvertLfoWaveTypeToNum_v110("RND(TGM1)"));
    EXPECT_EQ(0, uvf_ConvertLfoWaveTypeToNum("SAW(TGM1)"));
    EXPECT_EQ(6, uvf_ConvertLfoWaveTypeToNum_v110("SAW(KZ1)"));
    EXPECT_EQ(5, uvf_ConvertLfoWaveTypeToNum("SAMPLE_WAVE"));
    EXPECT_EQ("SAMPLE_WAVE", uvf_ConvertNumToLfoWaveType(LFO_WAVE_SAMPLE_WAVE));
    EXPECT_EQ("SAW", uvf_ConvertNumToLfoWaveType(static_cast<UVF_LFO_WAVE_TYPE>(10)));
}

TEST(EnumText, SmallTables)
{
    EXPECT_EQ(SUS_MODE_NOTE_OFF_PENDED, uvf_ConvertSustainModeToNum("NOTE_OFF_PENDED"));
    EXPECT_EQ("SUSTAIN_RATE", uvf_ConvertNumToSustainMode(static_cast<UVF_SUS_MODE>(4)));
    EXPECT_EQ(NAND_FLASH_STREAM, uvf_ConvertNANDFlashTypeToNum("STREAM"));
    EXPECT_EQ("NOT_USE", uvf_ConvertNumToNANDFlashType(static_cast<UVF_NAND_FLASH>(-3)));
    EXPECT_EQ(POSITION_REAR, uvf_ConvertPositionToNum("REAR"));
    EXPECT_EQ("CENTER", uvf_ConvertNumToPosition(POSITION_CENTER));
    EXPECT_EQ(WAVE_PLACEMENT_OFFSET_ADDRESS, uvf_ConvertWavePlacementToNum("OFFSET_ADDRESS"));
    EXPECT_EQ(WAVE_TYPE_LINEAR16_FRAME, uvf_ConvertWaveTypeToNum("LINEAR16_FRAME"));
    EXPECT_EQ("LINEAR8", uvf_ConvertNumToWaveType(static_cast<UVF_WAVE_TYPE>(7)));
    EXPECT_EQ(CHIP_TYPE_TGM3, uvf_ConvertChipTypeToNum("TGM3"));
    EXPECT_EQ(0, uvf_ConvertChipTypeToNum("tgm3"));
}

TEST(EnumText, Notes)
{
    EXPECT_EQ(0, uvf_ConvertNoteToNum("C-2"));
    EXPECT_EQ(1, uvf_ConvertNoteToNum("C#-2"));
    EXPECT_EQ(12, uvf_ConvertNoteToNum("C-1"));
    EXPECT_EQ(24, uvf_ConvertNoteToNum("C0"));
    EXPECT_EQ(60, uvf_ConvertNoteToNum("C3"));
    EXPECT_EQ(127, uvf_ConvertNoteToNum("G8"));
    EXPECT_EQ(-1, uvf_ConvertNoteToNum("H3"));
    EXPECT_EQ(-1, uvf_ConvertNoteToNum("C#9"));
    EXPECT_EQ(-1, uvf_ConvertNoteToNum(""));
    EXPECT_EQ(-1, uvf_ConvertNoteToNum("C3 "));
    EXPECT_EQ("A#3", uvf_ConvertNumToNote(70));
    EXPECT_EQ("", uvf_ConvertNumToNote(128));
    EXPECT_EQ("", uvf_ConvertNumToNote(-1));
}

}  // namespace
