#pragma once
// The drum-kit element: one key's element with its primary flag, its
// wave-cycle mode and maximum, and its drum setup, written as a 36-byte
// record (the 12-byte header with bytes 9 and 10 used, then the drum setup).
// The kit's element has no note shift: "noteShift" is left to the fallback
// and byte 2 is 0.

#include <cstdint>
#include <string>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_vce_elm_derived.h"
#include "vsf/voice-base/vsf_uvf_read_util.h"
#include "vsf_drum_setup.h"
#include "vsf_elm_bnk_drum_kit.h"

namespace VSF {

class UVF_VOICE_ELEMENT_DRUM_KIT : public UVF_VOICE_ELEMENT {
public:
    bool compare(const UVF_VOICE_ELEMENT &other) const override;

    UVF_FLAG primaryElement = 0;
    std::int32_t waveCycleMode = 0;
    UVF_DRUM_SETUP drumSetup;
    // Filled before a voice ROM is written; never in the voice file.
    std::int32_t waveCycleMaxNumber = 0;
};

class VOICE_ELEMENT_DRUM_KIT;

// What the element needs of the drum kit's traits bundle.
struct DRUM_KIT_ELEMENT_TRAITS : DRUM_KIT_BANK_TRAITS {
    using ELEMENT_RECORD = UVF_VOICE_ELEMENT_DRUM_KIT;
    using OSC_RECORD = UVF_OSCILLATOR_BLOCK_DRUM_KIT;
    using TRG_RECORD = UVF_TRIGGER_BLOCK_DRUM_KIT;
    using PAN_RECORD = UVF_PAN_BLOCK_DRUM_KIT;
    using LFO_RECORD = UVF_LFO_BLOCK_DRUM_KIT;
    using PIT_RECORD = UVF_PITCH_BLOCK_DRUM_KIT;
    using AMP_RECORD = UVF_AMPLITUDE_BLOCK_DRUM_KIT;
    using FLT_RECORD = UVF_FILTER_BLOCK_DRUM_KIT;
    using ELEMENT = VOICE_ELEMENT_DRUM_KIT;
    using BANK = ELEMENT_BANK_DRUM_KIT;
    static constexpr unsigned ELEMENT_RECORD_SIZE = 36;
};

class VOICE_ELEMENT_DRUM_KIT : public ELEMENT_DERIVED<DRUM_KIT_ELEMENT_TRAITS> {
public:
    VOICE_ELEMENT_DRUM_KIT() = default;
    VOICE_ELEMENT_DRUM_KIT(const VOICE_ELEMENT_DRUM_KIT &other) = default;
    ~VOICE_ELEMENT_DRUM_KIT() override;
    VOICE_ELEMENT_DRUM_KIT *Clone() const override;

    using VOICE_ELEMENT::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, const FALLBACK &fallback) override;

    DOM_DOCUMENT MakeUVF() override;

    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;

    bool IsConvertible(const UVF_BINARY_VERSION &version) const override;
};

// Compiled once, in vsf_vce_elm_drum_kit.cpp.
extern template class ELEMENT_DERIVED<DRUM_KIT_ELEMENT_TRAITS>;
extern template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_DRUM_KIT>;

}  // namespace VSF
