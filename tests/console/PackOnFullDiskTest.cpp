// A change of the library made on a disk that fills up, through the
// program itself: a voice or a drum kit created, an item renamed, deleted or
// imported, a pack or a user wave renamed, a pack given a new icon, a voice
// edited or saved, a new pack made. The disk is stood in for by a library
// preloaded into the program (tests/full-disk/FullDiskPreload.cpp) that
// gives the folder the change writes into a room of so many bytes, so any
// user can run it: no mount, no privilege.
//
// Whatever moment the disk fills at, the user meets one of two ends: the
// change was made ("done:", exit status 0, and the library shows it when it
// is opened again), or the command fails with the system's reason, the batch
// ends with status 1, and the folder holds the same files with the same
// bytes as before (no mark for the next opening, no file left aside).

#include "common/BigWav.h"
#include "support/FileBytes.h"
#include "full-disk/FullDiskEnvironment.h"
#include "support/ProgramScript.h"
#include "Wav.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <map>
#include <set>

namespace {

using ConsoleTest::filesUnder;

// The system's reason, and the disk it met: the library's.
const char kNoSpace[] = "no space left on the device (the library's disk)";

class PackOnFullDisk : public ConsoleTest::ProgramScript {
protected:
    void SetUp() override
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(6000));
        write(dir.filePath(QStringLiteral("Snare.wav")), ConsoleTest::makeWav(5000));
        // A picture the library shows again by the text it carries.
        QImage icon(24, 24, QImage::Format_ARGB32);
        icon.fill(QColor(30, 90, 160));
        icon.setText(QStringLiteral("Title"), QStringLiteral("Blue square"));
        ASSERT_TRUE(icon.save(dir.filePath(QStringLiteral("Icon.png")), "PNG"));
        runToEnd("root-new-pack OLD\npack-open OLD\npack-create-voice First\npack-import-item Kick.wav\n"
                 "voice-open First\nvoice-add-bank -e 0 Kick.wav\nvoice-save\nvoice-close\n"
                 "target-open arvena\nwave-open #0\nwave-import-wave Kick.wav\nexit\n");
        ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + saved() + "'").toUtf8().constData()));
        for (const char *folder : {"Packs", "Waves"}) {
            const std::map<QString, QByteArray> files = library(QString::fromLatin1(folder));
            ASSERT_FALSE(files.empty()) << folder;
            for (const auto &file : files)
                ASSERT_FALSE(file.first.endsWith(QStringLiteral(".catalog-refresh"))) << "a pack to bring in line";
        }
    }

    QString saved() const { return dir.filePath(QStringLiteral("saved")); }
    QString folderOf(const QString &name) const { return QDir(profile()).filePath(name); }
    std::map<QString, QByteArray> library(const QString &folder) const { return filesUnder(folderOf(folder)); }

    // The profile as it was set up.
    void restore()
    {
        const int restored =
            std::system(("rm -rf '" + profile() + "' && cp -a '" + saved() + "' '" + profile() + "'").toUtf8().constData());
        EXPECT_EQ(restored, 0);
    }

    struct FullRun {
        QStringList printed;
        int status = -1;
        // The bytes the library's folder had taken after each write into
        // it, in order.
        std::vector<qint64> writes;
    };

    // Runs the script on the library as it was set up, the profile's folder
    // of that name taking at most `room` bytes (any number when negative).
    FullRun runWithRoom(const QByteArray &script, const QString &folder, qint64 room)
    {
        FullRun run;
        restore();
        const QString report = dir.filePath(QStringLiteral("writes.txt"));
        QFile::remove(report);
        extraEnvironment.clear();
        TestSupport::preloadFullDisk(extraEnvironment, QStringLiteral(FULL_DISK_PRELOAD), folderOf(folder), report, room);
        const ProgramRun program = runProgram(script, 120000);
        extraEnvironment.clear();
        EXPECT_TRUE(program.finished);
        run.status = program.status;
        run.printed = afterVersionLine(program.out);
        run.writes = TestSupport::reportedWrites(report);
        return run;
    }

    // The lines a view printed, without the keys of packs and items (a
    // voice made twice gets another key each time).
    static QStringList shown(const QStringList &printed)
    {
        QStringList lines;
        for (const QString &line : printed) {
            QStringList fields = line.split(QLatin1Char('\t'));
            fields.erase(std::remove_if(fields.begin(), fields.end(),
                                        [](const QString &field) { return field.startsWith(QLatin1Char('{')); }),
                         fields.end());
            lines << fields.join(QLatin1Char('\t'));
        }
        return lines;
    }

    // One change: the lines that lead up to it, the command line itself,
    // what its final line says before the reason when it fails, the
    // profile's folder it writes into, and a script whose output shows the
    // library as it is after it.
    struct Change {
        const char *opening;
        const char *line;
        const char *failure;
        const char *folder;
        const char *view;
    };

    // With room enough the change is made; with the disk full at the start
    // of each write the change makes, and halfway through it, the change is
    // made all the same or fails with the reason and leaves the folder as
    // it stood. A disk full from the first byte stops it.
    void expectMadeOrRefused(const Change &c)
    {
        const QString line = QString::fromLatin1(c.line);
        const QString folder = QString::fromLatin1(c.folder);
        const QByteArray script = QByteArray(c.opening) + c.line + "\nexit\n";
        const QByteArray viewScript = QByteArray(c.view) + "exit\n";
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const std::map<QString, QByteArray> before = filesUnder(QDir(saved()).filePath(folder));

        const FullRun whole = runWithRoom(script, folder, -1);
        ASSERT_FALSE(whole.printed.isEmpty()) << c.line;
        ASSERT_TRUE(whole.printed.last().startsWith(QStringLiteral("done:") + command))
            << c.line << "\n" << whole.printed.join('\n').toStdString();
        EXPECT_EQ(whole.status, 0) << c.line;
        ASSERT_FALSE(whole.writes.empty()) << c.line << ": the change writes nothing into " << c.folder;
        EXPECT_FALSE(library(folder) == before) << c.line << ": " << c.folder << " did not change";
        const QStringList made = shown(runToEnd(viewScript));

        std::set<qint64> moments{0, whole.writes.back() / 2};
        for (std::size_t i = 0; i + 1 < whole.writes.size(); ++i)
            moments.insert(whole.writes[i]);
        int failures = 0;
        for (const qint64 room : moments) {
            const std::string when = std::string(c.line) + ", full after " + std::to_string(room) + " of " +
                                     std::to_string(whole.writes.back()) + " bytes";
            const FullRun full = runWithRoom(script, folder, room);
            ASSERT_FALSE(full.printed.isEmpty()) << when;
            if (full.printed.last().startsWith(QStringLiteral("done:"))) {
                // Made all the same: the library shows it when it is opened again.
                EXPECT_EQ(full.status, 0) << when;
                EXPECT_EQ(shown(runToEnd(viewScript)).join('\n').toStdString(), made.join('\n').toStdString()) << when;
                continue;
            }
            ++failures;
            EXPECT_EQ(full.printed.last().toStdString(),
                      "failed:" + command.toStdString() + " " + c.failure + ": " + kNoSpace)
                << when << "\n" << full.printed.join('\n').toStdString();
            EXPECT_EQ(full.status, 1) << when << ": a batch with a failed command ends with status 1";
            const std::map<QString, QByteArray> after = library(folder);
            EXPECT_TRUE(after == before) << when << ": in " << c.folder << ": "
                                         << ConsoleTest::changedFiles(before, after).toStdString();
        }
        EXPECT_GT(failures, 0) << c.line;
    }
};

const char kOpenPack[] = "pack-open OLD\n";
const char kPackView[] = "pack-open OLD\npack-view\n";

TEST_F(PackOnFullDisk, AChangeIsMadeOrFailsWithTheReasonAndLeavesThePackAsItStood)
{
    const Change cases[] = {
        {kOpenPack, "pack-create-voice Second", "the voice could not be made", "Packs", kPackView},
        {kOpenPack, "pack-create-drum Kit", "the voice could not be made", "Packs", kPackView},
        {kOpenPack, "pack-edit-item-name First Renamed", "the item could not be renamed", "Packs", kPackView},
        {kOpenPack, "pack-delete-item First", "the pack could not be written", "Packs", kPackView},
        {kOpenPack, "pack-import-item Kick.wav", "Kick.wav", "Packs", kPackView},
    };
    for (const Change &c : cases)
        expectMadeOrRefused(c);
}

// The commands that change the library's list of packs, its user waves or
// an open voice end the same way.
TEST_F(PackOnFullDisk, ALibraryWaveOrVoiceChangeIsMadeOrFailsWithTheReason)
{
    const Change cases[] = {
        {"", "root-edit-pack-name OLD Other", "the pack could not be renamed", "Packs", "root-view\n"},
        {"", "root-edit-pack-icon OLD Icon.png", "the icon could not be set", "Packs", "root-query OLD\n"},
        {"wave-open #0\n", "wave-rename-wave #0 Soft", "the wave could not be renamed", "Waves",
         "wave-open #0\nwave-view\n"},
        {"pack-open OLD\nvoice-open First\n", "voice-add-bank -e 0 Kick.wav",
         "Kick.wav: the wave could not be placed in a new bank", "Packs",
         "pack-open OLD\nvoice-open First\nvoice-view -a\n"},
        {"pack-open OLD\nvoice-open First\n", "voice-assign-wave -e 0 -b 0 Kick.wav",
         "Kick.wav: the wave could not be assigned", "Packs", "pack-open OLD\nvoice-open First\nvoice-view -a\n"},
    };
    for (const Change &c : cases)
        expectMadeOrRefused(c);
}

// The other commands that write into the library end the same way: items
// pasted or moved, a user wave imported, a pack's or some items' selection
// for the target.
TEST_F(PackOnFullDisk, EveryOtherChangeIsMadeOrFailsWithTheReason)
{
    const Change cases[] = {
        {"pack-open OLD\npack-copy First Kick\n", "pack-paste", "the items could not be pasted", "Packs", kPackView},
        {kOpenPack, "pack-move-item #1 #0", "the order could not be written", "Packs", kPackView},
        {"wave-open #0\n", "wave-import-wave Snare.wav", "Snare.wav: the wave could not be imported", "Waves",
         "wave-open #0\nwave-view\n"},
        {"target-open arvena\n", "root-touch-pack OLD", "the selection could not be stored", "InstallTargets",
         "target-open arvena\nroot-view\n"},
        {"target-open arvena\npack-open OLD\n", "pack-touch-item First Kick", "the selection could not be stored",
         "InstallTargets", "target-open arvena\npack-open OLD\npack-view\n"},
    };
    for (const Change &c : cases)
        expectMadeOrRefused(c);
}

// A voice or a drum kit saved after an edit: the save is made, or it fails
// with the disk's reason and the stored voice keeps its bytes (its content
// as well as its row), whatever moment the disk fills at, the last moment
// before the item's index is written among them.
TEST_F(PackOnFullDisk, AnEditedVoiceOrKitSavedIsSavedOrKeepsItsStoredBytes)
{
    const char kEdited[] = "pack-open OLD\nvoice-open First\nvoice-parameter #0 +5\n";
    const char kKitEdited[] = "pack-open OLD\nvoice-open Kit\nvoice-parameter #0 +5\n";
    const Change cases[] = {
        {kEdited, "voice-save", "the voice could not be written to its pack", "Packs",
         "pack-open OLD\npack-view\nvoice-open First\nvoice-parameter #0\n"},
        {kKitEdited, "voice-save", "the voice could not be written to its pack", "Packs",
         "pack-open OLD\npack-view\nvoice-open Kit\nvoice-parameter #0\n"},
    };
    // The kit the second case edits.
    restore();
    runToEnd("pack-open OLD\npack-create-drum Kit\nexit\n");
    ASSERT_EQ(0, std::system(("rm -rf '" + saved() + "' && cp -a '" + profile() + "' '" + saved() + "'").toUtf8().constData()));
    for (const Change &c : cases)
        expectMadeOrRefused(c);
}

// A new pack is made, or it fails with the disk's reason and leaves the
// library's list of packs, its bank map and its folders as they stood, the
// moment after the list took the pack and before its bank was written among
// them.
TEST_F(PackOnFullDisk, ANewPackIsMadeOrFailsWithTheReasonAndLeavesTheLibrary)
{
    const Change cases[] = {
        {"", "root-new-pack NEW", "the pack could not be made", "Packs", "root-view\n"},
        {"pack-open OLD\n", "root-new-pack NEW", "the pack could not be made", "Packs", "root-view\n"},
    };
    for (const Change &c : cases)
        expectMadeOrRefused(c);
}

// A new pack that finds no room at all is not made and says why (it said
// that no pack can be named so).
TEST_F(PackOnFullDisk, ANewPackThatFindsNoRoomSaysWhyAndLeavesTheLibrary)
{
    const std::map<QString, QByteArray> before = filesUnder(QDir(saved()).filePath(QStringLiteral("Packs")));
    const FullRun full = runWithRoom("root-new-pack NEW\nexit\n", QStringLiteral("Packs"), 0);
    ASSERT_FALSE(full.printed.isEmpty());
    EXPECT_EQ(full.printed.last().toStdString(), std::string("failed:root-new-pack the pack could not be made: ") + kNoSpace);
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(library(QStringLiteral("Packs")) == before);
}

// A stereo wave takes a stored wave per channel: a disk that fills between
// them leaves no channel behind and the bank as it was, the pack's index,
// its tables and the data source's mark included, byte for byte. With room
// enough the bank takes the wave, and the edit, never saved, takes its
// waves away at the program's end: the pack holds the items it held (a disk
// full by then may leave the channels' waves, never take an item).
TEST_F(PackOnFullDisk, AStereoWaveLeavesNoChannelOfItBehind)
{
    ASSERT_TRUE(TestSupport::BigWav::write(dir.filePath(QStringLiteral("Stereo.wav")), 1));
    const QString packs = QStringLiteral("Packs");
    // The item files of the library's packs (the store's own files apart).
    const auto items = [](const std::map<QString, QByteArray> &files) {
        std::set<QString> names;
        for (const auto &file : files)
            if (!QFileInfo(file.first).fileName().startsWith(QLatin1Char('.')))
                names.insert(file.first);
        return names;
    };
    const std::map<QString, QByteArray> before = filesUnder(QDir(saved()).filePath(packs));
    for (const char *line : {"voice-add-bank -e 0 Stereo.wav", "voice-assign-wave -e 0 -b 0 Stereo.wav"}) {
        SCOPED_TRACE(line);
        const QByteArray script = QByteArray("pack-open OLD\nvoice-open First\n") + line + "\nexit\n";
        const QString command = QString::fromLatin1(line).section(QLatin1Char(' '), 0, 0);
        const std::string failure = std::string(command == QLatin1String("voice-add-bank")
                                                    ? "Stereo.wav: the wave could not be placed in a new bank"
                                                    : "Stereo.wav: the wave could not be assigned") +
                                    ": " + kNoSpace;
        const FullRun whole = runWithRoom(script, packs, -1);
        ASSERT_FALSE(whole.printed.isEmpty());
        ASSERT_TRUE(whole.printed.last().startsWith(QStringLiteral("done:") + command))
            << whole.printed.join('\n').toStdString();
        ASSERT_FALSE(whole.writes.empty());
        EXPECT_TRUE(items(library(packs)) == items(before)) << "the unsaved edit's waves go with it";
        std::set<qint64> moments{0, whole.writes.back() / 2};
        for (std::size_t i = 0; i + 1 < whole.writes.size(); ++i)
            moments.insert(whole.writes[i]);
        int failures = 0;
        for (const qint64 room : moments) {
            const std::string when = "full after " + std::to_string(room) + " of " +
                                     std::to_string(whole.writes.back()) + " bytes";
            const FullRun full = runWithRoom(script, packs, room);
            ASSERT_FALSE(full.printed.isEmpty()) << when;
            if (full.printed.last().startsWith(QStringLiteral("done:"))) {
                // The disk filled once the bank had the wave: the end of
                // the unsaved edit takes its waves away where the disk
                // leaves room for the index, else they stay (one per
                // channel); nothing the pack held goes.
                runToEnd("pack-open OLD\nexit\n");
                const std::set<QString> held = items(library(packs)), was = items(before);
                EXPECT_TRUE(std::includes(held.begin(), held.end(), was.begin(), was.end())) << when;
                EXPECT_LE(held.size(), was.size() + 2) << when;
                continue;
            }
            ++failures;
            EXPECT_EQ(full.printed.last().toStdString(), "failed:" + command.toStdString() + " " + failure)
                << when << "\n" << full.printed.join('\n').toStdString();
            EXPECT_EQ(full.status, 1) << when;
            const std::map<QString, QByteArray> after = library(packs);
            EXPECT_TRUE(after == before) << when << ": " << ConsoleTest::changedFiles(before, after).toStdString();
        }
        EXPECT_GT(failures, 0);
    }
}

// A library that holds no user wave yet: an import that finds the disk
// full leaves no store behind (no list of packs, no wave pack, no index).
TEST_F(PackOnFullDisk, AFirstUserWaveLeavesNoStoreBehind)
{
    ASSERT_TRUE(QDir(QDir(saved()).filePath(QStringLiteral("Waves"))).removeRecursively());
    const Change c{"wave-open #0\n", "wave-import-wave Snare.wav", "Snare.wav: the wave could not be imported", "Waves",
                   "wave-open #0\nwave-view\n"};
    expectMadeOrRefused(c);
    // Nor a folder: the store's folder holds at most what a start makes.
    const FullRun full = runWithRoom("wave-open #0\nwave-import-wave Snare.wav\nexit\n", QStringLiteral("Waves"), 0);
    ASSERT_FALSE(full.printed.isEmpty());
    EXPECT_TRUE(full.printed.last().startsWith(QStringLiteral("failed:wave-import-wave"))) << full.printed.join('\n').toStdString();
    const QStringList left = QDir(folderOf(QStringLiteral("Waves")))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    restore();
    runToEnd("exit\n");
    const QStringList started = QDir(folderOf(QStringLiteral("Waves")))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, started) << "what the failed import left in the store's folder";
}

} // namespace
