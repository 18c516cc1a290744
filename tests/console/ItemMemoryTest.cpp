// One large item brought in through the console keeps the program's memory
// within 100 MB of what the same run holds without it, on every road that
// brings in a wave or an item: a 400 MB WAV made by the test (real bytes,
// not a sparse file) through pack-import-item, wave-import-wave,
// voice-add-bank, voice-assign-wave and the import of pack files that hold
// it, each stored with the file's own bytes (the voice's channels with the
// file's samples). The voice editor's preview holds the wave in the tone
// generator's buffer: that one copy is allowed beyond the bound. Every
// command of the console's table that reads a file the user names is a row
// of the table or says what else it reads, so that a new road cannot pass
// the bound by. And a 256-voice pack compiled for three targets in one run,
// and a 240 MB bank's pack compiled into its installation file on every
// road (saved, sent to an instrument), stay within 300 MB of the run that
// only opens them. Each run's peak is the kernel's record of that one
// process and the processes it waited for (wait4).
#include "console/Bridge.h"
#include "common/BigWav.h"
#include "support/LargeBank.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"
#include "support/SineBank.h"
#include "Wav.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using ConsoleTest::ProgramScript;
using TestSupport::BigWav;
using TestSupport::sha1Of;

constexpr long kItemMB = 400;
constexpr long kAllowedMB = 100;

class ItemMemory : public ProgramScript {
protected:
    // The WAV the roads read, written once for the suite where a case
    // first asks for it.
    static bool makeBigWav()
    {
        if (shared())
            return true;
        shared() = std::make_unique<QTemporaryDir>();
        if (!shared()->isValid() || !BigWav::write(bigWav(), kItemMB))
            return false;
        bigSha1() = sha1Of(bigWav());
        return !bigSha1().isEmpty();
    }
    static void TearDownTestSuite() { shared().reset(); }

    static std::unique_ptr<QTemporaryDir> &shared()
    {
        static std::unique_ptr<QTemporaryDir> folder;
        return folder;
    }
    static QString bigWav() { return shared()->filePath(QStringLiteral("big.wav")); }
    // The script with "$WAV" standing for the WAV's path.
    static QByteArray withWav(const char *script) { return QByteArray(script).replace("$WAV", bigWav().toUtf8()); }
    static QByteArray &bigSha1()
    {
        static QByteArray sha1;
        return sha1;
    }

    struct Peak {
        long megabytes = -1;
        int status = -1;
        QStringList printed;
    };

    // Runs the script in the program as startProgram would and answers the
    // peak resident size of that one process.
    Peak peakOf(const QByteArray &script)
    {
        write(dir.filePath(QStringLiteral("script.txt")), script);
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WOQ_PROFILE"), profile());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        const QString unpinned = TestSupport::unpinnedReason(profile());
        Peak peak;
        if (!unpinned.isEmpty()) {
            ADD_FAILURE() << unpinned.toStdString();
            return peak;
        }
        std::vector<std::string> texts;
        for (const QString &entry : environment.toStringList())
            texts.push_back(entry.toStdString());
        std::vector<char *> variables;
        for (std::string &text : texts)
            variables.push_back(text.data());
        variables.push_back(nullptr);
        std::string program = OMBREL_EXECUTABLE, noGui = "--no-gui", batch = "--batch",
                    file = dir.filePath(QStringLiteral("script.txt")).toStdString();
        char *arguments[] = {program.data(), noGui.data(), batch.data(), file.data(), nullptr};
        const std::string out = dir.filePath(QStringLiteral("out.txt")).toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // The program runs in the test's folder, where the scripts name
        // their files.
        const std::string folder = dir.path().toStdString();
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, variables.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "the program could not be started: " << std::strerror(spawned);
            return peak;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid) {
            ADD_FAILURE() << "the program was not waited for";
            return peak;
        }
        peak.megabytes = usage.ru_maxrss / 1024;
        peak.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        QFile printed(QString::fromStdString(out));
        if (printed.open(QIODevice::ReadOnly))
            peak.printed = afterVersionLine(QString::fromLocal8Bit(printed.readAll()));
        return peak;
    }

    // The same run with the item and without (the commands before it change
    // nothing the run with it reads): the peak with it stays within the
    // allowance (and `extraMB`) of the peak without.
    void expectBounded(const QByteArray &before, const QByteArray &withItem, const QByteArray &lastLine,
                       long extraMB)
    {
        const Peak idle = peakOf(before + "exit\n");
        ASSERT_GT(idle.megabytes, 0);
        const Peak item = peakOf(before + withItem + "exit\n");
        ASSERT_FALSE(item.printed.isEmpty());
        EXPECT_TRUE(item.printed.last().startsWith(QString::fromUtf8(lastLine))) << item.printed.join('\n').toStdString();
        EXPECT_LE(item.megabytes, idle.megabytes + kAllowedMB + extraMB)
            << withItem.toStdString() << ": " << item.megabytes << " MB at the peak, " << idle.megabytes
            << " MB without the item";
        std::printf("%s: peak %ld MB, %ld MB without the item\n", withItem.trimmed().constData(), item.megabytes,
                    idle.megabytes);
    }

    // The profile as the fixture makes it, the library empty.
    void freshProfile()
    {
        QDir(profile()).removeRecursively();
        QDir().mkpath(profile());
        TestSupport::keepLinkLocal(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")));
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
              "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n");
    }

    // Every file of the profile's folder `folder`, the store's own files
    // (their names begin with ".") left out.
    QStringList storedFiles(const QString &folder) const
    {
        QStringList found;
        for (QDirIterator it(QDir(profile()).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (!QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
                found << path;
        }
        return found;
    }

    // The WAV is stored whole, byte for byte, under `folder`.
    void expectStoredWhole(const QString &folder, const std::string &road)
    {
        int whole = 0;
        for (const QString &path : storedFiles(folder))
            if (QFileInfo(path).size() == QFileInfo(bigWav()).size() && sha1Of(path) == bigSha1())
                ++whole;
        EXPECT_EQ(whole, 1) << road << ": the file's bytes, stored once under " << folder.toStdString();
    }

    // The WAV's two channels are stored as the library's mono waves of the
    // file's frames, each with that channel's samples.
    void expectChannelsStored(const std::string &road)
    {
        const std::uint64_t frames = BigWav::framesOf(kItemMB);
        std::set<unsigned> channels;
        for (const QString &path : storedFiles(QStringLiteral("Packs"))) {
            QFile file(path);
            if (std::uint64_t(file.size()) != 124 + 2 * frames || !file.open(QIODevice::ReadOnly))
                continue;
            for (unsigned channel = 0; channel < 2; ++channel) {
                bool same = true;
                for (const std::uint64_t frame : {std::uint64_t(0), frames / 3, frames / 2 + 7, frames - 1}) {
                    file.seek(qint64(124 + 2 * frame));
                    const QByteArray two = file.read(2);
                    if (two.size() != 2) {
                        same = false;
                        break;
                    }
                    const auto stored = static_cast<std::int16_t>(
                        static_cast<std::uint16_t>(std::uint8_t(two.at(0)) << 8 | std::uint8_t(two.at(1))));
                    same = same && stored == BigWav::sample(frame, channel);
                }
                if (same)
                    channels.insert(channel);
            }
        }
        EXPECT_EQ(channels, (std::set<unsigned>{0, 1})) << road << ": both channels stored with their samples";
    }
};

// A road that brings the WAV in: what makes the library it starts from (not
// measured), the commands before it (which change nothing the road reads,
// so that the run without the road is the same run) and the commands of the
// road, the line
// that ends it, whether the voice editor's preview takes the wave (its one
// copy is allowed), and what the library holds after it.
struct Road {
    const char *command;
    const char *prepare;
    const char *before;
    const char *road;
    const char *lastLine;
    bool previewed;
    enum Stored { Item, UserWave, Channels } stored;
};

// "$WAV" stands for the WAV's path.
const Road kRoads[] = {
    {"pack-import-item", "root-new-pack A\n", "pack-open A\n", "pack-import-item $WAV\n", "done:pack-import-item",
     false, Road::Item},
    {"wave-import-wave", "", "target-open ARV-0001\nwave-open ARV-0001\n", "wave-import-wave $WAV\n",
     "done:wave-import-wave", false, Road::UserWave},
    {"voice-add-bank", "root-new-pack P\npack-open P\npack-create-voice V\n", "pack-open P\nvoice-open V\n",
     "voice-add-bank -e #0 $WAV\nvoice-save\n", "done:voice-save", true, Road::Channels},
    {"voice-assign-wave",
     "root-new-pack P\npack-open P\npack-create-voice V\nvoice-open V\nvoice-add-bank -e #0 small.wav\nvoice-save\n",
     "pack-open P\nvoice-open V\n", "voice-assign-wave -e #0 -b #0 $WAV\nvoice-save\n", "done:voice-save", true,
     Road::Channels},
    {"root-import-pack",
     "root-new-pack A\npack-open A\npack-import-item $WAV\nroot-export-pack A item.ppf\nroot-delete-pack A\n", "",
     "root-import-pack item.ppf\n", "done:root-import-pack", false, Road::Item},
    {"root-import-pack",
     "root-new-pack P\npack-open P\npack-create-voice V\nvoice-open V\nvoice-add-bank -e #0 $WAV\nvoice-save\n"
     "voice-close\nroot-export-pack P voice.ppf\nroot-delete-pack P\n",
     "", "root-import-pack voice.ppf\n", "done:root-import-pack", false, Road::Channels},
    {"pack-import-item",
     "root-new-pack A\npack-open A\npack-import-item $WAV\nroot-export-pack A item.ppf\nroot-delete-pack A\n"
     "root-new-pack B\n",
     "pack-open B\n", "pack-import-item item.ppf\n", "done:pack-import-item", false, Road::Item},
};

// The commands of the console's table that read a file the user names but
// bring in no wave or item, and what they read instead.
const std::map<std::string, const char *> kOtherReaders = {
    {"batch", "a file of command lines"},
    {"device-import-target", "an instrument file (a list of instruments)"},
    {"root-edit-pack-icon", "an image for the pack's tile"},
};

} // namespace

TEST(ItemMemoryRoads, EveryCommandThatReadsAFileTheUserNamesIsARoadOfTheTable)
{
    std::set<std::string> roads, readers;
    for (const Road &road : kRoads)
        roads.insert(road.command);
    for (const auto &other : kOtherReaders)
        roads.insert(other.first);
    for (const CLI::Bridge::Invoker *it = CLI::Bridge::begin(); it != CLI::Bridge::end(); ++it) {
        const std::string name = it->name, arguments = it->arguments;
        // A file argument; the exports write theirs.
        if (arguments.find("file>") != std::string::npos && name.find("-export-") == std::string::npos)
            readers.insert(name);
    }
    EXPECT_EQ(readers, roads);
}

TEST_F(ItemMemory, EveryRoadThatBringsInAWaveOrAnItemIsBounded)
{
    ASSERT_TRUE(makeBigWav()) << "a " << kItemMB << " MB WAV on the disk";
    write(dir.filePath(QStringLiteral("small.wav")), ConsoleTest::makeWav(4410));
    // The tone generator's buffer of the previewed wave: its two channels
    // at 16 bits, as the wave image holds them.
    const long previewMB = long((2 * 2 * BigWav::framesOf(kItemMB)) >> 20);
    for (const Road &road : kRoads) {
        const std::string name = std::string(road.command) + " after \"" + road.prepare + "\"";
        SCOPED_TRACE(name);
        freshProfile();
        for (const char *made : {"item.ppf", "voice.ppf"})
            QFile::remove(dir.filePath(QString::fromLatin1(made)));
        if (*road.prepare) {
            const QStringList prepared = runToEnd(withWav(road.prepare) + "exit\n");
            ASSERT_FALSE(prepared.isEmpty());
            ASSERT_TRUE(prepared.last().startsWith(QStringLiteral("done:"))) << prepared.join('\n').toStdString();
        }
        expectBounded(withWav(road.before), withWav(road.road), road.lastLine, road.previewed ? previewMB : 0);
        switch (road.stored) {
        case Road::Item:
            expectStoredWhole(QStringLiteral("Packs"), name);
            break;
        case Road::UserWave:
            expectStoredWhole(QStringLiteral("Waves"), name);
            break;
        case Road::Channels:
            expectChannelsStored(name);
            break;
        }
    }
    for (const char *made : {"item.ppf", "voice.ppf"})
        QFile::remove(dir.filePath(QString::fromLatin1(made)));
}

// The compile of a 256-voice General MIDI bank's pack (sf_GMbank.sf2 of the
// Debian package csound-soundfont: 128 normal voices, 128 drum kits) stays
// under 300 MB beyond the run that only opens the pack and a target, with
// three targets each compiled and exported in turn and left with their
// selections, as a user leaves them; the first target alone is where that
// run starts. Without an instrument the export stops at the capacity check,
// after the voice and wave images, where a compile holds the most.
class CompileMemory : public ItemMemory {
};

// In a build with the address sanitizer the program's peak holds the
// sanitizer's own memory too (a red zone around every block, freed blocks
// held back), which for a compile's many small blocks outweighs the limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif
#else
constexpr bool kSanitizedHeap = false;
#endif

TEST_F(CompileMemory, ThreeTargetsKeptOpenStayUnder300MBBeyondIdle)
{
    const QString bank = QStringLiteral("/usr/share/sounds/sf2/sf_GMbank.sf2");
    if (!QFileInfo::exists(bank))
        GTEST_SKIP() << "sf_GMbank.sf2 is not installed (Debian package csound-soundfont)";
    if (kSanitizedHeap)
        GTEST_SKIP() << "the address sanitizer's own memory counts in the peak; the plain build holds the limit";
    constexpr long kCompileAllowedMB = 300;
    write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
          "[ARV-1]\nModelName=Arvena\nID=ARV-1\n[ARV-2]\nModelName=Arvena\nID=ARV-2\n"
          "[ARV-3]\nModelName=Arvena\nID=ARV-3\n");
    const QStringList imported = runToEnd("root-import-pack " + bank.toUtf8() + "\nexit\n");
    ASSERT_TRUE(imported.join('\n').contains(QStringLiteral("done:root-import-pack sf_GMbank voices=256 ")))
        << imported.join('\n').toStdString();

    QByteArray everyVoice;
    for (int row = 0; row < 256; ++row)
        everyVoice += "pack-touch-item #" + QByteArray::number(row) + "\n";
    QByteArray script = "pack-open sf_GMbank\n";
    for (const char *target : {"ARV-1", "ARV-2", "ARV-3"})
        script += QByteArray("target-open ") + target + "\n" + everyVoice + "target-export-pack out.ppi\n";
    const Peak idle = peakOf("pack-open sf_GMbank\ntarget-open ARV-1\nexit\n");
    ASSERT_GT(idle.megabytes, 0);
    const Peak compiled = peakOf(script + "exit\n");
    EXPECT_EQ(compiled.printed.filter(QStringLiteral(":target-export-pack ")).size(), 3)
        << compiled.printed.join('\n').toStdString();
    EXPECT_LT(compiled.megabytes, idle.megabytes + kCompileAllowedMB)
        << compiled.megabytes << " MB at the peak, " << idle.megabytes << " MB with the pack and a target open";
    std::printf("three targets kept open: peak %ld MB, %ld MB idle\n", compiled.megabytes, idle.megabytes);
}

// A 240 MB bank of 128 presets, each over a wave of its own, imported as a
// pack: every item selected and the installation file (as large: more than
// a file built whole in memory could take within the bound, which grows its
// image past one and a half times the file) made on each road a compile
// takes, saved by target-export-pack and sent by target-send-pack to an
// instrument on the test peer (which takes 256 MB of one request), within
// 300 MB of the run that only opens the pack and the target: the file is
// written as it is made, never held whole.
TEST_F(CompileMemory, ALargeBankCompilesWithin300MBBeyondIdleOnEveryRoad)
{
    if (kSanitizedHeap)
        GTEST_SKIP() << "the address sanitizer's own memory counts in the peak; the plain build holds the limit";
    constexpr long kCompileAllowedMB = 300;
    constexpr int kPresets = 128;
    constexpr std::uint64_t kBankBytes = 240ull * 1000 * 1000;
    constexpr std::uint32_t kFrames = kBankBytes / 2 / kPresets;
    ASSERT_TRUE(ConsoleTest::writeLargeBank(dir.filePath(QStringLiteral("large.sf2")).toStdString(), kPresets, kFrames,
                                            false));
    // The instrument on the test peer answers every step at once, and takes
    // the data in pieces of a megabyte.
    ConsoleTest::ScriptedArvena arvena;
    arvena.wire(TestSupport::settingsFileOf(profile()), ConsoleTest::kExchangeOfADayMs);
    {
        QSettings settings(TestSupport::settingsFileOf(profile()), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/InstallReadBufferSize"), 1 << 20);
    }
    write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
          "[ARV-1]\nModelName=Arvena\nID=ARV-1\nVoiceWaveRomSize=4096\n");
    const QStringList imported = runToEnd("root-import-pack large.sf2\nexit\n");
    ASSERT_TRUE(imported.join('\n').contains(QStringLiteral("done:root-import-pack large voices=128 ")))
        << imported.join('\n').toStdString();
    QByteArray everyItem = "pack-touch-item";
    for (int row = 0; row < kPresets; ++row)
        everyItem += " #" + QByteArray::number(row);
    everyItem += "\n";

    const struct {
        const char *road;
        QByteArray target;
        QByteArray compile;
        QString line;
    } roads[] = {
        {"saved", "ARV-1", "target-export-pack out.ppi\n", QStringLiteral("done:target-export-pack out.ppi")},
        {"sent", "ARV-PEER", "target-send-pack\n", QStringLiteral("done:target-send-pack Installation was completed")},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        const QByteArray opened = "pack-open #0\ntarget-open " + road.target + "\n";
        const Peak idle = peakOf(opened + "exit\n");
        ASSERT_GT(idle.megabytes, 0);
        const Peak compiled = peakOf(opened + everyItem + road.compile + "exit\n");
        ASSERT_FALSE(compiled.printed.isEmpty());
        EXPECT_TRUE(compiled.printed.last().startsWith(road.line)) << compiled.printed.join('\n').toStdString();
        EXPECT_LE(compiled.megabytes, idle.megabytes + kCompileAllowedMB)
            << compiled.megabytes << " MB at the peak, " << idle.megabytes << " MB with the pack and the target open";
        std::printf("240 MB bank, %s: peak %ld MB, %ld MB idle\n", road.road, compiled.megabytes, idle.megabytes);
    }
    EXPECT_GE(QFileInfo(dir.filePath(QStringLiteral("out.ppi"))).size(), static_cast<qint64>(kBankBytes))
        << "the file holds the bank's waves";
}
