// The pack manager screen's own rebuilds, as its operations run them: a
// pack of 500 items made current (the pack opened, the menus refreshed and
// the contents list rebuilt), and the pack list of 128 tiles rebuilt with
// the library's change notice wired. The lists' own rebuilds
// (PackManagerListsBench) are the baseline these add to.

#include "Form/Screen/PackManager.h"
#include "Form/ScreenParts/FlowList.h"
#include "UI/Resources.h"

#include "Application/Facade/Facade.h"
#include "Application/Network/NetworkFacade.h"
#include "Application/Pack/DataModelPack.h"
#include "Application/Root/DataModelRoot.h"
#include "Database/DataSource.h"
#include "Database/Manipulator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

// A profile with `packs` packs, the first of which holds `items` styles.
struct Library {
    Library(int packs, int items)
    {
        environment.profileLocation = dir.filePath(QStringLiteral("profile"));
        environment.documentsLocation = dir.filePath(QStringLiteral("documents"));
        environment.preInstalledDataPath = dir.filePath(QStringLiteral("program-data"));
        environment.temporaryLocation = dir.filePath(QStringLiteral("tmp"));
        for (const QString &path : {environment.profileLocation, environment.documentsLocation,
                                    environment.preInstalledDataPath, environment.temporaryLocation})
            QDir().mkpath(path);
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
        Application::DataModelRoot &root = *facade->data.model.root;
        for (int i = 0; i < packs; ++i) {
            Application::DataModelRoot::Command::NewPack::ArgumentType argument;
            argument.name = QStringLiteral("Pack %1").arg(i + 1, 3, 10, QLatin1Char('0'));
            root.command<Application::DataModelRoot::Command::NewPack>()(argument);
        }
        const std::string first = root.query(0).key;
        Application::DataSource &store = *facade->data.source.pack;
        for (int i = 0; i < items; ++i)
            Database::Manipulator::import(
                store, [](std::ostream &out) -> std::ostream & { return out << "data"; },
                Database::Tag("Style " + std::to_string(i), "sty", "", ""), first);
        store.commit();
        facade->data.model.pack->command<Application::DataModelPack::Command::Open>()(
            std::make_pair(facade->data.source.pack.get(), first));
        network = std::make_unique<Application::NetworkFacade>();
        screen = std::make_unique<PackManager>(nullptr, network.get());
        screen->resize(1025, 725);
        screen->show();
    }

    QTemporaryDir dir;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<Application::NetworkFacade> network;
    std::unique_ptr<PackManager> screen;
};

void BM_ScreenMakesAPackOf500ItemsCurrent(benchmark::State &state)
{
    Library library(1, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        library.screen->on_packList_currentRowChanged(0);
        QApplication::processEvents();
    }
    if (library.screen->form().contentsList->count() != state.range(0))
        state.SkipWithError("the list does not show every item");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScreenMakesAPackOf500ItemsCurrent)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ScreenRebuildsThePackList(benchmark::State &state)
{
    Library library(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) {
        library.screen->packListSelectorUpdatePackList(PackListSelector::SelectPrevious);
        QApplication::processEvents();
    }
    if (library.screen->form().packList->count() != state.range(0))
        state.SkipWithError("the list does not show every pack");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScreenRebuildsThePackList)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UI::initResources();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
