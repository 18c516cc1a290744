#include "Nkxa.h"

#include "Afctdrv.h"
#include "Part.h"
#include "UtgConcrete.h"
#include "Vkey.h"
#include "synth/tone-generator/drivers/AsgnTables.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvChBase.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

static_assert(sizeof(NKXAF_C) <= NKEY_SLOT::kArticulationBytes && sizeof(NKXAV_C) <= NKEY_SLOT::kArticulationBytes &&
                  sizeof(NKDRAVO_C) <= NKEY_SLOT::kArticulationBytes,
              "the articulation note keys fit a note-key slot");

// Rows 0-7 and 124-127 are the given coefficients; rows 8-123 are filled
// geometrically between rows 7 and 124.
const uint32_t FB_C::tFeedbackCoefTbl[128] = {
    6,     13,    19,    19,    26,    32,    39,    45,    48,    50,    53,    56,    59,    63,    66,    70,
    74,    78,    82,    87,    92,    97,    102,   108,   114,   121,   127,   135,   142,   150,   159,   168,
    177,   187,   197,   209,   220,   233,   246,   260,   274,   290,   306,   323,   341,   361,   381,   402,
    425,   449,   474,   501,   529,   559,   591,   624,   659,   696,   735,   777,   820,   866,   915,   967,
    1021,  1079,  1139,  1204,  1271,  1343,  1419,  1498,  1583,  1672,  1766,  1865,  1971,  2081,  2199,  2322,
    2453,  2591,  2737,  2891,  3054,  3226,  3408,  3600,  3802,  4016,  4242,  4481,  4734,  5000,  5282,  5579,
    5893,  6225,  6575,  6945,  7337,  7750,  8186,  8647,  9134,  9648,  10191, 10765, 11371, 12011, 12687, 13402,
    14156, 14953, 15795, 16684, 17624, 18616, 19664, 20771, 21941, 23176, 24481, 25859, 27315, 28567, 29871, 31234,
};

const uint8_t NKDRAVO_BASE_C::tLgtRate[8] = {0, 12, 36, 56, 75, 94, 112, 128};

namespace {

uint8_t Limit127(int x)
{
    return static_cast<uint8_t>(x < 0 ? 0 : x > 127 ? 127 : x);
}

// The special-element volume entry of a condition bit.
int16_t& Entry(KEY_ON_INFO* info, uint16_t bit)
{
    int b = 1;
    while (b < 15 && !(bit & (1u << b)))
        ++b;
    return info->specialVolume[b - 1];
}

constexpr uint16_t kVolumeBits[] = {0x0020, 0x0040, 0x0080, 0x0200, 0x0400, 0x0800, 0x2000, 0x4000, 0x8000};

} // namespace

// ---------------------------------------------------------------- FB_C

void FB_C::SetStart(uint8_t s, uint8_t t, uint8_t rate)
{
    accumulator = (int32_t(s) - int32_t(t)) * 256;
    coefficient = tFeedbackCoefTbl[Rate(rate)];
    start = s;
    target = t;
    value = s;
    active = true;
}

void FB_C::Periodic()
{
    if (!active)
        return;
    int32_t step = static_cast<int32_t>(int64_t(accumulator) * int64_t(coefficient) / 65536);
    // A slow rate's share of a short distance truncates to nothing, which
    // would hold the smoother short of its target for ever: it takes one
    // value step instead.
    if (step == 0)
        step = accumulator > 0 ? (accumulator < 256 ? accumulator : 256) : (accumulator > -256 ? accumulator : -256);
    accumulator -= step;
    if (accumulator >= -255 && accumulator <= 255) {
        accumulator = 0;
        active = false;
    }
    value = Limit127(accumulator / 256 + target);
}

// ---------------------------------------------------------------- construction

NKDRAVO_BASE_C::NKDRAVO_BASE_C(VKEY_C* parent, VKDRAVO_IF* voiceKey, const KAS_TYPE* kas, uint8_t type)
    : NKOF_C(parent, type), svc_(voiceKey)
{
    if (!kas)
        return;
    kind_ = static_cast<int32_t>(kas->kind);
    relation_ = static_cast<int32_t>(kas->relation);
    if (relation_ == 2) {
        pred_ = AsDravo(kas->first);
        NKDRAVO_BASE_C* second = AsDravo(kas->second);
        srcNk_ = second ? second->srcNk_ : nullptr;
        if (srcNk_)
            srcNk_->pred_ = this;
    } else if (relation_ == 1) {
        srcNk_ = AsDravo(kas->first);
    }
}

int8_t NKDRAVO_BASE_C::Table(unsigned index, uint16_t reference) const
{
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    return view && reference != 0xFFFF ? view->GetTableData(index & 127, reference) : 0;
}

void NKDRAVO_BASE_C::Publish(uint8_t type) const
{
    for (int s = 0; s < channels_; ++s)
        if (ckey_[s])
            AFCTDRV_C::AfctCh(type, ckey_[s]);
}

// ---------------------------------------------------------------- key-on

void NKDRAVO_BASE_C::SetDravoVceSetup()
{
    vce_->SetDVS(VDVS_BASE::Of(voice_));
    Discriminate_useHardLfo();
}

int NKDRAVO_BASE_C::KeyOn(KEY_ON_INFO* info)
{
    if (!info || !parent_ || !info->vceCmn) {
        parent_ = nullptr;
        return -1;
    }
    CopyFrom(info, true);
    changePitchNote_ = logNote_;
    SetDravoVceSetup();
    const int found = ChooseElements(info);
    if (found <= 0 || found > kMaxElementsPerNote) {
        parent_ = nullptr;
        return -1;
    }
    ChooseHeadBank(info, found);
    if (!TakeElementChannels(info, found))
        return -1;
    SetDravoNKeyOn(parent_->Part(), info);
    Ckey_KeyOn(info, 0, elements_);
    sounding_ = channels_;
    Tg()->Drv()->KeyOnTrigger();
    timer_.Attach(&NKDRAVO_BASE_C::IntervalForDravo, this, 1);
    AfterKeyOn();
    return 0;
}

int NKDRAVO_BASE_C::RegisterPolyElementInfo(uint8_t r0, uint8_t s0, uint8_t n, uint16_t condition,
                                            const GET_ELE* list)
{
    auto channelsOf = [this](const GET_ELE& e, int32_t* type) {
        if (e.smplCount <= 1) {
            *type = kChMono;
            return 1;
        }
        if (hardLfo_ && (e.flag[0] & (0x0800 | 0x8000))) {
            *type = kChLayered;
            return 1;
        }
        *type = kChStereoPair;
        return 2;
    };
    int total = 0;
    for (uint8_t k = 0; k < n; ++k) {
        int32_t type;
        total += channelsOf(list[k], &type);
    }
    if (int(r0) + n > kSlots || int(s0) + total > kSlots)
        return -1;
    int used = 0;
    for (uint8_t k = 0; k < n; ++k) {
        ELEMENT_CH_INFO& r = info_[r0 + k];
        const int count = channelsOf(list[k], &r.type);
        r.left = static_cast<uint8_t>(s0 + used);
        r.right = count == 2 ? static_cast<uint8_t>(s0 + used + 1) : 255;
        chip_[r.left] = 0;
        if (count == 2)
            chip_[r.left + 1] = 0;
        r.mask = static_cast<uint16_t>(list[k].flag[0] & condition);
        r.keyOffTime = -1;
        used += count;
    }
    return used;
}

void NKDRAVO_BASE_C::ChkVol(uint16_t mask, KEY_ON_INFO* info) const
{
    int v = 0;
    if (mask & 0x0001) {
        v = parent_ ? parent_->GetKofVceVol() : 0;
    } else {
        for (uint16_t bit : kVolumeBits)
            if (mask & bit) {
                v = Entry(info, bit);
                break;
            }
    }
    info->elementVolume = static_cast<int16_t>(v < -255 ? -255 : v > 255 ? 255 : v);
}

void NKDRAVO_BASE_C::SetDravoNKeyOn(PART_C*, KEY_ON_INFO* record)
{
    curDyn_ = 0;
    if (NoPattern()) {
        RcvDyn(static_cast<uint8_t>(svc_ ? svc_->GetCrntDynNoArtic() | 0x80 : 0x80));
    } else {
        SetLfoKeyOn();
        SetDynKeyOn();
    }
    CalcKonNkeyVol(record);
}

void NKDRAVO_BASE_C::CalcKonNkeyVol(KEY_ON_INFO* record)
{
    if (!hardLfo_)
        return;
    for (uint16_t bit : kVolumeBits)
        if (WideFamily() || (bit != 0x0200 && bit != 0x2000))
            Entry(record, bit) = dynVol_;
}

void NKDRAVO_BASE_C::SetLfoKeyOn()
{
    if (NTRL_ARTC* p = Player())
        p->Pause(kNtrlArtLfo);
    lfoCtrl_ = lfoDepth_ = lfoSpeed_ = 0;
    lfoStarted_ = false;
}

uint8_t NKDRAVO_BASE_C::RelatedDyn(const NKDRAVO_BASE_C* related) const
{
    switch (related->phase_) {
    case kDecay:
        return related->decay_.value;
    case kAtTarget:
        return related->targetDyn_;
    default:
        return related->initDyn_;
    }
}

void NKDRAVO_BASE_C::SetDynKeyOn()
{
    const uint8_t v = logVel_ > 0 ? static_cast<uint8_t>(logVel_ - 1) : 0;
    const NKDRAVO_BASE_C* related = relation_ == 2 ? pred_ : relation_ == 1 ? srcNk_ : nullptr;
    uint8_t start;
    if (related && !(vce_->GetDynFlg() & 1)) {
        // Take over the related note's dynamics where they stand.
        initDyn_ = related->initDyn_;
        targetDyn_ = related->targetDyn_;
        atTarget_ = related->atTarget_;
        phase_ = related->phase_;
        decay_ = related->decay_;
        start = RelatedDyn(related);
        if (related->phase_ == kHold) {
            const int32_t left = int32_t(related->dynDelay_) - related->keyOnTime_;
            dynDelay_ = static_cast<uint16_t>(left <= 0 ? 0 : left > 255 ? 255 : left);
        } else {
            dynDelay_ = 0;
        }
        CalDyn(start);
    } else {
        auto byVelocity = [&](uint16_t table) {
            return static_cast<uint8_t>(table == 0xFFFF ? 127 : Table(v, table));
        };
        initDyn_ = byVelocity(vce_->GetDynVelInitTableNum());
        targetDyn_ = byVelocity(vce_->GetDynVelTargetTableNum());
        atTarget_ = byVelocity(vce_->GetDynVelATTableNum());
        NTRL_ARTC* p = Player();
        dynDelay_ = (vce_->GetDynFlg() & 2) && p ? p->GetLpStart(kNtrlArtDyn) : vce_->GetDynDelayTime();
        start = initDyn_;
        if (related) {
            start = RelatedDyn(related);
            if (start < initDyn_) {
                rampStep_ = 0;
                rampBase_ = start;
            }
        }
        phase_ = kHold;
        CalDyn(start);
        decay_.value = initDyn_;
    }
    CalCatDyn();
    at_.start = at_.target = at_.value = atAdjTarget_;
    at_.coefficient = FB_C::tFeedbackCoefTbl[FB_C::Rate(vce_->GetDynATRate())];
    at_.accumulator = 0;
    at_.active = true;
}

// ---------------------------------------------------------------- dynamics

void NKDRAVO_BASE_C::DynPeriodic(uint32_t keyOnTime)
{
    const uint8_t v = logVel_ > 0 ? static_cast<uint8_t>(logVel_ - 1) : 0;
    uint8_t c;
    switch (phase_) {
    case kAtTarget:
        c = targetDyn_;
        break;
    case kDecay:
        decay_.Periodic();
        c = decay_.value;
        if (!decay_.active)
            phase_ = kAtTarget;
        break;
    default:
        c = initDyn_;
        if (keyOnTime >= dynDelay_) {
            phase_ = kDecay;
            const uint16_t t = vce_->GetDynDecayRateTableNum();
            decay_.SetStart(initDyn_, targetDyn_, FB_C::Rate(t == 0xFFFF ? 0 : Table(v, t)));
        }
        break;
    }
    uint8_t result;
    if (rampStep_ == kNoRamp) {
        if (at_.active && at_.value != atAdjTarget_)
            at_.Periodic();
        result = c > at_.value ? c : at_.value;
    } else {
        ++rampStep_;
        const int f = rampStep_ < 8 ? tLgtRate[rampStep_] + rampBase_ : 256;
        if (f < c) {
            result = static_cast<uint8_t>(f);
        } else {
            rampStep_ = kNoRamp;
            result = c;
        }
    }
    CalDyn(result);
}

void NKDRAVO_BASE_C::CalDyn(uint8_t d)
{
    NTRL_ARTC* p = Player();
    const int curve = p ? p->GetDtSB(kNtrlArtDyn) : 0;
    const int expression = svc_ ? svc_->GetCrntExp() : 127;
    int e = int(d) * (curve + 128) / 128 * (expression + 1) / 128;
    const uint16_t mw = vce_->GetDynMWTableNum();
    if (mw != 0xFFFF)
        e += Table(svc_ ? svc_->GetCrntMw() : 0, mw);
    curDyn_ = Limit127(e);
    DynVolCurve(curDyn_);
}

void NKDRAVO_BASE_C::DynVolCurve(int16_t d)
{
    const uint8_t i = Limit127(d);
    const uint16_t table = vce_->GetDynToVolTblNum();
    if (table == 0xFFFF) {
        const uint16_t x = tCnv127To256(i);
        dynVol_ = tCnvSquareDB()[x > 255 ? 255 : x];
    } else {
        dynVol_ = static_cast<int16_t>(-2 * Table(i, table));
    }
    if (svc_ && svc_->GetCrntExp() == 0)
        dynVol_ = 257;
    if (parent_)
        parent_->SetKofVceVol(dynVol_);
}

void NKDRAVO_BASE_C::CalCatDyn()
{
    const uint8_t cat = svc_ ? svc_->GetCrntCat() : 0;
    if (cat == 0) {
        atAdjTarget_ = targetDyn_;
        return;
    }
    atAdjTarget_ = static_cast<uint8_t>(targetDyn_ + (int(atTarget_) - int(targetDyn_)) * (cat + 1) / 128);
}

void NKDRAVO_BASE_C::DynCntrlr()
{
    CalCatDyn();
    const uint8_t from = at_.value > decay_.value ? at_.value : decay_.value;
    at_.SetStart(from, atAdjTarget_, vce_->GetDynATRate());
}

void NKDRAVO_BASE_C::RcvCat()
{
    DynCntrlr();
    CalcLfoCnt();
}

void NKDRAVO_BASE_C::RcvDyn(uint8_t d)
{
    if (d == curDyn_)
        return;
    curDyn_ = d & 0x7F;
    if (NoPattern())
        DynVolCurve(curDyn_);
}

void NKDRAVO_BASE_C::CalcNkeyVol()
{
    if (!hardLfo_)
        return;
    if (!NoPattern())
        DynPeriodic(static_cast<uint32_t>(keyOnTime_));
    Publish(kPubVolume);
    ChgVolSpEle(dynVol_, 0x00E0);
    ChgVolSpEle(dynVol_, WideFamily() ? 0xE000 : 0xC000);
    ChgVolSpEle(dynVol_, WideFamily() ? 0x0E00 : 0x0C00);
}

// ---------------------------------------------------------------- LFO and pitch

void NKDRAVO_BASE_C::CalcLfoCnt()
{
    const int cat = svc_ ? svc_->GetCrntCat() : 0;
    const int mw = svc_ ? svc_->GetCrntMw() : 0;
    const int c = (((vce_->GetLfoChAfterTouchEffRt() + 1) * (cat + 1)) >> 7) + mw;
    lfoCtrl_ = static_cast<uint8_t>(c > 127 ? 127 : c);
}

void NKDRAVO_BASE_C::CalcLfoDpt()
{
    NTRL_ARTC* p = Player();
    const uint16_t word = p ? p->GetDtUH(kNtrlArtLfo) : 0;
    const uint16_t depthTable = vce_->GetLfoCtrlrDptSensTblNum();
    const uint16_t speedTable = vce_->GetLfoCtrlrSpdSensTblNum();
    const int factor = depthTable == 0xFFFF ? 0 : Table(lfoCtrl_, depthTable) + 1;
    const uint8_t depth = Limit127((word >> 8) * factor / 128);
    const uint8_t speed = Limit127((word & 0xFF) + (speedTable == 0xFFFF ? 0 : Table(lfoCtrl_, speedTable)));
    if (depth == lfoDepth_ && speed == lfoSpeed_)
        return;
    lfoDepth_ = depth;
    lfoSpeed_ = speed;
    Publish(kPubLfoShape);
}

void NKDRAVO_BASE_C::LfoPeriodic()
{
    if (NoPattern() && hardLfo_) {
        Publish(kPubPmd);
        Publish(kPubAmd);
        return;
    }
    const bool crossfaded = headXf_ == 2 || (WideFamily() && (tailFlags_ & kLfoDelayXfDisabled));
    if (!(atrb_ & (kAllKeyedOff | kKeyOffReceived)) && !lfoStarted_ && crossfaded &&
        vce_->GetLfoKeyOnDelayTime() < keyOnTime_) {
        lfoStarted_ = true;
        if (NTRL_ARTC* p = Player())
            p->Continue(kNtrlArtLfo);
        CalcLfoCnt();
    }
    CalcLfoDpt();
}

int16_t NKDRAVO_BASE_C::CalcPit() const
{
    NTRL_ARTC* p = Player();
    int pitch = p ? p->GetDtSB(kNtrlArtPit) : 0;
    const uint16_t table = vce_->GetDynToPitTblNum();
    if (table != 0xFFFF)
        pitch += Table(curDyn_, table);
    return static_cast<int16_t>(pitch);
}

void NKDRAVO_BASE_C::GetNtrlArt(NTRL_ART_ELMNT curve, GET_NTRL_ART* out)
{
    if (!out)
        return;
    *out = GET_NTRL_ART{};
    if (curve == kNtrlArtPit) {
        out->value = CalcPit();
    } else if (curve == kNtrlArtLfo) {
        out->depth = lfoDepth_;
        out->speed = lfoSpeed_;
    }
}

// ---------------------------------------------------------------- tick

void NKDRAVO_BASE_C::PeriodicDravo()
{
    ++keyOnTime_;
    CalcNkeyVol();
    LfoPeriodic();
    if (!NoPattern())
        PitPeriodic();
    if (atrb_ & kKeyOffReceived)
        EndTails();
}

void NKDRAVO_BASE_C::EndTails()
{
    for (int k = 0; k < elements_; ++k) {
        ELEMENT_CH_INFO& r = info_[k];
        if (!(r.mask & 0x0001) || r.keyOffTime == -1 || r.keyOffTime >= keyOnTime_)
            continue;
        for (uint8_t slot : {r.left, r.right})
            if (slot != 255 && ckey_[slot] && ckey_[slot]->Drv())
                ckey_[slot]->Drv()->KeyOff();
        r.keyOffTime = -1;
    }
}

// ---------------------------------------------------------------- key-off and tails

bool NKDRAVO_BASE_C::Has_KeyOffSound() const
{
    return NKOF_C::Has_KeyOffSound();
}

bool NKXA_BASE_C::Has_KeyOffSound() const
{
    return !(tailFlags_ & kTailsDisabled) && NKDRAVO_BASE_C::Has_KeyOffSound();
}

void NKDRAVO_BASE_C::KeyOff()
{
    atrb_ |= kKeyOffReceived;
    if (PartValue(PartPrmIndex::kSustain) > 63 && (atrb_ & kFollowsHold)) {
        atrb_ |= kHoldDeferred;
        return;
    }
    if (atrb_ & kSostenuto)
        return;
    tailNum_ = svc_ ? svc_->GetTailNum(this) : 255;
    if (Has_KeyOffSound()) {
        KeyOffAllCkey();
        KeyOn_KeyOffSound();
        return;
    }
    if (sounding_ == 0) {
        if (parent_)
            parent_->RlsNkey(this, 8);
        return;
    }
    if (!(atrb_ & (kAllKeyedOff | kAllReleased)))
        KeyOffAllCkey();
}

void NKDRAVO_BASE_C::KeyOn_KeyOffSound()
{
    atrb_ |= kKeyOffSound;
    KEY_ON_INFO record;
    record.conditions.bits = 1;
    record.conditions.value = tailNum_;
    record.note = note_;
    record.velocity = record.originalVelocity = vel_;
    record.logicalVelocity = record.originalLogicalVelocity = logVel_;
    record.elementNote = record.logicalNote = logNote_;
    if (WideFamily()) {
        record.velocity = record.originalVelocity = curDyn_;
        const uint8_t l = svc_ ? svc_->CalcVel(curDyn_) : curDyn_;
        record.logicalVelocity = record.originalLogicalVelocity = l;
        record.voiceKey = parent_;
    }
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    const uint8_t lv = record.logicalVelocity > 0 ? static_cast<uint8_t>(record.logicalVelocity - 1) : 0;
    const int room = kMaxElementsPerNote - elements_;
    const int found = view && room > 0 ? view->GetEleBnk(lv, logNote_, &record.conditions, record.elements, room) : 0;
    if (found > 0 && found <= room) {
        StartKeyOffElements(&record, found);
        tailFlags_ |= kTailStarted;
        if (WideFamily() && tailNum_ == 1)
            tailFlags_ |= kTailWasOne;
    }
    atrb_ = static_cast<uint16_t>(atrb_ & ~kKeyOffSound);
    if (sounding_ == 0 && parent_)
        parent_->RlsNkey(this, 8);
}

// ---------------------------------------------------------------- head bank

const VCE_DRAVO_SETUP* NKDRAVO_BASE_C::GetHeadDvs() const
{
    for (int k = 0; k < elements_; ++k) {
        const ELEMENT_CH_INFO& r = info_[k];
        if ((r.mask & 0xFFE0) && r.left != 255 && ckey_[r.left]) {
            const DRV_CH_C* d = ckey_[r.left]->Drv();
            const uint8_t* bank = d && d->IsChannelDriver() ? d->BankCommon() : nullptr;
            return bank ? VDVS_BASE::Of(bank) : nullptr;
        }
    }
    return nullptr;
}

void NKXA_BASE_C::AfterKeyOn()
{
    const VCE_DRAVO_SETUP* head = GetHeadDvs();
    bnk_->SetDVS(head);
    if (!head)
        return;
    if (bnk_->GetTailDisableFlag())
        tailFlags_ |= kTailsDisabled;
    if (bnk_->GetVibXFadeDlyDisableFlag())
        tailFlags_ |= kLfoDelayXfDisabled;
}

const VCE_DRAVO_SETUP* NKXAF_C::GetHeadDvsNoCheck(const KEY_ON_INFO* info, int found) const
{
    for (int k = 0; k < found && k < kMaxElementsPerNote; ++k)
        if ((info->elements[k].flag[0] & info->conditions.bits & 0xFFE0) && info->elements[k].bnk)
            return VDVS_BASE::Of(info->elements[k].bnk);
    return nullptr;
}

void NKXAF_C::ChooseHeadBank(const KEY_ON_INFO* info, int found)
{
    if (const VCE_DRAVO_SETUP* head = GetHeadDvsNoCheck(info, found))
        bnk_->SetDVS(head);
}

int NKDRAVO_BASE_C::GetDvCh(CKEY_C** out, int capacity) const
{
    int n = 0;
    for (int k = 0; k < elements_ && n < capacity; ++k) {
        const ELEMENT_CH_INFO& r = info_[k];
        if ((r.mask & (0x0200 | 0x0400 | 0x0800 | 0x2000 | 0x4000 | 0x8000)) && r.left != 255 && ckey_[r.left]) {
            if (out)
                out[n] = ckey_[r.left];
            ++n;
        }
    }
    return n;
}

} // namespace UTG
