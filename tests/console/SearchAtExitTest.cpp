// A run that ends while the start-up's instrument search is still going: the
// search's thread is stopped and waited for before the toolkit's application
// object goes, so a search still making its socket, or one passing on
// replies as they come, never sends events to an object being destroyed.
// Tried through the program itself against the link's scriptable instrument
// on 127.0.0.1, which answers every discovery with a flood of replies, so the
// search's thread is busy passing them on when the runs end.
#include "network/LinkWaits.h"
#include "network/TestPeer.h"
#include "support/ProgramScript.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using NetworkTest::TestPeer;

class SearchAtExit : public ConsoleTest::ProgramScript {
protected:
    SearchAtExit()
    {
        QSettings settings(TestSupport::settingsFileOf(profile()), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Port"), peer.udpPort());
        settings.setValue(QStringLiteral("Custom/Network/SocketCommunicator/UDPSocketPortPlus"), 65536 - peer.udpPort());
        // A day, which no run here lasts: every run ends inside the window,
        // and a run that waited for the search to end would not end at all.
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), NetworkTest::kDayMs);
        // A second address nobody answers keeps the search going (one whose
        // every address has answered ends).
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Addresses"), QStringLiteral("127.0.0.1,127.0.0.3"));
        settings.sync();
        peer.setUdpScript([](const QByteArray &) {
            QList<QByteArray> replies;
            for (int i = 0; i < 500; ++i)
                replies << TestPeer::discoveryReply(0x7F000001, "stage", "Arvena");
            return replies;
        });
    }

    TestPeer peer;
};

TEST_F(SearchAtExit, ARunEndingInsideTheSearchEndsCleanly)
{
    for (const QByteArray &script : {QByteArray("exit\n"), QByteArray("root-view\nexit\n"), QByteArray("")}) {
        for (int run = 0; run < 10; ++run) {
            SCOPED_TRACE(script.isEmpty() ? std::string("the end of the batch") : script.toStdString());
            SCOPED_TRACE(run);
            const ProgramRun ended = runProgram(script, 120000);
            ASSERT_TRUE(ended.finished);
            EXPECT_EQ(ended.status, 0) << ended.log.right(2000).toStdString();
            EXPECT_TRUE(ended.out.startsWith(QStringLiteral("Ombrel "))) << ended.out.toStdString();
        }
    }
}

} // namespace
