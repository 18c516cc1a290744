// A command waits for the start-up's instrument search only for what it
// needs: one that names an instrument the profile knows (by its whole id or
// model name) runs while the search goes on; one that names another (a
// row, a name that only begins one, a name the profile does not hold) or
// reads what the search brings whole (the instrument list, an instrument's
// address for a sending) waits for it, and says so on standard error.
// Walked over the whole command table, through the program itself, against
// the link's scriptable instrument on 127.0.0.1, which holds its record
// back until the test lets it go: the search ends then and not before.
#include "console/Bridge.h"
#include "network/LinkSettings.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"

#include "common/Gate.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QByteArray kWaitLine = "waiting for the instrument search";

// The words each command of the table is tried with, enough to pass its
// usage check; `waits`, whether it needs the search that is running. The
// profile knows ARV-0001; the search brings ARV-PEER.
struct SearchNeedRow {
    const char *command;
    const char *words;
    bool waits;
};

const SearchNeedRow kSearchNeeds[] = {
    {"?", "", false},
    {"app-clipboard", "", false},
    {"app-environment", "", false},
    {"app-version", "", false},
    {"batch", "missing.txt", false},
    {"device", "", true},
    {"device-close", "", false},
    {"device-delete-target", "ARV-0001", false},
    {"device-delete-target", "NoSuchInstrument", true},
    {"device-import-target", "some.n27", false},
    {"device-open", "", true},
    {"device-query", "ARV-0001", false},
    {"device-query", "Arvena", false},
    {"device-query", "NoSuchInstrument", true},
    {"device-search-target", "", false},
    {"device-size", "", true},
    {"device-view", "", true},
    {"help", "", false},
    {"n", "", false},
    {"note", "60", false},
    {"pack", "", false},
    {"pack-close", "", false},
    {"pack-copy", "Kick", false},
    {"pack-create-drum", "", false},
    {"pack-create-voice", "", false},
    {"pack-cut", "Kick", false},
    {"pack-delete-item", "Kick", false},
    {"pack-edit-item-name", "Kick Snare", false},
    {"pack-export-pack", "", false},
    {"pack-import-item", "missing.wav", false},
    {"pack-move-item", "Kick", false},
    {"pack-open", "NoSuchPack", false},
    {"pack-paste", "", false},
    {"pack-query", "Kick", false},
    {"pack-re-open", "", false},
    {"pack-size", "", false},
    {"pack-touch-item", "Kick", false},
    {"pack-view", "", false},
    {"root", "", false},
    {"root-delete-pack", "NoSuchPack", false},
    {"root-edit-pack-icon", "NoSuchPack icon.png", false},
    {"root-edit-pack-name", "NoSuchPack Third", false},
    {"root-export-pack", "NoSuchPack x.ppf", false},
    {"root-import-pack", "missing.ppf", false},
    {"root-move-item", "", false},
    {"root-new-pack", "Second", false},
    {"root-query", "NoSuchPack", false},
    {"root-re-open", "", false},
    {"root-size", "", false},
    {"root-touch-pack", "NoSuchPack", false},
    {"root-view", "", false},
    {"target", "", false},
    {"target-close", "", false},
    {"target-export-pack", "out.ppi", false},
    {"target-open", "ARV-0001", false},
    {"target-open", "arvena", false},
    {"target-open", "#0", true},
    {"target-open", "ARV", true},
    {"target-open", "ARV-PEER", true},
    {"target-open", "NoSuchInstrument", true},
    {"target-query", "{no-such-key}", false},
    {"target-save", "", false},
    {"target-send-pack", "", true},
    {"target-view", "", false},
    {"version", "", false},
    {"voice", "", false},
    {"voice-add-bank", "", false},
    {"voice-assign-wave", "-e #0 -b #0 missing.wav", false},
    {"voice-close", "", false},
    {"voice-copy-element", "#0", false},
    {"voice-cut-element", "#0", false},
    {"voice-delete-element", "#0", false},
    {"voice-input", "", false},
    {"voice-midi", "", false},
    {"voice-open", "NoSuchItem", false},
    {"voice-output", "", false},
    {"voice-parameter", "volume", false},
    {"voice-paste-element", "#0", false},
    {"voice-remove-bank", "", false},
    {"voice-save", "", false},
    {"voice-view", "", false},
    {"wave", "", false},
    {"wave-close", "", false},
    {"wave-import-wave", "missing.wav", false},
    {"wave-open", "ARV-0001", false},
    {"wave-open", "NoSuchInstrument", true},
    {"wave-re-open", "", false},
    {"wave-rename-wave", "#0 Name", false},
    {"wave-view", "", false},
};

// The commands that end the program: tried last of all, they wait for
// nothing either.
const char *const kEnding[] = {"exit", "q", "quit"};

QByteArray lineOf(const SearchNeedRow &row)
{
    QByteArray line(row.command);
    if (*row.words != '\0')
        line += QByteArray(" ") + row.words;
    return line + "\n";
}

// The program's two channels, read as they come.
struct Printed {
    QByteArray out;
    QByteArray err;

    void read(QProcess &program)
    {
        out += program.readAllStandardOutput();
        err += program.readAllStandardError();
    }
    // Reads until `channel` holds `text`, the program ends or the guard
    // against a hang runs out.
    bool until(QProcess &program, const QByteArray Printed::*channel, const QByteArray &text)
    {
        const QDeadlineTimer guard(NetworkTest::kGuardMs);
        read(program);
        while (!(this->*channel).contains(text) && !guard.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(50);
            read(program);
        }
        return (this->*channel).contains(text);
    }
};

class SearchWaitScript : public ConsoleTest::ProgramScript {
protected:
    // An Arvena on the test peer that answers the search at once and holds
    // its record back until `held` opens: the search runs until then.
    struct HeldArvena {
        explicit HeldArvena(const QString &settingsFile)
        {
            arvena.wire(settingsFile, ConsoleTest::kExchangeOfADayMs);
            arvena.peer.setTcpScript([this](const NetworkTest::Request &request, int) {
                if (request.header.getCommand() == 5) {
                    held.pass();
                    return ConsoleTest::ScriptedArvena::recordAnswer();
                }
                return NetworkTest::Answer{NetworkTest::TestPeer::reply(request.header.getCommand(),
                                                                        NetworkTest::TestPeer::be32(0))};
            });
        }
        ~HeldArvena() { held.open(); }
        TestSupport::Gate held;
        ConsoleTest::ScriptedArvena arvena;
    };

    QString settingsFile() const { return QDir(profile()).filePath(QStringLiteral("Ombrel.ini")); }

    // The profile knows ARV-0001 alone again (a search that ended wrote
    // what it found there).
    void forgetFound()
    {
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")), "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n");
    }

    void startAtPrompt(QProcess &program) { launch(program, {QStringLiteral("--no-gui")}); }
};

} // namespace

// Every command of the table has a row saying whether it needs the search.
TEST_F(SearchWaitScript, EveryCommandOfTheTableIsTried)
{
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry) {
        bool tried = false;
        for (const SearchNeedRow &row : kSearchNeeds)
            tried = tried || std::strcmp(row.command, entry->name) == 0;
        for (const char *ending : kEnding)
            tried = tried || std::strcmp(ending, entry->name) == 0;
        EXPECT_TRUE(tried) << entry->name << ": no row says whether it waits for the instrument search";
    }
}

// While the search runs, every command that does not need it runs and ends
// in its line: the last of them is followed by a line that does need it,
// which still says it waits.
TEST_F(SearchWaitScript, WhatNeedsNoSearchRunsWhileItGoesOn)
{
    HeldArvena instrument(settingsFile());
    QProcess program;
    startAtPrompt(program);
    ASSERT_TRUE(program.waitForStarted(30000));
    // The list closed last: what reads its rows waits for nothing then.
    QByteArray lines, closing;
    for (const SearchNeedRow &row : kSearchNeeds)
        if (!row.waits)
            (QByteArray(row.command) == "device-close" ? closing : lines) += lineOf(row);
    program.write(lines + closing + "root-new-pack Sentinel\n");
    Printed printed;
    ASSERT_TRUE(printed.until(program, &Printed::out, "done:root-new-pack Sentinel"))
        << printed.out.toStdString() << printed.err.toStdString();
    EXPECT_FALSE(printed.err.contains(kWaitLine)) << printed.err.toStdString();
    // With the list closed, the rows need nothing of the search either.
    QByteArray closed;
    for (const SearchNeedRow &row : kSearchNeeds)
        if (row.waits && QByteArray(row.command) != "device-open" && QByteArray(row.command) != "target-send-pack")
            closed += lineOf(row);
    program.write(closed + "root-new-pack Closed\n");
    ASSERT_TRUE(printed.until(program, &Printed::out, "done:root-new-pack Closed")) << printed.out.toStdString();
    EXPECT_FALSE(printed.err.contains(kWaitLine)) << printed.err.toStdString();
    // The search still runs: the next line that needs it waits for it.
    program.write("device-open\n");
    ASSERT_TRUE(printed.until(program, &Printed::err, "progress:device-open " + kWaitLine)) << printed.err.toStdString();
    instrument.held.open();
    program.write("exit\n");
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(NetworkTest::kGuardMs));
    printed.read(program);
    EXPECT_EQ(program.exitCode(), 0) << printed.out.toStdString();
}

// Each command that needs the search says it waits, prints nothing of its
// own until the search has ended, and then runs on what it brought.
TEST_F(SearchWaitScript, WhatNeedsTheSearchWaitsForItsEnd)
{
    for (const SearchNeedRow &row : kSearchNeeds) {
        if (!row.waits)
            continue;
        SCOPED_TRACE(lineOf(row).trimmed().toStdString());
        forgetFound();
        HeldArvena instrument(settingsFile());
        QProcess program;
        startAtPrompt(program);
        ASSERT_TRUE(program.waitForStarted(30000));
        program.write(lineOf(row) + "root-new-pack Sentinel\n");
        Printed printed;
        ASSERT_TRUE(printed.until(program, &Printed::err, kWaitLine)) << printed.err.toStdString();
        // Nothing but the version line and the prompt so far.
        QList<QByteArray> before = printed.out.split('\n');
        before.removeFirst();
        for (const QByteArray &line : before)
            EXPECT_TRUE(line.isEmpty() || line.startsWith("WoQ> ")) << "printed before the search ended: "
                                                                     << printed.out.toStdString();
        instrument.held.open();
        ASSERT_TRUE(printed.until(program, &Printed::out, "done:root-new-pack Sentinel")) << printed.out.toStdString();
        // Run once the search has ended: the instrument it found is listed,
        // or opened by its id.
        if (QByteArray(row.command) == "device-view" || QByteArray(row.command) == "device") {
            EXPECT_TRUE(printed.out.contains("#1\tArvena\tARV-PEER\tARV-PEER")) << printed.out.toStdString();
        }
        if (QByteArray(row.words) == "ARV-PEER") {
            EXPECT_TRUE(printed.out.contains("done:target-open Arvena ARV-PEER")) << printed.out.toStdString();
        }
        program.write("exit\n");
        program.closeWriteChannel();
        ASSERT_TRUE(program.waitForFinished(NetworkTest::kGuardMs));
    }
}

// With the search's window at its default and nothing answering it: a
// target the profile knows opens at once (the next command still finds the
// search running), one it does not know fails only once the search is over
// (the command after it finds none running), after a line that says it
// waits.
TEST_F(SearchWaitScript, AKnownTargetOpensAtOnceAnUnknownOneAfterTheWindow)
{
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.remove(QStringLiteral("Custom/Network/KSDP/WindowMs"));
    }
    ASSERT_EQ(TestSupport::unpinnedReason(profile()), QString());
    QElapsedTimer clock;
    clock.start();
    QProcess program;
    startProgram(program, "target-open ARV-0001\ntarget-open NoSuchInstrument\ndevice-view\nexit\n");
    ASSERT_TRUE(program.waitForStarted(30000));
    Printed printed;
    ASSERT_TRUE(printed.until(program, &Printed::err, "progress:target-open " + kWaitLine)) << printed.err.toStdString();
    // Written before the second line began to wait.
    printed.read(program);
    EXPECT_TRUE(printed.out.contains("\ndone:target-open Arvena ARV-0001\n")) << printed.out.toStdString();
    EXPECT_FALSE(printed.out.contains("failed:target-open")) << printed.out.toStdString();
    ASSERT_TRUE(program.waitForFinished(NetworkTest::kGuardMs));
    printed.read(program);
    EXPECT_TRUE(printed.out.contains("failed:target-open no instrument \"NoSuchInstrument\""))
        << printed.out.toStdString();
    EXPECT_EQ(printed.err.count(kWaitLine), 1) << "the list after it waited for no search: " << printed.err.toStdString();
    EXPECT_TRUE(printed.out.endsWith("#0\tArvena\tARV-0001\tARV-0001\n")) << printed.out.toStdString();
    std::printf("the unknown target failed after %lld ms (window %d ms)\n", static_cast<long long>(clock.elapsed()),
                Network::LinkSettings().discoveryWindowMs);
}
