#pragma once
// The drum-kit parameter blocks. They are the rate-based block family's
// blocks instantiated for the drum kit's descriptor; where the kit's record
// carries fewer fields than the keyboard types' (the pan block has no scaling
// table), the kit gives the family its own record and field table and keeps
// the family's wrapper, so reading, writing and comparing still come from one
// place.

#include <array>
#include <cstdint>
#include <string>

#include "vsf/voice-derived/vsf_rate_family_blocks.h"

namespace VSF {

// The drum kit's descriptor for the rate-based block family.
struct DRUM_KIT_TYPE {
    static constexpr const char *NAME = "DRUM_KIT";
    static constexpr const char *UNIT_DIR = "vsf/voice_derived/drum_kit";
};

// Equality through the record's field table, after the exact-class test of
// the generic record.
#define VSF_DRUM_KIT_RECORD_COMPARE \
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;

#define VSF_DRUM_KIT_BLOCK_BODY(CLASS, WRAPPER, KIND_TEXT)                              \
public:                                                                                \
    CLASS() = default;                                                                 \
    CLASS(const CLASS &other) : WRAPPER(other) {}                                      \
    ~CLASS() override;                                                                 \
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;    \
                                                                                       \
protected:                                                                             \
    std::string TypeText() const override { return UvfTypeText<DRUM_KIT_TYPE>(KIND_TEXT); }

// --- oscillator: the family's block as it stands ------------------------------------

using UVF_OSCILLATOR_BLOCK_DRUM_KIT = UVF_OSCILLATOR_BLOCK_RB<DRUM_KIT_TYPE>;
using OSCILLATOR_BLOCK_DRUM_KIT = OSCILLATOR_BLOCK_RB<DRUM_KIT_TYPE>;

// --- pan: one field, no scaling table -------------------------------------------------

class UVF_PAN_BLOCK_DRUM_KIT : public UVF_PAN_BLOCK {
public:
    using RECORD_SELF = UVF_PAN_BLOCK_DRUM_KIT;
    VSF_DRUM_KIT_RECORD_COMPARE

    double pan = 0.0;

    static const UVF_FIELD_TABLE<UVF_PAN_BLOCK_DRUM_KIT> &Table();
};

// The pan record: the pan code, 0, and no table (0xFFFF).
class PAN_BLOCK_DRUM_KIT : public PAN_DERIVED<UVF_PAN_BLOCK_DRUM_KIT, 4u> {
    using WRAPPER = PAN_DERIVED<UVF_PAN_BLOCK_DRUM_KIT, 4u>;
    VSF_DRUM_KIT_BLOCK_BODY(PAN_BLOCK_DRUM_KIT, WRAPPER, "PAN_BLOCK")
};

// --- trigger: the kit's own, 8 bytes before binary 1.1 and 12 from it ----------------

namespace DRUM_KIT_DETAIL {

// A preset table reference without a number.
inline UVF_TABLE NoTable()
{
    UVF_TABLE table;
    table.kind = UVF_TABLE::KIND_PRESET;
    table.SetPresetNumber(-1);
    return table;
}

}  // namespace DRUM_KIT_DETAIL

class UVF_TRIGGER_BLOCK_DRUM_KIT : public UVF_TRIGGER_BLOCK {
public:
    using RECORD_SELF = UVF_TRIGGER_BLOCK_DRUM_KIT;
    VSF_DRUM_KIT_RECORD_COMPARE

    UVF_MSEC keyOnDelayTime = 0;
    UVF_FLAG waveCycle1 = 0;
    UVF_FLAG waveCycle2 = 0;
    UVF_FLAG waveCycle3 = 0;
    UVF_FLAG waveCycle4 = 0;
    UVF_TABLE elementVolumeControlTable = DRUM_KIT_DETAIL::NoTable();
    UVF_FLAG keyOffSound = 0;
    UVF_MSEC keyOffSoundKeyOffTime = 0;
    UVF_TABLE_SENS keyOffTimeToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();

    // The number of the highest wave-cycle flag that is on; 0 when none is.
    int MaxWaveCycle() const
    {
        return waveCycle4 ? 4 : waveCycle3 ? 3 : waveCycle2 ? 2 : waveCycle1 ? 1 : 0;
    }

    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_DRUM_KIT> &Table();
};

class TRIGGER_BLOCK_DRUM_KIT : public TRG_DERIVED<UVF_TRIGGER_BLOCK_DRUM_KIT, 12u> {
    using WRAPPER = TRG_DERIVED<UVF_TRIGGER_BLOCK_DRUM_KIT, 12u>;
    VSF_DRUM_KIT_BLOCK_BODY(TRIGGER_BLOCK_DRUM_KIT, WRAPPER, "TRIGGER_BLOCK")

public:
    static constexpr const char *KEY_OFF_SOUND_REFUSED = "VSF::TRIGGER_BLOCK_DRUM_KIT::keyOffSound is not supported.";

    // The key-off sound has no place in records before binary 1.1.
    bool IsConvertible(const UVF_BINARY_VERSION &version) const override
    {
        return !(version < UVF_BINARY_VERSION::Version1_1()) || !GetData().keyOffSound;
    }

    // Tables in the order and under the versions the record numbers them.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override
    {
        if (setting.version < UVF_BINARY_VERSION::Version1_0())
            return;
        AddTable(tables, GetData().elementVolumeControlTable);
        if (!(setting.version < UVF_BINARY_VERSION::Version1_1()))
            AddTable(tables, GetData().keyOffTimeToLevelTable);
    }
};

// --- amplitude: the family's block without sustain rate and soft-pedal tables ----------
//
// The kit instantiates the family's record and block and gives them its own
// field table, table order and record layout; the unused fields of the
// family's record stay at their defaults and take part in nothing.

using UVF_AMPLITUDE_BLOCK_DRUM_KIT = UVF_AMPLITUDE_BLOCK_RB<DRUM_KIT_TYPE>;
using AMPLITUDE_BLOCK_DRUM_KIT = AMPLITUDE_BLOCK_RB<DRUM_KIT_TYPE>;

template <>
const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_DRUM_KIT> &UVF_AMPLITUDE_BLOCK_DRUM_KIT::Table();

template <>
void AMPLITUDE_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                               const UVF_BINARY_SETTING &) const;

template <>
unsigned AMPLITUDE_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &);

// --- pitch: the family's block without tuning curve and pitch scaling ------------------

using UVF_PITCH_BLOCK_DRUM_KIT = UVF_PITCH_BLOCK_RB<DRUM_KIT_TYPE>;
using PITCH_BLOCK_DRUM_KIT = PITCH_BLOCK_RB<DRUM_KIT_TYPE>;

template <>
const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_DRUM_KIT> &UVF_PITCH_BLOCK_DRUM_KIT::Table();

template <>
void PITCH_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                           const UVF_BINARY_SETTING &) const;

template <>
unsigned PITCH_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &);

// --- LFO: the family's three-wave block without depth scaling -------------------------

using UVF_LFO_BLOCK_DRUM_KIT = UVF_LFO_BLOCK_RB<DRUM_KIT_TYPE>;
using LFO_BLOCK_DRUM_KIT = LFO_BLOCK_RB<DRUM_KIT_TYPE>;

template <>
const UVF_FIELD_TABLE<UVF_LFO_BLOCK_DRUM_KIT> &UVF_LFO_BLOCK_DRUM_KIT::Table();

// The kit's LFO owns no table; only its sample waves go to the table area.
template <>
void LFO_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &, const UVF_BINARY_SETTING &) const;

template <>
unsigned LFO_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &);

// --- filter: the family's block without sustain, rate scaling and soft-pedal scaling ---

using UVF_FILTER_BLOCK_DRUM_KIT = UVF_FILTER_BLOCK_RB<DRUM_KIT_TYPE>;
using FILTER_BLOCK_DRUM_KIT = FILTER_BLOCK_RB<DRUM_KIT_TYPE>;

template <>
const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_DRUM_KIT> &UVF_FILTER_BLOCK_DRUM_KIT::Table();

template <>
void FILTER_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                            const UVF_BINARY_SETTING &) const;

template <>
unsigned FILTER_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting);

// Every class template specialization behind the kit's blocks (and the
// family's pan record of the kit's descriptor, which the kit does not use but
// a comparison may meet): EXTERN is extern here, empty once in
// vsf_blk_drum_kit.cpp.
#define VSF_DRUM_KIT_BLOCK_INSTANCES(EXTERN)                                            \
    EXTERN template class UVF_PAN_BLOCK_RB<DRUM_KIT_TYPE>;                              \
    VSF_RATE_OSC_INSTANCES(EXTERN, DRUM_KIT_TYPE)                                       \
    VSF_RATE_LFO_INSTANCES(EXTERN, DRUM_KIT_TYPE)                                       \
    VSF_RATE_PIT_INSTANCES(EXTERN, DRUM_KIT_TYPE)                                       \
    VSF_RATE_AMP_INSTANCES(EXTERN, DRUM_KIT_TYPE)                                       \
    VSF_RATE_FLT_INSTANCES(EXTERN, DRUM_KIT_TYPE)                                       \
    EXTERN template class BLOCK_DERIVED<PAN_BLOCK, UVF_PAN_BLOCK_DRUM_KIT>;             \
    EXTERN template class RATE_BLOCK_DERIVED<PAN_BLOCK, UVF_PAN_BLOCK_DRUM_KIT, 4u>;    \
    EXTERN template class BLOCK_FACTORY_DERIVED<PAN_BLOCK, PAN_BLOCK_DRUM_KIT>;         \
    EXTERN template class BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_DRUM_KIT>;     \
    EXTERN template class RATE_BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_DRUM_KIT, 12u>; \
    EXTERN template class TRG_DERIVED<UVF_TRIGGER_BLOCK_DRUM_KIT, 12u>;                 \
    EXTERN template class BLOCK_FACTORY_DERIVED<TRIGGER_BLOCK, TRIGGER_BLOCK_DRUM_KIT>;

VSF_DRUM_KIT_BLOCK_INSTANCES(extern)

}  // namespace VSF

#undef VSF_DRUM_KIT_BLOCK_BODY
#undef VSF_DRUM_KIT_RECORD_COMPARE
