#pragma once
// The natural-piano voice type: the keyboard voice over its descriptor (the
// rate-based blocks but the trigger, the bank and the plain element), with
// a trigger block of its own (the piano's sound roles, 4 or 8 bytes by the
// record version) and a voice common of its own (the keyboard common's keys
// and the "naturalPianoSetup" section, written as a 40-byte record).

#include <cstdint>
#include <vector>

#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-derived/vsf_keyboard_voice.h"

namespace VSF {

struct NATURAL_PIANO_TYPE;

// --- trigger block ---------------------------------------------------------------------

class UVF_TRIGGER_BLOCK_NATURAL_PIANO : public UVF_TRIGGER_BLOCK {
public:
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;

    UVF_MSEC keyOnDelayTime = 0;
    UVF_TABLE_SENS keyOffTimeToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_FLAG mainSound = 0;
    UVF_FLAG damperSound = 0;
    UVF_FLAG totalDamperSound = 0;
    UVF_FLAG stringResonanceSound = 0;
    UVF_FLAG pianoKeyOffSound = 0;
    UVF_FLAG staccatoKeyOffSound = 0;

    // The keys in the order they are written ("staccatoKeyOffSound" also
    // read under its older misspelling).
    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_NATURAL_PIANO> &Table();
};

// 8 bytes from record version 1.0, the first 4 before it (the table then
// is the voice's one key-off table, written by the common).
class TRIGGER_BLOCK_NATURAL_PIANO : public TRG_DERIVED<UVF_TRIGGER_BLOCK_NATURAL_PIANO, 8u> {
public:
    TRIGGER_BLOCK_NATURAL_PIANO() = default;
    TRIGGER_BLOCK_NATURAL_PIANO(const TRIGGER_BLOCK_NATURAL_PIANO &other)
        : TRG_DERIVED<UVF_TRIGGER_BLOCK_NATURAL_PIANO, 8u>(other)
    {
    }
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;

protected:
    std::string TypeText() const override;
};

// --- voice common ------------------------------------------------------------------------

// The "naturalPianoSetup" section of the common.
class UVF_NATURAL_PIANO_SETUP {
public:
    virtual ~UVF_NATURAL_PIANO_SETUP();
    UVF_NATURAL_PIANO_SETUP();
    UVF_NATURAL_PIANO_SETUP(const UVF_NATURAL_PIANO_SETUP &) = default;
    UVF_NATURAL_PIANO_SETUP &operator=(const UVF_NATURAL_PIANO_SETUP &) = default;

    bool operator==(const UVF_NATURAL_PIANO_SETUP &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_NATURAL_PIANO_SETUP &other) const { return !(*this == other); }
    virtual bool compare(const UVF_NATURAL_PIANO_SETUP &other) const;

    UVF_TABLE stringResonanceNoteDifferenceTable;
    UVF_TABLE stringResonanceNoteDifferenceToVelocityTable;
    UVF_TABLE stringResonanceVelocityToOffsetVelocityTable;
    UVF_TABLE stringResonanceNoteToOffsetVelocityTable;
    UVF_TABLE damperReverbPedalToLevelTable;
    UVF_TABLE damperReverbTimeToLevelTable;
    // Read and kept (copied, compared), never written: files from 1.4 on
    // hold it in the trigger blocks.
    UVF_TABLE keyOnTimeToKeyOffLevelTable;
    UVF_TABLE feltPositionToKeyOffLevelTable;
    UVF_TABLE assignerVelocityAdjustTable;
    UVF_TABLE assignerNoteAdjustTable;
    UVF_DB damperSoundOffLevel = 0.0;
    std::int32_t damperSoundOnRate = 0;
    std::int32_t damperSoundOffRate = 0;
    std::int32_t staccatoKeyOffSoundMaxKeyOnTime = 0;
    UVF_FLAG smoothRelease = 1;
    UVF_TABLE directTuningTable;
    UVF_FLAG rznOn = 0;
    UVF_FLAG myaSoundOn = 0;
    UVF_DB myaSoundVolumeAdjustment = 0.0;
    UVF_SHIFT myaSoundAttackRateAdjustment = 0;
    UVF_SENS myaSoundTimeToLevelSensitivity = 100;
    UVF_FLAG keyOffSoundByDamperOff = 0;

    // The section's keys in the order they are written; the key-on-time
    // table is read only, the older staccato spelling is read as the field's
    // alias ("harpsichord" is read by the common: it is smoothRelease
    // inverted).
    static const UVF_FIELD_TABLE<UVF_NATURAL_PIANO_SETUP> &Table();
};

class UVF_VOICE_COMMON_NATURAL_PIANO : public UVF_VOICE_COMMON_KB<NATURAL_PIANO_TYPE> {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override;

    UVF_NATURAL_PIANO_SETUP naturalPianoSetup;
};

class VOICE_COMMON_NATURAL_PIANO;

struct NATURAL_PIANO_TYPE {
    static constexpr const char *NAME = "NATURAL_PIANO";
    static constexpr const char *UNIT_DIR = "vsf/voice_derived/natural_piano";
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_NATURAL_PIANO;
    static constexpr bool HOLD_TIME = true;
    static constexpr bool LEGACY_LFO = false;
    static constexpr bool GS = false;
    // The record code of current record versions (0x60 before 1.0).
    static constexpr std::uint8_t COMMON_TYPE_BYTE = 0x61;
    // The pitch-up calculation reads its voices.
    static constexpr bool PITCHUP = true;
    using TRIGGER = TRIGGER_BLOCK_NATURAL_PIANO;
    using TRIGGER_RECORD = UVF_TRIGGER_BLOCK_NATURAL_PIANO;
    using COMMON = VOICE_COMMON_NATURAL_PIANO;
    using COMMON_RECORD = UVF_VOICE_COMMON_NATURAL_PIANO;
    static constexpr unsigned COMMON_RECORD_SIZE = 40;
};

class VOICE_COMMON_NATURAL_PIANO : public VOICE_COMMON_KB<NATURAL_PIANO_TYPE> {
public:
    static constexpr const char *SETUP_ELEMENT = "naturalPianoSetup";

    VOICE_COMMON_NATURAL_PIANO() = default;
    VOICE_COMMON_NATURAL_PIANO(const VOICE_COMMON_NATURAL_PIANO &other) = default;
    ~VOICE_COMMON_NATURAL_PIANO() override;
    VOICE_COMMON_NATURAL_PIANO *Clone() const override;

    DOM_DOCUMENT MakeUVF() override;
    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // The 40-byte record, one routine for sizing and writing: the tables are
    // numbered in the order they are written. A voice that plays a preset
    // waveform of another product is refused whole (0).
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // The velocity convert table and the setup tables the version writes.
    void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const override;

    // The key-off table of the C3 key, which records before 1.0 carry for
    // the whole voice: the trigger table of the first element (or, for an
    // element whose trigger comes from its banks, of its first bank) whose
    // key range holds note 60. Without one, "C3 KeyOffTimeToLevelTable is
    // not found." (level 3) and a table without a reference.
    const UVF_TABLE_SENS &KeyOffTableOfC3Key() const;
};

using UVF_OSCILLATOR_BLOCK_NATURAL_PIANO = UVF_OSCILLATOR_BLOCK_RB<NATURAL_PIANO_TYPE>;
using UVF_PAN_BLOCK_NATURAL_PIANO = UVF_PAN_BLOCK_RB<NATURAL_PIANO_TYPE>;
using UVF_LFO_BLOCK_NATURAL_PIANO = UVF_LFO_BLOCK_RB<NATURAL_PIANO_TYPE>;
using UVF_PITCH_BLOCK_NATURAL_PIANO = UVF_PITCH_BLOCK_RB<NATURAL_PIANO_TYPE>;
using UVF_AMPLITUDE_BLOCK_NATURAL_PIANO = UVF_AMPLITUDE_BLOCK_RB<NATURAL_PIANO_TYPE>;
using UVF_FILTER_BLOCK_NATURAL_PIANO = UVF_FILTER_BLOCK_RB<NATURAL_PIANO_TYPE>;
using UVF_VOICE_ELEMENT_NATURAL_PIANO = UVF_VOICE_ELEMENT_KB<NATURAL_PIANO_TYPE>;
using UVF_ELEMENT_BANK_NATURAL_PIANO = UVF_ELEMENT_BANK_KB<NATURAL_PIANO_TYPE>;

using OSCILLATOR_BLOCK_NATURAL_PIANO = OSCILLATOR_BLOCK_RB<NATURAL_PIANO_TYPE>;
using PAN_BLOCK_NATURAL_PIANO = PAN_BLOCK_RB<NATURAL_PIANO_TYPE>;
using LFO_BLOCK_NATURAL_PIANO = LFO_BLOCK_RB<NATURAL_PIANO_TYPE>;
using PITCH_BLOCK_NATURAL_PIANO = PITCH_BLOCK_RB<NATURAL_PIANO_TYPE>;
using AMPLITUDE_BLOCK_NATURAL_PIANO = AMPLITUDE_BLOCK_RB<NATURAL_PIANO_TYPE>;
using FILTER_BLOCK_NATURAL_PIANO = FILTER_BLOCK_RB<NATURAL_PIANO_TYPE>;
using BLOCK_COMPOSITION_NATURAL_PIANO = BLOCK_COMPOSITION_KB<NATURAL_PIANO_TYPE>;

using VOICE_ELEMENT_NATURAL_PIANO = VOICE_ELEMENT_KB<NATURAL_PIANO_TYPE>;
using ELEMENT_BANK_NATURAL_PIANO = ELEMENT_BANK_KB<NATURAL_PIANO_TYPE>;
using VOICEDATA_NATURAL_PIANO = VOICEDATA_KB<NATURAL_PIANO_TYPE>;

// The piano's work for the updater's step to 1.4: files older than 1.4 kept
// the key-on-time key-off table in the common; it is copied (number, name
// and content) into the key-off table of every trigger block of the
// elements and their banks, with the sensitivity 100. Blocks are never
// created for it.
VOICE_TYPE_REGISTRY::VERSION_STEP NaturalPianoKeyOffTableStep();

// Compiled once, in vsf_vcedata_natural_piano.cpp.
extern template class BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_NATURAL_PIANO>;
extern template class RATE_BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_NATURAL_PIANO, 8u>;
extern template class TRG_DERIVED<UVF_TRIGGER_BLOCK_NATURAL_PIANO, 8u>;
extern template class BLOCK_FACTORY_DERIVED<TRIGGER_BLOCK, TRIGGER_BLOCK_NATURAL_PIANO>;
VSF_KEYBOARD_TREE_INSTANCES(extern, NATURAL_PIANO_TYPE, VSF_RATE_LFO_INSTANCES)
VSF_KEYBOARD_ELEMENT_INSTANCES(extern, NATURAL_PIANO_TYPE)
VSF_KEYBOARD_COMMON_INSTANCES(extern, NATURAL_PIANO_TYPE)

}  // namespace VSF
