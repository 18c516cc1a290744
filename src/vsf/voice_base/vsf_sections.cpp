#include "vsf/voice_base/vsf_sections.h"

#include "vsf/utility/vsf_msg.h"

#define VSF_UNIT_FILE "ext/src/vsf/voicedata/voice_base/vsf_eff_set"

namespace VSF {

EFFECT_SET::EFFECT_SET(const EFFECT_SET &other)
    : SECTION_BASE(other),
      insertion_(other.insertion_ ? std::make_unique<INSERTION_EFFECT>(*other.insertion_) : nullptr)
{
}

bool EFFECT_SET::CreateInsertionEffect()
{
    if (insertion_)
        return false;
    insertion_ = std::make_unique<INSERTION_EFFECT>();
    return true;
}

const UVF_INSERTION_EFFECT &EFFECT_SET::InsertionEffect() const
{
    if (!insertion_)
        LIB::Fail(NOT_EXIST, MSGCODE_INSERTION_EFFECT, LIB::ErrorText(NOT_EXIST), VSF_UNIT_FILE, __LINE__);
    return insertion_->GetData();
}

UVF_INSERTION_EFFECT &EFFECT_SET::InsertionEffect()
{
    CreateInsertionEffect();
    return insertion_->GetData();
}

}  // namespace VSF
