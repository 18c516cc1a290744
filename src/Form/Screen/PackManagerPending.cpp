#pragma GCC diagnostic ignored "-Wunused-parameter"
// Work in progress.
#include "Form/Screen/PackManager.h"
#include "Form/standins/VoiceSelection.h"
#include "Form/standins/WaveSelection.h"

bool PackManager::checkFlashboardTotalCapacity(ProcessType type)
{
    return false;
}

bool PackManager::checkFlashboardAvailability(ProcessType type)
{
    return false;
}

bool PackManager::checkAudioStyleAvailabilityAndTotalCapacity(ProcessType type)
{
    return false;
}

bool PackManager::checkVoiceParameterAvailability(ProcessType type)
{
    return false;
}

bool PackManager::checkUserDriveAvailability(ProcessType type)
{
    return false;
}

bool PackManager::checkPackInstallFileSize(ProcessType type)
{
    return false;
}

bool PackManager::runCapacityChecks(ProcessType type)
{
    return false;
}

void PackManager::notesForPackInstallationFileMessage(const QString &title)
{
}

QString PackManager::inspectInstallationSelection(unsigned long &count, bool &shrinks)
{
    return {};
}

QString PackManager::installedTitles(int index)
{
    return {};
}

void PackManager::saveInstallData()
{
}

bool PackManager::processExportPackResult(const Application::InstallTarget::Command::ExportPack::ResultType &result)
{
    return false;
}

bool PackManager::enoughFreeSpace(qint64 available, quint64 sizeMiB)
{
    return false;
}

void PackManager::installPackData()
{
}

bool PackManager::openInstallPackDialog()
{
    return false;
}

int PackManager::checkInFrontOfInstallation(const InstallTargetNavigationItem &item)
{
    return {};
}

QString PackManager::errorMessageSendInstallData(quint32 status) const
{
    return {};
}

QString PackManager::installationDataPath() const
{
    return {};
}

void PackManager::clearPasteBeforeContentsListItem()
{
}

void PackManager::clearPasteSelectionTopRow()
{
}

bool PackManager::dragEnterEventOnPackListFromOther(QDragEnterEvent *event)
{
    return false;
}

bool PackManager::dragEnterEventOnContentsListFromInner(QDragEnterEvent *event)
{
    return false;
}

bool PackManager::dragEnterEventOnContentsListFromOther(QDragEnterEvent *event)
{
    return false;
}

bool PackManager::dragMoveEventOnPackList(QDragMoveEvent *event)
{
    return false;
}

bool PackManager::dragMoveEventOnContentsInnerList(QDragMoveEvent *event)
{
    return false;
}

bool PackManager::dropEventOnPackListFromOther(QDropEvent *event)
{
    return false;
}

bool PackManager::dropEventOnContentsListFromInner(QDropEvent *event)
{
    return false;
}

bool PackManager::dropEventOnContentsListFromOther(QDropEvent *event)
{
    return false;
}

bool PackManager::moveContentsInnerPack(const QDropEvent *event)
{
    return false;
}

bool PackManager::copyContentsInnerPack(const QDropEvent *event)
{
    return false;
}

int PackManager::moveDestination(int top, int under)
{
    return {};
}

bool PackManager::isOwnContentsDrag(const QDropEvent *event) const
{
    return false;
}

void PackManager::createVoice(ProcessType type)
{
}

void PackManager::createVoiceFromPreset(ProcessType type, const QString &path)
{
}

void PackManager::onCreateModelCustomNormalVoice(const std::string &model, VoiceSelection **dialog)
{
}

void PackManager::onCreateModelCustomDrumVoice(const std::string &model, VoiceSelection **dialog)
{
}

Application::DataModelVoice::Command::Open::ResultType PackManager::loadVoice(int row, const QString &instrumentID)
{
    return {};
}

void PackManager::openVoiceEditor(Instrument::ModelSpec::DrumKitElementCount count)
{
}

int PackManager::selectSoftSynthType()
{
    return {};
}

int PackManager::checkPendingUserWaves(Agent::ContentsType type)
{
    return {};
}

int PackManager::checkPendingUserWaves(WaveSelection &dialog)
{
    return {};
}

bool PackManager::alreadyTransferredAllUserWaves()
{
    return false;
}

QString PackManager::getSpecificModelsInstrumentID() const
{
    return {};
}

QString PackManager::getInstrumentIDBeforeLoadVoice() const
{
    return {};
}

bool PackManager::basedOnPresetVoiceOfSpecificModels() const
{
    return false;
}

bool PackManager::canChangeToNewElementWithUserWave() const
{
    return false;
}


void PackManager::on_saveInstallDataButton_clicked()
{
}




void PackManager::on_sendInstallDataButton_clicked()
{
}

void PackManager::slotResponseChangeMode(quint32 status)
{
}

void PackManager::slotResponseGetFormatProgress(quint32 status, quint32 result, quint32 ratio)
{
}

void PackManager::slotInstallProgress(qint64 done, qint64 total)
{
}

void PackManager::slotInstallRemainingSeconds(qint64 elapsed, qint64 remaining, qint64 rate)
{
}

void PackManager::slotFinishedInstallViaWirelessLAN(quint32 status)
{
}

void PackManager::dropEventAsynchronousProcessing()
{
}

void PackManager::onListItemStartDrag(QMouseEvent *event, const ListItem *item)
{
}

void PackManager::onCreateNormalVoiceTriggered()
{
}

void PackManager::onCreateDrumVoiceTriggered()
{
}

void PackManager::onCreateCorvik5CustomNormalVoice()
{
}

void PackManager::onCreateCorvik5CustomDrumVoice()
{
}

void PackManager::onCreateArvenaCustomNormalVoice()
{
}

void PackManager::onCreateArvenaCustomDrumVoice()
{
}

void PackManager::onEditVoiceTriggered()
{
}

void PackManager::onAddUserWaveClicked(QWidget *entry)
{
}

void PackManager::dragEnterEvent(QDragEnterEvent *event)
{
}

void PackManager::dragMoveEvent(QDragMoveEvent *event)
{
}

void PackManager::dragLeaveEvent(QDragLeaveEvent *event)
{
}

void PackManager::dropEvent(QDropEvent *event)
{
}

void PackManager::removeInstallationDataFile()
{
}

ListItem *PackManager::getPasteBeforeContentsListItem() const
{
    return m_pasteBefore;
}

void PackManager::createVoice_sub(ProcessType, const std::function<void(const QString &)> &)
{
}

void PackManager::createVoiceFromPreset_sub(ProcessType, const QString &, const std::function<void(const QString &, const QString &)> &)
{
}

VoiceSelection *PackManager::makeVoiceSelection()
{
    return new VoiceSelection(this);
}

WaveSelection *PackManager::makeWaveSelection(const QString &id, int action)
{
    return new WaveSelection(id, WaveSelection::ActionType(action), this);
}

bool PackManager::processLoadVoiceResult(const Application::DataModelVoice::Command::Open::ResultType &, const unsigned long &, const QString &)
{
    return false;
}

Qt::DropAction PackManager::execDrag(QDrag &)
{
    return Qt::IgnoreAction;
}
