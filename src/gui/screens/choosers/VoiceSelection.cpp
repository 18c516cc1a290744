#include "VoiceSelection.h"

#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"

#include "model-specs/ModelSpec.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const char *const _section_ = "VoiceSelection";

QString qobjectText(const char *text) { return QCoreApplication::translate("QObject", text); }

QString fromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), int(text.size())); }

} // namespace

const QPixmap &VoiceSelection::getPixmapBy(VoiceListType type)
{
    static const QPixmap normal(QStringLiteral(":/UI/Contents/Contents_NormalVoice.png"));
    static const QPixmap drum(QStringLiteral(":/UI/Contents/Contents_DrumVoice.png"));
    static const QPixmap folder(QStringLiteral(":/UI/Contents/Contents_Folder.png"));
    if (type == VoiceListItem::typeNormalVoice)
        return normal;
    if (type == VoiceListItem::typeDrumVoice)
        return drum;
    return folder;
}

VoiceSelection::VoiceSelection(QWidget *parent) : QDialog(parent)
{
    m_selector = new VoiceListSelector(parent);
    m_treeColumn = TreeItemSelector::notSelectedRow();
    getPixmapBy(VoiceListItem::typeCategory);
    m_ui.setupUi(this);
    setupGUI();
    evaluatePushButtonOk();
    m_selector->setTreeWidget(m_ui.treeWidget);
    m_selector->setListWidget(m_ui.listWidget);
    m_ui.checkBoxAudition->hide();
}

VoiceSelection::~VoiceSelection()
{
    delete m_selector.data();
}

void VoiceSelection::setupGUI()
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    VoiceListSelector &selector = *m_selector;
    connect(&selector, &TreeItemSelector::currentItemChangedLeftSideTreeWidget, this,
            &VoiceSelection::currentItemChangedLeftSideTreeWidget);
    connect(&selector, &TreeItemSelector::itemClickedLeftSideTreeWidget, this,
            &VoiceSelection::itemClickedLeftSideTreeWidget);
    connect(&selector, &TreeItemSelector::itemDoubleClickedLeftSideTreeWidget, this,
            &VoiceSelection::itemDoubleClickedLeftSideTreeWidget);
    connect(&selector, &TreeItemSelector::itemSelectionChangedLeftSideTreeWidget, this,
            &VoiceSelection::itemSelectionChangedLeftSideTreeWidget);
    connect(&selector, &TreeItemSelector::currentItemChangedRightSideListWidget, this,
            &VoiceSelection::currentItemChangedRightSideListWidget);
    connect(&selector, &TreeItemSelector::currentRowChangedRightSideListWidget, this,
            &VoiceSelection::currentRowChangedRightSideListWidget);
    connect(&selector, &TreeItemSelector::itemClickedRightSideListWidget, this,
            &VoiceSelection::itemClickedRightSideListWidget);
    connect(&selector, &TreeItemSelector::itemDoubleClickedRightSideListWidget, this,
            &VoiceSelection::itemDoubleClickedRightSideListWidget);
    connect(&selector, &TreeItemSelector::itemSelectionChangedRightSideListWidget, this,
            &VoiceSelection::itemSelectionChangedRightSideListWidget);
    setFont(QFont(ScreenParts::_fontFamily_(), 12));
    initializePushButton(*m_ui.buttonBox);
}

// ---- Buttons ----

void VoiceSelection::initializePushButton(QDialogButtonBox &box)
{
    setPushButtonStyle(box);
    box.setSizePolicy(QSizePolicy::Fixed, box.sizePolicy().verticalPolicy());
    connect(&box, &QDialogButtonBox::accepted, this, &VoiceSelection::accept, Qt::UniqueConnection);
    connect(&box, &QDialogButtonBox::rejected, this, &VoiceSelection::reject, Qt::UniqueConnection);
}

void VoiceSelection::regenerateButton()
{
    QDialogButtonBox &box = *m_ui.buttonBox;
    box.clear();
    box.setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    initializePushButton(box);
}

void VoiceSelection::setPushButtonStyle(QDialogButtonBox &box)
{
    ScreenParts::setPushButtonStyle(QFontMetrics(font()), box.buttons());
}

void VoiceSelection::setPushButtonSize(const QFontMetrics &metrics, QPushButton &button)
{
    ScreenParts::setPushButtonSize(metrics, button);
}

bool VoiceSelection::canAccept() const
{
    const bool treeShown = m_ui.treeWidget->isVisible();
    const bool listShown = m_ui.listWidget->isVisible();
    return isSelectionValidityLeftSideTreeWidget() && (treeShown || listShown) &&
           isSelectionValidityRightSideListWidget();
}

void VoiceSelection::evaluatePushButtonOk()
{
    if (QPushButton *ok = m_ui.buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(canAccept());
}

// ---- Filling ----

void VoiceSelection::fillFromCatalogue(const Instrument::ModelSpec::Node &root, VoiceListType type,
                                       const char *rightTitle)
{
    setWindowTitle(qobjectText("Select Voice"));
    m_ui.labelLeftSideTitle->setText(qobjectText("Voice"));
    m_ui.labelRightSideTitle->setText(qobjectText(rightTitle));
    // A copy: the catalogue's records stay shared.
    const Instrument::ModelSpec::Node copy = root;
    setTopLevelVoiceList(copy, type);
    evaluatePushButtonOk();
}

void VoiceSelection::createPresetNormalVoiceList(const std::string &modelName)
{
    fillFromCatalogue(Instrument::ModelSpec::getPresetNormalTreeRoot(modelName), VoiceListItem::typeNormalVoice,
                      "Element");
}

void VoiceSelection::createPresetDrumVoiceList(const std::string &modelName)
{
    fillFromCatalogue(Instrument::ModelSpec::getPresetDrumTreeRoot(modelName), VoiceListItem::typeDrumVoice,
                      "Drum Key");
}

void VoiceSelection::setTopLevelNormalVoiceList(const Instrument::ModelSpec::Node &root)
{
    setTopLevelVoiceList(root, VoiceListItem::typeNormalVoice);
}

void VoiceSelection::setTopLevelDrumVoiceList(const Instrument::ModelSpec::Node &root)
{
    setTopLevelVoiceList(root, VoiceListItem::typeDrumVoice);
}

void VoiceSelection::setTopLevelVoiceList(const Instrument::ModelSpec::Node &root, VoiceListType type)
{
    m_filling = true;
    setTopLevelCategory(root, type);
    setTopLevelFiles(root, type);
    m_filling = false;
}

void VoiceSelection::setChildVoiceList(QTreeWidgetItem *row, const Instrument::ModelSpec::Node &folder,
                                       VoiceListType type)
{
    const bool filling = m_filling;
    m_filling = true;
    setChildCategory(row, folder, type);
    setChildFiles(row, folder, type);
    m_filling = filling;
}

void VoiceSelection::setTopLevelCategory(const Instrument::ModelSpec::Node &root, VoiceListType type)
{
    int index = 0;
    for (const Instrument::ModelSpec::DirEntry &entry : root.dirs) {
        m_selector->addTopLevelItemTreeWidget(fromUtf8(entry.name), &getPixmapBy(VoiceListItem::typeCategory));
        setVoiceListType(VoiceListItem::typeCategory);
        setChildVoiceList(m_selector->topLevelItemTreeWidget(index), entry.node.get(), type);
        ++index;
    }
}

void VoiceSelection::setTopLevelFiles(const Instrument::ModelSpec::Node &root, VoiceListType type)
{
    for (const VoiceInfo *voice : root.files) {
        if (!voice)
            continue;
        m_selector->addTopLevelItemTreeWidget(fromUtf8(voice->name), &getPixmapBy(type));
        setVoiceListType(type);
        setVoiceInfo(voice);
        setElementList(&voice->elements);
    }
}

void VoiceSelection::setChildCategory(QTreeWidgetItem *row, const Instrument::ModelSpec::Node &folder,
                                      VoiceListType type)
{
    if (!row)
        return;
    for (const Instrument::ModelSpec::DirEntry &entry : folder.dirs) {
        const int index = row->childCount();
        m_selector->addChildTreeWidget(row, fromUtf8(entry.name), &getPixmapBy(VoiceListItem::typeCategory));
        setVoiceListType(VoiceListItem::typeCategory);
        setChildVoiceList(row->child(index), entry.node.get(), type);
    }
}

void VoiceSelection::setChildFiles(QTreeWidgetItem *row, const Instrument::ModelSpec::Node &folder,
                                   VoiceListType type)
{
    if (!row)
        return;
    for (const VoiceInfo *voice : folder.files) {
        if (!voice)
            continue;
        m_selector->addChildTreeWidget(row, fromUtf8(voice->name), &getPixmapBy(type));
        setVoiceListType(type);
        setVoiceInfo(voice);
        setElementList(&voice->elements);
    }
}

void VoiceSelection::setVoiceListType(VoiceListType type)
{
    if (VoiceListItem *row = m_selector->additionalListItem())
        row->setVoiceListType(type);
}

void VoiceSelection::setVoiceInfo(const VoiceInfo *voice)
{
    if (VoiceListItem *row = m_selector->additionalListItem())
        row->setVoiceInfo(voice);
}

void VoiceSelection::setElementList(const ElementList *elements)
{
    if (VoiceListItem *row = m_selector->additionalListItem())
        row->setElementList(elements);
}

// ---- The two sides ----

void VoiceSelection::setVisibleRightSide(bool visible)
{
    m_ui.labelRightSideTitle->setVisible(visible);
    m_ui.listWidget->setVisible(visible);
    if (!visible)
        setWindowTitle(qobjectText("Select Voice"));
    else if (m_ui.labelRightSideTitle->text() == qobjectText("Element"))
        setWindowTitle(qobjectText("Select Element"));
    else
        setWindowTitle(qobjectText("Select Drum Key"));
}

void VoiceSelection::setVisibleLeftSide(bool visible)
{
    m_ui.labelLeftSideTitle->setVisible(visible);
    m_ui.treeWidget->setVisible(visible);
}

void VoiceSelection::setEnableLeftSide(bool enable) { m_ui.treeWidget->setEnabled(enable); }
void VoiceSelection::setEnableRightSide(bool enable) { m_ui.listWidget->setEnabled(enable); }
bool VoiceSelection::isEnableLeftSide() const { return m_ui.treeWidget->isEnabled(); }
bool VoiceSelection::isEnableRightSide() const { return m_ui.listWidget->isEnabled(); }
bool VoiceSelection::isVisibleLeftSide() const { return m_ui.treeWidget->isVisible(); }
bool VoiceSelection::isVisibleRightSide() const { return m_ui.listWidget->isVisible(); }

// ---- The choice ----

VoiceListItem *VoiceSelection::currentVoiceRow() const
{
    return qobject_cast<VoiceListItem *>(
        m_selector->itemWidgetTreeWidget(m_selector->currentItemTreeWidget(), m_treeColumn));
}

const VoiceSelection::VoiceInfo *VoiceSelection::selectVoiceItem() const
{
    const VoiceListItem *row = currentVoiceRow();
    return row ? row->voiceInfo() : nullptr;
}

const VoiceSelection::Element *VoiceSelection::selectVoiceElement() const
{
    const VoiceListItem *row = currentVoiceRow();
    if (!row || !row->voiceInfo() || !row->elementList())
        return nullptr;
    const int listRow = m_selector->currentRowListWidget();
    const ElementList &elements = *row->elementList();
    if (listRow < 0 || static_cast<std::size_t>(listRow) >= elements.size())
        return nullptr;
    return &elements[static_cast<std::size_t>(listRow)];
}

const VoiceSelection::VoiceInfo *VoiceSelection::getVoiceInfo() const
{
    const VoiceListItem *row = m_selector->additionalListItem();
    return row ? row->voiceInfo() : nullptr;
}

const VoiceSelection::ElementList *VoiceSelection::getElementList() const
{
    const VoiceListItem *row = m_selector->additionalListItem();
    return row ? row->elementList() : nullptr;
}

// The current row chooses while it is selected: Ctrl+Space deselects it and
// leaves the keyboard's focus frame on it, choosing nothing.
bool VoiceSelection::isSelectionValidityLeftSideTreeWidget() const
{
    if (!m_ui.treeWidget->isVisible())
        return true;
    const VoiceListItem *row = currentVoiceRow();
    const QTreeWidgetItem *current = m_selector->currentItemTreeWidget();
    return row && row->voiceListType() != VoiceListItem::typeCategory && current && current->isSelected();
}

bool VoiceSelection::isSelectionValidityRightSideListWidget() const
{
    if (!m_ui.listWidget->isVisible())
        return true;
    const QListWidgetItem *current = m_ui.listWidget->item(m_selector->currentRowListWidget());
    return current && current->isSelected();
}

bool VoiceSelection::isCheckedAudition() const { return m_ui.checkBoxAudition->isChecked(); }

void VoiceSelection::setCheckedAudition(bool checked) { m_ui.checkBoxAudition->setChecked(checked); }

// ---- Views ----

void VoiceSelection::chooseTreeRow(QTreeWidgetItem *row, int column)
{
    m_treeColumn = row ? column : TreeItemSelector::notSelectedRow();
    m_filling = true;
    m_selector->clearListWidget();
    m_filling = false;
    evaluatePushButtonOk();
    const auto *voice = qobject_cast<VoiceListItem *>(m_selector->itemWidgetTreeWidget(row, m_treeColumn));
    if (voice && voice->elementList()) {
        for (const Element &element : *voice->elementList())
            m_selector->addItemListWidget(fromUtf8(element.first));
    }
    evaluatePushButtonOk();
}

void VoiceSelection::itemClickedLeftSideTreeWidget(QTreeWidgetItem *item, int column) { chooseTreeRow(item, column); }

void VoiceSelection::currentItemChangedLeftSideTreeWidget(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // Moving the current row (the arrow keys, paging) chooses the row as a
    // click does, so the list, OK and the answer all follow it.
    if (m_filling || !current)
        return;
    chooseTreeRow(current, 0);
}

void VoiceSelection::itemClickedRightSideListWidget(QListWidgetItem *) { evaluatePushButtonOk(); }

void VoiceSelection::currentRowChangedRightSideListWidget(int)
{
    if (!m_filling)
        evaluatePushButtonOk();
}

void VoiceSelection::itemDoubleClickedLeftSideTreeWidget(QTreeWidgetItem *, int)
{
    if (canAcceptByDoubleClick())
        accept();
}

void VoiceSelection::itemDoubleClickedRightSideListWidget(QListWidgetItem *)
{
    if (canAcceptByDoubleClick())
        accept();
}

bool VoiceSelection::canAcceptByDoubleClick() const
{
    if (m_ui.treeWidget->isVisible()) {
        const VoiceListItem *row = currentVoiceRow();
        if (!row || row->voiceListType() == VoiceListItem::typeCategory)
            return false;
    }
    return !(m_ui.listWidget->isVisible() && m_selector->currentRowListWidget() < 0);
}

void VoiceSelection::itemSelectionChangedLeftSideTreeWidget()
{
    if (!m_filling)
        evaluatePushButtonOk();
}
void VoiceSelection::currentItemChangedRightSideListWidget(QListWidgetItem *, QListWidgetItem *) {}
void VoiceSelection::itemSelectionChangedRightSideListWidget()
{
    if (!m_filling)
        evaluatePushButtonOk();
}

// ---- Ending and preferences ----

void VoiceSelection::accept()
{
    savePreferencesRegistry();
    done(QDialog::Accepted);
}

void VoiceSelection::reject()
{
    savePreferencesRegistry();
    done(QDialog::Rejected);
}

void VoiceSelection::savePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(_section_));
    PreferencesRegistry::saveWindowPreferencesRegistry(*this, unit);
}

void VoiceSelection::restorePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(_section_));
    PreferencesRegistry::restoreWindowPreferencesRegistry(*this, unit, WindowGeometryAdjuster::adjustWindowToGeometry);
}

void VoiceSelection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    restorePreferencesRegistry();
}

// ---- Forwarding to the selector ----

void VoiceSelection::clearLeftSideTreeWidget()
{
    m_filling = true;
    m_selector->clearTreeWidget();
    m_filling = false;
}
int VoiceSelection::topLevelItemCountLeftSideTreeWidget() const { return m_selector->topLevelItemCountTreeWidget(); }
QTreeWidgetItem *VoiceSelection::takeTopLevelItemLeftSideTreeWidget(int index)
{
    return m_selector->takeTopLevelItemTreeWidget(index);
}
QTreeWidgetItem *VoiceSelection::topLevelItemLeftSideTreeWidget(int index) const
{
    return m_selector->topLevelItemTreeWidget(index);
}
QTreeWidgetItem *VoiceSelection::currentItemLeftSideTreeWidget() const { return m_selector->currentItemTreeWidget(); }
int VoiceSelection::indexOfTopLevelItemLeftSideTreeWidget(QTreeWidgetItem *item) const
{
    return m_selector->indexOfTopLevelItemTreeWidget(item);
}
QWidget *VoiceSelection::itemWidgetLeftSideTreeWidget(QTreeWidgetItem *item, int column) const
{
    return m_selector->itemWidgetTreeWidget(item, column);
}

void VoiceSelection::setLastRowType(VoiceListType type) { setVoiceListType(type); }

void VoiceSelection::addTopLevelItemLeftSideTreeWidget(const QString &text, const QPixmap *icon)
{
    m_selector->addTopLevelItemTreeWidget(text, icon);
}

void VoiceSelection::addTopLevelItemLeftSideTreeWidget(const QStringList &texts, const TypeList &types)
{
    if (std::size_t(texts.size()) != types.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        m_selector->addTopLevelItemTreeWidget(texts[i], &getPixmapBy(types[std::size_t(i)]));
        setLastRowType(types[std::size_t(i)]);
    }
}

void VoiceSelection::insertTopLevelItemLeftSideTreeWidget(int index, const QString &text, const QPixmap *icon)
{
    m_selector->insertTopLevelItemTreeWidget(index, text, icon);
}

void VoiceSelection::insertTopLevelItemLeftSideTreeWidget(int index, const QStringList &texts, const TypeList &types)
{
    if (std::size_t(texts.size()) != types.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        m_selector->insertTopLevelItemTreeWidget(index + i, texts[i], &getPixmapBy(types[std::size_t(i)]));
        setLastRowType(types[std::size_t(i)]);
    }
}

void VoiceSelection::addChildLeftSideTreeWidget(QTreeWidgetItem *parent, const QString &text, const QPixmap *icon)
{
    m_selector->addChildTreeWidget(parent, text, icon);
}

void VoiceSelection::addChildLeftSideTreeWidget(QTreeWidgetItem *parent, const QStringList &texts,
                                                const TypeList &types)
{
    if (std::size_t(texts.size()) != types.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        m_selector->addChildTreeWidget(parent, texts[i], &getPixmapBy(types[std::size_t(i)]));
        setLastRowType(types[std::size_t(i)]);
    }
}

void VoiceSelection::insertChildLeftSideTreeWidget(QTreeWidgetItem *parent, int index, const QString &text,
                                                   const QPixmap *icon)
{
    m_selector->insertChildTreeWidget(parent, index, text, icon);
}

void VoiceSelection::insertChildLeftSideTreeWidget(QTreeWidgetItem *parent, int index, const QStringList &texts,
                                                   const TypeList &types)
{
    if (std::size_t(texts.size()) != types.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        m_selector->insertChildTreeWidget(parent, index + i, texts[i], &getPixmapBy(types[std::size_t(i)]));
        setLastRowType(types[std::size_t(i)]);
    }
}

void VoiceSelection::clearRightSideListWidget() { m_selector->clearListWidget(); }
int VoiceSelection::countRightSideListWidget() const { return m_selector->countListWidget(); }
QListWidgetItem *VoiceSelection::currentItemRightSideListWidget() const { return m_selector->currentItemListWidget(); }
int VoiceSelection::currentRowRightSideListWidget() const { return m_selector->currentRowListWidget(); }
QListWidgetItem *VoiceSelection::itemRightSideListWidget(int row) const { return m_selector->itemListWidget(row); }
QWidget *VoiceSelection::itemWidgetRightSideListWidget(QListWidgetItem *item) const
{
    return m_selector->itemWidgetListWidget(item);
}
void VoiceSelection::setCurrentRowRightSideListWidget(int row) { m_selector->setCurrentRowListWidget(row); }
QListWidgetItem *VoiceSelection::takeItemRightSideListWidget(int row) { return m_selector->takeItemListWidget(row); }
void VoiceSelection::addItemRightSideListWidget(const QString &text) { m_selector->addItemListWidget(text); }

void VoiceSelection::addItemRightSideListWidget(const QStringList &texts)
{
    for (const QString &text : texts)
        m_selector->addItemListWidget(text);
}

void VoiceSelection::insertItemRightSideListWidget(int row, const QString &text)
{
    m_selector->insertItemListWidget(row, text);
}

void VoiceSelection::insertItemRightSideListWidget(int row, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        m_selector->insertItemListWidget(row + i, texts[i]);
}

void VoiceSelection::setTextLeftSideTitle(const QString &text) { m_ui.labelLeftSideTitle->setText(text); }
void VoiceSelection::setTextRightSideTitle(const QString &text) { m_ui.labelRightSideTitle->setText(text); }
QString VoiceSelection::getTextLeftSideTitle() const { return m_ui.labelLeftSideTitle->text(); }
QString VoiceSelection::getTextRightSideTitle() const { return m_ui.labelRightSideTitle->text(); }

QString VoiceSelection::currentItemTextLeftSideTreeWidget() const
{
    const auto *row = qobject_cast<TreeItem *>(
        m_selector->itemWidgetTreeWidget(m_selector->currentItemTreeWidget(), 0));
    return row ? row->text() : QString();
}

QString VoiceSelection::currentTextRightSideListWidget() const
{
    const auto *row = qobject_cast<TreeItem *>(m_selector->itemWidgetListWidget(m_selector->currentItemListWidget()));
    return row ? row->text() : QString();
}
