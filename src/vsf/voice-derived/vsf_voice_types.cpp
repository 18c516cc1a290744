#include "vsf_voice_types.h"

#include "vsf/voice-base/vsf_voice_type_registry.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"

namespace VSF {

void RegisterVoiceTypes()
{
    // Each class brings its own work for the version updater's steps; a
    // class registered without work for a step passes it unchanged.
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_EKB_NORMAL>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY, {InsertionVolumeStep<VOICEDATA_EKB_NORMAL>()}));
    // Keyboard-legacy files marked editable are not read as this type.
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_EKB_LEGACY>(
        VOICE_TYPE_REGISTRY::EDITABLE::NO, {InsertionVolumeStep<VOICEDATA_EKB_LEGACY>()}));
    // The editable class keeps the plain class's records: it takes the same
    // sign change.
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_EKB_LEGACY_EDITABLE>(
        VOICE_TYPE_REGISTRY::EDITABLE::YES, {InsertionVolumeStep<VOICEDATA_EKB_LEGACY>()}));
    // Kit files marked editable read as the editable kit, the others as plain
    // kits. Kits take no step of the updater: older kit files load as they are.
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_DRUM_KIT>(VOICE_TYPE_REGISTRY::EDITABLE::NO));
    VOICE_TYPE_REGISTRY::Register(
        VoiceTypeRegistration<VOICEDATA_DRUM_KIT_EDITABLE>(VOICE_TYPE_REGISTRY::EDITABLE::YES));
    RegisterUniversalVoiceType();
    // Both read whatever their files say of "editable".
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_OX_ABSOLUTE_VOICE>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY, {InsertionVolumeStep<VOICEDATA_OX_ABSOLUTE_VOICE>()}));
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_NATURAL_PIANO>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY,
        {NaturalPianoKeyOffTableStep(), InsertionVolumeStep<VOICEDATA_NATURAL_PIANO>()}));
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_ORGAN_FLUTE>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY, {InsertionVolumeStep<VOICEDATA_ORGAN_FLUTE>()}));
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_XA>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY, {InsertionVolumeStep<VOICEDATA_XA>()}));
    // Articulation-element files read as this type whatever they say of
    // "editable"; the common carries both insertion volumes.
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_DRAVO>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY, {InsertionVolumeStep<VOICEDATA_DRAVO>()}));
}

}  // namespace VSF
