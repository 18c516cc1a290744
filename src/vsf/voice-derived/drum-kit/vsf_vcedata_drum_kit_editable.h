#pragma once
// The editable drum kit: a drum kit whose common makes editable elements and
// is written with "editable" "ON". It is still voice type 3 and has no
// version-updater step of its own.

#include "vsf_vce_elm_drum_kit_editable.h"
#include "vsf_vcedata_drum_kit.h"

#include <memory>

namespace VSF {

class VOICE_COMMON_DRUM_KIT_EDITABLE : public VOICE_COMMON_DRUM_KIT {
public:
    VOICE_COMMON_DRUM_KIT_EDITABLE();
    VOICE_COMMON_DRUM_KIT_EDITABLE(const VOICE_COMMON_DRUM_KIT_EDITABLE &other);
    ~VOICE_COMMON_DRUM_KIT_EDITABLE() override;
    VOICE_COMMON_DRUM_KIT_EDITABLE *Clone() const override;

    DOM_DOCUMENT MakeUVF() override;
};

class VOICEDATA_DRUM_KIT_EDITABLE : public VOICEDATA_DRUM_KIT {
public:
    explicit VOICEDATA_DRUM_KIT_EDITABLE(IOSTREAM_FACTORY &factory) : VOICEDATA_DRUM_KIT(factory) {}
    ~VOICEDATA_DRUM_KIT_EDITABLE() override;
    VOICEDATA_DRUM_KIT_EDITABLE *Clone() const override;
    std::unique_ptr<VOICE_COMMON> NewCommon() const override;
    std::unique_ptr<VOICE_COMMON> NewCommon(const VOICE_COMMON &source) const override;
};

}  // namespace VSF
