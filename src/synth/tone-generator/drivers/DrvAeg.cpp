#include "DrvAeg.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "DrvAegTables.h"
#include "DrvChBase.h"
#include "DrvChRead.h"

#include <cstdlib>

namespace UTG {

namespace {

// Offsets in the amplitude block of the rate-based voice types.
enum : unsigned {
    kAmpAtkRate = 1,
    kAmpDcy1Rate = 2,
    kAmpDcy2Rate = 3,
    kAmpDcy3Rate = 4,
    kAmpRlsUp = 5,
    kAmpRlsDown = 6,
    kAmpInitLevel = 7,
    kAmpAtkLevel = 8,
    kAmpDcy1Level = 9,
    kAmpDcy2Level = 10,
    kAmpRateScalingTbl = 14,
    kAmpVelAtkTbl = 18,
    kAmpVelDcy1Tbl = 20,
    kAmpVelOtherTbl = 22,
    kAmpDepth28 = 28,
    kAmpDepth29 = 29,
    kAmpDepth30 = 30,
};

// Zeros stand for a block a voice does not have.
int16_t clampS(int v, int lo, int hi)
{
    return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v);
}

uint16_t rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The AEG attack rate that covers the remaining part of an attack.
constexpr int16_t kTakeOverAttack = 112;

} // namespace

// The rules the drivers apply (built before any note plays).
const AEG_CONTROLLER_REFLECTOR_QX kQx;

namespace {

} // namespace

// ---- Reflectors.

int16_t AEG_CONTROLLER_REFLECTOR_QX::ReflectAttackRate(int16_t control, int16_t rate) const
{
    if (control == 64)
        return rate;
    if (control < 64)
        return static_cast<int16_t>(rate + (64 - control));
    const int16_t ceiling = static_cast<int16_t>(tCnvPartAEGAtkRate[clampS(control, 65, 127) - 64]);
    return rate < ceiling ? rate : ceiling;
}

int16_t AEG_CONTROLLER_REFLECTOR_QX::ReflectDecay1Rate(int16_t control, int16_t rate) const
{
    if (control <= 64)
        return rate;
    const int p = tCnv0_127ToPm64(static_cast<uint8_t>(clampS(control, 0, 127)));
    const int ceiling = (64 - p) / 2 + 4;
    return static_cast<int16_t>(rate < ceiling ? rate : ceiling);
}

int16_t AEG_CONTROLLER_REFLECTOR_QX::ReflectDecay2Rate(int16_t control, int16_t rate) const
{
    if (control == 64)
        return rate;
    const int p = tCnv0_127ToPm64(static_cast<uint8_t>(clampS(control, 0, 127)));
    return static_cast<int16_t>(p >= 0 ? rate - (p * 112) / 128 : rate - p / 2);
}

int16_t AEG_CONTROLLER_REFLECTOR_QX::ReflectDecay3Rate(int16_t control, int16_t rate) const
{
    return rate == 0 ? 0 : ReflectDecay2Rate(control, rate);
}

int16_t AEG_CONTROLLER_REFLECTOR_QX::ReflectReleaseRate(int16_t control, int16_t rate) const
{
    if (control == 64)
        return rate;
    if (control > 64) {
        const int16_t ceiling = static_cast<int16_t>(tCnvPartAEGRlsRate[clampS(control, 65, 127) - 64]);
        return rate < ceiling ? rate : ceiling;
    }
    if (rate > 110)
        return rate;
    const int r = rate + (64 - control);
    return static_cast<int16_t>(r < 110 ? r : 110);
}

int16_t AEG_CONTROLLER_REFLECTOR_LINEAR::ReflectAttackRate(int16_t control, int16_t rate) const
{
    return static_cast<int16_t>(rate + tCnvPartEgAtkTimeToRateOfst[clampS(control, 0, 127)]);
}

int16_t AEG_CONTROLLER_REFLECTOR_LINEAR::ReflectDecay1Rate(int16_t control, int16_t rate) const
{
    return static_cast<int16_t>(rate + tCnvPartEgTimeToRateOfst[clampS(control, 0, 127)]);
}

int16_t AEG_CONTROLLER_REFLECTOR_LINEAR::ReflectDecay2Rate(int16_t control, int16_t rate) const
{
    return ReflectDecay1Rate(control, rate);
}

int16_t AEG_CONTROLLER_REFLECTOR_LINEAR::ReflectDecay3Rate(int16_t control, int16_t rate) const
{
    return rate == 0 ? 0 : ReflectDecay1Rate(control, rate);
}

int16_t AEG_CONTROLLER_REFLECTOR_LINEAR::ReflectReleaseRate(int16_t control, int16_t rate) const
{
    return ReflectDecay1Rate(control, rate);
}

// ---- DRV_AEG.

DRV_AEG* DRV_AEG::Of(DRV_CH_BASE_C* ch)
{
    if (!ch || !ch->AlgCmp())
        return nullptr;
    DRV_AEG_IF* aeg = ch->AegC();
    return aeg && aeg->Kind() >= 16 && aeg->Kind() <= 27 ? static_cast<DRV_AEG*>(aeg) : nullptr;
}

void DRV_AEG::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime)
{
    Bind(ch, tg);
    waveLvlDetectTime_ = detectTime;
}

const uint8_t* DRV_AEG::Amp() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetAmpBlk);
}

const uint8_t* DRV_AEG::VceCmn() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetVceCmn);
}

const uint8_t* DRV_AEG::Trg() const
{
    return ChBlock(ch_, &DRV_CH_BASE_C::GetTrgBlk);
}

uint8_t DRV_AEG::Part(int index) const
{
    return ChPart(ch_, index, 64);
}

uint8_t DRV_AEG::Velocity() const
{
    return ch_ ? ch_->GetLogVelocity() : 1;
}

int16_t DRV_AEG::ScaledTable(uint16_t table, unsigned index, uint8_t depth) const
{
    const int t = ChTable(ch_, table, index);
    if (t == 0)
        return 0;
    const int16_t product = static_cast<int16_t>((t == 127 ? 128 : t) * ((depth & 15) + 1));
    return static_cast<int16_t>(product / 16);
}

int16_t DRV_AEG::CalcAegRateScaling(uint8_t note, const uint8_t* amp)
{
    return ScaledTable(rd16(amp + kAmpRateScalingTbl), note, amp[kAmpDepth28] & 15);
}

int16_t DRV_AEG::CalcAegVelocityToAttackRateSens(uint8_t velocity, const uint8_t* amp) const
{
    return ScaledTable(rd16(amp + kAmpVelAtkTbl), velocity ? velocity - 1u : 0u, amp[kAmpDepth29] & 15);
}

int16_t DRV_AEG::CalcAegVelocityToDecay1RateSens(uint8_t velocity, const uint8_t* amp) const
{
    return ScaledTable(rd16(amp + kAmpVelDcy1Tbl), velocity ? velocity - 1u : 0u, amp[kAmpDepth30] >> 4);
}

int16_t DRV_AEG::CalcAegVelocityToOtherRateSens(uint8_t velocity, const uint8_t* amp) const
{
    return ScaledTable(rd16(amp + kAmpVelOtherTbl), velocity ? velocity - 1u : 0u, amp[kAmpDepth30] & 15);
}

int16_t DRV_AEG::CalcAegIntialLevel(int16_t attackRate, const uint8_t* amp) const
{
    return attackRate < 128 ? amp[kAmpInitLevel] : amp[kAmpAtkLevel];
}

uint8_t DRV_AEG::GetSustainMode(const uint8_t* vceCmn)
{
    return vceCmn ? static_cast<uint8_t>(vceCmn[2] >> 4) : 0;
}

uint32_t DRV_AEG::CalcAegKeyOffMode(uint8_t sustainMode, uint8_t pedal)
{
    return (sustainMode == 1 || (sustainMode == 2 && pedal > 63)) ? 1 : 0;
}

uint8_t DRV_AEG::CalcAegPianoDamperMode(uint8_t sustainMode, uint8_t pedal)
{
    return (sustainMode == 2 && pedal > 63) ? 1 : 0;
}

int16_t DRV_AEG::CalcVceFixedAtkRate()
{
    return CalcAegVelocityToAttackRateSens(Velocity(), Amp());
}

int16_t DRV_AEG::ReflectVceVariableAtk(int16_t fixed)
{
    return static_cast<int16_t>(fixed + Amp()[kAmpAtkRate]);
}

int16_t DRV_AEG::ReflectCtrlrAtkRate(int16_t rate)
{
    return ReflectController(kToAttack, Part(kPartAttack), rate);
}

int16_t DRV_AEG::CalcVceFixedDcy1Rate()
{
    return static_cast<int16_t>(rateScaling_ + CalcAegVelocityToDecay1RateSens(Velocity(), Amp()));
}

int16_t DRV_AEG::ReflectVceVariableDcy1Rate(int16_t fixed)
{
    return static_cast<int16_t>(fixed + Amp()[kAmpDcy1Rate]);
}

int16_t DRV_AEG::ReflectCtrlrDcy1Rate(int16_t rate)
{
    // Decay 1 follows the part's attack control.
    return ReflectController(kToDecay1, Part(kPartAttack), rate);
}

int16_t DRV_AEG::CalcVceFixedDcy2Rate()
{
    return static_cast<int16_t>(rateScaling_ + velToOtherRateSens_);
}

int16_t DRV_AEG::ReflectVceVariableDcy2Rate(int16_t fixed)
{
    return static_cast<int16_t>(fixed + Amp()[kAmpDcy2Rate]);
}

int16_t DRV_AEG::ReflectCtrlrDcy2Rate(int16_t rate)
{
    return ReflectController(kToDecay2, Part(kPartDecay), rate);
}

int16_t DRV_AEG::CalcVceFixedDcy3Rate()
{
    return 0;
}

int16_t DRV_AEG::ReflectVceVariableDcy3Rate(int16_t)
{
    const uint8_t r = Amp()[kAmpDcy3Rate];
    return r == 0 ? 0 : static_cast<int16_t>(r + rateScaling_ + velToOtherRateSens_);
}

int16_t DRV_AEG::ReflectCtrlrDcy3Rate(int16_t rate)
{
    return ReflectController(kToDecay3, Part(kPartDecay), rate);
}

int16_t DRV_AEG::CalcVceFixedRlsRate()
{
    return 0;
}

int16_t DRV_AEG::VoiceRelease(bool down) const
{
    const uint8_t r = Amp()[down ? kAmpRlsDown : kAmpRlsUp];
    return static_cast<int16_t>(r == 0 ? 1 : r >= 128 ? 127 : r);
}

int16_t DRV_AEG::ReleaseByPedal(uint8_t pedal) const
{
    const int16_t r0 = VoiceRelease(false), r1 = VoiceRelease(true);
    if (sustainMode_ == 3)
        return pedal <= 63 ? r0 : r1;
    if (pedal >= 127)
        return r1;
    if (pedal == 0)
        return r0;
    const int16_t product = static_cast<int16_t>((r1 - r0) * pedal);
    return static_cast<int16_t>(r0 + product / 127);
}

int16_t DRV_AEG::ReflectVceVariableReleaseRate(int16_t)
{
    return static_cast<int16_t>(ReleaseByPedal(Part(kPartSustain)) + rateScaling_ + velToOtherRateSens_);
}

int16_t DRV_AEG::CalcVceRlsRateSusOff()
{
    return static_cast<int16_t>(VoiceRelease(false) + rateScaling_ + velToOtherRateSens_);
}

int16_t DRV_AEG::CalcVceRlsRateSusOn()
{
    return static_cast<int16_t>(VoiceRelease(true) + rateScaling_ + velToOtherRateSens_);
}

int16_t DRV_AEG::CalcVceRlsRateSusHalf(uint8_t pedal)
{
    const int16_t r0 = VoiceRelease(false), r1 = VoiceRelease(true);
    const int16_t product = static_cast<int16_t>((r1 - r0) * pedal);
    return static_cast<int16_t>(r0 + product / 127 + rateScaling_ + velToOtherRateSens_);
}

int16_t DRV_AEG::ReflectCtrlrRlsRate(int16_t rate)
{
    return ReflectController(kToRelease, Part(kPartRelease), rate);
}

int16_t DRV_AEG::ReflectController(REFLECT_TO to, int16_t control, int16_t rate)
{
    return ReflectControllerWithReflector(to, control, rate, kQx);
}

int16_t DRV_AEG::ReflectControllerWithReflector(REFLECT_TO to, int16_t control, int16_t rate,
                                                const AEG_CONTROLLER_REFLECTOR& reflector)
{
    switch (to) {
    case kToAttack: return reflector.ReflectAttackRate(control, rate);
    case kToDecay1: return reflector.ReflectDecay1Rate(control, rate);
    case kToDecay2: return reflector.ReflectDecay2Rate(control, rate);
    case kToDecay3: return reflector.ReflectDecay3Rate(control, rate);
    case kToRelease: return reflector.ReflectReleaseRate(control, rate);
    }
    return rate;
}

void DRV_AEG::WriteModes(VTG_TAG_CHNL* vtg, uint8_t pedal)
{
    vtg->vr.aegKeyOffMode = CalcAegKeyOffMode(sustainMode_, pedal);
    vtg->vr.aegPianoDamper = CalcAegPianoDamperMode(sustainMode_, pedal);
}

void DRV_AEG::SetFalling(const VTG_TAG_CHNL* vtg)
{
    const VTG_TAG_VR& r = vtg->vr;
    fallingFlag_ = (r.aegAtkLevel <= r.aegDcy1Level && r.aegDcy1Level <= r.aegDcy2Level) ? 1 : 0;
}

void DRV_AEG::CopyBlock(VTG_TAG_CHNL* to, const VTG_TAG_CHNL* from) const
{
    VTG_TAG_VR& d = to->vr;
    const VTG_TAG_VR& s = from->vr;
    d.aegPianoDamper = s.aegPianoDamper;
    d.aegKeyOffMode = s.aegKeyOffMode;
    d.aegAtkRate = s.aegAtkRate;
    for (int i = 0; i < 3; ++i)
        d.aegDcyRate[i] = s.aegDcyRate[i];
    d.aegRlsRate = s.aegRlsRate;
    d.aegInitLevel = s.aegInitLevel;
    d.aegAtkLevel = s.aegAtkLevel;
    d.aegDcy1Level = s.aegDcy1Level;
    d.aegDcy2Level = s.aegDcy2Level;
}

void DRV_AEG::SetKeyOn()
{
    VTG_TAG_CHNL* vtg = Vtg();
    const uint8_t* amp = Amp();
    const uint8_t pedal = Part(kPartSustain);
    prtmLockFlags_ = 0;
    keyOffState_ = 0;
    sustainMode_ = GetSustainMode(VceCmn());
    rateScaling_ = CalcAegRateScaling(ch_ ? ch_->GetStNoteNum() : 0, amp);
    velToOtherRateSens_ = CalcAegVelocityToOtherRateSens(Velocity(), amp);

    fixedAtkRate_ = CalcVceFixedAtkRate();
    atkRate_ = clampS(ReflectVceVariableAtk(fixedAtkRate_), 0, 128);
    const int16_t attack = ReflectCtrlrAtkRate(atkRate_);

    fixedDcy1Rate_ = CalcVceFixedDcy1Rate();
    dcy1Rate_ = clampS(ReflectVceVariableDcy1Rate(fixedDcy1Rate_), 1, 127);
    const int16_t decay1 = clampS(ReflectCtrlrDcy1Rate(dcy1Rate_), 1, 127);

    fixedDcy2Rate_ = CalcVceFixedDcy2Rate();
    dcy2Rate_ = clampS(ReflectVceVariableDcy2Rate(fixedDcy2Rate_), 1, 127);
    const int16_t decay2 = clampS(ReflectCtrlrDcy2Rate(dcy2Rate_), 1, 127);

    fixedDcy3Rate_ = CalcVceFixedDcy3Rate();
    dcy3Rate_ = clampS(ReflectVceVariableDcy3Rate(fixedDcy3Rate_), 0, 127);
    const int16_t decay3 = clampS(ReflectCtrlrDcy3Rate(dcy3Rate_), 0, 127);

    if (!vtg)
        return;
    WriteModes(vtg, pedal);
    VTG_TAG_VR& r = vtg->vr;
    r.aegAtkRate = clampS(attack, 0, 126);
    r.aegDcyRate[0] = decay1;
    r.aegDcyRate[1] = decay2;
    r.aegDcyRate[2] = decay3;
    // An attack of 128 or more starts the note at the attack level.
    r.aegInitLevel = CalcAegIntialLevel(attack, amp);
    r.aegAtkLevel = amp[kAmpAtkLevel];
    r.aegDcy1Level = amp[kAmpDcy1Level];
    r.aegDcy2Level = amp[kAmpDcy2Level];
    SetFalling(vtg);
}

void DRV_AEG::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_AEG* left = Of(partner);
    if (!left) {
        SetKeyOn();
        return;
    }
    keyOffState_ = left->keyOffState_;
    rateScaling_ = left->rateScaling_;
    velToOtherRateSens_ = left->velToOtherRateSens_;
    fixedAtkRate_ = left->fixedAtkRate_;
    atkRate_ = left->atkRate_;
    fixedDcy1Rate_ = left->fixedDcy1Rate_;
    dcy1Rate_ = left->dcy1Rate_;
    fixedDcy2Rate_ = left->fixedDcy2Rate_;
    dcy2Rate_ = left->dcy2Rate_;
    fixedDcy3Rate_ = left->fixedDcy3Rate_;
    dcy3Rate_ = left->dcy3Rate_;
    fixedRlsRate_ = left->fixedRlsRate_;
    rlsRate_ = left->rlsRate_;
    prtmLockFlags_ = left->prtmLockFlags_;
    sustainMode_ = left->sustainMode_;
    fallingFlag_ = left->fallingFlag_;
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = partner->VtgChnl();
    if (vtg && from)
        CopyBlock(vtg, from);
}

void DRV_AEG::SetKeyOnPrtm(DRV_CH_BASE_C* source)
{
    DRV_AEG* s = Of(source);
    const uint32_t seg = s ? s->CalcSegment() : 6;
    if (seg == 6) {
        SetKeyOn();
        return;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    keyOffState_ = 0;
    sustainMode_ = GetSustainMode(VceCmn());
    if (vtg)
        WriteModes(vtg, Part(kPartSustain));
    switch (seg) {
    case 0: SetAegPrtmKeyOnDelay(source); break;
    case 1: SetAegPrtmAttack(source); break;
    case 2: SetAegPrtmDecay1(source); break;
    case 3: SetAegPrtmDecay2(source); break;
    case 4:
    case 5: SetAegPrtmDecay3(source); break;
    default: return;
    }
    if (vtg)
        SetFalling(vtg);
}

void DRV_AEG::TakeOverRates(const DRV_AEG* s, uint8_t lockFlags)
{
    prtmLockFlags_ = lockFlags;
    rateScaling_ = s->rateScaling_;
    velToOtherRateSens_ = s->velToOtherRateSens_;
    fixedAtkRate_ = s->fixedAtkRate_;
    atkRate_ = s->atkRate_;
    fixedDcy1Rate_ = s->fixedDcy1Rate_;
    dcy1Rate_ = s->dcy1Rate_;
    fixedDcy2Rate_ = s->fixedDcy2Rate_;
    dcy2Rate_ = s->dcy2Rate_;
    fixedDcy3Rate_ = s->fixedDcy3Rate_;
    dcy3Rate_ = s->dcy3Rate_;
}

void DRV_AEG::SetAegPrtmKeyOnDelay(DRV_CH_BASE_C* source)
{
    TakeOverRates(Of(source), 0);
    VTG_TAG_CHNL* vtg = Vtg();
    const VTG_TAG_CHNL* from = source->VtgChnl();
    if (vtg && from)
        CopyBlock(vtg, from);
}

void DRV_AEG::SetAegPrtmAttack(DRV_CH_BASE_C* source)
{
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* src = source->VtgChnl();
    TakeOverRates(Of(source), 0x80);
    int16_t rate = kTakeOverAttack;
    if (src && src->vr.aegInitLevel != src->vr.aegAtkLevel) {
        // The remaining part of the source's attack, on a level span of 256.
        const int64_t left = std::abs(src->vr.aegAtkLevel - vtg_GetAegLevel(src));
        const int64_t cycles = vtg_GetCycleCountOfAegAttackRate(nullptr, src->vr.aegAtkRate);
        const uint64_t n = static_cast<uint64_t>(left * cycles) >> 8;
        rate = clampS(vtg_GetAegAttackRateOfCycleCount(nullptr, n > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(n)), 0,
                      kTakeOverAttack);
    }
    fixedAtkRate_ = atkRate_ = rate;
    if (!vtg || !src)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegAtkRate = rate;
    for (int i = 0; i < 3; ++i)
        r.aegDcyRate[i] = src->vr.aegDcyRate[i];
    r.aegInitLevel = 255;
    r.aegAtkLevel = src->vr.aegAtkLevel;
    r.aegDcy1Level = src->vr.aegDcy1Level;
    r.aegDcy2Level = src->vr.aegDcy2Level;
}

void DRV_AEG::SetAegPrtmDecay1(DRV_CH_BASE_C* source)
{
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* src = source->VtgChnl();
    TakeOverRates(Of(source), 0x80);
    fixedAtkRate_ = atkRate_ = kTakeOverAttack;
    if (!vtg || !src)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegAtkRate = kTakeOverAttack;
    for (int i = 0; i < 3; ++i)
        r.aegDcyRate[i] = src->vr.aegDcyRate[i];
    r.aegInitLevel = 255;
    r.aegAtkLevel =
        src->vr.aegAtkLevel == src->vr.aegDcy1Level ? src->vr.aegAtkLevel : vtg_GetAegLevel(src);
    r.aegDcy1Level = src->vr.aegDcy1Level;
    r.aegDcy2Level = src->vr.aegDcy2Level;
}

void DRV_AEG::SetAegPrtmDecay2(DRV_CH_BASE_C* source)
{
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* src = source->VtgChnl();
    TakeOverRates(Of(source), 0xC0);
    fixedAtkRate_ = atkRate_ = kTakeOverAttack;
    fixedDcy1Rate_ = dcy1Rate_ = 127;
    if (!vtg || !src)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegAtkRate = kTakeOverAttack;
    r.aegDcyRate[0] = 127;
    r.aegDcyRate[1] = src->vr.aegDcyRate[1];
    r.aegDcyRate[2] = src->vr.aegDcyRate[2];
    r.aegInitLevel = 255;
    const int16_t level =
        src->vr.aegDcy1Level == src->vr.aegDcy2Level ? src->vr.aegDcy1Level : vtg_GetAegLevel(src);
    r.aegAtkLevel = r.aegDcy1Level = level;
    r.aegDcy2Level = src->vr.aegDcy2Level;
}

void DRV_AEG::SetAegPrtmDecay3(DRV_CH_BASE_C* source)
{
    const DRV_AEG* s = Of(source);
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* src = source->VtgChnl();
    prtmLockFlags_ = 0xE0;
    rateScaling_ = s->rateScaling_;
    velToOtherRateSens_ = s->velToOtherRateSens_;
    fixedAtkRate_ = atkRate_ = kTakeOverAttack;
    fixedDcy1Rate_ = dcy1Rate_ = 127;
    fixedDcy2Rate_ = dcy2Rate_ = 127;
    fixedDcy3Rate_ = s->fixedDcy3Rate_;
    if (!vtg || !src)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegAtkRate = kTakeOverAttack;
    r.aegDcyRate[0] = r.aegDcyRate[1] = 127;
    r.aegDcyRate[2] = src->vr.aegDcyRate[2];
    r.aegInitLevel = 255;
    const int16_t level = src->vr.aegDcyRate[2] != 0 ? vtg_GetAegLevel(src) : src->vr.aegDcy2Level;
    r.aegAtkLevel = r.aegDcy1Level = r.aegDcy2Level = level;
}

void DRV_AEG::SetKeyOff()
{
    keyOffState_ = 1;
    fixedRlsRate_ = CalcVceFixedRlsRate();
    rlsRate_ = clampS(ReflectVceVariableReleaseRate(fixedRlsRate_), 1, 127);
    const int16_t rate = clampS(ReflectCtrlrRlsRate(rlsRate_), 1, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.aegRlsRate = rate;
}

void DRV_AEG::ChgRealTimePianoDamperMode()
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    const uint8_t pedal = Part(kPartSustain);
    vtg_SetAegKeyOffMode(vtg, CalcAegKeyOffMode(sustainMode_, pedal));
    vtg_SetAegPianoDamperMode(vtg, CalcAegPianoDamperMode(sustainMode_, pedal));
}

void DRV_AEG::ChgRealTimeAtk()
{
    if (prtmLockFlags_ & 0x80)
        return;
    atkRate_ = clampS(ReflectVceVariableAtk(fixedAtkRate_), 0, 128);
    const int16_t rate = clampS(ReflectCtrlrAtkRate(atkRate_), 0, 126);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetAegAttackRate(vtg, rate);
}

void DRV_AEG::ChgRealTimeDcy()
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!(prtmLockFlags_ & 0x40)) {
        dcy1Rate_ = clampS(ReflectVceVariableDcy1Rate(fixedDcy1Rate_), 1, 127);
        const int16_t rate = clampS(ReflectCtrlrDcy1Rate(dcy1Rate_), 1, 127);
        if (vtg)
            vtg_SetAegDecay1Rate(vtg, rate);
    }
    if (!(prtmLockFlags_ & 0x20)) {
        dcy2Rate_ = clampS(ReflectVceVariableDcy2Rate(fixedDcy2Rate_), 1, 127);
        const int16_t rate = clampS(ReflectCtrlrDcy2Rate(dcy2Rate_), 1, 127);
        if (vtg)
            vtg_SetAegDecay2Rate(vtg, rate);
    }
    dcy3Rate_ = clampS(ReflectVceVariableDcy3Rate(fixedDcy3Rate_), 0, 127);
    const int16_t rate = clampS(ReflectCtrlrDcy3Rate(dcy3Rate_), 0, 127);
    if (vtg)
        vtg_SetAegDecay3Rate(vtg, rate);
}

void DRV_AEG::ChgRealTimeRls()
{
    if (keyOffState_ != 1)
        return;
    rlsRate_ = clampS(ReflectVceVariableReleaseRate(fixedRlsRate_), 1, 127);
    const int16_t rate = clampS(ReflectCtrlrRlsRate(rlsRate_), 1, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetAegReleaseRate(vtg, rate);
}

uint32_t DRV_AEG::CalcSegment() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0)
        return 0;
    const uint32_t seg = vtg_GetAegSegment(vtg);
    return tCnvDrvAEGSegment[seg > 7 ? 7 : seg];
}

uint32_t DRV_AEG::GetAegLvlDrctnToD2l(const VTG_TAG_CHNL* chnl, UTG_D_AEG_SEG seg) const
{
    if (!chnl)
        return 1;
    const VTG_TAG_VR& r = chnl->vr;
    if (seg <= 2)
        return (r.aegAtkLevel <= r.aegDcy1Level && r.aegDcy1Level <= r.aegDcy2Level) ? 1 : 0;
    if (seg == 3)
        return r.aegDcy1Level <= r.aegDcy2Level ? 1 : 0;
    return 1;
}

int16_t DRV_AEG::CalcAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling)
        *falling = fallingFlag_ != 0 || GetAegLvlDrctnToD2l(vtg, CalcSegment()) != 0;
    return vtg ? vtg_GetAegLevel(vtg) : 255;
}

int16_t DRV_AEG::CalcWaveAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling) {
        if (fallingFlag_)
            *falling = true;
        else
            *falling = GetAegLvlDrctnToD2l(vtg, CalcSegment()) != 0 && vtg &&
                       vtg_GetAegSegmentElapsedTime(vtg) > waveLvlDetectTime_;
    }
    return vtg ? vtg_GetWaveAegLevel(vtg) : 255;
}

} // namespace UTG
