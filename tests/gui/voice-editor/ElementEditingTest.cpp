// Whole elements and drum keys: the menus' states, the questions before a
// paste or a delete and what the answers do, and the keys that reach the
// menus.

#include "VoiceEditorSupport.h"

#include "gui/screens/choosers/VoiceSelection.h"

#include <QAction>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QKeyEvent>
#include <QSlider>

namespace {

using GuiTest::MessageAnswers;
using Menu = VoiceEditor::ElementEditMenu;
using DrumMenu = VoiceEditor::DrumKeyEditMenu;

class ElementEditing : public GuiTest::VoiceEditorFixture {
protected:
    // Enabled and visible state of the six entries after the menu update.
    QString states(MenuButton &button)
    {
        if (&button == form().elementEditButton)
            editor->on_elementEditButton_pressed();
        else
            editor->on_drumKeyEditButton_pressed();
        QString text;
        for (QAction *action : button.actions())
            text += !action->isVisible() ? '-' : action->isEnabled() ? 'E' : 'd';
        return text;
    }
    void trigger(Menu entry)
    {
        QAction *action = editor->actionMenu(entry);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    void trigger(DrumMenu entry)
    {
        QAction *action = editor->actionMenu(entry);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    bool sendKey(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.ignore();
        QCoreApplication::sendEvent(editor, &event);
        return event.isAccepted();
    }
};

// A voice selection that, instead of running, chooses the first voice of its
// tree with its first element and answers accepted.
class ChoosingSelection : public VoiceSelection {
public:
    using VoiceSelection::VoiceSelection;
    int execChoice() override
    {
        auto *tree = findChild<QTreeWidget *>();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            tree->setCurrentItem(*it);
            if (selectVoiceItem())
                break;
        }
        if (auto *list = findChild<QListWidget *>())
            list->setCurrentRow(0);
        return selectVoiceItem() && selectVoiceElement() ? 1 : 0;
    }
};

class ChoosingEditor : public VoiceEditor {
public:
    int made = 0;

protected:
    VoiceSelection *makeVoiceSelection() override
    {
        ++made;
        return new ChoosingSelection(this);
    }
};

TEST_F(ElementEditing, TheMenusHoldTheirSixEntries)
{
    buildEditor();
    const char *const element[] = {"Cut", "Copy", "Paste", "Delete", "Change to other Voice Element",
                                   "Change to new Element with User Wave"};
    const char *const drum[] = {"Cut", "Copy", "Paste", "Delete", "Change to other Voice Drum Key",
                                "Change to new Drum Key with User Wave"};
    const QList<QAction *> elementActions = form().elementEditButton->actions();
    const QList<QAction *> drumActions = form().drumKeyEditButton->actions();
    ASSERT_EQ(elementActions.size(), 6);
    ASSERT_EQ(drumActions.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(elementActions[i]->text(), element[i]);
        EXPECT_EQ(drumActions[i]->text(), drum[i]);
        EXPECT_FALSE(elementActions[i]->icon().isNull()) << i;
    }
}

TEST_F(ElementEditing, MenuStatesFollowTheTargetTheClipboardAndDeletes)
{
    buildEditor();
    openNormalVoice();
    MenuButton &menu = *form().elementEditButton;
    EXPECT_EQ(states(menu), "EEdE--") << "element 1: the change entries are hidden for a voice of type 0";
    form().normalVoice_Common->button()->click();
    EXPECT_EQ(states(menu), "dddd--") << "the Common tab has no element";
    form().element2Button->button()->click();
    trigger(Menu::Copy);
    EXPECT_EQ(editor->clipboardElement(), 1);
    EXPECT_TRUE(editor->isPasteStatusCopy());
    EXPECT_EQ(states(menu), "EEEE--");
    {
        MessageAnswers cancel({QMessageBox::Cancel});
        trigger(Menu::Delete);
        EXPECT_EQ(cancel.texts.size(), 1u);
    }
    EXPECT_TRUE(editor->isPasteStatusNothing()) << "even a cancelled delete ends the paste";
    EXPECT_EQ(states(menu), "EEdE--");
    trigger(Menu::Cut);
    EXPECT_TRUE(editor->isPasteStatusCut());
    EXPECT_EQ(states(menu), "EEEE--");
    EXPECT_EQ(editor->getProcessType(), ProcessType::VoiceEditorIdle);
}

TEST_F(ElementEditing, PastingAsksWithBothElementNumbersAndCancelChangesNothing)
{
    buildEditor();
    openNormalVoice();
    const int source = element(1, 0).value() == 50 ? 51 : 50;
    element(1, 0).setValue(source);
    form().element2Button->button()->click();
    trigger(Menu::Copy);
    form().element5Button->button()->click();
    const int before = element(4, 0).value();
    ASSERT_NE(before, source);
    {
        MessageAnswers answers({QMessageBox::Cancel});
        trigger(Menu::Paste);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0],
                  "The data in Element 5 will be overwritten with Element 2. Do you wish to proceed?");
        EXPECT_EQ(answers.buttons[0] & QMessageBox::Cancel, QMessageBox::Cancel);
    }
    EXPECT_EQ(element(4, 0).value(), before);
    {
        MessageAnswers answers({QMessageBox::Ok});
        trigger(Menu::Paste);
    }
    EXPECT_EQ(element(4, 0).value(), source);
    EXPECT_EQ(form().general_Volume->slider()->value(), source) << "the pasted element is shown";
    EXPECT_TRUE(editor->isPasteStatusCopy()) << "a copy pastes again";
}

TEST_F(ElementEditing, DeletingADrumKeyNamesItsNote)
{
    buildEditor();
    openDrumVoice();
    MenuButton &menu = *form().drumKeyEditButton;
    EXPECT_EQ(states(menu), "EEdE--");
    form().drumKey->setSelectedNote(Keyboard::NOTE_NAME_D_1);
    MessageAnswers answers({QMessageBox::Cancel});
    trigger(DrumMenu::Delete);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "The data in Drum Key D1 will be deleted. Do you wish to proceed?");

    form().drumVoice_Common->button()->click();
    EXPECT_EQ(states(menu), "dddd--") << "no key chosen";
}

TEST_F(ElementEditing, CopyCutAndPasteKeysActOnlyOverTheNavigation)
{
    buildEditor();
    openNormalVoice();
    form().element3Button->button()->click();
    EXPECT_TRUE(sendKey(Qt::Key_C, Qt::ControlModifier)) << "consumed elsewhere too";
    EXPECT_EQ(editor->clipboardElement(), VoiceEditor::NoElement) << "but nothing copied";
    EXPECT_FALSE(sendKey(Qt::Key_C, Qt::NoModifier)) << "a plain C goes on to the parent";
    EXPECT_FALSE(sendKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));

    form().globalNavigation->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_TRUE(sendKey(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(editor->clipboardElement(), 2);
    EXPECT_TRUE(editor->isPasteStatusCopy());
    {
        MessageAnswers answers({QMessageBox::Cancel});
        EXPECT_TRUE(sendKey(Qt::Key_Delete, Qt::NoModifier));
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "The data in Element 3 will be deleted. Do you wish to proceed?");
    }
    EXPECT_TRUE(editor->isPasteStatusNothing());
    {
        MessageAnswers answers({QMessageBox::Cancel});
        EXPECT_TRUE(sendKey(Qt::Key_V, Qt::ControlModifier));
        EXPECT_TRUE(answers.texts.empty()) << "paste is off after a delete";
    }
    form().globalNavigation->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_FALSE(sendKey(Qt::Key_Delete, Qt::NoModifier));
}

} // namespace

namespace {

// A voice built on the model's presets shows the two change entries; a
// preset element whose voice file is not there fails with the error box,
// and the voice selection is made once for the model.
TEST_F(ElementEditing, ChangingToAPresetElementUsesOneDialogPerModelAndReportsAFailure)
{
    instrument(QStringLiteral("ARV-1"), QStringLiteral("Arvena"));
    makeEditor = [] { return new ChoosingEditor(); };
    buildEditor();
    openNormalVoice();
    ASSERT_EQ(voice().softSynthName(), "Arvena") << "the voice is heard as on the target";
    Agent::setContentsType(Agent::PresetNormalVoice);
    const bool userWaves = voice().command<Voice::Command::UserElement>().isEnable();
    EXPECT_EQ(states(*form().elementEditButton), QString("EEdEE") + (userWaves ? 'E' : 'd'));

    auto &e = static_cast<ChoosingEditor &>(*editor);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        MessageAnswers answers({QMessageBox::Ok});
        trigger(Menu::ChangeToOtherVoiceElement);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "An error occurred and data could not be changed.");
        EXPECT_EQ(e.made, 1);
        EXPECT_EQ(e.getProcessType(), ProcessType::VoiceEditorIdle);
    }
}

} // namespace
