// Opening the bank select popup over a library of 128 packs: the pack manager
// opens every pack to read its LSB, then fills the popup's 128 rows. Measured
// beside its baseline, the same 128 pack openings alone, so the popup's own
// share shows in one run.

#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/pack-manager/PackManager.h"

#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"

#include "PackLibraryBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

// A profile of `packs` packs of `items` small items each, and the window on it.
struct Library : BenchSupport::PackLibrary {
    Library(int packs, int items)
        : PackLibrary(packs)
    {
        for (std::size_t row = 0; row < root().size(); ++row)
            importStyles(root().query(row).key, items);
        store().commit();
        window.reset(UI::Factory::create(QStringLiteral("bench")));
        window->show();
        QApplication::processEvents();
    }
    ~Library()
    {
        window.reset();
        Screen::progressDisplay().endingProcess();
    }

    PackManager &screen() const { return *window->form().packManager; }

    std::unique_ptr<MainWindow> window;
};

// Runs events until the popup is (or is no longer) open; whether it came.
bool spinUntilOpen(BankSelectLSBMapping &popup, bool open)
{
    QElapsedTimer timer;
    timer.start();
    while (popup.isOpen() != open && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return popup.isOpen() == open;
}

void BM_OpenBankSelectPopup(benchmark::State &state)
{
    Library library(static_cast<int>(state.range(0)), 4);
    BankSelectLSBMapping &popup = *library.screen().bankSelectLSBMapping();
    for (auto _ : state) {
        library.screen().openBankSelectLSB();
        state.PauseTiming();
        const bool shown = spinUntilOpen(popup, true) && popup.getBankSelectLSBList().size() == state.range(0);
        popup.close();
        if (!shown || !spinUntilOpen(popup, false)) {
            state.SkipWithError("the popup did not open on every pack and close again");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenBankSelectPopup)->Arg(128)->Unit(benchmark::kMillisecond);

// Baseline: only the pack openings the popup needs.
void BM_OpenEveryPackOnly(benchmark::State &state)
{
    Library library(static_cast<int>(state.range(0)), 4);
    Application::DataModelRoot &root = *library.facade->data.model.root;
    auto &open = library.facade->data.model.pack->command<Application::DataModelPack::Command::Open>();
    for (auto _ : state)
        for (std::size_t row = 0; row < root.size(); ++row)
            open(root.toSource(row));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenEveryPackOnly)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runGuiBenchmarks(argc, argv);
}
