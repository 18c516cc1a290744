// The editable keyboard-legacy voice compiled once: its element (with the
// scaler tables its edit blocks are carried with), its voice common and its
// voice.

#include "vsf_vcedata_ekb_legacy_editable.h"

#include "vsf/voice-base/vsf_vce_elm_editable_impl.h"
#include "vsf_ekb_legacy_scaler_tables.h"

namespace VSF {

// --- element --------------------------------------------------------------------------------

VOICE_ELEMENT_EKB_LEGACY_EDITABLE::VOICE_ELEMENT_EKB_LEGACY_EDITABLE() = default;

VOICE_ELEMENT_EKB_LEGACY_EDITABLE::VOICE_ELEMENT_EKB_LEGACY_EDITABLE(const VOICE_ELEMENT_EKB_LEGACY_EDITABLE &other)
    : ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_EKB_LEGACY>(other)
{
}

VOICE_ELEMENT_EKB_LEGACY_EDITABLE::~VOICE_ELEMENT_EKB_LEGACY_EDITABLE() = default;

VOICE_ELEMENT_EKB_LEGACY_EDITABLE *VOICE_ELEMENT_EKB_LEGACY_EDITABLE::Clone() const
{
    return new VOICE_ELEMENT_EKB_LEGACY_EDITABLE(*this);
}

template class ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_EKB_LEGACY>;
template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_EKB_LEGACY_EDITABLE>;

// --- voice common ---------------------------------------------------------------------------

VOICE_COMMON_EKB_LEGACY_EDITABLE::VOICE_COMMON_EKB_LEGACY_EDITABLE()
{
    ResetElementFactory(new VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_EKB_LEGACY_EDITABLE>);
}

VOICE_COMMON_EKB_LEGACY_EDITABLE::VOICE_COMMON_EKB_LEGACY_EDITABLE(const VOICE_COMMON_EKB_LEGACY_EDITABLE &other) : VOICE_COMMON_EKB_LEGACY_EDITABLE()
{
    AssignFrom(other);
}

VOICE_COMMON_EKB_LEGACY_EDITABLE::~VOICE_COMMON_EKB_LEGACY_EDITABLE() = default;

VOICE_COMMON_EKB_LEGACY_EDITABLE *VOICE_COMMON_EKB_LEGACY_EDITABLE::Clone() const
{
    return new VOICE_COMMON_EKB_LEGACY_EDITABLE(*this);
}

DOM_DOCUMENT VOICE_COMMON_EKB_LEGACY_EDITABLE::MakeUVF()
{
    DOM_DOCUMENT document = VOICE_COMMON_EKB_LEGACY::MakeUVF();
    document.FirstChildElement().SetAttribute("editable", "ON");
    return document;
}

// --- voice ----------------------------------------------------------------------------------

VOICEDATA_EKB_LEGACY_EDITABLE::~VOICEDATA_EKB_LEGACY_EDITABLE() = default;

VOICEDATA_EKB_LEGACY_EDITABLE *VOICEDATA_EKB_LEGACY_EDITABLE::Clone() const
{
    auto *copy = new VOICEDATA_EKB_LEGACY_EDITABLE(this->StreamFactory());
    *copy = *this;
    return copy;
}

std::unique_ptr<VOICE_COMMON> VOICEDATA_EKB_LEGACY_EDITABLE::NewCommon() const
{
    return std::make_unique<VOICE_COMMON_EKB_LEGACY_EDITABLE>();
}

std::unique_ptr<VOICE_COMMON> VOICEDATA_EKB_LEGACY_EDITABLE::NewCommon(const VOICE_COMMON &source) const
{
    auto common = std::make_unique<VOICE_COMMON_EKB_LEGACY_EDITABLE>();
    common->AssignFrom(source);
    return common;
}

}  // namespace VSF
