#pragma once
// What a user meets on a screen or dialog once it shows, measured on the
// real widgets: whatever shows something (a text, a picture, a control) has
// a size and lies inside its window, the widgets a layout places do not lie
// over each other, every control the mouse can use the keyboard reaches
// too, and one round of Tabs walks the stops and comes back.

#include "gui/support/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace GuiTest {

namespace AuditDetail {

// A widget a user works with: pressed, typed into, chosen from or moved.
inline bool isControl(const QWidget &widget)
{
    return qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget) ||
           qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QComboBox *>(&widget) ||
           qobject_cast<const QAbstractSlider *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget);
}

// A widget that shows the user something of its own.
inline bool showsSomething(const QWidget &widget)
{
    if (isControl(widget))
        return true;
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull();
    return false;
}

// Whether `widget` and everything up to `root` is shown.
inline bool shownUnder(const QWidget &widget, const QWidget &root)
{
    return widget.isVisible() && (&widget == &root || root.isAncestorOf(&widget));
}

// Whether a widget belongs to a scroll bar or a scroll area's own frame
// parts, which the toolkit places and sizes itself.
inline bool isScrollMachinery(const QWidget &widget)
{
    for (const QWidget *w = &widget; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractSlider *>(w) && w->parentWidget() &&
            QByteArray(w->parentWidget()->metaObject()->className()) == "QWidget" &&
            w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
            return true;
    return widget.objectName().startsWith(QLatin1String("qt_scrollarea"));
}

inline QString rectText(const QRect &r) { return TextFitDetail::rectText(r); }

} // namespace AuditDetail

// Faults of the placing of every shown widget under `root`: a text, picture
// or control of no size, or cut by its window or parents; two widgets that
// one layout places side by side lying over each other. `known` are left
// out, each named with its reason by the test that passes it.
inline QStringList geometryFaults(QWidget &root, const QList<QWidget *> &known = {})
{
    using namespace AuditDetail;
    QStringList faults;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : widgets) {
        if (!shownUnder(*widget, root) || (widget->isWindow() && widget != &root) || isScrollMachinery(*widget))
            continue;
        if (TextFitDetail::scrolledAway(*widget) || known.contains(widget))
            continue;
        const QString where = TextFitDetail::where(*widget);
        if (showsSomething(*widget)) {
            if (widget->width() <= 0 || widget->height() <= 0) {
                faults << QStringLiteral("%1: shown with no size (%2)").arg(where, rectText(widget->geometry()));
                continue;
            }
            const QRect seen = TextFitDetail::unclipped(*widget);
            if (seen.isEmpty())
                faults << QStringLiteral("%1: wholly cut off by its parents").arg(where);
            else if (seen != widget->rect() && isControl(*widget))
                faults << QStringLiteral("%1: %2 of it shows, %3x%4 laid out")
                              .arg(where, rectText(seen))
                              .arg(widget->width())
                              .arg(widget->height());
            const QRect inWindow(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
            if (!widget->window()->rect().contains(inWindow) && seen == widget->rect())
                faults << QStringLiteral("%1: %2 lies outside its window %3x%4")
                              .arg(where, rectText(inWindow))
                              .arg(widget->window()->width())
                              .arg(widget->window()->height());
        }
        // The widgets one layout places must not overlap.
        QLayout *layout = widget->layout();
        if (!layout || qobject_cast<QStackedWidget *>(widget))
            continue;
        QList<QWidget *> placed;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *item = layout->itemAt(i)->widget();
            if (item && item->isVisible() && !item->geometry().isEmpty())
                placed << item;
        }
        // Nested layouts place widgets of the same parent too.
        for (QLayout *inner : layout->findChildren<QLayout *>())
            for (int i = 0; i < inner->count(); ++i) {
                QWidget *item = inner->itemAt(i)->widget();
                if (item && item->parentWidget() == widget && item->isVisible() && !item->geometry().isEmpty() &&
                    !placed.contains(item))
                    placed << item;
            }
        for (int a = 0; a < placed.size(); ++a)
            for (int b = a + 1; b < placed.size(); ++b)
                if (placed[a]->geometry().intersects(placed[b]->geometry()))
                    faults << QStringLiteral("%1 %2 and %3 %4 overlap")
                                  .arg(TextFitDetail::where(*placed[a]), rectText(placed[a]->geometry()),
                                       TextFitDetail::where(*placed[b]), rectText(placed[b]->geometry()));
    }
    return faults;
}

// The focus widgets one round of Tab presses visits, from the focus widget
// now (the first entry) until the focus comes back to it or `limit`
// presses are spent; the keys go to the focus widget as a user's do.
// `closed` tells whether the focus came back to where it started.
inline QList<QWidget *> tabRound(bool *closed = nullptr, int limit = 120, Qt::Key key = Qt::Key_Tab)
{
    QList<QWidget *> round;
    if (closed)
        *closed = false;
    QWidget *first = QApplication::focusWidget();
    if (!first)
        return round;
    round << first;
    for (int i = 0; i < limit; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, key);
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        if (!now)
            break;
        if (now == first) {
            if (closed)
                *closed = true;
            break;
        }
        if (round.contains(now))
            break; // a loop that never comes back
        round << now;
    }
    return round;
}

// Every shown, enabled control under `root` that the mouse can use but that
// no stop of `round` reaches: neither it nor its focus proxy is a stop, no
// list holding it as a row's part is one, and it is no layer of a stop (a
// flat picture or text button lying wholly within a stop, whose click is
// the stop's). `alsoReached` names controls a test reaches otherwise (by
// arrows from a stop) and shows so itself.
inline QStringList unreachedControls(QWidget &root, const QList<QWidget *> &round,
                                     const QList<QWidget *> &alsoReached = {})
{
    using namespace AuditDetail;
    QStringList faults;
    const auto inWindow = [](const QWidget &w) { return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size()); };
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!shownUnder(*widget, root) || !widget->isEnabled() || !isControl(*widget) || isScrollMachinery(*widget))
            continue;
        if (TextFitDetail::scrolledAway(*widget) || TextFitDetail::unclipped(*widget).isEmpty())
            continue;
        bool reached = round.contains(widget) || alsoReached.contains(widget) ||
                       (widget->focusProxy() && round.contains(widget->focusProxy()));
        for (QWidget *up = widget->parentWidget(); up && !reached && up != &root; up = up->parentWidget())
            reached = qobject_cast<QAbstractItemView *>(up) && round.contains(up);
        if (!reached && widget->focusPolicy() == Qt::NoFocus)
            for (QWidget *stop : round + alsoReached)
                if (stop != widget && stop->window() == widget->window() && inWindow(*stop).contains(inWindow(*widget))) {
                    reached = true;
                    break;
                }
        if (!reached)
            faults << QStringLiteral("%1 (%2): the keyboard does not reach it")
                          .arg(TextFitDetail::where(*widget), QString::fromLatin1(widget->metaObject()->className()));
    }
    return faults;
}

// Names of the widgets of a round, for a test's message.
inline QString roundText(const QList<QWidget *> &round)
{
    QStringList names;
    for (QWidget *w : round)
        names << TextFitDetail::where(*w);
    return names.join(QStringLiteral(" -> "));
}

} // namespace GuiTest
