#pragma once
// The order in which Tab and Shift+Tab walk a screen: as one reads it.
// Region by region (a screen names its panes; the whole screen when it names
// none), and in each region row by row from the top, each row left to right.
// A stop is a widget the Tab key may focus that shows and is enabled.

#include <QList>

class QWidget;

namespace ReadingOrder {

// The stops of `root` in reading order. `regions` are descendants of root;
// the stops in none of them come last.
QList<QWidget *> stops(QWidget &root, const QList<QWidget *> &regions);

// Moves the keyboard focus to the stop after (`next`) or before the focus
// widget, round the ends; false when root has no stop.
bool moveFocus(QWidget &root, const QList<QWidget *> &regions, bool next);

} // namespace ReadingOrder
