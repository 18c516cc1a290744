#include "FlowList.h"

#include "ListItem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

FlowList::FlowList(QWidget *parent) : QListWidget(parent)
{
    setMouseTracking(true);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
}

int FlowList::cellsAcross(int extent, int cell)
{
    int across = 1;
    if (cell > 0)
        across = extent / cell;
    else if (extent != 0)
        across = extent / extent;
    return across > 0 ? across : 1;
}

int FlowList::minimumExtent(int count, int across, int minimumLines, int cell, int spacing)
{
    across = std::max(across, 1);
    const int lines = std::max((std::max(count, 0) + across - 1) / across, minimumLines);
    int step = cell + 2 * spacing;
    if (step <= 0)
        step = 1;
    return (lines + 1) * step;
}

int FlowList::sharedColumns(int extent, int cell, int spacing)
{
    spacing = std::max(spacing, 0);
    const int step = std::max(cell, 1) + 2 * spacing;
    return std::max(extent / step, 1);
}

int FlowList::sharedCellWidth(int extent, int cell, int spacing)
{
    spacing = std::max(spacing, 0);
    const int columns = sharedColumns(extent, cell, spacing);
    return std::max(extent / columns - 2 * spacing, cell);
}

void FlowList::setCellsShareWidth(bool share)
{
    m_cellsShareWidth = share;
    shareWidthAmongCells();
}

void FlowList::shareWidthAmongCells()
{
    if (!m_cellsShareWidth || m_gridWidth <= 0 || viewMode() != QListView::ListMode
        || flow() != QListView::TopToBottom)
        return;
    // The rows lie inside the frame and margins (the list shows no scroll bar).
    const int inner = contentsRect().width();
    const int cell = sharedCellWidth(inner, m_gridWidth, spacing());
    for (int row = 0; row < count(); ++row)
        if (auto *widget = qobject_cast<ListItem *>(itemWidget(item(row))))
            widget->setCellWidth(cell);
}

void FlowList::adjustFlowList(QResizeEvent *e)
{
    if (flow() == QListView::TopToBottom)
        adjustTopToBottom(e);
    else
        adjustLeftToRightOnPurpose(e);
}

void FlowList::adjustTopToBottom(QResizeEvent *e)
{
    const int w = e ? e->size().width() : width();
    const int columns = m_cellsShareWidth && m_gridWidth > 0
                            ? sharedColumns(w - (width() - contentsRect().width()), m_gridWidth, spacing())
                            : cellsAcross(w, m_gridWidth);
    // A row is the grid's height, or higher where its name's font asks.
    int rowHeight = m_gridHeight;
    for (int row = 0; row < count(); ++row)
        rowHeight = std::max(rowHeight, item(row)->sizeHint().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setMinimumHeight(minimumExtent(count(), columns, m_minimumRow, rowHeight, spacing()));
}

void FlowList::adjustLeftToRight(QResizeEvent *e)
{
    const int h = e ? e->size().height() : height();
    const int rows = cellsAcross(h, m_gridHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(minimumExtent(count(), rows, m_minimumCol, m_gridWidth, spacing()));
}

void FlowList::adjustLeftToRightOnPurpose(QResizeEvent *)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

void FlowList::currentScrollTo(QAbstractItemView::ScrollHint hint)
{
    scrollTo(currentIndex(), hint);
}

QListWidgetItem *FlowList::getItemAt(QMouseEvent *e) const
{
    if (!e)
        return nullptr;
    return itemAt(e->pos());
}

bool FlowList::hoverEnterEvent(QEvent *e)
{
    if (e)
        emit hoverEntered(e);
    return false;
}

bool FlowList::hoverLeaveEvent(QEvent *e)
{
    if (e)
        emit hoverLeaved(e);
    return false;
}

bool FlowList::hoverMoveEvent(QEvent *e)
{
    if (e)
        emit hoverMoved(e);
    return false;
}

bool FlowList::event(QEvent *e)
{
    if (!e)
        return false;
    bool handled = false;
    switch (e->type()) {
    case QEvent::HoverEnter:
        handled = hoverEnterEvent(e);
        break;
    case QEvent::HoverMove:
        handled = hoverMoveEvent(e);
        break;
    case QEvent::HoverLeave:
        handled = hoverLeaveEvent(e);
        break;
    default:
        break;
    }
    if (handled)
        return true;
    // Tab and Shift+Tab move the focus once, here; passed on, the parent
    // would move it a second time.
    if (e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QListWidget::event(e);
        // A key that moves the current row stops here too, whether it
        // moved it or the row was at the list's end: passed on, the scroll
        // area round the list would scroll its view a step or a page more,
        // away from the row the key went to.
        if (movesCurrentRow(*key)) {
            QListWidget::event(e);
            e->accept();
            return true;
        }
    }
    // Whatever the list does with it, the event also goes on to the parent
    // widgets: the screen's key handling sees keys pressed in a list.
    QListWidget::event(e);
    return false;
}

bool FlowList::movesCurrentRow(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

QScrollArea *FlowList::holdingArea() const
{
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return nullptr; // the list scrolls its own view
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area->widget() && area->widget()->isAncestorOf(this) ? area : nullptr;
    return nullptr;
}

QModelIndex FlowList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A list that holds every row at its height shows a page of them in
    // the scroll area round it: Page Up and Page Down go a page of that
    // view along the current row's column, not the list's whole height.
    QScrollArea *area = holdingArea();
    const QModelIndex current = currentIndex();
    if ((action != MovePageUp && action != MovePageDown) || !area || !current.isValid() || isWrapping() == false ||
        flow() != QListView::TopToBottom)
        return QListWidget::moveCursor(action, modifiers);
    const QRect from = visualRect(current);
    const int page = std::max(area->viewport()->height() - from.height(), from.height());
    const int goal = from.center().y() + (action == MovePageDown ? page : -page);
    QModelIndex best = current;
    for (int row = 0; row < count(); ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        const QRect place = visualRect(index);
        if (place.left() != from.left() || !(index.flags() & Qt::ItemIsEnabled))
            continue;
        const int y = place.center().y();
        const QRect chosen = visualRect(best);
        // Down: the lowest row of the column no further than a page; up:
        // the highest no further up than a page.
        if (action == MovePageDown ? (y <= goal && y > chosen.center().y()) : (y >= goal && y < chosen.center().y()))
            best = index;
    }
    return best;
}

void FlowList::mousePressEvent(QMouseEvent *e)
{
    emit mousePressed(e);
    QListWidget::mousePressEvent(e);
}

void FlowList::resizeEvent(QResizeEvent *e)
{
    adjustFlowList(e);
    // The list's own size: a resize of the viewport arrives here too.
    shareWidthAmongCells();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
        && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && flow() == QListView::LeftToRight
        && resizeMode() == QListView::Adjust) {
        updateGeometries();
        update();
    }
    QListWidget::resizeEvent(e);
}

namespace {

// The least move of a view's start that shows [from, to] whole; a span
// larger than the view shows its start.
int leastMove(int start, int view, int from, int to)
{
    if (to - from + 1 > view || from < start)
        return from;
    if (to >= start + view)
        return to - view + 1;
    return start;
}

} // namespace

void FlowList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListWidget::currentChanged(current, previous);
    if (!current.isValid() || !hasFocus())
        return;
    QScrollArea *area = holdingArea();
    const QRect row = visualRect(current);
    if (!area || row.isEmpty())
        return;
    // The view moves only to bring the current row whole into view, by
    // the least that shows it; a row of the first line brings the list's
    // top edge with it (its frame and the spacing above the row).
    QRect place(viewport()->mapTo(area->widget(), row.topLeft()), row.size());
    if (row.top() <= spacing())
        place.setTop(mapTo(area->widget(), QPoint(0, 0)).y());
    QScrollBar *down = area->verticalScrollBar();
    QScrollBar *across = area->horizontalScrollBar();
    down->setValue(leastMove(down->value(), area->viewport()->height(), place.top(), place.bottom()));
    across->setValue(leastMove(across->value(), area->viewport()->width(), place.left(), place.right()));
}
