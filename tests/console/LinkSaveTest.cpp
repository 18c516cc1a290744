// "target-export-pack" at the edges a user meets when saving the
// installation file, through the program itself: a folder that is not
// there, a folder where the file should go, a name the file system refuses,
// data the instrument cannot hold, a full disk and a read-only one. Each
// failure names its reason in the command's "failed:" line, the file already
// at the path keeps its bytes, and no aside-file is left beside it.
#include "support/PrivateMount.h"
#include "Wav.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// The aside-files an installation file is written through.
QStringList asideFiles(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral(".install*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

class LinkSave : public ConsoleTest::ProgramScript {
protected:
    LinkSave()
    {
        // The instrument holds one MiB of waves.
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
              "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\nVoiceWaveRomSize=1\n");
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        // 1.4 MB of sound: more than the instrument holds.
        write(dir.filePath(QStringLiteral("Big.wav")), ConsoleTest::makeWav(700000));
    }

    // Runs the shell text in a private mount namespace (unshare -rm) in the
    // test's folder, with $PROGRAM the program, $SCRIPT, $OUT and $ERR its
    // batch file and outputs there, the profile (pinned to loopback) and the
    // given variables; true when it ended.
    bool runPrivately(QProcess &program, const QString &shell,
                      const QList<QPair<QString, QString>> &variables)
    {
        if (!TestSupport::unpinnedReason(profile()).isEmpty()) {
            ADD_FAILURE() << TestSupport::unpinnedReason(profile()).toStdString();
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PROGRAM"), QStringLiteral(OMBREL_EXECUTABLE));
        environment.insert(QStringLiteral("SCRIPT"), dir.filePath(QStringLiteral("script.txt")));
        environment.insert(QStringLiteral("OUT"), dir.filePath(QStringLiteral("out.txt")));
        environment.insert(QStringLiteral("ERR"), dir.filePath(QStringLiteral("err.txt")));
        environment.insert(QStringLiteral("WOQ_PROFILE"), profile());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto &variable : variables)
            environment.insert(variable.first, variable.second);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), shell});
        return program.waitForFinished(180000);
    }

    // Runs the shell text as runPrivately does, with $DISKS and $KEPT the
    // given folders, $OLD a file of the `old` bytes and TMPDIR a folder of
    // the test's: the lines the program printed after its version line and,
    // in `status`, the shell's status; no lines, with a failure, where the
    // shell did not end or could not set its small disks up.
    QStringList runOnDisks(const QString &shell, const QString &disks, const QString &kept, const QByteArray &old,
                           int *status)
    {
        write(dir.filePath(QStringLiteral("old.bytes")), old);
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        QProcess program;
        if (!runPrivately(program, shell,
                          {{QStringLiteral("DISKS"), disks},
                           {QStringLiteral("KEPT"), kept},
                           {QStringLiteral("OLD"), dir.filePath(QStringLiteral("old.bytes"))},
                           {QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp"))}})) {
            ADD_FAILURE() << "the shell did not end";
            return {};
        }
        *status = program.exitCode();
        if (*status >= 96) {
            ADD_FAILURE() << "the small disks could not be set up: " << program.readAllStandardError().toStdString();
            return {};
        }
        QFile out(dir.filePath(QStringLiteral("out.txt")));
        if (!out.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the program printed nothing";
            return {};
        }
        return afterVersionLine(QString::fromLocal8Bit(out.readAll()));
    }

    static QByteArray selecting()
    {
        return "target-open ARV-0001\nroot-new-pack Demo\npack-open demo\npack-import-item Kick.wav\n"
               "pack-touch-item #0\n";
    }
};

TEST_F(LinkSave, EachFileThatCannotBeWrittenSaysWhyAndLeavesTheOldOne)
{
    // A file already at the first path is replaced whole by the export.
    write(dir.filePath(QStringLiteral("old.ppi")), QByteArray(9000, 'o'));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken.ppi")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".ppi");
    struct Case {
        QString path;
        QString line; // the command's final line
    } cases[] = {
        {QStringLiteral("old.ppi"), QStringLiteral("done:target-export-pack old.ppi")},
        // A name with separators is a path into folders.
        {QStringLiteral("sub/inner.ppi"), QStringLiteral("done:target-export-pack sub/inner.ppi")},
        {QStringLiteral("none/x.ppi"), QStringLiteral("failed:target-export-pack none/x.ppi: no such folder")},
        {QStringLiteral("taken.ppi"), QStringLiteral("failed:target-export-pack taken.ppi: a folder of that name is there")},
        {longName, QStringLiteral("failed:target-export-pack ") + longName +
                       QStringLiteral(": the name is too long for the file system")},
    };
    QByteArray script = selecting();
    for (const Case &c : cases)
        script += "target-export-pack " + c.path.toUtf8() + "\n";
    script += "exit\n";
    int status = -1;
    const QStringList printed = runScript(script, 120000, &status);
    ASSERT_EQ(printed.size(), 5 + int(std::size(cases))) << printed.join('\n').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(printed[int(5 + i)], cases[i].line);
    EXPECT_EQ(status, 1);
    {
        QFile written(dir.filePath(QStringLiteral("old.ppi")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("XPIH")) << "the old file was not replaced by the new one";
    }
    EXPECT_EQ(digestOf(dir.filePath(QStringLiteral("sub/inner.ppi"))).size(), 20);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.ppi"))).isDir());
    EXPECT_TRUE(asideFiles(dir.path()).isEmpty()) << asideFiles(dir.path()).join(' ').toStdString();
}

// A voice whose wave is more than the instrument holds: the export refuses
// it with the sizes, before anything is written, so the file that was there
// stays.
TEST_F(LinkSave, DataTheInstrumentCannotHoldMakeNoFile)
{
    int status = -1;
    const QStringList printed =
        runScript(selecting() + "target-export-pack old.ppi\npack-create-voice Big\nvoice-open Big\n"
                                "voice-add-bank -e #0 Big.wav\nvoice-save\nvoice-close\npack-touch-item Big\n"
                                "target-export-pack old.ppi\ntarget-export-pack new.ppi\nexit\n",
                  120000, &status);
    ASSERT_EQ(printed.size(), 14) << printed.join('\n').toStdString();
    EXPECT_EQ(printed[5], QStringLiteral("done:target-export-pack old.ppi"));
    const QByteArray before = digestOf(dir.filePath(QStringLiteral("old.ppi")));
    ASSERT_EQ(before.size(), 20);
    EXPECT_EQ(printed[11], QStringLiteral("done:pack-touch-item Big"));
    const QRegularExpression over(QStringLiteral(
        "^failed:target-export-pack the installation data is over the instrument's capacity: WAVE over (\\d+)/1048576$"));
    for (int line : {12, 13}) {
        const QRegularExpressionMatch match = over.match(printed[line]);
        ASSERT_TRUE(match.hasMatch()) << printed[line].toStdString();
        EXPECT_GT(match.captured(1).toLongLong(), 1048576);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(digestOf(dir.filePath(QStringLiteral("old.ppi"))), before) << "the old file was replaced";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new.ppi"))));
    EXPECT_TRUE(asideFiles(dir.path()).isEmpty()) << asideFiles(dir.path()).join(' ').toStdString();
}

// A full disk and a read-only one (small file systems of their own in a
// private mount namespace, the program's usual profile beside them): the
// export fails with the system's reason and the old file keeps its bytes.
TEST_F(LinkSave, AFullOrReadOnlyDiskFailsWithItsReasonAndKeepsTheOldFile)
{
    if (const std::string why = ConsoleTest::privateTmpfsRefusal(dir.path()); !why.empty())
        GTEST_SKIP() << why;
    const QString disks = dir.filePath(QStringLiteral("disks"));
    const QString kept = dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(disks + QStringLiteral("/full")));
    ASSERT_TRUE(QDir().mkpath(disks + QStringLiteral("/ro")));
    ASSERT_TRUE(QDir().mkpath(kept));
    const QByteArray old(5000, 'o');
    const QString full = disks + QStringLiteral("/full/old.ppi");
    const QString readOnly = disks + QStringLiteral("/ro/old.ppi");
    write(dir.filePath(QStringLiteral("script.txt")),
          selecting() + "target-export-pack " + full.toUtf8() + "\ntarget-export-pack " + readOnly.toUtf8() +
              "\ntarget-export-pack fits.ppi\nexit\n");
    const QString shell = QStringLiteral(
        "set -u\n"
        "mount -t tmpfs -o size=1m tmpfs \"$DISKS/full\" || exit 97\n"
        "mount -t tmpfs -o size=1m tmpfs \"$DISKS/ro\" || exit 97\n"
        "cp \"$OLD\" \"$DISKS/full/old.ppi\" && cp \"$OLD\" \"$DISKS/ro/old.ppi\" || exit 98\n"
        "head -c 2000000 /dev/zero > \"$DISKS/full/filler\" 2>/dev/null\n"
        "mount -o remount,ro \"$DISKS/ro\" || exit 97\n"
        "\"$PROGRAM\" --no-gui --batch \"$SCRIPT\" > \"$OUT\" 2> \"$ERR\"\n"
        "status=$?\n"
        "cp \"$DISKS/full/old.ppi\" \"$KEPT/full.ppi\" && cp \"$DISKS/ro/old.ppi\" \"$KEPT/ro.ppi\" || exit 96\n"
        "ls -A \"$DISKS/full\" \"$DISKS/ro\" > \"$KEPT/names.txt\"\n"
        "exit $status\n");
    int status = -1;
    const QStringList printed = runOnDisks(shell, disks, kept, old, &status);
    ASSERT_EQ(printed.size(), 8) << printed.join('\n').toStdString();
    EXPECT_EQ(printed[5], QStringLiteral("failed:target-export-pack ") + full +
                              QStringLiteral(": no space left on the device"));
    EXPECT_EQ(printed[6], QStringLiteral("failed:target-export-pack ") + readOnly +
                              QStringLiteral(": the file system is read-only"));
    EXPECT_EQ(printed[7], QStringLiteral("done:target-export-pack fits.ppi")) << "the disk the program is on had room";
    EXPECT_EQ(status, 1);
    const QByteArray oldDigest = QCryptographicHash::hash(old, QCryptographicHash::Sha1);
    EXPECT_EQ(digestOf(kept + QStringLiteral("/full.ppi")), oldDigest);
    EXPECT_EQ(digestOf(kept + QStringLiteral("/ro.ppi")), oldDigest);
    QFile names(kept + QStringLiteral("/names.txt"));
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    const QString listed = QString::fromLocal8Bit(names.readAll());
    EXPECT_FALSE(listed.contains(QStringLiteral(".install"))) << listed.toStdString();
}


// The same full disk met by the wave section, which goes into the file as it
// is made: a user wave of the instrument puts its image there. The export
// fails with the system's reason and the old file keeps its bytes.
TEST_F(LinkSave, AFullDiskUnderTheWaveSectionFailsWithItsReason)
{
    if (const std::string why = ConsoleTest::privateTmpfsRefusal(dir.path()); !why.empty())
        GTEST_SKIP() << why;
    const QString disks = dir.filePath(QStringLiteral("disks"));
    const QString kept = dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(disks + QStringLiteral("/full")));
    ASSERT_TRUE(QDir().mkpath(kept));
    const QByteArray old(5000, 'o');
    // An instrument with room for the wave.
    write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
          "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\nVoiceWaveRomSize=64\n");
    const QString full = disks + QStringLiteral("/full/old.ppi");
    write(dir.filePath(QStringLiteral("script.txt")),
          "target-open ARV-0001\nwave-open ARV-0001\nwave-import-wave Kick.wav\ntarget-export-pack " + full.toUtf8() +
              "\ntarget-export-pack fits.ppi\nexit\n");
    const QString shell = QStringLiteral(
        "set -u\n"
        "mount -t tmpfs -o size=1m tmpfs \"$DISKS/full\" || exit 97\n"
        "cp \"$OLD\" \"$DISKS/full/old.ppi\" || exit 98\n"
        "head -c 2000000 /dev/zero > \"$DISKS/full/filler\" 2>/dev/null\n"
        "\"$PROGRAM\" --no-gui --batch \"$SCRIPT\" > \"$OUT\" 2> \"$ERR\"\n"
        "status=$?\n"
        "cp \"$DISKS/full/old.ppi\" \"$KEPT/full.ppi\" || exit 96\n"
        "ls -A \"$DISKS/full\" > \"$KEPT/names.txt\"\n"
        "exit $status\n");
    int status = -1;
    const QStringList printed = runOnDisks(shell, disks, kept, old, &status);
    ASSERT_EQ(printed.size(), 5) << printed.join('\n').toStdString();
    EXPECT_EQ(printed[3].toStdString(), ("failed:target-export-pack " + full + ": no space left on the device").toStdString());
    EXPECT_EQ(printed[4].toStdString(), "done:target-export-pack fits.ppi") << "the disk the program is on had room";
    EXPECT_EQ(status, 1) << "a batch with a failed command ends so";
    QFile fits(dir.filePath(QStringLiteral("fits.ppi")));
    ASSERT_TRUE(fits.open(QIODevice::ReadOnly));
    const QByteArray written = fits.readAll();
    EXPECT_TRUE(written.contains("VWDL") || written.contains("VWST")) << "the file that fits holds the wave section";
    EXPECT_EQ(digestOf(kept + QStringLiteral("/full.ppi")), QCryptographicHash::hash(old, QCryptographicHash::Sha1));
    QFile names(kept + QStringLiteral("/names.txt"));
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    const QString listed = QString::fromLocal8Bit(names.readAll());
    EXPECT_FALSE(listed.contains(QStringLiteral(".install"))) << listed.toStdString();
}

// A send whose installation data find no room in the temporary folder (a
// full disk of its own): the send says so, nothing reaches the instrument,
// and nothing is left in the folder.
TEST_F(LinkSave, ASendWithNoRoomForItsDataSaysSoAndSendsNothing)
{
    if (const std::string why = ConsoleTest::privateTmpfsRefusal(dir.path()); !why.empty())
        GTEST_SKIP() << why;
    ConsoleTest::ScriptedArvena arvena;
    // Exchanges wait a day: none is meant to time out.
    arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), 24 * 60 * 60 * 1000);
    const QString disk = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(disk));
    write(dir.filePath(QStringLiteral("script.txt")),
          "target-open ARV-PEER\nroot-new-pack Demo\npack-open demo\npack-import-item Kick.wav\n"
          "pack-touch-item #0\ntarget-send-pack\nexit\n");
    const QString shell = QStringLiteral(
        "set -u\n"
        "mount -t tmpfs -o size=1m tmpfs \"$DISK\" || exit 97\n"
        "head -c 2000000 /dev/zero > \"$DISK/filler\" 2>/dev/null\n"
        "TMPDIR=\"$DISK\" \"$PROGRAM\" --no-gui --batch \"$SCRIPT\" > \"$OUT\" 2> \"$ERR\"\n"
        "status=$?\n"
        "ls -A \"$DISK\" > \"$NAMES\"\n"
        "exit $status\n");
    QProcess program;
    ASSERT_TRUE(runPrivately(program, shell,
                             {{QStringLiteral("DISK"), disk}, {QStringLiteral("NAMES"), dir.filePath(QStringLiteral("names.txt"))}}));
    ASSERT_LT(program.exitCode(), 96) << program.readAllStandardError().toStdString();
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList printed = afterVersionLine(QString::fromLocal8Bit(out.readAll()));
    ASSERT_EQ(printed.size(), 6) << printed.join('\n').toStdString();
    // The reason names the disk it met: the temporary folder's.
    EXPECT_EQ(printed[5].toStdString(),
              "failed:target-send-pack the installation file finds no room in the temporary folder " +
                  QDir::toNativeSeparators(disk).toStdString() + ": no space left on the device");
    EXPECT_EQ(program.exitCode(), 1);
    for (const NetworkTest::Request &request : arvena.peer.requests())
        EXPECT_EQ(request.header.getCommand(), 5u) << "the instrument was asked to install";
    QFile names(dir.filePath(QStringLiteral("names.txt")));
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(names.readAll()).trimmed(), QStringLiteral("filler"));
}

// A send of more waves than the instrument reports it holds: the send is
// refused with the sizes before anything goes out, and its temporary file
// is gone.
TEST_F(LinkSave, ASendOfMoreThanTheInstrumentHoldsIsRefusedBeforeAnyData)
{
    ConsoleTest::ScriptedArvena arvena;
    // The instrument reports 61 MiB of memory, 60 of which the Arvena keeps
    // for voice parameters: one MiB for waves.
    arvena.peer.setTcpScript([](const NetworkTest::Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 5) {
            Network::InstrumentInformationBuffer record;
            record.setModelName(QByteArray("Arvena"));
            record.setIdentification(QByteArray("ARV-PEER"));
            record.setVoiceWaveRomSize(61);
            return NetworkTest::Answer{
                NetworkTest::TestPeer::reply(5, NetworkTest::TestPeer::informationBody(record.toBytes()))};
        }
        return NetworkTest::Answer{NetworkTest::TestPeer::reply(command, NetworkTest::TestPeer::be32(0))};
    });
    // Exchanges wait a day: none is meant to time out.
    arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), 24 * 60 * 60 * 1000);
    int status = -1;
    const QStringList printed = runScript("target-open ARV-PEER\nroot-new-pack Demo\npack-open demo\n"
                                          "pack-create-voice Big\nvoice-open Big\nvoice-add-bank -e #0 Big.wav\n"
                                          "voice-save\nvoice-close\npack-touch-item Big\ntarget-send-pack\nexit\n",
                                          120000, &status);
    ASSERT_EQ(printed.size(), 10) << printed.join('\n').toStdString();
    EXPECT_EQ(printed[8], QStringLiteral("done:pack-touch-item Big"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^failed:target-send-pack the installation data is over the "
                                                  "instrument's capacity: WAVE over \\d+/1048576$"))
                    .match(printed[9])
                    .hasMatch())
        << printed[9].toStdString();
    EXPECT_EQ(status, 1);
    for (const NetworkTest::Request &request : arvena.peer.requests())
        EXPECT_EQ(request.header.getCommand(), 5u) << "the instrument was asked more than its record";
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
