#pragma once
// The drum-kit voice: its voice common (the generic values and "gs", a
// 12-byte common record) and the voice class, bound through the kit's
// traits bundle. Every element is one drum key (vsf_vce_elm_drum_kit.h).

#include <cstdint>
#include <string>
#include <vector>

#include "vsf/voice-base/vsf_vce_cmn_derived.h"
#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf_vce_elm_drum_kit.h"

namespace VSF {

class UVF_VOICE_COMMON_DRUM_KIT : public UVF_VOICE_COMMON {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override;

    UVF_FLAG gs = 0;

    // The kit's own key, after the generic ones and the elements.
    static const UVF_FIELD_TABLE<UVF_VOICE_COMMON_DRUM_KIT> &Table();
};

class VOICE_COMMON_DRUM_KIT;

struct DRUM_KIT_TRAITS : DRUM_KIT_ELEMENT_TRAITS {
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = VOICE_TYPE_DRUM_KIT;
    using COMMON_RECORD = UVF_VOICE_COMMON_DRUM_KIT;
    using COMMON = VOICE_COMMON_DRUM_KIT;
    static constexpr unsigned COMMON_RECORD_SIZE = 12;
};

class VOICE_COMMON_DRUM_KIT : public COMMON_DERIVED<DRUM_KIT_TRAITS> {
public:
    using RECORD = UVF_VOICE_COMMON_DRUM_KIT;

    VOICE_COMMON_DRUM_KIT() = default;
    VOICE_COMMON_DRUM_KIT(const VOICE_COMMON_DRUM_KIT &other) = default;
    ~VOICE_COMMON_DRUM_KIT() override;
    VOICE_COMMON_DRUM_KIT *Clone() const override;

    DOM_DOCUMENT MakeUVF() override;

    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // The 12 bytes that open the voice record. A record holding an element
    // that plays a preset waveform of another product than the target's is
    // refused whole (0, nothing written): no byte can stand for that wave.
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

class VOICEDATA_DRUM_KIT : public VOICE_DERIVED<DRUM_KIT_TRAITS> {
public:
    static constexpr const char *NOTE_RANGE_WARNING =
        "VSF::VOICE_ELEMENT_DRUM_KIT::noteLimitHi differs from noteLimitLo.";

    explicit VOICEDATA_DRUM_KIT(IOSTREAM_FACTORY &factory) : VOICE_DERIVED<DRUM_KIT_TRAITS>(factory) {}
    ~VOICEDATA_DRUM_KIT() override;
    VOICEDATA_DRUM_KIT *Clone() const override;

    // The number of wave cycles an element plays (0 to 4), read from the
    // trigger blocks its record writes: its own, or those of its enabled
    // banks when its banks supply the trigger.
    static int WaveCycleCount(const VOICE_ELEMENT &element);

    // Before the voice ROM writes the kit: every element takes the largest
    // wave-cycle count among the written elements of its key (equal
    // noteLimitHi). An element spanning more than one key is reported.
    void SetWaveCycleMaxNumber() override;

    // Every written element, or each enabled bank of an element whose banks
    // supply the oscillator or the pitch, that plays a user waveform: its
    // zone and its pitch block's tuning and highest envelope offset (the
    // depth taken as the record's 64 steps). A kit's pitch follows the key
    // fully.
    bool GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const override;
};

// Compiled once, in vsf_vcedata_drum_kit.cpp.
extern template class COMMON_DERIVED<DRUM_KIT_TRAITS>;
extern template class VOICE_DERIVED<DRUM_KIT_TRAITS>;

}  // namespace VSF
