#pragma once
// A box as it comes while work runs under the progress dialog: the work held
// until its dialog has shown (its minimum duration run out), and each box
// answered from the keyboard as the user would answer it, with what stood on
// the screen when it came written down.

#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/support/KeyedBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace GuiTest {

// The longest a test waits for a window to show or take the keyboard: a
// guard against a hang, never a measure.
constexpr int kWindowGuardMs = 60000;

// The progress dialogs on the screen.
inline QStringList visibleProgressDialogs()
{
    QStringList shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<ProgressDialog *>(window) && window->isVisible())
            shown << (window->objectName().isEmpty() ? QStringLiteral("a progress dialog") : window->objectName());
    return shown;
}

// Runs the event loop until `dialog` shows, and returns as it does (whatever
// the dialog queued for after its show still waits); false when it is gone
// or the guard ran out first.
inline bool holdUntilShown(ProgressDialog *dialog)
{
    if (!dialog)
        return false;
    if (dialog->isVisible())
        return true;
    QPointer<ProgressDialog> watched(dialog);
    QEventLoop loop;
    struct ShowWatch : QObject {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    dialog->installEventFilter(&watch);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWindowGuardMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!watched)
        return false;
    watched->removeEventFilter(&watch);
    return watched->isVisible();
}

// One box as it came.
struct BoxMet {
    QString title;
    QString text;
    // The progress dialogs on the screen when the box came, and while it
    // held the keyboard.
    QStringList progressAtBox;
    QStringList progressWhileUp;
    // It got the keyboard, and was answered by a key.
    bool keyboard = false;
};

// Answers each box from the keyboard: Return on the focused button (Tab to
// an added "Delete" first). A box that never gets the keyboard is written
// down so and closed once the guard runs out, so that the test ends.
class BoxesOverProgress {
public:
    BoxesOverProgress()
    {
        UserAnswers::setMessageAnswer([this](QMessageBox &box) { return answer(box); });
    }
    ~BoxesOverProgress() { UserAnswers::setMessageAnswer(nullptr); }
    BoxesOverProgress(const BoxesOverProgress &) = delete;
    BoxesOverProgress &operator=(const BoxesOverProgress &) = delete;

    std::vector<BoxMet> met;
    // Runs once the box has the keyboard, before the key.
    std::function<void(QMessageBox &)> whileUp;

private:
    int answer(QMessageBox &box)
    {
        met.push_back({box.windowTitle(), box.text(), visibleProgressDialogs(), {}, false});
        const std::size_t at = met.size() - 1;
        QAbstractButton *wanted = nullptr;
        for (QAbstractButton *button : box.buttons())
            if (button->text() == QLatin1String("Delete"))
                wanted = button;
        QTimer watch;
        watch.setInterval(5);
        int tabs = 0;
        bool ran = false;
        QObject::connect(&watch, &QTimer::timeout, &box, [&] {
            QWidget *const focus = keyboardIn(box);
            if (!focus)
                return;
            if (!ran) {
                ran = true;
                if (whileUp)
                    whileUp(box);
                met[at].progressWhileUp = visibleProgressDialogs();
            }
            if (wanted && focus != wanted && tabs++ < 8) {
                QTest::keyClick(focus, Qt::Key_Tab);
                return;
            }
            watch.stop();
            met[at].keyboard = true;
            QTest::keyClick(focus, Qt::Key_Return);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &box, [&] { box.done(QMessageBox::NoButton); });
        watch.start();
        guard.start(kWindowGuardMs);
        return box.exec();
    }
};

} // namespace GuiTest
