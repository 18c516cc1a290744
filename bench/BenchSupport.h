#pragma once
// What the application benchmarks share: a temporary profile whose
// instrument store names one Arvena, packs made as the library root makes
// them, a target opened until its compiler has reported the whole selection,
// and a main that runs the benchmarks with Qt's messages silenced.

#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace BenchSupport {

// A profile below `dir` whose instrument store names the Arvena "AR-1" with
// a wave memory of 1,024 KiB.
inline Application::Environment arvenaProfile(const QTemporaryDir &dir)
{
    Application::Environment environment;
    environment.profileLocation = dir.filePath(QStringLiteral("profile"));
    environment.temporaryLocation = dir.path();
    QDir().mkpath(environment.profileLocation);
    QSettings instruments(QDir(environment.profileLocation).filePath(QStringLiteral("Instruments.ini")),
                          QSettings::IniFormat);
    instruments.setValue(QStringLiteral("AR-1/ModelName"), QStringLiteral("Arvena"));
    instruments.setValue(QStringLiteral("AR-1/VoiceWaveRomSize"), QStringLiteral("1024"));
    return environment;
}

// `count` packs "Pack 0", "Pack 1", ... made through the root's command: the
// compiler takes items only of packs the root lists.
inline void newPacks(Application::DataModelRoot &root, int count)
{
    using Application::DataModelRoot;
    for (int p = 0; p < count; ++p) {
        DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = QStringLiteral("Pack %1").arg(p);
        root.command<DataModelRoot::Command::NewPack>()(argument);
    }
}

// Opens the target's stored record `name` and waits until its compiler
// reports nothing left to compile.
inline void openAndCompile(Application::InstallTarget &target, const std::string &name)
{
    using Application::InstallTarget;
    target.command<InstallTarget::Command::Open>()(name);
    QEventLoop loop;
    QObject::connect(target.compiler(), &Application::PackCompiler::compiled, &loop, [&loop](unsigned int remaining) {
        if (remaining == 0)
            loop.quit();
    });
    loop.exec();
}

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The body of a benchmark program's main, with a Qt application and its
// messages silenced.
inline int runBenchmarks(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
