// The drum keyboard of the voice editor: its set-up, the key a kit opens on
// and where the view scrolls, choosing and playing keys, tool tips, the key
// states and the one-time note on extended keys.

#include "VoiceEditorSupport.h"

#include "application/voice/VsfCompatibility.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

namespace {

using GuiTest::MessageAnswers;
using Midi = std::vector<std::vector<unsigned char>>;

class DrumKeys : public GuiTest::VoiceEditorFixture {
protected:
    Keyboard &keyboard() const { return *form().drumKey; }
    void press(int note, int velocity) { editor->on_drumKey_pressingChanged(Keyboard::NoteName(note), velocity); }
    void release() { editor->on_drumKey_pressingChanged(Keyboard::NOTE_NAME_UNKNOWN, 0); }
};

TEST_F(DrumKeys, TheKeyboardIsAVerticalRowOf128KeysWithPictures)
{
    buildEditor();
    const Keyboard &k = keyboard();
    EXPECT_EQ(k.placeType(), Keyboard::PLACE_TYPE_VERTICAL);
    EXPECT_EQ(k.startNote(), Keyboard::NOTE_NAME_C__2);
    EXPECT_EQ(k.keyCount(), 128);
    EXPECT_EQ(k.aroundKeyMargin(), -1);
    EXPECT_EQ(k.blackKeyMarginCS(), -2);
    EXPECT_EQ(k.blackKeyMarginEF(), 1);
    EXPECT_EQ(k.blackKeyMarginFS(), -2);
    EXPECT_EQ(k.blackKeyMarginAF(), 0);
    EXPECT_EQ(k.blackKeyMarginBF(), 1);
    const QPixmap white(":/UI/Keyboard/Key_White_Normal.png");
    ASSERT_FALSE(white.isNull());
    EXPECT_EQ(k.leftMargin(), 75 * white.height() - 74);
    for (int note : {0, 1, 60, 61, 127}) {
        SCOPED_TRACE(note);
        const Key *key = k.key(note);
        ASSERT_NE(key, nullptr);
        for (int slot = 0; slot < KeyInfo::SlotCount; ++slot)
            ASSERT_NE(key->keyInfo().image(KeyInfo::Slot(slot)), nullptr) << slot;
        EXPECT_EQ(key->pixmapNormal()->width(), Keyboard::isWhiteKey(note) ? white.width() : 46);
    }
    EXPECT_TRUE(form().drumKeyDummyButton->isHidden());
}

TEST_F(DrumKeys, AKitOpensOnG5WithTheKeysAboveItAtTheTop)
{
    buildEditor();
    stack->show();
    openDrumVoice();
    EXPECT_EQ(keyboard().selectedNote(), Keyboard::NOTE_NAME_G_5);
    EXPECT_EQ(editor->soundingDrumKey(), VoiceEditor::NoDrumKey);
    const QScrollBar *bar = form().scrollArea->verticalScrollBar();
    const int h = keyboard().key(60)->pixmapNormal()->height();
    if (bar->maximum() > 0)
        EXPECT_EQ(bar->value(), std::min(bar->maximum(), 20 * h - 19 - 4));
    else
        EXPECT_EQ(bar->value(), 0) << "a keyboard that fits is not scrolled";
    // Every key shows whether its element holds data; a kit of the voice's
    // own keeps every key enabled.
    for (int note = 0; note < 128; ++note) {
        const Key *key = keyboard().key(note);
        EXPECT_EQ(key->isEmpty(), !voice().isElementActive(Application::DataModelVoice::IndexType(note))) << note;
        EXPECT_TRUE(key->isEnabled()) << note;
    }
}

TEST_F(DrumKeys, PressingAnotherKeySelectsItThenPlaysIt)
{
    buildEditor();
    openDrumVoice();
    element(38, 0).setValue(element(91, 0).value() == 70 ? 71 : 70);
    takeMidi();
    press(38, 100);
    EXPECT_EQ(keyboard().selectedNote(), Keyboard::NOTE_NAME_D_1);
    EXPECT_EQ(editor->elementIndex(), 38);
    EXPECT_EQ(form().general_Volume->slider()->value(), element(38, 0).value()) << "bound before it sounds";
    EXPECT_EQ(editor->soundingDrumKey(), 38);
    release();
    EXPECT_EQ(takeMidi(), (Midi{{0x90, 38, 100}, {0x80, 38, 0x40}}));
    EXPECT_EQ(editor->soundingDrumKey(), VoiceEditor::NoDrumKey);

    press(38, 1);
    release();
    EXPECT_EQ(takeMidi(), (Midi{{0x90, 38, 1}, {0x80, 38, 0x40}})) << "the selected key plays as well";
}

// A release with no note sounding from the keyboard sends nothing: not a
// note off for the no-key value.
TEST_F(DrumKeys, AReleaseWithoutASoundingKeySendsNothing)
{
    buildEditor();
    openDrumVoice();
    takeMidi();
    ASSERT_EQ(editor->soundingDrumKey(), VoiceEditor::NoDrumKey);
    release();
    EXPECT_TRUE(takeMidi().empty());
    EXPECT_EQ(editor->soundingDrumKey(), VoiceEditor::NoDrumKey);
}

TEST_F(DrumKeys, ToolTipsNameTheHoveredNote)
{
    buildEditor();
    const std::pair<int, const char *> cases[] = {{60, "C3"}, {127, "G8"}, {0, "C-2"}, {255, ""}, {39, "Eb1"}};
    for (const auto &c : cases) {
        editor->onHoveringChanged(Keyboard::NoteName(c.first));
        EXPECT_EQ(keyboard().toolTip(), c.second) << c.first;
    }
}

TEST_F(DrumKeys, TheCommonTabDeselectsTheKeyAndHidesTheElementName)
{
    buildEditor();
    openDrumVoice();
    form().drumVoice_Common->button()->click();
    EXPECT_EQ(int(keyboard().selectedNote()), VoiceEditor::NoDrumKey);
    EXPECT_EQ(editor->elementIndex(), VoiceEditor::NoElement);
    EXPECT_EQ(form().page_Stack->currentWidget(), form().voiceCommonPage);
    EXPECT_TRUE(form().elementName->isHidden());
    EXPECT_TRUE(form().elementName->text().isEmpty());

    keyboard().setSelectedNote(Keyboard::NOTE_NAME_C_3);
    EXPECT_EQ(form().page_Stack->currentWidget(), form().elementPage) << "a key shows the drum key page again";
    EXPECT_EQ(editor->elementIndex(), 60);
}

TEST_F(DrumKeys, TheFirstExtendedKeyChosenShowsTheNoteOnceInARun)
{
    ASSERT_TRUE(Application::VsfFacade::is128DrumElement(100));
    ASSERT_FALSE(Application::VsfFacade::is128DrumElement(60));
    buildEditor();
    openDrumVoice();
    MessageAnswers answers({QMessageBox::Ok});
    keyboard().setSelectedNote(Keyboard::NOTE_NAME_C_3);
    EXPECT_TRUE(answers.texts.empty());
    keyboard().setSelectedNote(Keyboard::NOTE_NAME_E_6);
    keyboard().setSelectedNote(Keyboard::NOTE_NAME_C__2);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Keep in mind that the selected Drum Key is not available on some keyboards that do "
                                "not support 128-note Drum Kits.");
}

} // namespace
