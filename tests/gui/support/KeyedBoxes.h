#pragma once
// Message boxes run as the user meets them: shown and modal, with no answer
// given in their place. Once a box has the keyboard, the test notes which
// button has the focus and how it is drawn focused and not, then presses a
// key on the focused widget, as the user would; the box's own answer is
// what the program gets.

#include "gui/screens/framework/UserAnswers.h"
#include "gui/support/GrabMeasures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <vector>

namespace GuiTest {

// The widget with the keyboard focus while the shown box holds it; null
// while the box is hidden or the focus lies elsewhere.
inline QWidget *keyboardIn(const QMessageBox &box)
{
    QWidget *focus = QApplication::focusWidget();
    return box.isVisible() && focus && focus->window() == &box ? focus : nullptr;
}

// One box as it showed.
struct SeenBox {
    QString title;
    QString text;
    // The button with the keyboard focus once the box was up, its standard
    // button (NoButton for an added one) and whether it was the default.
    QString focusText;
    QMessageBox::StandardButton focusButton = QMessageBox::NoButton;
    bool focusIsDefault = false;
    // Pixels in which the focused button's grab differs from its grab with
    // the focus on another button of the box.
    int focusDrawn = 0;
};

class KeyedBoxes {
public:
    explicit KeyedBoxes(Qt::Key key = Qt::Key_Return) : m_key(key)
    {
        UserAnswers::setMessageAnswer([this](QMessageBox &box) { return run(box); });
    }
    ~KeyedBoxes() { UserAnswers::setMessageAnswer(nullptr); }
    KeyedBoxes(const KeyedBoxes &) = delete;
    KeyedBoxes &operator=(const KeyedBoxes &) = delete;

    std::vector<SeenBox> seen;

private:
    int run(QMessageBox &box)
    {
        SeenBox shown;
        shown.title = box.windowTitle();
        shown.text = box.text();
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, &box, [&] {
            QWidget *const focus = keyboardIn(box);
            if (!focus)
                return;
            watch.stop();
            if (auto *button = qobject_cast<QAbstractButton *>(focus)) {
                shown.focusText = button->text();
                shown.focusButton = box.standardButton(button);
                shown.focusIsDefault = box.defaultButton() == button;
                const QImage focused = grabOf(*button);
                for (QAbstractButton *other : box.buttons())
                    if (other != button && other->isVisible()) {
                        other->setFocus(Qt::TabFocusReason);
                        break;
                    }
                if (button->hasFocus())
                    button->clearFocus();
                const QImage unfocused = grabOf(*button);
                button->setFocus(Qt::TabFocusReason);
                shown.focusDrawn = differingPixels(focused, unfocused);
            }
            QTest::keyClick(QApplication::focusWidget(), m_key);
        });
        watch.start();
        const int result = box.exec();
        seen.push_back(shown);
        return result;
    }

    Qt::Key m_key;
};

} // namespace GuiTest
