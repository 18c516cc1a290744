// SoundFont conversion time against the bank's zone placements: one preset
// of N zones over one instrument of N zones (N x N placements, all over the
// whole keyboard), as a normal voice and as a kit. The conversion must stay
// linear in the placements: 2,000 x 2,000 and the 1,000 x 1,000 kit each
// under a second (the counter "under_1s" is 1 when it is).

#include "importers/sf2_convert.h"
#include "importers/support/BankWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void square(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool kit = state.range(1) != 0;
    ImportersTest::Bank bank;
    bank.samples.push_back(ImportersTest::Sample());
    ImportersTest::Instrument instrument{"Inst", {}};
    for (int i = 0; i < n; ++i)
        instrument.zones.push_back(ImportersTest::Zone{{{53, 0}}});
    bank.instruments.push_back(instrument);
    ImportersTest::Preset preset{"Square", 0, std::uint16_t(kit ? 128 : 0), {}};
    for (int i = 0; i < n; ++i)
        preset.zones.push_back(ImportersTest::Zone{{{41, 0}}});
    bank.presets.push_back(preset);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("square.sf2")).toStdString();
    bank.write(path);
    double slowest = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        const auto start = std::chrono::steady_clock::now();
        const int result = Importers::sf2_Convert(path, out.path().toStdString(), std::string(), "APCp", "uvf", {});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, seconds);
        if (result != 0)
            state.SkipWithError("the conversion failed");
    }
    state.counters["placements"] = double(n) * n;
    state.counters["under_1s"] = slowest < 1.0 ? 1 : 0;
}
BENCHMARK(square)
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({250, 1})
    ->Args({500, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
