// The library root and the command machinery: rebuilding the rows of a
// library of 1,000 packs, making a name unique among 1,000 pack names and
// among 1,000 content file names, and one call of a command.

#include "BenchSupport.h"

#include "application/command/CommandFacade.h"
#include "application/namer/Namer.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "application/waves/WavesDataSource.h"
#include "database/LocalStorage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void RootBuild1000Packs(benchmark::State &state)
{
    using namespace Application;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/Packs";
    {
        Database::PacksStorage store(folder);
        std::ofstream serial(folder + "/.serial", std::ios::binary);
        for (int n = 0; n < 1000; ++n) {
            const auto pack = store.insert("", Database::Tag("Pack " + std::to_string(999 - n), "", "", ""));
            serial << pack->key() << '\t' << (n % 128) << '\n';
        }
        store.commit();
    }
    auto packs = std::make_shared<DataSource>(
        Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Packs>(folder));
    auto targets = Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Targets>(
        dir.path().toStdString() + "/InstallTargets");
    Waves::DataSource waves(Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Waves>(
        dir.path().toStdString() + "/Waves"));
    InstallTarget target(*targets, *packs, waves);
    DataModelRoot root(target, waves);
    root.command<DataModelRoot::Command::Open>()(packs.get());
    BasicProgress progress;
    for (auto _ : state) {
        root.build(progress);
        benchmark::DoNotOptimize(root.size());
    }
    state.counters["rows"] = static_cast<double>(root.size());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(RootBuild1000Packs)->Unit(benchmark::kMillisecond);

void PackNameAmong1000(benchmark::State &state)
{
    std::vector<std::string> names;
    for (int n = 0; n < 1000; ++n)
        names.push_back(n < 500 ? "My Pack " + std::to_string(100 + n) : "Pack " + std::to_string(n));
    names.push_back("My Pack");
    for (auto _ : state) {
        const Application::Namer::Uniq<void> namer(names.begin(), names.end(), [](const std::string &s) { return s; });
        benchmark::DoNotOptimize(namer("My Pack"));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PackNameAmong1000)->Unit(benchmark::kMicrosecond);

void ContentNameAmong1000(benchmark::State &state)
{
    std::vector<std::string> files;
    for (int n = 0; n < 1000; ++n)
        files.push_back("Piano " + std::to_string(100 + n % 900) + ".S001." + (n % 2 ? "vce" : "drm"));
    using ContentNamer = Application::Namer::Uniq<Instrument::ModelSpec::ContentFileName>;
    for (auto _ : state) {
        const ContentNamer namer(files.begin(), files.end(), [](const std::string &s) { return s; });
        Database::Tag tag("Piano", "vce", "", "");
        tag.icon = "S020";
        benchmark::DoNotOptimize(Application::normalizeName(namer, &tag));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ContentNameAmong1000)->Unit(benchmark::kMicrosecond);

struct Tag {
    using ArgumentType = unsigned long;
};

void OneCommandCall(benchmark::State &state)
{
    Application::CommandSlots owner;
    unsigned long sum = 0;
    auto &command = owner.get<Tag>([&] {
        return Application::makeBody<Tag>([&](Application::CommandContext<Tag> &context) { sum += context.argument; });
    });
    unsigned long n = 0;
    for (auto _ : state) {
        command(++n);
        benchmark::DoNotOptimize(command.result());
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(OneCommandCall);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
