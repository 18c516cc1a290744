#include "ListItemSelector.h"

#include "FlowList.h"
#include "ListItem.h"

#include <QMouseEvent>

#include <algorithm>

ListItemSelector::ListItemSelector(QObject *parent) : QObject(parent) {}

int ListItemSelector::getCurrentIndex() const { return m_flowList ? m_flowList->currentRow() : -1; }

void ListItemSelector::setCurrentIndex(int index)
{
    if (m_flowList)
        m_flowList->setCurrentRow(index);
}

int ListItemSelector::takeSelectedAsCurrent()
{
    const QList<QListWidgetItem *> selected = selectedItems();
    if (m_flowList && selected.size() == 1) {
        const int row = m_flowList->row(selected.first());
        if (row >= 0 && row != getCurrentIndex())
            setCurrentIndex(row);
    }
    return getCurrentIndex();
}

QStringList ListItemSelector::getListItemNameOnImport() const { return m_namesOnImport; }
void ListItemSelector::addListItemNameOnImport(const QString &name) { m_namesOnImport.append(name); }
void ListItemSelector::clearListItemNameOnImport() { m_namesOnImport.clear(); }
void ListItemSelector::clearListItemNameOnCreate() { clearListItemNameOnImport(); }
void ListItemSelector::clearListItemNameOnPaste() { clearListItemNameOnImport(); }
QStringList ListItemSelector::getListItemNameOnDelete() const { return m_namesOnDelete; }
void ListItemSelector::addListItemNameOnDelete(const QString &name) { m_namesOnDelete.append(name); }
void ListItemSelector::clearListItemNameOnDelete() { m_namesOnDelete.clear(); }
QString ListItemSelector::getListItemNameOnEdit() const { return m_nameOnEdit; }
void ListItemSelector::setListItemNameOnEdit(const QString &name) { m_nameOnEdit = name; }
void ListItemSelector::clearListItemNameOnEdit() { m_nameOnEdit = QString(); }
void ListItemSelector::setCurrentListItemNameEditingName(const QString &name) { m_nameOnEdit = name; }

QList<QListWidgetItem *> ListItemSelector::selectedItems() const
{
    return m_flowList ? m_flowList->selectedItems() : QList<QListWidgetItem *>();
}

ListItem *ListItemSelector::getListItem(int index) const
{
    if (!m_flowList || index < 0 || index >= m_flowList->count())
        return nullptr;
    return qobject_cast<ListItem *>(m_flowList->itemWidget(m_flowList->item(index)));
}

QString ListItemSelector::getListItemName(int index) const
{
    const ListItem *row = getListItem(index);
    return row ? row->text() : QString();
}

QString ListItemSelector::getCurrentListItemName() const { return getListItemName(getCurrentIndex()); }

int ListItemSelector::getLastSelectedListItemIndex() const { return m_lastSelectedIndex; }
void ListItemSelector::setLastSelectedListItemIndex(int index) { m_lastSelectedIndex = index; }
void ListItemSelector::clearLastSelectedListItemIndex() { setLastSelectedListItemIndex(-1); }

bool ListItemSelector::isSelectedListItem() const
{
    if (!m_flowList)
        return false;
    for (int i = 0; i < m_flowList->count(); ++i) {
        const ListItem *row = getListItem(i);
        if (row && row->isSelected())
            return true;
    }
    return false;
}

void ListItemSelector::updateList(SelectionSpecification) {}

void ListItemSelector::getListItemInformationBeforeImport()
{
    clearListItemNameOnImport();
    if (!m_flowList)
        return;
    for (int i = 0; i < m_flowList->count(); ++i)
        addListItemNameOnImport(getListItemName(i));
}

void ListItemSelector::getListItemInformationBeforeProgramChange()
{
    clearListItemNameOnImport();
    if (!m_flowList)
        return;
    for (int i = 0; i < m_flowList->count(); ++i)
        if (m_flowList->item(i)->isSelected())
            addListItemNameOnImport(getListItemName(i));
}

void ListItemSelector::getListItemInformationBeforeCopyPaste() { getListItemInformationBeforeImport(); }
void ListItemSelector::getListItemInformationBeforeCreate() { getListItemInformationBeforeImport(); }
void ListItemSelector::getListItemInformationBeforeCutPaste() { getListItemInformationBeforeProgramChange(); }

void ListItemSelector::getListItemInformationBeforeDelete()
{
    clearListItemNameOnDelete();
    if (!m_flowList)
        return;
    for (int i = 0; i < m_flowList->count(); ++i)
        if (m_flowList->item(i)->isSelected())
            addListItemNameOnDelete(getListItemName(i));
}

void ListItemSelector::getCurrentListItemNameBeforeEdit() { setListItemNameOnEdit(getListItemName(getCurrentIndex())); }
void ListItemSelector::getCurrentListItemNameBeforeCreate() { getCurrentListItemNameBeforeEdit(); }

void ListItemSelector::restoreListItemSelection() { clearListItemSelection(); }

void ListItemSelector::setAllSelected(bool selected)
{
    if (!m_flowList)
        return;
    const QAbstractItemView::SelectionMode mode = m_flowList->selectionMode();
    m_flowList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < m_flowList->count(); ++i)
        m_flowList->item(i)->setSelected(selected);
    m_flowList->setSelectionMode(mode);
}

void ListItemSelector::allSetListItemSelection() { setAllSelected(true); }

void ListItemSelector::clearListItemSelection()
{
    clearLastSelectedListItemIndex();
    setAllSelected(false);
}

void ListItemSelector::currentScrollTo()
{
    if (m_flowList)
        m_flowList->currentScrollTo(QAbstractItemView::EnsureVisible);
}

void ListItemSelector::resetListItemScrollArea()
{
    if (m_flowList)
        m_flowList->adjustFlowList(nullptr);
}

void ListItemSelector::setCurrentListItemName(const QString &name)
{
    if (m_flowList)
        m_flowList->setWindowTitle(name);
}

int ListItemSelector::rowOf(const ListItem *row) const
{
    if (!m_flowList || !row)
        return -1;
    for (int i = 0; i < m_flowList->count(); ++i)
        if (getListItem(i) == row)
            return i;
    return -1;
}

void ListItemSelector::mousePressed(SelectionPart part, QMouseEvent *e, const ListItem *row)
{
    if (!row || !m_flowList || !e)
        return;
    const int selected = selectedItems().size();
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    const int i = rowOf(row);
    if (i < 0)
        return;
    QListWidgetItem *item = m_flowList->item(i);
    if (modifiers == Qt::NoModifier) {
        const bool repeat = i == getLastSelectedListItemIndex() && selected == 1 && item->isSelected();
        item->setSelected(true);
        if (repeat) {
            if (part == Image)
                emit listItemIconImageClicked(i, row);
            else
                emit listItemNameTextClicked(i, row);
            return;
        }
        clearListItemSelection();
        setLastSelectedListItemIndex(i);
        setCurrentIndex(i);
        getCurrentListItemNameBeforeEdit();
        updateList(SelectRemembered);
    } else if (modifiers == Qt::ControlModifier) {
        // The list's own press handling has already toggled the row.
    } else if (modifiers == Qt::ShiftModifier) {
        const int last = getLastSelectedListItemIndex();
        const int lo = std::max(std::min(i, last), 0);
        const int hi = std::max(i, last);
        clearListItemSelection();
        for (int r = lo; r <= hi && r < m_flowList->count(); ++r)
            m_flowList->item(r)->setSelected(true);
    } else {
        item->setSelected(false);
    }
}

void ListItemSelector::mouseReleased(SelectionPart, QMouseEvent *, const ListItem *) {}

void ListItemSelector::onMousePressedText(QMouseEvent *e, const ListItem *row) { mousePressed(Text, e, row); }
void ListItemSelector::onMousePressedImage(QMouseEvent *e, const ListItem *row) { mousePressed(Image, e, row); }
void ListItemSelector::onMouseReleasedText(QMouseEvent *e, const ListItem *row) { mouseReleased(Text, e, row); }
void ListItemSelector::onMouseReleasedImage(QMouseEvent *e, const ListItem *row) { mouseReleased(Image, e, row); }

void ListItemSelector::onMouseDoubleClick(QMouseEvent *, const ListItem *row)
{
    if (!row || !m_flowList)
        return;
    const int i = rowOf(row);
    if (i < 0)
        return;
    clearListItemSelection();
    m_flowList->item(i)->setSelected(true);
    setCurrentIndex(i);
    setLastSelectedListItemIndex(i);
}

void ListItemSelector::connectListItem(const ListItem *row)
{
    if (!row)
        return;
    connect(row, &ListItem::mouseDoubleClick, this, &ListItemSelector::onMouseDoubleClick);
    connect(row, &ListItem::mousePressedText, this, &ListItemSelector::onMousePressedText);
    connect(row, &ListItem::mousePressedImage, this, &ListItemSelector::onMousePressedImage);
    connect(row, &ListItem::mouseReleasedText, this, &ListItemSelector::onMouseReleasedText);
    connect(row, &ListItem::mouseReleasedImage, this, &ListItemSelector::onMouseReleasedImage);
    QObject *owner = parent();
    if (!owner)
        return;
    // The owning screen provides these two slots; an owner without them
    // (a popup that needs neither) is simply not wired.
    const QMetaObject *meta = owner->metaObject();
    if (meta->indexOfSlot("onListItemStartDrag(QMouseEvent*,const ListItem*)") >= 0)
        connect(row, SIGNAL(mouseStartDrag(QMouseEvent*,const ListItem*)), owner,
                SLOT(onListItemStartDrag(QMouseEvent*,const ListItem*)));
    if (meta->indexOfSlot("onListItemMousePressed(QMouseEvent*,const ListItem*)") >= 0)
        connect(row, SIGNAL(mousePressed(QMouseEvent*,const ListItem*)), owner,
                SLOT(onListItemMousePressed(QMouseEvent*,const ListItem*)));
}
