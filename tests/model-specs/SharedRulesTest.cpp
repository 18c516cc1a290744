// Rules shared by the model specifications: user-area sizes, name lengths,
// voice compatibility, product names and the byte-wise case mapping.

#include "model-specs/ModelSpec.h"

#include <cctype>
#include <gtest/gtest.h>
#include <limits>

using namespace Instrument::ModelSpec;

TEST(SharedRules, SizeInUserAreaRoundsToClustersAndAddsOneEntry)
{
    struct Case {
        const char *extension;
        std::uint64_t size;
        std::uint64_t cluster;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"vce", 0, 512, 512},      {"vce", 1, 512, 1024},     {"vce", 512, 512, 1024},
        {"vce", 513, 512, 1536},   {"sty", 100, 512, 3072},   {"STY", 100, 512, 3072},
        {"Fps", 0, 512, 2560},     {"pst", 512, 512, 3072},   {"mid", 1000, 512, 1536},
        {"sty", 1000, 512, 3584},  {"txt", 0, 512, 512},      {"sty", 100, 0, 0},
        {"vce", 123456, 0, 0},     {"styx", 100, 512, 1024},  {"", 100, 512, 1024},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SPEC::getSizeInUserArea(c.extension, c.size, c.cluster), c.expected)
            << c.extension << " " << c.size << " " << c.cluster;
}

TEST(SharedRules, SizeInUserAreaNeverWrapsForHugeSizes)
{
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(SPEC::getSizeInUserArea("sty", most, 512), most);
    EXPECT_EQ(SPEC::getSizeInUserArea("vce", most - 100, 512), most);
}

TEST(SharedRules, NameLengthLimits)
{
    auto bytes = [](std::size_t n) { return std::vector<char>(n, 'x'); };
    EXPECT_EQ(SPEC::ekbSpec1_validPackName(bytes(0)), 0);
    EXPECT_EQ(SPEC::ekbSpec1_validPackName(bytes(50)), 0);
    EXPECT_EQ(SPEC::ekbSpec1_validPackName(bytes(51)), 1);

    struct Case {
        std::size_t name, extension;
        int expected;
    };
    const Case cases[] = {{42, 3, 0}, {43, 3, 1}, {45, 1, 0}, {46, 1, 1}, {46, 0, 0},
                          {47, 0, 1}, {43, 2, 0}, {44, 2, 1}, {0, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(SPEC::ekbSpec1_validFileName(bytes(c.name), bytes(c.extension)), c.expected)
            << c.name << "+" << c.extension;
}

TEST(SharedRules, VoiceCompatibilityGradeForOneProduct)
{
    const std::string p = "Corvik5";
    EXPECT_EQ(SPEC::getVoiceCompatibility0(p, {}), 2);
    EXPECT_EQ(SPEC::getVoiceCompatibility0(p, {"Corvik5"}), 2);
    EXPECT_EQ(SPEC::getVoiceCompatibility0(p, {"corvik5"}), 0);
    EXPECT_EQ(SPEC::getVoiceCompatibility0(p, {"Corvik5", "Arvena"}), 0);
    EXPECT_EQ(SPEC::getVoiceCompatibility0(p, {"Arvena"}), 0);
}

TEST(SharedRules, ProductNameComparesThePrefixWithoutLetterCase)
{
    struct Case {
        const char *text;
        const char *name;
        bool expected;
    };
    const Case cases[] = {
        {"Arvena", "Arvena", true},   {"ARVENA", "Arvena", true},     {"arvena-extra", "Arvena", true},
        {"Arven", "Arvena", false},   {"", "Arvena", false},          {"anything", "", true},
        {"", "", true},               {"Corvik5", "Arvena", false},   {"CORVIK5 Plus", "Corvik5", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SPEC::isUvfProductNameEqual(c.text, c.name), c.expected) << c.text << " / " << c.name;
    EXPECT_FALSE(SPEC::isUvfProductNameEqual(std::string("Arv\0na", 6), "Arvena"));
}

TEST(SharedRules, ByteMappingPassesEveryByteAsUnsigned)
{
    EXPECT_EQ(SPEC::s2xxx("AbC-1", [](int c) { return std::tolower(c); }), "abc-1");
    EXPECT_EQ(SPEC::s2xxx("abc", [](int c) { return std::toupper(c); }), "ABC");
    std::vector<int> seen;
    SPEC::s2xxx("\x80\xFF", [&seen](int c) {
        seen.push_back(c);
        return c;
    });
    EXPECT_EQ(seen, (std::vector<int>{0x80, 0xFF}));
    EXPECT_EQ(SPEC::s2xxx("x", [](int) { return 0x141; }), "A");   // low byte only
    EXPECT_THROW(SPEC::s2xxx("x", std::function<int(int)>()), std::bad_function_call);
    EXPECT_EQ(SPEC::s2xxx("", std::function<int(int)>()), "");
}
