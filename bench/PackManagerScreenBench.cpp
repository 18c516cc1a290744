// The pack manager screen's own rebuilds, as its operations run them: a
// pack of 500 items made current (the pack opened, the menus refreshed and
// the contents list rebuilt), and the pack list of 128 tiles rebuilt with
// the library's change notice wired. The lists' own rebuilds
// (PackManagerListsBench) are the baseline these add to.

#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/lists/FlowList.h"

#include "application/network/NetworkFacade.h"

#include "PackLibraryBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

// A profile with `packs` packs, the first of which holds `items` styles.
struct Library : BenchSupport::PackLibrary {
    Library(int packs, int items)
        : PackLibrary(packs)
    {
        openFirstPackWith(items);
        network = std::make_unique<Application::NetworkFacade>();
        screen = std::make_unique<PackManager>(nullptr, network.get());
        screen->resize(1025, 725);
        screen->show();
    }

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
    return BenchSupport::runGuiBenchmarks(argc, argv);
}
