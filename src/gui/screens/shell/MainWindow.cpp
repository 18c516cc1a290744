#include "MainWindow.h"

#include "DebugMode.h"
#include "gui/screens/framework/KeyActivation.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/widgets/StyleSheetArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

void Ui_MainWindow::setupUi(QMainWindow *MainWindow)
{
    if (MainWindow->objectName().isEmpty())
        MainWindow->setObjectName(QStringLiteral("MainWindow"));
    MainWindow->resize(990, 740);
    MainWindow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont font;
    font.setFamily(QStringLiteral("MS UI Gothic"));
    MainWindow->setFont(font);
    MainWindow->setWindowIcon(QIcon(QStringLiteral(":/UI/ApplicationIcon/ApplicationIcon.png")));
    MainWindow->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));

    centralwidget = new QWidget(MainWindow);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    centralwidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont central;
    central.setPointSize(16);
    centralwidget->setFont(central);
    verticalLayout = new QVBoxLayout(centralwidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 1, 0, 0);
    styleSheetArea = new StyleSheetArea(centralwidget);
    styleSheetArea->setObjectName(QStringLiteral("styleSheetArea"));
    styleSheetArea->setStyleSheet(loadStyleSheetFile(QString()));
    verticalLayout->addWidget(styleSheetArea);
    verticalLayout_3 = new QVBoxLayout(styleSheetArea);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    screens = new StackedScreen(styleSheetArea);
    screens->setObjectName(QStringLiteral("screens"));
    screens->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_3->addWidget(screens);

    packManager = new PackManager();
    packManager->setObjectName(QStringLiteral("packManager"));
    packManager->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    screens->addWidget(packManager);
    voiceEditor = new VoiceEditor();
    voiceEditor->setObjectName(QStringLiteral("voiceEditor"));
    voiceEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    screens->addWidget(voiceEditor);
    deviceSetting = new DeviceSetting();
    deviceSetting->setObjectName(QStringLiteral("deviceSetting"));
    screens->addWidget(deviceSetting);
    programChangeMapping = new ProgramChangeMapping();
    programChangeMapping->setObjectName(QStringLiteral("programChangeMapping"));
    screens->addWidget(programChangeMapping);
    bankSelectLSBMapping = new BankSelectLSBMapping();
    bankSelectLSBMapping->setObjectName(QStringLiteral("bankSelectLSBMapping"));
    screens->addWidget(bankSelectLSBMapping);
    debugMode = new DebugMode();
    debugMode->setObjectName(QStringLiteral("debugMode"));
    debugMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    screens->addWidget(debugMode);

    MainWindow->setCentralWidget(centralwidget);
    QMetaObject::connectSlotsByName(MainWindow);
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    ui.setupUi(this);
    ui.voiceEditor->setPackHost(ui.packManager);
    connect(ui.programChangeMapping, &ProgramChangeMapping::closingPopup, ui.packManager, &PackManager::closeProgramChange);
    connect(ui.bankSelectLSBMapping, &BankSelectLSBMapping::closingPopup, ui.packManager, &PackManager::closeBankSelectLSB);
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(font);
#ifdef OMBREL_DEVELOPER_SCREEN
    // Developer builds only: the test screen comes to the front by a shortcut.
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")), this);
    connect(shortcut, &QShortcut::activated, ui.debugMode, &Screen::open);
#endif
    restorePreferencesRegistry();
}

MainWindow::~MainWindow() = default;

QObject *MainWindow::child(const QObject *object, const QString &name) const
{
    if (!object)
        return nullptr;
    for (QObject *each : object->children()) {
        if (each->objectName() == name)
            return each;
        if (QObject *found = child(each, name))
            return found;
    }
    return nullptr;
}

void MainWindow::restorePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QStringLiteral("MainWindow"));
    if (PreferencesRegistry::restoreWindowPreferencesRegistry(*this, unit,
                                                              &WindowGeometryAdjuster::adjustWindowToGeometry))
        ui.packManager->restoreSizeOfSplitter(unit.getSplitterSizes());
    if (unit.getMaximized())
        showMaximized();
}

void MainWindow::savePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QStringLiteral("MainWindow"));
    unit.setMaximized(isMaximized());
    if (!isMaximized() && !isMinimized())
        unit.setGeometry(geometry());
    ui.packManager->saveSizeOfSplitter();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int number = std::max(0, static_cast<int>(screens.indexOf(screen())));
    unit.setScreenNumber(number);
    if (number < screens.size())
        unit.setScreenGeometry(screens.at(number)->availableGeometry());
}

void MainWindow::keyPressEvent(QKeyEvent *) {}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (ui.voiceEditor->isOpen() && !ui.voiceEditor->endConfirmation()) {
        event->ignore();
        return;
    }
    if (ui.programChangeMapping->isOpen())
        ui.programChangeMapping->close();
    if (ui.bankSelectLSBMapping->isOpen())
        ui.bankSelectLSBMapping->close();
    savePreferencesRegistry();
    event->accept();
}

namespace UI {
namespace Factory {

MainWindow *create(const QString &title)
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        KeyActivation::install(*application);
    auto *window = new MainWindow(nullptr);
    window->setWindowTitle(title);
    if (auto *first = qobject_cast<Screen *>(window->child(window, QStringLiteral("packManager"))))
        first->openInitialScreen();
    return window;
}

} // namespace Factory
} // namespace UI
