#pragma once
// The voice library's records that the model questions take or answer: the
// binary voice-format version, the voice type, and the effect-set and
// insertion-effect sections of a voice.
//
// The version and the voice type are the voice library's own. STAND-IN: the
// effect-set and insertion-effect sections have not been published by the
// voice library yet; until they are, the model specifications use the minimal
// local records below under the aliases UvfEffectSet and UvfInsertionEffect.
// When the sections land, point the two aliases at VSF::UVF_EFFECT_SET and
// VSF::UVF_INSERTION_EFFECT, adapt the three accessors at the end of this file
// and delete the namespace VoiceLibraryStandin. Nothing else in the model
// specifications names these records' fields.

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_version.h"

#include <cstdint>
#include <string>

namespace Instrument {
namespace ModelSpec {

namespace VoiceLibraryStandin {

// The effect-set section: its comma-separated spec list.
struct EffectSet {
    std::string specList;
};

// The insertion-effect section: type and the sixteen parameters prm1..prm16.
struct InsertionEffect {
    std::uint8_t typeMsb = 0;
    std::uint8_t typeLsb = 0;
    double prm[16] = {};
};

} // namespace VoiceLibraryStandin

using UvfBinaryVersion = VSF::UVF_BINARY_VERSION;
using UvfVoiceType = VSF::UVF_VOICE_TYPE;
using UvfEffectSet = VoiceLibraryStandin::EffectSet;
using UvfInsertionEffect = VoiceLibraryStandin::InsertionEffect;

// The only places where the model specifications read the records' fields.
inline const UvfBinaryVersion &uvfVersion0_50() { return UvfBinaryVersion::Version0_50(); }
inline const UvfBinaryVersion &uvfVersion1_0() { return UvfBinaryVersion::Version1_0(); }
inline const UvfBinaryVersion &uvfVersion1_1() { return UvfBinaryVersion::Version1_1(); }
inline const std::string &specListOf(const UvfEffectSet &set) { return set.specList; }
inline unsigned insertionTypeMsbOf(const UvfInsertionEffect &effect) { return effect.typeMsb; }
// Parameter n, 1 to 16.
inline double insertionParameterOf(const UvfInsertionEffect &effect, int n) { return effect.prm[n - 1]; }

} // namespace ModelSpec
} // namespace Instrument
