// The list item selector: plain, repeated, shift and control clicks, double
// clicks, the remembered names and the wiring of rows to the owner.

#include "gui/screens/lists/FlowList.h"
#include "gui/screens/lists/ListItem.h"
#include "gui/screens/lists/ListItemSelector.h"

#include "../widgets/WidgetTestSupport.h"
#include "gui/pack-manager/parts/RowSupport.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A selector that records what it is asked to rebuild with.
class RecordingSelector : public ListItemSelector {
public:
    using ListItemSelector::ListItemSelector;
    void updateList(SelectionSpecification specification) override { updates.push_back(specification); }
    std::vector<SelectionSpecification> updates;
};

// An owner with the two slots every row is wired to.
class Owner : public QObject {
    Q_OBJECT
public:
    int drags = 0;
    int presses = 0;
public slots:
    void onListItemStartDrag(QMouseEvent *, const ListItem *) { ++drags; }
    void onListItemMousePressed(QMouseEvent *, const ListItem *) { ++presses; }
};

class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RowTest::registerRowTypes();
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.setDragEnabled(false);
        list.resize(200, 300);
        selector.setFlowList(&list);
        for (int i = 0; i < 8; ++i) {
            auto *item = new QListWidgetItem(&list);
            auto *row = new ListItem(*item, i);
            list.setItemWidget(item, row);
            row->setText(QStringLiteral("Voice %1").arg(i));
            row->setEnabled(true);
            selector.connectListItem(row);
        }
        list.show();
        QApplication::processEvents();
    }

    ListItem *row(int i) const { return selector.getListItem(i); }

    // A resolved click as the row reports it.
    void click(int i, ListItemSelector::SelectionPart part, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(60, 11), Qt::LeftButton, Qt::LeftButton, modifiers);
        selector.mousePressed(part, &e, row(i));
    }

    std::set<int> selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->isSelected())
                rows.insert(i);
        return rows;
    }

    void select(std::initializer_list<int> rows)
    {
        for (int i : rows)
            list.item(i)->setSelected(true);
    }

    Owner owner;
    FlowList list{nullptr};
    RecordingSelector selector{&owner};
};

TEST_F(SelectorTest, PlainClickLeavesOnlyTheClickedRowSelected)
{
    QSignalSpy text(&selector, &ListItemSelector::listItemNameTextClicked);
    QSignalSpy image(&selector, &ListItemSelector::listItemIconImageClicked);
    select({1, 6});

    click(3, ListItemSelector::Text);
    EXPECT_EQ(selected(), (std::set<int>{3}));
    EXPECT_EQ(selector.getCurrentIndex(), 3);
    EXPECT_EQ(selector.getLastSelectedListItemIndex(), 3);
    EXPECT_EQ(selector.getListItemNameOnEdit(), QStringLiteral("Voice 3"));
    EXPECT_EQ(selector.updates, (std::vector<ListItemSelector::SelectionSpecification>{
                                    ListItemSelector::SelectRemembered}));
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(image.count(), 0);
}

TEST_F(SelectorTest, ClickingTheOnlySelectedRowAgainIsReported)
{
    QSignalSpy text(&selector, &ListItemSelector::listItemNameTextClicked);
    QSignalSpy image(&selector, &ListItemSelector::listItemIconImageClicked);
    click(2, ListItemSelector::Text);
    click(2, ListItemSelector::Text);
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toInt(), 2);
    EXPECT_EQ(qvariant_cast<const ListItem *>(text.at(0).at(1)), row(2));
    click(2, ListItemSelector::Image);
    ASSERT_EQ(image.count(), 1);
    EXPECT_EQ(image.at(0).at(0).toInt(), 2);
    EXPECT_EQ(selector.updates.size(), 1u) << "a repeat rebuilds nothing";

    // With a second row selected it is a plain click again.
    select({4});
    click(2, ListItemSelector::Text);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(selected(), (std::set<int>{2}));
}

TEST_F(SelectorTest, DoubleClickThenResolvedClickIsARepeat)
{
    QSignalSpy text(&selector, &ListItemSelector::listItemNameTextClicked);
    select({0, 1});
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(60, 11), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    selector.onMouseDoubleClick(&e, row(5));
    EXPECT_EQ(selected(), (std::set<int>{5}));
    EXPECT_EQ(selector.getCurrentIndex(), 5);
    EXPECT_EQ(selector.getLastSelectedListItemIndex(), 5);
    selector.onMousePressedText(&e, row(5));
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toInt(), 5);
}

TEST_F(SelectorTest, ShiftAndControlClicks)
{
    click(2, ListItemSelector::Text);
    click(5, ListItemSelector::Text, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(selector.getLastSelectedListItemIndex(), -1);
    // The last selected index is gone: the next range starts at row 0.
    click(3, ListItemSelector::Text, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2, 3}));

    // Control alone leaves the selection to the list's own handling.
    click(6, ListItemSelector::Image, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2, 3}));
    // Any other combination deselects the row.
    click(1, ListItemSelector::Text, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 2, 3}));
    click(2, ListItemSelector::Text, Qt::AltModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 3}));
}

TEST_F(SelectorTest, ShiftClickWithNothingSelectedStartsAtTheTop)
{
    click(4, ListItemSelector::Text, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(SelectorTest, SelectAllAndNoneKeepTheListsMode)
{
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    selector.setLastSelectedListItemIndex(3);
    selector.allSetListItemSelection();
    EXPECT_EQ(selected().size(), 8u);
    EXPECT_TRUE(selector.isSelectedListItem());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    selector.clearListItemSelection();
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(selector.isSelectedListItem());
    EXPECT_EQ(selector.getLastSelectedListItemIndex(), -1);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(SelectorTest, RememberedNames)
{
    select({1, 4});
    selector.getListItemInformationBeforeImport();
    EXPECT_EQ(selector.getListItemNameOnImport().size(), 8);
    EXPECT_EQ(selector.getListItemNameOnImport().front(), QStringLiteral("Voice 0"));

    // Cut-and-paste fills the import names with the selected rows only.
    selector.getListItemInformationBeforeCutPaste();
    EXPECT_EQ(selector.getListItemNameOnImport(), (QStringList{"Voice 1", "Voice 4"}));
    selector.getListItemInformationBeforeDelete();
    EXPECT_EQ(selector.getListItemNameOnDelete(), (QStringList{"Voice 1", "Voice 4"}));

    selector.getListItemInformationBeforeCopyPaste();
    selector.clearListItemNameOnPaste();
    EXPECT_TRUE(selector.getListItemNameOnImport().isEmpty());
    selector.getListItemInformationBeforeCreate();
    selector.clearListItemNameOnCreate();
    EXPECT_TRUE(selector.getListItemNameOnImport().isEmpty());
    EXPECT_EQ(selector.getListItemNameOnDelete().size(), 2);

    selector.setCurrentIndex(6);
    selector.getCurrentListItemNameBeforeCreate();
    EXPECT_EQ(selector.getListItemNameOnEdit(), QStringLiteral("Voice 6"));
    EXPECT_EQ(selector.getCurrentListItemName(), QStringLiteral("Voice 6"));
    selector.clearListItemNameOnEdit();
    EXPECT_TRUE(selector.getListItemNameOnEdit().isNull());

    EXPECT_TRUE(selector.getListItemName(8).isEmpty());
    EXPECT_EQ(selector.getListItem(-1), nullptr);
    selector.setCurrentListItemName(QStringLiteral("Pack A"));
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Pack A"));
}

TEST_F(SelectorTest, RowsAreWiredToTheSelectorAndTheOwner)
{
    QSignalSpy text(&selector, &ListItemSelector::listItemNameTextClicked);
    ListItem *third = row(2);
    // A whole click through the row: press, release, end of the interval.
    WidgetTest::press(third, QPointF(60, 11));
    WidgetTest::release(third, QPointF(60, 11));
    third->timeout();
    EXPECT_EQ(owner.presses, 1);
    EXPECT_EQ(selected(), (std::set<int>{2}));
    EXPECT_EQ(selector.getLastSelectedListItemIndex(), 2);
    // The list toggled the row off at the second press; the plain-click path
    // selects it again, so it is no repeat.
    WidgetTest::press(third, QPointF(60, 11));
    WidgetTest::release(third, QPointF(60, 11));
    third->timeout();
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(selected(), (std::set<int>{2}));

    QMouseEvent move(QEvent::MouseMove, QPointF(90, 11), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    WidgetTest::press(third, QPointF(60, 11));
    QApplication::sendEvent(third, &move);
    EXPECT_EQ(owner.drags, 1);
}

TEST(ListItemSelector, WithoutAListNothingHappens)
{
    ListItemSelector selector(nullptr);
    EXPECT_EQ(selector.getCurrentIndex(), -1);
    EXPECT_TRUE(selector.selectedItems().isEmpty());
    EXPECT_FALSE(selector.isSelectedListItem());
    EXPECT_EQ(selector.getListItem(0), nullptr);
    selector.getListItemInformationBeforeImport();
    EXPECT_TRUE(selector.getListItemNameOnImport().isEmpty());
    selector.allSetListItemSelection();
    selector.setCurrentIndex(0);
    selector.resetListItemScrollArea();
    selector.connectListItem(nullptr);
}

} // namespace

#include "ListItemSelectorTest.moc"
