#pragma once
// The editable keyboard-legacy voice: a keyboard-legacy voice whose common
// makes editable elements and is written with "editable" "ON".

#include "vsf/voice_derived/ekb_legacy/vsf_vce_elm_ekb_legacy_editable.h"
#include "vsf/voice_derived/ekb_legacy/vsf_vcedata_ekb_legacy.h"

#include <memory>

namespace VSF {

class VOICE_COMMON_EKB_LEGACY_EDITABLE : public VOICE_COMMON_EKB_LEGACY {
public:
    VOICE_COMMON_EKB_LEGACY_EDITABLE()
    {
        ResetElementFactory(new VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_EKB_LEGACY_EDITABLE>);
    }
    VOICE_COMMON_EKB_LEGACY_EDITABLE(const VOICE_COMMON_EKB_LEGACY_EDITABLE &other) : VOICE_COMMON_EKB_LEGACY_EDITABLE()
    {
        AssignFrom(other);
    }
    VOICE_COMMON_EKB_LEGACY_EDITABLE *Clone() const override { return new VOICE_COMMON_EKB_LEGACY_EDITABLE(*this); }

    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = VOICE_COMMON_EKB_LEGACY::MakeUVF();
        document.FirstChildElement().SetAttribute("editable", "ON");
        return document;
    }
};

class VOICEDATA_EKB_LEGACY_EDITABLE : public VOICEDATA_EKB_LEGACY {
public:
    explicit VOICEDATA_EKB_LEGACY_EDITABLE(IOSTREAM_FACTORY &factory) : VOICEDATA_EKB_LEGACY(factory) {}
    VOICEDATA_EKB_LEGACY_EDITABLE *Clone() const override
    {
        auto *copy = new VOICEDATA_EKB_LEGACY_EDITABLE(this->StreamFactory());
        *copy = *this;
        return copy;
    }
    std::unique_ptr<VOICE_COMMON> NewCommon() const override
    {
        return std::make_unique<VOICE_COMMON_EKB_LEGACY_EDITABLE>();
    }
    std::unique_ptr<VOICE_COMMON> NewCommon(const VOICE_COMMON &source) const override
    {
        auto common = std::make_unique<VOICE_COMMON_EKB_LEGACY_EDITABLE>();
        common->AssignFrom(source);
        return common;
    }
};

}  // namespace VSF
