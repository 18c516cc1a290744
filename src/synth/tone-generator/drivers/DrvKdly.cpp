#include "DrvKdly.h"

#include "DrvChBase.h"

namespace UTG {

void DRV_KDLY::Init(DRV_CH_BASE_C* ch)
{
    Bind(ch, ch ? ch->Ifm() : nullptr);
    raw_ = 0;
    delay_ = 0;
}

int16_t DRV_KDLY::CalcVceFixedKeyOnDelayTime() const
{
    const uint8_t* trg = ch_ ? ch_->GetTrgBlk() : nullptr;
    if (!trg)
        return 0;
    return static_cast<int16_t>((trg[0] | trg[1] << 8) & 0x07FF);
}

void DRV_KDLY::SetKeyOn()
{
    raw_ = CalcVceFixedKeyOnDelayTime();
    delay_ = raw_ < 0 ? 0 : raw_ > kMaxDelay ? kMaxDelay : raw_;
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.keyOnDelay = delay_;
}

void DRV_KDLY::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_KDLY_IF* left = partner ? partner->KodC() : nullptr;
    if (left && (left->Kind() == 55 || left->Kind() == 56)) {
        raw_ = static_cast<DRV_KDLY*>(left)->raw_;
        delay_ = static_cast<DRV_KDLY*>(left)->delay_;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner ? partner->VtgChnl() : nullptr;
    if (vtg && lv)
        vtg->vr.keyOnDelay = lv->vr.keyOnDelay;
}

} // namespace UTG
