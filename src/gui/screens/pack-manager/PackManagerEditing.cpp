// The pack manager's renaming and property editing (the property dialog for
// packs and contents) and its side of the program change and bank select
// popups: collecting what they show, restyling moved rows, and saving what
// changed when they close.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "EditedNames.h"
#include "gui/screens/mapping-popups/MappingEditing.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/choosers/PackPropertyDialog.h"

#include "application/facade/Facade.h"
#include "model-specs/ContentFileName.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace {

Application::DataModelRoot *rootModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.root.get() : nullptr;
}

Application::DataModelPack *packModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.pack.get() : nullptr;
}

// What the popups showed when they opened (one set for the process).
ProgramChangeMapping::List normalVoiceList;
ProgramChangeMapping::List drumVoiceList;
BankSelectLSBMapping::List bankSelectLSBList;
QMetaObject::Connection programChangeConnection;
QMetaObject::Connection bankSelectConnection;

QString composedFileName(const QString &name, const QString &iconId, const QString &extension)
{
    return Agent::toQ(
        Instrument::ModelSpec::ContentFileName(Agent::fromQ(name), Agent::fromQ(iconId), Agent::fromQ(extension))
            .toNameIconIdExt());
}

// The row of the pack of `key`, or -1.
int rowOfPack(const Application::DataModelRoot &root, const std::string &key)
{
    for (std::size_t row = 0; row < root.size(); ++row)
        if (root.query(row).key == key)
            return static_cast<int>(row);
    return -1;
}

// A click on the name or the picture of the pack tile `tile` at `index`. On
// another pack's tile it makes that pack current; on the current tile it
// tells whether that part may be edited: the pack is one of the user's own
// and editable.
bool clickEditsCurrentPack(PackListSelector &selector, int index, const PackListItem *tile)
{
    if (!tile)
        return false;
    const int current = selector.getCurrentIndex();
    if (!selector.getPackListItem(current))
        return false;
    if (index != current) {
        selector.setCurrentIndex(index);
        return false;
    }
    return Agent::isCurrentSelectedPackEditable() && Agent::isMyPacksNow();
}

// Asks whether to save what a closing popup changed; on Save, shows the
// saving progress and tells to go on.
bool confirmSaving(PackManager &screen, const QString &title, const QString &question)
{
    if (screen.openMessageDialog(title, question, QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save,
                                 QMessageBox::NoIcon) != QMessageBox::Save)
        return false;
    if (screen.openProgressDialog(PackManager::tr("Saving..."), ScreenParts::_minimum_duration_time_progress_dialog_)) {
        screen.setCanceledProgressDialog(false);
        QObject::connect(screen.getProgressDialog(), SIGNAL(finished(int)), &screen,
                         SLOT(onProgressDialogCanceled(int)));
    }
    screen.setMarqueeStyleProgressDialog();
    return true;
}

} // namespace

// ---- Renaming and property editing ----

void PackManager::onPackNameTextClicked(int index, const PackListItem *packListItem)
{
    if (!clickEditsCurrentPack(m_packSelector, index, packListItem))
        return;
    setTheOption(false);
    openingEditPackName();
}

void PackManager::onPackIconImageClicked(int index, const PackListItem *packListItem)
{
    if (!clickEditsCurrentPack(m_packSelector, index, packListItem))
        return;
    setTheOption(false);
    openingEditPackImage();
}

void PackManager::onRenamePackTriggered()
{
    setTheOption(false);
    openingEditPackName();
}

void PackManager::onChangeImagePackTriggered()
{
    setTheOption(false);
    openingEditPackImage();
}

void PackManager::onListItemNameTextClicked(int index, const ListItem *contentsListItem)
{
    if (!contentsListItem || !Agent::isMyPacksNow())
        return;
    const int current = m_contentsSelector.getCurrentIndex();
    if (!m_contentsSelector.getListItem(current))
        return;
    if (index != current) {
        m_contentsSelector.setCurrentIndex(index);
        return;
    }
    if (!Agent::isCurrentSelectedPackEditable())
        return;
    setTheOption(false);
    openingEditContentsName();
}

void PackManager::onRenameContentsTriggered()
{
    setTheOption(false);
    openingEditContentsName();
}

void PackManager::onPropertyContentsTriggered() { setTheOption(false); }

void PackManager::openingEditPack(ProcessType process)
{
    if (process != ProcessType::ChangePackImage && process != ProcessType::RenamePack)
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, process);
    Application::DataModelRoot *root = rootModel();
    const int row = m_packSelector.getCurrentIndex();
    if (!root || row < 0 || static_cast<std::size_t>(row) >= root->size())
        return;
    const QString title = tr("Pack Property");
    const Application::DataModelRoot::Item pack = root->query(static_cast<std::size_t>(row));

    PackPropertyDialog dialog(PackPropertyDialog::Pack, this);
    dialog.setWindowTitle(title);
    dialog.setName(pack.name);
    dialog.setImageScaleMode(PackPropertyDialog::Stretched);
    dialog.setImage(pack.icon.isNull() ? QPixmap(tr(":/UI/PackImage/PackImage_Default.png"))
                                       : QPixmap::fromImage(pack.icon));
    dialog.setFocusAndSelectAll(process == ProcessType::RenamePack ? PackPropertyDialog::EditName
                                                                   : PackPropertyDialog::EditImagePath);
    while (dialog.exec() == QDialog::Accepted) {
        const QString imagePath = dialog.getImagePath();
        const QString name = dialog.getName();
        if (name == pack.name && imagePath.isEmpty())
            break;
        // A name the library would store in another form is a taken name;
        // an edit that did not reach the library is told as a failure, with
        // the disk's reason where it gave one.
        const bool taken = EditedNames::packNameStored(*root, static_cast<std::size_t>(row), name) != name;
        QString reason;
        if (!taken && editPackData(static_cast<unsigned long>(row), name, imagePath, &reason))
            break;
        if (taken)
            openEditPropertyErrorDialog(title);
        else
            openMessageDialog(title, tr("The pack could not be changed."), reason, QMessageBox::Ok, QMessageBox::Ok,
                              QMessageBox::NoIcon);
    }
}

void PackManager::openingEditPackImage() { openingEditPack(ProcessType::ChangePackImage); }

void PackManager::openingEditPackName() { openingEditPack(ProcessType::RenamePack); }

bool PackManager::editPackData(unsigned long row, const QString &name, const QString &imagePath, QString *reason)
{
    Application::DataModelRoot *root = rootModel();
    if (!root || row >= root->size())
        return false;
    // A name the library would store in another form (taken, or no name at
    // all) is refused here, before anything is written.
    if (EditedNames::packNameStored(*root, row, name) != name)
        return false;
    Application::DataModelRoot::Item record = root->query(row);
    const std::string key = record.key;
    record.setName(name);
    if (!imagePath.isEmpty())
        record.setIcon(imagePath);
    auto &command = root->command<Application::DataModelRoot::Command::EditPack>();
    Application::DataModelRoot::Command::EditPack::ArgumentType argument;
    argument.row = row;
    argument.item = record;
    const RefusedWrite disk;
    launch(command, tr("Modifying pack data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
           [&] { command(argument); });
    // The edit reached the library when the pack holds the name and, for a
    // new picture, that picture.
    const int edited = rowOfPack(*root, key);
    const auto samePicture = [](const QImage &a, const QImage &b) {
        return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
    };
    if (edited < 0 || root->query(static_cast<std::size_t>(edited)).name != name ||
        (!record.icon.isNull() && !samePicture(root->query(static_cast<std::size_t>(edited)).icon, record.icon))) {
        if (reason)
            *reason = disk.reason();
        return false;
    }
    m_packSelector.getPackListInformationBeforeImport();
    m_packSelector.setCurrentPackNameEditingName(QString::fromStdString(key));
    packListSelectorUpdatePackList(PackListSelector::SelectEdited);
    m_packSelector.clearPackNameListOnImport();
    return true;
}

void PackManager::openingEditContentsName()
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::RenameContent);
    Application::DataModelPack *pack = packModel();
    const int row = m_contentsSelector.takeSelectedAsCurrent();
    if (!pack || row < 0 || static_cast<std::size_t>(row) >= pack->size())
        return;

    QStringList models;
    for (int i = 0; i < m_installTargetSelector.count(); ++i)
        if (InstallTargetNavigationItem *target = m_installTargetSelector.getInstallTargetNavigationItem(i))
            if (!target->info.modelName.isEmpty() && !models.contains(target->info.modelName))
                models << target->info.modelName;
    std::sort(models.begin(), models.end());

    const QString title = tr("Content Property");
    const Application::DataModelPack::Item &item = pack->query(static_cast<std::size_t>(row));
    const QString name = item.name;
    const QString iconId = item.iconId;
    const QString extension = item.extension();

    PackPropertyDialog dialog(PackPropertyDialog::Content, models, this);
    dialog.setContentFileName(name);
    dialog.setContentIconID(iconId);
    dialog.setContentExtension(extension);
    dialog.setWindowTitle(title);
    dialog.setName(name);
    dialog.setImageScaleMode(PackPropertyDialog::OwnSize);
    const QString remembered = PreferencesRegistry::getModelNameSelectIcon();
    dialog.setCurrentTextModelComboBox(remembered.isEmpty() ? models.value(0) : remembered);
    dialog.setFocusAndSelectAll(PackPropertyDialog::EditName);
    dialog.changeIconImage();

    const QString before = composedFileName(name, iconId, extension);
    while (dialog.exec() == QDialog::Accepted) {
        const QString newName = dialog.getContentFileName();
        const QString newIconId = dialog.getContentIconID();
        const QString after = composedFileName(newName, newIconId, dialog.getContentExtension());
        PreferencesRegistry::setModelNameSelectIcon(dialog.getCurrentTextModelComboBox());
        if (before == after)
            break;
        const bool taken = newName.isEmpty() ||
                           EditedNames::contentNameStored(*pack, static_cast<std::size_t>(row), newName) != newName;
        QString reason;
        if (!taken && editContentsData(static_cast<unsigned long>(row), newName, newIconId, &reason))
            break;
        if (taken)
            openEditPropertyErrorDialog(title);
        else
            openMessageDialog(title, tr("The content could not be changed."), reason, QMessageBox::Ok,
                              QMessageBox::Ok, QMessageBox::NoIcon);
    }
}

bool PackManager::editContentsData(unsigned long row, const QString &name, const QString &iconId, QString *reason)
{
    Application::DataModelPack *pack = packModel();
    if (!pack || row >= pack->size())
        return false;
    // An empty or taken name is refused before anything is written.
    if (name.isEmpty() || EditedNames::contentNameStored(*pack, row, name) != name)
        return false;
    m_contentsSelector.getCurrentListItemNameBeforeEdit();
    Application::DataModelPack::Item record = pack->query(row);
    record.setName(name);
    if (!iconId.isEmpty())
        record.setIconId(iconId);
    auto &command = pack->command<Application::DataModelPack::Command::EditItem>();
    Application::DataModelPack::Command::EditItem::ArgumentType argument;
    argument.row = row;
    argument.item = record;
    const RefusedWrite disk;
    launch(command, tr("Modifying content data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
           [&] { command(argument); });
    const bool stored = row < pack->size() && pack->query(row).name == name;
    if (stored)
        m_contentsSelector.updateList(ListItemSelector::SelectRemembered);
    else if (reason)
        *reason = disk.reason();
    m_contentsSelector.clearListItemNameOnEdit();
    return stored;
}

void PackManager::openEditPropertyErrorDialog(const QString &title)
{
    openMessageDialog(title, tr("That name already exists. Please enter another name."), QMessageBox::Ok,
                      QMessageBox::Ok, QMessageBox::NoIcon);
}

// ---- Program change and bank select editing ----

ProgramChangeMapping *PackManager::programChangeMapping() const
{
    return qobject_cast<ProgramChangeMapping *>(searchGroupScreen(QStringLiteral("programChangeMapping")));
}

BankSelectLSBMapping *PackManager::bankSelectLSBMapping() const
{
    return qobject_cast<BankSelectLSBMapping *>(searchGroupScreen(QStringLiteral("bankSelectLSBMapping")));
}

void PackManager::onEditProgramChangeTriggered()
{
    setTheOption(false);
    if (Agent::isMyPacksNow() && Agent::isCurrentSelectedPackEditable())
        openProgramChange();
}

void PackManager::onChangeBankSelectLSBTriggered()
{
    setTheOption(false);
    if (Agent::isMyPacksNow())
        openBankSelectLSB();
}

void PackManager::forgetPopupLists()
{
    normalVoiceList.clear();
    drumVoiceList.clear();
    bankSelectLSBList.clear();
    QObject::disconnect(programChangeConnection);
    QObject::disconnect(bankSelectConnection);
}

void PackManager::openProgramChange()
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ProgramChangePopup);
    ProgramChangeMapping *popup = programChangeMapping();
    Application::DataModelPack *pack = packModel();
    if (!popup || !pack)
        return;
    m_contentsSelector.getListItemInformationBeforeProgramChange();
    if (openProgressDialog(ScreenParts::pleaseWaitString(), ScreenParts::_minimum_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setMarqueeStyleProgressDialog();

    normalVoiceList.clear();
    drumVoiceList.clear();
    for (std::size_t row = 0; row < pack->size(); ++row) {
        const Agent::PCNInfo info = Agent::getPCNFromContentInCurrentPack(static_cast<int>(row));
        if (!info.valid)
            continue;
        const ProgramChangeMapping::ProgramChangeType voice{info.program, static_cast<int>(row),
                                                            pack->query(row).name};
        if (info.msb == 63)
            normalVoiceList.append(voice);
        else if (info.msb == 62)
            drumVoiceList.append(voice);
    }

    const QString lsb = tr("%1 ").arg(pack->lsb(), 3, 10, QLatin1Char('0'));
    popup->clearListBankSelectLSB();
    popup->setBankSelectLSB(lsb + Agent::getPackName(m_packSelector.getCurrentIndex()));
    popup->setProgramChangeList(ProgramChangeMapping::Normal, normalVoiceList);
    popup->setProgramChangeList(ProgramChangeMapping::Drum, drumVoiceList);
    disconnect(programChangeConnection);
    programChangeConnection =
        connect(popup, &ProgramChangeMapping::changeMapping, this,
                [this](ProgramChangeMapping::MSBType type, int from, int to) { changeMapping(type, from, to); });
    closeProgressDialog();
    guard.armed = false;
    popup->open();
}

void PackManager::changeMapping(int currentType, int fromRow, int toRow)
{
    ProgramChangeMapping *popup = programChangeMapping();
    if (!popup || !popup->flowList())
        return;
    const ProgramChangeMapping::List current =
        popup->getProgramChangeList(static_cast<ProgramChangeMapping::MSBType>(currentType));
    const ProgramChangeMapping::List &collected =
        currentType == ProgramChangeMapping::Normal ? normalVoiceList : drumVoiceList;
    MappingEditing::changeMappingStyleSheet(current, collected, *popup->flowList(), fromRow);
    MappingEditing::changeMappingStyleSheet(current, collected, *popup->flowList(), toRow);
}

void PackManager::closeProgramChange()
{
    Screen::EndingProcess guard(*this, ProcessType::ProgramChangePopup, ProcessType::Nothing);
    m_contentsSelector.updateList(ListItemSelector::SelectRemembered);
    m_contentsSelector.clearListItemNameOnCreate();
    ProgramChangeMapping *popup = programChangeMapping();
    if (!popup)
        return;
    const ProgramChangeMapping::List shownNormal = MappingEditing::shownEntries(normalVoiceList);
    const ProgramChangeMapping::List shownDrum = MappingEditing::shownEntries(drumVoiceList);
    const ProgramChangeMapping::List normal = MappingEditing::prepareCheckSortProgramChangeList(
        popup->getProgramChangeList(ProgramChangeMapping::Normal), shownNormal);
    const ProgramChangeMapping::List drum = MappingEditing::prepareCheckSortProgramChangeList(
        popup->getProgramChangeList(ProgramChangeMapping::Drum), shownDrum);
    disconnect(programChangeConnection);
    const bool normalModified = MappingEditing::isModified(normal, shownNormal);
    const bool drumModified = MappingEditing::isModified(drum, shownDrum);
    if (!normalModified && !drumModified)
        return;
    if (!confirmSaving(*this, tr("Edit Program Change"), tr("Program Change has been modified. Save?")))
        return;
    // Every voice of the modified banks in one change, the normal bank's
    // first: all of them take their numbers, or none does.
    Application::DataModelPack *pack = packModel();
    if (!pack)
        return;
    Application::DataModelPack::Command::ChangePCN::ArgumentType numbers;
    for (const auto &bank : {std::make_pair(normalModified, &normal), std::make_pair(drumModified, &drum)}) {
        if (!bank.first)
            continue;
        for (const ProgramChangeMapping::ProgramChangeType &voice : *bank.second)
            if (!voice.name.isEmpty() && voice.contentRow >= 0 &&
                static_cast<std::size_t>(voice.contentRow) < pack->size())
                numbers.emplace_back(pack->query(static_cast<std::size_t>(voice.contentRow)),
                                     static_cast<std::uint8_t>(voice.programNumber));
    }
    auto &command = pack->command<Application::DataModelPack::Command::ChangePCN>();
    const RefusedWrite disk;
    launch(command, QString(), 0, [&] { command(numbers); });
    closeProgressDialog();
    if (!command)
        openMessageDialog(tr("Edit Program Change"), tr("The program numbers could not be changed."), disk.reason(),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

void PackManager::openBankSelectLSB()
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::BankSelectPopup);
    BankSelectLSBMapping *popup = bankSelectLSBMapping();
    Application::DataModelRoot *root = rootModel();
    Application::DataModelPack *pack = packModel();
    if (!popup || !root || !pack)
        return;
    m_packSelector.getPackListInformationBeforeImport();
    m_packSelector.getCurrentPackNameBeforeImport();
    m_contentsSelector.getListItemInformationBeforeProgramChange();
    if (openProgressDialog(ScreenParts::pleaseWaitString(), ScreenParts::_minimum_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setMarqueeStyleProgressDialog();

    bankSelectLSBList.clear();
    const int current = m_packSelector.getCurrentIndex();
    popup->setCurrentPackLSB(current >= 0 && static_cast<std::size_t>(current) < root->size()
                                 ? root->query(static_cast<std::size_t>(current)).lsb
                                 : -1);
    auto &open = pack->command<Application::DataModelPack::Command::Open>();
    for (std::size_t row = 0; row < root->size(); ++row) {
        const auto source = root->toSource(row);
        launch(open, QString(), 0, [&] { open(source); }, true);
        bankSelectLSBList.append({static_cast<int>(row), pack->lsb() & 0xff, root->query(row).name});
    }
    popup->clearBankSelectLSBList();
    popup->setBankSelectLSBList(bankSelectLSBList);
    disconnect(bankSelectConnection);
    bankSelectConnection = connect(popup, &BankSelectLSBMapping::changeMapping, this,
                                   [this](int from, int to) { changeMapping(from, to); });
    closeProgressDialog();
    guard.armed = false;
    popup->open();
}

void PackManager::changeMapping(int fromRow, int toRow)
{
    BankSelectLSBMapping *popup = bankSelectLSBMapping();
    if (!popup || !popup->flowList())
        return;
    const BankSelectLSBMapping::List current = popup->getBankSelectLSBList();
    MappingEditing::changeMappingStyleSheet(current, bankSelectLSBList, *popup->flowList(), fromRow);
    MappingEditing::changeMappingStyleSheet(current, bankSelectLSBList, *popup->flowList(), toRow);
}

void PackManager::closeBankSelectLSB()
{
    Screen::EndingProcess guard(*this, ProcessType::BankSelectPopup, ProcessType::Nothing);
    packListSelectorUpdatePackList(PackListSelector::SelectAppeared);
    m_packSelector.clearPackNameListOnImport();
    m_contentsSelector.updateList(ListItemSelector::SelectRemembered);
    m_contentsSelector.clearListItemNameOnCreate();
    BankSelectLSBMapping *popup = bankSelectLSBMapping();
    Application::DataModelRoot *root = rootModel();
    if (!popup || !root)
        return;
    const BankSelectLSBMapping::List moved = popup->getBankSelectLSBList();
    disconnect(bankSelectConnection);
    if (!MappingEditing::isModified(moved, MappingEditing::shownEntries(bankSelectLSBList)))
        return;
    if (!confirmSaving(*this, tr("Change Bank Select LSB"), tr("Bank Select LSB has been modified. Save?")))
        return;
    const int current = m_packSelector.getCurrentIndex();
    Application::DataModelRoot::Command::EditPack::ArgumentType argument;
    argument.row = static_cast<Application::DataModelRoot::IndexType>(static_cast<long>(current));
    int wanted = -1;
    for (const BankSelectLSBMapping::BankSelectLSBType &entry : moved)
        if (!entry.name.isEmpty() && entry.packRow == current) {
            argument.item = root->query(static_cast<std::size_t>(current));
            argument.item.setLsb(entry.lsb);
            wanted = entry.lsb;
            break;
        }
    auto &command = root->command<Application::DataModelRoot::Command::EditPack>();
    const RefusedWrite disk;
    launch(command, QString(), 0, [&] { command(argument); });
    // The pack and its voices took the LSB whole, or none of it: a save
    // that did not reach the library says so, with the disk's reason.
    if (wanted >= 0 && (static_cast<std::size_t>(current) >= root->size() ||
                        root->query(static_cast<std::size_t>(current)).lsb != wanted))
        openMessageDialog(tr("Change Bank Select LSB"), tr("The bank select LSB could not be changed."),
                          disk.reason(), QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}
