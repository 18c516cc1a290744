// The pack manager's installation: the six capacity checks, the inspection
// of names and drum kits, the model notes, saving the pack installation file
// and sending the installation data to the instrument.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/UserAnswers.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "foundation/core/SystemHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString qobjectText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

Application::InstallTarget *installTarget()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.target.get() : nullptr;
}

QString exportNotes(const Application::InstallTarget::Command::ExportPack::ResultType &result)
{
    QStringList lines;
    if (!result.leftOut.isEmpty()) {
        lines << PackManager::tr("Left out:");
        for (const QString &entry : result.leftOut)
            lines << QStringLiteral("  ") + entry;
    }
    if (!result.findings.isEmpty()) {
        lines << PackManager::tr("Findings:");
        for (const QString &entry : result.findings)
            lines << QStringLiteral("  ") + entry;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// ---- Capacity checks ----

QString PackManager::installedTitles(int index)
{
    const QStringList titles{qobjectText("Save as Pack Installation File"), qobjectText("Send to Instrument")};
    return index >= 0 && index < titles.size() ? titles.at(index) : QString();
}

namespace {

int titleIndex(ProcessType type)
{
    return type == ProcessType::SaveInstallData ? 0 : 1;
}

} // namespace

bool PackManager::checkFlashboardTotalCapacity(ProcessType type)
{
    if (!existsInstallSizeType(0))
        return true;
    const bool over = getPartialAreaSize() < getDownloadWaveSize();
    if (m_installTargetSelector.getCurrentInstallTargetNavigationItem() && !over && getVoiceWaveRomSize() != 0)
        return true;
    selectInstallSizeType(0);
    QString text = tr("The instrument does not have a flash memory expansion module installed. Do you still want to "
                      "continue?");
    if (over)
        text += tr("\n") + tr("Only 10 MB of waves of 4 KB or less can be installed. Please increase the size of "
                              "waves of 4 KB or less.");
    return openMessageDialog(installedTitles(titleIndex(type)), text, QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Ok, QMessageBox::NoIcon) != QMessageBox::Cancel;
}

bool PackManager::checkFlashboardAvailability(ProcessType type)
{
    if (!existsInstallSizeType(0))
        return true;
    if (getVoiceWaveRomSize() >= getInstallTotalSize() && Agent::isWaveDataInstallableOnSizeInCurrentTarget())
        return true;
    selectInstallSizeType(0);
    openMessageDialog(installedTitles(titleIndex(type)),
                      tr("The data to be installed is too big for the instrument's memory. Please reduce the amount "
                         "of data to be installed."),
                      QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
    return false;
}

namespace {

QString tooMuchSelected()
{
    return qobjectText("You have selected more data than can be installed. Please select less data.");
}

} // namespace

bool PackManager::checkAudioStyleAvailabilityAndTotalCapacity(ProcessType type)
{
    const quint32 capacity = getAudioStyleWaveRomSize();
    const quint32 selected = getAudioStyleInstallSize();
    const bool fits = capacity >= selected && Agent::isAudioStyleWaveDataInstallableOnSizeInCurrentTarget();
    if (selected == 0 || fits || !existsInstallSizeType(1))
        return true;
    selectInstallSizeType(1);
    // Without any audio-style capacity the styles cannot go: the installation
    // stops, as it does when they do not fit.
    const QString text =
        capacity > 0 ? tooMuchSelected()
                     : qobjectText("Some of the data (i.e., audio styles) cannot be installed. Do you wish to continue?");
    openMessageDialog(installedTitles(titleIndex(type)), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
    return false;
}

bool PackManager::checkVoiceParameterAvailability(ProcessType type)
{
    if (!existsInstallSizeType(2) || getVoiceParameterDeviceSize() >= getVoiceParameterInstallSize())
        return true;
    selectInstallSizeType(2);
    openMessageDialog(installedTitles(titleIndex(type)), tooMuchSelected(), QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
    return false;
}

bool PackManager::checkUserDriveAvailability(ProcessType type)
{
    if (!existsInstallSizeType(3) || getUserDriveDeviceSize() >= getUserDriveInstallSize())
        return true;
    selectInstallSizeType(3);
    openMessageDialog(installedTitles(titleIndex(type)), tooMuchSelected(), QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
    return false;
}

bool PackManager::checkPackInstallFileSize(ProcessType type)
{
    if (!existsInstallSizeType(4) || getPackInstallDeviceSize() >= getPackInstallFileSize())
        return true;
    selectInstallSizeType(4);
    openMessageDialog(installedTitles(titleIndex(type)), tooMuchSelected(), QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
    return false;
}

bool PackManager::runCapacityChecks(ProcessType type)
{
    return checkFlashboardTotalCapacity(type) && checkFlashboardAvailability(type) &&
           checkAudioStyleAvailabilityAndTotalCapacity(type) && checkVoiceParameterAvailability(type) &&
           checkUserDriveAvailability(type) && checkPackInstallFileSize(type);
}

QString PackManager::inspectInstallationSelection(unsigned long &count, bool &shrinks)
{
    count = 0;
    shrinks = false;
    Application::InstallTarget *target = installTarget();
    if (!target)
        return QString();
    auto &command = target->command<Application::InstallTarget::Command::InspectSelection>();
    CommandLauncher::make(command);
    command();
    const auto result = command.result();
    QString packs;
    if (!result.packs.empty()) {
        packs = QStringLiteral("%1\n").arg(qobjectText("[Pack]"));
        for (const auto &entry : result.packs)
            packs += QStringLiteral(" %1\n").arg(entry.first);
    }
    QString contents;
    if (!result.contents.empty()) {
        contents = QStringLiteral("%1\n").arg(qobjectText("[Content]"));
        for (const auto &entry : result.contents)
            contents += QStringLiteral(" %1\n  %2\n").arg(entry.first, entry.second);
    }
    count = static_cast<unsigned long>(result.packs.size() + result.contents.size());
    shrinks = !result.drumKits.empty();
    return packs + contents;
}

void PackManager::notesForPackInstallationFileMessage(const QString &title)
{
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    if (!current)
        return;
    QString note;
    if (!m_installTargetSelector
             .modelExistsInInstallationTarget(current, static_cast<Instrument::ModelSpec::ToneGeneratorLSI>(1))
             .isEmpty())
        note += ScreenParts::soundSourceSpecificationWithoutReproduce();
    if (existsInstallSizeType(3)) {
        if (!note.isEmpty())
            note += QLatin1Char('\n');
        note += ScreenParts::restrictionsDueToUsageOfUserDrive();
    }
    if (!note.isEmpty())
        openMessageDialog(title, note, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

namespace {

// Shows the inspection's outcome; false when too-long names stop the run.
bool reportInspection(PackManager &screen, const QString &title, const QString &text, unsigned long count,
                      bool shrinks)
{
    if (!text.isEmpty()) {
        screen.openMessageDialog(title, ScreenParts::nameOfContentTooLong_ShortenIt(count > 1), QString(), text,
                                 QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
        return false;
    }
    if (shrinks)
        screen.openMessageDialog(title, ScreenParts::drum128WillBeShrinkTo79(), QString(), QString(), QMessageBox::Ok,
                                 QMessageBox::Ok, QMessageBox::NoIcon);
    return true;
}

} // namespace

bool PackManager::selectionPassesInspection(const QString &title)
{
    unsigned long count = 0;
    bool shrinks = false;
    const QString inspection = inspectInstallationSelection(count, shrinks);
    return reportInspection(*this, title, inspection, count, shrinks);
}

// ---- Saving the pack installation file ----

bool PackManager::enoughFreeSpace(qint64 available, quint64 sizeMiB)
{
    return Application::PackSending::enoughFreeSpace(available, sizeMiB);
}

void PackManager::on_saveInstallDataButton_clicked()
{
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    if (!current || current->info.instrumentID.isEmpty())
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::SaveInstallData);
    clearPasteStatus(ProcessType::SaveInstallData);
    if (!runCapacityChecks(ProcessType::SaveInstallData))
        return;
    guard.armed = false;
    saveInstallData();
}

void PackManager::saveInstallData()
{
    disconnectUsedWaveSize();
    Screen::EndingProcess ending(*this, ProcessType::SaveInstallData, ProcessType::Nothing,
                                 [this] { connectUsedWaveSize(); });
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    Application::InstallTarget *target = installTarget();
    if (!current || !target)
        return;
    const QString title = installedTitles(0);
    const std::string model = Agent::currentInstallTargetName();
    const bool optimum = Instrument::ModelSpec::available(model, static_cast<Instrument::ModelSpec::Function>(4));
    const bool quickPossible = optimum && Agent::isOptimumInstallationEnabled(optimum);
    if (!selectionPassesInspection(title))
        return;
    const QString name = askInstallationFileName(title, *current, quickPossible);
    if (name.isEmpty() || !roomForInstallationFile(title, name))
        return;
    const bool appendable = Agent::matchesAppendableFileExtension(name);
    if (optimum && !appendable && !fullInstallerConfirmed())
        return;
    PreferencesRegistry::setSavePackInstallationPath(QFileInfo(name).dir().path());
    const bool quick = quickPossible && appendable;
    notesForPackInstallationFileMessage(title);

    auto &command = target->command<Application::InstallTarget::Command::ExportPack>();
    if (!exportInstallationFile(command, name, quick, optimum))
        return;
    if (optimum) {
        auto &cache = target->command<Application::InstallTarget::Command::UpdateWaveROMCache>();
        CommandLauncher::make(cache);
        cache(1);
        updateInstallSizeDisplay();
    }
    if (!quick)
        tellInstallationFileMade(title, exportNotes(command.result()));
}

QString PackManager::askInstallationFileName(const QString &title, const InstallTargetNavigationItem &current,
                                             bool quickPossible)
{
    const QString proposed = current.info.modelName + tr("_") + Agent::packInstallDataName() +
                             (quickPossible ? QStringLiteral(".pqi") : QStringLiteral(".ppi"));
    QStringList filters;
    if (quickPossible)
        filters << tr("Pack Quick Installation File (*.pqi)");
    filters << tr("Pack Installation File (*.ppi)");

    UserAnswers::FileQuestion question;
    question.save = true;
    question.caption = title;
    question.folder = PreferencesRegistry::getSavePackInstallationPath();
    question.name = proposed;
    question.filter = filters.join(QStringLiteral(";;"));
    const QStringList chosen = UserAnswers::askFiles(this, question);
    return chosen.isEmpty() ? QString() : chosen.first();
}

bool PackManager::roomForInstallationFile(const QString &title, const QString &name)
{
    const quint64 sizeMiB = Agent::getCurrentUsedPackInstallFileSizeMiBInCurrentTarget();
    if (enoughFreeSpace(freeSpaceAvailable(name), sizeMiB))
        return true;
    openMessageDialog(title,
                      qobjectText("Cannot save the file. Make sure that the memory is not write-protected and "
                                  "there is enough free space."),
                      QString(), QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
    return false;
}

bool PackManager::fullInstallerConfirmed()
{
    const int answer =
        openMessageDialog(tr("Confirmation"),
                          tr("If you select full installation, the installation time will be longer. \nAre you "
                             "sure you want to save a full installer?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
                          QMessageBox::NoIcon);
    return answer == QMessageBox::Yes;
}

bool PackManager::exportInstallationFile(
    Application::ICommandFacade<Application::InstallTarget::Command::ExportPack> &command, const QString &name,
    bool quick, bool optimum)
{
    Application::InstallTarget::Command::ExportPack::ArgumentType argument;
    argument.path = name;
    argument.quick = quick;
    argument.keep = quick;
    argument.reserved = false;
    argument.optimum = optimum;
    bool success = false;
    launch(command, tr("Saving the pack installation file..."), ScreenParts::_no_duration_time_progress_dialog_,
           [&] {
               command(argument);
               success = processExportPackResult(command.result());
               if (success) {
                   QFile written(name);
                   if (written.exists() && written.size() == 0)
                       written.remove();
                   if (!written.exists()) {
                       Application::InstallTarget::Command::ExportPack::ResultType missing;
                       missing.code = Application::InstallTarget::Command::ExportPack::NO_FILE;
                       processExportPackResult(missing);
                       success = false;
                   }
               }
           });
    return success;
}

void PackManager::tellInstallationFileMade(const QString &title, const QString &notes)
{
    openMessageDialog(title,
                      tr("The Pack Installation File has been created.\n\nFormatting upon the installation of pack "
                         "data on an instrument can take about 20 minutes. Please wait until formatting has "
                         "finished before turning off the instrument."),
                      QString(), notes, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

bool PackManager::processExportPackResult(const Application::InstallTarget::Command::ExportPack::ResultType &result)
{
    const QString exportFailed = qobjectText("An error occurred and data could not be exported.");
    QString name;
    QString message;
    bool success = false;
    switch (result.code) {
    case 0:
        name = QStringLiteral("SUCCESS");
        success = true;
        break;
    case 1:
        name = QStringLiteral("SUCCESS_AS_FULL_WAVE_INSTALLATION");
        message = tr("Your instrument will be formatted before installation starts.");
        success = true;
        break;
    case 2:
        name = QStringLiteral("NO_SOURCE");
        message = tr("Nothing has been selected.");
        break;
    case 3:
        name = QStringLiteral("NO_FILE");
        message = qobjectText("Cannot save the file. Make sure that the memory is not write-protected and there is "
                              "enough free space.");
        break;
    case 4:
        name = QStringLiteral("NO_MEMORY");
        message = exportFailed;
        break;
    case 6:
        message = tr("Total amount of User Waveform data exceeds the limit. Please reduce the number of selected "
                     "Voices.");
        break;
    case 7:
        message = tr("Expansion Pack data cannot be saved as Pack Installation File because the sum of the contents "
                     "data capacity exceeds the limit of 4GB. Please reduce the number of selected contents.");
        break;
    case 8:
        name = QStringLiteral("NG");
        message = exportFailed;
        break;
    default:
        name = QStringLiteral("unknown error");
        message = exportFailed;
        break;
    }
    if (!name.isEmpty()) {
        const QString line = tr("InstallTarget::Command::ExportPack Result : %1").arg(tr(name.toLatin1().constData()));
        if (success)
            qDebug().noquote() << line;
        else
            qCritical().noquote() << line;
    }
    // What the compiler left out and what it found go with the message; a
    // success that left something out says so rather than nothing.
    const QString notes = exportNotes(result);
    if (message.isEmpty() && !notes.isEmpty())
        message = tr("The installation data were written; some data were left out or need attention.");
    if (!message.isEmpty())
        openMessageDialog(tr("Export Installation Pack"), message, QString(), notes, QMessageBox::Ok, QMessageBox::Ok,
                          QMessageBox::NoIcon);
    return success;
}

// ---- Sending to the instrument ----

QString PackManager::installationDataPath() const
{
    return m_sending ? m_sending->path() : QString();
}

void PackManager::removeInstallationDataFile()
{
    // A running transfer is stopped first: the file goes only once the link
    // has let go of it.
    if (m_sending)
        m_sending->cancel();
}

bool PackManager::openInstallPackDialog()
{
    return openMessageDialog(tr("Pack Installation"),
                             tr("The pack data will be installed on your instrument. Do you wish to proceed?"),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                             QMessageBox::NoIcon) != QMessageBox::Cancel;
}

int PackManager::checkInFrontOfInstallation(const InstallTargetNavigationItem &)
{
    if (Agent::isOptimumInstallationEnabled(false))
        return 1;
    // Formatting erases what the instrument holds: the box opens on Cancel.
    return openMessageDialog(tr("Send to Instrument"), tr("Your instrument will be formatted before installation starts."),
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
                             QMessageBox::NoIcon) == QMessageBox::Cancel
               ? 2
               : 0;
}

void PackManager::on_sendInstallDataButton_clicked()
{
    disconnectUsedWaveSize();
    struct Reconnect {
        PackManager &screen;
        ~Reconnect() { screen.connectUsedWaveSize(); }
    } reconnect{*this};
    if (getCurrentInstallTarget().isEmpty())
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::SendInstallData);
    if (!runCapacityChecks(ProcessType::SendInstallData))
        return;
    guard.armed = false;
    m_lastCommunicationErrorCode = 0;
    m_lastCommunicationErrorText.clear();
    installPackData();
}

void PackManager::installPackData()
{
    // Unless the transfer takes them over, the dialog closes and the process
    // ends when the sending returns; the data file goes on every path.
    bool transferring = false;
    struct End {
        PackManager &screen;
        bool &transferring;
        ~End()
        {
            if (transferring)
                return;
            screen.removeInstallationDataFile();
            screen.closeProgressDialog();
            screen.endingProcess();
        }
    } end{*this, transferring};

    const QString title = tr("Send to Instrument");
    const bool optimumBefore = Agent::isOptimumInstallationEnabled(false);
    if (!openInstallPackDialog() || !selectionPassesInspection(title))
        return;
    notesForPackInstallationFileMessage(title);
    openSendingProgress();
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    const Application::PackSending::Outcome outcome = sendPack(current, sendingSteps(optimumBefore, current));
    transferring = answerSendingOutcome(outcome, title, current);
}

void PackManager::openSendingProgress()
{
    if (openProgressDialog(tr("Pack data is being installed."), tr("Cancel"), 0, 0,
                           ScreenParts::_no_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setEnabledCancelButtonProgressDialog(false);
    setMarqueeStyleProgressDialog();
}

void PackManager::keepSendingProgress()
{
    // A box asked along the way closes the progress dialog before it comes:
    // the sending goes on under one of its own.
    if (!getProgressDialog())
        openSendingProgress();
}

Application::PackSending::Steps PackManager::sendingSteps(bool optimumBefore, InstallTargetNavigationItem *current)
{
    Application::PackSending::Steps steps;
    steps.proceed = [this, optimumBefore, current] {
        // Announced before the renewal: said again if the instrument now
        // needs formatting.
        if (!optimumBefore || !current)
            return true;
        const bool proceed = checkInFrontOfInstallation(*current) != 2;
        if (proceed)
            keepSendingProgress();
        return proceed;
    };
    steps.exportPack = [this](auto &command, const auto &argument) {
        bool exported = false;
        launch(
            command, QString(), 0,
            [&] {
                command(argument);
                exported = processExportPackResult(command.result());
            },
            true);
        // A note of the export (the instrument to be formatted, data left
        // out) came as a box, which closed the dialog.
        if (exported)
            keepSendingProgress();
        return exported;
    };
    // Cancelled during the export: the cancel closed what it had to.
    steps.cancelled = [this] { return isProcessRunning(ProcessType::Nothing); };
    steps.exported = [this] { setEnabledCancelButtonProgressDialog(true); };
    return steps;
}

Application::PackSending::Outcome PackManager::sendPack(InstallTargetNavigationItem *current,
                                                        const Application::PackSending::Steps &steps)
{
    // The renewal inside the sending answers the sending, not the screen.
    Application::INetworkFacade &facade = network();
    disconnect(&facade, &Application::INetworkFacade::emitFinishedRenewInstrumentInformation, this,
               &PackManager::slotFinishedRenewInstrumentInformation);
    if (!m_sending)
        m_sending = std::make_unique<Application::PackSending>(facade);
    connect(m_sending.get(), &Application::PackSending::stageChanged, this,
            &PackManager::setLabelTextProgressDialog, Qt::UniqueConnection);

    using Outcome = Application::PackSending::Outcome;
    Application::InstallTarget *target = current ? installTarget() : nullptr;
    const Outcome outcome = target ? m_sending->send(*target, temporaryFolder(), steps) : Outcome::NoAddress;
    connect(&facade, &Application::INetworkFacade::emitFinishedRenewInstrumentInformation, this,
            &PackManager::slotFinishedRenewInstrumentInformation, Qt::UniqueConnection);
    return outcome;
}

bool PackManager::answerSendingOutcome(Application::PackSending::Outcome outcome, const QString &title,
                                       InstallTargetNavigationItem *current)
{
    using Outcome = Application::PackSending::Outcome;
    switch (outcome) {
    case Outcome::Started:
        return true;
    case Outcome::NoAddress:
        if (current && current->sourceRow)
            current->sourceRow->setVisibleRightIcon(false);
        onPackSelectionChanged();
        openCommunicationImpossibleDialog();
        return false;
    case Outcome::NoSpace:
        openMessageDialog(title, Application::PackSending::outcomeText(outcome), QMessageBox::Ok, QMessageBox::Ok,
                          QMessageBox::NoIcon);
        return false;
    case Outcome::Cancelled:
        return true;
    case Outcome::TooLarge: {
        Application::InstallTarget::Command::ExportPack::ResultType tooLarge;
        tooLarge.code = Application::InstallTarget::Command::ExportPack::TOO_LARGE;
        processExportPackResult(tooLarge);
        return false;
    }
    case Outcome::NotOpened:
        openMessageDialog(tr("Pack Installation"), Application::PackSending::outcomeText(outcome), QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::NoIcon);
        return false;
    case Outcome::Declined:
    case Outcome::ExportFailed:
        return false;
    }
    return false;
}

QString PackManager::temporaryFolder() const
{
    QString folder;
    if (Application::Facade::exists())
        folder = Application::Facade::instance().environment.temporaryLocation;
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

void PackManager::slotResponseChangeMode(quint32 status)
{
    if (status != 0)
        return;
    setLabelTextProgressDialog(tr("Formatting upon the installation of pack data on an instrument can take about 20 "
                                  "minutes. Please wait until formatting has finished before turning off the "
                                  "instrument."));
    setMarqueeStyleProgressDialog();
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    if (current && current->sourceRow)
        current->sourceRow->setVisibleRightIcon(true);
}

void PackManager::slotResponseGetFormatProgress(quint32, quint32, quint32) {}

void PackManager::slotInstallProgress(qint64 done, qint64 total)
{
    // All the data is sent: what is left (the instrument's answer) has no
    // known end.
    if (total > 0 && done >= total) {
        processingInstallWithoutEnd();
        return;
    }
    if (getValueProgressDialog() == -1) {
        setMinimumProgressDialog(0);
        setMaximumProgressDialog(100);
        setValueProgressDialog(0);
    }
    setValueProgressDialog(total == 0 ? 0 : int(done * 100 / total));
}

void PackManager::slotInstallRemainingSeconds(qint64 elapsed, qint64 remaining, qint64)
{
    processingInstallProgress(elapsed, remaining);
}

void PackManager::slotFinishedInstallViaWirelessLAN(quint32 status)
{
    Screen::EndingProcess ending(*this, getProcessType(), ProcessType::Nothing);
    postProcessingInstallProgress();
    // The sending cleans up after itself: the file goes, a failure forgets
    // the instrument's address, a success records the waves installed.
    Application::InstallTarget *target = installTarget();
    if (status == 0 && target)
        CommandLauncher::make(target->command<Application::InstallTarget::Command::UpdateWaveROMCache>());
    if (!m_sending || !m_sending->finish(status)) {
        if (status != 0 && !getCurrentInstallTarget().isEmpty())
            network().deleteIP4AddressBy(getCurrentInstallTarget());
    }
    closeProgressDialog();
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    if (status != 0) {
        if (current && current->sourceRow)
            current->sourceRow->setVisibleRightIcon(false);
        onPackSelectionChanged();
    }
    updateInstallSizeDisplay();
    QString notes;
    if (Application::InstallTarget *target = installTarget())
        notes = exportNotes(target->command<Application::InstallTarget::Command::ExportPack>().result());
    openMessageDialog(tr("Pack Installation"), errorMessageSendInstallData(status), QString(), notes,
                      QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

QString PackManager::errorMessageSendInstallData(quint32 status) const
{
    return Application::PackSending::statusText(status, m_lastCommunicationErrorCode, m_lastCommunicationErrorText);
}
