// SIGTERM, SIGHUP or Ctrl-C while an export or a compile runs, sent on the
// command's first progress line, through the program itself: the command
// ends in "failed:<command> cancelled" and leaves nothing new in the
// temporary folder, the profile or the folder it writes to; SIGTERM and
// SIGHUP end the program there with status 128 + the signal, Ctrl-C lets
// the batch go on (its status 1 tells a command failed).
#include "console/Bridge.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSettings>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const char *const kFluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A long command of the test's, given the big pack's items (`rows`, "#0
// #1 …") and the folder it writes to.
struct Row {
    const char *command;
    QByteArray lines; // the command's lines, before "root-size"
    int before;       // the lines the script prints before the command's
    int waveLimit;    // the compile's memory for waves, in bytes; -1: the default
};

std::vector<Row> longRows(const QString &out, const QByteArray &rows)
{
    return {
        {"root-export-pack", "root-export-pack FluidR3_GM " + out.toUtf8() + "/Big.ppf\n", 0, -1},
        {"pack-export-pack", "pack-open FluidR3_GM\npack-export-pack -o " + out.toUtf8() + "/Big.ppf" + rows + "\n", 1,
         -1},
        {"target-export-pack", "target-open ARV-PEER\ntarget-export-pack " + out.toUtf8() + "/Big.ppi\n", 1, -1},
        // The compile through temporary files, with no wave in memory.
        {"target-export-pack", "target-open ARV-PEER\ntarget-export-pack " + out.toUtf8() + "/Big.ppi\n", 1, 0},
        // The compile a send runs before the data go out.
        {"target-send-pack", "target-open ARV-PEER\ntarget-send-pack\n", 1, -1},
    };
}

class LongCommandSignals : public ConsoleTest::ProgramScript {
protected:
    // Every entry below the folder, by its path there.
    static QStringList entries(const QString &folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // Starts the script and reads its error channel until the command's
    // first progress line of its own work (at most two minutes) or the
    // program's end: a line that says it waits for the start-up's
    // instrument search is not yet the export or the compile.
    QByteArray startUntilProgress(QProcess &program, const QByteArray &script, const QByteArray &command)
    {
        startProgram(program, script);
        program.setReadChannel(QProcess::StandardError);
        const QByteArray cue = "progress:" + command + " ";
        const auto working = [&cue](const QByteArray &errors) {
            QList<QByteArray> lines = errors.split('\n');
            lines.removeLast(); // not yet ended
            for (const QByteArray &line : lines)
                if (line.startsWith(cue) && !line.contains("waiting for the instrument search"))
                    return true;
            return false;
        };
        QByteArray errors;
        QElapsedTimer clock;
        clock.start();
        while (!working(errors) && clock.elapsed() < 120000 && program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(100);
            errors += program.readAllStandardError();
        }
        return errors;
    }

    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }
    QString out() const { return dir.filePath(QStringLiteral("out")); }

    ConsoleTest::ScriptedArvena arvena;
};

} // namespace

TEST_F(LongCommandSignals, ASignalCancelsAnExportOrACompileAndLeavesNothing)
{
    if (!QFileInfo::exists(QLatin1String(kFluidR3)))
        GTEST_SKIP() << "FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)";
    // The peer answers every exchange: none is meant to time out.
    arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), ConsoleTest::kExchangeOfADayMs);
    // A pack large enough that each command runs on well after its first
    // progress line: the bank of the import's signal test.
    const QStringList made =
        runToEnd(QByteArray("root-import-pack ") + kFluidR3 + "\npack-open FluidR3_GM\npack-size\nexit\n");
    ASSERT_GE(made.size(), 3) << made.join('\n').toStdString();
    ASSERT_TRUE(made[made.size() - 3].startsWith(QStringLiteral("done:root-import-pack FluidR3_GM ")))
        << made.join('\n').toStdString();
    // Every item of the pack, selected for the instrument.
    QByteArray rows;
    for (int i = 0; i < made.last().toInt(); ++i)
        rows += " #" + QByteArray::number(i);
    ASSERT_FALSE(rows.isEmpty());
    const QStringList selected = runToEnd("target-open ARV-PEER\npack-open FluidR3_GM\npack-touch-item" + rows + "\nexit\n");
    ASSERT_TRUE(selected.last().startsWith(QStringLiteral("done:pack-touch-item "))) << selected.join('\n').toStdString();
    QDir().mkpath(out());

    const std::vector<Row> commands = longRows(out(), rows);
    const struct Signal {
        int number;
        int status;
        bool goesOn;
    } signals_[] = {{SIGTERM, 128 + SIGTERM, false}, {SIGHUP, 128 + SIGHUP, false}, {SIGINT, 1, true}};
    for (const Row &row : commands) {
        {
            QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
            if (row.waveLimit >= 0)
                settings.setValue(QStringLiteral("Custom/Compiler/Buffer/Wave/Limit"), row.waveLimit);
            else
                settings.remove(QStringLiteral("Custom/Compiler/Buffer/Wave/Limit"));
        }
        const QByteArray script = row.lines + "root-size\nexit\n";
        const QString failed = QStringLiteral("failed:%1 cancelled").arg(QLatin1String(row.command));
        const QStringList profileBefore = entries(profile());
        for (const Signal &signal : signals_) {
            const std::string at = std::string(row.command) + (row.waveLimit == 0 ? " through files" : "") +
                                   ", signal " + std::to_string(signal.number);
            QProcess program;
            const QByteArray errors = startUntilProgress(program, script, row.command);
            ASSERT_TRUE(errors.contains("progress:" + QByteArray(row.command) + " ")) << at << ":\n"
                                                                                      << errors.toStdString();
            ::kill(pid_t(program.processId()), signal.number);
            ASSERT_TRUE(program.waitForFinished(60000)) << at;
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << at;
            EXPECT_EQ(program.exitCode(), signal.status) << at;
            const QStringList printed = afterVersionLine(QString::fromUtf8(program.readAllStandardOutput()));
            QStringList expected;
            for (int i = 0; i < row.before; ++i)
                expected << printed.value(i);
            expected << failed;
            if (signal.goesOn)
                expected << QStringLiteral("1");
            EXPECT_EQ(printed, expected) << at;
            EXPECT_EQ(entries(temporary()), QStringList()) << at;
            EXPECT_EQ(entries(out()), QStringList()) << at;
            EXPECT_EQ(entries(profile()), profileBefore) << at;
        }
    }
}

TEST(LongCommandRoads, EveryCommandThatWritesAFileHasASignalRow)
{
    // Every command of the table that writes a file is cancelled above as
    // it writes; a new one cannot pass by.
    const std::vector<Row> rows = longRows(QStringLiteral("out"), " #0");
    int writers = 0;
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry) {
        if (entry->file != CLI::Bridge::File::Write)
            continue;
        ++writers;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [entry](const Row &row) { return std::string(row.command) == entry->name; }))
            << entry->name << " writes a file and no row signals it as it writes";
    }
    EXPECT_GT(writers, 0);
}
