// A large item imported into a pack through the program itself, alone and
// inside a pack file: how much memory the program holds at its peak, beside
// the same run without the import. The limit is the program's own peak plus
// 100 MB, whatever the item's size; each large run says whether it kept it
// (within_limit 1).
//
// The child's peak is the kernel's record of the largest child waited for
// (getrusage of the children), taken after each run.

#include "common/LocalLink.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

long childrenPeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

bool writeItem(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 31 + 7);
    for (qint64 i = 0; i < megabytes; ++i)
        if (file.write(block) != block.size())
            return false;
    return file.flush();
}

// Runs the script on the profile; false when the program did not end well.
// The peak of the small run, the program's own, in MB; 0 until it ran.
double g_ownPeak = 0;
constexpr double kAllowanceMB = 100;

void limitCounters(benchmark::State &state, double peak)
{
    state.counters["limit_MB"] = g_ownPeak + kAllowanceMB;
    state.counters["within_limit"] = g_ownPeak > 0 && peak <= g_ownPeak + kAllowanceMB ? 1 : 0;
}

bool runProgram(const QTemporaryDir &dir, const QByteArray &script, const QByteArray &done = "done:pack-import-item")
{
    QFile file(dir.filePath(QStringLiteral("script.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WOQ_PROFILE"), dir.filePath(QStringLiteral("profile")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(OMBREL_EXECUTABLE),
                  {QStringLiteral("--no-gui"), QStringLiteral("--batch"), file.fileName()});
    return program.waitForFinished(600000) && program.exitStatus() == QProcess::NormalExit &&
           program.readAllStandardOutput().contains(done);
}

// A profile in the folder whose link stays on the loopback.
void makeProfile(const QTemporaryDir &dir)
{
    QDir().mkpath(dir.filePath(QStringLiteral("profile")));
    TestSupport::keepLinkLocal(dir.filePath(QStringLiteral("profile/Ombrel.ini")));
}

// The batch lines that import the file as the one item of a new pack.
QByteArray importItem(const QByteArray &pack, const QString &item)
{
    return "root-new-pack " + pack + "\npack-open " + pack + "\npack-import-item " + QFile::encodeName(item) + "\n";
}

// The peak of the program importing an item of `range(0)` MB; the first
// counter is the peak of the same run without the item, which the kernel's
// record of the children can only tell first.
void BM_ImportLargeItem(benchmark::State &state)
{
    const qint64 megabytes = state.range(0);
    QTemporaryDir dir;
    makeProfile(dir);
    const QString item = dir.filePath(QStringLiteral("Large.bin"));
    if (!writeItem(item, megabytes)) {
        state.SkipWithError("the item cannot be written (no room?)");
        return;
    }
    if (!runProgram(dir, importItem("Large", item) + "exit\n")) {
        state.SkipWithError("the import failed");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.filePath(QStringLiteral("profile/Packs"))).removeRecursively();
        state.ResumeTiming();
        if (!runProgram(dir, importItem("Large", item) + "exit\n"))
            state.SkipWithError("the import failed");
        peak = double(childrenPeakKilobytes()) / 1024.0;
    }
    state.SetBytesProcessed(state.iterations() * megabytes * (1 << 20));
    state.counters["item_MB"] = double(megabytes);
    state.counters["peak_rss_MB"] = peak;
    limitCounters(state, peak);
}

// The same item inside a pack file, imported as a pack: the converter makes
// the file ready, then the import stores its item.
void BM_ImportLargeItemInAPackFile(benchmark::State &state)
{
    const qint64 megabytes = state.range(0);
    QTemporaryDir dir;
    makeProfile(dir);
    const QString item = dir.filePath(QStringLiteral("Large.bin"));
    const QString pack = dir.filePath(QStringLiteral("Large.ppf"));
    if (!writeItem(item, megabytes)) {
        state.SkipWithError("the item cannot be written (no room?)");
        return;
    }
    if (!runProgram(dir, importItem("Large", item) + "root-export-pack Large " + QFile::encodeName(pack) + "\nroot-delete-pack Large\nexit\n",
                    "done:root-delete-pack")) {
        state.SkipWithError("the pack file could not be made");
        return;
    }
    QFile::remove(item);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.filePath(QStringLiteral("profile/Packs"))).removeRecursively();
        state.ResumeTiming();
        if (!runProgram(dir, "root-import-pack " + QFile::encodeName(pack) + "\nexit\n", "done:root-import-pack"))
            state.SkipWithError("the import failed");
        peak = double(childrenPeakKilobytes()) / 1024.0;
    }
    state.counters["item_MB"] = double(megabytes);
    state.counters["peak_rss_MB"] = peak;
    limitCounters(state, peak);
}

// The program's own peak: the same script on an item of 1 MB.
void BM_ImportSmallItem(benchmark::State &state)
{
    QTemporaryDir dir;
    makeProfile(dir);
    const QString item = dir.filePath(QStringLiteral("Small.bin"));
    if (!writeItem(item, 1)) {
        state.SkipWithError("the item cannot be written");
        return;
    }
    for (auto _ : state)
        if (!runProgram(dir, importItem("Small", item) + "exit\n"))
            state.SkipWithError("the import failed");
    g_ownPeak = double(childrenPeakKilobytes()) / 1024.0;
    state.counters["peak_rss_MB"] = g_ownPeak;
}

} // namespace

// The small run first: the children's peak only ever grows.
BENCHMARK(BM_ImportSmallItem)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportLargeItem)->Arg(64)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportLargeItemInAPackFile)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
