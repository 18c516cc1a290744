// Names in a pack file's forms: reserved characters and controls, Windows-1252
// and Shift-JIS, and the fallback.
#include "foundation/io/ContentName.h"
#include "foundation/io/PackForms.h"

#include <QTextCodec>

#include <gtest/gtest.h>

using namespace Application::IO;

namespace {
std::string str(const std::vector<char> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
std::vector<char> bytesOf(const std::string &text)
{
    return std::vector<char>(text.begin(), text.end());
}
// Test texts are written as UTF-8; the tests run with a UTF-8 locale.
const char *kPiano = "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E"; // katakana "piano"
} // namespace

TEST(PackFormsTest, LocaleIsUtf8ForTheseTests)
{
    ASSERT_EQ(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
}

TEST(PackFormsTest, ReservedCharactersAndControls)
{
    EXPECT_EQ(str(PPI_L::encode("a/b:c")), "a_b_c");
    EXPECT_EQ(str(PPF::encode("a/b:c")), "a/b:c");
    EXPECT_EQ(str(PPI_L::encode("x\ty\nz")), "x_y_z");
    EXPECT_EQ(str(PPF::encode("x\ty\nz")), "x\ty\nz");
    EXPECT_EQ(str(PPI_L::encode("\"*<>?\\|")), "_______");
}

TEST(PackFormsTest, Windows1252WhereTheTextFits)
{
    // e-acute, the euro sign and a plain letter fit Windows-1252.
    EXPECT_EQ(PPI_L::encode("\xC3\xA9\xE2\x82\xAC" "a"), bytesOf("\xE9\x80" "a"));
    EXPECT_EQ(str(PPF::encode("\xC3\xA9")), "\xC3\xA9");
}

TEST(PackFormsTest, ShiftJisForJapaneseTitles)
{
    // Expected bytes written out, not computed by the codec under test.
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {kPiano, "\x83\x73\x83\x41\x83\x6D"},
        {std::string(kPiano) + "/1", "\x83\x73\x83\x41\x83\x6D_1"},
        // The second bytes of "表" and of katakana "so" are 0x5C: kept as they
        // are, not mapped like a lone reserved character.
        {"\xE8\xA1\xA8", "\x95\x5C"},
        {"\xE3\x82\xBD", "\x83\x5C"},
        // a-macron fits neither form.
        {"\xC4\x81", "\x5F"},
        // e-acute and the euro sign fit Windows-1252.
        {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
        {"\t", "\x5F"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(PPI_L::encode(c.text)), c.bytes) << c.text;
}

TEST(PackFormsTest, TextNeitherFormHoldsFallsBackToWindows1252)
{
    // Cyrillic "zh" fits neither Windows-1252 nor Shift-JIS together with a
    // Hangul syllable; both become "_".
    const std::string mixed = "a\xD0\x96" "b\xEA\xB0\x80";
    EXPECT_EQ(str(PPI_L::encode(mixed)), "a_b_");
}

TEST(PackFormsTest, Windows1252ResultNeverHoldsForbiddenBytes)
{
    std::string all;
    for (int c = 1; c < 0x80; ++c)
        all += static_cast<char>(c);
    all += "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC3\xA9"; // U+0081 ... and e-acute
    const std::vector<char> out = PPI_L::encode(all);
    for (char c : out) {
        const unsigned char b = static_cast<unsigned char>(c);
        EXPECT_FALSE(b < 0x20 || b == 0x7F || b == 0x22 || b == 0x2A || b == 0x2F || b == 0x3A || b == 0x3C ||
                     b == 0x3E || b == 0x3F || b == 0x5C || b == 0x7C || b == 0x81 || b == 0x8D || b == 0x8F ||
                     b == 0x90 || b == 0x9D)
            << std::hex << int(b);
    }
    int mapped = 0;
    for (int b = 0; b < 256; ++b) {
        if (Rule::Cp1252::table[b] != b) {
            ++mapped;
            EXPECT_EQ(Rule::Cp1252::table[b], 0x5F) << b;
        }
    }
    EXPECT_EQ(mapped, 47);
}

TEST(PackFormsTest, EmptyAndZeroTerminated)
{
    EXPECT_TRUE(PPF::encode("").empty());
    EXPECT_TRUE(PPI_L::encode("").empty());
    EXPECT_EQ(str(PPF::encode(std::string("ab\0cd", 5))), "ab");
    EXPECT_EQ(str(PPI_L::encode(std::string("ab\0cd", 5))), "ab");
}

TEST(PackFormsTest, IconIds)
{
    for (const char *good : {"S001", "s123", "A001.B002"}) {
        EXPECT_TRUE(PPF::isIconId(good)) << good;
        EXPECT_TRUE(PPI_L::isIconId(good)) << good;
    }
    // Digits are the ASCII digits only: other scripts' digits (Arabic-Indic,
    // full-width) never make an icon id, whatever the locale.
    for (const char *bad : {"", "S01", "S0001", "VCE", "Pack/item.vce", "S\xD9\xA1\xD9\xA2\xD9\xA3",
                            "S\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "\xC3\x89" "001"}) {
        EXPECT_FALSE(PPF::isIconId(bad)) << bad;
        EXPECT_FALSE(Detail::isValidIconId(bad)) << bad;
    }
}

TEST(ContentNameTest, Splits)
{
    struct Case {
        const char *file, *name, *icon, *ext;
    };
    const Case cases[] = {
        {"Piano.S001.vce", "Piano", "S001", "vce"}, {"Piano.vce", "Piano", "", "vce"},
        {"Piano.S01.vce", "Piano.S01", "", "vce"},  {"a.b.S001.vce", "a.b", "S001", "vce"},
        {"a.S001.b.vce", "a.S001.b", "", "vce"},    {"Piano", "Piano", "", ""},
        {"Piano.", "Piano.", "", ""},               {".vce", "", "", "vce"},
        {"Piano.S001.v-e", "Piano.S001.v-e", "", ""},
    };
    for (const Case &c : cases) {
        const Detail::ContentName parts = Detail::splitContentName(c.file);
        EXPECT_EQ(parts.name, c.name) << c.file;
        EXPECT_EQ(parts.iconId, c.icon) << c.file;
        EXPECT_EQ(parts.extension, c.ext) << c.file;
    }
}
