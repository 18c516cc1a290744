// Cut, copy and paste of pack items through the program itself: the final
// line and the exit status a user meets, and what the library holds when
// it is opened again. A cut pasted back into its own pack moves the items
// to its end under their names; a cut pasted into another pack moves them
// there; a copy adds items under the next free names. An entry whose item
// has left the library since, or that a full pack or a full disk cannot
// take, is never told as pasted: the line names the reason, and an empty
// clipboard is told as such. The console keeps no clipboard between runs.

#include "support/FileBytes.h"
#include "full-disk/FullDiskEnvironment.h"
#include "support/ProgramScript.h"
#include "Wav.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ConsoleTest::filesUnder;

class ClipboardPaste : public ConsoleTest::ProgramScript {
protected:
    // Demo holds Keep, Lead (voices), Kick (a wave) and Kit (a drum kit);
    // Other (@1) is empty, and has been opened once.
    void SetUp() override
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(6000));
        const QStringList printed =
            runToEnd("root-new-pack Demo\nroot-new-pack Other\npack-open Demo\npack-create-voice Keep\n"
                     "pack-create-voice Lead\npack-import-item Kick.wav\npack-create-drum Kit 4\npack-view\n"
                     "pack-open Other\nexit\n");
        for (const QString &line : printed)
            if (line.startsWith(QLatin1Char('#')))
                keys[line.section(QLatin1Char('\t'), 1, 1)] = line.section(QLatin1Char('\t'), 2, 2);
        ASSERT_EQ(keys.size(), 4u) << printed.join('\n').toStdString();
    }

    // The script with "{Name}" replaced by the key of Demo's item of that
    // name, as it was set up.
    QByteArray withKeys(const char *script) const
    {
        QString text = QString::fromUtf8(script);
        for (const auto &key : keys)
            text.replace(QStringLiteral("{%1}").arg(key.first), key.second);
        return text.toUtf8();
    }

    // What the library's packs hold, read by a fresh run; a pack that is
    // gone is not listed.
    std::map<QString, QStringList> contents()
    {
        int status = -1;
        const QStringList printed =
            runScript("root-view\npack-open Demo\npack-view\npack-open Other\npack-view\nexit\n", 120000, &status);
        std::map<QString, QStringList> packs;
        for (const QString &line : printed)
            if (line.startsWith(QLatin1Char('#')) && line.section(QLatin1Char('\t'), 1, 1).startsWith(QLatin1Char('@')))
                packs[line.section(QLatin1Char('\t'), 2, 2)];
        QString open;
        for (const QString &line : printed) {
            if (line.startsWith(QStringLiteral("done:pack-open ")))
                open = line.mid(15);
            else if (line.startsWith(QLatin1Char('#')) && !open.isEmpty())
                packs[open] << line.section(QLatin1Char('\t'), 1, 1);
        }
        return packs;
    }

    // The same as "Demo: <names> | Other: <names>", "-" for a pack that is
    // gone.
    std::string library()
    {
        const std::map<QString, QStringList> packs = contents();
        std::string text;
        for (const char *name : {"Demo", "Other"}) {
            const auto found = packs.find(QString::fromLatin1(name));
            text += std::string(text.empty() ? "" : " | ") + name + ":" +
                    (found == packs.end() ? std::string(" -")
                                          : (found->second.isEmpty() ? std::string()
                                                                     : " " + found->second.join(' ').toStdString()));
        }
        return text;
    }

    std::map<QString, QString> keys;
};

struct Case {
    const char *what;
    // A run made before, whose clipboard the program does not keep.
    const char *earlier;
    // The lines up to the last, which is the one judged.
    const char *script;
    const char *finalLine;
    int status;
    const char *library;
};

const char kUnchanged[] = "Demo: Keep Lead Kick Kit | Other:";

const Case kCases[] = {
    {"a cut pasted into its own pack, by name", "", "pack-open Demo\npack-cut Lead\npack-paste",
     "done:pack-paste Lead", 0, "Demo: Keep Kick Kit Lead | Other:"},
    {"a cut pasted into its own pack, by row", "", "pack-open Demo\npack-cut #1\npack-paste", "done:pack-paste Lead",
     0, "Demo: Keep Kick Kit Lead | Other:"},
    {"a cut pasted into its own pack, by key", "", "pack-open Demo\npack-cut {Lead}\npack-paste",
     "done:pack-paste Lead", 0, "Demo: Keep Kick Kit Lead | Other:"},
    {"a cut of the last row pasted into its own pack stays", "", "pack-open Demo\npack-cut Kit\npack-paste",
     "done:pack-paste Kit", 0, kUnchanged},
    {"a cut pasted twice into its own pack", "", "pack-open Demo\npack-cut Lead\npack-paste\npack-paste",
     "done:pack-paste Lead", 0, "Demo: Keep Kick Kit Lead | Other:"},
    {"a cut of every kind pasted into its own pack", "", "pack-open Demo\npack-cut Lead Kick Kit Keep\npack-paste",
     "done:pack-paste Lead Kick Kit Keep", 0, "Demo: Lead Kick Kit Keep | Other:"},
    {"a cut pasted into its own pack after a rename", "",
     "pack-open Demo\npack-cut Lead\npack-edit-item-name Lead Solo\npack-paste", "done:pack-paste Solo", 0,
     "Demo: Keep Kick Kit Solo | Other:"},
    {"a cut pasted into its own pack after one of its items was deleted", "",
     "pack-open Demo\npack-cut Lead Kick\npack-delete-item Kick\npack-paste",
     "done:pack-paste Lead", 0, "Demo: Keep Kit Lead | Other:"},
    {"a cut pasted into its own pack after its item was deleted", "",
     "pack-open Demo\npack-cut Lead\npack-delete-item Lead\npack-paste",
     "failed:pack-paste nothing was pasted (Lead is no longer in the library)", 1, "Demo: Keep Kick Kit | Other:"},
    {"a copy pasted into its own pack", "", "pack-open Demo\npack-copy Lead\npack-paste",
     "done:pack-paste \"Lead 001\"", 0, "Demo: Keep Lead Kick Kit \"Lead 001\" | Other:"},
    {"a copy pasted twice into its own pack", "", "pack-open Demo\npack-copy Lead\npack-paste\npack-paste",
     "done:pack-paste \"Lead 002\"", 0, "Demo: Keep Lead Kick Kit \"Lead 001\" \"Lead 002\" | Other:"},
    {"a copy of every kind pasted into its own pack", "", "pack-open Demo\npack-copy #1 #2 #3\npack-paste",
     "done:pack-paste \"Lead 001\" \"Kick 001\" \"Kit 001\"", 0,
     "Demo: Keep Lead Kick Kit \"Lead 001\" \"Kick 001\" \"Kit 001\" | Other:"},
    {"a cut pasted into another pack", "", "pack-open Demo\npack-cut Lead\npack-open Other\npack-paste",
     "done:pack-paste Lead", 0, "Demo: Keep Kick Kit | Other: Lead"},
    {"a cut of every kind pasted into another pack, the pack opened by its LSB", "",
     "pack-open Demo\npack-cut Lead Kick Kit\npack-open @1\npack-paste", "done:pack-paste Lead Kick Kit", 0,
     "Demo: Keep | Other: Lead Kick Kit"},
    {"a cut pasted twice into another pack", "",
     "pack-open Demo\npack-cut Lead\npack-open Other\npack-paste\npack-paste",
     "failed:pack-paste nothing was pasted (Lead is no longer in the library)", 1, "Demo: Keep Kick Kit | Other: Lead"},
    {"a copy pasted twice into another pack", "", "pack-open Demo\npack-copy Lead\npack-open Other\npack-paste\npack-paste",
     "done:pack-paste \"Lead 001\"", 0, "Demo: Keep Lead Kick Kit | Other: Lead \"Lead 001\""},
    {"a copy pasted into another pack after a rename", "",
     "pack-open Demo\npack-copy Lead\npack-edit-item-name Lead Solo\npack-open Other\npack-paste",
     "done:pack-paste Solo", 0, "Demo: Keep Solo Kick Kit | Other: Solo"},
    {"a copy pasted into another pack after its item was deleted", "",
     "pack-open Demo\npack-copy Lead\npack-delete-item Lead\npack-open Other\npack-paste",
     "failed:pack-paste nothing was pasted (Lead is no longer in the library)", 1, "Demo: Keep Kick Kit | Other:"},
    {"a cut pasted into another pack after its pack was deleted", "",
     "pack-open Other\npack-open Demo\npack-cut Lead Kick\npack-open Other\nroot-delete-pack Demo\npack-paste",
     "failed:pack-paste nothing was pasted (Lead is no longer in the library; Kick is no longer in the library)", 1,
     "Demo: - | Other:"},
    {"a cut pasted into its own pack in a later run", "pack-open Demo\npack-cut Lead\nexit\n",
     "pack-open Demo\npack-paste", "failed:pack-paste nothing was pasted (the clipboard holds no items)", 1,
     kUnchanged},
    {"a copy pasted into another pack in a later run", "pack-open Demo\npack-copy Lead\nexit\n",
     "pack-open Other\npack-paste", "failed:pack-paste nothing was pasted (the clipboard holds no items)", 1,
     kUnchanged},
    {"a paste with nothing cut or copied", "", "pack-open Other\npack-paste",
     "failed:pack-paste nothing was pasted (the clipboard holds no items)", 1, kUnchanged},
};

TEST_F(ClipboardPaste, EachPasteEndsWithWhatThePackThenHoldsOrTheTrueReason)
{
    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + saved + "'").toUtf8().constData()));
    for (const Case &c : kCases) {
        ASSERT_EQ(0, std::system(("rm -rf '" + profile() + "' && cp -a '" + saved + "' '" + profile() + "'")
                                     .toUtf8()
                                     .constData()));
        if (*c.earlier != '\0')
            runToEnd(c.earlier);
        int status = -1;
        const QStringList printed = runScript(withKeys(c.script) + "\nexit\n", 120000, &status);
        ASSERT_FALSE(printed.isEmpty()) << c.what;
        EXPECT_EQ(printed.last().toStdString(), c.finalLine) << c.what << "\n" << printed.join('\n').toStdString();
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(library(), c.library) << c.what;
    }
}

// A copy of two items one of which has left the library since: the other
// arrives and the gone one is told, before the final line.
TEST_F(ClipboardPaste, AnEntryThatDidNotArriveIsToldBesideThoseThatDid)
{
    const QStringList printed = runToEnd(withKeys(
        "pack-open Demo\npack-copy Lead Kick\npack-delete-item Kick\npack-open Other\npack-paste\npack-size\nexit\n"));
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[printed.size() - 3].toStdString(), "warning:pack-paste not pasted: Kick is no longer in the library");
    EXPECT_EQ(printed[printed.size() - 2].toStdString(), "done:pack-paste Lead");
    EXPECT_EQ(printed.last().toStdString(), "1") << "the count is what the pack holds";
    EXPECT_EQ(library(), "Demo: Keep Lead Kit | Other: Lead");
}

// A pack whose program numbers of the voices' bank are all taken takes no
// pasted voice, and says why; a wave pasted with it arrives.
TEST_F(ClipboardPaste, APackWithNoFreeProgramNumberTakesNoVoiceAndSaysWhy)
{
    QByteArray fill = "root-new-pack Full\npack-open Full\n";
    for (int i = 0; i < 128; ++i)
        fill += "pack-create-voice V" + QByteArray::number(i) + "\n";
    fill += "pack-size\nexit\n";
    const QStringList filled = runToEnd(fill);
    ASSERT_EQ(filled.last().toStdString(), "128") << filled.join('\n').toStdString();

    int status = -1;
    QStringList printed =
        runScript("pack-open Full\npack-copy V7\npack-paste\nexit\n", 120000, &status);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.last().toStdString(),
              "failed:pack-paste nothing was pasted (V7 is a voice, and no program number of its bank is free in the "
              "pack)");
    EXPECT_EQ(status, 1);

    printed = runToEnd("pack-open Demo\npack-copy Lead Kick\npack-open Full\npack-paste\npack-size\nexit\n");
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[printed.size() - 3].toStdString(),
              "warning:pack-paste not pasted: Lead is a voice, and no program number of its bank is free in the pack");
    EXPECT_EQ(printed[printed.size() - 2].toStdString(), "done:pack-paste Kick");
    EXPECT_EQ(printed.last().toStdString(), "129");
    EXPECT_EQ(runToEnd("pack-open Full\npack-size\nexit\n").last().toStdString(), "129")
        << "the count is what the store holds";
}

// Runs the script with the profile's pack folder taking at most `room`
// bytes (any number when negative); `writes` takes the bytes the folder
// had taken after each write into it, in order.
struct FullRun {
    QStringList printed;
    int status = -1;
    std::vector<qint64> writes;
};

class ClipboardPasteOnFullDisk : public ClipboardPaste {
protected:
    FullRun runWithRoom(const QByteArray &script, qint64 room)
    {
        const QString report = dir.filePath(QStringLiteral("writes.txt"));
        QFile::remove(report);
        extraEnvironment.clear();
        TestSupport::preloadFullDisk(extraEnvironment, QStringLiteral(FULL_DISK_PRELOAD), packs(), report, room);
        FullRun run;
        run.printed = runScript(script, 120000, &run.status);
        extraEnvironment.clear();
        run.writes = TestSupport::reportedWrites(report);
        return run;
    }

    QString packs() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }

    void restore(const QString &saved)
    {
        ASSERT_EQ(0, std::system(("rm -rf '" + profile() + "' && cp -a '" + saved + "' '" + profile() + "'")
                                     .toUtf8()
                                     .constData()));
    }
};

// The system's reason, and the disk it met: the library's.
const char kNoSpace[] = "no space left on the device (the library's disk)";

// Whatever moment the disk fills at, a paste ends one of two ways: it
// fails with the disk's reason and the pack folder holds the same files
// with the same bytes; or its final line names exactly what the pack
// gained, as the library shows it when opened again, and the lines before
// tell with the disk's reason what did not arrive or what kept the name it
// came with. A cut pasted into another pack is a move, all or nothing: its
// items are then in that pack only, never in both. The count shown is what
// the store holds.
TEST_F(ClipboardPasteOnFullDisk, APasteFailsWithTheDisksReasonOrIsMadeAndSaysWhatItLeft)
{
    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + saved + "'").toUtf8().constData()));
    const std::map<QString, QByteArray> before = filesUnder(packs());
    ASSERT_FALSE(before.empty());
    const struct {
        const char *script;
        // The pack the paste goes to, what the library then holds, and
        // what the pack it came from holds when it went elsewhere.
        const char *target;
        const char *made;
        const char *source;
    } cases[] = {
        {"pack-open Demo\npack-cut Lead\npack-open Other\npack-paste\npack-size\nexit\n", "Other",
         "Demo: Keep Kick Kit | Other: Lead", "Keep Kick Kit"},
        {"pack-open Demo\npack-cut Lead Kick\npack-open Other\npack-paste\npack-size\nexit\n", "Other",
         "Demo: Keep Kit | Other: Lead Kick", "Keep Kit"},
        {"pack-open Demo\npack-copy Lead Kick\npack-open Other\npack-paste\npack-size\nexit\n", "Other",
         "Demo: Keep Lead Kick Kit | Other: Lead Kick", "Keep Lead Kick Kit"},
        {"pack-open Demo\npack-copy Kick\npack-paste\npack-size\nexit\n", "Demo",
         "Demo: Keep Lead Kick Kit \"Kick 001\" | Other:", nullptr},
    };
    for (const auto &c : cases) {
        restore(saved);
        const bool cut = std::string(c.script).find("pack-cut") != std::string::npos;
        const FullRun whole = runWithRoom(c.script, -1);
        ASSERT_GE(whole.printed.size(), 2) << c.script;
        ASSERT_EQ(whole.printed[whole.printed.size() - 2].left(16).toStdString(), "done:pack-paste ") << c.script;
        ASSERT_FALSE(whole.writes.empty()) << c.script;
        EXPECT_EQ(library(), c.made) << c.script;
        std::set<qint64> moments{0, whole.writes.back() / 2};
        for (std::size_t i = 0; i + 1 < whole.writes.size(); ++i)
            moments.insert(whole.writes[i]);
        int failures = 0;
        for (const qint64 room : moments) {
            restore(saved);
            const std::string when = std::string(c.script) + "full after " + std::to_string(room) + " bytes";
            const FullRun full = runWithRoom(c.script, room);
            ASSERT_GE(full.printed.size(), 2) << when;
            const std::string end = full.printed[full.printed.size() - 2].toStdString();
            const std::string count = full.printed.last().toStdString();
            const std::map<QString, QStringList> held = contents();
            const std::string shown = library();
            if (end.rfind("failed:", 0) == 0) {
                ++failures;
                EXPECT_EQ(end, std::string("failed:pack-paste the items could not be pasted: ") + kNoSpace) << when;
                EXPECT_EQ(full.status, 1) << when;
                EXPECT_TRUE(filesUnder(packs()) == before)
                    << when << ": " << ConsoleTest::changedFiles(before, filesUnder(packs())).toStdString();
                EXPECT_EQ(shown, kUnchanged) << when;
            } else {
                // Made, or made in part: the final line names what the pack
                // the paste went to gained, and each line before it that
                // belongs to the paste tells, with the disk's reason, what
                // did not arrive or kept the name it came with.
                ASSERT_EQ(end.rfind("done:pack-paste ", 0), 0u) << when << "\n" << full.printed.join('\n').toStdString();
                EXPECT_EQ(full.status, 0) << when;
                const QString target = QString::fromLatin1(c.target);
                const QString earlier = target == QLatin1String("Demo") ? QStringLiteral("Keep Lead Kick Kit ") : QString();
                ASSERT_EQ(held.count(target), 1u) << when;
                EXPECT_EQ(held.at(target).join(' ').toStdString(), (earlier + QString::fromStdString(end.substr(16))).toStdString())
                    << when;
                for (int i = full.printed.size() - 3; i >= 0 && full.printed[i].startsWith(QStringLiteral("warning:pack-paste "));
                     --i) {
                    const QString warning = full.printed[i];
                    EXPECT_TRUE(warning.endsWith(QLatin1String(kNoSpace))) << when << ": " << warning.toStdString();
                    EXPECT_FALSE(warning.contains(QLatin1String("in both"))) << when << ": " << warning.toStdString();
                }
                // A move is made whole.
                if (cut) {
                    EXPECT_EQ(shown, c.made) << when << "\n" << full.printed.join('\n').toStdString();
                }
                if (c.source != nullptr) {
                    EXPECT_EQ(held.at(QStringLiteral("Demo")).join(' ').toStdString(), c.source) << when;
                }
            }
            // The count the paste's run showed is what a fresh reading of the
            // pack the paste went to finds.
            ASSERT_EQ(held.count(QString::fromLatin1(c.target)), 1u) << when;
            EXPECT_EQ(count, std::to_string(held.at(QString::fromLatin1(c.target)).size())) << when << ": " << shown;
        }
        EXPECT_GT(failures, 0) << c.script;
    }
}

} // namespace
