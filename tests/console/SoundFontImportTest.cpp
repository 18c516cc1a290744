// A new user's first import of a SoundFont bank, through the program itself:
// the bank becomes a pack of the library with one item per preset, and the
// presets of banks 127 and 128 become drum kits.
#include "support/ProgramScript.h"
#include "support/SineBank.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class SoundFontImport : public ConsoleTest::ProgramScript {};

TEST_F(SoundFontImport, TheBankBecomesAPackOfItsPresets)
{
    const QString bank = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(bank))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    int status = -1;
    const QStringList printed = runScript("root-import-pack " + bank.toUtf8() +
                                              "\n"
                                              "root-view\n"
                                              "pack-open #0\n"
                                              "pack-size\n"
                                              "exit\n",
                                          120000, &status);
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status, 0) << all;
    // The presets that lost zones are told one by one before the import's
    // last line.
    QStringList after;
    for (const QString &line : printed)
        if (!line.startsWith(QStringLiteral("warning:root-import-pack ")))
            after << line;
    ASSERT_EQ(after.size(), 4) << all;
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("done:root-import-pack TimGM6mb voices=136 skipped=0 zones="))) << all;
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("#0\t@0\tTimGM6mb\t"))) << all;
    EXPECT_EQ(after[2], QStringLiteral("done:pack-open TimGM6mb")) << all;
    EXPECT_EQ(after[3], QStringLiteral("136")) << all;
}

TEST_F(SoundFontImport, Bank127PresetsBecomeDrumKitsMelodicOnesToo)
{
    ImportersTest::Bank bank = ConsoleTest::sineBank("Banks", 4);
    // Four melodic presets (one sine each) in the banks around the drum banks.
    const std::uint16_t banks[] = {126, 127, 128, 129};
    for (std::size_t i = 0; i < 4; ++i) {
        bank.presets[i].bank = banks[i];
        bank.presets[i].name = "Bank " + std::to_string(banks[i]);
    }
    bank.write(dir.filePath(QStringLiteral("Banks.sf2")).toStdString());
    int status = -1;
    const QStringList printed = runScript("root-import-pack Banks.sf2\npack-open Banks\npack-query Bank126\n"
                                          "pack-query Bank127\npack-query Bank128\npack-query Bank129\nexit\n",
                                          300000, &status);
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status, 0) << all;
    // A drum kit carries the drum icon, a normal voice the voice icon.
    const QStringList icons = printed.filter(QRegularExpression(QStringLiteral("^icon=")));
    EXPECT_EQ(icons, (QStringList{"icon=T010", "icon=T009", "icon=T009", "icon=T010"})) << all;
}

} // namespace
