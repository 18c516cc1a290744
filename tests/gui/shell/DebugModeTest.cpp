// The developer test screen over a network double: the texts it builds from
// the answers, the connections each button makes, the installation file guard
// and "Save Install Data" writing a new file every time.
#include "gui/screens/shell/DebugMode.h"
#include "gui/support/FacadeFixture.h"
#include "gui/support/GuiSupport.h"

#include <QCheckBox>
#include <QDataStream>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>

namespace {

class NetworkDouble : public Application::INetworkFacade {
public:
    void updateHostListAndRenewInstrumentInformation() override { calls << "updateAndRenew"; }
    void setValiditySearchHostInformationViaMIDI(bool) override {}
    QString getModelNameBy(const QString &id) const override { return "Model-" + id; }
    quint32 getVoiceWaveRomSizeBy(const QString &) const override { return 64; }
    quint32 getAudioStyleWaveRomSizeBy(const QString &) const override { return 3; }
    quint32 getInstallDataIdentificationBy(const QString &) const override { return 7; }
    bool getConnectedStatusViaMIDIBy(const QString &) const override { return false; }
    void searchHostInformation() override { calls << "search"; }
    void importInstrumentInformation(const QString &path) override { calls << "import " + path; }
    int getInstrumentCount() override { return instruments.size(); }
    const QStringList &getInstrumentListReplica() const override { return instruments; }
    void renewInstrumentInformation() override { calls << "renew"; }
    void getInstrumentInformation(int order) override { calls << QStringLiteral("info #%1").arg(order); }
    void getInstrumentInformation(const QHostAddress &address) override { calls << "info @" + address.toString(); }
    void getInstrumentInformation(const QString &id) override { calls << "info " + id; }
    void installViaWirelessLAN(const QString &id, const QDataStream *stream, quint32 size, bool install, bool format,
                               bool uninstall) override
    {
        calls << QStringLiteral("install %1 %2 %3%4%5").arg(id).arg(size).arg(install).arg(format).arg(uninstall);
        lastStream = stream;
    }
    QString getSerialNumberBy(const QString &) const override { return "SN1"; }
    QString getIP4AddressBy(const QString &) const override { return "10.0.0.5"; }
    quint32 getVoiceWaveRomStartOffsetAddressBy(const QString &) const override { return 0xABC; }
    quint32 getInstallDataFormatTypeBy(const QString &) const override { return 2; }
    quint32 getUVFBinaryFormatTypeBy(const QString &) const override { return 1; }
    bool deleteInstrumentInformationBy(const QString &id) override { return instruments.removeAll(id) > 0; }

    QStringList calls;
    QStringList instruments;
    const QDataStream *lastStream = nullptr;
};

class DebugModeTest : public GuiTest::FacadeFixture {
protected:
    DebugModeTest()
    {
        screen.setNetworkFacade(&network);
        UserAnswers::setFileAnswer([this](const UserAnswers::FileQuestion &) { return chosen; });
    }
    ~DebugModeTest() override { UserAnswers::setFileAnswer(nullptr); }

    NetworkDouble network;
    DebugMode screen;
    QStringList chosen;
};

} // namespace

TEST_F(DebugModeTest, InstrumentCountListsEachStoredInstrument)
{
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    screen.form().pushButton_2->click();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], QString::fromUtf8("データベース楽器情報の登録件数=0\n")) << "no separator";

    network.instruments = QStringList{"ID-1"};
    screen.form().pushButton_2->click();
    const QString separator = QString(29, '-') + "\n";
    EXPECT_EQ(answers.texts[1], QString::fromUtf8("データベース楽器情報の登録件数=1\n") + separator +
                                    "IPAddress_No.1 : \"ID-1\"\n"
                                    "ModelName = \"Model-ID-1\"\n"
                                    "SerialNumber = \"SN1\"\n"
                                    "Voice Wave Rom Size = 64 MB\n"
                                    "Voice Wave Rom StartOffsetAddress = 0x00000abc\n"
                                    "AudioStyleWaveRomSize = 3 MB\n"
                                    "Pack Data ID = 7\n"
                                    "Pack Data Format Type = 2\n"
                                    "UVF Binary Format Type = 1\n"
                                    "IP Address = \"10.0.0.5\"\n" +
                                    separator);
}

TEST_F(DebugModeTest, DiscoveryRepliesShowOnlyTheNamesTheyCarry)
{
    Network::ResponseDiscoverService bare;
    bare.setAddress(0xC0A80002);
    bare.setPort(5000);
    const QString separator = QString(29, '-') + "\n";
    EXPECT_EQ(DebugMode::discoveryText(bare), separator + "HostAddress = 192.168.0.2\nport = 5000\n" + separator);

    Network::ResponseDiscoverService named;
    const QByteArray host(80, 'h');
    named.setHostName(reinterpret_cast<const signed char *>(host.constData()), 80);
    named.setHostNameLength(100);
    const char model[] = "Arvena\0junk";
    named.setModelName(reinterpret_cast<const signed char *>(model), 11);
    named.setModelNameLength(6);
    const QString text = DebugMode::discoveryText(named);
    EXPECT_TRUE(text.contains("HostName = " + QString(64, 'h') + "\n")) << "at most the 64 bytes kept";
    EXPECT_TRUE(text.contains("ModelName = Arvena\n"));
}

TEST_F(DebugModeTest, SearchCollectsRepliesAndShowsThemWhenFinished)
{
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    DebugMode::responseList() = "stale";
    screen.form().pushButton_4->click();
    EXPECT_EQ(network.calls, QStringList{"search"});
    EXPECT_TRUE(DebugMode::responseList().isEmpty());
    Network::ResponseDiscoverService reply;
    reply.setAddress(0x0A000001);
    reply.setPort(1);
    emit network.emitReceivedHostName(reply);
    emit network.emitFinishedHostList(Application::NetworkFacadeStatus::Success);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_TRUE(answers.texts[0].startsWith("Finished Host List.\n" + QString(29, '-')));
    EXPECT_TRUE(answers.texts[0].endsWith("Success."));

    // A later button drops the search's connections.
    screen.form().pushButton_8->click();
    emit network.emitFinishedHostList(Application::NetworkFacadeStatus::Success);
    EXPECT_EQ(answers.texts.size(), 1u);
    emit network.emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus::Unset);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[1], "Renew Instrument Information\n - Unknown Error");
}

TEST_F(DebugModeTest, InformationRequestFollowsTheChosenKey)
{
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    const Ui_DebugMode &form = screen.form();
    form.lineEditKeyValue->setText("2");
    form.radioButtonHostListOrder->setChecked(true);
    form.pushButton_3->click();
    form.lineEditKeyValue->setText("10.1.2.3");
    form.radioButtonHostAddress->setChecked(true);
    form.pushButton_3->click();
    form.lineEditKeyValue->setText("abc");
    form.radioButtonHostListOrder->setChecked(true);
    form.pushButton_3->click();
    EXPECT_EQ(network.calls, QStringList({"info #2", "info @10.1.2.3", "info #0"}));

    Network::InstrumentInformationBuffer record;
    record.setModelName("Arvena");
    record.setSerialNumber(QByteArray(30, 's'));
    record.setIdentification("ARV-1");
    record.setVoiceWaveRomSize(64);
    record.setVoiceWaveRomStartOffsetAddress(0x1000);
    record.setAudioStyleWaveRomSize(3);
    record.setPackInstallDataIdentification(9);
    record.setPackInstallDataFormatType(2);
    record.setUVFBinaryFormatType(1);
    emit network.emitInstrumentInformation(record, QHostAddress("10.1.2.3"));
    emit network.emitFinishedInstrumentInformation(Application::NetworkFacadeStatus::Success);
    ASSERT_EQ(answers.texts.size(), 1u);
    const QString &text = answers.texts[0];
    EXPECT_TRUE(text.startsWith("Get Instrument Information\n"));
    EXPECT_TRUE(text.contains("SerialNumber = \"" + QString(24, 's') + "\"\n"));
    EXPECT_TRUE(text.contains("Voice Wave Rom StartOffsetAddress = 0x00001000\n"));
    EXPECT_TRUE(text.contains("IP Address = \"10.1.2.3\"\n"));
    EXPECT_TRUE(text.endsWith(" - Success"));
}

TEST_F(DebugModeTest, InstallationProgressAndItsStatusTexts)
{
    const Ui_DebugMode &form = screen.form();
    screen.slotInstallProgress(50, 200);
    EXPECT_EQ(form.progressBar->value(), 25);
    screen.slotInstallProgress(5, 0);
    EXPECT_EQ(form.progressBar->value(), 0);
    screen.slotInstallRemainingSeconds(10, 90, 0);
    EXPECT_EQ(form.labelRemainingSeconds->text(), QString::fromUtf8("残り=00:01:30 / 経過=00:00:10"));

    screen.slotResponseGetFormatProgress(Network::KTCP_SUCCESS, 1, 40);
    EXPECT_EQ(form.textEdit->toPlainText(), "formatRatio: 40%");
    screen.slotResponseGetFormatProgress(Network::KTCP_SUCCESS, 0, 100);
    EXPECT_TRUE(form.textEdit->toPlainText().endsWith("formatResult: 0x00000000\n" + QString(26, '-')));

    struct Case {
        quint32 status;
        int error;
        QString expected;
    };
    const Case cases[] = {
        {0, 0, "SUCCESS"},
        {0x80020003, 0, "USER ERROR UNKNOWN"},
        {1, 0, "USER ERROR UNKNOWN"},
        {0x8002001B, 0, "USER ERROR CVC WAVEBOARD FULL"},
        {0x80000005, 2, "ERROR COMMUNICATION ERROR\nThe host was not found. Please check the host and port settings."},
        {0x80000005, 7, "ERROR COMMUNICATION ERROR\nThe following error occurred: timed out."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DebugMode::installStatusText(Network::KTCPStatus(c.status), c.error, "timed out"), c.expected)
            << std::hex << c.status;

    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    screen.slotCommunicationError(2, "host gone");
    screen.slotFinishedInstallViaWirelessLAN(Network::KTCP_ERROR_COMMUNICATION);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Installation via WirelessLAN\n\nKTCPStatus = ERROR COMMUNICATION ERROR\nThe host was "
                                "not found. Please check the host and port settings.");
    EXPECT_TRUE(form.textEdit->toPlainText().contains("install: 0x80000005"));
}

TEST_F(DebugModeTest, AnInstallationUnderWayRefusesASecondOne)
{
    const QString path = dir.filePath("data.ppi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    const Ui_DebugMode &form = screen.form();
    form.lineEditKeyValue2->setText("ARV-9");
    form.checkBoxUninstallUser->setChecked(false);

    chosen = QStringList();
    form.pushButton_7->click();
    EXPECT_TRUE(network.calls.isEmpty()) << "a cancelled dialog starts nothing";

    chosen = QStringList{path};
    form.pushButton_7->click();
    EXPECT_EQ(network.calls, QStringList{"install ARV-9 1234 110"});
    ASSERT_NE(network.lastStream, nullptr);
    form.pushButton_7->click();
    EXPECT_EQ(network.calls.size(), 1) << "the file is still open: nothing starts";

    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    emit network.emitFinishedInstallViaWirelessLAN(Network::KTCP_SUCCESS);
    form.pushButton_7->click();
    EXPECT_EQ(network.calls.size(), 2) << "the finished install closed the file";
    emit network.emitFinishedInstallViaWirelessLAN(Network::KTCP_SUCCESS);

    chosen = QStringList{dir.filePath("missing.ppi")};
    form.pushButton_7->click();
    EXPECT_EQ(network.calls.size(), 2) << "a file that does not open starts nothing";
}

TEST_F(DebugModeTest, DeletingAnUnknownInstrumentReportsAnError)
{
    GuiTest::MessageAnswers answers({QMessageBox::Ok});
    network.instruments = QStringList{"ID-1"};
    screen.form().lineEditDeleteInstInfo->setText("nobody");
    screen.form().pushButtonDeleteInstInfo->click();
    screen.form().lineEditDeleteInstInfo->setText("ID-1");
    screen.form().pushButtonDeleteInstInfo->click();
    EXPECT_EQ(answers.texts, std::vector<QString>({"delete InstrumentID - error", "delete InstrumentID - success"}));
}

TEST_F(DebugModeTest, SaveInstallDataWritesANewFileEveryTime)
{
    start();
    const QString fixed = QDir(environment.temporaryLocation).filePath("CORVIK5_PackInstallData.ppi");
    QFile planted(fixed);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("someone else's");
    planted.close();

    screen.form().saveInstallDataButton->click();
    const QString first = screen.lastInstallDataPath();
    screen.form().saveInstallDataButton->click();
    const QString second = screen.lastInstallDataPath();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_NE(first, fixed);
    EXPECT_TRUE(first.startsWith(environment.temporaryLocation + "/CORVIK5_PackInstallData_"));
    EXPECT_TRUE(first.endsWith(".ppi"));
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), "someone else's") << "the fixed name is never written";
}

// Without a stored address the facade answers before the call returns and
// sends nothing.
TEST_F(DebugModeTest, NetworkFacadeAnswersAtOnceWithoutAnAddress)
{
    Application::NetworkFacade facade;
    QSignalSpy information(&facade, &Application::INetworkFacade::emitFinishedInstrumentInformation);
    QSignalSpy install(&facade, &Application::INetworkFacade::emitFinishedInstallViaWirelessLAN);
    facade.getInstrumentInformation(QStringLiteral("unknown"));
    facade.installViaWirelessLAN("unknown", nullptr, 0, true, false, true);
    ASSERT_EQ(information.count(), 1);
    EXPECT_EQ(information.at(0).at(0).value<Application::NetworkFacadeStatus>(),
              Application::NetworkFacadeStatus::NoHostAddress);
    ASSERT_EQ(install.count(), 1);
    EXPECT_EQ(install.at(0).at(0).value<Network::KTCPStatus>(), Network::KTCP_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(facade.process(), Application::NetworkFacadeProcess::Idle);
    EXPECT_EQ(facade.getInstrumentCount(), 0);
    EXPECT_FALSE(facade.deleteInstrumentInformationBy("unknown"));
}
