#pragma once
// The articulation-element voice (DRAVO): the generic voice over the type's
// common (vsf_vce_cmn_dravo.h), elements, banks and blocks. Its invalid
// sample combinations are errors for the TGM3 family, and the pitch-up
// calculation reads its elements' tuning and key scaling.

#include <vector>

#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf_blk_dravo.h"
#include "vsf_elm_bank_dravo.h"
#include "vsf_vce_cmn_dravo.h"
#include "vsf_vce_elm_dravo.h"
#include "vsf_vcedata_dravo_traits.h"

namespace VSF {

class VOICEDATA_DRAVO : public VOICE_DERIVED<DRAVO_TYPE> {
public:
    explicit VOICEDATA_DRAVO(IOSTREAM_FACTORY &factory) : VOICE_DERIVED<DRAVO_TYPE>(factory) {}
    ~VOICEDATA_DRAVO() override;
    VOICEDATA_DRAVO *Clone() const override;

    // Each written element, or each enabled bank of an element whose
    // oscillator or pitch comes from its banks, that plays a waveform of
    // the voice: its zone (a negative low note read as 0, a low velocity of
    // 0 as 1), its tuning and its key scaling (the record's nearest step).
    // The type has no pitch envelope.
    bool GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const override;

protected:
    // An invalid sample combination is an error for the TGM3 family
    // (binary types 4 to 6).
    bool StrictSampleCombination(BIN_TYPE bin) const override;
};

// Compiled once, in vsf_vcedata_dravo.cpp.
extern template class COMMON_DERIVED<DRAVO_COMMON_TRAITS, VOICE_COMMON_DRAVO_BASE>;
extern template class VOICE_DERIVED<DRAVO_TYPE>;

}  // namespace VSF
