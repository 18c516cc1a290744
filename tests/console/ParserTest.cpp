// Reading a console line: words split on white space, comments and empty
// lines, options and their values, process arguments as UTF-8.
#include "console/Parser.h"

#include "foundation/MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CLI::Parser;

namespace {

const Parser::Descriptor kOptions[] = {
    {"element", "e", nullptr, nullptr, ""},
    {"all", "a", nullptr, nullptr, nullptr},
    {"bank", nullptr, "TEST_BANK", nullptr, ""},
    {"level", nullptr, nullptr, nullptr, "7"},
    {nullptr, "x", "TEST_SKIPPED", nullptr, "ignored"},
};

Parser parse(const QStringList &words)
{
    return Parser(std::begin(kOptions), std::end(kOptions), words);
}

Parser parse(const QStringList &words, const QProcessEnvironment &environment)
{
    return Parser(std::begin(kOptions), std::end(kOptions), words, environment);
}

std::vector<std::string> positional(const Parser &parser)
{
    std::vector<std::string> out;
    for (unsigned long i = 0; i < parser.argc(); ++i)
        out.push_back(parser.argv(i));
    return out;
}

QStringList line(const char *text)
{
    return Parser::toStringList(text);
}

} // namespace

TEST(ParserSplit, CommentsAndEmptyLinesGiveNoWords)
{
    EXPECT_TRUE(Parser::toStringList(nullptr).isEmpty());
    EXPECT_TRUE(line("").isEmpty());
    EXPECT_TRUE(line("#").isEmpty());
    EXPECT_TRUE(line("# note").isEmpty());
}

TEST(ParserSplit, RunsOfWhiteSpaceSeparateAndBlanksAtTheEndsGo)
{
    EXPECT_EQ(line("pack-view  -e\t3"), (QStringList{"pack-view", "-e", "3"}));
    // A blank left at an end (a line of a batch file written elsewhere ends
    // in CR) is no argument.
    EXPECT_EQ(line("pack-view "), (QStringList{"pack-view"}));
    EXPECT_EQ(line("pack-view\r"), (QStringList{"pack-view"}));
    EXPECT_EQ(line(" help"), (QStringList{"help"}));
    EXPECT_TRUE(line(" \t ").isEmpty());
    EXPECT_EQ(line("a #b"), (QStringList{"a", "#b"}));
}

TEST(ParserSplit, NoQuotingAQuoteIsPartOfItsWord)
{
    const Parser p(line("root-new-pack \"Library 02\""));
    EXPECT_EQ(positional(p), (std::vector<std::string>{"\"Library", "02\""}));
}

TEST(ParserOptions, UnknownOptionsAndMissingValuesAreErrorsNegativeNumbersAreValues)
{
    const Parser::Descriptor options[] = {
        {"element", "e", nullptr, nullptr, ""},
        {"all", "a", nullptr, nullptr, nullptr},
    };
    struct Case {
        const char *line;
        const char *error;
        std::vector<std::string> positional;
    } cases[] = {
        {"voice-view -e #1 -a x", "", {"x"}},
        {"voice-parameter #0 -5", "", {"#0", "-5"}},
        {"voice-midi 144 -1 -- -2", "", {"144", "-1", "-2"}},
        {"voice-view -z", "unknown option \"z\"", {}},
        {"voice-view --zeta 1", "unknown option \"zeta\"", {"1"}},
        {"voice-view -e", "option \"-e\" needs a value", {}},
        {"voice-view --all=1", "option \"--all\" takes no value", {}},
    };
    for (const Case &c : cases) {
        const Parser p(std::begin(options), std::end(options), line(c.line));
        EXPECT_EQ(p.error(), c.error) << c.line;
        EXPECT_EQ(p.isGood(), *c.error == '\0') << c.line;
        EXPECT_EQ(positional(p), c.positional) << c.line;
    }
}

TEST(ParserSplit, ProcessArgumentsAreUtf8AndNullIsEmpty)
{
    char prog[] = "prog";
    char word[] = "caf\xc3\xa9";
    char *argv[] = {prog, word, nullptr};
    EXPECT_EQ(Parser::toStringList(3, argv), (QStringList{"prog", QString::fromUtf8("caf\xc3\xa9"), ""}));
    EXPECT_TRUE(Parser::toStringList(0, argv).isEmpty());
}

TEST(ParserRawTest, MatchesOneOrTwoDashesExactly)
{
    struct Case {
        QStringList list;
        bool expected;
    } cases[] = {
        {{"prog", "--no-gui"}, true},
        {{"prog", "-no-gui"}, true},
        {{"prog", "---no-gui"}, false},
        {{"prog", "-NO-GUI"}, false},
        {{"prog", "--no-gui=1"}, false},
        {{"prog", "no-gui"}, false},
        {{"-no-gui"}, true},
        {{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Parser::isExist(c.list, "no-gui"), c.expected) << c.list.join(' ').toStdString();
}

TEST(ParserOptions, ValueOptionSpellingsAllGiveTheValue)
{
    for (const char *text : {"view -e 3", "view --element=3", "view -element 3", "view --element 3", "view -e=3"}) {
        const Parser p = parse(line(text));
        EXPECT_TRUE(p.isExist("element")) << text;
        EXPECT_STREQ(p.value("element"), "3") << text;
        EXPECT_EQ(p.argc(), 0u) << text;
    }
}

TEST(ParserOptions, ValueOptionWithoutValueRecordsItsName)
{
    struct Case {
        const char *text;
        const char *option;
    };
    // Also for an option whose default is not empty: a name given without a
    // value is recorded as given, not replaced by the default.
    for (const Case &c : {Case{"view -e", "element"}, Case{"view --element=", "element"},
                          Case{"view x -e", "element"}, Case{"view --level", "level"},
                          Case{"view -level=", "level"}, Case{"view x --level", "level"}}) {
        const Parser p = parse(line(c.text));
        EXPECT_STREQ(p.value(c.option), c.option) << c.text;
    }
    const Parser none = parse(line("view"));
    EXPECT_FALSE(none.isExist("element"));
    EXPECT_EQ(none.value("element"), nullptr);
}

TEST(ParserOptions, SwitchRecordsItsOwnName)
{
    for (const char *text : {"view -a", "view --all", "view -all", "view --all=x"}) {
        const Parser p = parse(line(text));
        EXPECT_TRUE(p.isExist("all")) << text;
        EXPECT_STREQ(p.value("all"), "all") << text;
    }
    EXPECT_FALSE(parse(line("view")).isExist("all"));
}

TEST(ParserOptions, NonEmptyDefaultAlwaysExists)
{
    EXPECT_STREQ(parse(line("view")).value("level"), "7");
    EXPECT_STREQ(parse(line("view --level 2")).value("level"), "2");
}

TEST(ParserOptions, RowWithoutLongNameIsSkipped)
{
    const Parser p = parse(line("view -x 1"), QProcessEnvironment());
    EXPECT_FALSE(p.isExist("x"));
    EXPECT_FALSE(p.isExist("ignored"));
    EXPECT_FALSE(p.isExist(nullptr));
    EXPECT_EQ(p.value(nullptr), nullptr);
}

TEST(ParserOptions, OptionsStandAnywhereAndUndeclaredOnesAreDropped)
{
    const Parser p = parse(line("view one -e 2 two --unknown -e2 - three"));
    EXPECT_STREQ(p.value("element"), "2");
    EXPECT_EQ(positional(p), (std::vector<std::string>{"one", "two", "-", "three"}));
    EXPECT_EQ(p.argv(p.argc()), nullptr);
}

TEST(ParserOptions, DoubleDashEndsTheOptions)
{
    const Parser p = parse(line("view -- -e 2 --all"));
    EXPECT_FALSE(p.isExist("element"));
    EXPECT_FALSE(p.isExist("all"));
    EXPECT_EQ(positional(p), (std::vector<std::string>{"-e", "2", "--all"}));
}

TEST(ParserOptions, LastOfRepeatedValuesCounts)
{
    EXPECT_STREQ(parse(line("view -e 1 --element 2")).value("element"), "2");
}

TEST(ParserOptions, WithoutDescriptorsEveryDashWordIsDropped)
{
    const Parser p(line("view a -e 3 --all - b"));
    EXPECT_FALSE(p.isExist("element"));
    EXPECT_EQ(positional(p), (std::vector<std::string>{"a", "3", "-", "b"}));
}

TEST(ParserOptions, EmptyListGivesNothing)
{
    TestSupport::MessageCapture log;
    const Parser p = parse(QStringList());
    EXPECT_TRUE(log.messages().empty()) << log.messages().front().text.toStdString();
    EXPECT_STREQ(p.value("level"), "7");
    EXPECT_STREQ(p.subject(), "");
    EXPECT_EQ(p.argc(), 0u);
    EXPECT_FALSE(p.isExist("element"));
    EXPECT_TRUE(p.isGood());
}

TEST(ParserEnvironment, VariableIsTheFallBackOfTheLine)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TEST_BANK"), QStringLiteral("x"));
    EXPECT_STREQ(parse(line("view"), env).value("bank"), "x");
    EXPECT_STREQ(parse(line("view --bank y"), env).value("bank"), "y");
    EXPECT_STREQ(parse(line("view --bank"), env).value("bank"), "bank");
    // The form without an environment never reads it.
    EXPECT_FALSE(parse(line("view")).isExist("bank"));
}

TEST(ParserEnvironment, VariableSetButEmptyRecordsTheVariableName)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TEST_BANK"), QString());
    EXPECT_STREQ(parse(line("view"), env).value("bank"), "TEST_BANK");
    EXPECT_FALSE(parse(line("view"), QProcessEnvironment()).isExist("bank"));
}
