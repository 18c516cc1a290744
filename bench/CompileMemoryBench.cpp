// A 256-voice General MIDI bank (sf_GMbank.sf2 of the Debian package
// csound-soundfont, 4 MB: 128 normal voices and 128 drum kits) imported as
// a pack, then every voice selected for an install target and the pack's
// installation file exported, through the program itself: its peak resident
// memory beyond the same run that only opens the pack and the target, for
// one target and for three in one run: each selection undone after its
// export, or kept as a user leaves it (target A opened, everything selected,
// exported, then B, then C, nothing undone). The goal, for every case:
// under 300 MB beyond idle (`limit_MB`, and `within_limit` 1 or 0).
//
// No instrument answers, so the export builds the voice and wave images and
// then stops at the capacity check (the memory size of an instrument never
// seen is unknown): the images are what a compile holds at its peak.
//
// Each run's peak is the kernel's record of that child alone (wait4).

#include "common/LocalLink.h"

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

} // namespace

BENCHMARK(BM_CompileMemory)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Args({3, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
