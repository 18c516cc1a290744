#include "ContentsList.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "PackManagerForm.h"
#include "gui/screens/lists/FlowList.h"

#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <cstdlib>

namespace {

Application::DataModelPack *packModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.pack.get() : nullptr;
}

QString keyText(const Application::DataModelPack::Item &item)
{
    return QString::fromLatin1(item.key.data(), static_cast<int>(item.key.size()));
}

QPixmap pictureOf(const Application::DataModelPack::Item &item)
{
    return item.icon.isNull() ? QPixmap(QStringLiteral(":/UI/Contents/Contents_Unknown.png"))
                              : QPixmap::fromImage(item.icon);
}

// Runs `step` with the list's name blanked, then puts the name back.
template <class Step> void withListNameBlanked(FlowList *list, Step step)
{
    if (!list) {
        step();
        return;
    }
    const QString name = list->windowTitle();
    list->setWindowTitle(QString());
    step();
    list->setWindowTitle(name);
}

} // namespace

ContentsListItem::ContentsListItem(QListWidgetItem &item, int index, ProcessCheck check)
    : ListItem(item, index), m_check(std::move(check))
{
}

void ContentsListItem::mouseMoveEvent(QMouseEvent *e)
{
    if (!e || !ScreenParts::isObjectButtonOfMouse(*e) || !mousePressedValidity() || !getMouseEvent())
        return;
    const QPoint start = getMouseEvent()->pos();
    const int distance = std::abs(e->pos().x() - start.x()) + std::abs(e->pos().y() - start.y());
    if (distance < Agent::startDragDistance())
        return;
    if (!mouseMovedValidity() && !doubleClickedValidity()) {
        setMouseMovedValidity(true);
        mouseStartDragProc(getMouseEvent());
    }
    if (!Agent::isMyPacksNow())
        QWidget::mouseMoveEvent(e);
}

void ContentsListItem::paintEvent(QPaintEvent *)
{
    if (Agent::isMyPacksNow()) {
        setVisibleCheckImage(false);
        return;
    }
    if (m_check && m_check(ProcessType::SwitchCheckMarks))
        return;
    setVisibleCheckImage(isSelected());
}

ContentsListSelector::ContentsListSelector(const Ui_PackManager &form, QObject *parent, ProcessCheck check)
    : ListItemSelector(parent), m_form(form), m_check(std::move(check))
{
    if (parent
        && parent->metaObject()->indexOfSlot("onListItemNameTextClicked(int,const ListItem*)") >= 0)
        connect(this, SIGNAL(listItemNameTextClicked(int, const ListItem *)), parent,
                SLOT(onListItemNameTextClicked(int, const ListItem *)));
}

ContentsListItem *ContentsListSelector::getContentsListItem(int row) const
{
    return qobject_cast<ContentsListItem *>(getListItem(row));
}

ContentsListItem::ContentsType ContentsListSelector::getContentsTypeFrom(int kind)
{
    using C = ContentsListItem;
    using K = Application::ContentId::Type;
    switch (kind) {
    case K::VOICE: return C::NormalVoice;
    case K::DRUM: return C::DrumVoice;
    case K::PRESETVOICE: return C::PresetNormalVoice;
    case K::PRESETDRUM: return C::PresetDrumVoice;
    case K::STYLE: return C::Style;
    case K::AUDIOSTYLE: return C::AudioStyle;
    case K::SONG: return C::Song;
    case K::AUDIOSONG: return C::AudioSong;
    case K::PAD: return C::MultiPad;
    case K::ENSEMBLE: return C::EnsembleVoice;
    case K::REGIST: return C::Registration;
    case K::TUNEQUEST: return C::Tunequest;
    case K::PLAYLIST: return C::Playlist;
    case K::TEXT: return C::Text;
    case K::WAVE: return C::UserWave;
    case K::HARMOLOOPBANK: return C::HarmoloopBank;
    case K::HARMOLOOPDATA: return C::HarmoloopData;
    case K::CONTENT:
    case K::SLAVE: return C::Unknown;
    default: return C::None;
    }
}

QStringList ContentsListSelector::shownKeys() const
{
    QStringList keys;
    for (int row = 0; flowList() && row < flowList()->count(); ++row)
        keys.append(flowList()->item(row)->data(Qt::UserRole).toString());
    return keys;
}

QStringList ContentsListSelector::packKeys()
{
    QStringList keys;
    const Application::DataModelPack *model = packModel();
    for (std::size_t i = 0; model && i < model->size(); ++i)
        keys.append(keyText(model->query(i)));
    return keys;
}

QString ContentsListSelector::keyOf(int row) const
{
    const Application::DataModelPack *model = packModel();
    if (!model || row < 0)
        return QString();
    return keyText(model->query(static_cast<Application::DataModelPack::IndexType>(row)));
}

void ContentsListSelector::setCurrentIndex(int index)
{
    ListItemSelector::setCurrentIndex(index);
    Agent::setCurrentContentsIndex(index);
}

void ContentsListSelector::updateList(SelectionSpecification specification)
{
    const int packRow = m_form.packList->currentRow();
    m_form.selectedPackName->setText(Agent::getPackName(packRow));
    setCurrentListItemName(QString());
    // The list is hidden while its rows are made again, which hands the
    // keyboard on: a list that had it takes it back once shown.
    QWidget *focus = QApplication::focusWidget();
    const bool hadKeyboard = flowList() && focus && (focus == flowList() || flowList()->isAncestorOf(focus));
    if (Agent::isMyPacksNow())
        updateContentsListMyPacksPage(specification);
    else
        updateContentsListInstallTargetPage(SelectRemembered);
    if (flowList())
        flowList()->shareWidthAmongCells();
    resetListItemScrollArea();
    m_rowTip->connectTo(flowList());
    if (flowList())
        flowList()->show();
    if (hadKeyboard && flowList() && flowList()->isVisible())
        flowList()->setFocus(Qt::OtherFocusReason);
    setCurrentListItemName(Agent::getPackName(packRow));
}

void ContentsListSelector::updateContentsListMyPacksPage(SelectionSpecification specification)
{
    FlowList *list = flowList();
    if (!list)
        return;
    list->hide();
    list->clear();
    const Application::DataModelPack *model = packModel();
    const std::size_t count = model ? model->size() : 0;
    const QStringList onImport = getListItemNameOnImport();
    const QStringList onDelete = getListItemNameOnDelete();
    const QString onEdit = getListItemNameOnEdit();
    for (std::size_t i = 0; i < count; ++i) {
        const Application::DataModelPack::Item &item = model->query(i);
        auto *row = new QListWidgetItem(list);
        row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        row->setData(Qt::UserRole, keyText(item));
        row->setSelected(false);
        auto *widget = new ContentsListItem(*row, static_cast<int>(i), m_check);
        list->setItemWidget(row, widget);
        widget->setText(item.name);
        widget->setImage(pictureOf(item));
        connectListItem(widget);
        widget->setContentsType(getContentsTypeFrom(item.id()));
        const QString key = keyText(item);
        bool select = false;
        if (specification == SelectNew) {
            select = !onImport.contains(key);
        } else if (specification == SelectRemembered) {
            if (!onDelete.isEmpty())
                select = onDelete.contains(key);
            else if (!onImport.isEmpty())
                select = onImport.contains(key);
            else
                select = !onEdit.isEmpty() && onEdit == key;
        }
        if (select)
            row->setSelected(true);
    }
}

void ContentsListSelector::updateContentsListInstallTargetPage(SelectionSpecification)
{
    FlowList *list = flowList();
    if (!list)
        return;
    list->hide();
    list->clear();
    Application::DataModelPack *model = packModel();
    const std::size_t count = model ? model->size() : 0;
    const QPixmap check(QStringLiteral(":/UI/Contents/Contents_Check.png"));
    for (std::size_t i = 0; i < count; ++i) {
        const Application::DataModelPack::Item &item = model->query(i);
        auto *row = new QListWidgetItem(list);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        row->setData(Qt::UserRole, keyText(item));
        row->setSelected(item.isSelected());
        auto *widget = new ContentsListItem(*row, static_cast<int>(i), m_check);
        list->setItemWidget(row, widget);
        widget->setText(item.name);
        widget->setImage(pictureOf(item));
        widget->setCheckImage(check);
        const bool markable = Agent::isContentSelectableInCurrentPack(static_cast<int>(i));
        widget->setEnabled(markable && list->isEnabled());
        if (!widget->isEnabled()) {
            QString tip;
            if (widget->elidedText())
                tip = widget->text() + QLatin1Char('\n');
            widget->setToolTip(tip + ScreenParts::contentCannotBeInstalled());
        }
        widget->setContentsType(getContentsTypeFrom(item.id()));
    }
    // One connection serves every rebuild: the handler recomputes one row.
    if (model && !m_itemChanged)
        m_itemChanged = connect(model, &Application::DataModelPack::itemChanged, this,
                                [this](std::size_t index) { onPackItemChanged(index); });
}

void ContentsListSelector::onPackItemChanged(std::size_t index)
{
    if (Agent::isMyPacksNow() || index > static_cast<std::size_t>(INT32_MAX))
        return;
    ContentsListItem *row = getContentsListItem(static_cast<int>(index));
    if (!row)
        return;
    const bool markable = Agent::isContentSelectableInCurrentPack(static_cast<int>(index));
    row->setEnabled(markable);
    if (!markable)
        row->setToolTip(ScreenParts::contentCannotBeInstalled());
}

void ContentsListSelector::getListItemInformationBeforeImport()
{
    clearListItemNameOnImport();
    const Application::DataModelPack *model = packModel();
    for (std::size_t i = 0; model && i < model->size(); ++i)
        addListItemNameOnImport(keyText(model->query(i)));
}

void ContentsListSelector::getListItemInformationBeforeProgramChange()
{
    clearListItemNameOnImport();
    FlowList *list = flowList();
    const Application::DataModelPack *model = packModel();
    for (std::size_t i = 0; list && model && i < model->size(); ++i)
        if (QListWidgetItem *row = list->item(static_cast<int>(i)); row && row->isSelected())
            addListItemNameOnImport(keyText(model->query(i)));
}

void ContentsListSelector::getCurrentListItemNameBeforeEdit() { setListItemNameOnEdit(keyOf(getCurrentIndex())); }

void ContentsListSelector::getListItemInformationBeforeDelete()
{
    clearListItemNameOnDelete();
    FlowList *list = flowList();
    const Application::DataModelPack *model = packModel();
    for (std::size_t i = 0; list && model && i < model->size(); ++i)
        if (QListWidgetItem *row = list->item(static_cast<int>(i)); row && row->isSelected())
            addListItemNameOnDelete(keyText(model->query(i)));
}

void ContentsListSelector::restoreListItemSelection()
{
    FlowList *list = flowList();
    withListNameBlanked(list, [&] {
        for (int row = 0; list && row < list->count(); ++row)
            list->item(row)->setSelected(Agent::isContentSelectedInCurrentPack(row));
    });
}

void ContentsListSelector::allSetListItemSelection()
{
    withListNameBlanked(flowList(), [&] { ListItemSelector::allSetListItemSelection(); });
}

void ContentsListSelector::clearListItemSelection()
{
    withListNameBlanked(flowList(), [&] { ListItemSelector::clearListItemSelection(); });
}

QStringList ContentsListSelector::rowNames() const
{
    QStringList names;
    for (int row = 0; flowList() && row < flowList()->count(); ++row)
        names.append(getListItemName(row));
    return names;
}

QString ContentsListSelector::getContentsNameOnCreate(ContentsListItem::ContentsType type) const
{
    if (type == ContentsListItem::NormalVoice)
        return Agent::createNormalVoiceName(rowNames());
    if (type == ContentsListItem::DrumVoice)
        return Agent::createDrumVoiceName(rowNames());
    return QString();
}

QString ContentsListSelector::getContentsNameOnPresetEdit(const QString &base) const
{
    return Agent::createCustomVoiceName(rowNames(), base);
}

QString ContentsListSelector::toolTip(int row) const
{
    const ListItem *item = getListItem(row);
    return item ? item->toolTip() : QString();
}

void ContentsListSelector::setToolTip(int row, const QString &text)
{
    if (ListItem *item = getListItem(row))
        item->setToolTip(text);
}

