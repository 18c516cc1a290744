#include "KeyActivation.h"

#include "Screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class KeyKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            dialogHidden(object);
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(object);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        if (qobject_cast<QDialog *>(button->window())) {
            // A dialog presses its default button itself, and a focused
            // auto-default one; a plain button is pressed here.
            const auto *push = qobject_cast<QPushButton *>(button);
            if (!push || push->isDefault() || push->autoDefault())
                return false;
        }
        button->click();
        return true;
    }

    // A dialog that closes hands the keyboard back, when no other window
    // took it (a desktop without a window manager leaves none active): to
    // the modal dialog still up, else to the window it stood over, each to
    // the widget that had it there.
    void dialogHidden(QObject *object)
    {
        auto *dialog = qobject_cast<QDialog *>(object);
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget())
            return;
        QPointer<QWidget> under(dialog->parentWidget()->window());
        QTimer::singleShot(0, this, [under] {
            // A modal dialog still up takes the keyboard before any window
            // it blocks.
            QWidget *next = QApplication::activeModalWidget();
            if (!next || !next->isVisible())
                next = under;
            if (!next || !next->isVisible() || QApplication::activeWindow() == next)
                return;
            if (QApplication::activeWindow() && next == under)
                return; // another window took the keyboard
            next->activateWindow();
            if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != next)
                if (QWidget *last = next->focusWidget(); last && last->isVisible() && last->isEnabled())
                    last->setFocus(Qt::ActiveWindowFocusReason);
        });
    }

    // Once the events of the step that took the focus have run: back to the
    // widget that had it, or to the first stop of its screen.
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (now || !old || !old->window()->isActiveWindow())
            return;
        QPointer<QWidget> lost(old);
        QTimer::singleShot(0, this, [lost] {
            if (QApplication::focusWidget() || !lost || !lost->window()->isActiveWindow())
                return;
            if (lost->isVisible() && lost->isEnabled()) {
                lost->setFocus(Qt::OtherFocusReason);
                return;
            }
            for (QWidget *up = lost->parentWidget(); up; up = up->parentWidget())
                if (auto *screen = qobject_cast<Screen *>(up)) {
                    if (screen->isVisible() && screen->isEnabled()) {
                        const QList<QWidget *> stops = screen->readingStops();
                        if (!stops.isEmpty())
                            stops.front()->setFocus(Qt::OtherFocusReason);
                    }
                    return;
                }
        });
    }
};

} // namespace

namespace KeyActivation {

void install(QApplication &application)
{
    static const char *const kName = "keyActivationKeyKeeper";
    if (application.findChild<QObject *>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new KeyKeeper(&application);
    filter->setObjectName(QString::fromLatin1(kName));
    application.installEventFilter(filter);
    QObject::connect(&application, &QApplication::focusChanged, filter, &KeyKeeper::focusChanged);
}

} // namespace KeyActivation
