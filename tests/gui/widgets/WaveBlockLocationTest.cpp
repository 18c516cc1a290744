// The wave map's own grid: column and row lines and filled regions.
#include "WaveMapSupport.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

TEST(WaveBlockLocationTest, LinesAndRegionLists)
{
    WaveBlockLocation map;
    EXPECT_EQ(map.addWaveBlockGridCol(24), 0);
    EXPECT_EQ(map.addWaveBlockGridCol(24), 0);
    EXPECT_EQ(map.gridColVector().size(), 2);
    EXPECT_TRUE(map.removeWaveBlockGridCol(1));
    EXPECT_TRUE(map.removeWaveBlockGridCol(7)); // outside: the list stays intact
    EXPECT_EQ(map.gridColVector().size(), 1);
    EXPECT_FALSE(map.removeWaveBlockGridRow(0));

    EXPECT_EQ(map.createWaveBlockGridCells(cells(0, 1, 11, 127)), 0);
    EXPECT_TRUE(map.deleteWaveBlockGridCells(0));
    EXPECT_FALSE(map.deleteWaveBlockGridCells(0));
    EXPECT_EQ(map.waveBlockGridCells(0), nullptr);
}

TEST(WaveBlockLocationTest, DrawsOnlyTheGivenLinesAndRegionsWithoutOutline)
{
    WaveMap w;
    w.map->setStyleSheet(QStringLiteral("WaveBlockLocation { background: white; }"));
    w.map->setGridPenColor(Qt::black);
    w.map->addWaveBlockGridCol(128); // past the last column: the right end
    GridPen solid{QPen(Qt::red, 3)};
    solid.setBrush(QBrush(Qt::yellow));
    w.map->createWaveBlockGridCells(cells(40, 1, 50, 127), solid);
    const QImage shot = w.map->grab().toImage();
    const int y = 80;
    // Lines are drawn antialiased on pixel edges: grey, not white.
    EXPECT_NE(shot.pixelColor(w.columnX(24), y), QColor(Qt::white)); // an octave line
    EXPECT_EQ(shot.pixelColor(w.columnX(25), y), QColor(Qt::white)); // no line between every column
    EXPECT_NE(shot.pixelColor(w.map->grid(127, 1).right(), y), QColor(Qt::white));
    const QRect region(w.map->grid(40, 1).topLeft(), w.map->grid(50, 127).bottomRight());
    EXPECT_EQ(shot.pixelColor(region.left(), y), QColor(Qt::yellow)); // filled to its edge, no red outline
    EXPECT_EQ(shot.pixelColor(region.center()), QColor(Qt::yellow));
    EXPECT_EQ(w.map->waveBlockGridCells(0)->pen().style(), Qt::NoPen);
}
