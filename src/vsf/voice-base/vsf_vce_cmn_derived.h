#pragma once
// COMMON_DERIVED: binds the generic voice common to one voice type, whose
// traits bundle (vsf_voice_traits.h) is TRAITS.
//
// It fixes the common record (TRAITS::COMMON_RECORD, made with its
// defaults), the element class (TRAITS::ELEMENT) and the size of the type's
// common record, writes the type's "xsi:type" on "voiceCommon", and adds
// typed access and typed element copies. The voice type's common class
// derives from it and supplies Clone, EncodeVoiceCommon and, for its own
// voice-file keys, SetPrm and MakeUVF (calling this MakeUVF first).

#include "vsf/utility/vsf_msg.h"
#include "vsf_vce_cmn.h"
#include "vsf_voice_traits.h"

namespace VSF {

template <class TRAITS, class BASE = VOICE_COMMON>
class COMMON_DERIVED : public BASE {
public:
    using COMMON_RECORD = typename TRAITS::COMMON_RECORD;
    using ELEMENT = typename TRAITS::ELEMENT;
    static constexpr unsigned RECORD_SIZE = TRAITS::COMMON_RECORD_SIZE;
    using RECORD = COMMON_RECORD;
    using ELEMENT_CLASS = ELEMENT;

    COMMON_DERIVED() : BASE(new COMMON_RECORD, new VOICE_ELEMENT_FACTORY_DERIVED<ELEMENT>) {}
    COMMON_DERIVED(const COMMON_DERIVED &other) : COMMON_DERIVED() { this->AssignFrom(other); }
    COMMON_DERIVED &operator=(const COMMON_DERIVED &) = delete;

    COMMON_RECORD &GetData() override { return static_cast<COMMON_RECORD &>(BASE::GetData()); }
    const COMMON_RECORD &GetData() const override { return static_cast<const COMMON_RECORD &>(BASE::GetData()); }
    void SetData(const UVF_VOICE_COMMON &record) override
    {
        if (const auto *typed = dynamic_cast<const COMMON_RECORD *>(&record))
            GetData() = *typed;
        else
            BASE::SetData(record);
    }

    // "voiceCommon" with the generic children and the type's "xsi:type".
    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = BASE::MakeUVF();
        DOM_ELEMENT root = document.FirstChildElement();
        root.SetAttribute("xsi:type", UvfTypeText<TRAITS>("VOICE_COMMON"));
        return document;
    }

    // The element as the type's class (failures as VOICE_COMMON::GetpVcElm).
    ELEMENT *GetpVcElm(std::int32_t number) { return static_cast<ELEMENT *>(BASE::GetpVcElm(number)); }
    const ELEMENT *GetpVcElm(std::int32_t number) const
    {
        return static_cast<const ELEMENT *>(BASE::GetpVcElm(number));
    }

    // The element's CreateElementBank(bank); false (no error) for an element
    // number out of range or a missing element.
    bool CreateElementBank(std::int32_t element, unsigned bank) override
    {
        try {
            return BASE::CreateElementBank(element, bank);
        } catch (ERRCODE) {
            return false;
        }
    }
    using BASE::CreateElementBank;

    // Replaces element `toNumber` (present or not) by a renumbered clone of
    // `from`'s element `fromNumber`, of the source element's own class. True
    // at once for the same common and number; false, with no change, when
    // `from` has no such element or `toNumber` is outside 0..0xFFFE.
    bool CopyVoiceElement(const COMMON_DERIVED &from, std::int32_t fromNumber, std::int32_t toNumber)
    {
        if (&from == this && fromNumber == toNumber)
            return true;
        if (!from.HasVoiceElement(fromNumber) || toNumber < 0 || toNumber > VOICE_COMMON::MAX_ELEMENT_NUMBER)
            return false;
        std::unique_ptr<VOICE_ELEMENT> clone(from.GetpVcElm(fromNumber)->Clone());
        this->ReplaceVoiceElement(toNumber, std::move(clone));
        return true;
    }
};

}  // namespace VSF
