#include "DrvCeq.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/PartEq.h"
#include "DrvChBase.h"

namespace UTG {

void DRV_CEQ::Init(DRV_CH_BASE_C* ch, uint32_t fsCode, uint8_t ceqCount)
{
    Bind(ch, ch ? ch->Ifm() : nullptr);
    fs_ = fsCode;
    stages_ = ceqCount;
}

const uint32_t* DRV_CEQ::Set(int s) const
{
    const EQ_RETENTION_C* eq = ch_ ? ch_->GetPartEq() : nullptr;
    if (!eq)
        return nullptr;
    return s == 0 ? eq->BassTreble() : s == 1 ? eq->MidBass() : eq->MidTreble();
}

void DRV_CEQ::Register(int stage)
{
    VTG_TAG_CHNL* vtg = Vtg();
    const uint32_t* set = Set(stage);
    if (vtg && set && stage < stages_)
        vtg_RegisterCeqCoef(vtg->vr.ceq[stage].coef, set);
}

void DRV_CEQ::Write(int stage)
{
    VTG_TAG_CHNL* vtg = Vtg();
    const uint32_t* set = Set(stage);
    if (vtg && set && stage < stages_)
        vtg_SetCeqCoef(vtg, stage, set);
}

void DRV_CEQ::RegisterPartEqBassTreblePrmToVtg()
{
    Register(0);
}

void DRV_CEQ::RegisterPartEqMidBassPrmToVtg()
{
    Register(1);
}

void DRV_CEQ::RegisterPartEqMidTreblePrmToVtg()
{
    Register(2);
}

void DRV_CEQ::SetPartEqBassTreblePrmToVtg()
{
    Write(0);
}

void DRV_CEQ::SetPartEqMidBassPrmToVtg()
{
    Write(1);
}

void DRV_CEQ::SetPartEqMidTreblePrmToVtg()
{
    Write(2);
}

void DRV_CEQ::RegisterQxStandardPartEQ()
{
    RegisterPartEqBassTreblePrmToVtg();
}

void DRV_CEQ::ChangeQxStandardPartEQ()
{
    SetPartEqBassTreblePrmToVtg();
}

void DRV_CEQ::SetKeyOnMono()
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.ceqShift = 3;
    RegisterQxStandardPartEQ();
    RegisterPartEqMidBassPrmToVtg();
    RegisterPartEqMidTreblePrmToVtg();
}

void DRV_CEQ::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner ? partner->VtgChnl() : nullptr;
    if (!vtg || !lv)
        return;
    vtg->vr.ceqShift = lv->vr.ceqShift;
    for (int i = 0; i < 3; ++i)
        vtg->vr.ceq[i] = lv->vr.ceq[i];
}

void DRV_CEQ::ChgRealTimePtEq()
{
    ChangeQxStandardPartEQ();
    SetPartEqMidBassPrmToVtg();
    SetPartEqMidTreblePrmToVtg();
}

} // namespace UTG
