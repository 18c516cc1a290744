// The install target: opening a target whose stored selection holds 2,000
// items, until its compiler has reported the sizes of the whole selection.

#include "BenchSupport.h"

#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "application/target/Proxy.h"
#include "application/waves/WavesDataSource.h"
#include "database/Manipulator.h"
#include "database/PropertyTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void OpenTargetWith2000SelectedItems(benchmark::State &state)
{
    using namespace Application;
    QTemporaryDir dir;
    Facade facade(BenchSupport::arvenaProfile(dir), nullptr);
    facade.initialize();
    DataSource &packs = *facade.data.source.pack;
    Database::IStorage &targets = *facade.data.source.target;
    std::vector<std::string> keys;
    DataModelRoot &root = *facade.data.model.root;
    BenchSupport::newPacks(root, 20);
    for (std::size_t row = 0; row < root.size(); ++row) {
        const std::string pack = root.query(row).key;
        for (int n = 0; n < 100; ++n) {
            const auto item = Database::Manipulator::import(
                packs, [](std::ostream &out) -> std::ostream & { return out << "text of an item"; },
                Database::Tag("Text " + std::to_string(n), "txt", "", ""), pack);
            keys.push_back(item->key());
        }
    }
    packs.commit();
    targets.insert(std::string(), Database::Tag("AR-1", "", "", ""));
    targets.commit();
    Database::PropertyTreeList(targets.table("AR-1", Target::selectionTableName())).replace(keys);

    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<InstallTarget>(targets, packs, *facade.data.source.wave);
        state.ResumeTiming();
        BenchSupport::openAndCompile(*target, "AR-1");
        state.PauseTiming();
        if (target->parameter(InstallTarget::DisplayItem::ContentSize).value() == 0)
            state.SkipWithError("the selection was not compiled");
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(OpenTargetWith2000SelectedItems)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
