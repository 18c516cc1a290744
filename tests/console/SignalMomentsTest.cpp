// SIGTERM, SIGHUP and Ctrl-C at every moment of a console run, through the
// program itself: as every command of the console's own table starts (its
// line read and echoed at the prompt, the signal there before the command
// runs), between two lines of a batch, and at the idle prompt. The program
// is held at the moment by the preload of tests/hold-at, so the signal comes
// exactly there.
//
// What each moment must give: the command under way ends in its own final
// line (what it prints without a signal, or "failed:<command> cancelled";
// a command that tells its progress, a long one, is cancelled); SIGTERM and
// SIGHUP then end the program, no further line run, with status 128 + the
// signal; Ctrl-C lets the run go on, and a Ctrl-C at the prompt gives a fresh
// prompt. Nothing is left in the temporary folder or the profile that the
// same lines without a signal leave not, and the library read again after a
// restart is the one the same lines leave without a signal: with the
// command's change when it printed its usual line, without it when it was
// cancelled.
#include "console/Bridge.h"

#include "Wav.h"
#include "support/HeldRun.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"
#include "support/SineBank.h"

#include <QColor>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// One good line of each command of the table, after lines run first. The
// run starts from a library of two packs ("Demo" holding the item "Kick",
// the voice "Lead" and the kit "Kit"; "Other"), a user wave on the Arvena of
// the test peer, the instrument, its waves, "Demo" and "Lead" open.
struct Row {
    const char *before; // lines run first (in the start-up's batch)
    const char *words;  // the command's words after its name
};

const std::map<std::string, Row> kRows = {
    {"?", {"", ""}},
    {"app-clipboard", {"pack-copy Kick", ""}},
    {"app-environment", {"", "-v 2"}},
    {"app-version", {"", ""}},
    {"batch", {"", "inner.txt"}},
    {"device", {"", ""}},
    {"device-close", {"", ""}},
    {"device-delete-target", {"", "#0"}},
    {"device-import-target", {"", "some.n27"}},
    {"device-open", {"", ""}},
    {"device-query", {"", "ARV-PEER"}},
    {"device-search-target", {"", ""}},
    {"device-size", {"", ""}},
    {"device-view", {"", ""}},
    {"exit", {"", ""}},
    {"help", {"", "pack-open"}},
    {"n", {"", ""}},
    {"note", {"", "60"}},
    {"pack", {"", ""}},
    {"pack-close", {"", ""}},
    {"pack-copy", {"", "Kick"}},
    {"pack-create-drum", {"", "Kit2 79"}},
    {"pack-create-voice", {"", "Lead2"}},
    {"pack-cut", {"", "Kick"}},
    {"pack-delete-item", {"", "Kick"}},
    {"pack-edit-item-name", {"", "Kick Snare"}},
    {"pack-export-pack", {"", "-o out/demo.ppf"}},
    {"pack-import-item", {"", "Snare.wav"}},
    {"pack-move-item", {"", "Kick"}},
    {"pack-open", {"", "Other"}},
    {"pack-paste", {"pack-copy Kick", ""}},
    {"pack-query", {"", "Kick"}},
    {"pack-re-open", {"", ""}},
    {"pack-size", {"", ""}},
    {"pack-touch-item", {"", "Kick"}},
    {"pack-view", {"", ""}},
    {"q", {"", ""}},
    {"quit", {"", ""}},
    {"root", {"", ""}},
    {"root-delete-pack", {"", "Other"}},
    {"root-edit-pack-icon", {"", "Other icon.png"}},
    {"root-edit-pack-name", {"", "Other Third"}},
    {"root-export-pack", {"", "Demo out/demo.ppf"}},
    {"root-import-pack", {"", "bank.sf2"}},
    {"root-move-item", {"", "Kick Other"}},
    {"root-new-pack", {"", "Third"}},
    {"root-query", {"", "Demo"}},
    {"root-re-open", {"", ""}},
    {"root-size", {"", ""}},
    {"root-touch-pack", {"", "Demo"}},
    {"root-view", {"", ""}},
    // The target's view tells what its compile found: the export waits for
    // that compile first.
    {"target", {"target-export-pack warm.ppi", ""}},
    {"target-close", {"", ""}},
    {"target-export-pack", {"pack-touch-item Kick", "out/demo.ppi"}},
    {"target-open", {"", "ARV-PEER"}},
    {"target-query", {"", "{no-such-key}"}},
    {"target-save", {"", ""}},
    {"target-send-pack", {"pack-touch-item Kick", ""}},
    {"target-view", {"target-export-pack warm.ppi", ""}},
    {"version", {"", ""}},
    {"voice", {"", ""}},
    {"voice-add-bank", {"", "-e #0 Kick.wav"}},
    {"voice-assign-wave", {"voice-add-bank -e #0 Kick.wav", "-e #0 -b #0 Snare.wav"}},
    {"voice-close", {"", ""}},
    {"voice-copy-element", {"", "#0"}},
    {"voice-cut-element", {"", "#0"}},
    {"voice-delete-element", {"", "#0"}},
    {"voice-input", {"", ""}},
    {"voice-midi", {"", "-N 60 100"}},
    {"voice-open", {"", "Kit"}},
    {"voice-output", {"", ""}},
    {"voice-parameter", {"", "#0 90"}},
    {"voice-paste-element", {"voice-copy-element #0", "#0"}},
    {"voice-remove-bank", {"voice-add-bank -e #0 Kick.wav", "-e #0 -b #0"}},
    {"voice-save", {"voice-parameter #0 90", ""}},
    {"voice-view", {"", ""}},
    {"wave", {"", ""}},
    {"wave-close", {"", ""}},
    {"wave-import-wave", {"", "Snare.wav"}},
    {"wave-open", {"", "ARV-PEER"}},
    {"wave-re-open", {"", ""}},
    {"wave-rename-wave", {"", "#0 Soft"}},
    {"wave-view", {"", ""}},
};

// What every run holds before its own lines.
const char kSession[] = "target-open ARV-PEER\nwave-open ARV-PEER\npack-open Demo\nvoice-open Lead\n";
// What the prompt is given after the command: a line that prints, then the
// end.
const char kAfter[] = "root-size\nexit\n";

const struct Signal {
    int number;
    const char *name;
} kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "Ctrl-C"}};

bool isFinalForm(const QString &line)
{
    return line.startsWith(QLatin1String("done:")) || line.startsWith(QLatin1String("failed:")) ||
           line.startsWith(QLatin1String("unavailable:"));
}

// The text with the library's generated names (pack keys, file names) in a
// form of their own, so that two runs of the same lines read alike.
QString masked(QString text)
{
    static const QRegularExpression guid(
        QStringLiteral("\\{[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}"));
    static const QRegularExpression sha1(QStringLiteral("\\b[0-9a-f]{40}\\b"));
    // The profile's instance lock is named for the profile's path.
    static const QRegularExpression lock(QStringLiteral("^\\.instance-[0-9a-f]+\\.lock$"));
    text.replace(guid, QStringLiteral("{GUID}"));
    text.replace(sha1, QStringLiteral("SHA1"));
    text.replace(lock, QStringLiteral(".instance-PROFILE.lock"));
    return text;
}

// One run of the program: its output after the version line, its status.
struct Outcome {
    bool finished = false;
    bool signalled = false; // ended by a signal (its default action)
    int status = -1;
    QStringList out;
    QByteArray errors;
    QStringList profile;   // every entry of the profile, names masked
    QStringList temporary; // every entry left in the temporary folder
    QStringList written;   // what the run wrote into the out folder
};

class SignalMoments : public ConsoleTest::ProgramScript {
protected:
    SignalMoments()
    {
        arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), ConsoleTest::kExchangeOfADayMs);
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        write(dir.filePath(QStringLiteral("Snare.wav")), ConsoleTest::makeWav(3000));
        write(dir.filePath(QStringLiteral("inner.txt")), "root-new-pack Inner\n");
        ConsoleTest::sineBank("Signal Bank", 6).write(dir.filePath(QStringLiteral("bank.sf2")).toStdString());
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(QColor(40, 80, 120));
        icon.save(dir.filePath(QStringLiteral("icon.png")));
        // The voice's engine renders into a file: no sound card is needed.
        extraEnvironment.insert(QStringLiteral("OMBREL_AUDIO_FILE"), dir.filePath(QStringLiteral("rendered.wav")));
    }

    // The library the runs start from, made once for the test program and
    // kept aside.
    void makeLibrary()
    {
        static QTemporaryDir kept;
        m_saved = kept.filePath(QStringLiteral("profile"));
        if (QFileInfo::exists(m_saved))
            return;
        int status = -1;
        const QStringList made =
            runScript("target-open ARV-PEER\nwave-open ARV-PEER\nwave-import-wave Kick.wav\nroot-new-pack Demo\n"
                      "root-new-pack Other\npack-open Demo\npack-import-item Kick.wav\npack-create-voice Lead\n"
                      "pack-create-drum Kit\nexit\n",
                      120000, &status);
        ASSERT_EQ(status, 0) << made.join('\n').toStdString();
        std::filesystem::copy(profile().toStdString(), m_saved.toStdString(), std::filesystem::copy_options::recursive);
    }

    // The profile as makeLibrary left it, its link pointed at this test's
    // peer, nothing in the out and temporary folders.
    void restore()
    {
        for (const QString &folder : {profile(), outFolder(), temporary()})
            std::filesystem::remove_all(folder.toStdString());
        std::filesystem::copy(m_saved.toStdString(), profile().toStdString(), std::filesystem::copy_options::recursive);
        arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), ConsoleTest::kExchangeOfADayMs);
        QDir().mkpath(outFolder());
        QDir().mkpath(temporary());
    }

    QString outFolder() const { return dir.filePath(QStringLiteral("out")); }
    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }
    QString fifo() const { return dir.filePath(QStringLiteral("hold")); }

    static QStringList entries(const QString &folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << masked(QDir(folder).relativeFilePath(it.next()));
        found.sort();
        return found;
    }

    // Runs `startUp` as the start-up's batch, then gives the prompt `input`;
    // with a signal, holds the program after it printed `holdAfter` and
    // sends the signal there. `input` is given at once, so that a line after
    // the moment could run at once unless the signal stops it.
    Outcome run(const QByteArray &startUp, const QByteArray &input, const QByteArray &holdAfter = QByteArray(),
            int signal = 0)
    {
        Outcome ran;
        write(dir.filePath(QStringLiteral("start-up.txt")), startUp);
        const QProcessEnvironment plain = extraEnvironment;
        if (signal != 0 && !ConsoleTest::preloadHold(extraEnvironment, QString::fromUtf8(holdAfter), fifo())) {
            ADD_FAILURE() << "no FIFO could be made";
            return ran;
        }
        QProcess program;
        launch(program,
               {QStringLiteral("--no-gui"), QStringLiteral("--batch"), dir.filePath(QStringLiteral("start-up.txt"))});
        extraEnvironment = plain;
        program.write(input);
        QByteArray printed;
        if (signal != 0) {
            if (!ConsoleTest::awaitHeldLine(program, holdAfter, printed)) {
                ADD_FAILURE() << "the program never printed " << holdAfter.toStdString() << "; it printed:\n"
                              << printed.toStdString();
                program.kill();
                program.waitForFinished(30000);
                return ran;
            }
            ::kill(pid_t(program.processId()), signal);
            EXPECT_TRUE(ConsoleTest::releaseHold(program, fifo())) << "the program did not wait in its hold";
        }
        ran.finished = program.waitForFinished(120000);
        program.closeWriteChannel();
        if (!ran.finished) {
            program.kill();
            program.waitForFinished(30000);
        }
        printed += program.readAllStandardOutput();
        ran.signalled = program.exitStatus() != QProcess::NormalExit;
        ran.status = program.exitCode();
        ran.errors = program.readAllStandardError();
        ran.out = afterVersionLine(QString::fromUtf8(printed));
        ran.profile = entries(profile());
        ran.temporary = entries(temporary());
        ran.written = entries(outFolder());
        return ran;
    }

    // The library as the program shows it after a restart: its packs and
    // the items of each with the instrument's selection, the user waves, the
    // generated names masked. (What the target's compile tells depends on
    // when it is asked, and is left out.)
    QStringList library()
    {
        QByteArray script = "target-open ARV-PEER\nroot-view\n";
        for (int pack = 0; pack < 4; ++pack)
            script += "pack-open #" + QByteArray::number(pack) + "\npack-view\n";
        script += "wave-open ARV-PEER\nwave-view\nexit\n";
        int status = -1;
        QStringList shown;
        for (const QString &line : runScript(script, 120000, &status))
            shown << masked(line);
        return shown;
    }

    // What the start-up's lines leave with no command after them (for the
    // test program, by the lines).
    struct Unchanged {
        QStringList profile;
        QStringList rest; // what the prompt printed
        QStringList library;
    };
    const Unchanged &unchangedBy(const QByteArray &startUp)
    {
        static std::map<QByteArray, Unchanged> known;
        const auto found = known.find(startUp);
        if (found != known.end())
            return found->second;
        restore();
        const Outcome ran = run(startUp, kAfter);
        EXPECT_TRUE(ran.finished);
        Unchanged unchanged;
        unchanged.profile = ran.profile;
        unchanged.rest = ran.out.mid(ran.out.indexOf(QRegularExpression(QStringLiteral("^WoQ> .*"))));
        unchanged.library = library();
        return known.emplace(startUp, unchanged).first->second;
    }

    ConsoleTest::ScriptedArvena arvena;

private:
    QString m_saved;
};

// Each command of the table, by its place there.
class SignalAtEveryCommand : public SignalMoments, public ::testing::WithParamInterface<int> {};

// The lines a run printed for the command at the prompt: those after the
// echo of its line, up to the next prompt.
QStringList commandPart(const QStringList &out, const QString &echo, QStringList *rest)
{
    const int at = out.indexOf(echo);
    QStringList part;
    if (at < 0)
        return part;
    int i = at + 1;
    for (; i < out.size() && !out[i].startsWith(QLatin1String("WoQ> ")); ++i)
        part << out[i];
    if (rest)
        *rest = out.mid(i);
    return part;
}

} // namespace

TEST_P(SignalAtEveryCommand, EndsInItsLineAndLeavesTheLibraryAsItsLinesSay)
{
    const CLI::Bridge::Invoker &invoker = CLI::Bridge::begin()[GetParam()];
    const std::string command = invoker.name;
    const auto found = kRows.find(command);
    ASSERT_NE(found, kRows.end()) << "no signal row for the command \"" << command << "\"";
    const Row &row = found->second;
    makeLibrary();
    const std::string line = *row.words != '\0' ? command + " " + row.words : command;
    const QByteArray startUp = QByteArray(kSession) + row.before + (*row.before ? "\n" : "");
    const QByteArray input = QByteArray::fromStdString(line) + "\n" + kAfter;
    const QString echo = QStringLiteral("WoQ> ") + QString::fromStdString(line);

    // The same lines without a signal, and the start-up's alone.
    restore();
    const Outcome plain = run(startUp, input);
    ASSERT_TRUE(plain.finished);
    QStringList plainRest;
    const QStringList plainPart = commandPart(plain.out, echo, &plainRest);
    const QStringList plainLibrary = library();
    const std::string cancelled = "failed:" + command + " cancelled";
    ASSERT_NE(plain.out.indexOf(echo), -1) << plain.out.join('\n').toStdString();
    // A command that tells its progress is a long one: it looks at the
    // cancel from its first moment.
    const bool isLong = plain.errors.contains("progress:" + QByteArray::fromStdString(command) + " ");
    const Unchanged &unchanged = unchangedBy(startUp);
    EXPECT_TRUE(plain.temporary.isEmpty()) << plain.temporary.join(' ').toStdString();

    for (const Signal &signal : kSignals) {
        const std::string at = line + ", " + signal.name + " as it starts";
        restore();
        const Outcome held = run(startUp, input, echo.toUtf8(), signal.number);
        ASSERT_TRUE(held.finished) << at;
        EXPECT_FALSE(held.signalled) << at << ": the signal ended the process where it stood";
        QStringList rest;
        const QStringList part = commandPart(held.out, echo, &rest);
        const bool wasCancelled = !part.isEmpty() && part.last().toStdString() == cancelled;
        // A command that waits only for what it needs (an instrument list
        // waits for the start-up's search while it is under way) may find
        // nothing to wait for this time: it is then a short one, and tells
        // no progress.
        const bool toldProgress = held.errors.contains("progress:" + QByteArray::fromStdString(command) + " ");
        if (isLong && (wasCancelled || toldProgress)) {
            EXPECT_TRUE(wasCancelled) << at << ": a long command was not cancelled:\n"
                                      << part.join('\n').toStdString();
        } else if (!wasCancelled) {
            EXPECT_EQ(part.join('\n').toStdString(), plainPart.join('\n').toStdString()) << at;
        }
        if (signal.number == SIGINT) {
            // The run goes on as it would have (a failure at the prompt
            // sets no status).
            EXPECT_EQ(rest.join('\n').toStdString(), (wasCancelled ? unchanged.rest : plainRest).join('\n').toStdString())
                << at;
            EXPECT_EQ(held.status, plain.status) << at;
        } else {
            // Nothing more runs: no prompt comes again.
            EXPECT_EQ(rest.join('\n').toStdString(), "") << at;
            EXPECT_EQ(held.status, 128 + signal.number) << at;
        }
        // One final line at most, and it ends the command's lines.
        EXPECT_LE(std::count_if(part.begin(), part.end(), isFinalForm), 1) << at;
        // Nothing is left that the same lines leave not.
        EXPECT_TRUE(held.temporary.isEmpty()) << at << ": " << held.temporary.join(' ').toStdString();
        EXPECT_EQ(held.profile.join('\n').toStdString(),
                  (wasCancelled ? unchanged.profile : plain.profile).join('\n').toStdString())
            << at;
        EXPECT_EQ(held.written, wasCancelled ? QStringList() : plain.written) << at;
        EXPECT_EQ(library().join('\n').toStdString(),
                  (wasCancelled ? unchanged.library : plainLibrary).join('\n').toStdString())
            << at;
    }
}

namespace {

// The families of the table, each a suite of its own (so that they run side
// by side): a command's family is its name up to its first "-".
const char *const kFamilies[] = {"device", "pack", "root", "target", "voice", "wave"};

std::string familyOf(const char *name)
{
    const char *dash = std::strchr(name, '-');
    return dash != nullptr ? std::string(name, dash) : std::string(name);
}

// The places in the table of the commands of `family`; with null, those of
// no family named above.
std::vector<int> commandsOf(const char *family)
{
    std::vector<int> found;
    for (const CLI::Bridge::Invoker *it = CLI::Bridge::begin(); it != CLI::Bridge::end(); ++it) {
        const std::string own = familyOf(it->name);
        const bool named = std::find(std::begin(kFamilies), std::end(kFamilies), own) != std::end(kFamilies);
        if (family != nullptr ? own == family : !named)
            found.push_back(int(it - CLI::Bridge::begin()));
    }
    return found;
}

std::string commandName(const ::testing::TestParamInfo<int> &info)
{
    std::string name;
    for (const char *c = CLI::Bridge::begin()[info.param].name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name == "_" ? std::string("question_mark") : name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Device, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf("device")), commandName);
INSTANTIATE_TEST_SUITE_P(Pack, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf("pack")), commandName);
INSTANTIATE_TEST_SUITE_P(Root, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf("root")), commandName);
INSTANTIATE_TEST_SUITE_P(Target, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf("target")), commandName);
INSTANTIATE_TEST_SUITE_P(Voice, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf("voice")), commandName);
INSTANTIATE_TEST_SUITE_P(Wave, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf("wave")), commandName);
INSTANTIATE_TEST_SUITE_P(OfNoFamily, SignalAtEveryCommand, ::testing::ValuesIn(commandsOf(nullptr)), commandName);

TEST_F(SignalMoments, BetweenTwoBatchLinesSigtermEndsBeforeTheNextLineAndCtrlCCancelsNothing)
{
    makeLibrary();
    const QByteArray batch = "root-new-pack GapA\nroot-import-pack bank.sf2\nroot-new-pack GapB\n";
    restore();
    const Outcome plain = run(batch, "root-size\nexit\n");
    ASSERT_TRUE(plain.finished);
    const QStringList plainLibrary = library();
    restore();
    const Outcome first = run("root-new-pack GapA\n", "exit\n");
    const QStringList firstLibrary = library();
    for (const Signal &signal : kSignals) {
        const std::string at = std::string(signal.name) + " after the batch's first line";
        restore();
        const Outcome held = run(batch, "root-size\nexit\n", "done:root-new-pack GapA", signal.number);
        ASSERT_TRUE(held.finished) << at;
        EXPECT_FALSE(held.signalled) << at;
        EXPECT_TRUE(held.temporary.isEmpty()) << at << ": " << held.temporary.join(' ').toStdString();
        if (signal.number == SIGINT) {
            // No command was under way: the import that follows is not
            // cancelled, and the run goes on to its end.
            EXPECT_EQ(held.out, plain.out) << at;
            EXPECT_EQ(held.status, 0) << at;
            EXPECT_EQ(held.profile, plain.profile) << at;
            EXPECT_EQ(library(), plainLibrary) << at;
        } else {
            EXPECT_EQ(held.out, QStringList{QStringLiteral("done:root-new-pack GapA")}) << at;
            EXPECT_EQ(held.status, 128 + signal.number) << at;
            EXPECT_EQ(held.profile, first.profile) << at;
            EXPECT_EQ(library(), firstLibrary) << at;
        }
    }
}

TEST_F(SignalMoments, AsTheStartUpPrintsItsVersionSigtermEndsTheRunBeforeAnyLineAndCtrlCCancelsNothing)
{
    // The start-up's own "version" command is under way, held as its line
    // is out; the library is not yet open, the instrument search not yet
    // begun. After SIGTERM or SIGHUP the prompt is given no line and its
    // input stays open (as a terminal's does): a program that never looked
    // at the signal would wait there for one.
    makeLibrary();
    write(dir.filePath(QStringLiteral("start-up.txt")), "root-new-pack Early\n");
    const QByteArray input = "root-size\nexit\n";
    QByteArray version;
    {
        restore();
        QProcess program;
        launch(program, {QStringLiteral("--no-gui")});
        program.write("exit\n");
        ASSERT_TRUE(program.waitForFinished(120000));
        version = program.readAllStandardOutput().split('\n').front();
    }
    ASSERT_FALSE(version.isEmpty());
    const QStringList unchangedLibrary = library();
    for (const bool batch : {false, true}) {
        QStringList arguments{QStringLiteral("--no-gui")};
        if (batch)
            arguments << QStringLiteral("--batch") << dir.filePath(QStringLiteral("start-up.txt"));
        restore();
        QProcess plainRun;
        launch(plainRun, arguments);
        plainRun.write(input);
        ASSERT_TRUE(plainRun.waitForFinished(120000));
        const QStringList plain = afterVersionLine(QString::fromUtf8(plainRun.readAllStandardOutput()));
        const int plainStatus = plainRun.exitCode();
        const QStringList plainLibrary = library();
        for (const Signal &signal : kSignals) {
            const std::string at =
                std::string(signal.name) + " as the start-up prints its version" + (batch ? ", a batch given" : "");
            restore();
            const QProcessEnvironment kept = extraEnvironment;
            ASSERT_TRUE(ConsoleTest::preloadHold(extraEnvironment, QString::fromUtf8(version), fifo()));
            QProcess program;
            launch(program, arguments);
            extraEnvironment = kept;
            QByteArray printed;
            ASSERT_TRUE(ConsoleTest::awaitHeldLine(program, version, printed)) << at << ": " << printed.toStdString();
            ::kill(pid_t(program.processId()), signal.number);
            EXPECT_TRUE(ConsoleTest::releaseHold(program, fifo())) << at;
            if (signal.number == SIGINT)
                program.write(input);
            const bool finished = program.waitForFinished(120000);
            if (!finished) {
                program.kill();
                program.waitForFinished(30000);
            }
            ASSERT_TRUE(finished) << at << ": the program waited on after the signal";
            printed += program.readAllStandardOutput();
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << at;
            const QStringList out = afterVersionLine(QString::fromUtf8(printed));
            if (signal.number == SIGINT) {
                // No command of the user's was under way: the run is the one
                // without the signal.
                EXPECT_EQ(out, plain) << at;
                EXPECT_EQ(program.exitCode(), plainStatus) << at;
                EXPECT_EQ(library(), plainLibrary) << at;
            } else {
                // No line runs, no prompt comes.
                EXPECT_EQ(out, QStringList()) << at;
                EXPECT_EQ(program.exitCode(), 128 + signal.number) << at;
                EXPECT_EQ(library(), unchangedLibrary) << at;
            }
            EXPECT_EQ(entries(temporary()), QStringList()) << at;
        }
    }
}

TEST_F(SignalMoments, AtTheIdlePromptCtrlCGivesAFreshPromptAndSigtermEndsTheRun)
{
    makeLibrary();
    for (const Signal &signal : kSignals) {
        const std::string at = std::string(signal.name) + " at the prompt";
        restore();
        QProcess program;
        launch(program, {QStringLiteral("--no-gui")});
        QByteArray printed;
        // The prompt is out once the program waits for a line.
        while (!printed.endsWith("WoQ> ") && program.waitForReadyRead(120000))
            printed += program.readAllStandardOutput();
        ASSERT_TRUE(printed.endsWith("WoQ> ")) << at << ": " << printed.toStdString();
        ::kill(pid_t(program.processId()), signal.number);
        if (signal.number == SIGINT) {
            while (!printed.endsWith("WoQ> \nWoQ> ") && program.waitForReadyRead(120000))
                printed += program.readAllStandardOutput();
            program.write("root-size\nexit\n");
        }
        ASSERT_TRUE(program.waitForFinished(120000)) << at;
        printed += program.readAllStandardOutput();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << at;
        const QStringList out = afterVersionLine(QString::fromUtf8(printed));
        if (signal.number == SIGINT) {
            EXPECT_EQ(out, (QStringList{QStringLiteral("WoQ> "), QStringLiteral("WoQ> root-size"), QStringLiteral("2"),
                                        QStringLiteral("WoQ> exit")}))
                << at;
            EXPECT_EQ(program.exitCode(), 0) << at;
        } else {
            EXPECT_EQ(out, QStringList{QStringLiteral("WoQ> ")}) << at;
            EXPECT_EQ(program.exitCode(), 128 + signal.number) << at;
        }
        EXPECT_EQ(entries(temporary()), QStringList()) << at;
    }
}
