// The flow list's size rule, its event dispatch and the list row's click
// vocabulary.

#include "gui/screens/lists/FlowList.h"
#include "gui/screens/lists/ListItem.h"

#include "../widgets/WidgetTestSupport.h"
#include "gui/pack-manager/parts/RowSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct HeightCase {
    const char *what;
    int rows;
    int width;
    int gridWidth;
    int gridHeight;
    int spacing;
    int minimumRows;
    int expected;
};

class FlowListHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(FlowListHeight, MinimumHeightFollowsRowsAndWidth)
{
    const HeightCase c = GetParam();
    FlowList list(nullptr);
    list.setSpacing(c.spacing);
    list.setGridWidth(c.gridWidth);
    list.setGridHeight(c.gridHeight);
    list.setMinimumRow(c.minimumRows);
    for (int i = 0; i < c.rows; ++i)
        list.addItem(QString::number(i));
    ASSERT_EQ(list.flow(), QListView::TopToBottom);
    QResizeEvent resize(QSize(c.width, 300), list.size());
    list.adjustFlowList(&resize);
    EXPECT_EQ(list.minimumHeight(), c.expected) << c.what;
    EXPECT_EQ(list.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(list.sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlowListHeight,
    ::testing::Values(HeightCase{"no rows: one cell", 0, 600, 150, 22, 0, 0, 22},
                      HeightCase{"no rows, spacing 2: one cell with spacing", 0, 600, 150, 22, 2, 0, 26},
                      HeightCase{"eleven rows in four columns", 11, 600, 150, 22, 0, 0, 88},
                      HeightCase{"twelve rows fill three lines exactly", 12, 600, 150, 22, 0, 0, 88},
                      HeightCase{"grid width 0: one column", 3, 600, 0, 22, 0, 0, 88},
                      HeightCase{"width 0 and grid width 0: one column", 3, 0, 0, 22, 0, 0, 88},
                      HeightCase{"narrower than a cell: one column", 2, 100, 150, 22, 0, 0, 66},
                      HeightCase{"minimum row count raises the lines", 1, 600, 150, 22, 0, 5, 132},
                      HeightCase{"grid height 0: cells one pixel", 4, 150, 150, 0, 0, 0, 5},
                      HeightCase{"contents-list look: spacing 1", 3, 150, 150, 22, 1, 0, 96}));

TEST(FlowList, ConstructionAndLeftToRightRule)
{
    FlowList list(nullptr);
    EXPECT_TRUE(list.hasMouseTracking());
    EXPECT_TRUE(list.isWrapping());
    EXPECT_EQ(list.resizeMode(), QListView::Adjust);
    EXPECT_EQ(list.getMinimumRow(), 0);
    EXPECT_EQ(list.getMinimumCol(), 0);
    EXPECT_EQ(list.getGridWidth(), 0);
    EXPECT_EQ(list.getGridHeight(), 0);

    // A left-to-right list gets only the size policy, no minimum height.
    list.setFlow(QListView::LeftToRight);
    list.setGridHeight(22);
    for (int i = 0; i < 30; ++i)
        list.addItem(QString::number(i));
    list.adjustFlowList(nullptr);
    EXPECT_EQ(list.minimumHeight(), 0);
    EXPECT_EQ(list.sizePolicy().verticalPolicy(), QSizePolicy::Ignored);

    // The mirror rule: 30 rows, 4 per column of 100 pixels, 8 columns.
    list.setGridWidth(150);
    QResizeEvent resize(QSize(300, 100), list.size());
    list.adjustLeftToRight(&resize);
    EXPECT_EQ(list.minimumWidth(), 9 * 150);
    EXPECT_EQ(list.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
}

TEST(FlowList, HoverEventsAreSignalledAndEveryEventGoesOn)
{
    FlowList list(nullptr);
    QObject &asObject = list;
    QSignalSpy entered(&list, &FlowList::hoverEntered);
    QSignalSpy moved(&list, &FlowList::hoverMoved);
    QSignalSpy left(&list, &FlowList::hoverLeaved);

    QHoverEvent enter(QEvent::HoverEnter, QPointF(1, 1), QPointF(0, 0));
    QHoverEvent move(QEvent::HoverMove, QPointF(2, 2), QPointF(1, 1));
    QHoverEvent leave(QEvent::HoverLeave, QPointF(0, 0), QPointF(2, 2));
    EXPECT_FALSE(asObject.event(&enter));
    EXPECT_FALSE(asObject.event(&move));
    EXPECT_FALSE(asObject.event(&leave));
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(left.count(), 1);

    // A key the list handles itself is still reported as not handled, so
    // that it reaches the parent widgets.
    list.addItem(QStringLiteral("a"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(asObject.event(&key));
    EXPECT_FALSE(asObject.event(nullptr));
}

TEST(FlowList, PressIsSignalledAndRowLookedUp)
{
    FlowList list(nullptr);
    list.resize(200, 200);
    list.addItem(QStringLiteral("first"));
    list.addItem(QStringLiteral("second"));
    list.show();
    QApplication::processEvents();
    QSignalSpy pressed(&list, &FlowList::mousePressed);
    const QRect second = list.visualItemRect(list.item(1));
    WidgetTest::press(list.viewport(), second.center());
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(list.currentRow(), 1);

    QMouseEvent at(QEvent::MouseButtonPress, second.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(list.getItemAt(&at), list.item(1));
    QMouseEvent nowhere(QEvent::MouseButtonPress, QPointF(190, 190), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    EXPECT_EQ(list.getItemAt(&nowhere), nullptr);
    EXPECT_EQ(list.getItemAt(nullptr), nullptr);
}

// One list with rows shown, as the selectors build them.
struct RowList {
    RowList(int rows = 3)
    {
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.setDragEnabled(false);
        list.resize(200, 200);
        for (int i = 0; i < rows; ++i) {
            auto *item = new QListWidgetItem(&list);
            auto *row = new ListItem(*item, i);
            list.setItemWidget(item, row);
            row->setText(QStringLiteral("Row %1").arg(i));
            row->setEnabled(true);
        }
        list.show();
        QApplication::processEvents();
    }
    ListItem *row(int i) const { return qobject_cast<ListItem *>(list.itemWidget(list.item(i))); }

    FlowList list{nullptr};
};

const QPointF textAt(60, 11);
const QPointF imageAt(5, 11);

struct RowSpies {
    explicit RowSpies(ListItem *row)
        : registered((RowTest::registerRowTypes(), true)), pressed(row, &ListItem::mousePressed), text(row, &ListItem::mousePressedText),
          image(row, &ListItem::mousePressedImage), doubled(row, &ListItem::mouseDoubleClick),
          drag(row, &ListItem::mouseStartDrag)
    {
    }
    bool registered;
    QSignalSpy pressed, text, image, doubled, drag;
};

TEST(ListItem, ConstructionLooksAndFlags)
{
    QListWidget list;
    auto *item = new QListWidgetItem(&list);
    ListItem row(*item, 7);
    EXPECT_EQ(row.index(), 7);
    EXPECT_EQ(&row.getItem(), item);
    EXPECT_EQ(item->sizeHint(), QSize(150, 22));
    EXPECT_EQ(row.minimumSize(), QSize(150, 22));
    EXPECT_EQ(row.maximumSize(), QSize(150, 22));
    EXPECT_EQ(row.objectName(), QStringLiteral("ListItem"));
    EXPECT_EQ(row.styleSheet(), QStringLiteral("border: 1px solid transparent;border-color: transparent;"));
    EXPECT_FALSE(row.getVisibleCheckImage());
    EXPECT_EQ(row.getMouseEvent(), nullptr);

    row.setBorderTopColor();
    EXPECT_TRUE(row.styleSheet().endsWith(QStringLiteral("border-top-color: rgb(  42, 127, 213 );")));
    row.setBorderBottomColor();
    EXPECT_TRUE(row.styleSheet().endsWith(QStringLiteral("border-bottom-color: rgb(  42, 127, 213 );")));
    row.setSelectionStyleSheet();
    EXPECT_TRUE(row.styleSheet().contains(QStringLiteral("background-color: rgb( 215, 215, 245 );")));

    row.setEnabled(false);
    EXPECT_FALSE(row.isEnabled());
    EXPECT_EQ(item->flags(), Qt::NoItemFlags);
    row.setVisibleCheckImage(true);
    EXPECT_FALSE(row.getVisibleCheckImage()) << "a disabled row shows no check mark";

    row.setEnabled(true);
    EXPECT_TRUE(row.isEnabled());
    EXPECT_EQ(item->flags(),
              Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                  | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsAutoTristate | Qt::ItemNeverHasChildren);
    row.setVisibleCheckImage(true);
    EXPECT_TRUE(row.getVisibleCheckImage());
    row.setVisibleCheckImage(false);
    EXPECT_FALSE(row.getVisibleCheckImage());
}

TEST(ListItem, LongNamesAreElidedAndKeepTheirToolTip)
{
    QListWidget list;
    auto *item = new QListWidgetItem(&list);
    ListItem row(*item, 0);

    row.setText(QStringLiteral("Pad"));
    EXPECT_EQ(row.text(), QStringLiteral("Pad"));
    EXPECT_TRUE(row.toolTip().isEmpty());
    EXPECT_FALSE(row.elidedText());

    const QString longName(200, QLatin1Char('W'));
    row.setText(longName);
    EXPECT_EQ(row.text(), longName);
    EXPECT_EQ(row.toolTip(), longName);
    EXPECT_TRUE(row.elidedText());
    const QLabel *label = row.findChild<QLabel *>(QStringLiteral("text"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text(), longName);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));

    // A short name afterwards leaves the balloon text and the flag alone.
    row.setText(QStringLiteral("Pad"));
    EXPECT_EQ(row.toolTip(), longName);
    EXPECT_TRUE(row.elidedText());
}

TEST(ListItem, SingleClickIsResolvedWhenTheIntervalEnds)
{
    RowList rows;
    ListItem *row = rows.row(1);
    RowSpies spies(row);

    WidgetTest::press(row, textAt);
    EXPECT_EQ(spies.pressed.count(), 1);
    EXPECT_TRUE(row->clickPending());
    EXPECT_TRUE(row->mousePressedValidity());
    WidgetTest::release(row, textAt);
    EXPECT_EQ(spies.text.count(), 0) << "the running timer delivers the click";
    row->timeout();
    EXPECT_EQ(spies.text.count(), 1);
    EXPECT_EQ(spies.image.count(), 0);
    EXPECT_EQ(row->getMouseEvent(), nullptr);
    // The press also reached the list beneath, which selected the row.
    EXPECT_TRUE(rows.list.item(1)->isSelected());

    // The same on the picture.
    WidgetTest::press(row, imageAt);
    WidgetTest::release(row, imageAt);
    row->timeout();
    EXPECT_EQ(spies.image.count(), 1);
    EXPECT_EQ(spies.text.count(), 1);
}

TEST(ListItem, PressHeldPastTheIntervalClicksAtTheRelease)
{
    RowList rows;
    ListItem *row = rows.row(0);
    RowSpies spies(row);

    WidgetTest::press(row, textAt);
    row->timeout(); // the interval ends while the button is held
    EXPECT_EQ(spies.text.count(), 0);
    ASSERT_NE(row->getMouseEvent(), nullptr);
    WidgetTest::release(row, textAt);
    EXPECT_EQ(spies.text.count(), 1);
    EXPECT_EQ(row->getMouseEvent(), nullptr);
}

TEST(ListItem, DoubleClickGivesOneClickAtTheSecondRelease)
{
    RowList rows;
    ListItem *row = rows.row(2);
    RowSpies spies(row);

    WidgetTest::press(row, textAt);
    WidgetTest::release(row, textAt);
    WidgetTest::sendMouse(row, QEvent::MouseButtonDblClick, textAt);
    EXPECT_EQ(spies.doubled.count(), 1);
    EXPECT_EQ(spies.pressed.count(), 2) << "the double click is handled as a press as well";
    EXPECT_FALSE(row->clickPending());
    EXPECT_FALSE(row->doubleClickedValidity());
    EXPECT_EQ(spies.text.count(), 0);
    WidgetTest::release(row, textAt);
    EXPECT_EQ(spies.text.count(), 1);
    row->timeout();
    EXPECT_EQ(spies.text.count(), 1) << "the first press's click was cancelled";
}

TEST(ListItem, DisabledRowIgnoresPressesButNotDoubleClicks)
{
    RowList rows;
    ListItem *row = rows.row(1);
    row->setEnabled(false);
    RowSpies spies(row);
    rows.list.setCurrentRow(-1);

    WidgetTest::press(row, textAt);
    EXPECT_EQ(spies.pressed.count(), 0);
    EXPECT_FALSE(row->clickPending());
    EXPECT_FALSE(rows.list.item(1)->isSelected()) << "the press never reached the list";
    EXPECT_EQ(rows.list.currentRow(), -1);

    WidgetTest::sendMouse(row, QEvent::MouseButtonDblClick, textAt);
    EXPECT_EQ(spies.doubled.count(), 1);

    // Other buttons are ignored on an enabled row.
    RowSpies other(rows.row(0));
    WidgetTest::press(rows.row(0), textAt, Qt::RightButton);
    EXPECT_EQ(other.pressed.count(), 0);
}

TEST(ListItem, MovingByTheDragDistanceStartsOneDrag)
{
    RowList rows;
    ListItem *row = rows.row(0);
    RowSpies spies(row);
    const int distance = QApplication::startDragDistance();

    WidgetTest::press(row, textAt);
    auto moveTo = [&](QPointF p) {
        QMouseEvent move(QEvent::MouseMove, p, row->mapToGlobal(p.toPoint()), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(row, &move);
    };
    moveTo(textAt + QPointF(distance - 1, 0));
    EXPECT_EQ(spies.drag.count(), 0);
    // Horizontal and vertical distances add up.
    moveTo(textAt + QPointF(distance - 1, 1));
    ASSERT_EQ(spies.drag.count(), 1);
    EXPECT_EQ(qvariant_cast<QMouseEvent *>(spies.drag.at(0).at(0)), row->getMouseEvent());
    EXPECT_TRUE(row->mouseMovedValidity());
    moveTo(textAt + QPointF(distance + 5, 0));
    EXPECT_EQ(spies.drag.count(), 1);
    WidgetTest::release(row, textAt);
    EXPECT_FALSE(row->mouseMovedValidity());
}

} // namespace
