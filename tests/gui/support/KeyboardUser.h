#pragma once
// The user at the keyboard, answering the boxes and the property dialog a
// change of the library shows: a box asking to delete is answered with its
// Delete button (Tab to it, then Return), any other box with Return on the
// button that has the focus (or Escape, as the user is told); the property
// dialog's first run gets a name typed over the selected name and Return, a
// later run Escape. Each box is written down as "title | text | informative
// text" (followed by " | detailed text" as the user is told), each run of
// the dialog as "dialog: title".

#include "gui/screens/choosers/PackPropertyDialog.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/support/KeyedBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace GuiTest {

// A box as the keyboard user writes it down.
inline QString boxWritten(const QString &title, const QString &text, const QString &informative = QString())
{
    return title + QStringLiteral(" | ") + text + QStringLiteral(" | ") + informative;
}

// A key pressed on the focus of a box; `answers`: the last, the one that
// closes it.
struct BoxKey {
    Qt::Key key;
    bool answers;
};

// Runs the box, shown and modal; each time the box has the keyboard, the
// key `next` gives for the widget with the focus is pressed on it, until one
// answers the box.
inline int execFromTheKeyboard(QMessageBox &box, const std::function<BoxKey(QWidget *focus)> &next)
{
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &box, [&] {
        QWidget *const focus = keyboardIn(box);
        if (!focus)
            return;
        const BoxKey press = next(focus);
        if (press.answers)
            watch.stop();
        QTest::keyClick(focus, press.key);
    });
    watch.start();
    return box.exec();
}

// What the keyboard user is told.
struct KeyboardWays {
    // The detailed text of a box: written after its informative text never,
    // where it has one, or always.
    enum class Detailed { Never, WhereGiven, Always };
    Detailed detailed = Detailed::Never;
    // A box that asks nothing of Delete is closed with Escape in place of
    // Return.
    bool escape = false;
    // A box that offers to go to the install target is answered Later
    // (Escape).
    bool later = false;
    // Typed into the property dialog's first run; none: no dialog is looked
    // for.
    std::optional<QString> typed;
};

class KeyboardUser {
public:
    using Ways = KeyboardWays;
    using Detailed = KeyboardWays::Detailed;

    explicit KeyboardUser(Ways ways = Ways()) : m_ways(std::move(ways))
    {
        UserAnswers::setMessageAnswer([this](QMessageBox &box) { return answer(box); });
        if (m_ways.typed) {
            m_dialogWatch.setInterval(5);
            QObject::connect(&m_dialogWatch, &QTimer::timeout, [this] { typeIntoDialog(); });
            m_dialogWatch.start();
        }
    }
    ~KeyboardUser() { UserAnswers::setMessageAnswer(nullptr); }
    KeyboardUser(const KeyboardUser &) = delete;
    KeyboardUser &operator=(const KeyboardUser &) = delete;

    QStringList met;
    // Runs as each box shows, before it is written down and answered.
    std::function<void()> onBox;

private:
    int answer(QMessageBox &box)
    {
        if (onBox)
            onBox();
        QString written = boxWritten(box.windowTitle(), box.text(), box.informativeText());
        if (m_ways.detailed == Detailed::Always ||
            (m_ways.detailed == Detailed::WhereGiven && !box.detailedText().isEmpty()))
            written += QStringLiteral(" | ") + box.detailedText();
        met << written;
        QAbstractButton *wanted = nullptr;
        bool later = false;
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == QLatin1String("Delete"))
                wanted = button;
            later = later || button->text() == QLatin1String("Later");
        }
        const Qt::Key key = (m_ways.later && later) ? Qt::Key_Escape
                            : wanted                ? Qt::Key_Return
                            : m_ways.escape         ? Qt::Key_Escape
                                                    : Qt::Key_Return;
        int tabs = 0;
        return execFromTheKeyboard(box, [&](QWidget *focus) {
            if (wanted && focus != wanted && tabs++ < 8)
                return BoxKey{Qt::Key_Tab, false};
            return BoxKey{key, true};
        });
    }

    void typeIntoDialog()
    {
        auto *dialog = qobject_cast<PackPropertyDialog *>(QApplication::activeModalWidget());
        QWidget *focus = QApplication::focusWidget();
        if (!dialog || dialog == m_answered || !dialog->isVisible() || !focus || focus->window() != dialog)
            return;
        // The dialog may run again at once: each run is answered once.
        m_answered = dialog;
        QObject::connect(dialog, &QDialog::finished, [this] { m_answered = nullptr; });
        met << QStringLiteral("dialog: ") + dialog->windowTitle();
        if (m_typed) {
            QTest::keyClick(focus, Qt::Key_Escape);
            return;
        }
        m_typed = true;
        QTest::keyClicks(focus, *m_ways.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    Ways m_ways;
    QTimer m_dialogWatch;
    QPointer<PackPropertyDialog> m_answered;
    bool m_typed = false;
};

} // namespace GuiTest
