// The pack manager's voices: creating empty and preset-based voices in the
// current pack, opening a voice in the voice editor (through which instrument
// it is heard, conversion, pending user waves), and the add-user-wave button
// of an install target.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/choosers/VoiceSelection.h"
#include "gui/screens/choosers/WaveSelection.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace {

Application::DataModelPack *packModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.pack.get() : nullptr;
}

Application::DataModelVoice *voiceModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.voice.get() : nullptr;
}

QString qobjectText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

VoiceSelection *PackManager::makeVoiceSelection()
{
    return new VoiceSelection(this);
}

WaveSelection *PackManager::makeWaveSelection(const QString &instrumentID, int actionType)
{
    return new WaveSelection(instrumentID, WaveSelection::ActionType(actionType), this);
}

// ---- Creating voices ----

void PackManager::onCreateNormalVoiceTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CreateNormalVoice);
    createVoice(ProcessType::CreateNormalVoice);
}

void PackManager::onCreateDrumVoiceTriggered()
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CreateDrumVoice);
    createVoice(ProcessType::CreateDrumVoice);
}

void PackManager::createVoice(ProcessType type)
{
    Application::DataModelPack *pack = packModel();
    if (type == ProcessType::CreateDrumVoice) {
        createVoice_sub(type, [this, pack](const QString &name) {
            if (!pack)
                return;
            auto &command = pack->command<Application::DataModelPack::Command::CreateDrum>();
            launch(command, tr("Creating a Voice..."), ScreenParts::_minimum_duration_time_progress_dialog_, [&] {
                const RefusedWrite disk;
                command(std::make_pair(name, 128));
                processCreateVoiceResult(command.result(), disk.reason());
            });
        });
    } else {
        createVoice_sub(type, [this, pack](const QString &name) {
            if (!pack)
                return;
            auto &command = pack->command<Application::DataModelPack::Command::CreateVoice>();
            launch(command, tr("Creating a Voice..."), ScreenParts::_minimum_duration_time_progress_dialog_, [&] {
                const RefusedWrite disk;
                command(name);
                processCreateVoiceResult(command.result(), disk.reason());
            });
        });
    }
}

void PackManager::createVoice_sub(ProcessType type, const std::function<void(const QString &)> &launchWithName)
{
    const ContentsListItem::ContentsType kind =
        type == ProcessType::CreateDrumVoice ? ContentsListItem::DrumVoice : ContentsListItem::NormalVoice;
    const QString name = m_contentsSelector.getContentsNameOnCreate(kind);
    if (name.isEmpty()) {
        openCreateContentsImpossibleDialog(kind);
        return;
    }
    m_contentsSelector.getListItemInformationBeforeCreate();
    m_contentsSelector.getCurrentListItemNameBeforeCreate();
    launchWithName(name);
    m_contentsSelector.updateList(ListItemSelector::SelectNew);
    m_contentsSelector.clearListItemNameOnCreate();
}

void PackManager::onCreateCorvik5CustomNormalVoice()
{
    onCreateModelCustomNormalVoice(Agent::fromQ(Agent::modelName_CORVIK5()), &m_corvik5NormalVoices);
}

void PackManager::onCreateCorvik5CustomDrumVoice()
{
    onCreateModelCustomDrumVoice(Agent::fromQ(Agent::modelName_CORVIK5()), &m_corvik5DrumVoices);
}

void PackManager::onCreateArvenaCustomNormalVoice()
{
    onCreateModelCustomNormalVoice(Agent::fromQ(Agent::modelName_Arvena()), &m_arvenaNormalVoices);
}

void PackManager::onCreateArvenaCustomDrumVoice()
{
    onCreateModelCustomDrumVoice(Agent::fromQ(Agent::modelName_Arvena()), &m_arvenaDrumVoices);
}

namespace {

// Runs the preset choice; the chosen preset's full path, or empty.
QString choosePreset(PackManager &screen, const std::string &model, VoiceSelection **cache, bool drum,
                     const std::function<VoiceSelection *()> &make, bool &chosenNothing)
{
    chosenNothing = false;
    if (!*cache) {
        *cache = make();
        if (drum)
            (*cache)->createPresetDrumVoiceList(model);
        else
            (*cache)->createPresetNormalVoiceList(model);
        (*cache)->setVisibleRightSide(false);
    }
    (void)screen;
    if ((*cache)->execChoice() != 1)
        return QString();
    const Instrument::ModelSpec::VoiceInfo *choice = (*cache)->selectVoiceItem();
    if (!choice) {
        chosenNothing = true;
        return QString();
    }
    const QString relativePath = QString::fromStdString(choice->path);
    qDebug().noquote() << "voiceName: " + QString::fromStdString(choice->name) + "\nrelPath: " + relativePath;
    return Agent::getDefaultPresetUVFPathFor(model) + QStringLiteral("/") + relativePath;
}

} // namespace

void PackManager::onCreateModelCustomNormalVoice(const std::string &model, VoiceSelection **dialog)
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CreateCustomNormalVoice);
    bool nothing = false;
    const QString path = choosePreset(*this, model, dialog, false, [this] { return makeVoiceSelection(); }, nothing);
    if (nothing)
        return;
    if (!path.isEmpty())
        createVoiceFromPreset(ProcessType::CreateCustomNormalVoice, path);
    (*dialog)->regenerateButton();
}

void PackManager::onCreateModelCustomDrumVoice(const std::string &model, VoiceSelection **dialog)
{
    setTheOption(false);
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::CreateCustomDrumVoice);
    bool nothing = false;
    const QString path = choosePreset(*this, model, dialog, true, [this] { return makeVoiceSelection(); }, nothing);
    if (nothing)
        return;
    if (!path.isEmpty())
        createVoiceFromPreset(ProcessType::CreateCustomDrumVoice, path);
    (*dialog)->regenerateButton();
}

void PackManager::createVoiceFromPreset(ProcessType type, const QString &path)
{
    Application::DataModelPack *pack = packModel();
    if (type == ProcessType::CreateCustomDrumVoice) {
        createVoiceFromPreset_sub(type, path, [this, pack](const QString &name, const QString &file) {
            if (!pack)
                return;
            auto &command = pack->command<Application::DataModelPack::Command::CreateCustomDrum>();
            Application::DataModelPack::Command::CreateCustomDrum::ArgumentType argument;
            argument.name = name;
            argument.path = file;
            argument.elementCount = 79;
            launch(command, tr("Creating a Voice..."), ScreenParts::_minimum_duration_time_progress_dialog_, [&] {
                const RefusedWrite disk;
                command(argument);
                processCreateVoiceResult(command.result(), disk.reason());
            });
        });
    } else {
        createVoiceFromPreset_sub(type, path, [this, pack](const QString &name, const QString &file) {
            if (!pack)
                return;
            auto &command = pack->command<Application::DataModelPack::Command::CreateCustomVoice>();
            launch(command, tr("Creating a Voice..."), ScreenParts::_minimum_duration_time_progress_dialog_, [&] {
                const RefusedWrite disk;
                command(std::make_pair(name, file));
                processCreateVoiceResult(command.result(), disk.reason());
            });
        });
    }
}

void PackManager::createVoiceFromPreset_sub(ProcessType type, const QString &path,
                                            const std::function<void(const QString &, const QString &)> &launchWith)
{
    const QString name = m_contentsSelector.getContentsNameOnPresetEdit(QFileInfo(path).baseName());
    if (name.isEmpty()) {
        openCreateContentsImpossibleDialog(type == ProcessType::CreateCustomDrumVoice ? ContentsListItem::DrumVoice
                                                                                      : ContentsListItem::NormalVoice);
        return;
    }
    m_contentsSelector.getListItemInformationBeforeCreate();
    m_contentsSelector.getCurrentListItemNameBeforeCreate();
    launchWith(name, path);
    m_contentsSelector.updateList(ListItemSelector::SelectNew);
    m_contentsSelector.clearListItemNameOnCreate();
}

// ---- Instrument IDs ----

QString PackManager::getSpecificModelsInstrumentID() const
{
    Network::InstrumentInformationBuffer record;
    if (!network().getConnectedInstrumentInformationViaMIDI(record))
        return QString();
    const char *model = record.getModelName();
    if (!Instrument::ModelSpec::available(std::string(model, qstrnlen(model, record.ModelNameSize)),
                                          Instrument::ModelSpec::Function::CustomVoice))
        return QString();
    // The identification fills its field without a terminator when it is full.
    const char *identification = record.getIdentification();
    return QString::fromUtf8(identification, int(qstrnlen(identification, record.IdentificationSize)));
}

QString PackManager::getInstrumentIDBeforeLoadVoice() const
{
    QString id = getSpecificModelsInstrumentID();
    if (id.isEmpty())
        id = m_installTargetSelector.instrumentIDInInstallationTargetFrom(Agent::modelName_CORVIK5());
    if (id.isEmpty())
        id = m_installTargetSelector.instrumentIDInInstallationTargetFrom(Agent::modelName_Arvena());
    return id;
}

bool PackManager::basedOnPresetVoiceOfSpecificModels() const
{
    return Agent::isContentsTypePresetNormalVoice() || Agent::isContentsTypePresetDrumVoice();
}

bool PackManager::canChangeToNewElementWithUserWave() const
{
    Application::DataModelVoice *voice = voiceModel();
    return voice && voice->command<Application::DataModelVoice::Command::UserElement>().isEnable();
}

// ---- Edit Voice ----

void PackManager::onEditVoiceTriggered()
{
    setTheOption(false);
    Application::DataModelPack *pack = packModel();
    const int row = Agent::getCurrentContentsIndex();
    if (!Agent::isMyPacksNow() || !Agent::isCurrentSelectedPackEditable() || !pack || row < 0 ||
        !pack->query(std::size_t(row)).isEditable())
        return;
    const QString id = getInstrumentIDBeforeLoadVoice();
    const bool custom =
        Agent::isCustomNormalVoiceContentInPackFrom(row) || Agent::isCustomDrumVoiceContentInPackFrom(row);
    if (custom && id.isEmpty())
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::SwitchToVoiceEditor);
    network().setValiditySearchHostInformationViaMIDI(false);
    m_forceSoftSynth = false;
    if (custom)
        network().searchHostInformationViaMIDI();
    const auto result = loadVoice(row, id);
    m_contentsSelector.setCurrentIndex(row);
    const int kind = result.contentType;
    if (result.compatibility != 2 || !(kind == 0 || kind == 1 || kind == 17 || kind == 18))
        return;
    const int answer = selectSoftSynthType();
    if (answer == QMessageBox::Yes) {
        if (Application::DataModelVoice *voice = voiceModel()) {
            auto &close = voice->command<Application::DataModelVoice::Command::Close>();
            if (close.isEnable())
                close();
        }
        m_installTargetSelector.selectInstallTarget(getInstrumentIDBeforeLoadVoice());
        return;
    }
    if (answer == QMessageBox::No)
        m_forceSoftSynth = true;
    Screen::BeginProcess editor(*this, ProcessType::SwitchToVoiceEditor, ProcessType::VoiceEditorIdle);
    openVoiceEditor(static_cast<Instrument::ModelSpec::DrumKitElementCount>(result.drumKitElementCount));
    clearPasteStatus(ProcessType::VoiceEditorIdle);
    // The editor's idle type stays while the editor is open (its opening
    // runs on from the event loop); the editor's close handler sets 53 again.
    // Without an editor screen to open, the type is given back.
    if (searchGroupScreen(QStringLiteral("voiceEditor"))) {
        editor.armed = false;
        guard.armed = false;
    }
}

Application::DataModelVoice::Command::Open::ResultType PackManager::loadVoice(int row, const QString &instrumentID)
{
    Application::DataModelVoice::Command::Open::ResultType result;
    Application::DataModelVoice *voice = voiceModel();
    Application::DataModelPack *pack = packModel();
    if (voice && pack) {
        const auto source = pack->toSource(std::size_t(row));
        Application::DataModelVoice::Command::Open::ArgumentType argument;
        argument.storage = source.first.first;
        argument.packKey = source.first.second;
        argument.itemKey = source.second.key;
        argument.instrumentId = instrumentID.toStdString();
        auto &command = voice->command<Application::DataModelVoice::Command::Open>();
        launch(
            command, tr("Loading Voice data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
            [&] {
                command(argument);
                result = command.result();
            },
            true);
    }
    switch (result.contentType) {
    case 0:
        Agent::setContentsType(Agent::NormalVoice);
        break;
    case 1:
        Agent::setContentsType(Agent::DrumVoice);
        break;
    case 17:
        Agent::setContentsType(Agent::PresetNormalVoice);
        break;
    case 18:
        Agent::setContentsType(Agent::PresetDrumVoice);
        break;
    default:
        Agent::setContentsType(Agent::Other);
        break;
    }
    processLoadVoiceResult(result, static_cast<unsigned long>(row), instrumentID);
    closeProgressDialog();
    return result;
}

bool PackManager::processLoadVoiceResult(const Application::DataModelVoice::Command::Open::ResultType &result,
                                         const unsigned long &row, const QString &instrumentID)
{
    const int kind = result.contentType;
    if (result.compatibility == 2 && (kind == 0 || kind == 1 || kind == 17 || kind == 18))
        return true;
    if (result.compatibility == 1 && (kind == 17 || kind == 18)) {
        closeProgressDialog();
        queryConvertVoice(kind == 17 ? toProcessType(18) : toProcessType(19), row,
                          m_installTargetSelector.modelNameByInstrumentID(instrumentID));
        return false;
    }
    closeProgressDialog();
    openMessageDialog(tr("Load Voice"), tr("Voice data cannot be loaded."), QMessageBox::Ok, QMessageBox::Ok,
                      QMessageBox::NoIcon);
    return false;
}

void PackManager::openVoiceEditor(Instrument::ModelSpec::DrumKitElementCount count)
{
    Agent::setDrumKitElementCountForEdit(count);
    // The editor hands the keyboard back, when it closes, to the row of the
    // item it opened on, whatever took it while the voice loaded.
    if (ui.contentsList->isVisible() && ui.contentsList->isEnabled())
        ui.contentsList->setFocus(Qt::OtherFocusReason);
    if (Screen *editor = searchGroupScreen(QStringLiteral("voiceEditor")))
        editor->open();
}

int PackManager::selectSoftSynthType()
{
    if (Agent::isContentsTypeNormalVoice() || Agent::isContentsTypeDrumVoice())
        return QMessageBox::Ok;
    const QString id = getSpecificModelsInstrumentID();
    const int row = Agent::getCurrentContentsIndex();
    Agent::ContentsType type = Agent::Other;
    if (Agent::isCustomNormalVoiceContentInPackFrom(row))
        type = Agent::PresetNormalVoice;
    else if (Agent::isCustomDrumVoiceContentInPackFrom(row))
        type = Agent::PresetDrumVoice;
    if (!id.isEmpty()) {
        const int answer = checkPendingUserWaves(type);
        if (answer != QMessageBox::No)
            return answer;
    }
    QString text = qobjectText("Voices will be produced using your computer's software synthesizer and not the "
                               "instrument's preset sounds.");
    if (id.isEmpty())
        text = qobjectText("The instrument is not connected. ") + text;
    openMessageDialog(tr("Edit Voice"), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
    return QMessageBox::No;
}

int PackManager::checkPendingUserWaves(Agent::ContentsType type)
{
    const bool preset = type == Agent::PresetNormalVoice || type == Agent::PresetDrumVoice;
    Application::DataModelVoice *voice = voiceModel();
    const bool onInstrument = voice && int(voice->softSynthTarget()) == 1;
    if ((!preset || onInstrument) && alreadyTransferredAllUserWaves())
        return QMessageBox::Ok;
    const QString which = type == Agent::PresetDrumVoice     ? tr("Drum ")
                          : type == Agent::PresetNormalVoice ? tr("Normal ")
                                                             : QString();
    MessageDialog box(this);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(tr("Select Install Target"));
    box.button(QMessageBox::No)->setText(tr("Later"));
    return box.openDialog(tr("Edit Custom %1Voice").arg(which),
                          qobjectText("Waves from the Voice to be edited have not been installed. If you wish to "
                                      "proceed with editing, please install the Waves."));
}

int PackManager::checkPendingUserWaves(WaveSelection &dialog)
{
    if (!dialog.isPending())
        return QMessageBox::Ok;
    MessageDialog box(this);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(tr("Select Install Target"));
    box.button(QMessageBox::No)->setText(tr("Later"));
    return box.openDialog(tr("User Waves"),
                          qobjectText("If you want to create a Voice using User Waves, install the desired Wave data "
                                      "on the instrument beforehand by clicking the \"Save as Pack Install File\" or "
                                      "\"Send to Instrument\" button on the Install Target display."));
}

bool PackManager::alreadyTransferredAllUserWaves()
{
    WaveSelection *dialog = makeWaveSelection(getSpecificModelsInstrumentID(), WaveSelection::Check);
    const bool pending = dialog->isPending();
    delete dialog;
    return !pending;
}

void PackManager::onAddUserWaveClicked(QWidget *widget)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::WaveSelection);
    auto *entry = qobject_cast<InstallTargetNavigationItem *>(widget);
    if (!entry)
        return;
    const QString id = entry->info.instrumentID;
    if (!m_waveSelection)
        m_waveSelection = makeWaveSelection(id, WaveSelection::Add);
    m_waveSelection->update();
    m_waveSelection->execChoice();
    const bool modified = m_waveSelection->isModified();
    const int answer = checkPendingUserWaves(*m_waveSelection);
    delete m_waveSelection;
    m_waveSelection = nullptr;
    clearPasteStatus(ProcessType::WaveSelection);
    if (answer == QMessageBox::Yes || (modified && !Agent::isMyPacksNow()))
        m_installTargetSelector.selectInstallTarget(id);
    onPackSelectionChanged();
}
