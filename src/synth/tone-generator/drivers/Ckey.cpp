#include "Ckey.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/DrvM.h"
#include "Asgn.h"
#include "synth/tone-generator/control/KeyOnInfo.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/Vkey.h"
#include "DrvChTypes.h"

#include <new>

namespace UTG {

const int16_t CKEY_C::tDampRateLevel[16] = {112, 112, 112, 112, 112, 126, 112, 112, 112, 0, 0, 0, 0, 0, 0, 0};

void CKEY_C::Init(UTG_C* tg, ASGN_M* asgn, DRV_M* drv, ksyn::unit2::CCoreIF* core, uint16_t channel)
{
    tg_ = tg;
    asgn_ = asgn;
    drvM_ = drv;
    channel_ = channel;
    keyOns_ = 0;
    drv_ = nullptr;
    part_ = nullptr;
    follow_ = nullptr;
    if (asgn_)
        asgn_->LinkChKeyToAssigner(channel, this);
    image_ = core ? vtg_GetChnlPtr(channel, core) : nullptr;
    if (image_) {
        ceqCount_ = vtg_GetCeqCount(image_);
        dcfCount_ = vtg_GetDcfCount(image_);
        lfoCount_ = vtg_GetLfoCount(image_);
        detectTime_ = vtg_GetWaveAegLevelDetectTime(image_);
        const uint32_t fs = vtg_GetFs(image_);
        fs_ = fs <= 4 ? fs : 0; // the rate codes the drivers know
    }
    link_ = CH_PARTLINK_INFO{nullptr, this, 1};
}

uint32_t CKEY_C::DriverKind(uint8_t algorithm)
{
    switch (algorithm) {
    case 0x00:
        return 6;
    case 0x09:
        return 4;
    case 0x20:
    case 0x22:
        return 3;
    case 0x21:
    case 0x23:
        return 5;
    case 0x60:
    case 0x61:
        return 8;
    case 0x64:
        return 7;
    case 0x66:
        return 9;
    case 0x68:
        return 10;
    case 0x69:
        return 11;
    case 0x6A:
        return 12;
    default:
        return 2;
    }
}

namespace {
CKEY_C::DriverBuilder gBuilder = nullptr;
}

void CKEY_C::SetDriverBuilder(DriverBuilder builder)
{
    gBuilder = builder;
}

DRV_CH_C* CKEY_C::MakeDrvCh(uint8_t algorithm)
{
    const uint32_t kind = DriverKind(algorithm);
    DRV_CH_C* drv = gBuilder ? gBuilder(kind, storage_) : MakeDrvChOfKind(kind, storage_);
    drv->SetKind(kind);
    drv->SetVceAlgorithm(algorithm);
    drv_ = drv;
    return drv;
}

DRV_CH_C* CKEY_C::CreateDrvCh(KEY_ON_INFO* info, NKEY_C* nk)
{
    ++keyOns_;
    part_ = nk ? nk->GetPart() : nullptr;
    const uint8_t algorithm = info && info->vceCmn ? info->vceCmn[0] : 0x10;
    DRV_CH_C* drv = MakeDrvCh(algorithm);
    drv->Init(tg_, this);
    LeavePart();
    VKEY_C* vk = nk ? nk->GetParentVkey() : nullptr;
    follow_ = vk ? vk->Part() : nullptr;
    if (follow_)
        follow_->Afct().SetCh(&link_, vk->IsFrontVoice() ? 1 : 0);
    return drv;
}

uint32_t CKEY_C::GetChStatus() const
{
    if (!image_)
        return 3;
    const uint32_t s = vtg_GetStatus(image_);
    return s > 3 ? 3 : s;
}

void CKEY_C::Damp(uint8_t rlsMode, uint8_t dampMode)
{
    const uint8_t mode = rlsMode & 15;
    if (mode == kRlsSteal)
        dampMode = kDampNone;
    switch (dampMode) {
    case kDampAndSend:
        if (GetChStatus() != 3 && drvM_)
            drvM_->AddDampCh(image_, tDampRateLevel[mode], 255);
        if (drvM_)
            drvM_->DampTrigger();
        break;
    case kDampQueue:
        if (GetChStatus() != 3 && drvM_)
            drvM_->AddDampCh(image_, tDampRateLevel[mode], 255);
        break;
    case kDampNone:
        break;
    default:
        return;
    }
    if (drv_)
        drv_->Release();
    if (asgn_)
        asgn_->FinishUsingChKey(this);
    LeavePart();
    drv_ = nullptr;
}

void CKEY_C::LeavePart()
{
    if (follow_)
        follow_->Afct().RemoveCh(&link_);
    follow_ = nullptr;
}

void CKEY_C::TgDamp(uint8_t rlsMode)
{
    if (GetChStatus() != 3 && drvM_)
        drvM_->AddDampCh(image_, tDampRateLevel[rlsMode & 15], 255);
}

void CKEY_C::ReleaseDrvCh()
{
    if (asgn_)
        asgn_->FinishUsingChKey(this);
    LeavePart();
    drv_ = nullptr;
}

} // namespace UTG
