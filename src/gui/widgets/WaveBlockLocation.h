// The block grid of the voice editor's wave map: only the given column and
// row lines are drawn, plus filled grid regions.
#pragma once

#include "BlockLocation.h"

#include <QVector>

// One filled region of grid cells.
class WaveBlockGridCells
{
public:
    WaveBlockGridCells() = default;
    explicit WaveBlockGridCells(const BlockCells& cells) : m_cells(cells) {}
    WaveBlockGridCells(const BlockCells& cells, const GridPen& pen) : m_cells(cells), m_pen(pen) {}
    virtual ~WaveBlockGridCells() = default;

    const BlockCells& cells() const { return m_cells; }
    void setCells(const BlockCells& cells) { m_cells = cells; }
    GridPen& pen() { return m_pen; }
    const GridPen& pen() const { return m_pen; }

private:
    BlockCells m_cells{BlockCell(-1, -1), BlockCell(-1, -1)};
    GridPen m_pen;
};

class WaveBlockLocation : public BlockLocation
{
    Q_OBJECT
    Q_PROPERTY(bool gridDrawing READ isGridDrawing WRITE setGridDrawing)
    Q_PROPERTY(int gridPenWidth READ gridPenWidth WRITE setGridPenWidth)
    Q_PROPERTY(QColor gridPenColor READ gridPenColor WRITE setGridPenColor)
    Q_PROPERTY(Qt::PenStyle gridPenStyle READ gridPenStyle WRITE setGridPenStyle)
    Q_PROPERTY(Qt::PenCapStyle gridPenCapStyle READ gridPenCapStyle WRITE setGridPenCapStyle)
    Q_PROPERTY(Qt::PenJoinStyle gridPenJoinStyle READ gridPenJoinStyle WRITE setGridPenJoinStyle)
    Q_PROPERTY(QBrush gridPenBrush READ gridPenBrush WRITE setGridPenBrush)
public:
    explicit WaveBlockLocation(QWidget* parent = nullptr);
    ~WaveBlockLocation() override;

    int createWaveBlockGridCells();
    int createWaveBlockGridCells(const BlockCells& cells);
    int createWaveBlockGridCells(const BlockCells& cells, const GridPen& pen);
    bool deleteWaveBlockGridCells(int index);
    WaveBlockGridCells* waveBlockGridCells(int index) const;
    const QVector<WaveBlockGridCells*>& gridCellsVector() const { return m_regions; }
    const QVector<int>& gridColVector() const { return m_cols; }
    const QVector<int>& gridRowVector() const { return m_rows; }
    int addWaveBlockGridCol(int col);
    bool removeWaveBlockGridCol(int index);
    int addWaveBlockGridRow(int row);
    bool removeWaveBlockGridRow(int index);
    void initialize() { m_initialized = true; }

    bool drawGrid(QPainter& painter, bool draw) override;

private:
    QVector<WaveBlockGridCells*> m_regions;
    QVector<int> m_cols;
    QVector<int> m_rows;
    bool m_initialized = true;
};
