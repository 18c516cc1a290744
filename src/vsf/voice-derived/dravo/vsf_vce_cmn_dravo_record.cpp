// The articulation-element common record: 420 bytes laid out by a table of
// rows (offset, key, conversion, range) over the members the key tables
// name, one encode routine for sizing and writing.
//
// Order of the work: the refusal of a voice that plays a preset waveform of
// another product; the 43 table fields numbered in the writer's order (the
// same in the sizing pass, so both passes hand out the same numbers); the
// fields converted in ascending offset (so their clamp messages come in
// that order), then the entries: switch selections 0, 1, 2 (2 only from
// record version 1.0), automatic selections 0 .. 7, release extensions
// 0 .. 3, each slot from the first entry whose `number` names it, else from
// a default entry; last the element count, checked before any byte goes
// out.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vce_cmn_dravo.h"
#include "vsf/voice-derived/vsf_common_record_head.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_vce_cmn_dravo"

namespace VSF {

namespace {

constexpr std::uint32_t CODE = MSGCODE_VOICE_COMMON;

// How a row turns its member into its byte(s). Rows sharing a byte OR into
// it.
enum class CONV : std::uint8_t {
    TYPE_CODE,     // 0x68 | (value & 3)
    ATTENUATION,   // rint(dB / -0.375), clamped
    SUSTAIN,       // sustain mode 0..3 in bits 5-4, another mode 0
    CHIP,          // no restriction 0, TGM2 family 1, TGL4 2, another 0
    TABLE,         // 16-bit table reference (2 bytes)
    T10,           // rint(value / 10), clamped
    CLAMP,         // clamped
    BIT,           // bit `lo` set when the flag is on
    BIT_OFF,       // bit `lo` set when the flag is off
    LOW7,          // value & 0x7F
    LOW8,          // the low byte, as stored
    LOW2,          // value & 3
    THRESHOLD,     // negative 0x7F, else rint(value / 50) clamped
    POLY,          // 0 -> 0, negative or above 2549 -> 0xFF, else T10 clamped
    ABS,           // rint(|value|), clamped
    NOTE_TRIGGER,  // a note in 121..127 clamped, another note 0
};

// The parts of the record the rows' keys lie in.
enum class PART : std::uint8_t { COMMON, GENERIC, SETUP, BASIC, NOTE_DIFF, DYNAMIC, LFO, PITCH, SPECIAL, NJ_HOLD };

// The record's generic values, by key (read and written by the core).
const DRAVO_KEY_TABLE<UVF_VOICE_COMMON_DRAVO> &GenericKeys()
{
    using R = UVF_VOICE_COMMON_DRAVO;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(CODE, VSF_UNIT_FILE))
                                                .Add("volume", &R::volume)
                                                .Add("velocityConvertTable", &R::velocityConvertTable)
                                                .Add("chipCompatibility", &R::chipCompatibility);
    return keys;
}

struct ROW {
    std::uint16_t offset;
    std::string key;
    CONV conv;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

// A row with its member found: the part it lies in and its field (and, for
// a table field, its place in the numbering order).
struct RESOLVED {
    ROW row;
    PART part;
    const UVF_FIELD_CORE *field;
    std::size_t slot = 0;
};

const void *PartOf(const UVF_VOICE_COMMON_DRAVO &r, PART part)
{
    const UVF_DRAVO_SETUP &s = r.dravoSetup;
    switch (part) {
    case PART::COMMON:
    case PART::GENERIC:
        return &r;
    case PART::SETUP:
        return &s;
    case PART::BASIC:
        return &s.basicParameter;
    case PART::NOTE_DIFF:
        return &s.noteDifference;
    case PART::DYNAMIC:
        return &s.articDynamicParameter;
    case PART::LFO:
        return &s.articLfoParameter;
    case PART::PITCH:
        return &s.articPitchParameter;
    case PART::SPECIAL:
        return &s.specialParameter;
    case PART::NJ_HOLD:
        return &s.njHold;
    }
    return nullptr;
}

// The part and field of `key` (every key of the record is one field of one
// part's key table).
std::pair<PART, const UVF_FIELD_CORE *> Find(const std::string &key)
{
    const std::pair<PART, const UVF_FIELD_CORE *> found[] = {
        {PART::COMMON, UVF_VOICE_COMMON_DRAVO::Keys().Find(key)},
        {PART::GENERIC, GenericKeys().Find(key)},
        {PART::SETUP, UVF_DRAVO_SETUP::Keys().Find(key)},
        {PART::BASIC, UVF_DRAVO_BASIC::Keys().Find(key)},
        {PART::NOTE_DIFF, UVF_DRAVO_NOTE_DIFF::Keys().Find(key)},
        {PART::DYNAMIC, UVF_ARTIC_DYNAMIC_PRM::Keys().Find(key)},
        {PART::LFO, UVF_ARTIC_LFO_PRM::Keys().Find(key)},
        {PART::PITCH, UVF_ARTIC_PIT_PRM::Keys().Find(key)},
        {PART::SPECIAL, UVF_SPECIAL_PRM::Keys().Find(key)},
        {PART::NJ_HOLD, UVF_NJ_HOLD::Keys().Find(key)},
    };
    for (const auto &candidate : found) {
        if (candidate.second)
            return candidate;
    }
    return {PART::COMMON, nullptr};
}

std::string Letter(std::size_t index)
{
    return std::string(1, static_cast<char>('A' + index));
}

// The 43 table fields in the order they take their packaged numbers.
const std::vector<std::string> &NumberingOrder()
{
    static const std::vector<std::string> order = [] {
        std::vector<std::string> keys = {"velocityConvertTable", "dynVelocityInitTable", "dynVelocityTargetTable",
                                         "dynAfterTouchTargetTable", "dynMwTable", "dynDecayRateTable",
                                         "dynToVolumeTable"};
        for (std::size_t i = 0; i < 8; ++i)
            keys.push_back("dynPattern" + Letter(i));
        for (std::size_t i = 0; i < 8; ++i)
            keys.push_back("lfoBasicPattern" + Letter(i));
        for (std::size_t i = 0; i < 4; ++i)
            keys.push_back("lfoSpecialPattern" + Letter(i));
        keys.push_back("lfoControllerDepthSensTable");
        keys.push_back("lfoControllerSpeedSensTable");
        for (std::size_t i = 0; i < 8; ++i)
            keys.push_back("pitchPattern" + Letter(i));
        for (const char *key : {"dynToPitchTable", "upperDepthToVolumeTable", "lowerDepthToVolumeTable",
                                "extDepthToVolumeTable", "noteSourceTable", "noteOffsetTable"})
            keys.push_back(key);
        return keys;
    }();
    return order;
}

// The layout of the 420 bytes up to offset 403, in ascending offset (the
// entries at 208..287 and 404..419 are laid out by their own rows).
std::vector<ROW> Layout()
{
    std::vector<ROW> rows = {
        {0, "dravoType", CONV::TYPE_CODE},
        {1, "volume", CONV::ATTENUATION, 0, 255},
        {2, "sustainMode", CONV::SUSTAIN},
        {2, "portamentoFingered", CONV::BIT_OFF, 0},
        {3, "chipCompatibility", CONV::CHIP},
        {4, "insertionInputVolume", CONV::ATTENUATION, -127, 127},
        {5, "insertionOutputVolume", CONV::ATTENUATION, -127, 127},
        {6, "velocityConvertTable", CONV::TABLE},
        {12, "alternateJudgeTime", CONV::T10, 0, 255},
        {13, "noDynamics", CONV::BIT, 5},
        {13, "noDV", CONV::BIT, 4},
        {13, "noArtic", CONV::BIT, 0},
    };
    for (std::size_t i = 0; i < UVF_DRAVO_NOTE_DIFF::RUN; ++i)
        rows.push_back({static_cast<std::uint16_t>(16 + i), "legatoHead" + DravoRunDifference(i) + "SubID", CONV::LOW8});
    for (std::size_t i = 0; i < UVF_DRAVO_NOTE_DIFF::RUN; ++i)
        rows.push_back(
            {static_cast<std::uint16_t>(40 + i), "legatoHeadLong" + DravoRunDifference(i) + "SubID", CONV::LOW8});
    rows.push_back({64, "legatoHeadLongThreshold", CONV::THRESHOLD, 0, 126});
    for (std::size_t i = 0; i < UVF_DRAVO_NOTE_DIFF::ALTERNATE_RUN; ++i)
        rows.push_back(
            {static_cast<std::uint16_t>(65 + i), "alternateHead" + DravoAlternateDifference(i) + "SubID", CONV::LOW8});
    const std::vector<ROW> dynamics = {
        {84, "dynVelocityInitTable", CONV::TABLE},
        {86, "dynVelocityTargetTable", CONV::TABLE},
        {88, "dynAfterTouchTargetTable", CONV::TABLE},
        {90, "dynMwTable", CONV::TABLE},
        {92, "dynDecayRateTable", CONV::TABLE},
        {94, "dynAfterTouchRate", CONV::CLAMP, 0, 127},
        {95, "dynDelayTime", CONV::T10, 0, 255},
        {96, "expressionDisable", CONV::BIT, 2},
        {96, "patternLinkDelay", CONV::BIT, 1},
        {96, "legatoRetrigger", CONV::BIT, 0},
        {97, "dynPatternModeSelect", CONV::LOW8},
    };
    rows.insert(rows.end(), dynamics.begin(), dynamics.end());
    for (std::size_t i = 0; i < 8; ++i)
        rows.push_back({static_cast<std::uint16_t>(98 + 2 * i), "dynPattern" + Letter(i), CONV::TABLE});
    for (std::size_t i = 0; i < 8; ++i)
        rows.push_back({static_cast<std::uint16_t>(114 + i), "dynPatternPrm" + Letter(i), CONV::CLAMP, 0, 255});
    rows.push_back({122, "xfadeDynValueMax", CONV::CLAMP, 0, 127});
    rows.push_back({123, "xfadeDynValueMin", CONV::CLAMP, 0, 127});
    rows.push_back({124, "dynToVolumeTable", CONV::TABLE});
    for (std::size_t i = 0; i < 8; ++i)
        rows.push_back({static_cast<std::uint16_t>(128 + 2 * i), "lfoBasicPattern" + Letter(i), CONV::TABLE});
    for (std::size_t i = 0; i < 8; ++i)
        rows.push_back({static_cast<std::uint16_t>(144 + i), "lfoBasicPatternPrm" + Letter(i), CONV::CLAMP, 0, 255});
    rows.push_back({152, "lfoBasicPatternModeSelect", CONV::LOW8});
    rows.push_back({153, "lfoSpecialPatternModeSelect", CONV::LOW8});
    for (std::size_t i = 0; i < 4; ++i)
        rows.push_back({static_cast<std::uint16_t>(154 + 2 * i), "lfoSpecialPattern" + Letter(i), CONV::TABLE});
    for (std::size_t i = 0; i < 4; ++i)
        rows.push_back(
            {static_cast<std::uint16_t>(162 + i), "lfoSpecialPatternPrm" + Letter(i), CONV::CLAMP, 0, 255});
    const std::vector<ROW> lfo = {
        {166, "catEffectSens", CONV::CLAMP, 0, 127},
        {167, "lfoKeyOnDelayTime", CONV::T10, 0, 255},
        {168, "lfoControllerDepthSensTable", CONV::TABLE},
        {170, "lfoControllerSpeedSensTable", CONV::TABLE},
        {172, "initPhase", CONV::BIT, 7},
        {172, "mwInitValue", CONV::LOW7},
    };
    rows.insert(rows.end(), lfo.begin(), lfo.end());
    for (std::size_t i = 0; i < 8; ++i)
        rows.push_back({static_cast<std::uint16_t>(176 + 2 * i), "pitchPattern" + Letter(i), CONV::TABLE});
    for (std::size_t i = 0; i < 8; ++i)
        rows.push_back({static_cast<std::uint16_t>(192 + i), "pitchPatternPrm" + Letter(i), CONV::CLAMP, 0, 255});
    const std::vector<ROW> rest = {
        {200, "pitchPatternModeSelect", CONV::LOW8},
        {201, "pitchLegatoRetrigger", CONV::LOW8},
        {202, "dynToPitchTable", CONV::TABLE},
        {204, "dynToPitchPrmA", CONV::CLAMP, 0, 255},
        {205, "dynToPitchPrmB", CONV::CLAMP, 0, 255},
        {288, "amLfoWaveType", CONV::LOW8},
        {289, "pmLfoWaveType", CONV::LOW8},
        {290, "polyDetectionTime", CONV::POLY, 1, 254},
        {292, "manualVibratoPitchRange", CONV::ABS, 0, 255},
        {293, "stringsNoteDifference", CONV::CLAMP, 0, 127},
        {296, "lfoExtDvPitchOffset", CONV::CLAMP, -128, 127},
        {297, "lfoExtDvPitchDepthLimit", CONV::CLAMP, 0, 255},
        {298, "upperDepthToVolumeTable", CONV::TABLE},
        {300, "extDepthToVolumeTable", CONV::TABLE},
        {302, "lowerDepthToVolumeTable", CONV::TABLE},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    const struct {
        std::uint16_t at;
        const char *key;
        std::int32_t hi;
    } times[] = {{304, "nrmLgtPegHoldTime", 32},
                 {328, "nrmLgtPeg1stTime", 16},
                 {352, "longLgtPegHoldTime", 32},
                 {376, "longLgtPeg1stTime", 16}};
    for (const auto &run : times) {
        for (std::size_t i = 0; i < UVF_NJ_HOLD::RUN; ++i)
            rows.push_back({static_cast<std::uint16_t>(run.at + i), run.key + DravoRunDifference(i), CONV::T10, 0,
                            run.hi});
    }
    rows.push_back({400, "noteSourceTable", CONV::TABLE});
    rows.push_back({402, "noteOffsetTable", CONV::TABLE});
    return rows;
}

// The place of a table field in the numbering order.
std::size_t SlotOf(const std::string &key)
{
    const std::vector<std::string> &order = NumberingOrder();
    std::size_t slot = 0;
    while (slot < order.size() && order[slot] != key)
        ++slot;
    return slot;
}

// The layout with every key found, made once.
const std::vector<RESOLVED> &ResolvedLayout()
{
    static const std::vector<RESOLVED> layout = [] {
        std::vector<RESOLVED> resolved;
        for (const ROW &row : Layout()) {
            const auto found = Find(row.key);
            resolved.push_back({row, found.first, found.second, row.conv == CONV::TABLE ? SlotOf(row.key) : 0});
        }
        return resolved;
    }();
    return layout;
}

// The 43 table fields in numbering order, found once.
const std::vector<std::pair<PART, const UVF_FIELD_CORE *>> &NumberedFields()
{
    static const std::vector<std::pair<PART, const UVF_FIELD_CORE *>> fields = [] {
        std::vector<std::pair<PART, const UVF_FIELD_CORE *>> found;
        for (const std::string &key : NumberingOrder())
            found.push_back(Find(key));
        return found;
    }();
    return fields;
}

// The entries' rows: byte within the entry, key, conversion, range.
struct ENTRY_ROW {
    std::uint8_t byte;
    const char *key;
    CONV conv;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

const std::vector<ENTRY_ROW> &SwitchRows()
{
    static const std::vector<ENTRY_ROW> rows = {{0, "firstKeyOnRsvSubID", CONV::LOW8},
                                                {1, "legatoKeyOnRsvSubID", CONV::LOW8},
                                                {2, "keyOffRsvSubID", CONV::LOW8},
                                                {3, "noteTrigger", CONV::NOTE_TRIGGER, 0, 127}};
    return rows;
}

const std::vector<ENTRY_ROW> &RuleRows()
{
    static const std::vector<ENTRY_ROW> rows = {
        {0, "type", CONV::LOW2},
        {1, "subID", CONV::LOW8},
        {2, "minTime", CONV::T10, 0, 255},
        {3, "maxTime", CONV::T10, 0, 255},
        {4, "lastNoteDiffLo", CONV::CLAMP, -12, 12},
        {5, "lastNoteDiffHi", CONV::CLAMP, -12, 12},
        {6, "velocity", CONV::CLAMP, 1, 127},
        {6, "velocityBelowAbove", CONV::BIT_OFF, 7},
    };
    return rows;
}

const std::vector<ENTRY_ROW> &ReleaseRows()
{
    static const std::vector<ENTRY_ROW> rows = {{0, "subID", CONV::LOW8},
                                                {1, "maxDynamics", CONV::LOW8},
                                                {2, "minDynamics", CONV::LOW8},
                                                {3, "extendTime", CONV::T10, 0, 255}};
    return rows;
}

// A member's value as a number (integers exactly).
double NumberOf(const UVF_FIELD_CORE &field, const void *part)
{
    double number = 0.0;
    FIELD_TABLE_CORE::WithType(field.kind, [&](auto type) {
        using T = typename decltype(type)::type;
        if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int32_t> ||
                      std::is_same_v<T, UVF_SUS_MODE> || std::is_same_v<T, UVF_CHIP_TYPE>)
            number = static_cast<double>(FIELD_TABLE_CORE::At<T>(field, part));
        else if constexpr (std::is_same_v<T, UVF_FLAG> || std::is_same_v<T, UVF_NOTE> || std::is_same_v<T, UVF_DB> ||
                           std::is_same_v<T, UVF_CENT>)
            number = static_cast<double>(FIELD_TABLE_CORE::At<T>(field, part).value);
    });
    return number;
}

// A clamp as the record's ranges take it: those ending at 255, and 1..254,
// as unsigned bytes, the others as signed bytes.
std::uint8_t Clamp(const std::string &key, std::int64_t value, std::int32_t lo, std::int32_t hi)
{
    if (hi == 255 || (lo == 1 && hi == 254))
        return LIB::_limituc_log(CODE, key, VSF_UNIT_FILE, __LINE__, value, static_cast<std::uint8_t>(lo),
                                 static_cast<std::uint8_t>(hi));
    return static_cast<std::uint8_t>(LIB::_limitsc_log(CODE, key, VSF_UNIT_FILE, __LINE__, value,
                                                       static_cast<std::int8_t>(lo), static_cast<std::int8_t>(hi)));
}

// The byte a row puts (ORed into its place); tables are put elsewhere.
std::uint8_t Convert(CONV conv, const std::string &key, double value, std::int32_t lo, std::int32_t hi)
{
    const auto whole = static_cast<std::int64_t>(value);
    switch (conv) {
    case CONV::TYPE_CODE:
        return static_cast<std::uint8_t>(0x68 | (whole & 3));
    case CONV::ATTENUATION:
        return Clamp(key, LIB::rint(value / -0.375), lo, hi);
    case CONV::SUSTAIN:
        return whole >= 0 && whole <= 3 ? static_cast<std::uint8_t>(whole << 4) : 0;
    case CONV::CHIP:
        return whole == CHIP_TYPE_TGM2_FAMILY ? 1 : whole == CHIP_TYPE_TGL4 ? 2 : 0;
    case CONV::T10:
        return Clamp(key, LIB::rint(value / 10.0), lo, hi);
    case CONV::CLAMP:
        return Clamp(key, whole, lo, hi);
    case CONV::BIT:
        return whole != 0 ? static_cast<std::uint8_t>(1u << lo) : 0;
    case CONV::BIT_OFF:
        return whole == 0 ? static_cast<std::uint8_t>(1u << lo) : 0;
    case CONV::LOW7:
        return static_cast<std::uint8_t>(whole & 0x7F);
    case CONV::LOW8:
        return static_cast<std::uint8_t>(whole & 0xFF);
    case CONV::LOW2:
        return static_cast<std::uint8_t>(whole & 3);
    case CONV::THRESHOLD:
        return whole < 0 ? 0x7F : Clamp(key, LIB::rint(value / 50.0), lo, hi);
    case CONV::POLY:
        if (whole == 0)
            return 0;
        if (whole < 0 || whole > 2549)
            return 0xFF;
        return Clamp(key, LIB::rint(value / 10.0), lo, hi);
    case CONV::ABS:
        return Clamp(key, LIB::rint(std::fabs(value)), lo, hi);
    case CONV::NOTE_TRIGGER:
        return whole >= 121 && whole <= 127 ? Clamp(key, whole, lo, hi) : 0;
    case CONV::TABLE:
        break;
    }
    return 0;
}

// The entry rows with their fields in the entry's key table, found once.
template <class ENTRY>
const std::vector<std::pair<ENTRY_ROW, const UVF_FIELD_CORE *>> &EntryFields(const std::vector<ENTRY_ROW> &rows)
{
    static const std::vector<std::pair<ENTRY_ROW, const UVF_FIELD_CORE *>> fields = [&rows] {
        std::vector<std::pair<ENTRY_ROW, const UVF_FIELD_CORE *>> found;
        for (const ENTRY_ROW &row : rows)
            found.emplace_back(row, ENTRY::Keys().Find(row.key));
        return found;
    }();
    return fields;
}

// One entry's bytes at `at`, by the entry's key table.
template <class ENTRY>
void PutEntry(std::array<std::uint8_t, VOICE_COMMON_DRAVO_BASE::RECORD_SIZE> &bytes, std::size_t at,
              const std::vector<ENTRY_ROW> &rows, const ENTRY &entry)
{
    for (const auto &row : EntryFields<ENTRY>(rows)) {
        const ENTRY_ROW &r = row.first;
        bytes[at + r.byte] |= Convert(r.conv, r.key, NumberOf(*row.second, &entry), r.lo, r.hi);
    }
}

// The first entry numbered `number`, else `fallback`.
template <class ENTRY, std::size_t N>
const ENTRY &EntryNumbered(const std::array<ENTRY, N> &entries, std::int32_t number, const ENTRY &fallback)
{
    for (const ENTRY &entry : entries) {
        if (entry.number == number)
            return entry;
    }
    return fallback;
}

// The default entries of slots no entry names.
const UVF_SW_ELEMENT_SELECT &DefaultSwitch()
{
    static const UVF_SW_ELEMENT_SELECT entry = [] {
        UVF_SW_ELEMENT_SELECT e;
        e.firstKeyOnRsvSubID = e.legatoKeyOnRsvSubID = e.keyOffRsvSubID = 255;
        return e;
    }();
    return entry;
}

const UVF_AUTO_ELEMENT_SELECT &DefaultRule()
{
    static const UVF_AUTO_ELEMENT_SELECT entry = [] {
        UVF_AUTO_ELEMENT_SELECT e;
        e.subID = 255;
        return e;
    }();
    return entry;
}

const UVF_EXT_RELEASE_EXTEND &DefaultRelease()
{
    static const UVF_EXT_RELEASE_EXTEND entry = [] {
        UVF_EXT_RELEASE_EXTEND e;
        e.subID = 255;
        return e;
    }();
    return entry;
}

}  // namespace

unsigned VOICE_COMMON_DRAVO_BASE::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (RefusesForeignWaveform(setting, VSF_UNIT_FILE))
        return 0;
    UVF_VOICE_COMMON_DRAVO &r = Record();

    // The table fields take their numbers in one fixed order.
    const auto &numbered = NumberedFields();
    std::array<std::uint16_t, 43> references{};
    for (std::size_t i = 0; i < numbered.size() && i < references.size(); ++i) {
        void *part = const_cast<void *>(PartOf(r, numbered[i].first));
        const UVF_FIELD_CORE &field = *numbered[i].second;
        references[i] = field.kind == UVF_FIELD_KIND::CNTN_DATA
                            ? Calculate16bitTableNumber(&FIELD_TABLE_CORE::At<UVF_CNTN_DATA>(field, part))
                            : Calculate16bitTableNumber(&FIELD_TABLE_CORE::At<UVF_TABLE>(field, part));
    }

    std::array<std::uint8_t, RECORD_SIZE> bytes{};
    const IWORD_ENDIAN &endian = sink.Endian();
    for (const RESOLVED &entry : ResolvedLayout()) {
        const ROW &row = entry.row;
        if (row.conv == CONV::TABLE) {
            const std::uint16_t ref = references[entry.slot];
            bytes[row.offset] = endian.Get1st16(ref);
            bytes[row.offset + 1u] = endian.Get2nd16(ref);
            continue;
        }
        const double value = NumberOf(*entry.field, PartOf(r, entry.part));
        bytes[row.offset] |= Convert(row.conv, row.key, value, row.lo, row.hi);
    }

    // Entries, placed by number: switch selections at 208 (0), 216 (1) and
    // 212 (2, from version 1.0), rules at 224 + 8k, releases at 404 + 4k.
    const UVF_ARTIC_ELM_SELECT &select = r.dravoSetup.articElementSelect;
    const std::size_t switchAt[] = {208, 216, 212};
    for (std::int32_t k = 0; k < 3; ++k) {
        if (k == 2 && setting.version < UVF_BINARY_VERSION::Version1_0())
            continue;
        PutEntry(bytes, switchAt[k], SwitchRows(), EntryNumbered(select.swSel, k, DefaultSwitch()));
    }
    for (std::int32_t k = 0; k < 8; ++k)
        PutEntry(bytes, 224 + 8 * static_cast<std::size_t>(k), RuleRows(),
                 EntryNumbered(select.autoSel, k, DefaultRule()));
    for (std::int32_t k = 0; k < 4; ++k)
        PutEntry(bytes, 404 + 4 * static_cast<std::size_t>(k), ReleaseRows(),
                 EntryNumbered(r.dravoSetup.extReleaseExtend, k, DefaultRelease()));

    // The count is checked before any byte goes out.
    CheckWrittenElementCount(*this, setting, CODE, VSF_UNIT_FILE);
    sink.PutBytes(bytes.data(), 10);
    PutElementCount(sink, setting);
    sink.PutBytes(bytes.data() + 12, RECORD_SIZE - 12);
    return RECORD_SIZE;
}

}  // namespace VSF
