// The SoundFont import as the console runs it, beside Debian's SoundFont
// editor converting the same bank to SFZ and WAV files (`polyphone -3 -i
// BANK -d DIR`), the two measured alike, on one core (the first this
// process may use) and on all of them; the processor's vector width is
// printed first.
//
// Bank/<file>/<cores>: every bank Debian packages in its SoundFont packages
// (six General MIDI banks and two drum kits), and any other bank installed
// beside them; a bank not installed is named with its package.
// ManyZones/<zones>/<shared|distinct>/<cores>: banks this benchmark writes,
// of 2,000 and 8,000 one-key zones over 0.1 s samples, 125 of them shared
// or one for each zone. Each round runs, for either side, the
// one-preset bank of the tests' bank writer and then the bank, each from
// the process's start to its end (the program: a batch of `root-import-pack
// BANK` and `exit` on a fresh profile, made untimed before); the program and
// the editor take turns at going first. Each side's figure is its run on the
// bank less its run on the one-preset bank, in wall and in processor time
// (the whole process's, from the kernel's record of the child). The editor
// syncs nothing; its figure made as durable as the import's (each file and
// folder it wrote synced after it ends, timed to the last sync) is printed
// beside its bare one. Each timed run starts with the whole bank read;
// nothing is synced before it, so what the run before wrote goes to the disk
// as it does for a user (the case of another program writing much beside the
// import is bench_ImportBesideWriterBench); what the runs wrote is kept
// (emptied at each row's end) until the benchmark ends, so no run makes its
// files just after thousands were removed (see Written). A row takes five
// rounds, and more, up to 15, until both sides' processor figures are known
// within 5 % (their median's 90 % interval, from the figures' order alone).
// The row gives the medians and how many, the CPU ratio (import / editor)
// against the bare editor and against the synced one, each with its
// interval and each round's own ratio, the wall ratio against the synced
// editor and against the bare one, the result line and the whole runs. One
// more import, with the program's stage records on (--log 0), gives each
// stage's wall and processor time: start (process start to the command),
// conversion, packing, storing (with the files the new pack holds, the
// commit batches that synced the import's own files and folders, and the
// times their write-out was started beside the work; no whole file system is
// synced), exit (the result line, the end of the batch and the process's
// end).
//
// FixedCost: each side's whole run on the one-preset bank, and the
// program's bare start (a batch of `help exit` and `exit`), on one core.
//
// ItemImport: TimGM6mb as an item (`pack-import-item`) into a pack holding
// a WAV, a voice and a kit, beside the same into an empty pack, on one core,
// in rounds as a bank's row takes them.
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
#include "application/WavTestCodec.h"
#include "application/waves/WavesDataSource.h"
#include "database/DataSource.h"
#include "common/FsyncCounter.h"
#include "common/LocalLink.h"
#include "DebianBanks.h"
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
#include <cmath>
#include <functional>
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

// Where a program runs: on the first core this process may use, or on all
// of them.
enum class Spread { OneCore, AllCores };

const cpu_set_t &maskOf(Spread spread) { return spread == Spread::OneCore ? cores().one : cores().all; }

std::string spreadText(Spread spread)
{
    return spread == Spread::OneCore ? std::string("one core") : std::to_string(cores().count) + " cores";
}

// One run of a program as a child of this process.
struct ChildRun {
    bool ok = false;    // it ran, ended normally and printed its result line (if one was asked)
    double started = 0; // monotonic seconds, just before it was started
    double ended = 0;   // when it had ended
    double cpu = 0;     // its processor time, user and system, from its start to its end
    std::string result; // the result line
    std::string err;    // its standard error, when kept
    double wall() const { return ended - started; }
};

// Runs `argv` with `environment` added to this process's, on the cores of
// `spread`, its input empty, its standard output read until it ends (the
// first line that starts with `resultPrefix`, when given, is its result);
// standard error is kept when `keepErr`, else dropped.
ChildRun runChild(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
                  const char *resultPrefix, bool keepErr, Spread spread)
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
    const cpu_set_t mask = maskOf(spread);
    run.started = monotonicSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        sched_setaffinity(0, sizeof mask, &mask);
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
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    ChildRun run(const QByteArray &lines, const char *resultPrefix, Spread spread, bool traced = false) const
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
        return runChild(argv, environment, resultPrefix, traced, spread);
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

// Every file and folder below `folder` (itself included) synced, files
// first: what the editor wrote made as durable as the import makes its own.
void syncBelow(const QString &folder)
{
    std::vector<QString> folders{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir()) {
            folders.push_back(path);
            continue;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    for (const QString &path : folders) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

// The editor converting the bank into the fresh folder `out`, to its end;
// `durable` is then its wall with every file it wrote synced after it.
struct EditorRun {
    ChildRun run;
    double durable = 0;
    // Its processor time with that of the syncs (spent in this process).
    double durableCpu = 0;
};
EditorRun editorOnce(const std::string &editor, const QString &bank, const QTemporaryDir &out, Spread spread)
{
    EditorRun e;
    // A window program: its command-line conversion still needs a screen
    // platform.
    e.run = runChild({editor, "-3", "-i", bank.toStdString(), "-d", out.path().toStdString()},
                     {"QT_QPA_PLATFORM=offscreen"}, nullptr, false, spread);
    const double cpu = cpuSeconds(RUSAGE_THREAD);
    syncBelow(out.path());
    e.durable = monotonicSeconds() - e.run.started;
    e.durableCpu = e.run.cpu + cpuSeconds(RUSAGE_THREAD) - cpu;
    return e;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The interval that holds the median of the values' distribution with at
// least 90 % confidence, from their order alone (no shape assumed): the
// j-th least and the j-th greatest of n values, j the largest for which
// 1 - 2 P(Binomial(n, 1/2) <= j - 1) >= 0.9. Five values give their whole
// range (93.75 %); fewer than five give none (both ends 0).
struct Interval {
    double low = 0, high = 0;
};
Interval medianInterval(std::vector<double> values)
{
    const std::size_t n = values.size();
    if (n < 5)
        return {};
    std::sort(values.begin(), values.end());
    // P(B <= j - 1) for j = 1, 2, ...: the binomial's lower tail, kept while
    // twice it stays at most 0.1.
    double term = std::pow(0.5, double(n)), below = 0;
    std::size_t j = 0;
    while (j < n / 2 && 2 * (below + term) <= 0.1) {
        below += term;
        term = term * double(n - j) / double(j + 1);
        ++j;
    }
    return {values[j - 1], values[n - j]};
}

// Whether a side's figures are known closely enough: their median's 90 %
// interval within 5 % of it on either side.
bool closeEnough(const std::vector<double> &values)
{
    const double m = median(values);
    const Interval i = medianInterval(values);
    return m > 0 && i.high > 0 && m - i.low <= 0.05 * m && i.high - m <= 0.05 * m;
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

// What every run wrote stays until the benchmark ends: on a file system
// without a journal, ext4 keeps an inode freed in the last minute (five more
// while its table's block is unwritten) from new files, and each create
// looks past every such inode, so a run made within a minute of thousands of
// files removed pays for that walk in every file it makes, which no user
// importing a bank meets. Removing a row's files at its end put that walk on
// the next row's runs (some 1,800 files removed per run of a large bank,
// looked past by each of the next row's thousands of creates, on both
// sides). So at a row's end every file the row wrote is emptied in place,
// which gives its blocks back (held whole to the benchmark's end,
// MuseScore's rows alone, some 3 GB a run, filled the disk) and frees no
// inode; the emptied files and their folders go when the benchmark ends.
struct Written {
    std::vector<std::unique_ptr<ConsoleProfile>> profiles;
    std::vector<std::unique_ptr<QTemporaryDir>> outputs;
    // Emptied, removed at the benchmark's end.
    std::vector<std::unique_ptr<ConsoleProfile>> emptiedProfiles;
    std::vector<std::unique_ptr<QTemporaryDir>> emptiedOutputs;

    // Every file below `folder` emptied.
    static void empty(const QString &folder)
    {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ::truncate(QFile::encodeName(it.next()).constData(), 0);
    }

    // At the end of a row: its files emptied, then the disk let finish
    // with them.
    void endRow()
    {
        const bool wrote = !profiles.empty() || !outputs.empty();
        for (std::unique_ptr<ConsoleProfile> &profile : profiles) {
            empty(profile->dir.path());
            emptiedProfiles.push_back(std::move(profile));
        }
        for (std::unique_ptr<QTemporaryDir> &output : outputs) {
            empty(output->path());
            emptiedOutputs.push_back(std::move(output));
        }
        profiles.clear();
        outputs.clear();
        if (wrote)
            ::sync();
    }

    // At the benchmark's end: everything removed.
    void clear()
    {
        profiles.clear();
        outputs.clear();
        emptiedProfiles.clear();
        emptiedOutputs.clear();
    }
};

Written &written()
{
    static Written all;
    return all;
}

// A fresh profile that has been started once (untimed: the profile made).
const ConsoleProfile &freshProfile(Spread spread)
{
    written().profiles.push_back(std::make_unique<ConsoleProfile>());
    const ConsoleProfile &profile = *written().profiles.back();
    profile.run(kBare, kBareResult, spread);
    return profile;
}

// The one-preset bank of the tests' bank writer: each program's run on it
// is what any run of it costs, subtracted from its figures on a bank.
const QString &onePresetBank()
{
    static QTemporaryDir dir;
    static const QString bank = [] {
        const QString path = dir.filePath(QStringLiteral("OnePreset.sf2"));
        ImportersTest::writeBytes(path.toStdString(), ImportersTest::Bank::simple().bytes());
        return path;
    }();
    return bank;
}

// Each timed run starts with the whole bank in memory, as the last run left
// it for either side: this machine drops file pages it has not seen used for
// about a minute, in pieces, so a run could otherwise read part of the bank
// from the disk where the run before it found all of it in memory. What the
// runs before wrote is left to the disk as a user's disk has it (nothing is
// synced first).
void readWhole(const QString &bank)
{
    const int fd = ::open(QFile::encodeName(bank).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        std::vector<char> buffer(std::size_t(1) << 20);
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
}

// The figures of one bank: per round, each side's run on the bank less its
// run on the one-preset bank.
struct Row {
    std::vector<double> wall, cpu, editorWall, editorCpu, editorDurable, editorDurableCpu;
    std::vector<double> runWall, runCpu, oneWall, oneCpu, editorRunWall, editorOneWall;
    std::string result;
    bool failed = false;
};

// The program's import of `bank` on a fresh profile.
ChildRun importOnce(const QString &bank, Spread spread)
{
    const ConsoleProfile &profile = freshProfile(spread);
    readWhole(bank);
    return profile.run(importBatch(bank), "done:root-import-pack", spread);
}

EditorRun editorOnce(const std::string &editor, const QString &bank, Spread spread)
{
    written().outputs.push_back(std::make_unique<QTemporaryDir>());
    readWhole(bank);
    return editorOnce(editor, bank, *written().outputs.back(), spread);
}

// One side's figures over the other's, round by round the same: the ratio
// of their medians, its interval (either side's 90 % interval against the
// other's far end), and the median and interval of each round's own ratio
// (the two sides ran back to back in a round, so what moved the machine
// between rounds moves both).
std::string ratioText(const std::vector<double> &mine, const std::vector<double> &theirs)
{
    const Interval m = medianInterval(mine), t = medianInterval(theirs);
    char text[160];
    int n = std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", median(mine) / median(theirs),
                          t.high > 0 ? m.low / t.high : 0.0, t.low > 0 ? m.high / t.low : 0.0);
    if (mine.size() == theirs.size()) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (theirs[i] > 0)
                ratios.push_back(mine[i] / theirs[i]);
        const Interval r = medianInterval(ratios);
        std::snprintf(text + n, sizeof text - std::size_t(n), ", each round's %.2f (%.2f-%.2f)", median(ratios), r.low,
                      r.high);
    }
    return text;
}

// The rounds a row takes: at least five; more, up to 15, until both sides'
// processor figures, the editor's bare and synced, are known within 5 %
// (closeEnough). A small bank's figures are tens of milliseconds, each the
// difference of two whole runs, and move by a fifth from round to round.
// The most bounds the time a row takes: the largest banks' rounds run to
// several seconds each.
constexpr int kLeastRounds = 5;
constexpr int kMostRounds = 15;

// Rounds of both sides on the one-preset bank and on `bank`, the program
// and the editor taking turns at going first.
Row measure(const QString &bank, const std::string &editor, Spread spread)
{
    Row row;
    const auto known = [&row, &editor] {
        return closeEnough(row.cpu) &&
               (editor.empty() || (closeEnough(row.editorCpu) && closeEnough(row.editorDurableCpu)));
    };
    for (int round = 0; (round < kLeastRounds || (round < kMostRounds && !known())) && !row.failed; ++round) {
        const auto editorRuns = [&] {
            if (editor.empty())
                return;
            const EditorRun one = editorOnce(editor, onePresetBank(), spread);
            const EditorRun e = editorOnce(editor, bank, spread);
            if (one.run.ok && e.run.ok) {
                row.editorWall.push_back(e.run.wall() - one.run.wall());
                row.editorCpu.push_back(e.run.cpu - one.run.cpu);
                row.editorDurable.push_back(e.durable - one.durable);
                row.editorDurableCpu.push_back(e.durableCpu - one.durableCpu);
                row.editorRunWall.push_back(e.run.wall());
                row.editorOneWall.push_back(one.run.wall());
            }
        };
        if (round % 2 == 1)
            editorRuns();
        const ChildRun one = importOnce(onePresetBank(), spread);
        const ChildRun import = importOnce(bank, spread);
        if (!one.ok || !import.ok) {
            row.failed = true;
            row.result = !import.ok ? (import.result.empty() ? "the import printed no done: line" : import.result)
                                    : "the one-preset import failed: " + one.result;
            break;
        }
        row.result = import.result;
        row.oneWall.push_back(one.wall());
        row.oneCpu.push_back(one.cpu);
        row.runWall.push_back(import.wall());
        row.runCpu.push_back(import.cpu);
        row.wall.push_back(import.wall() - one.wall());
        row.cpu.push_back(import.cpu - one.cpu);
        if (round % 2 == 0)
            editorRuns();
    }
    return row;
}

void printRow(benchmark::State &state, const QString &bank, const char *package, const std::string &editor,
              Spread spread)
{
    const std::string load = loadAverage();
    const Row row = measure(bank, editor, spread);
    std::printf("%s (%s, %.1f MB; %s; median of %zu; load %s):\n", qPrintable(QFileInfo(bank).fileName()), package,
                double(QFileInfo(bank).size()) / 1e6, spreadText(spread).c_str(), row.cpu.size(), load.c_str());
    if (row.failed) {
        std::printf("  import: %s\n", row.result.c_str());
        state.SkipWithError(("the import failed: " + row.result).c_str());
        written().endRow();
        return;
    }
    const double wall = median(row.wall), cpu = median(row.cpu);
    std::printf("  import %.3f s (cpu %.3f s)", wall, cpu);
    state.counters["import_s"] = wall;
    state.counters["import_cpu_s"] = cpu;
    if (!row.editorWall.empty()) {
        const double editorWall = median(row.editorWall), editorCpu = median(row.editorCpu),
                     durable = median(row.editorDurable);
        std::printf(", editor %.3f s (cpu %.3f s), its files synced %.3f s (cpu %.3f s)\n", editorWall, editorCpu,
                    durable, median(row.editorDurableCpu));
        std::printf("  cpu ratio, of the bare editor: %s; of the synced editor: %s\n",
                    ratioText(row.cpu, row.editorCpu).c_str(), ratioText(row.cpu, row.editorDurableCpu).c_str());
        std::printf("  wall ratio %.2f of the synced editor (%.2f of the bare editor)\n", wall / durable,
                    wall / editorWall);
        state.counters["editor_s"] = editorWall;
        state.counters["editor_cpu_s"] = editorCpu;
        state.counters["editor_synced_s"] = durable;
        state.counters["cpu_ratio"] = cpu / editorCpu;
        state.counters["cpu_ratio_synced"] = cpu / median(row.editorDurableCpu);
        state.counters["ratio"] = wall / durable;
        state.counters["bare_ratio"] = wall / editorWall;
    } else {
        std::printf(", editor not installed (Debian package polyphone)\n");
    }
    std::printf("  %s\n", row.result.c_str());
    std::printf("  whole runs: import %.3f s (cpu %.3f s), one-preset import %.3f s (cpu %.3f s)", median(row.runWall),
                median(row.runCpu), median(row.oneWall), median(row.oneCpu));
    if (!row.editorWall.empty())
        std::printf("; editor %.3f s, one-preset editor %.3f s", median(row.editorRunWall), median(row.editorOneWall));
    std::printf("\n");
    const ConsoleProfile &profile = freshProfile(spread);
    const int before = profile.files();
    readWhole(bank);
    const ChildRun traced = profile.run(importBatch(bank), "done:root-import-pack", spread, true);
    printStages(traced, profile.files() - before);
    std::printf("  load after: %s\n", loadAverage().c_str());
    std::fflush(stdout);
    written().endRow();
}

std::string editorProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("polyphone")).toStdString();
}

using BenchSupport::DebianBank;
using BenchSupport::kBankFolder;
using BenchSupport::kDebianBanks;

void importBank(benchmark::State &state, const QString &bank, const char *package, Spread spread)
{
    for (auto _ : state) {
        if (!QFileInfo(bank).isFile()) {
            std::printf("%s: not installed (Debian package %s)\n", qPrintable(QFileInfo(bank).fileName()), package);
            state.SkipWithError((std::string("not installed (Debian package ") + package + ")").c_str());
            continue;
        }
        printRow(state, bank, package, editorProgram(), spread);
    }
}

// What every run of each program costs: its whole run on the one-preset
// bank, beside the program's bare start (a batch of `help exit` and `exit`).
void FixedCost(benchmark::State &state)
{
    const std::string editor = editorProgram();
    for (auto _ : state) {
        std::vector<double> bareWall, oneWall, oneCpu, editorWall, editorCpu;
        for (int round = 0; round < 5; ++round) {
            const ConsoleProfile &profile = freshProfile(Spread::OneCore);
            const ChildRun bare = profile.run(kBare, kBareResult, Spread::OneCore);
            const ChildRun one = importOnce(onePresetBank(), Spread::OneCore);
            if (bare.ok && one.ok) {
                bareWall.push_back(bare.wall());
                oneWall.push_back(one.wall());
                oneCpu.push_back(one.cpu);
            }
            if (!editor.empty()) {
                const EditorRun e = editorOnce(editor, onePresetBank(), Spread::OneCore);
                if (e.run.ok) {
                    editorWall.push_back(e.run.wall());
                    editorCpu.push_back(e.run.cpu);
                }
            }
        }
        std::printf("FixedCost (the one-preset bank of the tests' bank writer; one core; median of five; load %s):\n"
                    "  import %.3f s (cpu %.3f s), bare start %.3f s; editor %.3f s (cpu %.3f s)\n",
                    loadAverage().c_str(), median(oneWall), median(oneCpu), median(bareWall), median(editorWall),
                    median(editorCpu));
        state.counters["import_s"] = median(oneWall);
        state.counters["editor_s"] = median(editorWall);
        std::fflush(stdout);
        written().endRow();
    }
}

// A bank of many small samples, each played by one one-key zone: presets of
// 100 zones (keys 20 to 119) over 0.1 s sine tones at 44.1 kHz, `zones` in
// all, the zones sharing 125 samples or each playing its own (each tone of
// another pitch).
ImportersTest::Bank manyZones(int zones, bool distinct)
{
    constexpr int kZonesPerPreset = 100;
    constexpr std::uint32_t kFrames = 4410;
    const int samples = distinct ? zones : 125;
    ImportersTest::Bank bank;
    bank.name = "Many Zones";
    bank.frames.assign(std::size_t(samples) * kFrames, 0);
    for (int s = 0; s < samples; ++s) {
        // A tone of its own for each sample: no two hold the same bytes.
        const double hertz = 100.0 + 0.25 * double(s);
        for (std::uint32_t i = 0; i < kFrames; ++i)
            bank.frames[std::size_t(s) * kFrames + i] =
                std::int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * hertz * double(i) / 44100.0)));
        ImportersTest::Sample sample;
        sample.name = "Tone " + std::to_string(s);
        sample.start = std::uint32_t(s) * kFrames;
        sample.end = sample.start + kFrames;
        sample.loopStart = sample.start + 100;
        sample.loopEnd = sample.end - 100;
        sample.pitch = std::uint8_t(45 + s % 48);
        bank.samples.push_back(sample);
    }
    for (int p = 0; p * kZonesPerPreset < zones; ++p) {
        ImportersTest::Instrument instrument{"Zones " + std::to_string(p), {}};
        for (int z = 0; z < kZonesPerPreset; ++z) {
            const int key = 20 + z;
            const int sample = (p * kZonesPerPreset + z) % samples;
            instrument.zones.push_back(
                ImportersTest::Zone{{ImportersTest::range(43, key, key), {53, std::uint16_t(sample)}}});
        }
        bank.instruments.push_back(instrument);
        bank.presets.push_back({"Zones " + std::to_string(p), std::uint16_t(p), 0,
                                {ImportersTest::Zone{{{41, std::uint16_t(p)}}}}});
    }
    return bank;
}

// The many-zones banks, written once into a folder of their own.
QString manyZonesBank(int zones, bool distinct)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ManyZones_%1_%2.sf2")
                                          .arg(zones)
                                          .arg(distinct ? QStringLiteral("distinct") : QStringLiteral("shared")));
    if (!QFileInfo::exists(path))
        manyZones(zones, distinct).write(path.toStdString());
    return path;
}

// TimGM6mb as an item into a pack that holds a WAV, a voice and a kit,
// beside the same into an empty pack, on one core: each run is the batch
// `pack-open P`, `pack-import-item BANK`, `exit` on a fresh profile whose
// pack was made untimed, less the same profile's `pack-open P`, `exit`.
void ItemImport(benchmark::State &state)
{
    const QString bank = QDir(QLatin1String(kBankFolder)).filePath(QStringLiteral("TimGM6mb.sf2"));
    for (auto _ : state) {
        if (!QFileInfo(bank).isFile()) {
            state.SkipWithError("TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)");
            continue;
        }
        static QTemporaryDir waveDir;
        const QString wave = waveDir.filePath(QStringLiteral("Tone.wav"));
        if (!QFileInfo::exists(wave)) {
            QFile file(wave);
            file.open(QIODevice::WriteOnly);
            const std::string bytes = ApplicationTest::makeWav(1, 44100, 16, 22050);
            file.write(bytes.data(), qint64(bytes.size()));
        }
        const std::string load = loadAverage();
        std::vector<double> figures[2], cpu[2];
        // Rounds as a bank's row takes them, until both walls are known.
        for (int round = 0;
             round < kLeastRounds || (round < kMostRounds && !(closeEnough(figures[0]) && closeEnough(figures[1])));
             ++round) {
            for (int full = 0; full < 2; ++full) {
                const int which = round % 2 == 0 ? full : 1 - full;
                const ConsoleProfile &profile = freshProfile(Spread::OneCore);
                QByteArray make = "root-new-pack P\n";
                if (which == 1)
                    make += "pack-open P\npack-import-item " + wave.toUtf8() +
                            "\npack-create-voice V\npack-create-drum K\n";
                profile.run(make + "exit\n", nullptr, Spread::OneCore);
                const ChildRun bare = profile.run("pack-open P\nexit\n", "done:pack-open", Spread::OneCore);
                readWhole(bank);
                const ChildRun import = profile.run("pack-open P\npack-import-item " + bank.toUtf8() + "\nexit\n",
                                                    "done:pack-import-item", Spread::OneCore);
                if (!bare.ok || !import.ok) {
                    state.SkipWithError("the item import failed");
                    written().endRow();
                    return;
                }
                figures[which].push_back(import.wall() - bare.wall());
                cpu[which].push_back(import.cpu - bare.cpu);
            }
        }
        const double empty = median(figures[0]), full = median(figures[1]);
        std::printf("ItemImport (TimGM6mb.sf2 into a pack, one core, median of %zu, load %s):\n"
                    "  into an empty pack %.3f s (cpu %.3f s); into a pack holding a WAV, a voice and a kit %.3f s "
                    "(cpu %.3f s): %s of the empty pack's\n",
                    figures[0].size(), load.c_str(), empty, median(cpu[0]), full, median(cpu[1]),
                    ratioText(figures[1], figures[0]).c_str());
        state.counters["empty_s"] = empty;
        state.counters["full_s"] = full;
        state.counters["ratio"] = full / empty;
        std::fflush(stdout);
        written().endRow();
    }
}

// Each bank on one core and on all: every Debian bank, installed or not,
// the other banks installed beside them (links left out: they name one of
// these), and the many-zones banks.
void registerBanks()
{
    std::vector<std::pair<std::string, std::function<void(benchmark::State &, Spread)>>> rows;
    std::vector<QString> known;
    for (const DebianBank &bank : kDebianBanks) {
        const QString path = QDir(QLatin1String(kBankFolder)).filePath(QLatin1String(bank.file));
        known.push_back(path);
        rows.emplace_back(std::string("Bank/") + bank.file, [path, bank](benchmark::State &state, Spread spread) {
            importBank(state, path, bank.package, spread);
        });
    }
    const QFileInfoList others = QDir(QLatin1String(kBankFolder))
                                     .entryInfoList({QStringLiteral("*.sf2")}, QDir::Files | QDir::NoSymLinks,
                                                    QDir::Name);
    for (const QFileInfo &other : others) {
        const QString path = other.absoluteFilePath();
        if (std::find(known.begin(), known.end(), path) != known.end())
            continue;
        rows.emplace_back("Bank/" + other.fileName().toStdString(),
                          [path](benchmark::State &state, Spread spread) { importBank(state, path, "installed", spread); });
    }
    for (const int zones : {2000, 8000})
        for (const bool distinct : {false, true}) {
            const std::string name = "ManyZones/" + std::to_string(zones) + (distinct ? "/distinct" : "/shared");
            rows.emplace_back(name, [zones, distinct](benchmark::State &state, Spread spread) {
                const QString bank = manyZonesBank(zones, distinct);
                for (auto _ : state)
                    printRow(state, bank, "written by this benchmark", editorProgram(), spread);
            });
        }
    for (const auto &[name, body] : rows)
        for (const Spread spread : {Spread::OneCore, Spread::AllCores})
            benchmark::RegisterBenchmark((name + (spread == Spread::OneCore ? "/one-core" : "/all-cores")).c_str(),
                                         [body = body, spread](benchmark::State &state) { body(state, spread); })
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kSecond);
}
BENCHMARK(FixedCost)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(ItemImport)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The processor's widest vector instructions, as this process sees them.
const char *vectorWidth()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return "512 bits (AVX-512)";
    if (__builtin_cpu_supports("avx2"))
        return "256 bits (AVX2)";
    if (__builtin_cpu_supports("sse2"))
        return "128 bits (SSE2)";
    return "none known";
}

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
    std::printf("Vector width: %s; %d cores for the all-core rows; the other writer's case: bench_ImportBesideWriterBench\n",
                vectorWidth(), cores().count);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    written().clear();
    benchmark::Shutdown();
    return 0;
}
