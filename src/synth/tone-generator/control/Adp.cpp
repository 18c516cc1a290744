#include "Adp.h"

#include "AdpHandlers.h"
#include "CtrlrTables.h"
#include "Qxd.h"
#include "UtgConcrete.h"
#include "synth/tone-generator/drivers/AsgnTables.h"

namespace UTG {

namespace {
// Also in the block, read elsewhere: pan 29, dry 32, chorus 33, reverb 34,
// variation 35, mute 61.
constexpr int kPosVolume = 26;
constexpr int kPosPcGate = 58, kPosAc1 = 97, kPosAc2 = 104, kPosExpPosition = 107;
constexpr int kPosExpression = 109, kPosAc1Value = 110, kPosAc2Value = 111, kPosOffset = 112, kPosAtt = 113;
constexpr int kPosInputExp = 116, kPosVolumeExp = 117;
} // namespace

void ADP_C::Init(UTG_CONCRETE* tg, uint8_t part)
{
    if (part < kFirstNumber)
        return;
    bytes_[12] = 128;
    bytes_[13] = part;
    bytes_[14] = 0;
    tg_ = tg;
    bytes_[kPosExpression] = 127;
    bytes_[kPosOffset] = 255;
    bytes_[kPosInputExp] = 127;
    bytes_[kPosVolumeExp] = 127;
    for (int i = 0; i < kEntries; ++i)
        InitOne(&Table()[i], 0);
}

uint8_t ADP_C::GetInputExpression() const
{
    const int a = tCnvSquareDB()[tCnv127To255(bytes_[kPosInputExp] > 127 ? 127 : bytes_[kPosInputExp])];
    return static_cast<uint8_t>(a > 255 ? 255 : a);
}

int ADP_C::Map(uint8_t kind, uint8_t index, bool receiving)
{
    switch (kind) {
    case kAdProgram:
        return receiving && bytes_[kPosPcGate] == 0 ? kNone : 11;
    case kAdControl:
        return EntryOfController(index);
    case kAdAddress:
        return EntryOfAddress(index);
    case kAdSpecial:
        return EntryOfSpecial(index);
    case kAdIndex:
        return index < kEntries ? index : kNone;
    default:
        return -1;
    }
}

int ADP_C::RcvMessage(uint8_t kind, uint8_t index, uint8_t value)
{
    if (kind == kAdControl) {
        if (index == bytes_[kPosAc1])
            bytes_[kPosAc1Value] = value;
        if (index == bytes_[kPosAc2])
            bytes_[kPosAc2Value] = value;
    }
    const int entry = Map(kind, index, true);
    if (entry < 0 || entry == kNone)
        return -1;
    return OperateAdPartPrmWithXPARA(entry, value);
}

uint8_t ADP_C::GetMessage(uint8_t kind, uint8_t index) const
{
    const int entry = const_cast<ADP_C*>(this)->Map(kind, index, false);
    if (entry < 0)
        return 255;
    return entry == kNone ? 0 : Get(&Table()[entry]);
}

int ADP_C::OperateAdPartPrmWithXPARA(int entry, uint8_t value)
{
    if (entry < 0 || entry >= kEntries)
        return -1;
    return Receive(&Table()[entry], value);
}

int ADP_C::InitPartPrm(int entry, uint8_t mode)
{
    return entry >= 0 && entry < kEntries ? InitOne(&Table()[entry], mode) : -1;
}

uint8_t ADP_C::GetPartPrm(int entry) const
{
    return entry >= 0 && entry < kEntries ? Get(&Table()[entry]) : 0;
}

int ADP_C::SetPartPrm(int entry, uint8_t value)
{
    return entry >= 0 && entry < kEntries ? Set(&Table()[entry], value) : -1;
}

void ADP_C::Routing(AD_CHANGE change)
{
    if (tg_)
        tg_->Tgr()->ChgAdPart(this, change);
}

void ADP_C::CalcAttenuation()
{
    const uint8_t vol = bytes_[kPosVolume] > 127 ? 127 : bytes_[kPosVolume];
    const uint8_t exp = bytes_[kPosVolumeExp] > 127 ? 127 : bytes_[kPosVolumeExp];
    uint32_t v = (uint32_t(tCnv127To256(vol)) * tCnv127To256(exp)) >> 8;
    v = v > 255 ? 255 : v;
    const int a = (255 - bytes_[kPosOffset]) + tCnvSquareDB()[v];
    bytes_[kPosAtt] = static_cast<uint8_t>(a > 255 ? 255 : a);
    Routing(kAdChgVol);
}

void ADP_C::React(uint8_t reaction)
{
    switch (reaction) {
    case AdpHandlers::kVol:
        CalcAttenuation();
        break;
    case AdpHandlers::kPan:
        Routing(kAdChgPan);
        break;
    case AdpHandlers::kDry:
        Routing(kAdChgDry);
        break;
    case AdpHandlers::kRev:
        Routing(kAdChgRev);
        break;
    case AdpHandlers::kCho:
        Routing(kAdChgCho);
        break;
    case AdpHandlers::kVar:
        Routing(kAdChgVar);
        break;
    case AdpHandlers::kMute:
        Routing(kAdChgMute);
        break;
    case AdpHandlers::kIndiv:
        Routing(kAdChgIndiv);
        break;
    case AdpHandlers::kRxCh:
        if (tg_)
            tg_->Grp()->SetFlag(QXD_C::kAdRxChFlag);
        break;
    case AdpHandlers::kExp:
    case AdpHandlers::kExpPosition:
        if (bytes_[kPosExpPosition]) {
            bytes_[kPosInputExp] = 127;
            bytes_[kPosVolumeExp] = bytes_[kPosExpression];
            CalcAttenuation();
            if (reaction == AdpHandlers::kExpPosition)
                Routing(kAdChgInputExpression);
        } else {
            bytes_[kPosInputExp] = bytes_[kPosExpression];
            bytes_[kPosVolumeExp] = 127;
            Routing(kAdChgInputExpression);
            if (reaction == AdpHandlers::kExpPosition)
                CalcAttenuation();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- handlers

int AdpHandlers::InitPublish(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode)
{
    RETAIN_C::InitBasic(owner, data, prm, mode); // other modes store nothing
    static_cast<ADP_C*>(owner)->React(prm->reaction);
    return 0;
}

int AdpHandlers::After(RETAIN_C* owner, uint8_t*, const TAG_ACCESS_PRM* prm)
{
    static_cast<ADP_C*>(owner)->React(prm->reaction);
    return 0;
}

int AdpHandlers::RcvCcVarSend(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value)
{
    auto* a = static_cast<ADP_C*>(owner);
    if (!a->tg_ || !a->tg_->Tgr()->GetVarSysIns()) {
        a->Routing(kAdChgVar);
        return -1;
    }
    return RETAIN_C::RcvWithChk(owner, data, prm, value);
}

uint8_t AdpHandlers::GetInputExpression(const RETAIN_C* owner, const uint8_t*, const TAG_ACCESS_PRM*)
{
    return static_cast<const ADP_C*>(owner)->GetInputExpression();
}

} // namespace UTG
