#pragma once
// Helpers of the window tests: answering message boxes through the window's
// seam, reading the override-cursor stack, and ending a drag made of bare
// events.

#include "gui/screens/framework/UserAnswers.h"

#include <QApplication>
#include <QDragLeaveEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <vector>

namespace GuiTest {

// Ends a drag a test made of bare events, as the toolkit ends a real one.
// The widget that accepted a drag's enter stays the toolkit's drop target
// until a drop or a leave reaches it; one destroyed before that is left
// behind for the next test's drop, which the toolkit delivers to it (a
// crash several tests later). A leave sent to `receiver` clears it.
inline void endDrag(QWidget &receiver)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(&receiver, &leave);
}

// Answers every message box with the next reply of a list (the last one
// repeats) and records each box's text; unset again when it goes.
class MessageAnswers {
public:
    explicit MessageAnswers(std::vector<int> replies) : m_replies(std::move(replies))
    {
        UserAnswers::setMessageAnswer([this](QMessageBox &box) {
            texts.push_back(box.text());
            buttons.push_back(box.standardButtons());
            if (onAsk)
                onAsk(box);
            const std::size_t at = std::min(texts.size() - 1, m_replies.size() - 1);
            return m_replies[at];
        });
    }
    ~MessageAnswers() { UserAnswers::setMessageAnswer(nullptr); }

    std::vector<QString> texts;
    std::vector<QMessageBox::StandardButtons> buttons;
    std::function<void(QMessageBox &)> onAsk;

private:
    std::vector<int> m_replies;
};

// How many override cursors are pushed, and the top one's shape; the stack is
// left as it was.
inline int overrideCursorDepth()
{
    std::vector<Qt::CursorShape> shapes;
    while (const QCursor *cursor = QGuiApplication::overrideCursor()) {
        shapes.push_back(cursor->shape());
        QGuiApplication::restoreOverrideCursor();
    }
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        QGuiApplication::setOverrideCursor(*it);
    return static_cast<int>(shapes.size());
}

inline void clearOverrideCursors()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Runs the event loop for `ms` milliseconds.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` pass; whether it held.
inline bool spinUntil(const std::function<bool()> &done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        spin(5);
    }
    return true;
}

} // namespace GuiTest
