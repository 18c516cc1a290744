#include "CommonBuilder.h"

#include "QxObservers.h"
#include "application/parameters/traits/CommonTraits.h"
#include "VsfEffectTraits.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_vceset.h"

#include <functional>

namespace Application {
namespace VoiceTraits {
namespace Factory {

namespace {

using namespace Application::VsfParameterTraits;

using MidiObserver = std::function<void(const VSF::UVF_MIDI_VALUE &)>;
// A signed offset around the stored middle.
using Offset = BasicMidiOffsetTraits<-64, 64, 0, 127>;

// One cell, reached through the checked access.
std::shared_ptr<Application::ParameterFacade> &slot(VoiceTree::Root &root, int id)
{
    return root.cell(id);
}

// A byte parameter whose change sends QX hh mm ll with the stored byte.
template <typename Trait>
void qx(VoiceTree::Root &root, int id, const char *name, typename Trait::ValueType &value, unsigned char hh,
        unsigned char mm, unsigned char ll)
{
    auto observer = EffectObserver::createQxParameter1Obs<typename Trait::ValueType>(hh, mm, ll, nullptr);
    slot(root, id) = ParameterFactory<Trait>(name)(value, &observer);
}

// A parameter whose change reaches nothing at all.
template <typename Trait>
void silent(VoiceTree::Root &root, int id, const char *name, typename Trait::ValueType &value)
{
    std::function<void(const typename Trait::ValueType &)> nothing = [](const typename Trait::ValueType &) {};
    slot(root, id) = ParameterFactory<Trait>(name)(value, &nothing);
}

template <typename Category>
void makeCategory(VoiceTree::Root &root, VSF::UVF_EFFECT_SET &effectSet, EffectTypeCallback &observer)
{
    slot(root, 21) = ParameterFactory<Category>(slot(root, 22), "Category")(effectSet, observer);
}

// Cells 0-4: the volume, the touch sensitivity and the parts' octaves.
void buildLevels(VoiceTree::Root &r, VSF::UVF_VOICE_SET &voiceSet)
{
    qx<BasicMidiValueTraits<100, 0, 127>>(r, 0, "Volume", voiceSet.volume, 0x08, 0x00, 0x0B);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 1, "Depth", voiceSet.touchSensDepth, 0x08, 0x00, 0x0C);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 2, "Offset", voiceSet.touchSensOffset, 0x08, 0x00, 0x0D);
    silent<PartOctave>(r, 3, "Left", voiceSet.partOctaveLeft);
    silent<PartOctave>(r, 4, "Right 1/2/3", voiceSet.partOctaveRight);
}

// Cells 5-6, a keyboard voice's: mono or poly and the portamento time.
void buildMonoPoly(VoiceTree::Root &r, VSF::UVF_VOICE_SET &voiceSet, bool portamentoOnWhenMono)
{
    MidiObserver monoPoly = [portamentoOnWhenMono](const VSF::UVF_MIDI_VALUE &value) {
        DMVMIDI::sendQXParameter(0x08, 0x00, 0x05, value);
        if (portamentoOnWhenMono)
            DMVMIDI::sendQXParameter(0x08, 0x00, 0x67, value == 0 ? 1 : 0);
    };
    slot(r, 5) = ParameterFactory<MonoPoly>("Mono / Poly")(voiceSet.monoPoly, &monoPoly);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 6, "Portamento Time", voiceSet.portamentoTime, 0x08, 0x00, 0x68);
}

// Cells 7-17: what the modulation wheel and the aftertouch control, and the
// panel sustain.
void buildControllers(VoiceTree::Root &r, VSF::UVF_VOICE_SET &voiceSet)
{
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 7, "Filter", voiceSet.mwLpfControl, 0x08, 0x00, 0x1E);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 8, "Amplitude", voiceSet.mwAmpControl, 0x0A, 0x00, 0x40);
    qx<BasicMidiValueTraits<10, 0, 127>>(r, 9, "PMD", voiceSet.mwPmodDepth, 0x08, 0x00, 0x20);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 10, "FMD", voiceSet.mwFmodDepth, 0x08, 0x00, 0x21);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 11, "AMD", voiceSet.mwAmodDepth, 0x08, 0x00, 0x22);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 12, "Filter", voiceSet.catLpfControl, 0x08, 0x00, 0x4E);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 13, "Amplitude", voiceSet.catAmpControl, 0x0A, 0x00, 0x42);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 14, "PMD", voiceSet.catPmodDepth, 0x08, 0x00, 0x50);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 15, "FMD", voiceSet.catFmodDepth, 0x08, 0x00, 0x51);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 16, "AMD", voiceSet.catAmodDepth, 0x08, 0x00, 0x52);
    silent<BasicMidiValueTraits<64, 0, 127>>(r, 17, "Panel Sustain", voiceSet.panelSustain);
}

// Cells 21-22: the effect type and category; the stored type survives the
// build.
void buildEffectType(VoiceTree::Root &r, VSF::UVF_EFFECT_SET &effectSet, SoftSynth::TARGET target, bool editableKind,
                     const std::string &modelName)
{
    const auto storedCategory = effectSet.dspCategory;
    const auto storedType = effectSet.dspType;
    const auto storedMsb = effectSet.insertionEffectCopy.typeMsb;
    const auto storedLsb = effectSet.insertionEffectCopy.typeLsb;
    EffectTypeCallback typeObserver = VariationEffectTypeObserver::createObserver(target);
    slot(r, 22) = ParameterFactory<EffectTypeThru>("Type")(effectSet, typeObserver);
    EffectTypeCallback categoryObserver = VariationEffectTypeObserver::createObserver(target);
    if (editableKind && modelName == "Corvik5")
        makeCategory<Cv5EffectCategory>(r, effectSet, categoryObserver);
    else if (editableKind && modelName == "Arvena")
        makeCategory<ArvenaEffectCategory>(r, effectSet, categoryObserver);
    else
        makeCategory<EffectCategory>(r, effectSet, categoryObserver);
    effectSet.dspCategory = storedCategory;
    effectSet.dspType = storedType;
    effectSet.insertionEffectCopy.typeMsb = storedMsb;
    effectSet.insertionEffectCopy.typeLsb = storedLsb;
}

// Cells 18-25: the reverb and chorus sends and the insertion effect.
void buildEffects(VoiceTree::Root &r, VSF::UVF_EFFECT_SET &effectSet, SoftSynth::TARGET target, bool editableKind,
                  const std::string &modelName)
{
    qx<BasicMidiValueTraits<40, 0, 127>>(r, 18, "Reverb Depth", effectSet.reverbSend, 0x08, 0x00, 0x13);
    qx<BasicMidiValueTraits<0, 0, 127>>(r, 19, "Chorus Depth", effectSet.chorusSend, 0x08, 0x00, 0x12);

    const QxBytesMaker depthBytes = EffectObserver::insertionDepthBytesMaker(target);
    slot(r, 20) = QxParameterFactory<BasicIntMidiValueTraits<1, 1, 127>>("Depth")(effectSet.dspDepth, 0x02, 0x01, 0x54, 2,
                                                                              nullptr, &depthBytes);
    std::function<void(const int &)> variationValue = EffectObserver::dspVariationParameter_ObsF(effectSet);
    slot(r, 25) = ParameterFactory<BasicIntMidiValueTraits<0, 0, 16383>>("Value")(effectSet.dspVariationParameter,
                                                                                  &variationValue);
    buildEffectType(r, effectSet, target, editableKind, modelName);

    const QxConverter insertionSwitch = EffectObserver::insertionSwMidiConverterF();
    if (target == SoftSynth::SOFT_SYNTH)
        slot(r, 23) = QxParameterFactory<BasicBinarySw<0>>("Insertion")(effectSet.dspOnOff, 0x02, 0x01, 0x5B, 1, &insertionSwitch);
    else
        slot(r, 23) = QxParameterFactory<BasicBinarySw<0>>("Insertion")(effectSet.dspOnOff, 0x03, 0x04, 0x0C, 1, &insertionSwitch);
    std::function<void(const VSF::UVF_FLAG &)> variationSwitch = EffectObserver::dspVariationOnOff_ObsF(effectSet);
    slot(r, 24) = ParameterFactory<BasicBinarySw<0>>("Variation")(effectSet.dspVariationOnOff, &variationSwitch);
}

// Cells 26-37: the equaliser and the offsets of the filter, the envelope and
// the vibrato.
void buildTone(VoiceTree::Root &r, VSF::UVF_VOICE_SET &voiceSet)
{
    qx<BasicEqFreq<12, 4, 40>>(r, 26, "Frequency", voiceSet.eqLowFreq, 0x08, 0x00, 0x76);
    qx<EqGain>(r, 27, "Gain", voiceSet.eqLowGain, 0x08, 0x00, 0x72);
    qx<BasicEqFreq<54, 28, 58>>(r, 28, "Frequency", voiceSet.eqHiFreq, 0x08, 0x00, 0x77);
    qx<EqGain>(r, 29, "Gain", voiceSet.eqHiGain, 0x08, 0x00, 0x73);
    qx<Offset>(r, 30, "Cutoff", voiceSet.brightness, 0x08, 0x00, 0x18);
    qx<Offset>(r, 31, "Resonance", voiceSet.resonance, 0x08, 0x00, 0x19);
    qx<Offset>(r, 32, "Attack", voiceSet.egAttack, 0x08, 0x00, 0x1A);
    qx<Offset>(r, 33, "Decay", voiceSet.egDecay, 0x08, 0x00, 0x1B);
    qx<Offset>(r, 34, "Release", voiceSet.egRelease, 0x08, 0x00, 0x1C);
    qx<Offset>(r, 35, "Depth", voiceSet.vibratoDepth, 0x08, 0x00, 0x16);
    qx<Offset>(r, 36, "Speed", voiceSet.vibratoSpeed, 0x08, 0x00, 0x15);
    qx<Offset>(r, 37, "Delay", voiceSet.vibratoDelay, 0x08, 0x00, 0x17);
}

// Cells 38-48: the portamento and the velocity limits.
void buildPortamento(VoiceTree::Root &r, VSF::UVF_VOICE_SET &voiceSet)
{
    qx<PortamentoType>(r, 38, "Mono Legato", voiceSet.monoLegato, 0x0A, 0x00, 0x02);
    const QxConverter fullSwitch = [](unsigned char flag) -> unsigned char { return flag != 0 ? 127 : 0; };
    std::function<void(const VSF::UVF_FLAG &)> portamentoSwitch = EffectObserver::ccParameter_ObsF(65, &fullSwitch);
    slot(r, 39) = ParameterFactory<BasicBinarySw<0>>("Portamento Sw")(voiceSet.portamentoSw, &portamentoSwitch);
    qx<PortamentoTimeType>(r, 40, "Time Mode", voiceSet.portamentoTimeMode, 0x0A, 0x00, 0x03);
    qx<Offset>(r, 41, "Time Sens", voiceSet.velocityToPortamentoTimeSens, 0x0A, 0x00, 0x04);
    qx<BasicMidiVelocityTraits<64, 1, 127>>(r, 42, "Velocity", voiceSet.velocityToPortamentoTimeReferenceVelocity, 0x0A,
                                            0x00, 0x05);
    qx<VelocityReferNoteType>(r, 43, "Velocity", voiceSet.portamentoVelocityOverride, 0x0A, 0x00, 0x06);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 44, "Limiter", voiceSet.portamentoMinimumTimeLimiter, 0x0A, 0x00, 0x07);
    qx<BasicMidiVelocityTraits<1, 1, 127>>(r, 45, "Limiter Low", voiceSet.inputVelocityLimiterLo, 0x0A, 0x00, 0x08);
    qx<BasicMidiVelocityTraits<127, 1, 127>>(r, 46, "Limiter High", voiceSet.inputVelocityLimiterHi, 0x0A, 0x00, 0x09);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 47, "Threshold", voiceSet.portamentoTrillThreshold, 0x0A, 0x00, 0x50);
    qx<BasicMidiValueTraits<64, 0, 127>>(r, 48, "Time", voiceSet.portamentoTrillTime, 0x0A, 0x00, 0x51);
}

} // namespace

VoiceTree::Root *buildCommon(VSF::UVF_VOICE_SET &voiceSet, VSF::UVF_EFFECT_SET &effectSet, VoiceTree::Root *root,
                             ContentId::Type contentType, SoftSynth::TARGET target, const std::string &modelName,
                             bool keyboardVoice)
{
    VoiceTree::Root &r = *root;
    if (r.cellCount() == 0)
        throw std::out_of_range("voice common");
    const bool editableKind = contentType == ContentId::PRESETVOICE || contentType == ContentId::PRESETDRUM;

    buildLevels(r, voiceSet);
    if (keyboardVoice)
        buildMonoPoly(r, voiceSet, editableKind && Instrument::ModelSpec::needsPortamentoOnWhenMono(modelName));
    buildControllers(r, voiceSet);
    buildEffects(r, effectSet, target, editableKind, modelName);
    buildTone(r, voiceSet);
    buildPortamento(r, voiceSet);
    return root;
}

} // namespace Factory
} // namespace VoiceTraits
} // namespace Application
