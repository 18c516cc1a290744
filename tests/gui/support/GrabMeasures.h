#pragma once
// Measures of a widget's grab for the tests of its drawn states: the
// darkest ink (a text or mark colour), and how many pixels show the focus
// frame's blue.

#include "gui/support/GuiSupport.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace GuiTest {

// The widget as the screen draws it now.
inline QImage grabOf(QWidget &widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The lowest lightness (0..255) of the image's opaque pixels: the colour of
// its text or mark on a lighter face.
inline int darkestInk(const QImage &image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 200)
                darkest = std::min(darkest, c.lightness());
        }
    return darkest;
}

// Pixels of the focus frame's blue (blue well above red and green).
inline int focusBluePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 200 && c.blue() > c.red() + 60 && c.blue() > c.green() + 30)
                ++count;
        }
    return count;
}

// Pixels in which two grabs of one size differ.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

} // namespace GuiTest

namespace GuiTest {

// The bounding box of the image's dark ink (lightness below `below`).
inline QRect inkBounds(const QImage &image, int below = 150)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 200 && c.lightness() < below)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    return bounds;
}

} // namespace GuiTest

namespace GuiTest {

// A button's grabs told apart: the pixels in which its grab with the
// keyboard focus differs from its grab without (the focus on `elsewhere`,
// another stop of its window, or where none takes it, on nothing), and its
// grab enabled from its grab disabled. -1 where the button could not take
// the focus.
struct ButtonStates {
    int focusDrawn = -1;
    int disabledDrawn = -1;
};

inline ButtonStates buttonStates(QAbstractButton &button, QWidget *elsewhere)
{
    ButtonStates states;
    button.window()->activateWindow();
    button.setFocus(Qt::TabFocusReason);
    if (!spinUntil([&] { return button.hasFocus(); }))
        return states;
    const QImage focused = grabOf(button);
    if (elsewhere)
        elsewhere->setFocus(Qt::TabFocusReason);
    if (button.hasFocus())
        button.clearFocus();
    const QImage unfocused = grabOf(button);
    button.setEnabled(false);
    const QImage disabled = grabOf(button);
    button.setEnabled(true);
    states.focusDrawn = differingPixels(focused, unfocused);
    states.disabledDrawn = differingPixels(unfocused, disabled);
    return states;
}

// One line for each of `buttons` not drawn apart focused against unfocused
// (the focus going to the next button of the list) or enabled against
// disabled.
inline QStringList buttonStateFaults(const QList<QAbstractButton *> &buttons)
{
    QStringList faults;
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton *button = buttons[i];
        const ButtonStates states = buttonStates(*button, buttons.size() > 1 ? buttons[(i + 1) % buttons.size()] : nullptr);
        if (states.focusDrawn <= 0)
            faults << QStringLiteral("%1: focused and unfocused look the same").arg(button->text());
        if (states.disabledDrawn <= 0)
            faults << QStringLiteral("%1: enabled and disabled look the same").arg(button->text());
    }
    return faults;
}

} // namespace GuiTest
