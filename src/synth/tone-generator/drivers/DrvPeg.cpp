#include "DrvPeg.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "DrvChBase.h"
#include "TimeTables.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

constexpr int kEnvAttack = PartPrmIndex::kEgAttack, kEnvDecay = PartPrmIndex::kEgDecay, kEnvRelease = PartPrmIndex::kEgRelease,
              kPegInit = PartPrmIndex::kPitchEgInitialLevel, kPegAttack = PartPrmIndex::kPitchEgAttackTime,
              kPegRlsLevel = PartPrmIndex::kPitchEgReleaseLevel, kPegRlsTime = PartPrmIndex::kPitchEgReleaseTime;

int16_t Rd16s(const uint8_t* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

int Pm64(uint8_t v)
{
    return v >= 127 ? 64 : int(v) - 64;
}

int Signed6(uint8_t v)
{
    v &= 63;
    return v < 32 ? v : int(v) - 64;
}

bool IsPeg(const DRV_PEG_IF* d)
{
    return d && d->Kind() >= 91 && d->Kind() <= 96;
}

} // namespace

const uint8_t DRV_PEG::tCnvDrvPegSegment[7] = {1, 2, 3, 4, 5, 6, 7};

const uint8_t DRV_PEG::tCnvPartPegRate[65] = {
    127, 49, 43, 41, 38, 36, 35, 33, 33, 32, 31, 30, 29, 28, 28, 27, 27, 26, 26, 25, 25, 25,
    24,  24, 24, 24, 24, 24, 24, 23, 23, 23, 23, 22, 22, 22, 22, 21, 21, 21, 21, 20, 20, 19,
    19,  18, 18, 17, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  6,  5,  4,  2,  1,  0,  0,
};

void DRV_PEG::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    Bind(ch, tg);
    keyOff_ = 0;
    on_ = 0;
    k_ = r_ = 0;
    f_ = 128;
    init_[0] = init_[1] = rls_[0] = rls_[1] = hold_[0] = hold_[1] = 0;
    rate1_[0] = rate1_[1] = rate2_[0] = rate2_[1] = rate3_[0] = rate3_[1] = rateR_[0] = rateR_[1] = 0;
    mark_ = 0;
}

uint8_t DRV_PEG::Prm(int index) const
{
    return ch_ ? ch_->GetPartValue(index) : 64;
}

uint8_t DRV_PEG::GetPegIniLvl() const
{
    return Prm(kPegInit);
}

bool DRV_PEG::CalcHoldTo3rdEnable(const uint8_t* pit) const
{
    if (!pit)
        return GetPegIniLvl() != 64;
    return !(Rd16s(pit + 14) == 0 && Rd16s(pit + 16) == 0 && Rd16s(pit + 18) == 0 && Rd16s(pit + 20) == 0 &&
             GetPegIniLvl() == 64);
}

int16_t DRV_PEG::CalcRateScaling(uint8_t note, const uint8_t* pit) const
{
    if (!pit)
        return 0;
    const int s = Signed6(pit[27]);
    return s == 0 ? 0 : static_cast<int16_t>(s * (int(note) - (pit[6] & 0x7F)) * 128 / 2032);
}

int16_t DRV_PEG::CalcVelToRateSens(uint8_t velocity, const uint8_t* pit) const
{
    if (!pit)
        return 0;
    const int t = Signed6(pit[28]);
    if (t > 0)
        return static_cast<int16_t>(t * velocity / 16);
    if (t < 0)
        return static_cast<int16_t>((-t) * (129 - velocity) / 16);
    return 0;
}

uint16_t DRV_PEG::CalcVelToLvlSens(uint8_t velocity, const uint8_t* pit) const
{
    if (!pit)
        return 128;
    const uint16_t table = static_cast<uint16_t>(pit[24] | pit[25] << 8);
    if (table == 0xFFFF)
        return 128;
    const int x = ch_->GetTableDataDrv(velocity > 0 ? velocity - 1u : 0u, table);
    if (x == 0)
        return 0;
    const int u = x == 127 ? 128 : x < 0 ? x + 129 : x;
    return static_cast<uint16_t>(((pit[26] & 15) + 1) * u / 16);
}

int16_t DRV_PEG::CalcLvl(int depth, int factor, int level)
{
    if (depth == 0 || level == 0 || factor == 0)
        return 0;
    return static_cast<int16_t>(int64_t(level) * factor * depth / 8192);
}

void DRV_PEG::ComputeScaling()
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    const uint8_t v = ch_ ? ch_->GetLogVelocity() : 64;
    k_ = CalcRateScaling(ch_ ? ch_->GetStNoteNum() : 60, pit);
    r_ = CalcVelToRateSens(v, pit);
    f_ = CalcVelToLvlSens(v, pit);
}

int16_t DRV_PEG::Level(int offset) const
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    if (!pit)
        return 0;
    return CalcLvl(static_cast<int8_t>(pit[7]), f_, Rd16s(pit + offset));
}

int16_t DRV_PEG::RateTerm(int16_t x, int p, int q) const
{
    int rate = x;
    const uint8_t pv = Prm(p);
    if (pv != 64) {
        const int t = Pm64(pv);
        if (t < 0)
            rate = x - t;
        else
            rate = x < tCnvPartPegRate[t] ? x : tCnvPartPegRate[t];
    }
    const uint8_t qv = Prm(q);
    if (qv != 64)
        rate -= Pm64(qv) / 2;
    return static_cast<int16_t>(rate);
}

int16_t DRV_PEG::ReflectCtrlrIntLvl(int16_t level) const
{
    const uint8_t p = Prm(kPegInit);
    return p == 64 ? level : static_cast<int16_t>(level + Pm64(p) * 75 / 8);
}

int16_t DRV_PEG::ReflectCtrlrRlsLvl(int16_t level) const
{
    const uint8_t p = Prm(kPegRlsLevel);
    return p == 64 ? level : static_cast<int16_t>(level + Pm64(p) * 75 / 8);
}

int16_t DRV_PEG::ReflectCtrlr1stRate(int16_t rate) const
{
    return RateTerm(rate, kPegAttack, kEnvAttack);
}

int16_t DRV_PEG::ReflectCtrlrRlsRate(int16_t rate) const
{
    return RateTerm(rate, kPegRlsTime, kEnvRelease);
}

int16_t DRV_PEG::ReflectCtrlr3rdRate(int16_t rate) const
{
    const uint8_t p = Prm(kEnvDecay);
    return p == 64 ? rate : static_cast<int16_t>(rate - Pm64(p) / 2);
}

void DRV_PEG::SetKeyOn()
{
    mark_ = 0;
    keyOff_ = 0;
    VTG_TAG_CHNL* vtg = Vtg();
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    if (!CalcHoldTo3rdEnable(pit)) {
        on_ = 0;
        if (vtg)
            vtg->vr.pegOn = 0;
        return;
    }
    on_ = 1;
    if (vtg)
        vtg->vr.pegOn = 1;
    ComputeScaling();
    init_[0] = Level(14);
    init_[1] = LimitLevel(init_[0]);
    const int16_t initOut = LimitLevel(ReflectCtrlrIntLvl(init_[1]));
    const int16_t l1 = LimitLevel(Level(16)), l2 = LimitLevel(Level(18)), l3 = LimitLevel(Level(20));
    const int hold = pit ? (pit[8] | pit[9] << 8) & 0x7FF : 0;
    hold_[0] = hold_[1] = static_cast<int16_t>(hold < 1000 ? hold : 1000);
    rate1_[0] = static_cast<int16_t>((pit ? pit[10] : 127) + k_ + r_);
    rate1_[1] = LimitRate(rate1_[0]);
    const int16_t r1 = LimitRate(ReflectCtrlr1stRate(rate1_[1]));
    rate2_[0] = static_cast<int16_t>((pit ? pit[11] : 127) + k_ + r_);
    rate2_[1] = LimitRate(rate2_[0]);
    rate3_[0] = static_cast<int16_t>((pit ? pit[12] : 127) + k_ + r_);
    rate3_[1] = LimitRate(ReflectCtrlr3rdRate(LimitRate(rate3_[0])));
    if (!vtg)
        return;
    vtg->vr.pegInitLevel = initOut;
    vtg->vr.pegLevel[0] = l1;
    vtg->vr.pegLevel[1] = l2;
    vtg->vr.pegLevel[2] = l3;
    vtg->vr.pegHold = hold_[1];
    vtg->vr.pegRate[0] = r1;
    vtg->vr.pegRate[1] = rate2_[1];
    vtg->vr.pegRate[2] = rate3_[1];
}

void DRV_PEG::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_PEG_IF* l = partner ? partner->PegC() : nullptr;
    if (IsPeg(l)) {
        const auto* left = static_cast<const DRV_PEG*>(l);
        keyOff_ = left->keyOff_;
        on_ = left->on_;
        k_ = left->k_;
        r_ = left->r_;
        f_ = left->f_;
        for (int i = 0; i < 2; ++i) {
            init_[i] = left->init_[i];
            rls_[i] = left->rls_[i];
            hold_[i] = left->hold_[i];
            rate1_[i] = left->rate1_[i];
            rate2_[i] = left->rate2_[i];
            rate3_[i] = left->rate3_[i];
            rateR_[i] = left->rateR_[i];
        }
        mark_ = left->mark_;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner ? partner->VtgChnl() : nullptr;
    if (!vtg || !lv)
        return;
    VTG_TAG_VR& d = vtg->vr;
    const VTG_TAG_VR& s = lv->vr;
    d.pegOn = s.pegOn;
    d.pegExpRate = s.pegExpRate;
    d.pegHold = s.pegHold;
    for (int i = 0; i < 3; ++i) {
        d.pegRate[i] = s.pegRate[i];
        d.pegLevel[i] = s.pegLevel[i];
    }
    d.pegRlsRate = s.pegRlsRate;
    d.pegInitLevel = s.pegInitLevel;
    d.pegRlsLevel = s.pegRlsLevel;
}

uint8_t DRV_PEG::CalcSegment() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg || vtg_GetStatus(vtg) == 0)
        return 0;
    const uint32_t s = vtg_GetPegSegment(vtg);
    return tCnvDrvPegSegment[s > 6 ? 6 : s];
}

void DRV_PEG::SetKeyOnPrtm(DRV_CH_BASE_C* source)
{
    DRV_PEG_IF* sp = source ? source->PegC() : nullptr;
    if (!IsPeg(sp)) {
        SetKeyOn();
        return;
    }
    const auto* S = static_cast<const DRV_PEG*>(sp);
    const uint8_t g = S->CalcSegment();
    if (g == 6) {
        SetKeyOn();
        return;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* rv = source->VtgChnl();
    keyOff_ = 0;
    on_ = 1;
    if (vtg)
        vtg->vr.pegOn = 1;
    if (g == 7 || !vtg || !rv)
        return;
    k_ = S->k_;
    r_ = S->r_;
    f_ = S->f_;
    VTG_TAG_VR& d = vtg->vr;
    const VTG_TAG_VR& R = rv->vr;
    const int16_t P = vtg_GetPegLevel(rv);
    const auto ratesFrom = [&](int first) {
        if (first <= 0) {
            rate1_[0] = S->rate1_[0];
            rate1_[1] = S->rate1_[1];
            d.pegRate[0] = R.pegRate[0];
        }
        if (first <= 1) {
            rate2_[0] = S->rate2_[0];
            rate2_[1] = S->rate2_[1];
            d.pegRate[1] = R.pegRate[1];
        }
        if (first <= 2) {
            rate3_[0] = S->rate3_[0];
            rate3_[1] = S->rate3_[1];
            d.pegRate[2] = R.pegRate[2];
        }
    };
    switch (g) {
    case 0:
        mark_ = 0;
        init_[0] = S->init_[0];
        init_[1] = S->init_[1];
        hold_[0] = S->hold_[0];
        hold_[1] = S->hold_[1];
        ratesFrom(0);
        d.pegOn = R.pegOn;
        d.pegHold = R.pegHold;
        for (int i = 0; i < 3; ++i) {
            d.pegRate[i] = R.pegRate[i];
            d.pegLevel[i] = R.pegLevel[i];
        }
        d.pegRlsRate = R.pegRlsRate;
        d.pegInitLevel = R.pegInitLevel;
        d.pegRlsLevel = R.pegRlsLevel;
        d.pegOn = 1;
        break;
    case 1: {
        mark_ = 0;
        init_[0] = S->init_[0];
        init_[1] = S->init_[1];
        d.pegInitLevel = R.pegInitLevel;
        for (int i = 0; i < 3; ++i)
            d.pegLevel[i] = R.pegLevel[i];
        int h = R.pegHold - vtg_GetPegCurrentHoldTime(rv);
        h = h < 0 ? 0 : h > 2000 ? 2000 : h;
        d.pegHold = static_cast<int16_t>(h);
        ratesFrom(0);
        break;
    }
    case 2:
        mark_ = 0;
        d.pegInitLevel = P;
        for (int i = 0; i < 3; ++i)
            d.pegLevel[i] = R.pegLevel[i];
        d.pegHold = 0;
        ratesFrom(0);
        break;
    case 3:
        mark_ = 128;
        d.pegInitLevel = d.pegLevel[0] = P;
        d.pegLevel[1] = R.pegLevel[1];
        d.pegLevel[2] = R.pegLevel[2];
        d.pegHold = 0;
        d.pegRate[0] = 127;
        ratesFrom(1);
        break;
    case 4:
        mark_ = 128;
        d.pegInitLevel = d.pegLevel[0] = d.pegLevel[1] = P;
        d.pegLevel[2] = R.pegLevel[2];
        d.pegHold = 0;
        d.pegRate[0] = d.pegRate[1] = 127;
        ratesFrom(2);
        break;
    default: // 5, sustain
        mark_ = 160;
        d.pegInitLevel = d.pegLevel[0] = d.pegLevel[1] = d.pegLevel[2] = P;
        d.pegHold = 0;
        d.pegRate[0] = d.pegRate[1] = d.pegRate[2] = 127;
        break;
    }
}

void DRV_PEG::SetKeyOff()
{
    keyOff_ = 1;
    if (!on_)
        ComputeScaling();
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    rls_[0] = Level(22);
    rls_[1] = LimitLevel(rls_[0]);
    const int16_t level = LimitLevel(ReflectCtrlrRlsLvl(rls_[1]));
    rateR_[0] = static_cast<int16_t>((pit ? pit[13] & 0x7F : 127) + k_ + r_);
    rateR_[1] = LimitRate(rateR_[0]);
    const int16_t rate = LimitRate(ReflectCtrlrRlsRate(rateR_[1]));
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pegRlsLevel = level;
        vtg->vr.pegRlsRate = rate;
    }
}

void DRV_PEG::ChgRealTimePegAtk()
{
    if (mark_ != 0 || !on_)
        return;
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPeg1stRate(vtg, LimitRate(ReflectCtrlr1stRate(LimitRate(rate1_[0]))));
}

void DRV_PEG::ChgRealTimeRls()
{
    if (!keyOff_)
        return;
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPegReleaseRate(vtg, LimitRate(ReflectCtrlrRlsRate(rateR_[1])));
}

// ---- Drum kits.

int16_t DRV_PEG_KIT::ReflectCtrlr1stRate(int16_t rate) const
{
    const uint8_t q = Prm(kEnvAttack);
    return q == 64 ? rate : static_cast<int16_t>(rate - Pm64(q) / 2);
}

int16_t DRV_PEG_KIT::ReflectCtrlrRlsRate(int16_t rate) const
{
    const uint8_t q = Prm(kEnvRelease);
    return q == 64 ? rate : static_cast<int16_t>(rate - Pm64(q) / 2);
}

// ---- Universal voices.

void DRV_PEG_UNV::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    DRV_PEG::Init(ch, tg);
    keyOff_ = 1;
    on_ = 1;
    depth_ = 0;
    scale_ = 256;
    timeOfs_[0] = timeOfs_[1] = 0;
    for (int16_t& l : lvl_)
        l = 0;
    holdCnt_ = 0;
    for (int16_t& r : rate_)
        r = 0;
}

int16_t DRV_PEG_UNV::CalcPegRateOfTime(int a, int b, int t)
{
    const int delta = b > a ? b - a : a - b;
    if (delta == 0)
        return 127;
    t = t < 0 ? 0 : t > 127 ? 127 : t;
    const int64_t c = vtg_GetCycleCountOfPegRate(nullptr, static_cast<int16_t>(127 - t));
    const int m = delta < 75 ? 1 : delta / 75;
    int64_t count = c * 256 / m;
    if (count > 0xFFFFFFFFll)
        count = 0xFFFFFFFFll;
    return vtg_GetPegRateOfCycleCount(nullptr, static_cast<uint32_t>(count));
}

int16_t DRV_PEG_UNV::UnvLevelOf(int offset, bool limit) const
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    if (!pit)
        return 0;
    int l = Rd16s(pit + offset);
    l = l < -2400 ? -2400 : l > 2400 ? 2400 : l;
    int v = l * depth_ / 50;
    if (limit)
        v = v < -kUnvLimit ? -kUnvLimit : v > kUnvLimit ? kUnvLimit : v;
    return static_cast<int16_t>(v);
}

int DRV_PEG_UNV::AttackTime(bool withPart) const
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    int t = pit ? pit[9] : 0;
    if (withPart)
        t += Prm(kPegAttack) + Prm(kEnvAttack) - 128;
    return t < 0 ? 0 : t > 127 ? 127 : t;
}

int DRV_PEG_UNV::Decay2Time(bool withPart) const
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    int t = pit ? pit[11] : 0;
    if (withPart)
        t += Prm(kEnvDecay) - 64;
    return t >= 128 ? 127 : t < 0 ? 0 : t;
}

void DRV_PEG_UNV::ReflectRlTmEfctCmpntOfPegHold()
{
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    int d = pit ? static_cast<int8_t>(pit[26]) : 0;
    depth_ = static_cast<int16_t>(d < -100 ? -100 : d > 100 ? 100 : d);
    int init = ReflectCtrlrIntLvl(UnvLevelOf(14));
    lvl_[0] = static_cast<int16_t>(init < -kUnvLimit ? -kUnvLimit : init > kUnvLimit ? kUnvLimit : init);
    const int hold = pit ? pit[8] : 0;
    holdCnt_ = tEG_HOLD_CNT_TBL()[hold > 127 ? 127 : hold];
}

void DRV_PEG_UNV::SetKeyOn()
{
    ReflectRlTmEfctCmpntOfPegHold();
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    lvl_[1] = UnvLevelOf(16);
    const int T = AttackTime(true);
    if (T == 0 && holdCnt_ == 0)
        lvl_[0] = lvl_[1];
    rate_[0] = CalcPegRateOfTime(lvl_[0], lvl_[1], T);
    lvl_[2] = UnvLevelOf(18);
    const int d1 = pit ? pit[10] : 0;
    rate_[1] = CalcPegRateOfTime(lvl_[1], lvl_[2], d1 > 127 ? 127 : d1);
    lvl_[3] = UnvLevelOf(20);
    rate_[2] = CalcPegRateOfTime(lvl_[2], lvl_[3], Decay2Time(true));
    keyOff_ = 0;
    on_ = 1;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pegOn = 1;
        vtg->vr.pegInitLevel = lvl_[0];
        vtg->vr.pegHold = static_cast<int16_t>(holdCnt_);
        for (int i = 0; i < 3; ++i) {
            vtg->vr.pegLevel[i] = lvl_[1 + i];
            vtg->vr.pegRate[i] = rate_[i];
        }
    }
}

void DRV_PEG_UNV::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    DRV_PEG_IF* l = partner ? partner->PegC() : nullptr;
    if (l && l->Kind() == 93) {
        const auto* left = static_cast<const DRV_PEG_UNV*>(l);
        depth_ = left->depth_;
        scale_ = left->scale_;
        for (int i = 0; i < 5; ++i)
            lvl_[i] = left->lvl_[i];
        holdCnt_ = left->holdCnt_;
        for (int i = 0; i < 4; ++i)
            rate_[i] = left->rate_[i];
    }
    DRV_PEG::SetKeyOnRt(partner);
}

void DRV_PEG_UNV::SetKeyOnPrtm(DRV_CH_BASE_C* source)
{
    DRV_PEG_IF* sp = source ? source->PegC() : nullptr;
    VTG_TAG_CHNL* rv = source ? source->VtgChnl() : nullptr;
    if (!sp || sp->Kind() != 93 || !rv) {
        // A source of another voice type: the envelope starts afresh.
        SetKeyOn();
        return;
    }
    const auto* S = static_cast<const DRV_PEG_UNV*>(sp);
    depth_ = S->depth_;
    scale_ = S->scale_;
    for (int i = 0; i < 5; ++i)
        lvl_[i] = S->lvl_[i];
    holdCnt_ = S->holdCnt_;
    for (int i = 0; i < 4; ++i)
        rate_[i] = S->rate_[i];
    const int16_t P = vtg_GetPegLevel(rv);
    int16_t init = P;
    switch (S->CalcSegment()) {
    case 1: {
        const int h = int(S->holdCnt_) - vtg_GetPegCurrentHoldTime(rv);
        holdCnt_ = static_cast<uint16_t>(h < 0 ? 0 : h);
        init = lvl_[0];
        break;
    }
    case 2:
        holdCnt_ = 0;
        break;
    case 3:
        lvl_[1] = P;
        holdCnt_ = 0;
        rate_[0] = 127;
        break;
    case 4:
        lvl_[1] = lvl_[2] = P;
        holdCnt_ = 0;
        rate_[0] = rate_[1] = 127;
        break;
    default:
        lvl_[1] = lvl_[2] = P;
        holdCnt_ = 0;
        rate_[0] = rate_[1] = rate_[2] = 127;
        break;
    }
    lvl_[0] = init;
    keyOff_ = 0;
    on_ = 1;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pegOn = 1;
        vtg->vr.pegInitLevel = init;
        vtg->vr.pegHold = static_cast<int16_t>(holdCnt_);
        for (int i = 0; i < 3; ++i) {
            vtg->vr.pegLevel[i] = lvl_[1 + i];
            vtg->vr.pegRate[i] = rate_[i];
        }
    }
}

void DRV_PEG_UNV::ReflectRlTmEfctCmpntOfPegRls()
{
    int l = ReflectCtrlrRlsLvl(UnvLevelOf(22));
    lvl_[4] = static_cast<int16_t>(l < -kUnvLimit ? -kUnvLimit : l > kUnvLimit ? kUnvLimit : l);
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    int t = (pit ? pit[12] : 0) + Prm(kPegRlsTime) + Prm(kEnvRelease) - 128;
    t = t < 0 ? 0 : t > 127 ? 127 : t;
    rate_[3] = CalcPegRateOfTime(GetPegLevel(), lvl_[4], t);
}

void DRV_PEG_UNV::SetKeyOff()
{
    keyOff_ = 1;
    ReflectRlTmEfctCmpntOfPegRls();
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pegRlsLevel = lvl_[4];
        vtg->vr.pegRlsRate = rate_[3];
    }
}

int16_t DRV_PEG_UNV::GetPegLevel() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    return vtg ? vtg_GetPegLevel(vtg) : 0;
}

uint8_t DRV_PEG_UNV::CalcSegment() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return 0;
    const uint32_t s = vtg_GetPegSegment(vtg);
    return tCnvDrvPegSegment[s > 6 ? 6 : s];
}

void DRV_PEG_UNV::ChgRealTimePegAtk()
{
    if (CalcSegment() != 2)
        return;
    rate_[0] = CalcPegRateOfTime(lvl_[0], lvl_[1], AttackTime(false));
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPeg1stRate(vtg, rate_[0]);
}

void DRV_PEG_UNV::ChgRealTimePegDcy1Time()
{
    const uint8_t s = CalcSegment();
    if (s != 2 && s != 3)
        return;
    const uint8_t* pit = ch_ ? ch_->GetPitBlk() : nullptr;
    const int d1 = pit ? pit[10] : 0;
    rate_[1] = CalcPegRateOfTime(lvl_[1], lvl_[2], d1 > 127 ? 127 : d1);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPeg2ndRate(vtg, rate_[1]);
}

void DRV_PEG_UNV::ChgRealTimePegDcy1Lvl()
{
    const uint8_t s = CalcSegment();
    if (s != 2 && s != 3)
        return;
    lvl_[2] = UnvLevelOf(18, false);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPeg2ndLevel(vtg, lvl_[2]);
}

void DRV_PEG_UNV::ChgRealTimePegDcy2Time()
{
    const uint8_t s = CalcSegment();
    if (s < 2 || s > 4)
        return;
    rate_[2] = CalcPegRateOfTime(lvl_[2], lvl_[3], Decay2Time(false));
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPeg3rdRate(vtg, rate_[2]);
}

void DRV_PEG_UNV::ChgRealTimePegDcy2Lvl()
{
    const uint8_t s = CalcSegment();
    if (s < 2 || s > 5)
        return;
    lvl_[3] = UnvLevelOf(20);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPeg3rdLevel(vtg, lvl_[3]);
}

void DRV_PEG_UNV::ChgRealTimeRls()
{
    if (CalcSegment() != 6)
        return;
    ReflectRlTmEfctCmpntOfPegRls();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPegReleaseRate(vtg, rate_[3]);
}

} // namespace UTG
