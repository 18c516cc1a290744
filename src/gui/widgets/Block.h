// A rectangle of grid cells on a block-location widget, and the pens the
// block grid draws with.
#pragma once

#include "Pens.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <utility>

class QWidget;

using BlockCell = std::pair<int, int>;              // (column, row)
using BlockCells = std::pair<BlockCell, BlockCell>; // (start cell, last cell)

// Grid lines and highlighted grid regions.
class GridPen : public SimplePen
{
public:
    GridPen() = default;
    explicit GridPen(const QPen& pen) : SimplePen(pen) {}
    GridPen(const GridPen& other) = default;
    using SimplePen::operator=;
    GridPen& operator=(const GridPen& other) { SimplePen::operator=(other); return *this; }
};

// The outline pen and fill brush of a block in one state.
class BlockPen : public SimplePen
{
public:
    BlockPen() = default;
    explicit BlockPen(const QPen& pen) : SimplePen(pen) {}
    BlockPen(const BlockPen& other) = default;
    using SimplePen::operator=;
    BlockPen& operator=(const BlockPen& other) { SimplePen::operator=(other); return *this; }
};

// How a resize handle looks: a pen, a handle size and an optional image.
class ShaperPen : public SimplePen
{
public:
    ShaperPen() = default;
    explicit ShaperPen(const QPen& pen) : SimplePen(pen) {}
    ShaperPen(const ShaperPen& other);

    using SimplePen::operator=;
    using SimplePen::operator==;
    using SimplePen::operator!=;
    ShaperPen& operator=(const ShaperPen& other);
    bool operator==(const ShaperPen& other) const;
    bool operator!=(const ShaperPen& other) const { return !(*this == other); }

    const QSize& shaperSize() const { return m_size; }
    void setShaperSize(const QSize& size) { if (size != m_size) m_size = size; }
    const QPixmap* pixmap() const { return m_image.get(); }
    void setPixmap(const QPixmap* pixmap) { m_image.set(pixmap); }
    void setPixmap(const QPixmap& pixmap) { m_image.set(&pixmap); }

private:
    QSize m_size{-1, -1};
    ImagePenHolder m_image;
};

class Block : public QObject
{
    Q_OBJECT
public:
    static constexpr int Block_CellNothing = -1;

    explicit Block(QWidget* parent);
    Block(const Block& other, QWidget* parent);
    Block(const BlockCells& cells, QWidget* parent);
    Block(const BlockCell& start, const BlockCell& last, QWidget* parent);
    Block(int startCol, int startRow, int lastCol, int lastRow, QWidget* parent);
    ~Block() override;

    Block& operator=(const Block& other);
    bool operator==(const Block& other) const;
    bool operator!=(const Block& other) const { return !(*this == other); }

    bool isVisible() const { return m_visible; }
    bool isEnabled() const { return m_enabled; }
    bool isEmpty() const { return m_empty; }
    bool isSelected() const { return m_selected; }
    bool isShaped() const { return m_shaped; }
    bool isMoving() const { return m_moving; }

    bool isAngleLeftTopVisible() const { return m_angleLeftTop; }
    bool isAngleRightTopVisible() const { return m_angleRightTop; }
    bool isAngleLeftBottomVisible() const { return m_angleLeftBottom; }
    bool isAngleRightBottomVisible() const { return m_angleRightBottom; }
    bool isEdgeLeftVisible() const { return m_edgeLeft; }
    bool isEdgeTopVisible() const { return m_edgeTop; }
    bool isEdgeRightVisible() const { return m_edgeRight; }
    bool isEdgeBottomVisible() const { return m_edgeBottom; }
    void setAngleLeftTopVisible(bool v) { m_angleLeftTop = v; }
    void setAngleRightTopVisible(bool v) { m_angleRightTop = v; }
    void setAngleLeftBottomVisible(bool v) { m_angleLeftBottom = v; }
    void setAngleRightBottomVisible(bool v) { m_angleRightBottom = v; }
    void setEdgeLeftVisible(bool v) { m_edgeLeft = v; }
    void setEdgeTopVisible(bool v) { m_edgeTop = v; }
    void setEdgeRightVisible(bool v) { m_edgeRight = v; }
    void setEdgeBottomVisible(bool v) { m_edgeBottom = v; }

    const BlockCell& startCell() const { return m_start; }
    const BlockCell& lastCell() const { return m_last; }
    int startCol() const { return m_start.first; }
    int startRow() const { return m_start.second; }
    int lastCol() const { return m_last.first; }
    int lastRow() const { return m_last.second; }
    void setStartCell(const BlockCell& cell);
    void setStartCell(int col, int row) { setStartCell(BlockCell(col, row)); }
    void setStartCol(int col) { setStartCell(BlockCell(col, m_start.second)); }
    void setStartRow(int row) { setStartCell(BlockCell(m_start.first, row)); }
    void setLastCell(const BlockCell& cell);
    void setLastCell(int col, int row) { setLastCell(BlockCell(col, row)); }
    void setLastCol(int col) { setLastCell(BlockCell(col, m_last.second)); }
    void setLastRow(int row) { setLastCell(BlockCell(m_last.first, row)); }

    const BlockCell& minimumCell() const { return m_minimum; }
    const BlockCell& maximumCell() const { return m_maximum; }
    int minimumCol() const { return m_minimum.first; }
    int minimumRow() const { return m_minimum.second; }
    int maximumCol() const { return m_maximum.first; }
    int maximumRow() const { return m_maximum.second; }
    void setMinimumCell(const BlockCell& cell);
    void setMinimumCell(int col, int row) { setMinimumCell(BlockCell(col, row)); }
    void setMaximumCell(const BlockCell& cell);
    void setMaximumCell(int col, int row) { setMaximumCell(BlockCell(col, row)); }
    void setMinimumCol(int col) { setMinimumCell(BlockCell(col, m_minimum.second)); }
    void setMinimumRow(int row) { setMinimumCell(BlockCell(m_minimum.first, row)); }
    void setMaximumCol(int col) { setMaximumCell(BlockCell(col, m_maximum.second)); }
    void setMaximumRow(int row) { setMaximumCell(BlockCell(m_maximum.first, row)); }

    // The pen of the current state.
    const BlockPen& blockPen() const;
    const BlockPen& normalBlockPen() const { return m_normalPen; }
    const BlockPen& selectionBlockPen() const { return m_selectionPen; }
    const BlockPen& selectionMovingBlockPen() const { return m_selectionMovingPen; }
    const BlockPen& withDataBlockPen() const { return m_withDataPen; }
    const BlockPen& withDataSelectionBlockPen() const { return m_withDataSelectionPen; }
    const BlockPen& withDataSelectionMovingBlockPen() const { return m_withDataSelectionMovingPen; }
    const ShaperPen& angleShaperPen() const { return m_anglePen; }
    const ShaperPen& edgeShaperPen() const { return m_edgePen; }
    void setNormalBlockPen(const BlockPen& pen) { if (m_normalPen != pen) m_normalPen = pen; }
    void setSelectionBlockPen(const BlockPen& pen) { if (m_selectionPen != pen) m_selectionPen = pen; }
    void setSelectionMovingBlockPen(const BlockPen& pen) { if (m_selectionMovingPen != pen) m_selectionMovingPen = pen; }
    void setWithDataBlockPen(const BlockPen& pen) { if (m_withDataPen != pen) m_withDataPen = pen; }
    void setWithDataSelectionBlockPen(const BlockPen& pen) { if (m_withDataSelectionPen != pen) m_withDataSelectionPen = pen; }
    void setWithDataSelectionMovingBlockPen(const BlockPen& pen)
    {
        if (m_withDataSelectionMovingPen != pen) m_withDataSelectionMovingPen = pen;
    }
    void setAngleShaperPen(const ShaperPen& pen) { if (m_anglePen != pen) m_anglePen = pen; }
    void setEdgeShaperPen(const ShaperPen& pen) { if (m_edgePen != pen) m_edgePen = pen; }

    const QString& toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text) { if (text != m_toolTip) m_toolTip = text; }
    const QRect& drawingRect() const { return m_drawingRect; }
    void setDrawingRect(const QRect& rect) { if (rect != m_drawingRect) m_drawingRect = rect; }
    const QRect& hoverDrawingRect() const { return m_hoverDrawingRect; }
    void setHoverDrawingRect(const QRect& rect) { if (rect != m_hoverDrawingRect) m_hoverDrawingRect = rect; }

    const QPoint& hoverBeginPoint() const { return m_hoverBeginPoint; }
    void setHoverBeginPoint(const QPoint& p) { m_hoverBeginPoint = p; }
    const QPoint& hoverPoint() const { return m_hoverPoint; }
    void setHoverPoint(const QPoint& p) { m_hoverPoint = p; }
    const QPoint& hoverSuccessPoint() const { return m_hoverSuccessPoint; }
    void setHoverSuccessPoint(const QPoint& p) { m_hoverSuccessPoint = p; }
    const BlockCell& hoverStartCell() const { return m_hoverStart; }
    void setHoverStartCell(const BlockCell& c) { m_hoverStart = c; }
    const BlockCell& hoverLastCell() const { return m_hoverLast; }
    void setHoverLastCell(const BlockCell& c) { m_hoverLast = c; }
    Block* hoverBlock() const { return m_hoverBlock.get(); }
    void setHoverBlock(const Block* block);
    bool hoverIssued() const { return m_hoverIssued; }
    void setHoverIssued(bool issued) { m_hoverIssued = issued; }

    int identification() const { return m_identification; }
    void setIdentification(int id) { m_identification = id; }
    QWidget* parentWidget() const { return m_parentWidget; }
    void setParentWidget(QWidget* widget) { m_parentWidget = widget; }
    bool initialized() const { return m_initialized; }
    void initialize() { m_initialized = true; }
    void parentUpdate();

public slots:
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setEmpty(bool empty);
    void setSelected(bool selected);
    void setShaped(bool shaped);
    void setMoving(bool moving);
    void setValueCells(const BlockCells& blockCells) { setValueCells(blockCells.first, blockCells.second); }
    void setValueCells(const BlockCell& startCell, const BlockCell& lastCell);

signals:
    void stateChanged(const Block& block);
    void valueChanged(const Block& block);
    void valueChanged(const BlockCells& blockCells);

private:
    void setState(bool& flag, bool value);
    BlockCell limited(const BlockCell& cell) const;
    void applyLimits();

    QWidget* m_parentWidget = nullptr;
    int m_identification = -1;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_empty = true;
    bool m_selected = false;
    bool m_shaped = false;
    bool m_moving = false;
    bool m_angleLeftTop = true, m_angleRightTop = true, m_angleLeftBottom = true, m_angleRightBottom = true;
    bool m_edgeLeft = true, m_edgeTop = true, m_edgeRight = true, m_edgeBottom = true;
    QString m_toolTip;
    QRect m_drawingRect;
    BlockCell m_start{-1, -1};
    BlockCell m_last{-1, -1};
    BlockCell m_minimum{-1, -1};
    BlockCell m_maximum{-1, -1};
    BlockPen m_normalPen, m_selectionPen, m_selectionMovingPen;
    BlockPen m_withDataPen, m_withDataSelectionPen, m_withDataSelectionMovingPen;
    ShaperPen m_anglePen, m_edgePen;
    QPoint m_hoverBeginPoint, m_hoverPoint, m_hoverSuccessPoint;
    QRect m_hoverDrawingRect;
    BlockCell m_hoverStart{-1, -1};
    BlockCell m_hoverLast{-1, -1};
    std::unique_ptr<Block> m_hoverBlock;
    bool m_hoverIssued = false;
    bool m_initialized = false;
};

Q_DECLARE_METATYPE(BlockCells)
