#pragma once
// Parameter traits of the voice common (levels, part octaves, mono/poly,
// portamento), its switches, two-band EQ, offset controllers and velocity
// limits, and the one-byte traits of a drum key's setup.

#include "ValueTables.h"
#include "application/parameters/VsfEffectTraits.h"
#include "application/parameters/VsfParameterTraits.h"
#include "vsf/utility/vsf_types.h"

#include <QString>

namespace Application {
namespace VsfParameterTraits {

using DecimalText = Detail::ParameterTraits::LexicalStz<QString, int>;
template <typename V>
using SameValue = Detail::ParameterTraits::LexicalVlz<V, int>;

// A MIDI byte shown as its own number.
template <int Initial, int Minimum, int Maximum>
struct BasicMidiValueTraits
    : BasicParameterTraits<VSF::UVF_MIDI_VALUE, Minimum, Maximum, Initial, DecimalText, SameValue<VSF::UVF_MIDI_VALUE>> {
};

// A velocity byte shown as its own number.
template <int Initial, int Minimum, int Maximum>
struct BasicMidiVelocityTraits
    : BasicParameterTraits<VSF::UVF_VELOCITY, Minimum, Maximum, Initial, DecimalText, SameValue<VSF::UVF_VELOCITY>> {
};

// The part's octave shift, -2..2.
struct PartOctave : BasicParameterTraits<VSF::UVF_SHIFT, -2, 2, 0, DecimalText, SameValue<VSF::UVF_SHIFT>> {
};

struct MonoPolyTexts {
    static constexpr const char *A[] = {"Mono", "Poly"};
};
// 0 is mono, any other stored byte poly.
struct MonoPoly : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 1, 1, Detail::VsfParameterTraits::ArrayStz<MonoPolyTexts>,
                                       SameValue<VSF::UVF_MIDI_VALUE>> {
};

struct PortamentoTypeTexts {
    static constexpr const char *A[] = {"Normal", "Legato", "Xfade"};
};
struct PortamentoType
    : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 2, 1, Detail::VsfParameterTraits::ArrayStz<PortamentoTypeTexts>,
                           SameValue<VSF::UVF_MIDI_VALUE>> {
};

struct BinarySwTexts {
    static constexpr const char *A[] = {"Off", "On"};
};
// The texts every on/off switch shares.
struct BasicBinarySwBase {
    using Stz = Detail::VsfParameterTraits::ArrayStz<BinarySwTexts>;
};

// An on/off flag; any non-zero index stores 1.
template <int Initial>
struct BasicBinarySw
    : BasicParameterTraits<VSF::UVF_FLAG, 0, 1, Initial, BasicBinarySwBase::Stz, SameValue<VSF::UVF_FLAG>> {
};

// An on/off byte (not a flag) with the switch texts.
template <int Initial>
struct MidiBinarySw
    : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 1, Initial, BasicBinarySwBase::Stz, SameValue<VSF::UVF_MIDI_VALUE>> {
};

struct EqFrequencyTable {
    static constexpr const char *const (&A)[61] = Tables::EqFrequencyTexts;
};
// The texts every EQ frequency shares.
struct BasicEqFreqBase {
    using Stz = Detail::VsfParameterTraits::ArrayStz<EqFrequencyTable>;
};

// An EQ frequency step; the stored byte is the step.
template <int Initial, int Minimum, int Maximum>
struct BasicEqFreq
    : BasicParameterTraits<VSF::UVF_MIDI_VALUE, Minimum, Maximum, Initial, BasicEqFreqBase::Stz, SameValue<VSF::UVF_MIDI_VALUE>> {
    static QString suffix() { return QStringLiteral("Hz"); }
};

// EQ gain -12..+12 dB in a byte with 0 dB at 64; a byte written elsewhere
// reads as the step nearer to 0 dB.
struct EqGain : BasicParameterTraits<VSF::UVF_MIDI_VALUE, -12, 12, 0, DecimalText, SameValue<VSF::UVF_MIDI_VALUE>> {
    struct Vlz {
        static VSF::UVF_MIDI_VALUE toValue(int gain)
        {
            if (gain < -12 || gain > 12)
                return 64;
            return Tables::swm_btCnvEqGain24To127[gain + 12];
        }
        static int fromValue(const VSF::UVF_MIDI_VALUE &stored)
        {
            return stored >= 128 ? 0 : Tables::rsm_ve_sbtCnvEqGain127To24[stored];
        }
    };
    static QString suffix() { return QStringLiteral("dB"); }
};

// A byte Low..High shown as the signed offset byte + Offset (Centre is the
// byte of index 0).
template <int Offset, int Centre, int Low, int High>
struct BasicMidiOffsetTraits : BasicParameterTraits<VSF::UVF_MIDI_VALUE, Low + Offset, High + Offset, Centre + Offset,
                                                    DecimalText, SameValue<VSF::UVF_MIDI_VALUE>> {
    struct Vlz {
        static VSF::UVF_MIDI_VALUE toValue(int index) { return static_cast<VSF::UVF_MIDI_VALUE>(index - Offset); }
        static int fromValue(const VSF::UVF_MIDI_VALUE &stored) { return static_cast<int>(stored) + Offset; }
    };
};

struct PortamentoTimeTypeTexts {
    static constexpr const char *A[] = {"Fixed Rate", "Fixed Time"};
};
struct PortamentoTimeType
    : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 1, 0, Detail::VsfParameterTraits::ArrayStz<PortamentoTimeTypeTexts>,
                           SameValue<VSF::UVF_MIDI_VALUE>> {
};

struct VelocityReferNoteTypeTexts {
    static constexpr const char *A[] = {"First Note", "Latest Note"};
};
struct VelocityReferNoteType
    : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 1, 0, Detail::VsfParameterTraits::ArrayStz<VelocityReferNoteTypeTexts>,
                           SameValue<VSF::UVF_MIDI_VALUE>> {
};

// A drum key's alternate group: 0 ("OFF") is no group.
struct AlternateGroup : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 127, 0, DecimalText, SameValue<VSF::UVF_MIDI_VALUE>> {
    struct Stz {
        static QString toString(int index)
        {
            return index == 0 ? QStringLiteral("OFF") : Detail::VsfParameterTraits::decimalText(index);
        }
        static int fromString(const QString &text)
        {
            return text == QLatin1String("OFF") ? 0 : Detail::VsfParameterTraits::parseDecimal(text);
        }
    };
};

struct KeyAssignTexts {
    static constexpr const char *A[] = {"Single", "Multi"};
};
// A drum key played again: single (0) or multi (1).
struct KeyAssign : BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 1, 1, Detail::VsfParameterTraits::ArrayStz<KeyAssignTexts>,
                                        SameValue<VSF::UVF_MIDI_VALUE>> {
};

}  // namespace VsfParameterTraits
}  // namespace Application
