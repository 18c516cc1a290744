// The SoundFont import as the console runs it, beside Debian's SoundFont
// editor converting the same bank to SFZ and WAV files (`polyphone -3 -i
// BANK -d DIR`), both on one core (the first this process may use).
//
// Bank/<file>: every bank Debian packages in its SoundFont packages (six
// General MIDI banks and two drum kits), and any other bank installed
// beside them; a bank not installed is named with its package. Each of
// five rounds starts the program on a fresh profile (untimed: the profile
// is made), then a bare start of it on that profile (a batch of `help
// exit` and `exit`), then the import (a batch of `root-import-pack BANK`
// and `exit`), each from process start to its result line, and the
// editor; the program and the editor take turns at going first, and each
// timed run starts with nothing left to write and the whole bank read. The
// import's figure is the import run less the bare start of its round, in
// wall and in processor time (the whole process's, from the kernel's
// record of the child); the row gives the medians of five, the editor's
// median, both ratios (import / editor), the result line, and the raw
// run beside the bare start. One more import, with the program's stage
// records on (--log 0), gives each stage's wall and processor time: start
// (process start to the command), conversion, packing, storing (with the
// files the new pack holds, the commit batches that synced the import's own
// files and folders, and the times their write-out was started beside the
// work; no whole file system is synced), exit (the result line, the end of
// the batch and the process's end).
//
// FixedCost: the same for a one-preset bank from the tests' bank writer:
// what every import costs beyond a bare start, beside what the editor
// costs for the same bank.
//
// Also, in this process: the SoundFont importer alone and the converter
// driver's sf2ppf over FluidR3_GM.sf2 (time, bank megabytes per second,
// peak memory growth), the conversion into memory as the import runs it
// (per bank, its CPU time), and storingPackFile, the storing stage alone
// repeated on FluidR3_GM's pack file with its fsync calls.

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
#include "common/LocalLink.h"
#include "database/AsideWriter.h"
#include "common/SilentProgress.h"
#include "FreshProfileBenchSupport.h"
#include "foundation/core/Progress.h"
#include "importers/sf2_files.h"
#include "importers/support/BankWriter.h"
#include "wave-tools/WaveCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    double wall = 0, cpu = 0;
    bool ok = false;
};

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


// ---- the import as the console runs it ----

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One run of a program on the one core, as a child of this process.
struct ChildRun {
    bool ok = false;          // it ran, ended normally and printed its result line (if one was asked)
    double started = 0;       // monotonic seconds, just before it was started
    double resultAt = 0;      // when its result line arrived (its end when none was asked)
    double ended = 0;         // when it had ended
    double cpu = 0;           // its processor time, user and system, from its start to its end
    std::string result;       // the result line
    std::string err;          // its standard error, when kept
    double wall() const { return resultAt - started; }
};

// Runs `argv` with `environment` added to this process's, on the first core
// this process may use, its input empty, its standard output read line by
// line until a line starts with `resultPrefix` (when given); standard
// error is kept when `keepErr`, else dropped.
ChildRun runChild(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
                  const char *resultPrefix, bool keepErr)
{
    ChildRun run;
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&name](const std::string &mine) {
            return mine.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    const cpu_set_t one = cores().one;
    run.started = monotonicSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        sched_setaffinity(0, sizeof one, &one);
        const int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(out[1], 1);
        dup2(keepErr ? err[1] : none, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return run;
    }
    std::string pending;
    bool found = resultPrefix == nullptr;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int reading = 2;
    char buffer[65536];
    while (reading > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --reading;
                continue;
            }
            if (i == 1) {
                run.err.append(buffer, std::size_t(got));
                continue;
            }
            pending.append(buffer, std::size_t(got));
            for (std::size_t nl; !found && (nl = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (line.compare(0, std::strlen(resultPrefix), resultPrefix) == 0) {
                    run.resultAt = monotonicSeconds();
                    run.result = line;
                    found = true;
                }
            }
            if (found)
                pending.clear();
        }
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.ended = monotonicSeconds();
    if (resultPrefix == nullptr)
        run.resultAt = run.ended;
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = found && WIFEXITED(status);
    return run;
}

// A fresh profile for the program: its folder, its batches, and the
// instrument search pinned to loopback.
struct ConsoleProfile {
    QTemporaryDir dir;
    QString profile() const { return dir.filePath(QStringLiteral("profile")); }

    ConsoleProfile()
    {
        QDir().mkpath(profile());
        TestSupport::keepLinkLocal(profile() + QStringLiteral("/Ombrel.ini"));
    }

    // The program on a batch of these lines; its result line is the first
    // that starts with `resultPrefix`.
    ChildRun run(const QByteArray &lines, const char *resultPrefix, bool traced = false) const
    {
        const QString script = dir.filePath(QStringLiteral("batch.txt"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(lines) != lines.size())
            return ChildRun();
        file.close();
        std::vector<std::string> argv = {OMBREL_EXECUTABLE, "--no-gui", "--batch", script.toStdString()};
        std::vector<std::string> environment = {"WOQ_PROFILE=" + profile().toStdString(), "QT_QPA_PLATFORM=offscreen",
                                                "TMPDIR=" + dir.path().toStdString()};
        if (traced) {
            // The information records alone: the stages' marks among them.
            argv.insert(argv.begin() + 1, {"--log", "0"});
            environment.push_back("QT_LOGGING_RULES=*.debug=false");
        }
        return runChild(argv, environment, resultPrefix, traced);
    }

    // The plain files the profile holds.
    int files() const
    {
        int count = 0;
        QDirIterator it(profile(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        for (; it.hasNext(); it.next())
            ++count;
        return count;
    }
};

const char kBare[] = "help exit\nexit\n";
const char kBareResult[] = "usage: exit";

QByteArray importBatch(const QString &bank)
{
    return "root-import-pack " + bank.toUtf8() + "\nexit\n";
}

// The editor converting the bank into the fresh folder `out`, to its end.
ChildRun editorOnce(const std::string &editor, const QString &bank, const QTemporaryDir &out)
{
    // A window program: its command-line conversion still needs a screen
    // platform.
    return runChild({editor, "-3", "-i", bank.toStdString(), "-d", out.path().toStdString()},
                    {"QT_QPA_PLATFORM=offscreen"}, nullptr, false);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A stage's end as the program marked it: monotonic and processor seconds.
struct Mark {
    double wall = -1, cpu = -1;
    std::string detail;
};

Mark markOf(const std::string &records, const std::string &stage)
{
    Mark mark;
    const std::string key = "import stage " + stage + ": wall ";
    const std::size_t at = records.find(key);
    if (at == std::string::npos)
        return mark;
    long long wall = 0, cpu = 0;
    const std::string rest = records.substr(at + key.size(), records.find('\n', at) - at - key.size());
    if (std::sscanf(rest.c_str(), "%lld us, cpu %lld us", &wall, &cpu) != 2)
        return mark;
    mark.wall = double(wall) * 1e-6;
    mark.cpu = double(cpu) * 1e-6;
    const std::size_t detail = rest.find("us, ", rest.find("cpu "));
    if (detail != std::string::npos)
        mark.detail = rest.substr(detail + 4);
    return mark;
}

// The stages of one traced import, printed on one line.
void printStages(const ChildRun &run, int files)
{
    const char *const names[] = {"start", "conversion", "packing", "storing"};
    Mark marks[4];
    for (int i = 0; i < 4; ++i)
        marks[i] = markOf(run.err, names[i]);
    if (marks[0].wall < 0 || marks[3].wall < 0) {
        std::printf("  stages: the traced import marked none\n");
        return;
    }
    std::printf("  stages (one traced import):");
    double wall = run.started, cpu = 0;
    for (int i = 0; i < 4; ++i) {
        if (marks[i].wall < 0) {
            std::printf(" %s not marked;", names[i]);
            continue;
        }
        std::printf(" %s %.3f s (cpu %.3f s)", names[i], marks[i].wall - wall, marks[i].cpu - cpu);
        if (i == 3)
            std::printf(" with %d files stored, %s", files, marks[i].detail.c_str());
        std::printf(";");
        wall = marks[i].wall;
        cpu = marks[i].cpu;
    }
    std::printf(" exit %.3f s (cpu %.3f s)\n", run.ended - wall, run.cpu - cpu);
}

// What every run wrote stays until the benchmark ends. On a file system
// without a journal, ext4 keeps an inode freed in the last minute (five more
// while its table's block is unwritten) from new files, and a create looks
// past every such inode: a run made within a minute of thousands of files
// removed pays for that walk (several times its own creates, on either
// side), which no user importing a bank meets. Removing a row's files before
// the next row was not enough: the next row came within that minute. So
// nothing is removed while anything is measured; the whole benchmark holds
// about twice what the banks' runs store (some gigabytes for every bank).
struct Written {
    std::vector<std::unique_ptr<ConsoleProfile>> profiles;
    std::vector<std::unique_ptr<QTemporaryDir>> outputs;

    // Removed at the end of the benchmark's run, then the disk let finish
    // with them.
    void clear()
    {
        const bool wrote = !profiles.empty() || !outputs.empty();
        profiles.clear();
        outputs.clear();
        if (wrote)
            ::sync();
    }
};

Written &written()
{
    static Written all;
    return all;
}

// The figures of one bank.
struct Row {
    std::vector<double> wall, cpu, runWall, runCpu, bareWall, bareCpu, editorWall, editorCpu;
    std::string result;
    bool failed = false;
};

// Each timed run starts on a disk with nothing left to write: the editor
// syncs nothing, and what it wrote would otherwise go to the disk while the
// next run works (and the runs' files now stay until the benchmark ends).
// It also starts with the whole bank in memory, as the last run left it
// for either side: this machine drops file pages it has not seen used for
// about a minute, in pieces, so a run could otherwise read part of the bank
// from the disk where the run before it found all of it in memory.
void settle(const QString &bank)
{
    const int fd = ::open(QFile::encodeName(bank).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        std::vector<char> buffer(std::size_t(1) << 20);
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
    ::sync();
}

// Five rounds of bare start, import and editor on `bank`, alternating.
Row measure(const QString &bank, const std::string &editor)
{
    Row row;
    std::vector<std::unique_ptr<ConsoleProfile>> &profiles = written().profiles;
    std::vector<std::unique_ptr<QTemporaryDir>> &outputs = written().outputs;
    for (int round = 0; round < 5 && !row.failed; ++round) {
        const auto editorRun = [&] {
            if (editor.empty())
                return;
            outputs.push_back(std::make_unique<QTemporaryDir>());
            settle(bank);
            const ChildRun e = editorOnce(editor, bank, *outputs.back());
            if (e.ok) {
                row.editorWall.push_back(e.wall());
                row.editorCpu.push_back(e.cpu);
            }
        };
        if (round % 2 == 1)
            editorRun();
        profiles.push_back(std::make_unique<ConsoleProfile>());
        const ConsoleProfile &profile = *profiles.back();
        profile.run(kBare, kBareResult); // the profile made, untimed
        settle(bank);
        const ChildRun bare = profile.run(kBare, kBareResult);
        const ChildRun import = profile.run(importBatch(bank), "done:root-import-pack");
        if (!bare.ok || !import.ok) {
            row.failed = true;
            row.result = import.result.empty() ? "the import printed no done: line" : import.result;
            break;
        }
        row.result = import.result;
        row.bareWall.push_back(bare.wall());
        row.bareCpu.push_back(bare.cpu);
        row.runWall.push_back(import.wall());
        row.runCpu.push_back(import.cpu);
        row.wall.push_back(import.wall() - bare.wall());
        row.cpu.push_back(import.cpu - bare.cpu);
        if (round % 2 == 0)
            editorRun();
    }
    return row;
}

void printRow(benchmark::State &state, const QString &bank, const char *package, const std::string &editor,
              const char *what)
{
    const std::string load = loadAverage();
    const Row row = measure(bank, editor);
    std::printf("%s (%s, %.1f MB; one core; median of five; load %s):\n", qPrintable(QFileInfo(bank).fileName()),
                package, double(QFileInfo(bank).size()) / 1e6, load.c_str());
    if (row.failed) {
        std::printf("  %s: %s\n", what, row.result.c_str());
        state.SkipWithError(("the import failed: " + row.result).c_str());
        return;
    }
    const double wall = median(row.wall), cpu = median(row.cpu);
    std::printf("  %s %.3f s (cpu %.3f s)", what, wall, cpu);
    state.counters["import_s"] = wall;
    state.counters["import_cpu_s"] = cpu;
    if (!row.editorWall.empty()) {
        const double editorWall = median(row.editorWall), editorCpu = median(row.editorCpu);
        std::printf(", editor %.3f s (cpu %.3f s), ratio %.2f, cpu ratio %.2f\n", editorWall, editorCpu,
                    wall / editorWall, cpu / editorCpu);
        state.counters["editor_s"] = editorWall;
        state.counters["editor_cpu_s"] = editorCpu;
        state.counters["ratio"] = wall / editorWall;
        state.counters["cpu_ratio"] = cpu / editorCpu;
    } else {
        std::printf(", editor not installed (Debian package polyphone)\n");
    }
    std::printf("  %s\n", row.result.c_str());
    std::printf("  import run %.3f s (cpu %.3f s), bare start %.3f s (cpu %.3f s)\n", median(row.runWall),
                median(row.runCpu), median(row.bareWall), median(row.bareCpu));
    const ConsoleProfile profile;
    profile.run(kBare, kBareResult);
    const int before = profile.files();
    const ChildRun traced = profile.run(importBatch(bank), "done:root-import-pack", true);
    printStages(traced, profile.files() - before);
    std::printf("  load after: %s\n", loadAverage().c_str());
    std::fflush(stdout);
}

std::string editorProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("polyphone")).toStdString();
}

struct DebianBank {
    const char *file;
    const char *package;
};

// The banks Debian's SoundFont packages install: six General MIDI banks,
// then two drum kits.
const DebianBank kDebianBanks[] = {
    {"FluidR3_GM.sf2", "fluid-soundfont-gm"},
    {"FluidR3_GS.sf2", "fluid-soundfont-gs"},
    {"TimGM6mb.sf2", "timgm6mb-soundfont"},
    {"sf_GMbank.sf2", "csound-soundfont"},
    {"OPL-3_FM_128M.sf2", "opl3-soundfont"},
    {"MuseScore_General_Full.sf2", "musescore-general-soundfont-lossless"},
    {"Black_Pearl_4_LV2.sf2", "avldrums.lv2-soundfont"},
    {"Red_Zeppelin_4_LV2.sf2", "avldrums.lv2-soundfont"},
};
const char kBankFolder[] = "/usr/share/sounds/sf2";

void importBank(benchmark::State &state, const QString &bank, const char *package)
{
    for (auto _ : state) {
        if (!QFileInfo(bank).isFile()) {
            std::printf("%s: not installed (Debian package %s)\n", qPrintable(QFileInfo(bank).fileName()), package);
            state.SkipWithError((std::string("not installed (Debian package ") + package + ")").c_str());
            continue;
        }
        printRow(state, bank, package, editorProgram(), "import");
    }
}

// The one-preset bank of the tests' bank writer: the import's fixed cost.
void FixedCost(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("OnePreset.sf2"));
    ImportersTest::writeBytes(bank.toStdString(), ImportersTest::Bank::simple().bytes());
    for (auto _ : state)
        printRow(state, bank, "the tests' bank writer", editorProgram(), "fixed cost");
}

// Every Debian bank, installed or not, and the other banks installed
// beside them (links left out: they name one of these).
void registerBanks()
{
    std::vector<QString> known;
    for (const DebianBank &bank : kDebianBanks) {
        const QString path = QDir(QLatin1String(kBankFolder)).filePath(QLatin1String(bank.file));
        known.push_back(path);
        benchmark::RegisterBenchmark((std::string("Bank/") + bank.file).c_str(),
                                     [path, bank](benchmark::State &state) { importBank(state, path, bank.package); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
    const QFileInfoList others = QDir(QLatin1String(kBankFolder))
                                     .entryInfoList({QStringLiteral("*.sf2")}, QDir::Files | QDir::NoSymLinks,
                                                    QDir::Name);
    for (const QFileInfo &other : others) {
        const QString path = other.absoluteFilePath();
        if (std::find(known.begin(), known.end(), path) != known.end())
            continue;
        benchmark::RegisterBenchmark(("Bank/" + other.fileName().toStdString()).c_str(),
                                     [path](benchmark::State &state) { importBank(state, path, "installed"); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
}
BENCHMARK(FixedCost)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

// The importer's records (one per voice and wave, and a warning per preset
// skipped or cut, repeated by every run in this process) would bury the
// table: only failures are shown.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(quiet);
    // As the program sets the voice library up.
    WaveTools::installWaveCodec();
    Application::VsfFacade::startUp();
    registerBanks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    written().clear();
    benchmark::Shutdown();
    return 0;
}
