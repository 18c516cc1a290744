#pragma once
// The parameter blocks of the articulation-element voice type (DRAVO).
//
// The oscillator and filter blocks are the rate-based family's over the
// type's descriptor (4 and 80 bytes). Amplitude (16 bytes: one level and
// four level tables), pitch (8 bytes: tuning and pitch scaling, no
// envelope), trigger (12 bytes: the articulation roles) and pan (4 bytes,
// no table) are the type's own records and blocks, each describing its
// voice-file keys once in a field table. The LFO slot holds the core's
// plain LFO block: this type's articulation LFO lives in the common's
// setup.

#include <cstdint>
#include <string>
#include <vector>

#include "vsf/voice-base/vsf_blk_cmp.h"
#include "vsf/voice-base/vsf_blk_factory.h"
#include "vsf_vcedata_dravo_traits.h"
#include "vsf/voice-derived/vsf_rate_family_blocks.h"

namespace VSF {

// --- amplitude: 16 bytes ------------------------------------------------------------------

class UVF_AMPLITUDE_BLOCK_DRAVO : public UVF_AMPLITUDE_BLOCK {
public:
    ~UVF_AMPLITUDE_BLOCK_DRAVO() override;
    // False for a record of any other class.
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    bool derivedCompare(const UVF_AMPLITUDE_BLOCK_DRAVO &other) const;

    UVF_DB volume = 0.0;
    UVF_TABLE_SENS touchCurveTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS levelScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS softPedalLevelScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS softPedalVelToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();

    // The keys in the order they are written.
    static const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_DRAVO> &Table();
};

class AMPLITUDE_BLOCK_DRAVO : public AMP_DERIVED<UVF_AMPLITUDE_BLOCK_DRAVO, 16u> {
public:
    AMPLITUDE_BLOCK_DRAVO() = default;
    AMPLITUDE_BLOCK_DRAVO(const AMPLITUDE_BLOCK_DRAVO &other) : AMP_DERIVED<UVF_AMPLITUDE_BLOCK_DRAVO, 16u>(other) {}
    ~AMPLITUDE_BLOCK_DRAVO() override;
    // The level as 0.375 dB steps, then the level scaling, (no table), touch
    // curve and two soft-pedal references, numbered in that order, and the
    // sensitivity nibbles.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // The user tables in field order.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;

protected:
    std::string TypeText() const override;
};

// --- pitch: 8 bytes ---------------------------------------------------------------------------

class UVF_PITCH_BLOCK_DRAVO : public UVF_PITCH_BLOCK {
public:
    ~UVF_PITCH_BLOCK_DRAVO() override;
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;

    UVF_CENT tuneFine = 0.0;
    UVF_SHIFT tuneCoarse = 0;
    UVF_TABLE tuningCurveTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_NOTE pitchScalingCenterNote = 60;
    UVF_SENS pitchScalingSens = 100;

    static const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_DRAVO> &Table();
};

class PITCH_BLOCK_DRAVO : public PIT_DERIVED<UVF_PITCH_BLOCK_DRAVO, 8u> {
public:
    PITCH_BLOCK_DRAVO() = default;
    PITCH_BLOCK_DRAVO(const PITCH_BLOCK_DRAVO &other) : PIT_DERIVED<UVF_PITCH_BLOCK_DRAVO, 8u>(other) {}
    ~PITCH_BLOCK_DRAVO() override;
    // Coarse and fine tuning, the tuning curve's reference, the centre note
    // and the scaling's step code, two zero bytes.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;

    // The scaling sensitivity in percent as the record's step code: 0 full
    // key tracking, then 1/2, 1/5, 1/10, 1/20 and 5 none.
    static std::uint8_t ScalingCode(UVF_SENS sens);

protected:
    std::string TypeText() const override;
};

// --- trigger: 12 bytes ----------------------------------------------------------------------------

class UVF_TRIGGER_BLOCK_DRAVO : public UVF_TRIGGER_BLOCK {
public:
    ~UVF_TRIGGER_BLOCK_DRAVO() override;
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    bool derivedCompare(const UVF_TRIGGER_BLOCK_DRAVO &other) const;

    UVF_MSEC keyOnDelayTime = 0;
    UVF_FLAG dvPianoUpper = 0;
    UVF_FLAG dvPianoLower = 0;
    UVF_FLAG dvPianoExtra = 0;
    UVF_FLAG dvForteUpper = 0;
    UVF_FLAG dvForteLower = 0;
    UVF_FLAG dvForteExtra = 0;
    UVF_FLAG legatoHead = 0;
    UVF_FLAG alternateHead = 0;
    UVF_FLAG firstKeyOnHead = 0;
    UVF_FLAG keyOffSound = 0;
    // 0 matches any sub-ID.
    UVF_UINT8 subID = 0;
    // 0 or less: none.
    UVF_MSEC keyOffSoundKeyOffTime = 0;
    UVF_TABLE_SENS keyOffTimeToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();

    // The role word of the record: bits 15-13 the piano layer (upper,
    // lower, extra), 11-9 the forte layer, 7 first key-on head, 6 alternate
    // head, 5 legato head, 0 key-off sound.
    std::uint16_t RoleWord() const;

    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_DRAVO> &Table();
};

class TRIGGER_BLOCK_DRAVO : public TRG_DERIVED<UVF_TRIGGER_BLOCK_DRAVO, 12u> {
public:
    TRIGGER_BLOCK_DRAVO() = default;
    TRIGGER_BLOCK_DRAVO(const TRIGGER_BLOCK_DRAVO &other) : TRG_DERIVED<UVF_TRIGGER_BLOCK_DRAVO, 12u>(other) {}
    ~TRIGGER_BLOCK_DRAVO() override;
    // Key-on delay (10 ms steps), two zero bytes, key-off time, the table's
    // sensitivity and reference, the role word, the sub-ID word.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;

protected:
    std::string TypeText() const override;
};

// --- pan: 4 bytes ---------------------------------------------------------------------------------

class UVF_PAN_BLOCK_DRAVO : public UVF_PAN_BLOCK {
public:
    ~UVF_PAN_BLOCK_DRAVO() override;
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;

    double pan = 0.0;

    static const UVF_FIELD_TABLE<UVF_PAN_BLOCK_DRAVO> &Table();
};

class PAN_BLOCK_DRAVO : public PAN_DERIVED<UVF_PAN_BLOCK_DRAVO, 4u> {
public:
    PAN_BLOCK_DRAVO() = default;
    PAN_BLOCK_DRAVO(const PAN_BLOCK_DRAVO &other) : PAN_DERIVED<UVF_PAN_BLOCK_DRAVO, 4u>(other) {}
    ~PAN_BLOCK_DRAVO() override;
    // The pan position, a zero byte and no scaling table (FF FF).
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // A "panScalingTable" is read as a table and dropped: this type has none.
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

protected:
    std::string TypeText() const override;
};

// --- the family's oscillator and filter ------------------------------------------------------------

using OSCILLATOR_BLOCK_DRAVO = OSCILLATOR_BLOCK_RB<DRAVO_TYPE>;
using FILTER_BLOCK_DRAVO = FILTER_BLOCK_RB<DRAVO_TYPE>;

// --- composition ------------------------------------------------------------------------------------

// The type's seven blocks, the LFO slot made by the core's plain factory.
class BLOCK_COMPOSITION_DRAVO
    : public BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_DRAVO, TRIGGER_BLOCK_DRAVO, PAN_BLOCK_DRAVO, LFO_BLOCK,
                                       PITCH_BLOCK_DRAVO, AMPLITUDE_BLOCK_DRAVO, FILTER_BLOCK_DRAVO> {
public:
    using BASE = BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_DRAVO, TRIGGER_BLOCK_DRAVO, PAN_BLOCK_DRAVO, LFO_BLOCK,
                                           PITCH_BLOCK_DRAVO, AMPLITUDE_BLOCK_DRAVO, FILTER_BLOCK_DRAVO>;
    explicit BLOCK_COMPOSITION_DRAVO(bool createDefaults) : BASE(createDefaults) {}
    BLOCK_COMPOSITION_DRAVO(const BLOCK_COMPOSITION_DRAVO &other) : BASE(other) {}
    ~BLOCK_COMPOSITION_DRAVO() override;
};

// The block chains of the type's own records, compiled once in their
// source files.
#define VSF_DRAVO_OWN_BLOCK_INSTANCES(EXTERN, KIND_BASE, R, SIZE, BLOCK)                                           \
    EXTERN template class BLOCK_DERIVED<KIND_BASE, R>;                                                             \
    EXTERN template class RATE_BLOCK_DERIVED<KIND_BASE, R, SIZE>;                                                  \
    EXTERN template class BLOCK_FACTORY_DERIVED<KIND_BASE, BLOCK>;

#define VSF_DRAVO_BLOCK_INSTANCES(EXTERN)                                                                          \
    VSF_DRAVO_OWN_BLOCK_INSTANCES(EXTERN, AMPLITUDE_BLOCK, UVF_AMPLITUDE_BLOCK_DRAVO, 16u, AMPLITUDE_BLOCK_DRAVO)  \
    VSF_DRAVO_OWN_BLOCK_INSTANCES(EXTERN, PITCH_BLOCK, UVF_PITCH_BLOCK_DRAVO, 8u, PITCH_BLOCK_DRAVO)               \
    VSF_DRAVO_OWN_BLOCK_INSTANCES(EXTERN, TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_DRAVO, 12u, TRIGGER_BLOCK_DRAVO)        \
    EXTERN template class TRG_DERIVED<UVF_TRIGGER_BLOCK_DRAVO, 12u>;                                               \
    VSF_DRAVO_OWN_BLOCK_INSTANCES(EXTERN, PAN_BLOCK, UVF_PAN_BLOCK_DRAVO, 4u, PAN_BLOCK_DRAVO)                     \
    VSF_RATE_OSC_INSTANCES(EXTERN, DRAVO_TYPE)                                                                     \
    VSF_RATE_FLT_INSTANCES(EXTERN, DRAVO_TYPE)                                                                     \
    EXTERN template class BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_DRAVO, TRIGGER_BLOCK_DRAVO, PAN_BLOCK_DRAVO,  \
                                                    LFO_BLOCK, PITCH_BLOCK_DRAVO, AMPLITUDE_BLOCK_DRAVO,           \
                                                    FILTER_BLOCK_DRAVO>;                                           \
    EXTERN template class BLOCK_COMPOSITION_FACTORY_DERIVED<BLOCK_COMPOSITION_DRAVO>;

VSF_DRAVO_BLOCK_INSTANCES(extern)

}  // namespace VSF
