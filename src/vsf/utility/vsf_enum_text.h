#pragma once
// Enumerations that the voice file writes as words, with their text tables
// and the text <-> number conversions.
//
// Text to number compares exactly (case-sensitive, nothing trimmed: the
// element readers trim first) and gives 0 for an unknown text (notes: -1).
// Number to text gives the first entry's text for an unknown number (notes:
// the empty string). The returned references stay valid until the program
// ends. Nothing here reports or throws.

#include <cstddef>
#include <cstdint>
#include <string>

namespace VSF {

enum UVF_VOICE_TYPE : std::int32_t {
    VOICE_TYPE_UNIVERSAL = 0,
    VOICE_TYPE_EKB_LEGACY = 1,
    VOICE_TYPE_EKB_NORMAL = 2,
    VOICE_TYPE_DRUM_KIT = 3,
    VOICE_TYPE_NATURAL_PIANO = 4,
    VOICE_TYPE_ORGAN_FLUTE = 5,
    VOICE_TYPE_XA_PHRASE = 6,
    VOICE_TYPE_DRAVO = 7,
    VOICE_TYPE_OX_ABSOLUTE_VOICE = 8,
    VOICE_TYPE_PERC = 9,
    VOICE_TYPE_FM = 10,
    VOICE_TYPE_AN = 11,
    VOICE_TYPE_WG_WP = 12,
};

enum UVF_SUS_MODE : std::int32_t {
    SUS_MODE_SUSTAIN_RATE = 0,
    SUS_MODE_ATTACK_MASKED = 1,
    SUS_MODE_PF_DAMPER = 2,
    SUS_MODE_NOTE_OFF_PENDED = 3,
};

enum UVF_LFO_WAVE_TYPE : std::int32_t {
    LFO_WAVE_SAW = 0,
    LFO_WAVE_TRI = 1,
    LFO_WAVE_SQU = 2,
    LFO_WAVE_RND = 3,
    LFO_WAVE_SINE = 4,
    LFO_WAVE_SAMPLE_WAVE = 5,
    LFO_WAVE_SAW_KZ1 = 6,
    LFO_WAVE_TRI_KZ1 = 7,
    LFO_WAVE_SQU_KZ1 = 8,
    LFO_WAVE_RND_KZ1 = 9,
};

// 22 filter types, 0 ("THRU") to 21.
enum UVF_FILTER_TYPE : std::int32_t {
    FILTER_TYPE_THRU = 0,
    FILTER_TYPE_COUNT = 22,
};

enum UVF_NAND_FLASH : std::int32_t {
    NAND_FLASH_NOT_USE = 0,
    NAND_FLASH_DOWNLOAD = 1,
    NAND_FLASH_STREAM = 2,
};

enum UVF_POSITION : std::int32_t {
    POSITION_MONO = 0,
    POSITION_LEFT = 1,
    POSITION_RIGHT = 2,
    POSITION_CENTER = 3,
    POSITION_REAR = 4,
};

enum UVF_WAVE_PLACEMENT : std::int32_t {
    WAVE_PLACEMENT_ABSOLUTE_ADDRESS = 0,
    WAVE_PLACEMENT_OFFSET_ADDRESS = 1,
};

enum UVF_WAVE_TYPE : std::int32_t {
    WAVE_TYPE_LINEAR8 = 0,
    WAVE_TYPE_LINEAR16 = 1,
    WAVE_TYPE_LINEAR24 = 2,
    WAVE_TYPE_LINEAR32 = 3,
    WAVE_TYPE_WXC = 4,
    WAVE_TYPE_LPC = 5,
    WAVE_TYPE_LINEAR16_FRAME = 6,
};

enum UVF_CHIP_TYPE : std::int32_t {
    CHIP_TYPE_NO_RESTRICTION = 0,
    CHIP_TYPE_TGM2_FAMILY = 1,
    CHIP_TYPE_TGL2 = 2,
    CHIP_TYPE_TGL4 = 3,
    CHIP_TYPE_TGM3 = 4,
};

// One row of a text table: entry n holds number n.
struct UVF_TEXT_ENTRY {
    const char *text;
    std::int32_t number;
};

// A constant text table (constant-initialised, usable from any static).
class UVF_TEXT_TABLE {
public:
    constexpr UVF_TEXT_TABLE(const UVF_TEXT_ENTRY *entries, std::size_t size, const std::string *(*texts)())
        : entries_(entries), size_(size), texts_(texts) {}

    std::size_t Size() const { return size_; }
    const UVF_TEXT_ENTRY &operator[](std::size_t i) const { return entries_[i]; }
    // The number of the first entry whose text equals `text`; -1 for none.
    std::int32_t Find(const std::string &text) const;
    // The entry's text as a string that lives until the program ends;
    // nullptr when no entry has the number.
    const std::string *Text(std::int64_t number) const;

private:
    const UVF_TEXT_ENTRY *entries_;
    std::size_t size_;
    const std::string *(*texts_)();
};

extern const UVF_TEXT_TABLE tVoiceType;
extern const UVF_TEXT_TABLE tSustainMode;
extern const UVF_TEXT_TABLE tLfoWaveType;
extern const UVF_TEXT_TABLE tFilterType;
extern const UVF_TEXT_TABLE tNANDFlashType;
extern const UVF_TEXT_TABLE tPositionType;
extern const UVF_TEXT_TABLE tWavePlacement;
extern const UVF_TEXT_TABLE tWaveType;
extern const UVF_TEXT_TABLE tChipType;
extern const UVF_TEXT_TABLE tNote;  // "C-2" (0) .. "G8" (127)

UVF_VOICE_TYPE uvf_ConvertVoiceTypeToNum(const std::string &text);
const std::string &uvf_ConvertNumToVoiceType(UVF_VOICE_TYPE number);
UVF_SUS_MODE uvf_ConvertSustainModeToNum(const std::string &text);
const std::string &uvf_ConvertNumToSustainMode(UVF_SUS_MODE number);
UVF_LFO_WAVE_TYPE uvf_ConvertLfoWaveTypeToNum(const std::string &text);
// For voice files of version 1.1 and older: also accepts "SAW(TGM1)" (6),
// "TRI(TGM1)" (7), "SQU(TGM1)" (8) and "RND(TGM1)" (9).
UVF_LFO_WAVE_TYPE uvf_ConvertLfoWaveTypeToNum_v110(const std::string &text);
const std::string &uvf_ConvertNumToLfoWaveType(UVF_LFO_WAVE_TYPE number);
UVF_FILTER_TYPE uvf_ConvertFilterTypeToNum(const std::string &text);
const std::string &uvf_ConvertNumToFilterType(UVF_FILTER_TYPE number);
UVF_NAND_FLASH uvf_ConvertNANDFlashTypeToNum(const std::string &text);
const std::string &uvf_ConvertNumToNANDFlashType(UVF_NAND_FLASH number);
UVF_POSITION uvf_ConvertPositionToNum(const std::string &text);
const std::string &uvf_ConvertNumToPosition(UVF_POSITION number);
UVF_WAVE_PLACEMENT uvf_ConvertWavePlacementToNum(const std::string &text);
const std::string &uvf_ConvertNumToWavePlacement(UVF_WAVE_PLACEMENT number);
UVF_WAVE_TYPE uvf_ConvertWaveTypeToNum(const std::string &text);
const std::string &uvf_ConvertNumToWaveType(UVF_WAVE_TYPE number);
UVF_CHIP_TYPE uvf_ConvertChipTypeToNum(const std::string &text);
const std::string &uvf_ConvertNumToChipType(UVF_CHIP_TYPE number);
// 0..127 for a note name, -1 for any other text.
std::int32_t uvf_ConvertNoteToNum(const std::string &text);
// The name of note 0..127; the empty string for any other number.
const std::string &uvf_ConvertNumToNote(std::int32_t number);

}  // namespace VSF
