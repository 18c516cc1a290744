#include "Afctdrv.h"

#include "synth/tone-generator/drivers/Ckey.h"

namespace UTG {

namespace {

// The change operation of a change number.
using Change = void (DRV_CH_C::*)();
const Change kChange[kAfctTypeCount] = {
    &DRV_CH_C::ChgChAmplitude,        &DRV_CH_C::ChgChPan,           &DRV_CH_C::ChgChDryLevel,
    &DRV_CH_C::ChgChReverbSend,       &DRV_CH_C::ChgChChorusSend,    &DRV_CH_C::ChgChVariationSend,
    &DRV_CH_C::ChgChEffectConnection, &DRV_CH_C::ChgChPitch,         &DRV_CH_C::ChgChCutoffFrequency,
    &DRV_CH_C::ChgChResonance,        &DRV_CH_C::ChgChPmd,           &DRV_CH_C::ChgChAmd,
    &DRV_CH_C::ChgChCmd,              &DRV_CH_C::ChgChLfoFrequency,  &DRV_CH_C::ChgChLfoVibratoDelay,
    &DRV_CH_C::ChgChAegAttack,        &DRV_CH_C::ChgChAegDecay,      &DRV_CH_C::ChgChAegRelease,
    &DRV_CH_C::ChgChAegSustain,       &DRV_CH_C::ChgChPegAttack,     &DRV_CH_C::ChgChPegRelease,
    &DRV_CH_C::ChgChDrumSetupEq,      &DRV_CH_C::ChgChMultiPartEq,   &DRV_CH_C::ChgChPortamentoTime,
    &DRV_CH_C::ChgChCat,              &DRV_CH_C::ChgChVcePmd,        &DRV_CH_C::ChgChVceAmd,
    &DRV_CH_C::ChgChVceCmd,           &DRV_CH_C::ChgChNtrlArtLfo,    &DRV_CH_C::ChgChNtrlArtAmp,
    &DRV_CH_C::ChgChNtrlArtPch,
};

void Apply(uint8_t type, CKEY_C* ckey)
{
    DRV_CH_C* d = ckey ? ckey->Drv() : nullptr;
    if (d && d->IsChannelDriver())
        (d->*kChange[type])();
}

} // namespace

void AFCTDRV_C::Each(uint8_t type, uint8_t note)
{
    // A change may end a channel (and so unlink it): read the next link first.
    for (CH_PARTLINK_INFO* e = head_; e;) {
        CH_PARTLINK_INFO* next = e->next;
        DRV_CH_C* d = e->owner ? e->owner->Drv() : nullptr;
        if (note == 255 || (d && d->GetNote() == note))
            Apply(type, e->owner);
        e = next;
    }
}

void AFCTDRV_C::AfctCh(uint8_t type, CKEY_C* ckey)
{
    if (type < kAfctTypeCount)
        Apply(type, ckey);
}

void AFCTDRV_C::SetCh(CH_PARTLINK_INFO* entry, uint8_t frontVoice)
{
    if (!entry)
        return;
    RemoveCh(entry);
    entry->next = nullptr;
    entry->frontVoice = frontVoice;
    if (tail_)
        tail_->next = entry;
    else
        head_ = entry;
    tail_ = entry;
}

void AFCTDRV_C::RemoveCh(CH_PARTLINK_INFO* entry)
{
    CH_PARTLINK_INFO* prev = nullptr;
    for (CH_PARTLINK_INFO* e = head_; e; prev = e, e = e->next) {
        if (e != entry)
            continue;
        if (prev)
            prev->next = e->next;
        else
            head_ = e->next;
        if (tail_ == e)
            tail_ = prev;
        e->next = nullptr;
        return;
    }
}

void AFCTDRV_C::SetAllChBehindVoice()
{
    for (CH_PARTLINK_INFO* e = head_; e; e = e->next)
        e->frontVoice = 0;
}

} // namespace UTG
