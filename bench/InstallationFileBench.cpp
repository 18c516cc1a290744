// Writing a pack installation file whose wave section is 1 GiB (the size is
// the benchmark's argument, in MiB): the wave image held in memory or in a
// temporary file, as the compiler builds it in its two modes, streamed into
// the file through the section chunks. Reports MB/s and the process's peak
// resident memory.

#include "foundation/core/Progress.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/StreamFactory.h"
#include "application/pack-compiler/InstallationFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Application;

constexpr std::uint64_t MiB = 1024 * 1024;

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void fill(std::ostream &out, std::uint64_t bytes)
{
    std::vector<char> block(MiB);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 31);
    for (std::uint64_t left = bytes; left > 0; left -= std::min<std::uint64_t>(left, MiB))
        out.write(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, MiB)));
    out.flush();
}

void writeInstallation(benchmark::State &state, bool inMemory)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(state.range(0)) * MiB;
    QTemporaryDir dir;
    std::shared_ptr<std::iostream> waves;
    if (inMemory) {
        waves = IO::StreamFactory::temporary();
    } else {
        const IO::FileSystem::Path path = IO::FileSystem::uniquePath(dir.path().toStdString(), IO::FileSystem::Path(""));
        waves = IO::StreamFactory::tmpfile(path);
    }
    if (!waves) {
        state.SkipWithError("no wave stream");
        return;
    }
    fill(*waves, bytes);
    const auto voices = std::make_shared<std::stringstream>(std::string(64 * 1024, 'v'));

    Target::Spec spec;
    spec.model = "Arvena";
    spec.romType = 0;
    BasicProgress progress;
    const std::string path = dir.filePath(QStringLiteral("Bench.ppi")).toStdString();
    for (auto _ : state) {
        IO::ChunkContainer container;
        PPI::appendHeader(PackCompiler::Headers(), spec, container);
        PackFile::toVwdt(spec.romType, waves, container);
        PackFile::toVprm(spec.romType, voices, container);
        if (!PPI::toFile(container, progress, path))
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peak_MiB"] = peakResidentMiB();
}

void BM_InstallationFileMemory(benchmark::State &state)
{
    writeInstallation(state, true);
}
BENCHMARK(BM_InstallationFileMemory)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_InstallationFileFile(benchmark::State &state)
{
    writeInstallation(state, false);
}
BENCHMARK(BM_InstallationFileFile)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
