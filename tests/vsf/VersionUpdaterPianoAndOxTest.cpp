// The version updater's work for the natural-piano and organ-instrument
// absolute voices, on hand-written files read through the factory: the
// piano's step to 1.4 (the common's key-on-time key-off table copied into
// every trigger block of its elements and banks, sensitivity 100), both
// types' sign change of the insertion volumes before 1.7, and the file
// written back at 1.10 reading back without a second change.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "vsf/support/TreeHelpers.h"
#include "vsf/support/UpdatedFileChecks.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

const char *const kKeyOnTable = "<keyOnTimeToKeyOffLevelTable number=\"3\"><name>curve</name>"
                                "<bp><index>0</index><value>-20</value></bp>"
                                "<bp><index>127</index><value>10</value></bp>"
                                "</keyOnTimeToKeyOffLevelTable>";

// A voice of `type` with element 0 (own trigger, sens 40), element 1 without
// a trigger block in its file but with banks 0 and 4 (bank 4 with a
// trigger), and the common's insertion volumes.
std::string VersionUpdaterPianoAndOxFile(const std::string &type, const char *version, const char *input, const char *output)
{
    const std::string trigger = "<triggerBlock xsi:type=\"uvf:TRIGGER_BLOCK_" + type +
                                "\"><keyOffTimeToLevelTable number=\"0\"><presetTable>2</presetTable><sens>40</sens>"
                                "</keyOffTimeToLevelTable></triggerBlock>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:xsi=\"x\" xmlns:uvf=\"u\" version=\"" +
           std::string(version) + "\"><voiceType>" + type + "</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_" +
           type + "\"><voiceElement number=\"0\"><blockComposition>" + trigger +
           "</blockComposition></voiceElement><voiceElement number=\"1\"><triggerBankEnable>ON</triggerBankEnable>"
           "<elementBank number=\"0\"><blockComposition></blockComposition></elementBank>"
           "<elementBank number=\"4\"><blockComposition>" +
           trigger + "</blockComposition></elementBank></voiceElement><insertionInputVolume>" + input +
           "</insertionInputVolume><insertionOutputVolume>" + output + "</insertionOutputVolume>" +
           (type == "NATURAL_PIANO" ? std::string("<naturalPianoSetup>") + kKeyOnTable + "</naturalPianoSetup>" : "") +
           "</voiceCommon></uvf:voiceData>";
}

template <class VOICE>
std::pair<double, double> Volumes(const VOICEDATA &voice)
{
    const auto &typed = dynamic_cast<const VOICE &>(voice);
    return {typed.VoiceCommon().insertionInputVolume.value, typed.VoiceCommon().insertionOutputVolume.value};
}

const UVF_TABLE_SENS &VersionUpdaterPianoAndOxTable(const BLOCK_COMPOSITION &composition)
{
    return composition.BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(BLOCK_KIND::TRG).keyOffTimeToLevelTable;
}

class VersionUpdaterPianoAndOx : public VoiceFileTest {};

}  // namespace

TEST_F(VersionUpdaterPianoAndOx, PianoFilesBefore1_4TakeTheCommonsTableIntoEveryTrigger)
{
    struct CASE {
        const char *version;
        bool moved;
    };
    for (const CASE &c : {CASE{"1.3", true}, CASE{"1.2", true}, CASE{"1.4", false}, CASE{"1.10", false}}) {
        SCOPED_TRACE(c.version);
        const auto voice = Read(VersionUpdaterPianoAndOxFile("NATURAL_PIANO", c.version, "0", "0"));
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(TestSupport::dynamicType(*voice), typeid(VOICEDATA_NATURAL_PIANO));
        const auto &piano = static_cast<const VOICEDATA_NATURAL_PIANO &>(*voice);
        const UVF_TABLE &source = piano.VoiceCommon().naturalPianoSetup.keyOnTimeToKeyOffLevelTable;
        ASSERT_EQ(source.kind, UVF_TABLE::KIND_BREAK_POINT);
        const VOICE_ELEMENT &e0 = *piano.GetpVcCmn()->GetpVcElm(0);
        const VOICE_ELEMENT &e1 = *piano.GetpVcCmn()->GetpVcElm(1);
        for (const BLOCK_COMPOSITION *composition : {&e0.Composition(), &e1.GetpElmBnk(4)->Composition()}) {
            const UVF_TABLE_SENS &table = VersionUpdaterPianoAndOxTable(*composition);
            if (c.moved) {
                EXPECT_TRUE(static_cast<const UVF_TABLE &>(table) == source);
                EXPECT_EQ(table.number, 3);
                EXPECT_EQ(table.name, "curve");
                EXPECT_EQ(table.sens, 100);
            } else {
                EXPECT_EQ(table.PresetNumber(), 2);
                EXPECT_EQ(table.sens, 40);
            }
        }
        // A bank read without a trigger block does not get one.
        EXPECT_FALSE(e1.GetpElmBnk(0)->Composition().HasBlock(BLOCK_KIND::TRG));
    }
}

TEST_F(VersionUpdaterPianoAndOx, InsertionVolumesOfFilesBefore1_7ChangeSign)
{
    for (const char *version : {"1.3", "1.6", "1.7", "1.10"}) {
        const bool negated = std::string(version) == "1.3" || std::string(version) == "1.6";
        SCOPED_TRACE(version);
        const auto piano = Read(VersionUpdaterPianoAndOxFile("NATURAL_PIANO", version, "-6.0", "3.5"));
        const auto ox = Read(VersionUpdaterPianoAndOxFile("OX_ABSOLUTE_VOICE", version, "-6.0", "3.5"));
        ASSERT_NE(piano, nullptr);
        ASSERT_NE(ox, nullptr);
        const auto expected = negated ? std::make_pair(6.0, -3.5) : std::make_pair(-6.0, 3.5);
        EXPECT_EQ(Volumes<VOICEDATA_NATURAL_PIANO>(*piano), expected);
        EXPECT_EQ(Volumes<VOICEDATA_OX_ABSOLUTE_VOICE>(*ox), expected);
        EXPECT_EQ(piano->GetData().version, "1.10");
    }
}

TEST_F(VersionUpdaterPianoAndOx, WrittenBackAt1_10WithoutASecondChange)
{
    for (const char *type : {"NATURAL_PIANO", "OX_ABSOLUTE_VOICE"}) {
        SCOPED_TRACE(type);
        const auto voice = Read(VersionUpdaterPianoAndOxFile(type, "1.3", "-6", "3"));
        ASSERT_NE(voice, nullptr);
        std::ostringstream out;
        voice->Output(out);
        const std::string written = out.str();
        EXPECT_NE(written.find("version=\"1.10\""), std::string::npos);
        const auto again = Read(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(TestSupport::dynamicType(*again), TestSupport::dynamicType(*voice));
        ExpectSameFileAndBytes(*voice, *again, written);
    }
}

TEST_F(VersionUpdaterPianoAndOx, EachClassRegistersItsSteps)
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    EXPECT_EQ(RegisteredSteps(VOICEDATA_NATURAL_PIANO(factory)), (std::vector<STEP>{STEP::TO_1_4, STEP::TO_1_7}));
    EXPECT_EQ(RegisteredSteps(VOICEDATA_OX_ABSOLUTE_VOICE(factory)), std::vector<STEP>{STEP::TO_1_7});
}
