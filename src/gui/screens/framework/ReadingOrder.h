#pragma once
// The order in which Tab and Shift+Tab walk a screen: as one reads it.
// Region by region (a screen names its panes; the whole screen when it names
// none), and in each region row by row from the top, each row left to right.
// A stop is a widget the Tab key may focus that shows and is enabled.

#include <QList>
#include <Qt>

class QWidget;

namespace ReadingOrder {

// The stops of `root` in reading order. `regions` are descendants of root;
// the stops in none of them come last.
QList<QWidget *> stops(QWidget &root, const QList<QWidget *> &regions);

// Moves the keyboard focus to the stop of `order` after (`next`) or before
// the focus widget, round the ends, and scrolls each scroll area round the
// stop to show it; false when there is no stop.
bool moveFocus(const QList<QWidget *> &order, bool next);
// The same over the stops of `root` in reading order.
bool moveFocus(QWidget &root, const QList<QWidget *> &regions, bool next);
// Gives `stop` the keyboard focus for `reason` and scrolls each scroll area
// round it to show it.
void focusStop(QWidget &stop, Qt::FocusReason reason);

} // namespace ReadingOrder
