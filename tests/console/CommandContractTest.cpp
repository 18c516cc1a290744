// Every command of the table, run as a user runs it: "ombrel --no-gui
// --batch" on a profile that holds packs, items, a voice and a user wave,
// with an Arvena on the test peer on 127.0.0.1. Each command is run with one
// good argument set and two bad ones; each ends in one final line of the
// console's forms, no line names a C++ type, no command is silent, and a
// batch exits 1 exactly when a line said "failed:" or "unavailable:".
#include "console/Bridge.h"

#include "Wav.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// How a good line of a command ends.
enum class Ends {
    Result,       // its view or query: lines, none of them a final form
    List,         // a list view: its rows, or nothing when it is empty
    Done,         // "done:<command>"
    Unavailable,  // a command this program never runs: "unavailable:<command> <why>"
    NoSound,      // "done:<command>", or "unavailable: audio output" without a sound card
    Quiet,        // the quit commands print nothing
};

struct ContractRow {
    const char *command;
    const char *before; // lines run first, which must succeed
    const char *good;
    Ends ends;
    const char *bad[2];
};

// The words after the command name; a row's lines are "<command> <words>".
const ContractRow kContract[] = {
    {"?", "", "", Ends::Result, {"x", "pack-open x"}},
    {"app-clipboard", "pack-copy Kick", "", Ends::Result, {"#5", "#0 #1"}},
    {"app-environment", "", "-v 2", Ends::Result, {"x", "-z"}},
    {"app-version", "", "", Ends::Result, {"x", "--all"}},
    {"batch", "", "inner.txt", Ends::Done, {"", "missing.txt"}},
    {"device", "", "", Ends::Result, {"x", "-z"}},
    {"device-close", "", "", Ends::Done, {"x", "-z"}},
    {"device-delete-target", "", "#0", Ends::Unavailable, {"", "#9"}},
    {"device-import-target", "", "some.n27", Ends::Unavailable, {"", "a b"}},
    {"device-open", "", "", Ends::Done, {"x", "-z"}},
    {"device-query", "", "ARV-PEER", Ends::Result, {"", "#9"}},
    {"device-search-target", "", "", Ends::Unavailable, {"x", "-z"}},
    {"device-size", "", "", Ends::Result, {"x", "-z"}},
    {"device-view", "", "", Ends::Result, {"x", "-z"}},
    {"exit", "", "", Ends::Quiet, {"now", "-f"}},
    {"help", "", "pack-open", Ends::Result, {"nosuch", "a b"}},
    {"n", "", "", Ends::NoSound, {"64", "-z"}},
    {"note", "", "60", Ends::NoSound, {"128", "1 2"}},
    {"pack", "", "", Ends::Result, {"x", "-z"}},
    {"pack-close", "", "", Ends::Done, {"x", "-z"}},
    {"pack-copy", "", "Kick", Ends::Done, {"", "NoSuchItem"}},
    {"pack-create-drum", "", "Kit2 79", Ends::Done, {"a 1 b", "-z"}},
    {"pack-create-voice", "", "Lead2", Ends::Done, {"a b", "-z"}},
    {"pack-cut", "", "Kick", Ends::Done, {"", "#99"}},
    {"pack-delete-item", "", "Kick", Ends::Done, {"", "NoSuchItem"}},
    {"pack-edit-item-name", "", "Kick Snare", Ends::Done, {"Kick", "#99 Snare"}},
    {"pack-export-pack", "", "-o out.ppf Kick", Ends::Done, {"-o", "NoSuchItem"}},
    {"pack-import-item", "", "Kick.wav", Ends::Done, {"", "missing.wav"}},
    {"pack-move-item", "", "Kick", Ends::Done, {"", "Kick #99"}},
    {"pack-open", "", "Demo", Ends::Done, {"", "Library 01"}},
    {"pack-paste", "pack-copy Kick", "", Ends::Done, {"x", "-z"}},
    {"pack-query", "", "Kick", Ends::Result, {"", "NoSuchItem"}},
    {"pack-re-open", "", "", Ends::Done, {"x", "-z"}},
    {"pack-size", "", "", Ends::Result, {"NoSuchPack", "-z"}},
    {"pack-touch-item", "", "Kick", Ends::Done, {"", "NoSuchItem"}},
    {"pack-view", "", "", Ends::Result, {"x", "-z"}},
    {"q", "", "", Ends::Quiet, {"now", "-f"}},
    {"quit", "", "", Ends::Quiet, {"now", "-f"}},
    {"root", "", "", Ends::Result, {"x", "-z"}},
    {"root-delete-pack", "", "Other", Ends::Done, {"", "NoSuchPack"}},
    {"root-edit-pack-icon", "", "Other icon.png", Ends::Done, {"Other inner.txt", "Other missing.png"}},
    {"root-edit-pack-name", "", "Other Third", Ends::Done, {"Other", "NoSuchPack Third"}},
    {"root-export-pack", "", "Demo demo.ppf", Ends::Done, {"Demo", "NoSuchPack x.ppf"}},
    {"root-import-pack", "root-export-pack Demo demo.ppf", "demo.ppf", Ends::Done, {"", "missing.ppf"}},
    {"root-move-item", "", "Kick Other", Ends::Unavailable, {"-z", "Kick NoSuchPack"}},
    {"root-new-pack", "", "Third", Ends::Done, {"Library 01", "\"Library 02\""}},
    {"root-query", "", "Demo", Ends::Result, {"", "NoSuchPack"}},
    {"root-re-open", "", "", Ends::Done, {"x", "-z"}},
    {"root-size", "", "", Ends::Result, {"NoSuchPack", "-z"}},
    {"root-touch-pack", "", "Demo", Ends::Done, {"", "NoSuchPack"}},
    {"root-view", "", "", Ends::Result, {"x", "-z"}},
    {"target", "", "", Ends::Result, {"x", "-z"}},
    {"target-close", "", "", Ends::Done, {"x", "-z"}},
    {"target-export-pack", "pack-touch-item Kick", "out.ppi", Ends::Done, {"", "a b"}},
    {"target-open", "", "ARV-PEER", Ends::Done, {"", "#99"}},
    {"target-query", "", "{no-such-key}", Ends::Result, {"", "a b"}},
    {"target-save", "", "", Ends::Unavailable, {"x", "-z"}},
    {"target-send-pack", "pack-touch-item Kick", "", Ends::Done, {"x", "-z"}},
    {"target-view", "", "", Ends::Result, {"x", "-z"}},
    {"version", "", "", Ends::Result, {"x", "-z"}},
    {"voice", "", "", Ends::Result, {"x", "-z"}},
    {"voice-add-bank", "", "-e #0 Kick.wav", Ends::Done, {"Kick.wav", "-e #0 missing.wav"}},
    {"voice-assign-wave", "voice-add-bank -e #0 Kick.wav", "-e #0 -b #0 Kick.wav", Ends::Done,
     {"-e #0 -b #0", "Kick.wav"}},
    {"voice-close", "", "", Ends::Done, {"x", "-z"}},
    {"voice-copy-element", "", "#0", Ends::Done, {"", "#99"}},
    {"voice-cut-element", "", "#0", Ends::Done, {"", "#99"}},
    {"voice-delete-element", "", "#0", Ends::Done, {"", "#99"}},
    {"voice-input", "", "", Ends::List, {"NoSuchPort", "a b"}},
    {"voice-midi", "", "-N 60 100", Ends::Done, {"-z", "--note-on=1"}},
    {"voice-open", "", "Lead", Ends::Done, {"", "NoSuchItem"}},
    {"voice-output", "", "", Ends::Result, {"WAV", "a b"}},
    {"voice-parameter", "", "#0 90", Ends::Result, {"", "nosuchparam 1"}},
    {"voice-paste-element", "voice-copy-element #0", "#0", Ends::Done, {"", "#0 #1"}},
    {"voice-remove-bank", "voice-add-bank -e #0 Kick.wav", "-e #0 -b #0", Ends::Done, {"-e #0 #0", "-e #0 -b #9"}},
    {"voice-save", "", "", Ends::Done, {"x", "-z"}},
    {"voice-view", "", "", Ends::Result, {"x", "-e #99"}},
    {"wave", "", "", Ends::Result, {"x", "-z"}},
    {"wave-close", "", "", Ends::Done, {"x", "-z"}},
    {"wave-import-wave", "", "Snare.wav", Ends::Done, {"", "missing.wav"}},
    {"wave-open", "", "ARV-PEER", Ends::Done, {"", "NoSuchInstrument"}},
    {"wave-re-open", "", "", Ends::Done, {"x", "-z"}},
    {"wave-rename-wave", "", "#0 Soft", Ends::Done, {"#0", "#9 Soft"}},
    {"wave-view", "", "", Ends::Result, {"x", "-z"}},
};

// What every run holds before its own lines: the instrument and its user
// waves, the pack and its voice.
const char kSession[] = "target-open ARV-PEER\nwave-open ARV-PEER\npack-open Demo\nvoice-open Lead\n";

// The line that parts the output of one command from the next, and what it
// prints.
const char kMark[] = "help version";
const char kMarkPrinted[] = "usage: version";

std::string lineOf(const char *command, const char *words)
{
    return *words != '\0' ? std::string(command) + " " + words : std::string(command);
}

bool isFinalForm(const QString &line)
{
    return line.startsWith(QLatin1String("done:")) || line.startsWith(QLatin1String("failed:")) ||
           line.startsWith(QLatin1String("unavailable:"));
}

int finalLines(const QStringList &lines)
{
    int count = 0;
    for (const QString &line : lines)
        count += isFinalForm(line) ? 1 : 0;
    return count;
}

bool saysFailure(const QString &line)
{
    return line.startsWith(QLatin1String("failed:")) || line.startsWith(QLatin1String("unavailable:"));
}

class CommandContract : public ConsoleTest::ProgramScript {
protected:
    CommandContract()
    {
        // The peer answers every exchange: none is meant to time out.
        arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), ConsoleTest::kExchangeOfADayMs);
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        write(dir.filePath(QStringLiteral("Snare.wav")), ConsoleTest::makeWav(3000));
        // The voice's engine renders into a file: the "WAV file" output
        // stands in for a sound card.
        m_audioFile = qgetenv("OMBREL_AUDIO_FILE");
        qputenv("OMBREL_AUDIO_FILE", dir.filePath(QStringLiteral("rendered.wav")).toLocal8Bit());
        write(dir.filePath(QStringLiteral("inner.txt")), "root-size\n");
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(QColor(40, 80, 120));
        icon.save(dir.filePath(QStringLiteral("icon.png")));
    }

    // The program's output after the version line, one list per part
    // between marks, and its status; the error channel into `*log`.
    std::vector<QStringList> parts(const QByteArray &script, int *status, QString *log)
    {
        const ProgramRun run = runProgram(script, 300000);
        EXPECT_TRUE(run.finished) << script.toStdString();
        *status = run.status;
        *log = run.log;
        std::vector<QStringList> found(1);
        // The mark is "help version": its usage line, then what it does.
        bool markEnds = false;
        for (const QString &line : afterVersionLine(run.out)) {
            if (markEnds && line == QLatin1String(CLI::Bridge::purpose("version"))) {
                markEnds = false;
                continue;
            }
            markEnds = line == QLatin1String(kMarkPrinted);
            if (markEnds)
                found.emplace_back();
            else
                found.back() << line;
        }
        return found;
    }

    // The library the runs start from, kept aside: two packs, an item, a
    // voice and a drum kit, a user wave on the Arvena.
    void makeLibrary()
    {
        int status = -1;
        QString log;
        const std::vector<QStringList> made =
            parts("target-open ARV-PEER\nwave-open ARV-PEER\nwave-import-wave Kick.wav\nroot-new-pack Demo\n"
                  "root-new-pack Other\npack-open Demo\npack-import-item Kick.wav\npack-create-voice Lead\n"
                  "pack-create-drum Kit\nexit\n",
                  &status, &log);
        ASSERT_EQ(status, 0) << made.front().join('\n').toStdString() << log.toStdString();
        std::filesystem::copy(profile().toStdString(), saved().toStdString(), std::filesystem::copy_options::recursive);
    }

    // The profile as makeLibrary left it.
    void restore()
    {
        std::filesystem::remove_all(profile().toStdString());
        std::filesystem::copy(saved().toStdString(), profile().toStdString(), std::filesystem::copy_options::recursive);
    }

    QString saved() const { return dir.filePath(QStringLiteral("saved")); }

    // Runs the good line of each row in a run of its own.
    void checkGoodLines(const ContractRow *first, const ContractRow *last);
    // Runs the bad lines of every row in one run.
    void checkBadLines();

    ~CommandContract() override
    {
        if (m_audioFile.isNull())
            qunsetenv("OMBREL_AUDIO_FILE");
        else
            qputenv("OMBREL_AUDIO_FILE", m_audioFile);
    }

    ConsoleTest::ScriptedArvena arvena;

private:
    QByteArray m_audioFile;
};

} // namespace

void CommandContract::checkGoodLines(const ContractRow *first, const ContractRow *last)
{
    int status = -1;
    QString log;
    const QRegularExpression typeName(QStringLiteral("N[0-9]+[A-Z]"));
    // Each good line in a run of its own, after the session and its own
    // lines: its status is 1 exactly when its line failed.
    for (const ContractRow *at = first; at != last; ++at) {
        const ContractRow &row = *at;
        restore();
        const std::string line = lineOf(row.command, row.good);
        QByteArray script = QByteArray(kSession) + row.before + (*row.before ? "\n" : "") + kMark + "\n" +
                            QByteArray::fromStdString(line) + "\n" + kMark + "\nexit\n";
        const std::vector<QStringList> got = parts(script, &status, &log);
        const std::string all = line + "\n" + [&] {
            std::string text;
            for (const QStringList &part : got)
                text += part.join('\n').toStdString() + "\n--\n";
            return text;
        }() + log.toStdString();
        ASSERT_EQ(got.size(), row.ends == Ends::Quiet ? 2u : 3u) << all;
        for (const QString &before : got[0])
            EXPECT_FALSE(saysFailure(before)) << "the session failed: " << all;
        const QStringList printed = got[1];
        const QString last = printed.isEmpty() ? QString() : printed.last();
        const std::string done = "done:" + std::string(row.command);
        switch (row.ends) {
        case Ends::Result:
            ASSERT_FALSE(printed.isEmpty()) << "silent: " << all;
            for (const QString &each : printed)
                EXPECT_FALSE(isFinalForm(each)) << all;
            break;
        case Ends::List:
            for (const QString &each : printed)
                EXPECT_FALSE(isFinalForm(each)) << all;
            break;
        case Ends::Done:
            EXPECT_TRUE(last.toStdString() == done || last.toStdString().rfind(done + " ", 0) == 0) << all;
            break;
        case Ends::Unavailable:
            // It names why this build never runs it.
            ASSERT_NE(CLI::Bridge::unavailability(row.command), nullptr) << row.command;
            EXPECT_EQ(last.toStdString(),
                      "unavailable:" + std::string(row.command) + " " + CLI::Bridge::unavailability(row.command))
                << all;
            break;
        case Ends::NoSound:
            EXPECT_TRUE(last.toStdString().rfind(done, 0) == 0 || last == QLatin1String("unavailable: audio output"))
                << all;
            break;
        case Ends::Quiet:
            EXPECT_TRUE(printed.isEmpty()) << all;
            break;
        }
        // One final line at most, and it ends the command: no command
        // answers twice.
        EXPECT_LE(finalLines(printed), 1) << all;
        if (finalLines(printed) == 1) {
            EXPECT_TRUE(isFinalForm(last)) << all;
        }
        for (const QStringList &part : got)
            for (const QString &each : part)
                EXPECT_FALSE(typeName.match(each).hasMatch()) << each.toStdString();
        EXPECT_EQ(status, saysFailure(last) ? 1 : 0) << all;
    }

}

void CommandContract::checkBadLines()
{
    int status = -1;
    QString log;
    const QRegularExpression typeName(QStringLiteral("N[0-9]+[A-Z]"));
    // Every bad line in one run, each after a mark: each fails naming its
    // command, with a reason, and the run exits 1.
    restore();
    QByteArray script = kSession;
    std::vector<std::string> bad;
    for (const ContractRow &row : kContract)
        for (const char *words : row.bad) {
            bad.push_back(lineOf(row.command, words));
            script += QByteArray(kMark) + "\n" + QByteArray::fromStdString(bad.back()) + "\n";
        }
    script += QByteArray(kMark) + "\nexit\n";
    const std::vector<QStringList> got = parts(script, &status, &log);
    ASSERT_EQ(got.size(), bad.size() + 2) << log.toStdString();
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const QStringList &printed = got[i + 1];
        ASSERT_FALSE(printed.isEmpty()) << "silent: " << bad[i];
        const std::string command = bad[i].substr(0, bad[i].find(' '));
        const std::string last = printed.last().toStdString();
        EXPECT_EQ(last.rfind("failed:" + command + " ", 0), 0u) << bad[i] << ": " << last;
        EXPECT_EQ(finalLines(printed), 1) << bad[i] << ": it answers once";
        EXPECT_GT(last.size(), command.size() + 8) << "a reason: " << bad[i];
        for (const QString &each : printed)
            EXPECT_FALSE(typeName.match(each).hasMatch()) << bad[i] << ": " << each.toStdString();
    }
    EXPECT_FALSE(typeName.match(log).hasMatch()) << "the log names no C++ type either";
    EXPECT_EQ(status, 1);
}

TEST(CommandContractTable, IsTheCommandTableWhole)
{

    // The table is the command table, whole.
    std::set<std::string> named;
    for (const ContractRow &row : kContract)
        named.insert(row.command);
    std::set<std::string> table;
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry)
        table.insert(entry->name);
    ASSERT_EQ(named, table);
}

// The good lines in three parts, each a suite of its own so that they run
// side by side; the bad lines in one run.
class CommandContractFirst : public CommandContract {};
class CommandContractSecond : public CommandContract {};
class CommandContractThird : public CommandContract {};
class CommandContractBad : public CommandContract {};

constexpr std::size_t kRows = sizeof kContract / sizeof kContract[0];

TEST_F(CommandContractFirst, GoodLinesEndInTheirFormAndTheStatusTellsAFailure)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary());
    checkGoodLines(kContract, kContract + kRows / 3);
}

TEST_F(CommandContractSecond, GoodLinesEndInTheirFormAndTheStatusTellsAFailure)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary());
    checkGoodLines(kContract + kRows / 3, kContract + 2 * kRows / 3);
}

TEST_F(CommandContractThird, GoodLinesEndInTheirFormAndTheStatusTellsAFailure)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary());
    checkGoodLines(kContract + 2 * kRows / 3, kContract + kRows);
}

TEST_F(CommandContractBad, EveryBadLineFailsNamingItsCommandAndTheRunExitsOne)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary());
    checkBadLines();
}
