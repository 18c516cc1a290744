// A batch file is text: bytes with a NUL or that are not UTF-8 (a bank, an
// installation file, a file in another encoding) are refused whole before any of
// its lines runs, and the batch around it goes on. A batch whose lines
// failed ends saying which; what a user typed is shown with its control
// characters written out.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"
#include "Wav.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

const char *const kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class BatchText : public Console {
protected:
    ApplicationTest::ProgramWiring wiring;
};

} // namespace

TEST_F(BatchText, BytesThatAreNotTextAreRefusedWholeAndTheOuterBatchGoesOn)
{
    // An installation file, compiled for an instrument from a pack with a
    // wave selected for it.
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    ASSERT_EQ(run("target-open ARV-1"), "done:target-open Arvena ARV-1\n");
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    const std::string wav = file("Kick.wav", ConsoleTest::makeWav(2000)).toStdString();
    ASSERT_EQ(run(("pack-import-item " + wav).c_str()), "done:pack-import-item " + wav + "\n");
    ASSERT_EQ(run("pack-touch-item Kick"), "done:pack-touch-item Kick\n");
    const std::string compiled = dir.filePath(QStringLiteral("Demo.ppi")).toStdString();
    ASSERT_EQ(run(("target-export-pack " + compiled).c_str()), "done:target-export-pack " + compiled + "\n");
    QFile installation(QString::fromStdString(compiled));
    ASSERT_TRUE(installation.open(QIODevice::ReadOnly));
    const QByteArray installationBytes = installation.readAll();
    ASSERT_FALSE(installationBytes.isEmpty());
    // A bank whose bytes hold runnable words ("q" ends a run) runs none.
    QByteArray bank;
    if (QFileInfo::exists(QLatin1String(kTimGM6mb))) {
        QFile f{QString::fromLatin1(kTimGM6mb)};
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bank = f.readAll();
    }
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"bank.txt", bank},
        {"Demo.ppi", installationBytes + "\nroot-new-pack FromInstallation\n"},
        {"nul.txt", QByteArray("root-new-pack A\n", 16) + QByteArray("\0\n", 2) + "root-new-pack B\n"},
        {"latin1.txt", "root-new-pack Caf\xe9\n"},
        {"overlong.txt", "root-new-pack \xc0\xafx\n"},
        {"surrogate.txt", "root-new-pack \xed\xa0\x80x\n"},
        {"cut.txt", "root-new-pack Caf\xc3"},
    };
    const std::string library = run("root-view");
    for (const Case &c : cases) {
        if (c.bytes.isEmpty()) {
            ADD_FAILURE() << c.name << ": TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
            continue;
        }
        const std::string path = file(c.name, c.bytes).toStdString();
        const std::string outer = file("outer.txt", QByteArray::fromStdString("batch " + path + "\nroot-size\n"))
                                      .toStdString();
        const std::vector<std::string> printed = lines(("batch " + outer).c_str());
        EXPECT_EQ(printed, (std::vector<std::string>{"failed:batch " + path + ": not a text file", "1",
                                                     "failed:batch " + outer + ": line 1 failed"}))
            << c.name;
        EXPECT_EQ(run("root-view"), library) << c.name << ": nothing of it ran";
    }
    // Text in UTF-8, however far from ASCII, runs.
    const std::string text = file("utf8.txt", "root-new-pack Caf\xc3\xa9 \xf0\x9f\x8e\xb9\n").toStdString();
    EXPECT_EQ(run(("batch " + text).c_str()),
              "failed:root-new-pack unexpected argument \"\xf0\x9f\x8e\xb9\"; a name typed here holds no blank (the "
              "line is split at blanks); usage: root-new-pack [<name>]\n"
              "failed:batch " + text + ": line 1 failed\n");
    const std::string one = file("one.txt", "root-new-pack Caf\xc3\xa9\n").toStdString();
    EXPECT_EQ(run(("batch " + one).c_str()), "done:root-new-pack Caf\xc3\xa9\ndone:batch " + one + "\n");
}

TEST_F(BatchText, ABatchEndsNamingTheLinesThatFailed)
{
    const std::string path =
        file("lines.txt", "root-new-pack A\n\nroot-query Nothing\nroot-size\nnosuch\n").toStdString();
    const std::vector<std::string> printed = lines(("batch " + path).c_str());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "done:root-new-pack A");
    EXPECT_EQ(printed.back(), "failed:batch " + path + ": lines 3 and 5 failed");
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "failed:nosuch unknown command; \"help\" lists them"), 1);
}

// Control characters a user typed, or a name holds, are written "\xHH":
// none reaches the terminal (the fixture fails any output holding one).
TEST_F(BatchText, ControlCharactersAreShownWrittenOut)
{
    EXPECT_EQ(run("\x1b[2Jclear-screen"), "failed:\\x1B[2Jclear-screen unknown command; \"help\" lists them\n");
    EXPECT_EQ(run("root-new-pack Bell\x07\x7f"), "done:root-new-pack Bell\\x07\\x7F\n");
    EXPECT_EQ(lines("root-query Nothing\x1b]0;title\x07").back(),
              "failed:root-query no pack \"Nothing\\x1B]0;title\\x07\"");
    EXPECT_EQ(run("root-new-pack C1\xc2\x9b" "31m"), "done:root-new-pack C1\\x9B31m\n");
    const std::vector<std::string> rows = lines("root-view");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("\tBell\\x07\\x7F\t"), std::string::npos) << rows[0];
}
