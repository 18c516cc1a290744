#include "Qxd.h"

#include "Drums.h"
#include "Part.h"
#include "Sysd.h"
#include "UtgConcrete.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

void QXD_C::Init(UTG_CONCRETE* tg, VD_M* vd, PART_C* parts, SYSD_C* sys, DRUMS_C* kits, DRUMS_C* rom,
                 uint8_t groupNumber, uint8_t mode, uint32_t setting, uint8_t firstPart, uint8_t firstKit)
{
    group_ = groupNumber;
    mode_ = mode & 15;
    maxParts_ = static_cast<uint8_t>(setting & 0xFF) > 64 ? 64 : static_cast<uint8_t>(setting & 0xFF);
    maxKits_ = static_cast<uint8_t>(setting >> 8 & 0xFF);
    volume_ = static_cast<uint16_t>(setting >> 16);
    tg_ = tg;
    firstPart_ = firstPart;
    firstKit_ = firstKit;
    partArray_ = parts;
    vd_ = vd;
    flags_ = (mode & RETAIN_C::kPowerOn) ? 0 : (flags_ & kAdRxChFlag);
    sys_ = sys;
    kitArray_ = kits;
    rom_ = rom;
    for (int j = 0; j < 64; ++j)
        parts_[j] = parts && j < maxParts_ ? &parts[firstPart + j] : nullptr;
    for (int k = 0; k < 64; ++k)
        drums_[k] = kits && k < maxKits_ ? &kits[firstKit + k] : rom;
    for (int k = 0; k < maxKits_ && kits; ++k)
        kits[firstKit + k].Init(this, static_cast<uint8_t>(k), mode);
    if (rom_)
        rom_->Init(this, 255, mode);
    if (sys_)
        sys_->Init(this, groupNumber, mode);
    for (int j = 0; j < maxParts_; ++j)
        if (parts_[j])
            parts_[j]->Init(this, tg_, vd_, static_cast<uint8_t>(firstPart + j), static_cast<uint8_t>(j), mode);
}

void QXD_C::RcvGrpReset(uint8_t mode)
{
    const uint32_t setting = uint32_t(maxParts_) | uint32_t(maxKits_) << 8 | uint32_t(volume_) << 16;
    Init(tg_, vd_, partArray_, sys_, kitArray_, rom_, group_, mode, setting, firstPart_, firstKit_);
    if (tg_)
        tg_->Tgr()->Reset();
}

unsigned QXD_C::ElementReserveExcept(const PART_C* part) const
{
    unsigned sum = 0;
    for (int j = 0; j < maxParts_; ++j)
        if (parts_[j] && parts_[j] != part)
            sum += parts_[j]->GetPartPrm(PartPrmIndex::kElementReserve);
    return sum;
}

void QXD_C::SystemPitchChanged()
{
    for (int j = 0; j < maxParts_; ++j)
        if (parts_[j])
            parts_[j]->Ctrlr().RcvPartPitch();
}

void QXD_C::SystemVolumeChanged()
{
    for (int j = 0; j < maxParts_; ++j)
        if (parts_[j])
            parts_[j]->Ctrlr().RcvPartVol();
}

} // namespace UTG
