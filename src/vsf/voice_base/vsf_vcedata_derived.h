#pragma once
// VOICE_DERIVED: binds the generic voice to one voice type.
//
// The voice-common pointer of VOICEDATA holds a COMMON (the type's voice
// common class); the template keeps no second pointer and views it through
// the type's classes: the voice common, its record and the element blocks'
// records come out typed, and elements and banks are copied between voices
// of the type. The voice type's voice class derives from it and supplies
// Clone, SetVoiceTypeElement and its waveform-number pair.

#include <memory>

#include "vsf/voice_base/vsf_vcedata.h"

namespace VSF {

template <class COMMON, class COMMON_RECORD, class ELEMENT_RECORD, class BANK_RECORD, class OSC_R, class TRG_R,
          class PAN_R, class LFO_R, class PIT_R, class AMP_R, class FLT_R, class BASE = VOICEDATA>
class VOICE_DERIVED : public BASE {
public:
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
    // otherwise the voice common's element copy.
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
};

}  // namespace VSF
