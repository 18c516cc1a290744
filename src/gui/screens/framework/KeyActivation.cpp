#include "KeyActivation.h"

#include "ReadingOrder.h"
#include "Screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

class KeyKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(object);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible() ||
            qobject_cast<QDialog *>(button->window()))
            return false;
        button->click();
        return true;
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
                        const QList<QWidget *> stops = ReadingOrder::stops(*screen, {});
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
