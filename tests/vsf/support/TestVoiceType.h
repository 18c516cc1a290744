#pragma once
// A small voice type made for the tests of the generic voice tree.
//
// It binds every level of the tree through the binding templates, as a real
// voice type does: the oscillator block carries a waveform number, each of
// the trigger to filter blocks a value, a table with sensitivity (data,
// breakpoint or preset) and continuous data (so table numbering and the
// table area are exercised for every kind), the element and the voice
// common each a value of their own read through the fallback chain.
// Its classes are bound through one traits bundle (TEST_TRAITS); its type
// text is "uvf:VOICE_COMMON_TEST"; RegisterTestVoiceType makes the factory
// know it. RegisterTestVoiceTypeWithVersionSteps registers it with work for
// every step of the version updater (TestVersionSteps).

#include <cstdint>
#include <vector>

#include "vsf/voice-base/vsf_field_table.h"
#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf/voice-base/vsf_vce_cmn_derived.h"
#include "vsf/voice-base/vsf_vce_elm_derived.h"

namespace VsfTest {

constexpr const char *TEST_TYPE_TEXT = "uvf:VOICE_COMMON_TEST";

// --- records --------------------------------------------------------------------------

class UVF_OSCILLATOR_BLOCK_TEST : public VSF::UVF_OSCILLATOR_BLOCK {
public:
    bool compare(const VSF::UVF_PARAMETER_BLOCK &other) const override
    {
        return waveformNum == static_cast<const UVF_OSCILLATOR_BLOCK_TEST &>(other).waveformNum;
    }
    std::int32_t waveformNum = 0;
};

// The record of the trigger to filter blocks: a value, a table and
// continuous data, described once by a field table (read, written and
// compared through it, as a voice type's block records are).
template <class GENERIC, VSF::BLOCK_KIND KIND>
class UVF_TABLE_BLOCK_TEST : public GENERIC {
public:
    bool compare(const VSF::UVF_PARAMETER_BLOCK &other) const override
    {
        return Fields().Equal(*this, static_cast<const UVF_TABLE_BLOCK_TEST &>(other));
    }
    static const VSF::UVF_FIELD_TABLE<UVF_TABLE_BLOCK_TEST> &Fields()
    {
        using R = UVF_TABLE_BLOCK_TEST;
        static const VSF::UVF_FIELD_TABLE<R> table(
            {{"value", &R::value}, {"table", &R::table}, {"continuousData", &R::cntn}},
            VSF::BlockAreaCode(KIND), "tests/vsf/support/TestVoiceType");
        return table;
    }
    std::int32_t value = 0;
    VSF::UVF_TABLE_SENS table;
    VSF::UVF_CNTN_DATA cntn;
};

using UVF_TRIGGER_BLOCK_TEST = UVF_TABLE_BLOCK_TEST<VSF::UVF_TRIGGER_BLOCK, VSF::BLOCK_KIND::TRG>;
using UVF_PAN_BLOCK_TEST = UVF_TABLE_BLOCK_TEST<VSF::UVF_PAN_BLOCK, VSF::BLOCK_KIND::PAN>;
using UVF_LFO_BLOCK_TEST = UVF_TABLE_BLOCK_TEST<VSF::UVF_LFO_BLOCK, VSF::BLOCK_KIND::LFO>;
using UVF_PITCH_BLOCK_TEST = UVF_TABLE_BLOCK_TEST<VSF::UVF_PITCH_BLOCK, VSF::BLOCK_KIND::PIT>;
using UVF_AMPLITUDE_BLOCK_TEST = UVF_TABLE_BLOCK_TEST<VSF::UVF_AMPLITUDE_BLOCK, VSF::BLOCK_KIND::AMP>;
using UVF_FILTER_BLOCK_TEST = UVF_TABLE_BLOCK_TEST<VSF::UVF_FILTER_BLOCK, VSF::BLOCK_KIND::FLT>;

class UVF_VOICE_ELEMENT_TEST : public VSF::UVF_VOICE_ELEMENT {
public:
    bool compare(const VSF::UVF_VOICE_ELEMENT &other) const override
    {
        return UVF_VOICE_ELEMENT::compare(other) && tag == static_cast<const UVF_VOICE_ELEMENT_TEST &>(other).tag;
    }
    std::int32_t tag = 0;
};

class UVF_VOICE_COMMON_TEST : public VSF::UVF_VOICE_COMMON {
public:
    bool compare(const VSF::UVF_VOICE_COMMON &other) const override
    {
        return UVF_VOICE_COMMON::compare(other) && extra == static_cast<const UVF_VOICE_COMMON_TEST &>(other).extra;
    }
    std::int32_t extra = 0;
};

// --- blocks -----------------------------------------------------------------------------

// Record: waveformNum as a 16-bit word (clamped 0..32767).
class OSCILLATOR_BLOCK_TEST : public VSF::BLOCK_DERIVED<VSF::OSCILLATOR_BLOCK, UVF_OSCILLATOR_BLOCK_TEST> {
public:
    unsigned EncodeBin(VSF::BIN_SINK &sink, const VSF::UVF_BINARY_SETTING &setting) override;
    VSF::DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const VSF::UVF_VERSION &version, VSF::XML_STREAM_READER *reader) override;
    int GetWaveformType(const std::string &) const override { return 0; }
};

// Record (6 bytes): the value as a byte (clamped 0..127), the table's
// 16-bit reference, its 4-bit sensitivity, the continuous data's 16-bit
// reference.
template <class BASE, class R>
class TABLE_BLOCK_TEST : public VSF::BLOCK_DERIVED<BASE, R> {
public:
    static constexpr unsigned RECORD_SIZE = 6;
    unsigned EncodeBin(VSF::BIN_SINK &sink, const VSF::UVF_BINARY_SETTING &setting) override;
    VSF::DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const VSF::UVF_VERSION &version, VSF::XML_STREAM_READER *reader) override;
    void SetValidTableTo(std::vector<const VSF::UVF_TABLE *> &tables, const VSF::UVF_BINARY_SETTING &) const override;
    void SetValidTableTo(std::vector<const VSF::UVF_CNTN_DATA *> &data,
                         const VSF::UVF_BINARY_SETTING &) const override;
};

using TRIGGER_BLOCK_TEST = TABLE_BLOCK_TEST<VSF::TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_TEST>;
using PAN_BLOCK_TEST = TABLE_BLOCK_TEST<VSF::PAN_BLOCK, UVF_PAN_BLOCK_TEST>;
using LFO_BLOCK_TEST = TABLE_BLOCK_TEST<VSF::LFO_BLOCK, UVF_LFO_BLOCK_TEST>;
using PITCH_BLOCK_TEST = TABLE_BLOCK_TEST<VSF::PITCH_BLOCK, UVF_PITCH_BLOCK_TEST>;
using AMPLITUDE_BLOCK_TEST = TABLE_BLOCK_TEST<VSF::AMPLITUDE_BLOCK, UVF_AMPLITUDE_BLOCK_TEST>;
using FILTER_BLOCK_TEST = TABLE_BLOCK_TEST<VSF::FILTER_BLOCK, UVF_FILTER_BLOCK_TEST>;

using BLOCK_COMPOSITION_TEST =
    VSF::BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_TEST, TRIGGER_BLOCK_TEST, PAN_BLOCK_TEST, LFO_BLOCK_TEST,
                                   PITCH_BLOCK_TEST, AMPLITUDE_BLOCK_TEST, FILTER_BLOCK_TEST>;
using BLOCK_COMPOSITION_FACTORY_TEST = VSF::BLOCK_COMPOSITION_FACTORY_DERIVED<BLOCK_COMPOSITION_TEST>;

// --- traits bundle ----------------------------------------------------------------------

class VOICE_COMMON_TEST;
class VOICE_ELEMENT_TEST;
class ELEMENT_BANK_TEST;

struct TEST_TRAITS {
    static constexpr const char *NAME = "TEST";
    // No voice type of the instruments; the word is written, never read.
    static constexpr VSF::UVF_VOICE_TYPE VOICE_TYPE = VSF::VOICE_TYPE_WG_WP;
    using COMMON_RECORD = UVF_VOICE_COMMON_TEST;
    using ELEMENT_RECORD = UVF_VOICE_ELEMENT_TEST;
    using BANK_RECORD = VSF::UVF_ELEMENT_BANK;
    using OSC_RECORD = UVF_OSCILLATOR_BLOCK_TEST;
    using TRG_RECORD = UVF_TRIGGER_BLOCK_TEST;
    using PAN_RECORD = UVF_PAN_BLOCK_TEST;
    using LFO_RECORD = UVF_LFO_BLOCK_TEST;
    using PIT_RECORD = UVF_PITCH_BLOCK_TEST;
    using AMP_RECORD = UVF_AMPLITUDE_BLOCK_TEST;
    using FLT_RECORD = UVF_FILTER_BLOCK_TEST;
    using COMMON = VOICE_COMMON_TEST;
    using ELEMENT = VOICE_ELEMENT_TEST;
    using BANK = ELEMENT_BANK_TEST;
    using COMPOSITION = BLOCK_COMPOSITION_TEST;
    static constexpr unsigned COMMON_RECORD_SIZE = 12;
    static constexpr unsigned ELEMENT_RECORD_SIZE = 12;
    static constexpr unsigned BANK_RECORD_SIZE = 4;
};

// --- tree ---------------------------------------------------------------------------------

class ELEMENT_BANK_TEST : public VSF::BANK_DERIVED<TEST_TRAITS> {};

class VOICE_ELEMENT_TEST : public VSF::ELEMENT_DERIVED<TEST_TRAITS> {
public:
    VOICE_ELEMENT_TEST *Clone() const override { return new VOICE_ELEMENT_TEST(*this); }
    VSF::DOM_DOCUMENT MakeUVF() override;
    using VOICE_ELEMENT::SetPrm;
    bool SetPrm(const VSF::UVF_VERSION &version, VSF::XML_STREAM_READER *reader) override;
};

class VOICE_COMMON_TEST : public VSF::COMMON_DERIVED<TEST_TRAITS> {
public:
    VOICE_COMMON_TEST *Clone() const override { return new VOICE_COMMON_TEST(*this); }
    // 12 bytes: volume code, 0, velocity table reference (16-bit), extra
    // (clamped 0..127), five zero bytes, element count at 10..11.
    unsigned EncodeVoiceCommon(VSF::BIN_SINK &sink, const VSF::UVF_BINARY_SETTING &setting) override;
    VSF::DOM_DOCUMENT MakeUVF() override;
    using VOICE_COMMON::SetPrm;
    bool SetPrm(const VSF::UVF_VERSION &version, VSF::XML_STREAM_READER *reader) override;
};

class VOICEDATA_TEST : public VSF::VOICE_DERIVED<TEST_TRAITS> {
public:
    explicit VOICEDATA_TEST(VSF::IOSTREAM_FACTORY &factory) : VOICE_DERIVED(factory) {}
    VOICEDATA_TEST *Clone() const override;
};

// Registers the test type with the factory (idempotent), without work for
// the version updater: files of every version load as written.
void RegisterTestVoiceType();

// The test type's work for the updater's three steps. Each changes the voice
// common's `extra` so that the order of the steps shows in the result: the
// step to 1.3 doubles it, the step to 1.4 adds 10 but fails (changing
// nothing) when it is negative, the step to 1.7 negates it. An extra of 4
// read from a 1.2 file becomes -(4 * 2 + 10) = -18.
std::vector<VSF::VOICE_TYPE_REGISTRY::VERSION_STEP> TestVersionSteps();

// Registers the test type (replacing RegisterTestVoiceType's record) with
// TestVersionSteps; RegisterTestVoiceType takes them away again.
void RegisterTestVoiceTypeWithVersionSteps();

}  // namespace VsfTest
