// The console's instrument commands as a user runs them, with the link
// pointed at a scriptable instrument on 127.0.0.1: the start-up does not
// wait for a silent instrument, "target-send-pack" sends the installation
// data as the pack manager does and says how it ended, and the commands the
// instrument list never offers say so under their own names.
#include "Wav.h"
#include "console/Bridge.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"
#include "network/LinkSettings.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <signal.h>

#include <gtest/gtest.h>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

// How long the test waits for an event before it gives up: a guard against
// a program that hangs, never the measure of a rule.
constexpr int kGuardMs = 120000;
constexpr int kDayMs = 24 * 3600 * 1000;
// The wait for a program to end once a cancel or the end of its input came
// during a send. Such an end waits for no instrument, and the instrument's
// waits are a day (kDayMs) there: a program that waited for one would still
// run when this guard gives up. It bounds a hang, not how soon the program
// ends.
constexpr int kEndsWithoutTheInstrumentMs = kGuardMs;

class LinkSendScript : public ConsoleTest::ProgramScript {
protected:
    LinkSendScript()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        // Exchanges wait a day: none here is meant to time out.
        settings(peer.tcpPort(), kDayMs);
    }

    void settings(quint16 commandPort, int timeoutMs)
    {
        arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), timeoutMs, commandPort);
    }

    void answerAll(quint32 status) { arvena.answerAll(status); }

    // The link waits a day for the instrument to read the data and to give
    // its verdict.
    void waitADayDuringTheInstallation()
    {
        QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
        for (const char *key : {"Custom/Network/KTCP/InstallTimeoutMs", "Custom/Network/KTCP/InstallReplyTimeoutMs",
                                "Custom/Network/KTCP/ChunkWriteWaitMs"})
            settings.setValue(QLatin1String(key), kDayMs);
        settings.sync();
    }

    // Starts the program at its prompt, its input left open.
    void startAtPrompt(QProcess &program) { launch(program, {QStringLiteral("--no-gui")}); }

    static QByteArray sending()
    {
        return "target-open ARV-PEER\n"
               "root-new-pack Demo\n"
               "pack-open demo\n"
               "pack-import-item Kick.wav\n"
               "pack-touch-item #0\n"
               "target-export-pack out.ppi\n"
               "target-send-pack\n"
               "exit\n";
    }

    void cancelTheTransferWith(int signal);

    ConsoleTest::ScriptedArvena arvena;
    TestPeer &peer = arvena.peer;
};

} // namespace

TEST_F(LinkSendScript, ASendingReachesThePeerWithProgressAndEndsDone)
{
    const ProgramRun run = runProgram(sending(), kGuardMs);
    ASSERT_TRUE(run.finished);
    const QStringList printed = afterVersionLine(run.out);
    EXPECT_TRUE(printed.contains(QStringLiteral("done:target-send-pack Installation was completed successfully. "
                                                "Please turn the instrument off once and then back on.")))
        << run.out.toStdString() << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("progress:target-send-pack Setting the instrument to Install mode.")))
        << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QRegularExpression(QStringLiteral("progress:target-send-pack \\d+% \\(\\d+/\\d+ bytes\\)"))))
        << run.log.toStdString();
    EXPECT_EQ(run.status, 0);

    // The instrument got the installation file the export writes; each
    // export draws its own installation ID ("XPID"), which is left out of
    // the comparison.
    QFile exported(dir.filePath(QStringLiteral("out.ppi")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    QByteArray file = exported.readAll();
    ASSERT_FALSE(file.isEmpty());
    QByteArray received;
    for (const Request &request : peer.requests())
        if (request.header.getCommand() == 4)
            received = request.body.mid(9);
    ASSERT_EQ(received.size(), file.size());
    const QByteArray idChunk("XPID\0\0\0\x04", 8);
    const int id = file.indexOf(idChunk);
    ASSERT_GE(id, 0);
    ASSERT_EQ(received.indexOf(idChunk), id);
    file.replace(id + 8, 4, QByteArray(4, '\0'));
    received.replace(id + 8, 4, QByteArray(4, '\0'));
    EXPECT_TRUE(received == file) << "the peer's bytes are the export's";
}

// A send compiles as an export does, and says what an export says: a kit of
// 128 keys sent to the 79 drum keys of an Arvena is named on a warning line
// with the window's sentence, before the send's own line.
TEST_F(LinkSendScript, ASentKitBeyondTheModelsDrumKeysIsSaidToBeShrunk)
{
    const ProgramRun run = runProgram("target-open ARV-PEER\n"
                                      "root-new-pack Demo\n"
                                      "pack-open demo\n"
                                      "pack-create-drum Full 128\n"
                                      "pack-touch-item Full\n"
                                      "target-send-pack\n"
                                      "exit\n",
                                      kGuardMs);
    ASSERT_TRUE(run.finished);
    const QStringList printed = afterVersionLine(run.out);
    int done = -1;
    for (int i = 0; i < printed.size() && done < 0; ++i)
        if (printed[i].startsWith(QStringLiteral("done:target-send-pack ")))
            done = i;
    ASSERT_GT(done, 0) << run.out.toStdString() << run.log.toStdString();
    EXPECT_EQ(printed[done - 1], QStringLiteral("warning:target-send-pack Full: The selected keyboard does not support "
                                                "128-note Drum Kits. All unsupported Drum Keys were deleted."))
        << run.out.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("warning:")).size(), 1) << run.out.toStdString();
    EXPECT_EQ(run.status, 0);
}

// An instrument whose format progress holds at 50 %: the send fails once
// the progress has stood still for the limit (shortened here to two
// seconds by the profile's setting), and leaves no file.
TEST_F(LinkSendScript, AStalledInstrumentEndsTheSendAfterTheNoProgressLimit)
{
    {
        QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/NoProgressLimitMs"), 2000);
    }
    const NetworkTest::TestPeer::TcpScript answers = [](const Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 5)
            return ConsoleTest::ScriptedArvena::recordAnswer();
        if (command == 3) // formatting, at 50 % for ever
            return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(1) + TestPeer::be32(50))};
        return Answer{TestPeer::reply(command, TestPeer::be32(0))};
    };
    peer.setTcpScript(answers);
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcess program;
    startProgram(program, sending(), temporary);
    ASSERT_TRUE(program.waitForFinished(kGuardMs));
    const QStringList printed = afterVersionLine(QString::fromLocal8Bit(program.readAllStandardOutput()));
    const QString log = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_FALSE(printed.isEmpty()) << log.toStdString();
    EXPECT_EQ(printed.last(), QStringLiteral("failed:target-send-pack the instrument reported no progress for 2 seconds"))
        << printed.join('\n').toStdString() << log.toStdString();
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
    for (const Request &request : peer.requests())
        EXPECT_NE(request.header.getCommand(), 4u) << "no data go to an instrument still formatting";
}

TEST(NoProgressText, TheLimitIsSaidInMinutesOrSeconds)
{
    EXPECT_EQ(Network::noProgressText(300000), QStringLiteral("the instrument reported no progress for 5 minutes"));
    EXPECT_EQ(Network::noProgressText(60000), QStringLiteral("the instrument reported no progress for 1 minute"));
    EXPECT_EQ(Network::noProgressText(2000), QStringLiteral("the instrument reported no progress for 2 seconds"));
    EXPECT_EQ(Network::noProgressText(1500), QStringLiteral("the instrument reported no progress for 1.5 seconds"));
    EXPECT_EQ(Network::LinkSettings().noProgressLimitMs, 300000) << "this build's limit";
}

TEST_F(LinkSendScript, ARefusingInstrumentGivesTheScreensTextForItsStatus)
{
    answerAll(0x80020000); // busy
    const ProgramRun run = runProgram(sending(), kGuardMs);
    ASSERT_TRUE(run.finished);
    const QStringList printed = afterVersionLine(run.out);
    EXPECT_TRUE(printed.contains(QStringLiteral("failed:target-send-pack Unable to start installation. Return to "
                                                "the Main display on the instrument. (0x80020000)")))
        << run.out.toStdString() << run.log.toStdString();
    EXPECT_EQ(run.status, 1) << "a refused send fails the batch";
    // The refusal forgets the instrument's address.
    QSettings store(QDir(profile()).filePath(QStringLiteral("Instruments.ini")), QSettings::IniFormat);
    EXPECT_TRUE(store.contains(QStringLiteral("ARV-PEER/ID")));
    EXPECT_FALSE(store.contains(QStringLiteral("ARV-PEER/IPAddress")));
}

// Ctrl-C, SIGTERM or SIGHUP while the data go out (the instrument has
// stopped reading them), sent once the sending has told how far it got:
// "failed:target-send-pack cancelled", without waiting for the instrument;
// after Ctrl-C the script goes on, SIGTERM and SIGHUP end the program there
// with status 128 + the signal.
// The installation file the sending wrote is gone, nothing was read from it
// after it was closed, and the instrument never got the whole data.
void LinkSendScript::cancelTheTransferWith(int signal)
{
    // Two seconds of sound, more than the instrument takes before it stops
    // reading.
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(88200));
    peer.setReadLimit(64 * 1024);
    waitADayDuringTheInstallation();
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcess program;
    startProgram(program,
                 "target-open ARV-PEER\n"
                 "root-new-pack Demo\n"
                 "pack-open demo\n"
                 "pack-import-item Kick.wav\n"
                 "pack-touch-item #0\n"
                 "target-send-pack\n"
                 "root-view\n"
                 "exit\n",
                 temporary);
    // Sent once the instrument holds the connection and the sending has
    // told how far it got.
    QByteArray log;
    program.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    while (!(peer.isHolding() && log.contains("progress:target-send-pack ") && log.contains("% (")) &&
           program.state() != QProcess::NotRunning && clock.elapsed() < kGuardMs) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
    }
    ASSERT_TRUE(peer.isHolding()) << log.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << log.toStdString();
    ::kill(pid_t(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(kEndsWithoutTheInstrumentMs)) << "the cancel waited for the instrument";
    log += program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    const bool ends = signal != SIGINT;
    EXPECT_EQ(program.exitCode(), ends ? 128 + signal : 1) << "a batch with a cancelled send failed";
    const QStringList printed = afterVersionLine(QString::fromLocal8Bit(program.readAllStandardOutput()));
    ASSERT_EQ(printed.size(), ends ? 6 : 7) << printed.join('\n').toStdString() << log.toStdString();
    EXPECT_EQ(printed.mid(0, 5), (QStringList{"done:target-open Arvena ARV-PEER", "done:root-new-pack Demo",
                                            "done:pack-open Demo", "done:pack-import-item Kick.wav",
                                            "done:pack-touch-item Kick"}));
    EXPECT_EQ(printed[5], QStringLiteral("failed:target-send-pack cancelled")) << log.toStdString();
    if (!ends) {
        EXPECT_TRUE(printed[6].startsWith(QStringLiteral("#0\t@"))) << "the script went on";
    }
    EXPECT_FALSE(log.contains("device not open")) << "the data were read after they were let go: " << log.toStdString();
    EXPECT_TRUE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
    peer.setReadLimit(-1);
    for (const Request &request : peer.requests())
        EXPECT_NE(request.header.getCommand(), 4u) << "the instrument got the whole data";
}

TEST_F(LinkSendScript, CtrlCDuringTheTransferCancelsTheSending)
{
    cancelTheTransferWith(SIGINT);
}

TEST_F(LinkSendScript, SigtermDuringTheTransferCancelsTheSendingAndEndsTheProgram)
{
    cancelTheTransferWith(SIGTERM);
}

TEST_F(LinkSendScript, SighupDuringTheTransferCancelsTheSendingAndEndsTheProgram)
{
    cancelTheTransferWith(SIGHUP);
}

// The end of the prompt's input while the data go out cancels the sending
// as Ctrl-C does: "failed:target-send-pack cancelled", and the program ends
// without waiting for the instrument, which reads nothing more.
TEST_F(LinkSendScript, TheEndOfThePromptsInputCancelsTheSending)
{
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(88200));
    peer.setReadLimit(64 * 1024);
    waitADayDuringTheInstallation();
    QProcess program;
    startAtPrompt(program);
    program.write("target-open ARV-PEER\nroot-new-pack Demo\npack-open demo\npack-import-item Kick.wav\n"
                  "pack-touch-item #0\ntarget-send-pack\n");
    ASSERT_TRUE(program.waitForBytesWritten(kGuardMs));
    // The peer's hold is seen on its own thread, not on the program's
    // output: the wait looks at both in short turns.
    QByteArray log;
    program.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    while (!(peer.isHolding() && log.contains("progress:target-send-pack ") && log.contains("% (")) &&
           program.state() == QProcess::Running && clock.elapsed() < kGuardMs) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
    }
    ASSERT_TRUE(peer.isHolding()) << log.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << log.toStdString();
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(kEndsWithoutTheInstrumentMs)) << "the end of input waited for the instrument";
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("WoQ> target-send-pack\nfailed:target-send-pack cancelled\n")))
        << out.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << "the prompt's status is the dispatcher's";
    peer.setReadLimit(-1);
    for (const Request &request : peer.requests())
        EXPECT_NE(request.header.getCommand(), 4u) << "the instrument got the whole data";
}

TEST_F(LinkSendScript, TheStartUpDoesNotWaitForASilentInstrument)
{
    // The instrument answers the search and never the information request.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The exchange waits a day for the silent instrument.
    settings(silent.serverPort(), kDayMs);
    // At the prompt, so that the program runs on until told to end; the
    // search goes on while the prompt waits, until it asks the instrument.
    QProcess program;
    startAtPrompt(program);
    ASSERT_TRUE(silent.waitForNewConnection(kGuardMs)) << "the search never asked the instrument";
    QTcpSocket *asked = silent.nextPendingConnection();
    ASSERT_NE(asked, nullptr);
    program.write("help\n");
    ASSERT_TRUE(program.waitForBytesWritten(kGuardMs));
    QByteArray out;
    while (!out.contains("wave-view\n") && program.state() == QProcess::Running && program.waitForReadyRead(kGuardMs))
        out += program.readAllStandardOutput();
    // "help" is answered while the instrument's exchange still waits: the
    // program still holds the connection open.
    EXPECT_TRUE(out.contains("WoQ> help\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("target-send-pack\ntarget-view\n")) << out.toStdString();
    EXPECT_FALSE(asked->waitForDisconnected(0)) << "help came after the exchange's time-out";
    EXPECT_EQ(asked->state(), QAbstractSocket::ConnectedState) << "help came after the exchange's time-out";
    program.write("exit\n");
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(kGuardMs));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(LinkSendScript, CommandsTheInstrumentListNeverOffersSaySoUnderTheirNames)
{
    const ProgramRun run =
        runProgram("device-open\ndevice-import-target some.n27\ndevice-search-target\ndevice-delete-target #0\n"
                   "exit\n",
                   kGuardMs);
    ASSERT_TRUE(run.finished);
    const QStringList printed = afterVersionLine(run.out);
    ASSERT_EQ(printed.size(), 4) << run.out.toStdString();
    // The list the start-up's search made: the stored instrument and the
    // one the search found on 127.0.0.1.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^done:device-open [12] instruments?$")).match(printed[0]).hasMatch())
        << printed[0].toStdString();
    QStringList unavailable;
    for (const char *command : {"device-import-target", "device-search-target", "device-delete-target"})
        unavailable << QStringLiteral("unavailable:%1 %2").arg(command, CLI::Bridge::unavailability(command));
    EXPECT_EQ(printed.mid(1), unavailable)
        << run.out.toStdString();
    EXPECT_EQ(run.status, 1) << "a batch whose commands are unavailable failed";
}
