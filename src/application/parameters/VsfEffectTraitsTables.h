#pragma once
// The insertion-effect types the voice editor offers: one constant table per
// category, each row a type MSB, a type LSB and the name shown, and the four
// lookups between a row index, a name and a stored (MSB, LSB) pair. There are
// three families of tables, one per category list: the default list, the
// list of the fifth Corvik model and the Arvena list. Within a family a pair
// and a name stand in one row only. The rows themselves are data, in
// VsfEffectTraitsTables.cpp.

#include "vsf/utility/vsf_types.h"

#include <QString>

#include <cstddef>
#include <utility>

namespace Application {
namespace VsfParameterTraits {

// Type MSB, then type LSB.
using EffectPair = std::pair<VSF::UVF_MIDI_VALUE, VSF::UVF_MIDI_VALUE>;
// A type pair and its name (plain ASCII, never null).
using EffectRow = std::pair<EffectPair, const char *>;

struct EffectBase {
    // The row's name; a null text for an index outside the table.
    static QString toString(const EffectRow *table, const unsigned long &count, const int &index);
    // The first row named exactly `text`; 0 when none is (or no row exists).
    static int fromString(const EffectRow *table, const unsigned long &count, const QString &text);
    // The row's pair; the through pair (64, 0) for an index outside the table.
    static EffectPair toValue(const EffectRow *table, const unsigned long &count, const int &index);
    // The first row holding both bytes of `pair`; 0 when none does.
    static int fromValue(const EffectRow *table, const unsigned long &count, const EffectPair &pair);
    // The pair of the through type.
    static const EffectPair &throughPair();
};

// An effect-type trait is its table `A`; the row count is the table's length.
template <typename T>
constexpr unsigned long effectRowCount()
{
    return static_cast<unsigned long>(sizeof(T::A) / sizeof(T::A[0]));
}

// What every effect-type trait is: the index range 0..rows-1 with initial
// index 0, the row names as texts, the row pairs as values, no prefix or
// suffix. `Self` holds the table A.
template <typename Self, unsigned long Rows>
struct EffectTypeTrait {
    using ValueType = EffectPair;
    static constexpr int minimum = 0;
    static constexpr int maximum = static_cast<int>(Rows) - 1;
    static constexpr int initial = 0;
    static constexpr unsigned long rows = Rows;

    struct Stz {
        static QString toString(int index) { return EffectBase::toString(Self::A, Rows, index); }
        static int fromString(const QString &text) { return EffectBase::fromString(Self::A, Rows, text); }
    };
    struct Vlz {
        static EffectPair toValue(int index) { return EffectBase::toValue(Self::A, Rows, index); }
        static int fromValue(const EffectPair &pair) { return EffectBase::fromValue(Self::A, Rows, pair); }
    };
    static QString prefix() { return QString(); }
    static QString suffix() { return QString(); }
};

#define OMBREL_EFFECT_TYPE(Name, Rows)                          \
    struct Name : EffectTypeTrait<Name, Rows> {                 \
        static const EffectRow A[Rows];                         \
    }

// The default family.
OMBREL_EFFECT_TYPE(EffectTypeReverb, 29);
OMBREL_EFFECT_TYPE(EffectTypeChorus, 18);
OMBREL_EFFECT_TYPE(EffectTypeErKaraoke, 7);
OMBREL_EFFECT_TYPE(EffectTypeEqEnhancer, 7);
OMBREL_EFFECT_TYPE(EffectTypeFlanger, 9);
OMBREL_EFFECT_TYPE(EffectTypeDelay, 8);
OMBREL_EFFECT_TYPE(EffectTypeDistortion, 19);
OMBREL_EFFECT_TYPE(EffectTypeDistortionPlus, 16);
OMBREL_EFFECT_TYPE(EffectTypeDynamic, 2);
OMBREL_EFFECT_TYPE(EffectTypeMisc, 9);
OMBREL_EFFECT_TYPE(EffectTypePhaser, 7);
OMBREL_EFFECT_TYPE(EffectTypePitchChange, 3);
OMBREL_EFFECT_TYPE(EffectTypeRotarySp, 16);
OMBREL_EFFECT_TYPE(EffectTypeSpatial, 4);
OMBREL_EFFECT_TYPE(EffectTypeTremolo, 7);
OMBREL_EFFECT_TYPE(EffectTypeWahAuto, 6);
OMBREL_EFFECT_TYPE(EffectTypeWahTchPdl, 14);
OMBREL_EFFECT_TYPE(EffectTypeThru, 1);

// The family of the fifth Corvik model.
OMBREL_EFFECT_TYPE(Cv5EffectTypeReverb, 9);
OMBREL_EFFECT_TYPE(Cv5EffectTypeModulation, 31);
OMBREL_EFFECT_TYPE(Cv5EffectTypeLegacy, 217);
OMBREL_EFFECT_TYPE(Cv5EffectTypeEqComp, 13);
OMBREL_EFFECT_TYPE(Cv5EffectTypeDistortion, 39);
OMBREL_EFFECT_TYPE(Cv5EffectTypeDelay, 13);
OMBREL_EFFECT_TYPE(Cv5EffectTypeThru, 1);

// The Arvena family.
OMBREL_EFFECT_TYPE(ArvenaEffectTypeReverb, 9);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeDelay, 13);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeDistortion, 60);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeEqComp, 17);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeModulation, 32);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeMisc, 10);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeLegacy, 217);
OMBREL_EFFECT_TYPE(ArvenaEffectTypeThru, 1);

#undef OMBREL_EFFECT_TYPE

}  // namespace VsfParameterTraits
}  // namespace Application
