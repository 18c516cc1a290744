#pragma once
// A screen for the developers: writes a pack installation file without
// dialogs and drives every exchange of the instrument link by hand, showing
// the answers in message boxes, a log field, a progress bar and a time label.

#include "application/network/NetworkFacade.h"
#include "gui/screens/framework/Screen.h"

#include <QHostAddress>
#include <QString>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class StyleSheetArea;

class Ui_DebugMode {
public:
    void setupUi(QWidget *DebugMode);
    void retranslateUi(QWidget *DebugMode);

    StyleSheetArea *styleSheetArea;
    QFrame *debugModeFrame;
    QFrame *contentsArea;
    QWidget *packInstallationTestArea;
    QLabel *label;
    QPushButton *createMock;
    QPushButton *saveInstallDataButton;
    QWidget *instrumentCommunicationTest;
    QLabel *label_2;
    QPushButton *pushButton_9;
    QPushButton *pushButton_4;
    QPushButton *pushButton;
    QPushButton *pushButton_2;
    QPushButton *pushButton_8;
    QPushButton *pushButton_3;
    QRadioButton *radioButtonHostListOrder;
    QRadioButton *radioButtonHostAddress;
    QRadioButton *radioButtonInstrumentID;
    QLineEdit *lineEditKeyValue;
    QCheckBox *checkBoxVoiceWaveRomFormat;
    QCheckBox *checkBoxUninstallUser;
    QCheckBox *checkBoxInstallPackData;
    QPushButton *pushButton_7;
    QLabel *labelKeyValue2;
    QLineEdit *lineEditKeyValue2;
    QCheckBox *checkBox;
    QProgressBar *progressBar;
    QLabel *labelRemainingSeconds;
    QTextEdit *textEdit;
    QPushButton *pushButtonDeleteInstInfo;
    QLineEdit *lineEditDeleteInstInfo;
};

class DebugMode : public Screen {
    Q_OBJECT
public:
    explicit DebugMode(QWidget *parent = nullptr);
    ~DebugMode() override;

    // The instrument link the screen drives: the process's network facade
    // unless another one is given (tests give a double).
    void setNetworkFacade(Application::INetworkFacade *facade) { m_network = facade; }
    Application::INetworkFacade &networkFacade() const;

    void MessageBoxNetworkFacadeStatus(const QString &title, Application::NetworkFacadeStatus status);

    const Ui_DebugMode &form() const { return ui; }
    // The text the asynchronous answers collect.
    static QString &responseList();
    // The path of the last "Save Install Data".
    const QString &lastInstallDataPath() const { return m_lastInstallDataPath; }

    static QString statusText(Application::NetworkFacadeStatus status);
    static QString installStatusText(Network::KTCPStatus status, int lastError, const QString &lastMessage);
    static QString discoveryText(const Network::ResponseDiscoverService &response);
    static QString informationText(const Network::InstrumentInformationBuffer &buffer, const QHostAddress &address);

public slots:
    void slotSocketBindingError();
    void slotCommunicationError(int error, QString message);
    void slotReceivedHostName(const ::Network::ResponseDiscoverService &response);
    void slotFinishedHostList(::Application::NetworkFacadeStatus status);
    void slotFinishedImportInstrumentInformation(::Application::NetworkFacadeStatus status);
    void slotInstrumentInformation(const ::Network::InstrumentInformationBuffer &buffer, QHostAddress hostAddress);
    void slotFinishedInstrumentInformation(::Application::NetworkFacadeStatus status);
    void slotFinishedRenewInstrumentInformation(::Application::NetworkFacadeStatus status);
    void slotResponseChangeMode(::Network::KTCPStatus status);
    void slotResponseGetFormatProgress(::Network::KTCPStatus status, uint formatResult, uint formatRatio);
    void slotInstallProgress(qlonglong bytesTransmitted, qlonglong bytesTotal);
    void slotInstallRemainingSeconds(qlonglong elapsedTime, qlonglong remainingSeconds, qlonglong presentRate);
    void slotFinishedInstallViaWirelessLAN(::Network::KTCPStatus status);

private slots:
    void on_createMock_clicked();
    void on_saveInstallDataButton_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_7_clicked();
    void on_pushButton_8_clicked();
    void on_checkBox_clicked(bool checked);
    void on_pushButton_9_clicked();
    void on_pushButtonDeleteInstInfo_clicked();

private:
    void disconnectNetwork();
    void showMessage(const QString &text);

    Ui_DebugMode ui;
    int m_lastError = 0;
    std::unique_ptr<QString> m_lastMessage;
    Application::INetworkFacade *m_network = nullptr;
    QString m_lastInstallDataPath;
};
