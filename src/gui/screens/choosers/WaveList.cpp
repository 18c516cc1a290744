#include "WaveList.h"

#include "gui/screens/framework/Agent.h"
#include "WaveSelectionForm.h"

#include "application/facade/Facade.h"
#include "application/waves/DataModelWave.h"

#include <QMouseEvent>
#include <QPixmap>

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
    m_rowTip->connectTo(flowList());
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

QString WaveListSelector::toolTip(const WaveListItem *row) const { return row ? row->toolTip() : QString(); }

void WaveListSelector::setToolTip(WaveListItem *row, const QString &text)
{
    if (row)
        row->setToolTip(text);
}

