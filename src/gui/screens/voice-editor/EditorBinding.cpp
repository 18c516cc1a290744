// The voice editor's panels and their voice parameters: labels, graph
// behaviours and widths given once, the bindings made again whenever the
// shown voice, element or bank changes, which panels show for which voice,
// and the panel sets of modified tracking.

#include "VoiceEditor.h"

#include "ColumnHeight.h"
#include "TextWidth.h"

#include "gui/screens/framework/Agent.h"
#include "EnvelopeGraphs.h"
#include "FilterGraph.h"
#include "ScalingGraphs.h"
#include "TouchSenseGraphs.h"

#include "application/facade/Facade.h"
#include "foundation/core/ParameterFacade.h"
#include "model-specs/ModelSpec.h"

#include <QPushButton>
#include <QSlider>

namespace {

using Voice = Application::DataModelVoice;
using CommonId = Application::VsfParameterId::VoiceCommon::Type;
using ElementId = Application::VsfParameterId::Element::Type;
using BankId = Application::VsfParameterId::Bank::Type;

Voice *voiceModel()
{
    return Application::Facade::exists() ? Application::Facade::instance().data.model.voice.get() : nullptr;
}

Application::IParameterFacade &orEmpty(Application::IParameterFacade *facade)
{
    return facade ? *facade : Application::ParameterFacade::empty();
}

Application::IParameterFacade &commonParameter(int id)
{
    const Voice *voice = voiceModel();
    return orEmpty(voice ? voice->parameter(CommonId(id)) : nullptr);
}

Application::IParameterFacade &elementParameter(int element, int id)
{
    const Voice *voice = voiceModel();
    return orEmpty(voice && element >= 0 ? voice->parameter(Voice::IndexType(element), ElementId(id)) : nullptr);
}

Application::IParameterFacade &bankParameter(int element, int bank, int id)
{
    const Voice *voice = voiceModel();
    return orEmpty(voice && element >= 0 && bank >= 0
                       ? voice->parameter(Voice::IndexType(element), Voice::IndexType(bank), BankId(id))
                       : nullptr);
}

bool isVoiceKind(int type) { return type >= Agent::NormalVoice && type <= Agent::PresetDrumVoice; }

// A slider panel's name, its page step where the default does not fit, and
// the form's greatest width, or what the name and value ask for whole where
// the font in use makes that more.
void setUpSlider(SliderPanel *panel, const QString &label, int pageStep = 0, int maxWidth = 0)
{
    panel->setParameterName(label);
    if (pageStep > 0)
        panel->slider()->setPageStep(pageStep);
    if (maxWidth > 0)
        new WidthForTexts(*panel, maxWidth, WidthForTexts::Limit::AtMost);
}

// A graph panel's name, its axes and the behaviour that draws it, kept with
// the editor's other behaviours.
void setUpGraph(std::vector<std::unique_ptr<GraphBehavior>> &behaviours, GraphPanel *panel, const QString &label,
                const QString &horizontal, const QString &vertical, GraphBehavior *behaviour)
{
    behaviours.emplace_back(behaviour);
    panel->setParameterName(label);
    panel->setAxisName(horizontal, vertical);
    panel->setBehavior(behaviour);
}

} // namespace

void VoiceEditor::setUpPanels()
{
    // Common page.
    setUpCommonPanels();
    setUpPortamentoPanels();
    setUpControllerPanels();
    setUpSoundPanels();
    setUpEffectPanels();
    setUpEqPanels();
    // Element page.
    setUpElementGeneralPanels();
    setUpElementGraphPanels();
    setUpLfoPanels();
    // Wave-assign section.
    setUpWaveAssignPanels();
}

void VoiceEditor::setUpCommonPanels()
{
    setUpSlider(ui.common_Volume, tr("Volume"));
    setUpGraph(m_behaviours, ui.common_TouchSense, tr("Touch Sense"), tr("Input Velocity"), tr("Output Velocity"),
               new VoiceCommonTouchSenseGraph(*ui.common_TouchSense->graph()));
    setUpSlider(ui.common_PartOctaveRight, tr("Right Octave"), 1);
    setUpSlider(ui.common_PartOctaveLeft, tr("Left Octave"), 1);
    ui.common_MonoPoly->setParameterName(tr("Mono/Poly"));
    setUpSlider(ui.common_PortamentoTime, tr("Portamento Time"));
    setUpSlider(ui.common_VelocityLimitLow, tr("Velocity Limit Low"));
    setUpSlider(ui.common_VelocityLimitHigh, tr("Velocity Limit High"));
    ui.common_Portamento_OnOff->setParameterName(tr("Portamento"));
}

void VoiceEditor::setUpPortamentoPanels()
{
    ui.portamento_PortamentoType_MonoOnly->setParameterName(tr("Portamento Type (Mono Only)"));
    ui.portamento_VelUsedForXfadePortamento->setParameterName(tr("Vel. Used for Xfade Portamento"));
    ui.portamento_PortamentoTimeType->setParameterName(tr("Portamento Time Type"));
    ui.portamento_FastPlaying->setParameterName(tr("Fast Playing Portamento"));
    setUpSlider(ui.portamento_FastPlaying_TimeThreshold, tr("Time Threshold"));
    setUpSlider(ui.portamento_FastPlaying_PortamentoTime, tr("Portamento Time"));
    ui.portamento_VelocityToPortamentoTime->setParameterName(tr("Velocity to Portamento Time"));
    setUpSlider(ui.portamento_VelocitySensitivity, tr("Velocity Sensitivity"));
    setUpSlider(ui.portamento_ReferenceVelocity, tr("Reference Velocity"));
    setUpSlider(ui.portamento_MinPortamentoTime, tr("Min. Portamento Time"));
}

void VoiceEditor::setUpControllerPanels()
{
    ui.controller_Modulation->setParameterName(tr("Modulation"));
    ui.controller_AfterTouch->setParameterName(tr("After Touch"));
    for (const auto &group :
         {std::make_tuple(ui.controller_Modulation_Filter, ui.controller_Modulation_Amplitude,
                          ui.controller_Modulation_PMod, ui.controller_Modulation_FMod, ui.controller_Modulation_AMod),
          std::make_tuple(ui.controller_AfterTouch_Filter, ui.controller_AfterTouch_Amplitude,
                          ui.controller_AfterTouch_PMod, ui.controller_AfterTouch_FMod,
                          ui.controller_AfterTouch_AMod)}) {
        setUpSlider(std::get<0>(group), tr("Filter"));
        setUpSlider(std::get<1>(group), tr("Amplitude"));
        setUpSlider(std::get<2>(group), tr("LFO P.Mod"));
        setUpSlider(std::get<3>(group), tr("LFO F.Mod"));
        setUpSlider(std::get<4>(group), tr("LFO A.Mod"));
    }
}

void VoiceEditor::setUpSoundPanels()
{
    ui.sound_Filter->setParameterName(tr("Filter"));
    setUpSlider(ui.sound_Filter_Brightness, tr("Cutoff"));
    setUpSlider(ui.sound_Filter_HarmonicContent, tr("Resonance"));
    ui.sound_AEG->setParameterName(tr("AEG"));
    setUpSlider(ui.sound_AEG_Attack, tr("Attack"));
    setUpSlider(ui.sound_AEG_Decay, tr("Decay"));
    setUpSlider(ui.sound_AEG_Release, tr("Release"));
    ui.sound_Vibrato->setParameterName(tr("Vibrato"));
    setUpSlider(ui.sound_Vibrato_Depth, tr("Depth"));
    setUpSlider(ui.sound_Vibrato_Speed, tr("Speed"));
    setUpSlider(ui.sound_Vibrato_Delay, tr("Delay"));
}

void VoiceEditor::setUpEffectPanels()
{
    ui.effect_System->setParameterName(tr("System Effect"));
    setUpSlider(ui.effect_System_ReverbDepth, tr("Reverb Depth"), 0, 168);
    setUpSlider(ui.effect_System_ChorusDepth, tr("Chorus Depth"), 0, 168);
    ui.effect_Insertion->setParameterName(tr("Insertion Effect"));
    new WidthForTexts(*ui.effect_Insertion, 168, WidthForTexts::Limit::AtMost);
    ui.effect_Insertion_OnOff->setParameterName(tr("On/Off"));
    ui.effect_Insertion_Category->setParameterName(tr("Category"));
    new WidthForTexts(*ui.effect_Insertion_Category, 168, WidthForTexts::Limit::AtMost);
    ui.effect_Insertion_Type->setParameterName(tr("Type"));
    new WidthForTexts(*ui.effect_Insertion_Type, 168, WidthForTexts::Limit::AtMost);
    setUpSlider(ui.effect_Insertion_Depth, tr("Depth"), 0, 168);
    ui.effect_Insertion_VariationOnOff->setParameterName(tr("Variation On/Off"));
    setUpSlider(ui.effect_Insertion_VariationParameter, tr("Variation Parameter"));
    ui.effect_Other->setParameterName(tr("Other"));
    setUpSlider(ui.effect_Other_PanelSustain, tr("Panel Sustain"));
}

void VoiceEditor::setUpEqPanels()
{
    ui.eq_Low->setParameterName(tr("Low"));
    setUpSlider(ui.eq_Low_Gain, tr("Gain"), 1);
    setUpSlider(ui.eq_Low_Frequency, tr("Frequency"), 1);
    ui.eq_High->setParameterName(tr("High"));
    setUpSlider(ui.eq_High_Gain, tr("Gain"), 1);
    setUpSlider(ui.eq_High_Frequency, tr("Frequency"), 1);
}

void VoiceEditor::setUpElementGeneralPanels()
{
    setUpSlider(ui.general_Volume, tr("Volume"));
    setUpSlider(ui.general_Pan, tr("Pan"), 1);
    setUpSlider(ui.general_ReverbSend, tr("Reverb Send"));
    setUpSlider(ui.general_NoteShift, tr("Note Shift"), 1);
    setUpSlider(ui.general_Tuning, tr("Tuning"));
    setUpGraph(m_behaviours, ui.general_Filter, tr("Filter"), tr("Frequency"), tr("Depth"),
               new FilterGraph(*ui.general_Filter->graph(), *ui.general_Filter->graphType()));
    ui.general_Filter->setGraphTypeVisible(true);
    ui.general_Filter->setGraphTypeEnabled(true);
    setUpSlider(ui.general_KeyOnDelay, tr("Key On Delay"));
    ui.general_KeyOnDelay->setMinimumWidth(180);
    ui.general_AssignMode->setParameterName(tr("Assign Mode"));
    ui.general_ReceiveKeyOff->setParameterName(tr("Receive Key Off"));
    setUpSlider(ui.general_AlternateGroup, tr("Alternate Group"));
}

void VoiceEditor::setUpElementGraphPanels()
{
    setUpGraph(m_behaviours, ui.amplitude_EG, tr("EG"), tr("Time"), tr("Amplitude"),
               new AmplitudeEgGraph(*ui.amplitude_EG->graph()));
    setUpGraph(m_behaviours, ui.amplitude_TouchSense, tr("Touch Sense"), tr("Velocity"), tr("Amplitude"),
               new AmplitudeTouchSenseGraph(*ui.amplitude_TouchSense->graph(), *ui.amplitude_TouchSense->graphType()));
    ui.amplitude_TouchSense->setGraphTypeVisible(true);
    setUpGraph(m_behaviours, ui.amplitude_Scaling, tr("Scaling"), tr("Note Number"), tr("Amplitude"),
               new ScalingGraph(*ui.amplitude_Scaling->graph()));
    setUpGraph(m_behaviours, ui.pitch_EG, tr("EG"), tr("Time"), tr("Pitch"), new PitchEgGraph(*ui.pitch_EG->graph()));
    setUpGraph(m_behaviours, ui.pitch_TouchSense, tr("Touch Sense"), tr("Velocity"), tr("Pitch"),
               new PitchTouchSenseGraph(*ui.pitch_TouchSense->graph()));
    setUpGraph(m_behaviours, ui.pitch_Scaling, tr("Scaling"), tr("Note Number"), tr("Pitch"),
               new PitchScalingGraph(*ui.pitch_Scaling->graph()));
    setUpGraph(m_behaviours, ui.filter_EG, tr("EG"), tr("Time"), tr("Filter"),
               new FilterEgGraph(*ui.filter_EG->graph()));
    setUpGraph(m_behaviours, ui.filter_TouchSense, tr("Touch Sense"), tr("Velocity"), tr("Filter"),
               new FilterTouchSenseGraph(*ui.filter_TouchSense->graph()));
    setUpGraph(m_behaviours, ui.filter_Scaling, tr("Scaling"), tr("Note Number"), tr("Filter"),
               new ScalingGraph(*ui.filter_Scaling->graph()));
}

void VoiceEditor::setUpLfoPanels()
{
    ui.lfo_Wave->setParameterName(tr("Wave"));
    setUpSlider(ui.lfo_Speed, tr("Speed"));
    setUpGraph(m_behaviours, ui.lfo_Time, tr("Time"), tr("Time"), tr("Depth"), new TimeGraph(*ui.lfo_Time->graph()));
    setUpSlider(ui.lfo_AModDepth, tr("A.Mod Depth"));
    setUpSlider(ui.lfo_PModDepth, tr("P.Mod Depth"));
    setUpSlider(ui.lfo_FModDepth, tr("F.Mod Depth"));
    ui.lfo_KeyOnReset->setParameterName(tr("Key On Reset"));
}

void VoiceEditor::setUpWaveAssignPanels()
{
    ui.waveAssign_Wave->setParameterName(tr("Wave"));
    setUpSlider(ui.waveAssign_Volume, tr("Volume"));
    setUpSlider(ui.waveAssign_Pan, tr("Pan"), 1);
    setUpSlider(ui.waveAssign_OriginalKey, tr("Original Key"), 12);
    setUpSlider(ui.waveAssign_CourseTune, tr("Coarse Tune"));
    setUpSlider(ui.waveAssign_FineTune, tr("Fine Tune"));
    ui.waveAssign_FixedPitch->setParameterName(tr("Fixed Pitch"));
}

void VoiceEditor::buildPanelSets()
{
    m_commonParameterObjects = {
        ui.common_Volume,
        ui.common_TouchSense,
        ui.common_PartOctaveRight,
        ui.common_PartOctaveLeft,
        ui.common_MonoPoly,
        ui.common_PortamentoTime,
        ui.common_Portamento_OnOff,
        ui.common_VelocityLimitLow,
        ui.common_VelocityLimitHigh,
        ui.portamento_PortamentoType_MonoOnly,
        ui.portamento_PortamentoTimeType,
        ui.portamento_MinPortamentoTime,
        ui.portamento_FastPlaying_TimeThreshold,
        ui.portamento_FastPlaying_PortamentoTime,
        ui.portamento_VelUsedForXfadePortamento,
        ui.portamento_VelocitySensitivity,
        ui.portamento_ReferenceVelocity,
        ui.controller_Modulation_Filter,
        ui.controller_Modulation_Amplitude,
        ui.controller_Modulation_PMod,
        ui.controller_Modulation_FMod,
        ui.controller_Modulation_AMod,
        ui.controller_AfterTouch_Filter,
        ui.controller_AfterTouch_Amplitude,
        ui.controller_AfterTouch_PMod,
        ui.controller_AfterTouch_FMod,
        ui.controller_AfterTouch_AMod,
        ui.sound_Filter_Brightness,
        ui.sound_Filter_HarmonicContent,
        ui.sound_AEG_Attack,
        ui.sound_AEG_Decay,
        ui.sound_AEG_Release,
        ui.sound_Vibrato_Depth,
        ui.sound_Vibrato_Speed,
        ui.sound_Vibrato_Delay,
        ui.effect_System_ReverbDepth,
        ui.effect_System_ChorusDepth,
        ui.effect_Insertion_OnOff,
        ui.effect_Insertion_Category,
        ui.effect_Insertion_Type,
        ui.effect_Insertion_Depth,
        ui.effect_Insertion_VariationOnOff,
        ui.effect_Insertion_VariationParameter,
        ui.effect_Other_PanelSustain,
        ui.eq_Low_Gain,
        ui.eq_Low_Frequency,
        ui.eq_High_Gain,
        ui.eq_High_Frequency,
    };
    m_elementParameterObjects = {
        ui.general_Volume,      ui.general_Pan,          ui.general_ReverbSend,   ui.general_NoteShift,
        ui.general_Tuning,      ui.general_Filter,       ui.general_KeyOnDelay,   ui.general_AssignMode,
        ui.general_ReceiveKeyOff, ui.general_AlternateGroup, ui.amplitude_EG,     ui.amplitude_Scaling,
        ui.amplitude_TouchSense, ui.pitch_EG,            ui.pitch_Scaling,        ui.pitch_TouchSense,
        ui.filter_EG,           ui.filter_Scaling,       ui.filter_TouchSense,    ui.lfo_Wave,
        ui.lfo_Speed,           ui.lfo_Time,             ui.lfo_AModDepth,        ui.lfo_PModDepth,
        ui.lfo_FModDepth,       ui.lfo_KeyOnReset,
    };
    m_waveAssignParameterObjects = {
        ui.waveAssign_Volume,   ui.waveAssign_Pan,       ui.waveAssign_OriginalKey,
        ui.waveAssign_CourseTune, ui.waveAssign_FineTune, ui.waveAssign_FixedPitch,
    };
    if (IModifiable *map = waveMapModifiable())
        m_waveAssignParameterObjects << map;
}

void VoiceEditor::connectParameters()
{
    auto bind = [](auto *panel, int id) { panel->connectParameter(commonParameter(id)); };
    bind(ui.common_Volume, 0);
    ui.common_TouchSense->connectParameter(1, commonParameter(2));
    ui.common_TouchSense->connectParameter(2, commonParameter(1));
    ui.common_TouchSense->initialize();
    bind(ui.common_PartOctaveRight, 4);
    bind(ui.common_PartOctaveLeft, 3);
    bind(ui.common_MonoPoly, 5);
    bind(ui.common_PortamentoTime, 6);
    bind(ui.common_VelocityLimitLow, 45);
    bind(ui.common_VelocityLimitHigh, 46);
    bind(ui.common_Portamento_OnOff, 39);
    bind(ui.portamento_PortamentoType_MonoOnly, 38);
    bind(ui.portamento_VelUsedForXfadePortamento, 43);
    bind(ui.portamento_PortamentoTimeType, 40);
    bind(ui.portamento_FastPlaying_TimeThreshold, 47);
    bind(ui.portamento_FastPlaying_PortamentoTime, 48);
    bind(ui.portamento_VelocitySensitivity, 41);
    bind(ui.portamento_ReferenceVelocity, 42);
    bind(ui.portamento_MinPortamentoTime, 44);
    bind(ui.controller_Modulation_Filter, 7);
    bind(ui.controller_Modulation_Amplitude, 8);
    bind(ui.controller_Modulation_PMod, 9);
    bind(ui.controller_Modulation_FMod, 10);
    bind(ui.controller_Modulation_AMod, 11);
    bind(ui.controller_AfterTouch_Filter, 12);
    bind(ui.controller_AfterTouch_Amplitude, 13);
    bind(ui.controller_AfterTouch_PMod, 14);
    bind(ui.controller_AfterTouch_FMod, 15);
    bind(ui.controller_AfterTouch_AMod, 16);
    bind(ui.sound_Filter_Brightness, 30);
    bind(ui.sound_Filter_HarmonicContent, 31);
    bind(ui.sound_AEG_Attack, 32);
    bind(ui.sound_AEG_Decay, 33);
    bind(ui.sound_AEG_Release, 34);
    bind(ui.sound_Vibrato_Depth, 35);
    bind(ui.sound_Vibrato_Speed, 36);
    bind(ui.sound_Vibrato_Delay, 37);
    bind(ui.effect_System_ReverbDepth, 18);
    bind(ui.effect_System_ChorusDepth, 19);
    bind(ui.effect_Insertion_OnOff, 23);
    bind(ui.effect_Insertion_Category, 21);
    bind(ui.effect_Insertion_Type, 22);
    bind(ui.effect_Insertion_Depth, 20);
    bind(ui.effect_Insertion_VariationOnOff, 24);
    bind(ui.effect_Insertion_VariationParameter, 25);
    bind(ui.effect_Other_PanelSustain, 17);
    bind(ui.eq_Low_Gain, 27);
    bind(ui.eq_Low_Frequency, 26);
    bind(ui.eq_High_Gain, 29);
    bind(ui.eq_High_Frequency, 28);

    disableElementName();
    const Voice *voice = voiceModel();
    PushButtonPanel *const mutes[] = {ui.element1RightButton, ui.element2RightButton, ui.element3RightButton,
                                      ui.element4RightButton, ui.element5RightButton, ui.element6RightButton,
                                      ui.element7RightButton, ui.element8RightButton};
    for (int n = 0; n < 8; ++n)
        mutes[n]->connectParameter(orEmpty(voice ? voice->mute(Voice::IndexType(n)) : nullptr));
}

void VoiceEditor::connectElementParameters()
{
    const int type = Agent::getContentsType();
    const int e = elementIndex();
    if (!isVoiceKind(type) || e == NoElement)
        return;
    const bool normal = type == Agent::NormalVoice || type == Agent::PresetNormalVoice;
    enableElementName(e);
    ui.general_NoteShift->setParameterName(normal ? tr("Note Shift") : tr("Coarse Tune"));
    ui.general_Tuning->setParameterName(normal ? tr("Tuning") : tr("Fine Tune"));

    auto bind = [e](auto *panel, int id) { panel->connectParameter(elementParameter(e, id)); };
    auto graph = [e](GraphPanel *panel, std::initializer_list<std::pair<int, int>> pairs) {
        for (const auto &pair : pairs)
            panel->connectParameter(pair.first, elementParameter(e, pair.second));
        panel->initialize();
    };
    bind(ui.general_Volume, 0);
    bind(ui.general_Pan, 1);
    bind(ui.general_ReverbSend, 73);
    bind(ui.general_NoteShift, 2);
    bind(ui.general_Tuning, 3);
    graph(ui.general_Filter, {{1, 7}, {2, 8}, {3, 9}, {4, 10}});
    bind(ui.general_KeyOnDelay, 4);
    bind(ui.general_AssignMode, 76);
    bind(ui.general_ReceiveKeyOff, 75);
    bind(ui.general_AlternateGroup, 74);
    graph(ui.amplitude_EG, {{1, 45}, {2, 47}, {3, 48}, {4, 49}, {5, 50}, {6, 51}});
    graph(ui.amplitude_TouchSense, {{1, 11}});
    graph(ui.pitch_EG, {{1, 53}, {2, 54}, {3, 55}, {4, 56}, {5, 57}, {6, 58}, {7, 59}, {8, 60}, {9, 61}, {10, 62}});
    graph(ui.pitch_TouchSense, {{1, 16}});
    graph(ui.filter_EG, {{1, 63}, {2, 64}, {3, 65}, {4, 66}, {5, 67}, {6, 68}, {7, 69}, {8, 70}, {9, 71}, {10, 72}});
    graph(ui.filter_TouchSense, {{1, 14}, {2, 15}});
    bind(ui.lfo_Wave, 35);
    bind(ui.lfo_Speed, 36);
    graph(ui.lfo_Time, {{1, 37}, {2, 38}});
    bind(ui.lfo_AModDepth, 39);
    bind(ui.lfo_PModDepth, 40);
    bind(ui.lfo_FModDepth, 41);
    bind(ui.lfo_KeyOnReset, 42);

    const Voice *voice = voiceModel();
    updateUIVisibility(normal, !(voice && voice->isElementPreset(Voice::IndexType(e))));
}

void VoiceEditor::connectWaveAssignParameters()
{
    const int type = Agent::getContentsType();
    const int e = elementIndex();
    if (!isVoiceKind(type) || e == NoElement)
        return;
    const int b = waveMapCurrentWaveIndex();
    auto bind = [e, b](auto *panel, int id) { panel->connectParameter(bankParameter(e, b, id)); };
    bind(ui.waveAssign_Volume, 4);
    bind(ui.waveAssign_Pan, 5);
    bind(ui.waveAssign_OriginalKey, 6);
    bind(ui.waveAssign_CourseTune, 7);
    bind(ui.waveAssign_FineTune, 8);
    bind(ui.waveAssign_FixedPitch, 9);
    updateWaveAssignMenu();
}

void VoiceEditor::updateWaveAssignMenu()
{
    const int type = Agent::getContentsType();
    const Voice *voice = voiceModel();
    const int e = elementIndex();
    const bool presetBased = type == Agent::PresetNormalVoice || type == Agent::PresetDrumVoice;
    const bool locked = presetBased && voice && e >= 0 && voice->isElementPreset(Voice::IndexType(e));
    for (QPushButton *button : findChildren<QPushButton *>(QStringLiteral("addButton")))
        button->setVisible(!locked);
    for (QPushButton *button : findChildren<QPushButton *>(QStringLiteral("deleteButton")))
        button->setVisible(!locked);
    if (QWidget *grid = waveMapGrid())
        grid->setEnabled(!locked);
}

void VoiceEditor::updateUIVisibility(bool normal, bool editable)
{
    bool portamentoSwitch = false;
    if (normal) {
        const Voice *voice = voiceModel();
        const std::string model = voice ? voice->softSynthName() : std::string();
        portamentoSwitch = !Instrument::ModelSpec::needsPortamentoOnWhenMono(model) ||
                           (voice && voice->softSynthTarget() == SoftSynth::SOFT_SYNTH);
    }
    ui.common_MonoPoly->setVisible(normal);
    ui.common_PortamentoTime->setVisible(normal);
    ui.common_Portamento_OnOff->setVisible(portamentoSwitch);
    ui.portamento_AccordionMenu->setVisible(normal);
    ui.portamento_Contents->setVisible(normal && ui.portamento_AccordionMenu->isChecked());
    // The column is at least 750 wide and takes what width the window
    // leaves it, so that the parameter names show whole where there is room;
    // it is the form's height, or higher where its open sections ask for
    // more.
    ui.voiceCommonPage_ScrollAreaLayout->setMinimumWidth(kColumnWidth);
    ui.voiceCommonPage_ScrollAreaLayout->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget *hidden : {static_cast<QWidget *>(ui.effect_Insertion_VariationOnOff),
                            static_cast<QWidget *>(ui.effect_Insertion_VariationParameter),
                            static_cast<QWidget *>(ui.effect_Other),
                            static_cast<QWidget *>(ui.effect_Other_PanelSustain)})
        hidden->hide();
    ui.waveAssign_OriginalKey->setVisible(normal);
    ui.waveAssign_FixedPitch->setVisible(normal);
    ui.waveAssign_CourseTune->setVisible(!normal);
    ui.general_KeyOnDelay->setVisible(normal);
    ui.general_ReverbSend->setVisible(!normal);
    ui.general_AssignMode->hide();
    ui.general_ReceiveKeyOff->setVisible(!normal);
    ui.general_AlternateGroup->setVisible(!normal);
    for (GraphPanel *hidden : {ui.amplitude_TouchSense, ui.amplitude_Scaling, ui.pitch_Scaling, ui.filter_Scaling})
        hidden->hide();
    ui.pitch_TouchSense->setVisible(normal && editable);
    ui.filter_TouchSense->setVisible(editable);
    ui.general_Filter->setGraphTypeEnabled(editable);
    ui.lfo_Wave->setEnabled(editable);
    ui.lfo_KeyOnReset->setEnabled(editable);
    m_commonColumn->setLeast(normal ? 1300 : 1100);
}
