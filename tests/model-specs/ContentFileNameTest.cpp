// Content file names (name, icon id, extension) and the icon lookups.

#include "model-specs/ContentFileName.h"
#include "model-specs/ModelSpec.h"

#include <QRegExp>
#include <QString>

#include <gtest/gtest.h>

#include <random>

using namespace Instrument::ModelSpec;

TEST(ContentFileName, ParsesNameIconIdAndExtension)
{
    struct Case {
        const char *file;
        const char *name;
        const char *iconId;
        const char *extension;
    };
    const Case cases[] = {
        {"Piano.S001.vce", "Piano", "S001", "vce"},
        {"Piano.vce", "Piano", "", "vce"},
        {"Piano..vce", "Piano.", "", "vce"},
        {"Piano.S01.vce", "Piano.S01", "", "vce"},
        {"Piano.s001.vce", "Piano", "s001", "vce"},
        {"Piano", "Piano", "", ""},
        {"Piano.", "Piano.", "", ""},
        {"Piano.S001.", "Piano.S001.", "", ""},
        {".vce", "", "", "vce"},
        {"a.b.S001.vce", "a.b", "S001", "vce"},
        {"a.S001.b.vce", "a.S001.b", "", "vce"},
        {"Piano.S001.v-e", "Piano.S001.v-e", "", ""},
        {"Piano.S0001.vce", "Piano.S0001", "", "vce"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        const ContentFileName parsed(std::string(c.file));
        EXPECT_EQ(parsed.name(), c.name) << c.file;
        EXPECT_EQ(parsed.iconId(), c.iconId) << c.file;
        EXPECT_EQ(parsed.extension(), c.extension) << c.file;
    }
}

// The split is read by hand; the regular expressions that state the rule
// decide the same parts for names of dots, icon-like groups, word and
// non-word characters (a letter with a combining mark, a non-ASCII digit).
TEST(ContentFileName, SplitsAsTheRuleExpressionsDo)
{
    const char *const pieces[] = {".", ".", "S", "s", "0", "1", "9", "_", "-", " ", "\xc3\xa9", "e\xcc\x81",
                                  "\xd9\xa3", "x", "vce"};
    std::mt19937 random(65);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 12);
    QRegExp withIcon(QStringLiteral("^(.*)\\.([A-Za-z][0-9][0-9][0-9])\\.(\\w+)$"));
    QRegExp withExtension(QStringLiteral("^(.*)\\.(\\w+)$"));
    for (int n = 0; n < 20000; ++n) {
        std::string file;
        for (int i = length(random); i > 0; --i)
            file += pieces[piece(random)];
        if (n % 3 == 0)
            file += ".S" + std::to_string(n % 1000 + 1000).substr(1) + ".vce";
        const QString text = QString::fromUtf8(file.c_str());
        std::string name = file, iconId, extension;
        if (withIcon.exactMatch(text)) {
            name = withIcon.cap(1).toStdString();
            iconId = withIcon.cap(2).toStdString();
            extension = withIcon.cap(3).toStdString();
        } else if (withExtension.exactMatch(text)) {
            name = withExtension.cap(1).toStdString();
            extension = withExtension.cap(2).toStdString();
        }
        const ContentFileName parsed(file);
        ASSERT_EQ(parsed.name(), name) << file;
        ASSERT_EQ(parsed.iconId(), iconId) << file;
        ASSERT_EQ(parsed.extension(), extension) << file;
    }
}

TEST(ContentFileName, JoinsWithBothDotsAlways)
{
    EXPECT_EQ(ContentFileName(std::string("Piano.S001.vce")).toNameIconIdExt(), "Piano.S001.vce");
    EXPECT_EQ(ContentFileName(std::string("Piano.vce")).toNameIconIdExt(), "Piano..vce");
    EXPECT_EQ(ContentFileName("Piano", "", "").toNameIconIdExt(), "Piano..");
}

TEST(ContentFileName, PartsLoseOneLeadingDot)
{
    EXPECT_EQ(ContentFileName("n", ".S001", ".vce").extension(), "vce");
    EXPECT_EQ(ContentFileName("n", ".S001", ".vce").iconId(), "S001");
    EXPECT_EQ(ContentFileName("n", "", "..vce").extension(), ".vce");
    EXPECT_EQ(ContentFileName(".n", "", "").name(), ".n");

    ContentFileName file("Piano", "S001", "vce");
    file.setName(".Organ").setIconId(".T002").setExtension("..drm");
    EXPECT_EQ(file.name(), ".Organ");
    EXPECT_EQ(file.iconId(), "T002");
    EXPECT_EQ(file.extension(), ".drm");
}

TEST(ContentFileName, ValidIconIds)
{
    for (const char *id : {"S001", "s123", "A001.B002", "T999"})
        EXPECT_TRUE(ContentFileName::isValidIconId(id)) << id;
    for (const char *id : {"", "S01", "S0001", "VCE", "1001", "S00a"})
        EXPECT_FALSE(ContentFileName::isValidIconId(id)) << id;
    EXPECT_EQ(ContentFileName::fromIconId("S001").iconId(), "S001");
    EXPECT_EQ(ContentFileName::fromIconId("S001").extension(), "_");
}

TEST(ContentFileName, IconLookupTakesTheIconIdThenTheExtension)
{
    const std::string grand = "instruments/corvik5/icons/T228_GrandPiano.bmp";
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Piano.S001.mid"), grand);
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Piano.s001.mid"), grand);
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Piano.S001.xyz"), grand);
    // Unknown or malformed icon ids fall back to the extension, in any case.
    const std::string song = getIconTable("CORVIK5").at("MID");
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Song.mid"), song);
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Song.X001.MID"), song);
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Song.S0001.mid"), song);
    // Neither key present.
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Ensemble.env"), "");
    EXPECT_EQ(getIconImagePathFrom("CORVIK5", "Piano"), "");
    // A model that matches nothing has no icons.
    EXPECT_EQ(getIconImagePathFrom("no such model", "Piano.S001.vce"), "");
    EXPECT_EQ(getIconImagePathFromIconId("no such model", "S001"), "");
}

TEST(ContentFileName, IconIdLookupNeedsAWellFormedId)
{
    EXPECT_EQ(getIconImagePathFromIconId("Arvena", "S001"), "instruments/arvena/icons/T228_GrandPiano.bmp");
    EXPECT_EQ(getIconImagePathFromIconId("Arvena", "s001"), "instruments/arvena/icons/T228_GrandPiano.bmp");
    EXPECT_EQ(getIconImagePathFromIconId("Arvena", "S01"), "");
    EXPECT_EQ(getIconImagePathFromIconId("Arvena", "MID"), "");
    EXPECT_EQ(getIconImagePathFromIconId("Arvena", ""), "");
}
