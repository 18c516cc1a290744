#pragma once
// The editable drum-kit element: a drum-kit element (one drum key with its
// drum setup) whose banked blocks are edited through one edit block per
// kind, carried into every bank only while the key's record is written.

#include "vsf/voice-base/vsf_vce_elm_editable.h"
#include "vsf_vce_elm_drum_kit.h"

namespace VSF {

class VOICE_ELEMENT_DRUM_KIT_EDITABLE : public ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_DRUM_KIT> {
public:
    VOICE_ELEMENT_DRUM_KIT_EDITABLE();
    VOICE_ELEMENT_DRUM_KIT_EDITABLE(const VOICE_ELEMENT_DRUM_KIT_EDITABLE &other);
    ~VOICE_ELEMENT_DRUM_KIT_EDITABLE() override;
    VOICE_ELEMENT_DRUM_KIT_EDITABLE *Clone() const override;
};

// Compiled once, with the scaler tables, in vsf_vcedata_drum_kit_editable.cpp.
extern template class ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_DRUM_KIT>;
extern template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_DRUM_KIT_EDITABLE>;

}  // namespace VSF
