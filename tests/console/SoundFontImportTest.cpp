// A new user's first import of a SoundFont bank, through the program itself:
// the bank becomes a pack of the library with one item per preset.
#include "support/ProgramScript.h"

#include <QFileInfo>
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

} // namespace
