// The pack manager's side of the registered instruments: importing an
// instrument information file, searching, deleting an install target, the
// wiring to the network facade's signals, the MIDI polling switch; and the
// device-setting popup and the application information box.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/device-setting/DeviceSetting.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "application/target/DataModelTarget.h"
#include "foundation/core/VersionInformation.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QNetworkConfigurationManager>
#include <QPointer>

// The screen follows the computer's on-line state through the network
// configuration manager, which Qt 5.15 marks deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// ---- Device setting and application information ----

DeviceSetting *PackManager::deviceSetting() const
{
    return qobject_cast<DeviceSetting *>(searchGroupScreen(QStringLiteral("deviceSetting")));
}

void PackManager::openDeviceSetting()
{
    setTheOption(false);
    DeviceSetting *popup = deviceSetting();
    if (!popup)
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::DeviceSettingPopup, false);
    guard.armed = false;
    connect(popup, &DeviceSetting::closeDeviceSetting, this, &PackManager::closeDeviceSetting, Qt::UniqueConnection);
    popup->setVisibleAudioOutput(false);
    popup->setVisibleMidiOutput(true);
    popup->setVisibleMidiInput(true);
    popup->setValidityHandleMidiInputSignal(true);
    popup->open();
}

void PackManager::closeDeviceSetting()
{
    Screen::EndingProcess guard(*this, ProcessType::DeviceSettingPopup, ProcessType::Nothing);
    if (DeviceSetting *popup = deviceSetting())
        disconnect(popup, &DeviceSetting::closeDeviceSetting, this, &PackManager::closeDeviceSetting);
}

void PackManager::openInformation()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::InformationBox);
    Application::VersionInformation version;
    const QString text = tr("%1  V%2\n\n%3")
                             .arg(version.getFileDescription(0), version.getProductVersion(0),
                                  version.getLegalCopyright(0));
    openMessageDialog(tr("Application Information"), text, 450, QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
}

// ---- Install targets ----

bool PackManager::modelExistsInInstallationTarget(const QString &modelName) const
{
    return m_installTargetSelector.modelExistsInInstallationTarget(modelName);
}

QString PackManager::modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI lsi) const
{
    return m_installTargetSelector.modelExistsInInstallationTarget(lsi);
}

QString PackManager::modelExistsInInstallationTarget(const InstallTargetNavigationItem *row,
                                                     Instrument::ModelSpec::ToneGeneratorLSI lsi) const
{
    return m_installTargetSelector.modelExistsInInstallationTarget(row, lsi);
}

void PackManager::onImportInstrumentInfoTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ImportInstrumentInfo);
    UserAnswers::FileQuestion question;
    question.caption = tr("Import Instrument Information");
    question.folder = PreferencesRegistry::getImportInstrumentPath();
    question.filter = Agent::getInstrumentInfoExtensionFilter();
    const QStringList chosen = UserAnswers::askFiles(this, question);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    guard.armed = false;
    const QString path = chosen.first();
    PreferencesRegistry::setImportInstrumentPath(QFileInfo(path).dir().path());
    if (openProgressDialog(tr("Importing the instrument's information..."),
                           ScreenParts::_no_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setMarqueeStyleProgressDialog();
    network().importInstrumentInformation(path);
}

void PackManager::slotFinishedImportInstrumentInformation(const Network::InstrumentInformationBuffer &,
                                                          Application::NetworkFacadeStatus status)
{
    Screen::EndingProcess ending(*this, getProcessType(), ProcessType::Nothing);
    if (status == Application::NetworkFacadeStatus::Success) {
        setValueProgressDialog(90);
        m_installTargetSelector.removeAllInstallTargetNavigationItem();
        m_installTargetSelector.setGlobalNavigation(InstallTargetListSelector::SelectCurrent);
        setValueProgressDialog(100);
        closeProgressDialog();
        return;
    }
    if (getCanceledProgressDialog())
        return;
    closeProgressDialog();
    openMessageDialog(tr("Import Instrument Info"), tr("Instrument info could not be imported."), QMessageBox::Ok,
                      QMessageBox::Ok, QMessageBox::NoIcon);
}

void PackManager::onSearchInstrumentsTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::SearchInstruments, false);
    guard.armed = false;
    if (openProgressDialog(tr("Searching instruments..."), ScreenParts::_no_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setMarqueeStyleProgressDialog();
    Application::INetworkFacade &facade = network();
    facade.searchHostInformationViaMIDI();
    facade.updateHostListAndRenewInstrumentInformation();
}

void PackManager::slotFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus)
{
    // A search the user asked for that could go nowhere says why.
    const QString problem =
        getProcessType() == ProcessType::SearchInstruments ? network().searchAddressProblem() : QString();
    Screen::EndingProcess ending(*this, getProcessType(), ProcessType::Nothing);
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    if (!Agent::isMyPacksNow() && current) {
        openInstallTarget(current->info.instrumentID);
        updateInstallSizeDisplay();
    }
    setValueProgressDialog(100);
    closeProgressDialog();
    m_installTargetSelector.removeAllInstallTargetNavigationItem();
    m_installTargetSelector.setGlobalNavigation(InstallTargetListSelector::SelectCurrent);
    if (!problem.isEmpty())
        openMessageDialog(tr("Search Instruments"), problem.left(1).toUpper() + problem.mid(1) + QLatin1Char('.'),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning);
}

void PackManager::onDeleteInstrumentInfoTriggered()
{
    setTheOption(false);
    if (InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem())
        deleteInstallTarget(current);
}

void PackManager::deleteKeyOnInstallTargetList(QKeyEvent *)
{
    // The row with the keyboard focus, else the open one, else the row
    // under the pointer.
    QList<QWidget *> rows;
    for (int i = 0; i < m_installTargetSelector.count(); ++i)
        rows << m_installTargetSelector.getInstallTargetNavigationItem(i);
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    auto *named = static_cast<InstallTargetNavigationItem *>(ScreenParts::holdingFocus(rows));
    if (!named && current) {
        setTheOption(false);
        deleteInstallTarget(current);
        return;
    }
    if (!named)
        named = static_cast<InstallTargetNavigationItem *>(ScreenParts::underPointer(rows));
    if (!named)
        return;
    if (named == current) {
        setTheOption(false);
        deleteInstallTarget(current);
        return;
    }
    InstallTargetNavigationItem copy;
    copy.info.assign(named->info);
    copy.sourceRow = named;
    deleteInstallTarget(&copy);
}

void PackManager::deleteInstallTarget(const InstallTargetNavigationItem *copy)
{
    {
        Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::DeleteInstallTarget);
        if (!copy || !copy->sourceRow)
            return;
        const InstrumentInfo &info = copy->info;
        const QString shown = copy->sourceRow->text();
        const QString informative = shown != info.modelName ? info.serialNumber : QString();
        if (openDeleteMessage(tr("Delete Install Target"), tr("Delete \"%1\" ?").arg(info.modelName), informative) ==
            QMessageBox::Cancel)
            return;
        const QString id = info.instrumentID;
        if (openProgressDialog(tr("Deleting install target..."),
                               ScreenParts::_minimum_duration_time_progress_dialog_)) {
            setCanceledProgressDialog(false);
            connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
        }
        setMarqueeStyleProgressDialog();
        network().deleteInstrumentInformationBy(id);
        if (Application::Facade::exists() && Application::Facade::instance().data.model.target) {
            Application::DataModelTarget &targets = *Application::Facade::instance().data.model.target;
            auto &command = targets.command<Application::DataModelTarget::Command::DeleteTarget>();
            if (command.isEnable())
                launch(command, tr("Deleting install target..."), ScreenParts::_minimum_duration_time_progress_dialog_,
                       [&] { command(targets.toIndex(id)); });
        }
        closeProgressDialog();
    }
    m_installTargetSelector.clearCurrentInstallTargetNavigationItem();
    m_installTargetSelector.removeAllInstallTargetNavigationItem();
    m_installTargetSelector.setGlobalNavigation(InstallTargetListSelector::SelectNone);
    if (!Agent::isMyPacksNow())
        falseEventMyPacksClick();
}

void PackManager::connectNetworkFacade()
{
    Application::INetworkFacade &facade = network();
    using F = Application::INetworkFacade;
    connect(&facade, &F::emitFinishedImportInstrumentInformation, this,
            &PackManager::slotFinishedImportInstrumentInformation, Qt::UniqueConnection);
    connect(&facade, &F::emitCommunicationError, this, &PackManager::slotCommunicationError, Qt::UniqueConnection);
    connect(&facade, &F::emitFinishedRenewInstrumentInformation, this,
            &PackManager::slotFinishedRenewInstrumentInformation, Qt::UniqueConnection);
    connect(&facade, &F::emitResponseChangeMode, this,
            [this](Network::KTCPStatus status) { slotResponseChangeMode(quint32(status)); });
    connect(&facade, &F::emitResponseGetFormatProgress, this,
            [this](Network::KTCPStatus status, quint32 result, quint32 ratio) {
                slotResponseGetFormatProgress(quint32(status), result, ratio);
            });
    connect(&facade, &F::emitInstallProgress, this, &PackManager::slotInstallProgress, Qt::UniqueConnection);
    connect(&facade, &F::emitInstallRemainingSeconds, this, &PackManager::slotInstallRemainingSeconds,
            Qt::UniqueConnection);
    connect(&facade, &F::emitFinishedInstallViaWirelessLAN, this,
            [this](Network::KTCPStatus status) { slotFinishedInstallViaWirelessLAN(quint32(status)); });
    connect(&facade, &F::emitChangedHostConnectionViaMIDI, this, &PackManager::slotChangedHostConnectionViaMIDI,
            Qt::UniqueConnection);
    connect(&facade, &F::emitReceivedInstrumentInformationViaMIDI, this, &PackManager::slotInstrumentInformationViaMIDI,
            Qt::UniqueConnection);
    // The facade may outlive the screen: the predicate answers false then.
    QPointer<PackManager> self(this);
    facade.setPredicatorSearchHostInformationViaMIDI(
        [self] { return self && !self->isProcessRunning() && self->m_midiPollingEnabled; });
    m_midiPollingEnabled = true;
    facade.setValiditySearchHostInformationViaMIDI(true);
}

void PackManager::disconnectNetworkFacade()
{
    disconnect(&network(), nullptr, this, nullptr);
}

void PackManager::disconnectNetworkConfigurationManager()
{
    disconnect(m_networkConfiguration, &QNetworkConfigurationManager::onlineStateChanged, nullptr, nullptr);
}

void PackManager::slotInstrumentInformationViaMIDI(const Network::InstrumentInformationBuffer &)
{
    if (network().isNetworkAccessible())
        return;
    m_installTargetSelector.removeAllInstallTargetNavigationItem();
    m_installTargetSelector.setGlobalNavigation(InstallTargetListSelector::SelectCurrent);
}

void PackManager::slotChangedHostConnectionViaMIDI(bool)
{
    m_installTargetSelector.update();
}

void PackManager::slotCommunicationError(int code, QString text)
{
    m_lastCommunicationErrorCode = code;
    m_lastCommunicationErrorText = text;
}

void PackManager::slotStartPollingHostConnectionViaMIDI()
{
    m_midiPollingEnabled = true;
}

void PackManager::slotStopPollingHostConnectionViaMIDI()
{
    m_midiPollingEnabled = false;
    network().setValiditySearchHostInformationViaMIDI(false);
}

void PackManager::slotOnlineStateChanged(bool) {}
