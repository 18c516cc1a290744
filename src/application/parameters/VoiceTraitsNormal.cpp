#include "VoiceTraitsNormal.h"

#include "application/parameters/traits/CommonTraits.h"
#include "application/parameters/traits/ElementCells.h"
#include "application/parameters/traits/EnvelopeCells.h"
#include "application/parameters/traits/ElementTraits.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

namespace Application {
namespace VoiceTraits {
namespace Normal {

using namespace Application::VsfParameterTraits;
using Application::Detail::VsfParameterTraits::Inverter;
using Detail::ElementCells;

namespace {

using EnvelopeTime = BasicEgTime<VSF::UVF_EGTIME, 50, 0, 100>;
using LfoTime = BasicDelayTime<0, 0, 50, 100>;
using KeyOnDelay = BasicDelayTime<0, 0, 2000, 10>;
using Level = BasicDb2<100, 0, 100>;
using StartLevel = BasicDb2<0, 0, 100>;
using LfoDepth = Inverter<BasicDb2<0, 0, 100>>;
using AmpSens = BasicTouchSens<VSF::UVF_SENS, 15, 0, 15>;
using FilterSens = BasicTouchSens<VSF::UVF_SENS, 0, -100, 100>;
using VelocityOffset = BasicParameterTraits<VSF::UVF_SHIFT, 0, 100, 0, Application::Detail::ParameterTraits::LexicalStz<QString, int>,
                                            Application::Detail::ParameterTraits::LexicalVlz<VSF::UVF_SHIFT, int>>;

}  // namespace

VoiceTree::Element *buildUniversalElement(VSF::VOICEDATA_UNIVERSAL *voice, ElementNumber element, VoiceTree::Element *node,
                                          const std::string &)
{
    if (voice == nullptr || node == nullptr)
        return nullptr;
    auto *found = Detail::typedElement<VSF::VOICE_ELEMENT_UNIVERSAL>(*voice, element);
    if (found == nullptr)
        return nullptr;
    auto &record = found->GetData();
    auto &trg = found->EditTrgBlock();
    auto &pan = found->EditPanBlock();
    auto &lfo = found->EditLfoBlock();
    auto &pit = found->EditPitBlock();
    auto &amp = found->EditAmpBlock();
    auto &flt = found->EditFltBlock();

    ElementCells cells(*node);
    cells.put<Level>(0, "Volume", amp.level);
    cells.put<Pan>(1, "Pan", pan.pan);
    cells.put<NoteShift>(2, "Note Shift", record.noteShift);
    cells.put<TuneFine>(3, "Tuning", pit.tuneFine);
    cells.put<KeyOnDelay>(4, "Key On Delay", trg.keyOnDelayTime);
    cells.put<NoteNumber>(5, "Note", pit.pitchScalingSensCenterNote);
    cells.put<PitchSens>(6, "Depth", pit.pitchScalingSens);
    cells.put<FilterType>(7, "Type", flt.filterType);
    cells.put<FilterGain>(8, "Gain", flt.gain);
    cells.put<FcFreq>(9, "Cutoff", flt.cutoffFrequency);
    cells.put<Resonance>(10, "Resonance", flt.resonance);
    cells.put<AmpSens>(12, "Sens", amp.levelVelSens);
    cells.put<VelocityOffset>(13, "Offset", amp.levelVelSensOffset);
    cells.put<FilterSens>(14, "Cutoff", flt.cutoffVelSens);
    cells.put<FilterSens>(15, "Resonance", flt.resonanceVelSens);
    cells.put<TouchPitchSens>(16, "Sens", pit.pitchVelSens);
    cells.put<LfoWave>(35, "Wave", lfo.waveType);
    cells.put<LfoFreq>(36, "Frequency", lfo.frequency);
    cells.put<LfoTime>(37, "Delay Time", lfo.delayTime);
    cells.put<LfoTime>(38, "Fade Time", lfo.fadeInTime);
    cells.put<LfoDepth>(39, "Amplitude", lfo.amplitudeModulationDepth);
    cells.put<LfoPmod>(40, "Pitch", lfo.pitchModulationDepth);
    cells.put<LfoFmod>(41, "Filter", lfo.filterModulationDepth);
    cells.put<BasicBinarySw<1>>(42, "Key On Sync.", lfo.keyOnReset);
    cells.put<StartLevel>(44, "Initial Level", amp.initialLevel);
    cells.put<EnvelopeTime>(45, "Attack Time", amp.attackTime);
    cells.put<Level>(46, "Attack Level", amp.attackLevel);
    cells.put<EnvelopeTime>(47, "Decay1 Time", amp.decay1Time);
    cells.put<Level>(48, "Decay1 Level", amp.decay1Level);
    cells.put<EnvelopeTime>(49, "Decay2 Time", amp.decay2Time);
    cells.put<Level>(50, "Decay2 Level", amp.decay2Level);
    cells.put<EnvelopeTime>(51, "Release Time", amp.releaseTime);
    cells.put<EnvelopeTime>(52, "Half Damper Time", amp.halfDamperTime);
    cells.put<EnvelopeTime>(53, "Hold Time", pit.holdTime);
    cells.put<PegLevel>(54, "Initial Level", pit.holdLevel);
    cells.put<EnvelopeTime>(55, "1st Time", pit.attackTime);
    cells.put<PegLevel>(56, "1st Level", pit.attackLevel);
    cells.put<EnvelopeTime>(57, "2nd Time", pit.decay1Time);
    cells.put<PegLevel>(58, "2nd Level", pit.decay1Level);
    cells.put<EnvelopeTime>(59, "3rd Time", pit.decay2Time);
    cells.put<PegLevel>(60, "3rd Level", pit.decay2Level);
    cells.put<EnvelopeTime>(61, "Release Time", pit.releaseTime);
    cells.put<PegLevel>(62, "Release Level", pit.releaseLevel);
    cells.put<EnvelopeTime>(63, "Hold Time", flt.holdTime);
    cells.put<FegLevel>(64, "Initial Level", flt.holdLevel);
    cells.put<EnvelopeTime>(65, "1st Time", flt.attackTime);
    cells.put<FegLevel>(66, "1st Level", flt.attackLevel);
    cells.put<EnvelopeTime>(67, "2nd Time", flt.decay1Time);
    cells.put<FegLevel>(68, "2nd Level", flt.decay1Level);
    cells.put<EnvelopeTime>(69, "3rd Time", flt.decay2Time);
    cells.put<FegLevel>(70, "3rd Level", flt.decay2Level);
    cells.put<EnvelopeTime>(71, "Release Time", flt.releaseTime);
    cells.put<FegLevel>(72, "Release Level", flt.releaseLevel);
    return node;
}

VoiceTree::Element *buildLegacyEditableElement(VSF::VOICEDATA_EKB_LEGACY_EDITABLE *voice, ElementNumber element,
                                               VoiceTree::Element *node, const std::string &)
{
    if (voice == nullptr || node == nullptr)
        return nullptr;
    auto *found = Detail::typedElement<VSF::VOICE_ELEMENT_EKB_LEGACY>(*voice, element);
    if (found == nullptr)
        return nullptr;
    const auto number = static_cast<std::int32_t>(element);
    auto &record = found->GetData();
    auto &trg = found->EditTrgBlock();
    auto &lfo = found->EditLfoBlock();
    auto &pit = found->EditPitBlock();
    auto &amp = found->EditAmpBlock();
    auto &flt = found->EditFltBlock();

    if (record.filterBankEnable)
        Detail::settleFilterType(*voice, *found, number, flt);
    const bool userWave = voice->GetWaveformTypeElementOscBlock(number, std::string()) == 0;

    ElementCells cells(*node);
    cells.put<Level>(0, "Volume", record.volume);
    cells.put<PanOf<double>>(1, "Pan", record.pan);
    cells.put<NoteShift>(2, "Note Shift", record.noteShift);
    cells.put<TuneFine>(3, "Tuning", pit.tuneFine);
    cells.put<KeyOnDelay>(4, "Key On Delay", trg.keyOnDelayTime);
    cells.put<NoteNumber>(5, "Note", pit.EGRateScalingCenterNote);
    cells.put<PitchSens>(6, "Depth", pit.pitchScalingSens);
    cells.put<FilterType>(7, "Type", flt.dcfFilterType);
    cells.put<FilterGain>(8, "Gain", flt.dcfOutputLevel);
    cells.put<FcFreq>(9, "Cutoff", flt.dcfCutoff);
    cells.put<Resonance>(10, "Resonance", flt.dcfResonance);
    cells.put<BasicTouchSens<VSF::UVF_TABLE_SENS, 15, 0, 15>>(12, "Sens", amp.levelScalingTable);
    if (userWave) {
        cells.put<TouchFilterSens>(14, "Cutoff", flt.dcfVelToCutoffTable);
        cells.put<TouchFilterSens>(15, "Resonance", flt.dcfVelToResonanceTable);
        cells.put<TouchFilterSens>(16, "Touch Pitch Sens", pit.velToLevelTable);
        cells.put<LfoWave>(35, "Wave", lfo.waveType);
    }
    cells.put<LfoFreqOf<double>>(36, "Frequency", lfo.frequency);
    cells.put<LfoTime>(37, "Delay Time", lfo.delayTime);
    cells.put<LfoTime>(38, "Fade Time", lfo.fadeInTime);
    cells.put<LfoDepth>(39, "Amplitude", lfo.ampModulationDepth);
    cells.put<LfoPmod>(40, "Pitch", lfo.pitchModulationDepth);
    cells.put<LfoFmod>(41, "Filter", lfo.filterModulationDepth);
    if (userWave)
        cells.put<BasicBinarySw<1>>(42, "Key On Sync.", lfo.keyOnSync);
    Detail::putRateEnvelopes(cells, amp, pit, flt);
    return node;
}

}  // namespace Normal
}  // namespace VoiceTraits
}  // namespace Application
