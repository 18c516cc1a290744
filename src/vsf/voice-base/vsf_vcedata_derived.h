#pragma once
// VOICE_DERIVED: binds the generic voice to one voice type, whose traits
// bundle (vsf_voice_traits.h) is TRAITS.
//
// The voice-common pointer of VOICEDATA holds a TRAITS::COMMON; the
// template keeps no second pointer and views it through the type's classes:
// the voice common, its record and the element blocks' records come out
// typed, and elements and banks are copied between voices of the type. It
// writes the type's "voiceType" word and reads and sets the waveform number
// of an element's (or a bank's) oscillator, once for every type whose
// oscillator record carries `waveformNum`. The voice type's voice class derives from it and
// supplies Clone; VoiceTypeRegistration<V> makes its registration record.

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "vsf/utility/vsf_enum_text.h"
#include "vsf_vcedata.h"
#include "vsf_voice_traits.h"
#include "vsf_voice_type_registry.h"

namespace VSF {

template <class TRAITS, class BASE = VOICEDATA>
class VOICE_DERIVED : public BASE {
public:
    using TRAITS_BUNDLE = TRAITS;
    using COMMON = typename TRAITS::COMMON;
    using COMMON_RECORD = typename TRAITS::COMMON_RECORD;
    using OSC_R = typename TRAITS::OSC_RECORD;
    using TRG_R = typename TRAITS::TRG_RECORD;
    using PAN_R = typename TRAITS::PAN_RECORD;
    using LFO_R = typename TRAITS::LFO_RECORD;
    using PIT_R = typename TRAITS::PIT_RECORD;
    using AMP_R = typename TRAITS::AMP_RECORD;
    using FLT_R = typename TRAITS::FLT_RECORD;

    explicit VOICE_DERIVED(IOSTREAM_FACTORY &factory) : BASE(factory) {}

    // The voice common as the type's class; "Not exist." (4097) without one.
    const COMMON *GetpVcCmn() const { return static_cast<const COMMON *>(BASE::GetpVcCmn()); }
    COMMON *GetpVcCmn() { return static_cast<COMMON *>(BASE::GetpVcCmn()); }

    std::unique_ptr<VOICE_COMMON> NewCommon() const override { return std::make_unique<COMMON>(); }
    std::unique_ptr<VOICE_COMMON> NewCommon(const VOICE_COMMON &source) const override
    {
        auto common = std::make_unique<COMMON>();
        common->AssignFrom(source);
        return common;
    }

    const COMMON_RECORD &VoiceCommon() const { return static_cast<const COMMON_RECORD &>(BASE::VoiceCommon()); }
    COMMON_RECORD &VoiceCommon() { return static_cast<COMMON_RECORD &>(BASE::VoiceCommon()); }

    const OSC_R &ElementOscBlock(std::int32_t e) const { return this->template ElementBlock<OSC_R>(e, BLOCK_KIND::OSC); }
    OSC_R &ElementOscBlock(std::int32_t e) { return this->template ElementBlock<OSC_R>(e, BLOCK_KIND::OSC); }
    const TRG_R &ElementTrgBlock(std::int32_t e) const { return this->template ElementBlock<TRG_R>(e, BLOCK_KIND::TRG); }
    TRG_R &ElementTrgBlock(std::int32_t e) { return this->template ElementBlock<TRG_R>(e, BLOCK_KIND::TRG); }
    const PAN_R &ElementPanBlock(std::int32_t e) const { return this->template ElementBlock<PAN_R>(e, BLOCK_KIND::PAN); }
    PAN_R &ElementPanBlock(std::int32_t e) { return this->template ElementBlock<PAN_R>(e, BLOCK_KIND::PAN); }
    const LFO_R &ElementLfoBlock(std::int32_t e) const { return this->template ElementBlock<LFO_R>(e, BLOCK_KIND::LFO); }
    LFO_R &ElementLfoBlock(std::int32_t e) { return this->template ElementBlock<LFO_R>(e, BLOCK_KIND::LFO); }
    const PIT_R &ElementPitBlock(std::int32_t e) const { return this->template ElementBlock<PIT_R>(e, BLOCK_KIND::PIT); }
    PIT_R &ElementPitBlock(std::int32_t e) { return this->template ElementBlock<PIT_R>(e, BLOCK_KIND::PIT); }
    const AMP_R &ElementAmpBlock(std::int32_t e) const { return this->template ElementBlock<AMP_R>(e, BLOCK_KIND::AMP); }
    AMP_R &ElementAmpBlock(std::int32_t e) { return this->template ElementBlock<AMP_R>(e, BLOCK_KIND::AMP); }
    const FLT_R &ElementFltBlock(std::int32_t e) const { return this->template ElementBlock<FLT_R>(e, BLOCK_KIND::FLT); }
    FLT_R &ElementFltBlock(std::int32_t e) { return this->template ElementBlock<FLT_R>(e, BLOCK_KIND::FLT); }

    // False unless both voices are of this type and have a voice common;
    // otherwise the voice common's element copy. The element clipboard
    // (vsf_element_clipboard.h) pastes through this, naming no type.
    bool CopyVoiceElement(const VOICEDATA &from, std::int32_t fromNumber, std::int32_t toNumber) override
    {
        const auto *typed = dynamic_cast<const VOICE_DERIVED *>(&from);
        if (!typed || !this->HasVoiceCommon() || !from.HasVoiceCommon())
            return false;
        return GetpVcCmn()->CopyVoiceElement(*typed->GetpVcCmn(), fromNumber, toNumber);
    }

    // False unless both voices are of this type with a voice common and both
    // elements exist; otherwise the element's bank copy.
    bool CopyElementBank(const VOICEDATA &from, std::int32_t fromElement, unsigned fromBank, std::int32_t toElement,
                         unsigned toBank) override
    {
        const auto *typed = dynamic_cast<const VOICE_DERIVED *>(&from);
        if (!typed || !this->HasVoiceCommon() || !from.HasVoiceCommon() ||
            !typed->GetpVcCmn()->HasVoiceElement(fromElement) || !GetpVcCmn()->HasVoiceElement(toElement))
            return false;
        return GetpVcCmn()->GetpVcElm(toElement)->CopyElementBank(*typed->GetpVcCmn()->GetpVcElm(fromElement),
                                                                   fromBank, toBank);
    }

    // The type's word in the "voiceType" element.
    void SetVoiceTypeElement(DOM_ELEMENT &root) override
    {
        this->AddElement(root, "voiceType", uvf_ConvertNumToVoiceType(TRAITS::VOICE_TYPE));
    }

    // The waveform that element `element`'s oscillator plays. False / -1
    // without a voice common, without that element (never created here) or
    // without its oscillator block; the number is stored as given.
    bool SetWaveformNumElementOscBlock(std::int32_t element, std::int32_t waveform) override
    {
        if constexpr (HAS_WAVEFORM_NUM<OSC_R>::value) {
            if (!HasOscillator(element))
                return false;
            ElementOscBlock(element).waveformNum = waveform;
            return true;
        } else {
            return BASE::SetWaveformNumElementOscBlock(element, waveform);
        }
    }
    std::int32_t GetWaveformNumElementOscBlock(std::int32_t element) const override
    {
        if constexpr (HAS_WAVEFORM_NUM<OSC_R>::value) {
            if (!HasOscillator(element))
                return -1;
            return ElementOscBlock(element).waveformNum;
        } else {
            return BASE::GetWaveformNumElementOscBlock(element);
        }
    }

    // The same for the oscillator of element `element`'s bank `bank`: false
    // / -1 without the bank or its oscillator block, or when the block's
    // record is not the type's oscillator record.
    bool SetWaveformNumBankOscBlock(std::int32_t element, unsigned bank, std::int32_t waveform) override
    {
        if constexpr (HAS_WAVEFORM_NUM<OSC_R>::value) {
            OSC_R *record = const_cast<OSC_R *>(BankOscillator(element, bank));
            if (!record)
                return false;
            record->waveformNum = waveform;
            return true;
        } else {
            return BASE::SetWaveformNumBankOscBlock(element, bank, waveform);
        }
    }
    std::int32_t GetWaveformNumBankOscBlock(std::int32_t element, unsigned bank) const override
    {
        if constexpr (HAS_WAVEFORM_NUM<OSC_R>::value) {
            const OSC_R *record = BankOscillator(element, bank);
            return record ? record->waveformNum : -1;
        } else {
            return BASE::GetWaveformNumBankOscBlock(element, bank);
        }
    }

private:
    bool HasOscillator(std::int32_t element) const
    {
        return this->HasVoiceCommon() && GetpVcCmn()->HasVoiceElement(element) &&
               GetpVcCmn()->GetpVcElm(element)->Composition().HasBlock(BLOCK_KIND::OSC);
    }
    const OSC_R *BankOscillator(std::int32_t element, unsigned bank) const
    {
        if (!this->HasVoiceCommon() || !GetpVcCmn()->HasVoiceElement(element))
            return nullptr;
        const VOICE_ELEMENT *found = GetpVcCmn()->GetpVcElm(element);
        if (!found->HasElementBank(bank))
            return nullptr;
        const PARAMETER_BLOCK *block = found->GetpElmBnk(bank)->Composition().GetBlock(BLOCK_KIND::OSC);
        return block ? dynamic_cast<const OSC_R *>(&block->Record()) : nullptr;
    }
};

// The registration record of the voice class V (a VOICE_DERIVED over its
// traits bundle): type text "uvf:VOICE_COMMON_" + NAME, the editable choice
// it answers, a creator of V, the voice-type word, V's own version-updater
// steps and V's class as its clipboard identity.
template <class V>
VOICE_TYPE_REGISTRATION VoiceTypeRegistration(VOICE_TYPE_REGISTRY::EDITABLE editable,
                                              std::vector<VOICE_TYPE_REGISTRY::VERSION_STEP> updaterSteps = {})
{
    using TRAITS = typename V::TRAITS_BUNDLE;
    VOICE_TYPE_REGISTRATION registration;
    registration.typeText = UvfTypeText<TRAITS>("VOICE_COMMON");
    registration.editable = editable;
    registration.creator = [](IOSTREAM_FACTORY &factory) -> std::unique_ptr<VOICEDATA> {
        return std::make_unique<V>(factory);
    };
    registration.voiceType = TRAITS::VOICE_TYPE;
    registration.updaterSteps = std::move(updaterSteps);
    registration.clipboardIdentity = std::type_index(typeid(V));
    return registration;
}

}  // namespace VSF
