// What a killed run leaves behind goes at the next start, and only that: the
// program killed outright (SIGKILL) at random moments of an import or an
// export, then started again, leaves no temporary entry of its own in the
// temporary folder and no aside-file beside the export's target; an entry
// that a second running instance owns stays, and nothing without the
// program's prefix is touched.

#include "support/ProgramScript.h"
#include "support/SineBank.h"
#include "Wav.h"

#include "foundation/core/Leftovers.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <random>

namespace {

using ConsoleTest::ProgramScript;
namespace Leftovers = Application::Leftovers;

// The id of a process that ran and ended.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    EXPECT_TRUE(process.waitForFinished(10000));
    return process.processId() > 0 ? process.processId() : 999999;
}

void makeFile(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The sweep alone, in this process: entries of ended processes go, those of
// running ones and every name without the prefix stay.
TEST(LeftoversSweep, RemovesOnlyWhatEndedProcessesLeft)
{
    QTemporaryDir temporary, profile, user;
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const QString alive = QString::number(running.processId());
    const QString ended = QString::number(endedProcess());

    QDir folder(temporary.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("ombrel-%1-sf2-AbCdEf/inner").arg(ended)));
    makeFile(folder.filePath(QStringLiteral("ombrel-%1-sf2-AbCdEf/inner/wave.wav").arg(ended)));
    makeFile(folder.filePath(QStringLiteral("ombrel-%1-vorcast-log-Gh1jKl.txt").arg(ended)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("ombrel-%1-import-MnOpQr").arg(alive)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("ombrel-import-old")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("other-%1-import-StUvWx").arg(ended)));
    makeFile(folder.filePath(QStringLiteral("ombrel")));

    // Aside-files recorded in the profile: an ended process's, a running
    // one's, and a path without the prefix that the list must not remove.
    const QString endedAside = QDir(user.path()).filePath(QStringLiteral(".ombrel-export.A1b2C3"));
    const QString aliveAside = QDir(user.path()).filePath(QStringLiteral(".ombrel-export.D4e5F6"));
    const QString notOurs = QDir(user.path()).filePath(QStringLiteral("Song.ppf"));
    for (const QString &path : {endedAside, aliveAside, notOurs})
        makeFile(path);
    makeFile(QDir(profile.path()).filePath(QStringLiteral("Leftovers.txt")),
             (ended + "\t" + endedAside + "\n" + alive + "\t" + aliveAside + "\n" + ended + "\t" + notOurs + "\n")
                 .toUtf8());

    EXPECT_EQ(Leftovers::sweep(profile.path(), temporary.path()), 3);
    QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({QStringLiteral("ombrel"), QStringLiteral("ombrel-%1-import-MnOpQr").arg(alive),
                                 QStringLiteral("ombrel-import-old"), QStringLiteral("other-%1-import-StUvWx").arg(ended)}));
    EXPECT_FALSE(QFileInfo::exists(endedAside));
    EXPECT_TRUE(QFileInfo::exists(aliveAside));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    QFile list(QDir(profile.path()).filePath(QStringLiteral("Leftovers.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), (alive + "\t" + aliveAside + "\n").toUtf8()) << "the running one's line stays";

    running.kill();
    running.waitForFinished();
}

// A process that runs until the test ends (killed then), with its id and
// start as the system tells them.
struct Sleeper {
    Sleeper()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        if (process.waitForStarted()) {
            pid = process.processId();
            start = Leftovers::startOf(pid);
        }
    }
    ~Sleeper()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    qint64 pid = 0;
    unsigned long long start = 0;
};

// The owner of a running process as the program's names show it.
QString ownerOfProcess(qint64 pid) { return QStringLiteral("%1.%2").arg(pid).arg(Leftovers::startOf(pid)); }

// This process's own names carry its id and its start, and a recorded file
// is forgotten once it has its name.
TEST(LeftoversSweep, NamesCarryTheOwnersIdAndStart)
{
    const qint64 pid = QCoreApplication::applicationPid();
    ASSERT_GT(Leftovers::startOf(pid), 0u) << "the system tells when this process started";
    EXPECT_EQ(Leftovers::ownerText(), ownerOfProcess(pid));
    const QString name = QFileInfo(Leftovers::temporaryTemplate(QStringLiteral("sf2"))).fileName();
    EXPECT_EQ(name, QStringLiteral("ombrel-%1-sf2-XXXXXX").arg(ownerOfProcess(pid)));
    EXPECT_EQ(QFileInfo(Leftovers::temporaryTemplate(QStringLiteral("log"), QStringLiteral(".txt"))).fileName(),
              QStringLiteral("ombrel-%1-log-XXXXXX.txt").arg(ownerOfProcess(pid)));
    // A process started later started later; one that ended has no start.
    const Sleeper later;
    EXPECT_GE(later.start, Leftovers::startOf(pid));
    EXPECT_EQ(Leftovers::startOf(endedProcess()), 0u);
    EXPECT_TRUE(QFileInfo(Leftovers::temporaryTemplate(QStringLiteral("sf2"))).absolutePath() ==
                QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(Leftovers::asidePrefix(QStringLiteral("export")), QStringLiteral(".ombrel-export"));
}

// An id the system handed to another process after the owner ended does not
// keep the owner's entries: the start in the name tells the two apart. Names
// of the id alone (an older build's) still count any process of the id.
TEST(LeftoversSweep, AnIdHandedOnToAnotherProcessKeepsNothing)
{
    QTemporaryDir temporary, profile, user;
    const Sleeper running;
    ASSERT_GT(running.start, 0u);
    const qint64 pid = running.pid;
    const unsigned long long start = running.start;
    const QString alive = QStringLiteral("%1.%2").arg(pid).arg(start);
    const QString handedOn = QStringLiteral("%1.%2").arg(pid).arg(start + 1);
    const qint64 self = QCoreApplication::applicationPid();
    const QString selfHandedOn = QStringLiteral("%1.%2").arg(self).arg(Leftovers::startOf(self) + 1);

    QDir folder(temporary.path());
    for (const QString &owner : {alive, handedOn, selfHandedOn, QString::number(pid)})
        ASSERT_TRUE(folder.mkpath(QStringLiteral("ombrel-%1-import-AbCdEf/inner").arg(owner)));
    const QString keptAside = QDir(user.path()).filePath(QStringLiteral(".ombrel-export.A1b2C3"));
    const QString goneAside = QDir(user.path()).filePath(QStringLiteral(".ombrel-export.D4e5F6"));
    makeFile(keptAside);
    makeFile(goneAside);
    makeFile(QDir(profile.path()).filePath(QStringLiteral("Leftovers.txt")),
             (alive + "\t" + keptAside + "\n" + handedOn + "\t" + goneAside + "\n").toUtf8());

    EXPECT_EQ(Leftovers::sweep(profile.path(), temporary.path()), 3);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({QStringLiteral("ombrel-%1-import-AbCdEf").arg(pid),
                           QStringLiteral("ombrel-%1-import-AbCdEf").arg(alive)}));
    EXPECT_TRUE(QFileInfo::exists(keptAside));
    EXPECT_FALSE(QFileInfo::exists(goneAside));
}

class KilledRuns : public ProgramScript {
protected:
    QString temporaryFolder() const { return dir.filePath(QStringLiteral("tmp")); }

    QStringList run(const QByteArray &script) { return runToEnd(script); }

    // Moments inside the command: past what comes before it, before its end.
    std::vector<int> moments(int count, int total)
    {
        std::uniform_int_distribution<int> pick(0, std::max(1, total));
        std::vector<int> chosen;
        for (int i = 0; i < count; ++i)
            chosen.push_back(pick(random));
        return chosen;
    }

    QStringList ours() const
    {
        return QDir(temporaryFolder()).entryList({QStringLiteral("ombrel-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::mt19937 random{20261227};
};

TEST_F(KilledRuns, AKilledImportLeavesNothingAfterTheNextStart)
{
    ConsoleTest::sineBank("Kill Bank", 120).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
    // A second instance, on a profile of its own, runs throughout with a
    // temporary folder of its own in the same place.
    QProcess second;
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString other = dir.filePath(QStringLiteral("other"));
        QDir().mkpath(other);
        TestSupport::keepLinkLocal(QDir(other).filePath(QStringLiteral("Ombrel.ini")));
        environment.insert(QStringLiteral("WOQ_PROFILE"), other);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder());
        QDir().mkpath(temporaryFolder());
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(OMBREL_EXECUTABLE), {QStringLiteral("--no-gui")});
        ASSERT_TRUE(second.waitForStarted());
    }
    const QString owned = QStringLiteral("ombrel-%1-import-Second").arg(ownerOfProcess(second.processId()));
    ASSERT_TRUE(QDir(temporaryFolder()).mkpath(owned + QStringLiteral("/inner")));

    // The moments count from the line of the command before the import.
    const QByteArray import = "root-new-pack Before\nroot-import-pack bank.sf2\nexit\n";
    const QByteArray before = "done:root-new-pack";
    const int total = durationAfter(import, before);
    ASSERT_EQ(ours(), QStringList{owned}) << "a whole import leaves nothing";
    int killed = 0, leftBehind = 0;
    for (const int moment : moments(20, total)) {
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        killed += runKilledAfter(import, before, moment) ? 1 : 0;
        leftBehind += ours().size() > 1 ? 1 : 0;
        run("exit\n");
        EXPECT_EQ(ours(), QStringList{owned}) << when;
    }
    std::printf("import killed %d times of 20: %d left temporaries the next start removed\n", killed, leftBehind);
    EXPECT_GT(killed, 0) << "the moments fall inside the import";
    second.closeWriteChannel();
    EXPECT_TRUE(second.waitForFinished(30000));
}

// What a killed run leaves when the system has since handed its id to
// another process: the next start of the program removes it all the same,
// while an entry of the process that now has the id stays.
TEST_F(KilledRuns, AStartRemovesWhatAKilledRunLeftUnderAnIdHandedOn)
{
    const Sleeper other;
    ASSERT_GT(other.start, 0u);
    const QString left = QStringLiteral("ombrel-%1.%2-import-Killed").arg(other.pid).arg(other.start - 1);
    const QString kept = QStringLiteral("ombrel-%1.%2-import-Living").arg(other.pid).arg(other.start);
    QDir folder(temporaryFolder());
    ASSERT_TRUE(folder.mkpath(left + QStringLiteral("/bank")));
    makeFile(folder.filePath(left + QStringLiteral("/bank/Wave 0.wav")));
    ASSERT_TRUE(folder.mkpath(kept));
    run("exit\n");
    EXPECT_EQ(ours(), QStringList{kept});
}

TEST_F(KilledRuns, AKilledExportLeavesNoAsideFile)
{
    write(dir.filePath(QStringLiteral("Long.wav")), ConsoleTest::makeWav(3000000));
    run("root-new-pack Mine\npack-open Mine\npack-import-item Long.wav\nexit\n");
    const QString out = dir.filePath(QStringLiteral("out/Song.ppf"));
    QDir().mkpath(QFileInfo(out).path());
    const QByteArray exportPack = "pack-open Mine\npack-export-pack -o " + out.toUtf8() + " #0\nexit\n";
    // The moments count from the line of the command before the export.
    const QByteArray before = "done:pack-open";
    const int total = durationAfter(exportPack, before);
    QFile whole(out);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray wholeHash = QCryptographicHash::hash(whole.readAll(), QCryptographicHash::Sha1);
    whole.close();
    int killed = 0, round = 0;
    for (const int moment : moments(20, total)) {
        // Every other export replaces the file of the one before.
        const bool replacing = ++round % 2 == 0 && QFileInfo::exists(out);
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms" +
                                 (replacing ? ", replacing the file" : "");
        if (!replacing)
            QFile::remove(out);
        killed += runKilledAfter(exportPack, before, moment) ? 1 : 0;
        run("exit\n");
        EXPECT_EQ(QDir(QFileInfo(out).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(QRegularExpression(QStringLiteral("^(?!Song\\.ppf$)"))),
                  QStringList())
            << when;
        QFile file(out);
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1), wholeHash)
                << when << ": the file is whole or absent";
        }
    }
    std::printf("export killed %d times of 20\n", killed);
    EXPECT_GT(killed, 0) << "the moments fall inside the export";
}

} // namespace
