#pragma once
// The editable keyboard-legacy voice: a keyboard-legacy voice whose common
// makes editable elements and is written with "editable" "ON".

#include "vsf_vce_elm_ekb_legacy_editable.h"
#include "vsf_vcedata_ekb_legacy.h"

#include <memory>

namespace VSF {

class VOICE_COMMON_EKB_LEGACY_EDITABLE : public VOICE_COMMON_EKB_LEGACY {
public:
    VOICE_COMMON_EKB_LEGACY_EDITABLE();
    VOICE_COMMON_EKB_LEGACY_EDITABLE(const VOICE_COMMON_EKB_LEGACY_EDITABLE &other);
    ~VOICE_COMMON_EKB_LEGACY_EDITABLE() override;
    VOICE_COMMON_EKB_LEGACY_EDITABLE *Clone() const override;

    DOM_DOCUMENT MakeUVF() override;
};

class VOICEDATA_EKB_LEGACY_EDITABLE : public VOICEDATA_EKB_LEGACY {
public:
    explicit VOICEDATA_EKB_LEGACY_EDITABLE(IOSTREAM_FACTORY &factory) : VOICEDATA_EKB_LEGACY(factory) {}
    ~VOICEDATA_EKB_LEGACY_EDITABLE() override;
    VOICEDATA_EKB_LEGACY_EDITABLE *Clone() const override;
    std::unique_ptr<VOICE_COMMON> NewCommon() const override;
    std::unique_ptr<VOICE_COMMON> NewCommon(const VOICE_COMMON &source) const override;
};

}  // namespace VSF
