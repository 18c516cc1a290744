#pragma once
// The operations that only some voice kinds have: the bare state of a new
// universal voice (kind 0) and of a new drum kit (kind 1), the key placement
// of the editable drum kit, the test whether an element plays something, and
// the element builders of the keyboard kinds. Each kind's `Type<K>` also
// offers what its kind shares with the others of its layout
// (VoiceTypeCommon.h).

#include "foundation/core/ContentId.h"
#include "VoiceTypeCommon.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

namespace Application {
namespace VoiceTraits {

template <ContentId::Type K>
struct Type;

template <>
struct Type<ContentId::VOICE> : NVoiceTypeCommon<ContentId::VOICE, VSF::VOICEDATA_UNIVERSAL> {
    // Resets a new universal voice: its sections and eight elements with
    // every block take their bare values, each element placed by
    // `assignElement`; prefix 0, icon "T010", part octaves 1 (left) and 0
    // (right). Creates what is absent. The voice; null for a null voice.
    static VSF::VOICEDATA_UNIVERSAL *bare(VSF::VOICEDATA_UNIVERSAL *voice);

    // Its own oscillator plays a waveform of the voice that has a key bank.
    static bool isElementActive(const VSF::VOICEDATA_UNIVERSAL *voice, unsigned int element, const std::string &product);

    // Fills the element's parameters (the universal builder); null on failure.
    static VoiceTree::Element *buildElement(VSF::VOICEDATA_UNIVERSAL *voice, IndexType element, VoiceTree::Element *node,
                                            const std::string &product);
};

template <>
struct Type<ContentId::PRESETVOICE> : NVoiceTypeCommon<ContentId::PRESETVOICE, VSF::VOICEDATA_EKB_LEGACY_EDITABLE> {
    // A preset waveform of `product` (any when empty), or a waveform of the
    // voice that has a key bank.
    static bool isElementActive(const VSF::VOICEDATA_EKB_LEGACY_EDITABLE *voice, unsigned int element,
                                const std::string &product);

    // Fills the element's parameters (the keyboard-legacy builder); null on
    // failure.
    static VoiceTree::Element *buildElement(VSF::VOICEDATA_EKB_LEGACY_EDITABLE *voice, IndexType element,
                                            VoiceTree::Element *node, const std::string &product);
};

template <>
struct Type<ContentId::PRESETDRUM> : DrumTypeCommon<ContentId::PRESETDRUM, VSF::VOICEDATA_DRUM_KIT_EDITABLE> {
    // The element (made when absent) covers key `position` alone with the
    // velocities 1..127, and so does each of its element banks.
    static void assignElement(VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, unsigned int element, unsigned char position);

    // A preset waveform of `product` (any when empty), or a waveform of the
    // voice that has a key bank.
    static bool isElementActive(const VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, unsigned int element,
                                const std::string &product);
};

template <>
struct Type<ContentId::DRUM> : DrumTypeCommon<ContentId::DRUM, VSF::VOICEDATA_DRUM_KIT> {
    // Resets a new drum kit of `elementCount` elements: its sections and its
    // elements with every block take their bare values, each element
    // covering one key alone with the velocities 1..127; prefix 1, icon
    // "T009", part octaves 0 (left) and -1 (right). A kit of at most 79
    // elements lies on the instruments' drum keys, element i on key 13 + i
    // (C#-1 to G5, the 79 keys a 79-key kit has); a larger one on all 128,
    // element i on key i. Elements a smaller kit lacks are made here. The
    // voice; null for a null voice.
    static VSF::VOICEDATA_DRUM_KIT *bare(VSF::VOICEDATA_DRUM_KIT *voice, int elementCount = 128);

    // Its own oscillator plays a waveform of the voice that has a key bank.
    static bool isElementActive(const VSF::VOICEDATA_DRUM_KIT *voice, unsigned int element, const std::string &product);
};

// The drum-kit element builders are defined with the drum-kit traits.
template <>
VoiceTree::Element *DrumTypeCommon<ContentId::DRUM, VSF::VOICEDATA_DRUM_KIT>::buildElement(VSF::VOICEDATA_DRUM_KIT *voice,
                                                                                           IndexType element,
                                                                                           VoiceTree::Element *node,
                                                                                           const std::string &product);
template <>
VoiceTree::Element *DrumTypeCommon<ContentId::PRESETDRUM, VSF::VOICEDATA_DRUM_KIT_EDITABLE>::buildElement(
    VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, IndexType element, VoiceTree::Element *node, const std::string &product);

} // namespace VoiceTraits
} // namespace Application
