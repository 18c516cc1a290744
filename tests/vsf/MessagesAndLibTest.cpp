// Messages, rounding, clamp-and-log, integer parsing, splitting, padding seeks
// and the byte-order objects of the voice library.

#include "vsf/support/RecordingMessenger.h"
#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_lib.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>

using namespace VSF;
using VsfTest::RecordingMessenger;

namespace {

TEST(Messenger, StartsEmptyAndDetachOnlyRemovesTheAttachedSink)
{
    EXPECT_EQ(&VSF::empty, LIB::GetMessenger());
    {
        RecordingMessenger first;
        RecordingMessenger other;  // now attached
        VSF::DetachMessenger(first);  // not attached: no effect
        EXPECT_EQ(&other, LIB::GetMessenger());
        LIB::Log(VMSG::LEVEL_WARNING, MSGCODE_TABLE, "hello", "unit", 7);
        ASSERT_EQ(1u, other.messages().size());
        EXPECT_TRUE(first.messages().empty());
        const VMSG &m = other.messages()[0];
        EXPECT_EQ(2, m.level);
        EXPECT_EQ(0x1F000u, m.code);
        EXPECT_EQ("hello", m.text);
        EXPECT_EQ("unit", m.file);
        EXPECT_EQ(7, m.line);
    }
    EXPECT_EQ(&VSF::empty, LIB::GetMessenger());
}

TEST(Messenger, FailLogsAtLevelFourAndThrowsTheCode)
{
    RecordingMessenger log;
    try {
        LIB::Fail(NOT_EXIST, MSGCODE_VOICE_COMMON, LIB::ErrorText(NOT_EXIST), "unit", 1);
        FAIL() << "no throw";
    } catch (ERRCODE code) {
        EXPECT_EQ(4097, code);
    }
    EXPECT_TRUE(log.has(4, 0x10600, "Not exist."));
    EXPECT_EQ(4096, MAX_INDEX_OVER);
    EXPECT_EQ(4098, MAX_COUNT_OVER);
    EXPECT_EQ(4099, BAD_CAST);
    EXPECT_EQ(4101, BAD_ROM_TYPE);
    EXPECT_EQ(4102, NOT_UNIVERSAL_VOICE);
    EXPECT_EQ(0x3000, NO_ATTRIBUTE);
}

TEST(Messenger, AMuteSilencesOnlyItsOwnScope)
{
    RecordingMessenger log;
    {
        LIB::MESSAGE_MUTE mute;
        {
            LIB::MESSAGE_MUTE nested;
            LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_TABLE, "dropped", "unit", 1);
        }
        EXPECT_EQ(4, LIB::_limitsi_log(0x11300, "n", "f", 1, 9, 1, 4));
    }
    EXPECT_TRUE(log.messages().empty());
    LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_TABLE, "kept", "unit", 1);
    EXPECT_EQ((std::vector<std::string>{"kept"}), log.texts());
}

TEST(Messenger, ANoticeMuteKeepsErrorsAndCountingSinksHoldOne)
{
    RecordingMessenger log;
    {
        LIB::MESSAGE_MUTE notices(LIB::MESSAGE_MUTE::NOTICES);
        LIB::_limitsi_log(0x11300, "n", "f", 1, 9, 1, 4);  // a clamp notice: dropped
        LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_TABLE, "error", "unit", 1);
        {
            LIB::MESSAGE_MUTE all;
            LIB::Log(VMSG::LEVEL_FAILURE, MSGCODE_TABLE, "dropped", "unit", 1);
        }
        LIB::Log(VMSG::LEVEL_FAILURE, MSGCODE_TABLE, "failure", "unit", 1);
    }
    {
        BIN_SINK counting(nullptr, GetWordEndian(ENDIAN_BIG));
        LIB::_limitsi_log(0x11300, "counted", "f", 1, 9, 1, 4);
    }
    {
        std::ostringstream out;
        BIN_SINK writing(&out, GetWordEndian(ENDIAN_BIG));
        LIB::_limitsi_log(0x11300, "written", "f", 1, 9, 1, 4);
    }
    EXPECT_EQ((std::vector<std::string>{"error", "failure", "written: Rounded to the range. (1..4)"}), log.texts());
}

TEST(Rint, RoundsHalvesAwayFromZero)
{
    struct Case { double in; std::int64_t out; } cases[] = {
        {0.5, 1}, {-0.5, -1}, {-0.49, 0}, {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {0.0, 0}, {-0.0, 0},
        {1e15 + 0.5, 1000000000000001LL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.out, LIB::rint(c.in)) << c.in;
    EXPECT_EQ(3, LIB::rint(2.5f));
    EXPECT_EQ(-3, LIB::rint(-2.5f));
}

TEST(Rint, OutOfRangeSaturatesToTheNearestEndAndNaNGivesTheLowest)
{
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    struct Case { double in; std::int64_t out; } cases[] = {
        {std::numeric_limits<double>::infinity(), highest}, {-std::numeric_limits<double>::infinity(), lowest},
        {1e19, highest}, {-1e19, lowest}, {1e300, highest}, {-1e300, lowest},
        {9223372036854775808.0, highest}, {-9223372036854775808.0, lowest},
        {std::numeric_limits<double>::max(), highest}, {std::numeric_limits<double>::lowest(), lowest},
        {9223372036854774784.0, 9223372036854774784LL}, {-9223372036854774784.0, -9223372036854774784LL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.out, LIB::rint(c.in)) << c.in;
    EXPECT_EQ(lowest, LIB::rint(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), LIB::rint(3e9f));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), LIB::rint(-3e9f));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), LIB::rint(std::numeric_limits<float>::quiet_NaN()));
    // A clamp after the rounding lands on the nearest bound, on the lower one
    // for NaN.
    RecordingMessenger log;
    EXPECT_EQ(0, LIB::_limituc_log(0x11000, "x", "f", 1, LIB::rint(std::nan("")), 0, 127));
    EXPECT_EQ(127, LIB::_limituc_log(0x11000, "x", "f", 1, LIB::rint(1e300), 0, 127));
    EXPECT_EQ(0, LIB::_limituc_log(0x11000, "x", "f", 1, LIB::rint(-1e300), 0, 127));
}

TEST(ClampAndLog, InRangeValuesPassSilently)
{
    RecordingMessenger log;
    EXPECT_EQ(4, LIB::_limitsi_log(0x11300, "maxSampleCount", "f", 1, 4, 1, 4));
    EXPECT_EQ(1, LIB::_limitsi_log(0x11300, "maxSampleCount", "f", 1, 1, 1, 4));
    for (int v = 0; v < 256; ++v)
        LIB::_limituc_log(0x10100, "v", "f", 1, static_cast<unsigned char>(v), 0, 255);
    EXPECT_TRUE(log.messages().empty());
}

TEST(ClampAndLog, OutOfRangeValuesAreClampedAndReportedWithTheirBounds)
{
    RecordingMessenger log;
    EXPECT_EQ(32767, LIB::_limitus_log(0x10B00, "waveformNum", "osc", 12, 40000, 0, 32767));
    EXPECT_EQ(0, LIB::_limitus_log(0x10B00, "waveformNum", "osc", 12, -1, 0, 32767));
    ASSERT_EQ(2u, log.messages().size());
    for (const VMSG &m : log.messages()) {
        EXPECT_EQ(2, m.level);
        EXPECT_EQ(0x10B00u, m.code);
        EXPECT_EQ("waveformNum: Rounded to the range. (0..32767)", m.text);
        EXPECT_EQ("osc", m.file);
        EXPECT_EQ(12, m.line);
    }
    log.clear();
    EXPECT_EQ(4, LIB::_limitsi_log(0x11300, "maxSampleCount", "f", 1, 7, 1, 4));
    EXPECT_EQ(255, LIB::_limituc_log(0x10700, "volume", "f", 1, 300L, 0, 255));
    EXPECT_EQ(-127, LIB::_limitsc_log(0x10700, "noteShift", "f", 1, -200, -127, 127));
    EXPECT_EQ((std::vector<std::string>{"maxSampleCount: Rounded to the range. (1..4)",
                                        "volume: Rounded to the range. (0..255)",
                                        "noteShift: Rounded to the range. (-127..127)"}),
              log.texts());
}

TEST(ClampAndLog, ComparesEachValueInItsOwnSignedness)
{
    RecordingMessenger log;
    // An unsigned 200 against signed bounds is 200, not -56.
    EXPECT_EQ(63, LIB::_limitsc_log(0x10800, "v", "f", 1, static_cast<UVF_VELOCITY>(200), -64, 63));
    EXPECT_EQ(127, LIB::_limitsc_log(0x10800, "velocity", "f", 1, static_cast<UVF_VELOCITY>(200), 1, 127));
    EXPECT_EQ("velocity: Rounded to the range. (1..127)", log.texts().back());
    // A negative 64-bit value against unsigned bounds is below, not huge.
    EXPECT_EQ(0, LIB::_limitus_log(0x10800, "v", "f", 1, -5L, 0, 65535));
    EXPECT_EQ(65535, LIB::_limitus_log(0x10800, "v", "f", 1, 70000L, 0, 65535));
    // Huge unsigned 64-bit values are not negative.
    EXPECT_EQ(100u, LIB::_limitul_log(0x10800, "v", "f", 1, ~0UL, 0, 100));
    // Wrapped note values keep their type.
    EXPECT_EQ(127, LIB::_limituc_log(0x10700, "noteLimitHi", "f", 1, UVF_NOTE(1000), 0, 127));
    EXPECT_EQ(0, LIB::_limituc_log(0x10700, "noteLimitLo", "f", 1, UVF_NOTE(-1), 0, 127));
}

TEST(ClampAndLog, NothingIsReportedWithoutASink)
{
    RecordingMessenger log;
    VSF::Messenger = nullptr;  // no sink at all, not even the empty one
    EXPECT_EQ(nullptr, LIB::GetMessenger());
    EXPECT_EQ(4, LIB::_limitsi_log(0x11300, "n", "f", 1, 9, 1, 4));
    int out = 3;
    EXPECT_FALSE(LIB::StringToInt(0x1F000, "n", "x", out));
    EXPECT_EQ(3, out);
    VSF::AttachMessenger(log);
    EXPECT_TRUE(log.messages().empty());
}

TEST(StringToInt, ParsesLikeStoiAndReportsFailures)
{
    RecordingMessenger log;
    int out = -7;
    EXPECT_TRUE(LIB::StringToInt(0x1F000, "table", " 42abc", out));
    EXPECT_EQ(42, out);
    EXPECT_TRUE(LIB::StringToInt(0x1F000, "table", "-2147483648", out));
    EXPECT_EQ(std::numeric_limits<int>::min(), out);
    EXPECT_TRUE(log.messages().empty());

    out = 5;
    EXPECT_FALSE(LIB::StringToInt(0x1F000, "table", "abc", out));
    EXPECT_FALSE(LIB::StringToInt(0x1F000, "table", "99999999999", out));
    EXPECT_FALSE(LIB::StringToInt(0x1F000, "table", "2147483648", out));
    EXPECT_FALSE(LIB::StringToInt(0x1F000, "table", "", out));
    EXPECT_FALSE(LIB::StringToInt(0x1F000, "table", std::string("\0" "12", 3), out));
    EXPECT_EQ(5, out);
    EXPECT_EQ((std::vector<std::string>{"table: Invalid argument.", "table: Out of range.", "table: Out of range.",
                                        "table: Invalid argument.", "table: Invalid argument."}),
              log.texts());
    for (const VMSG &m : log.messages()) {
        EXPECT_EQ(3, m.level);
        EXPECT_EQ(0x1F000u, m.code);
    }
}

TEST(NumberText, IgnoresTheProcessLocale)
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // A locale with a comma decimal point, where the machine has one.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ("-0.375000", LIB::FormatFixed6(-0.375));
    EXPECT_EQ("1200.000000", LIB::FormatFixed6(1200));
    EXPECT_DOUBLE_EQ(1.5, LIB::Stod(" 1.5"));
    EXPECT_DOUBLE_EQ(-2.25, LIB::Stod("-2.25dB"));
    EXPECT_DOUBLE_EQ(3.0, LIB::Stod("+3"));
    EXPECT_DOUBLE_EQ(1.0, LIB::Stod("1,5"));  // a comma ends the number
    EXPECT_THROW(LIB::Stod("x"), std::invalid_argument);
    EXPECT_THROW(LIB::Stod(""), std::invalid_argument);
    EXPECT_THROW(LIB::Stod("1e999"), std::out_of_range);
    std::setlocale(LC_ALL, saved.c_str());
    (void)comma;
}

TEST(NumberText, StoiFollowsTheStandardRules)
{
    EXPECT_EQ(12, LIB::Stoi("\t\n 12 "));
    EXPECT_EQ(-3, LIB::Stoi("-3x"));
    EXPECT_EQ(7, LIB::Stoi("+7"));
    EXPECT_EQ(2147483647, LIB::Stoi("2147483647"));
    EXPECT_THROW(LIB::Stoi("- 3"), std::invalid_argument);
    EXPECT_THROW(LIB::Stoi("-2147483649"), std::out_of_range);
    EXPECT_THROW(LIB::Stoi("123456789012345678901234567890"), std::out_of_range);
}

TEST(NumberText, HexadecimalHasAnEvenNumberOfDigits)
{
    EXPECT_EQ("00", LIB::FormatHexEven(0));
    EXPECT_EQ("0f", LIB::FormatHexEven(0xF));
    EXPECT_EQ("0abc", LIB::FormatHexEven(0xABC));
    EXPECT_EQ("1234", LIB::FormatHexEven(0x1234));
    EXPECT_EQ("ffffffffffffffff", LIB::FormatHexEven(~0ULL));
}

TEST(SplitString, KeepsEmptyAndLastFields)
{
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"1", "10"}), LIB::SplitString("1.10", "."));
    EXPECT_EQ((V{"a", "", "b"}), LIB::SplitString("a..b", "."));
    EXPECT_EQ((V{""}), LIB::SplitString("", "."));
    EXPECT_EQ((V{"a", ""}), LIB::SplitString("a.", "."));
    EXPECT_EQ((V{"x", "y"}), LIB::SplitString("x::y", "::"));
}

// Counts the writes that reach the buffer.
class MessagesAndLibCountingBuf : public std::stringbuf {
public:
    std::vector<std::streamsize> writes;

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        writes.push_back(n);
        return std::stringbuf::xsputn(s, n);
    }
};

TEST(StretchSeekp, PadsWithZerosInPiecesAndPositions)
{
    RecordingMessenger log;
    MessagesAndLibCountingBuf buf;
    std::ostream os(&buf);
    os << std::string(100, 'a');
    buf.writes.clear();
    EXPECT_TRUE(LIB::StretchSeekp(0x10100, os, 20000));
    EXPECT_EQ((std::vector<std::streamsize>{8192, 8192, 3516}), buf.writes);
    EXPECT_EQ(20000, os.tellp());
    const std::string bytes = buf.str();
    ASSERT_EQ(20000u, bytes.size());
    EXPECT_EQ(std::string(19900, '\0'), bytes.substr(100));

    buf.writes.clear();
    EXPECT_TRUE(LIB::StretchSeekp(0x10100, os, 50));
    EXPECT_TRUE(buf.writes.empty());
    EXPECT_EQ(50, os.tellp());
    os.put('b');
    EXPECT_EQ('b', buf.str()[50]);
    EXPECT_EQ(20000u, buf.str().size());
    EXPECT_TRUE(log.messages().empty());
}

// A buffer that takes at most `room` bytes.
class FullBuf : public std::streambuf {
public:
    explicit FullBuf(std::streamoff room) : room_(room) {}

protected:
    int overflow(int c) override { return room_-- > 0 ? c : traits_type::eof(); }
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(0); }
    pos_type seekpos(pos_type p, std::ios_base::openmode) override { return p; }

private:
    std::streamoff room_;
};

TEST(StretchSeekp, ReportsAFailingWrite)
{
    RecordingMessenger log;
    FullBuf buf(10);
    std::ostream os(&buf);
    EXPECT_FALSE(LIB::StretchSeekp(0x10000, os, 100));
    EXPECT_TRUE(log.has(2, 0x10000, "ostream state is fail."));
    // A refused write sets the bad bit as well.
    EXPECT_TRUE(log.has(2, 0x10000, "ostream state is bad."));
}

TEST(WordEndian, GivesTheBytesInWritingOrder)
{
    const IWORD_ENDIAN &be = GetWordEndian(ENDIAN_BIG);
    const IWORD_ENDIAN &le = GetWordEndian(static_cast<ENDIAN_TYPE>(5));
    EXPECT_EQ(&le, &GetWordEndian(ENDIAN_LITTLE));
    const unsigned int w = 0x11223344u;
    EXPECT_EQ((std::vector<int>{0x11, 0x22, 0x33, 0x44}),
              (std::vector<int>{be.Get1st32(w), be.Get2nd32(w), be.Get3rd32(w), be.Get4th32(w)}));
    EXPECT_EQ((std::vector<int>{0x44, 0x33, 0x22, 0x11}),
              (std::vector<int>{le.Get1st32(w), le.Get2nd32(w), le.Get3rd32(w), le.Get4th32(w)}));
    EXPECT_EQ(0x12, be.Get1st16(static_cast<unsigned short>(0x1234)));
    EXPECT_EQ(0x34, le.Get1st16(static_cast<unsigned short>(0x1234)));
    // Signed words in two's complement, the same bytes as unsigned.
    EXPECT_EQ(0xFF, be.Get1st16(static_cast<short>(-2)));
    EXPECT_EQ(0xFE, be.Get2nd16(static_cast<short>(-2)));
    EXPECT_EQ(0xFE, le.Get1st32(-2));
    EXPECT_EQ(0xFF, le.Get4th32(-2));
}

}  // namespace
