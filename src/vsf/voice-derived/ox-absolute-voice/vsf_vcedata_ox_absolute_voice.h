#pragma once
// The organ-instrument absolute voice type: the keyboard voice over its
// descriptor (the rate-based block family, the bank, and the keyboard
// common with the type byte 0x0A), with an element of its own that carries
// the absolute-voice setup and writes a 32-byte element record.

#include <cstdint>
#include <vector>

#include "vsf/voice-derived/vsf_keyboard_voice.h"

namespace VSF {

// The "oxAbsoluteVoiceSetup" section of an element: six tables with their
// sensitivities (velocity and the cat source to amplitude and to cutoff)
// and two attack offsets.
class UVF_OX_ABSOLUTE_VOICE_SETUP {
public:
    virtual ~UVF_OX_ABSOLUTE_VOICE_SETUP();
    UVF_OX_ABSOLUTE_VOICE_SETUP() = default;
    UVF_OX_ABSOLUTE_VOICE_SETUP(const UVF_OX_ABSOLUTE_VOICE_SETUP &) = default;
    UVF_OX_ABSOLUTE_VOICE_SETUP &operator=(const UVF_OX_ABSOLUTE_VOICE_SETUP &) = default;

    bool operator==(const UVF_OX_ABSOLUTE_VOICE_SETUP &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_OX_ABSOLUTE_VOICE_SETUP &other) const { return !(*this == other); }
    virtual bool compare(const UVF_OX_ABSOLUTE_VOICE_SETUP &other) const;

    UVF_TABLE_SENS velocityToAmpInitialTableSens = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_DB ampAttackOffset = 0.0;
    UVF_TABLE_SENS velocityToAmpAttackTableSens = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS catToAmpAfterTableSens = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velocityToCutoffInitialTableSens = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_CENT cutoffAttackOffset = 0.0;
    UVF_TABLE_SENS velocityToCutoffAttackTableSens = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS catToCutoffAfterTableSens = RATE_FAMILY_DETAIL::DefaultTable();

    // The section's keys in the order they are written ("velocityToCutoff-
    // InitialTableSens" also read under its older misspelling).
    static const UVF_FIELD_TABLE<UVF_OX_ABSOLUTE_VOICE_SETUP> &Table();
    // The six tables in record order (the order they are numbered in).
    std::vector<UVF_TABLE_SENS *> Tables();
    std::vector<const UVF_TABLE_SENS *> Tables() const;
};

class UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE : public UVF_VOICE_ELEMENT {
public:
    bool compare(const UVF_VOICE_ELEMENT &other) const override;

    UVF_OX_ABSOLUTE_VOICE_SETUP oxAbsoluteVoiceSetup;
};

class VOICE_ELEMENT_OX_ABSOLUTE_VOICE;

struct OX_ABSOLUTE_VOICE_TYPE {
    static constexpr const char *NAME = "OX_ABSOLUTE_VOICE";
    static constexpr const char *UNIT_DIR = "vsf/voice_derived/ox_absolute_voice";
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_OX_ABSOLUTE_VOICE;
    static constexpr bool HOLD_TIME = true;
    static constexpr bool LEGACY_LFO = false;
    static constexpr bool GS = false;
    static constexpr std::uint8_t COMMON_TYPE_BYTE = 0x0A;
    // The pitch-up calculation reads its voices.
    static constexpr bool PITCHUP = true;
    using ELEMENT = VOICE_ELEMENT_OX_ABSOLUTE_VOICE;
    using ELEMENT_RECORD = UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE;
    static constexpr unsigned ELEMENT_RECORD_SIZE = 32;
};

// The element: the generic keys, "oxAbsoluteVoiceSetup", and the 32-byte
// record (the 12 generic bytes, then the setup's references, offsets and
// sensitivities).
class VOICE_ELEMENT_OX_ABSOLUTE_VOICE : public ELEMENT_DERIVED<KEYBOARD_TRAITS<OX_ABSOLUTE_VOICE_TYPE>> {
public:
    static constexpr const char *SETUP_ELEMENT = "oxAbsoluteVoiceSetup";

    VOICE_ELEMENT_OX_ABSOLUTE_VOICE() = default;
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE(const VOICE_ELEMENT_OX_ABSOLUTE_VOICE &other) = default;
    ~VOICE_ELEMENT_OX_ABSOLUTE_VOICE() override;
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE *Clone() const override;

    using VOICE_ELEMENT::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback) override;
    DOM_DOCUMENT MakeUVF() override;

    // Nothing when the element writes no record; the six setup tables are
    // numbered before the composition's and the banks'.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // The setup tables that go into the table area, in record order.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;
    bool IsConvertible(const UVF_BINARY_VERSION &) const override { return true; }
};

using UVF_OSCILLATOR_BLOCK_OX_ABSOLUTE_VOICE = UVF_OSCILLATOR_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_TRIGGER_BLOCK_OX_ABSOLUTE_VOICE = UVF_TRIGGER_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_PAN_BLOCK_OX_ABSOLUTE_VOICE = UVF_PAN_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_LFO_BLOCK_OX_ABSOLUTE_VOICE = UVF_LFO_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_PITCH_BLOCK_OX_ABSOLUTE_VOICE = UVF_PITCH_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_AMPLITUDE_BLOCK_OX_ABSOLUTE_VOICE = UVF_AMPLITUDE_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_FILTER_BLOCK_OX_ABSOLUTE_VOICE = UVF_FILTER_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_VOICE_COMMON_OX_ABSOLUTE_VOICE = UVF_VOICE_COMMON_KB<OX_ABSOLUTE_VOICE_TYPE>;
using UVF_ELEMENT_BANK_OX_ABSOLUTE_VOICE = UVF_ELEMENT_BANK_KB<OX_ABSOLUTE_VOICE_TYPE>;

using OSCILLATOR_BLOCK_OX_ABSOLUTE_VOICE = OSCILLATOR_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using TRIGGER_BLOCK_OX_ABSOLUTE_VOICE = TRIGGER_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using PAN_BLOCK_OX_ABSOLUTE_VOICE = PAN_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using LFO_BLOCK_OX_ABSOLUTE_VOICE = LFO_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using PITCH_BLOCK_OX_ABSOLUTE_VOICE = PITCH_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using AMPLITUDE_BLOCK_OX_ABSOLUTE_VOICE = AMPLITUDE_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using FILTER_BLOCK_OX_ABSOLUTE_VOICE = FILTER_BLOCK_RB<OX_ABSOLUTE_VOICE_TYPE>;
using BLOCK_COMPOSITION_OX_ABSOLUTE_VOICE = BLOCK_COMPOSITION_KB<OX_ABSOLUTE_VOICE_TYPE>;

using VOICE_COMMON_OX_ABSOLUTE_VOICE = VOICE_COMMON_KB<OX_ABSOLUTE_VOICE_TYPE>;
using ELEMENT_BANK_OX_ABSOLUTE_VOICE = ELEMENT_BANK_KB<OX_ABSOLUTE_VOICE_TYPE>;
using VOICEDATA_OX_ABSOLUTE_VOICE = VOICEDATA_KB<OX_ABSOLUTE_VOICE_TYPE>;

// Compiled once, in vsf_vcedata_ox_absolute_voice.cpp.
VSF_KEYBOARD_TRIGGER_INSTANCES(extern, OX_ABSOLUTE_VOICE_TYPE)
VSF_KEYBOARD_TREE_INSTANCES(extern, OX_ABSOLUTE_VOICE_TYPE, VSF_RATE_LFO_INSTANCES)
VSF_KEYBOARD_COMMON_INSTANCES(extern, OX_ABSOLUTE_VOICE_TYPE)

}  // namespace VSF
