#pragma once
// The editable drum-kit element: a drum-kit element (one drum key with its
// drum setup) whose banked blocks are edited through one edit block per
// kind, carried into every bank only while the key's record is written.

#include "vsf/voice_base/vsf_vce_elm_editable.h"
#include "vsf/voice_derived/drum_kit/vsf_drum_kit_scaler_tables.h"
#include "vsf/voice_derived/drum_kit/vsf_vce_elm_drum_kit.h"

namespace VSF {

class VOICE_ELEMENT_DRUM_KIT_EDITABLE : public ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_DRUM_KIT> {
public:
    VOICE_ELEMENT_DRUM_KIT_EDITABLE *Clone() const override { return new VOICE_ELEMENT_DRUM_KIT_EDITABLE(*this); }
};

}  // namespace VSF
