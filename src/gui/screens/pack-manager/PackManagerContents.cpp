// The pack manager's operations on the contents of the current pack:
// import, export of the selected contents, deletion, conversion; cut, copy
// and paste with the paste state; and the screen's keyboard shortcuts.

#include "PackManager.h"
#include "PackProjectFileQuestion.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/FileVerdict.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/lists/FlowList.h"

#include "application/facade/Facade.h"
#include <QDebug>

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

Application::DataModelPack *packModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.pack.get() : nullptr;
}

QString qobjectText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

Application::DataModelPack::SelectionType PackManager::selectedRows() const
{
    Application::DataModelPack::SelectionType selection;
    selection.model = packModel();
    for (QListWidgetItem *item : m_contentsSelector.selectedItems()) {
        if (!item)
            continue;
        const int row = ui.contentsList->row(item);
        if (row >= 0)
            selection.rows.push_back(static_cast<std::uint64_t>(row));
    }
    return selection;
}

// ---- Paste state ----

void PackManager::clearPasteStatus(ProcessType type)
{
    m_pasteStatus = PasteCase::Nothing;
    static const QString highlight =
        QStringLiteral("QListWidget::item:selected{ background-color : rgb( 215, 215, 245 ); }");
    static const QString transparent = QStringLiteral("QListWidget::item:selected{ background-color : transparent; }");
    const bool editable = type != ProcessType::ClickInstallTarget && Agent::isMyPacksNow();
    setContentsListStyle(loadStyleSheetFile(editable ? highlight : transparent));
}

// ---- Cut, copy, paste ----

void PackManager::onCutContentsTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CutContents);
    setPasteStatusCut();
    cutContents();
}

void PackManager::onCopyContentsTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CopyContents);
    setPasteStatusCopy();
    copyContents();
}

void PackManager::onPasteContentsTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::PasteContents);
    pasteContentsToEnd();
    if (isPasteStatusCut())
        clearPasteStatus(ProcessType::PasteContents);
}

void PackManager::cutContents()
{
    Application::DataModelPack *pack = packModel();
    if (!pack)
        return;
    const auto selection = selectedRows();
    auto &command = pack->command<Application::DataModelPack::Command::Cut>();
    launch(command, ScreenParts::pleaseWaitString(), ScreenParts::_minimum_duration_time_progress_dialog_,
           [&] { command(selection); });
}

void PackManager::copyContents()
{
    Application::DataModelPack *pack = packModel();
    if (!pack)
        return;
    const auto selection = selectedRows();
    auto &command = pack->command<Application::DataModelPack::Command::Copy>();
    launch(command, ScreenParts::pleaseWaitString(), ScreenParts::_minimum_duration_time_progress_dialog_,
           [&] { command(selection); });
}

bool PackManager::pasteContentsToEnd()
{
    const bool copy = isPasteStatusCopy();
    if (copy)
        m_contentsSelector.getListItemInformationBeforeCopyPaste();
    else
        m_contentsSelector.getListItemInformationBeforeCutPaste();
    Application::DataModelPack::Command::Paste::ResultType report;
    QString reason;
    bool ran = false;
    if (Application::DataModelPack *pack = packModel()) {
        auto &command = pack->command<Application::DataModelPack::Command::Paste>();
        const RefusedWrite disk;
        launch(command, ScreenParts::pleaseWaitString(), ScreenParts::_minimum_duration_time_progress_dialog_,
               [&] {
                   command();
                   report = command.result();
                   ran = true;
               });
        reason = disk.reason();
    }
    m_contentsSelector.updateList(copy ? ListItemSelector::SelectNew : ListItemSelector::SelectRemembered);
    m_contentsSelector.clearListItemNameOnPaste();
    if (ran)
        tellPasteResult(report, reason);
    return true;
}

namespace {

// Why a clipboard entry did not arrive, after its quoted name.
QString notPasted(Application::DataModelPack::Command::Paste::Outcome outcome)
{
    using Outcome = Application::DataModelPack::Command::Paste::Outcome;
    switch (outcome) {
    case Outcome::Gone:
        return PackManager::tr("is no longer in the library");
    case Outcome::NoLsb:
        return PackManager::tr("is a voice, and the pack has no bank-select LSB");
    case Outcome::NoProgram:
        return PackManager::tr("is a voice, and no program number of its bank is free in the pack");
    case Outcome::Unreadable:
        return PackManager::tr("is a voice that cannot be read");
    case Outcome::NoName:
        return PackManager::tr("has no free name left in the pack");
    case Outcome::NotKept:
        return PackManager::tr("could not be moved: its pack and this one could not be kept to put them back should "
                               "the move stop half-way");
    default:
        return PackManager::tr("could not be written");
    }
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

void PackManager::tellPasteResult(const Application::DataModelPack::Command::Paste::ResultType &report,
                                  const QString &diskReason)
{
    using Outcome = Application::DataModelPack::Command::Paste::Outcome;
    const QString title = tr("Paste");
    const QString none = tr("The content could not be pasted.");
    if (report.empty()) {
        openMessageDialog(title, none, tr("The clipboard holds no items."), QMessageBox::Ok, QMessageBox::Ok,
                          QMessageBox::NoIcon);
        return;
    }
    const Application::DataModelPack *pack = packModel();
    // An entry counts as arrived when the pack's rows, read back from the
    // store, hold it.
    const auto arrivedAt = [pack](const Database::KeyType &key) -> long {
        if (!pack || key.empty())
            return -1;
        for (std::size_t row = 0; row < pack->size(); ++row)
            if (pack->query(row).key == key)
                return static_cast<long>(row);
        return -1;
    };
    // The disk's refusal goes with what it stopped.
    const QString disk = diskReason.isEmpty() ? QString() : QStringLiteral(": ") + diskReason.left(1).toLower() +
                                                                diskReason.mid(1, diskReason.size() - 2);
    QStringList missing;
    QStringList twice;
    std::size_t arrived = 0;
    for (const Application::DataModelPack::Command::Paste::Entry &entry : report) {
        const bool made = entry.outcome == Outcome::Pasted || entry.outcome == Outcome::Copied;
        const long row = entry.outcome == Outcome::Moved ? arrivedAt(entry.key) : made ? arrivedAt(entry.made) : -1;
        if (row >= 0) {
            ++arrived;
            const QString now = pack->query(static_cast<std::size_t>(row)).name;
            if (made && now != entry.named)
                twice << tr("%1 could not be stored under its new name %2").arg(quoted(now), quoted(entry.named)) +
                             disk + QLatin1Char('.');
            if (entry.outcome == Outcome::Copied)
                twice << tr("%1 could not be taken out of the pack it was cut from, and is in both")
                                 .arg(quoted(entry.title)) +
                             disk + QLatin1Char('.');
            continue;
        }
        const Outcome why = entry.outcome == Outcome::Moved || made ? Outcome::NotWritten : entry.outcome;
        missing << quoted(entry.title) + QLatin1Char(' ') + notPasted(why) +
                       (why == Outcome::NotWritten ? disk : QString()) + QLatin1Char('.');
    }
    if (arrived == 0) {
        // The disk's refusal is the reason for everything it stopped.
        openMessageDialog(title, none, diskReason.isEmpty() ? missing.join(QLatin1Char('\n')) : diskReason,
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
        return;
    }
    if (missing.isEmpty() && twice.isEmpty())
        return;
    const QString text = missing.isEmpty() ? tr("The content was pasted; some of it could not be stored as asked.")
                                           : tr("Some of the content could not be pasted.");
    openMessageDialog(title, text, (missing + twice).join(QLatin1Char('\n')), QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
}

// ---- Keys ----

// The list a key acts on: the one with the keyboard focus, wherever the
// pointer is; else the one under the pointer. Only the contents take
// Ctrl+A, C, X, V and Escape; every list takes Delete. Each key below
// answers whether it took the key; one it did not take goes on to the
// widget's own handling.
void PackManager::keyPressEvent(QKeyEvent *e)
{
    setTheOption(false);
    if (!e)
        return;
    bool taken = false;
    switch (e->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V:
        taken = clipboardKeyOnContents(*e);
        break;
    case Qt::Key_L:
        optionKey(*e);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        taken = enterKeyOnContentRow(*e);
        break;
    case Qt::Key_Space:
        taken = spaceKeyOnInstallTile(*e);
        break;
    case Qt::Key_Escape:
        escapeKeyOnContents(*e);
        break;
    case Qt::Key_Delete:
        taken = deleteKeyOnList(*e);
        break;
    default:
        qDebug().noquote() << QStringLiteral("keyPressEvent: other key.");
        break;
    }
    if (taken)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

// Ctrl+A, C, X and V select all, copy, cut and paste in the contents.
bool PackManager::clipboardKeyOnContents(QKeyEvent &e)
{
    const int key = e.key();
    const char *names[] = {"A", "C", "X", "V"};
    const int which = key == Qt::Key_A ? 0 : key == Qt::Key_C ? 1 : key == Qt::Key_X ? 2 : 3;
    if (e.modifiers() != Qt::ControlModifier) {
        qDebug().noquote() << QStringLiteral("keyPressEvent: %1").arg(QLatin1String(names[which]));
        return false;
    }
    qDebug().noquote() << QStringLiteral("keyPressEvent: Ctrl + %1").arg(QLatin1String(names[which]));
    if (ScreenParts::keyTarget(keyLists()) != ui.contentsList)
        return false;
    if (key == Qt::Key_A)
        allSelectKeyOnContentsList(&e);
    else if (key == Qt::Key_C)
        copyKeyOnContentsList(&e);
    else if (key == Qt::Key_X)
        cutKeyOnContentsList(&e);
    else
        pasteKeyOnContentsList(&e);
    return true;
}

// Ctrl+L on My Packs sets the option; the key goes on all the same.
void PackManager::optionKey(const QKeyEvent &e)
{
    if (e.modifiers() == Qt::ControlModifier && Agent::isMyPacksNow())
        setTheOption(true);
}

// Enter on a content row does what a double click does.
bool PackManager::enterKeyOnContentRow(const QKeyEvent &e)
{
    if (!ui.contentsList->hasFocus() || ui.contentsList->currentRow() < 0 ||
        (e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    m_contentsSelector.setLastSelectedListItemIndex(ui.contentsList->currentRow());
    onListItemDoubleClicked(ui.contentsList->currentIndex());
    return true;
}

// Space on the install page presses the current tile's check button.
bool PackManager::spaceKeyOnInstallTile(const QKeyEvent &e)
{
    if (!ui.packList->hasFocus() || Agent::isMyPacksNow() || e.modifiers() != Qt::NoModifier)
        return false;
    PackListItem *tile = m_packSelector.getPackListItem(ui.packList->currentRow());
    if (!tile || !tile->isCheckButtonStackVisible())
        return false;
    tile->pressCheckButton();
    return true;
}

// Escape clears the contents' selection; the key goes on all the same.
void PackManager::escapeKeyOnContents(QKeyEvent &e)
{
    qDebug().noquote() << QStringLiteral("keyPressEvent: Qt::Key_Esc");
    if (e.modifiers() == Qt::NoModifier && ScreenParts::keyTarget(keyLists()) == ui.contentsList)
        clearSelectKeyOnContentsList(&e);
}

// Delete deletes what is selected in the list it acts on.
bool PackManager::deleteKeyOnList(QKeyEvent &e)
{
    qDebug().noquote() << QStringLiteral("keyPressEvent: Qt::Key_Delete");
    QWidget *const target = ScreenParts::keyTarget(keyLists());
    if (e.modifiers() != Qt::NoModifier || !target)
        return false;
    if (target == ui.installTargetMenu)
        deleteKeyOnInstallTargetList(&e);
    else if (target == ui.packList)
        deleteKeyOnPackList(&e);
    else
        deleteKeyOnContentsList(&e);
    return true;
}

void PackManager::keyReleaseEvent(QKeyEvent *e)
{
    QWidget::keyReleaseEvent(e);
    qDebug().noquote() << QStringLiteral("keyReleaseEvent");
}

namespace {

bool editEntryEnabled(MenuButton &button, int count, int position)
{
    const QList<QAction *> actions = button.menu().actions();
    return actions.size() == count && actions.at(position)->isEnabled();
}

} // namespace

namespace {

// How many contents of the open pack the instrument takes, and how many of
// them are marked for installation.
std::pair<int, int> markableAndMarked(int rows)
{
    int markable = 0;
    int marked = 0;
    for (int row = 0; row < rows; ++row)
        if (Agent::isContentSelectableInCurrentPack(row)) {
            ++markable;
            if (Agent::isContentSelectedInCurrentPack(row))
                ++marked;
        }
    return {markable, marked};
}

} // namespace

void PackManager::allSelectKeyOnContentsList(QKeyEvent *)
{
    if (Agent::isMyPacksNow()) {
        m_contentsSelector.allSetListItemSelection();
    } else if (PackListItem *tile = m_packSelector.getPackListItem(m_packSelector.getCurrentIndex())) {
        // The check button turns every mark the other way when all are set:
        // it is pressed only while something is left to mark.
        const auto [markable, marked] = markableAndMarked(ui.contentsList->count());
        if (marked < markable)
            tile->pseudoTouch(Agent::NotSelected);
    }
}

void PackManager::clearSelectKeyOnContentsList(QKeyEvent *)
{
    if (Agent::isMyPacksNow()) {
        m_contentsSelector.clearListItemSelection();
        m_contentsSelector.updateList(ListItemSelector::SelectNothing);
    } else if (PackListItem *tile = m_packSelector.getPackListItem(m_packSelector.getCurrentIndex())) {
        // The check button marks everything while something is unmarked and
        // unmarks everything once all are marked: pressed while something is
        // marked, at most twice.
        for (int press = 0; press < 2 && markableAndMarked(ui.contentsList->count()).second > 0; ++press)
            tile->pseudoTouch(Agent::AllSelected);
    }
}

void PackManager::copyKeyOnContentsList(QKeyEvent *)
{
    if (!Agent::isMyPacksNow())
        return;
    updateContentsMenu();
    if (editEntryEnabled(*ui.contentsEditButton, ContentsEditMenuCount, CopyContents))
        onCopyContentsTriggered();
}

void PackManager::cutKeyOnContentsList(QKeyEvent *)
{
    if (!Agent::isMyPacksNow())
        return;
    updateContentsMenu();
    if (editEntryEnabled(*ui.contentsEditButton, ContentsEditMenuCount, CutContents))
        onCutContentsTriggered();
}

void PackManager::pasteKeyOnContentsList(QKeyEvent *)
{
    if (!Agent::isMyPacksNow())
        return;
    updateContentsMenu();
    if (editEntryEnabled(*ui.contentsEditButton, ContentsEditMenuCount, PasteContents))
        onPasteContentsTriggered();
}

void PackManager::deleteKeyOnContentsList(QKeyEvent *)
{
    if (Agent::isMyPacksNow())
        onDeleteContentsTriggered();
}

void PackManager::deleteKeyOnPackList(QKeyEvent *)
{
    if (!Agent::isMyPacksNow())
        return;
    setTheOption(false);
    deletePack(m_packSelector.getCurrentIndex());
}

// ---- Content operations ----

void PackManager::onImportContentsTriggered()
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ImportContents);
    m_chosenFiles.clear();
    UserAnswers::FileQuestion question;
    question.multiple = true;
    question.caption = tr("Import Content");
    question.folder = PreferencesRegistry::getImportContentsPath();
    question.filter = FileVerdict::withAllFiles(Agent::getImportContentsExtensionFilter());
    const QStringList chosen = UserAnswers::askFiles(this, question);
    if (chosen.isEmpty())
        return;
    m_chosenFiles << chosen;
    PreferencesRegistry::setImportContentsPath(QFileInfo(chosen.first()).dir().path());
    importContentsData();
}

void PackManager::importContentsData()
{
    const bool convert = theOption();
    setTheOption(false);
    if (convert) {
        if (openMessageDialog(tr("Import Content"), tr("LSB will be converted."), QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Cancel, QMessageBox::NoIcon) == QMessageBox::Cancel) {
            openMessageDialog(tr("Import Content"), tr("Cancelled."), QMessageBox::Ok, QMessageBox::Ok,
                              QMessageBox::NoIcon);
            return;
        }
    }
    m_contentsSelector.getListItemInformationBeforeImport();
    QString report;
    // Whether something was left out, and whether an item was kept with a
    // flaw; a report without items left out says that everything was
    // imported.
    bool leftOut = false;
    bool keptAny = false;
    Application::DataModelPack *pack = packModel();
    if (pack) {
        auto &command = pack->command<Application::DataModelPack::Command::ImportItem>();
        launch(
            command, tr("Importing content data..."), ScreenParts::_no_duration_time_progress_dialog_,
            [&] {
                for (const QString &path : qAsConst(m_chosenFiles)) {
                    qDebug().noquote() << path;
                    const QFileInfo file(path);
                    setLabelTextProgressDialog(tr("Importing content data (%1)...").arg(file.fileName()));
                    // The bytes, not the name, tell whether a reader takes
                    // the file; one refused is listed with the reason.
                    const QString refusal = FileVerdict::contentRefusal(path);
                    if (refusal.isEmpty()) {
                        Application::DataModelPack::Command::ImportItem::ArgumentType argument;
                        argument.row = 0;
                        argument.path = path;
                        argument.convertLsb = convert;
                        command(argument);
                        QString message;
                        if (!processImportItemResult(command.result(), message)) {
                            leftOut = leftOut || !command.result().errors.isEmpty();
                            keptAny = keptAny || !command.result().kept.empty();
                            if (!report.isEmpty())
                                report += QLatin1Char('\n');
                            report += file.fileName() + QLatin1Char('\n');
                            report += message.isEmpty() ? QStringLiteral(" : error.") : message;
                            report += QStringLiteral("\n---");
                        }
                    } else {
                        // Told as an import that stored nothing of it.
                        Application::DataModelPack::Command::ImportItem::ResultType refused;
                        refused.errors << file.fileName();
                        refused.reason = refusal;
                        QString message;
                        processImportItemResult(refused, message);
                        leftOut = true;
                        if (!report.isEmpty())
                            report += QLatin1Char('\n');
                        report += file.fileName() + QLatin1Char('\n') + message + QStringLiteral("\n---");
                    }
                }
            });
    }
    closeProgressDialog();
    m_contentsSelector.updateList(ListItemSelector::SelectNew);
    m_contentsSelector.clearListItemNameOnImport();
    const QString header = leftOut   ? qobjectText("An error occurred and data could not be imported.")
                           : keptAny ? tr("The content was imported; some of it was kept as it came.")
                                     : tr("The content was imported; some of it was left out or changed.");
    if (!report.isEmpty())
        openMessageDialog(tr("Import Content"), header + QString(21, ' '), QString(), report, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
}

bool PackManager::processImportItemResult(const Application::DataModelPack::Command::ImportItem::ResultType &result,
                                          QString &message)
{
    if (result.errors.isEmpty() && result.kept.empty() && result.warnings.isEmpty())
        return true;
    // The items left out under "[Error]", then those kept with a flaw, then
    // what the import changed or left out of what it stored.
    QStringList sections;
    if (!result.errors.isEmpty()) {
        QString heading = qobjectText("[Error]");
        if (result.result == 9)
            heading += QStringLiteral(":") + ScreenParts::numberOfSlicesInREXIsLimitedUpTo500();
        else if (!result.reason.isEmpty())
            heading += QStringLiteral(":") + reasonSentence(result.reason);
        QString text = QStringLiteral(" ") + heading;
        for (const QString &entry : result.errors)
            text += QStringLiteral("\n  \"") + entry + QLatin1Char('"');
        sections << text;
    }
    if (!result.kept.empty())
        sections << keptReport(result.kept);
    if (!result.warnings.isEmpty())
        sections << changedReport(result.warnings);
    message = sections.join(QLatin1Char('\n'));
    return false;
}

bool PackManager::processImportItemResult(const bool &result)
{
    return result;
}

void PackManager::onExportSelectedAsPackTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ExportContentsAsPack);
    m_chosenFiles.clear();
    const QString file = askPackProjectFileToExport(this, tr("Export Selected Content as Pack"));
    if (file.isEmpty())
        return;
    m_chosenFiles << file;
    exportSelectedAsPackData();
}

void PackManager::exportSelectedAsPackData()
{
    Application::DataModelPack *pack = packModel();
    if (!pack || m_chosenFiles.isEmpty())
        return;
    Application::DataModelPack::Command::ExportPack::ArgumentType argument;
    argument.selection = selectedRows();
    argument.path = m_chosenFiles.first();
    auto &command = pack->command<Application::DataModelPack::Command::ExportPack>();
    launch(command, tr("Exporting pack data..."), ScreenParts::_no_duration_time_progress_dialog_, [&] {
        command(argument);
        processExportPackResult(command.result());
    });
}

bool PackManager::processExportPackResult(const Application::DataModelPack::Command::ExportPack::ResultType &result)
{
    QString name;
    QString message;
    switch (result.code) {
    case 0:
        name = QStringLiteral("SUCCESS");
        break;
    case 1:
        name = QStringLiteral("NO_SOURCE");
        message = qobjectText("An error occurred and data could not be exported.");
        break;
    case 2:
        name = QStringLiteral("NO_FILE");
        message = qobjectText("Cannot save the file. Make sure that the memory is not write-protected and there is "
                              "enough free space.");
        break;
    case 4:
        name = QStringLiteral("NG");
        message = tr("An error occurred and data could not be exported.");
        break;
    default:
        name = QStringLiteral("unknown error");
        message = tr("An error occurred and data could not be exported.");
        break;
    }
    const QString line = QStringLiteral("DataModelPack::Command::ExportPack Result : %1").arg(name);
    if (result.code == 0) {
        qDebug().noquote() << line;
        return true;
    }
    qCritical().noquote() << line;
    closeProgressDialog();
    openMessageDialog(tr("Export Selected Content as Pack"), message, QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
    return false;
}

void PackManager::onDeleteContentsTriggered()
{
    setTheOption(false);
    const QList<QListWidgetItem *> items = m_contentsSelector.selectedItems();
    if (!items.isEmpty())
        deleteContent(items);
}

void PackManager::deleteContent(const QList<QListWidgetItem *> &items)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::DeleteContents);
    if (items.isEmpty())
        return;
    auto *first = qobject_cast<ContentsListItem *>(ui.contentsList->itemWidget(items.first()));
    const QString text = items.size() == 1
                             ? tr("Delete \"%1\" ?").arg(first ? first->text() : QString())
                             : tr("The selected data will be deleted. Do you wish to proceed?");
    if (openDeleteMessage(tr("Delete Content"), text, QString()) == QMessageBox::Cancel)
        return;
    Application::DataModelPack::SelectionType selection;
    selection.model = packModel();
    for (QListWidgetItem *item : items)
        if (item && ui.contentsList->row(item) >= 0)
            selection.rows.push_back(std::uint64_t(ui.contentsList->row(item)));
    m_contentsSelector.getListItemInformationBeforeDelete();
    // An item the library could not take away stays, and the user is told
    // why when the disk refused it.
    bool deleted = true;
    QString reason;
    if (Application::DataModelPack *pack = packModel()) {
        auto &command = pack->command<Application::DataModelPack::Command::DeleteItem>();
        const RefusedWrite disk;
        launch(command, tr("Deleting content data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
               [&] { command(selection); });
        deleted = command.result();
        reason = disk.reason();
    }
    closeProgressDialog();
    clearPasteStatus(ProcessType::DeleteContents);
    m_contentsSelector.updateList(ListItemSelector::SelectRemembered);
    m_contentsSelector.clearListItemNameOnDelete();
    if (!deleted)
        openMessageDialog(tr("Delete Content"), tr("The content could not be deleted."), reason, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
}

void PackManager::onConvertContentsTriggered()
{
    setTheOption(false);
}

void PackManager::queryConvertVoice(ProcessType type, unsigned long row, const QString &modelName)
{
    const int answer =
        openMessageDialog(tr("Load Voice"), tr("The Voice data will be converted for %1. Continue?").arg(modelName),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
                          QMessageBox::NoIcon);
    if (answer == QMessageBox::Yes)
        convertVoice(type, row, modelName);
}

void PackManager::convertVoice(ProcessType type, unsigned long row, const QString &modelName)
{
    const QString name = m_contentsSelector.getListItemName(int(row));
    if (m_contentsSelector.getContentsNameOnPresetEdit(name).isEmpty()) {
        openCreateContentsImpossibleDialog(type == ProcessType::CreateCustomDrumVoice ||
                                                   type == toProcessType(19)
                                               ? ContentsListItem::DrumVoice
                                               : ContentsListItem::NormalVoice);
        return;
    }
    m_contentsSelector.getListItemInformationBeforeCreate();
    m_contentsSelector.getCurrentListItemNameBeforeCreate();
    if (Application::DataModelPack *pack = packModel()) {
        Application::DataModelPack::Command::ConvertNormalVoice::ArgumentType argument;
        argument.name = name;
        argument.row = row;
        argument.model = modelName;
        if (type == toProcessType(19)) {
            auto &command = pack->command<Application::DataModelPack::Command::ConvertDrumVoice>();
            launch(command, tr("Converting a Voice..."), ScreenParts::_minimum_duration_time_progress_dialog_, [&] {
                const RefusedWrite disk;
                command(argument);
                processCreateVoiceResult(command.result(), disk.reason());
            });
        } else {
            auto &command = pack->command<Application::DataModelPack::Command::ConvertNormalVoice>();
            launch(command, tr("Converting a Voice..."), ScreenParts::_minimum_duration_time_progress_dialog_, [&] {
                const RefusedWrite disk;
                command(argument);
                processCreateVoiceResult(command.result(), disk.reason());
            });
        }
    }
    m_contentsSelector.updateList(ListItemSelector::SelectNew);
    m_contentsSelector.clearListItemNameOnCreate();
}

bool PackManager::processCreateVoiceResult(const bool &result, const QString &reason)
{
    if (!result) {
        closeProgressDialog();
        openMessageDialog(tr("Create Content"), tr("Voice data cannot be created."), reason, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
    }
    return result;
}
