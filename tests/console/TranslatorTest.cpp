// Rows named by free text, selections of rows, number readings, keys and
// device-list entries, and the input errors with their guides.
#include "console/Parser.h"
#include "console/Translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    QString name;
    std::string key;
    int lsb;
};
struct Library {
    std::vector<Row> rows;
};
struct Items {
    std::vector<Row> rows;
};

CLI::Parser words(std::initializer_list<const char *> list)
{
    QStringList all{QStringLiteral("cmd")};
    for (const char *w : list)
        all << QString::fromUtf8(w);
    return CLI::Parser(all);
}

} // namespace

namespace CLI {
namespace Translator {

template <>
struct Rows<Library> {
    static constexpr const char *what = "pack";
    static constexpr const char *message = "requires <#index|@lsb|key|name>";
    static constexpr const char *guide = "root-view";
    static std::uint64_t size(const Library &m) { return m.rows.size(); }
    static QString name(const Library &m, std::uint64_t r) { return m.rows[r].name; }
    static std::string key(const Library &m, std::uint64_t r) { return m.rows[r].key; }
    static int lsb(const Library &m, std::uint64_t r) { return m.rows[r].lsb; }
};

template <>
struct Rows<Items> {
    static constexpr const char *what = "item";
    static constexpr const char *message = "requires <#index|key|name>";
    static constexpr const char *guide = "pack-view";
    static std::uint64_t size(const Items &m) { return m.rows.size(); }
    static QString name(const Items &m, std::uint64_t r) { return m.rows[r].name; }
    static std::string key(const Items &m, std::uint64_t r) { return m.rows[r].key; }
};

} // namespace Translator
} // namespace CLI

namespace {

const Library kLibrary{{
    {QStringLiteral("My Pack"), "{12AB-0001}", 3},
    {QStringLiteral("Strings"), "{77FF-0002}", 5},
    {QStringLiteral("my_other"), "{AB12-0003}", 9},
}};

// The message and guide of the input error the call throws; empty texts when
// it throws none.
template <typename F>
std::pair<std::string, std::string> failure(F call)
{
    try {
        call();
    } catch (const CLI::Translator::Detail::InputError &error) {
        return {error.what(), error.guideText() ? error.guideText() : "(none)"};
    }
    return {};
}

} // namespace

TEST(ConsoleTranslator, RowsAreNamedByIndexPrefixOfNameOrKeyAndLsb)
{
    struct Case {
        const char *text;
        std::uint64_t row;
    } cases[] = {
        {"#1", 1},       {"#0", 0},      {"mypack", 0},  {"MY-PACK", 0}, {"my", 0},      {"str", 1},
        {"12ab", 0},     {"77ff_0002", 1}, {"my other", 2}, {"ab12", 2},    {"@5", 1},
        {"@9", 2},       {"#0001", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CLI::Translator::toIndex(kLibrary, c.text), c.row) << c.text;
    // A text of nothing but the characters the matchers skip would begin
    // every name: it names none.
    for (const char *text : {"-", "_", " ", "{}", "-_-"})
        EXPECT_EQ(failure([&] { CLI::Translator::toIndex(kLibrary, text); }),
                  std::make_pair("no pack \"" + std::string(text) + "\"", std::string("root-view")))
            << text;
}

// A whole name or key comes before a row the text merely begins, wherever
// the two stand; asked for the whole, a beginning names nothing.
TEST(ConsoleTranslator, AWholeNameComesFirstAndTheWholeIsAskedForWhereRowsAreTakenAway)
{
    using CLI::Translator::Naming;
    const Library library{{
        {QStringLiteral("Drums 2"), "{1A2B-0001}", 0},
        {QStringLiteral("Drums"), "{77FF-0002}", 1},
        {QStringLiteral("Bass"), "{DD00-0003}", 2},
    }};
    constexpr std::uint64_t kNone = 99;
    struct Case {
        const char *text;
        Naming naming;
        std::uint64_t row;
    } cases[] = {
        {"drums", Naming::Beginning, 1}, {"DRUMS", Naming::Whole, 1},     {"drums2", Naming::Whole, 0},
        {"drum", Naming::Beginning, 0},  {"drum", Naming::Whole, kNone},  {"1", Naming::Beginning, 0},
        {"1", Naming::Whole, kNone},     {"1a2b-0001", Naming::Whole, 0}, {"{1A2B-0001}", Naming::Whole, 0},
        {"1a2b", Naming::Whole, kNone},  {"#2", Naming::Whole, 2},        {"@2", Naming::Whole, 2},
        {"-", Naming::Whole, kNone},     {"-", Naming::Beginning, kNone}, {"b", Naming::Beginning, 2},
        {"dd", Naming::Beginning, 2},    {"dd", Naming::Whole, kNone},    {"bass", Naming::Whole, 2},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.text) + (c.naming == Naming::Whole ? " (whole)" : " (beginning)");
        if (c.row == kNone)
            EXPECT_EQ(failure([&] { CLI::Translator::toIndex(library, c.text, c.naming); }),
                      std::make_pair("no pack \"" + std::string(c.text) + "\"", std::string("root-view")))
                << what;
        else
            EXPECT_EQ(CLI::Translator::toIndex(library, c.text, c.naming), c.row) << what;
    }
}

TEST(ConsoleTranslator, UnnamedRowsAreInputErrorsWithTheModelsGuide)
{
    // No text: what the row must be. A text that names no row: that text.
    const std::pair<std::string, std::string> root{"requires <#index|@lsb|key|name>", "root-view"};
    for (const char *text : {static_cast<const char *>(nullptr), ""})
        EXPECT_EQ(failure([&] { CLI::Translator::toIndex(kLibrary, text); }), root) << (text ? text : "null");
    // "#" with no number after it names no row, not the first.
    for (const char *text : {"#3", "#99", "zzz", "@4", "@x9", "#x", "#", "#1x", "@", "@0.5", "@3x", "@ 3", "#-1",
                             "#99999999999999999999999", "@99999999999999999999999", "#\xd9\xa1"})
        EXPECT_EQ(failure([&] { CLI::Translator::toIndex(kLibrary, text); }),
                  std::make_pair("no pack \"" + std::string(text) + "\"", std::string("root-view")))
            << text;

    // Without LSBs "@" is a name like any other.
    const Items items{{{QStringLiteral("Intro"), "k1", 0}}};
    EXPECT_EQ(failure([&] { CLI::Translator::toIndex(items, "@0"); }),
              std::make_pair(std::string("no item \"@0\""), std::string("pack-view")));
    EXPECT_EQ(CLI::Translator::toIndex(items, "K1"), 0u);

    const Items none;
    for (const char *text : {"#0", "a", "-"})
        EXPECT_FALSE(failure([&] { CLI::Translator::toIndex(none, text); }).first.empty()) << text;
}

TEST(ConsoleTranslator, SelectionsKeepOrderDuplicatesAndRowsPastTheEnd)
{
    const Items five{{{QStringLiteral("a"), "ka", 0},
                      {QStringLiteral("b"), "kb", 0},
                      {QStringLiteral("c"), "kc", 0},
                      {QStringLiteral("d"), "kd", 0},
                      {QStringLiteral("e"), "ke", 0}}};
    const CLI::Parser parser = words({"#2", "#2", "#99", "nothing", "kd"});
    const auto all = CLI::Translator::toSelection(five, parser);
    EXPECT_EQ(all.model, nullptr);
    EXPECT_EQ(all.rows, (std::vector<std::uint64_t>{2, 2, 99, 5, 3}));
    EXPECT_TRUE(CLI::Translator::toSelection(five, parser, 0).rows.empty());
    EXPECT_EQ(CLI::Translator::toSelection(five, parser, 2).rows, (std::vector<std::uint64_t>{2, 2}));

    const Items none;
    EXPECT_EQ(CLI::Translator::toSelection(none, words({"a", "#4"})).rows, (std::vector<std::uint64_t>{0, 4}));
}

TEST(ConsoleTranslator, NumbersReadTheLeadingDigits)
{
    using CLI::Translator::toInterger;
    struct Case {
        const char *text;
        unsigned long asUnsigned;
        int asInt;
    } cases[] = {
        {"60", 60, 60},   {"12ab", 12, 12}, {"abc", 0, 0},  {"", 0, 0},  {"  7", 7, 7},
        {"-3", static_cast<unsigned long>(-3), -3}, {"99999999999", 99999999999ul, 2147483647},
        {"-99999999999", static_cast<unsigned long>(-99999999999l), -2147483647 - 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toInterger<unsigned long>(c.text), c.asUnsigned) << c.text;
        EXPECT_EQ(toInterger<int>(c.text), c.asInt) << c.text;
    }
    EXPECT_EQ(toInterger<unsigned char>("60"), 60);
    EXPECT_EQ(toInterger<unsigned char>("316"), 60); // the low eight bits
    EXPECT_EQ(toInterger<unsigned char>("x"), 0);
}

TEST(ConsoleTranslator, KeysRequirementsAndListEntries)
{
    EXPECT_EQ(CLI::Translator::toKey("{k}"), "{k}");
    for (const char *text : {static_cast<const char *>(nullptr), ""})
        EXPECT_EQ(failure([&] { CLI::Translator::toKey(text); }), std::make_pair(std::string("<key>"), std::string("(none)")));

    EXPECT_EQ(failure([] { CLI::Translator::Exception::raiseIf(true, "never", "x"); }).first, "");
    EXPECT_EQ(failure([] { CLI::Translator::Exception::raiseIf(false, "no path", ""); }),
              std::make_pair(std::string("no path"), std::string("")));

    const std::vector<std::string> devices{"In A", "In B", "In C"};
    EXPECT_EQ(CLI::Translator::toContain(devices, "#1"), "In B");
    EXPECT_EQ(CLI::Translator::toContain(devices, "#7"), "#7");
    EXPECT_EQ(CLI::Translator::toContain(devices, "In C"), "In C");
    EXPECT_EQ(CLI::Translator::toContain({}, "#0"), "#0");
}
