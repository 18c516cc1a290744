// What a killed run leaves behind goes at the next start, and only that: the
// program killed outright (SIGKILL) at random moments of an import or an
// export, then started again, leaves no temporary entry of its own in the
// temporary folder and no aside-file beside the export's target; an entry
// that a second running instance owns stays, and nothing without the
// program's prefix is touched.

#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"
#include "support/SineBank.h"
#include "Wav.h"

#include "foundation/core/Leftovers.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSettings>

#include <random>

namespace {

using ConsoleTest::ProgramScript;
namespace Leftovers = Application::Leftovers;

void makeFile(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A process that holds the lock of a file until it is let go (or the test
// ends): `flock` itself, or `flock` as the first process of a process
// namespace of its own. started() is false, with the system's reason, when
// the process could not be made.
class Holder {
public:
    explicit Holder(const QString &path, bool ownNamespace = false)
    {
        QStringList arguments{QStringLiteral("-o"), path, QStringLiteral("-c"), QStringLiteral("echo held; exec cat")};
        QString program = QStringLiteral("flock");
        if (ownNamespace) {
            arguments = QStringList{QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("flock")} + arguments;
            program = QStringLiteral("unshare");
        }
        m_process.start(program, arguments);
        if (!m_process.waitForStarted()) {
            m_reason = program + QStringLiteral(" could not be started");
            return;
        }
        QByteArray printed;
        while (!printed.contains("held") && m_process.waitForReadyRead(30000))
            printed += m_process.readAllStandardOutput();
        if (!printed.contains("held"))
            m_reason = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    }
    ~Holder() { letGo(); }

    bool started() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }
    qint64 pid() const { return m_process.processId(); }

    // Ends the holder: its lock goes with it.
    void letGo()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    QString m_reason;
};

// The id of a process that ran and ended.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    EXPECT_TRUE(process.waitForFinished(10000));
    return process.processId() > 0 ? process.processId() : 999999;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The start of a process in clock ticks since boot, as /proc/<pid>/stat
// gives it (its 22nd field, counted from the name's last bracket).
unsigned long long startOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    EXPECT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    EXPECT_GT(fields.size(), 19);
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

// The sweep, in this process, over a table of entries: what a live process
// holds stays whatever the name's id says and whatever process namespace
// the holder runs in; what no live process holds goes, an older build's
// entry (named "<pid>.<start>", no owner file) only once no process here has
// that id with that start; nothing without the prefix and an owner of the
// program's shape is touched.
TEST(LeftoversSweep, RemovesOnlyWhatNoLiveRunHolds)
{
    QTemporaryDir temporary, profile, user;
    const QString folder = temporary.path();
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QString ended = QString::number(endedProcess());

    struct Entry {
        QString owner;     // the owner text in the names
        QString holder;    // "flock", "namespace", or empty: no live holder
        bool ownerFile;    // whether the owner file is there
        bool kept;         // what the sweep must do
        const char *why;
    };
    const std::vector<Entry> table = {
        {ended + QStringLiteral(".held1"), QStringLiteral("flock"), true, true,
         "held by a live process whose id the name does not give"},
        {QStringLiteral("1.inner1"), QStringLiteral("namespace"), true, true,
         "held by a live process in a process namespace of its own"},
        {self + QStringLiteral(".gone1"), QString(), true, false,
         "the name gives a live process's id, but no one holds its owner file"},
        {ended + QStringLiteral(".gone2"), QString(), false, false, "no owner file at all"},
        {self + QLatin1Char('.') + QString::number(startOf(QCoreApplication::applicationPid())), QString(), false,
         true, "an older build's name of a process that runs with that start"},
        {self + QLatin1Char('.') + QString::number(startOf(QCoreApplication::applicationPid()) + 1), QString(),
         false, false, "an older build's name of a live id with another start: the id was taken again"},
        {ended + QStringLiteral(".12345"), QString(), false, false, "an older build's name of an ended process"},
    };

    std::vector<std::unique_ptr<Holder>> holders;
    std::map<QString, QStringList> made;
    QString namespaceSkipped;
    for (const Entry &entry : table) {
        const QString file = Leftovers::ownerFile(folder, entry.owner);
        if (entry.ownerFile)
            makeFile(file, QByteArray());
        if (!entry.holder.isEmpty()) {
            holders.push_back(std::make_unique<Holder>(file, entry.holder == QStringLiteral("namespace")));
            if (!holders.back()->started()) {
                ASSERT_EQ(entry.holder, QStringLiteral("namespace")) << holders.back()->reason().toStdString();
                namespaceSkipped = holders.back()->reason();
                QFile::remove(file);
                continue;
            }
            EXPECT_TRUE(Leftovers::isHeld(file)) << entry.why;
        }
        QDir here(folder);
        const QString dirName = QStringLiteral("ombrel-%1-import-AbCdEf").arg(entry.owner);
        const QString fileName = QStringLiteral("ombrel-%1-waves.Gh1jKl").arg(entry.owner);
        ASSERT_TRUE(here.mkpath(dirName + QStringLiteral("/inner")));
        makeFile(here.filePath(dirName + QStringLiteral("/inner/wave.wav")));
        makeFile(here.filePath(fileName));
        made[entry.owner] = QStringList{dirName, fileName};
        if (entry.ownerFile)
            made[entry.owner] << QFileInfo(file).fileName();
    }
    // Names the sweep never judges: no prefix, no owner of the shape.
    const QStringList strangers = {QStringLiteral("ombrel"), QStringLiteral("ombrel-import-old"),
                                   QStringLiteral("ombrel-%1-import-Older").arg(ended),
                                   QStringLiteral("other-%1.gone1-import-StUvWx").arg(self)};
    for (const QString &name : strangers)
        makeFile(QDir(folder).filePath(name));

    // Aside-files recorded in the profile: a held owner's, an ended one's,
    // and a path without the prefix that the list must not remove.
    const QString heldAside = QDir(user.path()).filePath(QStringLiteral(".ombrel-export.A1b2C3"));
    const QString endedAside = QDir(user.path()).filePath(QStringLiteral(".ombrel-export.D4e5F6"));
    const QString notOurs = QDir(user.path()).filePath(QStringLiteral("Song.ppf"));
    for (const QString &path : {heldAside, endedAside, notOurs})
        makeFile(path);
    const QString heldLine = Leftovers::ownerFile(folder, table[0].owner) + "\t" + heldAside;
    makeFile(QDir(profile.path()).filePath(QStringLiteral("Leftovers.txt")),
             (heldLine + "\n" + Leftovers::ownerFile(folder, table[2].owner) + "\t" + endedAside + "\n" +
              Leftovers::ownerFile(folder, table[3].owner) + "\t" + notOurs + "\n")
                 .toUtf8());

    Leftovers::sweep(profile.path(), folder);
    const QStringList left = entriesOf(folder);
    for (const Entry &entry : table) {
        for (const QString &name : made[entry.owner])
            EXPECT_EQ(left.contains(name), entry.kept) << name.toStdString() << ": " << entry.why;
    }
    for (const QString &name : strangers)
        EXPECT_TRUE(left.contains(name)) << name.toStdString() << " is not the program's to judge";
    EXPECT_TRUE(QFileInfo::exists(heldAside));
    EXPECT_FALSE(QFileInfo::exists(endedAside));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    QFile list(QDir(profile.path()).filePath(QStringLiteral("Leftovers.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), (heldLine + "\n").toUtf8()) << "the held one's line stays";
    list.close();

    // Once the holders end, the next sweep takes what they held; this
    // process, named as an older build names it, still runs.
    for (auto &holder : holders)
        holder->letGo();
    Leftovers::sweep(profile.path(), folder);
    EXPECT_EQ(entriesOf(folder), [&] {
        QStringList sorted = strangers;
        for (const Entry &entry : table)
            if (entry.kept && entry.holder.isEmpty())
                sorted << made[entry.owner];
        sorted.sort();
        return sorted;
    }());
    EXPECT_FALSE(QFileInfo::exists(heldAside));
    if (!namespaceSkipped.isEmpty())
        GTEST_SKIP() << "no process namespace could be made here (" << namespaceSkipped.toStdString()
                     << "); the other rows were judged";
}

// This process's names carry its owner, whose owner file it holds from its
// first temporary on, and a sweep, here or in any other process, keeps them.
TEST(LeftoversSweep, ThisRunHoldsWhatItNames)
{
    const QString owner = Leftovers::ownerText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\.[0-9a-z]+$").arg(QCoreApplication::applicationPid()))
                    .match(owner)
                    .hasMatch())
        << owner.toStdString();
    const QString name = QFileInfo(Leftovers::temporaryTemplate(QStringLiteral("sf2"))).fileName();
    EXPECT_EQ(name, QStringLiteral("ombrel-%1-sf2-XXXXXX").arg(owner));
    EXPECT_EQ(QFileInfo(Leftovers::temporaryTemplate(QStringLiteral("log"), QStringLiteral(".txt"))).fileName(),
              QStringLiteral("ombrel-%1-log-XXXXXX.txt").arg(owner));
    EXPECT_EQ(QFileInfo(Leftovers::temporaryTemplate(QStringLiteral("sf2"))).absolutePath(),
              QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(Leftovers::asidePrefix(QStringLiteral("export")), QStringLiteral(".ombrel-export"));
    EXPECT_TRUE(Leftovers::isHeld(Leftovers::ownerFile(QDir::tempPath())));

    QTemporaryDir folder;
    EXPECT_EQ(Leftovers::temporaryName(QStringLiteral("waves"), folder.path()),
              QStringLiteral("ombrel-%1-waves").arg(owner));
    makeFile(QDir(folder.path()).filePath(QStringLiteral("ombrel-%1-waves.AbCdEf").arg(owner)));
    EXPECT_EQ(Leftovers::sweep(QString(), folder.path()), 0);
    EXPECT_EQ(Leftovers::isHeld(Leftovers::ownerFile(folder.path())), true);
    // Another process sees the lock as this one does.
    QProcess other;
    other.start(QStringLiteral("flock"), {QStringLiteral("-n"), Leftovers::ownerFile(folder.path()), QStringLiteral("true")});
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_NE(other.exitCode(), 0) << "the owner file is locked for every other process";
}

class KilledRuns : public ProgramScript {
protected:
    QString temporaryFolder() const { return dir.filePath(QStringLiteral("tmp")); }

    QStringList run(const QByteArray &script) { return runToEnd(script); }

    // Moments inside the command: past what comes before it, before its end;
    // one drawn in each of `count` equal slices of its measured length, so
    // that the early slices fall inside it even when the run measured took
    // longer than those killed (a busy machine).
    std::vector<int> moments(int count, int total)
    {
        const int span = std::max(1, total);
        std::vector<int> chosen;
        for (int i = 0; i < count; ++i) {
            std::uniform_int_distribution<int> pick(span * i / count, std::max(span * i / count, span * (i + 1) / count - 1));
            chosen.push_back(pick(random));
        }
        return chosen;
    }

    // The lines printed with the keys (which every library makes anew) cut.
    static QStringList withoutKeys(QStringList lines)
    {
        lines.replaceInStrings(QRegularExpression(QStringLiteral("\\{[0-9a-f-]+\\}")), QStringLiteral("{key}"));
        return lines;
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
    // An entry a live run holds (its owner file locked by a process other
    // than the one its name gives).
    const QString heldBy = QStringLiteral("%1.second").arg(second.processId());
    const QString owned = QStringLiteral("ombrel-%1-import-Second").arg(heldBy);
    const QString ownerFile = Leftovers::ownerFile(temporaryFolder(), heldBy);
    makeFile(ownerFile, QByteArray());
    const Holder holder(ownerFile);
    ASSERT_TRUE(holder.started()) << holder.reason().toStdString();
    ASSERT_TRUE(QDir(temporaryFolder()).mkpath(owned + QStringLiteral("/inner")));
    const QStringList kept = QStringList{owned, QFileInfo(ownerFile).fileName()};

    // The moments count from the line of the command before the import.
    const QByteArray import = "root-new-pack Before\nroot-import-pack bank.sf2\nexit\n";
    const QByteArray before = "done:root-new-pack";
    const int total = durationAfter(import, before);
    ASSERT_EQ(ours(), kept) << "a whole import leaves nothing";
    int killed = 0, leftBehind = 0;
    for (const int moment : moments(20, total)) {
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        killed += runKilledAfter(import, before, moment) ? 1 : 0;
        leftBehind += ours().size() > kept.size() ? 1 : 0;
        run("exit\n");
        EXPECT_EQ(ours(), kept) << when;
    }
    std::printf("import killed %d times of 20: %d left temporaries the next start removed\n", killed, leftBehind);
    EXPECT_GT(killed, 0) << "the moments fall inside the import";
    second.closeWriteChannel();
    EXPECT_TRUE(second.waitForFinished(30000));
}

// What a killed run left goes at the next start of the program whatever id
// its names give, a live process's too; what a live run holds stays.
TEST_F(KilledRuns, AStartRemovesWhatNoLiveRunHolds)
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QString left = QStringLiteral("ombrel-%1.killed-import-Killed").arg(self);
    QDir folder(temporaryFolder());
    ASSERT_TRUE(folder.mkpath(left + QStringLiteral("/bank")));
    makeFile(folder.filePath(left + QStringLiteral("/bank/Wave 0.wav")));
    makeFile(Leftovers::ownerFile(temporaryFolder(), self + QStringLiteral(".killed")), QByteArray());
    const QString living = self + QStringLiteral(".living");
    const QString ownerFile = Leftovers::ownerFile(temporaryFolder(), living);
    makeFile(ownerFile, QByteArray());
    const Holder holder(ownerFile);
    ASSERT_TRUE(holder.started()) << holder.reason().toStdString();
    const QString kept = QStringLiteral("ombrel-%1-import-Living").arg(living);
    ASSERT_TRUE(folder.mkpath(kept));
    run("exit\n");
    EXPECT_EQ(ours(), (QStringList{kept, QFileInfo(ownerFile).fileName()}));
}

// A run importing a pack file while other instances start (each sweeping
// the temporary folder they share) ends as it ends alone.
TEST_F(KilledRuns, AnImportEndsAsAloneWhileOtherStartsSweep)
{
    write(dir.filePath(QStringLiteral("Long.wav")), ConsoleTest::makeWav(3000000));
    write(dir.filePath(QStringLiteral("Short.wav")), ConsoleTest::makeWav(20000));
    const QStringList made = run("root-new-pack Mine\npack-open Mine\npack-import-item Long.wav\n"
                                 "pack-import-item Short.wav\nroot-export-pack Mine mine.ppf\nexit\n");
    ASSERT_TRUE(made.filter(QStringLiteral("failed:")).isEmpty()) << made.join('\n').toStdString();
    const auto freshProfile = [this] {
        ASSERT_TRUE(QDir(profile()).removeRecursively());
        QDir().mkpath(profile());
        TestSupport::keepLinkLocal(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")));
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")), "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n");
    };
    const QByteArray import = "root-new-pack Before\nroot-import-pack mine.ppf\nroot-view\nexit\n";
    freshProfile();
    const QStringList alone = run(import);
    ASSERT_EQ(alone.filter(QStringLiteral("done:root-import-pack")).size(), 1) << alone.join('\n').toStdString();
    freshProfile();

    QProcess importing;
    startProgram(importing, import);
    QByteArray out;
    while (!out.contains("done:root-new-pack") && importing.waitForReadyRead(60000))
        out += importing.readAllStandardOutput();
    ASSERT_TRUE(out.contains("done:root-new-pack")) << out.toStdString();
    // Other instances, each on a profile of its own, start and end while the
    // import runs, as long as it runs.
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    TestSupport::keepLinkLocal(QDir(other).filePath(QStringLiteral("Ombrel.ini")));
    int starts = 0, whileItsFolderWasThere = 0;
    while (!importing.waitForFinished(0) && starts < 200) {
        // The import's own temporaries (the other starts make none).
        const bool itsFolder = !ours().filter(QRegularExpression(QStringLiteral("-owner$"))).isEmpty() &&
                               ours().size() > ours().filter(QRegularExpression(QStringLiteral("-owner$"))).size();
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WOQ_PROFILE"), other);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder());
        start.setProcessEnvironment(environment);
        const QString refused =
            TestSupport::startPinned(start, QStringLiteral(OMBREL_EXECUTABLE), {QStringLiteral("--no-gui")});
        ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
        start.write("exit\n");
        start.closeWriteChannel();
        ASSERT_TRUE(start.waitForFinished(60000));
        ++starts;
        whileItsFolderWasThere += itsFolder ? 1 : 0;
        out += importing.readAllStandardOutput();
    }
    ASSERT_TRUE(importing.state() == QProcess::NotRunning || importing.waitForFinished(120000));
    out += importing.readAllStandardOutput();
    EXPECT_EQ(withoutKeys(afterVersionLine(QString::fromLocal8Bit(out))), withoutKeys(alone)) << starts << " other starts";
    EXPECT_EQ(importing.exitCode(), 0);
    EXPECT_GT(whileItsFolderWasThere, 0) << "a start swept while the import's folder was there";
    std::printf("%d other starts swept while the import ran, %d with its folder there\n", starts,
                whileItsFolderWasThere);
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

// Every long command killed outright at random moments, then the program
// started again: after that start no entry with the program's prefix is
// left in the temporary folder, and the user's folder holds the command's
// file whole or nothing at all. The instrument is a scripted one on
// 127.0.0.1; the file-backed compile is the target's export with no wave
// compiled in memory.
TEST_F(KilledRuns, AKilledInstrumentCommandLeavesNothingAfterTheNextStart)
{
    ConsoleTest::ScriptedArvena arvena;
    // The peer answers every exchange: none is meant to time out.
    arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), ConsoleTest::kExchangeOfADayMs);
    write(dir.filePath(QStringLiteral("Long.wav")), ConsoleTest::makeWav(3000000));
    // The item selected for the instrument once (a touch takes it off again).
    run("root-new-pack Mine\npack-open Mine\npack-import-item Long.wav\ntarget-open ARV-PEER\npack-touch-item #0\n"
        "exit\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QByteArray before = "done:pack-open";
    // The start-up's search ends before the marker (device-open waits for
    // it; a target the profile knows does not), so that the moments fall in
    // the command's own work and not in a wait of varying length.
    const QByteArray select = "target-open ARV-PEER\ndevice-open\npack-open Mine\n";
    const struct Row {
        const char *name;
        QByteArray script;
        int waveLimit; // the compile's memory for waves, in bytes; -1: the default
    } rows[] = {
        {"target-export-pack", select + "target-export-pack " + out.toUtf8() + "/Song.ppi\nexit\n", -1},
        {"target-send-pack", select + "target-send-pack\nexit\n", -1},
        {"the file-backed compile", select + "target-export-pack " + out.toUtf8() + "/Song.ppi\nexit\n", 0},
    };
    for (const Row &row : rows) {
        {
            QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
            if (row.waveLimit >= 0)
                settings.setValue(QStringLiteral("Custom/Compiler/Buffer/Wave/Limit"), row.waveLimit);
            else
                settings.remove(QStringLiteral("Custom/Compiler/Buffer/Wave/Limit"));
        }
        const int total = durationAfter(row.script, before);
        ASSERT_TRUE(ours().isEmpty()) << row.name << ": a whole run leaves nothing: " << ours().join(' ').toStdString();
        int killed = 0, leftBehind = 0;
        for (const int moment : moments(12, total)) {
            const std::string when =
                std::string(row.name) + " killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
            killed += runKilledAfter(row.script, before, moment) ? 1 : 0;
            leftBehind += ours().isEmpty() ? 0 : 1;
            run("exit\n");
            EXPECT_EQ(ours(), QStringList()) << when;
            const QStringList inOut =
                QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            EXPECT_TRUE(inOut.isEmpty() || inOut == QStringList{QStringLiteral("Song.ppi")})
                << when << ": " << inOut.join(' ').toStdString();
        }
        std::printf("%s killed %d times of 12: %d left temporaries the next start removed\n", row.name, killed,
                    leftBehind);
        EXPECT_GT(killed, 0) << row.name << ": the moments fall inside the command";
    }
}

} // namespace
