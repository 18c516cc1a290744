#pragma once
// What the pack manager's GUI benchmarks share: a library on disk in a
// temporary profile, its packs made through the library root, small styles
// imported into them, and a main that runs the benchmarks offscreen under
// their own QApplication.

#include "FreshProfileBenchSupport.h"
#include "gui/resources/Resources.h"

#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "database/DataSource.h"
#include "database/Manipulator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>

namespace BenchSupport {

// A profile in a temporary folder holding `packs` empty packs "Pack 001",
// "Pack 002", ... made through the root's command.
struct PackLibrary : FreshProfile {
    explicit PackLibrary(int packs)
    {
        Application::DataModelRoot &root = *facade->data.model.root;
        for (int i = 0; i < packs; ++i) {
            Application::DataModelRoot::Command::NewPack::ArgumentType argument;
            argument.name = QStringLiteral("Pack %1").arg(i + 1, 3, 10, QLatin1Char('0'));
            root.command<Application::DataModelRoot::Command::NewPack>()(argument);
        }
    }

    Application::DataModelRoot &root() const { return *facade->data.model.root; }
    Application::DataSource &store() const { return *facade->data.source.pack; }

    // Imports `items` small styles "Style 0", "Style 1", ... into the pack
    // `key`; the caller commits the store.
    void importStyles(const std::string &key, int items) const
    {
        for (int i = 0; i < items; ++i)
            Database::Manipulator::import(
                store(), [](std::ostream &out) -> std::ostream & { return out << "data"; },
                Database::Tag("Style " + std::to_string(i), "sty", "", ""), key);
    }

    // Fills the first pack with `items` styles and makes it the open pack.
    void openFirstPackWith(int items) const
    {
        const std::string first = root().query(0).key;
        importStyles(first, items);
        store().commit();
        facade->data.model.pack->command<Application::DataModelPack::Command::Open>()(
            std::make_pair(facade->data.source.pack.get(), first));
    }
};

// Runs the registered benchmarks under a QApplication with the program's
// resources, on the offscreen platform unless another is asked for.
inline int runGuiBenchmarks(int argc, char **argv)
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

} // namespace BenchSupport
