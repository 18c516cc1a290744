#pragma once
// The sounding parts the pitch-up reading walks: each element written to
// the instrument, or, where its oscillator or pitch comes from its banks,
// each enabled bank of it; and a part's key and velocity range, the
// element's narrowed to its bank's.

#include <algorithm>
#include <cstdint>

#include "vsf/voice-base/vsf_elm_bnk.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-base/vsf_vce_elm.h"
#include "vsf/voice-base/vsf_vcedata.h"

namespace VSF {
namespace PITCHUP_PARTS {

// Calls read(element, bank) for each part of the common's written elements:
// (element, nullptr) for an element that takes neither its oscillator nor
// its pitch from its banks, (element, bank) for each enabled bank of the
// others.
template <class READ>
void ForEachPart(const VOICE_COMMON &common, READ read)
{
    for (const auto &entry : common.VoiceElements()) {
        const VOICE_ELEMENT &element = *entry.second;
        if (!element.NeedBinaryROMOut())
            continue;
        const UVF_VOICE_ELEMENT &r = element.GetData();
        if (!r.oscillatorBankEnable && !r.pitchBankEnable) {
            read(element, nullptr);
            continue;
        }
        for (unsigned index = 0; index < VOICE_ELEMENT::BANK_SLOTS; ++index) {
            if (element.HasElementBank(index) && element.GetpElmBnk(index)->GetData().bankEnable)
                read(element, element.GetpElmBnk(index));
        }
    }
}

// Narrows the item's key and velocity range to the bank's (none: as it is);
// false when no key or no velocity is left.
inline bool NarrowToBank(PITCHUP_ELEMENT &item, const ELEMENT_BANK *bank)
{
    if (!bank)
        return true;
    const UVF_ELEMENT_BANK &b = bank->GetData();
    item.noteLimitLo = std::max<std::int32_t>(item.noteLimitLo, b.noteLimitLo);
    item.noteLimitHi = std::min<std::int32_t>(item.noteLimitHi, b.noteLimitHi);
    item.velocityLimitLo = std::max<std::int32_t>(item.velocityLimitLo, b.velocityLimitLo);
    item.velocityLimitHi = std::min<std::int32_t>(item.velocityLimitHi, b.velocityLimitHi);
    return item.noteLimitLo <= item.noteLimitHi && item.velocityLimitLo <= item.velocityLimitHi;
}

}  // namespace PITCHUP_PARTS
}  // namespace VSF
