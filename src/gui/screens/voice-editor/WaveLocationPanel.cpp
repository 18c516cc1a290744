#include "WaveLocationPanel.h"

#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/FileVerdict.h"
#include "gui/screens/framework/ProcessType.h"
#include "gui/screens/framework/RefusedWrite.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/framework/PackHost.h"
#include "WaveLocationHost.h"
#include "gui/screens/choosers/WaveSelection.h"
#include "gui/widgets/WaveBlockLocation.h"

#include "application/facade/Facade.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/waves/DataModelWave.h"
#include "foundation/core/SystemHelpers.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QBoxLayout>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

constexpr int _minimumDurationTime_ = ScreenParts::_minimum_duration_time_progress_dialog_;

// Process types of the panel's guarded operations.
constexpr ProcessType kIdle = toProcessType(23);
constexpr ProcessType kAddWave = toProcessType(24);
constexpr ProcessType kDeleteWave = toProcessType(25);
constexpr ProcessType kChangeWave = toProcessType(26);

constexpr int kColumns = 128;
constexpr int kFirstRow = 1;
constexpr int kLastRow = 127;
// A row r of the grid stands for velocity kVelocityBase - r.
constexpr int kVelocityBase = 128;

// The bank parameters the panel edits.
enum BankValue { NoteHigh = 0, NoteLow = 1, VelocityHigh = 2, VelocityLow = 3 };

QStringList makeNoteNames()
{
    static const char *const pitches[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    QStringList names;
    for (int note = 0; note < kColumns; ++note)
        names << QString::fromLatin1(pitches[note % 12]) + QString::number(note / 12 - 2);
    names << QString();
    return names;
}

// Key pictures: "_Mark" for middle C only.
QString keyPicture(int note, const char *suffix)
{
    return QStringLiteral(":/UI/Keyboard/Key_Horizontal_") +
           (Keyboard::isBlackKey(note) ? QStringLiteral("Black") : QStringLiteral("White")) +
           (note == 60 ? QStringLiteral("_Mark") : QString()) + QString::fromLatin1(suffix);
}

// The union of the pixel rectangles of a block's start and last cells.
QRect cellsRect(const BlockLocation &grid, const Block &block)
{
    return grid.grid(block.startCell()).united(grid.grid(block.lastCell()));
}

} // namespace

CalcBlockLocation &CalcBlockLocation::operator=(const BlockLocation &other)
{
    if (&other == this)
        return *this;
    setTopMargin(other.topMargin());
    setLeftMargin(other.leftMargin());
    setRightMargin(other.rightMargin());
    setBottomMargin(other.bottomMargin());
    setMinimumCol(other.minimumCol());
    setMaximumCol(other.maximumCol());
    setMinimumRow(other.minimumRow());
    setMaximumRow(other.maximumRow());
    setGeometry(other.geometry());
    return *this;
}

const QStringList &WaveLocationPanel::noteNameList()
{
    static const QStringList names = makeNoteNames();
    return names;
}

QString WaveLocationPanel::noteName(int note)
{
    const QStringList &names = noteNameList();
    return note >= 0 && note < kColumns ? names.at(note) : names.at(kColumns);
}

WaveLocationPanel::WaveLocationPanel(QWidget *parent) : QWidget(parent)
{
    m_ui.setupUi(this);

    WaveBlockLocation &grid = *m_ui.waveLocation;
    grid.setMinimumCol(0);
    grid.setMaximumCol(kColumns - 1);
    grid.setMinimumRow(kFirstRow);
    grid.setMaximumRow(kLastRow);
    grid.setDefaultBlockSize(QSize(12, kLastRow));
    for (int column = 12; column <= 120; column += 12)
        grid.addWaveBlockGridCol(column);
    grid.setSingleSelection(false);
    grid.setSelectionAutoRelease(true);
    grid.multipleShaping = true;

    connect(&grid, &BlockLocation::blockChanged, this, &WaveLocationPanel::onBlockChanged);
    connect(&grid, &BlockLocation::blockChanged, this, &WaveLocationPanel::onBlockSizeChanged);
    connect(&grid, &BlockLocation::hoverChanged, this, &WaveLocationPanel::onHoverChanged);
    connect(&grid, &BlockLocation::queryDragEnterEvent, this, &WaveLocationPanel::onQueryDragEnterEvent);
    connect(&grid, &BlockLocation::selectionChanged, this, &WaveLocationPanel::onCurrentBlockChanged);
    connect(&grid, &BlockLocation::mouseDoubleClicked, this, &WaveLocationPanel::onBlockMouseDoubleClicked);
    connect(&grid, &BlockLocation::receivedUrlMimeData, this, &WaveLocationPanel::onDroppedUrl);

    Keyboard &keys = *m_ui.keyboard;
    keys.setPlaceType(Keyboard::PLACE_TYPE_HORIZONTAL);
    keys.setStartNote(Keyboard::NOTE_NAME_C__2);
    keys.setKeyCount(kColumns);
    keys.setAroundKeyMargin(-1);
    keys.setBlackKeyMarginCS(-2);
    keys.setBlackKeyMarginEF(1);
    keys.setBlackKeyMarginFS(-2);
    keys.setBlackKeyMarginAF(0);
    keys.setBlackKeyMarginBF(1);
    connect(&keys, &Keyboard::hoveringChanged, this, &WaveLocationPanel::onHoveringChanged);
    for (int note = 0; note < kColumns; ++note) {
        Key *key = keys.key(note);
        if (!key)
            continue;
        key->setPixmapNormal(QPixmap(keyPicture(note, "_Normal.png")));
        key->setPixmapDisabled(QPixmap(keyPicture(note, "_Normal.png")));
        key->setPixmapNormalHover(QPixmap(keyPicture(note, "_Normal_Hover.png")));
        key->setPixmapNormalPress(QPixmap(keyPicture(note, "_Normal_Pressed.png")));
        key->setPixmapWithData(QPixmap(keyPicture(note, "_Assign.png")));
        key->setPixmapWithDataHover(QPixmap(keyPicture(note, "_Assign_Hover.png")));
        key->setPixmapWithDataPress(QPixmap(keyPicture(note, "_Assign_Pressed.png")));
        key->setPixmapSelection(QPixmap(keyPicture(note, "_Select.png")));
        key->setPixmapWithDataSelection(QPixmap(keyPicture(note, "_Select.png")));
        key->setPixmapSelectionHover(QPixmap(keyPicture(note, "_Select_Hover.png")));
        key->setPixmapSelectionPress(QPixmap(keyPicture(note, "_Select_Pressed.png")));
    }
}

WaveLocationPanel::~WaveLocationPanel() = default;

// ---- Voice model access ----

Application::DataModelVoice *WaveLocationPanel::model() const
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.voice.get() : nullptr;
}

int WaveLocationPanel::bankCount() const
{
    const Application::DataModelVoice *voice = model();
    if (!voice || m_element < 0)
        return 0;
    return static_cast<int>(voice->bankNum(static_cast<Application::DataModelVoice::IndexType>(m_element)));
}

Application::IParameterFacade *WaveLocationPanel::bankParameter(int bank, int type) const
{
    const Application::DataModelVoice *voice = model();
    if (!voice || m_element < 0 || bank < 0)
        return nullptr;
    try {
        return voice->parameter(static_cast<Application::DataModelVoice::IndexType>(m_element),
                                static_cast<Application::DataModelVoice::IndexType>(bank),
                                static_cast<Application::VsfParameterId::Bank::Type>(type));
    } catch (const std::out_of_range &) {
        return nullptr;
    }
}

bool WaveLocationPanel::isNormalVoice() const
{
    return m_contentsType == Agent::NormalVoice || m_contentsType == Agent::PresetNormalVoice;
}

bool WaveLocationPanel::isPresetBasedVoice() const
{
    return m_contentsType == Agent::PresetNormalVoice || m_contentsType == Agent::PresetDrumVoice;
}

// ---- Contents type and scale ----

void WaveLocationPanel::setContentsType(Agent::ContentsType type)
{
    m_contentsType = type;
    const bool normal = isNormalVoice();
    WaveBlockLocation &grid = *m_ui.waveLocation;
    grid.setMaximumCol(normal ? kColumns - 1 : 0);
    grid.setDefaultEdgeLeftVisible(normal);
    grid.setDefaultEdgeRightVisible(normal);
    grid.setDefaultAngleLeftTopVisible(normal);
    grid.setDefaultAngleRightTopVisible(normal);
    grid.setDefaultAngleLeftBottomVisible(normal);
    grid.setDefaultAngleRightBottomVisible(normal);
    grid.setDefaultEdgeTopVisible(true);
    grid.setDefaultEdgeBottomVisible(true);
    m_ui.horizontalAxis->setVisible(normal);
    adjustWaveAssign(normal);
    viewCurrentItem();
}

namespace {

// One column of the layout table: the values of one scale for a normal voice
// or a drum voice.
struct ScaleLayout {
    int rightButtonsRightMargin;
    int scrollWidth, scrollHeight;
    int keyboardHeight;
    int keyboardWidth;
    int gridWidth;
    int axisHeight;
    int axisTopMargin;
    int bodyWidth;
    int pageMinimumHeight;
};

ScaleLayout scaleLayout(PreferencesRegistry::KeyboardScalingType scale, bool normal)
{
    switch (scale) {
    case PreferencesRegistry::Medium:
        return normal ? ScaleLayout{9, 490, 240, 55, 730, 735, 270, 90, 550, 1220}
                      : ScaleLayout{9, 55, 160, 0, 0, 50, 200, 38, 115, 1150};
    case PreferencesRegistry::Large:
        return normal ? ScaleLayout{9, 490, 240, 55, 1435, 1440, 270, 90, 550, 1220}
                      : ScaleLayout{9, 55, 160, 0, 0, 50, 200, 38, 115, 1150};
    case PreferencesRegistry::Small:
    default:
        return normal ? ScaleLayout{7, 488, 210, 30, 480, 486, 240, 64, 600, 1200}
                      : ScaleLayout{7, 55, 160, 0, 0, 50, 200, 38, 115, 1200};
    }
}

void fixWidth(QWidget *widget, int width)
{
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

void fixHeight(QWidget *widget, int height)
{
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

} // namespace

void WaveLocationPanel::adjustWaveAssign(bool normalVoice)
{
    hide();
    m_ui.horizontalLayout->setContentsMargins(6, 0, 0, 0);
    m_ui.horizontalLayout->setSpacing(4);
    m_ui.buttonAreaRight_horizontalLayout->setContentsMargins(0, 0, 4, 0);
    for (QPushButton *button : {m_ui.scaleSmallButton, m_ui.scaleMediumButton, m_ui.scaleLargeButton})
        button->setVisible(normalVoice);

    const PreferencesRegistry::KeyboardScalingType scale = getScalingWaveAssign();
    m_ui.scaleSmallButton->setChecked(scale == PreferencesRegistry::Small ||
                                      (scale != PreferencesRegistry::Medium && scale != PreferencesRegistry::Large));
    m_ui.scaleMediumButton->setChecked(scale == PreferencesRegistry::Medium);
    m_ui.scaleLargeButton->setChecked(scale == PreferencesRegistry::Large);

    const ScaleLayout layout = scaleLayout(scale, normalVoice);
    m_ui.buttonAreaRight_horizontalLayout->setContentsMargins(0, 0, layout.rightButtonsRightMargin, 0);
    fixWidth(m_ui.scrollArea, layout.scrollWidth);
    fixHeight(m_ui.scrollArea, layout.scrollHeight);
    fixHeight(m_ui.horizontalAxis, layout.keyboardHeight);
    fixHeight(m_ui.keyboard, layout.keyboardHeight);
    fixWidth(m_ui.keyboard, layout.keyboardWidth);
    fixWidth(m_ui.waveLocation, layout.gridWidth);
    fixHeight(m_ui.verticalAxis, layout.axisHeight);
    m_ui.verticalAxisLayout->setContentsMargins(0, layout.axisTopMargin, 4, 0);
    // The body no wider than its velocity scale and grid: wider, its scale
    // buttons (at its right end) would lie under the next column of the
    // editor's section, out of the mouse's reach.
    fixWidth(m_ui.WaveLocationPanel_Layout,
             std::min(layout.bodyWidth, m_ui.verticalAxis->minimumWidth() + layout.scrollWidth));
    fixHeight(m_ui.WaveLocationPanel_Layout, layout.axisHeight);
    if (m_host)
        m_host->setMinimumHeightElementPageScrollAreaLayout(layout.pageMinimumHeight);

    m_ui.verticalLayout_5->setContentsMargins(3, 0, 2, 0);
    fixHeight(m_ui.waveLocation, 160);
    show();
    m_ui.waveLocation->setFocus();
}

PreferencesRegistry::KeyboardScalingType WaveLocationPanel::getScalingWaveAssign()
{
    m_scale = PreferencesRegistry::getNormalVoiceKeyboardScaling();
    return m_scale;
}

void WaveLocationPanel::setScalingWaveAssign(const PreferencesRegistry::KeyboardScalingType &scaling)
{
    if (scaling == m_scale)
        return;
    PreferencesRegistry::setNormalVoiceKeyboardScaling(scaling);
    m_scale = scaling;
}

void WaveLocationPanel::chooseScale(PreferencesRegistry::KeyboardScalingType scale)
{
    clearSkipViewCurrentItem();
    setScalingWaveAssign(scale);
    setContentsType(Agent::getContentsType());
}

void WaveLocationPanel::on_scaleSmallButton_clicked() { chooseScale(PreferencesRegistry::Small); }
void WaveLocationPanel::on_scaleMediumButton_clicked() { chooseScale(PreferencesRegistry::Medium); }
void WaveLocationPanel::on_scaleLargeButton_clicked() { chooseScale(PreferencesRegistry::Large); }

// ---- Blocks ----

void WaveLocationPanel::connectParameters(int element)
{
    m_element = element;
    m_ui.waveLocation->clearSelectedIndex();
    if (!m_maskModified)
        m_modified = false;
    updateBlockLocation();
    viewCurrentItem();
}

void WaveLocationPanel::updateBlockLocation()
{
    WaveBlockLocation &grid = *m_ui.waveLocation;
    grid.deleteAllBlock();
    int lastCreated = -1;
    const int banks = bankCount();
    for (int bank = 0; bank < banks; ++bank) {
        Application::IParameterFacade *velocityLow = bankParameter(bank, VelocityLow);
        Application::IParameterFacade *velocityHigh = bankParameter(bank, VelocityHigh);
        Application::IParameterFacade *noteLow = bankParameter(bank, NoteLow);
        Application::IParameterFacade *noteHigh = bankParameter(bank, NoteHigh);
        if (!velocityLow || !velocityHigh || !noteLow || !noteHigh)
            continue;
        const BlockCell start(noteLow->value(), kVelocityBase - velocityHigh->value());
        const BlockCell last(noteHigh->value(), kVelocityBase - velocityLow->value());
        if (grid.createBlock(BlockCells(start, last)) < 0)
            continue;
        lastCreated = bank;
        if (Block *block = grid.block(bank))
            onHoverChanged(*block);
    }
    if (lastCreated >= 0)
        grid.setSelectedIndex(lastCreated);
    else
        grid.clearSelectedIndex();
}

void WaveLocationPanel::clearBlockLocation() { m_ui.waveLocation->deleteAllBlock(); }

int WaveLocationPanel::currentWaveIndex() const { return m_ui.waveLocation->selectedIndex(); }

void WaveLocationPanel::setCurrentWaveIndex(int index) { m_ui.waveLocation->setSelectedIndex(index); }

WaveBlockLocation *WaveLocationPanel::waveLocation() const { return m_ui.waveLocation; }

Keyboard *WaveLocationPanel::keyboard() const { return m_ui.keyboard; }

void WaveLocationPanel::setRange(int index)
{
    const Block *block = m_ui.waveLocation->block(index);
    if (!block)
        return;
    const int lastRow = block->lastRow();
    const int startRow = block->startRow();
    const int startCol = block->startCol();
    const int lastCol = block->lastCol();
    if (Application::IParameterFacade *parameter = bankParameter(index, VelocityLow))
        parameter->setValue(kVelocityBase - lastRow);
    if (Application::IParameterFacade *parameter = bankParameter(index, VelocityHigh))
        parameter->setValue(kVelocityBase - startRow);
    if (!isNormalVoice())
        return;
    if (Application::IParameterFacade *parameter = bankParameter(index, NoteLow))
        parameter->setValue(startCol);
    if (Application::IParameterFacade *parameter = bankParameter(index, NoteHigh))
        parameter->setValue(lastCol);
}

void WaveLocationPanel::onBlockChanged(int index)
{
    if (Block *block = m_ui.waveLocation->block(index))
        onHoverChanged(*block);
}

void WaveLocationPanel::onBlockSizeChanged(int index)
{
    setRange(index);
    setModified(true);
    viewCurrentItem();
}

void WaveLocationPanel::onCurrentBlockChanged(int) { emit changeCurrentBlock(); }

// ---- Modified state ----

void WaveLocationPanel::resetModified()
{
    if (!m_maskModified)
        m_modified = false;
}

void WaveLocationPanel::setModified(bool modified)
{
    if (!m_maskModified) {
        m_modified = modified;
        if (modified && m_watch)
            m_watch();
    }
}

// ---- Tool tips ----

void WaveLocationPanel::onHoverChanged(Block &block)
{
    QString text;
    bool noteLine = false;
    if ((m_contentsType == Agent::DrumVoice || m_contentsType == Agent::PresetDrumVoice) && m_host) {
        const int note = m_host->drumVoiceNoteName();
        text = tr("Note: %1(%2)").arg(noteName(note)).arg(note);
        noteLine = true;
    } else if (isNormalVoice()) {
        viewCurrentHoverItem();
        const int start = block.startCol();
        const int last = block.lastCol();
        if (noteName(start) == noteName(last))
            text = tr("Note: %1(%2)").arg(noteName(start)).arg(start);
        else
            text = tr("Note: %1(%2) - %3(%4)").arg(noteName(start)).arg(start).arg(noteName(last)).arg(last);
        noteLine = true;
    }
    if (noteLine)
        text += QLatin1Char('\n');
    const int rows = block.minimumRow() + block.maximumRow();
    text += tr("Velocity: ") + QString::number(rows - block.lastRow()) + QStringLiteral(" - ") +
            QString::number(rows - block.startRow());
    if (block.toolTip() != text)
        block.setToolTip(text);
}

void WaveLocationPanel::onHoveringChanged(Keyboard::NoteName note)
{
    const QString text = noteName(note);
    if (m_ui.keyboard->toolTip() != text)
        m_ui.keyboard->setToolTip(text);
}

// ---- Scrolling ----

void WaveLocationPanel::viewCurrentItem()
{
    if (m_skipView) {
        m_skipView = false;
        return;
    }
    if (!m_host || m_host->hostScreen().getProcessType() == kDeleteWave)
        return;
    if (getScalingWaveAssign() == PreferencesRegistry::Small)
        return;
    WaveBlockLocation &grid = *m_ui.waveLocation;
    const Block *selected = grid.block(grid.selectedIndex());
    QScrollBar *bar = m_ui.scrollArea->horizontalScrollBar();
    if (!selected || !bar || !bar->isVisible())
        return;
    CalcBlockLocation calc;
    calc = grid;
    const QRect r = cellsRect(calc, *selected);
    const QPoint topLeft = grid.mapTo(m_ui.scrollAreaWidgetContents, r.topLeft());
    const QPoint topRight = grid.mapTo(m_ui.scrollAreaWidgetContents, r.topRight());
    m_ui.scrollArea->setWidgetResizable(true);
    m_ui.scrollArea->ensureVisible(topLeft.x(), topLeft.y(), 3, 3);
    if (bar->pageStep() >= r.width())
        m_ui.scrollArea->ensureVisible(topRight.x(), topRight.y(), 3, 3);
}

void WaveLocationPanel::viewCurrentHoverItem()
{
    static QPoint oldPos;
    static bool oldPosTaken = false;
    static QRect oldHoverRect;

    if (!m_host || m_host->hostScreen().getProcessType() == kDeleteWave)
        return;
    if (getScalingWaveAssign() == PreferencesRegistry::Small)
        return;
    WaveBlockLocation &grid = *m_ui.waveLocation;
    const Block *selected = grid.block(grid.selectedIndex());
    const Block *hover = selected ? selected->hoverBlock() : nullptr;
    QScrollBar *bar = m_ui.scrollArea->horizontalScrollBar();
    if (!hover || !bar || !bar->isVisible())
        return;

    const int viewTop = m_ui.scrollArea->geometry().top();
    const QRect view(QPoint(bar->value(), viewTop),
                     QPoint(bar->value() + bar->pageStep() - 1, viewTop + m_ui.scrollArea->geometry().bottom() - 1));
    CalcBlockLocation calc;
    calc = grid;
    const QRect h = cellsRect(calc, *hover);
    const QRect s = cellsRect(calc, *selected);
    const bool sameLeft = h.left() == s.left();
    const bool sameRight = h.right() == s.right();
    if (sameLeft && sameRight)
        return;

    const QPoint cursor = QCursor::pos();
    if (!oldPosTaken) {
        oldPos = cursor;
        oldPosTaken = true;
    }
    const int top = h.top();
    int target = 0;
    if (sameLeft) {
        target = std::max(h.right(), h.left());
    } else if (sameRight) {
        target = std::min(h.left(), h.right());
    } else {
        if (!oldHoverRect.isValid())
            oldHoverRect = h;
        const int anchor = oldHoverRect.left();
        const QRect inside = view.intersected(h);
        if (cursor.x() < oldPos.x()) {
            if (view.contains(h.left(), top))
                target = h.left();
            else if (view.contains(h.right(), top))
                target = h.right();
            else
                target = inside.left() + h.left() - anchor;
        } else {
            if (view.contains(h.right(), top))
                target = h.right();
            else if (view.contains(h.left(), top))
                target = h.left();
            else
                target = inside.right() + h.left() - anchor;
        }
        oldHoverRect = h;
        oldPos = cursor;
    }
    if (view.contains(target, top))
        return;
    m_ui.scrollArea->setWidgetResizable(true);
    m_ui.scrollArea->ensureVisible(target, top, 3, 3);
    setSkipViewCurrentItem();
}

// ---- Messages ----

void WaveLocationPanel::showMessage(const QString &title, const QString &text, const QString &reason)
{
    if (m_host)
        m_host->hostScreen().openMessageDialog(title, text, reason, QMessageBox::Ok, QMessageBox::Ok,
                                               QMessageBox::NoIcon);
}

// ---- Adding, assigning and deleting waves ----

const std::vector<WaveLocationPanel::ProgressedChange> &WaveLocationPanel::progressedChanges()
{
    static const std::vector<ProgressedChange> changes = {
        {kAddWave, QT_TR_NOOP("Importing..."), QT_TR_NOOP("Import Wave")},
        {kChangeWave, QT_TR_NOOP("Changing..."), QT_TR_NOOP("Assign Wave")},
        {kDeleteWave, QT_TR_NOOP("Deleting..."), QT_TR_NOOP("Delete Wave")},
    };
    return changes;
}

void WaveLocationPanel::openProgress(ProcessType type)
{
    if (!m_host)
        return;
    for (const ProgressedChange &change : progressedChanges())
        if (change.type == type) {
            Screen &screen = m_host->hostScreen();
            screen.openProgressDialog(tr(change.label), _minimumDurationTime_);
            screen.setMarqueeStyleProgressDialog();
            return;
        }
}

void WaveLocationPanel::closeProgress()
{
    if (m_host)
        m_host->hostScreen().closeProgressDialog();
}

bool WaveLocationPanel::runUnderProgress(ProcessType, const std::function<bool()> &command) { return command(); }

WaveSelection *WaveLocationPanel::makeWaveSelection(const QString &instrumentID, PackHost *host)
{
    return new WaveSelection(instrumentID, WaveSelection::Select, host);
}

bool WaveLocationPanel::chooseWave(const QString &fileDialogTitle, bool &fromDatabase, QString &path,
                                   std::string &key)
{
    if (isPresetBasedVoice()) {
        if (m_host->usingElementOfPresetOrExpansionVoice(m_element))
            return false;
        PackHost *host = m_host->packHost();
        const QString instrumentID = host ? host->getInstrumentIDBeforeLoadVoice() : QString();
        std::unique_ptr<WaveSelection> dialog(makeWaveSelection(instrumentID, host));
        dialog->update();
        if (dialog->execChoice() != QDialog::Accepted)
            return false;
        if (!Application::Facade::exists())
            return false;
        const Application::DataModelWave &waves = *Application::Facade::instance().data.model.wave;
        const int row = dialog->selector().getCurrentIndex();
        if (row < 0 || static_cast<std::uint64_t>(row) >= waves.size())
            return false;
        key = waves.query(static_cast<std::uint64_t>(row)).key;
        fromDatabase = true;
        return true;
    }
    UserAnswers::FileQuestion question;
    question.caption = fileDialogTitle;
    question.folder = PreferencesRegistry::getImportWavePath();
    question.filter = Agent::getImportWaveExtensionFilter();
    const QStringList files = UserAnswers::askFiles(this, question);
    if (files.isEmpty() || files.first().isEmpty())
        return false;
    path = files.first();
    PreferencesRegistry::setImportWavePath(QFileInfo(path).absolutePath());
    fromDatabase = false;
    return true;
}

void WaveLocationPanel::on_addButton_clicked()
{
    if (!m_host)
        return;
    Screen::BeginProcess guard(m_host->hostScreen(), kIdle, kAddWave);

    WaveBlockLocation &grid = *m_ui.waveLocation;
    const int probe = grid.createBlock(BlockCell(0, kFirstRow));
    if (probe < 0) {
        showMessage(tr("Import Wave"), tr("No more waves can be added."));
        return;
    }
    grid.deleteBlock(probe);

    bool fromDatabase = false;
    QString path;
    std::string key;
    if (!chooseWave(tr("Import Wave"), fromDatabase, path, key))
        return;
    if (addWave(path, key, fromDatabase)) {
        updateBlockLocation();
        viewCurrentItem();
    }
}

bool WaveLocationPanel::addWave(From::File, const QString &path) { return addWave(path, std::string(), false); }

bool WaveLocationPanel::addWave(From::Database, const std::string &key) { return addWave(QString(), key, true); }

namespace {

// Why a wave file was not taken: the disk's refusal, else what the file's
// bytes are refused for, as the console's wave commands word it.
QString fileRefusal(const QString &path, const RefusedWrite &disk)
{
    if (disk.failed())
        return disk.reason();
    const QString before = FileVerdict::waveRefusal(path);
    if (!before.isEmpty())
        return RefusedWrite::sentence(before);
    return RefusedWrite::sentence(QString::fromStdString(Application::DataModelWave::refusal(path)));
}

} // namespace

bool WaveLocationPanel::addWave(const QString &path, const std::string &key, bool fromDatabase)
{
    using AddBank = Application::DataModelVoice::Command::AddBank;
    // A file is what its bytes are: one no wave reader takes is refused
    // before the voice is touched, with what it is.
    if (!fromDatabase && !FileVerdict::waveRefusal(path).isEmpty()) {
        const RefusedWrite none;
        showMessage(tr("Import Wave"), tr("An error occurred and wave data could not be imported."),
                    fileRefusal(path, none));
        return false;
    }
    openProgress(kAddWave);
    bool succeeded = false;
    const RefusedWrite disk;
    if (Application::DataModelVoice *voice = model()) {
        const unsigned long element = static_cast<unsigned long>(m_element);
        succeeded = runUnderProgress(kAddWave, [&] {
            auto &command = voice->command<AddBank>();
            CommandLauncher::make2(command);
            command(fromDatabase ? AddBank::ArgumentType(AddBank::ArgumentType::From::Database(), element, key)
                                 : AddBank::ArgumentType(AddBank::ArgumentType::From::File(), element, path));
            return AddBank::succeeded(command.result());
        });
    }
    if (!succeeded) {
        closeProgress();
        showMessage(tr("Import Wave"), tr("An error occurred and wave data could not be imported."),
                    fromDatabase ? disk.reason() : fileRefusal(path, disk));
    } else {
        WaveBlockLocation &grid = *m_ui.waveLocation;
        const int index = grid.createBlock(BlockCell(grid.minimumCol(), grid.minimumRow()));
        grid.setSelectedIndex(index);
        if (Block *block = grid.block(index))
            onHoverChanged(*block);
        const int banks = bankCount();
        if (banks > 0)
            setRange(banks - 1);
        setModified(true);
        emit changeBankNum();
    }
    closeProgress();
    return succeeded;
}

void WaveLocationPanel::onBlockMouseDoubleClicked(int index)
{
    if (!m_host)
        return;
    Screen::BeginProcess guard(m_host->hostScreen(), kIdle, kChangeWave);
    bool fromDatabase = false;
    QString path;
    std::string key;
    if (!chooseWave(tr("Changing Wave"), fromDatabase, path, key))
        return;
    assignWave(index, path, key, fromDatabase);
}

bool WaveLocationPanel::assignWave(int bank, const QString &path, const std::string &key, bool fromDatabase)
{
    using AssignWave = Application::DataModelVoice::Command::AssignWave;
    if (!fromDatabase && !FileVerdict::waveRefusal(path).isEmpty()) {
        const RefusedWrite none;
        showMessage(tr("Assign Wave"), tr("An error occurred and wave data could not be changed."),
                    fileRefusal(path, none));
        return false;
    }
    openProgress(kChangeWave);
    bool succeeded = false;
    const RefusedWrite disk;
    Application::DataModelVoice *voice = model();
    if (voice && bank >= 0) {
        const unsigned long element = static_cast<unsigned long>(m_element);
        const unsigned long index = static_cast<unsigned long>(bank);
        succeeded = runUnderProgress(kChangeWave, [&] {
            auto &command = voice->command<AssignWave>();
            CommandLauncher::make2(command);
            command(fromDatabase
                        ? AssignWave::ArgumentType(AssignWave::ArgumentType::From::Database(), element, index, key)
                        : AssignWave::ArgumentType(AssignWave::ArgumentType::From::File(), element, index, path));
            return AssignWave::succeeded(command.result());
        });
    }
    closeProgress();
    if (!succeeded) {
        showMessage(tr("Assign Wave"), tr("An error occurred and wave data could not be changed."),
                    fromDatabase ? disk.reason() : fileRefusal(path, disk));
    } else {
        m_ui.waveLocation->setSelectedIndex(bank);
        setModified(true);
    }
    return succeeded;
}

void WaveLocationPanel::on_deleteButton_clicked() { deleteSelectedWaves(); }

void WaveLocationPanel::deleteWaveOnWaveLocation(QKeyEvent *) { deleteSelectedWaves(); }

void WaveLocationPanel::deleteSelectedWaves()
{
    if (!m_host || m_ui.waveLocation->selectedCount() == 0)
        return;
    Screen::BeginProcess guard(m_host->hostScreen(), kIdle, kDeleteWave);
    if (!removeWave(m_element))
        return;
    updateBlockLocation();
    viewCurrentItem();
}

bool WaveLocationPanel::removeWave(int element)
{
    using RemoveBank = Application::DataModelVoice::Command::RemoveBank;
    Screen &screen = m_host->hostScreen();
    if (screen.openDeleteMessage(tr("Delete Wave"), tr("Delete the selected data?"), QString()) ==
        QMessageBox::Cancel)
        return false;
    openProgress(kDeleteWave);

    // Every removal rebuilds the blocks (and clears the selection), so the
    // selected blocks are found again by their cells.
    WaveBlockLocation &grid = *m_ui.waveLocation;
    QList<BlockCells> pending;
    for (const Block *block : grid.blockVector())
        if (block && block->isSelected())
            pending << BlockCells(block->startCell(), block->lastCell());

    Application::DataModelVoice *voice = model();
    bool found = true;
    while (voice && !pending.isEmpty() && found) {
        found = false;
        const QVector<Block *> blocks = grid.blockVector();
        for (int index = 0; index < blocks.size() && !found; ++index) {
            const BlockCells cells(blocks.at(index)->startCell(), blocks.at(index)->lastCell());
            const int at = pending.indexOf(cells);
            if (at < 0)
                continue;
            found = true;
            pending.removeAt(at);
            const bool removed = runUnderProgress(kDeleteWave, [&] {
                auto &command = voice->command<RemoveBank>();
                CommandLauncher::make2(command);
                command(RemoveBank::ArgumentType{static_cast<unsigned long>(element),
                                                 static_cast<unsigned long>(index)});
                return RemoveBank::succeeded(command.result());
            });
            if (!removed) {
                // What was removed before stays removed: the rest is not tried.
                closeProgress();
                showMessage(tr("Delete Wave"), tr("An error occurred and wave data could not be deleted."));
                pending.clear();
            }
        }
    }
    setModified(true);
    emit changeBankNum();
    closeProgress();
    return true;
}

// ---- Drops ----

void WaveLocationPanel::onQueryDragEnterEvent(QDragEnterEvent *event)
{
    if (!event)
        return;
    const QMimeData *data = event->mimeData();
    if (data && data->hasFormat(Agent::mimeTypeUrls()) && data->urls().size() == 1)
        event->acceptProposedAction();
    else
        event->ignore();
}

void WaveLocationPanel::onDroppedUrl(const QUrlList &urls)
{
    if (urls.isEmpty())
        return;
    if (addWave(From::File(), url2LocalFile(urls.first()))) {
        updateBlockLocation();
        viewCurrentItem();
    }
}

// ---- Auditioning ----

void WaveLocationPanel::sendMidi(const std::vector<unsigned char> &bytes)
{
    Application::DataModelVoice *voice = model();
    if (!voice)
        return;
    auto &command = voice->command<Application::DataModelVoice::Command::Midi>();
    CommandLauncher::make2(command);
    command(Application::DataModelVoice::Command::Midi::ArgumentType{bytes});
}

void WaveLocationPanel::on_keyboard_pressingChanged(Keyboard::NoteName note, int velocity)
{
    const int pressed = static_cast<int>(note);
    if (pressed != NoNote) {
        if (pressed >= 0 && pressed < kColumns) {
            sendMidi({0x90, static_cast<unsigned char>(pressed), static_cast<unsigned char>(velocity & 0x7F)});
            m_soundingNote = pressed;
        }
    } else {
        // A release ends only the note this panel started.
        if (m_soundingNote >= 0 && m_soundingNote < kColumns)
            sendMidi({0x80, static_cast<unsigned char>(m_soundingNote), 0x40});
        m_soundingNote = NoNote;
    }
    m_ui.keyboard->clearSelectedNote();
    m_ui.keyboard->clearHoverNote();
}
