// Drag and drop on the pack manager: files dropped on the pack list become
// packs, files dropped on the contents list become contents of the current
// pack, and the screen's own drag of contents rows moves them (or pastes the
// clipboard) at the drop position.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/lists/FlowList.h"

#include "application/facade/Facade.h"
#include "foundation/core/SystemHelpers.h"

#include <QApplication>
#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <string>
#include <vector>

namespace {

QString localPath(const QUrl &url)
{
    return url2LocalFile(url);
}

// Files are judged by their bytes when they are dropped, and the import
// tells why it refuses one: the enter only asks that each is a file on
// this machine, for a name says nothing of what a file holds.
bool allLocalFiles(const QMimeData &mime)
{
    for (const QUrl &url : mime.urls())
        if (!url.isLocalFile() || localPath(url).isEmpty())
            return false;
    return true;
}

// The library keys of the open pack's items, by row.
std::vector<std::string> itemKeys(const Application::DataModelPack &pack)
{
    std::vector<std::string> keys;
    for (std::size_t row = 0; row < pack.size(); ++row)
        keys.push_back(pack.query(row).key);
    return keys;
}

} // namespace

ListItem *PackManager::getPasteBeforeContentsListItem() const
{
    return m_pasteBefore;
}

void PackManager::clearPasteBeforeContentsListItem()
{
    m_pasteBefore = nullptr;
}

void PackManager::clearPasteSelectionTopRow()
{
    m_pasteSelectionTopRow = -1;
}

int PackManager::moveDestination(int top, int under)
{
    return top < under ? under + 1 : under;
}

bool PackManager::isOwnContentsDrag(const QDropEvent *e) const
{
    // Only the drag this screen is running carries our contents format: the
    // same format from anywhere else names rows we never chose.
    return e && m_ownDragRunning && e->mimeData() && e->mimeData()->hasFormat(Agent::mimeTypeInnerContents());
}

// ---- Enter ----

void PackManager::dragEnterEvent(QDragEnterEvent *e)
{
    if (!e)
        return;
    if (isProcessRunning() || m_installTargetSelector.getCurrentInstallTargetNavigationItem()) {
        e->ignore();
        return;
    }
    const QPoint point = e->pos();
    if (ScreenParts::isChildInPlace(point, *this, *ui.packList)) {
        if (!dragEnterEventOnPackListFromOther(e))
            e->ignore();
        return;
    }
    if (ScreenParts::isChildInPlace(point, *this, *ui.contentsList)) {
        if (!dragEnterEventOnContentsListFromInner(e) && !dragEnterEventOnContentsListFromOther(e))
            e->ignore();
        return;
    }
    e->ignore();
    QWidget::dragEnterEvent(e);
}

bool PackManager::dragEnterEventOnPackListFromOther(QDragEnterEvent *e)
{
    if (!e->mimeData() || !e->mimeData()->hasFormat(Agent::mimeTypeUrls()))
        return false;
    if (!allLocalFiles(*e->mimeData()))
        return false;
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return true;
}

bool PackManager::dragEnterEventOnContentsListFromInner(QDragEnterEvent *e)
{
    if (!isOwnContentsDrag(e))
        return false;
    const QList<QListWidgetItem *> selected = m_contentsSelector.selectedItems();
    if (m_pasteSelectionTopRow == -1 && !selected.isEmpty())
        setPasteSelectionTopRow(ui.contentsList->row(selected.first()));
    setPasteStatusCut();
    onCutContentsTriggered();
    e->setDropAction(e->proposedAction());
    e->accept();
    return true;
}

bool PackManager::dragEnterEventOnContentsListFromOther(QDragEnterEvent *e)
{
    if (!e->mimeData() || !e->mimeData()->hasFormat(Agent::mimeTypeUrls()) ||
        !Agent::isCurrentSelectedPackEditable())
        return false;
    if (!allLocalFiles(*e->mimeData()))
        return false;
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return true;
}

// ---- Move ----

void PackManager::dragMoveEvent(QDragMoveEvent *e)
{
    if (!e)
        return;
    if (isProcessRunning()) {
        e->ignore();
        return;
    }
    const QPoint point = e->pos();
    if (ScreenParts::isChildInPlace(point, *this, *ui.packList)) {
        dragMoveEventOnPackList(e);
        return;
    }
    if (ScreenParts::isChildInPlace(point, *this, *ui.contentsList)) {
        dragMoveEventOnContentsInnerList(e);
        return;
    }
    e->ignore();
}

bool PackManager::dragMoveEventOnPackList(QDragMoveEvent *e)
{
    bool taken = false;
    if (e->mimeData() && e->mimeData()->hasFormat(Agent::mimeTypeInnerContents())) {
        e->ignore();
    } else if (e->mimeData() && e->mimeData()->hasFormat(Agent::mimeTypeUrls())) {
        e->setDropAction(m_ownDragRunning ? e->proposedAction() : Qt::CopyAction);
        e->accept();
        taken = true;
    } else {
        e->ignore();
    }
    QWidget::dragMoveEvent(e);
    return taken;
}

bool PackManager::dragMoveEventOnContentsInnerList(QDragMoveEvent *e)
{
    const QMimeData *mime = e->mimeData();
    if (!mime || !mime->hasFormat(Agent::mimeTypeInnerContents())) {
        const bool urls = mime && mime->hasFormat(Agent::mimeTypeUrls());
        if (urls) {
            e->setDropAction(m_ownDragRunning ? e->proposedAction() : Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        QWidget::dragMoveEvent(e);
        return urls;
    }
    if (!isOwnContentsDrag(e)) {
        e->ignore();
        QWidget::dragMoveEvent(e);
        return false;
    }
    const QList<QListWidgetItem *> selected = m_contentsSelector.selectedItems();
    const int n = selected.size();
    if (m_pasteSelectionTopRow == -1 && !selected.isEmpty())
        setPasteSelectionTopRow(ui.contentsList->row(selected.first()));
    e->setDropAction(isPasteStatusCut() ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
    const int rows = ui.contentsList->count();
    const int t = m_pasteSelectionTopRow;
    auto markLast = [&] {
        if (rows == 0 || rows - 1 == t)
            return;
        auto *last = qobject_cast<ContentsListItem *>(ui.contentsList->itemWidget(ui.contentsList->item(rows - 1)));
        if (last && last != m_pasteBefore) {
            last->setBorderBottomColor();
            m_pasteBefore = last;
        }
    };
    if (!isPasteStatusCut()) {
        markLast();
    } else {
        const QPoint inList = ui.contentsList->viewport()->mapFrom(this, e->pos());
        QListWidgetItem *item = ui.contentsList->itemAt(inList);
        if (item) {
            auto *row = qobject_cast<ContentsListItem *>(ui.contentsList->itemWidget(item));
            if (row && row != m_pasteBefore) {
                if (m_pasteBefore)
                    m_pasteBefore->setDefaultStyleSheet();
                m_pasteBefore = nullptr;
                const int m = ui.contentsList->row(item);
                if (n == 1 && m == t)
                    row->setDefaultStyleSheet();
                else if (m < t)
                    row->setBorderTopColor();
                else
                    row->setBorderBottomColor();
                m_pasteBefore = row;
            }
        } else {
            if (m_pasteBefore)
                m_pasteBefore->setDefaultStyleSheet();
            m_pasteBefore = nullptr;
            markLast();
        }
    }
    QWidget::dragMoveEvent(e);
    return true;
}

// ---- Drop ----

void PackManager::dropEvent(QDropEvent *e)
{
    if (!e || !isProcessRunning(ProcessType::Nothing))
        return;
    m_pasteBefore = nullptr;
    m_pasteSelectionTopRow = -1;
    const QPoint point = e->pos();
    if (ScreenParts::isChildInPlace(point, *this, *ui.packList)) {
        e->ignore();
        dropEventOnPackListFromOther(e);
    } else if (ScreenParts::isChildInPlace(point, *this, *ui.contentsList)) {
        if (!dropEventOnContentsListFromInner(e))
            dropEventOnContentsListFromOther(e);
    } else {
        e->ignore();
        QWidget::dropEvent(e);
    }
    if (e->isAccepted())
        QApplication::setActiveWindow(window());
    else
        m_contentsSelector.updateList(ListItemSelector::SelectNothing);
}

bool PackManager::dropEventOnPackListFromOther(QDropEvent *e)
{
    if (!e->mimeData() || !e->mimeData()->hasFormat(Agent::mimeTypeUrls()))
        return false;
    e->setDropAction(e->proposedAction());
    e->accept();
    m_chosenFiles.clear();
    for (const QUrl &url : e->mimeData()->urls())
        m_chosenFiles << localPath(url);
    disconnect(&m_dropTimer, nullptr, this, nullptr);
    connect(&m_dropTimer, &QTimer::timeout, this, &PackManager::dropEventAsynchronousProcessing);
    m_dropTimer.setSingleShot(true);
    m_dropTimer.start(200);
    e->accept();
    QWidget::dropEvent(e);
    return true;
}

void PackManager::dropEventAsynchronousProcessing()
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ImportPack, false);
    guard.armed = false;
    disconnect(&m_dropTimer, nullptr, this, nullptr);
    importPackData();
}

bool PackManager::dropEventOnContentsListFromOther(QDropEvent *e)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ImportContents);
    bool taken = false;
    if (e->mimeData() && e->mimeData()->hasFormat(Agent::mimeTypeUrls())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
        m_chosenFiles.clear();
        for (const QUrl &url : e->mimeData()->urls())
            m_chosenFiles << localPath(url);
        importContentsData();
        clearPasteStatus(ProcessType::ImportContents);
        taken = true;
    }
    QWidget::dropEvent(e);
    return taken;
}

bool PackManager::dropEventOnContentsListFromInner(QDropEvent *e)
{
    bool taken = false;
    if (isOwnContentsDrag(e)) {
        const bool cut = isPasteStatusCut();
        e->setDropAction(cut ? Qt::MoveAction : Qt::CopyAction);
        e->accept();
        if (cut)
            moveContentsInnerPack(e);
        else
            copyContentsInnerPack(e);
        taken = true;
    }
    QWidget::dropEvent(e);
    return taken;
}

bool PackManager::moveContentsInnerPack(const QDropEvent *e)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::PasteContents);
    m_contentsSelector.getListItemInformationBeforeCutPaste();
    const QList<QListWidgetItem *> selected = m_contentsSelector.selectedItems();
    const int t = selected.isEmpty() ? -1 : ui.contentsList->row(selected.first());
    setPasteSelectionTopRow(t);
    const QPoint inList = ui.contentsList->viewport()->mapFrom(this, e->pos());
    QListWidgetItem *under = ui.contentsList->itemAt(inList);
    const int f = under ? ui.contentsList->row(under) : ui.contentsList->count();
    Application::DataModelPack::Command::MoveItem::ArgumentType argument;
    argument.selection = selectedRows();
    argument.destination = static_cast<Application::DataModelPack::IndexType>(moveDestination(t, f));
    // A move that did not reach the library (the disk refused its order, or
    // the order could not be kept) leaves the pack as it stood, and says so,
    // with the disk's reason where it gave one.
    QString refused;
    bool failed = false;
    if (Application::Facade::exists() && Application::Facade::instance().data.model.pack) {
        Application::DataModelPack &pack = *Application::Facade::instance().data.model.pack;
        const std::vector<std::string> wanted = pack.orderAfterMove(argument.selection, argument.destination);
        const std::vector<std::string> before = itemKeys(pack);
        auto &command = pack.command<Application::DataModelPack::Command::MoveItem>();
        const RefusedWrite disk;
        launch(command, tr("Pasting the content-data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
               [&] { command(argument); }, true);
        refused = disk.reason();
        failed = wanted != before && itemKeys(pack) != wanted;
    }
    clearPasteStatus(ProcessType::PasteContents);
    closeProgressDialog();
    m_contentsSelector.updateList(ListItemSelector::SelectRemembered);
    m_contentsSelector.clearListItemNameOnPaste();
    // The moved rows stand elsewhere now: the next drag finds its own top row.
    m_pasteSelectionTopRow = -1;
    if (failed)
        openMessageDialog(tr("Paste"), tr("The content could not be moved."), refused, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
    return true;
}

bool PackManager::copyContentsInnerPack(const QDropEvent *)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::PasteContents);
    m_contentsSelector.getListItemInformationBeforeCopyPaste();
    Application::DataModelPack::Command::Paste::ResultType report;
    QString refused;
    bool ran = false;
    if (Application::Facade::exists() && Application::Facade::instance().data.model.pack) {
        auto &command =
            Application::Facade::instance().data.model.pack->command<Application::DataModelPack::Command::Paste>();
        const RefusedWrite disk;
        launch(command, tr("Pasting the content-data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
               [&] {
                   command();
                   report = command.result();
                   ran = true;
               },
               true);
        refused = disk.reason();
    }
    clearPasteStatus(ProcessType::PasteContents);
    closeProgressDialog();
    m_contentsSelector.updateList(ListItemSelector::SelectNew);
    m_contentsSelector.clearListItemNameOnPaste();
    if (ran)
        tellPasteResult(report, refused);
    return true;
}

void PackManager::dragLeaveEvent(QDragLeaveEvent *e)
{
    if (!ScreenParts::isChildInPlace(m_lastMousePosition, *this, *ui.contentsList) && m_pasteBefore) {
        m_pasteBefore->setDefaultStyleSheet();
        m_pasteBefore = nullptr;
        m_pasteSelectionTopRow = -1;
    }
    QWidget::dragLeaveEvent(e);
}

// ---- Starting a drag ----

Qt::DropAction PackManager::execDrag(QDrag &drag)
{
    return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void PackManager::onListItemStartDrag(QMouseEvent *e, const ListItem *item)
{
    if (!e || !item || !Agent::isMyPacksNow() || !Agent::isCurrentSelectedPackEditable())
        return;
    const QList<QListWidgetItem *> selected = m_contentsSelector.selectedItems();
    if (selected.isEmpty())
        return;
    const int w = item->width();
    const int h = item->height();
    QPixmap image(7 * w, 20 * h);
    image.fill(Qt::transparent);
    int lines = 0;
    {
        QPainter painter(&image);
        painter.setBackgroundMode(Qt::TransparentMode);
        int column = 0;
        int line = 0;
        for (QListWidgetItem *entry : selected) {
            auto *row = qobject_cast<ListItem *>(ui.contentsList->itemWidget(entry));
            if (!row)
                continue;
            row->setSelectionStyleSheet();
            const QPixmap grabbed = row->grab();
            row->setDefaultStyleSheet();
            painter.drawPixmap(column * w, line * h, grabbed);
            lines = qMax(lines, line + 1);
            if (++line == 20) {
                line = 0;
                ++column;
            }
        }
    }
    QByteArray payload;
    {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << image << (e->pos() - item->pos());
    }
    auto *mime = new QMimeData;
    mime->setData(Agent::mimeTypeInnerContents(), payload);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(e->pos().x(), lines * h));
    m_ownDragRunning = true;
    const Qt::DropAction action = execDrag(*drag);
    m_ownDragRunning = false;
    const char *name = "unknown";
    switch (action) {
    case Qt::IgnoreAction:
        name = "Qt::IgnoreAction";
        break;
    case Qt::CopyAction:
        name = "Qt::CopyAction";
        break;
    case Qt::MoveAction:
        name = "Qt::MoveAction";
        break;
    case Qt::LinkAction:
        name = "Qt::LinkAction";
        break;
    case Qt::ActionMask:
        name = "Qt::ActionMask";
        break;
    case Qt::TargetMoveAction:
        name = "Qt::TargetMoveAction";
        break;
    }
    qDebug().noquote() << name;
}
