// A drum kit's element records: defaults, conversion by note range, file round
// trips, clamps, copies and read failures.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/drum-kit/vsf_vce_elm_drum_kit.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string Header(VOICE_ELEMENT_DRUM_KIT &element, const UVF_BINARY_VERSION &version)
{
    UVF_BINARY_SETTING setting;
    setting.version = version;
    std::ostringstream out;
    const unsigned written = element.MakeBin(out, setting);
    EXPECT_EQ(written, element.GetBinByteSize(setting));
    EXPECT_EQ(written, out.str().size());
    return out.str().substr(0, 36);
}

}  // namespace

TEST(DrumKitElement, DefaultRecordAndCycleBytes)
{
    VOICE_ELEMENT_DRUM_KIT element;
    const unsigned char expected[36] = {0x00, 0x40, 0x00, 0x00, 0x7F, 0x00, 0x7F, 0x01, 0x00, 0x00, 0x00, 0x00,
                                        0x40, 0x40, 0x7F, 0x00, 0x40, 0x00, 0x00, 0x7F, 0x01, 0x00, 0x01, 0x40,
                                        0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x0C, 0x36, 0x00, 0x40, 0x40, 0x40};
    EXPECT_EQ(Header(element, UVF_BINARY_VERSION::Version1_2()),
              std::string(reinterpret_cast<const char *>(expected), sizeof expected));

    element.GetData().waveCycleMode = 3;
    element.GetData().waveCycleMaxNumber = 2;
    element.GetData().primaryElement = 1;
    element.GetData().noteShift = 12;  // not the kit's: byte 2 stays 0
    struct CASE {
        const UVF_BINARY_VERSION &version;
        unsigned char primary, cycles;
    };
    for (const CASE &c : {CASE{UVF_BINARY_VERSION::Version0_50(), 0, 0}, CASE{UVF_BINARY_VERSION::Version1_0(), 1, 0x32},
                          CASE{UVF_BINARY_VERSION::Version1_1(), 1, 0x32}, CASE{UVF_BINARY_VERSION::Version1_2(), 1, 0x32}}) {
        const std::string bytes = Header(element, c.version);
        EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0);
        EXPECT_EQ(static_cast<unsigned char>(bytes[9]), c.primary);
        EXPECT_EQ(static_cast<unsigned char>(bytes[10]), c.cycles);
    }
    element.GetData().elementEnable = 0;
    UVF_BINARY_SETTING setting;
    EXPECT_EQ(element.GetBinByteSize(setting), 0u);
}

TEST(DrumKitElement, ConvertibleByNoteRangeBeforeOneOne)
{
    struct CASE {
        int hi, lo;
        bool old, current;
    };
    for (const CASE &c : {CASE{91, 13, true, true}, CASE{92, 13, false, true}, CASE{91, 12, false, true}}) {
        VOICE_ELEMENT_DRUM_KIT element;
        element.GetData().noteLimitHi = c.hi;
        element.GetData().noteLimitLo = c.lo;
        element.GetData().triggerBankEnable = 1;  // no banks: the trigger says nothing
        EXPECT_EQ(element.IsConvertible(UVF_BINARY_VERSION::Version1_0()), c.old) << c.hi << " " << c.lo;
        EXPECT_EQ(element.IsConvertible(UVF_BINARY_VERSION::Version0_50()), c.old);
        EXPECT_EQ(element.IsConvertible(UVF_BINARY_VERSION::Version1_1()), c.current);
    }
}

TEST(DrumKitElement, FileRoundTripWithoutNoteShift)
{
    VOICE_ELEMENT_DRUM_KIT element;
    element.GetData().primaryElement = 1;
    element.GetData().waveCycleMode = -2;
    element.GetData().drumSetup.pan = 20;
    element.GetData().waveCycleMaxNumber = 3;  // never in the file
    const std::string text = WriteNode(element);
    EXPECT_NE(text.find("uvf:VOICE_ELEMENT_DRUM_KIT"), std::string::npos);
    EXPECT_EQ(text.find("noteShift"), std::string::npos);
    EXPECT_EQ(text.find("elementEnable"), std::string::npos);
    EXPECT_LT(text.find("blockComposition"), text.find("primaryElement"));
    EXPECT_LT(text.find("waveCycleMode"), text.find("drumSetup"));

    VOICE_ELEMENT_DRUM_KIT read;
    ASSERT_TRUE(ReadNode(read, text, "voiceElement"));
    read.GetData().waveCycleMaxNumber = 3;
    EXPECT_TRUE(read.GetData() == element.GetData());
    EXPECT_EQ(WriteNode(read), text);

    // A "noteShift" child is skipped like any unknown key; an empty drum setup fails the element.
    VOICE_ELEMENT_DRUM_KIT shifted;
    ASSERT_TRUE(ReadNode(shifted, "<voiceElement number=\"1\"><noteShift>5</noteShift></voiceElement>", "voiceElement"));
    EXPECT_EQ(shifted.GetData().noteShift, 0);
    VOICE_ELEMENT_DRUM_KIT empty;
    EXPECT_FALSE(ReadNode(empty, "<voiceElement number=\"1\"><drumSetup>x</drumSetup></voiceElement>", "voiceElement"));
}

TEST(DrumKitElement, ClampsSendTheRoundingMessage)
{
    struct CASE {
        double volume, pan;
        unsigned char byte0, byte1;
        const char *message;
    };
    for (const CASE &c : {CASE{-3.75, -0.5, 10, 33, nullptr}, CASE{-0.1875, 0.5, 1, 96, nullptr},
                          CASE{1.0, 0.0, 0, 64, "volume: Rounded to the range. (0..255)"},
                          CASE{0.0, 2.0, 0, 127, "pan: Rounded to the range. (1..127)"}}) {
        SCOPED_TRACE(c.volume);
        RecordingMessenger messenger;
        VOICE_ELEMENT_DRUM_KIT element;
        element.GetData().volume = c.volume;
        element.GetData().pan = c.pan;
        const std::string bytes = Header(element, UVF_BINARY_VERSION::Version1_2());
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.byte0);
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), c.byte1);
        // The default blocks report their own clamps; only the element's are looked at here.
        bool elementMessage = false;
        for (const VMSG &m : messenger.messages())
            elementMessage = elementMessage || m.code == MSGCODE_VOICE_ELEMENT;
        EXPECT_EQ(elementMessage, c.message != nullptr);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, MSGCODE_VOICE_ELEMENT, c.message));
        }
    }
}

TEST(DrumKitElement, CopyKeepsClassAndValues)
{
    VOICE_ELEMENT_DRUM_KIT element;
    element.GetData().drumSetup.level = 99;
    element.GetData().waveCycleMode = 5;
    std::unique_ptr<VOICE_ELEMENT_DRUM_KIT> copy(element.Clone());
    EXPECT_TRUE(copy->GetData() == element.GetData());
    copy->GetData().drumSetup.level = 1;
    EXPECT_FALSE(copy->GetData() == element.GetData());
}

TEST(DrumKitElement, NumberReadFailuresNameTheKey)
{
    struct CASE {
        const char *child;   // inside "voiceElement number=\"2\""
        const char *message; // level 3 under the element's code, then the exception
        bool outOfRange;
    };
    const CASE cases[] = {
        {"<volume>abc</volume>", "volume: Invalid value.", false},
        {"<pan>1e999</pan>", "pan: Out of range.", true},
        {"<velocityLimitLo> </velocityLimitLo>", "velocityLimitLo: Invalid value.", false},
        {"<velocityLimitHi>99999999999</velocityLimitHi>", "velocityLimitHi: Out of range.", true},
        {"<waveCycleMode>99999999999</waveCycleMode>", "waveCycleMode: Out of range.", true},
        {"<waveCycleMode>x1</waveCycleMode>", "waveCycleMode: Invalid value.", false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.child);
        RecordingMessenger messenger;
        VOICE_ELEMENT_DRUM_KIT element;
        const std::string text = std::string("<voiceElement number=\"2\"><name>kick</name>") + c.child +
                                 "<primaryElement>ON</primaryElement></voiceElement>";
        if (c.outOfRange)
            EXPECT_THROW(ReadNode(element, text, "voiceElement"), std::out_of_range);
        else
            EXPECT_THROW(ReadNode(element, text, "voiceElement"), std::invalid_argument);
        EXPECT_EQ(messenger.texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, MSGCODE_VOICE_ELEMENT, c.message));
        // What came before is kept; nothing after the bad key is read.
        EXPECT_EQ(element.GetData().name, "kick");
        EXPECT_FALSE(element.GetData().primaryElement);
    }

    {
        RecordingMessenger messenger;
        VOICE_ELEMENT_DRUM_KIT element;
        EXPECT_THROW(ReadNode(element, "<voiceElement number=\"x\"/>", "voiceElement"), std::invalid_argument);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, MSGCODE_VOICE_ELEMENT, "number: Invalid value."));
    }

    // A missing number is reported and the element reads on under its old number.
    RecordingMessenger messenger;
    VOICE_ELEMENT_DRUM_KIT element;
    element.GetData().number = 9;
    ASSERT_TRUE(ReadNode(element, "<voiceElement><velocityLimitHi>300</velocityLimitHi><waveCycleMode>17</waveCycleMode>"
                                  "</voiceElement>",
                         "voiceElement"));
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{"number: Empty."});
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, MSGCODE_VOICE_ELEMENT, "number: Empty."));
    EXPECT_EQ(element.GetData().number, 9u);
    EXPECT_EQ(element.GetData().velocityLimitHi, 44);  // the low byte, written back as read
    EXPECT_EQ(element.GetData().waveCycleMode, 17);
    const std::string bytes = Header(element, UVF_BINARY_VERSION::Version1_0());
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 44);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 0x10);  // only the low four bits of the mode
}
