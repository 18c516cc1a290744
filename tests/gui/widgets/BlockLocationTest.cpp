// The block grid: cell geometry, free-space search, block creation and
// deletion, selection and painting's choice of the current block.
#include "WaveMapSupport.h"

#include "gui/support/GrabMeasures.h"
#include "gui/support/GuiSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>

using namespace WidgetTest;

TEST(BlockLocationTest, CellRectanglesShareTheirEdges)
{
    WaveMap w;
    EXPECT_EQ(w.map->grid(0, 5).left(), 4);
    EXPECT_EQ(w.map->grid(0, 5).right(), 9);
    EXPECT_EQ(w.map->grid(1, 5).left(), 9);
    EXPECT_EQ(w.map->grid(127, 127).right(), 695);
    EXPECT_EQ(w.map->grid(127, 127).bottom(), 155);
    EXPECT_EQ(w.map->boundingGridRect(), QRect(QPoint(4, 4), QPoint(695, 155)));

    BlockLocation unset; // no range: no cells at all
    unset.resize(700, 160);
    EXPECT_TRUE(unset.grid(0, 0).isNull());
    EXPECT_TRUE(unset.grid(-1, -1).isNull());
    EXPECT_EQ(unset.toBlockCellFrom(QPoint(50, 50)), BlockCell(-1, -1));
}

TEST(BlockLocationTest, PointsMapToCells)
{
    WaveMap w;
    const int y = w.map->grid(0, 60).top();
    EXPECT_EQ(w.map->toBlockCellFrom(QPoint(0, y)), BlockCell(0, 60)); // left of the grid
    EXPECT_EQ(w.map->toBlockCellFrom(QPoint(9, y)), BlockCell(1, 60)); // on a boundary: the right cell
    EXPECT_EQ(w.map->toBlockCellFrom(QPoint(8, y)), BlockCell(0, 60));
    EXPECT_EQ(w.map->toBlockCellFrom(QPoint(699, 159)), BlockCell(127, 127));
    // The same answer as testing every cell in turn.
    for (int x = 0; x < 700; x += 7)
        for (int yy = 0; yy < 160; yy += 5) {
            const BlockCell cell = w.map->toBlockCellFrom(QPoint(x, yy));
            const QRect a = w.map->grid(0, 1), b = w.map->grid(127, 127);
            const int px = std::min(std::max(x, a.left()), b.right() - 1);
            const int py = std::min(std::max(yy, a.top()), b.bottom() - 1);
            const QRect g = w.map->grid(cell);
            EXPECT_TRUE(g.left() <= px && px < g.right() && g.top() <= py && py < g.bottom()) << x << "," << yy;
        }
}

TEST(BlockLocationTest, CreateBlockFindsFreeSpace)
{
    WaveMap w;
    EXPECT_EQ(w.map->createBlock(BlockCell(0, 1)), 0);
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127));
    EXPECT_EQ(w.map->createBlock(BlockCell(0, 1)), 1);
    EXPECT_EQ(w.cellsOf(1), cells(12, 1, 23, 127));

    WaveMap gap;
    gap.add(0, 4);
    gap.add(9, 127);
    const int index = gap.map->createBlock(BlockCell(0, 1));
    ASSERT_EQ(index, 2);
    EXPECT_EQ(gap.cellsOf(2), cells(5, 1, 8, 127));
    // The grid is full now.
    EXPECT_EQ(gap.map->createBlock(BlockCell(0, 1)), -1);
    EXPECT_EQ(gap.map->blockVector().size(), 3);
}

TEST(BlockLocationTest, DeletingKeepsOrClearsTheSelection)
{
    WaveMap w;
    for (int i = 0; i < 3; ++i) w.map->createBlock(BlockCell(0, 1));
    w.map->setSelectedIndex(1);
    EXPECT_TRUE(w.map->deleteBlock(1));
    EXPECT_EQ(w.map->selectedIndex(), -1);
    w.map->setSelectedIndex(1);
    EXPECT_TRUE(w.map->deleteBlock(0)); // before the selected one: the index stays
    EXPECT_EQ(w.map->selectedIndex(), 1);
    EXPECT_FALSE(w.map->deleteBlock(5));
}

TEST(BlockLocationTest, SeveralSelectedBlocksHaveOneCurrent)
{
    WaveMap w;
    for (int i = 0; i < 3; ++i) w.map->createBlock(BlockCell(0, 1));
    QSignalSpy selection(w.map, &BlockLocation::selectionChanged);
    w.map->setSelectedIndex(0);
    w.map->setSelectedIndex(2);
    EXPECT_EQ(w.map->selectedCount(), 2);
    EXPECT_TRUE(w.map->block(0)->isSelected()); // not deselected
    EXPECT_TRUE(w.map->block(0)->isEmpty());
    EXPECT_FALSE(w.map->block(2)->isEmpty()); // the current one
    EXPECT_EQ(selection.count(), 2);

    // Painting with selected blocks and none current makes the first current.
    w.map->block(1)->setSelected(true);
    w.map->clearSelectedIndex(2);
    w.map->block(2)->setSelected(true);
    ASSERT_EQ(w.map->selectedIndex(), -1);
    selection.clear();
    w.map->grab();
    EXPECT_EQ(w.map->selectedIndex(), 0);
    ASSERT_GE(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toInt(), 0);
}

TEST(BlockLocationTest, PropertiesReachOnlyNewBlocks)
{
    WaveMap w;
    w.map->createBlock(BlockCell(0, 1));
    w.map->setDefaultNormalBlockPenColor(Qt::red);
    EXPECT_TRUE(w.map->setProperty("defaultEdgeLeftVisible", false));
    w.map->createBlock(BlockCell(0, 1));
    EXPECT_NE(w.map->block(0)->normalBlockPen().color(), QColor(Qt::red));
    EXPECT_EQ(w.map->block(1)->normalBlockPen().color(), QColor(Qt::red));
    EXPECT_TRUE(w.map->block(0)->isEdgeLeftVisible());
    EXPECT_FALSE(w.map->block(1)->isEdgeLeftVisible());
}

TEST(BlockLocationTest, BlocksAreDrawnInTheirStatePens)
{
    WaveMap w;
    w.map->setStyleSheet(QStringLiteral("WaveBlockLocation { background: white; }"));
    w.map->setDefaultNormalBlockPenBrush(QBrush(Qt::green));
    w.map->setDefaultSelectionBlockPenBrush(QBrush(Qt::blue));
    w.add(0, 11);
    w.add(20, 31);
    w.map->setSelectedIndex(1);
    const QImage shot = w.map->grab().toImage();
    EXPECT_EQ(shot.pixelColor(w.centreOf(0)), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(w.centreOf(1)), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(QPoint(w.columnX(50), 80)), QColor(Qt::white));
}

namespace {

// Pixels in which two grabs differ: all of them, and those in the outer
// `ring` pixels of the left edge, far from any block of the test.
struct Differences {
    int all = 0;
    int leftEdge = 0;
};

Differences differencesOf(const QImage &a, const QImage &b, int ring)
{
    Differences d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++d.all;
                d.leftEdge += x < ring ? 1 : 0;
            }
    return d;
}

} // namespace

// The keyboard's place: with the focus the grid is framed in its margins,
// which it is not without; selecting a block changes the block and its
// handles only, never the grid's edge far from it, so the two are told
// apart.
TEST(BlockLocationTest, TheFocusIsDrawnRoundTheGridApartFromTheSelection)
{
    WaveMap w;
    w.add(48, 59);
    // Another stop of the window holds the keyboard first.
    QPushButton other(&w.window);
    other.setGeometry(0, 170, 40, 20);
    w.window.resize(700, 200);
    other.show();
    w.window.activateWindow();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return w.window.isActiveWindow(); }));
    other.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return other.hasFocus(); }));
    const QImage plain = GuiTest::grabOf(*w.map);
    w.map->setSelectedBlock(*w.map->block(0), true);
    const QImage selected = GuiTest::grabOf(*w.map);
    w.map->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return w.map->hasFocus(); }));
    const QImage focused = GuiTest::grabOf(*w.map);

    const int ring = 3; // inside the grid's 4-pixel margins
    const Differences focus = differencesOf(selected, focused, ring);
    EXPECT_GT(focus.leftEdge, w.map->height() / 2) << "the frame runs down the grid's left edge";
    const Differences selection = differencesOf(plain, selected, ring);
    EXPECT_GT(selection.all, 0) << "a selected block is drawn apart";
    EXPECT_EQ(selection.leftEdge, 0) << "the selection draws nothing at the grid's edge far from the block";
}
