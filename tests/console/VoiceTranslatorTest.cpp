// Places in the voice named by options, element lists, parameters by number
// or name, and the short editing texts.
#include "console/Parser.h"
#include "console/Translator.h"
#include "console/VoiceTranslator.h"
#include "console/standins/NoVoice.h"

#include "TestVoice.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

const CLI::Parser::Descriptor kOptions[] = {
    {"element", "e", nullptr, nullptr, ""},
    {"bank", "b", nullptr, nullptr, ""},
};

CLI::Parser line(const char *text)
{
    return CLI::Parser(std::begin(kOptions), std::end(kOptions), CLI::Parser::toStringList(text));
}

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

const std::pair<std::string, std::string> kInvalidElement{"invalid element#", "voice-view -s"};
const std::pair<std::string, std::string> kInvalidBank{"invalid bank#", "(none)"};
const std::pair<std::string, std::string> kNeedElement{"requires correct --element <#index|name>", "(none)"};
const std::pair<std::string, std::string> kNeedBank{"requires correct --bank <#index|name>", "(none)"};

class VoiceTranslator : public ::testing::Test {
protected:
    VoiceTranslator() { voice.element("Piano", 2).element("2", 1).element("Strings"); }
    ConsoleTest::Voice voice;
    CLI::Translator::Voice translator{voice};
};

} // namespace

TEST_F(VoiceTranslator, ElementsAndBanksByIndexExactNameOrNumber)
{
    struct Case {
        const char *text;
        std::uint64_t element;
    } cases[] = {{"#2", 2}, {"2", 1}, {"Piano", 0}, {"Strings", 2}, {"1", 1}, {"", 3}};
    for (const Case &c : cases)
        EXPECT_EQ(translator.toElement(c.text), c.element) << c.text;
    EXPECT_EQ(translator.toElement(nullptr), 3u);
    // A text that is neither a name nor a number names no element: never
    // the first one.
    for (const char *text : {"#3", "#99", "3", "7x", "piano", "x", "#x", "#"})
        EXPECT_EQ(failure([&] { translator.toElement(text); }), kInvalidElement) << text;

    EXPECT_EQ(translator.toBank(0, "#1"), 1u);
    EXPECT_EQ(translator.toBank(0, "Piano bank 1"), 1u);
    EXPECT_EQ(translator.toBank(0, ""), 2u);
    EXPECT_EQ(translator.toBank(3, "#0"), 128u);
    EXPECT_EQ(failure([&] { translator.toBank(0, "#2"); }), kInvalidBank);
    EXPECT_EQ(failure([&] { translator.toBank(2, "0"); }), kInvalidBank);
}

TEST_F(VoiceTranslator, OptionsNameAPlaceOrFail)
{
    struct Case {
        const char *line;
        int target;
        std::uint64_t element, bank;
    } cases[] = {
        {"voice-view", 0, 3, 128},
        {"voice-view -e #1", 1, 1, 128},
        {"voice-view --element Piano -b #1", 2, 0, 1},
        {"voice-view -e #0 --bank 0", 2, 0, 0},
    };
    for (const Case &c : cases) {
        const auto indexes = translator.testOption(line(c.line));
        EXPECT_EQ(indexes.element, c.element) << c.line;
        EXPECT_EQ(indexes.bank, c.bank) << c.line;
        EXPECT_EQ(translator.testTarget(indexes), c.target) << c.line;
    }
    struct Failing {
        const char *line;
        std::pair<std::string, std::string> error;
    } failing[] = {
        {"voice-view -e #9", kInvalidElement},
        {"voice-view -b #0", kNeedElement},
        {"voice-view -e #2 -b", kInvalidBank}, // the bare option's value is its name
        {"voice-view -e #2 -b #0", kInvalidBank},
    };
    for (const Failing &f : failing)
        EXPECT_EQ(failure([&] { translator.testOption(line(f.line)); }), f.error) << f.line;

    EXPECT_EQ(failure([&] { translator.raiseIfBank({0, 128}); }), kNeedBank);
    EXPECT_EQ(failure([&] { translator.raiseIfBank({3, 0}); }), kNeedElement);
    EXPECT_EQ(failure([&] { translator.raiseIfElement({3, 128}); }), kNeedElement);
}

TEST_F(VoiceTranslator, SelectionsTakeTheOptionThenEveryArgument)
{
    EXPECT_EQ(translator.toSelection(line("x -e #2 #0 Strings")).rows, (std::vector<std::uint64_t>{2, 0, 2}));
    EXPECT_EQ(translator.toSelection(line("x")).rows, std::vector<std::uint64_t>{});
    EXPECT_EQ(failure([&] { translator.toSelection(line("x #0 #5")); }), kInvalidElement);
}

TEST_F(VoiceTranslator, ParametersByNumberOrNameAtTheChosenLevel)
{
    EXPECT_EQ(&translator.toParameter({3, 128}, "#48"), &voice.parameter(Application::VsfParameterId::VoiceCommon::Type(48)));
    EXPECT_EQ(translator.toParameter({3, 128}, "common param 7").name(), "Common Param 7");
    EXPECT_EQ(translator.toParameter({1, 128}, "#76").name(), "Element Param 76");
    EXPECT_EQ(translator.toParameter({0, 1}, "bank_param-10").name(), "Bank Param 10");
    EXPECT_EQ(translator.toParameter({0, 1}, "bank param 1").name(), "Bank Param 1"); // the first prefix match

    // The error names the text, never a C++ type.
    struct Failing {
        CLI::Translator::Voice::Indexes at;
        const char *text;
        std::string message;
    } failing[] = {
        {{3, 128}, "#49", "no parameter \"#49\""},     {{3, 128}, "#-1", "no parameter \"#-1\""},
        {{3, 128}, "volume", "no parameter \"volume\""}, {{0, 128}, "#77", "no parameter \"#77\""},
        {{0, 0}, "#11", "no parameter \"#11\""},       {{0, 0}, "", "no parameter"},
    };
    for (const Failing &f : failing)
        EXPECT_EQ(failure([&] { translator.toParameter(f.at, f.text); }).first, f.message) << f.text;
    EXPECT_EQ(failure([&] { translator.toParameter({3, 128}, nullptr); }).first, "no parameter");
}

TEST_F(VoiceTranslator, EditsByTheirFirstCharacter)
{
    struct Case {
        const char *text;
        bool acted;
        int value;
        const char *shown;
    } cases[] = {
        {"+++", true, 12, "12"}, {"++", true, 11, "11"}, {"+5", true, 15, "15"}, {"+", true, 10, "10"},
        {"_3", true, 7, "7"},    {"__", true, 9, "9"},   {"_", true, 10, "10"},  {"-3", true, -3, "-3"},
        {"*", true, 4, "4"},     {"'Bright", true, 10, "Bright"}, {"\"Dark\"", true, 10, "Dark\""},
        {"", false, 10, "10"},
    };
    for (const Case &c : cases) {
        ConsoleTest::Parameter parameter(QStringLiteral("p"), 10, 4);
        EXPECT_EQ(CLI::Translator::Voice::edit(parameter, c.text), c.acted) << c.text;
        EXPECT_EQ(parameter.value(), c.value) << c.text;
        EXPECT_EQ(parameter.text().toStdString(), c.shown) << c.text;
    }
    // A text in none of the forms is refused and changes nothing: a
    // mistyped number never becomes 0 or its leading digits.
    for (const char *text : {"42x", "abc", "#5", "+x", "_2y", "--3", "++5", "__x", "+_"}) {
        ConsoleTest::Parameter parameter(QStringLiteral("p"), 10, 4);
        EXPECT_EQ(failure([&] { CLI::Translator::Voice::edit(parameter, text); }).first,
                  "\"" + std::string(text) + "\" is not a value (a number, +n, _n, \"text or *)")
            << text;
        EXPECT_EQ(parameter.value(), 10) << text;
    }
    ConsoleTest::Parameter parameter(QStringLiteral("p"), 10);
    EXPECT_FALSE(CLI::Translator::Voice::edit(parameter, nullptr));
}

TEST(ConsoleNoVoice, EveryElementTextFailsAndParametersAreEmpty)
{
    CLI::Translator::Voice translator(CLI::NoVoice::instance());
    EXPECT_EQ(translator.toElement(""), 0u);
    for (const char *text : {"#0", "0", "Piano"})
        EXPECT_EQ(failure([&] { translator.toElement(text); }), kInvalidElement) << text;
    Application::IParameterFacade &parameter = translator.toParameter({0, 128}, "#0");
    EXPECT_TRUE(parameter.isEmpty());
    EXPECT_FALSE(CLI::NoVoice::instance().command(CLI::VoiceModel::Command::Midi()));
    EXPECT_FALSE(CLI::NoVoice::instance().command(CLI::VoiceModel::Command::Open()));
}
