// The wave map as the voice editor's wave location panel sets it up, shown
// offscreen, with helpers to lay out blocks and find their pixels.
#pragma once

#include "gui/widgets/WaveBlockLocation.h"

#include <QPainter>
#include <QWidget>

namespace WidgetTest {

struct WaveMap
{
    WaveMap()
    {
        window.resize(700, 160);
        map = new WaveBlockLocation(&window);
        map->setObjectName(QStringLiteral("waveLocation"));
        map->setGeometry(0, 0, 700, 160);
        for (int m : {4}) {
            map->setTopMargin(m);
            map->setLeftMargin(m);
            map->setRightMargin(m);
            map->setBottomMargin(m);
        }
        map->setMinimumCol(0);
        map->setMaximumCol(127);
        map->setMinimumRow(1);
        map->setMaximumRow(127);
        map->setDefaultBlockSize(QSize(12, 127));
        map->setSingleSelection(false);
        map->setSelectionAutoRelease(true);
        map->multipleShaping = true;
        map->setDefaultAngleShaperPenSize(QSize(8, 8));
        map->setDefaultEdgeShaperPenSize(QSize(8, 8));
        for (int c = 12; c <= 120; c += 12) map->addWaveBlockGridCol(c);
        window.show();
    }
    // Lays every block out as painting does.
    void layOut()
    {
        QPainter inactive;
        for (Block* b : map->blockVector()) map->drawBlock(*b, inactive, false);
    }
    int add(int startCol, int lastCol, int startRow = 1, int lastRow = 127)
    {
        const int index = map->createBlock(BlockCells(BlockCell(startCol, startRow), BlockCell(lastCol, lastRow)));
        layOut();
        return index;
    }
    QPoint centreOf(int index) const { return map->block(index)->drawingRect().center(); }
    BlockCells cellsOf(int index) const
    {
        const Block* b = map->block(index);
        return BlockCells(b->startCell(), b->lastCell());
    }
    // The left x pixel of a column.
    int columnX(int col) const { return map->grid(col, 1).left(); }

    QWidget window;
    WaveBlockLocation* map = nullptr;
};

inline BlockCells cells(int c0, int r0, int c1, int r1) { return BlockCells(BlockCell(c0, r0), BlockCell(c1, r1)); }

} // namespace WidgetTest
