#include "Vkpc.h"

#include "Composite.h"
#include "Nkey.h"
#include "NkeyPiano.h"
#include "Part.h"
#include "UtgConcrete.h"
#include "VdView.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

const uint8_t VKPC_C::tDvTbl[32] = {
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, // 0-14
    104, 104, 104, 104, 104,                                                   // 15-19
    88,  88,  88,  88,  88,                                                    // 20-24
    72,  72,  72,  72,                                                         // 25-28
    64,  64,                                                                   // 29-30
    0,                                                                         // 31
};

const uint8_t VKPC_C::tTtlDmpVel[32] = {
    127,                                                              // 0
    120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8,     // 1-15: 128 - 8 t
    8,   8,   8,   8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,     // 16-30
    0,                                                                // 31
};

uint32_t VKPC_C::DmpRevTimeIndex(uint32_t ticks)
{
    if (ticks <= 70)
        return ticks;
    return 70 + ((ticks < 640 ? ticks : 640) - 70) / 10;
}

int16_t VKPC_C::CalculateDmpRevVol(int16_t depth, const int8_t* byPedal, const int8_t* byTime)
{
    int32_t level = depth;
    if (byPedal)
        level += 2 * *byPedal;
    if (byTime)
        level += 2 * *byTime;
    return static_cast<int16_t>(level < 255 ? level : 255);
}

int8_t VKPC_C::ClampLevel(int32_t level)
{
    return static_cast<int8_t>(level < -128 ? -128 : level > 127 ? 127 : level);
}

int8_t VKPC_C::StepDmpLevel(int8_t current, int8_t target, uint8_t fallDivisor, uint8_t riseDivisor)
{
    const int32_t d = int32_t(target) - current;
    if (d == 0)
        return current;
    int32_t divisor = d < 0 ? fallDivisor : riseDivisor;
    if (divisor == 0)
        divisor = 1;
    const int32_t magnitude = ((d < 0 ? -d : d) + divisor - 1) / divisor;
    return ClampLevel(int32_t(current) + (d < 0 ? -magnitude : magnitude));
}

VKPC_C::PEDAL_STEP VKPC_C::DV_MEASURE::Hold(uint8_t p, uint32_t ticks)
{
    PEDAL_STEP step;
    if (!dvMeasuring_) {
        if (lastPedal_ < kRest && p >= kRest && p < kDown) {
            dvMeasuring_ = 1;
            dvStart_ = ticks;
            lastPedal_ = p;
            return step;
        }
        if (lastPedal_ < kRest && p >= kDown) {
            step.noise = true;
            step.noisePedal = p;
            step.noiseTime = 0;
        }
        step.value = p;
    } else if (p < kDown) {
        if (p > kRest) {
            lastPedal_ = p;
            return step;
        }
        dvMeasuring_ = 0;
        step.value = p;
    } else {
        const uint32_t held = ticks - dvStart_;
        const uint8_t t = static_cast<uint8_t>(held < kLongest ? held : kLongest);
        dvMeasuring_ = 0;
        step.noise = true;
        step.noisePedal = p;
        step.noiseTime = t;
        step.value = tDvTbl[t];
    }
    lastPedal_ = p;
    step.apply = true;
    return step;
}

VKPC_C::PEDAL_STEP VKPC_C::DV_MEASURE::Periodic(uint32_t ticks)
{
    PEDAL_STEP step;
    if (!dvMeasuring_ || ticks - dvStart_ <= kLongest)
        return step;
    dvMeasuring_ = 0;
    step.apply = true;
    step.value = lastPedal_;
    if (lastPedal_ >= 64) {
        step.noise = true;
        step.noisePedal = 64;
        step.noiseTime = 30;
        step.value = 64;
    }
    return step;
}

} // namespace UTG

// ---------------------------------------------------------------- voice key

namespace UTG {

namespace {

constexpr uint16_t kKeyedOff = 0x8000;
constexpr uint8_t kPedalDown = 64;

NKEY_BASE_C* Base(NKEY_C* nk)
{
    return static_cast<NKEY_BASE_C*>(nk);
}

} // namespace

VKPC_C::VKPC_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg)
    : VKEY_BASE_C(part, view, tg), sreso_(this, part, view, tg), kof_(this, part, view, tg)
{
    type_ = kVkeyPiano;
    lastNote_ = 60;
    for (uint8_t& n : lastNoteOwner_)
        n = 60;
    ResetPrtmCtrl();
    kofVol_ = Depth(2);
    dmpTimer_.Init(tg);
    ImportEachKeySettingData(view);
}

void VKPC_C::ImportEachKeySettingData(const VD_C* view)
{
    const EACH_KEY_SETTING data = VD_NTRL_C::EachKeySettingOf(view);
    for (int i = 0; i < 3; ++i)
        eachKeyId_[i] = data ? data.Id(i) : 255;
    for (int key = 0; key < 128; ++key) {
        keyTune_[key] = data ? data.Tune(static_cast<uint8_t>(key)) : 0;
        keyLevel_[key] = data ? data.Level(static_cast<uint8_t>(key)) : 0;
    }
}

void VKPC_C::RcvEachKeySettingMessage(uint8_t key, uint8_t kind)
{
    const EACH_KEY_SETTING data = VD_NTRL_C::EachKeySettingOf(view_);
    if (!data)
        return;
    if (key == 254 || key == 255) {
        ImportEachKeySettingData(view_);
        return;
    }
    if (key > 127)
        return;
    if (kind == 1 || kind == 2)
        keyTune_[key] = data.Tune(key);
    else if (kind == 0)
        keyLevel_[key] = data.Level(key);
}

VKPC_C::~VKPC_C()
{
    ResetPrtmCtrl();
    TotalDamperKeyOff();
    AllDmp();
    vf_.Final();
    dmpTimer_.Detach();
}

int16_t VKPC_C::Depth(int kind) const
{
    return part_ ? part_->Composite().PianoDepth(kind) : kDepthOff;
}

AFCTDRV_C* VKPC_C::VfAfct() const
{
    return part_ ? &part_->Afct() : nullptr;
}

bool VKPC_C::TableValue(int refByte, unsigned index, int8_t* out) const
{
    if (!voice_ || !view_)
        return false;
    const uint16_t ref = static_cast<uint16_t>(voice_[refByte] | voice_[refByte + 1] << 8);
    if (ref == 0xFFFF)
        return false;
    *out = view_->GetTableData(index & 127, ref);
    return true;
}

int16_t VKPC_C::CalculateDmpRevVol(uint8_t pedal, uint32_t ticks) const
{
    int8_t byPedal = 0, byTime = 0;
    const bool hasPedal = TableValue(kRefDmpByPedal, pedal, &byPedal);
    const bool hasTime = TableValue(kRefDmpByTime, DmpRevTimeIndex(ticks), &byTime);
    return CalculateDmpRevVol(Depth(1), hasPedal ? &byPedal : nullptr, hasTime ? &byTime : nullptr);
}

void VKPC_C::InitVce(const uint8_t* voice, uint16_t attribute)
{
    VKEY_BASE_C::InitVce(voice, attribute);
    sreso_.SetVcePtr(voice_);
    kof_.SetVcePtr(voice_);
    const uint8_t pedal = GetDamperPedal();
    nkInfo_ = (attribute & 1) ? 0x98 : kNkActive;
    if ((attribute & 1) && pedal >= kPedalDown)
        nkInfo_ |= 0x40;
    patFlags_ = (voice_ && (voice_[kFlags] & 1)) ? kPatIgnorePartial : 0;
    measure_.Reset(pedal);
    holdPedal_ = pedal;
    ticks_ = 0;
    vf_.RcvDamper(pedal);
    dmpTimer_.Attach(&VKPC_C::DamperCycJob, this, 1);
}

void VKPC_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!voice_ || !key || !tg_)
        return;
    // A note outside 0..127 would index the strings' tables: refused.
    if (key->note > 127)
        return;
    const uint8_t note = key->note;
    uint8_t v, l;
    if (key->velocity == 255) {
        // A key-on made from key-position data.
        v = 1;
        l = 2;
    } else {
        if (ChkKeyOnforQx(note, key->velocity) != 0)
            return;
        v = LimitVelocity(key->velocity);
        l = CalcVel(v);
    }
    key->velocity = v;
    if (PartValue(PartPrmIndex::kSameNoteAssign) == 0) {
        while (NKEY_BASE_C* same = SearchNkey(note, key->owner))
            RlsNkey(same, 2);
    } else {
        // Many strikes of one note: the quietest released one goes first.
        NKEY_BASE_C* quietest = nullptr;
        if (SearchNkeyNum(&quietest, note) > 3 && quietest)
            MarkForStealing(quietest, 0xFFFF);
    }
    const int16_t dmpDepth = Depth(1);
    KEY_ON_INFO record;
    record.note = note;
    record.velocity = record.originalVelocity = v;
    record.logicalVelocity = record.originalLogicalVelocity = l;
    record.octave = static_cast<uint8_t>(key->octave);
    record.owner = key->owner;
    const uint8_t n = CalcLogicalNote(note);
    record.elementNote = record.logicalNote = n;
    record.vceCmn = voice_;
    record.conditions.bits = static_cast<uint16_t>(kCondNormal | (dmpDepth != kDepthOff ? kCondDmpReso : 0));
    const MONO_POLY_TYPE m = MonoPoly();
    bool logicalOnly = false;
    GetPrtmSrcKey(&record, n, m, logicalOnly);
    // The damper resonance a note struck with the pedal down starts at.
    const uint8_t pedal = GetDamperPedal();
    int16_t level = 255;
    if (!measure_.Measuring() && pedal >= kPedalDown)
        level = CalculateDmpRevVol(pedal, 0);
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (slot) {
        NKEY_BASE_C* nk = slot->MakePiano(this);
        NKPF_C* pk = static_cast<NKPF_C*>(nk);
        pk->SetDmpTarget(ClampLevel(level));
        pk->SetDmpCurrent(ClampLevel(level));
        pk->SetDamperValue(pedal >= kPedalDown ? pedal : 0);
        bool started = true;
        if (logicalOnly)
            nk->LogKeyOn(&record);
        else if (nk->KeyOn(&record) != 0)
            started = false;
        else
            RlsSrcNote(&record, m, nk);
        if (started) {
            ++count_;
            MarkForStealing(nk, kCondDmpReso);
            lastNote_ = n;
            if (key->owner < 4)
                lastNoteOwner_[key->owner] = n;
        }
    }
    vf_.KeyOn(note, v);
    sreso_.KeyOn(&record);
}

void VKPC_C::KeyOff(KEYC_KON_PRM* key)
{
    if (!key || key->note > 127)
        return;
    const uint8_t kofVel = key->velocity == 128 ? 64 : key->velocity;
    NKEY_C* found = vf_.KeyOff(key->note, static_cast<uint8_t>(key->octave), key->owner, kofVel);
    if (!found)
        return;
    NKEY_BASE_C* nk = Base(found);
    if (MonoPoly() == kMono)
        KeyOnForMonoMode_andGetLogicalKeyOffFlag(nk);
    nk->KeyOff();
    ClearActiveIfNothingOn(255);
}

void VKPC_C::AllKof(uint8_t owner)
{
    for (int note = 0; note < 128; ++note)
        while (NKEY_C* nk = vf_.KeyOff(static_cast<uint8_t>(note), 128, owner, 64))
            nk->KeyOff();
    ClearActiveIfNothingOn(owner);
}

void VKPC_C::AllDmp()
{
    ReleaseAll(0);
    sreso_.VKEY_BASE_C::AllDmp();
    kof_.VKEY_BASE_C::AllDmp();
    vf_.AllKeyOff();
}

uint8_t VKPC_C::NtrlStaccato(const NKEY_C* nk) const
{
    return NKPF_C::IsPiano(nk) ? static_cast<const NKPF_C*>(nk)->StctVel() : 0;
}

uint32_t VKPC_C::ActiveNkeys(const NKEY_C* top)
{
    uint32_t n = 0;
    for (const NKEY_C* k = top; k; k = k->GetNextNkey())
        if (!(k->GetAtrbFlg() & kKeyedOff))
            ++n;
    return n;
}

uint32_t VKPC_C::ChannelsInUse() const
{
    return tg_ ? tg_->Asgn()->GetPolyCount(8) : 0;
}

void VKPC_C::MarkForStealing(NKEY_BASE_C* nk, uint16_t mask)
{
    if (!nk)
        return;
    for (int e = 0; e < nk->GetElementCount(); ++e) {
        const ELEMENT_CH_INFO& r = nk->Element(e);
        if (mask != 0xFFFF && !(r.mask & mask))
            continue;
        for (uint8_t slot : {r.left, r.right}) {
            CKEY_C* ck = slot != 255 ? nk->GetCkey(slot) : nullptr;
            if (ck && ck->Drv())
                ck->Drv()->SetAtrbFlg(DRV_CH_C::kAtrbAdd32);
        }
    }
}

int VKPC_C::SearchNkeyNum(NKEY_BASE_C** quietest, uint8_t note) const
{
    int count = 0;
    int best = -1;
    *quietest = nullptr;
    const ASGN_CONCRETE* asgn = tg_ ? tg_->Asgn() : nullptr;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey()) {
        if (k->GetNote() != note)
            continue;
        ++count;
        const uint16_t atrb = k->GetAtrbFlg();
        if (!(atrb & kKeyedOff) || (atrb & NKEY_BASE_C::kSostenuto))
            continue;
        // The loudest of its channels rates the note key.
        NKEY_BASE_C* nk = Base(k);
        int32_t level = -1;
        for (int s = 0; s < NKEY_BASE_C::kSlots; ++s) {
            CKEY_C* ck = nk->GetCkey(s);
            if (!ck || !ck->Drv() || !asgn)
                continue;
            int32_t l = asgn->GetChLevel(ck->ChNum()) + 3 * int32_t(ck->Drv()->GetChVelocityAmplitudeLevel()) / 4;
            if (level < 0 || l < level)
                level = l;
        }
        if (level < 0)
            continue;
        const int rating = level >= 512 ? 255 : level / 2;
        if (rating > best) {
            best = rating;
            *quietest = nk;
        }
    }
    return count;
}

void VKPC_C::TotalDamperKeyOn(uint8_t pedal, uint8_t ticks)
{
    const int16_t depth = Depth(kDepthDmpReso);
    if (!voice_ || !tg_ || !IsFrontVoice() || depth == kDepthOff)
        return;
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return;
    const uint8_t v = tTtlDmpVel[ticks > 31 ? 31 : ticks];
    KEY_ON_INFO record;
    record.note = 0;
    record.velocity = record.originalVelocity = v;
    record.logicalVelocity = record.originalLogicalVelocity = static_cast<uint8_t>(v + 1);
    record.owner = 0;
    record.voiceKey = this;
    record.vceCmn = voice_;
    record.specialVolume[6] = depth; // the elements of condition 0x80
    record.conditions.bits = kCondPedalNoise;
    NKPF_C* nk = static_cast<NKPF_C*>(slot->MakePiano(this));
    nk->SetDamperValue(pedal);
    if (nk->KeyOn(&record) != 0)
        return;
    ++count_;
    MarkForStealing(nk, kCondPedalNoise);
}

void VKPC_C::TotalDamperKeyOff()
{
    NKEY_BASE_C* noise = SearchKonNkey(0, -128, 0);
    if (!noise)
        return;
    kofVol_ = ChannelsInUse() >= kBusyChannels ? kDepthOff : Depth(kDepthKofVolume);
    const uint8_t velocity = noise->GetVel();
    noise->KeyOff();
    // The pedal-release noise.
    KEYC_KON_PRM key{0, velocity, 0, 0};
    kof_.KeyOn(&key);
}

void VKPC_C::RlsNkey(NKEY_C* nk, uint8_t rlsMode)
{
    if (!nk || !nk->GetParentVkey())
        return;
    if (rlsMode == 8) {
        const uint16_t atrb = nk->GetAtrbFlg();
        if (!(atrb & kKeyedOff) || (atrb & 0x2000))
            return;
    }
    VKEY_BASE_C::RlsNkey(nk, rlsMode);
}

void VKPC_C::Hold()
{
    const uint8_t p = GetDamperPedal();
    vf_.RcvDamper(p);
    vf_.UpdateFelt(255, 0);
    Apply(measure_.Hold(p, ticks_));
}

void VKPC_C::Apply(const PEDAL_STEP& step)
{
    if (step.noise)
        TotalDamperKeyOn(step.noisePedal, step.noiseTime);
    if (step.apply)
        SusCmdJob(step.value);
}

void VKPC_C::SusCmdJob(uint8_t value)
{
    const uint8_t shift = voice_ ? voice_[kDmpReleaseShift] : 0;
    if (value < kPedalDown) {
        nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~0x40);
        if (value < DV_MEASURE::kRest && holdPedal_ >= DV_MEASURE::kRest) {
            TotalDamperKeyOff();
            for (NKEY_C* k = top_; k; k = k->GetNextNkey()) {
                if (!NKPF_C::IsPiano(k))
                    continue;
                NKPF_C* pk = static_cast<NKPF_C*>(k);
                if (pk->DamperValue() == 0)
                    continue;
                pk->SetDmpTarget(DmpReleaseTarget(pk->DmpTarget(), shift));
                pk->SetDamperValue(0);
            }
        }
    } else {
        nkInfo_ |= 0x40;
        for (NKEY_C* k = top_; k; k = k->GetNextNkey()) {
            if (!NKPF_C::IsPiano(k))
                continue;
            NKPF_C* pk = static_cast<NKPF_C*>(k);
            if (pk->DamperValue() != 0)
                continue;
            pk->SetDmpTarget(ClampLevel(CalculateDmpRevVol(value, vf_.CalcTime(pk->GetNote()))));
            pk->SetDamperValue(value);
        }
    }
    holdPedal_ = value;
}

void VKPC_C::Periodic()
{
    ++ticks_;
    Apply(measure_.Periodic(ticks_));
    const uint8_t fall = voice_ ? voice_[kDmpFallDivisor] : 1;
    const uint8_t rise = voice_ ? voice_[kDmpRiseDivisor] : 1;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey()) {
        if (!NKPF_C::IsPiano(k))
            continue;
        NKPF_C* pk = static_cast<NKPF_C*>(k);
        if (pk->DmpCurrent() == pk->DmpTarget())
            continue;
        pk->SetDmpCurrent(StepDmpLevel(pk->DmpCurrent(), pk->DmpTarget(), fall, rise));
        pk->ChgVolSpEle(pk->DmpCurrent(), kCondDmpReso);
    }
    kof_.AdvanceGates();
    if (!(patFlags_ & kPatReceived) && ticks_ % 5 == 0)
        vf_.AutoDown();
}

void VKPC_C::RcvPat(int16_t value, uint8_t note)
{
    if (note > 127)
        return;
    patFlags_ |= kPatReceived;
    vf_.SetPatMode();
    if (value == 127) {
        KEYC_KON_PRM key;
        key.note = note;
        key.velocity = 255;
        key.octave = static_cast<int8_t>(0x80);
        key.owner = 0;
        KeyOn(&key);
    } else if (value == 0) {
        if (NKEY_C* nk = vf_.KeyOff(note, 128, 0, 64))
            nk->KeyOff();
    } else if (!(patFlags_ & kPatIgnorePartial)) {
        vf_.RcvPat(note, static_cast<uint8_t>(value < 0 ? 0 : value > 127 ? 127 : value));
    }
}

} // namespace UTG
