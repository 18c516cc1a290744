#include "Vkdravo.h"

#include "Nkey.h"
#include "Part.h"
#include "UtgConcrete.h"
#include "VdView.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

const uint16_t VKDRAVO_BASE_C::swConstParameters[3] = {0x8008, 0x0804, 0x0082};

namespace {

// Controller numbers of the hooks.
constexpr uint8_t kCodeMw = 1, kCodeCat = 0xD0, kCodeCc80 = 0x50, kCodeCc81 = 0x51, kCodeCc82 = 0x52;

int Abs(int x)
{
    return x < 0 ? -x : x;
}

} // namespace

// ---------------------------------------------------------------- life cycle

VKDRAVO_BASE_C::VKDRAVO_BASE_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg, VDVS_VCE_DRAVO_BASE* vceState,
                               VKEY_TYPE type)
    : VKEY_BASE_C(part, view, tg), vce_(vceState)
{
    tick_.Init(tg);
    player_.PwrOn(this);
    pedal_ = prtm_ = 0;
    lastNote_ = 60;
    for (uint8_t& n : lastNoteOwner_)
        n = 60;
    ResetPrtmCtrl();
    type_ = type;
}

VKDRAVO_BASE_C::~VKDRAVO_BASE_C()
{
    PrtmCtrl(0x80, 255);
    ReleaseHooks();
    flags_ = static_cast<uint16_t>(flags_ & ~kFlagHooks);
    tick_.Detach();
    flags_ = static_cast<uint16_t>(flags_ & ~kFlagTimer);
    if (!top_)
        nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~kNkActive);
    player_.End();
    HandBackExpression();
    for (int k = 0; k < 3; ++k)
        SendSwStatusToMain(kPfmNone, k);
}

void VKDRAVO_BASE_C::ReleaseHooks()
{
    if (!part_)
        return;
    for (PART_C::ChMsgFunc f : {&GetMwEv, &GetCatEv, &GetGenCc80Ev, &GetGenCc81Ev, &GetGenCc82Ev})
        part_->ReleaseGetChMsgFunc(f);
}

void VKDRAVO_BASE_C::HandBackExpression()
{
    if (!(flags_ & kFlagExpression))
        return;
    flags_ = static_cast<uint16_t>(flags_ & ~kFlagExpression);
    // While the part initialises itself its expression is being set anew:
    // a voice key dropped then gives back nothing (its value may be a
    // behind-voice copy not yet made, which would silence the part).
    if (part_ && !part_->Busy())
        part_->RcvMessage(kPrmControl, 11, targetExp_, 0, 0);
}

void VKDRAVO_BASE_C::InitVce(const uint8_t* voice, uint16_t attribute)
{
    VKEY_BASE_C::InitVce(voice, attribute);
    if (!voice) {
        // Nothing to play: the voice key stays inert.
        vce_->SetDVS(nullptr);
        return;
    }
    vce_->SetDVS(VDVS_BASE::Of(voice));
    if (part_) {
        ReleaseHooks();
        part_->RegistGetChMsgFunc(&GetMwEv, this, kCodeMw);
        part_->RegistGetChMsgFunc(&GetCatEv, this, kCodeCat);
        part_->RegistGetChMsgFunc(&GetGenCc80Ev, this, kCodeCc80);
        part_->RegistGetChMsgFunc(&GetGenCc81Ev, this, kCodeCc81);
        part_->RegistGetChMsgFunc(&GetGenCc82Ev, this, kCodeCc82);
    }
    tick_.Attach(&TimerCount, this, 1);
    clock_ = kClockStart;
    lastKonTime_ = lastKofTime_ = 0;
    flags_ |= kFlagTimer | kFlagHooks;
    player_.Init();
    crntMw_ = targetMw_ = static_cast<uint8_t>(vce_->GetLfoInitCount() & 0x7F);
    crntCat_ = targetCat_ = 0;
    crntDynNoArtic_ = 127;
    if (vce_->GetDynFlg() & 4) {
        crntExp_ = targetExp_ = 127;
    } else {
        crntExp_ = targetExp_ = PartValue(PartPrmIndex::kExpression);
        if (part_ && !part_->Busy())
            part_->RcvMessage(kPrmControl, 11, 127, 0, 0);
        flags_ |= kFlagExpression;
    }
    const uint16_t mode = VD_DRAVO_C::GetSwMd(voice);
    for (int k = 0; k < 3; ++k)
        sw_[k] = SWITCH{static_cast<uint8_t>((mode & swConstParameters[k]) ? kSwPresent : 0), 0};
    SetPartPfmInfo();
}

void VKDRAVO_BASE_C::MoveToBehind(bool)
{
    HandBackExpression();
    for (int k = 0; k < 3; ++k)
        SendSwStatusToMain(kPfmNone, k);
}

// ---------------------------------------------------------------- key-on

void VKDRAVO_BASE_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!voice_ || !key || !tg_ || !vce_->DVS())
        return;
    const uint8_t note = key->note & 127;
    if (ChkKeyOnforQx(note, key->velocity) != 0)
        return;
    const uint8_t v = LimitVelocity(key->velocity);
    key->velocity = v;
    const uint8_t l = CalcVel(v);
    KEY_ON_INFO record;
    record.portamentoSpeed = 2;
    const uint8_t n = note <= 120 ? CalcLogicalNote(note) : note;
    const bool sostCarry = (pedal_ & 0x40) && ChkSostOn(note, key->octave);
    record.note = note;
    record.velocity = record.originalVelocity = v;
    record.logicalVelocity = record.originalLogicalVelocity = l;
    record.octave = static_cast<uint8_t>(key->octave);
    record.elementNote = record.logicalNote = n;
    record.vceCmn = voice_;
    KAS_TYPE kas;
    ChkEle(&record, &kas);
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return;
    NKDRAVO_BASE_C* nk = MakeNoteKey(slot, &kas);
    if (nk->KeyOn(&record) != 0)
        return;
    RlsSrcNote(&record, nk, &kas);
    AfterKonJob(nk);
    if (sostCarry)
        nk->SetSost(true);
    // The note key put itself at the end of the list.
    ++count_;
    if (nk->Kind() != kKindKeySwitch)
        lastNote_ = n;
}

void VKDRAVO_BASE_C::ChkEle(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    const int16_t d = static_cast<int16_t>(int(record->elementNote) - int(lastNote_));
    noteDiff_ = d;
    kas->noteDifference = d;
    kas->sinceKeyOn = clock_ - lastKonTime_;
    kas->sinceKeyOff = clock_ - lastKofTime_;
    JudgeKasType(record, kas);
    if (NoArticulation())
        ChgEleNoARTiC(record, kas);
    else
        ChgEle(record, kas);
    record->voiceKey = static_cast<VKEY_C*>(this);
}

void VKDRAVO_BASE_C::JudgeKasType(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    kas->first = kas->second = nullptr;
    kas->kind = kKindNone;
    kas->relation = 0;
    if (flags_ & kFlagForcedLegato) {
        kas->kind = kKindLegato;
        kas->relation = 2;
        kas->first = legatoPair_[0];
        kas->second = legatoPair_[1];
        return;
    }
    if (record->note >= 121) {
        kas->kind = kKindKeySwitch;
        return;
    }
    bool anyHeld = false;
    for (NKEY_C* k = top_; k && !anyHeld; k = k->GetNextNkey()) {
        const NKDRAVO_BASE_C* d = AsDravo(k);
        anyHeld = Held(k) && !(d && d->Kind() == int32_t(kKindKeySwitch));
    }
    if (!anyHeld) {
        kas->kind = kas->sinceKeyOff < vce_->GetAlternativeJudgeTime() ? kKindAlternate : kKindFirst;
        return;
    }
    if (ctrlCount_[0] != 0) {
        if (NKEY_BASE_C* s = SearchPrtmCtrlSrcNote(record, kMono)) {
            ClrPrtmCtrlSrcNote(s->GetNote(), 0);
            kas->kind = kKindLegato;
            kas->relation = 1;
            kas->first = s;
            return;
        }
        PrtmCtrl(0x80, 0);
    }
    uint32_t t = vce_->GetPolyDetectTime();
    if (t == 0)
        t = 5;
    if (t == 255 || kas->sinceKeyOn > t) {
        if (NKEY_C* g = GetNearestNk(record->note)) {
            kas->kind = kKindLegato;
            kas->relation = 1;
            kas->first = g;
            return;
        }
    }
    kas->kind = kKindFirst;
}

NKEY_C* VKDRAVO_BASE_C::GetNearestNk(uint8_t note)
{
    int best = 127;
    NKEY_C* candidate = nullptr;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey()) {
        if (!Held(k))
            continue;
        const NKDRAVO_BASE_C* d = AsDravo(k);
        if (d && d->Relation() == 3)
            continue;
        const int distance = Abs(int(note) - int(k->GetNote()));
        if (distance < best) {
            best = distance;
            candidate = k;
        }
    }
    return candidate;
}

void VKDRAVO_BASE_C::RlsSrcNote(KEY_ON_INFO* record, NKEY_C* nk, KAS_TYPE* kas)
{
    if ((kas->kind == kKindLegato || kas->kind == kKindLegatoAlt) && kas->first) {
        NKDRAVO_BASE_C* f = AsDravo(kas->first);
        if (!f)
            return;
        if (kas->relation != 2) {
            if (!(f->GetAtrbFlg() & NKEY_BASE_C::kAllKeyedOff)) {
                const bool wide = WideApart(f->GetNote(), record->note);
                if (wide)
                    f->SetTailFlags(NKDRAVO_BASE_C::kWideRelease);
                f->RlsCkeyAll(6);
                if (wide)
                    f->ClrTailFlags(NKDRAVO_BASE_C::kWideRelease);
            }
            f->Supersede(static_cast<int32_t>(kas->kind));
            f->SetPredecessor(AsDravo(nk));
        } else {
            f->SetSource(nullptr);
        }
        return;
    }
    if (kas->kind == kKindAlternate || kas->kind == kKindFirst) {
        for (NKEY_C* k = top_; k;) {
            NKEY_C* next = k->GetNextNkey();
            const NKDRAVO_BASE_C* d = AsDravo(k);
            if (d && (k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived)) {
                const uint8_t need = WideApart(k->GetNote(), record->note) ? 0xC0 : 0x80;
                if ((d->TailFlags() & need) == NKDRAVO_BASE_C::kTailStarted)
                    RlsNkey(k, 1);
            }
            k = next;
        }
    }
}

void VKDRAVO_BASE_C::AfterKonJob(NKDRAVO_BASE_C* nk)
{
    noteType_ = 0;
    if (nk->Kind() == int32_t(kKindKeySwitch))
        return;
    if (!(flags_ & kFlagForcedLegato))
        lastKonTime_ = clock_;
    lastNk_ = nk;
}

// ---------------------------------------------------------------- key-off

void VKDRAVO_BASE_C::KeyOff(KEYC_KON_PRM* key)
{
    if (!key || !vce_->DVS())
        return;
    const uint8_t note = key->note & 127;
    if (note > 120)
        for (int k = 0; k < 3; ++k)
            if (vce_->GetSwTriggerNoteNum(k) == note)
                SendSwStatusToMain(kPfmAvailable, k);
    NKDRAVO_BASE_C* nk = AsDravo(SearchKonNkey(note, key->octave, 255));
    if (!nk)
        return;
    KeyOffJob(nk);
    if (!IsFrontVoice()) {
        for (NKEY_C* k = top_; k; k = k->GetNextNkey())
            if (Held(k))
                return;
        nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~kNkActive);
    }
}

void VKDRAVO_BASE_C::KeyOffJob(NKDRAVO_BASE_C* nk)
{
    const uint8_t sounding = nk->GetSoundingChNum();
    const bool keySwitch = nk->Kind() == int32_t(kKindKeySwitch);
    NKDRAVO_BASE_C* src = nk->Source();
    if (nk->Relation() == 3) {
        NKDRAVO_BASE_C* p = nk->Predecessor();
        if (src && p && src->GetParentVkey() && p->GetParentVkey() && src->Relation() == 3) {
            // The superseded note leaves the chain between its neighbours.
            p->SetSource(src);
            src->SetPredecessor(p);
            nk->SetSource(nullptr);
            nk->SetPredecessor(nullptr);
        }
        nk->KeyOff();
    } else if (src) {
        if (src->GetParentVkey() == this && Held(src) && src->Relation() == 3) {
            // Legato return: the held note is started again as a legato
            // note coming from the released one.
            const uint8_t v = nk->GetVel();
            const bool wide = WideApart(nk->GetNote(), src->GetNote());
            flags_ |= kFlagLegatoReturn;
            if (wide)
                nk->SetTailFlags(NKDRAVO_BASE_C::kWideRelease);
            nk->KeyOff();
            if (wide)
                nk->ClrTailFlags(NKDRAVO_BASE_C::kWideRelease);
            flags_ = static_cast<uint16_t>(flags_ & ~kFlagLegatoReturn);
            flags_ |= kFlagForcedLegato;
            legatoPair_[0] = nk;
            legatoPair_[1] = src;
            KEYC_KON_PRM again;
            again.note = src->GetNote();
            again.velocity = v;
            again.octave = src->GetOct();
            KeyOn(&again);
            legatoPair_[0] = legatoPair_[1] = nullptr;
            flags_ = static_cast<uint16_t>(flags_ & ~kFlagForcedLegato);
            RlsNkey(src, 2);
        } else {
            if (src->GetParentVkey())
                nk->SetSource(nullptr);
            nk->KeyOff();
        }
    } else {
        nk->KeyOff();
    }
    if (sounding != 0 && !keySwitch)
        lastKofTime_ = clock_;
}

void VKDRAVO_BASE_C::RlsNkey(NKEY_C* nk, uint8_t rlsMode)
{
    if (!nk || nk->GetParentVkey() != this)
        return;
    // The note key leaves the list as it is damped.
    nk->Damp(rlsMode);
    if (count_ > 0)
        --count_;
    if (lastNk_ == nk)
        lastNk_ = nullptr;
}

uint8_t VKDRAVO_BASE_C::GetTailNum(NKDRAVO_BASE_C* nk)
{
    if (flags_ & kFlagLegatoReturn)
        return 255;
    if (!vce_->DVS())
        return 255;
    return NoArticulation() ? GetTailNumNoARTiC() : GetTailNumNorm(nk);
}

// ---------------------------------------------------------------- controllers

bool VKDRAVO_BASE_C::RcvExp(uint8_t value)
{
    if (!(flags_ & kFlagExpression))
        return true;
    targetExp_ = value;
    return false;
}

void VKDRAVO_BASE_C::RcvPrm(uint8_t kind, uint8_t value)
{
    if (kind > 2)
        return;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> kind);
    swCopy_ = static_cast<uint8_t>(value ? (swCopy_ | bit) : (swCopy_ & ~bit));
}

void VKDRAVO_BASE_C::GetCc82Ev(uint8_t value)
{
    if (!vce_->DVS())
        return;
    if (!NoArticulation()) {
        GenCcEv(value, 2);
        return;
    }
    if (value == crntDynNoArtic_)
        return;
    crntDynNoArtic_ = value;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (NKDRAVO_BASE_C* d = AsDravo(k))
            d->RcvDyn(value);
}

void VKDRAVO_BASE_C::Periodic()
{
    ++clock_;
    DisplayEffect();
    CntlrItp();
}

uint8_t VKDRAVO_BASE_C::Itp(int target, int current) const
{
    if (target == current)
        return 255;
    int next = target > current ? (target - current > 10 ? current + 10 : target)
                                : (current - target > 10 ? current - 10 : target);
    return static_cast<uint8_t>(next < 0 ? 0 : next > 127 ? 127 : next);
}

void VKDRAVO_BASE_C::CntlrItp()
{
    uint8_t r = Itp(targetExp_, crntExp_);
    if (r != 255)
        crntExp_ = r;
    r = Itp(targetMw_, crntMw_);
    if (r != 255) {
        crntMw_ = r;
        for (NKEY_C* k = top_; k; k = k->GetNextNkey())
            if (NKDRAVO_BASE_C* d = AsDravo(k))
                d->RcvMw();
    }
    r = Itp(targetCat_, crntCat_);
    if (r != 255) {
        crntCat_ = r;
        for (NKEY_C* k = top_; k; k = k->GetNextNkey())
            if (NKDRAVO_BASE_C* d = AsDravo(k))
                d->RcvCat();
    }
}

// ---------------------------------------------------------------- switches

void VKDRAVO_BASE_C::GenCcEv(uint8_t value, int k)
{
    if (k < 0 || k > 2)
        return;
    uint8_t& s = sw_[k].status;
    if (value != 0) {
        if (s & kSwArmed)
            s |= kSwPressedAgain;
        s |= kSwHeld | kSwArmed;
    } else {
        const uint8_t before = s;
        if (s & kSwApplied)
            s &= 0x17;
        else
            s = static_cast<uint8_t>(s & ~kSwHeld);
        if (before & kSwPressedAgain)
            s &= 0x9B;
    }
    SetPartPfmInfo();
}

void VKDRAVO_BASE_C::AfterCcEfct(int k)
{
    uint8_t& s = sw_[k].status;
    if (s & kSwHeld)
        s = static_cast<uint8_t>((s & 0xF3) | kSwApplied);
    else
        s = static_cast<uint8_t>(s & ~kSwArmed);
}

void VKDRAVO_BASE_C::SetPartPfmInfo()
{
    for (int k = 0; k < 3; ++k) {
        SWITCH& w = sw_[k];
        uint8_t state;
        if (!(w.status & kSwPresent)) {
            state = kPfmNone;
        } else if (w.status & kSwArmed) {
            w.display = 0;
            state = kPfmArmed;
        } else if (w.status & kSwUsed) {
            w.status = static_cast<uint8_t>(w.status & ~kSwUsed);
            w.display = 1;
            state = kPfmUsed;
        } else {
            state = kPfmAvailable;
        }
        SendSwStatusToMain(state, k);
    }
}

void VKDRAVO_BASE_C::SendSwStatusToMain(uint8_t state, int k)
{
    if (k < 0 || k > 2 || !part_ || !IsFrontVoice())
        return;
    part_->SetSwStatus(k, static_cast<UTG_PFM_STATE>(state));
}

void VKDRAVO_BASE_C::DisplayEffect()
{
    for (int k = 0; k < 3; ++k) {
        SWITCH& w = sw_[k];
        if (w.display == 0)
            continue;
        if (++w.display >= kDisplayTicks) {
            w.display = 0;
            SendSwStatusToMain(kPfmAvailable, k);
        }
    }
}

// ---------------------------------------------------------------- classes

NKDRAVO_BASE_C* VKDRAVO_C::MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas)
{
    return slot->Make<NKDRAVO_C>(static_cast<VKEY_C*>(this), static_cast<VKDRAVO_IF*>(this), kas);
}

NKDRAVO_BASE_C* VKXAF_C::MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas)
{
    return slot->Make<NKXAF_C>(static_cast<VKEY_C*>(this), static_cast<VKDRAVO_IF*>(this), kas);
}

NKDRAVO_BASE_C* VKXAV_C::MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas)
{
    return slot->Make<NKXAV_C>(static_cast<VKEY_C*>(this), static_cast<VKDRAVO_IF*>(this), kas);
}

bool VKXAV_C::WideApart(uint8_t a, uint8_t b) const
{
    const uint8_t w = state_.DVS() ? state_.GetWideIntervalThreshold() : 0;
    return w != 0 && Abs(int(a) - int(b)) >= w;
}

} // namespace UTG
