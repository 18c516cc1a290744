// The voice editor's panels on the open voice's parameters: each panel shows
// the parameter of its id, rebinding writes nothing back, the panels shown
// for normal voices and drum kits, the panel sets of modified tracking.

#include "VoiceEditorSupport.h"

#include "console/Wav.h"
#include "gui/widgets/WaveBlockLocation.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

using GuiTest::MessageAnswers;

class EditorBinding : public GuiTest::VoiceEditorFixture {
protected:
    static QStringList namesOf(const QList<IModifiable *> &set)
    {
        QStringList names;
        for (IModifiable *object : set)
            names << dynamic_cast<QObject *>(object)->objectName();
        return names;
    }
    static QString labelOf(QWidget *panel) { return panel->findChild<QLabel *>("parameterName")->text(); }
};

TEST_F(EditorBinding, CommonSlidersShowTheirVoiceCommonParameters)
{
    buildEditor();
    openNormalVoice();
    struct Case {
        SliderPanel *panel;
        int id;
        const char *label;
    } const cases[] = {
        {form().common_Volume, 0, "Volume"},
        {form().common_PartOctaveRight, 4, "Right Octave"},
        {form().common_PartOctaveLeft, 3, "Left Octave"},
        {form().common_PortamentoTime, 6, "Portamento Time"},
        {form().common_VelocityLimitLow, 45, "Velocity Limit Low"},
        {form().common_VelocityLimitHigh, 46, "Velocity Limit High"},
        {form().portamento_FastPlaying_TimeThreshold, 47, "Time Threshold"},
        {form().portamento_MinPortamentoTime, 44, "Min. Portamento Time"},
        {form().controller_Modulation_Filter, 7, "Filter"},
        {form().controller_AfterTouch_AMod, 16, "LFO A.Mod"},
        {form().sound_Filter_Brightness, 30, "Cutoff"},
        {form().sound_Vibrato_Delay, 37, "Delay"},
        {form().effect_System_ReverbDepth, 18, "Reverb Depth"},
        {form().effect_Insertion_Depth, 20, "Depth"},
        {form().eq_Low_Gain, 27, "Gain"},
        {form().eq_High_Frequency, 28, "Frequency"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(labelOf(c.panel), c.label);
        EXPECT_EQ(c.panel->slider()->minimum(), common(c.id).min());
        EXPECT_EQ(c.panel->slider()->maximum(), common(c.id).max());
        EXPECT_EQ(c.panel->slider()->value(), common(c.id).value());
    }
    EXPECT_EQ(form().common_PartOctaveRight->slider()->pageStep(), 1);
    EXPECT_EQ(form().eq_Low_Gain->slider()->pageStep(), 1);
    EXPECT_EQ(form().effect_System_ReverbDepth->maximumWidth(), 168);
    EXPECT_EQ(form().common_MonoPoly->comboBox()->currentText(), common(5).text());
    EXPECT_EQ(form().effect_Insertion_Type->comboBox()->currentText(), common(22).text());

    // The user's move reaches the parameter.
    QSlider *volume = form().common_Volume->slider();
    volume->setValue(volume->value() == 64 ? 65 : 64);
    EXPECT_EQ(common(0).value(), volume->value());
}

TEST_F(EditorBinding, ElementPanelsFollowTheChosenElementAndRebindingWritesNothing)
{
    buildEditor();
    openNormalVoice();
    element(2, 0).setValue(element(0, 0).value() == 90 ? 91 : 90);
    element(2, 36).setValue(element(0, 36).value() == 40 ? 41 : 40);
    form().element3Button->button()->click();
    struct Case {
        SliderPanel *panel;
        int id;
    } const cases[] = {
        {form().general_Volume, 0}, {form().general_Pan, 1},      {form().general_NoteShift, 2},
        {form().general_Tuning, 3}, {form().general_KeyOnDelay, 4}, {form().lfo_Speed, 36},
        {form().lfo_AModDepth, 39}, {form().lfo_PModDepth, 40},   {form().lfo_FModDepth, 41},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.panel->slider()->value(), element(2, c.id).value()) << c.id;
    EXPECT_EQ(form().lfo_Wave->comboBox()->currentText(), element(2, 35).text());

    // Moving between tabs shows values and writes none back. The writes to
    // element 3 above came from outside the panels; each sent the voice to
    // the preview again, which is no change of the user's either.
    takeMidi();
    log.calls.clear();
    form().normalVoice_Common->button()->click();
    form().element1Button->button()->click();
    form().element3Button->button()->click();
    EXPECT_TRUE(takeMidi().empty());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(editor->isModified());
}

TEST_F(EditorBinding, NoteShiftAndTuningAreCoarseAndFineTuneOnDrumKeys)
{
    buildEditor();
    openDrumVoice();
    EXPECT_EQ(labelOf(form().general_NoteShift), "Coarse Tune");
    EXPECT_EQ(labelOf(form().general_Tuning), "Fine Tune");
    clickClose({QMessageBox::Discard});
    openNormalVoice();
    EXPECT_EQ(labelOf(form().general_NoteShift), "Note Shift");
    EXPECT_EQ(labelOf(form().general_Tuning), "Tuning");
}

TEST_F(EditorBinding, PanelsShownForNormalVoicesAndDrumKits)
{
    buildEditor();
    struct Row {
        QWidget *panel;
        bool normal;
        bool drum;
    };
    const Row rows[] = {
        {form().common_MonoPoly, true, false},
        {form().common_PortamentoTime, true, false},
        {form().common_Portamento_OnOff, true, false},
        {form().portamento_AccordionMenu, true, false},
        {form().effect_Insertion_VariationOnOff, false, false},
        {form().effect_Insertion_VariationParameter, false, false},
        {form().effect_Other, false, false},
        {form().effect_Other_PanelSustain, false, false},
        {form().waveAssign_OriginalKey, true, false},
        {form().waveAssign_FixedPitch, true, false},
        {form().waveAssign_CourseTune, false, true},
        {form().general_KeyOnDelay, true, false},
        {form().general_ReverbSend, false, true},
        {form().general_AssignMode, false, false},
        {form().general_ReceiveKeyOff, false, true},
        {form().general_AlternateGroup, false, true},
        {form().amplitude_TouchSense, false, false},
        {form().amplitude_Scaling, false, false},
        {form().pitch_Scaling, false, false},
        {form().filter_Scaling, false, false},
        {form().pitch_TouchSense, true, false},
        {form().filter_TouchSense, true, true},
    };
    for (bool normal : {true, false}) {
        SCOPED_TRACE(normal ? "normal voice" : "drum kit");
        if (normal)
            openNormalVoice();
        else
            openDrumVoice();
        for (const Row &row : rows)
            EXPECT_EQ(!row.panel->isHidden(), normal ? row.normal : row.drum) << row.panel->objectName().toStdString();
        // The column is the form's height, or what its sections ask for
        // where that is more.
        QWidget &column = *form().voiceCommonPage_ScrollAreaLayout;
        EXPECT_EQ(column.minimumHeight(), std::max(normal ? 1300 : 1100, column.layout()->sizeHint().height()));
        EXPECT_EQ(column.maximumHeight(), QWIDGETSIZE_MAX);
        EXPECT_TRUE(form().general_Filter->graphType()->isEnabled()) << "the voice's own elements are editable";
        EXPECT_TRUE(form().lfo_Wave->isEnabled());
        clickClose({QMessageBox::Discard});
    }
}

TEST_F(EditorBinding, PanelSetsOfModifiedTrackingAndTheirMask)
{
    VoiceEditor &e = buildEditor();
    EXPECT_EQ(namesOf(e.commonParameterObjects()).mid(0, 9),
              QStringList({"common_Volume", "common_TouchSense", "common_PartOctaveRight", "common_PartOctaveLeft",
                           "common_MonoPoly", "common_PortamentoTime", "common_Portamento_OnOff",
                           "common_VelocityLimitLow", "common_VelocityLimitHigh"}));
    EXPECT_EQ(e.commonParameterObjects().size(), 48);
    EXPECT_EQ(namesOf(e.commonParameterObjects()).last(), "eq_High_Frequency");
    EXPECT_EQ(e.elementParameterObjects().size(), 26);
    EXPECT_EQ(namesOf(e.elementParameterObjects()).mid(10, 3),
              QStringList({"amplitude_EG", "amplitude_Scaling", "amplitude_TouchSense"}));
    EXPECT_EQ(namesOf(e.waveAssignParameterObjects()).mid(0, 6),
              QStringList({"waveAssign_Volume", "waveAssign_Pan", "waveAssign_OriginalKey", "waveAssign_CourseTune",
                           "waveAssign_FineTune", "waveAssign_FixedPitch"}));
    for (const auto *set : {&e.commonParameterObjects(), &e.elementParameterObjects()})
        EXPECT_EQ(namesOf(*set).removeDuplicates(), 0);

    openNormalVoice();
    QSlider *general = form().general_Volume->slider();
    const int before = general->value();
    e.setMaskModifiedElementParameters(true);
    general->setValue(before == 64 ? 65 : 64);
    EXPECT_FALSE(e.isModifiedElementParameters()) << "masked";
    e.setMaskModifiedElementParameters(false);
    general->setValue(before);
    EXPECT_FALSE(e.isModifiedElementParameters()) << "back at its baseline";
    general->setValue(before == 64 ? 66 : 64);
    EXPECT_TRUE(e.isModifiedElementParameters());
    EXPECT_FALSE(e.isModifiedWaveAssignParameters());
    EXPECT_TRUE(e.isModified());
    e.resetModified();
    EXPECT_FALSE(e.isModified());
}

TEST_F(EditorBinding, MuteButtonsSwitchTheirElementsMute)
{
    buildEditor();
    openNormalVoice();
    PushButtonPanel *const buttons[] = {form().element1RightButton, form().element4RightButton,
                                        form().element8RightButton};
    const int elements[] = {0, 3, 7};
    for (int i = 0; i < 3; ++i) {
        Application::IParameterFacade &mute = *voice().mute(Application::DataModelVoice::IndexType(elements[i]));
        if (elements[i] > 0 && mute.isEmpty())
            continue;   // no such element in this voice
        ASSERT_FALSE(mute.isEmpty());
        const int before = mute.value();
        buttons[i]->ensurePolished();   // the mute style makes the button a switch
        buttons[i]->click();
        EXPECT_NE(mute.value(), before) << elements[i];
    }
}

} // namespace

namespace {

// Another block of the wave map rebinds the wave-assign panels to its bank,
// and nothing else.
TEST_F(EditorBinding, AnotherBlockRebindsOnlyTheWaveAssignPanels)
{
    buildEditor();
    openNormalVoice();
    const QString wav = dir.filePath("Tone.wav");
    {
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(2000));
    }
    using AddBank = Voice::Command::AddBank;
    const unsigned long first = voice().bankNum(0);
    for (int i = 0; i < 2; ++i)
        voice().command<AddBank>()(AddBank::ArgumentType(AddBank::ArgumentType::From::File(), 0, wav));
    ASSERT_EQ(voice().bankNum(0), first + 2);
    auto bank = [this](unsigned long index, int id) -> Application::IParameterFacade & {
        return *voice().parameter(0, index, Application::VsfParameterId::Bank::Type(id));
    };
    // Side by side on the grid: notes 0..9 and 20..29, every velocity.
    for (unsigned long index : {first, first + 1}) {
        const int low = index == first ? 0 : 20;
        bank(index, 1).setValue(low);
        bank(index, 0).setValue(low + 9);
        bank(index, 3).setValue(1);
        bank(index, 2).setValue(127);
    }
    bank(first, 4).setValue(30);
    bank(first + 1, 4).setValue(90);
    form().element1Button->button()->click();

    WaveLocationPanel &map = *form().waveAssign_WaveLocation;
    ASSERT_EQ(map.waveLocation()->blockVector().size(), int(first + 2));
    const int general = form().general_Volume->slider()->value();
    map.setCurrentWaveIndex(int(first));
    EXPECT_EQ(form().waveAssign_Volume->slider()->value(), 30);
    map.setCurrentWaveIndex(int(first + 1));
    EXPECT_EQ(form().waveAssign_Volume->slider()->value(), 90);
    EXPECT_EQ(form().waveAssign_Pan->slider()->value(), bank(first + 1, 5).value());

    // The element page stays on its element: a write through it still goes
    // to element 0.
    QSlider *volume = form().general_Volume->slider();
    volume->setValue(general == 64 ? 65 : 64);
    EXPECT_EQ(element(0, 0).value(), volume->value());
}

} // namespace
