#pragma once
// The articulation-element voice common's record: the four values of the
// type beside the generic common's, and the "dravoSetup" section with all
// its parts (basic switches, note differences, dynamics, LFO and pitch
// patterns, element selection, special parameters, release extensions and
// the legato pitch-envelope times).
//
// Each part is told once, as a key table (DRAVO_KEY_TABLE): key, member and
// the member's kind. The table drives the reader, the voice-file writer (in
// its written order, which for some parts is not the declared order) and
// the equality; the runs by note difference are arrays whose keys are
// generated ("legatoHeadPlus12SubID", "nrmLgtPeg1stTimeMinus3"). The
// instrument record lays the same members out by their keys
// (vsf_vce_cmn_dravo_record.cpp).
//
// Records are plain values: copying copies every member (the entries'
// `number` included); equality is exact-class and member by member (flags
// by truth value, doubles by ==, tables and continuous data by content),
// leaving out the entries' `number`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "vsf/voice-base/vsf_field_table.h"
#include "vsf/voice-base/vsf_uvf_table.h"
#include "vsf/voice-base/vsf_vce_cmn.h"

namespace VSF {

// --- key tables ----------------------------------------------------------------------------

// The keys of one part R: each a voice-file element name over one member
// of R (or one entry of an array member), with the member's kind. Reading,
// writing and comparing go through the shared field work
// (FIELD_TABLE_CORE), so every kind reads and writes as in every other
// record of the library; numbers are read by ReadNumber (messages with the
// table's code and unit).
template <class R>
class DRAVO_KEY_TABLE {
public:
    DRAVO_KEY_TABLE(std::uint32_t code, const char *file) : code_(code), file_(file) {}
    DRAVO_KEY_TABLE(const DRAVO_KEY_TABLE &) = delete;
    DRAVO_KEY_TABLE &operator=(const DRAVO_KEY_TABLE &) = delete;

    // A key over member `member` of R (or of a base class of R).
    template <class T, class B, class = std::enable_if_t<std::is_base_of_v<B, R>>>
    DRAVO_KEY_TABLE &Add(std::string key, T B::*member)
    {
        const T R::*own = member;
        return Push(std::move(key), UVF_FIELD_KIND_OF<T>::value, Distance(std::addressof(Probe().*own)));
    }
    // One key per entry of array member `run`, in the order of `indices`,
    // each named by `nameOf(index)`.
    template <class T, std::size_t N, class NAME>
    DRAVO_KEY_TABLE &AddRun(std::array<T, N> R::*run, const std::vector<std::size_t> &indices, NAME nameOf)
    {
        for (std::size_t index : indices)
            Push(nameOf(index), UVF_FIELD_KIND_OF<T>::value, Distance(std::addressof((Probe().*run)[index])));
        return *this;
    }

    const std::vector<UVF_FIELD_CORE> &Keys() const { return keys_; }
    const UVF_FIELD_CORE *Find(const std::string &key) const
    {
        for (const UVF_FIELD_CORE &field : keys_) {
            if (key == field.name)
                return &field;
        }
        return nullptr;
    }

    // Reads the element the reader stands on into `record` when its name is
    // a key: answers whether it was (`result` then holds the read's result).
    bool Read(UVF_SERIALIZER &node, XML_STREAM_READER *reader, R &record, const std::string &name, bool &result,
              const UVF_VERSION &version) const
    {
        const UVF_FIELD_CORE *field = Find(name);
        if (!field)
            return false;
        result = true;
        result = FIELD_TABLE_CORE::Read(*field, node, reader, std::addressof(record), name, code_, file_, version);
        return true;
    }
    // One child per key, in the table's order.
    void Write(XUVF_RUR_C &node, DOM_ELEMENT &parent, const R &record) const
    {
        for (const UVF_FIELD_CORE &field : keys_)
            FIELD_TABLE_CORE::Write(field, node, parent, std::addressof(record));
    }
    bool Equal(const R &a, const R &b) const
    {
        for (const UVF_FIELD_CORE &field : keys_) {
            if (!FIELD_TABLE_CORE::Equal(field, std::addressof(a), std::addressof(b)))
                return false;
        }
        return true;
    }

private:
    // One record made with its defaults, on which the members' offsets
    // are measured.
    static const R &Probe()
    {
        static const R probe{};
        return probe;
    }
    static std::size_t Distance(const void *member)
    {
        return static_cast<std::size_t>(static_cast<const char *>(member) -
                                        reinterpret_cast<const char *>(std::addressof(Probe())));
    }
    DRAVO_KEY_TABLE &Push(std::string key, UVF_FIELD_KIND kind, std::size_t offset)
    {
        names_.push_back(std::move(key));
        UVF_FIELD_CORE field;
        field.name = names_.back().c_str();
        field.kind = kind;
        field.offset = offset;
        keys_.push_back(field);
        return *this;
    }

    std::deque<std::string> names_;  // stable storage of the key names
    std::vector<UVF_FIELD_CORE> keys_;
    std::uint32_t code_;
    const char *file_;
};

// The text of a note difference in a run's key: entry i of a run of 24
// (+12 .. +1, -1 .. -12) is "Plus12" .. "Plus1", "Minus1" .. "Minus12";
// entry i of the 17 alternate heads (+8 .. -8) is "Plus8" .. "Plus1", "0",
// "Minus1" .. "Minus8".
std::string DravoRunDifference(std::size_t index);
std::string DravoAlternateDifference(std::size_t index);

// --- the parts -----------------------------------------------------------------------------

// Every part class T: virtual destructor, operator== (false unless the
// other is exactly a T, else compare) and the virtual compare.
#define VSF_DRAVO_PART(T)                                                                   \
public:                                                                                     \
    virtual ~T();                                                                           \
    T() = default;                                                                          \
    T(const T &) = default;                                                                 \
    T &operator=(const T &) = default;                                                      \
    bool operator==(const T &other) const { return typeid(*this) == typeid(other) && compare(other); } \
    bool operator!=(const T &other) const { return !(*this == other); }                     \
    virtual bool compare(const T &other) const;                                             \
    /* The part's keys, in the order they are written. */                                  \
    static const DRAVO_KEY_TABLE<T> &Keys();

class UVF_DRAVO_BASIC {
    VSF_DRAVO_PART(UVF_DRAVO_BASIC)

    std::int32_t alternateJudgeTime = 0;
    std::int32_t polyDetectionTime = 0;
    UVF_FLAG noDynamics = 0;
    UVF_FLAG noDV = 0;
    UVF_FLAG noArtic = 0;
    // Plain numbers (not wave-type texts).
    std::int32_t amLfoWaveType = 0;
    std::int32_t pmLfoWaveType = 0;
};

// Sub IDs by note difference. The legato-head runs hold +12 .. +1 then
// -1 .. -12 (no 0); the alternate heads +8 .. -8 with 0.
class UVF_DRAVO_NOTE_DIFF {
    VSF_DRAVO_PART(UVF_DRAVO_NOTE_DIFF)

    static constexpr std::size_t RUN = 24;
    static constexpr std::size_t ALTERNATE_RUN = 17;

    std::array<std::uint8_t, RUN> legatoHeadSubId{};
    std::array<std::uint8_t, RUN> legatoHeadLongSubId{};
    std::int32_t legatoHeadLongThreshold = 0;
    std::array<std::uint8_t, ALTERNATE_RUN> alternateHeadSubId{};
};

class UVF_ARTIC_DYNAMIC_PRM {
    VSF_DRAVO_PART(UVF_ARTIC_DYNAMIC_PRM)

    static constexpr std::size_t PATTERNS = 8;  // A .. H

    UVF_TABLE dynVelocityInitTable;
    UVF_TABLE dynVelocityTargetTable;
    UVF_TABLE dynAfterTouchTargetTable;
    UVF_TABLE dynMwTable;
    UVF_TABLE dynDecayRateTable;
    std::int32_t dynAfterTouchRate = 0;
    std::int32_t dynDelayTime = 0;
    UVF_FLAG expressionDisable = 0;
    UVF_FLAG legatoRetrigger = 0;
    UVF_FLAG patternLinkDelay = 0;
    std::int32_t dynPatternModeSelect = 0;
    std::array<UVF_CNTN_DATA, PATTERNS> dynPattern;
    std::array<std::int32_t, PATTERNS> dynPatternPrm{};
    std::int32_t xfadeDynValueMax = 0;
    std::int32_t xfadeDynValueMin = 0;
    UVF_TABLE dynToVolumeTable;
};

class UVF_ARTIC_LFO_PRM {
    VSF_DRAVO_PART(UVF_ARTIC_LFO_PRM)

    static constexpr std::size_t BASIC_PATTERNS = 8;    // A .. H
    static constexpr std::size_t SPECIAL_PATTERNS = 4;  // A .. D

    std::array<UVF_CNTN_DATA, BASIC_PATTERNS> lfoBasicPattern;
    std::array<std::int32_t, BASIC_PATTERNS> lfoBasicPatternPrm{};
    std::int32_t lfoBasicPatternModeSelect = 0;
    std::int32_t lfoSpecialPatternModeSelect = 0;
    std::array<UVF_CNTN_DATA, SPECIAL_PATTERNS> lfoSpecialPattern;
    std::array<std::int32_t, SPECIAL_PATTERNS> lfoSpecialPatternPrm{};
    std::int32_t catEffectSens = 0;
    std::int32_t lfoKeyOnDelayTime = 0;
    UVF_TABLE lfoControllerDepthSensTable;
    UVF_TABLE lfoControllerSpeedSensTable;
    UVF_FLAG initPhase = 0;
    std::uint8_t mwInitValue = 0;
};

class UVF_ARTIC_PIT_PRM {
    VSF_DRAVO_PART(UVF_ARTIC_PIT_PRM)

    static constexpr std::size_t PATTERNS = 8;  // A .. H

    std::array<UVF_CNTN_DATA, PATTERNS> pitchPattern;
    std::array<std::int32_t, PATTERNS> pitchPatternPrm{};
    std::int32_t pitchPatternModeSelect = 0;
    UVF_FLAG pitchLegatoRetrigger = 0;
    UVF_TABLE dynToPitchTable;
    std::int32_t dynToPitchPrmA = 0;
    std::int32_t dynToPitchPrmB = 0;
};

// An entry's `number` is its "number" attribute as read (-1 without one,
// and for an entry the file did not fill): the instrument record places
// the entry by it. It takes no part in equality.
class UVF_SW_ELEMENT_SELECT {
    VSF_DRAVO_PART(UVF_SW_ELEMENT_SELECT)

    std::int32_t number = 0;
    std::uint8_t firstKeyOnRsvSubID = 0;
    std::uint8_t legatoKeyOnRsvSubID = 0;
    std::uint8_t keyOffRsvSubID = 0;
    UVF_NOTE noteTrigger = 0;
};

class UVF_AUTO_ELEMENT_SELECT {
    VSF_DRAVO_PART(UVF_AUTO_ELEMENT_SELECT)

    std::int32_t number = 0;
    std::int32_t type = 0;
    std::uint8_t subID = 0;
    std::int32_t minTime = 0;
    std::int32_t maxTime = 0;
    std::int32_t lastNoteDiffLo = 0;
    std::int32_t lastNoteDiffHi = 0;
    UVF_FLAG velocityBelowAbove = 1;
    std::uint8_t velocity = 1;
};

class UVF_ARTIC_ELM_SELECT {
    VSF_DRAVO_PART(UVF_ARTIC_ELM_SELECT)

    static constexpr std::size_t SW_ENTRIES = 3;
    static constexpr std::size_t AUTO_ENTRIES = 8;

    std::array<UVF_SW_ELEMENT_SELECT, SW_ENTRIES> swSel;
    std::array<UVF_AUTO_ELEMENT_SELECT, AUTO_ENTRIES> autoSel;
};

class UVF_SPECIAL_PRM {
    VSF_DRAVO_PART(UVF_SPECIAL_PRM)

    UVF_CENT manualVibratoPitchRange = 0.0;
    std::int32_t stringsNoteDifference = 0;
    std::int32_t lfoExtDvPitchOffset = 0;
    std::int32_t lfoExtDvPitchDepthLimit = 0;
    UVF_TABLE upperDepthToVolumeTable;
    UVF_TABLE lowerDepthToVolumeTable;
    UVF_TABLE extDepthToVolumeTable;
    UVF_TABLE noteSourceTable;
    UVF_TABLE noteOffsetTable;
};

class UVF_EXT_RELEASE_EXTEND {
    VSF_DRAVO_PART(UVF_EXT_RELEASE_EXTEND)

    std::int32_t number = 0;
    std::uint8_t subID = 0;
    std::uint8_t maxDynamics = 0;
    std::uint8_t minDynamics = 0;
    std::int32_t extendTime = 0;
};

// Legato pitch-envelope times, four runs of 24 by note difference
// (+12 .. +1, -1 .. -12).
class UVF_NJ_HOLD {
    VSF_DRAVO_PART(UVF_NJ_HOLD)

    static constexpr std::size_t RUN = 24;

    std::array<std::int32_t, RUN> nrmLgtPegHoldTime{};
    std::array<std::int32_t, RUN> nrmLgtPeg1stTime{};
    std::array<std::int32_t, RUN> longLgtPegHoldTime{};
    std::array<std::int32_t, RUN> longLgtPeg1stTime{};
};

class UVF_DRAVO_SETUP {
    VSF_DRAVO_PART(UVF_DRAVO_SETUP)

    static constexpr std::size_t RELEASE_ENTRIES = 4;

    std::int32_t dravoType = 0;
    UVF_DRAVO_BASIC basicParameter;
    UVF_DRAVO_NOTE_DIFF noteDifference;
    UVF_ARTIC_DYNAMIC_PRM articDynamicParameter;
    UVF_ARTIC_LFO_PRM articLfoParameter;
    UVF_ARTIC_PIT_PRM articPitchParameter;
    UVF_ARTIC_ELM_SELECT articElementSelect;
    UVF_SPECIAL_PRM specialParameter;
    std::array<UVF_EXT_RELEASE_EXTEND, RELEASE_ENTRIES> extReleaseExtend;
    UVF_NJ_HOLD njHold;

    // The setup's own 14 tables and 28 patterns (the table members of its
    // parts), each with its key, in declared order.
    template <class VALUE>
    struct KEYED {
        const char *key;
        VALUE *value;
    };
    std::vector<KEYED<UVF_TABLE>> Tables();
    std::vector<KEYED<const UVF_TABLE>> Tables() const;
    std::vector<KEYED<UVF_CNTN_DATA>> Patterns();
    std::vector<KEYED<const UVF_CNTN_DATA>> Patterns() const;
};

#undef VSF_DRAVO_PART

// The voice common's record: the generic values, sustain mode, fingered
// portamento, the insertion volumes and the setup.
class UVF_VOICE_COMMON_DRAVO : public UVF_VOICE_COMMON {
public:
    ~UVF_VOICE_COMMON_DRAVO() override;
    UVF_VOICE_COMMON_DRAVO() = default;
    UVF_VOICE_COMMON_DRAVO(const UVF_VOICE_COMMON_DRAVO &) = default;
    UVF_VOICE_COMMON_DRAVO &operator=(const UVF_VOICE_COMMON_DRAVO &) = default;

    // False unless `other` is exactly this class; else derivedCompare.
    bool compare(const UVF_VOICE_COMMON &other) const override;
    // The whole record, the generic values included.
    bool derivedCompare(const UVF_VOICE_COMMON_DRAVO &other) const;

    UVF_SUS_MODE sustainMode = SUS_MODE_SUSTAIN_RATE;
    UVF_FLAG portamentoFingered = 1;
    UVF_DB insertionInputVolume = 0.0;
    UVF_DB insertionOutputVolume = 0.0;
    UVF_DRAVO_SETUP dravoSetup;

    // The four type values' keys (read in "voiceCommon", written after its
    // elements).
    static const DRAVO_KEY_TABLE<UVF_VOICE_COMMON_DRAVO> &Keys();
};

}  // namespace VSF
