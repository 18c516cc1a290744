#include "ReadingOrder.h"

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct Stop {
    QWidget *widget;
    QRect place; // in root's coordinates
    int depth;   // parents up to root: a stop holding others is less deep
};

bool isStop(const QWidget &root, QWidget &widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy() && widget.window() == root.window() &&
           widget.isVisible() && widget.isEnabled() && !widget.rect().isEmpty();
}

// Rows from the top: a stop whose middle lies within the height of a row's
// first stop joins that row; each row left to right. A stop that holds
// others (a scrolled page) reads before them and makes a row of its own:
// its height is not a row of its contents.
void sortByRows(std::vector<Stop> &stops)
{
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top() : a.depth < b.depth;
    });
    for (std::size_t first = 0; first < stops.size();) {
        const Stop &lead = stops[first];
        std::size_t end = first + 1;
        while (end < stops.size() && stops[end].place.center().y() <= lead.place.bottom() &&
               !lead.widget->isAncestorOf(stops[end].widget))
            ++end;
        std::stable_sort(stops.begin() + static_cast<std::ptrdiff_t>(first),
                         stops.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Stop &a, const Stop &b) { return a.place.left() < b.place.left(); });
        first = end;
    }
}

} // namespace

namespace ReadingOrder {

QList<QWidget *> stops(QWidget &root, const QList<QWidget *> &regions)
{
    std::vector<std::vector<Stop>> byRegion(static_cast<std::size_t>(regions.size()) + 1);
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (!isStop(root, *widget))
            continue;
        std::size_t region = static_cast<std::size_t>(regions.size());
        for (int i = 0; i < regions.size(); ++i)
            if (regions[i] && regions[i]->isAncestorOf(widget)) {
                region = static_cast<std::size_t>(i);
                break;
            }
        int depth = 0;
        for (const QWidget *up = widget; up && up != &root; up = up->parentWidget())
            ++depth;
        byRegion[region].push_back({widget, QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size()), depth});
    }
    QList<QWidget *> order;
    for (std::vector<Stop> &region : byRegion) {
        sortByRows(region);
        for (const Stop &stop : region)
            order.append(stop.widget);
    }
    return order;
}

bool moveFocus(QWidget &root, const QList<QWidget *> &regions, bool next)
{
    const QList<QWidget *> order = stops(root, regions);
    if (order.isEmpty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    int at = -1;
    for (QWidget *w = focus; w && at < 0 && w != &root; w = w->parentWidget())
        at = order.indexOf(w);
    const int count = order.size();
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace ReadingOrder
