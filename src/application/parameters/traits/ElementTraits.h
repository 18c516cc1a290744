#pragma once
// Parameter traits of a voice element and of a key bank: level, pan and
// tuning, the pitch scaling, the filter and its touch sensitivities, the LFO,
// the three envelopes, velocity limits and note numbers.
//
// Traits that scale a stored double back to an index read through toIndex,
// so every index they write reads back as written.

#include "CommonTraits.h"
#include "ValueTables.h"
#include "application/parameters/VsfParameterTraits.h"
#include "application/voice/VsfFacade.h"
#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_types.h"
#include "vsf/voice-base/vsf_uvf_table.h"

#include <QString>

namespace Application {
namespace VsfParameterTraits {

using Detail::VsfParameterTraits::ArrayStz;
using Detail::VsfParameterTraits::ArrayVlz;
using Detail::VsfParameterTraits::MapStz;
using Detail::VsfParameterTraits::ScaledStz;
using Detail::VsfParameterTraits::ScaledVlz;
using Detail::VsfParameterTraits::SortedArrayVlz;

// The level table every BasicDb2 shares (dB, ascending).
struct BasicDb2Base {
    struct Vlz {
        static constexpr const double (&A)[101] = Tables::LevelDb;
    };
};

// A level over the level table; a level above 0 dB shows the initial index.
template <int Initial, int Minimum, int Maximum>
struct BasicDb2 : BasicParameterTraits<VSF::UVF_DB, Minimum, Maximum, Initial, DecimalText,
                                       SortedArrayVlz<BasicDb2Base::Vlz, Initial>> {
};

struct PanTexts {
    static constexpr Detail::VsfParameterTraits::IndexText A[] = {
        {-10, "L10"}, {-9, "L9"}, {-8, "L8"}, {-7, "L7"}, {-6, "L6"}, {-5, "L5"}, {-4, "L4"},
        {-3, "L3"},   {-2, "L2"}, {-1, "L1"}, {0, "C"},   {1, "R1"},  {2, "R2"},  {3, "R3"},
        {4, "R4"},    {5, "R5"},  {6, "R6"},  {7, "R7"},  {8, "R8"},  {9, "R9"},  {10, "R10"}};
};
// Pan -1.0 .. +1.0 in tenths, over a pan value or a plain double (the
// element records keep their pan as a plain double).
template <typename V>
struct PanOf : BasicParameterTraits<V, -10, 10, 0, MapStz<PanTexts>, ScaledVlz<V, 1, 10>> {
};
struct Pan : PanOf<VSF::UVF_PAN> {
};

struct NoteShift : BasicParameterTraits<VSF::UVF_SHIFT, -24, 24, 0, DecimalText, SameValue<VSF::UVF_SHIFT>> {
};

struct TuneFine : BasicParameterTraits<VSF::UVF_CENT, -50, 50, 0, DecimalText, SameValue<VSF::UVF_CENT>> {
    static QString suffix() { return QStringLiteral("cent"); }
};

// A time in milliseconds, Step per index; the text is in milliseconds.
template <int Initial, int Minimum, int Maximum, int Step>
struct BasicDelayTime
    : BasicParameterTraits<VSF::UVF_MSEC, Minimum, Maximum, Initial, ScaledStz<Step>, ScaledVlz<VSF::UVF_MSEC, Step, 1>> {
    static QString suffix() { return QStringLiteral("msec"); }
};

struct NoteNameTable {
    static constexpr const char *const (&A)[128] = Tables::NoteNames;
};
struct NoteNumber : BasicParameterTraits<VSF::UVF_NOTE, 0, 127, 60, ArrayStz<NoteNameTable>, SameValue<VSF::UVF_NOTE>> {
};

struct PitchSensTexts {
    static constexpr const char *A[] = {"0", "5", "10", "20", "50", "100"};
};
struct PitchSensValues {
    static constexpr int A[] = {0, 5, 10, 20, 50, 100};
};
struct PitchSens
    : BasicParameterTraits<VSF::UVF_SENS, 0, 5, 5, ArrayStz<PitchSensTexts>, SortedArrayVlz<PitchSensValues, 5>> {
    static QString suffix() { return QStringLiteral("%"); }
};

struct FilterTypeTexts {
    static constexpr const char *A[] = {"LPF", "LPF6", "HPF", "HPF6", "BPF"};
};
struct FilterTypeValues {
    static constexpr int A[] = {1, 2, 3, 4, 5};
};
struct FilterType
    : BasicParameterTraits<VSF::UVF_FILTER_TYPE, 0, 4, 0, ArrayStz<FilterTypeTexts>, ArrayVlz<FilterTypeValues>> {
};

struct FilterGainTable {
    static constexpr const double (&A)[101] = Tables::FilterGainDb;
};
// Shown as -50..50 around index 50 (0 dB).
struct FilterGain : BasicParameterTraits<VSF::UVF_DB, 0, 100, 50, ScaledStz<1, -50>, SortedArrayVlz<FilterGainTable, 50>> {
};

struct CutoffTable {
    static constexpr const double (&A)[101] = Tables::CutoffHz;
};
struct FcFreq : BasicParameterTraits<VSF::UVF_HZ, 0, 100, 100, DecimalText, SortedArrayVlz<CutoffTable, 100>> {
};

struct ResonanceTable {
    static constexpr const double (&A)[101] = Tables::ResonanceDb;
};
struct Resonance : BasicParameterTraits<VSF::UVF_DB, 0, 100, 12, DecimalText, SortedArrayVlz<ResonanceTable, 12>> {
};

// A touch sensitivity: a plain number, or (over a sensitivity table) the
// table's sensitivity, whose writing replaces the table by the preset one.
template <typename V, int A, int B, int C>
struct BasicTouchSens : BasicParameterTraits<V, -100, 100, 0, DecimalText, SameValue<V>> {
};

template <int A, int B, int C>
struct BasicTouchSens<VSF::UVF_TABLE_SENS, A, B, C>
    : BasicParameterTraits<VSF::UVF_SENS, -100, 100, 0, DecimalText, SameValue<VSF::UVF_SENS>> {
    using ValueType = VSF::UVF_TABLE_SENS;
    struct Vlz {
        static VSF::UVF_TABLE_SENS toValue(int sens)
        {
            VSF::UVF_TABLE_SENS table;  // number 0, no name, preset kind, area of 255
            table.sens = sens;
            return table;
        }
        static int fromValue(const VSF::UVF_TABLE_SENS &table) { return table.sens; }
    };
};

// The pitch's touch sensitivity, in steps of 2.
struct TouchPitchSens : BasicParameterTraits<VSF::UVF_SENS, -50, 50, 0, DecimalText, ScaledVlz<VSF::UVF_SENS, 2, 1>> {
};

struct LfoWaveTexts {
    static constexpr const char *A[] = {"Saw", "Triangle", "Square"};
};
struct LfoWave
    : BasicParameterTraits<VSF::UVF_LFO_WAVE_TYPE, 0, 2, 0, ArrayStz<LfoWaveTexts>, SameValue<VSF::UVF_LFO_WAVE_TYPE>> {
};

// 0 .. 20 Hz in steps of 0.2 Hz, over a frequency or a plain double (the
// rate-based LFO records keep their frequency as a plain double).
template <typename V>
struct LfoFreqOf : BasicParameterTraits<V, 0, 100, 25, DecimalText, ScaledVlz<V, 1, 5>> {
};
struct LfoFreq : LfoFreqOf<VSF::UVF_HZ> {
};

// LFO modulation depths in cents: 4 and 48 cents per step.
struct LfoPmod : BasicParameterTraits<VSF::UVF_CENT, 0, 100, 0, DecimalText, ScaledVlz<VSF::UVF_CENT, 4, 1>> {
};
struct LfoFmod : BasicParameterTraits<VSF::UVF_CENT, 0, 100, 0, DecimalText, ScaledVlz<VSF::UVF_CENT, 48, 1>> {
};

// An envelope rate or time 0.0 .. 1.0 in hundredths.
template <typename V, int Initial, int Minimum, int Maximum>
struct BasicEgTime : BasicParameterTraits<V, Minimum, Maximum, Initial, DecimalText, ScaledVlz<V, 1, 100>> {
};

// A hold time in milliseconds, Step per index; the text is the index.
template <int Step, int Initial, int Minimum, int Maximum>
struct BasicHoldTime
    : BasicParameterTraits<VSF::UVF_MSEC, Minimum, Maximum, Initial, DecimalText, ScaledVlz<VSF::UVF_MSEC, Step, 1>> {
};

// Pitch and filter envelope levels in cents: 24 and 96 cents per step.
struct PegLevel : BasicParameterTraits<VSF::UVF_CENT, -100, 100, 0, DecimalText, ScaledVlz<VSF::UVF_CENT, 24, 1>> {
};
struct FegLevel : BasicParameterTraits<VSF::UVF_CENT, -100, 100, 0, DecimalText, ScaledVlz<VSF::UVF_CENT, 96, 1>> {
};

// A key bank's velocity limit.
template <int Initial>
struct Velocity : BasicParameterTraits<VSF::UVF_VELOCITY, 1, 127, Initial, DecimalText, SameValue<VSF::UVF_VELOCITY>> {
};

struct TuneCoarse : BasicParameterTraits<VSF::UVF_SHIFT, -50, 50, 0, DecimalText, SameValue<VSF::UVF_SHIFT>> {
};

}  // namespace VsfParameterTraits
}  // namespace Application
