// One large item brought in through the console keeps the program's memory
// within 100 MB of what the same run holds without it: a 400 MB file
// (sparse: it takes no room) through pack-import-item, wave-import-wave and
// voice-add-bank, and the same item inside a pack file imported as a pack;
// and a 256-voice pack compiled for three targets in one run stays within
// 300 MB of the run that only opens it. Each run's peak is the kernel's
// record of that one process and the processes it waited for (wait4).
#include "support/ProgramScript.h"
#include "support/SineBank.h"

#include <QDirIterator>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using ConsoleTest::ProgramScript;

constexpr long kItemMB = 400;
constexpr long kAllowedMB = 100;

class ItemMemory : public ProgramScript {
protected:
    void SetUp() override
    {
        QFile item(big());
        ASSERT_TRUE(item.open(QIODevice::WriteOnly));
        ASSERT_TRUE(item.resize(kItemMB << 20)) << "a sparse file of the item's size";
    }

    QString big() const { return dir.filePath(QStringLiteral("big.bin")); }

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

    // The same run with the item and without: the peak with it stays within
    // the allowance of the peak without.
    void expectBounded(const QByteArray &before, const QByteArray &withItem, const QByteArray &lastLine)
    {
        const Peak idle = peakOf(before + "exit\n");
        ASSERT_GT(idle.megabytes, 0);
        const Peak item = peakOf(before + withItem + "exit\n");
        ASSERT_FALSE(item.printed.isEmpty());
        EXPECT_TRUE(item.printed.last().startsWith(QString::fromUtf8(lastLine))) << item.printed.join('\n').toStdString();
        EXPECT_LE(item.megabytes, idle.megabytes + kAllowedMB)
            << withItem.toStdString() << ": " << item.megabytes << " MB at the peak, " << idle.megabytes
            << " MB without the item";
        std::printf("%s: peak %ld MB, %ld MB without the item\n", withItem.trimmed().constData(), item.megabytes,
                    idle.megabytes);
    }
};

} // namespace

TEST_F(ItemMemory, AnItemImportIsBounded)
{
    expectBounded("root-new-pack A\npack-open A\n", "pack-import-item big.bin\n", "done:pack-import-item");
}

TEST_F(ItemMemory, AUserWaveImportIsBounded)
{
    expectBounded("wave-open ARV-0001\n", "wave-import-wave big.bin\n", "failed:wave-import-wave");
}

TEST_F(ItemMemory, AVoiceBankIsBounded)
{
    ConsoleTest::sineBank("Voices", 2).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    runToEnd("root-import-pack bank.sf2\nexit\n");
    expectBounded("target-open ARV-0001\npack-open #0\nvoice-open #0\n", "voice-add-bank -e #0 big.bin\n",
                  "failed:voice-add-bank");
}

// The item inside a pack file, which the program made of it: the pack's
// import, and the file's import into a pack, store it without holding it
// whole.
TEST_F(ItemMemory, AnItemInsideAPackFileIsBounded)
{
    const QStringList made = runToEnd(
        "root-new-pack A\npack-open A\npack-import-item big.bin\nroot-export-pack A big.ppf\nroot-delete-pack A\nexit\n");
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(made.last().startsWith(QStringLiteral("done:root-delete-pack"))) << made.join('\n').toStdString();
    ASSERT_GT(QFileInfo(dir.filePath(QStringLiteral("big.ppf"))).size(), kItemMB << 20);
    QFile::remove(big());
    expectBounded("", "root-import-pack big.ppf\n", "done:root-import-pack");
    const QStringList view = runToEnd("root-view\nexit\n");
    EXPECT_EQ(view.size(), 1) << view.join('\n').toStdString();
    EXPECT_TRUE(view.value(0).endsWith(QStringLiteral("\t0/1"))) << "the pack holds the one item: " << view.join(QLatin1Char('\n')).toStdString();
    // Its content is stored whole, as a file of the item's size.
    qint64 stored = 0;
    for (QDirIterator it(QDir(profile()).filePath(QStringLiteral("Packs")), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        stored = std::max(stored, QFileInfo(it.next()).size());
    EXPECT_EQ(stored, kItemMB << 20);

    // The same pack file's item added to a pack of the library.
    expectBounded("root-new-pack B\npack-open B\n", "pack-import-item big.ppf\n", "done:pack-import-item");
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
