// Mouse selection, moving and resizing on the block grid.
#include "BlockLocation.h"

#include <QMouseEvent>
#include <QPainterPath>

#include <cstdlib>

using CustomWidgetsCommon::maximum;
using CustomWidgetsCommon::minimum;

namespace {

QPoint roundedMousePosition(const QEvent* event)
{
    const QPointF p = static_cast<const QMouseEvent*>(event)->localPos();
    return QPoint(qRound(p.x()), qRound(p.y()));
}

bool isMouse(const QEvent* event)
{
    const QEvent::Type t = event->type();
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove
        || t == QEvent::MouseButtonDblClick;
}

bool isResizeShape(Qt::CursorShape shape)
{
    return shape == Qt::SizeFDiagCursor || shape == Qt::SizeBDiagCursor || shape == Qt::SizeHorCursor
        || shape == Qt::SizeVerCursor;
}

} // namespace

QCursor BlockLocation::searchShaperPoints(QEvent* event)
{
    m_directionResize = DIRECTION_RESIZE_UNKNOWN;
    QCursor cursor(Qt::ArrowCursor);
    Block* tested = nullptr;
    if (m_singleSelection) {
        tested = current();
        cursor = searchShaperPoints(event, tested);
    } else {
        for (Block* b : m_blocks) {
            if (!b || !b->isSelected() || !b->isVisible() || !b->isEnabled()) continue;
            cursor = searchShaperPoints(event, b);
            tested = b;
            if (cursor.shape() != Qt::ArrowCursor) break;
        }
    }
    if (cursor.shape() != Qt::ArrowCursor) m_candidate = tested;
    return cursor;
}

QCursor BlockLocation::searchShaperPoints(QEvent* event, const Block* b)
{
    if (!b || !event || !isMouse(event)) return QCursor(Qt::ArrowCursor);
    const QPoint p = roundedMousePosition(event);
    const QRect r = b->drawingRect();
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();

    // Handles without a size have nothing to grab.
    const QSize angle = b->angleShaperPen().shaperSize();
    if (angle.width() > 0 && angle.height() > 0) {
        const int hw = angle.width() / 2, hh = angle.height() / 2;
        const struct { bool on; QPoint at; Qt::CursorShape shape; DirectionResize direction; } corners[] = {
            {b->isAngleLeftTopVisible(), QPoint(L, T), Qt::SizeFDiagCursor, DIRECTION_RESIZE_LEFT_TOP},
            {b->isAngleRightBottomVisible(), QPoint(R + 1, B + 1), Qt::SizeFDiagCursor, DIRECTION_RESIZE_RIGHT_BOTTOM},
            {b->isAngleRightTopVisible(), QPoint(R + 1, T), Qt::SizeBDiagCursor, DIRECTION_RESIZE_RIGHT_TOP},
            {b->isAngleLeftBottomVisible(), QPoint(L, B + 1), Qt::SizeBDiagCursor, DIRECTION_RESIZE_LEFT_BOTTOM},
        };
        for (const auto& c : corners) {
            if (!c.on) continue;
            QPainterPath ellipse;
            ellipse.addEllipse(QRectF(c.at.x() - hw, c.at.y() - hh, 2 * hw, 2 * hh));
            if (!ellipse.contains(QPointF(p))) continue;
            m_directionResize = c.direction;
            return QCursor(c.shape);
        }
    }
    const QSize edge = b->edgeShaperPen().shaperSize();
    if (edge.width() > 0 && edge.height() > 0) {
        const int w = edge.width(), h = edge.height(), hw = w / 2, hh = h / 2;
        const int bw = R - L + 1, bh = B - T + 1;
        const struct { bool on; QRect at; Qt::CursorShape shape; DirectionResize direction; } edges[] = {
            {b->isEdgeLeftVisible(), QRect(L - hw, T - hh + bh / 2, w, h), Qt::SizeHorCursor, DIRECTION_RESIZE_LEFT},
            {b->isEdgeRightVisible(), QRect(L - hw + bw, T - hh + bh / 2, w, h), Qt::SizeHorCursor, DIRECTION_RESIZE_RIGHT},
            {b->isEdgeTopVisible(), QRect(L - hw + bw / 2, T - hh, w, h), Qt::SizeVerCursor, DIRECTION_RESIZE_TOP},
            {b->isEdgeBottomVisible(), QRect(L - hw + bw / 2, T - hh + bh, w, h), Qt::SizeVerCursor, DIRECTION_RESIZE_BOTTOM},
        };
        for (const auto& e : edges) {
            if (!e.on || !e.at.contains(p)) continue;
            m_directionResize = e.direction;
            return QCursor(e.shape);
        }
    }
    return QCursor(Qt::ArrowCursor);
}

void BlockLocation::rememberPositions()
{
    // A drag starts from where every block stands now, never from the
    // position an earlier drag left recorded.
    for (Block* b : m_blocks) {
        if (!b) continue;
        b->setHoverDrawingRect(b->drawingRect());
        b->setHoverStartCell(b->startCell());
        b->setHoverLastCell(b->lastCell());
        b->setHoverIssued(false);
    }
}

bool BlockLocation::mouseLeftButtonPressEvent(QObject* watched, QEvent* event)
{
    if (watched != this || event->type() != QEvent::MouseButtonPress) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint p = roundedMousePosition(event);
    const QCursor cursor = searchShaperPoints(event);

    if (isResizeShape(cursor.shape())) {
        beginShaping(p);
        return true;
    }

    if (mouse->modifiers() & Qt::ShiftModifier) return false;
    Block* prev = current();
    Block* hit = searchBlockBy(event);
    if (m_singleSelection)
        selectOnly(hit);
    else
        selectAmong(hit, prev, mouse->modifiers());
    if (current()) beginMoving(p);
    update();
    return true;
}

void BlockLocation::beginShaping(const QPoint& p)
{
    // With several blocks selected, multiple shaping makes the block whose
    // edge is under the pointer current and shapes them all; otherwise the
    // current block alone stays selected.
    if (selectedCount() >= 2) {
        if (multipleShaping) {
            const int index = searchIndexBy(m_candidate);
            if (index >= 0) setSelectedIndex(index);
        } else {
            Block* cur = current();
            for (Block* b : m_blocks) {
                if (!b || b == cur || !b->isSelected()) continue;
                b->setSelected(false);
                b->setEmpty(true);
            }
        }
    }
    setShapedIndex(m_selectedIndex);
    rememberPositions();
    m_hoverBeginPoint = m_hoverSuccessPoint = p;
    update();
}

void BlockLocation::selectOnly(Block* hit)
{
    if (hit) {
        clearSelectedBlock();
        setSelectedIndex(searchIndexBy(hit));
    } else {
        if (m_selectionAutoRelease) clearSelectedBlock();
        setSelectedIndex(-1);
    }
}

void BlockLocation::selectAmong(Block* hit, Block* prev, Qt::KeyboardModifiers modifiers)
{
    bool cleared = false;
    bool deselected = false;
    if (hit && modifiers == Qt::ControlModifier) {
        const bool select = !hit->isSelected();
        setSelectedBlock(*hit, select);
        deselected = !select;
    } else if (hit && hit->isSelected()) {
        setSelectedBlock(*hit, true);
    } else if (hit) {
        clearSelectedBlock();
        cleared = true;
        setSelectedBlock(*hit, true);
    } else {
        if (m_selectionAutoRelease) {
            clearSelectedBlock();
            cleared = true;
        } else {
            deselected = true;
        }
        setSelectedIndex(-1);
    }
    if (!cleared && prev && deselected) keepCurrentAfterDeselecting(prev, hit);
}

void BlockLocation::keepCurrentAfterDeselecting(Block* prev, const Block* hit)
{
    // A press that took another block out of the selection (or hit none)
    // keeps the block current before; one that took the current block out
    // makes the first block still selected current.
    if (prev != hit) {
        setSelectedIndex(searchIndexBy(prev));
        if (selectedCount() == 1) prev->setEmpty(true);
        return;
    }
    for (int i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks.at(i) && m_blocks.at(i)->isSelected()) {
            setSelectedIndex(i);
            break;
        }
    }
}

void BlockLocation::beginMoving(const QPoint& p)
{
    setSelectedIndex(m_selectedIndex);
    setMovedIndex(m_selectedIndex);
    rememberPositions();
    m_hoverBeginPoint = m_hoverSuccessPoint = p;
    setCursor(Qt::SizeAllCursor);
}

void BlockLocation::adjustHoverPoint(const QPoint& p, QEvent* event)
{
    QPoint q = p;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (event && isMouse(event)) modifiers = static_cast<QMouseEvent*>(event)->modifiers();
    else if (event && (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter
                       || event->type() == QEvent::Drop))
        modifiers = static_cast<QDropEvent*>(event)->keyboardModifiers();
    if (modifiers & Qt::ControlModifier) {
        if (std::abs(p.x() - m_hoverBeginPoint.x()) <= std::abs(p.y() - m_hoverBeginPoint.y()))
            q.setX(m_hoverBeginPoint.x());
        else
            q.setY(m_hoverBeginPoint.y());
    }
    m_hoverPoint = q;
}

void BlockLocation::restoreCursorFrom(DirectionResize direction)
{
    switch (direction) {
    case DIRECTION_RESIZE_LEFT_TOP: case DIRECTION_RESIZE_RIGHT_BOTTOM: setCursor(Qt::SizeFDiagCursor); break;
    case DIRECTION_RESIZE_RIGHT_TOP: case DIRECTION_RESIZE_LEFT_BOTTOM: setCursor(Qt::SizeBDiagCursor); break;
    case DIRECTION_RESIZE_TOP: case DIRECTION_RESIZE_BOTTOM: setCursor(Qt::SizeVerCursor); break;
    case DIRECTION_RESIZE_RIGHT: case DIRECTION_RESIZE_LEFT: setCursor(Qt::SizeHorCursor); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

bool BlockLocation::mouseMoveEvent(QObject* watched, QEvent* event)
{
    if (watched != this || event->type() != QEvent::MouseMove) return true;
    const QPoint p = roundedMousePosition(event);
    const bool resizing = m_shapedIndex != -1;
    if (resizing || m_movedIndex != -1) {
        Block* b = block(resizing ? m_shapedIndex : m_movedIndex);
        if (!b) return true;
        setHoverBlock(b);
        Block* copy = m_hoverBlock.get();
        if (resizing) {
            copy->setShaped(true);
            m_hoverPoint = p;
        } else {
            copy->setMoving(true);
            adjustHoverPoint(p, event);
        }
        if (!(resizing ? shapeHoverBlock() : moveHoverBlock())) {
            update();
            return true;
        }
        if (isFreeSpaceHover(b, copy, false)) {
            if (resizing) restoreCursorFrom(m_directionResize);
            else setCursor(Qt::SizeAllCursor);
            m_hoverIssued = false;
            m_hoverStart = copy->startCell();
            m_hoverLast = copy->lastCell();
            m_points.clear();
            m_hoverSuccessPoint = p;
            blockHoverDrawingInfoFromMouseMoveEvent();
        } else {
            setCursor(Qt::ForbiddenCursor);
            m_hoverIssued = true;
            m_points.append(p);
        }
        if (resizing) setShapedIndex(m_shapedIndex);
        else setMovedIndex(m_movedIndex);
        showToolTip(copy, p);
        update();
        return true;
    }

    const QCursor cursor = searchShaperPoints(event);
    if (isResizeShape(cursor.shape())) {
        setCursor(cursor);
    } else {
        m_candidate = searchBlockBy(event);
        if (m_candidate && m_candidate->isSelected()) setCursor(Qt::SizeAllCursor);
        else unsetCursor();
    }
    if (m_candidate) showToolTip(m_candidate, p);
    else hideToolTip();
    return true;
}

bool BlockLocation::moveHoverBlock()
{
    Block* copy = m_hoverBlock.get();
    if (!copy || !copy->isMoving()) return false;
    const int sc = copy->startCol(), sr = copy->startRow(), lc = copy->lastCol(), lr = copy->lastRow();
    const int w = lc - sc, h = lr - sr;
    const int dx = m_hoverPoint.x() - m_hoverBeginPoint.x(), dy = m_hoverPoint.y() - m_hoverBeginPoint.y();
    const int xmax = width() - 1 - m_rightMargin, ymax = height() - 1 - m_bottomMargin;
    auto limitCol = [&](int v) { return maximum(minimum(v, m_maximumCol), m_minimumCol); };
    auto limitRow = [&](int v) { return maximum(minimum(v, m_maximumRow), m_minimumRow); };
    if (dx > 0) {
        const QRect g = grid(lc, lr);
        const int x = maximum(minimum(g.right() - 1 + dx, xmax), m_leftMargin);
        const int y = maximum(minimum(g.bottom() - 1 + dy, ymax), m_topMargin);
        const BlockCell last = toBlockCellFrom(QPoint(x, y));
        const BlockCell start(last.first - w, last.second - h);
        if (last.first == -1 || last.second == -1 || start.first == -1 || start.second == -1) return false;
        const int sc2 = limitCol(start.first), sr2 = limitRow(start.second);
        copy->setValueCells(BlockCell(sc2, sr2), BlockCell(sc2 + w, sr2 + h));
    } else {
        const QRect g = grid(sc, sr);
        const int x = maximum(minimum(g.left() + dx, xmax), m_leftMargin);
        const int y = maximum(minimum(g.top() + dy, ymax), m_topMargin);
        const BlockCell start = toBlockCellFrom(QPoint(x, y));
        const BlockCell last(start.first + w, start.second + h);
        if (start.first == -1 || start.second == -1 || last.first == -1 || last.second == -1) return false;
        const int lc2 = limitCol(last.first), lr2 = limitRow(last.second);
        copy->setValueCells(BlockCell(lc2 - w, lr2 - h), BlockCell(lc2, lr2));
    }
    layOut(*copy);
    return true;
}

bool BlockLocation::shapeHoverBlock()
{
    Block* copy = m_hoverBlock.get();
    if (!copy || !copy->isShaped()) return false;
    const QRect gs = grid(copy->startCell()), gl = grid(copy->lastCell());
    int L = gs.left(), T = gs.top(), R = gl.right() - 1, B = gl.bottom() - 1;
    const int dx = m_hoverPoint.x() - m_hoverBeginPoint.x(), dy = m_hoverPoint.y() - m_hoverBeginPoint.y();
    switch (m_directionResize) {
    case DIRECTION_RESIZE_LEFT_TOP: L = minimum(L + dx, R); T = minimum(T + dy, B); break;
    case DIRECTION_RESIZE_TOP: T = minimum(T + dy, B); break;
    case DIRECTION_RESIZE_RIGHT_TOP: R = maximum(L, R + dx); T = minimum(T + dy, B); break;
    case DIRECTION_RESIZE_RIGHT: R = maximum(L, R + dx); break;
    case DIRECTION_RESIZE_RIGHT_BOTTOM: R = maximum(L, R + dx); B = maximum(T, B + dy); break;
    case DIRECTION_RESIZE_BOTTOM: B = maximum(T, B + dy); break;
    case DIRECTION_RESIZE_LEFT_BOTTOM: L = minimum(L + dx, R); B = maximum(T, B + dy); break;
    case DIRECTION_RESIZE_LEFT: L = minimum(L + dx, R); break;
    default: break;
    }
    const BlockCell start = toBlockCellFrom(QPoint(L, T)), last = toBlockCellFrom(QPoint(R, B));
    if (!isEffectiveBlockCell(start, last)) return false;
    copy->setValueCells(start, last);
    layOut(*copy);
    return true;
}

bool BlockLocation::isFreeSpaceHover(const Block* dragged, const Block* copy, bool external)
{
    if (m_singleSelection || selectedCount() == 1 || (external && m_dragging)) {
        const bool free = isFreeSpaceHoverBlock();
        Block* cur = current();
        const bool placed = cur ? setHoverBlockData(cur, dragged, copy) : false;
        return free && placed;
    }
    QVector<Block*> moving;
    for (Block* b : m_blocks)
        if (b && b->isSelected() && b->isVisible() && b->isEnabled()) moving.append(b);
    bool all = true;
    for (Block* b : moving)
        if (!setHoverBlockData(b, dragged, copy)) all = false;
    if (!all) return false;
    for (Block* b : moving)
        if (!isFreeSpaceHoverBlock(b, dragged, copy)) return false;
    return true;
}

bool BlockLocation::isFreeSpaceHoverBlock() const
{
    if (!m_hoverBlock) return true;
    const Block* cur = current();
    const QRect r = m_hoverBlock->drawingRect();
    for (const Block* b : m_blocks) {
        if (!b || b == cur || !b->isVisible()) continue;
        if (b->drawingRect().intersects(r)) return false;
    }
    return true;
}

namespace {

BlockCell shifted(const BlockCell& cell, const BlockCell& from, const BlockCell& to)
{
    return BlockCell(cell.first + to.first - from.first, cell.second + to.second - from.second);
}

} // namespace

QRect BlockLocation::targetBlockRect(Block* b, const Block* dragged, const Block* copy) const
{
    if (!b || !dragged || !copy) return QRect();
    return cellsRect(shifted(b->startCell(), dragged->startCell(), copy->startCell()),
                     shifted(b->lastCell(), dragged->lastCell(), copy->lastCell()));
}

bool BlockLocation::setHoverBlockData(Block* b, const Block* dragged, const Block* copy)
{
    const QRect rect = targetBlockRect(b, dragged, copy);
    if (!b || rect.left() > rect.right() || rect.top() > rect.bottom() || !isEffectiveBlockRect(rect)) return false;
    if (!b->hoverBlock()) b->setHoverBlock(b);
    Block* own = b->hoverBlock();
    own->setDrawingRect(rect);
    own->setValueCells(shifted(b->startCell(), dragged->startCell(), copy->startCell()),
                       shifted(b->lastCell(), dragged->lastCell(), copy->lastCell()));
    return true;
}

bool BlockLocation::isFreeSpaceHoverBlock(Block* b, const Block* dragged, const Block* copy)
{
    if (!b || !b->hoverBlock()) return false;
    const QRect r = b->hoverBlock()->drawingRect();
    if (r.left() > r.right() || r.top() > r.bottom()) return false;
    bool free = isEffectiveBlockRect(r);
    if (free) {
        for (const Block* other : m_blocks) {
            if (!other || other == b) continue;
            QRect theirs;
            if (other->isSelected()) {
                if (!other->hoverBlock()) continue;
                theirs = other->hoverBlock()->drawingRect();
            } else {
                theirs = other->drawingRect();
            }
            if (theirs.intersects(r)) {
                free = false;
                break;
            }
        }
    }
    b->setHoverIssued(!free);
    if (free && dragged && copy)
        b->hoverBlock()->setValueCells(shifted(b->startCell(), dragged->startCell(), copy->startCell()),
                                       shifted(b->lastCell(), dragged->lastCell(), copy->lastCell()));
    return free;
}

void BlockLocation::revisionOfShapeHoverBlockAt(QMouseEvent*, int index)
{
    Block* b = block(index);
    if (!b || !isEffectiveBlockCell(m_hoverStart, m_hoverLast)) return;
    b->setStartCell(m_hoverStart);
    b->setLastCell(m_hoverLast);
}

void BlockLocation::revisionOfMoveHoverBlockAt(QMouseEvent* event, int index)
{
    revisionOfShapeHoverBlockAt(event, index);
}

bool BlockLocation::mouseButtonReleaseEvent(QObject* watched, QEvent* event)
{
    if (watched != this) return true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    bool commit = m_hoverBlock && (m_shapedIndex != -1 || m_movedIndex != -1);
    if (commit) {
        if (selectedCount() == 1 || m_singleSelection) {
            if (m_shapedIndex != -1) revisionOfShapeHoverBlockAt(mouse, m_shapedIndex);
            else revisionOfMoveHoverBlockAt(mouse, m_movedIndex);
        } else if (testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::ForbiddenCursor) {
            commit = false;
        }
    }
    if (commit) {
        const Block* cur = current();
        if (cur && !cur->hoverIssued()) {
            for (int i = 0; i < m_blocks.size(); ++i) {
                Block* b = m_blocks.at(i);
                if (!b || b->hoverIssued() || !b->isSelected() || !b->isVisible() || !b->isEnabled()) continue;
                const QRect r = b->hoverDrawingRect();
                if (r.left() > r.right() || r.top() > r.bottom()) continue;
                if (!isEffectiveBlockCell(b->hoverStartCell(), b->hoverLastCell())) continue;
                b->setDrawingRect(r);
                b->setStartCell(b->hoverStartCell());
                b->setLastCell(b->hoverLastCell());
                emit blockChanged(i);
            }
        }
        hideToolTip();
        m_candidate = nullptr;
        m_points.clear();
    }
    resetDragState();
    setHoverBlock(nullptr);
    m_hoverIssued = false;
    unsetCursor();
    update();
    return true;
}
