#pragma once
// The universal voice type: the time-based generic voice in which new voices
// are made and which the voice editor edits. Its voice common carries the
// sustain mode and fingered portamento, its elements mute, velocity
// cross-fade and element group; its element banks live only in memory
// (never read, written or put in a record).
//
// "uvf:VOICE_COMMON_UNIVERSAL" files become VOICEDATA_UNIVERSAL once
// RegisterUniversalVoiceType has run; files older than 1.3 are brought up by
// the type's own version step (UpdateUniversalVoiceTo1_3).

#include <cstdint>
#include <vector>

#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf/voice-base/vsf_vce_cmn_derived.h"
#include "vsf/voice-base/vsf_vce_elm_derived.h"
#include "vsf_blk_universal.h"
#include "vsf_universal_records.h"

namespace VSF {

class VOICE_COMMON_UNIVERSAL;
class VOICE_ELEMENT_UNIVERSAL;
class ELEMENT_BANK_UNIVERSAL;

struct UNIVERSAL_TRAITS {
    static constexpr const char *NAME = "UNIVERSAL";
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_UNIVERSAL;
    using COMMON_RECORD = UVF_VOICE_COMMON_UNIVERSAL;
    using ELEMENT_RECORD = UVF_VOICE_ELEMENT_UNIVERSAL;
    using BANK_RECORD = UVF_ELEMENT_BANK;
    using OSC_RECORD = UVF_OSCILLATOR_BLOCK_UNIVERSAL;
    using TRG_RECORD = UVF_TRIGGER_BLOCK_UNIVERSAL;
    using PAN_RECORD = UVF_PAN_BLOCK_UNIVERSAL;
    using LFO_RECORD = UVF_LFO_BLOCK_UNIVERSAL;
    using PIT_RECORD = UVF_PITCH_BLOCK_UNIVERSAL;
    using AMP_RECORD = UVF_AMPLITUDE_BLOCK_UNIVERSAL;
    using FLT_RECORD = UVF_FILTER_BLOCK_UNIVERSAL;
    using COMMON = VOICE_COMMON_UNIVERSAL;
    using ELEMENT = VOICE_ELEMENT_UNIVERSAL;
    using BANK = ELEMENT_BANK_UNIVERSAL;
    using COMPOSITION = BLOCK_COMPOSITION_UNIVERSAL;
    static constexpr unsigned COMMON_RECORD_SIZE = 12;
    static constexpr unsigned ELEMENT_RECORD_SIZE = 16;
    static constexpr unsigned BANK_RECORD_SIZE = 0;
};

// Kept in memory only: refuses to be read, writes an empty document and no
// record.
class ELEMENT_BANK_UNIVERSAL : public BANK_DERIVED<UNIVERSAL_TRAITS> {
public:
    DOM_DOCUMENT MakeUVF() override;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
};

class VOICE_ELEMENT_UNIVERSAL : public ELEMENT_DERIVED<UNIVERSAL_TRAITS> {
public:
    VOICE_ELEMENT_UNIVERSAL *Clone() const override { return new VOICE_ELEMENT_UNIVERSAL(*this); }
    // "voiceElement": the zone, the composition, mute, cross-fade and group;
    // no name, volume, pan, bank flags or banks.
    DOM_DOCUMENT MakeUVF() override;
    using VOICE_ELEMENT::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    // The 16-byte element record, then the composition's records.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class VOICE_COMMON_UNIVERSAL : public COMMON_DERIVED<UNIVERSAL_TRAITS> {
public:
    VOICE_COMMON_UNIVERSAL *Clone() const override { return new VOICE_COMMON_UNIVERSAL(*this); }
    // The 12-byte common record; 0, with nothing written, when an element
    // that writes a record plays a preset waveform of another product.
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    DOM_DOCUMENT MakeUVF() override;
    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
};

class VOICEDATA_UNIVERSAL : public VOICE_DERIVED<UNIVERSAL_TRAITS> {
public:
    explicit VOICEDATA_UNIVERSAL(IOSTREAM_FACTORY &factory) : VOICE_DERIVED(factory) {}
    VOICEDATA_UNIVERSAL *Clone() const override;
    // One entry per element that plays one of the voice's own waveforms.
    bool GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const override;
};

// The step to voice files 1.3: envelope times of the amplitude, pitch and
// filter blocks onto the 1.3 time scale, the pitch envelope depth doubled.
bool UpdateUniversalVoiceTo1_3(VOICEDATA &voice);

// Makes the factory build VOICEDATA_UNIVERSAL for "uvf:VOICE_COMMON_UNIVERSAL"
// (any "editable"), with its step to 1.3. Idempotent.
void RegisterUniversalVoiceType();

// Compiled once, in vsf_vcedata_universal.cpp.
#define VSF_UNIVERSAL_TREE_INSTANCES(EXTERN)                                   \
    EXTERN template class BANK_DERIVED<UNIVERSAL_TRAITS>;                     \
    EXTERN template class ELEMENT_BANK_FACTORY_DERIVED<ELEMENT_BANK_UNIVERSAL>; \
    EXTERN template class ELEMENT_DERIVED<UNIVERSAL_TRAITS>;                  \
    EXTERN template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_UNIVERSAL>; \
    EXTERN template class COMMON_DERIVED<UNIVERSAL_TRAITS>;                   \
    EXTERN template class VOICE_DERIVED<UNIVERSAL_TRAITS>;

VSF_UNIVERSAL_TREE_INSTANCES(extern)

}  // namespace VSF
