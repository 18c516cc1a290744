// The articulation-element voice element.

#include "vsf_vce_elm_dravo.h"

#include <typeinfo>

namespace VSF {

VSF_DRAVO_ELEMENT_INSTANCES()

UVF_VOICE_ELEMENT_DRAVO::~UVF_VOICE_ELEMENT_DRAVO() = default;

bool UVF_VOICE_ELEMENT_DRAVO::compare(const UVF_VOICE_ELEMENT &other) const
{
    return typeid(other) == typeid(UVF_VOICE_ELEMENT_DRAVO) && UVF_VOICE_ELEMENT::compare(other);
}

VOICE_ELEMENT_DRAVO::~VOICE_ELEMENT_DRAVO() = default;

VOICE_ELEMENT_DRAVO *VOICE_ELEMENT_DRAVO::Clone() const
{
    return new VOICE_ELEMENT_DRAVO(*this);
}

bool VOICE_ELEMENT_DRAVO::IsConvertible(const UVF_BINARY_VERSION &) const
{
    return true;
}

}  // namespace VSF
