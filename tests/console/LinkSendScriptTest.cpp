// The console's instrument commands as a user runs them, with the link
// pointed at a scriptable instrument on 127.0.0.1: the start-up does not
// wait for a silent instrument, "target-send-pack" sends the installation
// data as the pack manager does and says how it ended, and the commands the
// instrument list never offers say so under their own names.
#include "Wav.h"
#include "network/InstrumentInformationBuffer.h"
#include "network/TestPeer.h"
#include "support/ProgramScript.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>

#include <signal.h>

#include <gtest/gtest.h>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

class LinkSendScript : public ConsoleTest::ProgramScript {
protected:
    LinkSendScript()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        settings(peer.tcpPort(), 2000);
        peer.setUdpScript([](const QByteArray &) {
            return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
        answerAll(0);
    }

    void settings(quint16 commandPort, int timeoutMs)
    {
        QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"),
                          65536 - peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), 300);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), commandPort);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), timeoutMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/FormatPollIntervalMs"), 20);
        settings.sync();
    }

    // The instrument answers its record, and every step with `status`.
    void answerAll(quint32 status)
    {
        peer.setTcpScript([status](const Request &request, int) {
            const quint32 command = request.header.getCommand();
            if (command == 5) {
                Network::InstrumentInformationBuffer record;
                record.setModelName(QByteArray("Arvena"));
                record.setIdentification(QByteArray("ARV-PEER"));
                record.setVoiceWaveRomSize(2048);
                return Answer{TestPeer::reply(5, TestPeer::informationBody(record.toBytes()))};
            }
            if (command == 3) // formatted at once
                return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
            return Answer{TestPeer::reply(command, TestPeer::be32(status))};
        });
    }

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

    TestPeer peer;
};

} // namespace

TEST_F(LinkSendScript, ASendingReachesThePeerWithProgressAndEndsDone)
{
    const ProgramRun run = runProgram(sending(), 120000);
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

TEST_F(LinkSendScript, ARefusingInstrumentGivesTheScreensTextForItsStatus)
{
    answerAll(0x80020000); // busy
    const ProgramRun run = runProgram(sending(), 120000);
    ASSERT_TRUE(run.finished);
    const QStringList printed = afterVersionLine(run.out);
    EXPECT_TRUE(printed.contains(QStringLiteral("failed:target-send-pack Unable to start installation. Return to "
                                                "the Main display on the instrument. (0x80020000)")))
        << run.out.toStdString() << run.log.toStdString();
    // The refusal forgets the instrument's address.
    QSettings store(QDir(profile()).filePath(QStringLiteral("Instruments.ini")), QSettings::IniFormat);
    EXPECT_TRUE(store.contains(QStringLiteral("ARV-PEER/ID")));
    EXPECT_FALSE(store.contains(QStringLiteral("ARV-PEER/IPAddress")));
}

// Ctrl-C while the data go out (the instrument has stopped reading them):
// "failed:target-send-pack cancelled" and the script goes on; the
// installation file the sending wrote is gone, nothing was read from it
// after it was closed, and the instrument never got the whole data.
TEST_F(LinkSendScript, CtrlCDuringTheTransferCancelsTheSending)
{
    // Two seconds of sound, more than the instrument takes before it stops
    // reading.
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(88200));
    peer.setReadLimit(64 * 1024);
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
           program.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
    }
    ASSERT_TRUE(peer.isHolding()) << log.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << log.toStdString();
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the cancel waits for no instrument";
    log += program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList printed = afterVersionLine(QString::fromLocal8Bit(program.readAllStandardOutput()));
    ASSERT_EQ(printed.size(), 3) << printed.join('\n').toStdString() << log.toStdString();
    EXPECT_EQ(printed[0], QStringLiteral("done:pack-import-item Kick.wav"));
    EXPECT_EQ(printed[1], QStringLiteral("failed:target-send-pack cancelled")) << log.toStdString();
    EXPECT_TRUE(printed[2].startsWith(QStringLiteral("#0\t@"))) << "the script went on";
    EXPECT_FALSE(log.contains("device not open")) << "the data were read after they were let go: " << log.toStdString();
    EXPECT_TRUE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
    peer.setReadLimit(-1);
    for (const Request &request : peer.requests())
        EXPECT_NE(request.header.getCommand(), 4u) << "the instrument got the whole data";
}

TEST_F(LinkSendScript, TheStartUpDoesNotWaitForASilentInstrument)
{
    // The instrument answers the search and never the information request.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    settings(silent.serverPort(), 60000);
    QElapsedTimer timer;
    timer.start();
    const ProgramRun run = runProgram("help\nexit\n", 30000);
    ASSERT_TRUE(run.finished);
    // Well under the minute the instrument is given: a start-up in the
    // sanitizers' build on a busy machine takes seconds by itself.
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(afterVersionLine(run.out).contains(QStringLiteral("target-send-pack"))) << run.out.toStdString();
    EXPECT_EQ(run.status, 0);
}

TEST_F(LinkSendScript, CommandsTheInstrumentListNeverOffersSaySoUnderTheirNames)
{
    const ProgramRun run =
        runProgram("device-open\ndevice-import-target some.n27\ndevice-search-target\ndevice-delete-target #0\n"
                   "exit\n",
                   60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(afterVersionLine(run.out),
              QStringList({QStringLiteral("unavailable:device-import-target"),
                           QStringLiteral("unavailable:device-search-target"),
                           QStringLiteral("unavailable:device-delete-target")}))
        << run.out.toStdString();
}
