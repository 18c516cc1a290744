#pragma once
// An Arvena on the project's test peer on 127.0.0.1, as the console scripts
// meet it: the profile's link settings point the search and the commands at
// the peer, which answers the search with its address, its record
// ("Arvena", "ARV-PEER") and every step of an installation with one status.
// The search's window is a day: a search of the listed address ends as soon
// as the peer has answered it, so the answer is never raced against a clock.

#include "network/InstrumentInformationBuffer.h"
#include "network/LinkWaits.h"
#include "network/TestPeer.h"

#include <QSettings>
#include <QString>

namespace ConsoleTest {

// A search window no run lasts.
constexpr int kSearchWindowOfADayMs = NetworkTest::kDayMs;
// An exchange time-out no exchange the peer answers lasts.
constexpr int kExchangeOfADayMs = NetworkTest::kDayMs;

class ScriptedArvena {
public:
    ScriptedArvena()
    {
        peer.setUdpScript([](const QByteArray &) {
            return QList<QByteArray>{NetworkTest::TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
        answerAll(0);
    }

    // Points the link of the profile's settings file at the peer, its
    // commands at `commandPort` (the peer's own by default) with that
    // exchange time-out.
    void wire(const QString &settingsFile, int timeoutMs, quint16 commandPort = 0) const
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"), 65536 - peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), kSearchWindowOfADayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/Port"), commandPort != 0 ? commandPort : peer.tcpPort());
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), timeoutMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/FormatPollIntervalMs"), 20);
        settings.sync();
    }

    // The instrument's answer to the request for its record: an Arvena,
    // "ARV-PEER", whose record gives a wave memory size of 2048.
    static NetworkTest::Answer recordAnswer()
    {
        Network::InstrumentInformationBuffer record;
        record.setModelName(QByteArray("Arvena"));
        record.setIdentification(QByteArray("ARV-PEER"));
        record.setVoiceWaveRomSize(2048);
        return NetworkTest::Answer{
            NetworkTest::TestPeer::reply(5, NetworkTest::TestPeer::informationBody(record.toBytes()))};
    }

    // The instrument answers its record, and every step with `status`.
    void answerAll(quint32 status)
    {
        using NetworkTest::Answer;
        using NetworkTest::TestPeer;
        peer.setTcpScript([status](const NetworkTest::Request &request, int) {
            const quint32 command = request.header.getCommand();
            if (command == 5)
                return recordAnswer();
            if (command == 3) // formatted at once
                return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
            return Answer{TestPeer::reply(command, TestPeer::be32(status))};
        });
    }

    NetworkTest::TestPeer peer;
};

} // namespace ConsoleTest
