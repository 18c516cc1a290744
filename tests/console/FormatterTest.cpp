// The console's output conventions: TAB records that end at the first empty
// field, quoting of fields with white space, decorated numbers and the
// local 8-bit texts.
#include "console/Formatter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string tsv(const char *a, const char *b = "", const char *c = "", const char *d = "")
{
    std::ostringstream out;
    CLI::Formatter(out).tsv("\t", a, b, c, d, "");
    return out.str();
}

} // namespace

TEST(ConsoleFormatter, RecordsEndAtTheFirstEmptyFieldAndQuoteWhiteSpace)
{
    struct Case {
        const char *a, *b, *c, *d;
        const char *expected;
    } cases[] = {
        {"#0", "My Pack", "k1", "", "#0\t\"My Pack\"\tk1\n"},
        {"#0", "", "k1", "", "#0\n"},
        {"", "x", "", "", "\n"},
        {"#1", "a\tb", "plain", "x", "#1\t\"a\tb\"\tplain\tx\n"},
        {"#2", "say \"hi\"", "", "", "#2\t\"say \"hi\"\"\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tsv(c.a, c.b, c.c, c.d), c.expected) << c.a << "|" << c.b;

    std::ostringstream nullEnd;
    CLI::Formatter(nullEnd).tsv("\t", "a", static_cast<const char *>(nullptr), "b", "");
    EXPECT_EQ(nullEnd.str(), "a\n");
}

TEST(ConsoleFormatter, QuotingAndNumberTexts)
{
    EXPECT_EQ(CLI::Formatter::quateIf("abc"), "abc");
    EXPECT_EQ(CLI::Formatter::quateIf("a\"b c"), "\"a\"b c\"");
    EXPECT_EQ(CLI::Formatter::quateIf("a\tb"), "\"a\tb\"");
    EXPECT_EQ(CLI::Formatter::quate("abc"), "\"abc\"");
    EXPECT_EQ(CLI::Formatter::toString(7ul, "#"), "#7");
    EXPECT_EQ(CLI::Formatter::toString(-2, "#"), "#-2");
    EXPECT_EQ(CLI::Formatter::toString(-5), "-5");
    EXPECT_EQ(CLI::Formatter::toString(44100ul), "44100");
    EXPECT_EQ(CLI::Formatter::toString(3ul, "@", "!"), "@3!");
    EXPECT_EQ(CLI::Formatter::fraction(5ul, 12ul), "5/12");
}

TEST(ConsoleFormatter, LinesOfTextValuesAndAnswers)
{
    std::ostringstream out;
    CLI::Formatter format(out);
    format("name", QStringLiteral("a b"), "=")("unavailable", QStringLiteral("X"), ":")("bare", QString(), nullptr);
    format(true)(false)(std::string("text"))(42ul);
    EXPECT_EQ(out.str(), "name=a b\nunavailable:X\nbare\ntrue\nfalse\ntext\n42\n");

    EXPECT_EQ(CLI::Formatter::printable(QString::fromUtf8("ab\0cd", 5)), "ab");
    EXPECT_EQ(CLI::Formatter::printable(QString()), "");
}
