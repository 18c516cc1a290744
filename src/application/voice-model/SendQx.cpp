#include "SendQx.h"

#include "Synth.h"
#include "foundation/core/ParameterFacade.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace Application {

namespace InsertionEffectAddress {

std::vector<QxBytes> disconnects(SoftSynth::TARGET target)
{
    std::vector<QxBytes> messages;
    if (target == SoftSynth::SOFT_SYNTH)
        return messages;
    for (const unsigned char block : {0x00, 0x01, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
                                      0x11, 0x12})
        messages.push_back({0xF0, 0x43, 0x10, 0x4C, 0x03, block, 0x0C, 0x7F, 0xF7});
    return messages;
}

} // namespace InsertionEffectAddress

namespace Voice {

namespace {

// Voice-common parameters of the tree that sendQx sets.
constexpr int kMonoPoly = 5;
constexpr int kMonoLegato = 38;
constexpr int kInsertionDepth = 20;
constexpr int kVariationValue = 25;
constexpr int kVariation = 24;

IParameterFacade &common(int id)
{
    return openVoiceCommonParameter(static_cast<VsfParameterId::VoiceCommon::Type>(id));
}

// Sets a switch of the tree to the opposite of `value` and then to `value`,
// so that its observer sends `value` even when the tree holds it already.
// The passing value only drives the observer: the switch's listeners are
// not told of it, so a view bound to it (the voice editor's modified
// tracking among them) never takes the resend for a change of the setting.
// They hear the settled value, which is the value they had.
void forceOut(int id, bool value)
{
    IParameterFacade &parameter = common(id);
    {
        const QSignalBlocker quiet(parameter);
        parameter.setValue(value ? 0 : 1);
    }
    parameter.setValue(value ? 1 : 0);
}

unsigned char dataByte(int value)
{
    return static_cast<unsigned char>(std::clamp(value, 0, 0x7F));
}

} // namespace

QxBytes qxMessage(unsigned char hh, unsigned char mm, unsigned char ll, int data)
{
    return {0xF0, 0x43, 0x10, 0x4C, hh, mm, ll, dataByte(data), 0xF7};
}

KeepSettings::KeepSettings(VSF::VOICEDATA &voice) : m_voice(voice)
{
    if (voice.HasVoiceSet())
        m_voiceSet = voice.VoiceSet();
    if (voice.HasEffectSet())
        m_effectSet = voice.EffectSet();
    if (voice.HasInsertionEffect())
        m_insertion = voice.InsertionEffect();
}

KeepSettings::~KeepSettings()
{
    if (m_voiceSet && m_voice.HasVoiceSet())
        m_voice.VoiceSet() = *m_voiceSet;
    if (m_effectSet && m_voice.HasEffectSet())
        m_voice.EffectSet() = *m_effectSet;
    if (m_insertion && m_voice.HasInsertionEffect())
        m_voice.InsertionEffect() = *m_insertion;
}

namespace {

// The voice's common settings, each sent as its parameter message.
void sendVoiceSet(const VSF::VOICEDATA &voice, Synth &synth)
{
    const VSF::UVF_VOICE_SET v = voice.VoiceSet();
    const auto part = [&synth](unsigned char mm, unsigned char ll, int data) {
        synth.send(qxMessage(0x08, mm, ll, data));
    };
    const auto further = [&synth](unsigned char ll, int data) { synth.send(qxMessage(0x0A, 0x00, ll, data)); };
    part(0x00, 0x0B, v.volume);
    part(0x00, 0x0C, v.touchSensDepth);
    part(0x00, 0x0D, v.touchSensOffset);
    forceOut(kMonoPoly, v.monoPoly != 0);
    common(kMonoLegato).setValue(v.monoLegato);
    part(0x00, 0x68, v.portamentoTime);
    part(0x00, 0x1E, v.mwLpfControl);
    further(0x40, v.mwAmpControl);
    part(0x00, 0x20, v.mwPmodDepth);
    part(0x00, 0x21, v.mwFmodDepth);
    part(0x00, 0x22, v.mwAmodDepth);
    part(0x00, 0x4E, v.catLpfControl);
    further(0x42, v.catAmpControl);
    part(0x00, 0x50, v.catPmodDepth);
    part(0x00, 0x51, v.catFmodDepth);
    part(0x00, 0x52, v.catAmodDepth);
    part(0x00, 0x76, v.eqLowFreq);
    part(0x00, 0x72, v.eqLowGain);
    part(0x00, 0x77, v.eqHiFreq);
    part(0x00, 0x73, v.eqHiGain);
    part(0x00, 0x18, v.brightness);
    part(0x00, 0x19, v.resonance);
    part(0x00, 0x1A, v.egAttack);
    part(0x00, 0x1B, v.egDecay);
    part(0x00, 0x1C, v.egRelease);
    part(0x00, 0x16, v.vibratoDepth);
    part(0x00, 0x15, v.vibratoSpeed);
    part(0x00, 0x17, v.vibratoDelay);
    further(0x03, v.portamentoTimeMode);
    further(0x04, v.velocityToPortamentoTimeSens);
    further(0x05, v.velocityToPortamentoTimeReferenceVelocity);
    further(0x06, v.portamentoVelocityOverride);
    further(0x07, v.portamentoMinimumTimeLimiter);
    further(0x08, v.inputVelocityLimiterLo);
    further(0x09, v.inputVelocityLimiterHi);
    further(0x50, v.portamentoTrillThreshold);
    further(0x51, v.portamentoTrillTime);
}

// The sends and the insertion effect: its part, type, value, switch and
// depth, and the connections the type does not use taken away.
void sendEffectSet(const VSF::VOICEDATA &voice, Synth &synth)
{
    const VSF::UVF_EFFECT_SET e = voice.EffectSet();
    const SoftSynth::TARGET target = synth.target();
    synth.send(qxMessage(0x08, 0x00, 0x13, e.reverbSend));
    synth.send(qxMessage(0x08, 0x00, 0x12, e.chorusSend));
    const int insertionPart = e.dspOnOff ? 0x00 : 0x0F;
    if (target == SoftSynth::SOFT_SYNTH)
        synth.send(qxMessage(0x02, 0x01, 0x5B, insertionPart));
    else
        synth.send(qxMessage(0x03, 0x04, 0x0C, insertionPart));
    {
        // The type's observer sends the insertion depth by setting it a step
        // aside and back; the depth ends where it began, so its listeners
        // are told nothing of it.
        const QSignalBlocker quiet(common(kInsertionDepth));
        const VariationEffectTypeObserver typeObserver(target);
        typeObserver(EffectTypePair(e.dspMsb, e.dspLsb));
    }
    common(kVariationValue).setValue(e.dspVariationParameter);
    forceOut(kVariation, static_cast<bool>(e.dspVariationOnOff));

    unsigned char typeMsb = 0, typeLsb = 0;
    if (voice.HasInsertionEffect()) {
        typeMsb = voice.InsertionEffect().typeMsb;
        typeLsb = voice.InsertionEffect().typeLsb;
    }
    const int depth = std::max(e.dspDepth, 1) & 0xFF;
    synth.send(makeInsertionDepth(target, typeMsb, typeLsb, dataByte(depth)));
    for (const QxBytes &message : InsertionEffectAddress::disconnects(target))
        synth.send(message);
}

} // namespace

void sendQx(VSF::VOICEDATA &voice, Synth &synth)
{
    const KeepSettings keep(voice);
    // The parameters set below write into these very records: every value is
    // read from copies taken before the first of them is set.
    if (voice.HasVoiceSet())
        sendVoiceSet(voice, synth);
    if (voice.HasEffectSet())
        sendEffectSet(voice, synth);
}

} // namespace Voice
} // namespace Application
