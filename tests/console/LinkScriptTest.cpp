// The console as a new user runs it, with the instrument link pointed at a
// scriptable instrument on 127.0.0.1: the start-up's refresh finds it and
// the device view lists it and a target opened from it shows its model and
// capacity. The search, sent to 127.0.0.1 alone, has a window of a day: it
// ends once the one address listed has answered, so the commands that wait
// for it go on then, not a day later.
#include "network/InstrumentInformationBuffer.h"
#include "network/TestPeer.h"
#include "support/ProgramScript.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

class LinkScript : public ConsoleTest::ProgramScript {
protected:
    LinkScript()
    {
        QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"), 65536 - peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), 24 * 60 * 60 * 1000);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), peer.tcpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), 24 * 60 * 60 * 1000);
        settings.sync();
    }

    TestPeer peer;
};

} // namespace

TEST_F(LinkScript, TheInstrumentTheStartUpFoundIsListedAndOpensAsATarget)
{
    peer.setUdpScript([](const QByteArray &) {
        return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
    });
    peer.setTcpScript([](const Request &, int) {
        Network::InstrumentInformationBuffer record;
        record.setModelName(QByteArray("Arvena"));
        record.setIdentification(QByteArray("ARV-PEER"));
        record.setVoiceWaveRomSize(2048);
        return Answer{TestPeer::reply(5, TestPeer::informationBody(record.toBytes()))};
    });
    int status = -1;
    const QStringList printed = runScript("device-view\ntarget-open ARV-PEER\ntarget-view\nexit\n", 60000, &status);
    QFile store(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(store.readAll());
    EXPECT_TRUE(stored.contains(QStringLiteral("[ARV-PEER]"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("IPAddress=127.0.0.1"))) << stored.toStdString();
    const QString text = printed.join(QLatin1Char('\n'));
    // The device list, then the target opened from the found instrument:
    // its model, and its capacity from the reported 2048 MiB less the
    // model's reserved area (1988 MiB, in KiB).
    EXPECT_TRUE(printed.contains(QStringLiteral("#1\tArvena\tARV-PEER\tARV-PEER"))) << text.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Target Name=Arvena"))) << text.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Wave Capacity=2035712"))) << text.toStdString();
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(peer.requests().isEmpty());
    EXPECT_EQ(peer.requests()[0].header.getCommand(), 5u);
}
