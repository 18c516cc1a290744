#include "VoiceTypeRegistration.h"

#include "foundation/core/ContentId.h"
#include "VoiceTraits.h"
#include "VsfCompatibility.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/universal/vsf_universal_records.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"

#include <typeinfo>

namespace Application {
namespace VsfFacade {

namespace {

// The accessor of an oscillator record class that carries its reference in
// the member `presetWaveformProduct`.
template <class Record>
void registerOscillator()
{
    registerPresetReference(typeid(Record), [](VSF::UVF_OSCILLATOR_BLOCK &record) -> VSF::UVF_TEXT_AND_NUMBER * {
        auto *typed = dynamic_cast<Record *>(&record);
        return typed ? &typed->presetWaveformProduct : nullptr;
    });
}

// A universal voice a model has taken plays its portamento fingered.
void fitUniversal(VSF::VOICEDATA &voice)
{
    if (!voice.HasVoiceCommon())
        return;
    auto *common = dynamic_cast<VSF::UVF_VOICE_COMMON_UNIVERSAL *>(&voice.GetpVcCmn()->GetData());
    if (common)
        common->portamentoFingered = 1;
}

}  // namespace

void registerVoiceTypes()
{
    VSF::RegisterVoiceTypes();

    // A plain keyboard-legacy voice is stored as a normal voice; only its
    // editable class is stored as an editable legacy voice.
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_EKB_LEGACY), VSF::VOICE_TYPE_EKB_LEGACY, ContentId::VOICE);
    // A legacy voice taken from an instrument's presets keeps its edits over
    // the preset element: the preset-voice kind.
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_EKB_LEGACY_EDITABLE), VSF::VOICE_TYPE_EKB_LEGACY,
                               ContentId::PRESETVOICE);
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_EKB_NORMAL), VSF::VOICE_TYPE_EKB_NORMAL, ContentId::VOICE);
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_UNIVERSAL), VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE);
    // A plain drum kit is stored as a drum voice; a kit taken from an
    // instrument's presets keeps its edits over the preset elements: the
    // preset-drum kind.
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_DRUM_KIT), VSF::VOICE_TYPE_DRUM_KIT, ContentId::DRUM);
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_DRUM_KIT_EDITABLE), VSF::VOICE_TYPE_DRUM_KIT,
                               ContentId::PRESETDRUM);

    // These are stored as normal voices; the editor has no bare values and
    // no new voice of any of them.
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_OX_ABSOLUTE_VOICE), VSF::VOICE_TYPE_OX_ABSOLUTE_VOICE,
                               ContentId::VOICE);
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_NATURAL_PIANO), VSF::VOICE_TYPE_NATURAL_PIANO, ContentId::VOICE);
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_ORGAN_FLUTE), VSF::VOICE_TYPE_ORGAN_FLUTE, ContentId::VOICE);
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_XA), VSF::VOICE_TYPE_XA_PHRASE, ContentId::VOICE);
    // Articulation-element voices likewise: a normal voice, no bare values,
    // no new voice.
    VoiceTraits::registerClass(typeid(VSF::VOICEDATA_DRAVO), VSF::VOICE_TYPE_DRAVO, ContentId::VOICE);

    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_EKB_LEGACY>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_EKB_NORMAL>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_UNIVERSAL>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_DRUM_KIT>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_OX_ABSOLUTE_VOICE>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_NATURAL_PIANO>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_ORGAN_FLUTE>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_XA>();
    registerOscillator<VSF::UVF_OSCILLATOR_BLOCK_DRAVO>();

    registerModelFit(typeid(VSF::VOICEDATA_UNIVERSAL), fitUniversal);
}

}  // namespace VsfFacade
}  // namespace Application
