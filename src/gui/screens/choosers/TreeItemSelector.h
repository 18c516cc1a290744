#pragma once
// A tree view and a list view of a form bound under one interface: their rows
// are `TreeItem` widgets (an icon and a text drawn by the application, not by
// the views), queries answer for either side, and the views' signals are
// relayed under names that say which side they come from (the tree is the
// left side, the list the right side). `VoiceListSelector` makes its tree
// rows as `VoiceListItem`s and remembers the one it made last, so that its
// user can attach a preset voice to it right after adding it.

#include "model-specs/PresetCatalog.h"

#include <QDialog>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class Ui_TreeItem {
public:
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *background = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QFrame *imageFrame = nullptr;
    QLabel *image = nullptr;
    QLabel *check = nullptr;
    QLabel *text = nullptr;

    void setupUi(QWidget *TreeItem);
    void retranslateUi(QWidget *TreeItem);
};

// The widget of one row of a tree or a list: an icon and a text.
class TreeItem : public QWidget {
    Q_OBJECT
public:
    // A bare widget: no form, no row.
    explicit TreeItem(QWidget *parent);
    TreeItem(QWidget *parent, QTreeWidgetItem &row);
    TreeItem(QWidget *parent, QListWidgetItem &row);
    ~TreeItem() override;

    // The icon shown; a null picture when there is none.
    QPixmap image() const;
    // Shows the icon; null shows an empty picture.
    void setImage(const QPixmap *image);
    QString text() const { return m_text; }
    void setText(const QString &text);
    // The form; null for a bare widget.
    Ui_TreeItem *treeItem() const { return m_ui.get(); }
    QTreeWidgetItem *getTreeWidgetItem() const { return m_treeRow; }
    QListWidgetItem *getListWidgetItem() const { return m_listRow; }
    // The selection state of the row it stands in.
    bool isSelected() const;

private:
    std::unique_ptr<Ui_TreeItem> m_ui;
    QTreeWidgetItem *m_treeRow = nullptr;
    QListWidgetItem *m_listRow = nullptr;
    QString m_text;
};

// One row of the preset voice tree: a folder or a preset voice.
class VoiceListItem : public TreeItem {
    Q_OBJECT
public:
    using VoiceListType = std::uint8_t;
    static constexpr VoiceListType typeCategory = 0;
    static constexpr VoiceListType typeNormalVoice = 1;
    static constexpr VoiceListType typeDrumVoice = 2;
    // A row whose type is not set yet.
    static constexpr VoiceListType typeNone = 127;

    using ElementList = std::vector<Instrument::ModelSpec::VoiceInfo::Element>;

    using TreeItem::TreeItem;

    VoiceListType voiceListType() const { return m_type; }
    void setVoiceListType(VoiceListType type) { m_type = type; }
    // The catalogue's record of the voice; null for folders.
    const Instrument::ModelSpec::VoiceInfo *voiceInfo() const { return m_voice; }
    void setVoiceInfo(const Instrument::ModelSpec::VoiceInfo *voice) { m_voice = voice; }
    // The voice's element (or drum key) records; null for folders.
    const ElementList *elementList() const { return m_elements; }
    void setElementList(const ElementList *elements) { m_elements = elements; }

private:
    VoiceListType m_type = typeNone;
    const Instrument::ModelSpec::VoiceInfo *m_voice = nullptr;
    const ElementList *m_elements = nullptr;
};

// Binds a tree view and a list view. Never shown: it is a relay of their
// signals. Every operation is safe before its view is set (it then does
// nothing or answers 0, null or -1).
class TreeItemSelector : public QDialog {
    Q_OBJECT
public:
    // Puts a new tree row where an insertion says.
    using TreePlacer = std::function<void(QTreeWidgetItem &row)>;
    // Inserts a new list row with empty text; answers its index.
    using ListPlacer = std::function<int()>;

    explicit TreeItemSelector(QWidget *parent = nullptr);
    ~TreeItemSelector() override;

    void setTreeWidget(QTreeWidget *tree);
    void setListWidget(QListWidget *list);
    QTreeWidget *treeWidget() const { return m_tree; }
    QListWidget *listWidget() const { return m_list; }

    static int notSelectedRow() { return -1; }

    void clearTreeWidget();
    void clearListWidget();
    int topLevelItemCountTreeWidget() const;
    int countListWidget() const;
    QTreeWidgetItem *topLevelItemTreeWidget(int index) const;
    QListWidgetItem *itemListWidget(int row) const;
    QTreeWidgetItem *takeTopLevelItemTreeWidget(int index);
    QListWidgetItem *takeItemListWidget(int row);
    QTreeWidgetItem *currentItemTreeWidget() const;
    QListWidgetItem *currentItemListWidget() const;
    int currentRowListWidget() const;
    void setCurrentRowListWidget(int row);
    int indexOfTopLevelItemTreeWidget(QTreeWidgetItem *item) const;
    QWidget *itemWidgetTreeWidget(QTreeWidgetItem *item, int column) const;
    QWidget *itemWidgetListWidget(QListWidgetItem *item) const;

    void addTopLevelItemTreeWidget(const QString &text, const QPixmap *icon);
    void insertTopLevelItemTreeWidget(int index, const QString &text, const QPixmap *icon);
    void addChildTreeWidget(QTreeWidgetItem *parent, const QString &text, const QPixmap *icon);
    void addChildTreeWidget(int topLevelIndex, const QString &text, const QPixmap *icon);
    void insertChildTreeWidget(QTreeWidgetItem *parent, int index, const QString &text, const QPixmap *icon);
    void insertChildTreeWidget(int topLevelIndex, int index, const QString &text, const QPixmap *icon);
    void addItemListWidget(const QString &text);
    void insertItemListWidget(int row, const QString &text);

    // Makes a tree row placed by `place`, with its row widget.
    virtual void editItemTreeWidget(const TreePlacer &place, const QString &text, const QPixmap *icon);
    // Makes a list row placed by `place`, with its row widget.
    virtual void editItemListWidget(const ListPlacer &place, const QString &text);

signals:
    void currentItemChangedLeftSideTreeWidget(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void itemClickedLeftSideTreeWidget(QTreeWidgetItem *item, int column);
    void itemDoubleClickedLeftSideTreeWidget(QTreeWidgetItem *item, int column);
    void itemSelectionChangedLeftSideTreeWidget();
    void currentItemChangedRightSideListWidget(QListWidgetItem *current, QListWidgetItem *previous);
    void currentRowChangedRightSideListWidget(int currentRow);
    void itemClickedRightSideListWidget(QListWidgetItem *item);
    void itemDoubleClickedRightSideListWidget(QListWidgetItem *item);
    void itemSelectionChangedRightSideListWidget();

public slots:
    void currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void itemClicked(QTreeWidgetItem *item, int column);
    void itemDoubleClicked(QTreeWidgetItem *item, int column);
    void itemSelectionChangedTreeView();
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void currentRowChanged(int currentRow);
    void itemClicked(QListWidgetItem *item);
    void itemDoubleClicked(QListWidgetItem *item);
    void itemSelectionChangedListView();

protected:
    // Places a new empty row with `place` and gives it its widget, made by
    // `make`; the widget, or null without a tree view.
    TreeItem *makeTreeRow(const TreePlacer &place, const QString &text, const QPixmap *icon,
                          const std::function<TreeItem *(QTreeWidget &, QTreeWidgetItem &)> &make);

private:
    QPointer<QTreeWidget> m_tree;
    QPointer<QListWidget> m_list;
};

// The selector of the voice selection dialog: its tree rows are
// `VoiceListItem`s, and the one made last is kept.
class VoiceListSelector : public TreeItemSelector {
    Q_OBJECT
public:
    using TreeItemSelector::TreeItemSelector;

    // The row made last by a tree insertion; null before any, or once the
    // tree let it go.
    VoiceListItem *additionalListItem() const { return m_additional; }
    void setAdditionalListItem(VoiceListItem *item) { m_additional = item; }

    void editItemTreeWidget(const TreePlacer &place, const QString &text, const QPixmap *icon) override;

private:
    QPointer<VoiceListItem> m_additional;
};
