// The install target: opening a target whose stored selection holds 2,000
// items, until its compiler has reported the sizes of the whole selection.

#include "Application/Facade/Facade.h"
#include "Application/Root/DataModelRoot.h"
#include "Application/Target/InstallTarget.h"
#include "Application/Target/Proxy.h"
#include "Application/Waves/WavesDataSource.h"
#include "Database/Manipulator.h"
#include "Database/PropertyTree.h"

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

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void OpenTargetWith2000SelectedItems(benchmark::State &state)
{
    using namespace Application;
    QTemporaryDir dir;
    Environment environment;
    environment.profileLocation = dir.filePath(QStringLiteral("profile"));
    environment.temporaryLocation = dir.path();
    QDir().mkpath(environment.profileLocation);
    {
        QSettings instruments(QDir(environment.profileLocation).filePath(QStringLiteral("Instruments.ini")),
                              QSettings::IniFormat);
        instruments.setValue(QStringLiteral("AR-1/ModelName"), QStringLiteral("Arvena"));
        instruments.setValue(QStringLiteral("AR-1/VoiceWaveRomSize"), QStringLiteral("1024"));
    }
    Facade facade(environment, nullptr);
    facade.initialize();
    DataSource &packs = *facade.data.source.pack;
    Database::IStorage &targets = *facade.data.source.target;
    std::vector<std::string> keys;
    // Packs as the library root makes them: the compiler takes items only of
    // packs the root lists.
    DataModelRoot &root = *facade.data.model.root;
    for (int p = 0; p < 20; ++p) {
        DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = QStringLiteral("Pack %1").arg(p);
        root.command<DataModelRoot::Command::NewPack>()(argument);
    }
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
        target->command<InstallTarget::Command::Open>()(std::string("AR-1"));
        QEventLoop loop;
        QObject::connect(target->compiler(), &PackCompiler::compiled, &loop, [&loop](unsigned int remaining) {
            if (remaining == 0)
                loop.quit();
        });
        loop.exec();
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
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
