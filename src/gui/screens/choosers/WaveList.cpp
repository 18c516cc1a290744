#include "WaveList.h"

#include "gui/screens/framework/Agent.h"
#include "WaveSelectionForm.h"
#include "gui/widgets/BalloonTip.h"

#include "application/facade/Facade.h"
#include "application/waves/DataModelWave.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>

namespace {

QPixmap pictureOf(const QImage &icon)
{
    return icon.isNull() ? QPixmap(QStringLiteral(":/UI/Contents/Contents_Unknown.png")) : QPixmap::fromImage(icon);
}

} // namespace

FlowListForWave::FlowListForWave(QWidget *parent) : FlowList(parent) {}

void FlowListForWave::mousePressEvent(QMouseEvent *e)
{
    emit mousePressed(e);
    if (e->modifiers() == Qt::ControlModifier || !getItemAt(e) || !m_multipleSelection)
        QListWidget::mousePressEvent(e);
}

WaveListItem::WaveListItem(QListWidgetItem &item, int index) : ListItem(item, index) {}

WaveListSelector::WaveListSelector(const Ui_WaveSelection &form, QObject *parent)
    : ListItemSelector(parent), m_form(form)
{
    setFlowList(m_form.wavesList);
    if (parent && parent->metaObject()->indexOfSlot("onListItemNameTextClicked(int,const ListItem*)") >= 0)
        connect(this, SIGNAL(listItemNameTextClicked(int, const ListItem *)), parent,
                SLOT(onListItemNameTextClicked(int, const ListItem *)));
}

const Application::DataModelWave *WaveListSelector::model() const
{
    if (m_model)
        return m_model;
    return Application::Facade::exists() ? Application::Facade::instance().data.model.wave.get() : nullptr;
}

QString WaveListSelector::keyOf(std::uint64_t row) const
{
    const Application::DataModelWave *waves = model();
    if (!waves || row >= waves->size())
        return QString();
    const std::string &key = waves->query(row).key;
    return QString::fromLatin1(key.data(), static_cast<int>(key.size()));
}

void WaveListSelector::updateList(SelectionSpecification specification)
{
    updateWaveList(specification);
    resetListItemScrollArea();
    connectFlowList();
    if (flowList())
        flowList()->show();
}

void WaveListSelector::updateWaveList(SelectionSpecification specification)
{
    FlowList *list = flowList();
    if (!list)
        return;
    list->hide();
    list->clear();
    const Application::DataModelWave *waves = model();
    const std::uint64_t count = waves ? waves->size() : 0;
    const QStringList onImport = getListItemNameOnImport();
    const QString onEdit = getListItemNameOnEdit();
    for (std::uint64_t i = 0; i < count; ++i) {
        const Application::DataModelWave::Item &wave = waves->query(i);
        auto *item = new QListWidgetItem(list);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        item->setSelected(false);
        auto *row = new WaveListItem(*item, static_cast<int>(i));
        list->setItemWidget(item, row);
        row->setText(wave.name);
        row->setImage(pictureOf(wave.icon()));
        connectListItem(row);
        const QString key = keyOf(i);
        bool select = false;
        if (specification == SelectNew)
            select = !onImport.contains(key);
        else if (specification == SelectRemembered)
            select = onImport.isEmpty() ? !onEdit.isEmpty() && key == onEdit : onImport.contains(key);
        if (select)
            item->setSelected(true);
    }
}

void WaveListSelector::setCurrentIndex(int index)
{
    ListItemSelector::setCurrentIndex(index);
    Agent::setCurrentContentsIndex(index);
}

WaveListItem *WaveListSelector::getWaveListItem(int row) const { return qobject_cast<WaveListItem *>(getListItem(row)); }

void WaveListSelector::getListItemInformationBeforeImport()
{
    clearListItemNameOnImport();
    const Application::DataModelWave *waves = model();
    for (std::uint64_t i = 0; waves && i < waves->size(); ++i)
        addListItemNameOnImport(keyOf(i));
}

void WaveListSelector::getListItemInformationBeforeProgramChange()
{
    clearListItemNameOnImport();
    FlowList *list = flowList();
    const Application::DataModelWave *waves = model();
    for (std::uint64_t i = 0; list && waves && i < waves->size(); ++i)
        if (QListWidgetItem *item = list->item(static_cast<int>(i)); item && item->isSelected())
            addListItemNameOnImport(keyOf(i));
}

void WaveListSelector::getCurrentListItemNameBeforeEdit()
{
    const int current = getCurrentIndex();
    setListItemNameOnEdit(current < 0 ? QString() : keyOf(static_cast<std::uint64_t>(current)));
}

void WaveListSelector::connectFlowList()
{
    FlowList *list = flowList();
    if (!list)
        return;
    disconnect(list, &FlowList::hoverEntered, this, &WaveListSelector::hoverEntered);
    disconnect(list, &FlowList::hoverLeaved, this, &WaveListSelector::hoverLeaved);
    disconnect(list, &FlowList::hoverMoved, this, &WaveListSelector::hoverMoved);
    connect(list, &FlowList::hoverEntered, this, &WaveListSelector::hoverEntered);
    connect(list, &FlowList::hoverLeaved, this, &WaveListSelector::hoverLeaved);
    connect(list, &FlowList::hoverMoved, this, &WaveListSelector::hoverMoved);
}

QString WaveListSelector::toolTip(const WaveListItem *row) const { return row ? row->toolTip() : QString(); }

void WaveListSelector::setToolTip(WaveListItem *row, const QString &text)
{
    if (row)
        row->setToolTip(text);
}

void WaveListSelector::showToolTip()
{
    FlowList *list = flowList();
    if (!list || m_hoverPoint == QPoint(-1, -1))
        return;
    QListWidgetItem *item = list->itemAt(m_hoverPoint);
    const QString text = item ? toolTip(qobject_cast<WaveListItem *>(list->itemWidget(item))) : QString();
    if (text.isEmpty())
        return;
    const QPoint at = list->viewport()->mapToGlobal(m_hoverPoint) + QPoint(5, 5);
    if (BalloonTip::initialized()) {
        BalloonTip::show(at, text, list);
    } else {
        // Two calls: the standard tip redraws only for a changed text.
        QToolTip::setFont(list->font());
        QToolTip::showText(at, text + QLatin1Char(' '), list);
        QToolTip::showText(at, text, list);
    }
}

void WaveListSelector::hideToolTip()
{
    if (BalloonTip::initialized())
        BalloonTip::hide();
    else
        QToolTip::showText(QPoint(), QString(), nullptr);
    m_hoverPoint = QPoint(-1, -1);
}

void WaveListSelector::hoverEntered(QEvent *) {}

void WaveListSelector::hoverLeaved(QEvent *) { hideToolTip(); }

void WaveListSelector::hoverMoved(QEvent *e)
{
    FlowList *list = flowList();
    if (!e || !list)
        return;
    const QPoint at = list->viewport()->mapFrom(list, static_cast<QHoverEvent *>(e)->pos());
    if (!list->itemAt(at)) {
        hideToolTip();
        return;
    }
    m_hoverPoint = at;
    showToolTip();
}
