// The voice editor's vertical keyboard of drum keys: choosing the key whose
// element the element page shows, marking keys that hold data, disabling
// the keys a voice cannot use, playing a key while the mouse holds it, and
// the note names as tool tips.

#include "VoiceEditor.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"

#include "application/facade/Facade.h"
#include "application/voice/VsfCompatibility.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

using Voice = Application::DataModelVoice;

Voice *voiceModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.voice.get() : nullptr;
}

QString keyImage(bool black, const char *suffix)
{
    return QStringLiteral(":/UI/Keyboard/Key_") + (black ? QStringLiteral("Black") : QStringLiteral("White")) +
           QString::fromLatin1(suffix);
}

} // namespace

void VoiceEditor::setUpDrumKeyboard()
{
    Keyboard &keyboard = *ui.drumKey;
    keyboard.setPlaceType(Keyboard::PLACE_TYPE_VERTICAL);
    keyboard.setAroundKeyMargin(-1);
    keyboard.setBlackKeyMarginCS(-2);
    keyboard.setBlackKeyMarginEF(1);
    keyboard.setBlackKeyMarginFS(-2);
    keyboard.setBlackKeyMarginAF(0);
    keyboard.setBlackKeyMarginBF(1);
    keyboard.setStartNote(Keyboard::NOTE_NAME_C__2);
    keyboard.setKeyCount(128);

    const QPixmap white(keyImage(false, "_Normal.png"));
    const int m = keyboard.aroundKeyMargin();
    const int length = 75 * white.height() + 74 * m;
    keyboard.setGeometry(0, 0, white.width(), length);
    keyboard.setLeftMargin(length);

    const struct {
        KeyInfo::Slot slot;
        const char *suffix;
    } images[] = {
        {KeyInfo::Normal, "_Normal.png"},
        {KeyInfo::Disabled, "_Normal.png"},
        {KeyInfo::NormalHover, "_Normal_Hover.png"},
        {KeyInfo::NormalPress, "_Normal_Pressed.png"},
        {KeyInfo::WithData, "_Assign.png"},
        {KeyInfo::WithDataHover, "_Assign_Hover.png"},
        {KeyInfo::WithDataPress, "_Assign_Pressed.png"},
        {KeyInfo::Selection, "_Select.png"},
        {KeyInfo::SelectionHover, "_Select_Hover.png"},
        {KeyInfo::SelectionPress, "_Select_Pressed.png"},
        {KeyInfo::WithDataSelection, "_Select.png"},
    };
    for (bool black : {false, true}) {
        KeyInfo info;
        for (const auto &image : images)
            info.setImage(image.slot, QPixmap(keyImage(black, image.suffix)));
        for (Key *key : keyboard.keyVector())
            if (Keyboard::isBlackKey(key->noteName()) == black)
                key->setKeyInfo(info);
    }
    connect(&keyboard, &Keyboard::hoveringChanged, this, &VoiceEditor::onHoveringChanged);
    // The scroll area holding the keys is their Tab stop: it takes the
    // arrows (a click leaves the focus where it was) and shows the focus.
    ui.scrollArea->setFocusPolicy(Qt::TabFocus);
    ui.scrollArea->installEventFilter(this);
}

bool VoiceEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.scrollArea && event && event->type() == QEvent::KeyPress &&
        drumKeysKeyPress(*static_cast<QKeyEvent *>(event)))
        return true;
    return Screen::eventFilter(watched, event);
}

bool VoiceEditor::drumKeysKeyPress(QKeyEvent &event)
{
    const int key = event.key();
    if ((key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Home && key != Qt::Key_End) ||
        (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    Keyboard &keyboard = *ui.drumKey;
    const auto choosable = [&keyboard](int note) {
        const Key *k = keyboard.key(note);
        return k && k->isVisible() && k->isEnabled();
    };
    const int now = keyboard.selectedNote();
    int note = -1;
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        for (int n = 0; n < 128; ++n) {
            const int each = key == Qt::Key_Home ? 127 - n : n;
            if (choosable(each)) {
                note = each;
                break;
            }
        }
    } else {
        const int step = key == Qt::Key_Up ? 1 : -1;
        int from = now < 128 ? now : (step > 0 ? -1 : 128);
        for (int each = from + step; each >= 0 && each < 128; each += step)
            if (choosable(each)) {
                note = each;
                break;
            }
    }
    if (note >= 0 && note != now) {
        keyboard.setSelectedNote(Keyboard::NoteName(note));
        const QRect place = keyboard.keyRectVerticalKeyboard(note);
        const QPoint middle = keyboard.mapTo(ui.scrollArea->widget(), place.center());
        ui.scrollArea->ensureVisible(middle.x(), middle.y(), 0, place.height());
    }
    return true;
}

void VoiceEditor::scrollDrumKeyboardToOpeningKey()
{
    QScrollBar *bar = ui.scrollArea->verticalScrollBar();
    if (!bar || bar->maximum() <= 0)
        return;
    const Key *middleC = ui.drumKey->key(60);
    const int h = middleC && middleC->pixmapNormal() ? middleC->pixmapNormal()->height() : 0;
    const int m = ui.drumKey->aroundKeyMargin();
    // The 20 white keys from note 95 up stay above the view.
    bar->setValue(std::min(bar->maximum(), 20 * h + 19 * m - 4));
}

void VoiceEditor::updateDrumVoiceKeyboard(bool editable)
{
    for (int note = 0; note < 128; ++note)
        setKeyEmptyInfo(*ui.drumKey, note, editable);
}

void VoiceEditor::setKeyEmptyInfo(const Keyboard &keyboard, int note, bool editable)
{
    Key *key = keyboard.key(note);
    if (!key)
        return;
    const int element = elementIndexFrom(note);
    const Voice *voice = voiceModel();
    key->setEmpty(!(voice && voice->isElementActive(Voice::IndexType(element))));
    key->setEnabled(editable || !Application::VsfFacade::is128DrumElement(note));
}

void VoiceEditor::warnExtendedDrumElement(const Keyboard::NoteName &note)
{
    if (note >= 128 || Agent::getContentsType() == Agent::PresetDrumVoice ||
        !Application::VsfFacade::is128DrumElement(note) || s_extendedDrumKeyWarned)
        return;
    s_extendedDrumKeyWarned = true;
    openMessageDialogOk(ScreenParts::someInstrumentsAreNotComaptibleWithExtendedDrumElements());
}

void VoiceEditor::on_drumKey_selectionChanged(const Keyboard::NoteName &note)
{
    if (note == NoDrumKey)
        return;
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, Rebinding);
    warnExtendedDrumElement(note);
    ui.drumKeyDummyButton->click();
    underProgress(true, [&] {
        waveMapConnect(elementIndexFrom(note));
        connectElementParameters();
        connectWaveAssignParameters();
    });
}

void VoiceEditor::on_drumKeyDummyButton_toggled(bool checked)
{
    if (checked)
        return;
    ui.drumKey->setSelectedNote(Keyboard::NoteName(NoDrumKey));
    disableElementName();
}

void VoiceEditor::onHoveringChanged(Keyboard::NoteName note)
{
    const QString &text = noteName(std::min(int(note), NoDrumKey));
    if (ui.drumKey->toolTip() != text)
        ui.drumKey->setToolTip(text);
}

void VoiceEditor::on_drumKey_pressingChanged(const Keyboard::NoteName &note, int velocity)
{
    // A press plays its key (chosen first when another one is shown); a
    // release stops the note that sounds from the last press, and only that:
    // the keyboard's no-key value is never sent as a note.
    if (note >= 128) {
        if (m_soundingDrumKey >= 0 && m_soundingDrumKey < 128)
            runMidi({0x80, static_cast<unsigned char>(m_soundingDrumKey), 0x40});
        m_soundingDrumKey = NoDrumKey;
        return;
    }
    if (note != ui.drumKey->selectedNote() && m_soundingDrumKey == NoDrumKey)
        ui.drumKey->setSelectedNote(note);
    runMidi({0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)});
    m_soundingDrumKey =
        m_soundingDrumKey == NoDrumKey && ui.drumKey->selectedNote() == note ? int(note) : int(NoDrumKey);
}
