#include "main/standins/MainWindow.h"

#include <QMetaObject>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    resize(800, 600);
}

namespace UI {
namespace Factory {

MainWindow *create(const QString &title)
{
    auto *window = new MainWindow();
    window->setWindowTitle(title);
    if (QObject *packManager = window->findChild<QObject *>(QStringLiteral("packManager")))
        QMetaObject::invokeMethod(packManager, "openInitialScreen");
    return window;
}

} // namespace Factory
} // namespace UI
