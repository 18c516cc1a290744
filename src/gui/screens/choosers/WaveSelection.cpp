#include "WaveSelection.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/FileVerdict.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/ProcessType.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/framework/PackHost.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/choosers/PackPropertyDialog.h"

#include "application/facade/Facade.h"
#include "application/waves/DataModelWave.h"

#include <QCursor>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

const char *const _section_ = "WaveSelection";
constexpr int _minimumDurationTime_ = ScreenParts::_minimum_duration_time_progress_dialog_;
constexpr int _noDurationTime_ = ScreenParts::_no_duration_time_progress_dialog_;
constexpr bool _rename_in_place_editor_ = ScreenParts::_rename_in_place_editor_;

// The entries of the edit button's menu.
enum UserWaveEditMenu { Rename = 0, Delete = 1, Count = 2 };

const char *const kSelectedStyle = "QListWidget::item:selected{ background-color : rgb( 215, 215, 245 ); }";

} // namespace

WaveSelection::WaveSelection(const QString &targetId, ActionType action, PackHost *host)
    : QDialog(host ? &host->hostScreen() : nullptr), m_targetID(targetId), m_actionType(action), m_host(host),
      m_screen(host ? &host->hostScreen() : nullptr)
{
    if (!m_host)
        qWarning() << "user-wave dialog of" << targetId << "opened without a host: no progress dialog";
    m_ui.setupUi(this);
    setupGUI();
    setEnabledPushButtonOk(false);
    m_selector = std::make_unique<WaveListSelector>(m_ui, this);
    openTarget(m_targetID);
}

WaveSelection::~WaveSelection()
{
    closeTarget();
}

void WaveSelection::setupGUI()
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(m_actionType != Select ? tr("User Waves") : tr("Select User Wave"));
    m_ui.titleLabel->setText(tr("User Waves"));
    setFont(QFont(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_));

    FlowListForWave &list = *m_ui.wavesList;
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.wavesListScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ui.wavesListScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setAutoScroll(true);
    list.setEditTriggers(QAbstractItemView::SelectedClicked);
    list.setSelectionBehavior(QAbstractItemView::SelectItems);
    list.setDragEnabled(false);
    list.setAcceptDrops(false);
    list.setDragDropMode(QAbstractItemView::NoDragDrop);
    list.setMovement(QListView::Static);
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(true);
    list.setResizeMode(QListView::Adjust);
    list.setLayoutMode(QListView::SinglePass);
    list.setSpacing(0);
    list.setGridWidth(150);
    list.setGridHeight(20);
    list.setGridSize(QSize(150, 20));
    list.setIconSize(QSize(18, 18));
    list.setViewMode(QListView::ListMode);
    list.setUniformItemSizes(true);
    list.setCurrentRow(-1);
    list.setMinimumRow(0);
    list.setMinimumCol(0);
    // A Tab stop as well as a click's, so the arrows can choose a wave.
    list.setFocusPolicy(Qt::StrongFocus);
    m_ui.wavesListScrollArea->setFocusPolicy(Qt::NoFocus);
    connect(&list, &FlowList::mousePressed, this,
            static_cast<void (WaveSelection::*)(QMouseEvent *)>(&WaveSelection::onListItemMousePressed));
    connect(&list, &QListWidget::doubleClicked, this, &WaveSelection::onListItemDoubleClicked);
    list.setMultipleSelection(m_actionType == Manage);
    setSelectionModeOfAction();

    const QList<MenuSetter::MenuAction> actions = {
        {QIcon(QStringLiteral(":/UI/MenuIcon/Rename.png")), tr("Rename"), SLOT(onRenameUserWaveTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Delete.png")), tr("Delete"), SLOT(onDeleteUserWaveTriggered())},
    };
    MenuSetter::checkCount(actions, UserWaveEditMenu::Count, "UserWaveEditMenu");
    MenuSetter::setMenuButton(*this, actions, *m_ui.editButton);
    MenuSetter::showKeys(*m_ui.editButton, Delete, QKeySequence(Qt::Key_Delete));

    m_ui.wavesToolBarArea->setVisible(m_actionType == Select || m_actionType == Manage);
    m_ui.buttonFrame->setVisible(m_actionType == Manage);
    m_ui.horizontalLayoutButtonFrame->setVisible(m_actionType == Select);
    m_ui.horizontalLayoutCloseButtonFrame->setVisible(m_actionType == Manage);
    for (QDialogButtonBox *box : {m_ui.buttonBox, m_ui.closeButtonBox}) {
        setPushButtonStyle(*box);
        box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    }
    connect(m_ui.closeButtonBox, &QDialogButtonBox::clicked, this, &WaveSelection::clicked);
}

void WaveSelection::setSelectionModeOfAction()
{
    FlowListForWave &list = *m_ui.wavesList;
    const bool managing = m_actionType == Manage;
    list.setProperty("showRubberBand", managing);
    list.setSelectionMode(managing ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

Application::DataModelWave *WaveSelection::model() const
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.wave.get() : nullptr;
}

void WaveSelection::runCommand(Application::ICommandFacadeBase &command, const QString &label, int delay,
                               const std::function<void()> &run)
{
    if (m_host) {
        m_host->runCommand(command, label, delay, run);
        return;
    }
    // Without a host there is no progress dialog to show; the
    // command still runs so that the dialog lists and edits the waves.
    CommandLauncher::make2(command);
    run();
}

void WaveSelection::update() { m_selector->updateList(ListItemSelector::SelectNothing); }

bool WaveSelection::isPending() const
{
    const Application::DataModelWave *waves = model();
    if (!waves || waves->target().isEmpty())
        return false;
    if (m_screen)
        m_screen->openProgressDialog(ScreenParts::pleaseWaitString(), _minimumDurationTime_);
    bool pending = false;
    for (std::uint64_t row = 0; row < waves->size() && !pending; ++row)
        pending = !waves->query(row).isInstalled();
    if (m_screen)
        m_screen->closeProgressDialog();
    return pending;
}

void WaveSelection::setEnabledPushButtonOk(bool enabled)
{
    if (QPushButton *ok = m_ui.buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(enabled);
}

void WaveSelection::openTarget(const QString &id)
{
    Application::DataModelWave *waves = model();
    if (!waves)
        return;
    auto &command = waves->command<Application::DataModelWave::Command::Open>();
    runCommand(command, tr("Loading user wave data..."), _minimumDurationTime_, [&command, &id] { command(id); });
}

void WaveSelection::closeTarget()
{
    Application::DataModelWave *waves = model();
    if (!waves)
        return;
    auto &command = waves->command<Application::DataModelWave::Command::Close>();
    runCommand(command, ScreenParts::pleaseWaitString(), _minimumDurationTime_, [&command] { command(); });
}

void WaveSelection::reopenTarget()
{
    Application::DataModelWave *waves = model();
    if (!waves)
        return;
    auto &command = waves->command<Application::DataModelWave::Command::ReOpen>();
    runCommand(command, ScreenParts::pleaseWaitString(), _minimumDurationTime_, [&command] { command(); });
}

// ---- Choosing ----

void WaveSelection::on_wavesList_itemSelectionChanged()
{
    FlowListForWave &list = *m_ui.wavesList;
    const QList<QListWidgetItem *> selected = list.selectedItems();
    if (selected.size() <= 1) {
        list.setStyleSheet(QString::fromLatin1(kSelectedStyle));
        list.repaint();
        if (selected.size() == 1)
            m_selector->setCurrentIndex(list.row(selected.first()));
    }
    setEnabledPushButtonOk(selected.size() == 1);
}

void WaveSelection::onListItemMousePressed(QMouseEvent *e)
{
    const bool onRow = e && m_ui.wavesList->getItemAt(e);
    setEnabledPushButtonOk(onRow);
    if (!onRow) {
        m_ui.wavesList->clearSelection();
        setSelectionModeOfAction();
    }
}

void WaveSelection::onListItemMousePressed(QMouseEvent *, const ListItem *)
{
    m_ui.wavesList->setProperty("showRubberBand", false);
}

void WaveSelection::onListItemStartDrag(QMouseEvent *, const ListItem *) {}

void WaveSelection::onListItemDoubleClicked(const QModelIndex &)
{
    if (m_actionType == Select)
        accept();
}

void WaveSelection::onListItemNameTextClicked(int row, const ListItem *)
{
    if (row != m_selector->getCurrentIndex()) {
        m_selector->setCurrentIndex(row);
        return;
    }
    if (m_actionType == Manage)
        onRenameUserWaveTriggered();
}

// ---- Importing ----

void WaveSelection::on_addButton_clicked()
{
    std::unique_ptr<Screen::BeginProcess> guard;
    if (m_screen)
        guard = std::make_unique<Screen::BeginProcess>(*m_screen, m_screen->getProcessType(), ProcessType::AddWaves);
    m_importList.clear();
    UserAnswers::FileQuestion question;
    question.multiple = true;
    question.caption = tr("Import User Wave");
    question.folder = PreferencesRegistry::getImportWavePath();
    question.filter = Agent::getImportWaveExtensionFilter();
    const QStringList paths = UserAnswers::askFiles(this, question);
    if (paths.isEmpty())
        return;
    m_importList = paths;
    PreferencesRegistry::setImportWavePath(QFileInfo(paths.first()).absolutePath());
    importWaveData();
}

void WaveSelection::importWaveData()
{
    Application::DataModelWave *waves = model();
    if (!waves)
        return;
    m_selector->getListItemInformationBeforeImport();
    auto &command = waves->command<Application::DataModelWave::Command::ImportWave>();
    QStringList report;
    runCommand(command, tr("Importing user waves..."), _noDurationTime_, [&] {
        for (const QString &path : qAsConst(m_importList)) {
            qDebug() << path;
            const QFileInfo file(path);
            if (m_screen)
                m_screen->setLabelTextProgressDialog(tr("Importing user waves (%1)...").arg(file.fileName()));
            // The bytes, not the name, tell whether the file is a wave; the
            // report gives the reader's reason for one it refuses.
            const QString refusal = FileVerdict::waveRefusal(path);
            if (!refusal.isEmpty()) {
                report << file.fileName() + QStringLiteral("\n : ") + RefusedWrite::sentence(refusal) +
                              QStringLiteral("\n---");
                continue;
            }
            command(path);
            if (!command.result()) {
                const QString why = RefusedWrite::sentence(command.result().reason);
                report << file.fileName() + QStringLiteral("\n : ") + (why.isEmpty() ? QStringLiteral("error.") : why) +
                              QStringLiteral("\n---");
            }
        }
    });
    m_modified = true;
    m_selector->updateList(ListItemSelector::SelectNew);
    m_selector->clearListItemNameOnImport();
    if (report.isEmpty() || !m_screen)
        return;
    m_screen->openMessageDialog(tr("Import User Wave"),
                                tr("An error occurred and data could not be imported.") + QString(21, QLatin1Char(' ')),
                                QString(), report.join(QLatin1Char('\n')), QMessageBox::Ok, QMessageBox::Ok,
                                QMessageBox::NoIcon);
}

// ---- Renaming ----

void WaveSelection::onRenameUserWaveTriggered()
{
    if (m_actionType == Select)
        return;
    if (_rename_in_place_editor_)
        openingInplaceEditWaveName();
    else
        openingEditWaveName();
    if (m_host)
        m_host->clearPasteStatus(ProcessType::Nothing);
}

void WaveSelection::openingEditWaveName()
{
    Application::DataModelWave *waves = model();
    const int row = m_selector->takeSelectedAsCurrent();
    if (!waves || row < 0 || static_cast<std::uint64_t>(row) >= waves->size())
        return;
    std::unique_ptr<Screen::BeginProcess> guard;
    if (m_screen)
        guard = std::make_unique<Screen::BeginProcess>(*m_screen, ProcessType::WaveSelection, ProcessType::RenameWave);
    const QString oldName = waves->query(static_cast<std::uint64_t>(row)).name;
    PackPropertyDialog dialog(PackPropertyDialog::Wave, this);
    dialog.setWindowTitle(tr("User Wave Property"));
    dialog.setName(oldName);
    dialog.setFocusName();
    dialog.selectAllName();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.getName();
    if (name != oldName)
        editWaveData(static_cast<unsigned long>(row), name);
}

void WaveSelection::editWaveData(unsigned long row, const QString &name)
{
    Application::DataModelWave *waves = model();
    if (!waves)
        return;
    m_selector->getCurrentListItemNameBeforeEdit();
    auto &command = waves->command<Application::DataModelWave::Command::RenameWave>();
    Application::DataModelWave::Command::RenameWave::ArgumentType argument;
    argument.row = row;
    argument.name = name;
    const RefusedWrite disk;
    runCommand(command, tr("Changing the user wave name..."), _minimumDurationTime_,
               [&command, &argument] { command(argument); });
    m_modified = true;
    m_selector->updateList(ListItemSelector::SelectRemembered);
    // A name the store could not write: the wave keeps its old one, and
    // the user is told why.
    if (!command.result() && m_screen)
        m_screen->openMessageDialog(tr("User Wave Property"), tr("The user wave could not be renamed."),
                                    disk.reason(), QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

// Renaming in place is switched off (_rename_in_place_editor_) and the list
// rows carry no name editor: these keep only the process bookkeeping of
// that path.
void WaveSelection::openingInplaceEditWaveName()
{
    if (m_selector->getCurrentIndex() < 0)
        return;
    if (m_screen)
        m_screen->beginProcess(ProcessType::WaveSelection, ProcessType::RenameWave);
    m_selector->currentScrollTo();
}

void WaveSelection::onListItemNameEditingFinished() {}

void WaveSelection::onListItemNameEditingClosed()
{
    if (m_screen && m_screen->isProcessRunning(ProcessType::RenameWave))
        m_screen->endingProcess(ProcessType::RenameWave, ProcessType::WaveSelection);
}

void WaveSelection::closingInplaceEditWaveName() {}

// ---- Deleting ----

void WaveSelection::onDeleteUserWaveTriggered()
{
    const QList<QListWidgetItem *> items = m_ui.wavesList->selectedItems();
    if (!items.isEmpty())
        unloadWaveData(items);
}

void WaveSelection::deleteWaveOnWavesList(QKeyEvent *) { onDeleteUserWaveTriggered(); }

void WaveSelection::unloadWaveData(const QList<QListWidgetItem *> &items)
{
    Application::DataModelWave *waves = model();
    if (m_actionType == Select || items.isEmpty() || !waves || !m_screen)
        return;
    Screen::BeginProcess guard(*m_screen, m_screen->getProcessType(), ProcessType::UnloadWaves);
    QString text = tr("Delete the selected data?");
    if (items.size() == 1) {
        const int row = m_ui.wavesList->row(items.first());
        text = tr("Delete \"%1\" ?").arg(m_selector->getListItemName(row));
    }
    if (m_screen->openDeleteMessage(tr("Delete User Waves"), text, QString()) == QMessageBox::Cancel)
        return;
    Application::Selection<Application::DataModelWave> selection;
    selection.model = waves;
    for (QListWidgetItem *item : items)
        if (const int row = m_ui.wavesList->row(item); row >= 0)
            selection.rows.push_back(static_cast<std::uint64_t>(row));
    auto &command = waves->command<Application::DataModelWave::Command::RemoveWave>();
    runCommand(command, tr("Unloading user waves..."), _minimumDurationTime_,
               [&command, &selection] { command(selection); });
    m_modified = true;
    m_ui.wavesList->clearSelection();
    m_selector->updateList(ListItemSelector::SelectNothing);
    m_host->clearPasteStatus(ProcessType::UnloadWaves);
}

// ---- Menu, keys, closing ----

void WaveSelection::on_editButton_pressed()
{
    const QList<QAction *> actions = m_ui.editButton->menu().actions();
    const int selected = m_ui.wavesList->selectedItems().size();
    if (actions.size() == UserWaveEditMenu::Count) {
        actions[Rename]->setEnabled(selected == 1);
        actions[Delete]->setEnabled(selected >= 1);
    }
}

void WaveSelection::keyPressEvent(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Delete) {
        qDebug() << "keyPressEvent: other key.";
        QDialog::keyPressEvent(e);
        return;
    }
    qDebug() << "keyPressEvent: Qt::Key_Delete";
    // The list takes the key when it has the keyboard focus, or when the
    // pointer is over it and nothing else has the keyboard.
    if (e->modifiers() == Qt::NoModifier && ScreenParts::keyTarget(keyLists()) != nullptr) {
        onDeleteUserWaveTriggered();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void WaveSelection::keyReleaseEvent(QKeyEvent *e)
{
    QDialog::keyReleaseEvent(e);
    qDebug() << "keyReleaseEvent";
}

bool WaveSelection::event(QEvent *e)
{
    if (e->type() == QEvent::MouseMove)
        m_lastMousePosition = static_cast<QMouseEvent *>(e)->pos();
    return QDialog::event(e);
}

void WaveSelection::accept()
{
    savePreferencesRegistry();
    done(1);
}

void WaveSelection::reject()
{
    savePreferencesRegistry();
    done(0);
}

void WaveSelection::clicked(QAbstractButton *)
{
    savePreferencesRegistry();
    done(0);
}

void WaveSelection::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    restorePreferencesRegistry();
}

void WaveSelection::restorePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(_section_));
    PreferencesRegistry::restoreWindowPreferencesRegistry(*this, unit, &WindowGeometryAdjuster::adjustWindowToGeometry);
}

void WaveSelection::savePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(_section_));
    PreferencesRegistry::saveWindowPreferencesRegistry(*this, unit);
}

void WaveSelection::setPushButtonStyle(QDialogButtonBox &box)
{
    ScreenParts::setPushButtonStyle(QFontMetrics(font()), box.buttons());
}

void WaveSelection::setPushButtonSize(const QFontMetrics &metrics, QPushButton &button)
{
    ScreenParts::setPushButtonSize(metrics, button);
}
