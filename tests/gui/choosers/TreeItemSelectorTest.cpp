// The tree item selector over a tree view and a list view: rows made with
// their icon-and-text widgets wherever an insertion places them, queries
// before and after the views are set, the views' signals relayed per side,
// and the voice variant keeping the row it made last.

#include "gui/screens/choosers/TreeItemSelector.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QPixmap picture(const QColor &colour)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(colour);
    return pixmap;
}

// The texts of the tree, depth first, indented by two spaces per level.
QStringList treeTexts(const TreeItemSelector &selector)
{
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *row, int depth) {
        const auto *widget = qobject_cast<TreeItem *>(selector.itemWidgetTreeWidget(row, 0));
        out << QString(depth * 2, QLatin1Char(' ')) + (widget ? widget->text() : QStringLiteral("<none>"));
        for (int child = 0; child < row->childCount(); ++child)
            walk(row->child(child), depth + 1);
    };
    for (int top = 0; top < selector.topLevelItemCountTreeWidget(); ++top)
        walk(selector.topLevelItemTreeWidget(top), 0);
    return out;
}

QStringList listTexts(const TreeItemSelector &selector)
{
    QStringList out;
    for (int row = 0; row < selector.countListWidget(); ++row) {
        const auto *widget = qobject_cast<TreeItem *>(selector.itemWidgetListWidget(selector.itemListWidget(row)));
        out << (widget ? widget->text() : QStringLiteral("<none>"));
    }
    return out;
}

class TreeItemSelectorTest : public ::testing::Test {
protected:
    TreeItemSelectorTest() { tree.setColumnCount(1); }

    QTreeWidget tree;
    QListWidget list;
    TreeItemSelector selector;
    const QPixmap red = picture(Qt::red);
};

TEST_F(TreeItemSelectorTest, BeforeItsViewsAreSetEveryOperationIsHarmless)
{
    QTreeWidgetItem loose;
    QListWidgetItem looseRow;
    selector.addTopLevelItemTreeWidget("A", &red);
    selector.insertTopLevelItemTreeWidget(0, "B", &red);
    selector.addChildTreeWidget(0, "C", &red);
    selector.insertChildTreeWidget(&loose, 0, "D", &red);
    selector.addItemListWidget("E");
    selector.insertItemListWidget(0, "F");
    selector.setCurrentRowListWidget(0);
    selector.clearTreeWidget();
    selector.clearListWidget();
    EXPECT_EQ(loose.childCount(), 0);
    EXPECT_EQ(selector.topLevelItemCountTreeWidget(), 0);
    EXPECT_EQ(selector.countListWidget(), 0);
    EXPECT_EQ(selector.topLevelItemTreeWidget(0), nullptr);
    EXPECT_EQ(selector.itemListWidget(0), nullptr);
    EXPECT_EQ(selector.takeTopLevelItemTreeWidget(0), nullptr);
    EXPECT_EQ(selector.takeItemListWidget(0), nullptr);
    EXPECT_EQ(selector.currentItemTreeWidget(), nullptr);
    EXPECT_EQ(selector.currentItemListWidget(), nullptr);
    EXPECT_EQ(selector.currentRowListWidget(), -1);
    EXPECT_EQ(selector.indexOfTopLevelItemTreeWidget(&loose), -1);
    EXPECT_EQ(selector.itemWidgetTreeWidget(&loose, 0), nullptr);
    EXPECT_EQ(selector.itemWidgetListWidget(&looseRow), nullptr);
    EXPECT_EQ(TreeItemSelector::notSelectedRow(), -1);
    EXPECT_EQ(tree.topLevelItemCount(), 0) << "an unset view is never touched";
    EXPECT_EQ(list.count(), 0);
}

TEST_F(TreeItemSelectorTest, TreeRowsArePlacedAsEachInsertionSaysWithTheirWidgetInColumnZero)
{
    selector.setTreeWidget(&tree);
    selector.addTopLevelItemTreeWidget("Pianos", &red);
    selector.addTopLevelItemTreeWidget("Strings", &red);
    selector.insertTopLevelItemTreeWidget(0, "Drums", &red);
    selector.addChildTreeWidget(1, "Grand", &red);
    selector.addChildTreeWidget(selector.topLevelItemTreeWidget(1), "Upright", &red);
    selector.insertChildTreeWidget(1, 0, "Bright", &red);
    selector.insertChildTreeWidget(selector.topLevelItemTreeWidget(2), 0, "Violin", nullptr);
    selector.addChildTreeWidget(7, "Nowhere", &red);
    selector.insertChildTreeWidget(0, 5, "Beyond", &red);
    EXPECT_EQ(treeTexts(selector),
              QStringList({"Drums", "Pianos", "  Bright", "  Grand", "  Upright", "Strings", "  Violin"}));
    EXPECT_EQ(selector.indexOfTopLevelItemTreeWidget(selector.topLevelItemTreeWidget(2)), 2);

    QTreeWidgetItem *pianos = selector.topLevelItemTreeWidget(1);
    const auto *row = qobject_cast<TreeItem *>(selector.itemWidgetTreeWidget(pianos, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTreeWidgetItem(), pianos);
    EXPECT_EQ(row->getListWidgetItem(), nullptr);
    EXPECT_EQ(row->image().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(pianos->text(0), "") << "the row itself holds no text; its widget shows it";
    for (int column : {-1, 1})
        EXPECT_EQ(selector.itemWidgetTreeWidget(pianos, column), nullptr) << column;
    const auto *violin = qobject_cast<TreeItem *>(selector.itemWidgetTreeWidget(selector.topLevelItemTreeWidget(2)->child(0), 0));
    ASSERT_NE(violin, nullptr);
    EXPECT_TRUE(violin->image().isNull());

    QTreeWidgetItem *taken = selector.takeTopLevelItemTreeWidget(0);
    EXPECT_EQ(selector.topLevelItemCountTreeWidget(), 2);
    delete taken;
    selector.clearTreeWidget();
    EXPECT_EQ(selector.topLevelItemCountTreeWidget(), 0);
}

TEST_F(TreeItemSelectorTest, ListRowsGetTextOnlyAndFollowTheCurrentRow)
{
    selector.setListWidget(&list);
    selector.addItemListWidget("Element #001[C-2:G8]");
    selector.addItemListWidget("Element #003[C3:G8]");
    selector.insertItemListWidget(1, "Element #002[C-2:B2]");
    EXPECT_EQ(listTexts(selector), QStringList({"Element #001[C-2:G8]", "Element #002[C-2:B2]", "Element #003[C3:G8]"}));
    const auto *row = qobject_cast<TreeItem *>(selector.itemWidgetListWidget(selector.itemListWidget(1)));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->image().isNull()) << "list rows get no icon";
    EXPECT_EQ(row->getListWidgetItem(), selector.itemListWidget(1));

    EXPECT_EQ(selector.currentRowListWidget(), -1);
    selector.setCurrentRowListWidget(2);
    EXPECT_EQ(selector.currentRowListWidget(), 2);
    EXPECT_EQ(selector.currentItemListWidget(), selector.itemListWidget(2));

    delete selector.takeItemListWidget(0);
    EXPECT_EQ(selector.countListWidget(), 2);
    selector.clearListWidget();
    EXPECT_EQ(selector.countListWidget(), 0);
}

TEST_F(TreeItemSelectorTest, TheViewsSignalsAreRelayedUnderTheirSidesNames)
{
    selector.setTreeWidget(&tree);
    selector.setListWidget(&list);
    selector.addTopLevelItemTreeWidget("A", &red);
    selector.addTopLevelItemTreeWidget("B", &red);
    selector.addItemListWidget("x");
    selector.addItemListWidget("y");
    QTreeWidgetItem *a = selector.topLevelItemTreeWidget(0);
    QTreeWidgetItem *b = selector.topLevelItemTreeWidget(1);

    // What arrived, signal by signal.
    std::vector<std::pair<QTreeWidgetItem *, QTreeWidgetItem *>> treeCurrent;
    std::vector<std::pair<QTreeWidgetItem *, int>> treeClick, treeDouble;
    std::vector<std::pair<QListWidgetItem *, QListWidgetItem *>> listCurrent;
    std::vector<QListWidgetItem *> listClick, listDouble;
    QObject::connect(&selector, &TreeItemSelector::currentItemChangedLeftSideTreeWidget,
                     [&](QTreeWidgetItem *c, QTreeWidgetItem *p) { treeCurrent.emplace_back(c, p); });
    QObject::connect(&selector, &TreeItemSelector::itemClickedLeftSideTreeWidget,
                     [&](QTreeWidgetItem *i, int c) { treeClick.emplace_back(i, c); });
    QObject::connect(&selector, &TreeItemSelector::itemDoubleClickedLeftSideTreeWidget,
                     [&](QTreeWidgetItem *i, int c) { treeDouble.emplace_back(i, c); });
    QObject::connect(&selector, &TreeItemSelector::currentItemChangedRightSideListWidget,
                     [&](QListWidgetItem *c, QListWidgetItem *p) { listCurrent.emplace_back(c, p); });
    QObject::connect(&selector, &TreeItemSelector::itemClickedRightSideListWidget,
                     [&](QListWidgetItem *i) { listClick.push_back(i); });
    QObject::connect(&selector, &TreeItemSelector::itemDoubleClickedRightSideListWidget,
                     [&](QListWidgetItem *i) { listDouble.push_back(i); });
    QSignalSpy treeSelection(&selector, &TreeItemSelector::itemSelectionChangedLeftSideTreeWidget);
    QSignalSpy listRow(&selector, &TreeItemSelector::currentRowChangedRightSideListWidget);
    QSignalSpy listSelection(&selector, &TreeItemSelector::itemSelectionChangedRightSideListWidget);

    tree.setCurrentItem(a);
    tree.setCurrentItem(b);
    using TreePair = std::pair<QTreeWidgetItem *, QTreeWidgetItem *>;
    EXPECT_EQ(treeCurrent, (std::vector<TreePair>{{a, nullptr}, {b, a}}));
    EXPECT_GE(treeSelection.count(), 1);
    emit tree.itemClicked(b, 0);
    emit tree.itemDoubleClicked(a, 0);
    using TreeClick = std::pair<QTreeWidgetItem *, int>;
    EXPECT_EQ(treeClick, (std::vector<TreeClick>{{b, 0}}));
    EXPECT_EQ(treeDouble, (std::vector<TreeClick>{{a, 0}}));

    list.setCurrentRow(1);
    ASSERT_EQ(listRow.count(), 1);
    EXPECT_EQ(listRow.at(0).at(0).toInt(), 1);
    using ListPair = std::pair<QListWidgetItem *, QListWidgetItem *>;
    EXPECT_EQ(listCurrent, (std::vector<ListPair>{{list.item(1), nullptr}}));
    EXPECT_GE(listSelection.count(), 1);
    emit list.itemClicked(list.item(0));
    emit list.itemDoubleClicked(list.item(1));
    EXPECT_EQ(listClick, (std::vector<QListWidgetItem *>{list.item(0)}));
    EXPECT_EQ(listDouble, (std::vector<QListWidgetItem *>{list.item(1)}));
    EXPECT_EQ(treeClick.size(), 1u) << "the list's clicks are not the tree's";
}

TEST_F(TreeItemSelectorTest, ARowWidgetShowsItsTextAndIconAndFollowsItsRowsSelection)
{
    selector.setTreeWidget(&tree);
    selector.setListWidget(&list);
    selector.addTopLevelItemTreeWidget("Folder", &red);
    selector.addItemListWidget("Key");
    auto *treeRow = qobject_cast<TreeItem *>(selector.itemWidgetTreeWidget(selector.topLevelItemTreeWidget(0), 0));
    auto *listRow = qobject_cast<TreeItem *>(selector.itemWidgetListWidget(selector.itemListWidget(0)));
    ASSERT_TRUE(treeRow && listRow);

    ASSERT_NE(treeRow->treeItem(), nullptr);
    EXPECT_EQ(treeRow->treeItem()->text->text(), "Folder");
    EXPECT_EQ(treeRow->text(), "Folder");
    // 20 high the least; a larger font makes it higher (the fit tests).
    EXPECT_EQ(treeRow->treeItem()->text->minimumHeight(), 20);
    EXPECT_EQ(treeRow->treeItem()->imageFrame->maximumSize(), QSize(20, 20));
    EXPECT_EQ(treeRow->font().family(), "MS UI Gothic");
    EXPECT_TRUE(treeRow->font().bold());
    treeRow->setImage(nullptr);
    EXPECT_TRUE(treeRow->image().isNull());

    EXPECT_FALSE(treeRow->isSelected());
    selector.topLevelItemTreeWidget(0)->setSelected(true);
    EXPECT_TRUE(treeRow->isSelected());
    EXPECT_FALSE(listRow->isSelected());
    selector.itemListWidget(0)->setSelected(true);
    EXPECT_TRUE(listRow->isSelected());

    // A bare row widget has no form and no row.
    TreeItem bare(nullptr);
    bare.setText("kept");
    bare.setImage(&red);
    EXPECT_EQ(bare.text(), "kept");
    EXPECT_EQ(bare.treeItem(), nullptr);
    EXPECT_TRUE(bare.image().isNull());
    EXPECT_FALSE(bare.isSelected());
}

TEST_F(TreeItemSelectorTest, TheVoiceSelectorKeepsTheVoiceRowItMadeLast)
{
    VoiceListSelector voices;
    EXPECT_EQ(voices.additionalListItem(), nullptr);
    voices.addTopLevelItemTreeWidget("no tree yet", &red);
    EXPECT_EQ(voices.additionalListItem(), nullptr);

    voices.setTreeWidget(&tree);
    voices.addTopLevelItemTreeWidget("Pianos", &red);
    voices.addTopLevelItemTreeWidget("Organs", &red);
    voices.addChildTreeWidget(0, "Grand", &red);
    VoiceListItem *grand = voices.additionalListItem();
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(grand->text(), "Grand");
    EXPECT_EQ(grand->voiceListType(), VoiceListItem::typeNone);
    EXPECT_EQ(grand->voiceInfo(), nullptr);
    EXPECT_EQ(voices.itemWidgetTreeWidget(voices.topLevelItemTreeWidget(0)->child(0), 0), grand);

    voices.insertTopLevelItemTreeWidget(0, "First", &red);
    EXPECT_EQ(voices.additionalListItem()->text(), "First") << "the last made, wherever it was placed";
    voices.addChildTreeWidget(9, "Nowhere", &red);
    EXPECT_EQ(voices.additionalListItem()->text(), "First") << "a failed insertion keeps the last one";
    for (int top = 0; top < voices.topLevelItemCountTreeWidget(); ++top)
        EXPECT_NE(qobject_cast<VoiceListItem *>(voices.itemWidgetTreeWidget(voices.topLevelItemTreeWidget(top), 0)),
                  nullptr);

    voices.clearTreeWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(voices.additionalListItem(), nullptr) << "a row the tree let go is not answered";
}

} // namespace
