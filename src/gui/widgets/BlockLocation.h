// A grid of cells holding non-overlapping blocks that the user selects,
// moves and resizes with the mouse and the arrow keys, and onto which files
// are dropped.
#pragma once

#include "Block.h"

#include <QCursor>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QUrl>
#include <QVector>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QPainter;

using QUrlList = QList<QUrl>;

class BlockLocation : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int topMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(int leftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(int rightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(int bottomMargin READ bottomMargin WRITE setBottomMargin)
    Q_PROPERTY(bool gridDrawing READ isGridDrawing WRITE setGridDrawing)
    Q_PROPERTY(int gridPenWidth READ gridPenWidth WRITE setGridPenWidth)
    Q_PROPERTY(QColor gridPenColor READ gridPenColor WRITE setGridPenColor)
    Q_PROPERTY(Qt::PenStyle gridPenStyle READ gridPenStyle WRITE setGridPenStyle)
    Q_PROPERTY(Qt::PenCapStyle gridPenCapStyle READ gridPenCapStyle WRITE setGridPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle gridPenJoinStyle READ gridPenJoinStyle WRITE setGridPenJoinStyle)
    Q_PROPERTY(QBrush gridPenBrush READ gridPenBrush WRITE setGridPenBrush)
    Q_PROPERTY(int minimumCol READ minimumCol WRITE setMinimumCol)
    Q_PROPERTY(int minimumRow READ minimumRow WRITE setMinimumRow)
    Q_PROPERTY(int maximumCol READ maximumCol WRITE setMaximumCol)
    Q_PROPERTY(int maximumRow READ maximumRow WRITE setMaximumRow)
    Q_PROPERTY(bool singleSelection READ isSingleSelection WRITE setSingleSelection)
    Q_PROPERTY(bool selectionAutoRelease READ isSelectionAutoRelease WRITE setSelectionAutoRelease)
    Q_PROPERTY(QSize defaultBlockSize READ defaultBlockSize WRITE setDefaultBlockSize)
    Q_PROPERTY(int defaultNormalBlockPenWidth READ defaultNormalBlockPenWidth WRITE setDefaultNormalBlockPenWidth)
    Q_PROPERTY(QColor defaultNormalBlockPenColor READ defaultNormalBlockPenColor WRITE setDefaultNormalBlockPenColor)
    Q_PROPERTY(Qt::PenStyle defaultNormalBlockPenStyle READ defaultNormalBlockPenStyle WRITE setDefaultNormalBlockPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultNormalBlockPenCapStyle READ defaultNormalBlockPenCapStyle WRITE setDefaultNormalBlockPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultNormalBlockPenJoinStyle READ defaultNormalBlockPenJoinStyle WRITE setDefaultNormalBlockPenJoinStyle)
    Q_PROPERTY(QBrush defaultNormalBlockPenBrush READ defaultNormalBlockPenBrush WRITE setDefaultNormalBlockPenBrush)
    Q_PROPERTY(int defaultSelectionBlockPenWidth READ defaultSelectionBlockPenWidth WRITE setDefaultSelectionBlockPenWidth)
    Q_PROPERTY(QColor defaultSelectionBlockPenColor READ defaultSelectionBlockPenColor WRITE setDefaultSelectionBlockPenColor)
    Q_PROPERTY(Qt::PenStyle defaultSelectionBlockPenStyle READ defaultSelectionBlockPenStyle WRITE setDefaultSelectionBlockPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultSelectionBlockPenCapStyle READ defaultSelectionBlockPenCapStyle WRITE setDefaultSelectionBlockPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultSelectionBlockPenJoinStyle READ defaultSelectionBlockPenJoinStyle WRITE setDefaultSelectionBlockPenJoinStyle)
    Q_PROPERTY(QBrush defaultSelectionBlockPenBrush READ defaultSelectionBlockPenBrush WRITE setDefaultSelectionBlockPenBrush)
    Q_PROPERTY(int defaultSelectionMovingBlockPenWidth READ defaultSelectionMovingBlockPenWidth WRITE setDefaultSelectionMovingBlockPenWidth)
    Q_PROPERTY(QColor defaultSelectionMovingBlockPenColor READ defaultSelectionMovingBlockPenColor WRITE setDefaultSelectionMovingBlockPenColor)
    Q_PROPERTY(Qt::PenStyle defaultSelectionMovingBlockPenStyle READ defaultSelectionMovingBlockPenStyle WRITE setDefaultSelectionMovingBlockPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultSelectionMovingBlockPenCapStyle READ defaultSelectionMovingBlockPenCapStyle WRITE setDefaultSelectionMovingBlockPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultSelectionMovingBlockPenJoinStyle READ defaultSelectionMovingBlockPenJoinStyle WRITE setDefaultSelectionMovingBlockPenJoinStyle)
    Q_PROPERTY(QBrush defaultSelectionMovingBlockPenBrush READ defaultSelectionMovingBlockPenBrush WRITE setDefaultSelectionMovingBlockPenBrush)
    Q_PROPERTY(int defaultWithDataBlockPenWidth READ defaultWithDataBlockPenWidth WRITE setDefaultWithDataBlockPenWidth)
    Q_PROPERTY(QColor defaultWithDataBlockPenColor READ defaultWithDataBlockPenColor WRITE setDefaultWithDataBlockPenColor)
    Q_PROPERTY(Qt::PenStyle defaultWithDataBlockPenStyle READ defaultWithDataBlockPenStyle WRITE setDefaultWithDataBlockPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultWithDataBlockPenCapStyle READ defaultWithDataBlockPenCapStyle WRITE setDefaultWithDataBlockPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultWithDataBlockPenJoinStyle READ defaultWithDataBlockPenJoinStyle WRITE setDefaultWithDataBlockPenJoinStyle)
    Q_PROPERTY(QBrush defaultWithDataBlockPenBrush READ defaultWithDataBlockPenBrush WRITE setDefaultWithDataBlockPenBrush)
    Q_PROPERTY(int defaultWithDataSelectionBlockPenWidth READ defaultWithDataSelectionBlockPenWidth WRITE setDefaultWithDataSelectionBlockPenWidth)
    Q_PROPERTY(QColor defaultWithDataSelectionBlockPenColor READ defaultWithDataSelectionBlockPenColor WRITE setDefaultWithDataSelectionBlockPenColor)
    Q_PROPERTY(Qt::PenStyle defaultWithDataSelectionBlockPenStyle READ defaultWithDataSelectionBlockPenStyle WRITE setDefaultWithDataSelectionBlockPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultWithDataSelectionBlockPenCapStyle READ defaultWithDataSelectionBlockPenCapStyle WRITE setDefaultWithDataSelectionBlockPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultWithDataSelectionBlockPenJoinStyle READ defaultWithDataSelectionBlockPenJoinStyle WRITE setDefaultWithDataSelectionBlockPenJoinStyle)
    Q_PROPERTY(QBrush defaultWithDataSelectionBlockPenBrush READ defaultWithDataSelectionBlockPenBrush WRITE setDefaultWithDataSelectionBlockPenBrush)
    Q_PROPERTY(int defaultWithDataSelectionMovingBlockPenWidth READ defaultWithDataSelectionMovingBlockPenWidth WRITE setDefaultWithDataSelectionMovingBlockPenWidth)
    Q_PROPERTY(QColor defaultWithDataSelectionMovingBlockPenColor READ defaultWithDataSelectionMovingBlockPenColor WRITE setDefaultWithDataSelectionMovingBlockPenColor)
    Q_PROPERTY(Qt::PenStyle defaultWithDataSelectionMovingBlockPenStyle READ defaultWithDataSelectionMovingBlockPenStyle WRITE setDefaultWithDataSelectionMovingBlockPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultWithDataSelectionMovingBlockPenCapStyle READ defaultWithDataSelectionMovingBlockPenCapStyle WRITE setDefaultWithDataSelectionMovingBlockPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultWithDataSelectionMovingBlockPenJoinStyle READ defaultWithDataSelectionMovingBlockPenJoinStyle WRITE setDefaultWithDataSelectionMovingBlockPenJoinStyle)
    Q_PROPERTY(QBrush defaultWithDataSelectionMovingBlockPenBrush READ defaultWithDataSelectionMovingBlockPenBrush WRITE setDefaultWithDataSelectionMovingBlockPenBrush)
    Q_PROPERTY(int defaultAngleShaperPenWidth READ defaultAngleShaperPenWidth WRITE setDefaultAngleShaperPenWidth)
    Q_PROPERTY(QColor defaultAngleShaperPenColor READ defaultAngleShaperPenColor WRITE setDefaultAngleShaperPenColor)
    Q_PROPERTY(Qt::PenStyle defaultAngleShaperPenStyle READ defaultAngleShaperPenStyle WRITE setDefaultAngleShaperPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultAngleShaperPenCapStyle READ defaultAngleShaperPenCapStyle WRITE setDefaultAngleShaperPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultAngleShaperPenJoinStyle READ defaultAngleShaperPenJoinStyle WRITE setDefaultAngleShaperPenJoinStyle)
    Q_PROPERTY(QBrush defaultAngleShaperPenBrush READ defaultAngleShaperPenBrush WRITE setDefaultAngleShaperPenBrush)
    Q_PROPERTY(int defaultEdgeShaperPenWidth READ defaultEdgeShaperPenWidth WRITE setDefaultEdgeShaperPenWidth)
    Q_PROPERTY(QColor defaultEdgeShaperPenColor READ defaultEdgeShaperPenColor WRITE setDefaultEdgeShaperPenColor)
    Q_PROPERTY(Qt::PenStyle defaultEdgeShaperPenStyle READ defaultEdgeShaperPenStyle WRITE setDefaultEdgeShaperPenStyle)
    Q_PROPERTY(Qt::PenCapStyle defaultEdgeShaperPenCapStyle READ defaultEdgeShaperPenCapStyle WRITE setDefaultEdgeShaperPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle defaultEdgeShaperPenJoinStyle READ defaultEdgeShaperPenJoinStyle WRITE setDefaultEdgeShaperPenJoinStyle)
    Q_PROPERTY(QBrush defaultEdgeShaperPenBrush READ defaultEdgeShaperPenBrush WRITE setDefaultEdgeShaperPenBrush)
    Q_PROPERTY(QSize defaultAngleShaperPenSize READ defaultAngleShaperPenSize WRITE setDefaultAngleShaperPenSize)
    Q_PROPERTY(QPixmap defaultAngleShaperPenPixmap READ defaultAngleShaperPenPixmap WRITE setDefaultAngleShaperPenPixmap)
    Q_PROPERTY(QSize defaultEdgeShaperPenSize READ defaultEdgeShaperPenSize WRITE setDefaultEdgeShaperPenSize)
    Q_PROPERTY(QPixmap defaultEdgeShaperPenPixmap READ defaultEdgeShaperPenPixmap WRITE setDefaultEdgeShaperPenPixmap)
    Q_PROPERTY(bool defaultAngleLeftTopVisible READ defaultAngleLeftTopVisible WRITE setDefaultAngleLeftTopVisible)
    Q_PROPERTY(bool defaultAngleRightTopVisible READ defaultAngleRightTopVisible WRITE setDefaultAngleRightTopVisible)
    Q_PROPERTY(bool defaultAngleLeftBottomVisible READ defaultAngleLeftBottomVisible WRITE setDefaultAngleLeftBottomVisible)
    Q_PROPERTY(bool defaultAngleRightBottomVisible READ defaultAngleRightBottomVisible WRITE setDefaultAngleRightBottomVisible)
    Q_PROPERTY(bool defaultEdgeLeftVisible READ defaultEdgeLeftVisible WRITE setDefaultEdgeLeftVisible)
    Q_PROPERTY(bool defaultEdgeTopVisible READ defaultEdgeTopVisible WRITE setDefaultEdgeTopVisible)
    Q_PROPERTY(bool defaultEdgeRightVisible READ defaultEdgeRightVisible WRITE setDefaultEdgeRightVisible)
    Q_PROPERTY(bool defaultEdgeBottomVisible READ defaultEdgeBottomVisible WRITE setDefaultEdgeBottomVisible)

public:
    static constexpr int BlockLocation_SelectBlockNothing = -1;
    static const QString mimeTypeUrls;

    enum DirectionResize {
        DIRECTION_RESIZE_LEFT_TOP = 0,
        DIRECTION_RESIZE_TOP = 1,
        DIRECTION_RESIZE_RIGHT_TOP = 2,
        DIRECTION_RESIZE_RIGHT = 3,
        DIRECTION_RESIZE_RIGHT_BOTTOM = 4,
        DIRECTION_RESIZE_BOTTOM = 5,
        DIRECTION_RESIZE_LEFT_BOTTOM = 6,
        DIRECTION_RESIZE_LEFT = 7,
        DIRECTION_RESIZE_UNKNOWN = 128
    };
    Q_ENUM(DirectionResize)

    explicit BlockLocation(QWidget* parent = nullptr);
    ~BlockLocation() override;

    // Properties: each setter only stores.
    int topMargin() const { return m_topMargin; }
    void setTopMargin(int v) { m_topMargin = v; }
    int leftMargin() const { return m_leftMargin; }
    void setLeftMargin(int v) { m_leftMargin = v; }
    int rightMargin() const { return m_rightMargin; }
    void setRightMargin(int v) { m_rightMargin = v; }
    int bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(int v) { m_bottomMargin = v; }
    bool isGridDrawing() const { return m_gridDrawing; }
    void setGridDrawing(bool v) { m_gridDrawing = v; }
    int minimumCol() const { return m_minimumCol; }
    void setMinimumCol(int v) { m_minimumCol = v; }
    int minimumRow() const { return m_minimumRow; }
    void setMinimumRow(int v) { m_minimumRow = v; }
    int maximumCol() const { return m_maximumCol; }
    void setMaximumCol(int v) { m_maximumCol = v; }
    int maximumRow() const { return m_maximumRow; }
    void setMaximumRow(int v) { m_maximumRow = v; }
    bool isSingleSelection() const { return m_singleSelection; }
    void setSingleSelection(bool v) { m_singleSelection = v; }
    bool isSelectionAutoRelease() const { return m_selectionAutoRelease; }
    void setSelectionAutoRelease(bool v) { m_selectionAutoRelease = v; }
    QSize defaultBlockSize() const { return m_defaultBlockSize; }
    void setDefaultBlockSize(const QSize& v) { m_defaultBlockSize = v; }
    int gridPenWidth() const { return m_gridPen.width(); }
    void setGridPenWidth(int v) { m_gridPen.setWidth(v); }
    QColor gridPenColor() const { return m_gridPen.color(); }
    void setGridPenColor(const QColor& v) { m_gridPen.setColor(v); }
    Qt::PenStyle gridPenStyle() const { return m_gridPen.style(); }
    void setGridPenStyle(Qt::PenStyle v) { m_gridPen.setStyle(v); }
    Qt::PenCapStyle gridPenCapStyle() const { return m_gridPen.capStyle(); }
    void setGridPenCapStyle(Qt::PenCapStyle v) { m_gridPen.setCapStyle(v); }
    Qt::PenJoinStyle gridPenJoinStyle() const { return m_gridPen.joinStyle(); }
    void setGridPenJoinStyle(Qt::PenJoinStyle v) { m_gridPen.setJoinStyle(v); }
    QBrush gridPenBrush() const { return m_gridPen.brush(); }
    void setGridPenBrush(const QBrush& v) { m_gridPen.setBrush(v); }
    int defaultNormalBlockPenWidth() const { return m_defaultNormal.width(); }
    void setDefaultNormalBlockPenWidth(int v) { m_defaultNormal.setWidth(v); }
    QColor defaultNormalBlockPenColor() const { return m_defaultNormal.color(); }
    void setDefaultNormalBlockPenColor(const QColor& v) { m_defaultNormal.setColor(v); }
    Qt::PenStyle defaultNormalBlockPenStyle() const { return m_defaultNormal.style(); }
    void setDefaultNormalBlockPenStyle(Qt::PenStyle v) { m_defaultNormal.setStyle(v); }
    Qt::PenCapStyle defaultNormalBlockPenCapStyle() const { return m_defaultNormal.capStyle(); }
    void setDefaultNormalBlockPenCapStyle(Qt::PenCapStyle v) { m_defaultNormal.setCapStyle(v); }
    Qt::PenJoinStyle defaultNormalBlockPenJoinStyle() const { return m_defaultNormal.joinStyle(); }
    void setDefaultNormalBlockPenJoinStyle(Qt::PenJoinStyle v) { m_defaultNormal.setJoinStyle(v); }
    QBrush defaultNormalBlockPenBrush() const { return m_defaultNormal.brush(); }
    void setDefaultNormalBlockPenBrush(const QBrush& v) { m_defaultNormal.setBrush(v); }
    int defaultSelectionBlockPenWidth() const { return m_defaultSelection.width(); }
    void setDefaultSelectionBlockPenWidth(int v) { m_defaultSelection.setWidth(v); }
    QColor defaultSelectionBlockPenColor() const { return m_defaultSelection.color(); }
    void setDefaultSelectionBlockPenColor(const QColor& v) { m_defaultSelection.setColor(v); }
    Qt::PenStyle defaultSelectionBlockPenStyle() const { return m_defaultSelection.style(); }
    void setDefaultSelectionBlockPenStyle(Qt::PenStyle v) { m_defaultSelection.setStyle(v); }
    Qt::PenCapStyle defaultSelectionBlockPenCapStyle() const { return m_defaultSelection.capStyle(); }
    void setDefaultSelectionBlockPenCapStyle(Qt::PenCapStyle v) { m_defaultSelection.setCapStyle(v); }
    Qt::PenJoinStyle defaultSelectionBlockPenJoinStyle() const { return m_defaultSelection.joinStyle(); }
    void setDefaultSelectionBlockPenJoinStyle(Qt::PenJoinStyle v) { m_defaultSelection.setJoinStyle(v); }
    QBrush defaultSelectionBlockPenBrush() const { return m_defaultSelection.brush(); }
    void setDefaultSelectionBlockPenBrush(const QBrush& v) { m_defaultSelection.setBrush(v); }
    int defaultSelectionMovingBlockPenWidth() const { return m_defaultSelectionMoving.width(); }
    void setDefaultSelectionMovingBlockPenWidth(int v) { m_defaultSelectionMoving.setWidth(v); }
    QColor defaultSelectionMovingBlockPenColor() const { return m_defaultSelectionMoving.color(); }
    void setDefaultSelectionMovingBlockPenColor(const QColor& v) { m_defaultSelectionMoving.setColor(v); }
    Qt::PenStyle defaultSelectionMovingBlockPenStyle() const { return m_defaultSelectionMoving.style(); }
    void setDefaultSelectionMovingBlockPenStyle(Qt::PenStyle v) { m_defaultSelectionMoving.setStyle(v); }
    Qt::PenCapStyle defaultSelectionMovingBlockPenCapStyle() const { return m_defaultSelectionMoving.capStyle(); }
    void setDefaultSelectionMovingBlockPenCapStyle(Qt::PenCapStyle v) { m_defaultSelectionMoving.setCapStyle(v); }
    Qt::PenJoinStyle defaultSelectionMovingBlockPenJoinStyle() const { return m_defaultSelectionMoving.joinStyle(); }
    void setDefaultSelectionMovingBlockPenJoinStyle(Qt::PenJoinStyle v) { m_defaultSelectionMoving.setJoinStyle(v); }
    QBrush defaultSelectionMovingBlockPenBrush() const { return m_defaultSelectionMoving.brush(); }
    void setDefaultSelectionMovingBlockPenBrush(const QBrush& v) { m_defaultSelectionMoving.setBrush(v); }
    int defaultWithDataBlockPenWidth() const { return m_defaultWithData.width(); }
    void setDefaultWithDataBlockPenWidth(int v) { m_defaultWithData.setWidth(v); }
    QColor defaultWithDataBlockPenColor() const { return m_defaultWithData.color(); }
    void setDefaultWithDataBlockPenColor(const QColor& v) { m_defaultWithData.setColor(v); }
    Qt::PenStyle defaultWithDataBlockPenStyle() const { return m_defaultWithData.style(); }
    void setDefaultWithDataBlockPenStyle(Qt::PenStyle v) { m_defaultWithData.setStyle(v); }
    Qt::PenCapStyle defaultWithDataBlockPenCapStyle() const { return m_defaultWithData.capStyle(); }
    void setDefaultWithDataBlockPenCapStyle(Qt::PenCapStyle v) { m_defaultWithData.setCapStyle(v); }
    Qt::PenJoinStyle defaultWithDataBlockPenJoinStyle() const { return m_defaultWithData.joinStyle(); }
    void setDefaultWithDataBlockPenJoinStyle(Qt::PenJoinStyle v) { m_defaultWithData.setJoinStyle(v); }
    QBrush defaultWithDataBlockPenBrush() const { return m_defaultWithData.brush(); }
    void setDefaultWithDataBlockPenBrush(const QBrush& v) { m_defaultWithData.setBrush(v); }
    int defaultWithDataSelectionBlockPenWidth() const { return m_defaultWithDataSelection.width(); }
    void setDefaultWithDataSelectionBlockPenWidth(int v) { m_defaultWithDataSelection.setWidth(v); }
    QColor defaultWithDataSelectionBlockPenColor() const { return m_defaultWithDataSelection.color(); }
    void setDefaultWithDataSelectionBlockPenColor(const QColor& v) { m_defaultWithDataSelection.setColor(v); }
    Qt::PenStyle defaultWithDataSelectionBlockPenStyle() const { return m_defaultWithDataSelection.style(); }
    void setDefaultWithDataSelectionBlockPenStyle(Qt::PenStyle v) { m_defaultWithDataSelection.setStyle(v); }
    Qt::PenCapStyle defaultWithDataSelectionBlockPenCapStyle() const { return m_defaultWithDataSelection.capStyle(); }
    void setDefaultWithDataSelectionBlockPenCapStyle(Qt::PenCapStyle v) { m_defaultWithDataSelection.setCapStyle(v); }
    Qt::PenJoinStyle defaultWithDataSelectionBlockPenJoinStyle() const { return m_defaultWithDataSelection.joinStyle(); }
    void setDefaultWithDataSelectionBlockPenJoinStyle(Qt::PenJoinStyle v) { m_defaultWithDataSelection.setJoinStyle(v); }
    QBrush defaultWithDataSelectionBlockPenBrush() const { return m_defaultWithDataSelection.brush(); }
    void setDefaultWithDataSelectionBlockPenBrush(const QBrush& v) { m_defaultWithDataSelection.setBrush(v); }
    int defaultWithDataSelectionMovingBlockPenWidth() const { return m_defaultWithDataSelectionMoving.width(); }
    void setDefaultWithDataSelectionMovingBlockPenWidth(int v) { m_defaultWithDataSelectionMoving.setWidth(v); }
    QColor defaultWithDataSelectionMovingBlockPenColor() const { return m_defaultWithDataSelectionMoving.color(); }
    void setDefaultWithDataSelectionMovingBlockPenColor(const QColor& v) { m_defaultWithDataSelectionMoving.setColor(v); }
    Qt::PenStyle defaultWithDataSelectionMovingBlockPenStyle() const { return m_defaultWithDataSelectionMoving.style(); }
    void setDefaultWithDataSelectionMovingBlockPenStyle(Qt::PenStyle v) { m_defaultWithDataSelectionMoving.setStyle(v); }
    Qt::PenCapStyle defaultWithDataSelectionMovingBlockPenCapStyle() const { return m_defaultWithDataSelectionMoving.capStyle(); }
    void setDefaultWithDataSelectionMovingBlockPenCapStyle(Qt::PenCapStyle v) { m_defaultWithDataSelectionMoving.setCapStyle(v); }
    Qt::PenJoinStyle defaultWithDataSelectionMovingBlockPenJoinStyle() const { return m_defaultWithDataSelectionMoving.joinStyle(); }
    void setDefaultWithDataSelectionMovingBlockPenJoinStyle(Qt::PenJoinStyle v) { m_defaultWithDataSelectionMoving.setJoinStyle(v); }
    QBrush defaultWithDataSelectionMovingBlockPenBrush() const { return m_defaultWithDataSelectionMoving.brush(); }
    void setDefaultWithDataSelectionMovingBlockPenBrush(const QBrush& v) { m_defaultWithDataSelectionMoving.setBrush(v); }
    int defaultAngleShaperPenWidth() const { return m_defaultAngle.width(); }
    void setDefaultAngleShaperPenWidth(int v) { m_defaultAngle.setWidth(v); }
    QColor defaultAngleShaperPenColor() const { return m_defaultAngle.color(); }
    void setDefaultAngleShaperPenColor(const QColor& v) { m_defaultAngle.setColor(v); }
    Qt::PenStyle defaultAngleShaperPenStyle() const { return m_defaultAngle.style(); }
    void setDefaultAngleShaperPenStyle(Qt::PenStyle v) { m_defaultAngle.setStyle(v); }
    Qt::PenCapStyle defaultAngleShaperPenCapStyle() const { return m_defaultAngle.capStyle(); }
    void setDefaultAngleShaperPenCapStyle(Qt::PenCapStyle v) { m_defaultAngle.setCapStyle(v); }
    Qt::PenJoinStyle defaultAngleShaperPenJoinStyle() const { return m_defaultAngle.joinStyle(); }
    void setDefaultAngleShaperPenJoinStyle(Qt::PenJoinStyle v) { m_defaultAngle.setJoinStyle(v); }
    QBrush defaultAngleShaperPenBrush() const { return m_defaultAngle.brush(); }
    void setDefaultAngleShaperPenBrush(const QBrush& v) { m_defaultAngle.setBrush(v); }
    int defaultEdgeShaperPenWidth() const { return m_defaultEdge.width(); }
    void setDefaultEdgeShaperPenWidth(int v) { m_defaultEdge.setWidth(v); }
    QColor defaultEdgeShaperPenColor() const { return m_defaultEdge.color(); }
    void setDefaultEdgeShaperPenColor(const QColor& v) { m_defaultEdge.setColor(v); }
    Qt::PenStyle defaultEdgeShaperPenStyle() const { return m_defaultEdge.style(); }
    void setDefaultEdgeShaperPenStyle(Qt::PenStyle v) { m_defaultEdge.setStyle(v); }
    Qt::PenCapStyle defaultEdgeShaperPenCapStyle() const { return m_defaultEdge.capStyle(); }
    void setDefaultEdgeShaperPenCapStyle(Qt::PenCapStyle v) { m_defaultEdge.setCapStyle(v); }
    Qt::PenJoinStyle defaultEdgeShaperPenJoinStyle() const { return m_defaultEdge.joinStyle(); }
    void setDefaultEdgeShaperPenJoinStyle(Qt::PenJoinStyle v) { m_defaultEdge.setJoinStyle(v); }
    QBrush defaultEdgeShaperPenBrush() const { return m_defaultEdge.brush(); }
    void setDefaultEdgeShaperPenBrush(const QBrush& v) { m_defaultEdge.setBrush(v); }
    QSize defaultAngleShaperPenSize() const { return m_defaultAngle.shaperSize(); }
    void setDefaultAngleShaperPenSize(const QSize& v) { m_defaultAngle.setShaperSize(v); }
    QPixmap defaultAngleShaperPenPixmap() const { return m_defaultAngle.pixmap() ? *m_defaultAngle.pixmap() : QPixmap(); }
    void setDefaultAngleShaperPenPixmap(const QPixmap& v) { m_defaultAngle.setPixmap(v); }
    QSize defaultEdgeShaperPenSize() const { return m_defaultEdge.shaperSize(); }
    void setDefaultEdgeShaperPenSize(const QSize& v) { m_defaultEdge.setShaperSize(v); }
    QPixmap defaultEdgeShaperPenPixmap() const { return m_defaultEdge.pixmap() ? *m_defaultEdge.pixmap() : QPixmap(); }
    void setDefaultEdgeShaperPenPixmap(const QPixmap& v) { m_defaultEdge.setPixmap(v); }
    bool defaultAngleLeftTopVisible() const { return m_defaultHandles[0]; }
    void setDefaultAngleLeftTopVisible(bool v) { m_defaultHandles[0] = v; }
    bool defaultAngleRightTopVisible() const { return m_defaultHandles[1]; }
    void setDefaultAngleRightTopVisible(bool v) { m_defaultHandles[1] = v; }
    bool defaultAngleLeftBottomVisible() const { return m_defaultHandles[2]; }
    void setDefaultAngleLeftBottomVisible(bool v) { m_defaultHandles[2] = v; }
    bool defaultAngleRightBottomVisible() const { return m_defaultHandles[3]; }
    void setDefaultAngleRightBottomVisible(bool v) { m_defaultHandles[3] = v; }
    bool defaultEdgeLeftVisible() const { return m_defaultHandles[4]; }
    void setDefaultEdgeLeftVisible(bool v) { m_defaultHandles[4] = v; }
    bool defaultEdgeTopVisible() const { return m_defaultHandles[5]; }
    void setDefaultEdgeTopVisible(bool v) { m_defaultHandles[5] = v; }
    bool defaultEdgeRightVisible() const { return m_defaultHandles[6]; }
    void setDefaultEdgeRightVisible(bool v) { m_defaultHandles[6] = v; }
    bool defaultEdgeBottomVisible() const { return m_defaultHandles[7]; }
    void setDefaultEdgeBottomVisible(bool v) { m_defaultHandles[7] = v; }

    const GridPen& gridPen() const { return m_gridPen; }
    void setGridPen(const GridPen& pen) { if (m_gridPen != pen) m_gridPen = pen; }
    const BlockPen& defaultNormalBlockPen() const { return m_defaultNormal; }
    void setDefaultNormalBlockPen(const BlockPen& pen) { if (m_defaultNormal != pen) m_defaultNormal = pen; }
    const BlockPen& defaultSelectionBlockPen() const { return m_defaultSelection; }
    void setDefaultSelectionBlockPen(const BlockPen& pen) { if (m_defaultSelection != pen) m_defaultSelection = pen; }
    const BlockPen& defaultSelectionMovingBlockPen() const { return m_defaultSelectionMoving; }
    void setDefaultSelectionMovingBlockPen(const BlockPen& pen) { if (m_defaultSelectionMoving != pen) m_defaultSelectionMoving = pen; }
    const BlockPen& defaultWithDataBlockPen() const { return m_defaultWithData; }
    void setDefaultWithDataBlockPen(const BlockPen& pen) { if (m_defaultWithData != pen) m_defaultWithData = pen; }
    const BlockPen& defaultWithDataSelectionBlockPen() const { return m_defaultWithDataSelection; }
    void setDefaultWithDataSelectionBlockPen(const BlockPen& pen) { if (m_defaultWithDataSelection != pen) m_defaultWithDataSelection = pen; }
    const BlockPen& defaultWithDataSelectionMovingBlockPen() const { return m_defaultWithDataSelectionMoving; }
    void setDefaultWithDataSelectionMovingBlockPen(const BlockPen& pen) { if (m_defaultWithDataSelectionMoving != pen) m_defaultWithDataSelectionMoving = pen; }
    const ShaperPen& defaultAngleShaperPen() const { return m_defaultAngle; }
    void setDefaultAngleShaperPen(const ShaperPen& pen) { if (m_defaultAngle != pen) m_defaultAngle = pen; }
    const ShaperPen& defaultEdgeShaperPen() const { return m_defaultEdge; }
    void setDefaultEdgeShaperPen(const ShaperPen& pen) { if (m_defaultEdge != pen) m_defaultEdge = pen; }

    // Blocks.
    int createBlock();
    int createBlock(const BlockCells& cells);
    int createBlock(const BlockCell& start);
    void initializeBlock(Block& block);
    Block* block(int index) const;
    const QVector<Block*>& blockVector() const { return m_blocks; }
    void setBlockVector(const QVector<Block*>& blocks);
    const QVector<QPoint>& pointVector() const { return m_points; }
    void setPointVector(const QVector<QPoint>& points) { m_points = points; }
    int searchIndexBy(const Block* block) const { return searchIndexBy(m_blocks, block); }
    static int searchIndexBy(const QVector<Block*>& blocks, const Block* block);
    bool deleteBlock(int index);
    void deleteAllBlock();
    bool emptyBlock(int index) const;
    BlockCells searchFreeSpaceOfBlock(const Block* block, const BlockCells& cells) const;
    BlockCells searchFreeSpaceOfBlock(const Block* block, const BlockCell& start) const;
    BlockCells searchFreeSpaceOfBlock(const Block* block) const;
    bool isFreeSpaceCell(const Block* block, const BlockCell& cell) const;

    // Selection.
    int selectedIndex() const { return m_selectedIndex; }
    int selectedCount() const;
    void setSelectedBlock(const Block& block, bool select);
    void clearSelectedBlock();
    void setSelecedAllBlock();
    void clearSelecedAllBlock();
    int shapedIndex() const { return m_shapedIndex; }
    void setShapedIndex(int index);
    void setShapedBlock(const Block& block);
    int movedIndex() const { return m_movedIndex; }
    void setMovedIndex(int index);
    void setMovedBlock(const Block& block);

    // Geometry.
    QRect grid(int col, int row) const;
    QRect grid(const BlockCell& cell) const { return grid(cell.first, cell.second); }
    QRect boundingGridRect() const;
    BlockCell toBlockCellFrom(const QPoint& point) const;
    bool isGridAreaFromLocal(const QPoint& point) const;
    bool isGridAreaFromGlobal(const QPoint& point) const { return isGridAreaFromLocal(mapFromGlobal(point)); }
    bool isGridAreaConsideringMarginFromLocal(const QPoint& point) const;
    bool isGridAreaConsideringMarginFromGlobal(const QPoint& point) const
    {
        return isGridAreaConsideringMarginFromLocal(mapFromGlobal(point));
    }
    static bool isEffectiveBlockCell(const BlockCell& start, const BlockCell& last);
    bool isEffectiveBlockRect(const QRect& rect) const;
    Block* searchBlockBy(QEvent* event) const;
    // The rectangle a block of these cells is drawn in.
    QRect cellsRect(const BlockCell& start, const BlockCell& last) const;

    // Drawing.
    void paintBlockLocation();
    virtual bool drawGrid(QPainter& painter, bool draw);
    void drawBlocks(QPainter& painter);
    bool drawBlock(Block& block, QPainter& painter, bool paint);
    void drawAngleShape(Block& block, QPainter& painter);
    void drawEdgeShape(Block& block, QPainter& painter);
    void drawHoverBlock(QPainter& painter);
    void drawHoverBlock(Block& block, QPainter& painter);
    void drawHoverBlocks(QPainter& painter);
    // The keyboard focus, a frame round the grid while it has it.
    void drawFocus(QPainter& painter);

    // Tips.
    void showToolTip(const Block* block, const QPoint& point);
    static void hideToolTip();

    // Drag state.
    Block* hoverBlock() const { return m_hoverBlock.get(); }
    void setHoverBlock(Block* block);
    void clearHoverBlock();
    QPoint hoverBeginPoint() const { return m_hoverBeginPoint; }
    void setHoverBeginPoint(const QPoint& p) { m_hoverBeginPoint = p; }
    QPoint hoverPoint() const { return m_hoverPoint; }
    void setHoverPoint(const QPoint& p) { m_hoverPoint = p; }
    QPoint hoverSuccessPoint() const { return m_hoverSuccessPoint; }
    void setHoverSuccessPoint(const QPoint& p) { m_hoverSuccessPoint = p; }
    BlockCell hoverStartCell() const { return m_hoverStart; }
    void setHoverStartCell(const BlockCell& c) { m_hoverStart = c; }
    BlockCell hoverLastCell() const { return m_hoverLast; }
    void setHoverLastCell(const BlockCell& c) { m_hoverLast = c; }
    Block* currentBlockCandidate() const { return m_candidate; }
    void setCurrentBlockCandidate(Block* block) { m_candidate = block; }
    DirectionResize directionResize() const { return m_directionResize; }
    void setDirectionResize(DirectionResize d) { m_directionResize = d; }
    bool hoverIssued() const { return m_hoverIssued; }
    void setHoverIssued(bool issued) { m_hoverIssued = issued; }
    bool isDragging() const { return m_dragging; }
    void setDragging() { m_dragging = true; }
    void clearDragging() { m_dragging = false; }
    void blockHoverDrawingInfoFromMouseMoveEvent();
    void initialize() { m_initialized = true; }
    bool initialized() const { return m_initialized; }

    // Mouse selection, moving and resizing.
    bool mouseLeftButtonPressEvent(QObject* watched, QEvent* event);
    bool mouseMoveEvent(QObject* watched, QEvent* event);
    bool mouseButtonReleaseEvent(QObject* watched, QEvent* event);
    bool mouseRightButtonPressEvent(QObject*, QEvent*) { return false; }
    bool mouseDoubleClickEvent(QObject* watched, QEvent* event);
    QCursor searchShaperPoints(QEvent* event);
    QCursor searchShaperPoints(QEvent* event, const Block* block);
    bool moveHoverBlock();
    bool shapeHoverBlock();
    bool isFreeSpaceHover(const Block* dragged, const Block* copy, bool external);
    bool isFreeSpaceHoverBlock() const;
    bool setHoverBlockData(Block* block, const Block* dragged, const Block* copy);
    bool isFreeSpaceHoverBlock(Block* block, const Block* dragged, const Block* copy);
    QRect targetBlockRect(Block* block, const Block* dragged, const Block* copy) const;
    void adjustHoverPoint(const QPoint& point, QEvent* event);
    void revisionOfShapeHoverBlockAt(QMouseEvent* event, int index);
    void revisionOfMoveHoverBlockAt(QMouseEvent* event, int index);
    void restoreCursorFrom(DirectionResize direction);

    // Keyboard moves and file drops.
    bool keyPressEvent(QObject* watched, QKeyEvent* event);
    bool moveBlock(QPainter& painter, Block& block, int key, int step);
    bool resizeBlock(QPainter& painter, Block& block, int key, int step);
    bool isMovableBlock(const Block* block, int columns, int rows) const;
    bool isResizeableBlock(const Block* block, int left, int right, int top, int bottom) const;
    bool dragEnterEvent(QObject* watched, QDragEnterEvent* event);
    bool dragMoveEvent(QObject* watched, QDragMoveEvent* event);
    bool dragLeaveEvent(QObject* watched, QDragLeaveEvent* event);
    bool dropEvent(QObject* watched, QDropEvent* event);
    void adjustDragEeventPosition(QPoint& point, QDropEvent* event);
    void controlDragEeventWithHoverBlock(QPoint& point, QDropEvent* event);
    int createBlockWithDragEvent(const QPoint& point);
    void dragCursor(QDropEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Resizing one of several selected blocks resizes them all, and every
    // selected block shows its handles.
    bool multipleShaping = false;

public slots:
    void setVisibleBlock(int index, bool visible);
    void setEnabledBlock(int index, bool enabled);
    void setEmptyBlock(int index, bool empty);
    void setVisibleAllBlock(bool visible);
    void setEnabledAllBlock(bool enabled);
    void setEmptyAllBlock(bool empty);
    void setSelectedIndex(int index);
    void clearSelectedIndex();
    void clearSelectedIndex(int index);

signals:
    void blockChanged(int index);
    void selectionChanged(int index);
    void hoverChanged(Block& block);
    void receivedUrlMimeData(const QUrlList& urls);
    void mouseDoubleClicked(int index);
    void queryDragEnterEvent(QDragEnterEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void resetDragState();
    void layOut(Block& block);
    void rememberPositions();
    // The steps of a left press: a press on an edge begins shaping; one
    // elsewhere selects (one block only, or among several) and, with a
    // block current, begins moving.
    void beginShaping(const QPoint& p);
    void selectOnly(Block* hit);
    void selectAmong(Block* hit, Block* prev, Qt::KeyboardModifiers modifiers);
    void keepCurrentAfterDeselecting(Block* prev, const Block* hit);
    void beginMoving(const QPoint& p);
    Block* current() const { return block(m_selectedIndex); }

    int m_topMargin = 0, m_leftMargin = 0, m_rightMargin = 0, m_bottomMargin = 0;
    bool m_gridDrawing = true;
    GridPen m_gridPen;
    int m_minimumCol = -1, m_minimumRow = -1, m_maximumCol = -1, m_maximumRow = -1;
    bool m_singleSelection = true;
    bool m_selectionAutoRelease = true;
    QSize m_defaultBlockSize{10, 10};
    BlockPen m_defaultNormal, m_defaultSelection, m_defaultSelectionMoving;
    BlockPen m_defaultWithData, m_defaultWithDataSelection, m_defaultWithDataSelectionMoving;
    ShaperPen m_defaultAngle, m_defaultEdge;
    bool m_defaultHandles[8] = {true, true, true, true, true, true, true, true};
    QVector<Block*> m_blocks;
    QVector<QPoint> m_points;
    int m_selectedIndex = -1;
    int m_shapedIndex = -1;
    int m_movedIndex = -1;
    DirectionResize m_directionResize = DIRECTION_RESIZE_UNKNOWN;
    QPoint m_hoverBeginPoint, m_hoverPoint, m_hoverSuccessPoint;
    BlockCell m_hoverStart{-1, -1};
    BlockCell m_hoverLast{-1, -1};
    std::unique_ptr<Block> m_hoverBlock;
    bool m_dragging = false;
    bool m_hoverIssued = false;
    Block* m_candidate = nullptr;
    bool m_initialized = false;
};
