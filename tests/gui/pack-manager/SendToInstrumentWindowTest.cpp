// "Send to Instrument" on the main window as the program's start-up sets it
// up, to the link's scriptable instrument on 127.0.0.1, on a profile the
// program filled in console mode (a pack holding one large WAV). The
// sending is stopped mid-transfer by the progress dialog's Cancel, or by
// the window closing; an instrument that stops reading does not hold the
// Cancel up; an installation the instrument refuses forgets its address.

#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/parts/GlobalNavigationItem.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/pack-manager/parts/PackList.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/Screenshot.h"
#include "gui/support/WindowClicks.h"

#include "common/LocalLink.h"
#include "console/Wav.h"
#include "network/LinkWaits.h"
#include "network/SendQueue.h"
#include "network/TestPeer.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "application/target/PackSending.h"
#include "network/InstrumentInformationBuffer.h"
#include "network/SocketCommunicator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QThread>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using GuiTest::MessageAnswers;
using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

const QString instrumentId = QStringLiteral("ARV-PEER");
// A pack of 16 MiB of wave data: many chunks.
constexpr quint32 longWave = 8u * 1024 * 1024;

// The instrument's answer to a request for its record (5): an Arvena of
// 2 MiB of wave memory; to its formatting (3): done at once.
Answer recordOrFormat(quint32 command)
{
    if (command == 5) {
        Network::InstrumentInformationBuffer record;
        record.setModelName(QByteArray("Arvena"));
        record.setIdentification(instrumentId.toLatin1());
        record.setVoiceWaveRomSize(2048);
        return Answer{TestPeer::reply(5, TestPeer::informationBody(record.toBytes()))};
    }
    return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
}

class SendToInstrumentWindow : public ::testing::Test {
protected:
    SendToInstrumentWindow()
    {
        GuiTest::setUpAsMain();
        profile = home.filePath("profile");
        GuiTest::prepareConsoleHome(home, profile);
        aimLinkAtThePeer();
        // The instrument: known, with the address an earlier search found.
        QSettings instruments(QDir(profile).filePath("Instruments.ini"), QSettings::IniFormat);
        instruments.setValue(instrumentId + "/ID", instrumentId);
        instruments.setValue(instrumentId + "/ModelName", "Arvena");
        instruments.setValue(instrumentId + "/SerialNumber", "S-" + instrumentId);
        instruments.setValue(instrumentId + "/VoiceWaveRomSize", 2048);
        instruments.setValue(instrumentId + "/IPAddress", "127.0.0.1");
        instruments.sync();
        peer.setUdpScript([](const QByteArray &) {
            return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
        answerEveryStep();
        qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
        // The dialog closes as soon as Cancel is confirmed, so the stop
        // reaches the sending while it runs.
        displayTime = Screen::progressDisplay().minimumDisplayTime();
        Screen::progressDisplay().setMinimumDisplayTime(0);
    }
    ~SendToInstrumentWindow() override
    {
        UserAnswers::setMessageAnswer(nullptr);
        window.reset();
        // As at the program's end: the process's network facade goes.
        Application::NetworkInstanceReferencer::getInstance(nullptr)->releaseFacade();
        facade.reset();
        Screen::progressDisplay().endingProcess();
        Screen::progressDisplay().setMinimumDisplayTime(displayTime);
        qApp->setStyleSheet(QString());
    }

    // The link of the program filling the profile and the window's (each
    // with its settings file in the profile) talk to the peer only. The peer
    // answers every search and exchange: the search's window and the
    // exchanges' time-outs are a day, which none of them lasts (the search
    // of the one listed address ends with its answer).
    void aimLinkAtThePeer() const
    {
        for (const QString &name : {QStringLiteral("Ombrel"), QCoreApplication::applicationName()}) {
            const QString ini = QDir(profile).filePath(name + ".ini");
            TestSupport::keepLinkLocal(ini, NetworkTest::kDayMs);
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue("Custom/Network/KSDP/Port", peer.udpPort());
            settings.setValue("Custom/Network/SocketCommunicator/UDPSocketPortPlus", 65536 - peer.udpPort());
            settings.setValue("Custom/Network/KTCP/Port", peer.tcpPort());
            settings.setValue("Custom/Network/KTCP/TimeoutMs", NetworkTest::kDayMs);
            settings.setValue("Custom/Network/KTCP/InstallTimeoutMs", NetworkTest::kDayMs);
            settings.setValue("Custom/Network/KTCP/InstallReplyTimeoutMs", NetworkTest::kDayMs);
            settings.setValue("Custom/Network/KTCP/FormatPollIntervalMs", 20);
            settings.setValue("Custom/Network/SocketCommunicator/InstallReadBufferSize", 64 * 1024);
            settings.sync();
        }
    }

    // The instrument answers its record, formats at once, takes every other
    // step and answers the installation, once all its data arrived, with
    // `installed`.
    void answerEveryStep(quint32 installed = 0)
    {
        peer.setTcpScript([installed](const Request &request, int) {
            const quint32 command = request.header.getCommand();
            if (command == 5 || command == 3)
                return recordOrFormat(command);
            return Answer{TestPeer::reply(command, TestPeer::be32(command == 4 ? installed : 0u))};
        });
    }

    // The program in console mode makes the pack "Demo" holding a WAV of
    // `frames` frames; then the window opens on the profile.
    void openWindowOnAFilledProfile(quint32 frames)
    {
        const QString wav = home.filePath("Long.wav");
        {
            QFile file(wav);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ConsoleTest::makeWav(frames));
        }
        // The device list waits for the start-up's search, which finds the
        // instrument again at its address.
        GuiTest::runConsoleBatch(
            home, profile,
            ("root-new-pack Demo\npack-open demo\npack-import-item " + wav + "\ndevice-view\nexit\n").toUtf8(), 120000);
        facade = GuiTest::startConsoleFacade(home, profile);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        GuiTest::spin(0);
    }

    PackManager &packManager() const { return *window->form().packManager; }
    Ui::PackManager &form() const { return packManager().form(); }
    Application::NetworkFacade &network() const
    {
        return *Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    }

    void clickAt(QWidget &target) const { GuiTest::clickAt(*window, target); }

    // Opens the Arvena's page and ticks the pack whole, by clicks.
    void tickThePackForTheInstrument()
    {
        ASSERT_EQ(packManager().installTargetListSelector().count(), 1);
        clickAt(*packManager().installTargetListSelector().getInstallTargetNavigationItem(0)->button());
        ASSERT_TRUE(GuiTest::spinUntil([&] { return packManager().getCurrentInstallTarget() == instrumentId; },
                                       NetworkTest::kGuardMs));
        GuiTest::spin(0);
        ASSERT_EQ(form().packList->count(), 1);
        auto *checks = packManager().packListSelector().getPackListItem(0)->findChild<QStackedWidget *>(
            "checkButtonStack");
        ASSERT_NE(checks, nullptr);
        auto *check = checks->currentWidget()->findChild<QPushButton *>();
        ASSERT_NE(check, nullptr);
        clickAt(*check);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return form().sendInstallDataButton->isEnabled(); }, NetworkTest::kGuardMs))
            << form().sendInstallDataButton->toolTip().toStdString();
    }

    // Clicks "Send to Instrument"; the transfer runs once the click returns.
    // The temporary installation file's path.
    QString startSending()
    {
        QString path;
        clickAt(*form().sendInstallDataButton);
        path = packManager().installationDataPath();
        EXPECT_FALSE(path.isEmpty()) << "the sending wrote its file";
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(int(packManager().getProcessType()), int(ProcessType::SendInstallData));
        return path;
    }

    // The instrument reads the first half of the data, then nothing until
    // the test lets it (at its end): however fast the machine, the transfer
    // is still running when the user stops it.
    void holdTheTransferHalfWay() { peer.setReadLimit(qint64(longWave)); }

    // Waits until the link waits on the instrument that stopped reading: the
    // system takes no more of the link's data, after the instrument stopped
    // reading, so the system's buffers are full.
    void waitUntilTheLinkWaitsOnTheInstrument()
    {
        ASSERT_TRUE(GuiTest::spinUntil([&] { return peer.isHolding(); }, NetworkTest::kGuardMs));
        ASSERT_TRUE(GuiTest::spinUntil([&] { return NetworkTest::sendQueueFullTo(peer.tcpPort()); },
                                       NetworkTest::kGuardMs));
    }

    // The progress dialog's Cancel, when the user can press it.
    static QPushButton *cancelButton()
    {
        ProgressDialog *dialog = Screen::progressDisplay().getProgressDialog();
        QPushButton *cancel = dialog && dialog->isVisible() ? dialog->getCancelPushButton() : nullptr;
        return cancel && cancel->isVisible() && cancel->isEnabled() ? cancel : nullptr;
    }

    bool temporaryFilesLeft() const
    {
        return !QDir(home.filePath("tmp"))
                    .entryList({QStringLiteral("*") + Application::PackSending::dataName() + QStringLiteral("*")}, QDir::Files)
                    .isEmpty();
    }

    TestPeer peer;
    QTemporaryDir home;
    QString profile;
    qint64 displayTime = 0;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SendToInstrumentWindow, CancelMidTransferStopsItAndRemovesTheFile)
{
    openWindowOnAFilledProfile(longWave);
    tickThePackForTheInstrument();
    holdTheTransferHalfWay();
    MessageAnswers answers({QMessageBox::Ok});
    QSignalSpy progress(&network(), &Application::INetworkFacade::emitInstallProgress);
    QSignalSpy finished(&network(), &Application::INetworkFacade::emitFinishedInstallViaWirelessLAN);
    const QString path = startSending();
    ASSERT_TRUE(progress.count() > 0 || progress.wait(NetworkTest::kGuardMs)) << "the transfer started";

    QPushButton *cancel = cancelButton();
    ASSERT_NE(cancel, nullptr) << "the user can cancel the transfer";
    QTest::mouseClick(cancel, Qt::LeftButton);

    EXPECT_FALSE(QFile::exists(path)) << "the temporary installation file is gone";
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(int(packManager().getProcessType()), 53);
    EXPECT_FALSE(Screen::progressDisplay().getProgressDialog() &&
                 Screen::progressDisplay().getProgressDialog()->isVisible());
    EXPECT_LT(progress.last()[0].toLongLong(), progress.last()[1].toLongLong()) << "stopped mid-transfer";
    // The user confirmed the cancel and was told of the interruption; no
    // verdict of the stopped transfer follows.
    const std::vector<QString> told = answers.texts;
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2], "Do you want to cancel the process?");
    EXPECT_EQ(told.back(), "Processing was interrupted.");
    QApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(answers.texts.size(), told.size());
    EXPECT_EQ(network().process(), Application::NetworkFacadeProcess::Idle);
}

// The same Cancel by keys alone: once the transfer runs, the progress
// dialog has the keyboard on its Cancel; Return there asks, the question
// opens on Ok, Return again cancels, and Return closes the interruption's
// note. The temporary file is gone and nothing runs any more.
TEST_F(SendToInstrumentWindow, CancelAndReturnByKeysStopTheTransferAndRemoveTheFile)
{
    openWindowOnAFilledProfile(longWave);
    tickThePackForTheInstrument();
    holdTheTransferHalfWay();
    QSignalSpy progress(&network(), &Application::INetworkFacade::emitInstallProgress);
    GuiTest::KeyedBoxes boxes(Qt::Key_Return);
    // The boxes run their own event loops, in which the transfer runs on:
    // the keys are pressed from the loop, once the transfer streams.
    bool pressed = false;
    QString focusOnCancel;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QPushButton *cancel = cancelButton();
        if (!cancel || progress.isEmpty())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (focus != cancel) {
            focusOnCancel = focus ? focus->objectName() : QStringLiteral("nothing");
            return; // the dialog takes the keyboard once it is up
        }
        watch.stop();
        pressed = true;
        QTest::keyClick(focus, Qt::Key_Return);
    });
    watch.start();
    const QString path = startSending();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return pressed; }, NetworkTest::kGuardMs))
        << "the progress dialog's Cancel has the keyboard, not " << focusOnCancel.toStdString();
    watch.stop();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return int(packManager().getProcessType()) == 53; }, NetworkTest::kGuardMs));

    ASSERT_EQ(boxes.seen.size(), 3u) << "the question before the send, the cancel's question and the note";
    EXPECT_EQ(boxes.seen[1].text, "Do you want to cancel the process?");
    EXPECT_EQ(boxes.seen[1].focusButton, QMessageBox::Ok);
    EXPECT_GT(boxes.seen[1].focusDrawn, 0);
    EXPECT_EQ(boxes.seen[2].title, "Interrupted");
    EXPECT_EQ(boxes.seen[2].text, "Processing was interrupted.");
    EXPECT_FALSE(QFile::exists(path)) << "the temporary installation file is gone";
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(network().process(), Application::NetworkFacadeProcess::Idle);
}

TEST_F(SendToInstrumentWindow, ClosingTheWindowMidTransferStopsItAndRemovesTheFile)
{
    openWindowOnAFilledProfile(longWave);
    tickThePackForTheInstrument();
    holdTheTransferHalfWay();
    MessageAnswers answers({QMessageBox::Ok});
    QSignalSpy progress(&network(), &Application::INetworkFacade::emitInstallProgress);
    const QString path = startSending();
    ASSERT_TRUE(progress.count() > 0 || progress.wait(NetworkTest::kGuardMs)) << "the transfer started";
    const std::size_t told = answers.texts.size();

    // As the program ends: the window closes, its event loop returns and the
    // window goes.
    ASSERT_TRUE(window->close());
    window.reset();

    EXPECT_FALSE(QFile::exists(path)) << "the temporary installation file is gone";
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(int(Screen::progressDisplay().getProcessType()), 53);
    EXPECT_EQ(answers.texts.size(), told) << "nothing asked or told while the window goes";
    EXPECT_EQ(network().process(), Application::NetworkFacadeProcess::Idle);
}

// The link waits a day for a chunk the instrument does not read: a Cancel
// that waited for the link would not end.
TEST_F(SendToInstrumentWindow, CancelDoesNotWaitForAnInstrumentThatStopsReading)
{
    // More data than the system's buffers take in while the instrument
    // reads nothing after its first 64 KiB.
    openWindowOnAFilledProfile(2 * longWave);
    tickThePackForTheInstrument();
    peer.setReadLimit(64 * 1024);
    MessageAnswers answers({QMessageBox::Ok});
    QSignalSpy progress(&network(), &Application::INetworkFacade::emitInstallProgress);
    const QString path = startSending();
    // The link has filled what the system buffers and waits for the write.
    waitUntilTheLinkWaitsOnTheInstrument();
    // The chunks that went before it did were reported.
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !progress.isEmpty(); }, NetworkTest::kGuardMs));

    QPushButton *cancel = cancelButton();
    ASSERT_NE(cancel, nullptr);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_LT(timer.elapsed(), NetworkTest::kGuardMs) << "the Cancel waited for the instrument";
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(int(packManager().getProcessType()), 53);
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ(answers.texts.back(), "Processing was interrupted.");
}

TEST_F(SendToInstrumentWindow, ARefusedSendingForgetsTheAddressDisablesSendAndHidesTheIcon)
{
    // The instrument takes install mode and the data, then refuses them.
    answerEveryStep(0x80020000u);
    openWindowOnAFilledProfile(3000);
    tickThePackForTheInstrument();
    InstallTargetNavigationItem *row = packManager().installTargetListSelector().getInstallTargetNavigationItem(0);
    MessageAnswers answers({QMessageBox::Ok});
    QSignalSpy finished(&network(), &Application::INetworkFacade::emitFinishedInstallViaWirelessLAN);
    // The row shows the wireless-LAN icon while the data go.
    bool iconWhileSending = false;
    const QMetaObject::Connection watch = QObject::connect(
        &network(), &Application::INetworkFacade::emitInstallProgress, row,
        [&] { iconWhileSending = iconWhileSending || row->rightIcon()->isVisible(); });
    const QString path = startSending();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(NetworkTest::kGuardMs));
    QObject::disconnect(watch);
    EXPECT_EQ(finished[0][0].value<Network::KTCPStatus>(), Network::KTCPStatus(0x80020000u));
    EXPECT_TRUE(iconWhileSending);

    QSettings store(QDir(profile).filePath("Instruments.ini"), QSettings::IniFormat);
    EXPECT_TRUE(store.contains(instrumentId + "/ID")) << "the instrument stays known";
    EXPECT_FALSE(store.contains(instrumentId + "/IPAddress")) << "its address is forgotten";
    EXPECT_FALSE(form().sendInstallDataButton->isEnabled());
    EXPECT_EQ(form().sendInstallDataButton->toolTip(), "Unable to establish communication.");
    EXPECT_FALSE(row->rightIcon()->isVisible());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(int(packManager().getProcessType()), 53);
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ(answers.texts.back(), "Unable to start installation.\n\nReturn to the Main display on the instrument. "
                                    "(0x80020000)");

    // Chosen again, the row brings neither the icon nor Send back.
    clickAt(*row->button());
    GuiTest::spin(0);
    EXPECT_FALSE(row->rightIcon()->isVisible());
    EXPECT_FALSE(form().sendInstallDataButton->isEnabled());
}

// The instrument has every byte and has yet to give its verdict: the box
// shows no full bar and no time left of 00:00:00 but a bar that moves (the
// end is not known) and the elapsed time, running on; the verdict then
// closes it as usual.
TEST_F(SendToInstrumentWindow, WhileTheInstrumentHoldsItsVerdictTheBarMovesAndTheElapsedTimeRuns)
{
    // The instrument answers the installation only once the test lets it;
    // it lets it however the test ends.
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    struct Release {
        std::atomic<bool> &flag;
        ~Release() { flag = true; }
    } releaseAtTheEnd{release};
    peer.setTcpScript([&holding, &release](const Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 5 || command == 3)
            return recordOrFormat(command);
        if (command == 4) {
            holding = true;
            while (!release.load())
                QThread::msleep(5);
        }
        return Answer{TestPeer::reply(command, TestPeer::be32(0u))};
    });
    openWindowOnAFilledProfile(3000);
    tickThePackForTheInstrument();
    MessageAnswers answers({QMessageBox::Ok});
    QSignalSpy progress(&network(), &Application::INetworkFacade::emitInstallProgress);
    QSignalSpy finished(&network(), &Application::INetworkFacade::emitFinishedInstallViaWirelessLAN);
    const QString path = startSending();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return holding.load(); }, NetworkTest::kGuardMs)) << "all the data went";
    ASSERT_TRUE(GuiTest::spinUntil(
        [&] { return !progress.isEmpty() && progress.last()[0].toLongLong() == progress.last()[1].toLongLong(); },
        NetworkTest::kGuardMs))
        << "the link reported every byte sent";

    ProgressDialog *dialog = Screen::progressDisplay().getProgressDialog();
    ASSERT_TRUE(dialog && dialog->isVisible()) << "the box stays up for the verdict";
    auto *bar = dialog->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0) << "no known end: a busy bar, not a full one";
    const QImage before = GuiTest::grabOf(*bar);
    EXPECT_TRUE(GuiTest::spinUntil([&] { return GuiTest::differingPixels(before, GuiTest::grabOf(*bar)) > 0; },
                                   NetworkTest::kGuardMs))
        << "the bar moves";
    const auto label = [&] {
        const QList<QTextEdit *> texts = dialog->findChildren<QTextEdit *>();
        return texts.isEmpty() ? QString() : texts.first()->toPlainText();
    };
    const QRegularExpression elapsed(QStringLiteral("Elapsed time=(\\d\\d):(\\d\\d):(\\d\\d)"));
    const auto seconds = [&] {
        const QRegularExpressionMatch m = elapsed.match(label());
        return m.hasMatch() ? m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt() : -1;
    };
    ASSERT_TRUE(GuiTest::spinUntil([&] { return seconds() >= 0; }, NetworkTest::kGuardMs)) << label().toStdString();
    EXPECT_TRUE(label().startsWith(QStringLiteral("Installing."))) << label().toStdString();
    EXPECT_FALSE(label().contains(QStringLiteral("Estimated time left"))) << label().toStdString();
    const int first = seconds();
    EXPECT_TRUE(GuiTest::spinUntil([&] { return seconds() > first; }, NetworkTest::kGuardMs))
        << "the elapsed time runs on: " << label().toStdString();
    GuiTest::saveScreenshot(*dialog, "send-awaiting-verdict");

    release = true;
    ASSERT_TRUE(finished.count() > 0 || finished.wait(NetworkTest::kGuardMs));
    ASSERT_TRUE(GuiTest::spinUntil([&] { return int(packManager().getProcessType()) == 53; }, NetworkTest::kGuardMs));
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_TRUE(answers.texts.back().startsWith(QStringLiteral("Installation was completed successfully.")))
        << answers.texts.back().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
