// A signal at every stage of a large import, through the program itself:
// Debian's FluidR3_GM bank and MuseScore's 490 MB bank (where their
// packages are installed), a pack file of 400 MB, a WAV of 300 MB brought
// in by pack-import-item, one of 300 MB stored as a user wave, and a WAV
// given to a bank of the voice being edited by every command of the table
// that takes a wave file into a voice (one of 400 MB, 100 MB for the rest),
// and a paste into another pack of an item copied (400 MB) or cut (100 MB):
// all its items arrive in one batch or none does, and a cut item is then in
// exactly one pack. Each import is measured whole first; then SIGTERM,
// Ctrl-C and SIGHUP in turn come at ten points spread over it: as each stage
// the whole run logged ends (its cue), the rest at even times from the first
// progress line. A signal that came before the import's last look at
// the cancel (the moment it logs as the stage "last look", just before the
// write that makes the import visible) ends "failed:<command> cancelled"
// with the library file for file as before; only one that came after it may
// end "done:", with the library holding what the whole import stores. And a
// pack-file import killed while its converter program runs (held there, so
// that it cannot end of itself) leaves no converter for more than a second.
#include "common/BigWav.h"
#include "console/Bridge.h"
#include "support/ProgramScript.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// The system's monotonic clock, which the program's stage marks read too.
qint64 monotonicMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A signal that comes this soon before the last look may still be on its
// way to the program when it looks: the kernel hands it over at the
// program's next return from the system.
constexpr qint64 kDeliveryMicros = 5000;

// A line of a run, when it came, and on which channel.
struct Line {
    qint64 at = 0;
    bool out = false; // standard output, else standard error
    QByteArray text;
};

// A WAV file of `bytes` of 24-bit stereo samples at 48 kHz, written a block
// at a time.
bool writeLongWav(const QString &path, std::uint32_t bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    const auto le = [&out](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            out.put(char((v >> (8 * i)) & 0xFF));
    };
    out << "RIFF";
    le(36 + bytes, 4);
    out << "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(2, 2);
    le(48000, 4);
    le(48000 * 6, 4);
    le(6, 2);
    le(24, 2);
    out << "data";
    le(bytes, 4);
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = char((i * 37) >> 3);
    for (std::uint32_t left = bytes; left > 0 && out;) {
        const std::uint32_t n = std::min<std::uint32_t>(left, std::uint32_t(block.size()));
        out.write(block.data(), n);
        left -= n;
    }
    return bool(out);
}

// The pids of the program's children whose command name is `name`.
std::vector<qint64> childrenNamed(qint64 pid, const QByteArray &name)
{
    std::vector<qint64> found;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &child : children.readAll().simplified().split(' ')) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
        if (!child.isEmpty() && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            found.push_back(child.toLongLong());
    }
    return found;
}

// Whether the process still runs: not when it is gone, dead and not yet
// reaped, or killed (a SIGKILL pending, or its exit begun), since nothing
// of it runs again then; taking its memory down is the kernel's, and on a
// loaded machine may take a while.
bool runs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text[close + 2] : 'X';
    if (state == 'Z' || state == 'X')
        return false;
    // The flags word (the stat line's ninth field): PF_EXITING is 0x4.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() > 6 && (fields[6].toULongLong() & 0x4u) != 0)
        return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigPnd:") && !line.startsWith("ShdPnd:"))
            continue;
        const unsigned long long pending = line.mid(7).trimmed().toULongLong(nullptr, 16);
        if (pending & (1ull << (SIGKILL - 1)))
            return false;
    }
    return true;
}

class ImportStageSignals : public ConsoleTest::ProgramScript {
protected:
    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }

    // Every file of the profile but its settings, with its size and digest:
    // the library file for file.
    QStringList library() const
    {
        QStringList files;
        QDirIterator it(profile(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().endsWith(QLatin1String(".ini")) || it.fileName().startsWith(QLatin1String(".instance-")))
                continue;
            QFile file(it.filePath());
            QCryptographicHash digest(QCryptographicHash::Sha1);
            if (file.open(QIODevice::ReadOnly))
                digest.addData(&file);
            files << QDir(profile()).relativeFilePath(it.filePath()) + QLatin1Char(' ') +
                         QString::number(it.fileInfo().size()) + QLatin1Char(' ') + digest.result().toHex();
        }
        files.sort();
        return files;
    }

    // The digests of the items' content (the store's own files, whose names
    // start with ".", and the dates and generated names of other runs left
    // out): what an import stored.
    QStringList contents() const
    {
        QStringList digests;
        for (const QString &line : library()) {
            const QString path = line.section(QLatin1Char(' '), 0, 0);
            if (!QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
                digests << line.section(QLatin1Char(' '), 2, 2);
        }
        digests.sort();
        return digests;
    }

    void keepProfile() { copyFolder(profile(), saved()); }
    void restoreProfile()
    {
        QDir(profile()).removeRecursively();
        copyFolder(saved(), profile());
        QDir(temporary()).removeRecursively();
        QDir().mkpath(temporary());
    }
    QString saved() const { return dir.filePath(QStringLiteral("saved")); }

    static void copyFolder(const QString &from, const QString &to)
    {
        QDir(to).removeRecursively();
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QDir().mkpath(to);
        while (it.hasNext()) {
            it.next();
            const QString target = QDir(to).filePath(QDir(from).relativeFilePath(it.filePath()));
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(it.filePath(), target);
        }
    }

    // Starts the script as the start-up's batch; the lines of both
    // channels are timed as they come. With `held`, the program's input
    // stays open: after the batch it waits at the prompt until closeInput(),
    // so that a signal never comes after the program ended.
    void start(QProcess &program, const QByteArray &script, bool held = false)
    {
        m_lines.clear();
        m_pending[0].clear();
        m_pending[1].clear();
        write(dir.filePath(QStringLiteral("script.txt")), script);
        launch(program, {QStringLiteral("--no-gui"), QStringLiteral("--batch"), dir.filePath(QStringLiteral("script.txt"))},
               temporary());
        if (!held)
            program.closeWriteChannel();
        program.setReadChannel(QProcess::StandardError);
        EXPECT_TRUE(program.waitForStarted(30000));
    }

    // Takes what the program printed so far; false when it has ended and
    // nothing more comes.
    bool take(QProcess &program, int waitMs)
    {
        const bool more = program.waitForReadyRead(waitMs) || program.state() != QProcess::NotRunning;
        const qint64 now = monotonicMicros();
        const QByteArray chunks[] = {program.readAllStandardOutput(), program.readAllStandardError()};
        for (int channel = 0; channel < 2; ++channel) {
            m_pending[channel] += chunks[channel];
            int end;
            while ((end = m_pending[channel].indexOf('\n')) >= 0) {
                m_lines.push_back({now, channel == 0, m_pending[channel].left(end)});
                m_pending[channel].remove(0, end + 1);
            }
        }
        return more || !chunks[0].isEmpty() || !chunks[1].isEmpty();
    }

    // The first line that begins with `prefix` (on either channel), null
    // when none came.
    const Line *first(const QByteArray &prefix) const
    {
        for (const Line &line : m_lines)
            if (line.text.startsWith(prefix))
                return &line;
        return nullptr;
    }
    // The wall time (the program's monotonic clock) a stage line gives.
    static qint64 wallOf(const Line &line)
    {
        static const QRegularExpression wall(QStringLiteral("wall (\\d+) us"));
        const QRegularExpressionMatch match = wall.match(QString::fromUtf8(line.text));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    // A point of an import where a signal comes: as a stage's cue line
    // comes (its start), or a time after the first progress line.
    struct Point {
        QByteArray cue;
        qint64 afterMicros = 0;
    };

    // The import `line` (of `command`) measured whole, then signalled at
    // ten points spread over it, the profile as keepProfile() left it each
    // time.
    void everyStage(const QByteArray &command, const QByteArray &line);

    struct Import {
        QByteArray command;
        QByteArray line;
        QByteArray script; // the line, then a line that prints, then the end
        QStringList before; // the library before
        QStringList whole;  // what the whole import stores
        QByteArray progress() const { return "progress:" + command + " "; }
        QByteArray done() const { return "done:" + command; }
    };
    // The whole import, timed: the points where the signals come.
    std::vector<Point> measure(const Import &import, QStringList *whole);
    // A run with the signal at the point: when it was sent, -1 when the
    // run ended first.
    qint64 signalAt(QProcess &program, const Import &import, const Point &point, int signal);
    // What the run left against the rule; true when it was cancelled.
    bool judge(const QProcess &program, const Import &import, int signal, qint64 sent, const std::string &at);

    std::vector<Line> m_lines;
    QByteArray m_pending[2];
};

std::vector<ImportStageSignals::Point> ImportStageSignals::measure(const Import &import, QStringList *whole)
{
    std::vector<Point> points;
    restoreProfile();
    QProcess program;
    start(program, import.script);
    while (take(program, 50)) {
    }
    EXPECT_EQ(program.exitCode(), 0);
    const Line *begun = first(import.progress());
    const Line *ended = first(import.done());
    if (begun == nullptr || ended == nullptr) {
        ADD_FAILURE() << import.line.toStdString() << ": the whole import printed no progress or did not end done";
        return points;
    }
    // Each stage the log marks as it ends is the next one's cue.
    for (const Line &each : m_lines)
        if (each.at < ended->at && each.text.contains("import stage ") && !each.text.contains("last look") &&
            !each.text.contains("import stage start"))
            points.push_back({each.text.mid(each.text.indexOf("import stage "), 40).split(':').front(), 0});
    const qint64 span = ended->at - begun->at;
    for (int k = 0; points.size() < 10; ++k)
        points.push_back({QByteArray(), span * (2 * k + 1) / 20});
    *whole = contents();
    return points;
}

qint64 ImportStageSignals::signalAt(QProcess &program, const Import &import, const Point &point, int signal)
{
    restoreProfile();
    start(program, import.script, true);
    qint64 sent = -1;
    for (;;) {
        const Line *begun = first(import.progress());
        const bool due = point.cue.isEmpty() ? begun && monotonicMicros() >= begun->at + point.afterMicros
                                             : std::any_of(m_lines.begin(), m_lines.end(),
                                                           [&](const Line &l) { return l.text.contains(point.cue); });
        if (due) {
            sent = monotonicMicros();
            ::kill(pid_t(program.processId()), signal);
            break;
        }
        if (!take(program, 1))
            break;
    }
    // The end of the input ends a run the signal let go on.
    program.closeWriteChannel();
    while (take(program, 50)) {
    }
    return sent;
}

bool ImportStageSignals::judge(const QProcess &program, const Import &import, int signal, qint64 sent,
                               const std::string &at)
{
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << at;
    const Line *final = nullptr;
    const Line *look = nullptr;
    for (const Line &each : m_lines) {
        if (each.out && (each.text.startsWith(import.done()) || each.text.startsWith("failed:" + import.command)))
            final = &each;
        if (each.text.contains("import stage last look"))
            look = &each;
    }
    // After Ctrl-C the batch goes on (its "root-size" prints); SIGTERM and
    // SIGHUP end it, unless they came after it.
    const bool sized = std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) {
        return l.out && !l.text.isEmpty() && std::all_of(l.text.begin(), l.text.end(), ::isdigit);
    });
    if (signal == SIGINT) {
        EXPECT_TRUE(sized) << at << ": the batch did not go on";
    }
    const QStringList left = QDir(temporary()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << at << ": " << left.join(' ').toStdString();
    if (final == nullptr) {
        ADD_FAILURE() << at << ": no final line";
        return false;
    }
    if (final->text == "failed:" + import.command + " cancelled") {
        EXPECT_FALSE(signal != SIGINT && sized) << at << ": the batch went on after SIGTERM or SIGHUP";
        EXPECT_EQ(library().join('\n').toStdString(), import.before.join('\n').toStdString()) << at;
        EXPECT_EQ(program.exitCode(), signal == SIGINT ? 1 : 128 + signal) << at;
        return true;
    }
    EXPECT_TRUE(final->text.startsWith(import.done())) << at << ": " << final->text.toStdString();
    if (look == nullptr) {
        ADD_FAILURE() << at << ": done, and no last look logged";
        return false;
    }
    // Kept: the signal came after the last look.
    EXPECT_GE(sent, wallOf(*look) - kDeliveryMicros)
        << at << ": the signal came " << (wallOf(*look) - sent) / 1000 << " ms before the last look";
    EXPECT_EQ(contents().join('\n').toStdString(), import.whole.join('\n').toStdString()) << at;
    EXPECT_EQ(program.exitCode(), signal == SIGINT ? 0 : 128 + signal) << at;
    return false;
}

void ImportStageSignals::everyStage(const QByteArray &command, const QByteArray &line)
{
    // The program's log tells its stages (information lines).
    extraEnvironment.insert(QStringLiteral("WOQ_LOG"), QStringLiteral("0"));
    Import import{command, line, line + "\nroot-size\n", QStringList(), QStringList()};
    restoreProfile();
    import.before = library();
    const std::vector<Point> points = measure(import, &import.whole);
    const int signals_[] = {SIGTERM, SIGINT, SIGHUP};
    int cancels = 0;
    for (std::size_t n = 0; n < points.size(); ++n) {
        const Point &point = points[n];
        const int signal = signals_[n % 3];
        const std::string at = line.toStdString() + ", signal " + std::to_string(signal) +
                               (point.cue.isEmpty() ? " " + std::to_string(point.afterMicros / 1000) + " ms in"
                                                    : " as " + point.cue.toStdString() + " ends");
        QProcess program;
        const qint64 sent = signalAt(program, import, point, signal);
        // A run quicker than the measured one may end before a late point.
        if (sent < 0) {
            EXPECT_NE(first(import.done()), nullptr) << at << ": the program ended before the point, not done";
            continue;
        }
        cancels += judge(program, import, signal, sent, at) ? 1 : 0;
    }
    // Some point came before the import's last look: the rule was put to
    // the test.
    EXPECT_GT(cancels, 0) << "no signal came before the commit";
}

class DebianBankStages : public ImportStageSignals, public ::testing::WithParamInterface<int> {};

struct Bank {
    const char *path;
    const char *package;
};
const Bank kBanks[] = {
    {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "fluid-soundfont-gm"},
    {"/usr/share/sounds/sf2/MuseScore_General_Full.sf2", "musescore-general-soundfont-lossless"},
};

class PackFileStages : public ImportStageSignals {
protected:
    // A pack file of 400 MB: four WAV items of 100 MB each, exported by the
    // program (once for the test program); the library it was made in goes
    // again.
    void SetUp() override
    {
        QDir().mkpath(temporary());
        if (!QFileInfo::exists(big()))
            makeBig();
        keepProfile();
    }
    void makeBig()
    {
        QByteArray script = "root-new-pack Big\npack-open Big\n";
        for (int i = 0; i < 4; ++i) {
            const QString wav = dir.filePath(QStringLiteral("w%1.wav").arg(i));
            ASSERT_TRUE(writeLongWav(wav, 100u << 20));
            script += "pack-import-item " + wav.toUtf8() + "\n";
        }
        script += "pack-export-pack -o " + big().toUtf8() + " #0 #1 #2 #3\nexit\n";
        const QStringList made = runToEnd(script);
        ASSERT_FALSE(made.isEmpty());
        ASSERT_TRUE(made.last().startsWith(QStringLiteral("done:pack-export-pack"))) << made.join('\n').toStdString();
        for (int i = 0; i < 4; ++i)
            QFile::remove(dir.filePath(QStringLiteral("w%1.wav").arg(i)));
        QDir(QDir(profile()).filePath(QStringLiteral("Packs"))).removeRecursively();
        QDir(QDir(profile()).filePath(QStringLiteral("Waves"))).removeRecursively();
        ASSERT_GE(QFileInfo(big()).size(), qint64(400) << 20);
    }
    static QString big()
    {
        static QTemporaryDir kept;
        return kept.filePath(QStringLiteral("big.ppf"));
    }
};

class LongWavStages : public ImportStageSignals {};
class UserWaveStages : public ImportStageSignals {};

// The commands of the table that read a wave file (their usage takes a
// "<wave file>"), in the table's order.
std::vector<std::string> waveFileCommands(const char *prefix)
{
    std::vector<std::string> names;
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry)
        if (std::string(entry->arguments).find("<wave file>") != std::string::npos &&
            std::string(entry->name).rfind(prefix, 0) == 0)
            names.push_back(entry->name);
    return names;
}

// How each command that takes a wave file into a voice is given one: what
// the saved voice "V" of pack "Demo" holds first (after it is made), and the
// line; a command missing here fails its row.
struct VoiceRoad {
    std::string setUp;
    std::string line;
};
VoiceRoad voiceRoad(const std::string &command, const QString &wav, const QString &small)
{
    const std::string path = wav.toStdString();
    if (command == "voice-add-bank")
        return {"", "voice-add-bank -e #0 " + path};
    if (command == "voice-assign-wave")
        return {"voice-open V\nvoice-add-bank -e #0 " + small.toStdString() + "\nvoice-save\n",
                "voice-assign-wave -e #0 -b #0 " + path};
    return {};
}

class VoiceWaveStages : public ImportStageSignals, public ::testing::WithParamInterface<std::string> {};

// A paste of an item put on the clipboard by the command of the parameter.
class PasteStages : public ImportStageSignals, public ::testing::WithParamInterface<const char *> {};

} // namespace

TEST_P(DebianBankStages, ASignalBeforeTheCommitCancelsTheImport)
{
    const Bank &bank = kBanks[GetParam()];
    if (!QFileInfo::exists(QLatin1String(bank.path)))
        GTEST_SKIP() << bank.path << " is not installed (Debian package " << bank.package << ")";
    QDir().mkpath(temporary());
    keepProfile();
    everyStage("root-import-pack", QByteArray("root-import-pack ") + bank.path);
}

INSTANTIATE_TEST_SUITE_P(FluidR3, DebianBankStages, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(MuseScore, DebianBankStages, ::testing::Values(1));

TEST_F(PackFileStages, ASignalBeforeTheCommitCancelsTheImport)
{
    everyStage("root-import-pack", "root-import-pack " + big().toUtf8());
}

TEST_F(PackFileStages, AKilledImportLeavesNoConverterRunning)
{
    // The converter's run measured whole: from its start to its end.
    restoreProfile();
    const QByteArray script = "root-import-pack " + big().toUtf8() + "\nexit\n";
    qint64 lasted = 0;
    {
        QProcess program;
        start(program, script);
        qint64 began = -1;
        while (program.state() == QProcess::Running) {
            const bool seen = !childrenNamed(program.processId(), "Vorcast").empty();
            if (seen && began < 0)
                began = monotonicMicros();
            if (!seen && began >= 0 && lasted == 0)
                lasted = monotonicMicros() - began;
            take(program, 1);
        }
        ASSERT_GE(began, 0) << "the import ran no converter";
    }
    // Killed as the converter starts, a third and two thirds into its run.
    // A run quicker than the measured one (a machine less loaded) may end
    // before the moment: that round is run again with the moment halved,
    // so that every kill falls while the converter runs.
    for (const int third : {0, 1, 2}) {
        const std::string at = "killed " + std::to_string(third) + "/3 into the converter's run";
        QProcess program;
        std::vector<qint64> converters;
        for (int attempt = 0; attempt < 4 && converters.empty(); ++attempt) {
            if (program.state() != QProcess::NotRunning)
                program.waitForFinished(-1);
            restoreProfile();
            start(program, script);
            const qint64 moment = (lasted * third / 3) >> attempt;
            qint64 began = -1;
            while (program.state() == QProcess::Running) {
                converters = childrenNamed(program.processId(), "Vorcast");
                if (!converters.empty() && began < 0)
                    began = monotonicMicros();
                if (began >= 0 && monotonicMicros() >= began + moment && !converters.empty())
                    break;
                take(program, 1);
            }
        }
        ASSERT_FALSE(converters.empty()) << at << ": the converter was not seen running";
        // The converter is held where it stands (as a slow disk would hold
        // it), so that it cannot end of itself after the program.
        for (const qint64 pid : converters)
            ::kill(pid_t(pid), SIGSTOP);
        program.kill();
        ASSERT_TRUE(program.waitForFinished(30000)) << at;
        QElapsedTimer since;
        since.start();
        bool gone = false;
        while (!gone && since.elapsed() <= 1000) {
            gone = std::none_of(converters.begin(), converters.end(), runs);
            if (!gone)
                QThread::msleep(5);
        }
        EXPECT_TRUE(gone) << at << ": the converter ran on after the program was killed";
        for (const qint64 pid : converters)
            if (runs(pid))
                ::kill(pid_t(pid), SIGKILL);
    }
}

TEST_F(LongWavStages, ASignalBeforeTheCommitCancelsTheImport)
{
    // A WAV of 300 MB (1,100 s of 24-bit stereo at 48 kHz) into a pack.
    QDir().mkpath(temporary());
    const QString wav = dir.filePath(QStringLiteral("huge.wav"));
    ASSERT_TRUE(writeLongWav(wav, 48000u * 6u * 1100u));
    // The library as the import's own lines before it leave it.
    ASSERT_EQ(runToEnd("root-new-pack Demo\npack-open Demo\nexit\n"),
              (QStringList{QStringLiteral("done:root-new-pack Demo"), QStringLiteral("done:pack-open Demo")}));
    keepProfile();
    everyStage("pack-import-item", "pack-open Demo\npack-import-item " + wav.toUtf8());
}

TEST_F(UserWaveStages, ASignalBeforeTheCommitCancelsTheImport)
{
    // A WAV of 300 MB (16-bit stereo at 44.1 kHz, as user waves are) into
    // an instrument's user waves: the wave is visible once the wave store's
    // index names it.
    QDir().mkpath(temporary());
    const QString wav = dir.filePath(QStringLiteral("huge.wav"));
    ASSERT_TRUE(TestSupport::BigWav::write(wav, 300));
    // The library as the import's own lines before it leave it.
    ASSERT_EQ(runToEnd("target-open ARV-0001\nwave-open ARV-0001\nexit\n").filter(QStringLiteral("failed:")),
              QStringList());
    keepProfile();
    everyStage("wave-import-wave", "target-open ARV-0001\nwave-open ARV-0001\nwave-import-wave " + wav.toUtf8());
    QFile::remove(wav);
}

TEST(StageRoads, EveryCommandThatBringsInAFileHasAStageRow)
{
    // Every command of the table that imports a file, or takes a wave file
    // into the library, has a row here: the banks and the pack file through
    // root-import-pack (DebianBankStages, PackFileStages), a WAV through
    // pack-import-item (LongWavStages), the user wave (UserWaveStages), and
    // each command that gives the voice being edited a wave file
    // (VoiceWaveStages, drawn from the table).
    const std::vector<std::string> rows = {"root-import-pack", "pack-import-item", "wave-import-wave"};
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry) {
        const std::string name = entry->name;
        const bool wave = std::string(entry->arguments).find("<wave file>") != std::string::npos;
        if (entry->file != CLI::Bridge::File::Import && !wave)
            continue;
        const bool voice = name.rfind("voice-", 0) == 0 && !voiceRoad(name, "x.wav", "y.wav").line.empty();
        EXPECT_TRUE(voice || std::find(rows.begin(), rows.end(), name) != rows.end())
            << name << " brings a file in and no stage row signals it";
    }
    EXPECT_FALSE(waveFileCommands("voice-").empty());
}

TEST_P(VoiceWaveStages, ASignalBeforeTheCommitCancelsTheImport)
{
    // A WAV given to a bank of a new voice: its channels are stored in the
    // pack and visible once the bank takes them. The first command of the
    // table's takes 400 MB, the rest 100 MB.
    const std::string &command = GetParam();
    const bool large = command == waveFileCommands("voice-").front();
    QDir().mkpath(temporary());
    const QString wav = dir.filePath(QStringLiteral("huge.wav"));
    ASSERT_TRUE(TestSupport::BigWav::write(wav, large ? 400 : 100));
    const QString small = dir.filePath(QStringLiteral("small.wav"));
    ASSERT_TRUE(TestSupport::BigWav::write(small, 1));
    const VoiceRoad road = voiceRoad(command, wav, small);
    ASSERT_FALSE(road.line.empty()) << command << ": no line gives it a wave file";
    // The library as the import's own lines before it leave it.
    const QStringList made = runToEnd(QByteArray::fromStdString("root-new-pack Demo\npack-open Demo\npack-create-voice V\n" +
                                                                road.setUp + "exit\n"));
    ASSERT_EQ(made.filter(QStringLiteral("failed:")), QStringList()) << made.join('\n').toStdString();
    keepProfile();
    everyStage(QByteArray::fromStdString(command),
               "pack-open Demo\nvoice-open V\n" + QByteArray::fromStdString(road.line));
    QFile::remove(small);
    QFile::remove(wav);
}

INSTANTIATE_TEST_SUITE_P(Table, VoiceWaveStages, ::testing::ValuesIn(waveFileCommands("voice-")),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name;
                             for (const char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_P(PasteStages, ASignalBeforeTheCommitCancelsThePaste)
{
    // A WAV item of pack "Demo" pasted into pack "Other": the pasted item
    // is visible once the batch's index names it, and only then does a cut
    // one leave "Demo" (the library's digests hold each item's content once).
    const std::string taken = GetParam();
    QDir().mkpath(temporary());
    const QString wav = dir.filePath(QStringLiteral("huge.wav"));
    ASSERT_TRUE(TestSupport::BigWav::write(wav, taken == "pack-copy" ? 400 : 100));
    // The library as the paste's own lines before it leave it.
    const QStringList made = runToEnd("root-new-pack Demo\nroot-new-pack Other\npack-open Demo\npack-import-item " +
                                      wav.toUtf8() + "\npack-open Other\nexit\n");
    ASSERT_EQ(made.filter(QStringLiteral("failed:")), QStringList()) << made.join('\n').toStdString();
    QFile::remove(wav);
    keepProfile();
    everyStage("pack-paste", "pack-open Demo\n" + QByteArray(taken.c_str()) + " #0\npack-open Other\npack-paste");
}

INSTANTIATE_TEST_SUITE_P(CopiedOrCut, PasteStages, ::testing::Values("pack-copy", "pack-cut"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param + 5);
                         });
