#include "VoiceTraitsDrum.h"

#include "application/parameters/traits/CommonTraits.h"
#include "application/parameters/traits/ElementCells.h"
#include "application/parameters/traits/EnvelopeCells.h"
#include "application/parameters/traits/ElementTraits.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"

#include <vector>

namespace Application {
namespace VoiceTraits {

using namespace Application::VsfParameterTraits;
using Application::Detail::VsfParameterTraits::Inverter;

namespace {

using Hold = BasicHoldTime<50, 0, 0, 100>;
using LfoTime = BasicDelayTime<0, 0, 50, 100>;
using Level = BasicDb2<100, 0, 100>;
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
    Detail::putRateEnvelopes(cells, amp, pit, flt);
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
