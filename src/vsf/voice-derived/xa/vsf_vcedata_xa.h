#pragma once
// The articulation voice type ("XA_PHRASE" in voice files): its elements
// sound by playing conditions (controller switches, portamento, legato,
// wave cycles, the chord and foot-switch triggers, the key-off sound). The
// keyboard voice over its descriptor (the rate-based blocks but the
// trigger, the bank and the plain element), with a trigger block of its own
// (key-on delay, thirteen role flags, key-off time and table: 8 bytes) and
// a voice common of its own (the keyboard common's keys and the "xaSetup"
// section with its four condition sets, written as a 40-byte record).

#include <cstdint>
#include <vector>

#include "vsf/voice-derived/vsf_keyboard_voice.h"

namespace VSF {

struct XA_TYPE;

// --- trigger block ---------------------------------------------------------------------

class UVF_TRIGGER_BLOCK_XA : public UVF_TRIGGER_BLOCK {
public:
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;

    UVF_MSEC keyOnDelayTime = 0;
    UVF_FLAG controllerSw1 = 0;
    UVF_FLAG controllerSw2 = 0;
    UVF_FLAG controllerSw3 = 0;
    UVF_FLAG portamento = 0;
    UVF_FLAG legatoUpper = 0;
    UVF_FLAG legatoLower = 0;
    UVF_FLAG waveCycle1 = 0;
    UVF_FLAG waveCycle2 = 0;
    UVF_FLAG waveCycle3 = 0;
    UVF_FLAG waveCycle4 = 0;
    UVF_FLAG chordTrigger = 0;
    UVF_FLAG footSwTrigger = 0;
    UVF_FLAG keyOffSound = 0;
    // 0 or less: no key-off time.
    UVF_MSEC keyOffSoundKeyOffTime = 0;
    UVF_TABLE_SENS keyOffTimeToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();

    // The keys in the order they are written.
    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_XA> &Table();
};

class TRIGGER_BLOCK_XA : public TRG_DERIVED<UVF_TRIGGER_BLOCK_XA, 8u> {
public:
    TRIGGER_BLOCK_XA() = default;
    TRIGGER_BLOCK_XA(const TRIGGER_BLOCK_XA &other) : TRG_DERIVED<UVF_TRIGGER_BLOCK_XA, 8u>(other) {}
    // Delay in 10 ms steps (0..2000), the role word, the key-off time in
    // 10 ms steps (0 none, else 1..255), the table's sensitivity nibble and
    // its reference.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;

protected:
    std::string TypeText() const override;
};

// --- voice common ------------------------------------------------------------------------

// A condition set: equal only to a set of exactly its own class, then by
// its field table.
#define VSF_XA_VALUE_RECORD(CLASS)                                                                 \
public:                                                                                            \
    virtual ~CLASS();                                                                              \
    CLASS() = default;                                                                             \
    CLASS(const CLASS &) = default;                                                                \
    CLASS &operator=(const CLASS &) = default;                                                     \
    bool operator==(const CLASS &other) const { return typeid(*this) == typeid(other) && compare(other); } \
    bool operator!=(const CLASS &other) const { return !(*this == other); }                        \
    virtual bool compare(const CLASS &other) const;                                                \
    static const UVF_FIELD_TABLE<CLASS> &Table();

// Basic mode 1: the three controller switches.
class UVF_XA_CONTROLLER {
    VSF_XA_VALUE_RECORD(UVF_XA_CONTROLLER)
    std::int32_t controller = 0;
    std::int32_t noteCondition = 0;
    UVF_TABLE controllerSw1Table;
    UVF_TABLE controllerSw2Table;
    UVF_TABLE controllerSw3Table;
};

// Basic mode 2.
class UVF_XA_PORTAMENTO {
    VSF_XA_VALUE_RECORD(UVF_XA_PORTAMENTO)
    std::int32_t modeType = 0;
    std::int32_t monoType = 0;
    UVF_MIDI_VALUE noteInterval = 1;
    UVF_VELOCITY lessThanVel = 1;
    UVF_FLAG triggerAvailable = 0;
};

// Basic mode 3. Times in milliseconds.
class UVF_XA_LEGATO {
    VSF_XA_VALUE_RECORD(UVF_XA_LEGATO)
    std::int32_t modeType = 0;
    std::int32_t timeFrame = 0;
    std::int32_t direction = 0;
    UVF_MIDI_VALUE noteInterval = 0;
    UVF_FLAG noteIntervalBelowAbove = 0;
    UVF_VELOCITY velocity = 127;
    UVF_FLAG velocityBelowAbove = 0;
    std::int32_t retriggerTime = 12700;
    std::int32_t holdTime = 12700;
    std::int32_t holdRate = 127;
    std::int32_t decayRate = 127;
};

// Basic mode 4.
class UVF_XA_WAVE_CYCLE {
    VSF_XA_VALUE_RECORD(UVF_XA_WAVE_CYCLE)
    std::int32_t modeType = 0;
    std::int32_t maxNumber = 0;
};

// The "xaSetup" section: the basic mode, which chooses the condition set in
// force (0 none, 1 controller, 2 portamento, 3 legato, 4 wave cycle), the
// four sets, always all held, and the trigger settings. Its table holds
// the values written after the sets; the basic mode has one of its own.
class UVF_XA_SETUP {
    VSF_XA_VALUE_RECORD(UVF_XA_SETUP)
    static const UVF_FIELD_TABLE<UVF_XA_SETUP> &BasicModeTable();
    // The text logged when the basic mode lies outside 0..4.
    static const char *const BASIC_MODE_WARNING;
    bool BasicModeValid() const { return static_cast<std::uint32_t>(xaBasicMode) <= 4; }

    std::int32_t xaBasicMode = 0;
    UVF_XA_CONTROLLER controller;
    UVF_XA_PORTAMENTO portamento;
    UVF_XA_LEGATO legato;
    UVF_XA_WAVE_CYCLE waveCycle;
    std::int32_t keyOffSoundModeType = 0;
    UVF_MIDI_VALUE keyOffSoundLessThanVel = 0;
    std::int32_t chordTriggerModeType = 0;
    std::int32_t pitchBendModeType = 0;
    std::int32_t footSwTriggerModeType = 0;
    UVF_MIDI_VALUE footSwTriggerControllerNum = 0;
    UVF_NOTE footSwTriggerNoteKeyOnNote = 0;
    UVF_FLAG footSwTrigger2Enable = 0;
};

#undef VSF_XA_VALUE_RECORD

class UVF_VOICE_COMMON_XA : public UVF_VOICE_COMMON_KB<XA_TYPE> {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override;

    UVF_XA_SETUP xaSetup;
};

class VOICE_COMMON_XA;

struct XA_TYPE {
    static constexpr const char *NAME = "XA";
    static constexpr const char *UNIT_DIR = "vsf/voice_derived/xa";
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_XA_PHRASE;
    static constexpr bool HOLD_TIME = true;
    static constexpr bool LEGACY_LFO = false;
    static constexpr bool GS = false;
    static constexpr std::uint8_t COMMON_TYPE_BYTE = 0x66;
    // The pitch-up calculation reads its voices: tuning and key scaling
    // only, no pitch envelope.
    static constexpr bool PITCHUP = true;
    static constexpr bool PITCHUP_ENVELOPE = false;
    using TRIGGER = TRIGGER_BLOCK_XA;
    using TRIGGER_RECORD = UVF_TRIGGER_BLOCK_XA;
    using COMMON = VOICE_COMMON_XA;
    using COMMON_RECORD = UVF_VOICE_COMMON_XA;
    static constexpr unsigned COMMON_RECORD_SIZE = 40;
};

class VOICE_COMMON_XA : public VOICE_COMMON_KB<XA_TYPE> {
public:
    static constexpr const char *SETUP_ELEMENT = "xaSetup";

    VOICE_COMMON_XA() = default;
    VOICE_COMMON_XA(const VOICE_COMMON_XA &other) = default;
    ~VOICE_COMMON_XA() override;
    VOICE_COMMON_XA *Clone() const override;

    // The keyboard common's children, then "xaSetup" with the basic mode,
    // all four condition sets (whatever the mode: each holds edits the
    // reader keeps) and the trigger settings.
    DOM_DOCUMENT MakeUVF() override;
    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // The 40-byte record, one routine for sizing and writing: the velocity
    // convert table numbered first, then (basic mode 1) the three controller
    // tables; bytes 16-27 hold the set of the basic mode. A voice that plays
    // a preset waveform of another product is refused whole (0).
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // The velocity convert table, then in basic mode 1 the controller tables.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;
    using VOICE_COMMON::SetValidTableTo;
};

using UVF_OSCILLATOR_BLOCK_XA = UVF_OSCILLATOR_BLOCK_RB<XA_TYPE>;
using UVF_PAN_BLOCK_XA = UVF_PAN_BLOCK_RB<XA_TYPE>;
using UVF_LFO_BLOCK_XA = UVF_LFO_BLOCK_RB<XA_TYPE>;
using UVF_PITCH_BLOCK_XA = UVF_PITCH_BLOCK_RB<XA_TYPE>;
using UVF_AMPLITUDE_BLOCK_XA = UVF_AMPLITUDE_BLOCK_RB<XA_TYPE>;
using UVF_FILTER_BLOCK_XA = UVF_FILTER_BLOCK_RB<XA_TYPE>;
using UVF_VOICE_ELEMENT_XA = UVF_VOICE_ELEMENT_KB<XA_TYPE>;
using UVF_ELEMENT_BANK_XA = UVF_ELEMENT_BANK_KB<XA_TYPE>;

using OSCILLATOR_BLOCK_XA = OSCILLATOR_BLOCK_RB<XA_TYPE>;
using PAN_BLOCK_XA = PAN_BLOCK_RB<XA_TYPE>;
using LFO_BLOCK_XA = LFO_BLOCK_RB<XA_TYPE>;
using PITCH_BLOCK_XA = PITCH_BLOCK_RB<XA_TYPE>;
using AMPLITUDE_BLOCK_XA = AMPLITUDE_BLOCK_RB<XA_TYPE>;
using FILTER_BLOCK_XA = FILTER_BLOCK_RB<XA_TYPE>;
using BLOCK_COMPOSITION_XA = BLOCK_COMPOSITION_KB<XA_TYPE>;

using VOICE_ELEMENT_XA = VOICE_ELEMENT_KB<XA_TYPE>;
using ELEMENT_BANK_XA = ELEMENT_BANK_KB<XA_TYPE>;
using VOICEDATA_XA = VOICEDATA_KB<XA_TYPE>;

// Compiled once, in vsf_vcedata_xa.cpp.
extern template class BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_XA>;
extern template class RATE_BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_XA, 8u>;
extern template class TRG_DERIVED<UVF_TRIGGER_BLOCK_XA, 8u>;
extern template class BLOCK_FACTORY_DERIVED<TRIGGER_BLOCK, TRIGGER_BLOCK_XA>;
VSF_KEYBOARD_TREE_INSTANCES(extern, XA_TYPE, VSF_RATE_LFO_INSTANCES)
VSF_KEYBOARD_ELEMENT_INSTANCES(extern, XA_TYPE)
VSF_KEYBOARD_COMMON_INSTANCES(extern, XA_TYPE)

}  // namespace VSF
