#pragma once
// The bodies of VOICE_COMMON_DRAVO that need the type's element class
// complete (its factory makes VOICE_ELEMENT_DRAVO): included once, by the
// unit that defines the element class, after that class.

#include "vsf_vce_cmn_dravo.h"

namespace VSF {

VOICE_COMMON_DRAVO::VOICE_COMMON_DRAVO() = default;

VOICE_COMMON_DRAVO::VOICE_COMMON_DRAVO(const VOICE_COMMON_DRAVO &other)
    : COMMON_DERIVED<DRAVO_COMMON_TRAITS, VOICE_COMMON_DRAVO_BASE>(other)
{
}

VOICE_COMMON_DRAVO::~VOICE_COMMON_DRAVO() = default;

VOICE_COMMON_DRAVO *VOICE_COMMON_DRAVO::Clone() const
{
    return new VOICE_COMMON_DRAVO(*this);
}

}  // namespace VSF
