#include "DebugMode.h"

#include "application/facade/Facade.h"
#include "application/target/InstallTarget.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/widgets/StyleSheetArea.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("DebugMode", text); }

// The installation file being sent, from its open until the install ends.
QFile &installFile()
{
    static QFile file;
    return file;
}

const QString collectedSeparator = QString(29, QLatin1Char('-')) + QLatin1Char('\n');
const QString logSeparator = QString(26, QLatin1Char('-'));

QString hex8(quint32 value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')); }

QString clock(qint64 seconds)
{
    const int inDay = static_cast<int>(((seconds % 86400) + 86400) % 86400);
    return QTime(0, 0).addSecs(inDay).toString(QStringLiteral("hh:mm:ss"));
}

// Latin-1 text of a fixed-width field, up to its first zero byte.
QString fieldText(const char *field, std::size_t width)
{
    std::size_t length = 0;
    while (length < width && field[length] != '\0')
        ++length;
    return QString::fromLatin1(field, static_cast<int>(length));
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString toolTip(const QString &text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-size:10pt;\">") + text +
           QStringLiteral("</span></p></body></html>");
}

// A widget of type W named `name`, child of `parent`, added to `layout`.
template <class W>
W *placed(QWidget *parent, QBoxLayout *layout, const char *name)
{
    auto *made = new W(parent);
    made->setObjectName(QString::fromLatin1(name));
    layout->addWidget(made);
    return made;
}

QPushButton *button(QWidget *parent, QVBoxLayout *layout, const char *name)
{
    return placed<QPushButton>(parent, layout, name);
}

// A check box named `name`, checked.
QCheckBox *checkedBox(QWidget *parent, QVBoxLayout *layout, const char *name)
{
    auto *box = placed<QCheckBox>(parent, layout, name);
    box->setChecked(true);
    return box;
}

QLineEdit *keyEdit(QWidget *parent, QVBoxLayout *layout, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setStyleSheet(loadStyleSheetFile(QStringLiteral("background-color: rgb(192, 255, 255);")));
    layout->addWidget(edit);
    return edit;
}

} // namespace

void Ui_DebugMode::setupUi(QWidget *DebugMode)
{
    if (DebugMode->objectName().isEmpty())
        DebugMode->setObjectName(QStringLiteral("DebugMode"));
    DebugMode->resize(770, 777);
    auto *outer = new QVBoxLayout(DebugMode);
    outer->setContentsMargins(0, 0, 0, 0);
    styleSheetArea = new StyleSheetArea(DebugMode);
    styleSheetArea->setObjectName(QStringLiteral("styleSheetArea"));
    styleSheetArea->setStyleSheet(loadStyleSheetFile(QStringLiteral(".QFrame{ background-color : white; }")));
    outer->addWidget(styleSheetArea);
    auto *areaLayout = new QVBoxLayout(styleSheetArea);
    debugModeFrame = new QFrame(styleSheetArea);
    debugModeFrame->setObjectName(QStringLiteral("debugModeFrame"));
    areaLayout->addWidget(debugModeFrame);
    auto *frameLayout = new QVBoxLayout(debugModeFrame);
    contentsArea = new QFrame(debugModeFrame);
    contentsArea->setObjectName(QStringLiteral("contentsArea"));
    contentsArea->setStyleSheet(loadStyleSheetFile(QStringLiteral("background-color: white;")));
    contentsArea->setFrameShape(QFrame::StyledPanel);
    contentsArea->setFrameShadow(QFrame::Raised);
    frameLayout->addWidget(contentsArea);
    auto *columns = new QHBoxLayout(contentsArea);
    columns->setSpacing(10);

    packInstallationTestArea = new QWidget(contentsArea);
    packInstallationTestArea->setObjectName(QStringLiteral("packInstallationTestArea"));
    columns->addWidget(packInstallationTestArea, 0, Qt::AlignTop);
    auto *first = new QVBoxLayout(packInstallationTestArea);
    first->setSpacing(10);
    label = placed<QLabel>(packInstallationTestArea, first, "label");
    createMock = button(packInstallationTestArea, first, "createMock");
    saveInstallDataButton = button(packInstallationTestArea, first, "saveInstallDataButton");

    instrumentCommunicationTest = new QWidget(contentsArea);
    instrumentCommunicationTest->setObjectName(QStringLiteral("instrumentCommunicationTest"));
    columns->addWidget(instrumentCommunicationTest);
    auto *second = new QVBoxLayout(instrumentCommunicationTest);
    second->setSpacing(10);
    QWidget *column = instrumentCommunicationTest;
    label_2 = placed<QLabel>(column, second, "label_2");
    pushButton_9 = button(column, second, "pushButton_9");
    pushButton_4 = button(column, second, "pushButton_4");
    pushButton = button(column, second, "pushButton");
    pushButton_2 = button(column, second, "pushButton_2");
    pushButton_8 = button(column, second, "pushButton_8");
    pushButton_3 = button(column, second, "pushButton_3");
    radioButtonHostListOrder = placed<QRadioButton>(column, second, "radioButtonHostListOrder");
    radioButtonHostAddress = placed<QRadioButton>(column, second, "radioButtonHostAddress");
    radioButtonInstrumentID = new QRadioButton(column);
    radioButtonInstrumentID->setObjectName(QStringLiteral("radioButtonInstrumentID"));
    radioButtonInstrumentID->setChecked(true);
    second->addWidget(radioButtonInstrumentID);
    lineEditKeyValue = keyEdit(column, second, "lineEditKeyValue");
    checkBoxVoiceWaveRomFormat = checkedBox(column, second, "checkBoxVoiceWaveRomFormat");
    checkBoxUninstallUser = checkedBox(column, second, "checkBoxUninstallUser");
    checkBoxInstallPackData = checkedBox(column, second, "checkBoxInstallPackData");
    pushButton_7 = button(column, second, "pushButton_7");
    labelKeyValue2 = placed<QLabel>(column, second, "labelKeyValue2");
    lineEditKeyValue2 = keyEdit(column, second, "lineEditKeyValue2");
    checkBox = new QCheckBox(column);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setEnabled(false);
    second->addWidget(checkBox);
    progressBar = new QProgressBar(column);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setOrientation(Qt::Horizontal);
    second->addWidget(progressBar);
    labelRemainingSeconds = new QLabel(column);
    labelRemainingSeconds->setObjectName(QStringLiteral("labelRemainingSeconds"));
    labelRemainingSeconds->setAlignment(Qt::AlignCenter);
    labelRemainingSeconds->setStyleSheet(loadStyleSheetFile(QStringLiteral("background-color: rgb(255, 255, 192);")));
    second->addWidget(labelRemainingSeconds);
    textEdit = new QTextEdit(column);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setMinimumSize(256, 100);
    textEdit->setStyleSheet(loadStyleSheetFile(QStringLiteral("background-color: rgb(255, 255, 192);")));
    textEdit->setFrameShape(QFrame::Panel);
    textEdit->setFrameShadow(QFrame::Plain);
    textEdit->setMidLineWidth(1);
    second->addWidget(textEdit);
    pushButtonDeleteInstInfo = button(column, second, "pushButtonDeleteInstInfo");
    lineEditDeleteInstInfo = keyEdit(column, second, "lineEditDeleteInstInfo");

    retranslateUi(DebugMode);
    QMetaObject::connectSlotsByName(DebugMode);
}

void Ui_DebugMode::retranslateUi(QWidget *DebugMode)
{
    DebugMode->setWindowTitle(tr("Form"));
    label->setText(tr("Pack Manager Test"));
    createMock->setText(tr("Create Mock"));
    saveInstallDataButton->setText(tr("Save Install Data"));
    label_2->setText(tr("Instrument Communication Test"));
    pushButton_9->setText(tr("UpdateHostListAndRenewInstrumentInformation"));
    pushButton_9->setToolTip(toolTip(tr("SearchHostInformation followed by RenewInstrumentInformation.")));
    pushButton_4->setText(tr("SearchHostInformation"));
    pushButton_4->setToolTip(toolTip(tr("Searches the hosts and builds the host list.")));
    pushButton->setText(tr("Import Instrument Information..."));
    pushButton->setToolTip(toolTip(tr("Reads instrument information from a chosen file into the instrument table.")));
    pushButton_2->setText(tr("InstrumentCount"));
    pushButton_2->setToolTip(toolTip(tr("Shows how many instrument records the database holds.")));
    pushButton_8->setText(tr("RenewInstrumentInformation"));
    pushButton_8->setToolTip(toolTip(tr("Renews the instrument information from the host addresses of the host list.")));
    pushButton_3->setText(tr("InstrumentInformation x 3"));
    pushButton_3->setToolTip(toolTip(
        tr("Fetches one instrument's information by host-list position (from 1), host address or instrument ID.")));
    radioButtonHostListOrder->setText(tr("HostListOrder"));
    radioButtonHostListOrder->setToolTip(toolTip(tr("Enter the position in the host list.")));
    radioButtonHostAddress->setText(tr("HostAddress"));
    radioButtonHostAddress->setToolTip(toolTip(tr("Enter an IPv4 address.")));
    radioButtonInstrumentID->setText(tr("InstrumentID"));
    radioButtonInstrumentID->setToolTip(toolTip(tr("Enter an instrument ID.")));
    lineEditKeyValue->setText(QStringLiteral("CORVIK5-00000001"));
    checkBoxVoiceWaveRomFormat->setText(tr("Voice WaveRom Format"));
    checkBoxUninstallUser->setText(tr("Uninstall User"));
    checkBoxInstallPackData->setText(tr("InstallPackData"));
    pushButton_7->setText(tr("InstallViaWirelessLAN"));
    pushButton_7->setToolTip(toolTip(
        tr("Installs a chosen file over the wireless LAN to the host address of the given instrument ID.")));
    labelKeyValue2->setText(tr("InstrumentID ( -> convert HostAddress )"));
    lineEditKeyValue2->setPlaceholderText(QString::fromUtf8("インストールする楽器IDを入力"));
    checkBox->setText(tr("The test by local environment."));
    pushButtonDeleteInstInfo->setText(tr("Delete InstrumentInformation by InstrumentID."));
    lineEditDeleteInstInfo->setPlaceholderText(QString::fromUtf8("削除する楽器IDを入力"));
}

DebugMode::DebugMode(QWidget *parent) : Screen(parent), m_lastMessage(std::make_unique<QString>())
{
    ui.setupUi(this);
    setAnimationType(Fade);
}

DebugMode::~DebugMode() = default;

Application::INetworkFacade &DebugMode::networkFacade() const
{
    if (m_network)
        return *m_network;
    return *Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
}

QString &DebugMode::responseList()
{
    static QString list;
    return list;
}

void DebugMode::showMessage(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    UserAnswers::exec(box);
}

void DebugMode::disconnectNetwork() { QObject::disconnect(&networkFacade(), nullptr, this, nullptr); }

QString DebugMode::statusText(Application::NetworkFacadeStatus status)
{
    switch (status) {
    case Application::NetworkFacadeStatus::Success:
        return QStringLiteral("Success");
    case Application::NetworkFacadeStatus::FileOpenError:
        return QStringLiteral("File Open Error");
    case Application::NetworkFacadeStatus::FileContentError:
        return QStringLiteral("File Size Error");
    case Application::NetworkFacadeStatus::NoHostAddress:
        return QStringLiteral("Database Error");
    case Application::NetworkFacadeStatus::SocketBindingError:
        return QStringLiteral("Socket Binding Error");
    case Application::NetworkFacadeStatus::CommunicationError:
        return QStringLiteral("Communication Error");
    case Application::NetworkFacadeStatus::AddressSettingError:
        return QStringLiteral("Address Setting Error");
    default:
        return QStringLiteral("Unknown Error");
    }
}

void DebugMode::MessageBoxNetworkFacadeStatus(const QString &title, Application::NetworkFacadeStatus status)
{
    showMessage(title + QStringLiteral(" - ") + statusText(status));
}

QString DebugMode::installStatusText(Network::KTCPStatus status, int lastError, const QString &lastMessage)
{
    static const std::pair<quint32, const char *> texts[] = {
        {0, "SUCCESS"},
        {2, "CANCEL"},
        {0x80000001, "ERROR INVALID FORMAT"},
        {0x80000002, "ERROR UNKNOWN COMMAND"},
        {0x80000003, "ERROR INVALID DATA SIZE"},
        {0x80000004, "ERROR INVALID PARAMETER"},
        {0x80020000, "USER ERROR STATUS BUSY"},
        {0x80020005, "USER ERROR MEDIA ACCESS"},
        {0x80020006, "USER ERROR DISK NOTHING"},
        {0x80020007, "USER ERROR UNFORMAT"},
        {0x80020009, "USER ERROR DISK PROTECT"},
        {0x8002000A, "USER ERROR DISK FULL"},
        {0x8002000B, "USER ERROR PATH NOTHING"},
        {0x8002000C, "USER ERROR WRITE PROTECT"},
        {0x8002000D, "USER ERROR MANY DIR"},
        {0x8002000E, "USER ERROR READONLY FILE"},
        {0x8002000F, "USER ERROR SAME NAME DIR"},
        {0x80020010, "USER ERROR ENTRY FULL"},
        {0x80020011, "USER ERROR OVER DIR CLASS"},
        {0x80020012, "USER ERROR OVER PATH LENGTH"},
        {0x80020013, "USER ERROR OVER DIR COUNT"},
        {0x80020014, "USER ERROR READ"},
        {0x80020015, "USER ERROR WRITE"},
        {0x80020016, "USER ERROR ACCESS"},
        {0x80020017, "USER ERROR DEVICE"},
        {0x80020018, "USER ERROR FILE"},
        {0x80020019, "USER ERROR CVC VOICE"},
        {0x8002001A, "USER ERROR CVC AUDIO STYLE"},
        {0x8002001B, "USER ERROR CVC WAVEBOARD FULL"},
        {0x8002001C, "USER ERROR CVC WAVEFORM OVERFLOW"},
        {0x8002001D, "USER ERROR CVC DATA ERROR"},
        {0x8002001E, "USER ERROR CVC SYSTEM ERROR"},
        {0x8002001F, "USER ERROR CVC"},
    };
    const quint32 value = static_cast<quint32>(status);
    if (value == Network::KTCP_ERROR_COMMUNICATION) {
        QString socket;
        if (lastError == 2)
            socket = tr("The host was not found. Please check the host and port settings.");
        else if (lastError == 0)
            socket = tr("The connection was refused by the peer. Make sure the server(instrument) is running, and "
                        "check that the host name and port settings are correct.");
        else
            socket = tr("The following error occurred: %1.").arg(lastMessage);
        return QStringLiteral("ERROR COMMUNICATION ERROR\n") + socket;
    }
    for (const auto &entry : texts)
        if (entry.first == value)
            return QString::fromLatin1(entry.second);
    return QStringLiteral("USER ERROR UNKNOWN");
}

QString DebugMode::discoveryText(const Network::ResponseDiscoverService &response)
{
    QString text = collectedSeparator;
    if (response.getHostNameLength() != 0)
        text += tr("HostName = ") +
                fieldText(response.getHostName(), std::min<std::size_t>(response.getHostNameLength(),
                                                                        Network::ResponseDiscoverService::HostNameSize)) +
                QLatin1Char('\n');
    if (response.getModelNameLength() != 0)
        text += tr("ModelName = ") +
                fieldText(response.getModelName(),
                          std::min<std::size_t>(response.getModelNameLength(),
                                                Network::ResponseDiscoverService::ModelNameSize)) +
                QLatin1Char('\n');
    text += tr("HostAddress = %1").arg(QHostAddress(response.getAddress()).toString()) + QLatin1Char('\n');
    text += tr("port = %1").arg(response.getPort()) + QLatin1Char('\n');
    return text + collectedSeparator;
}

QString DebugMode::informationText(const Network::InstrumentInformationBuffer &buffer, const QHostAddress &address)
{
    using B = Network::InstrumentInformationBuffer;
    QString text = collectedSeparator;
    text += tr("ModelName = ") + quoted(fieldText(buffer.getModelName(), B::ModelNameSize)) + QLatin1Char('\n');
    text += tr("SerialNumber = ") + quoted(fieldText(buffer.getSerialNumber(), B::SerialNumberSize)) + QLatin1Char('\n');
    text += tr("ID = ") + quoted(fieldText(buffer.getIdentification(), B::IdentificationSize)) + QLatin1Char('\n');
    text += tr("Voice Wave Rom Size = %1 MB").arg(buffer.getVoiceWaveRomSize()) + QLatin1Char('\n');
    text += tr("Voice Wave Rom StartOffsetAddress = 0x%1").arg(hex8(buffer.getVoiceWaveRomStartOffsetAddress())) +
            QLatin1Char('\n');
    text += tr("AudioStyleWaveRomSize = %1 MB").arg(buffer.getAudioStyleWaveRomSize()) + QLatin1Char('\n');
    text += tr("Pack Data Identification = %1").arg(buffer.getPackInstallDataIdentification()) + QLatin1Char('\n');
    text += tr("Pack Data Format Type = %1").arg(buffer.getPackInstallDataFormatType()) + QLatin1Char('\n');
    text += tr("UVF Binary Format Type = %1").arg(buffer.getUVFBinaryFormatType()) + QLatin1Char('\n');
    text += tr("IP Address = ") + quoted(address.toString()) + QLatin1Char('\n');
    return text + collectedSeparator;
}

void DebugMode::on_createMock_clicked()
{
    if (Application::Facade::exists())
        Application::Facade::instance().mock();
}

void DebugMode::on_saveInstallDataButton_clicked()
{
    if (!Application::Facade::exists())
        return;
    Application::Facade &facade = Application::Facade::instance();
    // A new file of its own every time: a fixed name in a shared temporary
    // folder could be another user's file or a link planted there.
    QTemporaryFile file(QDir(facade.environment.temporaryLocation)
                            .filePath(QStringLiteral("CORVIK5_PackInstallData_XXXXXX.ppi")));
    file.setAutoRemove(false);
    if (!file.open())
        return;
    m_lastInstallDataPath = file.fileName();
    file.close();
    Application::InstallTarget::Command::ExportPack::ArgumentType argument;
    argument.path = m_lastInstallDataPath;
    facade.data.target->command<Application::InstallTarget::Command::ExportPack>()(argument);
}

void DebugMode::on_pushButton_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    disconnectNetwork();
    connect(&network, &Application::INetworkFacade::emitFinishedImportInstrumentInformation, this,
            [this](const Network::InstrumentInformationBuffer &, Application::NetworkFacadeStatus status) {
                slotFinishedImportInstrumentInformation(status);
            });
    UserAnswers::FileQuestion question;
    const QStringList chosen = UserAnswers::askFiles(this, question);
    if (chosen.isEmpty())
        return;
    network.importInstrumentInformation(chosen.front());
}

void DebugMode::on_pushButton_2_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    const int count = network.getInstrumentCount();
    const QStringList &ids = network.getInstrumentListReplica();
    QString text = QString::fromUtf8("データベース楽器情報の登録件数=") + QString::number(count) + QLatin1Char('\n');
    int number = 0;
    for (const QString &id : ids) {
        if (number == 0)
            text += collectedSeparator;
        ++number;
        text += tr("IPAddress_No.") + QString::number(number) + QStringLiteral(" : ") + quoted(id) + QLatin1Char('\n');
        text += tr("ModelName = ") + quoted(network.getModelNameBy(id)) + QLatin1Char('\n');
        text += tr("SerialNumber = ") + quoted(network.getSerialNumberBy(id)) + QLatin1Char('\n');
        text += tr("Voice Wave Rom Size = %1 MB").arg(network.getVoiceWaveRomSizeBy(id)) + QLatin1Char('\n');
        text += tr("Voice Wave Rom StartOffsetAddress = 0x%1").arg(hex8(network.getVoiceWaveRomStartOffsetAddressBy(id))) +
                QLatin1Char('\n');
        text += tr("AudioStyleWaveRomSize = %1 MB").arg(network.getAudioStyleWaveRomSizeBy(id)) + QLatin1Char('\n');
        text += tr("Pack Data ID = %1").arg(network.getInstallDataIdentificationBy(id)) + QLatin1Char('\n');
        text += tr("Pack Data Format Type = %1").arg(network.getInstallDataFormatTypeBy(id)) + QLatin1Char('\n');
        text += tr("UVF Binary Format Type = %1").arg(network.getUVFBinaryFormatTypeBy(id)) + QLatin1Char('\n');
        text += tr("IP Address = ") + quoted(network.getIP4AddressBy(id)) + QLatin1Char('\n');
        text += collectedSeparator;
    }
    showMessage(text);
}

void DebugMode::on_pushButton_3_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    disconnectNetwork();
    responseList().clear();
    connect(&network, &Application::INetworkFacade::emitCommunicationError, this, &DebugMode::slotCommunicationError);
    connect(&network, &Application::INetworkFacade::emitInstrumentInformation, this,
            &DebugMode::slotInstrumentInformation);
    connect(&network, &Application::INetworkFacade::emitFinishedInstrumentInformation, this,
            &DebugMode::slotFinishedInstrumentInformation);
    const QString key = ui.lineEditKeyValue->text();
    if (ui.radioButtonHostListOrder->isChecked())
        network.getInstrumentInformation(key.toInt());
    else if (ui.radioButtonHostAddress->isChecked())
        network.getInstrumentInformation(QHostAddress(key));
    else if (ui.radioButtonInstrumentID->isChecked())
        network.getInstrumentInformation(key);
}

void DebugMode::on_pushButton_4_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    disconnectNetwork();
    responseList().clear();
    connect(&network, &Application::INetworkFacade::emitCommunicationError, this, &DebugMode::slotCommunicationError);
    connect(&network, &Application::INetworkFacade::emitReceivedHostName, this, &DebugMode::slotReceivedHostName);
    connect(&network, &Application::INetworkFacade::emitFinishedHostList, this, &DebugMode::slotFinishedHostList);
    network.searchHostInformation();
}

void DebugMode::on_pushButton_7_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    disconnectNetwork();
    connect(&network, &Application::INetworkFacade::emitCommunicationError, this, &DebugMode::slotCommunicationError);
    connect(&network, &Application::INetworkFacade::emitResponseChangeMode, this, &DebugMode::slotResponseChangeMode);
    connect(&network, &Application::INetworkFacade::emitResponseGetFormatProgress, this,
            [this](Network::KTCPStatus status, quint32 result, quint32 ratio) {
                slotResponseGetFormatProgress(status, result, ratio);
            });
    connect(&network, &Application::INetworkFacade::emitInstallProgress, this, &DebugMode::slotInstallProgress);
    connect(&network, &Application::INetworkFacade::emitInstallRemainingSeconds, this,
            &DebugMode::slotInstallRemainingSeconds);
    connect(&network, &Application::INetworkFacade::emitFinishedInstallViaWirelessLAN, this,
            &DebugMode::slotFinishedInstallViaWirelessLAN);
    const bool installPackData = ui.checkBoxInstallPackData->isChecked();
    const bool voiceWaveRomFormat = ui.checkBoxVoiceWaveRomFormat->isChecked();
    const bool uninstallUser = ui.checkBoxUninstallUser->isChecked();
    UserAnswers::FileQuestion question;
    const QStringList chosen = UserAnswers::askFiles(this, question);
    if (chosen.isEmpty())
        return;
    QFile &file = installFile();
    // A file still open from an installation under way keeps its name and
    // cannot be opened again: nothing starts.
    if (file.isOpen())
        return;
    file.setFileName(chosen.front());
    if (!file.open(QIODevice::ReadOnly))
        return;
    static QDataStream istream(&file);
    network.installViaWirelessLAN(ui.lineEditKeyValue2->text(), &istream, static_cast<quint32>(file.size()),
                                  installPackData, voiceWaveRomFormat, uninstallUser);
}

void DebugMode::on_pushButton_8_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    disconnectNetwork();
    responseList().clear();
    connect(&network, &Application::INetworkFacade::emitInstrumentInformation, this,
            &DebugMode::slotInstrumentInformation);
    connect(&network, &Application::INetworkFacade::emitFinishedRenewInstrumentInformation, this,
            &DebugMode::slotFinishedRenewInstrumentInformation);
    network.renewInstrumentInformation();
}

void DebugMode::on_checkBox_clicked(bool) {}

void DebugMode::on_pushButton_9_clicked()
{
    Application::INetworkFacade &network = networkFacade();
    disconnectNetwork();
    responseList().clear();
    connect(&network, &Application::INetworkFacade::emitCommunicationError, this, &DebugMode::slotCommunicationError);
    connect(&network, &Application::INetworkFacade::emitInstrumentInformation, this,
            &DebugMode::slotInstrumentInformation);
    connect(&network, &Application::INetworkFacade::emitFinishedRenewInstrumentInformation, this,
            &DebugMode::slotFinishedRenewInstrumentInformation);
    network.updateHostListAndRenewInstrumentInformation();
}

void DebugMode::on_pushButtonDeleteInstInfo_clicked()
{
    const bool deleted = networkFacade().deleteInstrumentInformationBy(ui.lineEditDeleteInstInfo->text());
    showMessage(tr("delete InstrumentID - %1").arg(deleted ? QStringLiteral("success") : QStringLiteral("error")));
}

void DebugMode::slotSocketBindingError() { showMessage(QStringLiteral("Socket Binding Error.")); }

void DebugMode::slotCommunicationError(int error, QString message)
{
    m_lastError = error;
    *m_lastMessage = message;
}

void DebugMode::slotReceivedHostName(const Network::ResponseDiscoverService &response)
{
    responseList() += discoveryText(response);
}

void DebugMode::slotFinishedHostList(Application::NetworkFacadeStatus status)
{
    const QString problem = networkFacade().searchAddressProblem();
    showMessage(QStringLiteral("Finished Host List.\n") + responseList() +
                (status == Application::NetworkFacadeStatus::Success ? QStringLiteral("Success.")
                                                                     : QStringLiteral("Error.")) +
                (problem.isEmpty() ? QString() : QStringLiteral("\n") + problem));
}

void DebugMode::slotFinishedImportInstrumentInformation(Application::NetworkFacadeStatus status)
{
    MessageBoxNetworkFacadeStatus(QStringLiteral("Import Instrument Information"), status);
}

void DebugMode::slotInstrumentInformation(const Network::InstrumentInformationBuffer &buffer, QHostAddress hostAddress)
{
    responseList() += informationText(buffer, hostAddress);
}

void DebugMode::slotFinishedInstrumentInformation(Application::NetworkFacadeStatus status)
{
    MessageBoxNetworkFacadeStatus(QStringLiteral("Get Instrument Information\n") + responseList(), status);
}

void DebugMode::slotFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus status)
{
    MessageBoxNetworkFacadeStatus(QStringLiteral("Renew Instrument Information\n") + responseList(), status);
}

void DebugMode::slotResponseChangeMode(Network::KTCPStatus status)
{
    ui.textEdit->append(tr("changeMode: %1").arg(QStringLiteral("0x") + hex8(status)));
    ui.textEdit->append(logSeparator);
}

void DebugMode::slotResponseGetFormatProgress(Network::KTCPStatus, uint formatResult, uint formatRatio)
{
    ui.textEdit->append(tr("formatRatio: %1%").arg(formatRatio));
    if (formatResult == 0) {
        ui.textEdit->append(tr("formatResult: %1").arg(QStringLiteral("0x") + hex8(formatResult)));
        ui.textEdit->append(logSeparator);
    }
}

void DebugMode::slotInstallProgress(qlonglong bytesTransmitted, qlonglong bytesTotal)
{
    ui.progressBar->setValue(bytesTotal == 0 ? 0 : static_cast<int>(bytesTransmitted * 100 / bytesTotal));
}

void DebugMode::slotInstallRemainingSeconds(qlonglong elapsedTime, qlonglong remainingSeconds, qlonglong)
{
    ui.labelRemainingSeconds->setText(QString::fromUtf8("残り=") + clock(remainingSeconds) +
                                      QString::fromUtf8(" / 経過=") + clock(elapsedTime));
}

void DebugMode::slotFinishedInstallViaWirelessLAN(Network::KTCPStatus status)
{
    installFile().close();
    const QString text = installStatusText(status, m_lastError, *m_lastMessage);
    ui.textEdit->append(tr("install: %1").arg(QStringLiteral("0x") + hex8(status)));
    ui.textEdit->append(logSeparator);
    showMessage(tr("Installation via WirelessLAN") + QStringLiteral("\n\n") + tr("KTCPStatus = %1").arg(text));
}
