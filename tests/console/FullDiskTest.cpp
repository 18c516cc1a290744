// A disk that fills up during an import or an export, through the program
// itself: the profile lies on a small file system of its own (a tmpfs in a
// private mount namespace), filled before the run so that the command finds
// no room at its first write, halfway through, or only at its very end. Each
// run ends in the command's "failed:" line with the system's reason, the batch
// with exit status 1, and the library is as it was: the same files with the same bytes, no new pack, no
// file left behind; an export leaves neither the file nor its aside-file.
//
// Where no mount namespace can be made (no "unshare", or the system refuses
// it), the tests are skipped, saying so.

#include "support/FileBytes.h"
#include "support/PrivateMount.h"
#include "support/ProgramScript.h"
#include "support/SineBank.h"
#include "Wav.h"

#include <map>

namespace {

using ConsoleTest::ProgramScript;
using ConsoleTest::filesUnder;

// The system's reason, and the disk it met: the library's, the temporary
// folder; a file the user named is named by its own path.
const char kNoSpace[] = "no space left on the device (the library's disk)";
const char kNoSpaceInTheTemporaryFolder[] = "no space left on the device (the temporary folder)";
const char kNoSpaceThere[] = "no space left on the device";

class FullDisk : public ProgramScript {
protected:
    void SetUp() override
    {
        if (const std::string why = ConsoleTest::privateTmpfsRefusal(dir.path()); !why.empty())
            GTEST_SKIP() << why;
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(400));
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        QDir().mkpath(disk());
    }

    QString disk() const { return dir.filePath(QStringLiteral("disk")); }

    // A run on the normal disk: what it printed after the version line.
    QStringList run(const QByteArray &script) { return runToEnd(script); }

    struct SmallRun {
        QStringList printed;
        int status = -1;
        // The bytes the run took on the small disk (its use after, less its
        // use before the program started).
        qint64 used = 0;
        // The names on the small disk beside the profile after the run.
        QStringList beside;
    };

    // Runs the script on the profile moved onto a small file system, which
    // holds `room` bytes free when the program starts (the whole of it, 64
    // MiB less the profile, when negative); the profile comes back to its
    // usual place afterwards, as the run left it.
    SmallRun runOnSmallDisk(const QByteArray &script, qint64 room, bool temporaryThere = false)
    {
        write(dir.filePath(QStringLiteral("script.txt")), script);
        const QString shell = QStringLiteral(
            "set -u\n"
            "mount -t tmpfs -o size=64m tmpfs \"$DISK\" || exit 97\n"
            "cp -a \"$PROFILE\" \"$DISK/profile\" || exit 98\n"
            "mkdir -p \"$TMPDIR\" || exit 98\n"
            "free() { echo $(( $(stat -f -c %a \"$DISK\") * $(stat -f -c %S \"$DISK\") )); }\n"
            "if [ \"$ROOM\" -ge 0 ]; then\n"
            "  fill=$(( $(free) - ROOM ))\n"
            "  [ \"$fill\" -gt 0 ] && head -c \"$fill\" /dev/zero > \"$DISK/filler\"\n"
            "fi\n"
            "before=$(free)\n"
            "WOQ_PROFILE=\"$DISK/profile\" \"$PROGRAM\" --no-gui --batch \"$SCRIPT\" > \"$OUT\" 2> \"$ERR\"\n"
            "status=$?\n"
            "echo $(( before - $(free) )) > \"$USED\"\n"
            "rm -f \"$DISK/filler\"\n"
            "ls -A \"$DISK\" > \"$BESIDE\"\n"
            "rm -rf \"$PROFILE\" && cp -a \"$DISK/profile\" \"$PROFILE\" || exit 96\n"
            "exit $status\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISK"), disk());
        environment.insert(QStringLiteral("PROFILE"), profile());
        environment.insert(QStringLiteral("ROOM"), QString::number(room));
        environment.insert(QStringLiteral("PROGRAM"), QStringLiteral(OMBREL_EXECUTABLE));
        environment.insert(QStringLiteral("SCRIPT"), dir.filePath(QStringLiteral("script.txt")));
        environment.insert(QStringLiteral("OUT"), dir.filePath(QStringLiteral("out.txt")));
        environment.insert(QStringLiteral("ERR"), dir.filePath(QStringLiteral("err.txt")));
        environment.insert(QStringLiteral("USED"), dir.filePath(QStringLiteral("used.txt")));
        environment.insert(QStringLiteral("BESIDE"), dir.filePath(QStringLiteral("beside.txt")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The temporary files stay on the normal disk, unless the run is
        // about a full temporary folder.
        environment.insert(QStringLiteral("TMPDIR"), temporaryThere ? disk() + QStringLiteral("/tmp")
                                                                    : dir.filePath(QStringLiteral("tmp")));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral("unshare"),
                      {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), shell});
        SmallRun run;
        EXPECT_TRUE(program.waitForFinished(180000));
        run.status = program.exitCode();
        EXPECT_LT(run.status, 96) << "the small disk could not be set up: "
                                  << program.readAllStandardError().toStdString();
        run.printed = afterVersionLine(QString::fromLocal8Bit(readAll(QStringLiteral("out.txt"))));
        run.used = readAll(QStringLiteral("used.txt")).trimmed().toLongLong();
        run.beside = QString::fromLocal8Bit(readAll(QStringLiteral("beside.txt"))).split('\n', Qt::SkipEmptyParts);
        return run;
    }

    QByteArray readAll(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The library's files: the packs and the user waves, with their bytes.
    std::map<QString, QByteArray> library() const
    {
        std::map<QString, QByteArray> files = filesUnder(QDir(profile()).filePath(QStringLiteral("Packs")));
        for (const auto &wave : filesUnder(QDir(profile()).filePath(QStringLiteral("Waves"))))
            files[QStringLiteral("Waves/") + wave.first] = wave.second;
        return files;
    }

    // The command run once with all the room it needs, then with none, with
    // half of what it took and with a little less than all of it: the last
    // three fail with `failed` and leave the library (and the disk beside
    // the profile) as it was.
    void expectFailsWhole(const QByteArray &setUp, const QByteArray &command, const QString &failed)
    {
        run(setUp);
        const QString saved = dir.filePath(QStringLiteral("saved"));
        ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + saved + "'").toUtf8().constData()));
        const std::map<QString, QByteArray> before = library();

        const SmallRun whole = runOnSmallDisk(command + "exit\n", -1);
        ASSERT_FALSE(whole.printed.isEmpty());
        ASSERT_TRUE(whole.printed.last().startsWith(QStringLiteral("done:"))) << whole.printed.join('\n').toStdString();
        ASSERT_GT(whole.used, 3 * 4096) << "the command writes little: no point in its middle";
        EXPECT_EQ(whole.status, 0) << "a batch whose commands all succeed";

        const struct {
            const char *moment;
            qint64 room;
        } moments[] = {{"at the first write", 0}, {"halfway", whole.used / 2}, {"at the end", whole.used - 2 * 4096}};
        for (const auto &moment : moments) {
            ASSERT_EQ(0, std::system(("rm -rf '" + profile() + "' && cp -a '" + saved + "' '" + profile() + "'")
                                         .toUtf8()
                                         .constData()));
            const SmallRun full = runOnSmallDisk(command + "exit\n", moment.room);
            const std::string when = std::string("full ") + moment.moment + " (" + std::to_string(moment.room) +
                                     " of " + std::to_string(whole.used) + " bytes free)";
            ASSERT_FALSE(full.printed.isEmpty()) << when;
            EXPECT_EQ(full.printed.last().toStdString(), failed.toStdString()) << when << "\n" << full.printed.join('\n').toStdString();
            EXPECT_EQ(full.status, 1) << when << ": a batch with a failed command ends with status 1";
            // The command itself says nothing of success (the lines before it
            // end in their own "done:").
            EXPECT_EQ(full.printed.filter(QStringLiteral("done:") + failed.section(QLatin1Char(' '), 0, 0).mid(7)),
                      QStringList())
                << when;
            EXPECT_TRUE(library() == before) << when << ": the library changed";
            EXPECT_EQ(full.beside, QStringList{QStringLiteral("profile")}) << when;
            const QStringList view = run("root-view\nexit\n");
            EXPECT_EQ(view.size(), 1) << when << ": " << view.join('\n').toStdString();
        }
    }
};

TEST_F(FullDisk, ASoundFontImportFailsWhole)
{
    ConsoleTest::sineBank("Full Bank", 120).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    expectFailsWhole("root-new-pack OLD\npack-open OLD\npack-import-item Kick.wav\nexit\n",
                     "root-import-pack bank.sf2\n",
                     QStringLiteral("failed:root-import-pack bank.sf2: ") + QLatin1String(kNoSpace));
}

TEST_F(FullDisk, APackFileImportFailsWhole)
{
    // A pack file of the bank, exported from a profile of its own.
    ConsoleTest::sineBank("Full Bank", 120).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    run("root-import-pack bank.sf2\nroot-export-pack #0 bank.ppf\nroot-delete-pack #0\nexit\n");
    ASSERT_TRUE(QFileInfo(dir.filePath(QStringLiteral("bank.ppf"))).size() > 0);
    expectFailsWhole("root-new-pack OLD\npack-open OLD\npack-import-item Kick.wav\nexit\n",
                     "root-import-pack bank.ppf\n",
                     QStringLiteral("failed:root-import-pack bank.ppf: ") + QLatin1String(kNoSpace));
}

// An item too long to hold in memory inside the pack file: it is written
// out as it is read, and the disk fills up while it is.
TEST_F(FullDisk, APackFileImportOfALongItemFailsWhole)
{
    QFile item(dir.filePath(QStringLiteral("long.bin")));
    ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    ASSERT_TRUE(item.resize(qint64(24) << 20)) << "a sparse file of the item's size";
    item.close();
    run("root-new-pack LONG\npack-open LONG\npack-import-item long.bin\nroot-export-pack LONG long.ppf\n"
        "root-delete-pack LONG\nexit\n");
    ASSERT_GT(QFileInfo(dir.filePath(QStringLiteral("long.ppf"))).size(), qint64(24) << 20);
    expectFailsWhole("root-new-pack OLD\npack-open OLD\npack-import-item Kick.wav\nexit\n",
                     "root-import-pack long.ppf\n",
                     QStringLiteral("failed:root-import-pack long.ppf: ") + QLatin1String(kNoSpace));
}

TEST_F(FullDisk, AnItemImportFailsWhole)
{
    write(dir.filePath(QStringLiteral("Long.wav")), ConsoleTest::makeWav(1500000));
    expectFailsWhole("root-new-pack OLD\npack-open OLD\npack-import-item Kick.wav\nexit\n",
                     "pack-open OLD\npack-import-item Long.wav\n",
                     QStringLiteral("failed:pack-import-item Long.wav: ") + QLatin1String(kNoSpace));
}

TEST_F(FullDisk, AnExportFailsWholeAndLeavesNoFile)
{
    write(dir.filePath(QStringLiteral("Long.wav")), ConsoleTest::makeWav(1500000));
    const QString out = disk() + QStringLiteral("/out.ppf");
    expectFailsWhole("root-new-pack OLD\npack-open OLD\npack-import-item Kick.wav\npack-import-item Long.wav\nexit\n",
                     "pack-open OLD\npack-export-pack -o " + out.toUtf8() + " #0 #1\n",
                     QStringLiteral("failed:pack-export-pack ") + out + QStringLiteral(": ") +
                         QLatin1String(kNoSpaceThere));
}

// Saving a voice on a full disk: the save says why it failed, and the
// voice in the library keeps its stored bytes.
TEST_F(FullDisk, AVoiceSaveSaysTheDiskIsFull)
{
    ConsoleTest::sineBank("Voices", 4).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    run("root-import-pack bank.sf2\nexit\n");
    const QByteArray save = "target-open ARV-0001\npack-open #0\nvoice-open #0\nvoice-save\nexit\n";
    const SmallRun whole = runOnSmallDisk(save, -1);
    ASSERT_FALSE(whole.printed.isEmpty());
    ASSERT_EQ(whole.printed.last(), QStringLiteral("done:voice-save")) << whole.printed.join('\n').toStdString();
    // The library as that save left it.
    const std::map<QString, QByteArray> before = library();
    ASSERT_FALSE(before.empty());
    const SmallRun full = runOnSmallDisk(save, 0);
    ASSERT_FALSE(full.printed.isEmpty());
    EXPECT_EQ(full.printed.last(), QStringLiteral("failed:voice-save the voice could not be written to its pack: ") +
                                       QLatin1String(kNoSpace))
        << full.printed.join('\n').toStdString();
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(library() == before) << "the voice keeps its stored bytes";
}

// A pack file imported while the temporary folder, where it is made ready,
// is full: the import says why it failed, the library is as it was, and the
// temporary folder holds nothing of it.
TEST_F(FullDisk, APackFileImportWithAFullTemporaryFolderSaysSo)
{
    ConsoleTest::sineBank("Full Bank", 120).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    run("root-import-pack bank.sf2\nroot-export-pack #0 bank.ppf\nroot-delete-pack #0\n"
        "root-new-pack OLD\npack-open OLD\npack-import-item Kick.wav\nexit\n");
    ASSERT_TRUE(QFileInfo(dir.filePath(QStringLiteral("bank.ppf"))).size() > 0);
    const std::map<QString, QByteArray> before = library();
    const SmallRun full = runOnSmallDisk("root-import-pack bank.ppf\nexit\n", 0, true);
    ASSERT_FALSE(full.printed.isEmpty());
    EXPECT_EQ(full.printed.last(),
              QStringLiteral("failed:root-import-pack bank.ppf: ") + QLatin1String(kNoSpaceInTheTemporaryFolder))
        << full.printed.join('\n').toStdString();
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(library() == before) << "the library changed";
    EXPECT_EQ(full.beside, (QStringList{QStringLiteral("profile"), QStringLiteral("tmp")}));
}

} // namespace
