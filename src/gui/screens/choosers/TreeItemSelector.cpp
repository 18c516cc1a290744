#include "TreeItemSelector.h"

#include "gui/screens/framework/FormBuilding.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using FormBuilding::flatLayout;
using FormBuilding::namedWidget;

QFont rowFont(bool bold)
{
    QFont font(QStringLiteral("MS UI Gothic"), 9);
    if (bold)
        font.setWeight(75);
    return font;
}

QLabel *pictureLabel(QWidget *parent, const char *name)
{
    auto *label = namedWidget<QLabel>(parent, name);
    label->setGeometry(QRect(0, 0, 20, 20));
    label->setFixedSize(20, 20);
    label->setFont(rowFont(false));
    return label;
}

} // namespace

// ---- The row widget ----

void Ui_TreeItem::setupUi(QWidget *TreeItem)
{
    if (TreeItem->objectName().isEmpty())
        TreeItem->setObjectName(QStringLiteral("TreeItem"));
    TreeItem->resize(260, 20);
    TreeItem->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    TreeItem->setFont(rowFont(true));
    verticalLayout = flatLayout<QVBoxLayout>(TreeItem, "verticalLayout");

    background = namedWidget<QFrame>(TreeItem, "background");
    background->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    horizontalLayout = flatLayout<QHBoxLayout>(background, "horizontalLayout");

    imageFrame = namedWidget<QFrame>(background, "imageFrame");
    imageFrame->setFixedSize(20, 20);
    imageFrame->setFrameShape(QFrame::StyledPanel);
    imageFrame->setFrameShadow(QFrame::Raised);
    image = pictureLabel(imageFrame, "image");
    check = pictureLabel(imageFrame, "check");
    check->raise();

    text = namedWidget<QLabel>(background, "text");
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 20 high, or what the text's font asks for where that is more; the
    // row follows.
    text->setMinimumHeight(20);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    horizontalLayout->addWidget(imageFrame);
    horizontalLayout->addWidget(text);
    verticalLayout->addWidget(background);

    retranslateUi(TreeItem);
}

void Ui_TreeItem::retranslateUi(QWidget *TreeItem)
{
    TreeItem->setWindowTitle(QCoreApplication::translate("TreeItem", "Form"));
}

TreeItem::TreeItem(QWidget *parent) : QWidget(parent) {}

TreeItem::TreeItem(QWidget *parent, QTreeWidgetItem &row)
    : QWidget(parent), m_ui(std::make_unique<Ui_TreeItem>()), m_treeRow(&row)
{
    m_ui->setupUi(this);
}

TreeItem::TreeItem(QWidget *parent, QListWidgetItem &row)
    : QWidget(parent), m_ui(std::make_unique<Ui_TreeItem>()), m_listRow(&row)
{
    m_ui->setupUi(this);
}

TreeItem::~TreeItem() = default;

QPixmap TreeItem::image() const
{
    return m_ui ? m_ui->image->pixmap(Qt::ReturnByValue) : QPixmap();
}

void TreeItem::setImage(const QPixmap *image)
{
    if (m_ui)
        m_ui->image->setPixmap(image ? *image : QPixmap());
}

void TreeItem::setText(const QString &text)
{
    m_text = text;
    if (m_ui)
        m_ui->text->setText(text);
}

bool TreeItem::isSelected() const
{
    if (m_treeRow)
        return m_treeRow->isSelected();
    if (m_listRow)
        return m_listRow->isSelected();
    return false;
}

// ---- The selector ----

TreeItemSelector::TreeItemSelector(QWidget *parent) : QDialog(parent) {}

TreeItemSelector::~TreeItemSelector() = default;

void TreeItemSelector::setTreeWidget(QTreeWidget *tree)
{
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree = tree;
    if (!tree)
        return;
    connect(tree, &QTreeWidget::currentItemChanged, this,
            qOverload<QTreeWidgetItem *, QTreeWidgetItem *>(&TreeItemSelector::currentItemChanged));
    connect(tree, &QTreeWidget::itemClicked, this, qOverload<QTreeWidgetItem *, int>(&TreeItemSelector::itemClicked));
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            qOverload<QTreeWidgetItem *, int>(&TreeItemSelector::itemDoubleClicked));
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TreeItemSelector::itemSelectionChangedTreeView);
}

void TreeItemSelector::setListWidget(QListWidget *list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (!list)
        return;
    connect(list, &QListWidget::currentItemChanged, this,
            qOverload<QListWidgetItem *, QListWidgetItem *>(&TreeItemSelector::currentItemChanged));
    connect(list, &QListWidget::currentRowChanged, this, &TreeItemSelector::currentRowChanged);
    connect(list, &QListWidget::itemClicked, this, qOverload<QListWidgetItem *>(&TreeItemSelector::itemClicked));
    connect(list, &QListWidget::itemDoubleClicked, this,
            qOverload<QListWidgetItem *>(&TreeItemSelector::itemDoubleClicked));
    connect(list, &QListWidget::itemSelectionChanged, this, &TreeItemSelector::itemSelectionChangedListView);
}

void TreeItemSelector::clearTreeWidget()
{
    if (m_tree)
        m_tree->clear();
}

void TreeItemSelector::clearListWidget()
{
    if (m_list)
        m_list->clear();
}

int TreeItemSelector::topLevelItemCountTreeWidget() const { return m_tree ? m_tree->topLevelItemCount() : 0; }

int TreeItemSelector::countListWidget() const { return m_list ? m_list->count() : 0; }

QTreeWidgetItem *TreeItemSelector::topLevelItemTreeWidget(int index) const
{
    return m_tree ? m_tree->topLevelItem(index) : nullptr;
}

QListWidgetItem *TreeItemSelector::itemListWidget(int row) const { return m_list ? m_list->item(row) : nullptr; }

QTreeWidgetItem *TreeItemSelector::takeTopLevelItemTreeWidget(int index)
{
    return m_tree ? m_tree->takeTopLevelItem(index) : nullptr;
}

QListWidgetItem *TreeItemSelector::takeItemListWidget(int row) { return m_list ? m_list->takeItem(row) : nullptr; }

QTreeWidgetItem *TreeItemSelector::currentItemTreeWidget() const { return m_tree ? m_tree->currentItem() : nullptr; }

QListWidgetItem *TreeItemSelector::currentItemListWidget() const { return m_list ? m_list->currentItem() : nullptr; }

int TreeItemSelector::currentRowListWidget() const { return m_list ? m_list->currentRow() : notSelectedRow(); }

void TreeItemSelector::setCurrentRowListWidget(int row)
{
    if (m_list)
        m_list->setCurrentRow(row);
}

int TreeItemSelector::indexOfTopLevelItemTreeWidget(QTreeWidgetItem *item) const
{
    return m_tree ? m_tree->indexOfTopLevelItem(item) : notSelectedRow();
}

QWidget *TreeItemSelector::itemWidgetTreeWidget(QTreeWidgetItem *item, int column) const
{
    if (!m_tree || !item || column < 0 || column >= m_tree->columnCount())
        return nullptr;
    return m_tree->itemWidget(item, column);
}

QWidget *TreeItemSelector::itemWidgetListWidget(QListWidgetItem *item) const
{
    return m_list && item ? m_list->itemWidget(item) : nullptr;
}

void TreeItemSelector::addTopLevelItemTreeWidget(const QString &text, const QPixmap *icon)
{
    QTreeWidget *tree = m_tree;
    editItemTreeWidget([tree](QTreeWidgetItem &row) { tree->addTopLevelItem(&row); }, text, icon);
}

void TreeItemSelector::insertTopLevelItemTreeWidget(int index, const QString &text, const QPixmap *icon)
{
    QTreeWidget *tree = m_tree;
    editItemTreeWidget([tree, index](QTreeWidgetItem &row) { tree->insertTopLevelItem(index, &row); }, text, icon);
}

void TreeItemSelector::addChildTreeWidget(QTreeWidgetItem *parent, const QString &text, const QPixmap *icon)
{
    if (!parent)
        return;
    editItemTreeWidget([parent](QTreeWidgetItem &row) { parent->addChild(&row); }, text, icon);
}

void TreeItemSelector::addChildTreeWidget(int topLevelIndex, const QString &text, const QPixmap *icon)
{
    addChildTreeWidget(topLevelItemTreeWidget(topLevelIndex), text, icon);
}

void TreeItemSelector::insertChildTreeWidget(QTreeWidgetItem *parent, int index, const QString &text,
                                             const QPixmap *icon)
{
    if (!parent)
        return;
    editItemTreeWidget([parent, index](QTreeWidgetItem &row) { parent->insertChild(index, &row); }, text, icon);
}

void TreeItemSelector::insertChildTreeWidget(int topLevelIndex, int index, const QString &text, const QPixmap *icon)
{
    insertChildTreeWidget(topLevelItemTreeWidget(topLevelIndex), index, text, icon);
}

void TreeItemSelector::addItemListWidget(const QString &text)
{
    QListWidget *list = m_list;
    editItemListWidget(
        [list] {
            list->addItem(QString());
            return list->count() - 1;
        },
        text);
}

void TreeItemSelector::insertItemListWidget(int row, const QString &text)
{
    QListWidget *list = m_list;
    editItemListWidget(
        [list, row] {
            list->insertItem(row, QString());
            return row;
        },
        text);
}

TreeItem *TreeItemSelector::makeTreeRow(const TreePlacer &place, const QString &text, const QPixmap *icon,
                                        const std::function<TreeItem *(QTreeWidget &, QTreeWidgetItem &)> &make)
{
    if (!m_tree)
        return nullptr;
    auto *row = new QTreeWidgetItem();
    place(*row);
    if (!row->treeWidget()) {
        // The placing step found no place for it.
        delete row;
        return nullptr;
    }
    TreeItem *widget = make(*m_tree, *row);
    widget->setText(text);
    widget->setImage(icon);
    m_tree->setItemWidget(row, 0, widget);
    return widget;
}

void TreeItemSelector::editItemTreeWidget(const TreePlacer &place, const QString &text, const QPixmap *icon)
{
    makeTreeRow(place, text, icon,
                [](QTreeWidget &tree, QTreeWidgetItem &row) { return new TreeItem(&tree, row); });
}

void TreeItemSelector::editItemListWidget(const ListPlacer &place, const QString &text)
{
    if (!m_list)
        return;
    QListWidgetItem *row = m_list->item(place());
    if (!row)
        return;
    auto *widget = new TreeItem(m_list, *row);
    widget->setText(text);
    m_list->setItemWidget(row, widget);
}

void TreeItemSelector::currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    emit currentItemChangedLeftSideTreeWidget(current, previous);
}

void TreeItemSelector::itemClicked(QTreeWidgetItem *item, int column) { emit itemClickedLeftSideTreeWidget(item, column); }

void TreeItemSelector::itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    emit itemDoubleClickedLeftSideTreeWidget(item, column);
}

void TreeItemSelector::itemSelectionChangedTreeView() { emit itemSelectionChangedLeftSideTreeWidget(); }

void TreeItemSelector::currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    emit currentItemChangedRightSideListWidget(current, previous);
}

void TreeItemSelector::currentRowChanged(int currentRow) { emit currentRowChangedRightSideListWidget(currentRow); }

void TreeItemSelector::itemClicked(QListWidgetItem *item) { emit itemClickedRightSideListWidget(item); }

void TreeItemSelector::itemDoubleClicked(QListWidgetItem *item) { emit itemDoubleClickedRightSideListWidget(item); }

void TreeItemSelector::itemSelectionChangedListView() { emit itemSelectionChangedRightSideListWidget(); }

// ---- The voice variant ----

void VoiceListSelector::editItemTreeWidget(const TreePlacer &place, const QString &text, const QPixmap *icon)
{
    TreeItem *made = makeTreeRow(place, text, icon, [](QTreeWidget &tree, QTreeWidgetItem &row) -> TreeItem * {
        return new VoiceListItem(&tree, row);
    });
    if (made)
        m_additional = static_cast<VoiceListItem *>(made);
}
