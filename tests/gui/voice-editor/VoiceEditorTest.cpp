// The voice editor screen: opening a normal voice and a drum kit from the
// pack manager, moving between the Common tab and the elements, leaving
// with the save question (never after a mute or an element command alone),
// a save that fails, sound off, and the device popup's hold on modified
// tracking.

#include "VoiceEditorSupport.h"

#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "foundation/io/FileSystem.h"

#include <QAction>
#include <QSignalSpy>
#include <QSlider>

#include <algorithm>
#include <functional>

namespace {

using GuiTest::MessageAnswers;
using Application::IO::FileSystem;

const QString saveQuestion = QStringLiteral("Voice settings have changed. Do you wish to save them?");
const QString failedText = QStringLiteral("An error occurred and data could not be changed.");

class VoiceEditorScreen : public GuiTest::VoiceEditorFixture {
protected:
    // Moves the Volume slider of the common page by the user's hand.
    void moveVolume(int value) { form().common_Volume->slider()->setValue(value); }
};

TEST_F(VoiceEditorScreen, ANormalVoiceOpensOnElementOneWithItsNames)
{
    VoiceEditor &e = buildEditor();
    EXPECT_EQ(e.animationType(), Screen::SlideFromRight);
    EXPECT_TRUE(form().compareButton->isHidden());
    EXPECT_EQ(form().closeButton->styleSheet(), QString(loadStyleSheetFile(":/UI/PushButton/Back.qss")))
        << "the form's look outside a Japanese system";
    QSignalSpy opened(&e, &Screen::transitCloseToOpen);
    openNormalVoice();
    ASSERT_EQ(opened.count(), 1);
    ASSERT_TRUE(e.isOpen());
    EXPECT_EQ(form().packName->text(), "Mine");
    EXPECT_EQ(form().voiceName->text(), "Normal Voice 001");
    EXPECT_FALSE(form().voiceTypeIcon->pixmap().isNull());
    EXPECT_EQ(form().globalNavigation_Stack->currentWidget(), form().globalNavigation_NormalVoice);
    EXPECT_EQ(form().page_Stack->currentWidget(), form().elementPage);
    EXPECT_TRUE(form().element1Button->button()->isChecked());
    EXPECT_EQ(e.currentElement(), 0);
    EXPECT_EQ(e.elementIndex(), 0);
    EXPECT_EQ(form().waveAssign_WaveLocation_Area->minimumWidth(), 533);
    EXPECT_EQ(form().waveAssign_WaveLocation_Area->maximumWidth(), 533);
    EXPECT_EQ(form().normalVoice_Common->text(), "Common");
    EXPECT_EQ(form().element8Button->text(), "Element 8");
    EXPECT_FALSE(e.isModified()) << "baselines are taken on opening";

    // Its panels show the voice's values.
    EXPECT_EQ(form().common_Volume->slider()->value(), common(0).value());
    EXPECT_EQ(form().general_Volume->slider()->value(), element(0, 0).value());
    EXPECT_EQ(form().lfo_Wave->comboBox()->currentText(), element(0, 35).text());
    EXPECT_EQ(form().lfo_Wave->comboBox()->currentText(), "Triangle");
    EXPECT_EQ(form().general_Filter->graphType()->currentText(), "LPF");

    // The built-in engine's note on the pitch-up limit, once in a run.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Wave files pitched up over 2 octaves from their originals are not played back during "
                        "editing of Voices.");
}

TEST_F(VoiceEditorScreen, ADrumKitOpensOnKeyG5)
{
    VoiceEditor &e = buildEditor();
    openDrumVoice();
    ASSERT_TRUE(e.isOpen());
    EXPECT_EQ(form().voiceName->text(), "Drum Voice 001");
    EXPECT_EQ(form().globalNavigation_Stack->currentWidget(), form().globalNavigation_DrumVoice);
    EXPECT_EQ(form().drumKey->selectedNote(), Keyboard::NOTE_NAME_G_5);
    EXPECT_EQ(e.elementIndex(), 91);
    EXPECT_EQ(e.drumVoiceNoteName(), 91);
    EXPECT_EQ(form().page_Stack->currentWidget(), form().elementPage);
    EXPECT_EQ(form().waveAssign_WaveLocation_Area->maximumWidth(), 167);
    EXPECT_EQ(form().general_Volume->slider()->value(), element(91, 0).value());
}

TEST_F(VoiceEditorScreen, TheCommonTabLeavesTheElementPanelsBound)
{
    VoiceEditor &e = buildEditor();
    openNormalVoice();
    form().element3Button->button()->click();
    EXPECT_EQ(e.currentElement(), 2);
    const int volume = element(2, 0).value();
    EXPECT_EQ(form().general_Volume->slider()->value(), volume);

    form().normalVoice_Common->button()->click();
    EXPECT_EQ(e.currentElement(), VoiceEditor::NoElement);
    EXPECT_EQ(e.elementIndex(), VoiceEditor::NoElement);
    EXPECT_EQ(form().page_Stack->currentWidget(), form().voiceCommonPage);
    EXPECT_EQ(form().general_Volume->slider()->value(), volume) << "hidden panels keep their last binding";
    EXPECT_EQ(e.getProcessType(), ProcessType::VoiceEditorIdle);
}

TEST_F(VoiceEditorScreen, LeavingAsksOnlyAfterAChangeAndFollowsTheAnswer)
{
    struct Case {
        const char *what;
        bool change;
        std::vector<int> replies;
        bool asked;
        bool open;
        bool stored;   // the moved value is in the store afterwards
    } const cases[] = {
        {"nothing changed", false, {QMessageBox::Cancel}, false, false, false},
        {"cancel", true, {QMessageBox::Cancel}, true, true, false},
        {"discard", true, {QMessageBox::Discard}, true, false, false},
        {"save", true, {QMessageBox::Save}, true, false, true},
    };
    VoiceEditor &e = buildEditor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openNormalVoice();
        const int before = common(0).value();
        const int moved = before == 64 ? 65 : 64;
        if (c.change)
            moveVolume(moved);
        EXPECT_EQ(e.isModified(), c.change);
        const ProcessType running = e.getProcessType();
        const std::vector<QString> asked = clickClose(c.replies);
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(asked[0], saveQuestion);
        }
        EXPECT_EQ(e.isOpen(), c.open);
        if (c.open) {
            EXPECT_EQ(e.getProcessType(), running) << "a cancelled leave changes no process type";
            EXPECT_TRUE(voice().isOpen());
            clickClose({QMessageBox::Discard});
        } else {
            EXPECT_EQ(e.getProcessType(), ProcessType::Nothing);
            EXPECT_FALSE(voice().isOpen());
            EXPECT_EQ(e.currentElement(), VoiceEditor::NoElement);
        }
        openNormalVoice();
        EXPECT_EQ(common(0).value(), c.stored ? moved : before);
        clickClose({QMessageBox::Discard});
    }
}

// Every resend of the voice to the preview forces the mono/poly switch, the
// variation switch and the insertion depth out by setting them aside and
// back. The synth still gets them, but the panels never see a passing value:
// mutes and element commands change no setting, so leaving asks nothing,
// while a moved slider still asks, a mute after it included.
TEST_F(VoiceEditorScreen, ResendsAfterMutesAndElementCommandsLeaveNothingToAsk)
{
    using Bytes = std::vector<unsigned char>;
    const auto qx = [](unsigned char ll, int value) {
        return Bytes{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, ll, static_cast<unsigned char>(value), 0xF7};
    };
    const auto depth = [](int value) {
        return Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, static_cast<unsigned char>(value), 0xF7};
    };
    const auto clickMute = [this](int element) {
        PushButtonPanel *const mutes[] = {form().element1RightButton, form().element2RightButton,
                                          form().element3RightButton};
        mutes[element]->ensurePolished();   // the mute style makes the button a switch
        mutes[element]->click();
    };
    const auto paste = [this](QAbstractButton *from, QAbstractButton *to) {
        from->click();
        ASSERT_TRUE(editor->actionMenu(VoiceEditor::ElementEditMenu::Copy)->isEnabled());
        editor->actionMenu(VoiceEditor::ElementEditMenu::Copy)->trigger();
        to->click();
        MessageAnswers answers({QMessageBox::Ok});
        editor->actionMenu(VoiceEditor::ElementEditMenu::Paste)->trigger();
        ASSERT_EQ(answers.texts.size(), 1u) << "the paste question";
    };
    const auto remove = [this](QAbstractButton *element) {
        element->click();
        MessageAnswers answers({QMessageBox::Ok});
        editor->actionMenu(VoiceEditor::ElementEditMenu::Delete)->trigger();
        ASSERT_EQ(answers.texts.size(), 1u) << "the delete question";
    };
    const auto removeDrumKey = [this] {
        MessageAnswers answers({QMessageBox::Ok});
        ASSERT_TRUE(editor->actionMenu(VoiceEditor::DrumKeyEditMenu::Delete)->isEnabled());
        editor->actionMenu(VoiceEditor::DrumKeyEditMenu::Delete)->trigger();
        ASSERT_EQ(answers.texts.size(), 1u) << "the delete question";
    };
    struct Case {
        const char *what;
        bool kit;
        std::function<void()> act;
        bool asked;
    } const cases[] = {
        {"a mute switched on and off", false, [&] { clickMute(1); clickMute(1); }, false},
        {"an element pasted over another", false,
         [&] { paste(form().element2Button->button(), form().element3Button->button()); }, false},
        {"an element deleted", false, [&] { remove(form().element2Button->button()); }, false},
        {"a drum key deleted", true, removeDrumKey, false},
        {"the Volume slider, then a mute", false,
         [&] {
             moveVolume(common(0).value() == 64 ? 65 : 64);
             clickMute(0);
         },
         true},
    };
    VoiceEditor &e = buildEditor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kit)
            openDrumVoice();
        else
            openNormalVoice();
        const int monoPoly = common(5).value();
        const int variation = common(24).value();
        const int insertionDepth = common(20).value();
        QSignalSpy monoPolySeen(&common(5), &Application::IParameterFacade::valueChanged);
        QSignalSpy variationSeen(&common(24), &Application::IParameterFacade::valueChanged);
        QSignalSpy depthSeen(&common(20), &Application::IParameterFacade::valueChanged);
        takeMidi();

        c.act();
        const auto midi = takeMidi();

        // Mono/poly (a switch of keyboard voices only) went out as its
        // opposite and then as the voice holds it; the type observer sent
        // the depth a step aside and back.
        const Bytes monoPolyPair[] = {qx(0x05, !monoPoly), qx(0x05, monoPoly)};
        EXPECT_EQ(std::search(midi.begin(), midi.end(), std::begin(monoPolyPair), std::end(monoPolyPair)) != midi.end(),
                  !c.kit);
        const Bytes depthPair[] = {depth(insertionDepth == 1 ? 2 : insertionDepth - 1), depth(insertionDepth)};
        EXPECT_NE(std::search(midi.begin(), midi.end(), std::begin(depthPair), std::end(depthPair)), midi.end());
        // Their parameters end as they began and never showed another value.
        EXPECT_EQ(common(5).value(), monoPoly);
        EXPECT_EQ(common(24).value(), variation);
        EXPECT_EQ(common(20).value(), insertionDepth);
        EXPECT_EQ(monoPolySeen.count() > 0, !c.kit) << "the switch was set again";
        EXPECT_GT(variationSeen.count(), 0) << "the switch was set again";
        for (const auto &seen : {std::make_pair(&monoPolySeen, monoPoly), std::make_pair(&variationSeen, variation),
                                 std::make_pair(&depthSeen, insertionDepth)})
            for (const QList<QVariant> &signal : *seen.first)
                EXPECT_EQ(signal.at(0).toInt(), seen.second);

        EXPECT_EQ(e.isModified(), c.asked);
        const std::vector<QString> asked = clickClose({QMessageBox::Discard});
        EXPECT_EQ(asked, c.asked ? std::vector<QString>{saveQuestion} : std::vector<QString>{});
        EXPECT_FALSE(e.isOpen());
    }
}

TEST_F(VoiceEditorScreen, AModifiedPanelStaysModifiedWhenSetBack)
{
    VoiceEditor &e = buildEditor();
    openNormalVoice();
    const int before = common(0).value();
    moveVolume(before == 64 ? 65 : 64);
    moveVolume(before);
    EXPECT_TRUE(e.isModifiedParameters());
    EXPECT_FALSE(e.isModifiedElementParameters());
    EXPECT_EQ(clickClose({QMessageBox::Discard}).size(), 1u);
}

// A save the store refuses is not taken as done: the baselines stay, the
// editor stays open and says so.
TEST_F(VoiceEditorScreen, AFailedSaveKeepsTheEditorOpenAndTheChangesModified)
{
    VoiceEditor &e = buildEditor();
    openNormalVoice();
    const int before = common(0).value();
    moveVolume(before == 64 ? 65 : 64);
    replaced = [](FileSystem::ReplaceStep step, const FileSystem::Path &) {
        return step != FileSystem::ReplaceStep::Synced;
    };

    {
        MessageAnswers answers({QMessageBox::Ok});
        form().saveButton->click();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], failedText);
    }
    EXPECT_TRUE(e.isModified());
    EXPECT_EQ(e.getProcessType(), ProcessType::VoiceEditorIdle);

    EXPECT_EQ(clickClose({QMessageBox::Save, QMessageBox::Ok}), std::vector<QString>({saveQuestion, failedText}));
    EXPECT_TRUE(e.isOpen()) << "closing stops at the failed save";
    EXPECT_TRUE(voice().isOpen());
    EXPECT_TRUE(e.isModified());
    {
        MessageAnswers answers({QMessageBox::Save, QMessageBox::Ok});
        EXPECT_FALSE(e.endConfirmation()) << "the main window stays open";
    }

    replaced = nullptr;
    clickClose({QMessageBox::Save});
    EXPECT_FALSE(e.isOpen());
    openNormalVoice();
    EXPECT_NE(common(0).value(), before) << "the save that worked stored the change";
}

TEST_F(VoiceEditorScreen, SoundOffSendsAllSoundOffOncePerClick)
{
    buildEditor();
    openNormalVoice();
    takeMidi();
    for (int click = 1; click <= 2; ++click) {
        form().soundOffButton->click();
        EXPECT_EQ(takeMidi(), (std::vector<std::vector<unsigned char>>{{0xB0, 0x78, 0x00}})) << click;
    }
    EXPECT_EQ(editor->getProcessType(), ProcessType::VoiceEditorIdle);
}

TEST_F(VoiceEditorScreen, ChangesWhileTheDevicePopupIsOpenDoNotCount)
{
    VoiceEditor &e = buildEditor();
    openNormalVoice();
    form().settingButton->click();
    EXPECT_EQ(e.getProcessType(), ProcessType::DeviceSettingPopup);
    const int before = common(0).value();
    moveVolume(before == 64 ? 65 : 64);
    EXPECT_FALSE(e.isModified());

    emit popup->closeDeviceSetting();
    EXPECT_EQ(e.getProcessType(), ProcessType::VoiceEditorIdle);
    moveVolume(before == 66 ? 67 : 66);
    EXPECT_TRUE(e.isModified());

    // Once closed, the popup's signal reaches the editor no more.
    form().settingButton->click();
    emit popup->closeDeviceSetting();
    emit popup->closeDeviceSetting();
    EXPECT_EQ(e.getProcessType(), ProcessType::VoiceEditorIdle);
}

TEST_F(VoiceEditorScreen, TheSoundSourceNoteNeedsATargetOfTheFirstChipGenerationAndComesOnce)
{
    const QString soundSource =
        QStringLiteral("ZELTA-R60: With certain tone generator specifications, some EQ settings from the Common "
                       "window and the General settings from the Element and Drum Key windows (Filter HPF, HPF6, "
                       "and BPF) may not affect the sound.");
    instrument(QStringLiteral("R60-1"), QStringLiteral("ZELTA-R60"));
    buildEditor();
    openNormalVoice();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], soundSource);
    clickClose({QMessageBox::Discard});
    openDrumVoice();
    EXPECT_TRUE(notes.empty()) << "each note once in a run";
}

TEST_F(VoiceEditorScreen, NoteNamesRunFromCMinus2ToG8)
{
    const std::pair<int, const char *> names[] = {{0, "C-2"}, {1, "C#-2"}, {3, "Eb-2"}, {38, "D1"},
                                                  {60, "C3"}, {127, "G8"}, {128, ""},    {255, ""}};
    for (const auto &name : names)
        EXPECT_EQ(VoiceEditor::noteName(name.first), name.second) << name.first;
}

} // namespace
