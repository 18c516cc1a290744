#include "Application/Parameters/VoiceTraitsDrum.h"

#include "Application/Parameters/Traits/CommonTraits.h"
#include "Application/Parameters/Traits/ElementCells.h"
#include "Application/Parameters/Traits/ElementTraits.h"
#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit_editable.h"

#include <vector>

namespace Application {
namespace VoiceTraits {

using namespace Application::VsfParameterTraits;
using Application::Detail::VsfParameterTraits::Inverter;

namespace {

using AmpAttackRate = Inverter<BasicEgTime<VSF::UVF_RATE_DB, 0, 0, 100>>;
using AmpRate = Inverter<BasicEgTime<VSF::UVF_RATE_DB, 50, 0, 100>>;
using EnvelopeRate = Inverter<BasicEgTime<VSF::UVF_RATE_CENT, 50, 0, 100>>;
using Hold = BasicHoldTime<50, 0, 0, 100>;
using LfoTime = BasicDelayTime<0, 0, 50, 100>;
using Level = BasicDb2<100, 0, 100>;
using StartLevel = BasicDb2<0, 0, 100>;
using LfoDepth = Inverter<BasicDb2<0, 0, 100>>;
using CoarseTune = BasicMidiOffsetTraits<-64, 64, 40, 88>;
using FineTune = BasicMidiOffsetTraits<-64, 64, 14, 114>;

// The three LFO waves under one index. Each write marks the change; the
// voice is sent again once, after the last, when any was written.
class LfoWaves {
public:
    using TraitsType = LfoWave;
    using Wave = VsfParameter<LfoWave>;

    LfoWaves(Wave::ValueType &amplitude, Wave::ValueType &pitch, Wave::ValueType &filter)
        : m_changed(std::make_shared<bool>(false)), m_waves(make(amplitude, pitch, filter, m_changed))
    {
    }

    void set(const int &index)
    {
        *m_changed = false;
        m_waves.set(index);
        if (*m_changed)
            defaultChangeCallback();
    }
    int get() const { return m_waves.get(); }

private:
    static Parameter::Broadcaster<Wave> make(Wave::ValueType &amplitude, Wave::ValueType &pitch, Wave::ValueType &filter,
                                            const std::shared_ptr<bool> &changed)
    {
        Wave::Callback mark = [changed](const Wave::ValueType &) { *changed = true; };
        std::vector<Wave> waves;
        waves.emplace_back(amplitude, &mark);
        waves.emplace_back(pitch, &mark);
        waves.emplace_back(filter, &mark);
        return Parameter::Broadcaster<Wave>(std::move(waves));
    }

    std::shared_ptr<bool> m_changed;
    Parameter::Broadcaster<Wave> m_waves;
};

template <class V>
VoiceTree::Element *build(V *voice, std::uint32_t element, VoiceTree::Element *node)
{
    if (voice == nullptr || node == nullptr)
        return nullptr;
    auto *found = Detail::typedElement<VSF::VOICE_ELEMENT_DRUM_KIT>(*voice, element);
    if (found == nullptr)
        return nullptr;
    const auto number = static_cast<std::int32_t>(element);
    auto &record = found->GetData();
    auto &setup = record.drumSetup;
    auto &lfo = found->EditLfoBlock();
    auto &pit = found->EditPitBlock();
    auto &amp = found->EditAmpBlock();
    auto &flt = found->EditFltBlock();

    if (record.filterBankEnable)
        Detail::settleFilterType(*voice, *found, number, flt);
    const bool userWave = voice->GetWaveformTypeElementOscBlock(number, std::string()) == 0;

    Detail::ElementCells cells(*node);
    cells.put<Level>(0, "Volume", record.volume);
    cells.put<PanOf<double>>(1, "Pan", record.pan);
    cells.put<CoarseTune>(2, "Coarse Tune", setup.pitchCoarse);
    cells.put<FineTune>(3, "Tuning", setup.pitchFine);
    cells.put<NoteNumber>(5, "Note", pit.EGRateScalingCenterNote);
    cells.put<PitchSens>(6, "Depth", pit.EGDepth);
    cells.put<FilterType>(7, "Type", flt.dcfFilterType);
    cells.put<FilterGain>(8, "Gain", flt.dcfOutputLevel);
    cells.put<FcFreq>(9, "Cutoff", flt.dcfCutoff);
    cells.put<Resonance>(10, "Resonance", flt.dcfResonance);
    cells.put<BasicTouchSens<VSF::UVF_TABLE_SENS, 15, 0, 15>>(12, "Sens", amp.levelScalingTable);
    if (userWave) {
        cells.put<TouchFilterSens>(14, "Cutoff", flt.dcfVelToCutoffTable);
        cells.put<TouchFilterSens>(15, "Resonance", flt.dcfVelToResonanceTable);
        node->cell(35);  // the identifier is checked before the facade is made
        cells.put(35, Factory::makeLfoWave(lfo));
    }
    cells.put<LfoFreqOf<double>>(36, "Frequency", lfo.frequency);
    cells.put<LfoTime>(37, "Delay Time", lfo.delayTime);
    cells.put<LfoTime>(38, "Fade Time", lfo.fadeInTime);
    cells.put<LfoDepth>(39, "Amplitude", lfo.amDepth);
    cells.put<LfoPmod>(40, "Pitch", lfo.pmDepth);
    cells.put<LfoFmod>(41, "Filter", lfo.fmDepth);
    if (userWave)
        cells.put<BasicBinarySw<1>>(42, "Key On Sync.", lfo.keyOnSync);
    cells.put<Hold>(43, "Hold Time", amp.initialHoldTime);
    cells.put<StartLevel>(44, "Initial Level", amp.initialLevel);
    cells.put<AmpAttackRate>(45, "Attack Time", amp.attackRate);
    cells.put<Level>(46, "Attack Level", amp.attackLevel);
    cells.put<AmpRate>(47, "Decay1 Time", amp.decay1Rate);
    cells.put<Level>(48, "Decay1 Level", amp.decay1Level);
    cells.put<AmpRate>(49, "Decay2 Time", amp.decay2Rate);
    cells.put<Level>(50, "Decay2 Level", amp.decay2Level);
    cells.put<AmpRate>(51, "Release Time", amp.releaseRate);
    cells.put<Hold>(53, "Hold Time", pit.holdTime);
    cells.put<PegLevel>(54, "Initial Level", pit.pegInitialLevel);
    cells.put<EnvelopeRate>(55, "1st Time", pit.peg1stRate);
    cells.put<PegLevel>(56, "1st Level", pit.peg1stLevel);
    cells.put<EnvelopeRate>(57, "2nd Time", pit.peg2ndRate);
    cells.put<PegLevel>(58, "2nd Level", pit.peg2ndLevel);
    cells.put<EnvelopeRate>(59, "3rd Time", pit.peg3rdRate);
    cells.put<PegLevel>(60, "3rd Level", pit.peg3rdLevel);
    cells.put<EnvelopeRate>(61, "Release Time", pit.pegReleaseRate);
    cells.put<PegLevel>(62, "Release Level", pit.pegReleaseLevel);
    cells.put<Hold>(63, "Hold Time", flt.cegHoldTime);
    cells.put<FegLevel>(64, "Initial Level", flt.cegInitialLevel);
    cells.put<EnvelopeRate>(65, "1st Time", flt.ceg1stRate);
    cells.put<FegLevel>(66, "1st Level", flt.ceg1stLevel);
    cells.put<EnvelopeRate>(67, "2nd Time", flt.ceg2ndRate);
    cells.put<FegLevel>(68, "2nd Level", flt.ceg2ndLevel);
    cells.put<EnvelopeRate>(69, "3rd Time", flt.ceg3rdRate);
    cells.put<FegLevel>(70, "3rd Level", flt.ceg3rdLevel);
    cells.put<EnvelopeRate>(71, "Release Time", flt.cegReleaseRate);
    cells.put<FegLevel>(72, "Release Level", flt.cegReleaseLevel);
    cells.put<BasicMidiValueTraits<127, 0, 127>>(73, "Reverb Send", setup.reverbSend);
    cells.put<AlternateGroup>(74, "Alternate Group", setup.alternateGroup);
    cells.put<MidiBinarySw<0>>(75, "Receive Key Off", setup.rcvNoteOff);
    cells.put<KeyAssign>(76, "Assign Mode", setup.keyAssign);
    return node;
}

}  // namespace

namespace Factory {

template <class LfoRecord>
std::shared_ptr<Application::ParameterFacade> makeLfoWave(LfoRecord &lfo)
{
    const LfoWaves waves(lfo.amWaveType, lfo.pmWaveType, lfo.fmWaveType);
    return std::make_shared<Application::ParameterFacade>(waves, QStringLiteral("Wave"), nullptr);
}

template std::shared_ptr<Application::ParameterFacade> makeLfoWave<VSF::UVF_LFO_BLOCK_DRUM_KIT>(VSF::UVF_LFO_BLOCK_DRUM_KIT &);

}  // namespace Factory

namespace Drum {

VoiceTree::Element *buildElement(VSF::VOICEDATA_DRUM_KIT *voice, std::uint32_t element, VoiceTree::Element *node,
                                 const std::string &)
{
    return build(voice, element, node);
}

VoiceTree::Element *buildElement(VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, std::uint32_t element,
                                 VoiceTree::Element *node, const std::string &)
{
    return build(voice, element, node);
}

}  // namespace Drum
}  // namespace VoiceTraits
}  // namespace Application
