// Helpers for driving the custom widgets with synthetic events offscreen.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace WidgetTest {

// Sends one mouse event straight to the widget (no window system involved).
inline bool sendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons =
        (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) && button == Qt::NoButton
            ? Qt::NoButton
            : (type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button));
    QMouseEvent event(type, pos, widget->mapToGlobal(pos.toPoint()), button, buttons, modifiers);
    return QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, QPointF p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, p, b, m);
}
inline void move(QWidget* w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, m);
}
inline void release(QWidget* w, QPointF p, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, p, b);
}

} // namespace WidgetTest
