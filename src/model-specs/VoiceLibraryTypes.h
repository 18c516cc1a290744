#pragma once
// The voice library's records that the model questions take or answer: the
// binary voice-format version, the voice type, and the effect-set and
// insertion-effect sections of a voice.
//
// All four are the voice library's own.

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_version.h"
#include "vsf/voice-base/vsf_efct.h"

#include <cstdint>
#include <string>

namespace Instrument {
namespace ModelSpec {

using UvfBinaryVersion = VSF::UVF_BINARY_VERSION;
using UvfVoiceType = VSF::UVF_VOICE_TYPE;
using UvfEffectSet = VSF::UVF_EFFECT_SET;
using UvfInsertionEffect = VSF::UVF_INSERTION_EFFECT;

// The only places where the model specifications read the records' fields.
inline const UvfBinaryVersion &uvfVersion0_50() { return UvfBinaryVersion::Version0_50(); }
inline const UvfBinaryVersion &uvfVersion1_0() { return UvfBinaryVersion::Version1_0(); }
inline const UvfBinaryVersion &uvfVersion1_1() { return UvfBinaryVersion::Version1_1(); }
inline const std::string &specListOf(const UvfEffectSet &set) { return set.specList; }
inline unsigned insertionTypeMsbOf(const UvfInsertionEffect &effect) { return effect.typeMsb; }
// An effect set holding only `specList` (for the model questions' callers).
inline UvfEffectSet uvfEffectSetWithSpecList(const std::string &specList)
{
    UvfEffectSet set;
    set.specList = specList;
    return set;
}
// Parameter n, 1 to 16.
inline double insertionParameterOf(const UvfInsertionEffect &effect, int n)
{
    return effect.*UvfInsertionEffect::Parameter(n);
}

} // namespace ModelSpec
} // namespace Instrument
