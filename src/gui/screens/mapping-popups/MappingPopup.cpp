#include "MappingPopup.h"

#include "gui/screens/framework/ReadingOrder.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "MappingListItem.h"
#include "gui/screens/lists/FlowList.h"

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

MappingPopup::DragRunner &dragRunner()
{
    static MappingPopup::DragRunner runner;
    return runner;
}

const char *actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::IgnoreAction:
        return "Qt::IgnoreAction";
    case Qt::CopyAction:
        return "Qt::CopyAction";
    case Qt::MoveAction:
        return "Qt::MoveAction";
    case Qt::LinkAction:
        return "Qt::LinkAction";
    case Qt::ActionMask:
        return "Qt::ActionMask";
    case Qt::TargetMoveAction:
        return "Qt::TargetMoveAction";
    }
    return "unknown";
}

} // namespace

void MappingPopup::setDragRunner(DragRunner runner) { dragRunner() = std::move(runner); }

MappingPopup::MappingPopup(QWidget *parent) : Screen(parent) { setAcceptDrops(true); }

QVBoxLayout *MappingPopup::buildFrame(const QString &objectName, const QString &title)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Form"));
    resize(900, 600);
    setMinimumSize(900, 600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    outer->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    m_popup = new QFrame(background);
    m_popup->setObjectName(QStringLiteral("popup"));
    m_popup->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Frame/Background_Popup.qss")));
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setFrameShadow(QFrame::Raised);
    backgroundLayout->addWidget(m_popup);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(2, 2, 2, 2);
    m_foreground = new QWidget(m_popup);
    m_foreground->setObjectName(QStringLiteral("foreground"));
    popupLayout->addWidget(m_foreground);
    auto *foregroundLayout = new QVBoxLayout(m_foreground);
    foregroundLayout->setContentsMargins(4, 4, 4, 4);

    auto *toolBar = new QWidget(m_foreground);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setFixedHeight(26);
    auto *toolBarLayout = new QHBoxLayout(toolBar);
    toolBarLayout->setContentsMargins(3, 0, 3, 0);
    toolBarLayout->setSpacing(3);
    m_title = new QLabel(toolBar);
    m_title->setObjectName(QStringLiteral("popupTitleLabel"));
    QFont bold = m_title->font();
    bold.setWeight(75);
    m_title->setFont(bold);
    m_title->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Label/Large_Bold.qss")));
    m_title->setText(title);
    toolBarLayout->addWidget(m_title);
    toolBarLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_close = new QPushButton(toolBar);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setFixedSize(22, 22);
    m_close->setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click leaves the focus where it was.
    m_close->setFocusPolicy(Qt::TabFocus);
    m_close->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/PushButton/Close.qss")));
    toolBarLayout->addWidget(m_close);
    foregroundLayout->addWidget(toolBar);

    setAnimationType(Fade);
    setForeground(m_foreground);
    connect(m_close, &QPushButton::clicked, this, &Screen::close);
    return foregroundLayout;
}

void MappingPopup::buildListArea(QVBoxLayout &into, const QString &prefix, const QString &labelName,
                                 const QString &title)
{
    auto *area = new QWidget(m_foreground);
    area->setObjectName(prefix + QStringLiteral("Area"));
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(10, 2, 10, 2);
    auto *titleRow = new QWidget(area);
    titleRow->setObjectName(prefix + QStringLiteral("TitleLayout"));
    // 20 high, or what the title's font asks for where that is more.
    titleRow->setMinimumHeight(20);
    titleRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title, titleRow);
    label->setObjectName(labelName);
    ScreenParts::keepTextWhole(*label);
    titleLayout->addWidget(label);
    areaLayout->addWidget(titleRow);
    auto *listArea = new QWidget(area);
    listArea->setObjectName(prefix + QStringLiteral("ListArea"));
    auto *listAreaLayout = new QVBoxLayout(listArea);
    listAreaLayout->setContentsMargins(1, 0, 1, 0);
    auto *scroll = new QScrollArea(listArea);
    scroll->setObjectName(prefix + QStringLiteral("ListScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setFrameShadow(QFrame::Sunken);
    auto *contents = new QWidget();
    contents->setObjectName(prefix + QStringLiteral("ListLayout"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new FlowList(contents);
    m_list->setObjectName(prefix + QStringLiteral("List"));
    contentsLayout->addWidget(m_list);
    scroll->setWidget(contents);
    listAreaLayout->addWidget(scroll);
    areaLayout->addWidget(listArea);
    into.addWidget(area);

    // The list is a Tab stop too, so its rows can be looked through by
    // the arrows; the scroll area around it takes no focus.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAutoScrollMargin(16);
    m_list->setDropIndicatorShown(false);
    m_list->setMovement(QListView::Static);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setLayoutMode(QListView::SinglePass);
    m_list->setViewMode(QListView::ListMode);
    m_list->setGridSize(QSize(MappingListItem::_width_, MappingListItem::_height_));
    m_list->setGridWidth(MappingListItem::_width_);
    m_list->setGridHeight(MappingListItem::_height_);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionRectVisible(false);
    m_list->setCurrentRow(-1);
    m_list->setMinimumRow(0);
    m_list->setMinimumCol(0);
}

void MappingPopup::createRows(const std::function<MappingListItem *(QListWidgetItem &, int)> &make)
{
    if (!m_list)
        return;
    for (int index = 0; index < _rows_; ++index) {
        auto *item = new QListWidgetItem(m_list);
        MappingListItem *widget = make(*item, index);
        if (widget)
            m_list->setItemWidget(item, widget);
    }
}

MappingListItem *MappingPopup::row(int index) const
{
    if (!m_list)
        return nullptr;
    QListWidgetItem *item = m_list->item(index);
    return item ? qobject_cast<MappingListItem *>(m_list->itemWidget(item)) : nullptr;
}

void MappingPopup::clearRows()
{
    clearSelectionRow();
    clearPasteBeforeRow();
    for (int index = 0; m_list && index < m_list->count(); ++index)
        if (MappingListItem *each = row(index))
            each->clear();
}

QListWidgetItem *MappingPopup::itemAt(const QPoint &point) const
{
    if (!m_list)
        return nullptr;
    return m_list->itemAt(m_list->viewport()->mapFrom(this, point));
}

bool MappingPopup::isChildInPlace(const QPoint &point) const
{
    return m_list && ScreenParts::isChildInPlace(point, *this, *m_list) && itemAt(point);
}

bool MappingPopup::isOwn(const QDropEvent &event) const
{
    return event.source() == this || (m_ownDragData && event.mimeData() == m_ownDragData);
}

bool MappingPopup::passesTargetTests(const QDropEvent &event) const
{
    return isChildInPlace(event.pos()) && event.mimeData() && event.mimeData()->hasFormat(mimeType());
}

MappingListItem *MappingPopup::targetRow(const QPoint &position) const
{
    QListWidgetItem *item = itemAt(position);
    if (!item && m_list && m_list->count() > 0)
        item = m_list->item(m_list->count() - 1);
    return item ? qobject_cast<MappingListItem *>(m_list->itemWidget(item)) : nullptr;
}

int MappingPopup::firstSelectedRow() const
{
    const QList<QListWidgetItem *> selected = m_list ? m_list->selectedItems() : QList<QListWidgetItem *>();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void MappingPopup::doOpenPostprocess()
{
    // The rows show in the window's fonts now: their numbers fit them.
    for (int index = 0; m_list && index < m_list->count(); ++index)
        if (MappingListItem *each = row(index))
            each->fitLabels();
    // The screen below is disabled while the popup shows: the popup takes
    // the keyboard (the screen gives it back when the popup closes), once
    // it shows, on its first stop in reading order.
    QTimer::singleShot(0, this, [this] {
        if (!isOpen() || !isVisible() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget())))
            return;
        const QList<QWidget *> stops = ReadingOrder::stops(*this, {});
        if (!stops.isEmpty())
            stops.front()->setFocus(Qt::TabFocusReason);
    });
}

void MappingPopup::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the popup as its close button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    Screen::keyPressEvent(event);
}

bool MappingPopup::event(QEvent *event)
{
    if (!event)
        return true;
    switch (event->type()) {
    case QEvent::MouseMove:
        m_lastMousePosition = static_cast<QMouseEvent *>(event)->localPos().toPoint();
        return true;
    case QEvent::DragEnter:
        dragEnterEvent(static_cast<QDragEnterEvent *>(event));
        return true;
    case QEvent::DragMove:
        dragMoveEvent(static_cast<QDragMoveEvent *>(event));
        return true;
    case QEvent::DragLeave:
        dragLeaveEvent(static_cast<QDragLeaveEvent *>(event));
        return true;
    case QEvent::Drop:
        dropEvent(static_cast<QDropEvent *>(event));
        return true;
    default:
        Screen::event(event);
        return false;
    }
}

void MappingPopup::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event)
        return;
    if (!passesTargetTests(*event)) {
        event->ignore();
        return;
    }
    if (!isOwn(*event)) {
        event->acceptProposedAction();
        return;
    }
    const int selected = firstSelectedRow();
    if (selected >= 0 && isInvalidSelectionRow())
        setSelectionRow(selected);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    MappingListItem *target = targetRow(event->pos());
    if (!target)
        return;
    if (!acceptsEnterOver(*target)) {
        event->ignore();
        return;
    }
    if (target == m_pasteBefore)
        return;
    if (target->index() < m_selectionRow)
        target->setBorderTopColor();
    else if (target->index() > m_selectionRow)
        target->setBorderBottomColor();
    m_pasteBefore = target;
}

void MappingPopup::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event)
        return;
    if (!passesTargetTests(*event)) {
        event->ignore();
    } else if (!isOwn(*event)) {
        event->acceptProposedAction();
    } else {
        const int selected = firstSelectedRow();
        if (selected >= 0 && isInvalidSelectionRow())
            setSelectionRow(selected);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    QWidget::dragMoveEvent(event);
}

void MappingPopup::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (!event)
        return;
    if (!isChildInPlace(m_lastMousePosition) && m_pasteBefore) {
        if (m_pasteBefore != m_pressedRow)
            restoreStyle(*m_pasteBefore);
        clearPasteBeforeRow();
        clearSelectionRow();
    }
    event->ignore();
    QWidget::dragLeaveEvent(event);
}

void MappingPopup::dropEvent(QDropEvent *event)
{
    if (!event)
        return;
    if (!passesTargetTests(*event)) {
        event->ignore();
    } else if (!isOwn(*event)) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        const int draggedIndex = firstSelectedRow();
        if (draggedIndex >= 0) {
            MappingListItem *dragged = row(draggedIndex);
            MappingListItem *drop = targetRow(event->pos());
            if (dragged && drop)
                dropRow(*event, *dragged, *drop);
            else
                dropMissing();
            clearPasteBeforeRow();
            clearSelectionRow();
        }
    }
    QWidget::dropEvent(event);
}

void MappingPopup::startDrag(QMouseEvent *event, MappingListItem *row)
{
    if (!event || !row)
        return;
    const QString kept = row->styleSheet();
    row->setSelectionStyleSheet();
    const QPixmap pixmap = row->grab();
    row->setStyleSheet(kept);

    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << pixmap << QPoint(event->localPos().toPoint() - row->pos());
    }
    auto *data = new QMimeData;
    data->setData(mimeType(), bytes);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(event->x(), pixmap.height()));

    m_ownDragData = data;
    Qt::DropAction result;
    if (dragRunner())
        result = dragRunner()(*drag, *this);
    else
        result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_ownDragData = nullptr;
    qDebug() << actionName(result);
    drag->deleteLater();
}
