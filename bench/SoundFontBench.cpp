// A General MIDI bank (FluidR3_GM.sf2 of the Debian package
// fluid-soundfont-gm, 148 MB) through the SoundFont importer alone, and
// through the two-stage import that packs its folder with the converter
// program: time, bank megabytes per second and peak memory growth.

#include "Application/Converter/SoundFontImporter.h"
#include "Application/Converter/UVxConverter.h"
#include "foundation/Core/Progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

const char *const kBank = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

long peakKilobytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

class Quiet : public Application::IProgressSender {
public:
    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &) override { return *this; }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }
};

void importer(benchmark::State &state)
{
    if (!QFileInfo::exists(QLatin1String(kBank))) {
        state.SkipWithError("FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)");
        return;
    }
    const long before = peakKilobytes(RUSAGE_SELF);
    Quiet progress;
    for (auto _ : state) {
        QTemporaryDir folder;
        const int result = Application::SoundFontImporter::convert(QLatin1String(kBank), folder.path(),
                                                                   folder.filePath("log.txt"), 0, progress);
        if (result > 2)
            state.SkipWithError("the import failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(QLatin1String(kBank)).size());
    state.counters["peak_rss_growth_MB"] = double(peakKilobytes(RUSAGE_SELF) - before) / 1024.0;
}
BENCHMARK(importer)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void sf2ppf(benchmark::State &state)
{
    if (!QFileInfo::exists(QLatin1String(kBank))) {
        state.SkipWithError("FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)");
        return;
    }
    Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    const long before = peakKilobytes(RUSAGE_SELF);
    Quiet progress;
    for (auto _ : state) {
        QTemporaryDir out;
        if (Application::UVxConverter::sf2ppf(QLatin1String(kBank), 0, out.filePath("FluidR3_GM.ppf"), progress) != 0)
            state.SkipWithError("sf2ppf failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(QLatin1String(kBank)).size());
    state.counters["peak_rss_growth_MB"] = double(peakKilobytes(RUSAGE_SELF) - before) / 1024.0;
    state.counters["converter_peak_rss_MB"] = double(peakKilobytes(RUSAGE_CHILDREN)) / 1024.0;
}
BENCHMARK(sf2ppf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

// The importer's debug records (one per voice and wave) would bury the table.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
