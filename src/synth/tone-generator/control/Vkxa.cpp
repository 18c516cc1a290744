#include "Vkxa.h"

#include "Nkey.h"
#include "Part.h"
#include "UtgConcrete.h"
#include "WdC.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

NKEY_BASE_C* Base(NKEY_C* nk)
{
    return static_cast<NKEY_BASE_C*>(nk);
}

uint8_t Clamp1To127(int x)
{
    return static_cast<uint8_t>(x < 1 ? 1 : x > 127 ? 127 : x);
}

// A limit byte: bits 0-6 the limit, bit 7 set for "at least", clear for
// "at most".
bool WithinLimit(int value, uint8_t limit)
{
    const int l = limit & 0x7F;
    return (limit & 0x80) ? value >= l : value <= l;
}

// A note folded by octaves into 0..127.
uint8_t Fold(int n)
{
    while (n > 127)
        n -= 12;
    while (n < 0)
        n += 12;
    return static_cast<uint8_t>(n);
}

} // namespace

// ---------------------------------------------------------------- companion

VKXAX_C::VKXAX_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : VKEY_BASE_C(part, view, tg)
{
    type_ = kVkeyArticulation;
}

bool VKXAX_C::IsFrontVoice() const
{
    return owner_ ? owner_->IsFrontVoice() : VKEY_BASE_C::IsFrontVoice();
}

void VKXAX_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!key || !tg_ || !voice_ || (triggerKind_ != kTriggerFootSw && triggerKind_ != kTriggerChord))
        return;
    KEY_ON_INFO record;
    record.note = key->note & 127;
    record.velocity = record.originalVelocity = key->velocity;
    record.logicalVelocity = record.originalLogicalVelocity = key->velocity;
    record.octave = 0;
    record.owner = triggerKind_ == kTriggerFootSw ? 1 : 0;
    record.vceCmn = voice_;
    const int transpose = tg_->Sys()->GetMessage(SYSD_C::kDirect, 6);
    record.elementNote = record.logicalNote = Fold(int(record.note) + transpose - 64);
    record.conditions.bits = triggerKind_;
    record.portamentoSpeed = 2;
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return;
    NKEY_BASE_C* nk = slot->MakeNormal(this);
    if (nk->KeyOn(&record) != 0)
        return;
    // A foot-switch sound is a one-shot: it plays out on its own.
    if (triggerKind_ == kTriggerFootSw)
        nk->LogKeyOff();
}

void VKXAX_C::KeyOff(KEYC_KON_PRM* key)
{
    if (!key)
        return;
    if (NKEY_BASE_C* nk = SearchKonNkey(key->note & 127, key->octave, 255))
        nk->KeyOff();
}

// ---------------------------------------------------------------- voice key

VKXA_C::VKXA_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg)
    : VKEY_BASE_C(part, view, tg), companion_(part, view, tg)
{
    type_ = kVkeyArticulation;
    pedal_ = prtm_ = 0;
    lastNote_ = 60;
    for (uint8_t& n : lastNoteOwner_)
        n = 60;
    SetPortamentoMonoLegatoType();
    ResetPrtmCtrl();
    cycleTimer_.Init(tg);
    chordTimer_.Init(tg);
    companion_.Init(this);
    xaMode_ = kModeNotSet;
    XARlsRsc();
}

VKXA_C::~VKXA_C()
{
    RlsVkey();
    cycleTimer_.Detach();
    chordTimer_.Detach();
}

void VKXA_C::SetSwStatus(int word, uint8_t state)
{
    if (part_ && IsFrontVoice())
        part_->SetSwStatus(word, static_cast<UTG_PFM_STATE>(state));
}

void VKXA_C::ReleaseHooks()
{
    if (!part_)
        return;
    part_->ReleaseGetChMsgFunc(&VKXA_C::GetCntrlChngEv1);
    part_->ReleaseGetChMsgFunc(&VKXA_C::GetCntrlChngEv2);
    part_->Afct().ReleaseSpecialFunction();
}

void VKXA_C::XARlsRsc()
{
    ReleaseHooks();
    if (xaFlags_ & (kFlagWaveCycleJob | kFlagLegatoJob)) {
        cycleTimer_.Detach();
        xaFlags_ = static_cast<uint8_t>(xaFlags_ & ~(kFlagWaveCycleJob | kFlagLegatoJob));
    }
    if (xaFlags_ & kFlagChordPending) {
        chordTimer_.Detach();
        xaFlags_ = static_cast<uint8_t>(xaFlags_ & ~kFlagChordPending);
    }
}

void VKXA_C::RlsVkey()
{
    ResetPrtmCtrl();
    XARlsRsc();
    if (!top_)
        nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~kNkActive);
    for (int k = 0; k < PART_C::kSwStatusWords; ++k)
        SetSwStatus(k, kPfmNone);
}

void VKXA_C::InitLegato()
{
    legLast_ = 255;
    legatoState_ = 0;
    fromNote_ = toNote_ = savedVel_ = 0;
    firstNk_ = secondNk_ = nullptr;
    firstVel_ = 255;
    legatoTicks_ = 0;
}

void VKXA_C::InitWvCyc()
{
    // The field has room for more, the cycle for four steps.
    const uint8_t n = Byte(kModeByte0 + 1);
    cycleCount_ = n > kMaxCycle ? kMaxCycle : n;
    for (uint8_t i = 0; i < kMaxCycle; ++i)
        cycleMask_[i] = i < cycleCount_ ? static_cast<uint8_t>(0x80 >> i) : 0;
    cycleIndex_ = 0;
    chordWindow_ = 7;
    silenceTicks_ = 35;
}

void VKXA_C::InitVce(const uint8_t* voice, uint16_t attribute)
{
    VKEY_BASE_C::InitVce(voice, attribute);
    companion_.AllDmp();
    XAInit();
    companion_.InitVce(voice, 0);
    SetSwStatus(0, FootSwMode() != 0 ? kPfmAvailable : kPfmNone);
    SetSwStatus(1, Byte(kFootSw2Enable) != 0 ? kPfmAvailable : kPfmNone);
}

CTRLR_C* VKXA_C::Controllers() const
{
    if (!part_)
        return nullptr;
    return IsFrontVoice() ? &part_->Ctrlr() : &part_->BehindCtrlr();
}

void VKXA_C::XAInit()
{
    xaFlags_ = 0;
    ReleaseHooks();
    xaMode_ = Byte(kBasicMode);
    CTRLR_C* c = Controllers();
    switch (xaMode_) {
    case kModeWaveCycle:
        InitWvCyc();
        xaFlags_ |= kFlagWaveCycleJob;
        cycleTimer_.Attach(&VKXA_C::WvCycJob, this, 1);
        break;
    case kModeLegato:
        InitLegato();
        xaFlags_ |= kFlagLegatoJob;
        cycleTimer_.Attach(&VKXA_C::LegatoCycJob, this, 1);
        break;
    case kModeController:
        affectNk_ = nullptr;
        ctrlValue_ = 0;
        if (Byte(kModeByte0) == 1) {
            if (part_)
                part_->RegistGetChMsgFunc(&VKXA_C::GetCntrlChngEv1, this, 0xD0);
            ctrlValue_ = c ? static_cast<uint8_t>(c->GetCtrlrValue(CTRLR_C::kCat, 0)) : 0;
        } else if (Byte(kModeByte0) == 0) {
            if (part_)
                part_->RegistGetChMsgFunc(&VKXA_C::GetCntrlChngEv1, this, 1);
            ctrlValue_ = c ? static_cast<uint8_t>(c->GetCtrlrValue(CTRLR_C::kMw, 0)) : 0;
        }
        break;
    default:
        break;
    }
    ResetPrtmCtrl();
    if (Byte(kPitchBendMode) != 0 && part_)
        part_->Afct().RegisterSpecialFunction(kAfctPitch, &VKXA_C::PbAffectDrv, this);
    const uint8_t number = Byte(kFootSwController);
    if (part_)
        part_->RegistGetChMsgFunc(&VKXA_C::GetCntrlChngEv2, this, number);
    int prm = -1;
    if (number == 7)
        prm = 150;
    else if (number == 10)
        prm = 151;
    else if (number == 11)
        prm = 152;
    else if (number >= 16 && number <= 19)
        prm = 153 + (number - 16);
    else if (number == 64)
        prm = 157;
    else if (number == 67)
        prm = 159;
    else if (number >= 80 && number <= 83)
        prm = 168 + (number - 80);
    if (number == 1)
        footSwValue_ = c ? static_cast<uint8_t>(c->GetCtrlrValue(CTRLR_C::kMw, 0)) : 0;
    else
        footSwValue_ = prm >= 0 ? PartValue(prm) : 0;
}

void VKXA_C::MoveToBehind(bool)
{
    if (part_)
        part_->Afct().ReleaseSpecialFunction();
    for (int k = 0; k < PART_C::kSwStatusWords; ++k)
        SetSwStatus(k, kPfmNone);
}

bool VKXA_C::Owned(const NKEY_C* nk) const
{
    return nk && nk->GetParentVkey() == this;
}

NKEY_BASE_C* VKXA_C::FirstHeld() const
{
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (IsOn(k))
            return Base(k);
    return nullptr;
}

NKEY_BASE_C* VKXA_C::LastHeld() const
{
    for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
        if (IsOn(k))
            return Base(k);
    return nullptr;
}

NKEY_BASE_C* VKXA_C::Highest() const
{
    NKEY_BASE_C* best = nullptr;
    uint8_t high = 0;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (IsKeyOnState(k) && k->GetLogNote() > high) {
            best = Base(k);
            high = k->GetLogNote();
        }
    return best;
}

NKEY_BASE_C* VKXA_C::Lowest() const
{
    NKEY_BASE_C* best = nullptr;
    uint8_t low = 127;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (IsKeyOnState(k) && k->GetLogNote() < low) {
            best = Base(k);
            low = k->GetLogNote();
        }
    return best;
}

uint8_t VKXA_C::GetFlagOfNewKeyOn(uint8_t note) const
{
    uint8_t f = kNewAlways;
    const NKEY_BASE_C* high = Highest();
    const NKEY_BASE_C* low = Lowest();
    if (!high || note > high->GetLogNote())
        f |= kNewHighest;
    if (!low || note < low->GetLogNote())
        f |= kNewLowest;
    if (!FirstHeld())
        f |= kNewNothingHeld;
    return f;
}

// ---------------------------------------------------------------- key-on

void VKXA_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!voice_ || !key || !tg_)
        return;
    const uint8_t note = key->note & 127;
    if (ChkKeyOnforQx(note, key->velocity) != 0)
        return;
    const uint8_t velocity = LimitVelocity(key->velocity);
    key->velocity = velocity;
    const uint8_t v = CalcVel(velocity);
    const uint8_t n = CalcLogicalNote(note);
    const bool sostCarry = (pedal_ & 0x40) && ChkSostOn(note, key->octave);

    KEY_ON_INFO record;
    record.note = note;
    record.velocity = record.originalVelocity = velocity;
    record.octave = static_cast<uint8_t>(key->octave);
    record.owner = key->owner;
    record.vceCmn = voice_;
    record.portamentoSpeed = 2;

    // The trigger keys play the companion's one-shot instead of a note.
    if (note == 127 && FootSwMode() == 1) {
        CompanionKeyOn(VKXAX_C::kTriggerFootSw, 60, 127);
        SetSwStatus(0, kPfmUsed);
        return;
    }
    if (note == 126 && Byte(kFootSw2Enable) != 0) {
        CompanionKeyOn(VKXAX_C::kTriggerFootSw, 59, 127);
        SetSwStatus(1, kPfmUsed);
        return;
    }

    const MONO_POLY_TYPE m = MonoPoly();
    const uint8_t f = GetFlagOfNewKeyOn(n);
    auto plain = [&] {
        record.elementNote = record.logicalNote = n;
        record.logicalVelocity = record.originalLogicalVelocity = v;
    };
    bool followsController = false;
    switch (xaMode_) {
    case kModeNone:
        plain();
        if (footSwValue_ != 0 && FootSwMode() == 7)
            record.conditions.bits = kCondFootSw;
        break;
    case kModeController:
        followsController = ChkCntlrPrm(&record, n, v, f, m);
        break;
    case kModeLegato:
        if (!ChkLegatoPrm(&record, n, v))
            return;
        break;
    case kModeWaveCycle:
        ChkWvCycPrm(&record, n, m, f);
        plain();
        if (footSwValue_ != 0 && FootSwMode() == 7) {
            record.conditions.bits = kCondFootSw;
            cycleIndex_ = 0;
        }
        break;
    default:
        plain();
        break;
    }

    // Only the notes the bend mode chooses start bent.
    PITCH_BEND bend;
    if (m == kPoly) {
        const uint8_t pm = Byte(kPitchBendMode);
        const bool follows = pm == 0 || pm == 2 || (pm == 1 && (f & kNewNothingHeld)) ||
                             (pm == 3 && (f & kNewHighest)) || (pm == 4 && (f & kNewLowest));
        if (!follows) {
            if (CTRLR_C* c = Controllers()) {
                bend.untouched = false;
                c->TakePitch(&bend.sum, &bend.pending);
            }
        }
    }

    bool legato = false;
    GetPrtmSrcKey(&record, n, m, legato);
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    NKEY_BASE_C* nk = nullptr;
    if (slot) {
        nk = (nkInfo_ & kNkKeyOffSound) ? slot->MakeKeyOffSound(this) : slot->MakeNormal(this);
        if (legato) {
            nk->LogKeyOn(&record);
        } else if (nk->KeyOn(&record) != 0) {
            nk = nullptr;
        } else {
            RlsSrcNoteXa(&record, m, nk);
        }
    }
    if (!nk) {
        // Nothing keyed: the pitch taken for the note goes back.
        if (!bend.untouched)
            if (CTRLR_C* c = Controllers())
                c->PutPitch(bend.sum, bend.pending);
        return;
    }
    if (sostCarry)
        nk->SetSost(true);
    lastNote_ = n;
    if (key->owner < 4)
        lastNoteOwner_[key->owner] = n;

    if (xaMode_ == kModeLegato) {
        legLast_ = n;
        if (Byte(kModeByte0) == 0) {
            legatoTicks_ = 0;
        } else if (legatoState_ == 3) {
            secondNk_ = nullptr;
            firstNk_ = nk;
        } else if (legatoState_ == 2) {
            secondNk_ = nk;
            if (m == kPoly && Owned(firstNk_))
                Base(firstNk_)->RlsCkeyAll(1);
        } else if (legatoState_ == 0) {
            legatoState_ = 1;
            legatoTicks_ = 0;
            firstVel_ = v;
            firstNk_ = nk;
            secondNk_ = nullptr;
        }
    }
    if (xaMode_ == kModeController && followsController)
        affectNk_ = nk;
    ChkCdTrg(nk, m);
    PbUpdateNtKon(bend, nk, m);
}

bool VKXA_C::GetPrtmCtrlSrcInfo(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m)
{
    if (!VKEY_BASE_C::GetPrtmCtrlSrcInfo(record, n, m))
        return false;
    // The articulation voice never takes the change-pitch glide.
    const uint8_t g = record->sourceNote;
    if (g > n) {
        record->portamentoType = 6;
        record->elementNote = g;
    } else {
        record->portamentoType = 5;
        record->elementNote = n;
    }
    return true;
}

void VKXA_C::RlsSrcNoteXa(KEY_ON_INFO* record, MONO_POLY_TYPE m, NKEY_BASE_C* nk)
{
    const uint8_t i = m == kMono ? 0 : record->owner;
    if (i > 3)
        return;
    NKEY_BASE_C* source = Base(record->portamentoSource);
    if (source && ctrlCount_[i] != 0) {
        ClrPrtmCtrlSrcNote(source->GetNote(), i);
        source->RlsCkeyAll(1);
        if (ChordTriggerOn())
            CompanionKeyOff(source->GetNote());
    }
    if (m == kPoly)
        return;
    if (record->portamentoType == 8) {
        xf_.StartXfPrtm(source, nk, record->portamentoSpeed);
    } else {
        if (source)
            source->RlsCkeyAll(1);
        xf_.KeyOffForXfPrtm(1);
        for (NKEY_C* k = top_; k;) {
            NKEY_C* next = k->GetNextNkey();
            if (k != nk && (k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived))
                RlsNkey(k, 1);
            k = next;
        }
    }
    if (source && ChordTriggerOn())
        CompanionKeyOff(source->GetNote());
}

// ---------------------------------------------------------------- controller crossfade

uint16_t VKXA_C::Table(int group) const
{
    if (!voice_ || group < 1 || group > 3)
        return 0xFFFF;
    return Rd16(voice_ + kModeByte0 + 2 * group);
}

uint8_t VKXA_C::TableValue(uint8_t index, uint16_t reference) const
{
    return view_ ? static_cast<uint8_t>(view_->GetTableData(index & 127, reference)) : 0;
}

uint8_t VKXA_C::GroupLevel(int group, uint8_t value) const
{
    if (group == 2 && FootSwMode() == 9 && footSwValue_ == 0)
        return 255;
    if (group == 3 && FootSwMode() == 9 && footSwValue_ != 0)
        return 255;
    return TableValue(value, Table(group));
}

bool VKXA_C::ChkCntlrPrm(KEY_ON_INFO* record, uint8_t n, uint8_t v, uint8_t f, MONO_POLY_TYPE m)
{
    record->elementNote = record->logicalNote = n;
    record->logicalVelocity = record->originalLogicalVelocity = v;
    record->conditions.bits = kCondCtrl1 | kCondCtrl2 | kCondCtrl3;
    const uint8_t condition = Byte(kModeByte0 + 1);
    bool follows = true;
    if (m == kPoly) {
        switch (condition) {
        case 0:
        case 4:
            follows = true;
            break;
        case 1:
            follows = (f & kNewHighest) != 0;
            break;
        case 2:
            follows = (f & kNewLowest) != 0;
            break;
        case 3:
            follows = (f & kNewNothingHeld) != 0;
            break;
        default:
            follows = false;
            break;
        }
    }
    // The volumes of the groups 1, 2, 3: the entries of condition bits 15,
    // 14 and 13.
    for (int group = 1; group <= 3; ++group) {
        if (Table(group) == 0xFFFF)
            continue;
        record->specialVolume[15 - group] = follows ? GroupLevel(group, ctrlValue_) : TableValue(0, Table(group));
    }
    if (!follows)
        return false;
    if (m == kPoly && condition >= 1 && condition <= 4 && Owned(affectNk_))
        SendVol(affectNk_, 0);
    affectNk_ = nullptr;
    return true;
}

void VKXA_C::SendVol(NKEY_C* nk, uint8_t value)
{
    if (!Owned(nk))
        return;
    static constexpr uint16_t kMask[3] = {kCondCtrl1, kCondCtrl2, kCondCtrl3};
    for (int group = 1; group <= 3; ++group)
        if (Table(group) != 0xFFFF)
            Base(nk)->ChgVolSpEle(GroupLevel(group, value), kMask[group - 1]);
}

void VKXA_C::GetCC1(uint8_t value)
{
    ctrlValue_ = value;
    if (MonoPoly() == kPoly && Byte(kModeByte0 + 1) != 0) {
        if (Owned(affectNk_))
            SendVol(affectNk_, value);
        return;
    }
    for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
        SendVol(k, value);
}

void VKXA_C::ScanAffectNkAndSendVol(MONO_POLY_TYPE m)
{
    if (m != kPoly)
        return;
    NKEY_BASE_C* found = nullptr;
    switch (Byte(kModeByte0 + 1)) {
    case 1:
        found = Highest();
        break;
    case 2:
        found = Lowest();
        break;
    case 3:
        found = FirstHeld();
        break;
    case 4:
        found = LastHeld();
        break;
    default:
        return;
    }
    if (!found)
        return;
    SendVol(found, ctrlValue_);
    if (affectNk_ != found && Owned(affectNk_))
        SendVol(affectNk_, 0);
    affectNk_ = found;
}

// ---------------------------------------------------------------- legato

bool VKXA_C::DirectionAndLimits(uint8_t n, uint8_t v) const
{
    if (n == legLast_)
        return false;
    const uint8_t direction = Byte(kModeByte0 + 2);
    const bool up = legLast_ < n;
    if ((up && direction == 2) || (!up && direction == 1))
        return false;
    const int interval = up ? n - legLast_ : legLast_ - n;
    if (!WithinLimit(interval, Byte(kModeByte0 + 3)))
        return false;
    if (!WithinLimit(Clamp1To127(int(v) - 1), Byte(kModeByte0 + 4)))
        return false;
    return legatoTicks_ >= Byte(kModeByte0 + 1);
}

bool VKXA_C::ShouldBeLegatoSound(uint8_t n, uint8_t v, bool check) const
{
    if (check) {
        if (legLast_ == 255 || !end_ || end_->GetLogNote() != legLast_ || !IsOn(end_))
            return false;
    }
    return DirectionAndLimits(n, v);
}

uint8_t VKXA_C::TransitionVelocity(uint8_t current) const
{
    const int t = legatoTicks_ / 10;
    const int rate = Byte(kModeByte0 + 7) < t ? Byte(kModeByte0 + 6) : Byte(kModeByte0 + 8);
    if (rate > 100)
        return current;
    const int32_t x = (1000 - t * (100 - rate)) * int32_t(firstVel_);
    if (x < 2000)
        return 2;
    if (x >= 128000)
        return 127;
    return static_cast<uint8_t>(x / 1000);
}

void VKXA_C::SetTransition(KEY_ON_INFO* record, uint8_t n, uint8_t v)
{
    fromNote_ = legLast_;
    toNote_ = n;
    legatoState_ = 2;
    record->logicalVelocity = TransitionVelocity(record->logicalVelocity);
    savedVel_ = v;
    record->conditions.bits = TransitionCondition();
}

bool VKXA_C::ChkLegatoPrm(KEY_ON_INFO* record, uint8_t n, uint8_t v)
{
    record->elementNote = record->logicalNote = n;
    record->logicalVelocity = record->originalLogicalVelocity = v;
    const uint8_t retrigger = Byte(kModeByte0 + 5);
    const bool late = retrigger != 127 && retrigger < legatoTicks_ / 10;
    if (Byte(kModeByte0) == 0) {
        if (ShouldBeLegatoSound(n, v, true) && GetLastKonNkey(255))
            record->conditions.bits = legLast_ < n ? kCondLegatoUpper : kCondLegatoLower;
        return true;
    }
    switch (legatoState_) {
    case 1:
        if (!ShouldBeLegatoSound(n, v, true) || late) {
            legatoState_ = 0;
            return true;
        }
        SetTransition(record, n, v);
        return true;
    case 2:
    case 3:
        if (!DirectionAndLimits(n, v)) {
            legatoState_ = 0;
            return true;
        }
        if (late) {
            legatoState_ = 5;
            return false;
        }
        if (legatoState_ == 2)
            firstNk_ = secondNk_;
        SetTransition(record, n, v);
        return true;
    case 4: {
        if (late) {
            legatoState_ = 5;
            return false;
        }
        legatoState_ = 3;
        const uint8_t t = TransitionVelocity(255);
        record->logicalVelocity = t == 255 ? savedVel_ : t;
        record->conditions.bits = TransitionCondition();
        return true;
    }
    case 5:
        if (DirectionAndLimits(n, v))
            return false;
        legatoState_ = 0;
        return true;
    default:
        return true;
    }
}

void VKXA_C::ChkLegatoPrmKof(uint8_t note, NKEY_BASE_C* nk, MONO_POLY_TYPE m)
{
    if (Byte(kModeByte0) == 0) {
        KeyOffForKeyOffSound(note, nk, m);
        return;
    }
    switch (legatoState_) {
    case 1:
    case 5:
        if (nk == firstNk_)
            legatoState_ = 0;
        break;
    case 2:
        if (nk != secondNk_) {
            if (nk == firstNk_) {
                legatoState_ = 1;
                firstNk_ = secondNk_;
                secondNk_ = nullptr;
            }
            break;
        }
        if (Owned(firstNk_)) {
            ReKeyOnForTrillMode(nk, Base(firstNk_), m);
            return;
        }
        legatoState_ = 0;
        break;
    case 3:
        if (nk->GetLogNote() == fromNote_)
            legatoState_ = 0;
        break;
    default:
        legatoState_ = 0;
        break;
    }
    KeyOffForKeyOffSound(note, nk, m);
}

void VKXA_C::ReKeyOnForTrillMode(NKEY_BASE_C* released, NKEY_BASE_C* first, MONO_POLY_TYPE m)
{
    KEYC_KON_PRM rec{first->GetNote(), Clamp1To127(int(firstVel_) - 1), first->GetOct(), first->GetOwner()};
    if (m == kPoly) {
        RlsNkey(released, 2);
        secondNk_ = nullptr;
        legatoState_ = 4;
        KeyOn(&rec);
        RlsNkey(first, 2);
        return;
    }
    const bool xf = xf_.IsAvailable(voice_);
    if (xf)
        first->LogKeyOff();
    else
        first->KeyOff();
    legatoState_ = 4;
    prtm_ |= 0x01;
    KeyOn(&rec);
    prtm_ = static_cast<uint8_t>(prtm_ & ~0x01);
    if (Owned(released)) {
        if (xf)
            released->LogKeyOff();
        else
            released->KeyOff();
    }
}

// ---------------------------------------------------------------- wave cycle

void VKXA_C::StepBack()
{
    if (cycleCount_ == 0)
        return;
    cycleIndex_ = cycleIndex_ == 0 || cycleIndex_ > cycleCount_ ? static_cast<uint8_t>(cycleCount_ - 1)
                                                                 : static_cast<uint8_t>(cycleIndex_ - 1);
}

void VKXA_C::ChkWvCycPrm(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m, uint8_t f)
{
    const uint8_t type = Byte(kModeByte0);
    if (type == 0 && cycleCount_ == 0)
        return;
    if (m == kMono && !(f & kNewNothingHeld) && PartValue(PartPrmIndex::kPortamentoSwitch) != 0) {
        StepBack();
    } else if (type == 3) {
        if ((f & kNewNothingHeld) && silenceTicks_ > 34)
            cycleIndex_ = 0;
        if (chordWindow_ > 6)
            chordWindow_ = 0;
        else
            StepBack();
    } else if (type == 2) {
        if (n != lastNote_)
            cycleIndex_ = 0;
    }
    if (cycleCount_ == 0)
        return;
    if (cycleIndex_ >= cycleCount_)
        cycleIndex_ = 0;
    record->conditions.bits = cycleMask_[cycleIndex_];
    cycleIndex_ = static_cast<uint8_t>(cycleIndex_ + 1 >= cycleCount_ ? 0 : cycleIndex_ + 1);
}

void VKXA_C::WvCycPeriodic()
{
    if (chordWindow_ < 7)
        ++chordWindow_;
    if (silenceTicks_ < 35)
        ++silenceTicks_;
}

// ---------------------------------------------------------------- key-off

void VKXA_C::KeyOff(KEYC_KON_PRM* key)
{
    if (!key)
        return;
    const uint8_t note = key->note & 127;
    if (note == 127 && FootSwMode() == 1)
        SetSwStatus(0, kPfmAvailable);
    if (note == 126 && Byte(kFootSw2Enable) != 0)
        SetSwStatus(1, kPfmAvailable);
    NKEY_BASE_C* nk = SearchKonNkey(note, key->octave, key->owner);
    if (!nk)
        return;
    const MONO_POLY_TYPE m = MonoPoly();
    if (xaMode_ == kModeWaveCycle) {
        silenceTicks_ = 0;
        KeyOffForKeyOffSound(note, nk, m);
    } else if (xaMode_ == kModeLegato) {
        ChkLegatoPrmKof(note, nk, m);
    } else {
        KeyOffForKeyOffSound(note, nk, m);
        if (xaMode_ == kModeController)
            ScanAffectNkAndSendVol(m);
    }
    PbUpdateNtKof(m);
    ClearActiveIfNothingOn(255);
}

void VKXA_C::KeyOffForKeyOffSound(uint8_t note, NKEY_BASE_C* nk, MONO_POLY_TYPE m)
{
    bool logical = false;
    if (m == kMono) {
        logical = KeyOnForMonoMode_andGetLogicalKeyOffFlag(nk);
        if (!Owned(nk))
            return;
    }
    if (xaMode_ == kModeNotSet) {
        if (logical)
            nk->LogKeyOff();
        else
            nk->KeyOff();
    } else {
        const uint8_t rule = Byte(kKeyOffSoundMode);
        bool silent = false;
        if (rule == 2 && Byte(kKeyOffSoundLessThanVel) >= Clamp1To127(int(nk->GetLogVel()) - 1))
            silent = true;
        if (rule == 1) {
            for (NKEY_C* k = top_; k; k = k->GetNextNkey())
                if (k != nk && IsOn(k))
                    silent = true;
        }
        if (FootSwMode() == 10 && footSwValue_ == 0)
            silent = true;
        if (silent)
            nkInfo_ |= 0x40;
        if (logical)
            nk->LogKeyOff();
        else
            nk->KeyOff();
        if (Byte(kChordTriggerMode) != 0)
            CompanionKeyOff(note);
        nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~0x40);
    }
    if (SustainModeIsNoteOffPended(Byte(2)) && KeyOffIsDeferrableBySameNote())
        SendHoldOffToDeferredNote(note, nk);
}

void VKXA_C::AllKof(uint8_t owner)
{
    VKEY_BASE_C::AllKof(owner);
    silenceTicks_ = 0;
    companion_.AllKof(0);
    affectNk_ = nullptr;
    InitLegato();
}

void VKXA_C::AllDmp()
{
    VKEY_BASE_C::AllDmp();
    silenceTicks_ = 0;
    companion_.AllDmp();
    affectNk_ = nullptr;
    InitLegato();
}

void VKXA_C::Hold()
{
    VKEY_BASE_C::Hold();
    if (xaMode_ == kModeController)
        ScanAffectNkAndSendVol(MonoPoly());
}

void VKXA_C::RlsNkey(NKEY_C* nk, uint8_t rlsMode)
{
    if (!Owned(nk))
        return;
    // Mode 8 releases only keys whose key-off came and that sostenuto does
    // not hold.
    if (rlsMode == 8 && (nk->GetAtrbFlg() & 0xA000) != 0x8000)
        return;
    xf_.ReleaseNoteObj(nk);
    nk->Damp(rlsMode);
    if (Byte(kPitchBendMode) != 0 && nk == bendNk_)
        bendNk_ = nullptr;
}

// ---------------------------------------------------------------- triggers

void VKXA_C::CompanionKeyOn(uint16_t kind, uint8_t note, uint8_t velocity)
{
    companion_.SetTriggerKind(kind);
    KEYC_KON_PRM rec{note, velocity, 0, 0};
    companion_.KeyOn(&rec);
}

void VKXA_C::CompanionKeyOff(uint8_t note)
{
    KEYC_KON_PRM rec{note, 0x80, 0, 255};
    companion_.KeyOff(&rec);
}

void VKXA_C::GetCC2(uint8_t value)
{
    const uint8_t mode = FootSwMode();
    if (mode == 0)
        return;
    if (value != 0 && footSwValue_ == 0) {
        if (mode == 11) {
            KEYC_KON_PRM rec{Byte(kFootSwNote), 127, 0, 0};
            KeyOn(&rec);
        } else if (mode >= 2 && mode != 7 && mode != 8 && mode != 9 && mode != 10) {
            if (MonoPoly() == kMono) {
                for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
                    if (!(k->GetAtrbFlg() & 0x8900)) {
                        CompanionKeyOn(VKXAX_C::kTriggerFootSw, k->GetNote(), 127);
                        break;
                    }
            } else if (mode == 6) {
                for (NKEY_C* k = top_; k; k = k->GetNextNkey())
                    CompanionKeyOn(VKXAX_C::kTriggerFootSw, k->GetNote(), 127);
            } else {
                NKEY_BASE_C* chosen = mode == 3 ? LastHeld() : mode == 4 ? Highest() : mode == 5 ? Lowest() : FirstHeld();
                if (chosen)
                    CompanionKeyOn(VKXAX_C::kTriggerFootSw, chosen->GetNote(), 127);
            }
        }
    }
    footSwValue_ = value;
    SetSwStatus(0, value != 0 ? kPfmUsed : kPfmAvailable);
    if (mode == 9)
        GetCC1(ctrlValue_);
}

void VKXA_C::ChkCdTrg(NKEY_BASE_C* nk, MONO_POLY_TYPE m)
{
    const uint8_t mode = Byte(kChordTriggerMode);
    if (xaMode_ == kModeNotSet || mode == 0 || (FootSwMode() == 8 && footSwValue_ == 0))
        return;
    if (m == kPoly) {
        int keyOn = 0;
        bool isNew = false;
        for (NKEY_C* k = top_; k; k = k->GetNextNkey())
            if (IsKeyOnState(k)) {
                ++keyOn;
                isNew = k == nk;
            }
        if (keyOn != 1 || !isNew)
            return;
        if (mode != 1) {
            xaFlags_ |= kFlagChordPending;
            chordTimer_.AttachOnce(&VKXA_C::CdTrgCycJob, this, 3);
            return;
        }
    }
    CompanionKeyOn(VKXAX_C::kTriggerChord, nk->GetNote(), nk->GetVel());
}

void VKXA_C::CdTrgPeriodic()
{
    NKEY_BASE_C* chosen = nullptr;
    switch (Byte(kChordTriggerMode)) {
    case 2:
        chosen = LastHeld();
        break;
    case 3:
        chosen = Highest();
        break;
    case 4:
        chosen = Lowest();
        break;
    default:
        break;
    }
    if (!chosen)
        return;
    xaFlags_ = static_cast<uint8_t>(xaFlags_ & ~kFlagChordPending);
    CompanionKeyOn(VKXAX_C::kTriggerChord, chosen->GetNote(), chosen->GetVel());
}

// ---------------------------------------------------------------- pitch bend

void VKXA_C::ResendPitch(const NKEY_C* nk) const
{
    if (!Owned(nk))
        return;
    const NKEY_BASE_C* b = static_cast<const NKEY_BASE_C*>(nk);
    for (int s = 0; s < b->GetMaxChNum(); ++s)
        if (CKEY_C* c = b->GetCkey(s))
            AFCTDRV_C::AfctCh(kAfctPitch, c);
}

void VKXA_C::PbUpdateNtKon(const PITCH_BEND& bend, NKEY_BASE_C* nk, MONO_POLY_TYPE m)
{
    CTRLR_C* c = Controllers();
    if (!bend.untouched) {
        if (c)
            c->PutPitch(bend.sum, bend.pending);
        return;
    }
    if (m != kPoly || Byte(kPitchBendMode) == 0 || !c)
        return;
    int32_t sum;
    uint16_t pending;
    c->TakePitch(&sum, &pending);
    ResendPitch(bendNk_);
    c->PutPitch(sum, pending);
    bendNk_ = nk;
}

void VKXA_C::PbUpdateNtKof(MONO_POLY_TYPE m)
{
    if (m != kPoly)
        return;
    NKEY_BASE_C* target = nullptr;
    switch (Byte(kPitchBendMode)) {
    case 1:
        target = FirstHeld();
        break;
    case 2:
        target = LastHeld();
        break;
    case 3:
        target = Highest();
        break;
    case 4:
        target = Lowest();
        break;
    default:
        return;
    }
    CTRLR_C* c = Controllers();
    if (!target || target == bendNk_ || !c)
        return;
    ResendPitch(target);
    int32_t sum;
    uint16_t pending;
    c->TakePitch(&sum, &pending);
    ResendPitch(bendNk_);
    c->PutPitch(sum, pending);
    bendNk_ = target;
}

void VKXA_C::PbAffect()
{
    if (!part_)
        return;
    if (MonoPoly() == kMono) {
        part_->Afct().AfctPartNt(kAfctPitch, 255);
        return;
    }
    ResendPitch(bendNk_);
}

} // namespace UTG
