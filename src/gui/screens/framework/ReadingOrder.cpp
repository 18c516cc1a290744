#include "ReadingOrder.h"

#include <QApplication>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct Stop {
    QWidget *widget;
    QRect place; // in root's coordinates
    int depth;   // parents up to root: a stop holding others is less deep
    bool holder; // holds other stops (a scrolled page)
};

bool isStop(const QWidget &root, QWidget &widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy() && widget.window() == root.window() &&
           widget.isVisible() && widget.isEnabled() && !widget.rect().isEmpty();
}

bool within(const QRect &band, int y) { return y >= band.top() && y <= band.bottom(); }

// Rows from the top, each left to right. A row is led by its topmost stop,
// or by a shorter one that starts within that stop's height and ends above
// it, so that a tall stop (a graph beside several rows) joins the row it
// starts in rather than gathering the rows beside it. A stop joins the row
// when its middle lies within the lead's height or the lead's middle within
// its own. A stop that holds others (a scrolled page) reads before them and
// makes a row of its own: its height is not a row of its contents.
void sortByRows(std::vector<Stop> &stops)
{
    for (Stop &stop : stops)
        stop.holder = std::any_of(stops.begin(), stops.end(),
                                  [&](const Stop &other) {
                                      return other.widget != stop.widget && stop.widget->isAncestorOf(other.widget);
                                  });
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) {
        if (a.place.top() != b.place.top())
            return a.place.top() < b.place.top();
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.place.height() < b.place.height();
    });
    std::vector<Stop> left = stops;
    std::vector<Stop> sorted;
    sorted.reserve(stops.size());
    while (!left.empty()) {
        std::size_t lead = 0;
        if (!left.front().holder) {
            const QRect &first = left.front().place;
            for (std::size_t i = 1; i < left.size() && left[i].place.top() <= first.bottom(); ++i)
                if (left[i].place.bottom() < left[lead].place.bottom() && !left[i].holder)
                    lead = i;
        }
        const Stop leader = left[lead];
        std::vector<Stop> row{leader};
        std::vector<Stop> rest;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (i == lead)
                continue;
            const Stop &stop = left[i];
            const bool joins = !leader.holder && !stop.holder && stop.place.top() <= leader.place.bottom() &&
                               (within(leader.place, stop.place.center().y()) ||
                                within(stop.place, leader.place.center().y()));
            (joins ? row : rest).push_back(stop);
        }
        std::stable_sort(row.begin(), row.end(),
                         [](const Stop &a, const Stop &b) { return a.place.left() < b.place.left(); });
        sorted.insert(sorted.end(), row.begin(), row.end());
        left.swap(rest);
    }
    stops.swap(sorted);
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
        byRegion[region].push_back({widget, QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size()), depth, false});
    }
    QList<QWidget *> order;
    for (std::vector<Stop> &region : byRegion) {
        sortByRows(region);
        for (const Stop &stop : region)
            order.append(stop.widget);
    }
    return order;
}

void focusStop(QWidget &stop, Qt::FocusReason reason)
{
    stop.setFocus(reason);
    for (QWidget *up = stop.parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget() && area->widget()->isAncestorOf(&stop))
            area->ensureWidgetVisible(&stop, 0, 0);
}

bool moveFocus(const QList<QWidget *> &order, bool next)
{
    if (order.isEmpty())
        return false;
    int at = -1;
    for (QWidget *w = QApplication::focusWidget(); w && at < 0; w = w->parentWidget())
        at = order.indexOf(w);
    const int count = order.size();
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    focusStop(*order[to], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool moveFocus(QWidget &root, const QList<QWidget *> &regions, bool next)
{
    return moveFocus(stops(root, regions), next);
}

} // namespace ReadingOrder
