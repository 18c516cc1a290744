// The wave and voice roads killed outright (SIGKILL) at moments spread over
// each run's own length, through the program itself: a user wave imported,
// a bank added to a voice and the voice saved, a wave assigned to a bank and
// the voice saved. After one start that opens what the road changed, no
// unfinished write (".pending.*") is left anywhere in the profile, no pack
// folder of the packs' or the user waves' store holds a file its index does
// not name, no wave of a pack the killed run stored is one no voice of it
// plays (a wave the killed edit stored and never saved goes; one the pack
// held before stays, played or not) and no user wave one no
// instrument's list names, the library's count of the pack
// is what the pack lists, and the voice or the user waves open whole.
// The same roads are killed before every step they take in the profile (a
// rename, hard link or removal: tests/kill-at), each one a kill point, the
// moments between a wave's commit and the mark that its edit is unsaved
// among them: no step leaves a wave no voice or list names.

#include "common/BigWav.h"
#include "kill-at/KillAtEnvironment.h"
#include "support/ProgramScript.h"
#include "Wav.h"

#include <QDirIterator>

#include <set>

namespace {

using ConsoleTest::ProgramScript;

struct Road {
    const char *what;
    const char *prepare;  // run to its end first
    const char *script;   // killed
    const char *marker;   // the moments count from this line
    const char *start;    // the one start after the kill
    const char *check;    // opens what the road changed
    const char *checked;  // the final line it ends with
};

const Road kRoads[] = {
    {"a user wave imported", "", "target-open ARV-0001\nwave-open ARV-0001\nwave-import-wave mid.wav\nexit\n",
     "done:wave-open", "root-view\nexit\n", "wave-open ARV-0001\nwave-view\nexit\n", ""},
    {"a user wave imported beside another", "target-open ARV-0001\nwave-open ARV-0001\nwave-import-wave small.wav\n",
     "target-open ARV-0001\nwave-open ARV-0001\nwave-import-wave mid.wav\nexit\n", "done:wave-open",
     "root-view\nexit\n", "wave-open ARV-0001\nwave-view\nexit\n", ""},
    {"a bank added and the voice saved", "root-new-pack P\npack-open P\npack-create-voice V\n",
     "pack-open P\nvoice-open V\nvoice-add-bank -e #0 mid.wav\nvoice-save\nexit\n", "done:voice-open",
     "pack-open P\nroot-view\nexit\n", "pack-open P\nvoice-open V\nexit\n", "done:voice-open"},
    {"a wave assigned and the voice saved",
     "root-new-pack P\npack-open P\npack-create-voice V\nvoice-open V\nvoice-add-bank -e #0 small.wav\nvoice-save\n",
     "pack-open P\nvoice-open V\nvoice-assign-wave -e #0 -b #0 mid.wav\nvoice-save\nexit\n", "done:voice-open",
     "pack-open P\nroot-view\nexit\n", "pack-open P\nvoice-open V\nexit\n", "done:voice-open"},
};

class WaveKill : public ProgramScript {
protected:
    QString fresh() const { return dir.filePath(QStringLiteral("fresh")); }

    void restore(const QString &from)
    {
        QDir(profile()).removeRecursively();
        const std::string command = "cp -a '" + from.toStdString() + "' '" + profile().toStdString() + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }

    // Every file of the profile whose name is that of an unfinished write.
    QStringList pending() const
    {
        QStringList found;
        for (QDirIterator it(profile(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            if (QFileInfo(it.next()).fileName().startsWith(QStringLiteral(".pending.")))
                found << it.filePath();
        return found;
    }

    // The files of the store's pack folders that their index does not name.
    QStringList unlisted(const QString &store) const
    {
        QStringList found;
        const QDir packs(QDir(profile()).filePath(store));
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(packs.filePath(pack));
            QFile index(folder.filePath(QStringLiteral(".index")));
            std::set<QString> rows;
            if (index.open(QIODevice::ReadOnly))
                for (const QByteArray &line : index.readAll().split('\n'))
                    rows.insert(QString::fromUtf8(line.left(line.indexOf('\t'))));
            for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
                if (!name.startsWith(QLatin1Char('.')) && rows.count(name) == 0)
                    found << folder.filePath(name);
        }
        return found;
    }

    // The waves of the packs (rows of type "APCp") that no other file of
    // their pack names and the profile did not hold before the killed run:
    // stored for no voice. A wave the library held before stays though the
    // saved voice plays it no longer: no sweep takes it.
    QStringList unplayed() const
    {
        std::set<QString> held;
        for (QDirIterator it(QDir(fresh()).filePath(QStringLiteral("Packs")), QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            held.insert(QFileInfo(it.next()).fileName());
        QStringList found;
        const QDir packs(QDir(profile()).filePath(QStringLiteral("Packs")));
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir folder(packs.filePath(pack));
            QFile index(folder.filePath(QStringLiteral(".index")));
            if (!index.open(QIODevice::ReadOnly))
                continue;
            QStringList waves, others;
            for (const QByteArray &line : index.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.size() > 2 && fields[2] == "APCp" && held.count(QString::fromUtf8(fields[0])) == 0)
                    waves << QString::fromUtf8(fields[0]);
                else if (!fields[0].isEmpty() && fields[0] != pack.toUtf8())
                    others << QString::fromUtf8(fields[0]);
            }
            for (const QString &wave : waves) {
                bool named = false;
                for (const QString &other : others) {
                    QFile file(folder.filePath(other));
                    named = named || (file.open(QIODevice::ReadOnly) && file.readAll().contains(wave.toUtf8()));
                }
                if (!named)
                    found << folder.filePath(wave);
            }
        }
        return found;
    }

    // The user waves that no instrument's list names: stored for no list.
    QStringList onNoList() const
    {
        QByteArray lists;
        for (QDirIterator it(QDir(profile()).filePath(QStringLiteral("InstallTargets")), {QStringLiteral(".userWaves")},
                             QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile list(it.next());
            if (list.open(QIODevice::ReadOnly))
                lists += list.readAll();
        }
        QStringList found;
        const QDir packs(QDir(profile()).filePath(QStringLiteral("Waves")));
        for (const QString &pack : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile index(QDir(packs.filePath(pack)).filePath(QStringLiteral(".index")));
            if (!index.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : index.readAll().split('\n')) {
                const QByteArray key = line.left(line.indexOf('\t'));
                if (!key.isEmpty() && key != pack.toUtf8() && !lists.contains(key))
                    found << QString::fromUtf8(key);
            }
        }
        return found;
    }

    // The profile the road's runs start from, kept as fresh(): the empty
    // one, and what the road's own lines before it leave.
    void prepare(const Road &road, const QString &empty)
    {
        restore(empty);
        if (*road.prepare) {
            const QStringList prepared = runToEnd(QByteArray(road.prepare) + "exit\n");
            ASSERT_TRUE(prepared.filter(QStringLiteral("failed:")).isEmpty()) << prepared.join('\n').toStdString();
        }
        QDir(fresh()).removeRecursively();
        ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + fresh() + "'").toUtf8().constData()));
    }

    // Runs the script with the program killed before its step `killAt` in
    // the profile (none when 0); the steps it made when `steps` is given.
    // Whether it was killed.
    bool runKilledAtStep(const QByteArray &script, int killAt, QStringList *steps = nullptr)
    {
        const QString report = dir.filePath(QStringLiteral("steps.txt"));
        QFile::remove(report);
        extraEnvironment.clear();
        TestSupport::preloadKillAtStep(extraEnvironment, QStringLiteral(KILL_AT_STEP_PRELOAD), profile(), report,
                                       killAt, 0);
        QProcess program;
        startProgram(program, script);
        EXPECT_TRUE(program.waitForFinished(120000));
        extraEnvironment.clear();
        if (steps)
            *steps = TestSupport::reportedSteps(report);
        return program.exitStatus() == QProcess::CrashExit;
    }

    // What one start leaves against the roads' promises, after a kill
    // `when`; the start runs `opening` first.
    void expectNothingLeft(const Road &road, const std::string &when, const QByteArray &opening = QByteArray())
    {
        const QStringList started = runToEnd(opening + road.start);
        EXPECT_EQ(pending().join(QLatin1Char(' ')).toStdString(), "") << when;
        EXPECT_EQ(unlisted(QStringLiteral("Packs")).join(QLatin1Char(' ')).toStdString(), "") << when;
        EXPECT_EQ(unlisted(QStringLiteral("Waves")).join(QLatin1Char(' ')).toStdString(), "") << when;
        EXPECT_EQ(unplayed().join(QLatin1Char(' ')).toStdString(), "") << when;
        EXPECT_EQ(onNoList().join(QLatin1Char(' ')).toStdString(), "") << when;
        if (!countOfP(started).isEmpty()) {
            const int rows = rowNames(runToEnd("pack-open P\npack-view\nexit\n")).size();
            EXPECT_EQ(countOfP(started).toStdString(), "0/" + std::to_string(rows)) << when;
        }
        const QStringList checked = runToEnd(road.check);
        ASSERT_FALSE(checked.isEmpty()) << when;
        if (*road.checked) {
            EXPECT_TRUE(checked.last().startsWith(QString::fromLatin1(road.checked)))
                << when << ": " << checked.join('\n').toStdString();
        }
        EXPECT_TRUE(checked.filter(QStringLiteral("failed:")).isEmpty()) << when << ": " << checked.join('\n').toStdString();
    }

    // The count column of the library's row of pack P.
    static QString countOfP(const QStringList &printed)
    {
        for (const QString &line : printed)
            if (line.startsWith(QLatin1Char('#')) && line.contains(QStringLiteral("\tP\t")))
                return line.section(QLatin1Char('\t'), -1);
        return QString();
    }
};

} // namespace

TEST_F(WaveKill, AKillAtAnyMomentLeavesNothingAStartDoesNotSweepAndCountsTrue)
{
    ASSERT_TRUE(TestSupport::BigWav::write(dir.filePath(QStringLiteral("mid.wav")), 24));
    write(dir.filePath(QStringLiteral("small.wav")), ConsoleTest::makeWav(4410));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + empty + "'").toUtf8().constData()));
    constexpr int kRounds = 10;
    for (const Road &road : kRoads) {
        SCOPED_TRACE(road.what);
        ASSERT_NO_FATAL_FAILURE(prepare(road, empty));
        const int total = durationAfter(road.script, road.marker);
        ASSERT_GT(total, 0);
        for (int round = 0; round < kRounds; ++round) {
            restore(fresh());
            const int moment = total * round / kRounds;
            runKilledAfter(road.script, road.marker, moment);
            const std::string when = std::string(road.what) + ", killed " + std::to_string(moment) + " ms into " +
                                     std::to_string(total) + " ms";
            expectNothingLeft(road, when);
        }
    }
}

TEST_F(WaveKill, AKillBeforeAnyStepLeavesNoWaveNoVoiceOrListNames)
{
    // A small wave: every step of the roads is taken, in little time.
    write(dir.filePath(QStringLiteral("mid.wav")), ConsoleTest::makeWav(44100));
    write(dir.filePath(QStringLiteral("small.wav")), ConsoleTest::makeWav(4410));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + empty + "'").toUtf8().constData()));
    for (const Road &road : kRoads) {
        SCOPED_TRACE(road.what);
        ASSERT_NO_FATAL_FAILURE(prepare(road, empty));
        QStringList steps;
        ASSERT_FALSE(runKilledAtStep(road.script, 0, &steps));
        // The road stores a wave: some step is that wave's commit.
        ASSERT_FALSE(steps.filter(QStringLiteral("rename")).isEmpty()) << "the road made no step";
        for (int at = 1; at <= steps.size(); ++at) {
            restore(fresh());
            const std::string when = std::string(road.what) + ", killed before step " + std::to_string(at) + " (" +
                                     steps[at - 1].toStdString() + ")";
            ASSERT_TRUE(runKilledAtStep(road.script, at)) << when;
            // The roads' own steps come after the instrument's opening
            // (target-open), whose store sweeps what a killed run left in
            // it as it opens: the start opens it too.
            expectNothingLeft(road, when, "target-open ARV-0001\n");
        }
    }
}
