// Whole elements and drum keys: the element and drum key menus (cut, copy,
// paste, delete, change to a preset element or to a new element with a
// user wave), their keyboard shortcuts and the questions asked first.

#include "VoiceEditor.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/PackHost.h"
#include "gui/screens/choosers/WaveSelection.h"
#include "gui/screens/choosers/WaveSelectionForm.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/choosers/VoiceSelection.h"

#include "application/facade/Facade.h"
#include "application/waves/DataModelWave.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QApplication>
#include <QKeyEvent>

namespace {

using Voice = Application::DataModelVoice;

Voice *voiceModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.voice.get() : nullptr;
}

QString generalText(const char *text) { return QCoreApplication::translate("QObject", text); }

bool isVoiceKind(int type) { return type >= Agent::NormalVoice && type <= Agent::PresetDrumVoice; }
bool isNormalVoice() { return Agent::isContentsTypeNormalVoice() || Agent::isContentsTypePresetNormalVoice(); }
bool isDrumVoice() { return Agent::isContentsTypeDrumVoice() || Agent::isContentsTypePresetDrumVoice(); }

Application::Selection<Voice> selectionOf(const Voice &voice, int element)
{
    return Application::Selection<Voice>{&voice, {std::uint64_t(element)}};
}

// Runs one element command of the voice model with its argument.
template <typename Tag, typename Argument>
bool runElementCommand(const Argument &argument)
{
    Voice *voice = voiceModel();
    if (!voice)
        return false;
    auto &command = voice->template command<Tag>();
    CommandLauncher::make2(command);
    command(argument);
    return true;
}

} // namespace

void VoiceEditor::setUpMenus()
{
    const QList<MenuSetter::MenuAction> element = {
        {QIcon(QStringLiteral(":/UI/MenuIcon/Cut.png")), tr("Cut"), SLOT(onCutElementTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Copy.png")), tr("Copy"), SLOT(onCopyElementTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Paste.png")), tr("Paste"), SLOT(onPasteElementTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Delete.png")), tr("Delete"), SLOT(onDeleteElementTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/ChangeToOtherVoiceElement.png")), tr("Change to other Voice Element"),
         SLOT(onChangeToOtherVoiceElementTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/ChangeToUserWaves.png")), tr("Change to new Element with User Wave"),
         SLOT(onChangeToNewElementWithUserWaveTriggered())},
    };
    setMenuButton(element, *ui.elementEditButton);
    if (ui.elementEditButton->actions().size() != int(ElementEditMenu::Count))
        qWarning("Bad: ElementEditMenu::Count");

    const QList<MenuSetter::MenuAction> drumKey = {
        {QIcon(QStringLiteral(":/UI/MenuIcon/Cut.png")), tr("Cut"), SLOT(onCutDrumKeyTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Copy.png")), tr("Copy"), SLOT(onCopyDrumKeyTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Paste.png")), tr("Paste"), SLOT(onPasteDrumKeyTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/Delete.png")), tr("Delete"), SLOT(onDeleteDrumKeyTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/ChangeToOtherVoiceElement.png")), tr("Change to other Voice Drum Key"),
         SLOT(onChangeToOtherVoiceDrumKeyTriggered())},
        {QIcon(QStringLiteral(":/UI/MenuIcon/ChangeToUserWaves.png")), tr("Change to new Drum Key with User Wave"),
         SLOT(onChangeToNewDrumKeyWithUserWaveTriggered())},
    };
    setMenuButton(drumKey, *ui.drumKeyEditButton);
    if (ui.drumKeyEditButton->actions().size() != int(DrumKeyEditMenu::Count))
        qWarning("Bad: DrumKeyEditMenu::Count");
    // The keys that do the same over the element tabs or the drum keys,
    // shown beside their entries.
    for (MenuButton *button : {ui.elementEditButton, ui.drumKeyEditButton}) {
        MenuSetter::showKeys(*button, int(ElementEditMenu::Cut), QKeySequence(Qt::CTRL + Qt::Key_X));
        MenuSetter::showKeys(*button, int(ElementEditMenu::Copy), QKeySequence(Qt::CTRL + Qt::Key_C));
        MenuSetter::showKeys(*button, int(ElementEditMenu::Paste), QKeySequence(Qt::CTRL + Qt::Key_V));
        MenuSetter::showKeys(*button, int(ElementEditMenu::Delete), QKeySequence(Qt::Key_Delete));
    }
}

// ---- Menu state -----------------------------------------------------------

int VoiceEditor::elementMenuTarget() const
{
    if (isNormalVoice())
        return m_currentElement;
    if (isDrumVoice())
        return elementIndexFrom(ui.drumKey->selectedNote());
    return NoElement;
}

int VoiceEditor::drumKeyTarget() const
{
    return isDrumVoice() ? elementIndexFrom(ui.drumKey->selectedNote()) : NoElement;
}

namespace {

// Enables and shows the six entries of a menu by the editor's rule.
void updateMenu(MenuButton &button, int target, bool pasteReady, bool changesShown)
{
    button.setEnabled(true);
    const QList<QAction *> actions = button.actions();
    if (actions.size() != 6)
        return;
    const bool any = target != VoiceEditor::NoElement;
    for (QAction *action : actions)
        action->setEnabled(false);
    if (any) {
        actions[0]->setEnabled(true);
        actions[1]->setEnabled(true);
        actions[3]->setEnabled(true);
        actions[2]->setEnabled(pasteReady);
        actions[4]->setEnabled(Agent::isContentsTypePresetNormalVoice() || Agent::isContentsTypePresetDrumVoice());
        const Voice *voice = voiceModel();
        actions[5]->setEnabled(voice && voice->command<Voice::Command::UserElement>().isEnable());
    }
    actions[4]->setVisible(changesShown);
    actions[5]->setVisible(changesShown);
}

} // namespace

void VoiceEditor::updateElementMenu()
{
    const int type = Agent::getContentsType();
    const int target = isVoiceKind(type) ? elementMenuTarget() : NoElement;
    updateMenu(*ui.elementEditButton, target, m_clipboardElement != NoElement && !isPasteStatusNothing(),
               type != Agent::NormalVoice);
}

void VoiceEditor::updateDrumKeyMenu()
{
    const int type = Agent::getContentsType();
    const int target = isVoiceKind(type) ? drumKeyTarget() : NoElement;
    updateMenu(*ui.drumKeyEditButton, target, m_clipboardDrumKey != NoDrumKey && !isPasteStatusNothing(),
               type != Agent::DrumVoice);
}

void VoiceEditor::on_elementEditButton_pressed() { updateElementMenu(); }

void VoiceEditor::on_drumKeyEditButton_pressed() { updateDrumKeyMenu(); }

QAction *VoiceEditor::actionMenu(ElementEditMenu entry)
{
    updateElementMenu();
    const QList<QAction *> actions = ui.elementEditButton->actions();
    return actions.size() == int(ElementEditMenu::Count) ? actions[int(entry)] : nullptr;
}

QAction *VoiceEditor::actionMenu(DrumKeyEditMenu entry)
{
    updateDrumKeyMenu();
    const QList<QAction *> actions = ui.drumKeyEditButton->actions();
    return actions.size() == int(DrumKeyEditMenu::Count) ? actions[int(entry)] : nullptr;
}

// ---- Cut, copy, paste, delete ---------------------------------------------

void VoiceEditor::onCutElementTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, CutProcess);
    const int e = elementMenuTarget();
    const Voice *voice = voiceModel();
    if (e == NoElement || !voice)
        return;
    underProgress(true, [&] {
        runElementCommand<Voice::Command::CutElement>(selectionOf(*voice, e));
        m_clipboardElement = e;
    });
    setPasteStatusCut();
}

void VoiceEditor::onCopyElementTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, CopyProcess);
    const int e = elementMenuTarget();
    const Voice *voice = voiceModel();
    if (e == NoElement || !voice)
        return;
    underProgress(true, [&] {
        runElementCommand<Voice::Command::CopyElement>(selectionOf(*voice, e));
        m_clipboardElement = e;
    });
    setPasteStatusCopy();
}

void VoiceEditor::onCutDrumKeyTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, CutProcess);
    const int n = ui.drumKey->selectedNote();
    const Voice *voice = voiceModel();
    if (n == NoDrumKey || n > 127 || !voice)
        return;
    underProgress(true, [&] {
        runElementCommand<Voice::Command::CutElement>(selectionOf(*voice, n));
        m_clipboardDrumKey = n;
    });
    setPasteStatusCut();
}

void VoiceEditor::onCopyDrumKeyTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, CopyProcess);
    const int n = ui.drumKey->selectedNote();
    const Voice *voice = voiceModel();
    if (n == NoDrumKey || n > 127 || !voice)
        return;
    underProgress(true, [&] {
        runElementCommand<Voice::Command::CopyElement>(selectionOf(*voice, n));
        m_clipboardDrumKey = n;
    });
    setPasteStatusCopy();
}

void VoiceEditor::onPasteElementTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, PasteProcess);
    const int t = elementMenuTarget();
    const int s = m_clipboardElement;
    if (t == NoElement || s == NoElement)
        return;
    const int answer = openPasteMessage(
        tr("Normal Voice Paste Element"),
        tr("The data in Element %1 will be overwritten with Element %2. Do you wish to proceed?").arg(t + 1).arg(s + 1));
    if (answer == QMessageBox::Cancel)
        return;
    underProgress(true, [&] { runElementCommand<Voice::Command::PasteElement>(Voice::IndexType(t)); });
}

void VoiceEditor::onPasteDrumKeyTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, PasteProcess);
    const int t = ui.drumKey->selectedNote();
    const int s = m_clipboardDrumKey;
    if (t > 127 || s == NoDrumKey)
        return;
    const int answer = openPasteMessage(
        tr("Paste Drum Key"), tr("The data in Drum Key %1 will be overwritten with %2. Do you wish to proceed?")
                                  .arg(noteName(t), noteName(s)));
    if (answer == QMessageBox::Cancel)
        return;
    underProgress(true, [&] { runElementCommand<Voice::Command::PasteElement>(Voice::IndexType(t)); });
}

void VoiceEditor::onDeleteElementTriggered()
{
    deleteElement(elementMenuTarget());
    clearPasteStatus();
}

void VoiceEditor::onDeleteDrumKeyTriggered()
{
    deleteDrumKey(ui.drumKey->selectedNote());
    clearPasteStatus();
}

void VoiceEditor::deleteElement(int element)
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, DeleteProcess);
    const int e = elementIndexFrom(element);
    if (e == NoElement || e < 0)
        return;
    const int answer =
        openDeleteMessage(tr("Normal Voice Delete Element"),
                          tr("The data in Element %1 will be deleted. Do you wish to proceed?").arg(e + 1), QString());
    if (answer != QMessageBox::Cancel)
        deleteVoiceElement(e);
}

void VoiceEditor::deleteDrumKey(int note)
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, DeleteProcess);
    if (note == NoDrumKey || note < 0 || note > 127)
        return;
    const int answer = openDeleteMessage(
        tr("Delete Drum Key"), tr("The data in Drum Key %1 will be deleted. Do you wish to proceed?").arg(noteName(note)),
        QString());
    if (answer != QMessageBox::Cancel)
        deleteVoiceElement(note);
}

void VoiceEditor::deleteVoiceElement(int element)
{
    const Voice *voice = voiceModel();
    if (!voice)
        return;
    underProgress(true, [&] { runElementCommand<Voice::Command::DeleteElement>(selectionOf(*voice, element)); });
}

// ---- Change to a preset element or a user wave ----------------------------

VoiceSelection *VoiceEditor::makeVoiceSelection() { return new VoiceSelection(this); }

WaveSelection *VoiceEditor::makeWaveSelection(const QString &instrumentId)
{
    return new WaveSelection(instrumentId, WaveSelection::Select, packHost());
}

void VoiceEditor::changeToOtherVoice(int element, CachedSelection &cache, bool drum)
{
    const Voice *voice = voiceModel();
    const QString model = voice ? QString::fromStdString(voice->softSynthName()) : QString();
    if (cache.dialog && cache.model != model) {
        cache.dialog.reset();
        cache.model.clear();
    }
    // A dialog is made once per model; none without a model.
    if (!cache.dialog && !model.isEmpty()) {
        cache.dialog.reset(makeVoiceSelection());
        if (drum)
            cache.dialog->createPresetDrumVoiceList(model.toStdString());
        else
            cache.dialog->createPresetNormalVoiceList(model.toStdString());
        cache.dialog->setVisibleRightSide(true);
        cache.model = model;
    }
    if (!cache.dialog)
        return;
    const int accepted = cache.dialog->execChoice();
    cache.dialog->regenerateButton();
    if (accepted)
        presetElementFrom(element, *cache.dialog);
}

void VoiceEditor::presetElementFrom(int element, VoiceSelection &dialog)
{
    const Instrument::ModelSpec::VoiceInfo *chosen = dialog.selectVoiceItem();
    const auto *chosenElement = dialog.selectVoiceElement();
    if (!chosen || !chosenElement)
        return;
    underProgress(false, [&] {
        Voice::Command::PresetElement::ArgumentType argument;
        argument.element = Voice::IndexType(element);
        argument.source.voiceName = chosen->name;
        argument.source.voicePath = chosen->path;
        argument.source.elementLabel = chosenElement->first;
        argument.source.elementIndex = Voice::IndexType(chosenElement->second);
        bool ok = false;
        if (Voice *voice = voiceModel()) {
            auto &command = voice->command<Voice::Command::PresetElement>();
            CommandLauncher::make2(command);
            command(argument);
            ok = command.result();
        }
        processPresetElementResult(ok);
    });
}

void VoiceEditor::onChangeToOtherVoiceElementTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, ChangeToOtherProcess);
    const int e = elementMenuTarget();
    if (e == NoElement || e < 0)
        return;
    changeToOtherVoice(e, m_elementSelection, false);
}

void VoiceEditor::onChangeToOtherVoiceDrumKeyTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, ChangeToOtherProcess);
    const int n = ui.drumKey->selectedNote();
    if (n > 127)
        return;
    changeToOtherVoice(n, m_drumKeySelection, true);
}

void VoiceEditor::onChangeToNewElementWithUserWaveTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, ChangeToUserWaveProcess);
    if (isNormalVoice()) {
        if (m_currentElement != NoElement)
            userElement(m_currentElement);
        return;
    }
    const int note = ui.drumKey->selectedNote();
    if (note != NoDrumKey && note != NoElement)
        userElement(note);
}

void VoiceEditor::onChangeToNewDrumKeyWithUserWaveTriggered()
{
    BeginProcess guard(*this, ProcessType::VoiceEditorIdle, ChangeToUserWaveProcess);
    const int note = ui.drumKey->selectedNote();
    if (note != NoDrumKey && note < 128)
        userElement(note);
}

void VoiceEditor::userElement(int element)
{
    const PackHost *host = packHost();
    const QString id = host ? host->getInstrumentIDBeforeLoadVoice() : QString();
    std::unique_ptr<WaveSelection> dialog(makeWaveSelection(id));
    dialog->update();
    if (!dialog->execChoice())
        return;
    underProgress(false, [&] {
        const int row = dialog->form().wavesList->currentRow();
        Application::DataModelWave *waves =
            Application::Facade::exists() ? Application::Facade::instance().data.model.wave.get() : nullptr;
        bool ok = false;
        if (waves && row >= 0 && std::uint64_t(row) < waves->size()) {
            Voice::Command::UserElement::ArgumentType argument;
            argument.element = Voice::IndexType(element);
            argument.waveKey = waves->query(std::uint64_t(row)).key;
            if (Voice *voice = voiceModel()) {
                auto &command = voice->command<Voice::Command::UserElement>();
                CommandLauncher::make2(command);
                command(argument);
                ok = command.result();
            }
        }
        processUserElementResult(ok);
    });
}

bool VoiceEditor::processPresetElementResult(const bool &ok)
{
    if (!ok)
        openMessageDialog(generalText("Voice Editor"), generalText("An error occurred and data could not be changed."),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
    return ok;
}

bool VoiceEditor::processUserElementResult(const bool &ok) { return processPresetElementResult(ok); }

// ---- Keys -----------------------------------------------------------------

QList<MenuButton *> VoiceEditor::keyMenus() const
{
    // The wave map has no menu of its own: Del alone acts on its grid.
    return {isDrumVoice() ? ui.drumKeyEditButton : ui.elementEditButton, nullptr};
}

void VoiceEditor::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() == Qt::ControlModifier;
    // The list a key acts on: the one with the keyboard focus, wherever the
    // pointer is; else the one under the pointer. The element tabs (or the
    // drum keys) take Ctrl+C, X, V and Del, the wave map's grid Del.
    QWidget *const target = ScreenParts::keyTarget(keyLists());
    const bool overNavigation = target == ui.globalNavigation;
    auto viaMenu = [this](ElementEditMenu elementEntry, DrumKeyEditMenu drumEntry) {
        QAction *action = isDrumVoice() ? actionMenu(drumEntry) : actionMenu(elementEntry);
        if (action && action->isEnabled())
            action->trigger();
    };
    if (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V) {
        const char letter = key == Qt::Key_C ? 'C' : key == Qt::Key_X ? 'X' : 'V';
        if (!ctrl) {
            qDebug().noquote() << QStringLiteral("keyPressEvent: %1").arg(QLatin1Char(letter));
            Screen::keyPressEvent(event);
            return;
        }
        qDebug().noquote() << QStringLiteral("keyPressEvent: Ctrl + %1").arg(QLatin1Char(letter));
        if (overNavigation) {
            if (key == Qt::Key_C)
                viaMenu(ElementEditMenu::Copy, DrumKeyEditMenu::Copy);
            else if (key == Qt::Key_X)
                viaMenu(ElementEditMenu::Cut, DrumKeyEditMenu::Cut);
            else
                viaMenu(ElementEditMenu::Paste, DrumKeyEditMenu::Paste);
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete) {
        qDebug().noquote() << QStringLiteral("keyPressEvent: Qt::Key_Delete");
        if (event->modifiers() == Qt::NoModifier) {
            if (overNavigation) {
                if (isDrumVoice())
                    deleteDrumKey(ui.drumKey->selectedNote());
                else
                    deleteElement(m_currentElement);
                clearPasteStatus();
                event->accept();
                return;
            }
            if (target && target == waveMapGrid()) {
                waveMapDeleteWave(event);
                event->accept();
                return;
            }
        }
        Screen::keyPressEvent(event);
        return;
    }
    qDebug().noquote() << QStringLiteral("keyPressEvent: other key.");
    Screen::keyPressEvent(event);
}

void VoiceEditor::keyReleaseEvent(QKeyEvent *event)
{
    Screen::keyReleaseEvent(event);
    qDebug().noquote() << QStringLiteral("keyReleaseEvent");
}
