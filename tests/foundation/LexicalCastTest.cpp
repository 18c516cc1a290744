// Text and number conversions: unsigned reading, texts cut at a zero, non-
// ASCII round trips, numbers independent of the locale.
#include "foundation/utility/detail/LexicalCast.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

using namespace Application::Utility::Detail::LexicalCast;

namespace {

struct U64Case {
    const char *text;
    std::uint64_t expected;
};

class TextToUnsigned : public ::testing::TestWithParam<U64Case> {};

TEST_P(TextToUnsigned, ReadsLikeFormattedExtraction)
{
    const U64Case c = GetParam();
    EXPECT_EQ(c.expected, (lexical_cast<std::uint64_t>(std::string(c.text), TagThrow{}))) << c.text;
}

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(Cases, TextToUnsigned,
    ::testing::Values(U64Case{"42", 42}, U64Case{"42abc", 42}, U64Case{"  \t7", 7},
                      U64Case{"0x10", 0}, U64Case{"abc", 0}, U64Case{"", 0},
                      U64Case{"18446744073709551615", kMax},
                      U64Case{"99999999999999999999999", kMax}, U64Case{"-1", kMax},
                      U64Case{"-2", kMax - 1}));

TEST(LexicalCast, QStringToBytesStopsAtZeroCharacter)
{
    QString text = QStringLiteral("ab");
    text.append(QChar(0));
    text.append(QStringLiteral("cd"));
    EXPECT_EQ("ab", (lexical_cast<std::string>(text, TagThrow{})));
}

TEST(LexicalCast, BytesToQStringStopsAtZeroByte)
{
    const std::string bytes("xy\0z", 4);
    EXPECT_EQ(QStringLiteral("xy"), (lexical_cast<QString>(bytes, TagThrow{})));
}

TEST(LexicalCast, NonAsciiSurvivesRoundTripUnderUtf8)
{
    const QString text = QString::fromUtf8("Grand Piano \xC3\xA9\xE3\x83\x94");
    const std::string bytes = lexical_cast<std::string>(text, TagThrow{});
    EXPECT_EQ(text, (lexical_cast<QString>(bytes, TagThrow{})));
}

// Numbers as a German locale writes them: "1.234.567,5".
struct GermanNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(LexicalCast, NumbersIgnoreTheProcessLocale)
{
    // A locale with a thousands separator must not leak into the text. The
    // test brings its own, so it does not depend on installed locales.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GermanNumbers));
    std::ostringstream grouped;
    grouped.imbue(std::locale());
    grouped << 1234567;
    EXPECT_EQ("1.234.567", grouped.str()) << "the grouping locale is not in effect";
    EXPECT_EQ("1234567", (lexical_cast<std::string>(1234567, TagThrow{})));
    EXPECT_EQ("2.5", (lexical_cast<std::string>(2.5, TagThrow{})));
    EXPECT_DOUBLE_EQ(2.5, (lexical_cast<double>(std::string("2.5"), TagThrow{})));
    EXPECT_EQ(1234567, (lexical_cast<int>(std::string("1234567"), TagThrow{})));
    std::locale::global(previous);
}

} // namespace
