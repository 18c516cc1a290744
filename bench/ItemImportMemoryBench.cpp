// A large item imported into a pack through the program itself: how much
// memory the program holds at its peak, beside the same run without the
// import. The item's bytes are copied into the library a block at a time,
// so the peak stays near the program's own whatever the item's size (the
// goal: under 100 MB resident for a 400 MB item).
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
bool runProgram(const QTemporaryDir &dir, const QByteArray &script)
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
           program.readAllStandardOutput().contains("done:pack-import-item");
}

// The peak of the program importing an item of `range(0)` MB; the first
// counter is the peak of the same run without the item, which the kernel's
// record of the children can only tell first.
void BM_ImportLargeItem(benchmark::State &state)
{
    const qint64 megabytes = state.range(0);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("profile")));
    TestSupport::keepLinkLocal(dir.filePath(QStringLiteral("profile/Ombrel.ini")));
    const QString item = dir.filePath(QStringLiteral("Large.bin"));
    if (!writeItem(item, megabytes)) {
        state.SkipWithError("the item cannot be written (no room?)");
        return;
    }
    if (!runProgram(dir, "root-new-pack Large\npack-open Large\npack-import-item " + QFile::encodeName(item) +
                             "\nexit\n")) {
        state.SkipWithError("the import failed");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.filePath(QStringLiteral("profile/Packs"))).removeRecursively();
        state.ResumeTiming();
        if (!runProgram(dir, "root-new-pack Large\npack-open Large\npack-import-item " + QFile::encodeName(item) +
                                 "\nexit\n"))
            state.SkipWithError("the import failed");
        peak = double(childrenPeakKilobytes()) / 1024.0;
    }
    state.SetBytesProcessed(state.iterations() * megabytes * (1 << 20));
    state.counters["item_MB"] = double(megabytes);
    state.counters["peak_rss_MB"] = peak;
}

// The program's own peak: the same script on an item of 1 MB.
void BM_ImportSmallItem(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("profile")));
    TestSupport::keepLinkLocal(dir.filePath(QStringLiteral("profile/Ombrel.ini")));
    const QString item = dir.filePath(QStringLiteral("Small.bin"));
    if (!writeItem(item, 1)) {
        state.SkipWithError("the item cannot be written");
        return;
    }
    for (auto _ : state)
        if (!runProgram(dir, "root-new-pack Small\npack-open Small\npack-import-item " + QFile::encodeName(item) +
                                 "\nexit\n"))
            state.SkipWithError("the import failed");
    state.counters["peak_rss_MB"] = double(childrenPeakKilobytes()) / 1024.0;
}

} // namespace

// The small run first: the children's peak only ever grows.
BENCHMARK(BM_ImportSmallItem)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportLargeItem)->Arg(64)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
