// Library store throughput: filling one pack of the packs store with 1,000
// items and committing it.

#include "Database/LocalStorage.h"
#include "Database/Manipulator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

void InsertAndCommit1000Items(benchmark::State &state)
{
    const std::string bytes(1024, 'x');
    for (auto _ : state) {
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
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(InsertAndCommit1000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
