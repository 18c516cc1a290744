#pragma once
// ELEMENT_DERIVED: binds the generic voice element to one voice type, whose
// traits bundle (vsf_voice_traits.h) is TRAITS.
//
// The template adds no data: it fixes which record the element creates and
// hands out (TRAITS::ELEMENT_RECORD), which bank class (TRAITS::BANK) and
// composition (TRAITS::COMPOSITION) it makes, the size of the type's
// element header, the type's "xsi:type" on "voiceElement", and typed access
// to banks and to the element's own blocks. The voice type's element class
// derives from it and supplies Clone (its copy constructor), and, when it
// has voice-file keys or a record of its own, SetPrm, MakeUVF (calling this
// one first) and EncodeBin.

#include "vsf/utility/vsf_msg.h"
#include "vsf_blk_cmp.h"
#include "vsf_elm_bnk.h"
#include "vsf_vce_elm.h"
#include "vsf_voice_traits.h"

namespace VSF {

template <class TRAITS, class BASE = VOICE_ELEMENT>
class ELEMENT_DERIVED : public BASE {
public:
    using ELEMENT_RECORD = typename TRAITS::ELEMENT_RECORD;
    using BANK = typename TRAITS::BANK;
    using OSC_R = typename TRAITS::OSC_RECORD;
    using TRG_R = typename TRAITS::TRG_RECORD;
    using PAN_R = typename TRAITS::PAN_RECORD;
    using LFO_R = typename TRAITS::LFO_RECORD;
    using PIT_R = typename TRAITS::PIT_RECORD;
    using AMP_R = typename TRAITS::AMP_RECORD;
    using FLT_R = typename TRAITS::FLT_RECORD;
    static constexpr unsigned RECORD_SIZE = TRAITS::ELEMENT_RECORD_SIZE;
    using RECORD = ELEMENT_RECORD;
    using BANK_CLASS = BANK;

    ELEMENT_DERIVED()
        : BASE(new ELEMENT_RECORD, new BLOCK_COMPOSITION_FACTORY_DERIVED<typename TRAITS::COMPOSITION>,
               new ELEMENT_BANK_FACTORY_DERIVED<BANK>)
    {
    }
    // The element assignment: record values, new factories made by the
    // source's, a copy of its composition, copies of its banks.
    ELEMENT_DERIVED(const ELEMENT_DERIVED &other) : ELEMENT_DERIVED() { this->AssignFrom(other); }
    ELEMENT_DERIVED &operator=(const ELEMENT_DERIVED &other)
    {
        this->AssignFrom(other);
        return *this;
    }

    // A new copy of the element (of the voice type's class); the caller owns it.
    virtual ELEMENT_DERIVED *Clone() const = 0;

    ELEMENT_RECORD &GetData() override { return static_cast<ELEMENT_RECORD &>(BASE::GetData()); }
    const ELEMENT_RECORD &GetData() const override { return static_cast<const ELEMENT_RECORD &>(BASE::GetData()); }
    // Every value of a record of the type's class (the generic values of
    // any other record).
    void SetData(const UVF_VOICE_ELEMENT &record) override
    {
        if (const auto *typed = dynamic_cast<const ELEMENT_RECORD *>(&record))
            GetData() = *typed;
        else
            BASE::SetData(record);
    }

    // "voiceElement" with the generic children and the type's "xsi:type".
    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = BASE::MakeUVF();
        DOM_ELEMENT root = document.FirstChildElement();
        root.SetAttribute("xsi:type", UvfTypeText<TRAITS>("VOICE_ELEMENT"));
        return document;
    }

    BANK *GetpElmBnk(unsigned index) { return static_cast<BANK *>(BASE::GetpElmBnk(index)); }
    const BANK *GetpElmBnk(unsigned index) const { return static_cast<const BANK *>(BASE::GetpElmBnk(index)); }

    // The record of the element's own block that an editor changes, created
    // when absent. The editable elements override these.
    virtual OSC_R &EditOscBlock() { return Edit<OSC_R>(BLOCK_KIND::OSC); }
    virtual TRG_R &EditTrgBlock() { return Edit<TRG_R>(BLOCK_KIND::TRG); }
    virtual PAN_R &EditPanBlock() { return Edit<PAN_R>(BLOCK_KIND::PAN); }
    virtual LFO_R &EditLfoBlock() { return Edit<LFO_R>(BLOCK_KIND::LFO); }
    virtual PIT_R &EditPitBlock() { return Edit<PIT_R>(BLOCK_KIND::PIT); }
    virtual AMP_R &EditAmpBlock() { return Edit<AMP_R>(BLOCK_KIND::AMP); }
    virtual FLT_R &EditFltBlock() { return Edit<FLT_R>(BLOCK_KIND::FLT); }

    // Replaces bank `toIndex` by a copy of `from`'s bank `fromIndex` (made by
    // this element's bank factory, numbered `toIndex`). True at once for the
    // same element and index; false for an index above 254 or an empty
    // source slot.
    bool CopyElementBank(const ELEMENT_DERIVED &from, unsigned fromIndex, unsigned toIndex)
    {
        if (&from == this && fromIndex == toIndex)
            return true;
        if (fromIndex >= VOICE_ELEMENT::BANK_SLOTS || toIndex >= VOICE_ELEMENT::BANK_SLOTS ||
            !from.HasElementBank(fromIndex))
            return false;
        std::unique_ptr<ELEMENT_BANK> copy(this->BankFactory().CreateCopy(*from.VOICE_ELEMENT::GetpElmBnk(fromIndex)));
        if (!copy)
            return false;
        this->ReplaceElementBank(toIndex, std::move(copy));
        return true;
    }

private:
    template <class R>
    R &Edit(BLOCK_KIND kind)
    {
        this->Composition().CreateBlock(kind);
        return this->Composition().template BlockRecord<R>(kind);
    }
};

}  // namespace VSF
