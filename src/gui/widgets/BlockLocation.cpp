#include "BlockLocation.h"

#include "BalloonTip.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using CustomWidgetsCommon::maximum;
using CustomWidgetsCommon::minimum;

const QString BlockLocation::mimeTypeUrls = QStringLiteral("text/uri-list");

BlockLocation::BlockLocation(QWidget* parent) : QFrame(parent)
{
    qRegisterMetaType<QUrlList>("QUrlList");
    setAttribute(Qt::WA_MouseTracking, true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    m_initialized = true;
}

BlockLocation::~BlockLocation() = default;

// ---- Blocks -------------------------------------------------------------

void BlockLocation::initializeBlock(Block& b)
{
    b.setMinimumCol(m_minimumCol);
    b.setMinimumRow(m_minimumRow);
    b.setMaximumCol(m_maximumCol);
    b.setMaximumRow(m_maximumRow);
    b.setNormalBlockPen(m_defaultNormal);
    b.setSelectionBlockPen(m_defaultSelection);
    b.setSelectionMovingBlockPen(m_defaultSelectionMoving);
    b.setWithDataBlockPen(m_defaultWithData);
    b.setWithDataSelectionBlockPen(m_defaultWithDataSelection);
    b.setWithDataSelectionMovingBlockPen(m_defaultWithDataSelectionMoving);
    b.setAngleShaperPen(m_defaultAngle);
    b.setEdgeShaperPen(m_defaultEdge);
    b.setAngleLeftTopVisible(m_defaultHandles[0]);
    b.setAngleRightTopVisible(m_defaultHandles[1]);
    b.setAngleLeftBottomVisible(m_defaultHandles[2]);
    b.setAngleRightBottomVisible(m_defaultHandles[3]);
    b.setEdgeLeftVisible(m_defaultHandles[4]);
    b.setEdgeTopVisible(m_defaultHandles[5]);
    b.setEdgeRightVisible(m_defaultHandles[6]);
    b.setEdgeBottomVisible(m_defaultHandles[7]);
}

int BlockLocation::createBlock()
{
    auto* b = new Block(this);
    initializeBlock(*b);
    m_blocks.append(b);
    return m_blocks.size() - 1;
}

int BlockLocation::createBlock(const BlockCells& cells)
{
    const int index = createBlock();
    Block* b = m_blocks.at(index);
    const BlockCells found = searchFreeSpaceOfBlock(b, cells);
    if (found.first.first == -1) {
        deleteBlock(index);
        return -1;
    }
    b->setValueCells(found);
    return index;
}

int BlockLocation::createBlock(const BlockCell& start)
{
    const BlockCell last(start.first + m_defaultBlockSize.width() - 1, start.second + m_defaultBlockSize.height() - 1);
    return createBlock(BlockCells(start, last));
}

Block* BlockLocation::block(int index) const
{
    return index >= 0 && index < m_blocks.size() ? m_blocks.at(index) : nullptr;
}

void BlockLocation::setBlockVector(const QVector<Block*>& blocks)
{
    const QVector<Block*> old = m_blocks;
    m_blocks.clear();
    m_candidate = nullptr;
    for (Block* b : old) delete b;
    for (Block* b : blocks)
        if (b) m_blocks.append(b);
}

int BlockLocation::searchIndexBy(const QVector<Block*>& blocks, const Block* b)
{
    if (!b) return -1;
    return blocks.indexOf(const_cast<Block*>(b));
}

bool BlockLocation::deleteBlock(int index)
{
    Block* b = block(index);
    if (!b) return false;
    if (index == m_selectedIndex) {
        setSelectedIndex(-1);
        m_shapedIndex = -1;
        m_movedIndex = -1;
    }
    if (m_candidate == b) m_candidate = nullptr;
    m_blocks.removeAt(index);
    delete b;
    update();
    return true;
}

void BlockLocation::deleteAllBlock()
{
    if (m_blocks.isEmpty()) return;
    setSelectedIndex(-1);
    m_shapedIndex = -1;
    m_movedIndex = -1;
    m_candidate = nullptr;
    const QVector<Block*> old = m_blocks;
    m_blocks.clear();
    for (Block* b : old) delete b;
    update();
}

bool BlockLocation::emptyBlock(int index) const
{
    const Block* b = block(index);
    return b ? b->isEmpty() : true;
}

void BlockLocation::setVisibleBlock(int index, bool visible) { if (Block* b = block(index)) b->setVisible(visible); }
void BlockLocation::setEnabledBlock(int index, bool enabled) { if (Block* b = block(index)) b->setEnabled(enabled); }
void BlockLocation::setEmptyBlock(int index, bool empty) { if (Block* b = block(index)) b->setEmpty(empty); }
void BlockLocation::setVisibleAllBlock(bool visible) { for (Block* b : m_blocks) if (b) b->setVisible(visible); }
void BlockLocation::setEnabledAllBlock(bool enabled) { for (Block* b : m_blocks) if (b) b->setEnabled(enabled); }
void BlockLocation::setEmptyAllBlock(bool empty) { for (Block* b : m_blocks) if (b) b->setEmpty(empty); }

bool BlockLocation::isFreeSpaceCell(const Block* self, const BlockCell& cell) const
{
    for (const Block* b : m_blocks) {
        if (!b || b == self) continue;
        if (b->startCol() <= cell.first && cell.first <= b->lastCol() && b->startRow() <= cell.second
            && cell.second <= b->lastRow())
            return false;
    }
    return true;
}

BlockCells BlockLocation::searchFreeSpaceOfBlock(const Block* self, const BlockCells& cells) const
{
    const BlockCells none(BlockCell(-1, -1), BlockCell(-1, -1));
    auto limitCol = [&](int c) { return minimum(maximum(c, m_minimumCol), m_maximumCol); };
    auto limitRow = [&](int r) { return minimum(maximum(r, m_minimumRow), m_maximumRow); };
    const BlockCell start(limitCol(cells.first.first), limitRow(cells.first.second));
    const BlockCell last(limitCol(cells.second.first), limitRow(cells.second.second));
    const int w = last.first - start.first, h = last.second - start.second;
    if (m_maximumCol < m_minimumCol || m_maximumRow < m_minimumRow) return none;

    int c = start.first, r = start.second;
    while (!isFreeSpaceCell(self, BlockCell(c, r))) {
        if (++c > m_maximumCol) {
            c = m_minimumCol;
            ++r;
        }
        if (r > m_maximumRow) return none;
    }
    const int c0 = c, r0 = r;
    int lastCol = c0;
    const int colLimit = minimum(c0 + w, m_maximumCol);
    while (lastCol + 1 <= colLimit && isFreeSpaceCell(self, BlockCell(lastCol + 1, r0))) ++lastCol;
    int lastRow = r0;
    const int rowLimit = minimum(r0 + h, m_maximumRow);
    while (lastRow + 1 <= rowLimit) {
        bool free = true;
        for (int col = c0; col <= lastCol && free; ++col) free = isFreeSpaceCell(self, BlockCell(col, lastRow + 1));
        if (!free) break;
        ++lastRow;
    }
    return BlockCells(BlockCell(c0, r0), BlockCell(lastCol, lastRow));
}

BlockCells BlockLocation::searchFreeSpaceOfBlock(const Block* self, const BlockCell& start) const
{
    const BlockCell last(start.first + m_defaultBlockSize.width() - 1, start.second + m_defaultBlockSize.height() - 1);
    return searchFreeSpaceOfBlock(self, BlockCells(start, last));
}

BlockCells BlockLocation::searchFreeSpaceOfBlock(const Block* self) const
{
    return searchFreeSpaceOfBlock(self, BlockCell(m_minimumCol, m_minimumRow));
}

// ---- Selection ----------------------------------------------------------

int BlockLocation::selectedCount() const
{
    int count = 0;
    for (const Block* b : m_blocks)
        if (b && b->isSelected()) ++count;
    return count;
}

void BlockLocation::setSelectedIndex(int index)
{
    if (index >= m_blocks.size() || index < -1) return;
    const int old = m_selectedIndex;
    if (index != -1 && m_blocks.at(index)) m_blocks.at(index)->setSelected(true);
    if (index == old) return;
    if (old != -1)
        if (Block* b = block(old)) b->setEmpty(true);
    m_selectedIndex = index;
    emit selectionChanged(index);
    if (selectedCount() >= 2 && m_selectedIndex != -1)
        if (Block* b = block(m_selectedIndex)) b->setEmpty(false);
}

void BlockLocation::clearSelectedIndex() { setSelectedIndex(-1); }

void BlockLocation::clearSelectedIndex(int index)
{
    Block* b = block(index);
    if (!b) return;
    b->setSelected(false);
    b->setEmpty(true);
    m_selectedIndex = -1;
    emit selectionChanged(-1);
}

void BlockLocation::setSelectedBlock(const Block& target, bool select)
{
    const int index = searchIndexBy(&target);
    if (index < 0) return;
    if (select) {
        setSelectedIndex(index);
        return;
    }
    clearSelectedIndex(index);
}

void BlockLocation::clearSelectedBlock()
{
    for (Block* b : m_blocks) {
        if (!b) continue;
        b->setSelected(false);
        b->setEmpty(true);
        b->setHoverDrawingRect(b->drawingRect());
        b->setHoverStartCell(b->startCell());
        b->setHoverLastCell(b->lastCell());
    }
}

void BlockLocation::setSelecedAllBlock()
{
    Block* cur = current();
    if (cur) setSelectedBlock(*cur, false);
    for (Block* b : m_blocks)
        if (b) b->setSelected(true);
    if (cur) setSelectedIndex(searchIndexBy(cur));
}

void BlockLocation::resetDragState()
{
    m_shapedIndex = -1;
    m_movedIndex = -1;
    m_hoverBeginPoint = m_hoverPoint = m_hoverSuccessPoint = QPoint(-1, -1);
    m_hoverStart = m_hoverLast = BlockCell(-1, -1);
}

void BlockLocation::clearSelecedAllBlock()
{
    clearSelectedBlock();
    resetDragState();
    setHoverBlock(nullptr);
    m_hoverIssued = false;
    setSelectedIndex(-1);
    update();
}

void BlockLocation::setShapedIndex(int index)
{
    const Block* b = block(index);
    if (!b) {
        m_shapedIndex = index;
        if (index != -1 && m_hoverBlock) emit hoverChanged(*m_hoverBlock);
        return;
    }
    if (!b->isVisible() || !b->isEnabled()) return;
    m_shapedIndex = index;
    if (m_hoverBlock) emit hoverChanged(*m_hoverBlock);
}

void BlockLocation::setShapedBlock(const Block& target)
{
    const int index = searchIndexBy(&target);
    if (index >= 0) setShapedIndex(index);
}

void BlockLocation::setMovedIndex(int index)
{
    const Block* b = block(index);
    if (!b) {
        m_movedIndex = index;
        if (index != -1 && m_hoverBlock) emit hoverChanged(*m_hoverBlock);
        return;
    }
    if (!b->isVisible() || !b->isEnabled()) return;
    m_movedIndex = index;
    if (m_hoverBlock) emit hoverChanged(*m_hoverBlock);
}

void BlockLocation::setMovedBlock(const Block& target)
{
    const int index = searchIndexBy(&target);
    if (index >= 0) setMovedIndex(index);
}

// ---- Geometry -----------------------------------------------------------

QRect BlockLocation::grid(int col, int row) const
{
    // An unset range (-1) has no cells.
    if (m_minimumCol == -1 || m_maximumCol == -1 || m_minimumRow == -1 || m_maximumRow == -1) return QRect();
    const int cols = m_maximumCol - m_minimumCol + 1, rows = m_maximumRow - m_minimumRow + 1;
    if (cols <= 0 || rows <= 0) return QRect();
    const double W = (width() - 1) - m_leftMargin - m_rightMargin;
    const double H = (height() - 1) - m_topMargin - m_bottomMargin;
    const int i = col - m_minimumCol, j = row - m_minimumRow;
    const int left = int(i * W / cols + m_leftMargin + 0.5);
    const int right = int((i + 1) * W / cols + m_leftMargin + 0.5);
    const int top = int(j * H / rows + m_topMargin + 0.5);
    const int bottom = int((j + 1) * H / rows + m_topMargin + 0.5);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect BlockLocation::boundingGridRect() const
{
    return QRect(grid(m_minimumCol, m_minimumRow).topLeft(), grid(m_maximumCol, m_maximumRow).bottomRight());
}

BlockCell BlockLocation::toBlockCellFrom(const QPoint& p) const
{
    const QRect a = grid(m_minimumCol, m_minimumRow), b = grid(m_maximumCol, m_maximumRow);
    const int px = minimum(maximum(p.x(), a.left()), b.right() - 1);
    const int py = minimum(maximum(p.y(), a.top()), b.bottom() - 1);
    // Column edges do not depend on the row nor row edges on the column, so
    // the first cell of the row-by-row scan is the first matching row's first
    // matching column.
    int row = -1, col = -1;
    for (int r = m_minimumRow; r <= m_maximumRow && row == -1; ++r) {
        const QRect g = grid(m_minimumCol, r);
        if (g.top() <= py && py < g.bottom()) row = r;
    }
    if (row == -1) return BlockCell(-1, -1);
    for (int c = m_minimumCol; c <= m_maximumCol && col == -1; ++c) {
        const QRect g = grid(c, row);
        if (g.left() <= px && px < g.right()) col = c;
    }
    if (col == -1) return BlockCell(-1, -1);
    return BlockCell(col, row);
}

bool BlockLocation::isGridAreaFromLocal(const QPoint& p) const
{
    return QRect(QPoint(m_leftMargin, m_topMargin), QPoint(width() - 1, height() - 1)).contains(p);
}

bool BlockLocation::isGridAreaConsideringMarginFromLocal(const QPoint& p) const
{
    return QRect(QPoint(m_leftMargin, m_topMargin), QPoint(width() - 1 - m_rightMargin, height() - 1 - m_bottomMargin))
        .contains(p);
}

bool BlockLocation::isEffectiveBlockCell(const BlockCell& start, const BlockCell& last)
{
    return start.first != -1 && start.second != -1 && last.first != -1 && last.second != -1;
}

QRect BlockLocation::cellsRect(const BlockCell& start, const BlockCell& last) const
{
    const QRect s = grid(start), l = grid(last);
    return QRect(s.topLeft(), QPoint(l.right() - 1, l.bottom() - 1));
}

bool BlockLocation::isEffectiveBlockRect(const QRect& r) const
{
    return cellsRect(BlockCell(m_minimumCol, m_minimumRow), BlockCell(m_maximumCol, m_maximumRow)).contains(r);
}

namespace {

QPoint eventPosition(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const QPointF p = static_cast<const QMouseEvent*>(event)->localPos();
        return QPoint(qRound(p.x()), qRound(p.y()));
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return static_cast<const QDropEvent*>(event)->pos();
    default:
        return QPoint(-1, -1);
    }
}

bool containsInclusive(const QRect& r, const QPoint& p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

} // namespace

Block* BlockLocation::searchBlockBy(QEvent* event) const
{
    if (!event) return nullptr;
    const QPoint p = eventPosition(event);
    for (Block* b : m_blocks)
        if (b && containsInclusive(b->drawingRect(), p)) return b;
    return nullptr;
}

// ---- Drawing ------------------------------------------------------------

void BlockLocation::layOut(Block& b)
{
    QPainter inactive;
    drawBlock(b, inactive, false);
}

void BlockLocation::paintBlockLocation()
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawGrid(painter, m_gridDrawing);
    if (!m_blocks.isEmpty()) drawBlocks(painter);
    if (selectedCount() == 1 || m_singleSelection || m_dragging) drawHoverBlock(painter);
    else drawHoverBlocks(painter);
    drawFocus(painter);
}

void BlockLocation::drawFocus(QPainter& painter)
{
    // The keyboard's place: a dotted frame round the whole grid, in its
    // margins, apart from the frame of a selected block inside it.
    if (!hasFocus()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(48, 112, 200), 2, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    painter.restore();
}

bool BlockLocation::drawGrid(QPainter& painter, bool draw)
{
    if (!draw) return false;
    QPainterPath path;
    for (int r = m_minimumRow; r <= m_maximumRow + 1; ++r) {
        const int y = grid(m_minimumCol, r).top();
        path.moveTo(grid(m_minimumCol, r).left(), y);
        path.lineTo(grid(m_maximumCol, r).right(), y);
    }
    for (int c = m_minimumCol; c <= m_maximumCol + 1; ++c) {
        const int x = grid(c, m_minimumRow).left();
        path.moveTo(x, grid(c, m_minimumRow).top());
        path.lineTo(x, grid(c, m_maximumRow).bottom());
    }
    painter.setPen(m_gridPen.qpen());
    painter.setBrush(m_gridPen.brush());
    painter.drawPath(path);
    return true;
}

bool BlockLocation::drawBlock(Block& b, QPainter& painter, bool paint)
{
    const QRect rect = cellsRect(b.startCell(), b.lastCell());
    b.setDrawingRect(rect);
    if (painter.isActive() && b.isVisible() && paint) {
        const BlockPen pen(b.blockPen());
        painter.setPen(pen.qpen());
        painter.setBrush(pen.brush());
        painter.drawRects(&rect, 1);
    }
    return true;
}

void BlockLocation::drawBlocks(QPainter& painter)
{
    Block* cur = current();
    for (Block* b : m_blocks) {
        if (!b || b == cur || !b->isVisible()) continue;
        drawBlock(*b, painter, true);
        if (multipleShaping && b->isSelected()) {
            drawAngleShape(*b, painter);
            drawEdgeShape(*b, painter);
        }
    }
    if (cur && cur->isVisible()) {
        drawBlock(*cur, painter, true);
        drawAngleShape(*cur, painter);
        drawEdgeShape(*cur, painter);
    }
}

void BlockLocation::drawAngleShape(Block& b, QPainter& painter)
{
    if (!painter.isActive()) return;
    const QRect r = b.drawingRect();
    const ShaperPen& pen = b.angleShaperPen();
    const int w = pen.shaperSize().width(), h = pen.shaperSize().height(), hw = w / 2, hh = h / 2;
    const struct { bool on; QPoint at; } corners[] = {
        {b.isAngleLeftTopVisible(), QPoint(r.left(), r.top())},
        {b.isAngleRightTopVisible(), QPoint(r.right() + 1, r.top())},
        {b.isAngleLeftBottomVisible(), QPoint(r.left(), r.bottom() + 1)},
        {b.isAngleRightBottomVisible(), QPoint(r.right() + 1, r.bottom() + 1)},
    };
    const QPixmap* image = pen.pixmap();
    painter.setPen(pen.qpen());
    painter.setBrush(pen.brush());
    for (const auto& c : corners) {
        if (!c.on) continue;
        if (image)
            painter.drawPixmap(QRectF(c.at.x() - hw, c.at.y() - hh, w, h), *image,
                               QRectF(0, 0, image->width() + 1, image->height() + 1));
        else
            painter.drawEllipse(QRect(c.at.x() - hw, c.at.y() - hh, 2 * hw, 2 * hh));
    }
}

void BlockLocation::drawEdgeShape(Block& b, QPainter& painter)
{
    if (!painter.isActive()) return;
    const QRect r = b.drawingRect();
    const ShaperPen& pen = b.edgeShaperPen();
    const int w = pen.shaperSize().width(), h = pen.shaperSize().height(), hw = w / 2, hh = h / 2;
    const int L = r.left(), T = r.top(), bw = r.right() - L + 1, bh = r.bottom() - T + 1;
    const struct { bool on; QRect at; } edges[] = {
        {b.isEdgeLeftVisible(), QRect(L - hw, T - hh + bh / 2, w, h)},
        {b.isEdgeTopVisible(), QRect(L - hw + bw / 2, T - hh, w, h)},
        {b.isEdgeRightVisible(), QRect(L - hw + bw, T - hh + bh / 2, w, h)},
        {b.isEdgeBottomVisible(), QRect(L - hw + bw / 2, T - hh + bh, w, h)},
    };
    const QPixmap* image = pen.pixmap();
    painter.setPen(pen.qpen());
    painter.setBrush(pen.brush());
    for (const auto& e : edges) {
        if (!e.on) continue;
        if (image)
            painter.drawPixmap(QRectF(e.at), *image, QRectF(0, 0, image->width() + 1, image->height() + 1));
        else
            painter.drawRects(&e.at, 1);
    }
}

void BlockLocation::drawHoverBlock(QPainter& painter)
{
    if (!m_hoverBlock || !m_hoverBlock->isVisible() || !painter.isActive()) return;
    const BlockPen pen(m_hoverBlock->blockPen());
    painter.setPen(pen.qpen());
    painter.setBrush(pen.brush());
    const QRect r = m_hoverBlock->drawingRect();
    painter.drawRects(&r, 1);
}

void BlockLocation::drawHoverBlock(Block& b, QPainter& painter)
{
    Block* copy = b.hoverBlock();
    if (copy && copy->isVisible() && painter.isActive()) {
        const BlockPen pen(copy->blockPen());
        painter.setPen(pen.qpen());
        painter.setBrush(pen.brush());
        const QRect r = copy->drawingRect();
        painter.drawRects(&r, 1);
    }
    if (multipleShaping ? b.isSelected() : &b == current()) {
        drawAngleShape(b, painter);
        drawEdgeShape(b, painter);
    }
}

void BlockLocation::drawHoverBlocks(QPainter& painter)
{
    for (int i = 0; i < m_blocks.size(); ++i) {
        Block* b = m_blocks.at(i);
        if (!b || !b->isSelected()) continue;
        if (m_selectedIndex == -1) setSelectedIndex(i);
        drawHoverBlock(*b, painter);
    }
}

// ---- Tips ---------------------------------------------------------------

void BlockLocation::showToolTip(const Block* b, const QPoint& p)
{
    if (!b) return;
    const QRect r = b->drawingRect();
    const QPoint topLeft = mapToGlobal(r.topLeft()), bottomRight = mapToGlobal(r.bottomRight());
    const QPoint g = mapToGlobal(p);
    const QPoint point(minimum(maximum(g.x(), topLeft.x()), bottomRight.x()),
                       minimum(maximum(g.y(), topLeft.y()), bottomRight.y()));
    const QString& text = b->toolTip();
    if (text.isEmpty()) return;
    if (BalloonTip::initialized()) {
        BalloonTip::show(point, text, this);
        return;
    }
    QToolTip::setFont(font());
    QToolTip::showText(point, text + QStringLiteral(" "), this);
    QToolTip::showText(point, text, this);
}

void BlockLocation::hideToolTip()
{
    if (BalloonTip::initialized()) BalloonTip::hide();
    else QToolTip::showText(QPoint(0, 0), QString(), nullptr);
}

// ---- Drag state ---------------------------------------------------------

void BlockLocation::setHoverBlock(Block* b)
{
    if (!b) {
        m_hoverBlock.reset();
        for (Block* each : m_blocks)
            if (each) each->setHoverBlock(nullptr);
        return;
    }
    if (m_hoverBlock) {
        if (m_hoverBlock->startCell() != b->startCell()) m_hoverBlock->setStartCell(b->startCell());
        if (m_hoverBlock->lastCell() != b->lastCell()) m_hoverBlock->setLastCell(b->lastCell());
        return;
    }
    m_hoverBlock = std::make_unique<Block>(nullptr);
    *m_hoverBlock = *b;
}

void BlockLocation::clearHoverBlock()
{
    resetDragState();
    setHoverBlock(nullptr);
    m_hoverIssued = false;
}

void BlockLocation::blockHoverDrawingInfoFromMouseMoveEvent()
{
    for (Block* b : m_blocks) {
        if (!b || !b->isSelected() || !b->isEnabled() || !b->hoverBlock()) continue;
        const Block* copy = b->hoverBlock();
        b->setHoverDrawingRect(copy->drawingRect());
        b->setHoverStartCell(copy->startCell());
        b->setHoverLastCell(copy->lastCell());
    }
}

// ---- Event routing ------------------------------------------------------

bool BlockLocation::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible() || watched != this || !event) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        if (event->type() == QEvent::MouseButtonPress) return mouseLeftButtonPressEvent(watched, event);
        if (event->type() == QEvent::MouseButtonRelease) return mouseButtonReleaseEvent(watched, event);
        return mouseDoubleClickEvent(watched, event);
    }
    case QEvent::MouseMove:
        mouseMoveEvent(watched, event);
        return true;
    case QEvent::KeyPress:
        return keyPressEvent(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Paint:
        paintBlockLocation();
        return true;
    case QEvent::DragEnter:
        return dragEnterEvent(watched, static_cast<QDragEnterEvent*>(event));
    case QEvent::DragMove:
        return dragMoveEvent(watched, static_cast<QDragMoveEvent*>(event));
    case QEvent::Drop:
        return dropEvent(watched, static_cast<QDropEvent*>(event));
    case QEvent::DragLeave:
        dragLeaveEvent(watched, static_cast<QDragLeaveEvent*>(event));
        return false;
    default:
        return false;
    }
}

bool BlockLocation::mouseDoubleClickEvent(QObject* watched, QEvent* event)
{
    if (watched != this) return false;
    const int index = searchIndexBy(searchBlockBy(event));
    if (index >= 0) emit mouseDoubleClicked(index);
    return true;
}

void BlockLocation::mousePressEvent(QMouseEvent* event) { eventFilter(this, event); }
void BlockLocation::mouseReleaseEvent(QMouseEvent* event) { eventFilter(this, event); }
void BlockLocation::mouseDoubleClickEvent(QMouseEvent* event) { eventFilter(this, event); }
void BlockLocation::mouseMoveEvent(QMouseEvent* event) { eventFilter(this, event); }
void BlockLocation::paintEvent(QPaintEvent* event) { eventFilter(this, event); }
void BlockLocation::dragEnterEvent(QDragEnterEvent* event) { eventFilter(this, event); }
void BlockLocation::dragMoveEvent(QDragMoveEvent* event) { eventFilter(this, event); }
void BlockLocation::dragLeaveEvent(QDragLeaveEvent* event) { eventFilter(this, event); }
void BlockLocation::dropEvent(QDropEvent* event) { eventFilter(this, event); }

void BlockLocation::keyPressEvent(QKeyEvent* event)
{
    if (!eventFilter(this, event)) QFrame::keyPressEvent(event);
}
