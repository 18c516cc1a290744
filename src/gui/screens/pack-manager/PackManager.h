#pragma once
// The pack manager: the window's home screen. On the left My Packs and the
// registered instruments; on the right the pack tiles above the contents of
// the current pack. On My Packs the user edits the library; on an
// instrument's page the user ticks what is to be installed, watches the
// gauge of what it takes, and saves or sends the installation data.
//
// The screen holds no library data: it asks Agent, the data models and the
// network facade, and runs every change as a command of a data model
// through one launch routine (`launch`).

#include "gui/screens/framework/EventEater.h"
#include "gui/screens/framework/PackHost.h"
#include "gui/screens/framework/PasteCase.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/pack-manager/parts/PackManagerForm.h"
#include "gui/screens/pack-manager/parts/ContentsList.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/screens/pack-manager/parts/PackList.h"

#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "application/target/PackSending.h"
#include "application/voice-model/DataModelVoice.h"

#include <QFile>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DeviceSetting;
class MenuButton;
class QAction;
class QDrag;
class VoiceSelection;
class WaveSelection;
class QDataStream;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QModelIndex;
class QMouseEvent;
class QNetworkConfigurationManager;
class QResizeEvent;
class QWidget;

namespace Application {
class INetworkFacade;
class ICommandFacadeBase;
enum class NetworkFacadeStatus : quint32;
} // namespace Application
namespace Network {
class InstrumentInformationBuffer;
}

class PackManager : public Screen, public PackHost {
    Q_OBJECT
public:
    // The memory area a gauge shows; no enumerator names (127: none).
    using InstallSizeType = std::int8_t;
    static constexpr InstallSizeType NoInstallSizeType = 127;

    // The figures of one gauge drawing.
    struct InstallSizeInfo {
        InstallSizeType type = 0;
        quint32 capacity = 0;
        quint32 unusable = 0;
        quint32 unusableRate = 0;
        quint32 installed = 0;
        quint32 installedRate = 0;
        quint32 selected = 0;
        quint32 selectedRate = 0;
        quint32 total = 0;
        bool installable = true;
    };

    // Where each segment of the gauge goes (left edge and width).
    struct GaugeLayout {
        int unusableLeft = 1, unusableWidth = 0;
        int installedLeft = 0, installedWidth = 0;
        int selectedLeft = 0, selectedWidth = 0;
        int freeLeft = 0, freeWidth = 0;
    };

    // The six drop-down menus: positions of their entries.
    enum InstallTargetAddMenu { ImportInstrumentInfo, SearchInstruments, InstallTargetAddMenuCount };
    enum InstallTargetEditMenu { DeleteInstrumentInfo, InstallTargetEditMenuCount };
    enum PackAddMenu { CreatePack, ImportPack, PackAddMenuCount };
    enum PackEditMenu { ExportPack, ChangeBankSelectLSB, ChangeImage, RenamePack, DeletePack, PackEditMenuCount };
    enum ContentsAddMenu {
        CreateNormalVoice,
        CreateDrumVoice,
        CreateArvenaCustomNormalVoice,
        CreateArvenaCustomDrumVoice,
        CreateCorvik5CustomNormalVoice,
        CreateCorvik5CustomDrumVoice,
        ImportContent,
        ContentsAddMenuCount
    };
    enum ContentsEditMenu {
        EditVoice,
        EditProgramChange,
        RenameContents,
        CutContents,
        CopyContents,
        PasteContents,
        DeleteContents,
        ExportSelectedAsPack,
        PropertyContents,
        ConvertContents,
        ContentsEditMenuCount
    };

    // `network` null: the application's network facade.
    explicit PackManager(QWidget *parent = nullptr, Application::INetworkFacade *network = nullptr);
    ~PackManager() override;

    Ui::PackManager &form() { return ui; }
    // The lists the screen's keys act on (the install targets with their
    // tool bar, the packs, the contents), each with the menu whose keys it
    // takes: the key goes to the one with the keyboard focus, else to the
    // one under the pointer.
    QList<QWidget *> keyLists() const { return {ui.installTargetMenu, ui.packList, ui.contentsList}; }
    QList<MenuButton *> keyMenus() const { return {ui.installTargetEditButton, ui.packEditButton, ui.contentsEditButton}; }
    InstallTargetListSelector &installTargetListSelector() { return m_installTargetSelector; }
    PackListSelector &packListSelector() { return m_packSelector; }
    ContentsListSelector &contentsListSelector() { return m_contentsSelector; }

    // Frame (layout and construction).
    void restoreSizeOfSplitter(QList<int> sizes);
    void saveSizeOfSplitter();
    void careBeforeEventExecution(ProcessType type);
    void carePasteStatus(ProcessType type);
    void connectNetworkConfigurationManager();
    void packListSelectorUpdatePackList(int specification);
    QString getCurrentInstallTarget();
    QPoint lastMousePosition() const { return m_lastMousePosition; }
    const QStringList &chosenFiles() const { return m_chosenFiles; }
    static bool theOption();
    static void setTheOption(bool value);

    // Navigation and menus.
    bool openInstallTarget(const QString &name);
    void closeInstallTarget();
    void setVisibleContentsMenu();
    void loadPack(int row);
    int openImpossibleDialog(const QString &title, const QString &text, const QString &informativeText);
    int openCommunicationImpossibleDialog();
    int openCreatePackImpossibleDialog();
    int openCreateContentsImpossibleDialog(ContentsListItem::ContentsType type);

    // Installation selection and size gauges. The figures are virtual so
    // that tests can set them without an instrument's data.
    virtual quint32 getVoiceWaveRomSize() const;
    virtual quint32 getAudioStyleWaveRomSize() const;
    virtual quint32 getPartialAreaSize() const;
    virtual quint32 getVoiceParameterDeviceSize() const;
    virtual quint32 getUserDriveDeviceSize() const;
    virtual quint32 getPackInstallDeviceSize() const;
    virtual quint32 getDownloadWaveSize() const;
    virtual quint32 getUnusableAreaSize() const;
    virtual quint32 getInstalledVoiceWaveSize() const;
    virtual quint32 getInstallSize() const;
    quint32 getInstallTotalSize() const;
    virtual quint32 getAudioStyleInstallSize() const;
    virtual quint32 getVoiceParameterInstallSize() const;
    virtual quint32 getUserDriveInstallSize() const;
    virtual quint32 getPackInstallFileSize() const;
    quint32 getUnusableAreaRate() const;
    quint32 getInstalledVoiceWaveRate() const;
    quint32 getInstallRate() const;
    quint32 getAudioStyleInstallRate() const;
    quint32 getVoiceParameterInstallRate() const;
    quint32 getUserDriveInstallRate() const;
    quint32 getPackInstallFileRate() const;
    bool isInstallableVoiceWave() const;
    bool isInstallableAudioStyleWave() const;
    bool isInstallableVoiceParameter() const;
    bool isInstallableUserDrive() const;
    bool isInstallablePackInstallFile() const;
    bool existsInstallSizeType(InstallSizeType type) const;
    void selectInstallSizeType(InstallSizeType type);
    InstallSizeType nextInstallSizeType(ContentsListItem::ContentsType type, int current) const;
    void updateInstallSizeType(const ContentsListItem &item);
    void updateVoiceWaveInstallSizeDisplay();
    void updateAudioStyleWaveInstallSizeDisplay();
    void updateVoiceParameterInstallSizeDisplay();
    void updateUserDriveInstallSizeDisplay();
    void updatePackInstallFileSizeDisplay();
    void installSizeDisplay(const InstallSizeInfo &info);
    void updateInstallSizeDisplayForUsedWaveSize();
    void connectUsedWaveSize();
    void disconnectUsedWaveSize();
    // round(value x 100 / capacity), halves up, 0 for capacity 0.
    static quint32 rate(quint32 value, quint32 capacity);
    // The segments of a gauge `width` wide for the figures.
    static GaugeLayout gaugeLayout(const InstallSizeInfo &info, int width);
    // The style of one segment (0 unusable, 1 installed, 2 selected, 3 free).
    static QString gaugeStyleSheet(int segment, bool installable);

    // Capacity checks before installation.
    bool checkFlashboardTotalCapacity(ProcessType type);
    bool checkFlashboardAvailability(ProcessType type);
    bool checkAudioStyleAvailabilityAndTotalCapacity(ProcessType type);
    bool checkVoiceParameterAvailability(ProcessType type);
    bool checkUserDriveAvailability(ProcessType type);
    bool checkPackInstallFileSize(ProcessType type);
    bool runCapacityChecks(ProcessType type);
    void notesForPackInstallationFileMessage(const QString &title);
    // The text of the too-long names, their count, and whether drum kits shrink.
    QString inspectInstallationSelection(unsigned long &count, bool &shrinks);
    // Inspects the selection and shows what it found; false when too-long
    // names stop the installation.
    bool selectionPassesInspection(const QString &title);
    static QString installedTitles(int index);

    // Saving the pack installation file: the name asked for (empty when
    // the user cancels), room for it, the full installer confirmed, the
    // export, and the note that it was made.
    void saveInstallData();
    QString askInstallationFileName(const QString &title, const InstallTargetNavigationItem &current,
                                    bool quickPossible);
    bool roomForInstallationFile(const QString &title, const QString &name);
    bool fullInstallerConfirmed();
    bool exportInstallationFile(
        Application::ICommandFacade<Application::InstallTarget::Command::ExportPack> &command, const QString &name,
        bool quick, bool optimum);
    void tellInstallationFileMade(const QString &title, const QString &notes);
    bool processExportPackResult(const Application::InstallTarget::Command::ExportPack::ResultType &result);
    // Whether `available` bytes (-1: unknown) hold a file of `sizeMiB` MiB.
    static bool enoughFreeSpace(qint64 available, quint64 sizeMiB);

    // Device setting and application information.
    DeviceSetting *deviceSetting() const;

    // Install targets.
    void deleteKeyOnInstallTargetList(QKeyEvent *event);
    void deleteInstallTarget(const InstallTargetNavigationItem *copy);
    bool modelExistsInInstallationTarget(const QString &modelName) const;
    QString modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI lsi) const override;
    QString modelExistsInInstallationTarget(const InstallTargetNavigationItem *row,
                                            Instrument::ModelSpec::ToneGeneratorLSI lsi) const;
    void connectNetworkFacade();
    void disconnectNetworkFacade();
    void disconnectNetworkConfigurationManager();
    bool midiPollingEnabled() const { return m_midiPollingEnabled; }
    int lastCommunicationErrorCode() const { return m_lastCommunicationErrorCode; }
    QString lastCommunicationErrorText() const { return m_lastCommunicationErrorText; }

    // Sending installation data to the instrument: the progress dialog,
    // the steps the sending calls back, the sending itself, and what the
    // screen shows for its outcome (true when the transfer took over the
    // dialog and the process).
    void installPackData();
    void openSendingProgress();
    void keepSendingProgress();
    Application::PackSending::Steps sendingSteps(bool optimumBefore, InstallTargetNavigationItem *current);
    Application::PackSending::Outcome sendPack(InstallTargetNavigationItem *current,
                                               const Application::PackSending::Steps &steps);
    bool answerSendingOutcome(Application::PackSending::Outcome outcome, const QString &title,
                              InstallTargetNavigationItem *current);
    bool openInstallPackDialog();
    int checkInFrontOfInstallation(const InstallTargetNavigationItem &item);
    QString errorMessageSendInstallData(quint32 status) const;
    QString installationDataPath() const;
    // Where the sending writes its temporary file.
    QString temporaryFolder() const;
    // Whether installation data of `bytes` can go to the instrument (its
    // transfer carries a 32-bit size).
    static bool fitsOneTransfer(qint64 bytes) { return Application::PackSending::fitsOneTransfer(bytes); }

    // Pack operations.
    void importPackData();
    void importPackSingleData(QString &text, QString &informativeText, QString &detailedText);
    void importPackSomeData(QString &detailedText);
    Application::DataModelRoot::Command::ImportPack::ResultType importPack(const QString &path);
    bool processImportResult(const Application::DataModelRoot::Command::ImportPack::ResultType &result,
                             const QString &path, QString &text, QString &informativeText, QString &detailedText);
    bool processImportResult(const Application::DataModelRoot::Command::ImportPack::ResultType &result,
                             const QString &path, QString &message);
    // The items an import kept with something wrong in them, one heading
    // per flaw ("Some content was kept with its program changes unmoved.")
    // over the names; empty when there are none.
    static QString keptReport(const std::vector<Application::PackFile::KeptItem> &kept);
    // What an import left out or changed, each told with why, under its own
    // heading; empty when there is nothing to tell.
    static QString changedReport(const QStringList &warnings);
    // What a pack import left out, then what it kept with a flaw, then what
    // it changed: one section each, under its own heading; none when there is
    // nothing to tell.
    static QStringList importReport(const Application::DataModelRoot::Command::ImportPack::ResultType &result);
    // Why an import failed as the importer words it ("no space left on the
    // device"), as a sentence of its own; empty for none.
    static QString reasonSentence(const QString &reason);
    void exportPackData();
    bool processExportPackResult(const Application::DataModelRoot::Command::ExportPack::ResultType &result);
    void deletePack(int row);

    // Drag and drop.
    ListItem *getPasteBeforeContentsListItem() const;
    void clearPasteBeforeContentsListItem();
    void clearPasteSelectionTopRow();
    bool dragEnterEventOnPackListFromOther(QDragEnterEvent *event);
    bool dragEnterEventOnContentsListFromInner(QDragEnterEvent *event);
    bool dragEnterEventOnContentsListFromOther(QDragEnterEvent *event);
    bool dragMoveEventOnPackList(QDragMoveEvent *event);
    bool dragMoveEventOnContentsInnerList(QDragMoveEvent *event);
    bool dropEventOnPackListFromOther(QDropEvent *event);
    bool dropEventOnContentsListFromInner(QDropEvent *event);
    bool dropEventOnContentsListFromOther(QDropEvent *event);
    bool moveContentsInnerPack(const QDropEvent *event);
    bool copyContentsInnerPack(const QDropEvent *event);
    // The MoveItem destination for rows starting at `top` dropped on row `under`.
    static int moveDestination(int top, int under);
    // Whether the drag was started by this screen (its own contents drag).
    bool isOwnContentsDrag(const QDropEvent *event) const;

    // Content operations.
    void importContentsData();
    bool processImportItemResult(const Application::DataModelPack::Command::ImportItem::ResultType &result,
                                 QString &message);
    bool processImportItemResult(const bool &result);
    void exportSelectedAsPackData();
    bool processExportPackResult(const Application::DataModelPack::Command::ExportPack::ResultType &result);
    void deleteContent(const QList<QListWidgetItem *> &items);
    void queryConvertVoice(ProcessType type, unsigned long row, const QString &modelName);
    void convertVoice(ProcessType type, unsigned long row, const QString &modelName);
    // Shows "Voice data cannot be created." when `result` is false, with
    // `reason` (why the disk refused the voice, as a sentence) below it
    // when there is one.
    bool processCreateVoiceResult(const bool &result, const QString &reason = QString());
    Application::DataModelPack::SelectionType selectedRows() const;

    // Clipboard and keys.
    bool isPasteStatusCut() const { return m_pasteStatus == PasteCase::Cut; }
    bool isPasteStatusCopy() const { return m_pasteStatus == PasteCase::Copy; }
    bool isPasteStatusNothing() const { return m_pasteStatus == PasteCase::Nothing; }
    PasteCase::PasteStatus getPasteStatus() const { return m_pasteStatus; }
    void setPasteStatus(PasteCase::PasteStatus status) { m_pasteStatus = status; }
    void setPasteStatusCut() { m_pasteStatus = PasteCase::Cut; }
    void setPasteStatusCopy() { m_pasteStatus = PasteCase::Copy; }
    void clearPasteStatus(ProcessType type) override;
    void setPasteBeforeContentsListItem(ContentsListItem *item) { m_pasteBefore = item; }
    void setPasteSelectionTopRow(int row) { m_pasteSelectionTopRow = row < 0 ? -1 : row; }
    int getPasteSelectionTopRow() const { return m_pasteSelectionTopRow; }
    bool isInvalidPasteSelectionTopRow() const { return m_pasteSelectionTopRow == -1; }
    void cutContents();
    void copyContents();
    bool pasteContentsToEnd();
    // Tells the user what of a paste did not arrive, and why; nothing when
    // every clipboard entry is in the pack. `diskReason` is the disk's
    // refusal, as a sentence, when it refused a write of the paste.
    void tellPasteResult(const Application::DataModelPack::Command::Paste::ResultType &report,
                         const QString &diskReason);
    void allSelectKeyOnContentsList(QKeyEvent *event);
    void clearSelectKeyOnContentsList(QKeyEvent *event);
    void copyKeyOnContentsList(QKeyEvent *event);
    void cutKeyOnContentsList(QKeyEvent *event);
    void pasteKeyOnContentsList(QKeyEvent *event);
    void deleteKeyOnContentsList(QKeyEvent *event);
    void deleteKeyOnPackList(QKeyEvent *event);
    // The keys of keyPressEvent, each answering whether it took the key.
    bool clipboardKeyOnContents(QKeyEvent &event);
    void optionKey(const QKeyEvent &event);
    bool enterKeyOnContentRow(const QKeyEvent &event);
    bool spaceKeyOnInstallTile(const QKeyEvent &event);
    void escapeKeyOnContents(QKeyEvent &event);
    bool deleteKeyOnList(QKeyEvent &event);

    // Voice creation and editing.
    void createVoice(ProcessType type);
    void createVoice_sub(ProcessType type, const std::function<void(const QString &)> &launchWithName);
    void createVoiceFromPreset(ProcessType type, const QString &path);
    void createVoiceFromPreset_sub(ProcessType type, const QString &path,
                                   const std::function<void(const QString &, const QString &)> &launchWith);
    void onCreateModelCustomNormalVoice(const std::string &model, VoiceSelection **dialog);
    void onCreateModelCustomDrumVoice(const std::string &model, VoiceSelection **dialog);
    Application::DataModelVoice::Command::Open::ResultType loadVoice(int row, const QString &instrumentID);
    bool processLoadVoiceResult(const Application::DataModelVoice::Command::Open::ResultType &result,
                                const unsigned long &row, const QString &instrumentID);
    void openVoiceEditor(Instrument::ModelSpec::DrumKitElementCount count);
    int selectSoftSynthType();
    int checkPendingUserWaves(Agent::ContentsType type);
    int checkPendingUserWaves(WaveSelection &dialog);
    bool alreadyTransferredAllUserWaves();
    QString getSpecificModelsInstrumentID() const;
    QString getInstrumentIDBeforeLoadVoice() const override;
    bool basedOnPresetVoiceOfSpecificModels() const;
    bool canChangeToNewElementWithUserWave() const;
    bool isForceSoftSynth() const override { return m_forceSoftSynth; }

    // Renaming and property editing (bodies in PackManagerEditing.cpp).
    void openingEditPack(ProcessType process);
    void openingEditPackImage();
    void openingEditPackName();
    void openingEditContentsName();
    // False when the name did not go in as asked; `reason`, when given,
    // then says why the disk refused the change (a sentence), empty when
    // the name was taken.
    bool editPackData(unsigned long row, const QString &name, const QString &imagePath, QString *reason = nullptr);
    bool editContentsData(unsigned long row, const QString &name, const QString &iconId, QString *reason = nullptr);
    void openEditPropertyErrorDialog(const QString &title);

    // Program change and bank select editing (bodies in PackManagerEditing.cpp).
    void openProgramChange();
    // Forgets what the mapping popups showed when they last opened (one set
    // for the process): the screen calls it as it goes.
    static void forgetPopupLists();
    void openBankSelectLSB();

    // Runs one command of a data model the screen's way: a progress dialog
    // with `label` (minimum duration `delay` ms, cancel wired), the command's
    // progress on it and on messageChanged, the command through a launcher
    // without feedback, `run` invoking it; the dialog is closed after `run`
    // unless `keepDialog`. A null `label` runs under the dialog already open.
    void launch(Application::ICommandFacadeBase &command, const QString &label, int delay,
                const std::function<void()> &run, bool keepDialog = false,
                const char *messageSlot = SLOT(messageChanged(const QString &)));

    // The host of the voice editor and the choosers.
    Screen &hostScreen() override { return *this; }
    void runCommand(Application::ICommandFacadeBase &command, const QString &label, int delay,
                    const std::function<void()> &run) override
    {
        launch(command, label, delay, run);
    }

signals:
    void packSelectionChanged();

public slots:
    // Layout and construction.
    void closeProgramChange();
    void closeBankSelectLSB();

    // Navigation, selection and menus.
    void onMyPacksClicked();
    void falseEventMyPacksClick();
    void onInstallTargetClicked(QWidget *entry);
    void onPackSelectionChanged();
    void on_packList_currentRowChanged(int row);
    void on_packList_itemSelectionChanged();
    void on_contentsList_itemSelectionChanged();
    void onListItemSelectionChanged(int index);
    void onListItemMousePressed(QMouseEvent *event);
    void onListItemMousePressed(QMouseEvent *event, const ListItem *item);
    void onListItemDoubleClicked(const QModelIndex &index);
    void updateInstallTargetMenu();
    void updatePackMenu();
    void updateContentsMenu();
    void on_installTargetAddButton_pressed();
    void on_installTargetEditButton_pressed();
    void on_packAddButton_pressed();
    void on_packEditButton_pressed();
    void on_contentsAddButton_pressed();
    void on_contentsEditButton_pressed();
    void messageChanged(const QString &message);
    void onProgressDialogCanceled(int result);

    // Installation selection and size gauges.
    void updateInstallSizeDisplay();
    void on_installSizeType_currentIndexChanged(int index);
    void onBeginCheckMarkOnOff();
    void onEndingCheckMarkOnOff();
    void onUpdateInstallSizeDisplayForUsedWaveSize();
    void onUpdateInstallSizeDisplayForUsedWaveSizeEmpty();

    // Capacity checks and saving.
    void on_saveInstallDataButton_clicked();

    // Device setting and application information.
    void openDeviceSetting();
    void closeDeviceSetting();
    void openInformation();

    // Install targets.
    void onImportInstrumentInfoTriggered();
    void onSearchInstrumentsTriggered();
    void onDeleteInstrumentInfoTriggered();
    void slotFinishedImportInstrumentInformation(const Network::InstrumentInformationBuffer &record,
                                                 Application::NetworkFacadeStatus status);
    void slotFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus status);
    void slotInstrumentInformationViaMIDI(const Network::InstrumentInformationBuffer &record);
    void slotChangedHostConnectionViaMIDI(bool connected);
    void slotCommunicationError(int code, QString text);
    void slotStartPollingHostConnectionViaMIDI();
    void slotStopPollingHostConnectionViaMIDI();
    void slotOnlineStateChanged(bool online);

    // Sending installation data.
    void on_sendInstallDataButton_clicked();
    void slotResponseChangeMode(quint32 status);
    void slotResponseGetFormatProgress(quint32 status, quint32 result, quint32 ratio);
    void slotInstallProgress(qint64 done, qint64 total);
    void slotInstallRemainingSeconds(qint64 elapsed, qint64 remaining, qint64 rate);
    void slotFinishedInstallViaWirelessLAN(quint32 status);

    // Pack operations.
    void onCreatePackTriggered();
    void onImportPackTriggered();
    void onExportPackTriggered();
    void onDeletePackTriggered();
    void messageChangedOnDeletingPack(const QString &message);

    // Drag and drop.
    void dropEventAsynchronousProcessing();
    void onListItemStartDrag(QMouseEvent *event, const ListItem *item);

    // Content operations.
    void onImportContentsTriggered();
    void onExportSelectedAsPackTriggered();
    void onDeleteContentsTriggered();
    void onConvertContentsTriggered();

    // Clipboard.
    void onCutContentsTriggered();
    void onCopyContentsTriggered();
    void onPasteContentsTriggered();

    // Voice creation and editing.
    void onCreateNormalVoiceTriggered();
    void onCreateDrumVoiceTriggered();
    void onCreateCorvik5CustomNormalVoice();
    void onCreateCorvik5CustomDrumVoice();
    void onCreateArvenaCustomNormalVoice();
    void onCreateArvenaCustomDrumVoice();
    void onEditVoiceTriggered();
    void onAddUserWaveClicked(QWidget *entry);

    // Renaming and property editing (bodies in PackManagerEditing.cpp).
    void onPackNameTextClicked(int index, const PackListItem *packListItem);
    void onPackIconImageClicked(int index, const PackListItem *packListItem);
    void onRenamePackTriggered();
    void onChangeImagePackTriggered();
    void onListItemNameTextClicked(int index, const ListItem *contentsListItem);
    void onRenameContentsTriggered();
    void onPropertyContentsTriggered();

    // Program change and bank select editing (bodies in PackManagerEditing.cpp).
    void onEditProgramChangeTriggered();
    void onChangeBankSelectLSBTriggered();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The navigation pane, then the packs and contents.
    QList<QWidget *> readingRegions() const override { return {ui.leftPane, ui.rightPane}; }
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Runs a drag of contents rows; returns the action it ended with. Tests
    // replace it to drop without a real drag loop.
    virtual Qt::DropAction execDrag(QDrag &drag);
    // The voice editor's dialogs, made where the screen needs them; tests
    // hand in doubles.
    virtual VoiceSelection *makeVoiceSelection();
    virtual WaveSelection *makeWaveSelection(const QString &instrumentID, int actionType);

private:
    // The steps of construction (PackManager.cpp).
    void setUpFrame();
    // The install buttons as wide and high as their texts ask in their font
    // now, and the areas holding them never below what the buttons ask.
    void fitInstallButtons();
    void setUpLists();
    void setUpMenus();
    void followTransitions();
    void followInstallTarget();
    // The library and the open pack changed by other means than this screen
    // (the batch a start in window mode runs): once the screen is idle its
    // lists show them again, so that a row shown names the item it shows.
    void followLibrary();
    void followLibraryChange();

    Application::INetworkFacade &network() const;
    void setContentsListStyle(const QString &styleSheet);
    void setContentsListEditableStyle();
    void setContentsListTargetStyle();
    void pressMenuEntriesOf(MenuButton &button, int count, const std::function<void(QList<QAction *> &)> &set);
    void refreshPackRow(unsigned long row);
    void runUsedWaveSizeHandler();
    void removeInstallationDataFile();
    template <typename Tag, typename Argument>
    void launchCommand(Application::ICommandFacade<Tag> &command, const QString &label, int delay,
                       const Argument &argument);

    // Members in construction order.
    std::function<bool(const ProcessType &)> _canCheckInstallMark;
    Ui::PackManager ui;
    Application::INetworkFacade *m_network;
    InstallTargetListSelector m_installTargetSelector;
    PackListSelector m_packSelector;
    ContentsListSelector m_contentsSelector;
    // The sending to the instrument: its temporary file and the link's
    // hold on it.
    std::unique_ptr<Application::PackSending> m_sending;
    EventEater m_eventEater;
    QNetworkConfigurationManager *m_networkConfiguration;
    PasteCase::PasteStatus m_pasteStatus = PasteCase::Nothing;
    ContentsListItem *m_pasteBefore = nullptr;
    int m_pasteSelectionTopRow = -1;
    QPoint m_lastMousePosition{0, 0};
    QTimer m_dropTimer;
    WaveSelection *m_waveSelection = nullptr;
    VoiceSelection *m_corvik5NormalVoices = nullptr;
    VoiceSelection *m_corvik5DrumVoices = nullptr;
    VoiceSelection *m_arvenaNormalVoices = nullptr;
    VoiceSelection *m_arvenaDrumVoices = nullptr;
    bool m_forceSoftSynth = false;
    QStringList m_chosenFiles;
    void (PackManager::*m_usedWaveSizeHandler)() = &PackManager::onUpdateInstallSizeDisplayForUsedWaveSize;
    int m_lastCommunicationErrorCode = 0;
    QString m_lastCommunicationErrorText;
    // The form's least sizes of the install button area and of the right
    // side holding it.
    std::array<QSize, 2> m_installAreasLeast;
    bool m_midiPollingEnabled = false;
    bool m_ownDragRunning = false;
    bool m_libraryChangePending = false;

    // ---- Program change and bank select editing (PackManagerEditing.cpp,
    // which also keeps the lists collected when a popup opens). ----
public:
    // The two popups of the window's stack, found by their object names.
    class ProgramChangeMapping *programChangeMapping() const;
    class BankSelectLSBMapping *bankSelectLSBMapping() const;

public slots:
    // Restyles the two rows of a swap (`currentType`: 0 normal, 1 drum bank).
    void changeMapping(int currentType, int fromRow, int toRow);
    // Restyles the two rows of a move in the bank select popup.
    void changeMapping(int fromRow, int toRow);
};
