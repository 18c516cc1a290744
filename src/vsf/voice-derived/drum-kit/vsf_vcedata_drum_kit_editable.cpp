// The editable drum kit compiled once: its element (with the scaler tables
// its edit blocks are carried with), its voice common and its voice.

#include "vsf_vcedata_drum_kit_editable.h"

#include "vsf/voice-base/vsf_vce_elm_editable_impl.h"
#include "vsf_drum_kit_scaler_tables.h"

namespace VSF {

// --- element --------------------------------------------------------------------------------

VOICE_ELEMENT_DRUM_KIT_EDITABLE::VOICE_ELEMENT_DRUM_KIT_EDITABLE() = default;

VOICE_ELEMENT_DRUM_KIT_EDITABLE::VOICE_ELEMENT_DRUM_KIT_EDITABLE(const VOICE_ELEMENT_DRUM_KIT_EDITABLE &other)
    : ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_DRUM_KIT>(other)
{
}

VOICE_ELEMENT_DRUM_KIT_EDITABLE::~VOICE_ELEMENT_DRUM_KIT_EDITABLE() = default;

VOICE_ELEMENT_DRUM_KIT_EDITABLE *VOICE_ELEMENT_DRUM_KIT_EDITABLE::Clone() const
{
    return new VOICE_ELEMENT_DRUM_KIT_EDITABLE(*this);
}

template class ELEMENT_DERIVED_EDITABLE<VOICE_ELEMENT_DRUM_KIT>;
template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_DRUM_KIT_EDITABLE>;

// --- voice common ---------------------------------------------------------------------------

VOICE_COMMON_DRUM_KIT_EDITABLE::VOICE_COMMON_DRUM_KIT_EDITABLE()
{
    ResetElementFactory(new VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_DRUM_KIT_EDITABLE>);
}

VOICE_COMMON_DRUM_KIT_EDITABLE::VOICE_COMMON_DRUM_KIT_EDITABLE(const VOICE_COMMON_DRUM_KIT_EDITABLE &other) : VOICE_COMMON_DRUM_KIT_EDITABLE()
{
    AssignFrom(other);
}

VOICE_COMMON_DRUM_KIT_EDITABLE::~VOICE_COMMON_DRUM_KIT_EDITABLE() = default;

VOICE_COMMON_DRUM_KIT_EDITABLE *VOICE_COMMON_DRUM_KIT_EDITABLE::Clone() const
{
    return new VOICE_COMMON_DRUM_KIT_EDITABLE(*this);
}

DOM_DOCUMENT VOICE_COMMON_DRUM_KIT_EDITABLE::MakeUVF()
{
    DOM_DOCUMENT document = VOICE_COMMON_DRUM_KIT::MakeUVF();
    document.FirstChildElement().SetAttribute("editable", "ON");
    return document;
}

// --- voice ----------------------------------------------------------------------------------

VOICEDATA_DRUM_KIT_EDITABLE::~VOICEDATA_DRUM_KIT_EDITABLE() = default;

VOICEDATA_DRUM_KIT_EDITABLE *VOICEDATA_DRUM_KIT_EDITABLE::Clone() const
{
    auto *copy = new VOICEDATA_DRUM_KIT_EDITABLE(this->StreamFactory());
    *copy = *this;
    return copy;
}

std::unique_ptr<VOICE_COMMON> VOICEDATA_DRUM_KIT_EDITABLE::NewCommon() const
{
    return std::make_unique<VOICE_COMMON_DRUM_KIT_EDITABLE>();
}

std::unique_ptr<VOICE_COMMON> VOICEDATA_DRUM_KIT_EDITABLE::NewCommon(const VOICE_COMMON &source) const
{
    auto common = std::make_unique<VOICE_COMMON_DRUM_KIT_EDITABLE>();
    common->AssignFrom(source);
    return common;
}

}  // namespace VSF
