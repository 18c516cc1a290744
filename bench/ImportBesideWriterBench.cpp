// A SoundFont import through the program, alone and while another program
// writes 600 MB to the same disk: the import waits for its own files only
// (it syncs them and their folders, never the whole file system), so the
// writer beside it costs it the disk's time, not the writer's data. The
// bank is the Debian TimGM6mb bank (timgm6mb-soundfont).

#include "common/LocalLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const char kBank[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Runs the import on a fresh profile in the folder; its time in seconds,
// or a negative time when it did not end well.
double importSeconds(const QTemporaryDir &dir)
{
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QDir(profile).removeRecursively();
    QDir().mkpath(profile);
    TestSupport::keepLinkLocal(QDir(profile).filePath(QStringLiteral("Ombrel.ini")));
    QFile script(dir.filePath(QStringLiteral("script.txt")));
    if (!script.open(QIODevice::WriteOnly))
        return -1;
    script.write(QByteArray("root-import-pack ") + kBank + "\nexit\n");
    script.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WOQ_PROFILE"), profile);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(OMBREL_EXECUTABLE),
                  {QStringLiteral("--no-gui"), QStringLiteral("--batch"), script.fileName()});
    if (!program.waitForFinished(600000) || program.exitCode() != 0 ||
        !program.readAllStandardOutput().contains("done:root-import-pack"))
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// Another program writing `megabytes` MB into the folder and syncing it.
void startWriter(QProcess &writer, const QString &folder, int megabytes)
{
    writer.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"),
                                        QStringLiteral("of=") + QDir(folder).filePath(QStringLiteral("writer.bin")),
                                        QStringLiteral("bs=1M"), QStringLiteral("count=%1").arg(megabytes),
                                        QStringLiteral("conv=fsync")});
    writer.waitForStarted();
}

// The rounds' import times: the fastest and the slowest beside the mean
// the benchmark prints, as the disk's other work makes them vary.
struct Rounds {
    double fastest = 0, slowest = 0;
    int count = 0;
    void add(double seconds)
    {
        if (seconds < 0)
            return;
        fastest = count == 0 ? seconds : std::min(fastest, seconds);
        slowest = std::max(slowest, seconds);
        ++count;
    }
    void report(benchmark::State &state) const
    {
        state.counters["fastest_s"] = fastest;
        state.counters["slowest_s"] = slowest;
    }
};

// Skips the benchmark, saying why, when the bank is not installed.
bool skippedWithoutBank(benchmark::State &state)
{
    if (QFile::exists(QLatin1String(kBank)))
        return false;
    state.SkipWithError("no TimGM6mb bank (timgm6mb-soundfont)");
    return true;
}

void BM_ImportAlone(benchmark::State &state)
{
    if (skippedWithoutBank(state))
        return;
    QTemporaryDir dir;
    Rounds rounds;
    for (auto _ : state) {
        const double seconds = importSeconds(dir);
        if (seconds < 0)
            state.SkipWithError("the import failed");
        state.SetIterationTime(seconds > 0 ? seconds : 0);
        rounds.add(seconds);
    }
    rounds.report(state);
}

void BM_ImportBesideA600MBWriter(benchmark::State &state)
{
    if (skippedWithoutBank(state))
        return;
    QTemporaryDir dir;
    Rounds rounds;
    for (auto _ : state) {
        QProcess writer;
        startWriter(writer, dir.path(), 600);
        const double seconds = importSeconds(dir);
        writer.waitForFinished(600000);
        QFile::remove(dir.filePath(QStringLiteral("writer.bin")));
        if (seconds < 0)
            state.SkipWithError("the import failed");
        state.SetIterationTime(seconds > 0 ? seconds : 0);
        rounds.add(seconds);
    }
    rounds.report(state);
}

} // namespace

BENCHMARK(BM_ImportAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ImportBesideA600MBWriter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
