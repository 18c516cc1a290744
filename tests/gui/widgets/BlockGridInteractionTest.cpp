// The block grid under the mouse, the keyboard and file drops, on the wave
// map as the voice editor sets it up.
#include "WaveMapSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using namespace WidgetTest;

namespace {

bool sendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

void sendKeyPress(QWidget* w, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

Qt::CursorShape cursorOf(const QWidget* w)
{
    return w->testAttribute(Qt::WA_SetCursor) ? w->cursor().shape() : Qt::BlankCursor;
}

} // namespace

// ---- Mouse ----------------------------------------------------------------

TEST(BlockGridMouseTest, DragLandsAtTheLastFreePosition)
{
    WaveMap w;
    w.add(0, 11);
    w.add(20, 31);
    QSignalSpy changed(w.map, &BlockLocation::blockChanged);
    QSignalSpy hover(w.map, &BlockLocation::hoverChanged);
    const QPoint start = w.centreOf(0);
    press(w.map, start);
    EXPECT_EQ(w.map->movedIndex(), 0);
    EXPECT_EQ(cursorOf(w.map), Qt::SizeAllCursor);

    move(w.map, start + QPoint(27, 0)); // about five columns: free
    ASSERT_NE(w.map->hoverBlock(), nullptr);
    EXPECT_EQ(w.map->hoverBlock()->startCell(), BlockCell(5, 1));
    EXPECT_EQ(cursorOf(w.map), Qt::SizeAllCursor);
    EXPECT_GE(hover.count(), 1);
    move(w.map, start + QPoint(54, 0)); // onto the other block: refused
    EXPECT_EQ(cursorOf(w.map), Qt::ForbiddenCursor);
    EXPECT_TRUE(w.map->hoverIssued());
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127)); // nothing committed yet

    release(w.map, start + QPoint(54, 0));
    EXPECT_EQ(w.cellsOf(0), cells(5, 1, 16, 127));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(w.map->hoverBlock(), nullptr);
    EXPECT_EQ(w.map->movedIndex(), -1);
}

TEST(BlockGridMouseTest, PressAndReleaseWithoutMoveCommitsNothing)
{
    WaveMap w;
    w.add(0, 11);
    QSignalSpy changed(w.map, &BlockLocation::blockChanged);
    press(w.map, w.centreOf(0));
    release(w.map, w.centreOf(0));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(w.map->selectedIndex(), 0);

    press(w.map, w.centreOf(0), Qt::LeftButton, Qt::ShiftModifier); // shift: no drag
    EXPECT_EQ(w.map->movedIndex(), -1);
}

TEST(BlockGridMouseTest, ControlHeldKeepsTheDragOnTheDominantAxis)
{
    WaveMap w;
    w.add(0, 11, 30, 90);
    const QPoint start = w.centreOf(0);
    press(w.map, start);
    move(w.map, start + QPoint(30, 10), Qt::ControlModifier);
    ASSERT_NE(w.map->hoverBlock(), nullptr);
    EXPECT_EQ(w.map->hoverBlock()->startRow(), 30);
    EXPECT_GT(w.map->hoverBlock()->startCol(), 0);
    release(w.map, start + QPoint(30, 10));
    EXPECT_EQ(w.map->block(0)->startRow(), 30);
}

TEST(BlockGridMouseTest, MovingStopsAtTheGridBorder)
{
    WaveMap w;
    w.add(100, 111);
    const QPoint start = w.centreOf(0);
    press(w.map, start);
    move(w.map, start + QPoint(400, 0));
    release(w.map, start + QPoint(400, 0));
    EXPECT_EQ(w.cellsOf(0), cells(116, 1, 127, 127));
}

TEST(BlockGridMouseTest, ResizingByHandles)
{
    WaveMap w;
    w.add(10, 21, 20, 100);
    w.map->setSelectedIndex(0);
    const QRect r = w.map->block(0)->drawingRect();
    // The right edge handle, dragged left past the left edge: one column.
    const QPoint rightHandle(r.right() + 1, r.top() + (r.height()) / 2);
    press(w.map, rightHandle);
    ASSERT_EQ(w.map->shapedIndex(), 0);
    EXPECT_EQ(w.map->directionResize(), BlockLocation::DIRECTION_RESIZE_RIGHT);
    move(w.map, rightHandle - QPoint(200, 0));
    release(w.map, rightHandle - QPoint(200, 0));
    EXPECT_EQ(w.cellsOf(0), cells(10, 20, 10, 100));

    // A corner changes both of its edges.
    w.layOut();
    const QRect r2 = w.map->block(0)->drawingRect();
    const QPoint corner(r2.right() + 1, r2.bottom() + 1);
    press(w.map, corner);
    EXPECT_EQ(w.map->directionResize(), BlockLocation::DIRECTION_RESIZE_RIGHT_BOTTOM);
    move(w.map, corner + QPoint(11, -24));
    release(w.map, corner + QPoint(11, -24));
    EXPECT_GT(w.map->block(0)->lastCol(), 10);
    EXPECT_LT(w.map->block(0)->lastRow(), 100);
    EXPECT_EQ(w.map->block(0)->startCell(), BlockCell(10, 20));
}

TEST(BlockGridMouseTest, DrumBlocksResizeOnlyVertically)
{
    WaveMap w;
    for (const char* flag : {"defaultAngleLeftTopVisible", "defaultAngleRightTopVisible", "defaultAngleLeftBottomVisible",
                             "defaultAngleRightBottomVisible", "defaultEdgeLeftVisible", "defaultEdgeRightVisible"})
        w.map->setProperty(flag, false);
    w.add(10, 30, 20, 100);
    w.map->setSelectedIndex(0);
    const QRect r = w.map->block(0)->drawingRect();
    const QPoint leftMiddle(r.left(), r.top() + r.height() / 2);
    press(w.map, leftMiddle); // no handle there: a move is armed instead
    EXPECT_EQ(w.map->shapedIndex(), -1);
    release(w.map, leftMiddle);
    const QPoint topMiddle(r.left() + r.width() / 2, r.top());
    press(w.map, topMiddle);
    EXPECT_EQ(w.map->shapedIndex(), 0);
    EXPECT_EQ(w.map->directionResize(), BlockLocation::DIRECTION_RESIZE_TOP);
    release(w.map, topMiddle);
}

TEST(BlockGridMouseTest, SelectionWithControlAndPlainClicks)
{
    WaveMap w;
    for (int c : {0, 20, 40}) w.add(c, c + 11);
    press(w.map, w.centreOf(0));
    release(w.map, w.centreOf(0));
    press(w.map, w.centreOf(1), Qt::LeftButton, Qt::ControlModifier);
    release(w.map, w.centreOf(1));
    press(w.map, w.centreOf(2), Qt::LeftButton, Qt::ControlModifier);
    release(w.map, w.centreOf(2));
    EXPECT_EQ(w.map->selectedCount(), 3);
    EXPECT_EQ(w.map->selectedIndex(), 2);

    // Ctrl+click on a selected block that is not current: deselected, the
    // current one stays.
    press(w.map, w.centreOf(0), Qt::LeftButton, Qt::ControlModifier);
    release(w.map, w.centreOf(0));
    EXPECT_FALSE(w.map->block(0)->isSelected());
    EXPECT_EQ(w.map->selectedIndex(), 2);
    // Ctrl+click on the current block: the first remaining selected one
    // becomes current.
    press(w.map, w.centreOf(2), Qt::LeftButton, Qt::ControlModifier);
    release(w.map, w.centreOf(2));
    EXPECT_FALSE(w.map->block(2)->isSelected());
    EXPECT_EQ(w.map->selectedIndex(), 1);

    press(w.map, w.centreOf(0)); // unselected, no Ctrl: the others go
    release(w.map, w.centreOf(0));
    EXPECT_EQ(w.map->selectedCount(), 1);
    EXPECT_EQ(w.map->selectedIndex(), 0);

    press(w.map, QPoint(w.columnX(80), 80)); // empty grid with auto release
    release(w.map, QPoint(w.columnX(80), 80));
    EXPECT_EQ(w.map->selectedCount(), 0);
    EXPECT_EQ(w.map->selectedIndex(), -1);
}

TEST(BlockGridMouseTest, SeveralSelectedBlocksStayWhenTheDropIsRefused)
{
    WaveMap w;
    for (int c : {0, 20, 40}) w.add(c, c + 11);
    w.map->setSelectedIndex(0);
    w.map->setSelectedIndex(1);
    QSignalSpy changed(w.map, &BlockLocation::blockChanged);
    const QPoint start = w.centreOf(1);
    press(w.map, start);
    move(w.map, start + QPoint(54, 0)); // the second block would cover the third
    EXPECT_EQ(cursorOf(w.map), Qt::ForbiddenCursor);
    release(w.map, start + QPoint(54, 0));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127));
    EXPECT_EQ(w.cellsOf(1), cells(20, 1, 31, 127));

    press(w.map, start);
    move(w.map, start + QPoint(22, 0)); // four columns: both fit
    release(w.map, start + QPoint(22, 0));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(w.cellsOf(0).first.first, w.cellsOf(1).first.first - 20);
    EXPECT_GT(w.cellsOf(1).first.first, 20);
}

TEST(BlockGridMouseTest, ARefusedDragNeverReturnsToAnEarlierDragsPosition)
{
    WaveMap w;
    w.add(0, 11);
    w.add(40, 51);
    const QPoint start = w.centreOf(0);
    press(w.map, start);
    move(w.map, start + QPoint(27, 0));
    release(w.map, start + QPoint(27, 0));
    ASSERT_EQ(w.cellsOf(0), cells(5, 1, 16, 127));
    w.map->setSelectedIndex(0);
    sendKeyPress(w.map, Qt::Key_Right); // moved by the keyboard: no drag recorded it
    ASSERT_EQ(w.cellsOf(0), cells(6, 1, 17, 127));

    // A drag whose every position is refused leaves the block where it is.
    const QPoint now = w.centreOf(0);
    press(w.map, now);
    move(w.map, w.centreOf(1));
    EXPECT_EQ(cursorOf(w.map), Qt::ForbiddenCursor);
    release(w.map, w.centreOf(1));
    EXPECT_EQ(w.cellsOf(0), cells(6, 1, 17, 127));
}

// ---- Keyboard -------------------------------------------------------------

TEST(BlockGridKeyTest, ArrowsMoveByOneOrTenUpToTheNeighbour)
{
    WaveMap w;
    w.add(0, 11);
    w.add(14, 25); // two free columns between
    w.map->setSelectedIndex(0);
    QSignalSpy changed(w.map, &BlockLocation::blockChanged);
    EXPECT_TRUE(sendKey(w.map, Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(w.cellsOf(0), cells(2, 1, 13, 127));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(sendKey(w.map, Qt::Key_Right)); // adjacent now: no move, still announced
    EXPECT_EQ(w.cellsOf(0), cells(2, 1, 13, 127));
    EXPECT_EQ(changed.count(), 2);
    sendKey(w.map, Qt::Key_Left);
    EXPECT_EQ(w.cellsOf(0), cells(1, 1, 12, 127));
    sendKey(w.map, Qt::Key_Left, Qt::ShiftModifier); // the grid's first column holds it
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127));
    sendKey(w.map, Qt::Key_Left);
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127));
    EXPECT_EQ(w.map->selectedIndex(), 0);
}

TEST(BlockGridKeyTest, ControlArrowsMoveTheRightEdge)
{
    WaveMap w;
    w.add(0, 0);
    w.add(12, 20);
    w.map->setSelectedIndex(0);
    sendKey(w.map, Qt::Key_Left, Qt::ControlModifier); // one column wide: nothing
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 0, 127));
    sendKey(w.map, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 1, 127));
    sendKey(w.map, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127)); // ten columns, up to the next block
    sendKey(w.map, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.cellsOf(0), cells(0, 1, 11, 127));
}

TEST(BlockGridKeyTest, SelectedNeighboursMoveTogether)
{
    WaveMap w;
    w.add(0, 11);
    w.add(12, 23);
    w.map->setSelectedIndex(0);
    w.map->setSelectedIndex(1);
    sendKey(w.map, Qt::Key_Right);
    EXPECT_EQ(w.cellsOf(1), cells(13, 1, 24, 127));
    EXPECT_EQ(w.cellsOf(0), cells(1, 1, 12, 127));
    EXPECT_EQ(w.map->selectedIndex(), 1);
}

TEST(BlockGridKeyTest, EscapeAndSelectAll)
{
    WaveMap w;
    w.add(0, 11);
    w.add(20, 31);
    QCursor::setPos(w.map->mapToGlobal(QPoint(300, 80)));
    if (w.map->mapFromGlobal(QCursor::pos()) != QPoint(300, 80)) GTEST_SKIP() << "no pointer position offscreen";
    EXPECT_TRUE(sendKey(w.map, Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(w.map->selectedCount(), 2);
    EXPECT_TRUE(sendKey(w.map, Qt::Key_Escape));
    EXPECT_EQ(w.map->selectedCount(), 0);
    EXPECT_EQ(w.map->selectedIndex(), -1);

    w.map->setSelectedIndex(0);
    QCursor::setPos(w.map->mapToGlobal(QPoint(1, 1))); // outside the grid area
    EXPECT_TRUE(sendKey(w.map, Qt::Key_Escape)); // consumed, nothing changes
    EXPECT_EQ(w.map->selectedIndex(), 0);

    w.map->setSingleSelection(true); // passed on with single selection
    QCursor::setPos(w.map->mapToGlobal(QPoint(300, 80)));
    EXPECT_FALSE(sendKey(w.map, Qt::Key_Escape));
    EXPECT_FALSE(sendKey(w.map, Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(w.map->selectedIndex(), 0);
    EXPECT_TRUE(sendKey(w.map, Qt::Key_Down));
}

// ---- File drops -----------------------------------------------------------

namespace {

struct Drop
{
    explicit Drop(bool urls = true)
    {
        if (urls) data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/kick.wav"))});
        else data.setText(QStringLiteral("plain"));
    }
    bool enter(QWidget* w, QPoint p)
    {
        QDragEnterEvent e(p, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    }
    Qt::DropAction moveTo(QWidget* w, QPoint p)
    {
        QDragMoveEvent e(p, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    void drop(QWidget* w, QPoint p)
    {
        QDropEvent e(p, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void leave(QWidget* w)
    {
        QDragLeaveEvent e;
        QApplication::sendEvent(w, &e);
    }
    QMimeData data;
};

// The wave map's owner allows drags that carry exactly one URL.
void allowSingleUrl(WaveMap& w)
{
    QObject::connect(w.map, &BlockLocation::queryDragEnterEvent, w.map, [](QDragEnterEvent* e) {
        if (e->mimeData()->urls().size() == 1) e->acceptProposedAction();
    });
}

} // namespace

TEST(BlockGridDropTest, RefusedDragsMakeNoBlock)
{
    WaveMap w;
    Drop text(false);
    EXPECT_FALSE(text.enter(w.map, QPoint(300, 80)));
    EXPECT_TRUE(w.map->blockVector().isEmpty());

    Drop urls; // nobody accepts the query
    EXPECT_FALSE(urls.enter(w.map, QPoint(300, 80)));
    EXPECT_TRUE(w.map->blockVector().isEmpty());
    EXPECT_FALSE(w.map->isDragging());

    allowSingleUrl(w);
    Drop two;
    two.data.setUrls({QUrl::fromLocalFile(QStringLiteral("/a.wav")), QUrl::fromLocalFile(QStringLiteral("/b.wav"))});
    EXPECT_FALSE(two.enter(w.map, QPoint(300, 80)));
    EXPECT_TRUE(w.map->blockVector().isEmpty());
}

TEST(BlockGridDropTest, UrlDropFixesThePendingBlockAndHandsOverTheUrls)
{
    WaveMap w;
    allowSingleUrl(w);
    w.add(100, 111);
    QSignalSpy received(w.map, &BlockLocation::receivedUrlMimeData);
    QSignalSpy changed(w.map, &BlockLocation::blockChanged);
    Drop d;
    EXPECT_TRUE(d.enter(w.map, QPoint(w.columnX(30), 80)));
    ASSERT_EQ(w.map->blockVector().size(), 2);
    EXPECT_EQ(w.map->movedIndex(), 1);
    EXPECT_FALSE(w.map->block(1)->isVisible()); // only its copy is seen
    ASSERT_NE(w.map->hoverBlock(), nullptr);
    EXPECT_EQ(d.moveTo(w.map, QPoint(w.columnX(40), 80)), Qt::CopyAction);
    d.drop(w.map, QPoint(w.columnX(40), 80));
    ASSERT_EQ(received.count(), 1);
    const QUrlList urls = received.at(0).at(0).value<QUrlList>();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0).toLocalFile(), QStringLiteral("/tmp/kick.wav"));
    ASSERT_EQ(w.map->blockVector().size(), 2);
    EXPECT_TRUE(w.map->block(1)->isVisible());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(w.map->block(1)->lastCol() - w.map->block(1)->startCol(), 11);
    EXPECT_GT(w.map->block(1)->startCol(), 0);
    EXPECT_EQ(w.map->hoverBlock(), nullptr);
    EXPECT_FALSE(w.map->isDragging());
}

TEST(BlockGridDropTest, PendingBlockWaitsForTheGridAreaAndGoesOnLeaving)
{
    WaveMap w;
    allowSingleUrl(w);
    w.add(100, 111);
    Drop d;
    EXPECT_TRUE(d.enter(w.map, QPoint(1, 80))); // over the left margin
    EXPECT_EQ(w.map->blockVector().size(), 1);
    d.moveTo(w.map, QPoint(w.columnX(30), 80));
    EXPECT_EQ(w.map->blockVector().size(), 2);
    d.leave(w.map);
    EXPECT_EQ(w.map->blockVector().size(), 1);
    EXPECT_EQ(w.map->hoverBlock(), nullptr);
    EXPECT_EQ(w.map->movedIndex(), -1);
}

TEST(BlockGridDropTest, DropOnAnExistingBlockDeletesThePendingOneButHandsOverTheUrls)
{
    WaveMap w;
    allowSingleUrl(w);
    w.add(0, 127); // the whole grid is taken: no free place for a new block
    QSignalSpy received(w.map, &BlockLocation::receivedUrlMimeData);
    Drop d;
    d.enter(w.map, QPoint(w.columnX(30), 80));
    EXPECT_EQ(w.map->blockVector().size(), 1); // no free cell: no pending block
    EXPECT_EQ(d.moveTo(w.map, QPoint(w.columnX(40), 80)), Qt::IgnoreAction);
    d.drop(w.map, QPoint(w.columnX(40), 80));
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(w.map->blockVector().size(), 1);
}
