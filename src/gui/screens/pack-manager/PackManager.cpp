// The pack manager's frame: construction, events, splitter, the launch
// routine of every command, navigation between My Packs and the install
// targets, selection handling and the menus' states.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/ProgressDialog.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/choosers/VoiceSelection.h"
#include "gui/screens/choosers/WaveSelection.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "application/target/DataModelTarget.h"
#include <QDebug>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QNetworkConfigurationManager>

// The screen follows the computer's on-line state through the network
// configuration manager, which Qt 5.15 marks deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>

namespace {

bool s_theOption = false;

const QString &highlightStyle()
{
    static const QString text =
        QStringLiteral("QListWidget::item:selected{ background-color : rgb( 215, 215, 245 ); }");
    return text;
}

const QString &transparentStyle()
{
    static const QString text = QStringLiteral("QListWidget::item:selected{ background-color : transparent; }");
    return text;
}

const QString &selectedIconStyle()
{
    static const QString text = QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_WirelessLAN_Select.qss");
    return text;
}

const QString &unselectedIconStyle()
{
    static const QString text = QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_WirelessLAN.qss");
    return text;
}

void setIconStyle(InstallTargetNavigationItem *row, bool selected)
{
    if (!row)
        return;
    row->rightIcon()->setStyleSheet(loadStyleSheetFile(selected ? selectedIconStyle() : unselectedIconStyle()));
    row->rightIcon()->repaint();
}

Application::Facade *facade()
{
    return Application::Facade::exists() ? &Application::Facade::instance() : nullptr;
}

bool modelFunction2(const std::string &model)
{
    return Instrument::ModelSpec::available(model, static_cast<Instrument::ModelSpec::Function>(2));
}

} // namespace

bool PackManager::theOption()
{
    return s_theOption;
}

void PackManager::setTheOption(bool value)
{
    s_theOption = value;
}

PackManager::PackManager(QWidget *parent, Application::INetworkFacade *network)
    : Screen(parent),
      _canCheckInstallMark([this](const ProcessType &type) { return isProcessRunning(type); }),
      m_network(network),
      m_installTargetSelector(ui, this, network),
      m_packSelector(ui, this, _canCheckInstallMark),
      m_contentsSelector(ui, this, _canCheckInstallMark),
      m_eventEater(this),
      m_networkConfiguration(new QNetworkConfigurationManager(this))
{
    ui.setupUi(this);
    setUpFrame();
    setUpLists();
    setUpMenus();
    ui.calculatedProgressBar->hide();

    connectNetworkFacade();
    connectNetworkConfigurationManager();

    onMyPacksClicked();

    packListSelectorUpdatePackList(PackListSelector::SelectPrevious);
    m_contentsSelector.updateList(ListItemSelector::SelectNothing);

    setInitizlized(true);

    followTransitions();
    followInstallTarget();
    followLibrary();
}

void PackManager::fitInstallButtons()
{
    ScreenParts::setPushButtonSize(ui.saveInstallDataButton->fontMetrics(), *ui.saveInstallDataButton);
    ScreenParts::setPushButtonSize(ui.sendInstallDataButton->fontMetrics(), *ui.sendInstallDataButton);
    // The buttons take the height their font asks for, and the areas that
    // hold them never shrink below what the buttons ask: a lower limit of
    // their own would cut the buttons off.
    for (QPushButton *button : {ui.saveInstallDataButton, ui.sendInstallDataButton})
        button->setMaximumHeight(std::max(button->maximumHeight(), button->minimumHeight()));
    QWidget *const areas[] = {ui.installButtonArea, ui.packToolBar_InstallPage_Layout_RightSide};
    for (std::size_t i = 0; i < m_installAreasLeast.size(); ++i) {
        areas[i]->layout()->invalidate();
        areas[i]->setMinimumSize(m_installAreasLeast[i].expandedTo(areas[i]->layout()->minimumSize()));
    }
}

bool PackManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FontChange &&
        (watched == ui.saveInstallDataButton || watched == ui.sendInstallDataButton))
        fitInstallButtons();
    return Screen::eventFilter(watched, event);
}

// The buttons, the navigation and the splitter.
void PackManager::setUpFrame()
{
    m_installAreasLeast = {ui.installButtonArea->minimumSize(), ui.packToolBar_InstallPage_Layout_RightSide->minimumSize()};
    fitInstallButtons();
    // Again whenever the buttons' font changes.
    for (QPushButton *button : {ui.saveInstallDataButton, ui.sendInstallDataButton})
        button->installEventFilter(this);
    setAnimationType(Fade);
    m_contentsSelector.setFlowList(ui.contentsList);

    ui.myPackButton->setText(tr("My Packs"));
    ui.myPackButton->setVisibleRightButton(false);
    ui.myPackButton->setVisibleRightIcon(false);
    connect(ui.myPackButton->button(), &QPushButton::clicked, this, &PackManager::onMyPacksClicked);

    m_installTargetSelector.setGlobalNavigation(InstallTargetListSelector::SelectNone);

    connect(ui.settingButton, &QPushButton::clicked, this, &PackManager::openDeviceSetting);
    connect(ui.informationButton, &QPushButton::clicked, this, &PackManager::openInformation);
    ui.globalButtonArea->setMinimumSize(50, 40);

    const int h = ui.packToolBarArea->height();
    ui.splitter->setSizes({343 + h, 372 - h});
}

// The pack tiles and the contents rows: their look, selection and keys.
void PackManager::setUpLists()
{
    FlowList *packs = ui.packList;
    packs->setViewMode(QListView::IconMode);
    packs->setGridSize(QSize(150, 170));
    packs->setFlow(QListView::LeftToRight);
    FlowList *contents = ui.contentsList;
    contents->setViewMode(QListView::ListMode);
    contents->setGridWidth(ListItem::_width_);
    contents->setGridHeight(ListItem::_height_);
    contents->setSpacing(1);
    contents->setFlow(QListView::TopToBottom);
    // The rows share the list's width, so that names show as much as fits.
    contents->setCellsShareWidth(true);
    for (FlowList *list : {packs, contents}) {
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setLayoutMode(QListView::SinglePass);
        list->setMovement(QListView::Static);
        list->setEditTriggers(QAbstractItemView::SelectedClicked);
        list->setDragEnabled(false);
        list->setDropIndicatorShown(false);
        list->setDragDropMode(QAbstractItemView::NoDragDrop);
        list->setAutoScroll(true);
        list->setUniformItemSizes(true);
        list->setModelColumn(0);
        list->setCurrentRow(-1);
        list->setMinimumRow(0);
        list->setMinimumCol(0);
        // One stop of the Tab chain each; the eater lets through the keys
        // that move in a list, leave it, and act on its current row.
        list->setFocusPolicy(Qt::StrongFocus);
        EventEater::attachEaterKeyEvent(m_eventEater, list);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                            Qt::Key_Home, Qt::Key_End, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                            Qt::Key_Space})
            EventEater::attachEaterPermissionKey(m_eventEater, list, key);
    }
    packs->setSelectionMode(QAbstractItemView::SingleSelection);
    contents->setSelectionMode(QAbstractItemView::MultiSelection);
    packs->setSelectionRectVisible(true);
    contents->setSelectionRectVisible(false);
    packs->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    packs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.packListScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.packListScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.contentsListScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui.contentsListScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    packs->setWordWrap(true);
    contents->setWordWrap(false);

    connect(contents, &FlowList::mousePressed, this,
            static_cast<void (PackManager::*)(QMouseEvent *)>(&PackManager::onListItemMousePressed));
    connect(contents, &QListWidget::doubleClicked, this, &PackManager::onListItemDoubleClicked);
}

// The six menus, each checked against the entry count its enumeration
// gives, and the keys shown beside their entries.
void PackManager::setUpMenus()
{
    using MenuSetter::MenuAction;
    auto icon = [](const char *path) { return QIcon(QString::fromLatin1(path)); };
    auto setMenu = [this](const QList<MenuAction> &actions, MenuButton &button, int count, const char *name) {
        setMenuButton(actions, button);
        MenuSetter::checkCount(actions, count, name);
    };
    const QList<MenuAction> installTargetAdd{
        {icon(":/UI/MenuIcon/ImportInstrumentInfo.png"), tr("Import Instrument Info"),
         SLOT(onImportInstrumentInfoTriggered())},
        {icon(":/UI/MenuIcon/SearchInstruments.png"), tr("Search Instruments"), SLOT(onSearchInstrumentsTriggered())},
    };
    setMenu(installTargetAdd, *ui.installTargetAddButton, InstallTargetAddMenuCount, "InstallTargetAddMenu");
    const QList<MenuAction> installTargetEdit{
        {icon(":/UI/MenuIcon/Delete.png"), tr("Delete"), SLOT(onDeleteInstrumentInfoTriggered())},
    };
    setMenu(installTargetEdit, *ui.installTargetEditButton, InstallTargetEditMenuCount, "InstallTargetEditMenu");
    const QList<MenuAction> packAdd{
        {icon(":/UI/MenuIcon/CreatePack.png"), tr("Create Pack"), SLOT(onCreatePackTriggered())},
        {icon(":/UI/MenuIcon/ImportPack.png"), tr("Import Pack"), SLOT(onImportPackTriggered())},
    };
    setMenu(packAdd, *ui.packAddButton, PackAddMenuCount, "PackAddMenu");
    const QList<MenuAction> packEdit{
        {icon(":/UI/MenuIcon/ExportPack.png"), tr("Export Pack"), SLOT(onExportPackTriggered())},
        {icon(":/UI/MenuIcon/BankSelect.png"), tr("Change Bank Select LSB"), SLOT(onChangeBankSelectLSBTriggered())},
        {icon(":/UI/MenuIcon/ChangePackImage.png"), tr("Change Image"), SLOT(onChangeImagePackTriggered())},
        {icon(":/UI/MenuIcon/Rename.png"), tr("Rename"), SLOT(onRenamePackTriggered())},
        {icon(":/UI/MenuIcon/Delete.png"), tr("Delete"), SLOT(onDeletePackTriggered())},
    };
    setMenu(packEdit, *ui.packEditButton, PackEditMenuCount, "PackEditMenu");
    const QList<MenuAction> contentsAdd{
        {icon(":/UI/MenuIcon/CreateNormalVoice.png"), tr("Create Normal Voice"), SLOT(onCreateNormalVoiceTriggered())},
        {icon(":/UI/MenuIcon/CreateDrumVoice.png"), tr("Create Drum Voice"), SLOT(onCreateDrumVoiceTriggered())},
        {icon(":/UI/MenuIcon/CreateNormalVoice.png"), tr("Create Arvena Custom Normal Voice"),
         SLOT(onCreateArvenaCustomNormalVoice())},
        {icon(":/UI/MenuIcon/CreateDrumVoice.png"), tr("Create Arvena Custom Drum Voice"),
         SLOT(onCreateArvenaCustomDrumVoice())},
        {icon(":/UI/MenuIcon/CreateNormalVoice.png"), tr("Create Corvik5 Custom Normal Voice"),
         SLOT(onCreateCorvik5CustomNormalVoice())},
        {icon(":/UI/MenuIcon/CreateDrumVoice.png"), tr("Create Corvik5 Custom Drum Voice"),
         SLOT(onCreateCorvik5CustomDrumVoice())},
        {icon(":/UI/MenuIcon/ImportContents.png"), tr("Import Content"), SLOT(onImportContentsTriggered())},
    };
    setMenu(contentsAdd, *ui.contentsAddButton, ContentsAddMenuCount, "ContentsAddMenu");
    const QList<MenuAction> contentsEdit{
        {icon(":/UI/MenuIcon/EditVoice.png"), tr("Edit Voice"), SLOT(onEditVoiceTriggered())},
        {icon(":/UI/MenuIcon/EditProgramChange.png"), tr("Edit Program Change"), SLOT(onEditProgramChangeTriggered())},
        {icon(":/UI/MenuIcon/Rename.png"), tr("Rename"), SLOT(onRenameContentsTriggered())},
        {icon(":/UI/MenuIcon/Cut.png"), tr("Cut"), SLOT(onCutContentsTriggered())},
        {icon(":/UI/MenuIcon/Copy.png"), tr("Copy"), SLOT(onCopyContentsTriggered())},
        {icon(":/UI/MenuIcon/Paste.png"), tr("Paste"), SLOT(onPasteContentsTriggered())},
        {icon(":/UI/MenuIcon/Delete.png"), tr("Delete"), SLOT(onDeleteContentsTriggered())},
        {icon(":/UI/MenuIcon/ExportSelectedAsPack.png"), tr("Export Selected Content as Pack"),
         SLOT(onExportSelectedAsPackTriggered())},
        {QIcon(), tr("Property"), SLOT(onPropertyContentsTriggered())},
        {QIcon(), tr("Convert"), SLOT(onConvertContentsTriggered())},
    };
    setMenu(contentsEdit, *ui.contentsEditButton, ContentsEditMenuCount, "ContentsEditMenu");
    // The keys that do the same over the lists, shown beside their entries.
    MenuSetter::showKeys(*ui.contentsEditButton, CutContents, QKeySequence(Qt::CTRL + Qt::Key_X));
    MenuSetter::showKeys(*ui.contentsEditButton, CopyContents, QKeySequence(Qt::CTRL + Qt::Key_C));
    MenuSetter::showKeys(*ui.contentsEditButton, PasteContents, QKeySequence(Qt::CTRL + Qt::Key_V));
    MenuSetter::showKeys(*ui.contentsEditButton, DeleteContents, QKeySequence(Qt::Key_Delete));
    MenuSetter::showKeys(*ui.packEditButton, DeletePack, QKeySequence(Qt::Key_Delete));
    MenuSetter::showKeys(*ui.installTargetEditButton, DeleteInstrumentInfo, QKeySequence(Qt::Key_Delete));
}

// Focus and the polling of an instrument connected over MIDI follow the
// screen's transitions.
void PackManager::followTransitions()
{
    connect(this, &Screen::transitCloseToOpen, this, [this] { ui.myPackButton->setFocus(Qt::TabFocusReason); });
    connect(this, &Screen::transitCloseToOpen, this, &PackManager::slotStartPollingHostConnectionViaMIDI);
    connect(this, &Screen::transitOpenToOpen, this, &PackManager::slotStartPollingHostConnectionViaMIDI);
    connect(this, &Screen::transitOpenToClose, this, &PackManager::slotStopPollingHostConnectionViaMIDI);
    connect(this, &Screen::transitCloseToClose, this, &PackManager::slotStopPollingHostConnectionViaMIDI);
}

// The gauges and the buttons follow the install target's figures and its
// export.
void PackManager::followInstallTarget()
{
    if (Application::Facade *app = facade(); app && app->data.target) {
        using Item = Application::InstallTarget::DisplayItem;
        Application::InstallTarget &target = *app->data.target;
        for (Item::Type item : {Item::WaveSize, Item::WaveCapacity, Item::AudioStyleWaveSize,
                                Item::AudioStyleWaveCapacity, Item::VoiceParameterSize, Item::ContentSize,
                                Item::PackInstallFileSize})
            connect(&target.parameter(item), &Application::IParameterFacade::valueChanged, this,
                    &PackManager::updateInstallSizeDisplay);
        connect(&target.parameter(Item::InstalledWaveSize), &Application::IParameterFacade::valueChanged, this,
                &PackManager::runUsedWaveSizeHandler);
        connect(&target.command<Application::InstallTarget::Command::ExportPack>(),
                &Application::ICommandFacadeBase::stateChanged, this, &PackManager::onPackSelectionChanged);
    }
}

void PackManager::followLibrary()
{
    Application::Facade *app = facade();
    if (!app)
        return;
    // A change made while the screen runs an operation of its own is shown
    // by that operation as it ends.
    const auto changed = [this] {
        if (getProcessType() != ProcessType::Nothing || m_libraryChangePending)
            return;
        m_libraryChangePending = true;
        QTimer::singleShot(0, this, &PackManager::followLibraryChange);
    };
    if (app->data.model.root)
        connect(app->data.model.root.get(), &Application::DataModelRoot::reset, this, changed);
    if (app->data.model.pack)
        connect(app->data.model.pack.get(), &Application::DataModelPack::reset, this, changed);
}

void PackManager::followLibraryChange()
{
    m_libraryChangePending = false;
    Application::Facade *app = facade();
    if (!app || !app->data.model.pack || getProcessType() != ProcessType::Nothing)
        return;
    const Application::DataModelPack &pack = *app->data.model.pack;
    const QStringList keys = PackListSelector::libraryKeys();
    const QString open = pack.isOpen() && pack.pack() ? QString::fromStdString(pack.pack()->key()) : QString();
    const int current = m_packSelector.getCurrentIndex();
    const QString shown = current >= 0 && current < keys.size() ? keys.at(current) : QString();
    if (m_packSelector.shownKeys() != keys || (!open.isEmpty() && open != shown)) {
        // The tiles again, with the open pack's current: its contents follow.
        m_packSelector.getPackListInformationBeforeImport();
        m_packSelector.setCurrentPackNameEditingName(open.isEmpty() ? shown : open);
        packListSelectorUpdatePackList(PackListSelector::SelectEdited);
        m_packSelector.clearPackNameListOnImport();
        // On an instrument's page the new tiles show their marks.
        if (!Agent::isMyPacksNow())
            m_packSelector.synchroPackOfContents(modelFunction2(Agent::currentInstallTargetName()));
        return;
    }
    if (m_contentsSelector.shownKeys() != ContentsListSelector::packKeys())
        m_contentsSelector.updateList(ListItemSelector::SelectNothing);
}

PackManager::~PackManager()
{
    delete m_corvik5NormalVoices;
    delete m_corvik5DrumVoices;
    delete m_arvenaNormalVoices;
    delete m_arvenaDrumVoices;
    delete m_waveSelection;
    // Closed mid-transfer: the sending stops once the link has let go of its
    // data, the file goes and the process ends with the window.
    const bool sending = m_sending && m_sending->isTransferring();
    removeInstallationDataFile();
    if (sending) {
        postProcessingInstallProgress();
        endingProcess();
    }
    // The editing state and what the mapping popups last showed name rows of
    // this screen's lists: a popup that closes under a later screen compares
    // with nothing it did not show (and asks to save no change).
    Agent::resetEditingState();
    forgetPopupLists();
}

Application::INetworkFacade &PackManager::network() const
{
    if (m_network)
        return *m_network;
    return *Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
}

// ---- Frame ----

bool PackManager::event(QEvent *e)
{
    if (!e)
        return true;
    if (Agent::isMyPacksNow()) {
        switch (e->type()) {
        case QEvent::MouseMove: {
            const QPointF position = static_cast<QMouseEvent *>(e)->localPos();
            m_lastMousePosition = QPoint(qRound(position.x()), qRound(position.y()));
            return true;
        }
        case QEvent::DragEnter:
            dragEnterEvent(static_cast<QDragEnterEvent *>(e));
            return true;
        case QEvent::DragMove:
            dragMoveEvent(static_cast<QDragMoveEvent *>(e));
            return true;
        case QEvent::DragLeave:
            dragLeaveEvent(static_cast<QDragLeaveEvent *>(e));
            return true;
        case QEvent::Drop:
            dropEvent(static_cast<QDropEvent *>(e));
            return true;
        default:
            break;
        }
    }
    QWidget::event(e);
    return false;
}

void PackManager::resizeEvent(QResizeEvent *e)
{
    Screen::resizeEvent(e);
    updateInstallSizeDisplay();
}

void PackManager::restoreSizeOfSplitter(QList<int> sizes)
{
    if (sizes.size() >= 2 && sizes.at(0) != 0 && sizes.at(1) != 0)
        ui.splitter->setSizes(sizes);
}

void PackManager::saveSizeOfSplitter()
{
    PreferencesRegistry::PreferencesUnit(QStringLiteral("MainWindow")).setSplitterSizes(ui.splitter->sizes());
}

void PackManager::careBeforeEventExecution(ProcessType) {}

void PackManager::carePasteStatus(ProcessType) {}

void PackManager::connectNetworkConfigurationManager()
{
    connect(m_networkConfiguration, &QNetworkConfigurationManager::onlineStateChanged, this,
            &PackManager::slotOnlineStateChanged, Qt::UniqueConnection);
}

void PackManager::packListSelectorUpdatePackList(int specification)
{
    m_packSelector.updatePackList(specification);
    if (Application::Facade *app = facade(); app && app->data.model.root)
        connect(app->data.model.root.get(), &Application::DataModelRoot::itemChanged, this,
                &PackManager::refreshPackRow, Qt::UniqueConnection);
}

void PackManager::refreshPackRow(unsigned long row)
{
    if (Agent::isMyPacksNow())
        return;
    PackListItem *tile = m_packSelector.getPackListItem(static_cast<int>(row));
    const std::string model = Agent::currentInstallTargetName();
    if (!tile || !Instrument::ModelSpec::available(model))
        return;
    const Agent::PackStat stat = Agent::getPackStatCurrentInstrument(static_cast<int>(row), modelFunction2(model));
    tile->setCheckButtonStackStatus(stat.status);
    tile->setCheckButtonStackVisible(stat.valid);
}

QString PackManager::getCurrentInstallTarget()
{
    InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    return current ? current->info.instrumentID : QString();
}

// ---- The launch routine ----

void PackManager::launch(Application::ICommandFacadeBase &command, const QString &label, int delay,
                         const std::function<void()> &run, bool keepDialog, const char *messageSlot)
{
    // A null label keeps the dialog already open (a step of a longer run).
    if (!label.isNull()) {
        if (openProgressDialog(label, delay)) {
            setCanceledProgressDialog(false);
            connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
        }
        setMinimumProgressDialog(0);
        setValueProgressDialog(0);
    }
    Application::IProgressReceiver &progress = command.progress();
    QList<QMetaObject::Connection> connections;
    if (ProgressDialog *dialog = getProgressDialog())
        connections << connect(&progress, SIGNAL(valueChanged(int, int)), dialog, SLOT(valueChanged(int, int)));
    connections << connect(&progress, SIGNAL(messageChanged(const QString &)), this, messageSlot);
    CommandLauncher::make2(command);
    run();
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    if (!keepDialog)
        closeProgressDialog();
}

// ---- Navigation ----

void PackManager::onMyPacksClicked()
{
    setTheOption(false);
    if (Agent::isMyPacksNow() && getInitialized())
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ClickMyPacks);
    closeInstallTarget();
    closeProgressDialog();
    clearPasteStatus(ProcessType::ClickMyPacks);
    if (InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem())
        setIconStyle(current->sourceRow, false);
    m_installTargetSelector.clearCurrentInstallTargetNavigationItem();
    for (int row = 0; row < ui.packList->count(); ++row)
        if (PackListItem *tile = m_packSelector.getPackListItem(row))
            tile->setToolTip(QString());
    setVisibleContentsMenu();
    ui.contentsList->setEnabled(true);
    setContentsListEditableStyle();
    ui.contentsList->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui.contentsList->setDragEnabled(false);
    ui.contentsList->setDropIndicatorShown(false);
    ui.contentsList->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_contentsSelector.clearListItemSelection();
    m_packSelector.allSetPackChecked(false);
    m_contentsSelector.updateList(ListItemSelector::SelectNothing);
}

void PackManager::falseEventMyPacksClick()
{
    QPushButton *button = ui.myPackButton->button();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

void PackManager::onInstallTargetClicked(QWidget *widget)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ClickInstallTarget);
    auto *entry = qobject_cast<InstallTargetNavigationItem *>(widget);
    if (!entry)
        return;
    setIconStyle(entry, true);
    if (InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem()) {
        if (current == entry || current->sourceRow == entry)
            return;
        setIconStyle(current->sourceRow, false);
    }
    m_installTargetSelector.clearCurrentInstallTargetNavigationItem();
    m_contentsSelector.clearListItemSelection();
    openInstallTarget(entry->info.instrumentID);
    closeProgressDialog();
    clearPasteStatus(ProcessType::ClickInstallTarget);
    m_installTargetSelector.setCurrentInstallTargetNavigationItem(entry);
    ui.installTargetName->setText(entry->info.modelName);

    const std::string model = Agent::fromQ(entry->info.modelName);
    if (!Instrument::ModelSpec::available(model))
        return;
    ui.installSizeType->clear();
    ui.installSizeType->show();
    ui.installSizeTextTitle->hide();
    using Capacity = Instrument::ModelSpec::Capacity;
    auto visible = [&](int capacity) { return Instrument::ModelSpec::visible(model, static_cast<Capacity>(capacity)); };
    ui.installSizeType->addItem(QIcon(), tr("Voice Wave Size"), 0);
    if (visible(5))
        ui.installSizeType->addItem(QIcon(), tr("Audio Style Wave Size"), 1);
    if (visible(2))
        ui.installSizeType->addItem(QIcon(), tr("Voice Parameter Size"), 2);
    if (visible(3))
        ui.installSizeType->addItem(QIcon(), tr("User Drive Size"), 3);
    if (visible(4))
        ui.installSizeType->addItem(QIcon(), tr("Pack Install File Size"), 4);
    updateInstallSizeDisplay();
    setVisibleContentsMenu();
    const bool function2 = modelFunction2(model);
    const Agent::PackStat stat =
        Agent::getCurrentPackStatWithInstrument(entry->info.instrumentID, entry->info.modelName, function2);
    ui.contentsList->setEnabled(stat.valid);
    setContentsListTargetStyle();
    m_contentsSelector.restoreListItemSelection();
    m_packSelector.synchroPackOfContents(function2);
    m_contentsSelector.updateList(ListItemSelector::SelectNothing);
}

bool PackManager::openInstallTarget(const QString &name)
{
    ui.calculatedProgressBar->hide();
    const QString label = name.isEmpty() ? ScreenParts::pleaseWaitString() : tr("Loading the instrument's data... ");
    if (getProgressDialog()) {
        setLabelTextProgressDialog(label);
    } else if (openProgressDialog(label, ScreenParts::_minimum_duration_time_progress_dialog_)) {
        setCanceledProgressDialog(false);
        connect(getProgressDialog(), SIGNAL(finished(int)), this, SLOT(onProgressDialogCanceled(int)));
    }
    setMinimumProgressDialog(0);
    setValueProgressDialog(0);
    bool status = false;
    Application::Facade *app = facade();
    if (app && app->data.target) {
        std::string key;
        if (!name.isEmpty() && app->data.model.target)
            key = app->data.model.target->toSource(name);
        auto &command = app->data.target->command<Application::InstallTarget::Command::Open>();
        Application::IProgressReceiver &progress = command.progress();
        QList<QMetaObject::Connection> connections;
        if (ProgressDialog *dialog = getProgressDialog())
            connections << connect(&progress, SIGNAL(valueChanged(int, int)), dialog, SLOT(valueChanged(int, int)));
        connections << connect(&progress, &Application::IProgressReceiver::messageChanged, this,
                               &PackManager::messageChanged);
        CommandLauncher::make2(command);
        command(key);
        status = command.result();
        for (const QMetaObject::Connection &connection : connections)
            disconnect(connection);
    }
    onPackSelectionChanged();
    return status;
}

void PackManager::closeInstallTarget()
{
    openInstallTarget(QString());
}

void PackManager::setVisibleContentsMenu()
{
    const bool visible = Agent::isMyPacksNow() && Agent::isCurrentSelectedPackEditable();
    ui.contentsAddButton->setVisible(visible);
    ui.contentsEditButton->setVisible(visible);
}

void PackManager::setContentsListStyle(const QString &styleSheet)
{
    // Every row widget is polished again when the sheet is set: an unchanged
    // sheet is not set again.
    if (ui.contentsList->styleSheet() != styleSheet)
        ui.contentsList->setStyleSheet(styleSheet);
}

void PackManager::setContentsListEditableStyle()
{
    if (Agent::isCurrentSelectedPackEditable()) {
        setContentsListStyle(highlightStyle());
        ui.contentsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ui.contentsList->setSelectionRectVisible(true);
    } else {
        setContentsListStyle(transparentStyle());
        ui.contentsList->setSelectionMode(QAbstractItemView::NoSelection);
        ui.contentsList->setSelectionRectVisible(false);
    }
}

void PackManager::setContentsListTargetStyle()
{
    setContentsListStyle(transparentStyle());
    ui.contentsList->setSelectionMode(QAbstractItemView::MultiSelection);
    ui.contentsList->setSelectionRectVisible(true);
    ui.contentsList->setDragEnabled(false);
    ui.contentsList->setDropIndicatorShown(false);
    ui.contentsList->setDragDropMode(QAbstractItemView::NoDragDrop);
}

void PackManager::onPackSelectionChanged()
{
    if (Agent::isMyPacksNow())
        return;
    Application::Facade *app = facade();
    bool ready = false;
    bool selected = false;
    if (app && app->data.target)
        ready = app->data.target->command<Application::InstallTarget::Command::ExportPack>().isEnable();
    if (app && app->data.model.root) {
        const Application::DataModelRoot &root = *app->data.model.root;
        for (std::size_t row = 0; row < root.size() && !selected; ++row)
            selected = root.query(row).selected() > 0;
    }
    const QString id = getCurrentInstallTarget();
    const bool waves = Agent::installTargetIncludUserWaves(id);
    const bool online = !id.isEmpty() && !network().getIP4AddressBy(id).isEmpty();
    const bool can = (selected || waves) && ready;
    ui.saveInstallDataButton->setEnabled(can);
    ui.sendInstallDataButton->setEnabled(can && online);
    auto tip = [&] {
        if (can)
            return QString();
        if (!selected)
            return tr("No content has been selected.");
        if (!ready)
            return ScreenParts::pleaseWaitString();
        return QString();
    };
    ui.saveInstallDataButton->setToolTip(tip());
    ui.sendInstallDataButton->setToolTip(online ? tip() : tr("Unable to establish communication."));
    ui.calculatedProgressBar->setVisible(!ready);
    updateInstallSizeDisplay();
}

void PackManager::on_packList_currentRowChanged(int row)
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::ChangePackRow);
    loadPack(row);
    updatePackMenu();
    // A cut or copy waits for its paste across the change of pack: the
    // clipboard still holds the items, and pasting into another pack is what
    // cut and copy are for. Only the list's look is reset.
    const PasteCase::PasteStatus pending = m_pasteStatus;
    clearPasteStatus(ProcessType::ChangePackRow);
    m_pasteStatus = pending;
    setVisibleContentsMenu();
    if (Agent::isMyPacksNow()) {
        setContentsListEditableStyle();
        ui.contentsList->setSelectionBehavior(QAbstractItemView::SelectItems);
        ui.contentsList->setDragEnabled(false);
        ui.contentsList->setDropIndicatorShown(false);
        ui.contentsList->setDragDropMode(QAbstractItemView::NoDragDrop);
        m_contentsSelector.clearListItemSelection();
    } else {
        InstallTargetNavigationItem *current = m_installTargetSelector.getCurrentInstallTargetNavigationItem();
        if (!current || !Instrument::ModelSpec::available(Agent::fromQ(current->info.modelName)))
            return;
        const Agent::PackStat stat =
            Agent::getPackStatWithInstrument(current->info.instrumentID, current->info.modelName, row,
                                             modelFunction2(Agent::fromQ(current->info.modelName)));
        ui.contentsList->setEnabled(stat.valid);
        if (stat.valid) {
            setContentsListTargetStyle();
            m_contentsSelector.restoreListItemSelection();
        }
    }
    m_contentsSelector.updateList(ListItemSelector::SelectNothing);
    m_packSelector.setCurrentIndex(row);
}

void PackManager::loadPack(int row)
{
    Application::Facade *app = facade();
    if (!app || !app->data.model.pack || !app->data.model.root)
        return;
    auto &command = app->data.model.pack->command<Application::DataModelPack::Command::Open>();
    const auto source = app->data.model.root->toSource(row < 0 ? std::size_t(-1) : std::size_t(row));
    launch(command, tr("Loading pack data..."), ScreenParts::_minimum_duration_time_progress_dialog_,
           [&] { command(source); });
}

void PackManager::on_packList_itemSelectionChanged()
{
    ui.packList->setCurrentRow(m_packSelector.getCurrentIndex());
}

void PackManager::on_contentsList_itemSelectionChanged()
{
    if (!Agent::isMyPacksNow())
        return;
    const int selected = m_contentsSelector.selectedItems().size();
    if (selected > 1)
        return;
    setContentsListStyle(Agent::isCurrentSelectedPackEditable() ? highlightStyle() : transparentStyle());
    ui.contentsList->repaint();
    if (selected == 1)
        m_contentsSelector.setCurrentIndex(ui.contentsList->row(m_contentsSelector.selectedItems().first()));
}

void PackManager::onListItemSelectionChanged(int index)
{
    if (Agent::isMyPacksNow())
        return;
    if (ContentsListItem *item = m_contentsSelector.getContentsListItem(index))
        updateInstallSizeType(*item);
}

void PackManager::onListItemMousePressed(QMouseEvent *e)
{
    setTheOption(false);
    if (!e || !Agent::isMyPacksNow())
        return;
    const QPoint position(qRound(e->localPos().x()), qRound(e->localPos().y()));
    if (!ui.contentsList->itemAt(position) && Agent::isCurrentSelectedPackEditable()) {
        m_contentsSelector.clearListItemSelection();
        ui.contentsList->setSelectionRectVisible(true);
    }
}

void PackManager::onListItemMousePressed(QMouseEvent *, const ListItem *)
{
    ui.contentsList->setSelectionRectVisible(false);
}

void PackManager::onListItemDoubleClicked(const QModelIndex &)
{
    setTheOption(false);
    if (!Agent::isMyPacksNow())
        return;
    const int row = m_contentsSelector.getLastSelectedListItemIndex();
    m_contentsSelector.setCurrentIndex(row);
    m_contentsSelector.getCurrentListItemNameBeforeEdit();
    m_contentsSelector.updateList(ListItemSelector::SelectRemembered);
    onEditVoiceTriggered();
    m_contentsSelector.setLastSelectedListItemIndex(row);
}

// ---- Menus ----

void PackManager::pressMenuEntriesOf(MenuButton &button, int count,
                                     const std::function<void(QList<QAction *> &)> &set)
{
    button.setEnabled(true);
    QList<QAction *> actions = button.menu().actions();
    if (actions.size() != count)
        return;
    set(actions);
}

void PackManager::updateInstallTargetMenu()
{
    pressMenuEntriesOf(*ui.installTargetAddButton, InstallTargetAddMenuCount, [](QList<QAction *> &actions) {
        for (QAction *action : actions) {
            action->setEnabled(true);
            action->setVisible(true);
        }
    });
    pressMenuEntriesOf(*ui.installTargetEditButton, InstallTargetEditMenuCount, [](QList<QAction *> &actions) {
        actions[DeleteInstrumentInfo]->setEnabled(!Agent::isMyPacksNow());
        actions[DeleteInstrumentInfo]->setVisible(true);
    });
}

void PackManager::updatePackMenu()
{
    const bool packs = Agent::getInstalledPackCount() != 0;
    const bool room = Agent::getInstallablePackCount() > Agent::getInstalledPackCount();
    const bool editable = Agent::isCurrentSelectedPackEditable();
    const bool rows = ui.contentsList->count() > 0;
    pressMenuEntriesOf(*ui.packAddButton, PackAddMenuCount, [&](QList<QAction *> &actions) {
        for (QAction *action : actions) {
            action->setEnabled(room);
            action->setVisible(true);
        }
    });
    pressMenuEntriesOf(*ui.packEditButton, PackEditMenuCount, [&](QList<QAction *> &actions) {
        actions[ExportPack]->setEnabled(rows && packs && editable);
        actions[ChangeBankSelectLSB]->setEnabled(packs);
        actions[ChangeImage]->setEnabled(packs && editable);
        actions[RenamePack]->setEnabled(packs && editable);
        actions[DeletePack]->setEnabled(packs);
        for (QAction *action : actions)
            action->setVisible(true);
    });
}

void PackManager::updateContentsMenu()
{
    if (!getInitialized())
        return;
    const bool packs = Agent::getInstalledPackCount() != 0;
    const bool editable = Agent::isCurrentSelectedPackEditable();
    const bool rows = ui.contentsList->count() > 0;
    const int selected = m_contentsSelector.selectedItems().size();
    const int current = Agent::getCurrentContentsIndex();
    bool itemEditable = false;
    if (Application::Facade *app = facade(); app && app->data.model.pack && current >= 0) {
        const Application::DataModelPack::Item &item = app->data.model.pack->query(std::size_t(current));
        itemEditable = item.isEditable();
    }
    const bool customVoice = current >= 0 && (Agent::isCustomNormalVoiceContentInPackFrom(current) ||
                                              Agent::isCustomDrumVoiceContentInPackFrom(current));
    const bool pastePending = !isPasteStatusNothing();
    const bool one = selected == 1 && packs && editable;
    const bool arvena = m_installTargetSelector.modelExistsInInstallationTarget(Agent::modelName_Arvena());
    const bool corvik5 = m_installTargetSelector.modelExistsInInstallationTarget(Agent::modelName_CORVIK5());
    pressMenuEntriesOf(*ui.contentsAddButton, ContentsAddMenuCount, [&](QList<QAction *> &actions) {
        for (QAction *action : actions) {
            action->setEnabled(packs && editable);
            action->setVisible(true);
        }
        actions[CreateArvenaCustomNormalVoice]->setVisible(arvena);
        actions[CreateArvenaCustomDrumVoice]->setVisible(arvena);
        actions[CreateCorvik5CustomNormalVoice]->setVisible(corvik5);
        actions[CreateCorvik5CustomDrumVoice]->setVisible(corvik5);
    });
    pressMenuEntriesOf(*ui.contentsEditButton, ContentsEditMenuCount, [&](QList<QAction *> &actions) {
        for (QAction *action : actions)
            action->setVisible(true);
        actions[EditVoice]->setEnabled(itemEditable && one &&
                                       !(customVoice && getInstrumentIDBeforeLoadVoice().isEmpty()));
        actions[EditProgramChange]->setEnabled(rows && packs && editable);
        actions[RenameContents]->setEnabled(one);
        const bool some = packs && selected >= 1 && editable;
        actions[CutContents]->setEnabled(some);
        actions[CopyContents]->setEnabled(some);
        actions[DeleteContents]->setEnabled(some);
        actions[PasteContents]->setEnabled(packs && editable && pastePending);
        actions[ExportSelectedAsPack]->setEnabled(editable && selected >= 1);
        actions[PropertyContents]->setEnabled(some);
        actions[PropertyContents]->setVisible(false);
        actions[ConvertContents]->setEnabled(one && customVoice);
        actions[ConvertContents]->setVisible(false);
    });
}

void PackManager::on_installTargetAddButton_pressed()
{
    updateInstallTargetMenu();
}

void PackManager::on_installTargetEditButton_pressed()
{
    updateInstallTargetMenu();
}

void PackManager::on_packAddButton_pressed()
{
    updatePackMenu();
}

void PackManager::on_packEditButton_pressed()
{
    updatePackMenu();
}

void PackManager::on_contentsAddButton_pressed()
{
    updateContentsMenu();
}

void PackManager::on_contentsEditButton_pressed()
{
    updateContentsMenu();
}

// ---- Progress messages and cancel ----

void PackManager::messageChanged(const QString &message)
{
    setInformativeTextProgressDialog(message);
}

void PackManager::onProgressDialogCanceled(int)
{
    // Returns once the link has let go of the installation data.
    if (m_sending)
        m_sending->cancel();
    else
        network().quitRequestKTCP();
    setCanceledProgressDialog(true);
    const bool sending = isProcessRunning(ProcessType::SendInstallData);
    if (sending) {
        postProcessingInstallProgress();
        removeInstallationDataFile();
        endingProcess();
    }
    openMessageDialog(tr("Interrupted"), tr("Processing was interrupted."),
                      sending ? tr("If the instrument is formatting, please wait until it finishes.") : QString(),
                      QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

// ---- Message helpers ----

int PackManager::openImpossibleDialog(const QString &title, const QString &text, const QString &informativeText)
{
    closeProgressDialog();
    return openMessageDialog(title, text, informativeText, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

int PackManager::openCommunicationImpossibleDialog()
{
    return openImpossibleDialog(tr("Pack Installation"), tr("Unable to establish communication."), QString());
}

int PackManager::openCreatePackImpossibleDialog()
{
    return openImpossibleDialog(tr("Create Pack"), tr("No more packs can be added."), QString());
}

int PackManager::openCreateContentsImpossibleDialog(ContentsListItem::ContentsType type)
{
    QString what;
    switch (type) {
    case ContentsListItem::NormalVoice:
        what = tr("Normal Voice");
        break;
    case ContentsListItem::DrumVoice:
        what = tr("Drum Voice");
        break;
    default:
        what = tr("Content");
        break;
    }
    return openImpossibleDialog(tr("Create Content"), tr("No more %1 can be added.").arg(what), QString());
}
