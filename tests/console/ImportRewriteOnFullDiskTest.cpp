// A pack file whose style and song must follow a voice the import moves,
// imported through the program itself on a disk that fills up, and with each
// step of its changes refused in turn. The import stores the items, moves
// the voice whose program number the pack holds already, and has the
// converter program rewrite the program changes of the style and the song
// in place (its writes share the disk with the program's own: one room for
// both, tests/full-disk/FullDiskPreload.cpp). The refusals come from
// tests/kill-at/KillAtStepPreload.cpp, in the program and in each converter
// run it starts.
//
// Whatever the moment, the user meets one of two ends: the import is done
// (status 0), every item stored whole and the style and the song playing
// the moved voice's number (or, when the converter's write was refused,
// kept as they came and named in a warning); or the command fails with its
// reason (status 1) and the packs folder holds the same files with the same
// bytes as before. No run leaves a temporary file behind, and none says done
// when it failed.

#include "support/FileBytes.h"
#include "support/ProgramScript.h"
#include "common/ImportFaults.h"
#include "full-disk/FullDiskEnvironment.h"
#include "kill-at/KillAtEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>

namespace {

using ConsoleTest::filesUnder;

const char kNoSpace[] = "no space left on the device";
// The disk each failure names: the one that filled.
const char kOnTheLibrary[] = " (the library's disk)";
const char kInTheTemporaryFolder[] = " (the temporary folder)";
const char kUnmoved[] = "kept with its program changes unmoved: ";
const char kRefresh[] = ".catalog-refresh";

// A Standard MIDI File of one track that selects the user bank 63 with the
// LSB `lsb` on its first channel and plays `program`.
QByteArray userBankMidi(int program, int lsb = 0)
{
    const char track[] = {0, char(0xB0), 0, 63, 0, char(0xB0), 0x20, char(lsb), 0, char(0xC0), char(program),
                          0, char(0xFF), 0x2F, 0};
    const char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, char(0xE0),
                           'M', 'T', 'r', 'k', 0, 0, 0, char(sizeof track)};
    return QByteArray(header, sizeof header) + QByteArray(track, sizeof track);
}

// One import: the script, its command's name and argument, what its final
// line says when it is done, a script that opens the library again and
// shows what the import changed, the title of the pack the items go into,
// and the titles of the voices one of which moves, and of the style and
// song that must follow it.
struct Import {
    const char *what;
    const char *script;
    const char *command;
    const char *done;
    const char *reopen;
    const char *pack;
    const char *voices[2];
    // Each follower's title and file suffix.
    const char *followers[2][2];
};

const Import kIntoThePack{"into the pack that holds the voice",
                          "pack-open Source\npack-import-item Source.ppf\nexit\n",
                          "pack-import-item Source.ppf",
                          "done:pack-import-item Source.ppf",
                          "pack-open Source\npack-view\nexit\n",
                          "Source",
                          {"Pad 001", nullptr},
                          {{"Groove 001", ".sty"}, {"Tune 001", ".mid"}}};
// A file whose voice is there twice: one of the two moves in the new pack.
const Import kAsANewPack{"as a new pack",
                         "root-import-pack Doubled.ppf\nexit\n",
                         "root-import-pack Doubled.ppf",
                         "done:root-import-pack Source 001",
                         "root-view\nexit\n",
                         "Source 001",
                         {"Pad", "Pad 001"}, {{"Groove", ".sty"}, {"Tune", ".mid"}}};

class ImportRewriteOnFullDisk : public ConsoleTest::ProgramScript {
protected:
    void SetUp() override
    {
        write(dir.filePath(QStringLiteral("Groove.sty")), userBankMidi(kPlayed));
        write(dir.filePath(QStringLiteral("Tune.mid")), userBankMidi(kPlayed));
        const QStringList made = runToEnd("root-new-pack Source\npack-open Source\npack-create-voice Pad\n"
                                          "pack-import-item Groove.sty\npack-import-item Tune.mid\n"
                                          "root-export-pack #0 Source.ppf\nexit\n");
        ASSERT_EQ(made.last(), "done:root-export-pack Source.ppf") << made.join('\n').toStdString();
        // The style and the song play the voice's program number.
        ASSERT_EQ(numbersOf("Source", "Pad") & 0x7F, kPlayed);
        QFile exported(dir.filePath(QStringLiteral("Source.ppf")));
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        const QByteArray doubled = TestSupport::withBlobRepeated(exported.readAll(), "Pad");
        ASSERT_FALSE(doubled.isEmpty());
        write(dir.filePath(QStringLiteral("Doubled.ppf")), doubled);
        shell("cp -a '" + profile() + "' '" + saved() + "'");
        before = filesUnder(packsFolder());
    }

    static constexpr int kPlayed = 0;

    QString saved() const { return dir.filePath(QStringLiteral("saved")); }
    QString packsFolder() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }
    QString temporaryFolder() const { return dir.filePath(QStringLiteral("tmp")); }
    static void shell(const QString &command) { ASSERT_EQ(0, std::system(command.toUtf8().constData())); }
    void restore() { shell("rm -rf '" + profile() + "' && cp -a '" + saved() + "' '" + profile() + "'"); }

    // The folder of the pack of that title (its own row in its index);
    // empty when there is none.
    QString packFolder(const QString &title) const
    {
        const QDir packs(packsFolder());
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile index(QDir(packs.filePath(pack)).filePath(QStringLiteral(".index")));
            if (!index.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : index.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.size() > 1 && QString::fromUtf8(fields[0]) == pack && QString::fromUtf8(fields[1]) == title)
                    return packs.filePath(pack);
            }
        }
        return QString();
    }

    // The pack's items by title: the file of each row of its index.
    std::map<QString, QString> itemsOf(const QString &folder) const
    {
        std::map<QString, QString> items;
        QFile index(QDir(folder).filePath(QStringLiteral(".index")));
        if (!index.open(QIODevice::ReadOnly))
            return items;
        for (const QByteArray &line : index.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > 2 && !fields[2].isEmpty())
                items[QString::fromUtf8(fields[1])] = QDir(folder).filePath(QString::fromUtf8(fields[0]));
        }
        return items;
    }

    // The bank-select MSB, LSB and program number of the pack's voice of
    // that title, as the converter reads them (MSB x 65536 + LSB x 256 +
    // program); -1 when there is none.
    int numbersOf(const QString &pack, const QString &voice)
    {
        const std::map<QString, QString> items = itemsOf(packFolder(pack));
        const auto found = items.find(voice);
        if (found == items.end()) {
            ADD_FAILURE() << "no voice " << voice.toStdString() << " in the pack " << pack.toStdString();
            return -1;
        }
        const QString answer = convert({QStringLiteral("/mlp"), found->second});
        if (!answer.startsWith(QStringLiteral("result="))) {
            ADD_FAILURE() << "the converter read no voice from " << found->second.toStdString() << ": "
                          << answer.toStdString();
            return -1;
        }
        return answer.mid(7).toInt();
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The packs folder as it was before, byte for byte.
    void expectAsBefore(const std::string &when)
    {
        const std::map<QString, QByteArray> after = filesUnder(packsFolder());
        EXPECT_TRUE(after == before) << when << ": " << ConsoleTest::changedFiles(before, after).toStdString();
    }

    // No file a write left aside: in each pack folder only the item files
    // its index names and the folder's own tables; nothing in the
    // temporary folder.
    void expectNothingAside(const std::string &when)
    {
        static const std::set<QString> tables{QStringLiteral(".index"), QStringLiteral(".catalog"),
                                              QStringLiteral(".catalog-refresh"), QStringLiteral(".serial")};
        const QDir packs(packsFolder());
        for (const QString &name : packs.entryList(QDir::Files | QDir::Hidden | QDir::System))
            EXPECT_TRUE(tables.count(name) != 0 || !name.startsWith(QLatin1Char('.')))
                << when << ": " << name.toStdString() << " beside the packs";
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QDir folder(packs.filePath(pack));
            std::set<QString> named;
            for (const auto &item : itemsOf(folder.path()))
                named.insert(QFileInfo(item.second).fileName());
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
                EXPECT_TRUE(tables.count(name) != 0 || named.count(name) != 0)
                    << when << ": " << name.toStdString() << " in a pack's folder is no item of it";
        }
        EXPECT_EQ(QDir(temporaryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList())
            << when << ": in the temporary folder";
    }

    // A done import: every item of the file stored whole; each follower
    // plays the moved voice's new number, or is named kept as it came.
    void expectStored(const Import &c, const QStringList &printed, const std::string &when)
    {
        const std::map<QString, QString> items = itemsOf(packFolder(QString::fromLatin1(c.pack)));
        int moved = -1;
        int lsb = -1;
        for (const char *voice : c.voices) {
            if (!voice)
                continue;
            const int numbers = numbersOf(QString::fromLatin1(c.pack), QString::fromLatin1(voice));
            EXPECT_GE(numbers, 0) << when << ": " << voice << " is stored";
            if (numbers < 0 || (numbers & 0x7F) == kPlayed)
                continue;
            EXPECT_EQ(moved, -1) << when << ": one voice moves";
            moved = numbers & 0x7F;
            lsb = (numbers >> 8) & 0x7F;
        }
        EXPECT_GE(moved, 0) << when << ": a voice moved";
        for (const auto &entry : c.followers) {
            const char *follower = entry[0];
            const QString title = QString::fromLatin1(follower);
            const auto found = items.find(title);
            ASSERT_NE(found, items.end()) << when << ": " << follower << " is stored";
            const QByteArray stored = bytesOf(found->second);
            const bool kept = printed.contains(QStringLiteral("warning:") +
                                               QString::fromLatin1(c.command).section(QLatin1Char(' '), 0, 0) +
                                               QLatin1Char(' ') + QLatin1String(kUnmoved) + title +
                                               QLatin1String(entry[1]));
            if (kept)
                EXPECT_EQ(stored, userBankMidi(kPlayed, lsb)) << when << ": " << follower << " kept as it came";
            else
                EXPECT_EQ(stored, userBankMidi(moved, lsb)) << when << ": " << follower << " follows the moved voice";
        }
    }

    // What a run printed and its status.
    struct Run {
        QStringList printed;
        int status = -1;
        // The new names the full disk refused ("rename PATH", ...).
        QStringList refused;
    };

    Run runWith(const QByteArray &script)
    {
        const ProgramRun program = runProgram(script, 120000);
        extraEnvironment.clear();
        EXPECT_TRUE(program.finished);
        return Run{afterVersionLine(program.out), program.status, QStringList()};
    }

    // A run on the saved profile whose `folder` (the packs folder, or the
    // temporary one) takes `room` bytes (any number when negative), shared
    // by the program and the converter runs; `writes` gets the bytes taken
    // after each write.
    Run runWithRoom(const QString &folder, const QByteArray &script, qint64 room, bool namesFull,
                    std::vector<qint64> *writes = nullptr)
    {
        restore();
        const QString report = dir.filePath(QStringLiteral("writes.txt"));
        const QString ledger = dir.filePath(QStringLiteral("ledger"));
        const QString refused = dir.filePath(QStringLiteral("refused.txt"));
        QFile::remove(report);
        QFile::remove(ledger);
        QFile::remove(refused);
        extraEnvironment.clear();
        TestSupport::preloadFullDisk(extraEnvironment, QStringLiteral(FULL_DISK_PRELOAD), folder, report, room,
                                     ledger, namesFull, refused);
        Run run = runWith(script);
        run.refused = TestSupport::refusedNames(refused);
        if (writes)
            *writes = TestSupport::reportedWrites(report);
        return run;
    }

    // A run on the saved profile with the step `refuseAt` of each process
    // refused (none when 0); `steps` gets how many steps were made.
    Run runRefusing(const QByteArray &script, int refuseAt, int *steps = nullptr)
    {
        restore();
        const QString report = dir.filePath(QStringLiteral("steps.txt"));
        QFile::remove(report);
        extraEnvironment.clear();
        TestSupport::preloadKillAtStep(extraEnvironment, QStringLiteral(KILL_AT_STEP_PRELOAD), packsFolder(), report,
                                       0, refuseAt);
        const Run run = runWith(script);
        if (steps)
            *steps = bytesOf(report).count('\n');
        return run;
    }

    // The end a run met: done with everything stored, or failed as it
    // should and the packs folder as it stood: right after the run or, with
    // `reopened`, once the program opened the library again (with
    // `reopenedWhenDone`, a done import's folders too are looked at once
    // the library was opened again). Answers whether it failed.
    bool expectDoneOrAsBefore(const Import &c, const Run &run, const QString &failure, const std::string &when,
                              bool reopened, bool reopenedWhenDone = false)
    {
        const std::string all = run.printed.join('\n').toStdString();
        const QString command = QString::fromLatin1(c.command);
        const QString name = command.section(QLatin1Char(' '), 0, 0);
        EXPECT_FALSE(run.printed.isEmpty()) << when;
        if (run.printed.isEmpty())
            return false;
        if (run.printed.last() == QLatin1String(c.done)) {
            EXPECT_EQ(run.status, 0) << when;
            if (reopenedWhenDone)
                runToEnd(c.reopen);
            expectStored(c, run.printed, when + "\n" + all);
            expectNothingAside(when);
            return false;
        }
        EXPECT_TRUE(failure.isEmpty() ? run.printed.last().startsWith(QStringLiteral("failed:") + command + ": ")
                                      : run.printed.last() == failure)
            << when << "\n" << all;
        EXPECT_EQ(run.status, 1) << when << ": a batch with a failed command ends with status 1";
        EXPECT_TRUE(run.printed.filter(QStringLiteral("done:") + name).isEmpty()) << when << "\n" << all;
        if (reopened)
            runToEnd(c.reopen);
        expectAsBefore(when);
        expectNothingAside(when);
        return true;
    }

    // With room enough the import is done and the followers play the moved
    // voice's number; with the disk full from the first byte, at the end of
    // each write and halfway through each, whether new names can still be
    // made or not, it is done all the same or fails with the disk's reason.
    // In the packs folder, the new names refused are files made and files
    // renamed onto a name not there yet (a stored item's, the converter's
    // rewrite's), among others.
    // With `full` the temporary folder, the packs folder has room: nothing
    // the import stores is kept as if its bytes were at fault. Without
    // `diskReason`, a failure may give another reason than the disk's (see
    // the last test).
    void expectDoneOrRefusedByTheDisk(const Import &c, bool reopened, const QString &full = QString(),
                                      bool diskReason = true)
    {
        const QString folder = full.isEmpty() ? packsFolder() : full;
        const QByteArray script(c.script);
        const QString failure = QStringLiteral("failed:") + QString::fromLatin1(c.command) + QStringLiteral(": ") +
                                QLatin1String(kNoSpace) +
                                QLatin1String(full.isEmpty() ? kOnTheLibrary : kInTheTemporaryFolder);
        std::vector<qint64> writes;
        const Run whole = runWithRoom(folder, script, -1, false, &writes);
        ASSERT_FALSE(whole.printed.isEmpty()) << c.what;
        ASSERT_EQ(whole.printed.last().toStdString(), c.done) << c.what << "\n" << whole.printed.join('\n').toStdString();
        ASSERT_FALSE(whole.printed.join('\n').contains(QLatin1String(kUnmoved))) << c.what;
        expectStored(c, whole.printed, c.what);
        ASSERT_GE(writes.size(), 3u) << c.what;

        std::set<qint64> moments{0};
        qint64 last = 0;
        for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
            moments.insert(writes[i]);
            moments.insert((last + writes[i]) / 2);
            last = writes[i];
        }
        moments.insert((last + writes.back()) / 2);
        int failures = 0;
        std::set<QString> refusedBy;
        for (const bool namesFull : {false, true})
            for (const qint64 room : moments) {
                const std::string when = std::string(c.what) + ", full after " + std::to_string(room) + " of " +
                                         std::to_string(writes.back()) + " bytes" +
                                         (namesFull ? ", no new name either" : "");
                const Run run = runWithRoom(folder, script, room, namesFull);
                EXPECT_TRUE(namesFull || run.refused.isEmpty()) << when;
                for (const QString &name : run.refused)
                    refusedBy.insert(name.section(QLatin1Char(' '), 0, 0));
                failures += expectDoneOrAsBefore(c, run, diskReason ? failure : QString(), when, reopened) ? 1 : 0;
                if (folder != packsFolder()) {
                    EXPECT_FALSE(run.printed.join('\n').contains(QLatin1String(kUnmoved)))
                        << when << ": the list of the moves was refused, not the item\n"
                        << run.printed.join('\n').toStdString();
                }
            }
        EXPECT_GT(failures, 0) << c.what;
        if (folder == packsFolder()) {
            for (const char *made : {"open", "rename"})
                EXPECT_EQ(refusedBy.count(QLatin1String(made)), 1u) << c.what << ": no " << made << " was refused";
        }
    }

    // Each step refused in turn (in the program and in each converter run
    // it starts): done, or failed and the packs folder as it stood. With
    // `reopened`, the folders are looked at once the program opened the
    // library again, whatever the end: a removal refused leaves the kept
    // names of a change (made or put back) for that opening to take away.
    void expectDoneOrRefusedAtEachStep(const Import &c, bool reopened)
    {
        const QByteArray script(c.script);
        int steps = 0;
        const Run whole = runRefusing(script, 0, &steps);
        ASSERT_FALSE(whole.printed.isEmpty()) << c.what;
        ASSERT_EQ(whole.printed.last().toStdString(), c.done) << c.what << "\n" << whole.printed.join('\n').toStdString();
        ASSERT_GT(steps, 2) << c.what;
        for (int at = 1; at <= steps; ++at) {
            const std::string when = std::string(c.what) + ", step " + std::to_string(at) + " of " +
                                     std::to_string(steps) + " refused";
            expectDoneOrAsBefore(c, runRefusing(script, at), QString(), when, reopened, reopened);
        }
    }

    std::map<QString, QByteArray> before;
};

constexpr int ImportRewriteOnFullDisk::kPlayed;

} // namespace

// What a failed import into a pack leaves the next opening of the library
// to take away (see the last test) is let pass here: the library as that
// opening leaves it is the one before, byte for byte.
TEST_F(ImportRewriteOnFullDisk, IntoAPackTheImportIsDoneWithItsRewritesOrFailsOnTheFullDisk)
{
    expectDoneOrRefusedByTheDisk(kIntoThePack, true);
}

// The temporary folder fills instead, where the pack file is made ready
// and the converter's list of the moves is written: a list the disk refused
// fails the import with its reason (the style and the song are not kept as
// if their bytes were at fault).
TEST_F(ImportRewriteOnFullDisk, IntoAPackTheImportIsDoneOrFailsWhenTheTemporaryFolderFills)
{
    expectDoneOrRefusedByTheDisk(kIntoThePack, true, temporaryFolder(), false);
}

TEST_F(ImportRewriteOnFullDisk, IntoAPackEachStepRefusedIsDoneOrFailsAndLeavesTheLibrary)
{
    expectDoneOrRefusedAtEachStep(kIntoThePack, false);
}

// A new pack whose import was committed, but whose unique name or whose
// bank-select LSB in the library's bank map the disk then refused, is no
// pack made: the import fails with the disk's reason and the pack goes,
// rather than staying under its old name beside the pack that has it, or in
// no list the program shows.
TEST_F(ImportRewriteOnFullDisk, AsANewPackTheImportIsDoneWithItsRewritesOrFailsOnTheFullDisk)
{
    expectDoneOrRefusedByTheDisk(kAsANewPack, true);
}

// The new pack is made under a kept point of the list of packs (its journal
// beside the packs): each step refused, the import is done with its pack
// named and given its bank, or fails and the pack goes whole.
TEST_F(ImportRewriteOnFullDisk, AsANewPackEachStepRefusedIsDoneOrFailsAndLeavesTheLibrary)
{
    expectDoneOrRefusedAtEachStep(kAsANewPack, true);
}

// A new pack's import that fails on a full disk once the pack was listed
// leaves no pack behind, at once: taking its row out of the list of packs
// again would take room the disk does not have, and the list as it stood
// before the import is put back instead, the pack's folder going whole.
TEST_F(ImportRewriteOnFullDisk, AsANewPackAFailedImportLeavesNoPackBehind)
{
    expectDoneOrRefusedByTheDisk(kAsANewPack, false);
}

// A failed import into a pack leaves no mark that has the next opening
// bring the pack's order into line (".catalog-refresh", which the import
// set when it stored its first item): the pack stands as it stood.
TEST_F(ImportRewriteOnFullDisk, IntoAPackAFailedImportLeavesNoRefreshMark)
{
    expectDoneOrRefusedByTheDisk(kIntoThePack, false);
}

// A full temporary folder, where the pack file is made ready, fails an
// import into a pack with the disk's reason: when the converter's write of
// it is cut short, and when the folder for it cannot be made as the disk
// takes no new name.
TEST_F(ImportRewriteOnFullDisk, IntoAPackAFullTemporaryFolderSaysWhy)
{
    expectDoneOrRefusedByTheDisk(kIntoThePack, true, temporaryFolder());
}

// The same as a new pack: a full temporary folder fails the import with the
// disk's reason, and no pack is left behind.
TEST_F(ImportRewriteOnFullDisk, AsANewPackAFullTemporaryFolderSaysWhy)
{
    expectDoneOrRefusedByTheDisk(kAsANewPack, false, temporaryFolder());
}
