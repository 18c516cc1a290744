#pragma once
// The articulation-element voice type (DRAVO) named once: one struct that is
// both the rate-based block family's descriptor (its filter and oscillator
// blocks are the family's) and the traits bundle of the binding templates
// (vsf_voice_traits.h). The classes it names are declared here and defined
// by the type's headers: the voice common in vsf_vce_cmn_dravo.h, the
// blocks in vsf_blk_*_dravo.h, the bank in vsf_elm_bank_dravo.h, the
// element, composition and voice in vsf_vcedata_dravo.h.

#include <cstdint>

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/voice-base/vsf_blk_records.h"
#include "vsf/voice-derived/vsf_rate_family_records.h"

namespace VSF {

class UVF_VOICE_COMMON_DRAVO;
class VOICE_COMMON_DRAVO;
class UVF_VOICE_ELEMENT_DRAVO;
class VOICE_ELEMENT_DRAVO;
class UVF_ELEMENT_BANK_DRAVO;
class ELEMENT_BANK_DRAVO;
class UVF_TRIGGER_BLOCK_DRAVO;
class UVF_PAN_BLOCK_DRAVO;
class UVF_PITCH_BLOCK_DRAVO;
class UVF_AMPLITUDE_BLOCK_DRAVO;
class BLOCK_COMPOSITION_DRAVO;

struct DRAVO_TYPE {
    // --- the rate family's descriptor ------------------------------------------
    static constexpr const char *NAME = "DRAVO";
    static constexpr const char *UNIT_DIR = "vsf/voice_derived/dravo";
    static constexpr bool HOLD_TIME = false;
    static constexpr bool LEGACY_LFO = false;
    static constexpr bool GS = false;
    // The common record's first byte is this OR the setup's type.
    static constexpr std::uint8_t COMMON_TYPE_BYTE = 0x68;

    // --- the traits bundle ----------------------------------------------------
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_DRAVO;
    using COMMON_RECORD = UVF_VOICE_COMMON_DRAVO;
    using ELEMENT_RECORD = UVF_VOICE_ELEMENT_DRAVO;
    using BANK_RECORD = UVF_ELEMENT_BANK_DRAVO;
    using OSC_RECORD = UVF_OSCILLATOR_BLOCK_RB<DRAVO_TYPE>;
    using TRG_RECORD = UVF_TRIGGER_BLOCK_DRAVO;
    using PAN_RECORD = UVF_PAN_BLOCK_DRAVO;
    // The LFO slot holds the core's plain block: the articulation LFO lives
    // in the common's setup.
    using LFO_RECORD = UVF_LFO_BLOCK;
    using PIT_RECORD = UVF_PITCH_BLOCK_DRAVO;
    using AMP_RECORD = UVF_AMPLITUDE_BLOCK_DRAVO;
    using FLT_RECORD = UVF_FILTER_BLOCK_RB<DRAVO_TYPE>;
    using COMMON = VOICE_COMMON_DRAVO;
    using ELEMENT = VOICE_ELEMENT_DRAVO;
    using BANK = ELEMENT_BANK_DRAVO;
    using COMPOSITION = BLOCK_COMPOSITION_DRAVO;
    static constexpr unsigned COMMON_RECORD_SIZE = 420;
    static constexpr unsigned ELEMENT_RECORD_SIZE = 12;
    static constexpr unsigned BANK_RECORD_SIZE = 36;
};

using UVF_OSCILLATOR_BLOCK_DRAVO = UVF_OSCILLATOR_BLOCK_RB<DRAVO_TYPE>;
using UVF_FILTER_BLOCK_DRAVO = UVF_FILTER_BLOCK_RB<DRAVO_TYPE>;

}  // namespace VSF
