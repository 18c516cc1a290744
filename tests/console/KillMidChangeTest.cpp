// The program killed (SIGKILL) at every step of a change to the library,
// through the program itself: a library preloaded into it
// (tests/kill-at/KillAtStepPreload.cpp) kills it right before its n-th
// rename, hard link or removal under the library's folder, for each n the
// change takes. Whatever the step, the next run of the program shows every
// item as it was before the change or as it is after it, never a mix: an
// edited voice saved keeps its old bytes and its old row, or has its new
// bytes and its new row; an item cut from one pack and pasted into another
// is in the one pack or in the other, never in both nor in neither; a new
// pack is listed with its bank, or not made at all. What the killed run
// left to act on is gone once the library was opened again. The same
// library refuses a step instead (a link a file system without hard links
// refuses): a change that cannot keep what it would put back is not made,
// and says so.

#include "support/FileBytes.h"
#include "support/ProgramScript.h"
#include "kill-at/KillAtEnvironment.h"

#include "database/LocalStorage.h"
#include "database/Manipulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using ConsoleTest::filesUnder;

class KillMidChange : public ConsoleTest::ProgramScript {
protected:
    QString packsFolder() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }
    QString saved() const { return dir.filePath(QStringLiteral("saved")); }

    void saveProfile() { copyProfile(saved()); }
    void restoreProfile() { useProfile(saved()); }
    void copyProfile(const QString &to) { shell("rm -rf '" + to + "' && cp -a '" + profile() + "' '" + to + "'"); }
    void useProfile(const QString &from) { shell("rm -rf '" + profile() + "' && cp -a '" + from + "' '" + profile() + "'"); }
    static void shell(const QString &command) { ASSERT_EQ(0, std::system(command.toUtf8().constData())); }

    // One step of the change: what it did ("rename", "link", "unlink") and
    // to which path.
    struct Step {
        QString what;
        QString path;
    };

    // Runs the script on the saved profile with the kill preloaded: before
    // step `killAt` (none when 0). Answers whether the program was killed;
    // `steps`, when given, gets the steps it made. With `refuseAt`, that
    // step is refused (not made, as a file system without hard links
    // refuses a link) and the program goes on; `output` gets what it
    // printed.
    bool runKilledAt(const QByteArray &script, int killAt, std::vector<Step> *steps = nullptr, int refuseAt = 0,
                     QString *output = nullptr)
    {
        restoreProfile();
        const QString report = dir.filePath(QStringLiteral("steps.txt"));
        QFile::remove(report);
        extraEnvironment.clear();
        TestSupport::preloadKillAtStep(extraEnvironment, QStringLiteral(KILL_AT_STEP_PRELOAD), packsFolder(), report,
                                       killAt, refuseAt);
        QProcess program;
        startProgram(program, script);
        EXPECT_TRUE(program.waitForFinished(120000));
        extraEnvironment.clear();
        const bool killed = program.exitStatus() == QProcess::CrashExit;
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        if (output) {
            *output = printed;
        } else if (!killed) {
            EXPECT_EQ(program.exitCode(), 0) << printed.toStdString();
        }
        if (steps)
            for (const QString &line : TestSupport::reportedSteps(report))
                steps->push_back(Step{line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1)});
        return killed;
    }

    // The position of the first step after `from` that renames a file onto
    // `path`; -1 for none.
    static int renameOnto(const std::vector<Step> &steps, const QString &path, int from = 0)
    {
        for (int i = from; i < int(steps.size()); ++i)
            if (steps[i].what == QLatin1String("rename") && steps[i].path == path)
                return i;
        return -1;
    }

    static QString describe(const Step &step) { return step.what + QLatin1Char(' ') + step.path; }

    // The steps that link a kept name from the first one to the next rename:
    // those of the restore point a change makes before it writes anything.
    static std::vector<int> keepingSteps(const std::vector<Step> &steps)
    {
        std::vector<int> keeping;
        for (int i = 0; i < int(steps.size()); ++i) {
            if (!keeping.empty() && steps[i].what == QLatin1String("rename"))
                break;
            if (steps[i].what == QLatin1String("link") &&
                QFileInfo(steps[i].path).fileName().startsWith(QLatin1String(".kept.")))
                keeping.push_back(i + 1);
        }
        return keeping;
    }

    // The library's packs as the console lists them: name and LSB, by row.
    QString packsShown()
    {
        QStringList shown;
        for (const QString &line : runToEnd("root-view\nexit\n"))
            if (line.startsWith(QLatin1Char('#')))
                shown << line.section(QLatin1Char('\t'), 0, 2);
        return shown.join(QStringLiteral(" | "));
    }

    // Every folder under the library's folder holds a pack it lists.
    void expectNoFolderUnlisted(const std::string &when)
    {
        Database::PacksStorage store(packsFolder().toStdString());
        const std::vector<Database::KeyType> listed = Database::Manipulator::ToChilds(store)("");
        for (const QString &name : QDir(packsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            EXPECT_NE(std::find(listed.begin(), listed.end(), name.toStdString()), listed.end())
                << name.toStdString() << " is a folder of no pack, " << when;
    }

    // Nothing under the library's folder that a change left to act on.
    void expectNothingToActOn(const std::string &when)
    {
        for (const auto &file : filesUnder(packsFolder())) {
            const QString name = QFileInfo(file.first).fileName();
            EXPECT_FALSE(name.startsWith(QLatin1String(".change.")) || name.startsWith(QLatin1String(".kept.")) ||
                         name.startsWith(QLatin1String(".pending.")))
                << file.first.toStdString() << " " << when;
        }
    }

    // The pack's key and folder, by its title.
    QString packFolder(const std::string &title)
    {
        Database::PacksStorage store(packsFolder().toStdString());
        for (const Database::KeyType &pack : Database::Manipulator::ToChilds(store)(""))
            if (Database::Manipulator::ToTag(store)(pack).title == title)
                return QDir(packsFolder()).filePath(QString::fromStdString(pack));
        return QString();
    }

    // The stored row of the pack's item of that title.
    Database::Tag rowOf(const std::string &pack, const std::string &title, Database::KeyType *key = nullptr)
    {
        Database::PacksStorage store(packsFolder().toStdString());
        for (const Database::KeyType &packKey : Database::Manipulator::ToChilds(store)(""))
            if (Database::Manipulator::ToTag(store)(packKey).title == pack)
                for (const Database::KeyType &item : Database::Manipulator::ToChilds(store)(packKey)) {
                    const Database::Tag tag = Database::Manipulator::ToTag(store)(item);
                    if (tag.title == title) {
                        if (key)
                            *key = item;
                        return tag;
                    }
                }
        return Database::Tag();
    }

    // The line the voice's first parameter (its volume) shows.
    QString firstParameter()
    {
        const QStringList printed = runToEnd("pack-open OLD\nvoice-open First\nvoice-parameter #0\nexit\n");
        for (const QString &line : printed)
            if (line.startsWith(QStringLiteral("Volume=")))
                return line;
        ADD_FAILURE() << "no parameter shown:\n" << printed.join('\n').toStdString();
        return QString();
    }
};

// A date no run of the program writes: the row the voice had before its save.
const char kStoredDate[] = "2001-02-03T04:05:06";

} // namespace

// How the voice's row is typed before it is saved.
struct SavedVoice {
    const char *what;
    // The type text its row is given first; empty: the one it was made with.
    const char *type;
};

const SavedVoice kSavedVoices[] = {
    {"a voice typed with its keywords", ""},
    // The save types it with its keywords: its row is written a second time
    // once the content is in.
    {"a voice typed \"uvf\" alone", "uvf"},
};

// The save of an edited voice replaces its content under its name and then
// writes its row (its date and the pack's, for a voice typed "uvf" alone its
// keywords as well) into the pack's index. Killed before the content moved,
// between the content and the index, or after the index, the next run shows
// the voice's old bytes with its old row or its new bytes with its new row.
// Each step refused instead, the save said made is made and the save that
// failed left the voice as it was, with nothing of the change left over.
TEST_F(KillMidChange, AVoiceSavedIsAsItWasOrAsSavedWhereverTheProgramStopped)
{
    runToEnd("root-new-pack OLD\npack-open OLD\npack-create-voice First\nexit\n");
    Database::KeyType item;
    ASSERT_TRUE(rowOf("OLD", "First", &item)) << "the voice was made";
    const QString made = dir.filePath(QStringLiteral("made"));
    copyProfile(made);

    for (const SavedVoice &c : kSavedVoices) {
        useProfile(made);
        {
            Database::PacksStorage store(packsFolder().toStdString());
            const std::shared_ptr<Database::IBlob> blob = store.query(item);
            ASSERT_TRUE(blob);
            Database::Tag tag;
            blob->tag(&tag);
            tag.modified = kStoredDate;
            if (*c.type != '\0')
                tag.type = c.type;
            blob->setTag(tag);
            store.commit();
        }
        const Database::Tag stored = rowOf("OLD", "First");
        ASSERT_EQ(stored.modified, kStoredDate) << c.what;
        const QString before = firstParameter();
        saveProfile();

        const QByteArray script = "pack-open OLD\nvoice-open First\nvoice-parameter #0 +5\nvoice-save\nexit\n";
        std::vector<Step> steps;
        ASSERT_FALSE(runKilledAt(script, 0, &steps)) << c.what;
        const QString after = firstParameter();
        ASSERT_NE(after, before) << c.what << ": the edit changed the voice's bytes";
        const Database::Tag saved = rowOf("OLD", "First");
        ASSERT_NE(saved.modified, kStoredDate) << c.what << ": the save wrote the voice's row";
        if (*c.type != '\0') {
            ASSERT_TRUE(saved.type.size() > 4 && saved.type.compare(0, 4, "uvf.") == 0)
                << c.what << ": the save typed the voice with its keywords, not " << saved.type;
        }

        // The steps the judgement needs were made: the content onto its
        // name, then the index.
        const QString content = QDir(packsFolder()).filePath(QString::fromStdString(item));
        const QString index = QDir(QFileInfo(content).path()).filePath(QStringLiteral(".index"));
        const int contentMoved = renameOnto(steps, content);
        ASSERT_GE(contentMoved, 0) << c.what << ": the save renamed its content onto " << content.toStdString();
        ASSERT_GE(renameOnto(steps, index, contentMoved + 1), 0) << c.what << ": the save wrote the index after its content";

        // Killed once the change was made, the next run shows it made.
        bool sawBefore = false;
        bool sawAfter = false;
        for (int at = 1; at <= int(steps.size()); ++at) {
            const std::string when = std::string(c.what) + ", killed before step " + std::to_string(at) + " (" +
                                     describe(steps[at - 1]).toStdString() + ")";
            ASSERT_TRUE(runKilledAt(script, at)) << when;
            const QStringList listed = runToEnd("pack-open OLD\npack-view\nexit\n");
            EXPECT_EQ(rowNames(listed), QStringList{QStringLiteral("First")}) << when;
            const QString shown = firstParameter();
            const Database::Tag row = rowOf("OLD", "First");
            if (shown == before) {
                sawBefore = true;
                EXPECT_EQ(row.modified, kStoredDate) << when << ": the old bytes under a new row";
                EXPECT_EQ(row.type, stored.type) << when << ": the old bytes under a new type";
            } else {
                sawAfter = true;
                EXPECT_EQ(shown, after) << when;
                EXPECT_NE(row.modified, kStoredDate) << when << ": the new bytes under the old row";
                EXPECT_EQ(row.type, saved.type) << when << ": the new bytes under the old type";
            }
            expectNothingToActOn(when);

            // The same step refused instead (the program goes on): the save
            // that says it was made is made, one that failed left the voice
            // as it was.
            const std::string refused = std::string(c.what) + ", step " + std::to_string(at) + " (" +
                                        describe(steps[at - 1]).toStdString() + ") refused";
            QString printed;
            ASSERT_FALSE(runKilledAt(script, 0, nullptr, at, &printed)) << refused;
            const bool done = printed.contains(QStringLiteral("\ndone:voice-save"));
            EXPECT_TRUE(done || printed.contains(QStringLiteral("\nfailed:voice-save "))) << refused << ":\n"
                                                                                          << printed.toStdString();
            const QString refusedShown = firstParameter();
            const Database::Tag refusedRow = rowOf("OLD", "First");
            if (done) {
                EXPECT_EQ(refusedShown, after) << refused;
                EXPECT_EQ(refusedRow.type, saved.type) << refused;
                EXPECT_NE(refusedRow.modified, kStoredDate) << refused;
            } else {
                EXPECT_EQ(refusedShown, before) << refused;
                EXPECT_EQ(refusedRow.type, stored.type) << refused;
                EXPECT_EQ(refusedRow.modified, kStoredDate) << refused;
            }
            expectNothingToActOn(refused);
        }
        EXPECT_TRUE(sawBefore) << c.what << ": a kill before the content moved leaves the voice as it was";
        EXPECT_TRUE(sawAfter) << c.what << ": a kill after the save was made leaves it saved";
    }
}

// A cut pasted into another pack writes the other pack's index (the item
// added), then its own (the item taken out). Killed at any step, the next
// run lists the item in its own pack or in the other, once. Each step
// refused instead, a paste said made moved the item and one that failed
// left it where it was.
TEST_F(KillMidChange, ACutPastedIntoAnotherPackIsInOnePackWhereverTheProgramStopped)
{
    runToEnd("root-new-pack Demo\nroot-new-pack Other\npack-open Demo\npack-create-voice Keep\n"
             "pack-create-voice Lead\npack-open Other\nexit\n");
    const QString view = "pack-open Demo\npack-view\npack-open Other\npack-view\nexit\n";
    const auto library = [this, &view] {
        const QStringList printed = runToEnd(view.toUtf8());
        // The rows of each pack, after the line that opened it.
        QString text;
        for (const QString &line : printed) {
            if (line.startsWith(QStringLiteral("done:pack-open ")))
                text += (text.isEmpty() ? "" : " | ") + line.mid(15) + QLatin1Char(':');
            else if (line.startsWith(QLatin1Char('#')))
                text += QLatin1Char(' ') + line.section(QLatin1Char('\t'), 1, 1);
        }
        return text.toStdString();
    };
    const std::string before = library();
    ASSERT_EQ(before, "Demo: Keep Lead | Other:");
    const QString demoIndex = QDir(packFolder("Demo")).filePath(QStringLiteral(".index"));
    const QString otherIndex = QDir(packFolder("Other")).filePath(QStringLiteral(".index"));
    saveProfile();

    const QByteArray script = "pack-open Demo\npack-cut Lead\npack-open Other\npack-paste\nexit\n";
    std::vector<Step> steps;
    ASSERT_FALSE(runKilledAt(script, 0, &steps));
    const std::string after = library();
    ASSERT_EQ(after, "Demo: Keep | Other: Lead");
    const int pasted = renameOnto(steps, otherIndex);
    ASSERT_GE(pasted, 0) << "the paste wrote the other pack's index";
    ASSERT_GE(renameOnto(steps, demoIndex, pasted + 1), 0) << "and then its own";

    bool sawBefore = false;
    bool sawAfter = false;
    for (int at = 1; at <= int(steps.size()); ++at) {
        const std::string when = "killed before step " + std::to_string(at) + " (" +
                                 describe(steps[at - 1]).toStdString() + ")";
        ASSERT_TRUE(runKilledAt(script, at)) << when;
        const std::string shown = library();
        EXPECT_TRUE(shown == before || shown == after) << when << ": " << shown;
        sawBefore = sawBefore || shown == before;
        sawAfter = sawAfter || shown == after;
        if (shown == after) {
            // The item moved whole: its voice opens where it went.
            const QStringList opened = runToEnd("pack-open Other\nvoice-open Lead\nexit\n");
            EXPECT_TRUE(opened.join('\n').contains(QStringLiteral("done:voice-open"))) << when;
        }
        expectNothingToActOn(when);

        // The same step refused instead (the program goes on): a paste said
        // made moved the item, one that failed left it where it was.
        const std::string refused =
            "step " + std::to_string(at) + " (" + describe(steps[at - 1]).toStdString() + ") refused";
        QString printed;
        ASSERT_FALSE(runKilledAt(script, 0, nullptr, at, &printed)) << refused;
        const bool done = printed.contains(QStringLiteral("\ndone:pack-paste"));
        EXPECT_TRUE(done || printed.contains(QStringLiteral("\nfailed:pack-paste "))) << refused << ":\n"
                                                                                      << printed.toStdString();
        EXPECT_EQ(library(), done ? after : before) << refused << ":\n" << printed.toStdString();
        expectNothingToActOn(refused);
    }
    EXPECT_TRUE(sawBefore) << "a kill before the paste wrote anything leaves the item where it was";
    EXPECT_TRUE(sawAfter) << "a kill after the paste was made leaves it moved";
}

// A change that could go back whole keeps what it may replace first (second
// links: its restore point): a cut pasted from another pack both packs'
// files and the item's content, a new pack the list of packs and the bank
// map, a voice stored under the bare "uvf" type its pack's files and its
// content. Where any of them cannot be kept (a file system without hard
// links refuses the link), the change is not made and the console says so,
// rather than making it unprotected; the library stays byte for byte.
TEST_F(KillMidChange, AChangeWhoseFilesCannotBeKeptIsNotMadeAndSaysSo)
{
    const QString empty = dir.filePath(QStringLiteral("empty"));
    runToEnd("exit\n");
    copyProfile(empty);
    const auto rows = [this](const QByteArray &script) {
        return runToEnd(script).filter(QRegularExpression(QStringLiteral("^#"))).join('\n');
    };
    struct Refused {
        const char *what;
        // Makes the library the change starts from.
        std::function<void()> make;
        QByteArray script;
        // What the user sees of the items the change touches.
        std::function<QString()> shown;
        // The final line that says why.
        QString failure;
    };
    const Refused cases[] = {
        {"a cut pasted into another pack",
         [this] {
             runToEnd("root-new-pack Demo\nroot-new-pack Other\npack-open Demo\npack-create-voice Keep\n"
                      "pack-create-voice Lead\npack-open Other\nexit\n");
         },
         "pack-open Demo\npack-cut Lead\npack-open Other\npack-paste\nexit\n",
         [&rows] { return rows("pack-open Demo\npack-view\npack-open Other\npack-view\nexit\n"); },
         QStringLiteral("failed:pack-paste nothing was pasted (Lead could not be moved: its pack and this one could "
                        "not be kept to put them back should the move stop half-way)")},
        {"a new pack", [this] { runToEnd("root-new-pack OLD\nexit\n"); }, "root-new-pack NEW\nexit\n",
         [this] { return packsShown(); }, QStringLiteral("failed:root-new-pack the pack could not be made")},
        {"a voice typed \"uvf\" alone saved",
         [this] {
             runToEnd("root-new-pack OLD\npack-open OLD\npack-create-voice First\nexit\n");
             Database::KeyType item;
             ASSERT_TRUE(rowOf("OLD", "First", &item));
             Database::PacksStorage store(packsFolder().toStdString());
             const std::shared_ptr<Database::IBlob> blob = store.query(item);
             ASSERT_TRUE(blob);
             Database::Tag tag;
             blob->tag(&tag);
             tag.type = "uvf";
             blob->setTag(tag);
             store.commit();
         },
         "pack-open OLD\nvoice-open First\nvoice-parameter #0 +5\nvoice-save\nexit\n",
         [this] { return firstParameter() + QLatin1Char(' ') + QString::fromStdString(rowOf("OLD", "First").type); },
         QStringLiteral("failed:voice-save the voice could not be written to its pack")},
    };
    for (const Refused &c : cases) {
        useProfile(empty);
        c.make();
        const QString before = c.shown();
        const auto filesBefore = filesUnder(packsFolder());
        saveProfile();

        std::vector<Step> steps;
        ASSERT_FALSE(runKilledAt(c.script, 0, &steps)) << c.what;
        ASSERT_NE(c.shown(), before) << c.what << ": the change was made";
        const std::vector<int> keeping = keepingSteps(steps);
        ASSERT_FALSE(keeping.empty()) << c.what << ": the change kept its files before it wrote anything";

        for (const int at : keeping) {
            const std::string when = std::string(c.what) + ", the link of step " + std::to_string(at) + " (" +
                                     describe(steps[at - 1]).toStdString() + ") refused";
            QString printed;
            ASSERT_FALSE(runKilledAt(c.script, 0, nullptr, at, &printed)) << when;
            EXPECT_TRUE(printed.split(QLatin1Char('\n')).contains(c.failure)) << when << ":\n" << printed.toStdString();
            EXPECT_FALSE(printed.contains(QStringLiteral("\ndone:") + c.failure.section(QLatin1Char(' '), 0, 0).mid(7)))
                << when;
            // Nothing of the change is left beside the library's files either.
            EXPECT_EQ(filesUnder(packsFolder()), filesBefore) << when;
            EXPECT_EQ(c.shown(), before) << when;
            expectNothingToActOn(when);
        }
    }
}

// The libraries a new pack is made in.
struct NewPackCase {
    const char *what;
    const char *made;
};

const NewPackCase kNewPackCases[] = {
    {"the library's first pack", ""},
    {"a pack beside another", "root-new-pack OLD\npack-open OLD\npack-create-voice First\n"},
};

// A new pack is made as its folder and index, its line in the list of packs
// and its bank in the bank map. Killed at any step, the next run lists the
// packs as they were, or with the new pack and its bank-select LSB; no
// folder of a half-made pack is left beside them. Each step refused instead,
// a pack said made is listed and one that failed is not there at all.
TEST_F(KillMidChange, ANewPackIsMadeWholeOrNotAtAllWhereverTheProgramStopped)
{
    const QString empty = dir.filePath(QStringLiteral("empty"));
    runToEnd("exit\n");
    copyProfile(empty);
    for (const NewPackCase &c : kNewPackCases) {
        useProfile(empty);
        runToEnd(QByteArray(c.made) + "exit\n");
        const QString before = packsShown();
        saveProfile();

        const QByteArray script = "root-new-pack NEW\nexit\n";
        std::vector<Step> steps;
        ASSERT_FALSE(runKilledAt(script, 0, &steps)) << c.what;
        const QString after = packsShown();
        ASSERT_TRUE(after.contains(QStringLiteral("NEW"))) << c.what << ": " << after.toStdString();
        ASSERT_NE(after, before) << c.what;
        // The list of packs is written before the bank map.
        const QString list = QDir(packsFolder()).filePath(QStringLiteral(".index"));
        const int listed = renameOnto(steps, list);
        ASSERT_GE(listed, 0) << c.what << ": the new pack was listed";
        bool bankAfter = false;
        for (int i = listed + 1; i < int(steps.size()); ++i)
            bankAfter = bankAfter || (steps[i].what == QLatin1String("rename") &&
                                      QFileInfo(steps[i].path).path() == packsFolder() && steps[i].path != list);
        ASSERT_TRUE(bankAfter) << c.what << ": the bank map was written after the list";

        bool sawBefore = false;
        bool sawAfter = false;
        for (int at = 1; at <= int(steps.size()); ++at) {
            const std::string when = std::string(c.what) + ", killed before step " + std::to_string(at) + " (" +
                                     describe(steps[at - 1]).toStdString() + ")";
            ASSERT_TRUE(runKilledAt(script, at)) << when;
            const QString shown = packsShown();
            EXPECT_TRUE(shown == before || shown == after) << when << ": " << shown.toStdString();
            sawBefore = sawBefore || shown == before;
            sawAfter = sawAfter || shown == after;
            expectNoFolderUnlisted(when);
            expectNothingToActOn(when);

            // The same step refused instead (the program goes on): a pack
            // said made is made, one that failed left the library as it was.
            const std::string refused = std::string(c.what) + ", step " + std::to_string(at) + " (" +
                                        describe(steps[at - 1]).toStdString() + ") refused";
            QString printed;
            ASSERT_FALSE(runKilledAt(script, 0, nullptr, at, &printed)) << refused;
            const bool done = printed.contains(QStringLiteral("\ndone:root-new-pack"));
            EXPECT_TRUE(done || printed.contains(QStringLiteral("\nfailed:root-new-pack "))) << refused << ":\n"
                                                                                             << printed.toStdString();
            EXPECT_EQ(packsShown(), done ? after : before) << refused;
            expectNoFolderUnlisted(refused);
            expectNothingToActOn(refused);
        }
        EXPECT_TRUE(sawBefore) << c.what << ": a kill before the pack was listed leaves the library as it was";
        EXPECT_TRUE(sawAfter) << c.what << ": a kill after the pack was made leaves it made";
    }
}
