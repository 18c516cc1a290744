#pragma once
// The modal dialog in which the user picks one preset voice of a model and,
// where asked, one of its elements (normal voices) or drum keys (drum kits).
// The left side is the tree of the model's preset voices in their folders,
// the right side lists the elements or drum keys of the voice chosen in the
// tree. A voice counts as chosen once the user clicked it or moved the tree's
// current row onto it; the list and OK always follow that row.

#include "TreeItemSelector.h"
#include "VoiceSelectionForm.h"

#include "model-specs/PresetCatalog.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QDialogButtonBox;
class QFontMetrics;
class QPushButton;

class VoiceSelection : public QDialog {
    Q_OBJECT
public:
    using VoiceInfo = Instrument::ModelSpec::VoiceInfo;
    using Element = VoiceInfo::Element;
    using ElementList = VoiceListItem::ElementList;
    using VoiceListType = VoiceListItem::VoiceListType;
    using TypeList = std::vector<VoiceListType>;

    explicit VoiceSelection(QWidget *parent = nullptr);
    ~VoiceSelection() override;

    const Ui_VoiceSelection &form() const { return m_ui; }
    VoiceListSelector &selector() const { return *m_selector; }

    // The icon of a row type: normal voice, drum voice, or folder for any
    // other type; loaded once for the process.
    static const QPixmap &getPixmapBy(VoiceListType type);

    // Runs the dialog modally: 1 when accepted, else 0.
    virtual int execChoice() { return exec(); }

    void regenerateButton();
    void initializePushButton(QDialogButtonBox &box);
    void setPushButtonStyle(QDialogButtonBox &box);
    void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button);

    // Filling, once, from a model's preset catalogue.
    void createPresetNormalVoiceList(const std::string &modelName);
    void createPresetDrumVoiceList(const std::string &modelName);
    void setTopLevelNormalVoiceList(const Instrument::ModelSpec::Node &root);
    void setTopLevelDrumVoiceList(const Instrument::ModelSpec::Node &root);
    void setChildVoiceList(QTreeWidgetItem *row, const Instrument::ModelSpec::Node &folder, VoiceListType type);
    void setTopLevelCategory(const Instrument::ModelSpec::Node &root, VoiceListType type);
    void setTopLevelFiles(const Instrument::ModelSpec::Node &root, VoiceListType type);
    void setChildCategory(QTreeWidgetItem *row, const Instrument::ModelSpec::Node &folder, VoiceListType type);
    void setChildFiles(QTreeWidgetItem *row, const Instrument::ModelSpec::Node &folder, VoiceListType type);
    void setVoiceListType(VoiceListType type);
    void setVoiceInfo(const VoiceInfo *voice);
    void setElementList(const ElementList *elements);

    // The two sides.
    void setVisibleRightSide(bool visible);
    void setVisibleLeftSide(bool visible);
    void setEnableLeftSide(bool enable);
    void setEnableRightSide(bool enable);
    bool isEnableLeftSide() const;
    bool isEnableRightSide() const;
    bool isVisibleLeftSide() const;
    bool isVisibleRightSide() const;

    // The choice: the voice of the tree's current row (null for none and for
    // folders) and its element record at the list's current row.
    const VoiceInfo *selectVoiceItem() const;
    const Element *selectVoiceElement() const;
    // The voice and element records of the row added last.
    const VoiceInfo *getVoiceInfo() const;
    const ElementList *getElementList() const;
    bool isSelectionValidityLeftSideTreeWidget() const;
    bool isSelectionValidityRightSideListWidget() const;
    bool isCheckedAudition() const;
    void setCheckedAudition(bool checked);
    // The column of the last choice in the tree; -1 before any.
    int treeColumn() const { return m_treeColumn; }

    void savePreferencesRegistry();
    void restorePreferencesRegistry();

    // The selector's operations, per side.
    void clearLeftSideTreeWidget();
    int topLevelItemCountLeftSideTreeWidget() const;
    QTreeWidgetItem *takeTopLevelItemLeftSideTreeWidget(int index);
    QTreeWidgetItem *topLevelItemLeftSideTreeWidget(int index) const;
    QTreeWidgetItem *currentItemLeftSideTreeWidget() const;
    int indexOfTopLevelItemLeftSideTreeWidget(QTreeWidgetItem *item) const;
    QWidget *itemWidgetLeftSideTreeWidget(QTreeWidgetItem *item, int column) const;
    void addTopLevelItemLeftSideTreeWidget(const QString &text, const QPixmap *icon);
    void addTopLevelItemLeftSideTreeWidget(const QStringList &texts, const TypeList &types);
    void insertTopLevelItemLeftSideTreeWidget(int index, const QString &text, const QPixmap *icon);
    void insertTopLevelItemLeftSideTreeWidget(int index, const QStringList &texts, const TypeList &types);
    void addChildLeftSideTreeWidget(QTreeWidgetItem *parent, const QString &text, const QPixmap *icon);
    void addChildLeftSideTreeWidget(QTreeWidgetItem *parent, const QStringList &texts, const TypeList &types);
    void insertChildLeftSideTreeWidget(QTreeWidgetItem *parent, int index, const QString &text, const QPixmap *icon);
    void insertChildLeftSideTreeWidget(QTreeWidgetItem *parent, int index, const QStringList &texts,
                                       const TypeList &types);
    void clearRightSideListWidget();
    int countRightSideListWidget() const;
    QListWidgetItem *currentItemRightSideListWidget() const;
    int currentRowRightSideListWidget() const;
    QListWidgetItem *itemRightSideListWidget(int row) const;
    QWidget *itemWidgetRightSideListWidget(QListWidgetItem *item) const;
    void setCurrentRowRightSideListWidget(int row);
    QListWidgetItem *takeItemRightSideListWidget(int row);
    void addItemRightSideListWidget(const QString &text);
    void addItemRightSideListWidget(const QStringList &texts);
    void insertItemRightSideListWidget(int row, const QString &text);
    void insertItemRightSideListWidget(int row, const QStringList &texts);
    void setTextLeftSideTitle(const QString &text);
    void setTextRightSideTitle(const QString &text);
    QString getTextLeftSideTitle() const;
    QString getTextRightSideTitle() const;
    QString currentItemTextLeftSideTreeWidget() const;
    QString currentTextRightSideListWidget() const;

public slots:
    void accept() override;
    void reject() override;
    void itemClickedLeftSideTreeWidget(QTreeWidgetItem *item, int column);
    void itemDoubleClickedLeftSideTreeWidget(QTreeWidgetItem *item, int column);
    void itemClickedRightSideListWidget(QListWidgetItem *item);
    void itemDoubleClickedRightSideListWidget(QListWidgetItem *item);
    void currentItemChangedLeftSideTreeWidget(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void itemSelectionChangedLeftSideTreeWidget();
    void currentItemChangedRightSideListWidget(QListWidgetItem *current, QListWidgetItem *previous);
    void currentRowChangedRightSideListWidget(int currentRow);
    void itemSelectionChangedRightSideListWidget();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupGUI();
    void setTopLevelVoiceList(const Instrument::ModelSpec::Node &root, VoiceListType type);
    void fillFromCatalogue(const Instrument::ModelSpec::Node &root, VoiceListType type, const char *rightTitle);
    // The row widget of the tree's current row in the chosen column.
    VoiceListItem *currentVoiceRow() const;
    void chooseTreeRow(QTreeWidgetItem *row, int column);
    void evaluatePushButtonOk();
    bool canAccept() const;
    bool canAcceptByDoubleClick() const;
    void setLastRowType(VoiceListType type);

    Ui_VoiceSelection m_ui;
    QPointer<VoiceListSelector> m_selector;
    int m_treeColumn = -1;
    // Set while the dialog fills or clears its own tree.
    bool m_filling = false;
};
