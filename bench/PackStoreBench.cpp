// Library store throughput: filling one pack of the packs store with 1,000
// items of 1 KiB, each imported and committed on its own, side by side with
// the least a crash-safe store does for the same work (the baseline script:
// each item written aside, synced and renamed, the index rewritten aside,
// synced and renamed once per item), run on the same disk in the same run.
//
// The baseline script is found through OMBREL_STORE_BASELINE, else as
// ../shared/bench/store_baseline.py beside the checkout (or beside the folder
// of worktrees that holds it). Both write into the system's temporary folder.

#include "Database/LocalStorage.h"
#include "Database/Manipulator.h"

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

double baselineMilliseconds = 0;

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

void StoreBaseline1000Items(benchmark::State &state)
{
    const QString script = baselineScript();
    if (script.isEmpty()) {
        state.SkipWithError("store_baseline.py not found (set OMBREL_STORE_BASELINE)");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("python3"), {script});
        if (!python.waitForFinished(-1) || python.exitCode() != 0) {
            state.SkipWithError("the baseline script failed");
            return;
        }
        const double ms = QString::fromLatin1(python.readAllStandardOutput()).trimmed().toDouble();
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    baselineMilliseconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * 1000);
}

void InsertAndCommit1000Items(benchmark::State &state)
{
    const std::string bytes(1024, 'x');
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTemporaryDir dir;
        Database::PacksStorage store(dir.path().toStdString() + "/Packs");
        const auto pack = store.insert("", Database::Tag("Bench", "", "", ""));
        for (int n = 0; n < 1000; ++n) {
            std::istringstream in(bytes + std::to_string(n));
            benchmark::DoNotOptimize(
                Database::Manipulator::import(store, in, Database::Tag("Item " + std::to_string(n), "sty", "", ""),
                                              pack->key()));
        }
        store.commit();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    // The figure the target is set in: this store's time over the baseline's.
    if (baselineMilliseconds > 0)
        state.counters["times_baseline"] = total / static_cast<double>(state.iterations()) / baselineMilliseconds;
}


} // namespace

BENCHMARK(StoreBaseline1000Items)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(InsertAndCommit1000Items)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
