#pragma once
// The operations that only some voice kinds have: the bare state of a new
// universal voice (kind 0) and of a new drum kit (kind 1), and the element
// placement of the keyboard kinds. Each kind's `Type<K>` also offers what its
// kind shares with the others of its layout (VoiceTypeCommon.h).

#include "foundation/Core/ContentId.h"
#include "Application/Pack/VoiceTypeCommon.h"
#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice_derived/universal/vsf_vcedata_universal.h"

namespace Application {
namespace VoiceTraits {

// Keyboard form (kinds 0 and 17): an element that plays a waveform of the
// voice's own is given every key and the velocities 1..127; an element
// playing a preset waveform, or a missing one, is left as it is. The
// position is not used.
void assignElement(VSF::VOICEDATA *voice, IndexType element, unsigned char position);

template <ContentId::Type K>
struct Type;

template <>
struct Type<ContentId::VOICE> : NVoiceTypeCommon<ContentId::VOICE, VSF::VOICEDATA_UNIVERSAL> {
    // Resets a new universal voice: its sections and eight elements with
    // every block take their bare values, each element placed by
    // `assignElement`; prefix 0, icon "T010", part octaves 1 (left) and 0
    // (right). Creates what is absent. The voice; null for a null voice.
    static VSF::VOICEDATA_UNIVERSAL *bare(VSF::VOICEDATA_UNIVERSAL *voice);
};

template <>
struct Type<ContentId::DRUM> : DrumTypeCommon<ContentId::DRUM, VSF::VOICEDATA_DRUM_KIT> {
    // Resets a new drum kit: its sections and 128 elements with every block
    // take their bare values, element i covering key i alone with the
    // velocities 1..127; prefix 1, icon "T009", part octaves 0 (left) and -1
    // (right). Elements a smaller kit lacks are made here. The voice; null
    // for a null voice.
    static VSF::VOICEDATA_DRUM_KIT *bare(VSF::VOICEDATA_DRUM_KIT *voice);
};

} // namespace VoiceTraits
} // namespace Application
