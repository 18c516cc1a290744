#include "DrvDravoPeg.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/WdC.h"
#include "DrvArtLfo.h"
#include "DrvChBase.h"

namespace UTG {

const int16_t DRV_PEG_XA::tBaseOffset_LegatoPEGHold[24] = {-10, 10,  -20, 20,  -30, 30,  -40, 40,  -50,  50,  -60,  60,
                                                           -70, 70,  -80, 80,  -90, 90,  -100, 100, -110, 110, -120, 120};

uint16_t DRV_PEG_XA::SubId() const
{
    const DRV_CH_ART_IF* a = ArtChOf(ch_);
    return a ? a->KeyOnSubId() : 0;
}

int16_t DRV_PEG_XA::Distance() const
{
    const DRV_DRAVO_VKEY_IF* vk = DravoVkeyOf(ch_);
    return vk ? vk->DravoDiffLastNt() : 0;
}

bool DRV_PEG_XA::CheckLegatoPegEnable() const
{
    const uint8_t* t = ch_ ? ch_->GetTrgBlk() : nullptr;
    if (!t || (t[8] & 1) || (t[3] & 0x80))
        return false;
    const NKDRAVO_BASE_C* nk = AsDravo(ch_->Nk());
    if (!nk || nk->Kind() != 1)
        return false;
    const uint16_t s = SubId();
    if (!((s >= 2 && s <= 25) || (s >= 72 && s <= 95)))
        return false;
    if (!DravoVkeyOf(ch_))
        return false;
    const int d = Distance();
    return d >= -15 && d <= 15;
}

int16_t DRV_PEG_XA::GetBaseOffsetLegatoHd(uint16_t subId) const
{
    if (subId >= 2 && subId <= 25)
        return tBaseOffset_LegatoPEGHold[subId - 2];
    if (subId >= 72 && subId <= 95)
        return tBaseOffset_LegatoPEGHold[subId - 72];
    return 0;
}

int16_t DRV_PEG_XA::GetStartCent() const
{
    if (!CheckLegatoPegEnable())
        return 0;
    const int w = Distance() * 10 + GetBaseOffsetLegatoHd(SubId());
    const int o = w >= 0 ? (w + 5) / 10 : (w - 5) / 10;
    return static_cast<int16_t>(o < -96 ? -96 : o > 96 ? 96 : o);
}

int DRV_PEG_XA::DistanceIndex() const
{
    const int d = Distance();
    return d < -13 ? 0 : d < 0 ? d + 13 : d <= 13 ? d + 12 : 25;
}

int DRV_PEG_XA::SpeedSet() const
{
    const DRV_DRAVO_VKEY_IF* vk = DravoVkeyOf(ch_);
    const uint8_t* v = ch_ ? ch_->GetVceCmn() : nullptr;
    if (!vk || !v)
        return 0;
    return vk->DravoTicksSinceLastKeyOn() >= 5u * v[kLegatoThreshold] ? 1 : 0;
}

int16_t DRV_PEG_XA::GetHoldTime(uint8_t t, int16_t o)
{
    if (t == 0)
        return 0;
    const int i = (o < -96 ? -96 : o > 96 ? 96 : o) + 96;
    const int64_t h = (int64_t(t) * tHoldTimeAdjustTbl[i] * 10 / 512 + 5) / 10;
    return static_cast<int16_t>(h > 0x7FFF ? 0x7FFF : h);
}

int16_t DRV_PEG_XA::GetLegatoPEG1stTime(int16_t o, uint8_t j)
{
    const int row = o < 0 ? -o : o;
    return tPegRate[row > 96 ? 96 : row][j > 20 ? 20 : j];
}

void DRV_PEG_XA::SetKeyOn()
{
    mark_ = 0;
    keyOff_ = 0;
    on_ = 1;
    k_ = r_ = 0;
    f_ = 0;
    const bool legato = CheckLegatoPegEnable();
    offset_ = legato ? GetStartCent() : 0;
    const int16_t init = static_cast<int16_t>(offset_ * -100);
    init_[0] = init_[1] = init;
    const int16_t hold = legato ? GetHoldTime(GetDvsLegatoPEGHoldTime(), offset_) : 0;
    hold_[0] = hold_[1] = hold;
    const uint8_t j = legato ? GetDvsLegatoPEG1stTime() : 0;
    const int16_t rate1 = GetLegatoPEG1stTime(offset_, j);
    rate1_[0] = rate1_[1] = rate1;
    rate2_[0] = rate2_[1] = 127;
    rate3_[0] = rate3_[1] = 127;
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.pegOn = 1;
    r.pegInitLevel = init;
    r.pegLevel[0] = r.pegLevel[1] = r.pegLevel[2] = 0;
    r.pegHold = hold;
    r.pegRate[0] = rate1;
    r.pegRate[1] = r.pegRate[2] = 127;
}

void DRV_PEG_XA::SetKeyOff()
{
    keyOff_ = 1;
    rls_[0] = rls_[1] = 0;
    rateR_[0] = rateR_[1] = 127;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pegRlsLevel = 0;
        vtg->vr.pegRlsRate = 127;
    }
}

} // namespace UTG
