#include "DrvSnd.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "DrvChBase.h"
#include "DrvTables.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {
constexpr int kPartDry = PartPrmIndex::kDryLevelMulti, kPartCho = PartPrmIndex::kChorusSendMulti,
              kPartRev = PartPrmIndex::kReverbSendMulti, kPartVar = PartPrmIndex::kVariationSendMulti;
}

void DRV_SND::Init(DRV_CH_BASE_C* ch)
{
    Bind(ch, ch ? ch->Ifm() : nullptr);
    for (int16_t& c : comp_)
        c = 0;
}

int DRV_SND::PartAtt(int index) const
{
    return AttOf7bit(ch_ ? ch_->GetPartValue(index) : 0);
}

int DRV_SND::ReflectCtrlrDryLvl(int v, const UTG_D_CNCTN& c) const
{
    switch (c.type) {
    case 0:
        return v + PartAtt(kPartDry) + 8;
    case 1:
        return 8;
    default:
        return 255;
    }
}

int DRV_SND::ReflectCtrlrRevSnd(int v, const UTG_D_CNCTN& c) const
{
    return c.type == 0 || c.type == 1 ? v + PartAtt(kPartRev) : 255;
}

int DRV_SND::ReflectCtrlrChoSnd(int v, const UTG_D_CNCTN& c) const
{
    return c.type == 0 || c.type == 1 ? v + PartAtt(kPartCho) : 255;
}

int DRV_SND::ReflectCtrlrVarSnd(int v, const UTG_D_CNCTN& c) const
{
    if (c.type == 0)
        return v + PartAtt(kPartVar);
    return c.type == 2 ? 0 : 255;
}

int DRV_SND::ReflectCtrlrInsSnd(int, const UTG_D_CNCTN& c) const
{
    return c.type == 3 ? 0 : 255;
}

int DRV_SND::ReflectCtrlrIndivSnd(int, const UTG_D_CNCTN& c) const
{
    return c.type == 4 || c.type == 5 ? 8 : 255;
}

void DRV_SND::CalcSnd(UTGD_SND_INFO* info, const UTG_D_CNCTN& c) const
{
    if (!info)
        return;
    info->v[kDry] = Limit(ReflectCtrlrDryLvl(comp_[kDry], c));
    info->v[kRev] = Limit(ReflectCtrlrRevSnd(comp_[kRev], c));
    info->v[kCho] = Limit(ReflectCtrlrChoSnd(comp_[kCho], c));
    info->v[kVar] = Limit(ReflectCtrlrVarSnd(comp_[kVar], c));
    info->v[kIns] = Limit(ReflectCtrlrInsSnd(comp_[kIns], c));
    info->v[kIndiv] = Limit(ReflectCtrlrIndivSnd(comp_[kIndiv], c));
}

void DRV_SND::Write(const UTGD_SND_INFO& s)
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    vtg->vr.dry = s.v[kDry];
    for (int i = 0; i < 5; ++i)
        vtg->vr.send[i] = s.v[kRev + i];
}

void DRV_SND::SetKeyOn(const UTG_D_CNCTN& c)
{
    comp_[kDry] = 0;
    comp_[kRev] = Limit(CalcVceVariableRevSnd(c));
    comp_[kCho] = Limit(CalcVceVariableChoSnd(c));
    comp_[kVar] = Limit(CalcVceVariableVarSnd(c));
    comp_[kIns] = 0;
    comp_[kIndiv] = 0;
    UTGD_SND_INFO s;
    CalcSnd(&s, c);
    Write(s);
}

void DRV_SND::SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C* partner)
{
    const DRV_SND_IF* left = partner ? partner->SndC() : nullptr;
    if (left && (left->Kind() == 101 || left->Kind() == 102)) {
        const auto* l = static_cast<const DRV_SND*>(left);
        for (int i = 0; i < 6; ++i)
            comp_[i] = l->comp_[i];
    }
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner ? partner->VtgChnl() : nullptr;
    if (!vtg || !lv)
        return;
    vtg->vr.dry = lv->vr.dry;
    for (int i = 0; i < 5; ++i)
        vtg->vr.send[i] = lv->vr.send[i];
    vtg->vr.subout[0] = lv->vr.subout[0];
    vtg->vr.subout[1] = lv->vr.subout[1];
}

void DRV_SND::ChgRealTimeDryLvl(const UTG_D_CNCTN& c)
{
    comp_[kDry] = 0;
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetDryLevel(vtg, Limit(ReflectCtrlrDryLvl(comp_[kDry], c)));
}

void DRV_SND::ChgRealTimeRevSnd(const UTG_D_CNCTN& c)
{
    comp_[kRev] = Limit(CalcVceVariableRevSnd(c));
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetReverbSend(vtg, Limit(ReflectCtrlrRevSnd(comp_[kRev], c)));
}

void DRV_SND::ChgRealTimeChoSnd(const UTG_D_CNCTN& c)
{
    comp_[kCho] = Limit(CalcVceVariableChoSnd(c));
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetChorusSend(vtg, Limit(ReflectCtrlrChoSnd(comp_[kCho], c)));
}

void DRV_SND::ChgRealTimeVarSnd(const UTG_D_CNCTN& c)
{
    comp_[kVar] = Limit(CalcVceVariableVarSnd(c));
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetVariationSend(vtg, Limit(ReflectCtrlrVarSnd(comp_[kVar], c)));
}

int16_t DRV_SND_KIT::Setup(uint8_t code) const
{
    const uint8_t v = ch_ ? ch_->GetDrumMessage(code) : 255;
    return v > 127 ? 0 : AttOf7bit(v);
}

int16_t DRV_SND_KIT::CalcVceVariableRevSnd(const UTG_D_CNCTN&) const
{
    return Setup(5);
}

int16_t DRV_SND_KIT::CalcVceVariableChoSnd(const UTG_D_CNCTN&) const
{
    return Setup(6);
}

int16_t DRV_SND_KIT::CalcVceVariableVarSnd(const UTG_D_CNCTN&) const
{
    return Setup(7);
}

} // namespace UTG
