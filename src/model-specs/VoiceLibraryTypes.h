#pragma once
// The voice library's records that the model questions take or answer: the
// binary voice-format version, the voice type, and the effect-set and
// insertion-effect sections of a voice.
//
// STAND-IN: the voice library (src/vsf) has not published these records yet.
// Until it does, the model specifications use the minimal local records below,
// under the aliases Uvf*. When the voice library lands, point the aliases at
// VSF::UVF_BINARY_VERSION, VSF::UVF_VOICE_TYPE, VSF::UVF_EFFECT_SET and
// VSF::UVF_INSERTION_EFFECT, adapt the four accessors at the end of this file,
// let the modelspecs layer link vsf, and delete the namespace VoiceLibraryStandin.
// Nothing else in the model specifications names these records' fields.

#include <cstdint>
#include <string>

namespace Instrument {
namespace ModelSpec {

namespace VoiceLibraryStandin {

// A binary voice-format version: major, then minor.
struct BinaryVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    // The shared constant versions, each built once on first use.
    static const BinaryVersion &Version0_50();
    static const BinaryVersion &Version1_0();

    friend bool operator==(const BinaryVersion &a, const BinaryVersion &b)
    {
        return a.major == b.major && a.minor == b.minor;
    }
};

// The voice types, by their values in the voice library.
enum VoiceType : int {
    UNIVERSAL = 0,
    EKB_LEGACY = 1,
    EKB_NORMAL = 2,
    DRUM_KIT = 3,
    NATURAL_PIANO = 4,
    ORGAN_FLUTE = 5,
    XA_PHRASE = 6,
    DRAVO = 7,
    OX_ABSOLUTE_VOICE = 8,
    PERC = 9,
    FM = 10,
    AN = 11,
    WG_WP = 12,
};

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

using UvfBinaryVersion = VoiceLibraryStandin::BinaryVersion;
using UvfVoiceType = VoiceLibraryStandin::VoiceType;
using UvfEffectSet = VoiceLibraryStandin::EffectSet;
using UvfInsertionEffect = VoiceLibraryStandin::InsertionEffect;

// The only places where the model specifications read the records' fields.
inline const UvfBinaryVersion &uvfVersion0_50() { return UvfBinaryVersion::Version0_50(); }
inline const UvfBinaryVersion &uvfVersion1_0() { return UvfBinaryVersion::Version1_0(); }
inline const std::string &specListOf(const UvfEffectSet &set) { return set.specList; }
inline unsigned insertionTypeMsbOf(const UvfInsertionEffect &effect) { return effect.typeMsb; }
// Parameter n, 1 to 16.
inline double insertionParameterOf(const UvfInsertionEffect &effect, int n) { return effect.prm[n - 1]; }

} // namespace ModelSpec
} // namespace Instrument
