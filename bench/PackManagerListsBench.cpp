// The pack manager's two lists rebuilt from a library on disk: the contents
// list of a pack of 500 items and the pack list of 128 packs. Each rebuild
// clears the list and makes every row widget again, as after an operation.

#include "gui/screens/pack-manager/parts/PackManagerForm.h"
#include "gui/screens/pack-manager/parts/ContentsList.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/parts/PackList.h"

#include "PackLibraryBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

// A profile with `packs` packs, the first of which holds `items` styles.
struct Library : BenchSupport::PackLibrary {
    Library(int packs, int items)
        : PackLibrary(packs)
    {
        openFirstPackWith(items);
        ui.setupUi(&screen);
        ui.packList->setViewMode(QListView::IconMode);
        ui.packList->setGridSize(QSize(150, 170));
        ui.packList->setFlow(QListView::LeftToRight);
        ui.contentsList->setViewMode(QListView::ListMode);
        ui.contentsList->setGridWidth(150);
        ui.contentsList->setGridHeight(22);
        ui.contentsList->setSpacing(1);
        ui.contentsList->setSelectionMode(QAbstractItemView::MultiSelection);
        screen.resize(1025, 725);
        screen.show();
    }

    QWidget screen;
    Ui::PackManager ui;
};

void BM_ContentsListRebuild(benchmark::State &state)
{
    Library library(1, static_cast<int>(state.range(0)));
    ContentsListSelector selector(library.ui, &library.screen, nullptr);
    selector.setFlowList(library.ui.contentsList);
    library.ui.packList->addItem(QStringLiteral("Pack 001"));
    library.ui.packList->setCurrentRow(0);
    for (auto _ : state) {
        selector.updateList(ListItemSelector::SelectNothing);
        QApplication::processEvents();
    }
    if (library.ui.contentsList->count() != state.range(0))
        state.SkipWithError("the list does not show every item");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContentsListRebuild)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_PackListRebuild(benchmark::State &state)
{
    Library library(static_cast<int>(state.range(0)), 0);
    PackListSelector selector(library.ui, &library.screen, nullptr);
    for (auto _ : state) {
        selector.updatePackList(PackListSelector::SelectPrevious);
        QApplication::processEvents();
    }
    if (library.ui.packList->count() != state.range(0))
        state.SkipWithError("the list does not show every pack");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PackListRebuild)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runGuiBenchmarks(argc, argv);
}
