#include "WaveBlockLocation.h"

#include <QPainter>
#include <QPainterPath>

WaveBlockLocation::WaveBlockLocation(QWidget* parent) : BlockLocation(parent) {}

WaveBlockLocation::~WaveBlockLocation() { qDeleteAll(m_regions); }

int WaveBlockLocation::createWaveBlockGridCells()
{
    m_regions.append(new WaveBlockGridCells());
    return m_regions.size() - 1;
}

int WaveBlockLocation::createWaveBlockGridCells(const BlockCells& cells)
{
    m_regions.append(new WaveBlockGridCells(cells));
    return m_regions.size() - 1;
}

int WaveBlockLocation::createWaveBlockGridCells(const BlockCells& cells, const GridPen& pen)
{
    m_regions.append(new WaveBlockGridCells(cells, pen));
    return m_regions.size() - 1;
}

bool WaveBlockLocation::deleteWaveBlockGridCells(int index)
{
    if (index < 0 || index >= m_regions.size() || !m_regions.at(index)) return false;
    delete m_regions.takeAt(index);
    return true;
}

WaveBlockGridCells* WaveBlockLocation::waveBlockGridCells(int index) const
{
    return index >= 0 && index < m_regions.size() ? m_regions.at(index) : nullptr;
}

int WaveBlockLocation::addWaveBlockGridCol(int col)
{
    m_cols.append(col);
    return m_cols.indexOf(col);
}

bool WaveBlockLocation::removeWaveBlockGridCol(int index)
{
    // An index outside the list removes nothing.
    if (m_cols.isEmpty()) return false;
    if (index >= 0 && index < m_cols.size()) m_cols.removeAt(index);
    return true;
}

int WaveBlockLocation::addWaveBlockGridRow(int row)
{
    m_rows.append(row);
    return m_rows.indexOf(row);
}

bool WaveBlockLocation::removeWaveBlockGridRow(int index)
{
    if (m_rows.isEmpty()) return false;
    if (index >= 0 && index < m_rows.size()) m_rows.removeAt(index);
    return true;
}

bool WaveBlockLocation::drawGrid(QPainter& painter, bool draw)
{
    if (!draw) return false;
    for (WaveBlockGridCells* region : m_regions) {
        if (!region) continue;
        const QRect rect(grid(region->cells().first).topLeft(), grid(region->cells().second).bottomRight());
        region->pen().setStyle(Qt::NoPen);
        painter.setPen(region->pen().qpen());
        painter.setBrush(region->pen().brush());
        painter.drawRects(&rect, 1);
    }
    QPainterPath path;
    for (int r : m_rows) {
        const int y = grid(minimumCol(), r).top();
        path.moveTo(grid(minimumCol(), r).left(), y);
        path.lineTo(grid(maximumCol(), r).right(), y);
    }
    for (int c : m_cols) {
        const int x = grid(c, minimumRow()).left();
        path.moveTo(x, grid(c, minimumRow()).top());
        path.lineTo(x, grid(c, maximumRow()).bottom());
    }
    const GridPen pen(gridPen());
    painter.setPen(pen.qpen());
    painter.setBrush(pen.brush());
    painter.drawPath(path);
    return true;
}
