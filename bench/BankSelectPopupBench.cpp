// Opening the bank select popup over a library of 128 packs: the pack manager
// opens every pack to read its LSB, then fills the popup's 128 rows. Measured
// beside its baseline, the same 128 pack openings alone, so the popup's own
// share shows in one run.

#include "Form/Library/MainWindow.h"
#include "Form/Library/ProgressDisplay.h"
#include "Form/Screen/BankSelectLSBMapping.h"
#include "Form/Screen/PackManager.h"
#include "UI/Resources.h"

#include "Application/Facade/Facade.h"
#include "Application/Pack/DataModelPack.h"
#include "Application/Root/DataModelRoot.h"
#include "Database/DataSource.h"
#include "Database/Manipulator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

// A profile of `packs` packs of `items` small items each, and the window on it.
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
        Application::DataSource &store = *facade->data.source.pack;
        for (std::size_t row = 0; row < root.size(); ++row)
            for (int i = 0; i < items; ++i)
                Database::Manipulator::import(
                    store, [](std::ostream &out) -> std::ostream & { return out << "data"; },
                    Database::Tag("Style " + std::to_string(i), "sty", "", ""), root.query(row).key);
        store.commit();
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

    QTemporaryDir dir;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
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
