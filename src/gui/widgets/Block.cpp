#include "Block.h"

#include <QWidget>

using CustomWidgetsCommon::maximum;
using CustomWidgetsCommon::minimum;

// ---- ShaperPen ----------------------------------------------------------

ShaperPen::ShaperPen(const ShaperPen& other) : SimplePen(other), m_size(other.m_size), m_image(other.m_image) {}

ShaperPen& ShaperPen::operator=(const ShaperPen& other)
{
    if (this == &other) return *this;
    SimplePen::operator=(other);
    m_size = other.m_size;
    m_image.copyFrom(other.m_image);
    return *this;
}

bool ShaperPen::operator==(const ShaperPen& other) const
{
    return equalsSimple(other) && m_size == other.m_size && m_image.get() == other.m_image.get();
}

// ---- Block --------------------------------------------------------------

Block::Block(QWidget* parent) : QObject(parent), m_parentWidget(parent) {}

Block::Block(const Block& other, QWidget* parent) : QObject(parent), m_parentWidget(parent)
{
    *this = other;
    m_initialized = true;
}

Block::Block(const BlockCells& cells, QWidget* parent)
    : QObject(parent), m_parentWidget(parent), m_start(cells.first), m_last(cells.second), m_initialized(true)
{
}

Block::Block(const BlockCell& start, const BlockCell& last, QWidget* parent)
    : QObject(parent), m_parentWidget(parent), m_start(start), m_last(last), m_initialized(true)
{
}

Block::Block(int startCol, int startRow, int lastCol, int lastRow, QWidget* parent)
    : Block(BlockCell(startCol, startRow), BlockCell(lastCol, lastRow), parent)
{
}

Block::~Block() = default;

void Block::parentUpdate()
{
    if (m_parentWidget) m_parentWidget->update();
}

void Block::setState(bool& flag, bool value)
{
    if (flag == value) return;
    flag = value;
    emit stateChanged(*this);
    parentUpdate();
}

void Block::setVisible(bool visible) { setState(m_visible, visible); }
void Block::setEnabled(bool enabled) { setState(m_enabled, enabled); }
void Block::setEmpty(bool empty) { setState(m_empty, empty); }
void Block::setSelected(bool selected) { setState(m_selected, selected); }
void Block::setShaped(bool shaped) { setState(m_shaped, shaped); }
void Block::setMoving(bool moving) { setState(m_moving, moving); }

BlockCell Block::limited(const BlockCell& cell) const
{
    BlockCell result = cell;
    if (m_minimum.first != -1 && m_maximum.first != -1)
        result.first = minimum(maximum(cell.first, m_minimum.first), m_maximum.first);
    if (m_minimum.second != -1 && m_maximum.second != -1)
        result.second = minimum(maximum(cell.second, m_minimum.second), m_maximum.second);
    return result;
}

void Block::setValueCells(const BlockCell& start, const BlockCell& last)
{
    if (start == m_start && last == m_last) return;
    m_start = limited(start);
    m_last = limited(last);
    emit valueChanged(*this);
    emit valueChanged(BlockCells(m_start, m_last));
    parentUpdate();
}

void Block::setStartCell(const BlockCell& cell)
{
    if (cell != m_start) setValueCells(cell, m_last);
}

void Block::setLastCell(const BlockCell& cell)
{
    if (cell != m_last) setValueCells(m_start, cell);
}

void Block::applyLimits()
{
    const BlockCell start = limited(m_start), last = limited(m_last);
    if (start == m_start && last == m_last) return;
    setValueCells(start, last);
}

void Block::setMinimumCell(const BlockCell& cell)
{
    if (cell == m_minimum) return;
    m_minimum = cell;
    applyLimits();
}

void Block::setMaximumCell(const BlockCell& cell)
{
    if (cell == m_maximum) return;
    m_maximum = cell;
    applyLimits();
}

const BlockPen& Block::blockPen() const
{
    const bool movingOrShaped = m_moving || m_shaped;
    if (!m_selected) return movingOrShaped || m_empty ? m_normalPen : m_withDataPen;
    if (m_empty) return movingOrShaped ? m_selectionMovingPen : m_selectionPen;
    return movingOrShaped ? m_withDataSelectionMovingPen : m_withDataSelectionPen;
}

void Block::setHoverBlock(const Block* block)
{
    if (!block) {
        m_hoverBlock.reset();
        return;
    }
    if (!m_hoverBlock) {
        m_hoverBlock = std::make_unique<Block>(nullptr);
        *m_hoverBlock = *block;
        return;
    }
    if (m_hoverBlock->startCell() != block->startCell()) m_hoverBlock->setStartCell(block->startCell());
    if (m_hoverBlock->lastCell() != block->lastCell()) m_hoverBlock->setLastCell(block->lastCell());
}

Block& Block::operator=(const Block& o)
{
    if (this == &o) return *this;
    if (m_identification != o.m_identification) m_identification = o.m_identification;
    setVisible(o.m_visible);
    setEnabled(o.m_enabled);
    setEmpty(o.m_empty);
    setSelected(o.m_selected);
    setShaped(o.m_shaped);
    setMoving(o.m_moving);
    m_angleLeftTop = o.m_angleLeftTop;
    m_angleRightTop = o.m_angleRightTop;
    m_angleLeftBottom = o.m_angleLeftBottom;
    m_angleRightBottom = o.m_angleRightBottom;
    m_edgeLeft = o.m_edgeLeft;
    m_edgeTop = o.m_edgeTop;
    m_edgeRight = o.m_edgeRight;
    m_edgeBottom = o.m_edgeBottom;
    setToolTip(o.m_toolTip);
    setDrawingRect(o.m_drawingRect);
    if (o.m_start != m_start) setValueCells(o.m_start, m_last);
    if (o.m_last != m_last) setValueCells(m_start, o.m_last);
    setMinimumCell(o.m_minimum);
    setMaximumCell(o.m_maximum);
    setNormalBlockPen(o.m_normalPen);
    setSelectionBlockPen(o.m_selectionPen);
    setSelectionMovingBlockPen(o.m_selectionMovingPen);
    setWithDataBlockPen(o.m_withDataPen);
    setWithDataSelectionBlockPen(o.m_withDataSelectionPen);
    setWithDataSelectionMovingBlockPen(o.m_withDataSelectionMovingPen);
    setAngleShaperPen(o.m_anglePen);
    setEdgeShaperPen(o.m_edgePen);
    return *this;
}

bool Block::operator==(const Block& o) const
{
    return m_identification == o.m_identification && m_visible == o.m_visible && m_enabled == o.m_enabled
        && m_empty == o.m_empty && m_selected == o.m_selected && m_shaped == o.m_shaped && m_moving == o.m_moving
        && m_angleLeftTop == o.m_angleLeftTop && m_angleRightTop == o.m_angleRightTop
        && m_angleLeftBottom == o.m_angleLeftBottom && m_angleRightBottom == o.m_angleRightBottom
        && m_edgeLeft == o.m_edgeLeft && m_edgeTop == o.m_edgeTop && m_edgeRight == o.m_edgeRight
        && m_edgeBottom == o.m_edgeBottom && m_toolTip == o.m_toolTip && m_drawingRect == o.m_drawingRect
        && m_start == o.m_start && m_last == o.m_last && m_minimum == o.m_minimum && m_maximum == o.m_maximum
        && m_normalPen == o.m_normalPen && m_selectionPen == o.m_selectionPen
        && m_selectionMovingPen == o.m_selectionMovingPen && m_withDataPen == o.m_withDataPen
        && m_withDataSelectionPen == o.m_withDataSelectionPen
        && m_withDataSelectionMovingPen == o.m_withDataSelectionMovingPen && m_anglePen == o.m_anglePen
        && m_edgePen == o.m_edgePen && m_hoverDrawingRect == o.m_hoverDrawingRect
        && m_initialized == o.m_initialized;
}
