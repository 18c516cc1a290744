// Every road of the console ends in a line that says what happened, tried
// through the program itself with "--no-gui --batch": refused imports name
// the file and the reason and leave the library as it was, a SoundFont
// import tells its figures and its progress, a Ctrl-C cancels it.
#include "support/ProgramScript.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <vector>

namespace {

const char *const kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const char *const kFluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

class ConsoleRoads : public ConsoleTest::ProgramScript {
protected:
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        write(path, bytes);
        return path;
    }

    // The printed lines and the error channel of one batch run, whose exit
    // status is 1 when a command of it failed.
    std::pair<QStringList, QString> run(const QByteArray &script, int timeoutMs = 120000, int status = 0)
    {
        const ProgramRun result = runProgram(script, timeoutMs);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.status, status);
        return {afterVersionLine(result.out), result.log};
    }

    // Starts the program on the script with TMPDIR in a folder of its own.
    void start(QProcess &program, const QByteArray &script)
    {
        write(dir.filePath(QStringLiteral("script.txt")), script);
        launch(program, {QStringLiteral("--no-gui"), QStringLiteral("--batch"), dir.filePath(QStringLiteral("script.txt"))});
        program.closeWriteChannel();
    }
    // The program on the test's profile and temporary folder.
    void launch(QProcess &program, const QStringList &arguments)
    {
        QDir().mkpath(temporary());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WOQ_PROFILE"), profile());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), temporary());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        const QString refused = TestSupport::startPinned(program, QStringLiteral(OMBREL_EXECUTABLE), arguments);
        if (!refused.isEmpty())
            ADD_FAILURE() << refused.toStdString();
    }
    // What the program wrote on standard error until the import told its
    // first preset (at most two minutes).
    static QByteArray awaitImportProgress(QProcess &program)
    {
        QByteArray errors;
        program.setReadChannel(QProcess::StandardError);
        QElapsedTimer clock;
        clock.start();
        // Any progress line: lines come at most once a second, and a fast
        // machine may convert the whole bank before a second one is due.
        while (!errors.contains("progress:root-import-pack ") && clock.elapsed() < 120000 &&
               program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        return errors;
    }
    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }
};

QByteArray wavBytes()
{
    // 44-byte header of a mono 16-bit 44.1 kHz WAV and two frames.
    QByteArray b("RIFF");
    const auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto le16 = [&b](quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    le32(40);
    b.append("WAVEfmt ");
    le32(16);
    le16(1);
    le16(1);
    le32(44100);
    le32(88200);
    le16(2);
    le16(16);
    b.append("data");
    le32(4);
    le32(0);
    return b;
}

// Each refused import is one "failed:" line naming the file and the reason;
// the library is as before (root-view prints nothing), and nothing waits on
// a device or a pipe.
TEST_F(ConsoleRoads, RefusedImportsSayWhyAndChangeNothing)
{
    const QString empty = file(QStringLiteral("Empty.sf2"), QByteArray());
    QFile bank(QString::fromLatin1(kTimGM6mb));
    QString truncated;
    if (bank.open(QIODevice::ReadOnly))
        truncated = file(QStringLiteral("Cut.sf2"), bank.read(100000));
    const QString renamed = file(QStringLiteral("Wave.sf2"), wavBytes());
    const QString missing = dir.filePath(QStringLiteral("Missing.sf2"));
    const QString pipe = dir.filePath(QStringLiteral("Pipe"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString emptyWave = file(QStringLiteral("Empty.wav"), QByteArray());
    QByteArray noise;
    for (int i = 0; i < 70000; ++i)
        noise.append(char((i * 7919 + 13) & 0xFF));
    const QString random = file(QStringLiteral("Noise.wav"), noise);
    const QString text = file(QStringLiteral("Text.wav"), "just some words\n");
    // Files under names no pack reader takes, whose bytes are no pack file
    // either: one of an unknown kind, one under an item kind's own suffix.
    const QString notes = file(QStringLiteral("Notes.xyz"), "some notes\n");
    const QString style = file(QStringLiteral("Groove.sty"), QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    const QString nan = file(QStringLiteral("Bad.T010.uvf"),
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"u\" version=\"1.10\">"
                             "<voiceType>UNIVERSAL</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\">"
                             "<volume>NaN</volume></voiceCommon><information><voiceName>Bad</voiceName>"
                             "<voiceMsb>63</voiceMsb><voiceLsb>0</voiceLsb><voicePcNum>3</voicePcNum></information>"
                             "</uvf:voiceData>");

    struct Case {
        QString line;
        QString printed;
    };
    std::vector<Case> cases = {
        {"root-import-pack " + empty,
         "failed:root-import-pack " + empty + ": an empty file, not a pack file or a SoundFont 2 bank"},
        {"root-import-pack " + renamed,
         "failed:root-import-pack " + renamed + ": a WAV file, not a pack file or a SoundFont 2 bank"},
        {"root-import-pack " + missing, "failed:root-import-pack " + missing + ": no such file"},
        {"root-import-pack " + pipe, "failed:root-import-pack " + pipe + ": a pipe, not a file"},
        {"root-import-pack " + notes, "failed:root-import-pack " + notes + ": neither a pack file nor a SoundFont bank"},
        {"root-import-pack " + style,
         "failed:root-import-pack " + style + ": a standard MIDI file, not a pack file or a SoundFont 2 bank"},
        {"pack-import-item " + pipe, "failed:pack-import-item " + pipe + ": a pipe, not a file"},
        {"pack-import-item /dev/zero", "failed:pack-import-item /dev/zero: a device, not a file"},
        {"pack-import-item " + emptyWave, "failed:pack-import-item " + emptyWave + ": an empty file, not a WAV file"},
        {"pack-import-item " + random, "failed:pack-import-item " + random + ": not a WAV file"},
        {"pack-import-item " + text, "failed:pack-import-item " + text + ": a text file, not a WAV file"},
        {"pack-import-item " + nan, "failed:pack-import-item " + nan + " volume: Invalid value."},
    };
    if (!truncated.isEmpty())
        cases.push_back({"root-import-pack " + truncated,
                         "failed:root-import-pack " + truncated + ": truncated SoundFont 2 bank"});
    QByteArray script = "root-new-pack Demo\npack-open demo\n";
    for (const Case &c : cases)
        script += c.line.toUtf8() + "\npack-size\n";
    script += "root-view\nexit\n";
    const auto result = run(script, 60000, 1);
    const std::string all = result.first.join('\n').toStdString() + "\n" + result.second.toStdString();
    ASSERT_EQ(result.first.size(), int(2 * cases.size()) + 3) << all;
    EXPECT_EQ(result.first[0], QStringLiteral("done:root-new-pack Demo")) << all;
    EXPECT_EQ(result.first[1], QStringLiteral("done:pack-open Demo")) << all;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(result.first[int(2 * i) + 2], cases[i].printed) << all;
        EXPECT_EQ(result.first[int(2 * i + 3)], QStringLiteral("0")) << cases[i].line.toStdString() << "\n" << all;
    }
    EXPECT_TRUE(result.first.last().startsWith(QStringLiteral("#0\t@0\tDemo\t"))) << "only the pack made: " << all;
}

TEST_F(ConsoleRoads, ALoopOfTooManySlicesIsRefused)
{
    QSettings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Custom/Importer/REX/Library"), QStringLiteral(FAKE_REX_LIBRARY));
    const QString loop = file(QStringLiteral("Long.rx2"), "FAKEREX 2 600 120000 384000 4 4 64");
    const auto result = run("root-import-pack " + loop.toUtf8() + "\nroot-view\nexit\n", 120000, 1);
    const std::string all = result.first.join('\n').toStdString() + "\n" + result.second.toStdString();
    EXPECT_EQ(result.first, QStringList({"failed:root-import-pack " + loop + ": a REX file has at most 500 slices"}))
        << all;
}

// TimGM6mb: its figures on the done line, progress on the error channel at
// most once a second.
TEST_F(ConsoleRoads, ASoundFontImportTellsItsFiguresAndProgress)
{
    if (!QFileInfo::exists(QLatin1String(kTimGM6mb)))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    QProcess program;
    start(program, QByteArray("root-import-pack ") + kTimGM6mb + "\nroot-view\nexit\n");
    std::vector<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    QByteArray errors;
    program.setReadChannel(QProcess::StandardError);
    while (program.state() != QProcess::NotRunning && clock.elapsed() < 300000) {
        program.waitForReadyRead(100);
        errors += program.readAllStandardError();
        int lines = errors.count("progress:root-import-pack ");
        while (int(arrivals.size()) < lines)
            arrivals.push_back(clock.elapsed());
    }
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the import ends within five minutes";
    const QStringList printed = afterVersionLine(QString::fromUtf8(program.readAllStandardOutput()));
    const std::string all = printed.join('\n').toStdString();
    ASSERT_GE(printed.size(), 2) << all;
    const QString done = printed[printed.size() - 2];
    EXPECT_TRUE(done.startsWith(QStringLiteral("done:root-import-pack TimGM6mb voices=136 skipped=0 zones="))) << all;
    EXPECT_TRUE(printed.last().startsWith(QStringLiteral("#0\t@0\tTimGM6mb\t"))) << all;
    for (int i = 0; i + 2 < printed.size(); ++i)
        EXPECT_TRUE(printed[i].startsWith(QStringLiteral("warning:root-import-pack "))) << all;
    // The import now takes about a second here: one line at least, and any
    // further ones a second apart.
    ASSERT_GE(arrivals.size(), 1u) << errors.toStdString();
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 900) << "progress lines " << i - 1 << " and " << i;
}

// Ctrl-C, SIGTERM or SIGHUP during FluidR3_GM's import, sent on its first
// progress line: "failed:root-import-pack cancelled", the library as before
// and no temporary left. Ctrl-C lets the batch go on (its status 1 tells a
// command failed); SIGTERM and SIGHUP end the program there, with status
// 128 + the signal.
TEST_F(ConsoleRoads, ASignalCancelsAnImport)
{
    if (!QFileInfo::exists(QLatin1String(kFluidR3)))
        GTEST_SKIP() << "FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)";
    struct Case {
        int signal;
        int status;
        QStringList printed;
    } cases[] = {
        {SIGINT, 1, {"failed:root-import-pack cancelled", "0"}},
        {SIGTERM, 128 + SIGTERM, {"failed:root-import-pack cancelled"}},
        {SIGHUP, 128 + SIGHUP, {"failed:root-import-pack cancelled"}},
    };
    for (const Case &c : cases) {
        QProcess program;
        start(program, QByteArray("root-import-pack ") + kFluidR3 + "\nroot-size\nexit\n");
        const QByteArray errors = awaitImportProgress(program);
        ASSERT_TRUE(errors.contains("progress:root-import-pack ")) << errors.toStdString();
        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(60000)) << c.signal;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(program.exitCode(), c.status) << c.signal;
        const QStringList printed = afterVersionLine(QString::fromUtf8(program.readAllStandardOutput()));
        EXPECT_EQ(printed, c.printed) << c.signal;
        EXPECT_TRUE(QDir(temporary()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << c.signal << ": "
            << QDir(temporary()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
        EXPECT_EQ(run("root-size\nexit\n").first, QStringList({"0"})) << c.signal << ": the library is as it was";
    }
}

// The end of the prompt loop's input during FluidR3_GM's import cancels it
// as Ctrl-C does: "failed:root-import-pack cancelled", and the loop ends.
TEST_F(ConsoleRoads, EndOfInputCancelsAnImportOfThePromptLoop)
{
    if (!QFileInfo::exists(QLatin1String(kFluidR3)))
        GTEST_SKIP() << "FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)";
    QProcess program;
    launch(program, {QStringLiteral("--no-gui")});
    ASSERT_TRUE(program.waitForStarted());
    program.write(QByteArray("root-import-pack ") + kFluidR3 + "\n");
    const QByteArray errors = awaitImportProgress(program);
    ASSERT_TRUE(errors.contains("progress:root-import-pack ")) << errors.toStdString();
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("\nfailed:root-import-pack cancelled\n"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("done:root-import-pack"))) << printed.toStdString();
}

} // namespace
