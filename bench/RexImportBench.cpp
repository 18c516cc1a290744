// A REX loop of 500 stereo slices of half a second each (the most a loop
// may hold) through the conversion core, decoded by the stand-in REX library
// of the tests: time, slices per second and peak memory growth.

#include "importers/rex_convert.h"

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

#include <sys/resource.h>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void RexLoopOf500StereoSlices(benchmark::State &state)
{
    QLibrary library(QStringLiteral(FAKE_REX_LIBRARY));
    if (!library.load()) {
        state.SkipWithError("the stand-in REX library is not built");
        return;
    }
    using namespace Importers;
    rex_Library table;
    table.initializeDLL = reinterpret_cast<REXInitializeDLLProc>(library.resolve("REXInitializeDLL"));
    table.create = reinterpret_cast<REXCreateProc>(library.resolve("REXCreate"));
    table.setOutputSampleRate = reinterpret_cast<REXSetOutputSampleRateProc>(library.resolve("REXSetOutputSampleRate"));
    table.getInfo = reinterpret_cast<REXGetInfoProc>(library.resolve("REXGetInfo"));
    table.getSliceInfo = reinterpret_cast<REXGetSliceInfoProc>(library.resolve("REXGetSliceInfo"));
    table.renderSlice = reinterpret_cast<REXRenderSliceProc>(library.resolve("REXRenderSlice"));
    table.deleteHandle = reinterpret_cast<REXDeleteProc>(library.resolve("REXDelete"));
    table.uninitializeDLL = reinterpret_cast<REXUninitializeDLLProc>(library.resolve("REXUninitializeDLL"));

    QTemporaryDir dir;
    const std::string input = dir.filePath(QStringLiteral("Beat.rx2")).toStdString();
    // 500 slices over 125 bars of 4/4 at 120, 22050 frames each.
    std::ofstream(input) << "FAKEREX 2 500 120000 " << 500 * 15360 << " 4 4 22050";
    const long before = peakKilobytes();
    for (auto _ : state) {
        QTemporaryDir out;
        const long long result = rex_Convert(&table, input, out.path().toStdString(), "", "APCp", "uvf", {});
        if (result != 0)
            state.SkipWithError("the conversion failed");
    }
    state.counters["slices/s"] = benchmark::Counter(500.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak growth KiB"] = double(peakKilobytes() - before);
}
BENCHMARK(RexLoopOf500StereoSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
