// The pack manager's operations on whole packs of the library: create,
// import (from the menu and from a drop), export and delete, each one command
// of the library root model with its result turned into a fixed message.

#include "PackManager.h"
#include "PackProjectFileQuestion.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/FileVerdict.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/UserAnswers.h"

#include "application/facade/Facade.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

Application::DataModelRoot *rootModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.root.get() : nullptr;
}

// The packs a library holds at most: one bank-select LSB each.
constexpr std::size_t kMostPacks = 128;

// The library keys of the packs, by row.
std::vector<std::string> packKeys(const Application::DataModelRoot &root)
{
    std::vector<std::string> keys;
    for (std::size_t row = 0; row < root.size(); ++row)
        keys.push_back(root.query(row).key);
    return keys;
}

QString qobjectText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString rexNotification()
{
    return qobjectText("Importing of the REX file has been completed.") + QStringLiteral("\n\n") +
           qobjectText("Depending on the quantity of the data, multiple Drum Voices and Normal Voices may both be "
                       "generated, and contain the same imported data. Also, Style and Multipad data using each "
                       "Voice will be generated. Make use of them as edit material as desired on the instrument, "
                       "after installation.");
}

} // namespace

void PackManager::onCreatePackTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CreatePack);
    m_packSelector.getPackListInformationBeforeCreate();
    m_packSelector.getCurrentPackNameBeforeCreate();
    const QString name = m_packSelector.getPackNameOnCreate();
    if (name.isEmpty()) {
        openCreatePackImpossibleDialog();
        return;
    }
    // A pack that was not made (the library has no bank-select LSB left,
    // the disk refused a write, the list of packs could not be kept to take
    // the pack away again) is said so, with the disk's reason where it gave one.
    bool made = true;
    bool full = false;
    QString reason;
    if (Application::DataModelRoot *root = rootModel()) {
        const std::vector<std::string> before = packKeys(*root);
        auto &command = root->command<Application::DataModelRoot::Command::NewPack>();
        Application::DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = name;
        const RefusedWrite disk;
        launch(command, tr("Creating pack data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
               [&] { command(argument); });
        const std::vector<std::string> after = packKeys(*root);
        made = std::any_of(after.begin(), after.end(), [&before](const std::string &key) {
            return std::find(before.begin(), before.end(), key) == before.end();
        });
        full = !made && !disk.failed() && root->size() >= kMostPacks;
        reason = disk.reason();
    }
    clearPasteStatus(ProcessType::CreatePack);
    packListSelectorUpdatePackList(PackListSelector::SelectAppeared);
    m_packSelector.clearPackNameListOnCreate();
    if (full)
        openCreatePackImpossibleDialog();
    else if (!made)
        openMessageDialog(tr("Create Pack"), tr("The pack could not be made."), reason, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
}

void PackManager::onImportPackTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ImportPack);
    m_chosenFiles.clear();
    UserAnswers::FileQuestion question;
    question.multiple = true;
    question.caption = tr("Import Pack");
    question.folder = PreferencesRegistry::getImportPackPath();
    question.filter = FileVerdict::withAllFiles(Agent::getImportPackExtensionFilter());
    const QStringList chosen = UserAnswers::askFiles(this, question);
    if (chosen.isEmpty())
        return;
    m_chosenFiles << chosen;
    PreferencesRegistry::setImportPackPath(QFileInfo(chosen.first()).dir().path());
    importPackData();
}

void PackManager::importPackData()
{
    const ProcessType type = getProcessType();
    Screen::EndingProcess ending(*this, type, ProcessType::Nothing, [this, type] { clearPasteStatus(type); });
    if (openProgressDialog(tr("Importing pack data..."), ScreenParts::_no_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setMinimumProgressDialog(0);
    setValueProgressDialog(0);
    m_packSelector.getPackListInformationBeforeImport();
    m_packSelector.getCurrentPackNameBeforeImport();
    QString text = tr("The Import Pack operation has been completed.") + QString(20, ' ');
    QString informative;
    QString detailed;
    if (m_chosenFiles.size() == 1)
        importPackSingleData(text, informative, detailed);
    else
        importPackSomeData(detailed);
    closeProgressDialog();
    packListSelectorUpdatePackList(PackListSelector::SelectAppeared);
    m_packSelector.clearPackNameListOnImport();
    if (!text.isEmpty() || !informative.isEmpty() || !detailed.isEmpty())
        openMessageDialog(tr("Import Pack"), text, informative, detailed, QMessageBox::Ok, QMessageBox::Ok,
                          QMessageBox::NoIcon);
}

void PackManager::importPackSingleData(QString &text, QString &informativeText, QString &detailedText)
{
    const QString path = m_chosenFiles.first();
    processImportResult(importPack(path), path, text, informativeText, detailedText);
}

void PackManager::importPackSomeData(QString &detailedText)
{
    QStringList remaining = m_chosenFiles;
    QString report;
    for (const QString &path : qAsConst(m_chosenFiles)) {
        const QString name = QFileInfo(path).fileName();
        QString message;
        const bool imported = processImportResult(importPack(path), path, message);
        if (imported)
            remaining.removeOne(path);
        if (!report.isEmpty())
            report += QLatin1Char('\n');
        report += name;
        if (!message.isEmpty())
            report += QStringLiteral("\n : ") + message;
        report += QStringLiteral("\n---");
        if (!imported)
            break;
    }
    m_chosenFiles = remaining;
    detailedText = report;
}

Application::DataModelRoot::Command::ImportPack::ResultType PackManager::importPack(const QString &path)
{
    qDebug().noquote() << path;
    const QFileInfo file(path);
    if (file.suffix().toLower() == tr("uvi"))
        setLabelTextProgressDialog(tr("Converting \"%1\" to pack data...").arg(file.fileName()));
    else
        setLabelTextProgressDialog(tr("Importing pack data \"%1\"...").arg(file.fileName()));
    Application::DataModelRoot::Command::ImportPack::ResultType result;
    Application::DataModelRoot *root = rootModel();
    if (!root)
        return result;
    // The bytes pick the reader: what no reader of a pack import takes is
    // refused with what the bytes are, before anything is stored.
    const QString refusal = FileVerdict::packRefusal(path);
    if (!refusal.isEmpty()) {
        result.code = Application::PackImportResult_NotAPack;
        result.reason = refusal;
        return result;
    }
    auto &command = root->command<Application::DataModelRoot::Command::ImportPack>();
    const std::vector<std::string> before = packKeys(*root);
    const RefusedWrite disk;
    launch(
        command, QString(), ScreenParts::_no_duration_time_progress_dialog_,
        [&] {
            command(path);
            result = command.result();
        },
        true);
    // An import told made whose pack the library does not list (its list
    // of packs or its bank map could not be kept) failed: it is told so,
    // with the disk's reason where it gave one.
    if (result.code == 0 || result.code == 1) {
        const std::vector<std::string> after = packKeys(*root);
        const bool listed = std::any_of(after.begin(), after.end(), [&before](const std::string &key) {
            return std::find(before.begin(), before.end(), key) == before.end();
        });
        if (!listed) {
            result.code = Application::PackImportResult_Error;
            result.reason = disk.reason();
        }
    }
    return result;
}

namespace {

// The message of a result kind that is not an import; empty for 0 and 1.
QString failureOf(int kind)
{
    switch (kind) {
    case 0:
    case 1:
        return QString();
    case 4:
        return qobjectText("The Pack could not be imported because there is no instrument capable of using this Pack.");
    case 5:
        return PackManager::tr("The Custom Voice(s) contained no User Waveform data and could not be imported.");
    case 6:
        return PackManager::tr("The data file (*.UVN or *.UVD) indicated by the Custom Voice Library file could not "
                               "be found and was not imported.");
    case 7:
        return PackManager::tr("No more packs can be added.");
    case 8:
        return PackManager::tr("The pack could not be imported because a pack of the same name already exists.");
    case 9:
        return ScreenParts::numberOfSlicesInREXIsLimitedUpTo500();
    case 10:
    case 11: // the reason comes with the result
    case 12:
        return qobjectText("An error occurred and data could not be imported.");
    default:
        qCritical().noquote() << "processImportResult : unknown error";
        return qobjectText("An error occurred and data could not be imported.");
    }
}

QString skippedNames(const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines << QStringLiteral("  \"") + name + QLatin1Char('"');
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool PackManager::processImportResult(const Application::DataModelRoot::Command::ImportPack::ResultType &result,
                                      const QString &path, QString &text, QString &informativeText,
                                      QString &detailedText)
{
    if (result.code != 0 && result.code != 1) {
        // The reason where the import gave one (no space left on the
        // device, a bank of compressed samples, no pack file at all).
        text = failureOf(result.code);
        informativeText = reasonSentence(result.reason);
        detailedText.clear();
        return false;
    }
    qDebug().noquote() << "processImportResult : PackImportResult_OK";
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString note;
    // A bank tells how its conversion may differ, whatever its name.
    if (result.converted || FileVerdict::isSoundFont(path))
        note = qobjectText("SoundFont (.sf2) file imported. However, some data may not have been accurately "
                           "converted because the SoundFont format differs significantly from those supported by "
                           "the instrument. If the number of Voices exceeds 128 (Normal Voice, Drum Voice "
                           "respectively), some Voices might not have been imported.");
    else if (suffix == QLatin1String("rcy") || suffix == QLatin1String("rex") || suffix == QLatin1String("rx2"))
        note = rexNotification();
    text = note;
    informativeText.clear();
    detailedText.clear();
    // What was left out, then what was kept with a flaw, each under its own
    // heading: the first heading is the message's text when no note took it.
    QStringList sections = importReport(result);
    if (!sections.isEmpty() && text.isEmpty()) {
        const QString first = sections.takeFirst();
        const int end = first.indexOf(QLatin1Char('\n'));
        text = first.left(end);
        if (end >= 0)
            sections.prepend(first.mid(end + 1));
    }
    detailedText = sections.join(QLatin1Char('\n'));
    return true;
}

QStringList PackManager::importReport(const Application::DataModelRoot::Command::ImportPack::ResultType &result)
{
    QStringList sections;
    if (!result.messages.isEmpty())
        sections << qobjectText("Some content was not imported.") + QLatin1Char('\n') + skippedNames(result.messages);
    const QString kept = keptReport(result.kept);
    if (!kept.isEmpty())
        sections << kept;
    const QString changed = changedReport((result.converted ? result.losses : QStringList()) + result.warnings);
    if (!changed.isEmpty())
        sections << changed;
    return sections;
}

QString PackManager::reasonSentence(const QString &reason)
{
    if (reason.isEmpty())
        return QString();
    QString sentence = reason;
    sentence[0] = sentence[0].toUpper();
    return sentence.endsWith(QLatin1Char('.')) ? sentence : sentence + QLatin1Char('.');
}

QString PackManager::changedReport(const QStringList &warnings)
{
    if (warnings.isEmpty())
        return QString();
    QStringList lines;
    lines << tr("Some content was left out or changed:");
    for (const QString &warning : warnings)
        lines << QStringLiteral("  ") + warning;
    return lines.join(QLatin1Char('\n'));
}

QString PackManager::keptReport(const std::vector<Application::PackFile::KeptItem> &kept)
{
    // The flaws in the order they first came, each with its items.
    QStringList flaws;
    std::map<QString, QStringList> names;
    for (const Application::PackFile::KeptItem &item : kept) {
        if (!names.count(item.flaw))
            flaws << item.flaw;
        names[item.flaw] << item.name;
    }
    QStringList sections;
    for (const QString &flaw : qAsConst(flaws))
        sections << tr("Some content was kept with %1.").arg(flaw) + QLatin1Char('\n') + skippedNames(names[flaw]);
    return sections.join(QLatin1Char('\n'));
}

bool PackManager::processImportResult(const Application::DataModelRoot::Command::ImportPack::ResultType &result,
                                      const QString &, QString &message)
{
    if (result.code == 0 || result.code == 1) {
        qDebug().noquote() << "processImportResult : PackImportResult_OK";
        message = importReport(result).join(QLatin1Char('\n'));
        return true;
    }
    message = failureOf(result.code);
    if (!result.reason.isEmpty())
        message += QLatin1Char(' ') + reasonSentence(result.reason);
    return false;
}

void PackManager::onExportPackTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ExportPack);
    m_chosenFiles.clear();
    const QString file = askPackProjectFileToExport(this, tr("Export Pack"));
    if (file.isEmpty())
        return;
    m_chosenFiles << file;
    exportPackData();
}

void PackManager::exportPackData()
{
    Application::DataModelRoot *root = rootModel();
    if (!root || m_chosenFiles.isEmpty())
        return;
    const int row = m_packSelector.getCurrentIndex();
    Application::DataModelRoot::Command::ExportPack::ArgumentType argument;
    // A row of -1 (no current pack) reaches the command as a row outside the library.
    argument.row = static_cast<Application::DataModelRoot::IndexType>(static_cast<long>(row));
    argument.path = m_chosenFiles.first();
    auto &command = root->command<Application::DataModelRoot::Command::ExportPack>();
    launch(command, tr("Exporting pack data..."), ScreenParts::_no_duration_time_progress_dialog_, [&] {
        command(argument);
        processExportPackResult(command.result());
    });
}

bool PackManager::processExportPackResult(const Application::DataModelRoot::Command::ExportPack::ResultType &result)
{
    const QString exportFailed = qobjectText("An error occurred and data could not be exported.");
    QString name;
    QString message;
    switch (result.code) {
    case 0:
        name = tr("SUCCESS");
        break;
    case 1:
        name = tr("NO_SOURCE");
        message = exportFailed;
        break;
    case 2:
        name = tr("NO_FILE");
        message = qobjectText("Cannot save the file. Make sure that the memory is not write-protected and there is "
                              "enough free space.");
        break;
    case 3:
        name = tr("NO_MEMORY");
        message = exportFailed;
        break;
    case 6:
        name = tr("NG");
        message = exportFailed;
        break;
    default:
        name = tr("unknown error");
        message = exportFailed;
        break;
    }
    const QString line = tr("DataModelRoot::Command::ExportPack Result : %1").arg(name);
    if (result.code == 0) {
        qDebug().noquote() << line;
        return true;
    }
    qCritical().noquote() << line;
    closeProgressDialog();
    openMessageDialog(tr("Export Pack"), message, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
    return false;
}

void PackManager::onDeletePackTriggered()
{
    setTheOption(false);
    deletePack(m_packSelector.getCurrentIndex());
}

void PackManager::deletePack(int row)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::DeletePack);
    const QString name = Agent::getPackName(row);
    m_packSelector.setPackNameOnDelete(name);
    m_packSelector.currentScrollTo();
    if (openDeleteMessage(tr("Delete Pack"), tr("Delete \"%1\" ?").arg(name), QString()) == QMessageBox::Cancel)
        return;
    // A pack the library could not take away stays, and the user is told so,
    // with the disk's reason where it gave one.
    bool kept = false;
    QString reason;
    if (Application::DataModelRoot *root = rootModel()) {
        auto &command = root->command<Application::DataModelRoot::Command::DeletePack>();
        // A row outside the library (also -1) deletes nothing.
        const auto index = static_cast<Application::DataModelRoot::IndexType>(static_cast<long>(row));
        const std::string key =
            row >= 0 && static_cast<std::size_t>(row) < root->size() ? root->query(std::size_t(row)).key : std::string();
        const RefusedWrite disk;
        launch(
            command, tr("Deleting pack data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
            [&] { command(index); }, false, SLOT(messageChangedOnDeletingPack(const QString &)));
        const std::vector<std::string> after = packKeys(*root);
        kept = !key.empty() && std::find(after.begin(), after.end(), key) != after.end();
        reason = disk.reason();
    }
    clearPasteStatus(ProcessType::DeletePack);
    packListSelectorUpdatePackList(PackListSelector::SelectPrevious);
    m_packSelector.clearPackNameOnDelete();
    if (kept)
        openMessageDialog(tr("Delete Pack"), tr("The library could not be written."), reason, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
}

void PackManager::messageChangedOnDeletingPack(const QString &)
{
    setInformativeTextProgressDialog(m_packSelector.getPackNameOnDelete());
}
