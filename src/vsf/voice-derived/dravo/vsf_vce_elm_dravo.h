#pragma once
// The element of the articulation-element voice type (DRAVO): the generic
// element record and writer (12-byte record, composition, enabled banks)
// over the type's blocks and banks. Its record has the generic values only
// and equals only a record of its own class.

#include "vsf/voice-base/vsf_vce_elm.h"
#include "vsf/voice-base/vsf_vce_elm_derived.h"
#include "vsf_blk_dravo.h"
#include "vsf_elm_bank_dravo.h"
#include "vsf_vcedata_dravo_traits.h"

namespace VSF {

class UVF_VOICE_ELEMENT_DRAVO : public UVF_VOICE_ELEMENT {
public:
    ~UVF_VOICE_ELEMENT_DRAVO() override;
    // False for a record of another class; then the generic values.
    bool compare(const UVF_VOICE_ELEMENT &other) const override;
};

class VOICE_ELEMENT_DRAVO : public ELEMENT_DERIVED<DRAVO_TYPE> {
public:
    VOICE_ELEMENT_DRAVO() = default;
    VOICE_ELEMENT_DRAVO(const VOICE_ELEMENT_DRAVO &other) : ELEMENT_DERIVED<DRAVO_TYPE>(other) {}
    ~VOICE_ELEMENT_DRAVO() override;
    VOICE_ELEMENT_DRAVO *Clone() const override;
    // Every record version.
    bool IsConvertible(const UVF_BINARY_VERSION &version) const override;
};

// Compiled once, in vsf_vce_elm_dravo.cpp.
#define VSF_DRAVO_ELEMENT_INSTANCES(EXTERN)                       \
    EXTERN template class ELEMENT_DERIVED<DRAVO_TYPE>;           \
    EXTERN template class VOICE_ELEMENT_FACTORY_DERIVED<VOICE_ELEMENT_DRAVO>;

VSF_DRAVO_ELEMENT_INSTANCES(extern)

}  // namespace VSF
