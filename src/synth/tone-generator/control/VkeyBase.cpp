#include "VkeyBase.h"

#include "Nkey.h"
#include "Part.h"
#include "UtgConcrete.h"
#include "Drums.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {
NKEY_BASE_C* Base(NKEY_C* nk)
{
    return static_cast<NKEY_BASE_C*>(nk);
}
bool SetHas(const uint8_t* set, uint8_t n)
{
    return (set[n >> 3] >> (n & 7)) & 1;
}
void SetBit(uint8_t* set, uint8_t n)
{
    set[n >> 3] = static_cast<uint8_t>(set[n >> 3] | (1u << (n & 7)));
}
void ClrBit(uint8_t* set, uint8_t n)
{
    set[n >> 3] = static_cast<uint8_t>(set[n >> 3] & ~(1u << (n & 7)));
}
uint8_t Lowest(const uint8_t* set)
{
    for (unsigned n = 0; n < 128; ++n)
        if (SetHas(set, static_cast<uint8_t>(n)))
            return static_cast<uint8_t>(n);
    return 255;
}
bool OwnerMatches(uint8_t want, uint8_t have)
{
    return want == 255 || want == have;
}
} // namespace

VKEY_BASE_C::VKEY_BASE_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : tg_(tg), part_(part), view_(view)
{
    xf_.Init(this, tg);
    trillTimer_.Init(tg);
}

VKEY_BASE_C::~VKEY_BASE_C()
{
    trillTimer_.Detach();
    xf_.Stop();
}

uint8_t VKEY_BASE_C::PartValue(int index) const
{
    if (!part_)
        return 0;
    return IsFrontVoice() ? part_->GetPartPrm(index) : part_->GetPartPrmOfBehindVoice(index);
}

bool VKEY_BASE_C::IsFrontVoice() const
{
    return !part_ || part_->IsFrontVoiceKey(this);
}

void VKEY_BASE_C::InitVce(const uint8_t* voice, uint16_t attribute)
{
    voice_ = voice;
    nkInfo_ = (attribute & 1) ? 0x88 : kNkActive;
    if (voice_) {
        if (SustainModeIsNoteOffPended(voice_[2]))
            nkInfo_ |= kNkHoldDefers;
        prtm_ = static_cast<uint8_t>((prtm_ & ~0x80) | ((voice_[2] & 1) ? 0x80 : 0));
    }
    ResetPrtmCtrl();
}

int VKEY_BASE_C::ChkKeyOnforQx(uint8_t note, uint8_t velocity) const
{
    if (velocity < PartValue(PartPrmIndex::kVelocityLimitLow) || velocity > PartValue(PartPrmIndex::kVelocityLimitHigh) || note < PartValue(PartPrmIndex::kNoteLimitLow) || note > PartValue(PartPrmIndex::kNoteLimitHigh))
        return -1;
    return 0;
}

uint8_t VKEY_BASE_C::LimitVelocity(uint8_t velocity) const
{
    const uint8_t low = PartValue(PartPrmIndex::kVelocityClampLow), high = PartValue(PartPrmIndex::kVelocityClampHigh);
    return velocity < low ? low : velocity > high ? high : velocity;
}

uint8_t VKEY_BASE_C::CalcVel(uint8_t velocity) const
{
    int x = velocity;
    if (voice_ && view_) {
        const uint16_t ref = static_cast<uint16_t>(voice_[6] | voice_[7] << 8);
        if (ref != 0xFFFF) {
            const uint8_t t = static_cast<uint8_t>(view_->GetTableData(velocity, ref));
            x = (t == 0 || t > 127) ? 1 : t;
        }
    }
    const int d = PartValue(PartPrmIndex::kVelocitySenseDepth);
    if (d != 64)
        x = x * d / 64;
    int l = x + 2 * PartValue(PartPrmIndex::kVelocitySenseOffset) - 127;
    return static_cast<uint8_t>(l < 2 ? 2 : l > 128 ? 128 : l);
}

uint8_t VKEY_BASE_C::CalcLogicalNote(uint8_t note) const
{
    const int transpose = tg_ ? tg_->Sys()->GetMessage(SYSD_C::kDirect, 6) : 64;
    const int n = int(note) + PartValue(PartPrmIndex::kNoteShift) + transpose - 128;
    if (n > 127)
        return static_cast<uint8_t>(n - 12 * ((n - 127 + 11) / 12));
    if (n < 0)
        return static_cast<uint8_t>(n + 12 * ((-n + 11) / 12));
    return static_cast<uint8_t>(n);
}

bool VKEY_BASE_C::IsOn(const NKEY_C* nk)
{
    return nk && !(nk->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived);
}

bool VKEY_BASE_C::IsKeyOnState(const NKEY_C* nk)
{
    return nk && (nk->GetAtrbFlg() < 0x8000 || nk->GetAtrbFlg() >= 0xC000);
}

bool VKEY_BASE_C::ChkSostOn(uint8_t note, int8_t octave) const
{
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (k->GetNote() == note && (octave == -128 || Base(k)->GetOct() == octave) &&
            (k->GetAtrbFlg() & NKEY_BASE_C::kSostenuto))
            return true;
    return false;
}

NKEY_BASE_C* VKEY_BASE_C::SearchNkey(uint8_t note, uint8_t owner) const
{
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (k->GetNote() == note && OwnerMatches(owner, Base(k)->GetOwner()))
            return Base(k);
    return nullptr;
}

NKEY_BASE_C* VKEY_BASE_C::SearchKonNkey(uint8_t note, int8_t octave, uint8_t owner) const
{
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (IsOn(k) && k->GetNote() == note && (octave == -128 || Base(k)->GetOct() == octave) &&
            OwnerMatches(owner, Base(k)->GetOwner()))
            return Base(k);
    return nullptr;
}

NKEY_BASE_C* VKEY_BASE_C::GetLastKonNkey(uint8_t owner) const
{
    for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
        if (IsKeyOnState(k) && OwnerMatches(owner, Base(k)->GetOwner()))
            return Base(k);
    return nullptr;
}

NKEY_BASE_C* VKEY_BASE_C::GetHighestKonNkey(const NKEY_C* except) const
{
    NKEY_BASE_C* best = nullptr;
    for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
        if (k != except && IsOn(k) && (!best || k->GetLogNote() > best->GetLogNote()))
            best = Base(k);
    return best;
}

NKEY_BASE_C* VKEY_BASE_C::GetLastNkey(uint8_t owner) const
{
    if (owner == 255)
        return Base(end_);
    for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
        if (Base(k)->GetOwner() == owner)
            return Base(k);
    return nullptr;
}

void VKEY_BASE_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!voice_ || !key || !tg_)
        return;
    const uint8_t note = key->note & 127;
    if (ChkKeyOnforQx(note, key->velocity) != 0)
        return;
    const uint8_t v = LimitVelocity(key->velocity);
    key->velocity = v;
    const uint8_t l = CalcVel(v);
    KEY_ON_INFO record;
    if (PartValue(PartPrmIndex::kSameNoteAssign) == 0)
        while (NKEY_BASE_C* same = SearchNkey(note, key->owner))
            RlsNkey(same, 2);
    const uint8_t n = CalcLogicalNote(note);
    const bool sostCarry = (pedal_ & 0x40) && ChkSostOn(note, key->octave);
    record.note = note;
    record.velocity = record.originalVelocity = v;
    record.logicalVelocity = record.originalLogicalVelocity = l;
    record.octave = static_cast<uint8_t>(key->octave);
    record.owner = key->owner;
    record.elementNote = record.logicalNote = n;
    record.vceCmn = voice_;
    const MONO_POLY_TYPE m = MonoPoly();
    bool logicalOnly = false;
    GetPrtmSrcKey(&record, n, m, logicalOnly);
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return;
    NKEY_BASE_C* nk = (nkInfo_ & kNkKeyOffSound) ? slot->MakeKeyOffSound(this) : slot->MakeNormal(this);
    if (logicalOnly) {
        nk->LogKeyOn(&record);
    } else {
        if (nk->KeyOn(&record) != 0)
            return;
        RlsSrcNote(&record, m, nk);
    }
    if (sostCarry)
        nk->SetSost(true);
    ++count_;
    lastNote_ = n;
    if (key->owner < 4)
        lastNoteOwner_[key->owner] = n;
}

void VKEY_BASE_C::GetPrtmSrcKey(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m, bool& logicalOnly)
{
    logicalOnly = false;
    const bool s = PartValue(PartPrmIndex::kPortamentoSwitch) != 0;
    if (GetPrtmCtrlSrcInfo(record, n, m)) {
        if (!s)
            return;
    } else {
        NKEY_BASE_C* source = nullptr;
        if (m == kMono && PartValue(PartPrmIndex::kMonoPriority) != 0) {
            for (NKEY_C* k = end_; k; k = k->GetPrevNkey())
                if (IsOn(k) && (!source || k->GetLogNote() > source->GetLogNote()))
                    source = Base(k);
            record->portamentoSource = source;
            if (source && source->GetLogNote() > n && !(prtm_ & 0x01)) {
                logicalOnly = true;
                return;
            }
        } else if (m == kMono) {
            source = GetLastKonNkey(255);
            record->portamentoSource = source;
        } else {
            source = GetLastKonNkey(record->owner);
        }
        if (!s)
            return;
        GetPrtmSrcInfo(record, n, source, m);
    }
    const uint8_t t = PartValue(PartPrmIndex::kTrillWindow);
    if (t > 0) {
        trill_ = true;
        trillTimer_.AttachOnce(&VKEY_BASE_C::TrillEnd, this, t);
    } else {
        trill_ = false;
        trillTimer_.Detach();
    }
}

void VKEY_BASE_C::GetPrtmSrcInfo(KEY_ON_INFO* record, uint8_t n, NKEY_BASE_C* source, MONO_POLY_TYPE m)
{
    const uint8_t owner = record->owner;
    if (owner > 3)
        return;
    const uint32_t speed = trill_ ? 1 : 2;
    auto fromLast = [&](uint8_t p) {
        record->portamentoSpeed = speed;
        record->sourceNote = p;
        record->portamentoType = p > n ? 2 : 1;
        if (p > n)
            record->elementNote = p;
    };
    if (m == kPoly && source) {
        NKEY_BASE_C* last = GetLastNkey(owner);
        const uint8_t p = lastNoteOwner_[owner];
        if (last && IsKeyOnState(last) && last->GetLogNote() == p) {
            record->portamentoSpeed = speed;
            record->sourceNote = p;
            record->portamentoSource = last;
            record->portamentoType = p > n ? 4 : 3;
            if (p > n)
                record->elementNote = p;
        } else {
            fromLast(p);
        }
        return;
    }
    if (m == kMono && source) {
        record->portamentoSpeed = speed;
        record->sourceNote = source->GetLogNote();
        if (prtm_ & 0x40) {
            const uint8_t c = source->GetChangePitchNote() == 255 ? source->GetLogNote() : source->GetChangePitchNote();
            record->portamentoType = (c < n && n - c >= 13) ? 5 : 7;
            record->elementNote = n;
        } else {
            JudgeTypeOfMonoPortamento(record, n, source);
        }
        return;
    }
    if (!(prtm_ & 0x80))
        return;
    if (m == kMono && xf_.IsAvailable(voice_))
        return;
    fromLast(m == kPoly ? lastNoteOwner_[owner] : lastNote_);
}

void VKEY_BASE_C::JudgeTypeOfMonoPortamento(KEY_ON_INFO* record, uint8_t n, NKEY_BASE_C* source)
{
    if (PartValue(PartPrmIndex::kMonoPortamentoType) == 0) {
        record->velocity = source->GetVel();
        record->logicalVelocity = source->GetLogVel();
    }
    if (n != source->GetLogNote() && xf_.IsAvailable(voice_)) {
        record->portamentoType = xf_.ShouldDoPortamento(record->originalVelocity, source->GetCurrentNoteNumRoughly(),
                                                        n, record->portamentoSpeed)
                                     ? 8
                                     : 0;
        return;
    }
    if (source->GetLogNote() > n) {
        record->portamentoType = 6;
        record->elementNote = source->GetLogNote();
    } else {
        record->portamentoType = 5;
    }
}

void VKEY_BASE_C::PrtmCtrl(uint8_t note, uint8_t owner)
{
    if (owner == 255) {
        if (note != 0x80)
            return;
        for (int i = 0; i < 4; ++i) {
            ctrlCount_[i] = 0;
            for (uint8_t& b : ctrlNotes_[i])
                b = 0;
        }
        return;
    }
    const uint8_t i = MonoPoly() == kPoly ? owner : 0;
    if (i > 3)
        return;
    if (note == 0x80) {
        ctrlCount_[i] = 0;
        for (uint8_t& b : ctrlNotes_[i])
            b = 0;
        return;
    }
    SetBit(ctrlNotes_[i], note & 127);
    ++ctrlCount_[i];
}

bool VKEY_BASE_C::GetPrtmCtrlSrcInfo(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m)
{
    const uint8_t i = m == kPoly ? record->owner : 0;
    if (i > 3 || ctrlCount_[i] == 0)
        return false;
    NKEY_BASE_C* src = SearchPrtmCtrlSrcNote(record, m);
    if (!src) {
        PrtmCtrl(0x80, i);
        return false;
    }
    record->portamentoSpeed = 0;
    record->portamentoSource = src;
    const uint8_t g = src->GetLogNote();
    record->sourceNote = g;
    record->velocity = src->GetVel();
    record->logicalVelocity = src->GetLogVel();
    if (g > n) {
        record->portamentoType = g - n <= 11 ? 7 : 6;
        record->elementNote = g;
    } else {
        record->portamentoType = n - g <= 11 ? 7 : 5;
    }
    return true;
}

NKEY_BASE_C* VKEY_BASE_C::SearchPrtmCtrlSrcNote(KEY_ON_INFO* record, MONO_POLY_TYPE m)
{
    const uint8_t i = m == kPoly ? record->owner : 0;
    const uint8_t owner = m == kPoly ? record->owner : 255;
    if (i > 3)
        return nullptr;
    for (;;) {
        const uint8_t s = Lowest(ctrlNotes_[i]);
        if (s == 255) {
            ctrlCount_[i] = 0;
            return nullptr;
        }
        if (NKEY_BASE_C* nk = SearchKonNkey(s, static_cast<int8_t>(record->octave), owner))
            return nk;
        ClrBit(ctrlNotes_[i], s);
        if (ctrlCount_[i] > 0)
            --ctrlCount_[i];
    }
}

void VKEY_BASE_C::ClrPrtmCtrlSrcNote(uint8_t note, uint8_t owner)
{
    const uint8_t i = owner < 4 ? owner : 0;
    ClrBit(ctrlNotes_[i], note & 127);
    if (ctrlCount_[i] > 0)
        --ctrlCount_[i];
}

void VKEY_BASE_C::RlsSrcNote(KEY_ON_INFO* record, MONO_POLY_TYPE m, NKEY_BASE_C* nk)
{
    const uint8_t i = m == kMono ? 0 : record->owner;
    if (i > 3)
        return;
    NKEY_BASE_C* source = Base(record->portamentoSource);
    if (source && ctrlCount_[i] != 0) {
        ClrBit(ctrlNotes_[i], source->GetNote());
        --ctrlCount_[i];
        source->RlsCkeyAll(1);
    }
    if (m == kPoly)
        return;
    if (record->portamentoType == 8) {
        xf_.StartXfPrtm(source, nk, record->portamentoSpeed);
        return;
    }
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

bool VKEY_BASE_C::KeyOnForMonoMode_andGetLogicalKeyOffFlag(NKEY_BASE_C* nk)
{
    const bool xf = xf_.IsAvailable(voice_);
    NKEY_BASE_C* candidate = nullptr;
    if (PartValue(PartPrmIndex::kMonoPriority) != 0) {
        if (GetHighestKonNkey(nullptr) == nk)
            candidate = GetHighestKonNkey(nk);
    } else if (end_ == nk) {
        for (NKEY_C* k = nk->GetPrevNkey(); k; k = k->GetPrevNkey())
            if (IsOn(k)) {
                candidate = Base(k);
                break;
            }
    }
    if (candidate) {
        KEYC_KON_PRM rec{candidate->GetNote(), nk->GetOriginalVelocity(), candidate->GetOct(), candidate->GetOwner()};
        if (xf)
            candidate->LogKeyOff();
        else
            candidate->KeyOff();
        prtm_ |= 0x01;
        KeyOn(&rec);
        prtm_ = static_cast<uint8_t>(prtm_ & ~0x01);
        return xf;
    }
    if (!xf || xf_.State() == 0)
        return false;
    if (xf_.NkeyCorrespondsToSourceNoteObj(nk))
        return true;
    if (xf_.Target() == nk)
        xf_.KeyOffForXfPrtm(0);
    return false;
}

void VKEY_BASE_C::SendHoldOffToDeferredNote(uint8_t note, NKEY_C* except)
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        if (k != except && k->GetNote() == note && Base(k)->IsNoteSustainedBySameNote()) {
            Base(k)->SetNoteAsSustainedBySameNote(false);
            k->RcvHold(PartValue(PartPrmIndex::kSustain));
        }
        k = next;
    }
}

void VKEY_BASE_C::ClearActiveIfNothingOn(uint8_t exceptOwner)
{
    if (IsFrontVoice())
        return;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey())
        if (IsOn(k) && (exceptOwner == 255 || Base(k)->GetOwner() != exceptOwner))
            return;
    nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~kNkActive);
}

void VKEY_BASE_C::KeyOff(KEYC_KON_PRM* key)
{
    if (!key)
        return;
    const uint8_t note = key->note & 127;
    NKEY_BASE_C* nk = SearchKonNkey(note, key->octave, key->owner);
    if (!nk)
        return;
    if (MonoPoly() == kPoly) {
        nk->KeyOff();
    } else {
        const bool logical = KeyOnForMonoMode_andGetLogicalKeyOffFlag(nk);
        if (nk->GetParentVkey() == this) {
            if (logical)
                nk->LogKeyOff();
            else
                nk->KeyOff();
        }
    }
    if (voice_ && SustainModeIsNoteOffPended(voice_[2]) && KeyOffIsDeferrableBySameNote())
        SendHoldOffToDeferredNote(note, nk);
    ClearActiveIfNothingOn(255);
}

void VKEY_BASE_C::AllKof(uint8_t owner)
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        if (IsOn(k) && OwnerMatches(owner, Base(k)->GetOwner()))
            k->KeyOff();
        k = next;
    }
    ClearActiveIfNothingOn(owner);
}

void VKEY_BASE_C::AllDmp()
{
    ReleaseAll(0);
}

void VKEY_BASE_C::ReleaseAll(uint8_t rlsMode)
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        RlsNkey(k, rlsMode);
        k = next;
    }
    count_ = 0;
    top_ = end_ = nullptr;
}

void VKEY_BASE_C::Hold()
{
    const uint8_t v = PartValue(PartPrmIndex::kSustain);
    const bool defer = voice_ && SustainModeIsNoteOffPended(voice_[2]) && KeyOffIsDeferrableBySameNote() && v <= 63;
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        bool sameOn = false;
        if (defer)
            for (NKEY_C* o = top_; o; o = o->GetNextNkey())
                if (o != k && o->GetNote() == k->GetNote() && IsOn(o))
                    sameOn = true;
        if (sameOn)
            Base(k)->SetNoteAsSustainedBySameNote(true);
        else
            k->RcvHold(v);
        k = next;
    }
}

void VKEY_BASE_C::Sost(bool on)
{
    if (on)
        pedal_ |= 0x40;
    else
        pedal_ = static_cast<uint8_t>(pedal_ & ~0x40);
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        if (on && !(k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived))
            k->SetSost(true);
        else if (!on && (k->GetAtrbFlg() & NKEY_BASE_C::kSostenuto))
            k->SetSost(false);
        k = next;
    }
}

void VKEY_BASE_C::RlsNkey(NKEY_C* nk, uint8_t rlsMode)
{
    if (!nk || nk->GetParentVkey() != this)
        return;
    xf_.ReleaseNoteObj(nk);
    nk->Damp(rlsMode);
    if (count_ > 0)
        --count_;
}

void VKEY_BASE_C::GetOthrEvt(int event)
{
    if (event == 0 && PartValue(PartPrmIndex::kPortamentoSwitch) == 0) {
        trill_ = false;
        trillTimer_.Detach();
    } else if (event == 2) {
        SetPortamentoMonoLegatoType();
    }
}

void VKEY_BASE_C::SetPortamentoMonoLegatoType()
{
    const uint8_t k = PartValue(PartPrmIndex::kChangePitchEvent);
    AllDmp();
    prtm_ = static_cast<uint8_t>(k == 1 ? (prtm_ | 0x40) : (prtm_ & ~0x40));
}

int VKEY_BASE_C::GetNote(KEYC_KON_PRM* records) const
{
    int n = 0;
    for (NKEY_C* k = end_; k && n < 128; k = k->GetPrevNkey()) {
        if (!IsOn(k))
            continue;
        NKEY_BASE_C* b = Base(k);
        if (records)
            records[n] = KEYC_KON_PRM{b->GetNote(), b->GetVel(), b->GetOct(), b->GetOwner()};
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------- normal, universal

VKEYN_C::VKEYN_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : VKEY_BASE_C(part, view, tg)
{
    type_ = kVkeyNormal;
    pedal_ = prtm_ = 0;
    SetPortamentoMonoLegatoType();
    lastNote_ = 60;
    for (uint8_t& n : lastNoteOwner_)
        n = 60;
    ResetPrtmCtrl();
}

VKEY_UNV_C::VKEY_UNV_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : VKEY_BASE_C(part, view, tg)
{
    type_ = kVkeyUniversal;
    pedal_ = prtm_ = 0;
    SetPortamentoMonoLegatoType();
    lastNote_ = 60;
    for (uint8_t& n : lastNoteOwner_)
        n = 60;
    ResetPrtmCtrl();
}

void VKEY_UNV_C::InitVce(const uint8_t* voice, uint16_t)
{
    voice_ = voice;
    nkInfo_ = voice_ ? 0x28 : kNkActive;
    if (voice_)
        prtm_ = static_cast<uint8_t>((prtm_ & ~0x80) | ((voice_[2] & 1) ? 0x80 : 0));
    ResetPrtmCtrl();
}

} // namespace UTG

namespace UTG {

// ---------------------------------------------------------------- drum

VKEYD_C::VKEYD_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : VKEY_BASE_C(part, view, tg)
{
    type_ = kVkeyDrum;
    waveTimer_.Init(tg);
    clock_ = 0;
}

VKEYD_C::~VKEYD_C()
{
    waveTimer_.Detach();
}

void VKEYD_C::InitVce(const uint8_t* voice, uint16_t)
{
    voice_ = voice;
    nkInfo_ = 0x28;
    waveTimer_.Init(tg_);
    waveTimer_.Attach(&VKEYD_C::WaveCycleJob, this, 10);
}

uint8_t VKEYD_C::SearchNkeyNum(NKEY_BASE_C** first, uint8_t note) const
{
    uint8_t n = 0;
    if (first)
        *first = nullptr;
    for (NKEY_C* k = top_; k; k = k->GetNextNkey()) {
        if (k->GetNote() != note)
            continue;
        if (first && !*first)
            *first = Base(k);
        ++n;
    }
    return n;
}

void VKEYD_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!voice_ || !key || !tg_ || !part_)
        return;
    const uint8_t note = key->note & 127;
    if (ChkKeyOnforQx(note, key->velocity) != 0)
        return;
    const uint8_t v = LimitVelocity(key->velocity);
    key->velocity = v;
    INT_SETUP* is = part_->GetIntSetup(note);
    const uint8_t* setup = part_->GetSetup(note);
    if (!is || is->GetMessage(10, setup) == 0)
        return;
    const uint8_t l = CalcVel(v);
    const uint8_t assign = PartValue(PartPrmIndex::kSameNoteAssign);
    if (assign == 0 || (assign == 2 && is->GetMessage(8, setup) == 0)) {
        while (NKEY_BASE_C* same = SearchNkey(note, key->owner))
            RlsNkey(same, 2);
    } else {
        NKEY_BASE_C* oldest = nullptr;
        if (SearchNkeyNum(&oldest, note) >= 7 && oldest)
            RlsNkey(oldest, 2);
    }
    DampOtherNkey_forAlternateGroup(is->GetMessage(3, setup), key->owner);
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return;
    NKOF_DRUM_C* nk = slot->MakeDrum(this);
    nk->ClrAtrbFlg(NKEY_BASE_C::kKeyOffSound | NKEY_BASE_C::kDrumNoteOff);
    if (is->GetMessage(9, setup))
        nk->SetAtrbFlg(NKEY_BASE_C::kDrumNoteOff);
    KEY_ON_INFO record;
    record.note = record.elementNote = note;
    record.logicalNote = 60;
    record.velocity = record.originalVelocity = v;
    record.logicalVelocity = record.originalLogicalVelocity = l;
    record.octave = static_cast<uint8_t>(key->octave);
    record.owner = key->owner;
    record.vceCmn = voice_;
    record.intSetup = is;
    record.setup = setup;
    SetWaveCycleNumber(&record, note);
    if (nk->KeyOn(&record) != 0)
        return;
    ++count_;
}

void VKEYD_C::DampOtherNkey_forAlternateGroup(uint8_t group, uint8_t owner)
{
    if (group == 0 || group > 95)
        return;
    const uint8_t target = group <= 63 ? group : static_cast<uint8_t>(group + 32);
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        NKEY_BASE_C* b = Base(k);
        if (OwnerMatches(owner, b->GetOwner()) && b->GetIntSetup() && b->GetSetup() &&
            b->GetIntSetup()->GetMessage(3, b->GetSetup()) == target)
            RlsNkey(k, 3);
        k = next;
    }
}

void VKEYD_C::SetWaveCycleNumber(KEY_ON_INFO* record, uint8_t note)
{
    const VD_C* view = view_;
    if (!view || (view->GetAttr() >> 12) != 2)
        return;
    const uint8_t p = static_cast<const VD_KIT_C*>(view)->GetWaveCycleParameter(note);
    const uint8_t mode = p >> 4, n = p & 15;
    if (mode == 0 || n == 0 || mode > 4)
        return;
    Cycle& c = cycle_[note & 127];
    const uint8_t i = c.index;
    uint8_t next;
    switch (mode) {
    case 1:
        next = static_cast<uint8_t>(i + 1);
        break;
    case 2:
        next = clock_ - c.time > 3 ? 0 : static_cast<uint8_t>(i + 1);
        c.time = clock_;
        break;
    case 3:
        next = static_cast<uint8_t>(tg_->Drv()->Rnd().GetRandomValue() % n);
        break;
    default:
        if (n == 1) {
            next = 0;
        } else {
            const uint8_t d = static_cast<uint8_t>(tg_->Drv()->Rnd().GetRandomValue() % (n - 1));
            next = d >= i ? static_cast<uint8_t>(d + 1) : d;
        }
        break;
    }
    if (next >= n)
        next = 0;
    c.index = next;
    if (next < 8)
        record->conditions.bits = static_cast<uint16_t>(record->conditions.bits | (1u << next));
}

void VKEYD_C::KeyOff(KEYC_KON_PRM* key)
{
    if (!key)
        return;
    NKEY_BASE_C* nk = SearchKonNkey(key->note & 127, -128, key->owner);
    if (!nk)
        return;
    if (nk->GetAtrbFlg() & NKEY_BASE_C::kDrumNoteOff)
        nk->KeyOff();
    else
        nk->LogKeyOff();
    if (voice_ && SustainModeIsNoteOffPended(voice_[2]))
        SendHoldOffToDeferredNote(key->note & 127, nk);
    ClearActiveIfNothingOn(255);
}

void VKEYD_C::AllKof(uint8_t owner)
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        NKEY_BASE_C* b = Base(k);
        if (IsOn(k) && OwnerMatches(owner, b->GetOwner())) {
            if (b->GetIntSetup() && b->GetSetup() && b->GetIntSetup()->GetMessage(9, b->GetSetup()) == 0)
                b->LogKeyOff();
            else
                b->KeyOff();
        }
        k = next;
    }
    ClearActiveIfNothingOn(owner);
}

void VKEYD_C::AllDampByChoke()
{
    ReleaseAll(4);
}

} // namespace UTG
