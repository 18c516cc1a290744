#pragma once
// The organ-flute voice type (drawbar organs): the keyboard voice over its
// descriptor (the rate-based blocks but the trigger, the bank and the plain
// element), with a trigger block of its own (key-on delay, the drawbar and
// noise roles, the drawbar wave type: 4 bytes) and a voice common of its own
// (the keyboard common's keys and the "organFluteSetup" section, written as
// a 32-byte record).

#include <cstdint>
#include <vector>

#include "vsf/voice-derived/vsf_keyboard_voice.h"

namespace VSF {

struct ORGAN_FLUTE_TYPE;

// --- trigger block ---------------------------------------------------------------------

class UVF_TRIGGER_BLOCK_ORGAN_FLUTE : public UVF_TRIGGER_BLOCK {
public:
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;

    UVF_MSEC keyOnDelayTime = 0;
    UVF_FLAG noiseSound = 0;
    UVF_FLAG drawbarSound = 0;
    std::int32_t drawbarWaveType = 0;

    // The keys in the order they are written.
    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_ORGAN_FLUTE> &Table();
};

class TRIGGER_BLOCK_ORGAN_FLUTE : public TRG_DERIVED<UVF_TRIGGER_BLOCK_ORGAN_FLUTE, 4u> {
public:
    TRIGGER_BLOCK_ORGAN_FLUTE() = default;
    TRIGGER_BLOCK_ORGAN_FLUTE(const TRIGGER_BLOCK_ORGAN_FLUTE &other)
        : TRG_DERIVED<UVF_TRIGGER_BLOCK_ORGAN_FLUTE, 4u>(other)
    {
    }
    // Delay in 10 ms steps (0..2000), the roles (bit 7 noise, bit 6
    // drawbar), the low byte of the drawbar wave type.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;

protected:
    std::string TypeText() const override;
};

// --- voice common ------------------------------------------------------------------------

// The "organFluteSetup" section of the common. The step fields hold any
// 8-bit value; the record clamps them to 0..8.
class UVF_ORGAN_FLUTE_SETUP {
public:
    virtual ~UVF_ORGAN_FLUTE_SETUP();
    UVF_ORGAN_FLUTE_SETUP() = default;
    UVF_ORGAN_FLUTE_SETUP(const UVF_ORGAN_FLUTE_SETUP &) = default;
    UVF_ORGAN_FLUTE_SETUP &operator=(const UVF_ORGAN_FLUTE_SETUP &) = default;

    bool operator==(const UVF_ORGAN_FLUTE_SETUP &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_ORGAN_FLUTE_SETUP &other) const { return !(*this == other); }
    virtual bool compare(const UVF_ORGAN_FLUTE_SETUP &other) const;

    UVF_MIDI_VALUE drawbar1 = 0;
    UVF_MIDI_VALUE drawbar1_1_3 = 0;
    UVF_MIDI_VALUE drawbar1_3_5 = 0;
    UVF_MIDI_VALUE drawbar2 = 0;
    UVF_MIDI_VALUE drawbar2_2_3 = 0;
    UVF_MIDI_VALUE drawbar4 = 0;
    UVF_MIDI_VALUE drawbar5_1_3 = 0;
    UVF_MIDI_VALUE drawbar8 = 8;
    UVF_MIDI_VALUE drawbar16 = 0;
    UVF_MIDI_VALUE attack2 = 0;
    UVF_MIDI_VALUE attack2_2_3 = 0;
    UVF_MIDI_VALUE attack4 = 0;
    UVF_MIDI_VALUE attackLength = 0;
    UVF_MIDI_VALUE response = 0;
    UVF_FLAG attackMode = 1;
    std::int32_t waveVariation = 0;
    UVF_MIDI_VALUE volume = 8;
    UVF_FLAG fixReleaseRate = 0;
    std::int32_t toneWheelCountType = 0;
    UVF_DB percussionLevelAdjustment = 0.0;

    // The section's keys in the order they are written.
    static const UVF_FIELD_TABLE<UVF_ORGAN_FLUTE_SETUP> &Table();
};

class UVF_VOICE_COMMON_ORGAN_FLUTE : public UVF_VOICE_COMMON_KB<ORGAN_FLUTE_TYPE> {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override;

    UVF_ORGAN_FLUTE_SETUP organFluteSetup;
};

class VOICE_COMMON_ORGAN_FLUTE;

struct ORGAN_FLUTE_TYPE {
    static constexpr const char *NAME = "ORGAN_FLUTE";
    static constexpr const char *UNIT_DIR = "vsf/voice_derived/organ_flute";
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_ORGAN_FLUTE;
    static constexpr bool HOLD_TIME = true;
    static constexpr bool LEGACY_LFO = false;
    static constexpr bool GS = false;
    static constexpr std::uint8_t COMMON_TYPE_BYTE = 0x64;
    // The pitch-up calculation reads its voices.
    static constexpr bool PITCHUP = true;
    using TRIGGER = TRIGGER_BLOCK_ORGAN_FLUTE;
    using TRIGGER_RECORD = UVF_TRIGGER_BLOCK_ORGAN_FLUTE;
    using COMMON = VOICE_COMMON_ORGAN_FLUTE;
    using COMMON_RECORD = UVF_VOICE_COMMON_ORGAN_FLUTE;
    static constexpr unsigned COMMON_RECORD_SIZE = 32;
};

class VOICE_COMMON_ORGAN_FLUTE : public VOICE_COMMON_KB<ORGAN_FLUTE_TYPE> {
public:
    static constexpr const char *SETUP_ELEMENT = "organFluteSetup";

    VOICE_COMMON_ORGAN_FLUTE() = default;
    VOICE_COMMON_ORGAN_FLUTE(const VOICE_COMMON_ORGAN_FLUTE &other) = default;
    ~VOICE_COMMON_ORGAN_FLUTE() override;
    VOICE_COMMON_ORGAN_FLUTE *Clone() const override;

    DOM_DOCUMENT MakeUVF() override;
    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // The 32-byte record, one routine for sizing and writing (its one table,
    // the velocity convert table, numbered first). A voice that plays a
    // preset waveform of another product is refused whole (0).
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

using UVF_OSCILLATOR_BLOCK_ORGAN_FLUTE = UVF_OSCILLATOR_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using UVF_PAN_BLOCK_ORGAN_FLUTE = UVF_PAN_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using UVF_LFO_BLOCK_ORGAN_FLUTE = UVF_LFO_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using UVF_PITCH_BLOCK_ORGAN_FLUTE = UVF_PITCH_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using UVF_AMPLITUDE_BLOCK_ORGAN_FLUTE = UVF_AMPLITUDE_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using UVF_FILTER_BLOCK_ORGAN_FLUTE = UVF_FILTER_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using UVF_VOICE_ELEMENT_ORGAN_FLUTE = UVF_VOICE_ELEMENT_KB<ORGAN_FLUTE_TYPE>;
using UVF_ELEMENT_BANK_ORGAN_FLUTE = UVF_ELEMENT_BANK_KB<ORGAN_FLUTE_TYPE>;

using OSCILLATOR_BLOCK_ORGAN_FLUTE = OSCILLATOR_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using PAN_BLOCK_ORGAN_FLUTE = PAN_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using LFO_BLOCK_ORGAN_FLUTE = LFO_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using PITCH_BLOCK_ORGAN_FLUTE = PITCH_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using AMPLITUDE_BLOCK_ORGAN_FLUTE = AMPLITUDE_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using FILTER_BLOCK_ORGAN_FLUTE = FILTER_BLOCK_RB<ORGAN_FLUTE_TYPE>;
using BLOCK_COMPOSITION_ORGAN_FLUTE = BLOCK_COMPOSITION_KB<ORGAN_FLUTE_TYPE>;

using VOICE_ELEMENT_ORGAN_FLUTE = VOICE_ELEMENT_KB<ORGAN_FLUTE_TYPE>;
using ELEMENT_BANK_ORGAN_FLUTE = ELEMENT_BANK_KB<ORGAN_FLUTE_TYPE>;
using VOICEDATA_ORGAN_FLUTE = VOICEDATA_KB<ORGAN_FLUTE_TYPE>;

// Compiled once, in vsf_vcedata_organ_flute.cpp.
extern template class BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_ORGAN_FLUTE>;
extern template class RATE_BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_ORGAN_FLUTE, 4u>;
extern template class TRG_DERIVED<UVF_TRIGGER_BLOCK_ORGAN_FLUTE, 4u>;
extern template class BLOCK_FACTORY_DERIVED<TRIGGER_BLOCK, TRIGGER_BLOCK_ORGAN_FLUTE>;
VSF_KEYBOARD_TREE_INSTANCES(extern, ORGAN_FLUTE_TYPE, VSF_RATE_LFO_INSTANCES)
VSF_KEYBOARD_ELEMENT_INSTANCES(extern, ORGAN_FLUTE_TYPE)
VSF_KEYBOARD_COMMON_INSTANCES(extern, ORGAN_FLUTE_TYPE)

}  // namespace VSF
