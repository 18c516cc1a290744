#include "DrvCeg.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/VdConcrete.h"
#include "DrvAegTables.h"
#include "DrvCegTables.h"
#include "DrvChBase.h"
#include "DrvChRead.h"
#include "TimeTables.h"

#include <cstdlib>

namespace UTG {

namespace {

uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int16_t rdS16(const uint8_t* p)
{
    return static_cast<int16_t>(rd16(p));
}

int16_t clampS(int v, int lo, int hi)
{
    return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v);
}

// Filter block: the envelope part.
enum : unsigned {
    kCegDepth = 0,
    kCegHold = 2,
    kCegRate1 = 4,
    kCegRate2 = 5,
    kCegRate3 = 6,
    kCegRlsUp = 7,
    kCegRlsDown = 8,
    kCegInitLevel = 10,
    kCegLevel1 = 12,
    kCegLevel2 = 14,
    kCegLevel3 = 16,
    kCegRlsLevelUp = 18,
    kCegRlsLevelDown = 20,
    kCegRateScalingTbl = 22,
    kCegVelLevelTbl = 24,
    kCegVelHoldTbl = 26,
    kCegVelRate1Tbl = 28,
    kCegVelOtherTbl = 30,
    kCegSens32 = 32,
    kCegSens33 = 33,
    kCegSens34 = 34,
};

// The universal filter block: the envelope part.
enum : unsigned {
    kUnvHoldTime = 11,
    kUnvAtkTime = 12,
    kUnvDcy1Time = 13,
    kUnvDcy2Time = 14,
    kUnvRlsTime = 15,
    kUnvHoldLevel = 16,
    kUnvAtkLevel = 18,
    kUnvDcy1Level = 20,
    kUnvDcy2Level = 22,
    kUnvRlsLevel = 24,
    kUnvDepth = 26,
};

void copyBlock(VTG_TAG_CHNL* to, const VTG_TAG_CHNL* from)
{
    VTG_TAG_VR& d = to->vr;
    const VTG_TAG_VR& s = from->vr;
    d.cegOn = s.cegOn;
    d.cegExpRate = s.cegExpRate;
    d.cegHold = s.cegHold;
    for (int i = 0; i < 3; ++i) {
        d.cegRate[i] = s.cegRate[i];
        d.cegLevel[i] = s.cegLevel[i];
    }
    d.cegRlsRate = s.cegRlsRate;
    d.cegInitLevel = s.cegInitLevel;
    d.cegRlsLevel = s.cegRlsLevel;
}

} // namespace

// ---- Reflectors.

int16_t CEG_CONTROLLER_REFLECTOR_QX::Rule(const int16_t* table, int16_t control, int16_t rate)
{
    const int16_t limit = table[clampS(control, 0, 127)];
    if (control < 64)
        return rate > limit ? rate : limit;
    return rate < limit ? rate : limit;
}

int16_t CEG_CONTROLLER_REFLECTOR_QX::ReflectHoldTime(int16_t, int16_t time) const
{
    return time;
}

int16_t CEG_CONTROLLER_REFLECTOR_QX::Reflect1stRate(int16_t control, int16_t rate, uint32_t falling) const
{
    if (control == 64 || (control < 64 && falling))
        return rate;
    return Rule(tCnvPartRate, control, rate);
}

int16_t CEG_CONTROLLER_REFLECTOR_QX::Reflect2ndRate(int16_t, int16_t rate) const
{
    return rate;
}

int16_t CEG_CONTROLLER_REFLECTOR_QX::Reflect3rdRate(int16_t control, int16_t rate) const
{
    return control == 64 ? rate : Rule(tCnvPartRate, control, rate);
}

int16_t CEG_CONTROLLER_REFLECTOR_QX::ReflectReleaseRate(int16_t control, int16_t rate, uint8_t sustain) const
{
    if (control == 64 || sustain >= 64)
        return rate;
    return Rule(tCnvPartRate, control, rate);
}

int16_t CEG_CONTROLLER_REFLECTOR_LINEAR::ReflectHoldTime(int16_t, int16_t time) const
{
    return time;
}

int16_t CEG_CONTROLLER_REFLECTOR_LINEAR::Reflect1stRate(int16_t control, int16_t rate, uint32_t falling) const
{
    if (control <= 63 && falling)
        return rate;
    return static_cast<int16_t>(rate + tCnvPartEgTimeToRateOfst[clampS(control, 0, 127)]);
}

int16_t CEG_CONTROLLER_REFLECTOR_LINEAR::Reflect2ndRate(int16_t, int16_t rate) const
{
    return rate;
}

int16_t CEG_CONTROLLER_REFLECTOR_LINEAR::Reflect3rdRate(int16_t control, int16_t rate) const
{
    return static_cast<int16_t>(rate + tCnvPartEgTimeToRateOfst[clampS(control, 0, 127)]);
}

int16_t CEG_CONTROLLER_REFLECTOR_LINEAR::ReflectReleaseRate(int16_t control, int16_t rate, uint8_t sustain) const
{
    if (sustain >= 64)
        return rate;
    return static_cast<int16_t>(rate + tCnvPartEgTimeToRateOfst[clampS(control, 0, 127)]);
}

// ---- DRV_CEG.

DRV_CEG* DRV_CEG::Of(DRV_CH_BASE_C* ch)
{
    if (!ch || !ch->AlgCmp())
        return nullptr;
    DRV_CEG_IF* ceg = ch->CegC();
    return ceg && ceg->Kind() >= 42 && ceg->Kind() <= 44 ? static_cast<DRV_CEG*>(ceg) : nullptr;
}

int16_t DRV_CEG::R(int8_t value, uint8_t sensitivity)
{
    if (value == 0)
        return 0;
    return static_cast<int16_t>(((sensitivity & 15) + 1) * (value == 127 ? 128 : value) / 16);
}

int16_t DRV_CEG::H(int8_t value, uint8_t sensitivity)
{
    if (value == 0)
        return 0;
    return static_cast<int16_t>(((sensitivity & 15) + 1) * (value == 127 ? 16000 : 125 * value) / 256);
}

void DRV_CEG::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    Bind(ch, tg);
}

const uint8_t* DRV_CEG::Flt() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetFltBlk);
}

uint8_t DRV_CEG::Part(int index) const
{
    return ChPart(ch_, index, 64);
}

int8_t DRV_CEG::Table(uint16_t table, unsigned index) const
{
    return ChTable(ch_, table, index);
}

unsigned DRV_CEG::VelocityIndex() const
{
    return ChVelocityIndex(ch_);
}

void DRV_CEG::CalcOffsets()
{
    const uint8_t* flt = Flt();
    const uint8_t algorithm = ch_ ? ch_->GetVceAlgorithm() : 0;
    // Drum kits take no rate scaling by key.
    rateScaling_ = (algorithm >= 0x20 && algorithm <= 0x2F)
                       ? int16_t(0)
                       : R(Table(rd16(flt + kCegRateScalingTbl), ch_ ? ch_->GetStNoteNum() : 0),
                           flt[kCegSens32] & 15);
    velToOtherRates_ = R(Table(rd16(flt + kCegVelOtherTbl), VelocityIndex()), flt[kCegSens34] & 15);
    const uint16_t table = rd16(flt + kCegVelLevelTbl);
    if (table == 0xFFFF) {
        velToLevel_ = 128;
    } else {
        const int8_t v = Table(table, VelocityIndex());
        const int w = v == 127 ? 128 : v < 0 ? v + 129 : v;
        velToLevel_ = static_cast<int16_t>(v == 0 ? 0 : ((flt[kCegSens33] >> 4) + 1) * w / 16);
    }
}

int16_t DRV_CEG::ScaleLevel(int16_t level) const
{
    const int8_t depth = static_cast<int8_t>(Flt()[kCegDepth]);
    if (depth == 0 || level == 0 || velToLevel_ == 0)
        return 0;
    if (depth == 64)
        return static_cast<int16_t>(int32_t(velToLevel_) * level / 128);
    return static_cast<int16_t>(int32_t(velToLevel_) * level * depth / 8192);
}

namespace {
// The rules the drivers apply (built before any note plays).
const CEG_CONTROLLER_REFLECTOR_QX kCegQx;
} // namespace

int16_t DRV_CEG::ReflectController(int16_t control, int16_t value, REFLECT_CONTROLLER_AUX_PARAMETER aux) const
{
    return ReflectControllerWithReflector(control, value, aux, kCegQx);
}

int16_t DRV_CEG::ReflectControllerWithReflector(int16_t control, int16_t value, REFLECT_CONTROLLER_AUX_PARAMETER aux,
                                                const CEG_CONTROLLER_REFLECTOR& reflector)
{
    switch (aux.kind) {
    case 0: return reflector.ReflectHoldTime(control, value);
    case 1: return reflector.Reflect1stRate(control, value, static_cast<uint32_t>(aux.extra));
    case 2: return reflector.Reflect2ndRate(control, value);
    case 3: return reflector.Reflect3rdRate(control, value);
    case 4: return reflector.ReflectReleaseRate(control, value, static_cast<uint8_t>(aux.extra));
    default: return value;
    }
}

int16_t DRV_CEG::ReflectCtrlrHoldTime(int16_t time)
{
    return ReflectController(Part(kPartAttack), time, {0, 0});
}

int16_t DRV_CEG::ReflectCtrlr1stRate(int16_t rate)
{
    return ReflectController(Part(kPartAttack), rate, {1, fallingAttack_});
}

int16_t DRV_CEG::ReflectCtrlr2ndRate(int16_t rate)
{
    return ReflectController(64, rate, {2, 0});
}

int16_t DRV_CEG::ReflectCtrlr3rdRate(int16_t rate)
{
    return ReflectController(Part(kPartDecay), rate, {3, 0});
}

int16_t DRV_CEG::ReflectCtrlrRlsRate(int16_t rate)
{
    return ReflectController(Part(kPartRelease), rate, {4, Part(kPartSustain)});
}

void DRV_CEG::SetKeyOn()
{
    const uint8_t* flt = Flt();
    VTG_TAG_CHNL* vtg = Vtg();
    keyOff_ = 0;
    lockFlags_ = 0;
    const int16_t levels[4] = {rdS16(flt + kCegInitLevel), rdS16(flt + kCegLevel1), rdS16(flt + kCegLevel2),
                               rdS16(flt + kCegLevel3)};
    enable_ = (levels[0] || levels[1] || levels[2] || levels[3]) ? 1 : 0;
    if (vtg) {
        vtg->vr.cegOn = enable_;
        vtg->vr.cegExpRate = 0;
    }
    if (!enable_)
        return;
    CalcOffsets();
    int16_t reg[4];
    for (int i = 0; i < 4; ++i)
        reg[i] = ScaleLevel(levels[i]);
    fallingAttack_ = reg[1] < reg[0] ? 1 : 0;

    const int hold = (rd16(flt + kCegHold) & 0x7FF) < 1000 ? (rd16(flt + kCegHold) & 0x7FF) : 1000;
    keyOnHold_ = clampS(hold - H(Table(rd16(flt + kCegVelHoldTbl), VelocityIndex()), flt[kCegSens33] & 15), 0, 1000);
    hold_ = clampS(ReflectCtrlrHoldTime(keyOnHold_), 0, 2000);

    rate1Sum_ = static_cast<int16_t>(flt[kCegRate1] + rateScaling_ +
                                     R(Table(rd16(flt + kCegVelRate1Tbl), VelocityIndex()), flt[kCegSens34] >> 4));
    rate1_ = clampS(rate1Sum_, 0, 127);
    rate2Sum_ = static_cast<int16_t>(flt[kCegRate2] + rateScaling_ + velToOtherRates_);
    rate2_ = clampS(rate2Sum_, 0, 127);
    rate3Sum_ = static_cast<int16_t>(flt[kCegRate3] + rateScaling_ + velToOtherRates_);
    rate3_ = clampS(rate3Sum_, 0, 127);
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.cegHold = hold_;
    r.cegRate[0] = clampS(ReflectCtrlr1stRate(rate1_), 0, 127);
    r.cegRate[1] = clampS(ReflectCtrlr2ndRate(rate2_), 0, 127);
    r.cegRate[2] = clampS(ReflectCtrlr3rdRate(rate3_), 0, 127);
    r.cegInitLevel = reg[0];
    for (int i = 0; i < 3; ++i)
        r.cegLevel[i] = reg[i + 1];
}

void DRV_CEG::SetKeyOff()
{
    const uint8_t* flt = Flt();
    keyOff_ = 1;
    if (!enable_)
        CalcOffsets();
    const bool down = Part(kPartSustain) >= 64;
    const int16_t level = ScaleLevel(rdS16(flt + (down ? kCegRlsLevelDown : kCegRlsLevelUp)));
    rlsSum_ = static_cast<int16_t>((flt[down ? kCegRlsDown : kCegRlsUp] & 0x7F) + rateScaling_ + velToOtherRates_);
    rls_ = clampS(rlsSum_, 0, 127);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.cegRlsLevel = level;
        vtg->vr.cegRlsRate = clampS(ReflectCtrlrRlsRate(rls_), 0, 127);
    }
}

void DRV_CEG::ChgRealTimeAtk()
{
    if (!enable_ || (lockFlags_ & 0x80))
        return;
    const int16_t rate = clampS(ReflectCtrlr1stRate(clampS(rate1Sum_, 0, 127)), 0, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetCeg1stRate(vtg, rate);
}

void DRV_CEG::ChgRealTimeDcy()
{
    if (!enable_ || (lockFlags_ & 0x20))
        return;
    const int16_t rate = clampS(ReflectCtrlr3rdRate(clampS(rate3Sum_, 0, 127)), 0, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetCeg3rdRate(vtg, rate);
}

void DRV_CEG::ChgRealTimeRls()
{
    if (keyOff_ != 1)
        return;
    const int16_t rate = clampS(ReflectCtrlrRlsRate(clampS(rlsSum_, 0, 127)), 0, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetCegReleaseRate(vtg, rate);
}

uint32_t DRV_CEG::CalcSegment() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0)
        return 0;
    const uint32_t seg = vtg_GetCegSegment(vtg);
    return tCnvDrvCegSegment[seg > 6 ? 6 : seg];
}

void DRV_CEG::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_CEG* left = Of(partner);
    if (!left) {
        SetKeyOn();
        return;
    }
    keyOff_ = left->keyOff_;
    enable_ = left->enable_;
    rateScaling_ = left->rateScaling_;
    velToOtherRates_ = left->velToOtherRates_;
    velToLevel_ = left->velToLevel_;
    fallingAttack_ = left->fallingAttack_;
    keyOnHold_ = left->keyOnHold_;
    hold_ = left->hold_;
    rate1Sum_ = left->rate1Sum_;
    rate1_ = left->rate1_;
    rate2Sum_ = left->rate2Sum_;
    rate2_ = left->rate2_;
    rate3Sum_ = left->rate3Sum_;
    rate3_ = left->rate3_;
    rlsSum_ = left->rlsSum_;
    rls_ = left->rls_;
    lockFlags_ = left->lockFlags_;
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from)
        copyBlock(vtg, from);
}

void DRV_CEG::SetKeyOnPrtm(DRV_CH_BASE_C* source)
{
    DRV_CEG* s = Of(source);
    VTG_TAG_CHNL* src = source ? source->VtgChnl() : nullptr;
    const uint32_t seg = s ? s->CalcSegment() : 6;
    if (seg == 6 || !src) {
        SetKeyOn();
        return;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    keyOff_ = 0;
    enable_ = 1;
    if (vtg) {
        vtg->vr.cegOn = 1;
        vtg->vr.cegExpRate = 0;
    }
    if (seg == 0) {
        // The source has not started: the same envelope from its start.
        SetKeyOnRt(source);
        keyOff_ = 0;
        enable_ = 1;
        lockFlags_ = 0;
        if (vtg) {
            vtg->vr.cegOn = 1;
            vtg->vr.cegExpRate = 0;
        }
        return;
    }
    if (seg == 7)
        return;
    rateScaling_ = s->rateScaling_;
    velToOtherRates_ = s->velToOtherRates_;
    velToLevel_ = s->velToLevel_;
    rate1Sum_ = s->rate1Sum_;
    rate1_ = s->rate1_;
    rate2Sum_ = s->rate2Sum_;
    rate2_ = s->rate2_;
    rate3Sum_ = s->rate3Sum_;
    rate3_ = s->rate3_;
    const int16_t current = vtg_GetCegLevel(src);
    int16_t level[4] = {src->vr.cegInitLevel, src->vr.cegLevel[0], src->vr.cegLevel[1], src->vr.cegLevel[2]};
    int16_t rate[3] = {src->vr.cegRate[0], src->vr.cegRate[1], src->vr.cegRate[2]};
    int16_t hold = 0;
    if (seg == 1) {
        lockFlags_ = 0;
        hold = clampS(src->vr.cegHold - vtg_GetCegCurrentHoldTime(src), 0, 2000);
    } else {
        // Segments the source has passed start at its current level at once.
        lockFlags_ = seg == 5 ? 0xA0 : 0x80;
        const int passed = seg - 1; // levels taken from the current level
        for (int i = 0; i < passed && i < 4; ++i)
            level[i] = current;
        for (int i = 0; i + 2 < int(seg) && i < 3; ++i) {
            rate[i] = 127;
            if (i == 0)
                rate1Sum_ = rate1_ = 127;
            if (i == 1)
                rate2Sum_ = rate2_ = 127;
            if (i == 2)
                rate3Sum_ = rate3_ = 127;
        }
    }
    keyOnHold_ = hold_ = hold;
    fallingAttack_ = level[1] < level[0] ? 1 : 0;
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.cegHold = hold;
    r.cegInitLevel = level[0];
    for (int i = 0; i < 3; ++i) {
        r.cegLevel[i] = level[i + 1];
        r.cegRate[i] = rate[i];
    }
}

// ---- GS voices.

int16_t DRV_CEG_GS::ReflectCtrlr1stRate(int16_t rate)
{
    const int16_t c = Part(kPartAttack);
    const uint8_t* flt = Flt();
    if (c == 64 || (c < 64 && rdS16(flt + kCegLevel1) < rdS16(flt + kCegInitLevel)))
        return rate;
    return CEG_CONTROLLER_REFLECTOR_QX::Rule(tGSPartTimeToCegRate, c, rate);
}

int16_t DRV_CEG_GS::ReflectCtrlr3rdRate(int16_t rate)
{
    const int16_t c = Part(kPartDecay);
    return c == 64 ? rate : CEG_CONTROLLER_REFLECTOR_QX::Rule(tGSPartTimeToCegRate, c, rate);
}

int16_t DRV_CEG_GS::ReflectCtrlrRlsRate(int16_t rate)
{
    const int16_t c = Part(kPartRelease);
    return c == 64 ? rate : CEG_CONTROLLER_REFLECTOR_QX::Rule(tGSPartTimeToCegRate, c, rate);
}

// ---- Universal voices.

void DRV_CEG_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    DRV_CEG::Init(ch, tg);
    keyOff_ = 1;
    enable_ = 1;
    rateScaling_ = velToOtherRates_ = 0;
    velToLevel_ = 0;
    fallingAttack_ = 0;
    keyOnHold_ = hold_ = 0;
    rate1Sum_ = rate1_ = rate2Sum_ = rate2_ = rate3Sum_ = rate3_ = rlsSum_ = rls_ = 0;
    lockFlags_ = 0;
    depth_ = 0;
    timeOfs_[0] = timeOfs_[1] = 0;
    levelScale_ = 256;
    for (int16_t& l : lvl_)
        l = 0;
    holdCount_ = 0;
    for (int16_t& r : rate_)
        r = 0;
}

int16_t DRV_CEG_UNV::CalcFegRateOfTime(int16_t time, int32_t distance)
{
    if (time < 1 && distance == 0)
        return 127;
    const int32_t l = (distance == 0 && time >= 1) ? 19200 : distance;
    const int16_t t = time < 1 ? 0 : time > 127 ? 127 : time;
    const int64_t cycles = vtg_GetCycleCountOfCegRate(nullptr, static_cast<int16_t>(127 - t));
    const int32_t steps = l / 75 > 1 ? l / 75 : 1;
    const int64_t count = cycles * 256 / steps;
    return vtg_GetCegRateOfCycleCount(nullptr, count > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(count));
}

int16_t DRV_CEG_UNV::Level(int16_t blockLevel) const
{
    return static_cast<int16_t>(clampS(blockLevel / 4, -2400, 2400) * depth_ / 16);
}

int16_t DRV_CEG_UNV::AttackTime() const
{
    const int t = Flt()[kUnvAtkTime] + Part(kPartAttack) - 64;
    return clampS(t, 0, 127);
}

int16_t DRV_CEG_UNV::ReleaseTime() const
{
    const int t = Flt()[kUnvRlsTime] + Part(kPartRelease) - 64;
    return clampS(t, 0, 127);
}

void DRV_CEG_UNV::WriteBlock()
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.cegOn = 1;
    r.cegExpRate = 0;
    r.cegHold = static_cast<int16_t>(holdCount_);
    r.cegInitLevel = lvl_[0];
    for (int i = 0; i < 3; ++i) {
        r.cegLevel[i] = lvl_[i + 1];
        r.cegRate[i] = rate_[i];
    }
}

void DRV_CEG_UNV::SetKeyOn()
{
    const uint8_t* flt = Flt();
    keyOff_ = 0;
    enable_ = 1;
    depth_ = CnvPm100ToPm64(static_cast<int8_t>(flt[kUnvDepth]));
    lvl_[0] = Level(rdS16(flt + kUnvHoldLevel));
    lvl_[1] = Level(rdS16(flt + kUnvAtkLevel));
    lvl_[2] = Level(rdS16(flt + kUnvDcy1Level));
    lvl_[3] = Level(rdS16(flt + kUnvDcy2Level));
    holdCount_ = tEG_HOLD_CNT_TBL()[flt[kUnvHoldTime] > 127 ? 127 : flt[kUnvHoldTime]];
    const int16_t attack = AttackTime();
    // No attack time and no hold: the envelope starts at the attack level.
    if (attack < 1 && holdCount_ == 0)
        lvl_[0] = lvl_[1];
    rate_[0] = CalcFegRateOfTime(attack, std::abs(lvl_[1] - lvl_[0]));
    rate_[1] = CalcFegRateOfTime(flt[kUnvDcy1Time], std::abs(lvl_[2] - lvl_[1]));
    const int16_t decay2 = clampS(flt[kUnvDcy2Time] + Part(kPartDecay) - 64, 0, 127);
    rate_[2] = CalcFegRateOfTime(decay2, std::abs(lvl_[3] - lvl_[2]));
    WriteBlock();
}

void DRV_CEG_UNV::Release(bool write)
{
    VTG_TAG_CHNL* vtg = Vtg();
    lvl_[4] = Level(rdS16(Flt() + kUnvRlsLevel));
    const int16_t current = vtg ? vtg_GetCegLevel(vtg) : 0;
    rate_[3] = CalcFegRateOfTime(ReleaseTime(), std::abs(lvl_[4] - current));
    if (!vtg)
        return;
    if (write) {
        vtg_SetCegReleaseRate(vtg, rate_[3]);
    } else {
        vtg->vr.cegRlsLevel = lvl_[4];
        vtg->vr.cegRlsRate = rate_[3];
    }
}

void DRV_CEG_UNV::SetKeyOff()
{
    keyOff_ = 1;
    Release(false);
}

void DRV_CEG_UNV::ChgRealTimeAtk()
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0 || vtg_GetCegSegment(vtg) != 1)
        return;
    rate_[0] = CalcFegRateOfTime(AttackTime(), std::abs(lvl_[1] - lvl_[0]));
    vtg_SetCeg1stRate(vtg, rate_[0]);
}

void DRV_CEG_UNV::ChgRealTimeRls()
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0 || vtg_GetCegSegment(vtg) != 5)
        return;
    Release(true);
}

void DRV_CEG_UNV::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_CEG* base = Of(partner);
    if (!base || base->Kind() != 44) {
        SetKeyOn();
        return;
    }
    const DRV_CEG_UNV* left = static_cast<const DRV_CEG_UNV*>(base);
    keyOff_ = 0;
    enable_ = 1;
    depth_ = left->depth_;
    timeOfs_[0] = left->timeOfs_[0];
    timeOfs_[1] = left->timeOfs_[1];
    levelScale_ = left->levelScale_;
    for (int i = 0; i < 5; ++i)
        lvl_[i] = left->lvl_[i];
    holdCount_ = left->holdCount_;
    for (int i = 0; i < 4; ++i)
        rate_[i] = left->rate_[i];
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from)
        copyBlock(vtg, from);
}

void DRV_CEG_UNV::SetKeyOnPrtm(DRV_CH_BASE_C* source)
{
    DRV_CEG* base = Of(source);
    VTG_TAG_CHNL* src = source ? source->VtgChnl() : nullptr;
    if (!base || base->Kind() != 44 || !src) {
        SetKeyOn();
        return;
    }
    const DRV_CEG_UNV* s = static_cast<const DRV_CEG_UNV*>(base);
    keyOff_ = 0;
    enable_ = 1;
    depth_ = s->depth_;
    timeOfs_[0] = s->timeOfs_[0];
    timeOfs_[1] = s->timeOfs_[1];
    levelScale_ = s->levelScale_;
    for (int i = 0; i < 5; ++i)
        lvl_[i] = s->lvl_[i];
    holdCount_ = s->holdCount_;
    for (int i = 0; i < 4; ++i)
        rate_[i] = s->rate_[i];
    const int16_t current = vtg_GetCegLevel(src);
    const uint32_t engineSeg = vtg_GetCegSegment(src);
    const uint32_t seg = tCnvDrvCegSegment[engineSeg > 6 ? 6 : engineSeg];
    if (seg == 1) {
        const int left = int(holdCount_) - vtg_GetCegCurrentHoldTime(src);
        holdCount_ = static_cast<uint16_t>(left > 0 ? left : 0);
    } else {
        holdCount_ = 0;
        // The segments the source has passed start at its current level.
        const int passed = seg == 2 ? 1 : seg == 3 ? 2 : 3;
        const int fast = seg == 2 ? 0 : seg == 3 ? 1 : seg == 4 ? 2 : 3;
        for (int i = 0; i < passed; ++i)
            lvl_[i] = current;
        for (int i = 0; i < fast; ++i)
            rate_[i] = 127;
    }
    WriteBlock();
}

} // namespace UTG
