#pragma once
// Console scripts run through the program itself, with "--no-gui --batch",
// on a temporary profile whose instrument store names one Arvena; and the
// chunks of the files the scripts write, read back with the project's chunk
// reader.

#include "common/LocalLink.h"
#include "foundation/io/ChunkReader.h"
#include "ControlBytes.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ConsoleTest {

inline std::string idText(std::uint32_t identifier)
{
    return {static_cast<char>(identifier >> 24), static_cast<char>((identifier >> 16) & 0xFF),
            static_cast<char>((identifier >> 8) & 0xFF), static_cast<char>(identifier & 0xFF)};
}

using Chunks = std::vector<std::pair<std::string, std::string>>;

// Identifier and body of each chunk of the stream, in file order (later
// chunks of one identifier are appended).
inline Chunks chunks(std::istream &in)
{
    Chunks found;
    for (Application::IO::ChunkReader::iterator it(in, Application::IO::Aligner{4}), end; it != end; ++it) {
        std::string body;
        if (const std::shared_ptr<std::istream> stream = it.toStream()) {
            std::ostringstream bytes;
            bytes << stream->rdbuf();
            body = bytes.str();
        }
        found.emplace_back(idText(it->identifier), body);
    }
    return found;
}

class ProgramScript : public ::testing::Test {
protected:
    ProgramScript()
    {
        QDir().mkpath(profile());
        TestSupport::keepLinkLocal(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")));
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
              "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n");
    }

    QString profile() const { return dir.filePath(QStringLiteral("profile")); }

    static void write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // What one run of the program printed on its output and error streams.
    struct ProgramRun {
        bool finished = false;
        int status = -1;
        QString out;
        QString log;
    };

    // Starts the program on the script in the temporary folder. Its own
    // temporary files go to `tmpdir`, or else to a folder inside the test's,
    // so that what a killed run could not remove goes with the test.
    void startProgram(QProcess &program, const QByteArray &script, const QString &tmpdir = QString())
    {
        write(dir.filePath(QStringLiteral("script.txt")), script);
        launch(program, {QStringLiteral("--no-gui"), QStringLiteral("--batch"), dir.filePath(QStringLiteral("script.txt"))},
               tmpdir);
        program.closeWriteChannel();
    }

    // Starts the program with `arguments` on the test's profile (standard
    // input left open), temporary files as for startProgram.
    void launch(QProcess &program, const QStringList &arguments, const QString &tmpdir = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WOQ_PROFILE"), profile());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QString temporary = tmpdir;
        if (temporary.isEmpty()) {
            temporary = dir.filePath(QStringLiteral("tmp"));
            QDir().mkpath(temporary);
        }
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        environment.insert(extraEnvironment);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        const QString refused = TestSupport::startPinned(program, QStringLiteral(OMBREL_EXECUTABLE), arguments);
        if (!refused.isEmpty())
            ADD_FAILURE() << refused.toStdString();
    }

    // Runs the script in the temporary folder, waiting at most `timeoutMs`.
    ProgramRun runProgram(const QByteArray &script, int timeoutMs)
    {
        QProcess program;
        startProgram(program, script);
        ProgramRun run;
        run.finished = program.waitForFinished(timeoutMs);
        run.status = program.exitCode();
        const QByteArray out = program.readAllStandardOutput();
        EXPECT_EQ(controlByteIn(out), std::string()) << "on standard output";
        run.out = QString::fromLocal8Bit(out);
        run.log = QString::fromLocal8Bit(program.readAllStandardError());
        return run;
    }

    // The lines printed after the version line, without the empty one the
    // last newline leaves.
    static QStringList afterVersionLine(const QString &out)
    {
        EXPECT_EQ(controlByteIn(out.toLocal8Bit()), std::string()) << "on standard output";
        QStringList printed = out.split(QLatin1Char('\n'));
        if (!printed.isEmpty())
            printed.removeFirst(); // the version line
        if (!printed.isEmpty() && printed.last().isEmpty())
            printed.removeLast();
        return printed;
    }

    // Runs the script in the temporary folder, waiting at most `timeoutMs`;
    // answers what it printed after the version line and sets `*status` to
    // the program's exit code.
    QStringList runScript(const QByteArray &script, int timeoutMs, int *status)
    {
        const ProgramRun run = runProgram(script, timeoutMs);
        EXPECT_TRUE(run.finished);
        *status = run.status;
        return afterVersionLine(run.out);
    }

    // Runs the script to its end, which it reaches with status 0: what it
    // printed after the version line.
    QStringList runToEnd(const QByteArray &script)
    {
        int status = -1;
        const QStringList printed = runScript(script, 120000, &status);
        EXPECT_EQ(status, 0) << printed.join('\n').toStdString();
        return printed;
    }

    // Starts the script and kills the program `afterMs` milliseconds later,
    // unless it ended before; answers whether it was killed.
    bool runKilled(const QByteArray &script, int afterMs)
    {
        QProcess program;
        startProgram(program, script);
        if (program.waitForFinished(afterMs))
            return false;
        program.kill();
        EXPECT_TRUE(program.waitForFinished(30000));
        return true;
    }

    // Starts the script and waits until the program has printed `marker`
    // (the final line of the command before the one to stop): false when it
    // ended first or never printed it.
    bool startUntil(QProcess &program, const QByteArray &script, const QByteArray &marker)
    {
        startProgram(program, script);
        QByteArray printed;
        while (!printed.contains(marker)) {
            const bool more = program.waitForReadyRead(60000) || program.state() == QProcess::Running;
            printed += program.readAllStandardOutput();
            if (!more)
                break;
        }
        if (printed.contains(marker))
            return true;
        ADD_FAILURE() << "the program ended before it printed " << marker.toStdString() << "; it printed:\n"
                      << printed.toStdString();
        program.kill();
        program.waitForFinished(30000);
        return false;
    }

    // Kills the program `afterMs` milliseconds after it printed `marker`,
    // unless it ended before; answers whether it was killed. The moment is
    // counted from what the program did, not from its start, whose length
    // the machine's load sets.
    bool runKilledAfter(const QByteArray &script, const QByteArray &marker, int afterMs)
    {
        QProcess program;
        if (!startUntil(program, script, marker))
            return false;
        if (program.waitForFinished(afterMs))
            return false;
        program.kill();
        EXPECT_TRUE(program.waitForFinished(30000));
        return true;
    }

    // How long the program runs after it printed `marker`, in milliseconds,
    // when nothing stops it.
    int durationAfter(const QByteArray &script, const QByteArray &marker)
    {
        QProcess program;
        if (!startUntil(program, script, marker))
            return 0;
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitCode(), 0);
        return int(timer.elapsed());
    }

    // How long the script takes when nothing stops it, in milliseconds.
    int duration(const QByteArray &script)
    {
        QElapsedTimer timer;
        timer.start();
        runToEnd(script);
        return int(timer.elapsed());
    }

    // The names of the rows a "pack-view" printed, in order (the library's
    // rows, "#n", TAB, "@lsb", are left out).
    static QStringList rowNames(const QStringList &printed)
    {
        QStringList names;
        for (const QString &line : printed) {
            const QString second = line.section(QLatin1Char('\t'), 1, 1);
            if (line.startsWith(QLatin1Char('#')) && !second.startsWith(QLatin1Char('@')))
                names << second;
        }
        return names;
    }

    // Runs the converter beside the program in the temporary folder; its
    // signed result is the last line of its standard output.
    QString convert(const QStringList &arguments)
    {
        const QString converter =
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast"));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(converter, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        const QStringList lines =
            QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }

    QTemporaryDir dir;
    // Added to the environment of every start of the program.
    QProcessEnvironment extraEnvironment;
};

} // namespace ConsoleTest
