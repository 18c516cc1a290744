#include "StartUp.h"

#include "console/Dispatcher.h"
#include "Arguments.h"
#include "application/facade/Facade.h"
#include "gui/screens/shell/InstrumentNotice.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/resources/Resources.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QDebug>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QSplashScreen>
#include <QTranslator>

#include <memory>

namespace Main {

namespace {

// Only a debug build of the toolkit hears about the translations; these
// messages come before the log exists.
void debugMessage(const char *text)
{
    if (QLibraryInfo::isDebugBuild())
        QMessageLogger("main_gui.cpp", 31, "void (anonymous namespace)::debugMessage(const char *)").debug("%s", text);
}

void loadTranslation(QApplication &application, QTranslator &translator, const QString &path, const char *failure)
{
    debugMessage(path.toLocal8Bit().constData());
    if (!translator.load(path)) {
        debugMessage(failure);
        return;
    }
    if (!application.installTranslator(&translator))
        debugMessage("error - QApplication::installTranslator.");
}

// Logs the main window's first paint, the moment the user sees the program
// (how long the start-up took is the log line's time less the run's start).
class FirstPaintLog final : public QObject {
public:
    explicit FirstPaintLog(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            qInfo("The main window is painted.");
        }
        return false;
    }
};

} // namespace

int main_gui(int &argc, char **argv)
{
    QApplication application(argc, argv);
    UI::initResources();
    // The connected-instrument engine tells the user through a box of the
    // window while the window lives.
    struct NoticeInstalled {
        std::shared_ptr<SoftSynth::IInstrumentNotice> previous =
            SoftSynth::installInstrumentNotice(std::make_shared<InstrumentNotice>());
        ~NoticeInstalled() { SoftSynth::installInstrumentNotice(previous); }
    } noticeInstalled;

    const QString locale = QLocale::system().name();
    debugMessage(locale.toLocal8Bit().constData());
    QTranslator toolkitTranslator;
    loadTranslation(application, toolkitTranslator, QStringLiteral(":translations/qt/qt_") + locale,
                    "error - QTranslator::load for Qt Library.");
    QTranslator applicationTranslator;
    loadTranslation(application, applicationTranslator, QStringLiteral(":translations/application/language_") + locale,
                    "error - QTranslator::load for Application.");

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Arguments arguments(application);
    arguments.apply(application);

    const QString styleSheet = loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss"));
    application.setStyleSheet(styleSheet);

    const QPixmap image(QStringLiteral(":/UI/SplashScreen/SplashWindow.png"));
    QSplashScreen splash(image);
    splash.setMask(image.mask());
    splash.show();
    splash.activateWindow();
    splash.raise();

    Application::Facade facade(arguments.environment(), QApplication::clipboard());
    facade.initialize();
    QCoreApplication::processEvents();
    // The instrument search starts and goes on in the background; the
    // install targets are brought up to date when it ends.
    facade.requiresTimeInitialize();

    const QString title = QCoreApplication::organizationName() + QLatin1Char(' ') + QCoreApplication::applicationName();
    const QString translatedTitle = QCoreApplication::translate("MainWindow", title.toLocal8Bit().constData());
    const std::unique_ptr<MainWindow> window(UI::Factory::create(translatedTitle));

    new FirstPaintLog(*window);
    QApplication::restoreOverrideCursor();
    window->show();
    splash.finish(window.get());
    window->activateWindow();
    window->raise();
    qInfo("The main window is shown.");

    const CLI::Dispatcher dispatcher(facade, "");
    arguments.batch(dispatcher);
    if (dispatcher.isStopped())
        return -1;
    return application.exec();
}

} // namespace Main
