// Blocks of grid cells: limits, signals, state pens, copies and the pens of
// the block grid.
#include "gui/widgets/Block.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

namespace {

struct Spies
{
    explicit Spies(Block& b)
        : block(&b, qOverload<const Block&>(&Block::valueChanged)),
          cells(&b, qOverload<const BlockCells&>(&Block::valueChanged)),
          state(&b, &Block::stateChanged)
    {
    }
    QSignalSpy block, cells, state;
};

} // namespace

TEST(BlockTest, CellsStayInsideTheirLimits)
{
    Block b(BlockCells(BlockCell(0, 1), BlockCell(11, 127)), nullptr);
    b.setMinimumCell(0, 1);
    b.setMaximumCell(127, 127);
    Spies spies(b);
    b.setStartCol(200);
    EXPECT_EQ(b.startCol(), 127);
    EXPECT_EQ(spies.block.count(), 1);
    ASSERT_EQ(spies.cells.count(), 1);
    EXPECT_EQ(spies.cells.at(0).at(0).value<BlockCells>(), BlockCells(BlockCell(127, 1), BlockCell(11, 127)));
    b.setStartCol(200); // the request still differs from the stored 127
    EXPECT_EQ(spies.block.count(), 2);

    b.setMaximumCol(10); // moves the last column (11) down to 10
    EXPECT_EQ(b.lastCol(), 10);
    EXPECT_EQ(b.startCol(), 10);
    EXPECT_EQ(spies.block.count(), 3);
    b.setMaximumCol(10);
    EXPECT_EQ(spies.block.count(), 3);

    Block free(BlockCells(BlockCell(3, 3), BlockCell(4, 4)), nullptr);
    free.setMinimumCol(0); // only one column limit: columns are not limited
    free.setLastCol(500);
    EXPECT_EQ(free.lastCol(), 500);
}

TEST(BlockTest, StateFlagsAndPens)
{
    QWidget owner;
    Block b(&owner);
    Spies spies(b);
    b.setVisible(true);
    EXPECT_EQ(spies.state.count(), 0);

    BlockPen normal{QPen(Qt::gray)}, selection{QPen(Qt::blue)}, selectionMoving{QPen(Qt::cyan)};
    BlockPen withData{QPen(Qt::green)}, withDataSelection{QPen(Qt::red)}, withDataSelectionMoving{QPen(Qt::magenta)};
    b.setNormalBlockPen(normal);
    b.setSelectionBlockPen(selection);
    b.setSelectionMovingBlockPen(selectionMoving);
    b.setWithDataBlockPen(withData);
    b.setWithDataSelectionBlockPen(withDataSelection);
    b.setWithDataSelectionMovingBlockPen(withDataSelectionMoving);
    struct Case { bool empty, selected, moving; const BlockPen* pen; };
    const Case cases[] = {
        {true, true, true, &selectionMoving},  {true, true, false, &selection},
        {true, false, false, &normal},         {false, true, true, &withDataSelectionMoving},
        {false, true, false, &withDataSelection}, {false, false, false, &withData},
        {true, false, true, &normal},          {false, false, true, &normal},
    };
    for (const Case& c : cases) {
        b.setEmpty(c.empty);
        b.setSelected(c.selected);
        b.setMoving(c.moving);
        EXPECT_EQ(b.blockPen(), *c.pen) << c.empty << c.selected << c.moving;
    }
}

TEST(BlockTest, AssignmentAnnouncesOnlyWhatChanges)
{
    Block source(BlockCells(BlockCell(1, 1), BlockCell(2, 2)), nullptr);
    Block target(BlockCells(BlockCell(1, 1), BlockCell(2, 2)), nullptr);
    source.setSelected(true);
    Spies spies(target);
    target = source;
    EXPECT_EQ(spies.state.count(), 1);
    EXPECT_EQ(spies.block.count(), 0);
    EXPECT_TRUE(target.isSelected());
    target = source;
    EXPECT_EQ(spies.state.count(), 1);
    EXPECT_EQ(target, source);
}

TEST(BlockTest, HoverCopyFollowsOnlyTheCells)
{
    Block b(BlockCells(BlockCell(0, 1), BlockCell(11, 127)), nullptr);
    b.setNormalBlockPen(BlockPen(QPen(Qt::red)));
    b.setHoverBlock(&b);
    ASSERT_NE(b.hoverBlock(), nullptr);
    EXPECT_EQ(b.hoverBlock()->normalBlockPen().color(), QColor(Qt::red));
    b.setNormalBlockPen(BlockPen(QPen(Qt::blue)));
    b.setStartCol(5);
    b.setHoverBlock(&b);
    EXPECT_EQ(b.hoverBlock()->startCol(), 5);
    EXPECT_EQ(b.hoverBlock()->normalBlockPen().color(), QColor(Qt::red));
    b.setHoverBlock(nullptr);
    EXPECT_EQ(b.hoverBlock(), nullptr);
}

TEST(BlockTest, ShaperPensWithImagesNeverCompareEqual)
{
    QPixmap image(8, 8);
    ShaperPen a, b;
    a.setShaperSize(QSize(8, 8));
    b.setShaperSize(QSize(8, 8));
    EXPECT_TRUE(a == b);
    a.setPixmap(image);
    b.setPixmap(image);
    EXPECT_TRUE(a != b);

    Block block(nullptr);
    block.setAngleShaperPen(a);
    block.setAngleShaperPen(a); // always unequal: assigned again, a fresh copy
    EXPECT_NE(block.angleShaperPen().pixmap(), nullptr);
    EXPECT_NE(block.angleShaperPen().pixmap(), a.pixmap());
    ShaperPen none;
    a = none;
    EXPECT_EQ(a.pixmap(), nullptr);
    EXPECT_EQ(a.shaperSize(), QSize(-1, -1));
}
