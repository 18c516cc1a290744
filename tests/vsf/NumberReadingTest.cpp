// The one number reader of the voice file and the number attribute of the
// tree's nodes.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-base/vsf_uvf_read_util.h"

using namespace VSF;
using namespace VsfTest;

namespace {

enum class OUTCOME { VALUE, INVALID, OUT_OF_RANGE };

template <class T>
OUTCOME NumberReadingRead(const std::string &text, int base, T &value, RecordingMessenger &log)
{
    try {
        value = ReadNumber<T>(text, "x", 0x10600, base);
        EXPECT_TRUE(log.messages().empty()) << text;
        return OUTCOME::VALUE;
    } catch (const std::invalid_argument &) {
        EXPECT_TRUE(log.has(3, 0x10600, "x: Invalid value.")) << text;
        return OUTCOME::INVALID;
    } catch (const std::out_of_range &) {
        EXPECT_TRUE(log.has(3, 0x10600, "x: Out of range.")) << text;
        return OUTCOME::OUT_OF_RANGE;
    }
}

}  // namespace

TEST(NumberReader, RealsRefuseNanAndInfinities)
{
    struct Case {
        const char *text;
        OUTCOME outcome;
        double value;
    };
    const Case cases[] = {
        {"  -6.5dB", OUTCOME::VALUE, -6.5}, {"1e3", OUTCOME::VALUE, 1000.0},  {"nan", OUTCOME::INVALID, 0},
        {"NaN", OUTCOME::INVALID, 0},       {"-inf", OUTCOME::INVALID, 0},    {"inf", OUTCOME::INVALID, 0},
        {"Infinity", OUTCOME::INVALID, 0},  {"loud", OUTCOME::INVALID, 0},    {"", OUTCOME::INVALID, 0},
        {"1e999", OUTCOME::OUT_OF_RANGE, 0}, {"-1e999", OUTCOME::OUT_OF_RANGE, 0},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        double value = 0;
        EXPECT_EQ(NumberReadingRead<double>(c.text, 10, value, log), c.outcome) << c.text;
        if (c.outcome == OUTCOME::VALUE) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberReader, IntegersInEitherBaseAndWidth)
{
    struct Case {
        const char *text;
        int base;
        OUTCOME outcome;
        std::int64_t value;
    };
    const Case int32Cases[] = {
        {" 12abc", 10, OUTCOME::VALUE, 12},
        {"-2147483648", 10, OUTCOME::VALUE, std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 10, OUTCOME::OUT_OF_RANGE, 0},
        {"7fff", 16, OUTCOME::VALUE, 0x7FFF},
        {"0x10", 16, OUTCOME::VALUE, 16},
        {"-1", 16, OUTCOME::VALUE, -1},
        {"FFFFFFFF", 16, OUTCOME::OUT_OF_RANGE, 0},
        {"zz", 16, OUTCOME::INVALID, 0},
        {"+", 10, OUTCOME::INVALID, 0},
    };
    for (const Case &c : int32Cases) {
        RecordingMessenger log;
        std::int32_t value = 0;
        EXPECT_EQ(NumberReadingRead<std::int32_t>(c.text, c.base, value, log), c.outcome) << c.text;
        if (c.outcome == OUTCOME::VALUE) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    RecordingMessenger log;
    std::uint64_t address = 0;
    EXPECT_EQ(NumberReadingRead<std::uint64_t>("FFFFFFFFFFFFFFFF", 16, address, log), OUTCOME::VALUE);
    EXPECT_EQ(address, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(NumberReadingRead<std::uint64_t>("10000000000000000", 16, address, log), OUTCOME::OUT_OF_RANGE);
}

TEST(NumberReader, ALevelOfMinusInfinityFailsTheRead)
{
    RecordingMessenger log;
    VOICE_ELEMENT_TEST element;
    element.GetData().volume = -3.0;
    EXPECT_THROW(ReadNode(element, "<voiceElement number=\"1\"><volume>-inf</volume></voiceElement>", "voiceElement"),
                 std::invalid_argument);
    EXPECT_TRUE(log.has(3, 0x10700, "volume: Invalid value."));
    EXPECT_EQ(element.GetData().volume.value, -3.0);  // never the loudest level
}

TEST(NumberAttribute, NumbersAreNeverCutOntoAnotherNode)
{
    // 65536 + 3 was once cut to 16 bits and read as 3: now every owner sees
    // the number as written and refuses what it cannot hold.
    RecordingMessenger log;
    VOICE_ELEMENT_TEST element;
    EXPECT_FALSE(ReadNode(element, "<voiceElement number=\"1\"><elementBank number=\"65539\"/></voiceElement>",
                          "voiceElement"));
    EXPECT_FALSE(element.HasElementBank(3));
    EXPECT_TRUE(log.has(3, 0x10800, "number: Out of range."));

    log.clear();
    VOICE_COMMON_TEST common;
    EXPECT_FALSE(ReadNode(common, "<voiceCommon><voiceElement number=\"65539\"/></voiceCommon>", "voiceCommon"));
    EXPECT_FALSE(common.HasVoiceElement(3));
    EXPECT_TRUE(log.has(3, 0x10700, "number: Max count over."));

    log.clear();
    EXPECT_FALSE(ReadNode(common, "<voiceCommon><voiceElement number=\"-1\"/></voiceCommon>", "voiceCommon"));
    EXPECT_EQ(common.VoiceElementCount(), 0u);
}
