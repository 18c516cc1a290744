// The per-voice-type amplitude envelope drivers: drum kits, GS voices and
// universal voices.

#include "synth/engine/channel-engine/vtg_shims.h"
#include "DrvAeg.h"
#include "DrvAegTables.h"
#include "DrvChBase.h"

#include <cstdlib>

namespace UTG {

namespace {

int16_t clampS(int v, int lo, int hi)
{
    return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v);
}

// A drum setup value as an offset from 64; a value the setup does not have
// (255) changes nothing.
int16_t drumOffset(const DRV_CH_BASE_C* ch, uint8_t n)
{
    const uint8_t v = ch ? ch->GetDrumMessage(n) : 64;
    return v > 127 ? 0 : tCnv0_127ToPm64(v);
}

// Offsets in the universal amplitude block.
enum : unsigned {
    kUnvSegSel = 2,
    kUnvAtkTime = 6,
    kUnvDcy1Time = 7,
    kUnvDcy2Time = 8,
    kUnvRlsTime = 9,
    kUnvHalfDamperTime = 10,
    kUnvInitLevel = 11,
    kUnvAtkLevel = 12,
    kUnvDcy1Level = 13,
    kUnvDcy2Level = 14,
};

constexpr int16_t kUnvLevelLimit = 239;

// The cycle count of a full segment at rate 127 - time, stretched from the
// full span (255) to the span actually covered.
uint32_t stretched(int32_t cycles, int16_t span)
{
    const int64_t c = int64_t(cycles) * 255 / span;
    return c > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(c < 0 ? 0 : c);
}

} // namespace

// ---- Drum kits.

int16_t DRV_AEG_KIT::ReflectVceVariableAtk(int16_t fixed)
{
    return static_cast<int16_t>(DRV_AEG::ReflectVceVariableAtk(fixed) + drumOffset(ch_, 13));
}

int16_t DRV_AEG_KIT::ReflectVceVariableDcy1Rate(int16_t fixed)
{
    return static_cast<int16_t>(DRV_AEG::ReflectVceVariableDcy1Rate(fixed) + drumOffset(ch_, 14));
}

int16_t DRV_AEG_KIT::ReflectVceVariableDcy2Rate(int16_t fixed)
{
    return static_cast<int16_t>(DRV_AEG::ReflectVceVariableDcy2Rate(fixed) + drumOffset(ch_, 15));
}

// ---- GS voices.

int16_t DRV_AEG_GS::ReflectCtrlrAtkRate(int16_t rate)
{
    const int c = Part(kPartAttack) & 0x7F;
    if (c == 64)
        return rate;
    if (c < 64)
        return static_cast<int16_t>(rate + (64 - c));
    const int16_t ceiling = tGSAttackTimeToRate[c - 64];
    return rate < ceiling ? rate : ceiling;
}

int16_t DRV_AEG_GS::ReflectCtrlrDcy1Rate(int16_t rate)
{
    const int c = Part(kPartAttack) & 0x7F;
    if (c < 65)
        return rate;
    const int ceiling = (127 - c) / 2 + 4;
    return static_cast<int16_t>(rate < ceiling ? rate : ceiling);
}

int16_t DRV_AEG_GS::ReflectCtrlrDcy2Rate(int16_t rate)
{
    const int c = Part(kPartDecay) & 0x7F;
    if (c == 64)
        return rate;
    if (c < 64)
        return static_cast<int16_t>(rate + (64 - c + 1) / 2);
    return static_cast<int16_t>(rate - ((c - 64) * 112) / 128);
}

int16_t DRV_AEG_GS::ReflectCtrlrRlsRate(int16_t rate)
{
    const int c = Part(kPartRelease) & 0x7F;
    if (c == 64)
        return rate;
    if (c > 64) {
        const int index = (c - 64) + tGSPCReleaseTimeOffset[Part(kPartProgram) & 0x7F];
        const int16_t ceiling = tGSReleaseTimeToRate[index > 110 ? 110 : index];
        return rate < ceiling ? rate : ceiling;
    }
    if (rate > 110)
        return rate;
    const int r = rate + (64 - c);
    return static_cast<int16_t>(r < 110 ? r : 110);
}

// ---- Universal voices.

DRV_AEG_UNV* DRV_AEG_UNV::Of(DRV_CH_BASE_C* ch)
{
    if (!ch || !ch->AlgCmp())
        return nullptr;
    DRV_AEG_IF* aeg = ch->AegC();
    return aeg && aeg->Kind() == 22 ? static_cast<DRV_AEG_UNV*>(aeg) : nullptr;
}

void DRV_AEG_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime)
{
    DRV_AEG::Init(ch, tg, detectTime);
    rateScaling_ = velToOtherRateSens_ = 0;
    fixedAtkRate_ = atkRate_ = fixedDcy1Rate_ = dcy1Rate_ = fixedDcy2Rate_ = dcy2Rate_ = 0;
    fixedDcy3Rate_ = dcy3Rate_ = fixedRlsRate_ = rlsRate_ = 0;
    prtmLockFlags_ = sustainMode_ = 0;
    fallingFlag_ = 0;
    keyOffState_ = 1;
    rlsSpan_ = 255;
    halfDamperSw_ = 0;
    timeOfsAll_ = timeOfsSel_ = 0;
    unvFalling_ = 0;
    lvlInit_ = lvlAtk_ = lvlDcy1_ = lvlDcy2_ = 0;
    rateAtk_ = rateDcy1_ = rateDcy2_ = rateRls_ = 0;
}

int16_t DRV_AEG_UNV::CalcAegAtkRate(int16_t time, int16_t span)
{
    if (span == 0)
        return 127;
    const int32_t cycles = vtg_GetCycleCountOfAegAttackRate(nullptr, clampS(127 - time, 0, 127));
    return vtg_GetAegAttackRateOfCycleCount(nullptr, stretched(cycles, span));
}

int16_t DRV_AEG_UNV::CalcAegDcyRate(int16_t time, int16_t span)
{
    if (span == 0)
        return 127;
    const int32_t cycles = vtg_GetCycleCountOfAegDecayRate(nullptr, clampS(127 - time, 0, 127));
    const int16_t r = vtg_GetAegDecayRateOfCycleCount(nullptr, stretched(cycles, span));
    return r == 0 ? 1 : r;
}

int16_t DRV_AEG_UNV::CalcAegRlsRate(int16_t time, int16_t span)
{
    if (span == 0)
        return 127;
    const int32_t cycles = vtg_GetCycleCountOfAegReleaseRate(nullptr, clampS(127 - time, 0, 127));
    const int16_t r = vtg_GetAegReleaseRateOfCycleCount(nullptr, stretched(cycles, span));
    return r == 0 ? 1 : r;
}

int16_t DRV_AEG_UNV::AttackTime() const
{
    const uint8_t sel = Amp()[kUnvSegSel];
    int x = clampS(Amp()[kUnvAtkTime] + Part(kPartAttack) - 64, 0, 127) + timeOfsAll_;
    if (sel == 0 || sel == 1 || sel == 3 || sel == 4)
        x += timeOfsSel_;
    return static_cast<int16_t>(x > 127 ? 127 : x);
}

int16_t DRV_AEG_UNV::Decay1Time() const
{
    const uint8_t sel = Amp()[kUnvSegSel];
    const uint8_t t = Amp()[kUnvDcy1Time];
    int x = (t > 127 ? 127 : t) + timeOfsAll_;
    if (sel == 1 || sel == 2 || sel == 4)
        x += timeOfsSel_;
    return static_cast<int16_t>(x > 127 ? 127 : x);
}

int16_t DRV_AEG_UNV::Decay2Time(int16_t* base) const
{
    const uint8_t sel = Amp()[kUnvSegSel];
    const int16_t x0 = clampS(Amp()[kUnvDcy2Time] + Part(kPartDecay) - 64, 0, 127);
    if (base)
        *base = x0;
    int x = x0 + timeOfsAll_;
    if (sel == 2 || sel == 4)
        x += timeOfsSel_;
    return static_cast<int16_t>(x > 127 ? 127 : x);
}

void DRV_AEG_UNV::SetAttackRate()
{
    const int16_t x = AttackTime();
    rateAtk_ = CalcAegAtkRate(x < 0 ? 0 : x, static_cast<int16_t>(std::abs(lvlAtk_ - lvlInit_)));
}

void DRV_AEG_UNV::SetAegAttack()
{
    const uint8_t* amp = Amp();
    const int16_t x = AttackTime();
    lvlAtk_ = amp[kUnvAtkLevel] < kUnvLevelLimit ? amp[kUnvAtkLevel] : kUnvLevelLimit;
    const int16_t start = x <= 0 ? lvlAtk_ : amp[kUnvInitLevel];
    // A real attack segment needs a start one step quieter than its end.
    lvlInit_ = (x > 0 && start == lvlAtk_ && start < kUnvLevelLimit) ? static_cast<int16_t>(start + 1) : start;
    SetAttackRate();
}

void DRV_AEG_UNV::SetAegDecay1()
{
    const uint8_t* amp = Amp();
    const int16_t x = Decay1Time();
    const int16_t level = amp[kUnvDcy1Level] < kUnvLevelLimit ? amp[kUnvDcy1Level] : kUnvLevelLimit;
    lvlDcy1_ = (x > 0 && level < kUnvLevelLimit && level == lvlAtk_) ? static_cast<int16_t>(level + 1) : level;
    rateDcy1_ = CalcAegDcyRate(x, static_cast<int16_t>(std::abs(lvlDcy1_ - lvlAtk_)));
}

void DRV_AEG_UNV::SetAegDecay2()
{
    const uint8_t* amp = Amp();
    int16_t x0 = 0;
    const int16_t x = Decay2Time(&x0);
    const int16_t level = amp[kUnvDcy2Level] < kUnvLevelLimit ? amp[kUnvDcy2Level] : kUnvLevelLimit;
    lvlDcy2_ = (x0 > 0 && level < kUnvLevelLimit && level == lvlDcy1_) ? static_cast<int16_t>(level + 1) : level;
    rateDcy2_ = CalcAegDcyRate(x, static_cast<int16_t>(std::abs(lvlDcy2_ - lvlDcy1_)));
}

void DRV_AEG_UNV::SetAegForKeyOn()
{
    keyOffState_ = 0;
    timeOfsAll_ = timeOfsSel_ = 0;
    sustainMode_ = GetSustainMode(VceCmn());
    SetAegAttack();
    SetAegDecay1();
    SetAegDecay2();
    halfDamperSw_ = sustainMode_ != 3 ? 1 : 0;
    unvFalling_ = (lvlInit_ <= lvlAtk_ && lvlAtk_ <= lvlDcy1_ && lvlDcy1_ <= lvlDcy2_) ? 1 : 0;
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegPianoDamper = 0;
    r.aegKeyOffMode = 0;
    r.aegInitLevel = lvlInit_;
    r.aegAtkLevel = lvlAtk_;
    r.aegAtkRate = rateAtk_;
    r.aegDcy1Level = lvlDcy1_;
    r.aegDcyRate[0] = rateDcy1_;
    r.aegDcy2Level = lvlDcy2_;
    r.aegDcyRate[1] = rateDcy2_;
    // The decay-2 level is held until key-off.
    r.aegDcyRate[2] = 0;
}

void DRV_AEG_UNV::SetAegForKeyOnRt(DRV_CH_BASE_C* left)
{
    DRV_AEG_UNV* l = Of(left);
    if (!l) {
        SetAegForKeyOn();
        return;
    }
    keyOffState_ = 0;
    sustainMode_ = l->sustainMode_;
    unvFalling_ = l->unvFalling_;
    halfDamperSw_ = l->halfDamperSw_;
    timeOfsAll_ = l->timeOfsAll_;
    timeOfsSel_ = l->timeOfsSel_;
    lvlInit_ = l->lvlInit_;
    lvlAtk_ = l->lvlAtk_;
    lvlDcy1_ = l->lvlDcy1_;
    lvlDcy2_ = l->lvlDcy2_;
    rateAtk_ = l->rateAtk_;
    rateDcy1_ = l->rateDcy1_;
    rateDcy2_ = l->rateDcy2_;
    rateRls_ = l->rateRls_;
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = left->VtgChnl();
    if (vtg && from)
        CopyBlock(vtg, from);
}

void DRV_AEG_UNV::StoreAegLvlAtKeyOff()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const int level = vtg ? vtg_GetAegLevel(vtg) & 0xFF : 0;
    rlsSpan_ = static_cast<uint8_t>(255 - level);
}

int16_t DRV_AEG_UNV::CalcAegRlsTime()
{
    const uint8_t* amp = Amp();
    const int16_t rls = amp[kUnvRlsTime] > 127 ? 127 : amp[kUnvRlsTime];
    if (Trg()[2] != 0x80 || halfDamperSw_ != 1)
        return rls;
    const int16_t half = amp[kUnvHalfDamperTime] > 127 ? 127 : amp[kUnvHalfDamperTime];
    const uint8_t p = Part(kPartSustain) & 0x7F;
    if (p == 127)
        return half;
    if (p == 0)
        return rls;
    const int64_t c0 = vtg_GetCycleCountOfAegReleaseRate(nullptr, static_cast<int16_t>(127 - rls));
    const int64_t c1 = vtg_GetCycleCountOfAegReleaseRate(nullptr, static_cast<int16_t>(127 - half));
    const int64_t v = c0 + int64_t(tSusToSusRow5[p]) * (c1 - c0) / 127;
    const uint32_t count = v < 0 ? 0 : v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    return static_cast<int16_t>(127 - vtg_GetAegReleaseRateOfCycleCount(nullptr, count));
}

void DRV_AEG_UNV::SetAegRelease()
{
    const int16_t x = clampS(CalcAegRlsTime() + Part(kPartRelease) - 64, 0, 127);
    int16_t r = rlsSpan_ != 0 ? CalcAegRlsRate(x, rlsSpan_) : int16_t(127);
    // Sustain mode 3 with the pedal down: the release is no faster than the
    // held decay, unless the element asks for no limit.
    if (!(Trg()[2] & 0x80) && halfDamperSw_ == 0 && Part(kPartSustain) >= 64 && r > rateDcy2_)
        r = rateDcy2_;
    rateRls_ = r;
}

void DRV_AEG_UNV::SetAegForKeyOff()
{
    keyOffState_ = 1;
    StoreAegLvlAtKeyOff();
    SetAegRelease();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.aegRlsRate = rateRls_;
}

UTG_D_AEG_SEG DRV_AEG_UNV::CalcAegSegment() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0)
        return 0;
    const uint32_t seg = vtg_GetAegSegment(vtg);
    return tCnvDrvAEGSegmentForSy[seg > 6 ? 6 : seg];
}

void DRV_AEG_UNV::ChgRealTimeAegAtkTime()
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0 || vtg_GetAegSegment(vtg) != 0)
        return;
    SetAttackRate();
    vtg_SetAegAttackRate(vtg, rateAtk_);
}

void DRV_AEG_UNV::ChgRealTimeAegDcy1Time()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const UTG_D_AEG_SEG g = CalcAegSegment();
    if (!vtg || (g != 1 && g != 2))
        return;
    rateDcy1_ = CalcAegDcyRate(Decay1Time(), static_cast<int16_t>(std::abs(lvlDcy1_ - lvlAtk_)));
    vtg_SetAegDecay1Rate(vtg, rateDcy1_);
}

void DRV_AEG_UNV::ChgRealTimeAegDcy1Lvl()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const UTG_D_AEG_SEG g = CalcAegSegment();
    if (!vtg || (g != 1 && g != 2))
        return;
    lvlDcy1_ = Amp()[kUnvDcy1Level];
    vtg_SetAegDecay1Level(vtg, lvlDcy1_);
}

void DRV_AEG_UNV::ChgRealTimeAegDcy2Time()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const UTG_D_AEG_SEG g = CalcAegSegment();
    if (!vtg || g < 1 || g > 3)
        return;
    rateDcy2_ = CalcAegDcyRate(Decay2Time(nullptr), static_cast<int16_t>(std::abs(lvlDcy2_ - lvlDcy1_)));
    vtg_SetAegDecay2Rate(vtg, rateDcy2_);
}

void DRV_AEG_UNV::ChgRealTimeAegDcy2Lvl()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const UTG_D_AEG_SEG g = CalcAegSegment();
    if (!vtg || !(g == 1 || g == 2 || g == 3 || g == 5))
        return;
    lvlDcy2_ = Amp()[kUnvDcy2Level];
    vtg_SetAegDecay2Level(vtg, lvlDcy2_);
}

void DRV_AEG_UNV::ChgRealTimeAegRlsTime()
{
    if (keyOffState_ != 1)
        return;
    SetAegRelease();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetAegReleaseRate(vtg, rateRls_);
}

uint32_t DRV_AEG_UNV::GetAegLvlDrctnToD2lForSy(UTG_D_AEG_SEG seg) const
{
    switch (seg) {
    case 0:
    case 1: return (lvlInit_ <= lvlAtk_ && lvlAtk_ <= lvlDcy1_ && lvlDcy1_ <= lvlDcy2_) ? 1 : 0;
    case 2: return (lvlAtk_ <= lvlDcy1_ && lvlDcy1_ <= lvlDcy2_) ? 1 : 0;
    case 3:
    case 5: return lvlDcy1_ <= lvlDcy2_ ? 1 : 0;
    default: return 1;
    }
}

int16_t DRV_AEG_UNV::CalcAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling)
        *falling = unvFalling_ != 0 || GetAegLvlDrctnToD2lForSy(CalcAegSegment()) != 0;
    return vtg ? vtg_GetAegLevel(vtg) : 255;
}

int16_t DRV_AEG_UNV::CalcWaveAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling) {
        if (unvFalling_)
            *falling = true;
        else
            *falling = GetAegLvlDrctnToD2lForSy(CalcAegSegment()) != 0 && vtg &&
                       vtg_GetAegSegmentElapsedTime(vtg) > waveLvlDetectTime_;
    }
    return vtg ? vtg_GetWaveAegLevel(vtg) : 255;
}

void DRV_AEG_UNV::SetAegForPrtmntKeyOn(DRV_CH_BASE_C* source)
{
    DRV_AEG_UNV* s = Of(source);
    VTG_TAG_CHNL* src = source ? source->VtgChnl() : nullptr;
    if (!s || !src) {
        SetAegForKeyOn();
        return;
    }
    keyOffState_ = 0;
    sustainMode_ = s->sustainMode_;
    unvFalling_ = s->unvFalling_;
    halfDamperSw_ = s->halfDamperSw_;
    timeOfsAll_ = s->timeOfsAll_;
    timeOfsSel_ = s->timeOfsSel_;
    lvlInit_ = s->lvlInit_;
    lvlAtk_ = s->lvlAtk_;
    lvlDcy1_ = s->lvlDcy1_;
    lvlDcy2_ = s->lvlDcy2_;
    rateAtk_ = s->rateAtk_;
    rateDcy1_ = s->rateDcy1_;
    rateDcy2_ = s->rateDcy2_;
    rateRls_ = s->rateRls_;

    UTG_D_AEG_SEG g = s->CalcAegSegment();
    const int16_t level = vtg_GetAegLevel(src);
    const int64_t fast = vtg_GetCycleCountOfAegAttackRate(nullptr, 92);
    int64_t n = 0;
    int16_t target = 0;
    if (g == 2 || g == 3 || g == 5) {
        n = fast;
        target = level;
    } else if (g == 1) {
        // The source's remaining attack, at least a fast one over its span.
        const int64_t m = int64_t(std::abs(level - s->lvlAtk_)) *
                          vtg_GetCycleCountOfAegAttackRate(nullptr, s->rateAtk_) / 255;
        const int64_t k = int64_t(std::abs(128 - s->lvlAtk_)) * fast / 255;
        n = k > m ? fast : m;
        target = s->lvlAtk_;
    } else {
        g = 1;
    }
    rateAtk_ = n == 0 ? int16_t(127)
                      : vtg_GetAegAttackRateOfCycleCount(nullptr, n > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(n));
    lvlInit_ = 127;
    lvlAtk_ = target;
    switch (g) {
    case 1: unvFalling_ = (127 <= target && target <= lvlDcy1_ && lvlDcy1_ <= lvlDcy2_) ? 1 : 0; break;
    case 2: unvFalling_ = (target <= lvlDcy1_ && lvlDcy1_ <= lvlDcy2_) ? 1 : 0; break;
    case 3:
        rateDcy1_ = s->rateDcy2_;
        lvlDcy1_ = lvlDcy2_ = s->lvlDcy2_;
        rateDcy2_ = 127;
        unvFalling_ = 1;
        break;
    case 5:
        rateDcy1_ = 127;
        lvlDcy1_ = lvlDcy2_ = s->lvlDcy2_;
        rateDcy2_ = 127;
        unvFalling_ = 1;
        break;
    default: break;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegPianoDamper = 0;
    r.aegKeyOffMode = 0;
    r.aegInitLevel = 127;
    r.aegAtkLevel = lvlAtk_;
    r.aegAtkRate = rateAtk_;
    r.aegDcy1Level = lvlDcy1_;
    r.aegDcyRate[0] = rateDcy1_;
    r.aegDcy2Level = lvlDcy2_;
    r.aegDcyRate[1] = rateDcy2_;
    r.aegDcyRate[2] = 0;
}

} // namespace UTG
