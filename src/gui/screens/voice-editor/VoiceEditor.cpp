#include "VoiceEditor.h"

#include "ColumnHeight.h"
#include "TextWidth.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/PackHost.h"
#include "gui/screens/framework/ReadingOrder.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "GraphBehavior.h"
#include "IModifiable.h"
#include "gui/screens/choosers/VoiceSelection.h"

#include "application/facade/Facade.h"

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>

namespace {

using Voice = Application::DataModelVoice;

Voice *voiceModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.voice.get() : nullptr;
}

// Names of notes 0..127 and the empty text for 128.
const QStringList &noteNameList()
{
    static const QStringList names = [] {
        QStringList list;
        for (int note = 0; note < 128; ++note)
            list << Agent::noteString(note);
        list << QString();
        return list;
    }();
    return names;
}

const char *const styleSheetMute = ":/UI/PushButton/Mute.qss";

// The form names each widget's style sheet file in its "styleSheetFile"
// property; the sheets are loaded from the resources here.
void applyStyleSheetFiles(QWidget &root)
{
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : widgets) {
        const QVariant file = widget->property("styleSheetFile");
        if (file.isValid())
            widget->setStyleSheet(QString(loadStyleSheetFile(file.toString())));
    }
}

QString generalText(const char *text) { return QCoreApplication::translate("QObject", text); }

} // namespace

const QString &VoiceEditor::noteName(int note)
{
    const QStringList &names = noteNameList();
    return names.at(note >= 0 && note < 128 ? note : 128);
}

bool VoiceEditor::s_soundSourceNoteDone = false;
bool VoiceEditor::s_pitchUpNoteDone = false;
bool VoiceEditor::s_extendedDrumKeyWarned = false;

void VoiceEditor::resetOneTimeNotes()
{
    s_soundSourceNoteDone = false;
    s_pitchUpNoteDone = false;
    s_extendedDrumKeyWarned = false;
}

VoiceEditor::VoiceEditor(QWidget *parent) : Screen(parent)
{
    ui.setupUi(this);
    applyStyleSheetFiles(*this);
    buildPanelSets();
    setAnimationType(SlideFromRight);

    ui.packName->setText(QString());
    ui.voiceName->setText(QString());
    if (QLocale::system().name() == QLatin1String("ja_JP"))
        ui.closeButton->setStyleSheet(QString(loadStyleSheetFile(QStringLiteral(":/UI/PushButton/ja_Back.qss"))));
    connect(ui.closeButton, &QPushButton::clicked, this, &VoiceEditor::onCloseButtonClicked);

    setUpNavigation();
    setUpDrumKeyboard();
    // The drum keys show the keyboard focus with the blue frame the lists
    // have. The pages' scroll frames are no stop: the keyboard goes to
    // what they hold, and they scroll to show it.
    ui.scrollArea->setStyleSheet(ui.scrollArea->styleSheet() +
                                 QStringLiteral("\nQScrollArea:focus { border: 1px solid rgb(48, 112, 200); }"));
    for (QScrollArea *page : {ui.elementPage_ScrollArea, ui.voiceCommonPage_ScrollArea})
        page->setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != m_startStop && isAncestorOf(now))
            m_startStop.clear();
    });
    m_elementColumn = new ColumnHeight(*ui.elementPage_ScrollAreaLayout, ui.elementPage_ScrollAreaLayout->minimumHeight());
    m_commonColumn = new ColumnHeight(*ui.voiceCommonPage_ScrollAreaLayout,
                                      ui.voiceCommonPage_ScrollAreaLayout->minimumHeight());
    waveMapSetUp();
    setUpSections();
    setUpPanels();
    watchChanges();
    setUpMenus();
    // The element column, like the common one, is at least 750 wide and
    // takes what width the window leaves it; both are their form's height,
    // or higher where their open sections ask for more.
    ui.elementPage_ScrollAreaLayout->setMinimumWidth(kColumnWidth);
    for (QWidget *column : {ui.elementPage_ScrollAreaLayout, ui.voiceCommonPage_ScrollAreaLayout})
        column->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The wave's panels beside the wave map are 167 wide, or as wide as
    // their names and values ask where the font in use makes that more.
    new WidthForTexts(*ui.waveAssign_Wave_Area, ui.waveAssign_Wave_Area->maximumWidth(), WidthForTexts::Limit::Exactly);
    // Portamento Detail's four columns of long names hold them whole only
    // in a wide window; in a narrower one the Time Type list stands under
    // the Type list, in the column's free rows, and three columns share
    // the width.
    new GridFold(*ui.portamento_Contents, *ui.gridLayout_PortamentoContents, *ui.portamento_PortamentoTimeType, {0, 2},
                 {1, 0}, 2);

    if (Voice *voice = voiceModel()) {
        connect(voice, &Voice::reset, this, &VoiceEditor::connectParameters);
        connect(voice, &Voice::resetElement, this, &VoiceEditor::onResetElement);
    }
    connect(this, &Screen::transitCloseToOpen, this, &VoiceEditor::transitCloseToOpen);
    ui.compareButton->hide();
    setInitizlized(true);
}

VoiceEditor::~VoiceEditor() = default;

void VoiceEditor::setUpNavigation()
{
    GlobalNavigationItem *const elements[] = {ui.element1Button, ui.element2Button, ui.element3Button,
                                              ui.element4Button, ui.element5Button, ui.element6Button,
                                              ui.element7Button, ui.element8Button};
    m_normalVoiceTabs.initialize(*ui.page_Stack);
    m_normalVoiceTabs.addTab(*ui.normalVoice_Common->button(), *ui.voiceCommonPage);
    for (GlobalNavigationItem *item : elements)
        m_normalVoiceTabs.addTab(*item->button(), *ui.elementPage);
    m_normalVoiceTabs.setInitialTab(*ui.element1Button->button());
    m_normalVoiceTabs.selectInitialTab();
    connect(&m_normalVoiceTabs, &TabComposition::clicked, this, &VoiceEditor::onGlobalNavigationClicked);

    ui.normalVoice_Common->setText(tr("Common"));
    ui.drumVoice_Common->setText(tr("Common"));
    for (int n = 0; n < 8; ++n)
        elements[n]->setText(tr("Element %1").arg(n + 1));
    for (GlobalNavigationItem *item : {ui.normalVoice_Common, ui.drumVoice_Common}) {
        item->setVisibleRightButton(false);
        item->setVisibleRightIcon(false);
    }
    for (GlobalNavigationItem *item : elements) {
        item->setVisibleRightButton(false);
        item->setVisibleRightIcon(false);
    }

    const QString mute = loadStyleSheetFile(QString::fromLatin1(styleSheetMute));
    for (PushButtonPanel *button :
         {ui.element1RightButton, ui.element2RightButton, ui.element3RightButton, ui.element4RightButton,
          ui.element5RightButton, ui.element6RightButton, ui.element7RightButton, ui.element8RightButton})
        button->setStyleSheet(mute);
    // The left buttons of the rows carry nothing.
    for (PushButtonPanel *button :
         {ui.element1LeftButton, ui.element2LeftButton, ui.element3LeftButton, ui.element4LeftButton,
          ui.element5LeftButton, ui.element6LeftButton, ui.element7LeftButton, ui.element8LeftButton})
        button->hide();

    ui.drumKeyDummyButton->hide();
    m_drumVoiceTabs.initialize(*ui.page_Stack);
    m_drumVoiceTabs.addTab(*ui.drumVoice_Common->button(), *ui.voiceCommonPage);
    m_drumVoiceTabs.addTab(*ui.drumKeyDummyButton, *ui.elementPage);
    m_drumVoiceTabs.setInitialTab(*ui.drumKeyDummyButton);
    m_drumVoiceTabs.selectInitialTab();
}

void VoiceEditor::setUpSections()
{
    const std::pair<AccordionMenuButton *, QWidget *> sections[] = {
        {ui.common_AccordionMenu, ui.common_Contents},
        {ui.portamento_AccordionMenu, ui.portamento_Contents},
        {ui.controller_AccordionMenu, ui.controller_Contents},
        {ui.sound_AccordionMenu, ui.sound_Contents},
        {ui.effect_AccordionMenu, ui.effect_Contents},
        {ui.eq_AccordionMenu, ui.eq_Contents},
        {ui.waveAssign_AccordionMenu, ui.waveAssign_Contents},
        {ui.general_AccordionMenu, ui.general_Contents},
        {ui.amplitude_AccordionMenu, ui.amplitude_Contents},
        {ui.pitch_AccordionMenu, ui.pitch_Contents},
        {ui.filter_AccordionMenu, ui.filter_Contents},
        {ui.lfo_AccordionMenu, ui.lfo_Contents},
    };
    for (const auto &section : sections)
        section.first->setContents(*section.second);
    // A section or graph of the form's fixed height keeps it, or grows to
    // what its panels ask for where their fonts need more.
    for (QWidget *fixed : {ui.general_Contents, ui.amplitude_Contents, ui.pitch_Contents, ui.filter_Contents,
                           ui.lfo_Contents, static_cast<QWidget *>(ui.common_TouchSense)}) {
        fixed->setMaximumHeight(QWIDGETSIZE_MAX);
        fixed->setSizePolicy(fixed->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    for (AccordionMenuButton *collapsed :
         {ui.portamento_AccordionMenu, ui.controller_AccordionMenu, ui.sound_AccordionMenu, ui.effect_AccordionMenu,
          ui.eq_AccordionMenu, ui.amplitude_AccordionMenu, ui.pitch_AccordionMenu, ui.filter_AccordionMenu,
          ui.lfo_AccordionMenu})
        collapsed->setChecked(false);
}

void VoiceEditor::underProgress(bool marquee, const std::function<void()> &run)
{
    if (marquee) {
        openProgressDialog(ScreenParts::pleaseWaitString(), ScreenParts::_minimum_duration_time_progress_dialog_);
        setMarqueeStyleProgressDialog();
    } else {
        openProgressDialog(ScreenParts::pleaseWaitString(), QString(), 0, 0,
                           ScreenParts::_minimum_duration_time_progress_dialog_);
        setMinimumProgressDialog(0);
        setValueProgressDialog(0);
    }
    run();
    closeProgressDialog();
}

bool VoiceEditor::usingElementOfPresetOrExpansionVoice(int element) const
{
    const Voice *voice = voiceModel();
    return voice && element >= 0 && voice->isElementPreset(Voice::IndexType(element));
}

int VoiceEditor::drumVoiceNoteName() const
{
    const int type = Agent::getContentsType();
    return type == Agent::DrumVoice || type == Agent::PresetDrumVoice ? int(ui.drumKey->selectedNote()) : NoElement;
}

void VoiceEditor::setMinimumHeightElementPageScrollAreaLayout(int height)
{
    m_elementColumn->setLeast(height);
}

int VoiceEditor::elementIndex() const
{
    switch (Agent::getContentsType()) {
    case Agent::NormalVoice:
    case Agent::PresetNormalVoice:
        return m_currentElement;
    case Agent::DrumVoice:
    case Agent::PresetDrumVoice:
        return elementIndexFrom(ui.drumKey->selectedNote());
    default:
        return NoElement;
    }
}

// ---- Opening --------------------------------------------------------------

void VoiceEditor::doOpenPreprocess()
{
    m_itemGoneWhileOpening = false;
    if (Voice *voice = voiceModel())
        connect(voice, &Voice::itemGone, this, &VoiceEditor::onVoiceItemGone, Qt::UniqueConnection);
    const int type = Agent::getContentsType();
    const bool normal = type == Agent::NormalVoice || type == Agent::PresetNormalVoice;
    ui.packName->setText(Agent::getCurrentSelectedPackName());
    ui.voiceName->setText(Agent::getCurrentSelectedContentsName());
    ui.voiceTypeIcon->setPixmap(QPixmap(normal ? QStringLiteral(":/UI/Frame/VoiceType_Normal.png")
                                               : QStringLiteral(":/UI/Frame/VoiceType_Drum.png")));
    ui.globalNavigation_Stack->setCurrentWidget(normal ? static_cast<QWidget *>(ui.globalNavigation_NormalVoice)
                                                       : static_cast<QWidget *>(ui.globalNavigation_DrumVoice));
    waveMapSetContentsType(type);
    ui.waveAssign_WaveLocation_Area->setFixedWidth(normal ? 533 : 167);
    if (normal) {
        waveMapConnect(0);
        waveMapLayOut();
        updateUIVisibility(true, true);
        m_soundingDrumKey = NoDrumKey;
        m_normalVoiceTabs.selectInitialTab();
        return;
    }
    ui.drumKey->setSelectedNote(Keyboard::NOTE_NAME_G_5);
    waveMapConnect(Keyboard::NOTE_NAME_G_5);
    waveMapLayOut();
    updateUIVisibility(false, true);
    m_soundingDrumKey = NoDrumKey;
    m_drumVoiceTabs.selectInitialTab();
    updateDrumVoiceKeyboard(type != Agent::PresetDrumVoice);
    scrollDrumKeyboardToOpeningKey();
}

void VoiceEditor::doOpenPostprocess()
{
    if (m_itemGoneWhileOpening)
        leaveForGoneItem();
}

void VoiceEditor::transitCloseToOpen()
{
    alertOnEnteringVoiceEdit();
    resetModified();
    // The keyboard starts on the first tab the voice shows: the Element 1
    // tab's button of a normal voice, the Common tab's of a drum voice
    // (whose element tabs are hidden).
    GlobalNavigationItem *first = ui.element1Button->isVisibleTo(this) ? ui.element1Button : ui.drumVoice_Common;
    first->button()->setFocus(Qt::TabFocusReason);
    m_startStop = first->button();
}

QList<QWidget *> VoiceEditor::readingStops()
{
    QList<QWidget *> order = Screen::readingStops();
    // The mute buttons read after the element tabs, not between them, so
    // that Shift+Tab from a tab goes to the element menu.
    QList<QWidget *> mutes;
    for (QWidget *mute : {ui.element1RightButton, ui.element2RightButton, ui.element3RightButton,
                          ui.element4RightButton, ui.element5RightButton, ui.element6RightButton,
                          ui.element7RightButton, ui.element8RightButton})
        if (order.removeOne(mute))
            mutes << mute;
    int last = -1;
    for (int i = 0; i < order.size(); ++i)
        if (ui.elementArea->isAncestorOf(order[i]))
            last = i;
    for (int i = 0; i < mutes.size(); ++i)
        order.insert(last + 1 + i, mutes[i]);
    return order;
}

bool VoiceEditor::focusNextPrevChild(bool next)
{
    if (next && m_startStop && QApplication::focusWidget() == m_startStop) {
        const QList<QWidget *> order = readingStops();
        if (!order.isEmpty() && order.front() != m_startStop) {
            m_startStop.clear();
            ReadingOrder::focusStop(*order.front(), Qt::TabFocusReason);
            return true;
        }
    }
    return Screen::focusNextPrevChild(next);
}

void VoiceEditor::alertOnEnteringVoiceEdit()
{
    alertSoundSourceSpecification();
    alertPitchUpLimitSoftSynth();
}

void VoiceEditor::alertSoundSourceSpecification()
{
    const Voice *voice = voiceModel();
    if (s_soundSourceNoteDone || !voice || voice->softSynthTarget() != SoftSynth::SOFT_SYNTH)
        return;
    const PackHost *host = packHost();
    if (!host ||
        host->modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI(1)).isEmpty())
        return;
    s_soundSourceNoteDone = true;
    openMessageDialogOk(ScreenParts::soundSourceSpecificationWithoutReproduce());
}

void VoiceEditor::alertPitchUpLimitSoftSynth()
{
    const Voice *voice = voiceModel();
    if (s_pitchUpNoteDone || !voice || voice->softSynthTarget() != SoftSynth::SOFT_SYNTH)
        return;
    s_pitchUpNoteDone = true;
    openMessageDialogOk(ScreenParts::pitchUpLimitedUpTo2OctaveWhenEdit());
}

void VoiceEditor::openMessageDialogOk(const QString &text)
{
    openMessageDialog(generalText("Voice Editor"), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

// ---- Navigation -----------------------------------------------------------

void VoiceEditor::onGlobalNavigationClicked(QAbstractButton &button)
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, Rebinding);
    underProgress(true, [&] {
        GlobalNavigationItem *const elements[] = {ui.element1Button, ui.element2Button, ui.element3Button,
                                                  ui.element4Button, ui.element5Button, ui.element6Button,
                                                  ui.element7Button, ui.element8Button};
        m_currentElement = NoElement;
        for (int n = 0; n < 8; ++n)
            if (elements[n]->button() == &button)
                m_currentElement = n;
        waveMapConnect(m_currentElement);
        connectParameters();
        connectElementParameters();
        connectWaveAssignParameters();
    });
    updateWaveAssignMenu();
}

void VoiceEditor::changeBankNum()
{
    const int type = Agent::getContentsType();
    if (type != Agent::DrumVoice && type != Agent::PresetDrumVoice)
        return;
    const int note = ui.drumKey->selectedNote();
    if (note != NoDrumKey)
        setKeyEmptyInfo(*ui.drumKey, note, type != Agent::PresetDrumVoice);
}

void VoiceEditor::changeCurrentBlock() { connectWaveAssignParameters(); }

void VoiceEditor::onResetElement()
{
    // The model replaced an element (a paste, a delete, a wave given or
    // taken): the voice is no longer as saved.
    voiceChanged();
    connectElementParameters();
    connectWaveAssignParameters();
    waveMapConnect(elementIndex());
    const int type = Agent::getContentsType();
    if (type == Agent::DrumVoice || type == Agent::PresetDrumVoice)
        updateDrumVoiceKeyboard(type != Agent::PresetDrumVoice);
}

void VoiceEditor::enableElementName(int element)
{
    const Voice *voice = voiceModel();
    if (!voice || element < 0)
        return;
    const QString text = voice->name(Voice::IndexType(element))->text();
    if (text.isEmpty())
        return;
    ui.breadcrumbNavigationSeparator2->show();
    ui.elementName->show();
    ui.elementName->setText(text);
}

void VoiceEditor::disableElementName()
{
    ui.breadcrumbNavigationSeparator2->hide();
    ui.elementName->hide();
    ui.elementName->clear();
}

// ---- Save and leaving -----------------------------------------------------

int VoiceEditor::endChecking()
{
    if (!isModified())
        return QMessageBox::Discard;
    return openMessageDialog(generalText("Voice Editor"), tr("Voice settings have changed. Do you wish to save them?"),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save,
                             QMessageBox::NoIcon);
}

bool VoiceEditor::endConfirmation()
{
    switch (endChecking()) {
    case QMessageBox::Cancel:
        return false;
    case QMessageBox::Save:
        return saveVoice();
    default:
        return true;
    }
}

bool VoiceEditor::saveVoice()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, SaveProcess);
    bool saved = false;
    underProgress(false, [&] {
        if (Voice *voice = voiceModel()) {
            auto &save = voice->command<Voice::Command::Save>();
            CommandLauncher::make2(save);
            save();
            saved = save.result();
        }
    });
    // A voice that could not be written stays modified: leaving asks again.
    if (!saved) {
        openMessageDialog(generalText("Voice Editor"), generalText("An error occurred and data could not be changed."),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
        return false;
    }
    resetModified();
    return true;
}

void VoiceEditor::on_saveButton_clicked() { saveVoice(); }

void VoiceEditor::onCloseButtonClicked()
{
    EndingProcess guard(*this, ProcessType::VoiceEditorIdle, ProcessType::Nothing);
    const int answer = endChecking();
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saveVoice())) {
        guard.armed = false;
        return;
    }
    closeVoice();
    Screen::close();
    clearForm();
}

void VoiceEditor::onVoiceItemGone()
{
    // Closing, or closed, the editor shows no voice any more; sliding in,
    // it leaves once it is in.
    if (isTransiting()) {
        if (!isOpen())
            m_itemGoneWhileOpening = true;
        return;
    }
    if (isOpen())
        leaveForGoneItem();
}

void VoiceEditor::leaveForGoneItem()
{
    m_itemGoneWhileOpening = false;
    // The voice is closed already and there is nowhere to save it: no
    // question, only why the editor goes.
    {
        EndingProcess guard(*this, ProcessType::VoiceEditorIdle, ProcessType::Nothing);
        Screen::close();
        clearForm();
    }
    openMessageDialogOk(
        tr("The voice's item is no longer in its pack: it was deleted or moved. The voice editor closes."));
}

void VoiceEditor::closeVoice()
{
    underProgress(false, [] {
        if (Voice *voice = voiceModel()) {
            auto &close = voice->command<Voice::Command::Close>();
            CommandLauncher::make2(close);
            close();
        }
    });
}

void VoiceEditor::clearForm()
{
    waveMapClear();
    m_currentElement = NoElement;
    m_clipboardElement = NoElement;
    m_clipboardDrumKey = NoDrumKey;
    ui.drumKey->setSelectedNote(Keyboard::NOTE_NAME_UNKNOWN);
}

// ---- Sound off and the device popup ---------------------------------------

bool VoiceEditor::runMidi(std::vector<unsigned char> bytes)
{
    Voice *voice = voiceModel();
    if (!voice)
        return false;
    auto &midi = voice->command<Voice::Command::Midi>();
    CommandLauncher::make2(midi);
    midi(Voice::Command::Midi::ArgumentType{std::move(bytes)});
    return true;
}

void VoiceEditor::on_soundOffButton_clicked()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, SoundOff);
    runMidi({0xB0, 0x78, 0x00});
}

void VoiceEditor::on_settingButton_clicked() { openDeviceSetting(); }

void VoiceEditor::openDeviceSetting()
{
    auto *popup = qobject_cast<DeviceSetting *>(searchGroupScreen(QStringLiteral("deviceSetting")));
    if (!popup)
        return;
    beginProcess(ProcessType::VoiceEditorIdle, ProcessType::DeviceSettingPopup);
    connect(popup, &DeviceSetting::closeDeviceSetting, this, &VoiceEditor::closeDeviceSetting, Qt::UniqueConnection);
    setMaskModified(true);
    const int type = Agent::getContentsType();
    const PackHost *host = packHost();
    const bool instrument = (type == Agent::PresetNormalVoice || type == Agent::PresetDrumVoice) && host &&
                            !host->isForceSoftSynth();
    popup->setVisibleAudioOutput(!instrument);
    popup->setVisibleMidiOutput(instrument);
    popup->setVisibleMidiInput(true);
    popup->open();
}

void VoiceEditor::closeDeviceSetting()
{
    EndingProcess guard(*this, ProcessType::DeviceSettingPopup, ProcessType::VoiceEditorIdle, [this] {
        if (auto *popup = qobject_cast<DeviceSetting *>(searchGroupScreen(QStringLiteral("deviceSetting"))))
            disconnect(popup, &DeviceSetting::closeDeviceSetting, this, &VoiceEditor::closeDeviceSetting);
        setMaskModified(false);
    });
}

// ---- Modified tracking ----------------------------------------------------

bool VoiceEditor::isModifiedSet(const QList<IModifiable *> &set)
{
    for (const IModifiable *object : set)
        if (isModifiedCastType(object))
            return true;
    return false;
}

void VoiceEditor::resetModifiedSet(const QList<IModifiable *> &set)
{
    for (IModifiable *object : set)
        resetModifiedCastType(object);
}

void VoiceEditor::setMaskModifiedSet(const QList<IModifiable *> &set, bool mask)
{
    for (IModifiable *object : set)
        setMaskModifiedCastType(object, mask);
}

bool VoiceEditor::isModifiedCastType(const IModifiable *object) { return object && object->isModified(); }

void VoiceEditor::resetModifiedCastType(IModifiable *object)
{
    if (object)
        object->resetModified();
}

void VoiceEditor::setMaskModifiedCastType(IModifiable *object, bool mask)
{
    if (object)
        object->setMaskModified(mask);
}

bool VoiceEditor::isModified() const
{
    return isModifiedParameters() || isModifiedElementParameters() || isModifiedWaveAssignParameters();
}

void VoiceEditor::resetModified()
{
    resetModifiedParameters();
    resetModifiedElementParameters();
    resetModifiedWaveAssignParameters();
    m_changedSinceBaseline = false;
    showSavedState();
}

void VoiceEditor::setMaskModified(bool mask)
{
    setMaskModifiedParameters(mask);
    setMaskModifiedElementParameters(mask);
    setMaskModifiedWaveAssignParameters(mask);
    m_changesMasked = mask;
}

void VoiceEditor::watchChanges()
{
    for (const QList<IModifiable *> *set :
         {&m_commonParameterObjects, &m_elementParameterObjects, &m_waveAssignParameterObjects})
        for (IModifiable *object : *set)
            if (object)
                object->watchModified([this] { voiceChanged(); });
}

void VoiceEditor::voiceChanged()
{
    // Remembered apart from the panels' modified state, which leaving asks
    // about: a panel bound to another element (or the wave map drawing
    // another one) starts a baseline of its own, and the element commands
    // change no panel.
    if (m_changesMasked)
        return;
    m_changedSinceBaseline = true;
    showSavedState();
}

void VoiceEditor::showSavedState()
{
    // Save stays disabled while the voice is as saved (or as opened). The
    // keyboard on Save when it greys stays in the header, on its first
    // button, which only silences the preview: a second Space leaves
    // nothing.
    const bool modified = m_changedSinceBaseline || isModified();
    const bool keyboardOnSave = ui.saveButton->hasFocus();
    ui.saveButton->setEnabled(modified);
    if (keyboardOnSave && !modified)
        ui.soundOffButton->setFocus(Qt::OtherFocusReason);
}
