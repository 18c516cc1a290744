// Library store throughput: filling one pack of the packs store with 1,000
// items of 1 KiB, each imported and committed on its own, side by side with
// the least a crash-safe store does for the same work (the baseline script:
// each item written aside, synced and renamed, the index rewritten aside,
// synced and renamed once per item), run on the same disk in the same run.
//
// The baseline script is found through OMBREL_STORE_BASELINE, else as
// ../shared/bench/store_baseline.py beside the checkout (or beside the folder
// of worktrees that holds it). Both write into the system's temporary folder.

#include "database/LocalStorage.h"
#include "database/Manipulator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

QString baselineScript()
{
    if (const char *given = std::getenv("OMBREL_STORE_BASELINE"))
        return QString::fromLocal8Bit(given);
    const QDir source(QStringLiteral(OMBREL_SOURCE_DIR));
    for (const char *relative : {"../shared/bench/store_baseline.py", "../../shared/bench/store_baseline.py"}) {
        const QString candidate = QDir::cleanPath(source.filePath(QString::fromLatin1(relative)));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

// The baseline's own figure in milliseconds, negative when it failed.
double runBaseline(const QString &script)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {script});
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(python.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

double insertAndCommit1000Items()
{
    const std::string bytes(1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    QTemporaryDir dir;
    Database::PacksStorage store(dir.path().toStdString() + "/Packs");
    const auto pack = store.insert("", Database::Tag("Bench", "", "", ""));
    for (int n = 0; n < 1000; ++n) {
        std::istringstream in(bytes + std::to_string(n));
        benchmark::DoNotOptimize(Database::Manipulator::import(
            store, in, Database::Tag("Item " + std::to_string(n), "sty", "", ""), pack->key()));
    }
    store.commit();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs the baseline and then the store, so that the disk's
// changing load (other processes share it) falls on both alike. The time
// reported is the store's; the counters give the baseline's mean and the
// store's time as a multiple of it (the target is at most 1.5).
void InsertAndCommit1000Items(benchmark::State &state)
{
    const QString script = baselineScript();
    if (script.isEmpty()) {
        state.SkipWithError("store_baseline.py not found (set OMBREL_STORE_BASELINE)");
        return;
    }
    double baseline = 0;
    double own = 0;
    for (auto _ : state) {
        const double base = runBaseline(script);
        if (base < 0) {
            state.SkipWithError("the baseline script failed");
            return;
        }
        const double ms = insertAndCommit1000Items();
        state.SetIterationTime(ms / 1000.0);
        baseline += base;
        own += ms;
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["baseline_ms"] = baseline / static_cast<double>(state.iterations());
    state.counters["times_baseline"] = own / baseline;
}

} // namespace

BENCHMARK(InsertAndCommit1000Items)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

BENCHMARK_MAIN();
