// A new user's first import of a REX loop, through the program itself:
// without a REX library in the settings nothing is imported and the program
// says why; with the stand-in library named there the loop becomes a pack
// of two drum kits, a normal voice and their styles and multi pads.
#include "support/ProgramScript.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

class RexImport : public ConsoleTest::ProgramScript {
protected:
    // A loop the stand-in library reads: stereo, 100 slices, 4/4 at 120.
    QString loop()
    {
        const QString path = dir.filePath(QStringLiteral("Beat.rx2"));
        write(path, "FAKEREX 2 100 120000 384000 4 4 64");
        return path;
    }
    // Runs the script; answers what was printed and what was said on the
    // error channel. The status is 1 when a command of it failed.
    std::pair<QStringList, QString> run(const QByteArray &script, int status = 0)
    {
        const ProgramRun result = runProgram(script, 120000);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.status, status);
        return {afterVersionLine(result.out), result.log};
    }
};

TEST_F(RexImport, WithoutALibraryNothingIsImportedAndTheProgramSaysWhy)
{
    const auto result = run("root-import-pack " + loop().toUtf8() + "\nroot-view\nexit\n", 1);
    const std::string all = result.first.join('\n').toStdString() + "\n" + result.second.toStdString();
    EXPECT_TRUE(result.second.contains(QStringLiteral("REX files cannot be read here: no REX library is set"))) << all;
    EXPECT_EQ(result.first, QStringList({"failed:root-import-pack " + loop() + ": REX files cannot be read here: no REX library is set"}))
        << all;
}

TEST_F(RexImport, WithTheLibrarySetTheLoopBecomesAPackOfSevenItems)
{
    QSettings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Custom/Importer/REX/Library"), QStringLiteral(FAKE_REX_LIBRARY));
    const auto result = run("root-import-pack " + loop().toUtf8() + "\nroot-view\npack-open #0\npack-size\nexit\n");
    const std::string all = result.first.join('\n').toStdString() + "\n" + result.second.toStdString();
    ASSERT_EQ(result.first.size(), 4) << all;
    EXPECT_EQ(result.first[0], QStringLiteral("done:root-import-pack Beat")) << all;
    EXPECT_TRUE(result.first[1].startsWith(QStringLiteral("#0\t@0\tBeat\t"))) << all;
    EXPECT_EQ(result.first[2], QStringLiteral("done:pack-open Beat")) << all;
    EXPECT_EQ(result.first[3], QStringLiteral("7")) << all;
}

}  // namespace
