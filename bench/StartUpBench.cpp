// From the process start to where the user can work: the console's first
// prompt ("WoQ> ") and the window's first paint (offscreen), the program
// started as a user starts it, on a kept profile whose instrument search is
// pinned to 127.0.0.1 with the search's default 5 s window; beside a bare
// toolkit program started the same way (bench/startup-baseline): what any Qt
// program pays for its process and its application object. Each iteration
// is one process; its time ends at the prompt or at the paint, and the
// process is ended outside it.
#include "BenchSupport.h"
#include "common/LocalLink.h"
#include "common/ProgramHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

const char *const kPainted = "The main window is painted.";

// A home of the program's own: its folders, the pinned profile the program
// has laid out once.
class StartUpHome {
public:
    StartUpHome()
    {
        profile = home.filePath(QStringLiteral("profile"));
        TestSupport::keepLinkLocal(TestSupport::settingsFileOf(profile), 5000);
        environment = TestSupport::programEnvironment(home.path());
    }

    // Starts `program`; the console's standard input stays open.
    bool start(QProcess &process, const QString &program, const QStringList &arguments) const
    {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        if (program == QStringLiteral(OMBREL_EXECUTABLE)) {
            if (!TestSupport::startPinned(process, program, arguments).isEmpty())
                return false;
        } else {
            process.start(program, arguments);
        }
        return process.waitForStarted(30000);
    }

    QTemporaryDir home;
    QString profile;
    QProcessEnvironment environment;
};

// Until the standard output holds the prompt; false when the process ended
// first or a minute passed.
bool awaitPrompt(QProcess &process)
{
    QByteArray printed;
    QElapsedTimer limit;
    limit.start();
    while (!printed.contains("WoQ> ") && limit.elapsed() < 60000) {
        if (!process.waitForReadyRead(1000) && process.state() != QProcess::Running)
            return false;
        printed += process.readAllStandardOutput();
    }
    return printed.contains("WoQ> ");
}

// Until `file` holds `line`, looked at every millisecond.
bool awaitLine(QProcess &process, const QString &path, const QByteArray &line)
{
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 60000 && process.state() == QProcess::Running) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(line))
            return true;
        QThread::usleep(1000);
    }
    return false;
}

void end(QProcess &process, bool console)
{
    if (console) {
        process.write("exit\n");
        process.closeWriteChannel();
    } else {
        process.terminate();
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
}

// Arguments: 0 the program, 1 the bare toolkit program.
void ToFirstPrompt(benchmark::State &state)
{
    const StartUpHome home;
    const bool program = state.range(0) == 0;
    const QString executable = QString::fromLatin1(program ? OMBREL_EXECUTABLE : STARTUP_BASELINE_EXECUTABLE);
    const QStringList arguments = program ? QStringList{QStringLiteral("--no-gui"), QStringLiteral("-p"), home.profile}
                                          : QStringList{QStringLiteral("--console")};
    {
        QProcess first; // lays the profile out
        if (home.start(first, executable, arguments) && awaitPrompt(first))
            end(first, true);
    }
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        if (!home.start(process, executable, arguments) || !awaitPrompt(process)) {
            state.SkipWithError("no prompt");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        end(process, true);
    }
    state.SetLabel(program ? "ombrel --no-gui" : "bare QCoreApplication");
}
BENCHMARK(ToFirstPrompt)->ArgName("baseline")->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void ToFirstPaint(benchmark::State &state)
{
    const StartUpHome home;
    const bool program = state.range(0) == 0;
    const QString executable = QString::fromLatin1(program ? OMBREL_EXECUTABLE : STARTUP_BASELINE_EXECUTABLE);
    // The program says in its log (information lines on) when the window
    // first paints; the bare program appends a line to a file of its own.
    const QString notice = program ? QDir(home.profile).filePath(QStringLiteral("Ombrel.log"))
                                   : home.home.filePath(QStringLiteral("painted.txt"));
    const QStringList arguments = program
                                      ? QStringList{QStringLiteral("-p"), home.profile, QStringLiteral("--log"), QStringLiteral("0")}
                                      : QStringList{QStringLiteral("--window"), notice};
    const QByteArray line = program ? QByteArray(kPainted) : QByteArray("painted");
    {
        QProcess first; // lays the profile out
        if (home.start(first, executable, arguments) && awaitLine(first, notice, line))
            end(first, false);
    }
    for (auto _ : state) {
        QFile::remove(notice);
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        if (!home.start(process, executable, arguments) || !awaitLine(process, notice, line)) {
            state.SkipWithError("no paint");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        end(process, false);
    }
    state.SetLabel(program ? "ombrel" : "bare QApplication and widget");
}
BENCHMARK(ToFirstPaint)->ArgName("baseline")->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
