// The keyboard types' work for the version updater: files older than 1.7
// stored both insertion volumes with the opposite sign. Hand-written files
// of every keyboard class (the editable keyboard-legacy one included) read
// through the factory, their records, and the file written back at 1.10.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/UpdatedFileChecks.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

struct KEYBOARD_CLASS {
    const char *type;  // the "uvf:VOICE_COMMON_<type>" suffix
    bool editable;     // written with editable="ON"
    std::type_index voiceClass;
};

const KEYBOARD_CLASS CLASSES[] = {
    {"EKB_NORMAL", false, typeid(VOICEDATA_EKB_NORMAL)},
    {"EKB_LEGACY", false, typeid(VOICEDATA_EKB_LEGACY)},
    {"EKB_LEGACY", true, typeid(VOICEDATA_EKB_LEGACY_EDITABLE)},
};

// One element playing waveform 0, and the common's insertion volumes;
// `version` null leaves the root without a "version" attribute.
std::string KeyboardFile(const KEYBOARD_CLASS &c, const char *version, const char *input, const char *output)
{
    const std::string t = c.type;
    const std::string attribute = version ? std::string(" version=\"") + version + "\"" : std::string();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<uvf:voiceData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:uvf=\"http://www.veltra.com/uvf\"" +
           attribute + "><voiceType>" + t + "</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_" + t + "\"" +
           (c.editable ? " editable=\"ON\"" : "") + "><voiceElement number=\"0\" xsi:type=\"uvf:VOICE_ELEMENT_" + t +
           "\"><blockComposition><oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_" + t +
           "\"><waveformNum>0</waveformNum></oscillatorBlock></blockComposition></voiceElement>"
           "<insertionInputVolume>" + input + "</insertionInputVolume><insertionOutputVolume>" + output +
           "</insertionOutputVolume></voiceCommon></uvf:voiceData>";
}

// (input, output) of a keyboard voice of either descriptor.
std::pair<double, double> InsertionVolumes(const VOICEDATA &voice)
{
    if (const auto *normal = dynamic_cast<const VOICEDATA_EKB_NORMAL *>(&voice))
        return {normal->VoiceCommon().insertionInputVolume.value, normal->VoiceCommon().insertionOutputVolume.value};
    const auto &legacy = dynamic_cast<const VOICEDATA_EKB_LEGACY &>(voice);
    return {legacy.VoiceCommon().insertionInputVolume.value, legacy.VoiceCommon().insertionOutputVolume.value};
}

class VersionUpdaterKeyboard : public VoiceFileTest {};

}  // namespace

TEST_F(VersionUpdaterKeyboard, InsertionVolumesOfFilesBefore1_7ChangeSign)
{
    struct CASE {
        const char *version;
        bool negated;
    };
    const CASE versions[] = {
        {"1.1", true}, {"1.6", true}, {"1.7", false}, {"1.9", false}, {"1.10", false}, {"2.0", false}, {nullptr, false},
    };
    for (const KEYBOARD_CLASS &c : CLASSES) {
        for (const CASE &v : versions) {
            SCOPED_TRACE(std::string(c.type) + (c.editable ? " editable " : " ") + (v.version ? v.version : "(none)"));
            const auto voice = Read(KeyboardFile(c, v.version, "-6.0", "3.5"));
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(std::type_index(TestSupport::dynamicType(*voice)), c.voiceClass);
            const auto volumes = InsertionVolumes(*voice);
            EXPECT_EQ(volumes.first, v.negated ? 6.0 : -6.0);
            EXPECT_EQ(volumes.second, v.negated ? -3.5 : 3.5);
            EXPECT_EQ(voice->GetData().version, "1.10");
        }
    }
}

TEST_F(VersionUpdaterKeyboard, ZeroTurnsToNegativeZero)
{
    for (const KEYBOARD_CLASS &c : CLASSES) {
        SCOPED_TRACE(std::string(c.type) + (c.editable ? " editable" : ""));
        const auto old = Read(KeyboardFile(c, "1.6", "0", "-0"));
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(InsertionVolumes(*old).first, 0.0);
        EXPECT_TRUE(std::signbit(InsertionVolumes(*old).first));
        EXPECT_FALSE(std::signbit(InsertionVolumes(*old).second));
        const auto current = Read(KeyboardFile(c, "1.7", "0", "-0"));
        ASSERT_NE(current, nullptr);
        EXPECT_FALSE(std::signbit(InsertionVolumes(*current).first));
    }
}

// The record carries the level with the sign the updater gave it: an older
// file and a current file with the opposite signs write the same bytes.
TEST_F(VersionUpdaterKeyboard, RecordsOfAnOlderFileMatchTheCurrentSpelling)
{
    for (const KEYBOARD_CLASS &c : CLASSES) {
        SCOPED_TRACE(std::string(c.type) + (c.editable ? " editable" : ""));
        const auto old = Read(KeyboardFile(c, "1.6", "-6", "3"));
        const auto current = Read(KeyboardFile(c, "1.10", "6", "-3"));
        ASSERT_NE(old, nullptr);
        ASSERT_NE(current, nullptr);
        std::ostringstream oldBytes, currentBytes;
        old->MakeBin(oldBytes, Setting());
        current->MakeBin(currentBytes, Setting());
        ASSERT_GE(oldBytes.str().size(), 12u);
        // Bytes 4 and 5: rint(dB / -0.375), so +6 dB is -16 and -3 dB is 8.
        EXPECT_EQ(Hex(oldBytes.str()).substr(4 * 3, 5), "F0 08");
        EXPECT_EQ(Hex(oldBytes.str()), Hex(currentBytes.str()));
    }
}

TEST_F(VersionUpdaterKeyboard, TheUpdatedFileIsWrittenAt1_10AndReadsBackUnchanged)
{
    for (const KEYBOARD_CLASS &c : CLASSES) {
        SCOPED_TRACE(std::string(c.type) + (c.editable ? " editable" : ""));
        const auto voice = Read(KeyboardFile(c, "1.6", "-6", "3"));
        ASSERT_NE(voice, nullptr);
        std::ostringstream out;
        voice->Output(out);
        const std::string written = out.str();
        EXPECT_NE(written.find("version=\"1.10\""), std::string::npos) << written;

        const auto again = Read(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(std::type_index(TestSupport::dynamicType(*again)), c.voiceClass);
        EXPECT_EQ(InsertionVolumes(*again), std::make_pair(6.0, -3.0));
        std::ostringstream rewritten;
        again->Output(rewritten);
        EXPECT_EQ(rewritten.str(), written);
    }
}

// The steps each voice class of the library brings work for: the chain
// converts these and nothing else. Kits take no step; the types that have
// no class here yet bring their own work when they are built.
TEST_F(VersionUpdaterKeyboard, EachClassRegistersWorkForItsOwnStepsOnly)
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    const std::vector<STEP> signChange{STEP::TO_1_7};
    EXPECT_EQ(RegisteredSteps(VOICEDATA_EKB_NORMAL(factory)), signChange);
    EXPECT_EQ(RegisteredSteps(VOICEDATA_EKB_LEGACY(factory)), signChange);
    EXPECT_EQ(RegisteredSteps(VOICEDATA_EKB_LEGACY_EDITABLE(factory)), signChange);
    EXPECT_EQ(RegisteredSteps(VOICEDATA_UNIVERSAL(factory)), std::vector<STEP>{STEP::TO_1_3});
    EXPECT_EQ(RegisteredSteps(VOICEDATA_DRUM_KIT(factory)), std::vector<STEP>{});
}
