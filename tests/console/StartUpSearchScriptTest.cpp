// The console does not wait for the start-up's instrument search: commands
// that do not need it run while it goes on, and those that do (the device
// list, a target opened by an instrument's ID, a sending) wait for it. Tried
// through the program itself against the link's scriptable instrument on
// 127.0.0.1, with the search's full 3 s window.
#include "Wav.h"
#include "network/InstrumentInformationBuffer.h"
#include "network/LinkWaits.h"
#include "network/TestPeer.h"
#include "support/ProgramScript.h"

#include "common/Gate.h"

#include <QDeadlineTimer>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

const char *const kFoundRow = "#1\tArvena\tARV-PEER\tARV-PEER";

class StartUpSearchScript : public ConsoleTest::ProgramScript {
protected:
    StartUpSearchScript()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        QSettings settings(TestSupport::settingsFileOf(profile()), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"), 65536 - peer.udpPort());
        // The search of the one listed address ends with the peer's answer,
        // never at its window; the record's request waits a day, until the
        // test lets the peer answer.
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), peer.tcpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), NetworkTest::kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/FormatPollIntervalMs"), 20);
        settings.sync();
        peer.setUdpScript([](const QByteArray &) {
            return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
        // The instrument's record waits until the test lets it go; every
        // installation step succeeds at once.
        peer.setTcpScript([this](const Request &request, int) {
            const quint32 command = request.header.getCommand();
            if (command == 5) {
                held.pass();
                Network::InstrumentInformationBuffer record;
                record.setModelName(QByteArray("Arvena"));
                record.setIdentification(QByteArray("ARV-PEER"));
                record.setVoiceWaveRomSize(2048);
                return Answer{TestPeer::reply(5, TestPeer::informationBody(record.toBytes()))};
            }
            if (command == 3)
                return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
            return Answer{TestPeer::reply(command, TestPeer::be32(0))};
        });
    }
    ~StartUpSearchScript() override { held.open(); }

    // Reads the program's output until it holds `text` (at most a minute).
    // Reads until the program printed `text`, within `ms` (the default bound
    // only keeps a broken build from hanging the run).
    static bool readUntil(QProcess &program, QByteArray &printed, const QByteArray &text, int ms = 60000)
    {
        const QDeadlineTimer deadline(ms);
        while (!printed.contains(text) && !deadline.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            printed += program.readAllStandardOutput();
        }
        printed += program.readAllStandardOutput();
        return printed.contains(text);
    }

    TestSupport::Gate held; // the instrument answers its record once open
    TestPeer peer;
};

} // namespace

// A batch whose first command needs the search: the device list waits for
// it and lists the instrument; a target opened by the instrument's ID takes
// the sending to it.
TEST_F(StartUpSearchScript, ABatchThatStartsWithTheDeviceListWaitsForTheSearch)
{
    held.open();
    const ProgramRun run = runProgram("device-view\n"
                                      "target-open ARV-PEER\n"
                                      "root-new-pack Demo\n"
                                      "pack-open demo\n"
                                      "pack-import-item Kick.wav\n"
                                      "pack-touch-item #0\n"
                                      "target-send-pack\n"
                                      "exit\n",
                                      120000);
    ASSERT_TRUE(run.finished);
    const QStringList printed = afterVersionLine(run.out);
    // The list: the instrument the profile knew, then the one found.
    ASSERT_GE(printed.size(), 2) << run.log.toStdString();
    EXPECT_EQ(printed.mid(0, 2), QStringList({QStringLiteral("#0\tArvena\tARV-0001\tARV-0001"), QString::fromLatin1(kFoundRow)}))
        << run.out.toStdString() << run.log.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("done:target-send-pack Installation was completed successfully. "
                                                "Please turn the instrument off once and then back on.")))
        << run.out.toStdString() << run.log.toStdString();
    EXPECT_EQ(run.status, 0);
    QList<quint32> commands;
    for (const Request &request : peer.requests())
        commands << request.header.getCommand();
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.first(), 5u) << "the search asked for the record first";
    EXPECT_TRUE(commands.contains(4u)) << "the installation data reached the instrument";
}

// Typed at the prompt while the instrument holds its record back: the
// library's commands answer at once; the device list then waits for the
// search and lists the instrument.
TEST_F(StartUpSearchScript, CommandsAtThePromptRunWhileTheSearchGoesOn)
{
    QProcess program;
    launch(program, {QStringLiteral("--no-gui")});
    ASSERT_TRUE(program.waitForStarted(30000));
    QByteArray printed;
    ASSERT_TRUE(readUntil(program, printed, "WoQ> ")) << "the prompt waits for no search: " << printed.toStdString();
    // While the search goes on: held back, it ends only once the test lets
    // the instrument answer (its exchange waits a day), so the library's
    // commands answer before that or not at all.
    program.write("root-new-pack A\nroot-view\n");
    ASSERT_TRUE(readUntil(program, printed, "WoQ> root-view\n", NetworkTest::kGuardMs)) << printed.toStdString();
    ASSERT_TRUE(readUntil(program, printed, "\tA\t", NetworkTest::kGuardMs)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(kFoundRow));

    program.write("device-view\n");
    held.open();
    EXPECT_TRUE(readUntil(program, printed, kFoundRow)) << printed.toStdString();
    program.write("exit\n");
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}
