// Arrow-key moves and resizes on the block grid, and files dropped onto it.
#include "BlockLocation.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

void columnRowStep(int key, int step, int& dc, int& dr)
{
    dc = key == Qt::Key_Left ? -step : (key == Qt::Key_Right ? step : 0);
    dr = key == Qt::Key_Up ? -step : (key == Qt::Key_Down ? step : 0);
}

// Advances an offset one cell at a time towards its target while the probe
// allows the next cell.
template <typename Probe>
int probeOffset(int target, Probe allowed)
{
    int offset = 0;
    const int unit = target < 0 ? -1 : 1;
    while (offset != target && allowed(offset + unit)) offset += unit;
    return offset;
}

} // namespace

bool BlockLocation::keyPressEvent(QObject* watched, QKeyEvent* event)
{
    if (m_hoverBlock || watched != this || !event) return false;
    const int c0 = m_selectedIndex;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QPoint cursorPosition = QCursor::pos();

    if (!isArrow(key)) {
        if (m_singleSelection) return false;
        // The grid takes its keys where it has the keyboard focus, or
        // under the pointer.
        if (key == Qt::Key_Escape) {
            if (hasFocus() || isGridAreaFromGlobal(cursorPosition)) {
                clearSelectedBlock();
                resetDragState();
                setHoverBlock(nullptr);
                m_hoverIssued = false;
                setSelectedIndex(-1);
                update();
            }
            return true;
        }
        if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
            if (hasFocus() || isGridAreaConsideringMarginFromGlobal(cursorPosition)) setSelecedAllBlock();
            return true;
        }
        return false;
    }

    const bool ctrl = modifiers & Qt::ControlModifier;
    const int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    QVector<QPair<Block*, int>> order;
    for (int i = 0; i < m_blocks.size(); ++i) order.append(qMakePair(m_blocks.at(i), i));
    auto value = [&](const Block* b) -> int {
        if (!b) return 0;
        switch (key) {
        case Qt::Key_Left: return ctrl ? -b->lastCol() : b->startCol();
        case Qt::Key_Right: return ctrl ? b->lastCol() : -b->startCol();
        case Qt::Key_Up: return ctrl ? -b->lastRow() : b->startRow();
        default: return ctrl ? b->lastRow() : -b->startRow();
        }
    };
    std::sort(order.begin(), order.end(),
              [&](const QPair<Block*, int>& a, const QPair<Block*, int>& b) { return value(a.first) < value(b.first); });

    for (const auto& entry : order) {
        Block* b = entry.first;
        if (!b || !b->isSelected() || !b->isVisible() || !b->isEnabled()) continue;
        setSelectedIndex(entry.second);
        QPainter inactive;
        if (ctrl)
            resizeBlock(inactive, *b, key, step);
        else
            moveBlock(inactive, *b, key, step);
        emit blockChanged(entry.second);
        if (entry.second == c0) {
            const QRect r = b->drawingRect();
            showToolTip(b, QPoint(r.right() + 1, r.bottom() + 1));
        }
    }
    setSelectedIndex(c0);
    return true;
}

bool BlockLocation::isMovableBlock(const Block* b, int columns, int rows) const
{
    if (!b) return false;
    const QRect moved = cellsRect(BlockCell(b->startCol() + columns, b->startRow() + rows),
                                  BlockCell(b->lastCol() + columns, b->lastRow() + rows));
    for (const Block* other : m_blocks)
        if (other && other != b && other->drawingRect().intersects(moved)) return false;
    return true;
}

bool BlockLocation::isResizeableBlock(const Block* b, int left, int right, int top, int bottom) const
{
    if (!b) return false;
    const BlockCell start(b->startCol() - left, b->startRow() - top);
    const BlockCell last(b->lastCol() + right, b->lastRow() + bottom);
    if (start.first > last.first || start.second > last.second) return false;
    const QRect grown = cellsRect(start, last);
    for (const Block* other : m_blocks)
        if (other && other != b && other->drawingRect().intersects(grown)) return false;
    return true;
}

bool BlockLocation::moveBlock(QPainter& painter, Block& b, int key, int step)
{
    int dc, dr;
    columnRowStep(key, step, dc, dr);
    int columns = dc, rows = dr;
    if (step != 1) {
        columns = probeOffset(dc, [&](int next) { return isMovableBlock(&b, next, 0); });
        rows = probeOffset(dr, [&](int next) { return isMovableBlock(&b, 0, next); });
    }
    if (!isMovableBlock(&b, columns, rows)) return false;
    const int oldStartCol = b.startCol(), oldLastCol = b.lastCol();
    const int oldStartRow = b.startRow(), oldLastRow = b.lastRow();
    switch (key) {
    case Qt::Key_Left:
        b.setStartCol(oldStartCol + columns);
        b.setLastCol(oldLastCol + (b.startCol() - oldStartCol));
        break;
    case Qt::Key_Right:
        b.setLastCol(oldLastCol + columns);
        b.setStartCol(b.lastCol() + oldStartCol - oldLastCol);
        break;
    case Qt::Key_Up:
        b.setStartRow(oldStartRow + rows);
        b.setLastRow(oldLastRow + (b.startRow() - oldStartRow));
        break;
    case Qt::Key_Down:
        b.setLastRow(oldLastRow + rows);
        b.setStartRow(b.lastRow() + oldStartRow - oldLastRow);
        break;
    default:
        break;
    }
    drawBlock(b, painter, false);
    return true;
}

bool BlockLocation::resizeBlock(QPainter& painter, Block& b, int key, int step)
{
    int dc, dr;
    columnRowStep(key, step, dc, dr);
    int columns = dc, rows = dr;
    if (step != 1) {
        columns = probeOffset(dc, [&](int next) { return isResizeableBlock(&b, 0, next, 0, 0); });
        rows = probeOffset(dr, [&](int next) { return isResizeableBlock(&b, 0, 0, 0, next); });
    }
    if (!isResizeableBlock(&b, 0, columns, 0, rows)) return false;
    if (key == Qt::Key_Up || key == Qt::Key_Down) b.setLastRow(b.lastRow() + rows);
    else b.setLastCol(b.lastCol() + columns);
    drawBlock(b, painter, false);
    return true;
}

// ---- File drops ---------------------------------------------------------

namespace {

bool carriesUrls(const QDropEvent* event)
{
    return event->mimeData() && event->mimeData()->hasFormat(BlockLocation::mimeTypeUrls);
}

} // namespace

int BlockLocation::createBlockWithDragEvent(const QPoint&)
{
    const int index = createBlock(BlockCell(0, 1));
    if (index != -1) layOut(*m_blocks.at(index));
    return index;
}

void BlockLocation::adjustDragEeventPosition(QPoint& p, QDropEvent* event)
{
    Block* hit = searchBlockBy(event);
    if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
        const QPoint answerCorner = static_cast<QDragMoveEvent*>(event)->answerRect().topLeft();
        if (p != answerCorner) {
            p = mapFromGlobal(p);
            return;
        }
    }
    if (hit) {
        if (m_hoverBlock) m_hoverBlock->setVisible(false);
        setSelectedIndex(searchIndexBy(hit));
    } else {
        setSelectedIndex(-1);
        if (m_hoverBlock) m_hoverBlock->setVisible(true);
        setSelectedIndex(m_movedIndex);
    }
    if (m_hoverBlock || !isGridAreaConsideringMarginFromLocal(p)) return;
    const int index = createBlockWithDragEvent(p);
    if (index == -1) return;
    Block* pending = m_blocks.at(index);
    setSelectedIndex(index);
    setHoverBlock(pending);
    setMovedIndex(index);
    const QRect r = pending->drawingRect();
    m_hoverBeginPoint = QPoint(r.left() + (r.right() - r.left() + 1) / 2, r.top() + (r.bottom() - r.top() + 1) / 2);
    pending->setVisible(false);
}

void BlockLocation::controlDragEeventWithHoverBlock(QPoint& p, QDropEvent* event)
{
    if (m_movedIndex == -1) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        return;
    }
    Block* pending = block(m_movedIndex);
    if (!pending) return;
    setHoverBlock(pending);
    Block* copy = m_hoverBlock.get();
    copy->setMoving(true);
    adjustHoverPoint(p, event);
    if (!moveHoverBlock()) {
        update();
        return;
    }
    const Block* hit = searchBlockBy(event);
    const bool over = hit && m_selectedIndex != -1;
    const bool free = isFreeSpaceHover(pending, copy, true);
    const bool wasFree = isEffectiveBlockCell(m_hoverStart, m_hoverLast);
    Qt::DropAction action;
    bool lateCopy = false;
    if (free) action = over ? Qt::LinkAction : Qt::CopyAction;
    else if (over) action = Qt::LinkAction;
    else if (wasFree) {
        action = Qt::IgnoreAction;
        lateCopy = true;
    } else action = Qt::IgnoreAction;
    event->setDropAction(action);
    if (action == Qt::CopyAction) {
        m_hoverIssued = false;
        m_hoverStart = copy->startCell();
        m_hoverLast = copy->lastCell();
        m_points.clear();
        m_hoverSuccessPoint = p;
        blockHoverDrawingInfoFromMouseMoveEvent();
    } else {
        m_hoverIssued = true;
        m_points.append(p);
        if (lateCopy) event->setDropAction(Qt::CopyAction);
    }
    event->accept();
    setMovedIndex(m_movedIndex);
    update();
}

void BlockLocation::dragCursor(QDropEvent* event)
{
    QPoint p = event->pos();
    adjustDragEeventPosition(p, event);
    controlDragEeventWithHoverBlock(p, event);
}

bool BlockLocation::dragEnterEvent(QObject* watched, QDragEnterEvent* event)
{
    if (watched != this) return false;
    if (!carriesUrls(event)) {
        event->ignore();
        return true;
    }
    emit queryDragEnterEvent(event);
    if (!event->isAccepted()) return true;
    m_dragging = true;
    QPoint p = event->pos();
    adjustDragEeventPosition(p, event);
    controlDragEeventWithHoverBlock(p, event);
    return true;
}

bool BlockLocation::dragMoveEvent(QObject* watched, QDragMoveEvent* event)
{
    if (watched != this) return false;
    if (!carriesUrls(event)) {
        event->ignore();
        return true;
    }
    m_dragging = true;
    dragCursor(event);
    return true;
}

bool BlockLocation::dragLeaveEvent(QObject* watched, QDragLeaveEvent*)
{
    if (watched != this) return false;
    deleteBlock(m_movedIndex);
    resetDragState();
    setHoverBlock(nullptr);
    m_hoverIssued = false;
    m_points.clear();
    m_dragging = false;
    update();
    return false;
}

bool BlockLocation::dropEvent(QObject* watched, QDropEvent* event)
{
    if (watched != this) return false;
    if (!carriesUrls(event)) {
        event->ignore();
        return true;
    }
    if (m_hoverBlock && m_movedIndex != -1) {
        const int index = m_movedIndex;
        Block* pending = block(index);
        if (pending && m_hoverBlock->isVisible()) {
            pending->setHoverDrawingRect(pending->drawingRect());
            pending->setHoverStartCell(pending->startCell());
            pending->setHoverLastCell(pending->lastCell());
            if (m_hoverStart.first == -1 || m_hoverStart.second == -1 || m_hoverLast.first == -1
                || m_hoverLast.second == -1) {
                deleteBlock(index);
            } else {
                pending->setDrawingRect(m_hoverBlock->drawingRect());
                pending->setStartCell(m_hoverStart);
                pending->setLastCell(m_hoverLast);
                pending->setVisible(true);
                emit blockChanged(index);
            }
        } else {
            deleteBlock(index);
        }
    }
    resetDragState();
    setHoverBlock(nullptr);
    m_hoverIssued = false;
    m_points.clear();
    m_dragging = false;
    update();
    emit receivedUrlMimeData(event->mimeData()->urls());
    event->acceptProposedAction();
    return true;
}
