#pragma once
// The editable keyboard-legacy element: a keyboard-legacy element whose
// banked blocks are edited through one edit block per kind.

#include "vsf/voice-base/vsf_vce_elm_editable.h"
#include "vsf_vcedata_ekb_legacy.h"

namespace VSF {

class VOICE_ELEMENT_EKB_LEGACY_EDITABLE : public ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_EKB_LEGACY> {
public:
    VOICE_ELEMENT_EKB_LEGACY_EDITABLE();
    VOICE_ELEMENT_EKB_LEGACY_EDITABLE(const VOICE_ELEMENT_EKB_LEGACY_EDITABLE &other);
    ~VOICE_ELEMENT_EKB_LEGACY_EDITABLE() override;
    VOICE_ELEMENT_EKB_LEGACY_EDITABLE *Clone() const override;
};

// Compiled once, with the scaler tables, in vsf_vcedata_ekb_legacy_editable.cpp.
extern template class ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_EKB_LEGACY>;
extern template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_EKB_LEGACY_EDITABLE>;

}  // namespace VSF
