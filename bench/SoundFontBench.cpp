// A General MIDI bank (FluidR3_GM.sf2 of the Debian package
// fluid-soundfont-gm, 148 MB) through the SoundFont importer alone, and
// through the converter driver that packs its folder with the converter
// program: time, bank megabytes per second and peak memory growth.
//
// Then TimGM6mb.sf2 and FluidR3_GM.sf2 (Debian packages timgm6mb-soundfont
// and fluid-soundfont-gm) imported as a new pack of a fresh library, through
// the library root's command as the program wires it, beside Debian's
// `polyphone` converting the same bank to SFZ and WAV files (`polyphone -3 -i
// BANK -d DIR`) where it is installed. Both run on one core (this process,
// its threads and every program it starts pinned to the first core it may
// use) and on all of them, in turn: import and editor alternate, three
// rounds, the best of three of each reported with their ratio (import /
// polyphone) per core count. Also reported: the CPU time of the import (this
// process and any program it runs) against the editor's, its stages alone
// on one core as the import runs them (the SoundFont conversion into
// memory; conversion and packing into a pack file in memory; storing that
// pack file as a new pack), the fsync and fdatasync calls one import makes
// (counted on their way to the system by common/FsyncCounter.h) and the
// syncs of the whole file system (the batch's, and those that send the
// prepared files toward the disk beside the work), the voices
// it made and the widest vector instructions the processor offers.
// storingPackFile repeats the last stage alone on FluidR3_GM's pack file.

#include "application/converter/SoundFontImporter.h"
#include "application/converter/UVxConverter.h"
#include "application/facade/Facade.h"
#include "application/pack-file/FolderPack.h"
#include "application/pack-file/PackFile.h"
#include "application/root/DataModelRoot.h"
#include "application/voice/VoiceKeywords.h"
#include "application/waves/WavesDataSource.h"
#include "database/DataSource.h"
#include "common/FsyncCounter.h"
#include "database/AsideWriter.h"
#include "common/SilentProgress.h"
#include "FreshProfileBenchSupport.h"
#include "foundation/core/Progress.h"
#include "importers/sf2_files.h"
#include "wave-tools/WaveCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <dirent.h>
#include <sched.h>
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

void importer(benchmark::State &state)
{
    if (!QFileInfo::exists(QLatin1String(kBank))) {
        state.SkipWithError("FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)");
        return;
    }
    const long before = peakKilobytes(RUSAGE_SELF);
    TestSupport::SilentProgress progress;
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
    TestSupport::SilentProgress progress;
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

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double wall = 0, cpu = 0, childCpu = 0;
    long fsyncs = 0, fdatasyncs = 0;
    // The file system synced beside the work, and by the batches' commits.
    long writeOuts = 0, batchSyncs = 0;
    int voices = 0;
    bool ok = false;
};

Figures importOnce(const QString &bank)
{
    BenchSupport::FreshProfile library;
    using Import = Application::DataModelRoot::Command::ImportPack;
    Figures figures;
    const long fsyncs = TestSupport::fsyncCalls().load();
    const long fdatasyncs = TestSupport::fdatasyncCalls().load();
    const long writeOuts = long(Database::Detail::writeOutSyncs()), batchSyncs = long(Database::Detail::batchSyncs());
    const double cpu = cpuSeconds(RUSAGE_SELF), childCpu = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    auto &command = library.facade->data.model.root->command<Import>();
    command(bank);
    const Import::ResultType result = command.result();
    figures.wall = double(timer.nsecsElapsed()) / 1e9;
    figures.cpu = cpuSeconds(RUSAGE_SELF) - cpu;
    figures.childCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpu;
    figures.fsyncs = TestSupport::fsyncCalls().load() - fsyncs;
    figures.fdatasyncs = TestSupport::fdatasyncCalls().load() - fdatasyncs;
    figures.writeOuts = long(Database::Detail::writeOutSyncs()) - writeOuts;
    figures.batchSyncs = long(Database::Detail::batchSyncs()) - batchSyncs;
    figures.ok = Import::succeeded(result);
    // The voices the new pack shows (its waves are not shown).
    Application::DataSource &packs = *library.facade->data.source.pack;
    packs.cache();
    for (const Database::KeyType &key : packs.catalogue())
        figures.voices += int(packs.cache(key).size(key));
    return figures;
}

Figures polyphoneOnce(const QString &program, const QString &bank)
{
    Figures figures;
    QTemporaryDir out;
    const double childCpu = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The editor is a window program: its command line conversion still
    // needs a screen platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("-3"), QStringLiteral("-i"), bank, QStringLiteral("-d"), out.path()});
    figures.ok = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit;
    figures.wall = double(timer.nsecsElapsed()) / 1e9;
    figures.childCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpu;
    return figures;
}

// The first two stages of the import as it runs them: the conversion, then
// the packing of what it made into a pack file held in memory.
Figures packFileOnce(const QString &bank, Figures *storing)
{
    Figures figures;
    TestSupport::SilentProgress progress;
    const double cpu = cpuSeconds(RUSAGE_SELF), childCpu = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    const Application::PackFile::Importer::Source source =
        Application::PackFile::Importer::buildSource(bank, 0, progress);
    figures.ok = std::get<0>(source) && std::get<0>(std::get<1>(source)) <= 2;
    figures.wall = double(timer.nsecsElapsed()) / 1e9;
    figures.cpu = cpuSeconds(RUSAGE_SELF) - cpu;
    figures.childCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpu;
    if (!figures.ok)
        return figures;

    // The last stage alone: the pack file's items stored as a new pack of a
    // fresh library.
    BenchSupport::FreshProfile library;
    Application::DataSource &packs = *library.facade->data.source.pack;
    std::istream &in = *std::get<0>(source);
    const long fsyncs = TestSupport::fsyncCalls().load();
    const long fdatasyncs = TestSupport::fdatasyncCalls().load();
    const double storeCpu = cpuSeconds(RUSAGE_SELF);
    timer.restart();
    Application::PackFile::Importer importer(packs, *library.facade->data.source.wave);
    storing->ok = importer.load(in, 0, progress) == 0;
    storing->wall = double(timer.nsecsElapsed()) / 1e9;
    storing->cpu = cpuSeconds(RUSAGE_SELF) - storeCpu;
    storing->fsyncs = TestSupport::fsyncCalls().load() - fsyncs;
    storing->fdatasyncs = TestSupport::fdatasyncCalls().load() - fdatasyncs;
    storing->voices = importer.counts().voices;
    return figures;
}

// The conversion as the import runs it: its files held in memory, its
// voices in the library's layout.
Figures conversionOnce(const QString &bank)
{
    Figures figures;
    QTemporaryDir folder;
    TestSupport::SilentProgress progress;
    const double cpu = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    Importers::sf2_MemoryFiles files;
    figures.ok = Application::SoundFontImporter::convert(bank, folder.filePath(QStringLiteral("bank")),
                                                         folder.filePath(QStringLiteral("log.txt")), 0, progress,
                                                         nullptr, &files, true) <= 2;
    figures.wall = double(timer.nsecsElapsed()) / 1e9;
    figures.cpu = cpuSeconds(RUSAGE_SELF) - cpu;
    return figures;
}

// The processor cores this process may use, and the first of them alone.
struct Cores {
    cpu_set_t all;
    cpu_set_t one;
    int count = 0;
};

const Cores &cores()
{
    static const Cores held = [] {
        Cores c;
        CPU_ZERO(&c.all);
        CPU_ZERO(&c.one);
        sched_getaffinity(0, sizeof c.all, &c.all);
        c.count = CPU_COUNT(&c.all);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &c.all)) {
                CPU_SET(cpu, &c.one);
                break;
            }
        return c;
    }();
    return held;
}

// Every thread of this process on the cores of `mask`; threads and programs
// started later inherit it.
void pinProcess(const cpu_set_t &mask)
{
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                sched_setaffinity(static_cast<pid_t>(std::atoi(entry->d_name)), sizeof mask, &mask);
        closedir(tasks);
    }
    sched_setaffinity(0, sizeof mask, &mask);
}

const char *vectorWidth()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return "AVX-512";
    if (__builtin_cpu_supports("avx2"))
        return "AVX2";
    return "SSE2";
}

const Figures &faster(const Figures &a, const Figures &b)
{
    if (!a.ok)
        return b;
    if (!b.ok)
        return a;
    return a.wall <= b.wall ? a : b;
}

void importBank(benchmark::State &state, const char *path)
{
    const QString bank = QString::fromLatin1(path);
    if (!QFileInfo::exists(bank)) {
        state.SkipWithError("the bank is not installed (Debian packages timgm6mb-soundfont, fluid-soundfont-gm)");
        return;
    }
    Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    const QString polyphone = QStandardPaths::findExecutable(QStringLiteral("polyphone"));
    // [0] one core, [1] every core.
    Figures import[2], peer[2];
    Figures conversion, packFile, storing;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round)
            for (int mode = 0; mode < 2; ++mode) {
                pinProcess(mode == 0 ? cores().one : cores().all);
                const Figures run = importOnce(bank);
                if (!run.ok) {
                    pinProcess(cores().all);
                    state.SkipWithError("the import failed");
                    return;
                }
                import[mode] = round == 0 ? run : faster(import[mode], run);
                if (!polyphone.isEmpty()) {
                    const Figures other = polyphoneOnce(polyphone, bank);
                    peer[mode] = round == 0 ? other : faster(peer[mode], other);
                }
            }
        // The stages alone, on one core.
        pinProcess(cores().one);
        conversion = conversionOnce(bank);
        packFile = packFileOnce(bank, &storing);
        pinProcess(cores().all);
    }
    const char *modeName[2] = {"one core", "all cores"};
    const char *counterName[2] = {"one_core", "all_cores"};
    for (int mode = 0; mode < 2; ++mode) {
        const std::string prefix = counterName[mode];
        state.counters[prefix + "_import_s"] = import[mode].wall;
        state.counters[prefix + "_import_cpu_s"] = import[mode].cpu + import[mode].childCpu;
        if (peer[mode].ok) {
            state.counters[prefix + "_polyphone_s"] = peer[mode].wall;
            state.counters[prefix + "_ratio"] = import[mode].wall / peer[mode].wall;
        }
    }
    state.counters["conversion_s"] = conversion.wall;
    state.counters["pack_file_s"] = packFile.wall;
    state.counters["storing_s"] = storing.wall;
    state.counters["fsync_per_import"] = double(import[0].fsyncs);
    state.counters["fdatasync_per_import"] = double(import[0].fdatasyncs);
    state.counters["voices"] = import[0].voices;

    std::printf("%s (%s, %d cores, best of three, alternating with the editor):\n",
                QFileInfo(bank).fileName().toLocal8Bit().constData(), vectorWidth(), cores().count);
    for (int mode = 0; mode < 2; ++mode) {
        std::printf("  %-9s: import %.2f s (cpu %.2f s + converter program %.2f s)", modeName[mode],
                    import[mode].wall, import[mode].cpu, import[mode].childCpu);
        if (peer[mode].ok)
            std::printf(", polyphone %.2f s (cpu %.2f s), ratio %.2f, cpu ratio %.2f\n", peer[mode].wall,
                        peer[mode].childCpu, import[mode].wall / peer[mode].wall,
                        (import[mode].cpu + import[mode].childCpu) / peer[mode].childCpu);
        else
            std::printf(", polyphone not installed\n");
    }
    std::printf("  stages on one core: conversion %.2f s (cpu %.2f s), conversion and packing %.2f s (cpu %.2f s + "
                "programs %.2f s), storing the pack file %.2f s (cpu %.2f s, %ld fsync, %ld fdatasync)\n",
                conversion.wall, conversion.cpu, packFile.wall, packFile.cpu, packFile.childCpu, storing.wall,
                storing.cpu, storing.fsyncs, storing.fdatasyncs);
    std::printf("  one import: %ld fsync, %ld fdatasync, file system synced %ld times by the batch and %ld beside "
                "the work, %d voices\n",
                import[0].fsyncs, import[0].fdatasyncs, import[0].batchSyncs, import[0].writeOuts, import[0].voices);
}

// The storing stage alone, repeated: FluidR3_GM's pack file is made in
// memory as the import makes it, then stored as a new pack of a fresh
// library per iteration (the pack file and the library are made outside
// the timed part).
void storingPackFile(benchmark::State &state)
{
    if (!QFileInfo::exists(QLatin1String(kBank))) {
        state.SkipWithError("FluidR3_GM.sf2 is not installed (Debian package fluid-soundfont-gm)");
        return;
    }
    TestSupport::SilentProgress progress;
    double cpu = 0;
    long fsyncs = 0;
    int voices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const Application::PackFile::Importer::Source source =
                Application::PackFile::Importer::buildSource(QLatin1String(kBank), 0, progress);
            if (!std::get<0>(source)) {
                state.ResumeTiming();
                state.SkipWithError("the bank could not be packed");
                break;
            }
            std::istream &in = *std::get<0>(source);
            BenchSupport::FreshProfile library;
            Application::DataSource &packs = *library.facade->data.source.pack;
            const long fsyncsBefore = TestSupport::fsyncCalls().load();
            const double cpuBefore = cpuSeconds(RUSAGE_SELF);
            state.ResumeTiming();
            Application::PackFile::Importer importer(packs, *library.facade->data.source.wave);
            if (importer.load(in, 0, progress) != 0)
                state.SkipWithError("storing failed");
            state.PauseTiming();
            cpu += cpuSeconds(RUSAGE_SELF) - cpuBefore;
            fsyncs = TestSupport::fsyncCalls().load() - fsyncsBefore;
            voices = importer.counts().voices;
        }
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["fsync"] = double(fsyncs);
    state.counters["voices"] = voices;
}
BENCHMARK(storingPackFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The conversion alone as the import runs it (its files held in memory),
// on one core, per bank: its CPU time per run.
void conversionInMemory(benchmark::State &state, const char *path)
{
    const QString bank = QString::fromLatin1(path);
    if (!QFileInfo::exists(bank)) {
        state.SkipWithError("the bank is not installed (Debian packages timgm6mb-soundfont, fluid-soundfont-gm)");
        return;
    }
    pinProcess(cores().one);
    double cpu = 0;
    for (auto _ : state) {
        const Figures run = conversionOnce(bank);
        if (!run.ok) {
            state.SkipWithError("the conversion failed");
            break;
        }
        cpu += run.cpu;
    }
    pinProcess(cores().all);
    state.counters["cpu_s"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
void conversionTimGM6mb(benchmark::State &state) { conversionInMemory(state, "/usr/share/sounds/sf2/TimGM6mb.sf2"); }
void conversionFluidR3_GM(benchmark::State &state)
{
    conversionInMemory(state, "/usr/share/sounds/sf2/FluidR3_GM.sf2");
}
BENCHMARK(conversionTimGM6mb)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(conversionFluidR3_GM)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void TimGM6mb(benchmark::State &state) { importBank(state, "/usr/share/sounds/sf2/TimGM6mb.sf2"); }
void FluidR3_GM(benchmark::State &state) { importBank(state, "/usr/share/sounds/sf2/FluidR3_GM.sf2"); }
BENCHMARK(TimGM6mb)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(FluidR3_GM)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
    // As the program sets the voice library up.
    WaveTools::installWaveCodec();
    Application::VsfFacade::startUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
