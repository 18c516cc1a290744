// The compile's memory, through the program itself: its peak resident
// memory beyond the same run that only opens the pack and the target. The
// goal, for every case: at most 300 MB beyond idle (`limit_MB`, and
// `within_limit` 1 or 0).
//
// BM_CompileMemory: a 256-voice General MIDI bank (sf_GMbank.sf2 of the
// Debian package csound-soundfont, 4 MB: 128 normal voices and 128 drum
// kits) imported as a pack, then every voice selected for an install target
// and the pack's installation file exported, for one target and for three
// in one run: each selection undone after its export, or kept as a user
// leaves it (target A opened, everything selected, exported, then B, then
// C, nothing undone). No instrument's memory size is known there, so the
// export builds the voice and wave images and then stops at the capacity
// check.
//
// Bank/<file>: every bank Debian's SoundFont packages install (one not
// installed is named with its package and skipped), and Bank/Written400MB,
// a bank of 128 presets over 400 MB of waves of their own that the
// benchmark writes: the bank imported into a fresh profile, every item of
// its pack selected for an Arvena whose memory takes it all, and the
// installation file written. Each row prints the bank's and the file's
// size beside the peak beyond idle.
//
// Each run's peak is the kernel's record of that child alone (wait4).

#include "common/LocalLink.h"
#include "DebianBanks.h"
#include "console/support/LargeBank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

const char *const kBank = "/usr/share/sounds/sf2/sf_GMbank.sf2";
constexpr int kVoices = 256;
constexpr double kLimitMB = 300;

struct Run {
    bool ended = false;
    double peakMB = 0;
    std::string out;
};

// The program on the script, on the profile of `dir`; its own peak.
Run runProgram(const QTemporaryDir &dir, const QByteArray &script)
{
    Run run;
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    const QString outPath = dir.filePath(QStringLiteral("out.txt"));
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return run;
    file.close();
    std::vector<std::string> environment;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("WOQ_PROFILE=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("WOQ_PROFILE=" + dir.filePath(QStringLiteral("profile")).toStdString());
    environment.push_back("TMPDIR=" + dir.path().toStdString());
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::string program = OMBREL_EXECUTABLE, noGui = "--no-gui", batch = "--batch",
                path = scriptPath.toStdString();
    char *argv[] = {&program[0], &noGui[0], &batch[0], &path[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ended = WIFEXITED(status);
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    QFile out(outPath);
    if (out.open(QIODevice::ReadOnly))
        run.out = out.readAll().toStdString();
    return run;
}

// Every voice of the open pack touched once: selected, or unselected again.
QByteArray touchAll()
{
    QByteArray lines;
    for (int row = 0; row < kVoices; ++row)
        lines += "pack-touch-item #" + QByteArray::number(row) + "\n";
    return lines;
}

// The compile of the pack for the first `targets` instruments; with `kept`,
// every target keeps its selection to the end of the run, else each is
// undone after its export.
QByteArray compileScript(int targets, bool kept)
{
    QByteArray script = "pack-open sf_GMbank\n";
    for (int t = 1; t <= targets; ++t) {
        script += "target-open ARV-" + QByteArray::number(t) + "\n";
        script += touchAll();
        script += "target-export-pack out.ppi\n";
        if (!kept)
            script += touchAll();
    }
    return script + "exit\n";
}

// Undoes the selections a kept run left, in a run of its own that is not
// measured: the profile keeps no selection for the next run.
QByteArray undoScript(int targets)
{
    QByteArray script = "pack-open sf_GMbank\n";
    for (int t = 1; t <= targets; ++t)
        script += "target-open ARV-" + QByteArray::number(t) + "\n" + touchAll();
    return script + "exit\n";
}

void BM_CompileMemory(benchmark::State &state)
{
    if (!QFileInfo::exists(QString::fromLatin1(kBank))) {
        state.SkipWithError("sf_GMbank.sf2 is not installed (Debian package csound-soundfont)");
        return;
    }
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile);
    TestSupport::keepLinkLocal(TestSupport::settingsFileOf(profile));
    QFile instruments(QDir(profile).filePath(QStringLiteral("Instruments.ini")));
    if (!instruments.open(QIODevice::WriteOnly) ||
        instruments.write("[ARV-1]\nModelName=Arvena\nID=ARV-1\n[ARV-2]\nModelName=Arvena\nID=ARV-2\n"
                          "[ARV-3]\nModelName=Arvena\nID=ARV-3\n") < 0) {
        state.SkipWithError("the instrument records cannot be written");
        return;
    }
    instruments.close();
    const Run imported = runProgram(dir, QByteArray("root-import-pack ") + kBank + "\nexit\n");
    if (!imported.ended || imported.out.find("done:root-import-pack sf_GMbank voices=256 ") == std::string::npos) {
        state.SkipWithError("the bank did not import as 256 voices");
        return;
    }
    const int targets = int(state.range(0));
    const bool kept = state.range(1) != 0;
    Run idle, compile;
    for (auto _ : state) {
        idle = runProgram(dir, "pack-open sf_GMbank\ntarget-open ARV-1\nexit\n");
        compile = runProgram(dir, compileScript(targets, kept));
        if (kept)
            runProgram(dir, undoScript(targets));
    }
    // Each export ends with its line, done or failed.
    int exports = 0;
    for (std::size_t at = compile.out.find(":target-export-pack"); at != std::string::npos;
         at = compile.out.find(":target-export-pack", at + 1))
        ++exports;
    if (!idle.ended || !compile.ended || exports != targets) {
        state.SkipWithError("a run did not end well");
        return;
    }
    state.counters["targets"] = double(targets);
    state.counters["selections_kept"] = kept ? 1 : 0;
    state.counters["idle_MB"] = idle.peakMB;
    state.counters["peak_MB"] = compile.peakMB;
    state.counters["beyond_idle_MB"] = compile.peakMB - idle.peakMB;
    state.counters["limit_MB"] = kLimitMB;
    state.counters["within_limit"] = compile.peakMB - idle.peakMB < kLimitMB ? 1 : 0;
}

// A fresh profile whose one instrument, an Arvena, takes every bank's waves.
bool makeProfile(const QTemporaryDir &dir)
{
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile);
    TestSupport::keepLinkLocal(TestSupport::settingsFileOf(profile));
    QFile instruments(QDir(profile).filePath(QStringLiteral("Instruments.ini")));
    return instruments.open(QIODevice::WriteOnly) &&
           instruments.write("[ARV-1]\nModelName=Arvena\nID=ARV-1\nVoiceWaveRomSize=4096\n") > 0;
}

// Imports the bank as the profile's one pack and answers its item count
// (0 when the import failed).
int importBank(const QTemporaryDir &dir, const QString &bank)
{
    const Run imported = runProgram(dir, "root-import-pack " + bank.toUtf8() + "\npack-open #0\npack-size\nexit\n");
    if (!imported.ended || imported.out.find("done:root-import-pack ") == std::string::npos)
        return 0;
    const std::size_t last = imported.out.find_last_not_of('\n');
    const std::size_t start = imported.out.find_last_of('\n', last);
    return std::atoi(imported.out.substr(start == std::string::npos ? 0 : start + 1).c_str());
}

// The bank's pack, every item selected for the Arvena, written as an
// installation file.
void compileBank(benchmark::State &state, const QString &bank, const char *package)
{
    if (!QFileInfo(bank).isFile()) {
        std::printf("%s: not installed (Debian package %s)\n", qPrintable(QFileInfo(bank).fileName()), package);
        state.SkipWithError((std::string("not installed (Debian package ") + package + ")").c_str());
        return;
    }
    QTemporaryDir dir;
    const int items = makeProfile(dir) ? importBank(dir, bank) : 0;
    if (items == 0) {
        state.SkipWithError("the bank did not import");
        return;
    }
    QByteArray rows;
    for (int row = 0; row < items; ++row)
        rows += " #" + QByteArray::number(row);
    const QString file = dir.filePath(QStringLiteral("out.ppi"));
    Run idle, compile;
    for (auto _ : state) {
        QFile::remove(file);
        idle = runProgram(dir, "pack-open #0\ntarget-open ARV-1\nexit\n");
        compile = runProgram(dir, "pack-open #0\ntarget-open ARV-1\npack-touch-item" + rows + "\ntarget-export-pack " +
                                      file.toUtf8() + "\nexit\n");
    }
    if (!idle.ended || !compile.ended || compile.out.find("done:target-export-pack") == std::string::npos) {
        state.SkipWithError(("the export did not end well: " + compile.out.substr(compile.out.size() > 300 ? compile.out.size() - 300 : 0)).c_str());
        return;
    }
    const double bankMB = double(QFileInfo(bank).size()) / 1e6;
    const double fileMB = double(QFileInfo(file).size()) / 1e6;
    const double beyond = compile.peakMB - idle.peakMB;
    state.counters["items"] = items;
    state.counters["bank_MB"] = bankMB;
    state.counters["file_MB"] = fileMB;
    state.counters["idle_MB"] = idle.peakMB;
    state.counters["beyond_idle_MB"] = beyond;
    state.counters["limit_MB"] = kLimitMB;
    state.counters["within_limit"] = beyond <= kLimitMB ? 1 : 0;
    std::printf("%s (%s): %d items, bank %.1f MB, installation file %.1f MB; peak %.1f MB beyond %.1f MB idle "
                "(limit %.0f MB)\n",
                qPrintable(QFileInfo(bank).fileName()), package, items, bankMB, fileMB, beyond, idle.peakMB, kLimitMB);
}

using BenchSupport::DebianBank;
using BenchSupport::kBankFolder;
using BenchSupport::kDebianBanks;

// 128 presets over 400 MB of waves, each its own, half of them pitched up.
void written400MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Large.sf2"));
    constexpr int kPresets = 128;
    constexpr std::uint32_t kFrames = 400u * 1000 * 1000 / 2 / kPresets;
    if (!ConsoleTest::writeLargeBank(bank.toStdString(), kPresets, kFrames, true)) {
        state.SkipWithError("the bank could not be written");
        return;
    }
    compileBank(state, bank, "written by the benchmark");
}

// Every Debian bank, installed or not, the other banks installed beside
// them (links left out: they name one of these), and the written bank.
void registerBanks()
{
    std::vector<QString> known;
    const auto add = [](const QString &path, const char *package) {
        benchmark::RegisterBenchmark(("Bank/" + QFileInfo(path).fileName().toStdString()).c_str(),
                                     [path, package](benchmark::State &state) { compileBank(state, path, package); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    };
    for (const DebianBank &bank : kDebianBanks) {
        known.push_back(QDir(QLatin1String(kBankFolder)).filePath(QLatin1String(bank.file)));
        add(known.back(), bank.package);
    }
    for (const QFileInfo &other : QDir(QLatin1String(kBankFolder))
                                      .entryInfoList({QStringLiteral("*.sf2")}, QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (std::find(known.begin(), known.end(), other.absoluteFilePath()) == known.end())
            add(other.absoluteFilePath(), "installed");
    benchmark::RegisterBenchmark("Bank/Written400MB", written400MB)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}

} // namespace

BENCHMARK(BM_CompileMemory)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Args({3, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    registerBanks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
