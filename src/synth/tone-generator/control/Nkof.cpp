#include "Nkey.h"

#include "Part.h"
#include "UtgConcrete.h"
#include "Vkey.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

NKOF_C::NKOF_C(VKEY_C* parent, uint8_t type) : NKEY_BASE_C(parent, type)
{
    timer_.Init(parent ? parent->Ifm() : nullptr);
    keyOnTime_ = 0;
}

void NKOF_C::StartTimer()
{
    timer_.Attach(&NKOF_C::IntervalForKeyOnTime, this, 1);
}

int NKOF_C::KeyOn(KEY_ON_INFO* info)
{
    if (info && info->portamentoType == 7) {
        const NKEY_BASE_C* source = static_cast<const NKEY_BASE_C*>(info->portamentoSource);
        if (!source || source->GetType() != 2) {
            parent_ = nullptr;
            return -1;
        }
    }
    const int r = NKEY_BASE_C::KeyOn(info);
    if (r == 0)
        StartTimer();
    return r;
}

void NKOF_C::Periodic()
{
    ++keyOnTime_;
    if (!(atrb_ & kKeyOffReceived))
        return;
    for (int k = 0; k < elements_; ++k) {
        ELEMENT_CH_INFO& r = info_[k];
        if (!ElementTypeIsKeyOffSound(r.mask) || r.keyOffTime == -1 || r.keyOffTime >= keyOnTime_)
            continue;
        for (uint8_t slot : {r.left, r.right})
            if (slot != 255 && ckey_[slot] && ckey_[slot]->Drv())
                ckey_[slot]->Drv()->KeyOff();
        r.keyOffTime = -1;
    }
}

bool NKOF_C::Has_KeyOffSound() const
{
    if (!parent_ || (parent_->GetNkInfo() & 0x40) || (atrb_ & (kAllKeyedOff | kAllReleased)))
        return false;
    return parent_->GetKofVceVol() != 256;
}

void NKOF_C::KeyOff()
{
    atrb_ |= kKeyOffReceived;
    if (PartValue(PartPrmIndex::kSustain) > 63 && (atrb_ & kFollowsHold)) {
        atrb_ |= kHoldDeferred;
        return;
    }
    if (atrb_ & kSostenuto)
        return;
    if (Has_KeyOffSound()) {
        KeyOffAllCkey();
        KeyOn_KeyOffSound();
        return;
    }
    if (sounding_ == 0) {
        if (parent_)
            parent_->RlsNkey(this, 8);
        return;
    }
    if (!(atrb_ & kAllKeyedOff))
        KeyOffAllCkey();
}

void NKOF_C::StartKeyOffElements(KEY_ON_INFO* record, int found)
{
    const uint8_t oldElements = elements_, oldChannels = channels_;
    if (found <= 0 || oldElements + found > kMaxElementsPerNote)
        return;
    const int added = RegisterPolyElementInfo(oldElements, oldChannels, static_cast<uint8_t>(found),
                                              record->conditions.bits, record->elements);
    if (added <= 0)
        return;
    if (!ObtainCkey(oldChannels, static_cast<uint8_t>(added))) {
        for (int k = oldElements; k < oldElements + found; ++k)
            info_[k] = ELEMENT_CH_INFO{};
        return;
    }
    elements_ = static_cast<uint8_t>(oldElements + found);
    channels_ = static_cast<uint8_t>(oldChannels + added);
    record->keyOnTime = keyOnTime_ < 1 ? 1 : keyOnTime_;
    GetKeyOffTime_ofKeyOffSound(record->elements, oldElements, static_cast<uint8_t>(found));
    record->vceCmn = voice_;
    record->voiceKey = parent_;
    Ckey_KeyOn(record, oldElements, static_cast<uint8_t>(found));
    sounding_ = static_cast<uint8_t>(sounding_ + added);
    if (UTG_CONCRETE* tg = Tg())
        tg->Drv()->KeyOnTrigger();
}

void NKOF_C::KeyOn_KeyOffSound()
{
    atrb_ |= kKeyOffSound;
    KEY_ON_INFO record;
    record.conditions.bits = 1;
    record.note = note_;
    record.velocity = record.originalVelocity = vel_;
    record.logicalVelocity = record.originalLogicalVelocity = logVel_;
    record.elementNote = record.logicalNote = logNote_;
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    const uint8_t lv = logVel_ > 0 ? static_cast<uint8_t>(logVel_ - 1) : 0;
    const int found = view ? view->GetEleBnk(lv, logNote_, &record.conditions, record.elements,
                                             kMaxElementsPerNote - elements_)
                           : 0;
    if (found <= kMaxElementsPerNote - elements_)
        StartKeyOffElements(&record, found);
    atrb_ = static_cast<uint16_t>(atrb_ & ~kKeyOffSound);
}

void NKOF_C::GetKeyOffTime_ofKeyOffSound(const GET_ELE* list, uint8_t first, uint8_t count)
{
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    for (uint8_t i = 0; i < count && first + i < kSlots; ++i) {
        const uint8_t* trg = view ? view->GetTrg(list[i].ele, list[i].bnk) : nullptr;
        const uint8_t d = trg ? trg[4] : 0;
        info_[first + i].keyOffTime = d ? d + keyOnTime_ : -1;
    }
}

void NKOF_C::KeyOff_KeyOffSound()
{
    if (!(atrb_ & kKeyOffReceived))
        return;
    for (int k = 0; k < elements_; ++k) {
        ELEMENT_CH_INFO& r = info_[k];
        if (!ElementTypeIsKeyOffSound(r.mask))
            continue;
        for (uint8_t slot : {r.left, r.right})
            if (slot != 255 && ckey_[slot] && ckey_[slot]->Drv())
                ckey_[slot]->Drv()->KeyOff();
        r.keyOffTime = -1;
    }
}

bool NKOF_C::ShouldReleaseSelf() const
{
    if ((atrb_ & kAllKeyedOff) && !(atrb_ & kKeyOffReceived))
        return false;
    if (parent_ && (parent_->GetNkInfo() & 0xC0) == 0x80)
        return (atrb_ & kKeyOffReceived) && !(atrb_ & (kSostenuto | kHoldDeferred | kKeyOffSound));
    return true;
}

void NKOF_C::Damp(uint8_t rlsMode)
{
    timer_.Detach();
    NKEY_BASE_C::Damp(rlsMode);
}

void NKOF_C::PrtmChgPit(NKEY_BASE_C* source, uint32_t speed)
{
    NKEY_BASE_C::PrtmChgPit(source, speed);
    timer_.Detach();
    timer_.Init(parent_ ? parent_->Ifm() : nullptr);
    StartTimer();
}

// ---------------------------------------------------------------- drum

int NKOF_DRUM_C::ChooseElements(KEY_ON_INFO* info)
{
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    if (!view || (view->GetAttr() >> 12) != 2)
        return 0;
    const VD_KIT_C* kit = static_cast<const VD_KIT_C*>(view);
    bool keyOff = false;
    const uint8_t lv = info->logicalVelocity > 0 ? static_cast<uint8_t>(info->logicalVelocity - 1) : 0;
    const int n = kit->GetEleBnk(keyOff, lv, info->elementNote, &info->conditions, info->elements,
                                 kMaxElementsPerNote);
    hasKof_ = keyOff && (atrb_ & kDrumNoteOff);
    return n;
}

int NKOF_DRUM_C::KeyOn(KEY_ON_INFO* info)
{
    const int r = NKEY_BASE_C::KeyOn(info);
    if (r == 0 && hasKof_)
        StartTimer();
    return r;
}

void NKOF_DRUM_C::KeyOn_KeyOffSound()
{
    if (!hasKof_)
        return;
    atrb_ |= kKeyOffSound;
    KEY_ON_INFO record;
    record.conditions.bits = 128;
    record.note = record.elementNote = note_;
    record.logicalNote = logNote_;
    record.velocity = record.originalVelocity = vel_;
    record.logicalVelocity = record.originalLogicalVelocity = logVel_;
    record.intSetup = static_cast<INT_SETUP*>(intSetup_);
    record.setup = setup_;
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    int found = 0;
    if (view && (view->GetAttr() >> 12) == 2) {
        bool keyOff = false;
        const uint8_t lv = logVel_ > 0 ? static_cast<uint8_t>(logVel_ - 1) : 0;
        found = static_cast<const VD_KIT_C*>(view)->GetEleBnk(keyOff, lv, note_, &record.conditions,
                                                               record.elements, kMaxElementsPerNote - elements_);
    }
    if (found <= kMaxElementsPerNote - elements_)
        StartKeyOffElements(&record, found);
    atrb_ = static_cast<uint16_t>(atrb_ & ~kKeyOffSound);
}

void NKOF_DRUM_C::GetKeyOffTime_ofKeyOffSound(const GET_ELE* list, uint8_t first, uint8_t count)
{
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    const VD_KIT_C* kit = view && (view->GetAttr() >> 12) == 2 ? static_cast<const VD_KIT_C*>(view) : nullptr;
    const uint8_t algorithm = kit ? kit->GetVoiceAlgorithm(note_) : 0;
    for (uint8_t i = 0; i < count && first + i < kSlots; ++i) {
        int32_t t = -1;
        if (kit && (algorithm == 0x22 || algorithm == 0x23)) {
            const uint8_t* trg = kit->GetKeyBlock(note_, 1, list[i].ele, list[i].bnk);
            if (trg && trg[8])
                t = trg[8] + keyOnTime_;
        }
        info_[first + i].keyOffTime = t;
    }
}

bool NKOF_DRUM_C::ShouldReleaseSelf() const
{
    if ((atrb_ & kAllKeyedOff) && !(atrb_ & kKeyOffReceived))
        return false;
    return !hasKof_ || ((atrb_ & kKeyOffReceived) && !(atrb_ & kKeyOffSound));
}

} // namespace UTG
