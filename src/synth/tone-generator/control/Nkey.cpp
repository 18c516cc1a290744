#include "Nkey.h"
#include "NkeyPiano.h"

#include "Part.h"
#include "UtgConcrete.h"
#include "Vkey.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include <initializer_list>
#include <new>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Channel modes of the first and second channel by element channel type.
const uint32_t tbl_ElementChTypeToChMode[5][2] = {{0, 7}, {3, 7}, {6, 7}, {1, 2}, {4, 5}};

struct Sample {
    uint8_t stereo;
    uint8_t chip;
};

Sample SampleOf(const GET_ELE& e, int i)
{
    const uint8_t* s = e.kbnk + 12 + 36 * i;
    return Sample{s[16], static_cast<uint8_t>(s[17] & 15)};
}

bool Pair(const GET_ELE& e, int a, int b)
{
    const Sample x = SampleOf(e, a), y = SampleOf(e, b);
    return ((x.stereo == 13 && y.stereo == 13) || (x.stereo == 14 && y.stereo == 14)) && x.chip == y.chip;
}

} // namespace

NKEY_BASE_C::NKEY_BASE_C(VKEY_C* parent, uint8_t type) : type_(type), parent_(parent) {}

UTG_CONCRETE* NKEY_BASE_C::Tg() const
{
    return parent_ ? parent_->Ifm() : nullptr;
}

APART_C* NKEY_BASE_C::GetPart() const
{
    return parent_ ? parent_->Part() : nullptr;
}

uint8_t NKEY_BASE_C::PartValue(int index) const
{
    const PART_C* part = parent_ ? parent_->Part() : nullptr;
    if (!part)
        return 0;
    return parent_->IsFrontVoice() ? part->GetPartPrm(index) : part->GetPartPrmOfBehindVoice(index);
}

void NKEY_BASE_C::CopyFrom(const KEY_ON_INFO* info, bool withSetup)
{
    note_ = info->note & 127;
    vel_ = info->velocity;
    origVel_ = info->originalVelocity;
    logVel_ = info->logicalVelocity;
    origLogVel_ = info->originalLogicalVelocity;
    oct_ = static_cast<int8_t>(info->octave);
    owner_ = info->owner;
    logNote_ = info->logicalNote & 127;
    voice_ = info->vceCmn;
    intSetup_ = info->intSetup;
    setup_ = withSetup ? info->setup : nullptr;
    source_ = info->portamentoSource;
    scaleTune_ = UsesScaleTune() ? PartValue(PartPrmIndex::kScaleTuneC + note_ % 12) : 64;
    if (parent_ && (parent_->GetNkInfo() & VKEY_C::kNkHoldDefers))
        atrb_ |= kFollowsHold;
}

void NKEY_BASE_C::AppendToVoiceKey()
{
    if (!parent_)
        return;
    NKEY_C* end = parent_->GetEndNkey();
    if (end)
        end->SetNextNkey(this);
    prev_ = end;
    next_ = nullptr;
    if (!parent_->GetTopNkey())
        parent_->SetTopNkey(this);
    parent_->SetEndNkey(this);
}

int NKEY_BASE_C::ChannelsOf(const GET_ELE& e, int32_t* type)
{
    if (e.smplCount == 4) {
        *type = Pair(e, 0, 1) && Pair(e, 2, 3) ? kChTwoPairs : kChStereoPair;
        return 2;
    }
    if (e.smplCount == 2) {
        if (Pair(e, 0, 1)) {
            *type = kChStereoOne;
            return 1;
        }
        *type = kChStereoPair;
        return 2;
    }
    *type = kChMono;
    return 1;
}

int NKEY_BASE_C::RegisterPolyElementInfo(uint8_t r0, uint8_t s0, uint8_t n, uint16_t, const GET_ELE* list)
{
    // Count first: nothing is written for a note that would need more
    // records or slots than the note key has.
    int total = 0;
    for (uint8_t k = 0; k < n; ++k) {
        int32_t type;
        total += ChannelsOf(list[k], &type);
    }
    if (int(r0) + n > kSlots || int(s0) + total > kSlots)
        return -1;
    int used = 0;
    for (uint8_t k = 0; k < n; ++k) {
        const GET_ELE& e = list[k];
        ELEMENT_CH_INFO& r = info_[r0 + k];
        const int count = ChannelsOf(e, &r.type);
        const uint8_t left = static_cast<uint8_t>(s0 + used);
        r.left = left;
        chip_[left] = SampleOf(e, 0).chip;
        if (chip_[left] != 0)
            singleChip_ = 0;
        if (count == 2) {
            r.right = static_cast<uint8_t>(left + 1);
            chip_[left + 1] = SampleOf(e, r.type == kChTwoPairs ? 2 : 1).chip;
            if (chip_[left + 1] != 0)
                singleChip_ = 0;
        } else {
            r.right = 255;
        }
        r.mask |= e.flag[0];
        r.keyOffTime = -1;
        used += count;
    }
    return used;
}

bool NKEY_BASE_C::ObtainCkey(uint8_t first, uint8_t count)
{
    UTG_CONCRETE* tg = Tg();
    if (!tg || count == 0 || int(first) + count > kSlots)
        return false;
    ASGN_CONCRETE* asgn = tg->Asgn();
    const PART_C* part = parent_->Part();
    const int32_t p = part ? part->Number() : 0x7FFF;
    // Every channel comes from chip 0's group: a run that named another chip
    // asks chip 0 as well, so one request serves all.
    for (int s = first; s < first + count; ++s)
        chip_[s] = 0;
    const SELECT_TG sel = 0;
    PICKED_OUT_CHKEYS picked{&ckey_[first], count, 0};
    asgn->GetUsableChKeys(&picked, sel, count);
    if (picked.count < count) {
        const uint8_t shortfall = static_cast<uint8_t>(count - picked.count);
        for (uint8_t i = 0; i < shortfall; ++i) {
            CKEY_C* victim = asgn->GetChKeyToTruncate(i, sel);
            if (!victim)
                break;
            NKEY_C* owner = victim->Drv() ? victim->Drv()->Nk() : nullptr;
            if (owner)
                owner->RlsCkey(victim, kRlsSteal);
            else
                victim->Damp(kRlsSteal, kDampAndSend);
        }
        picked.count = 0;
        asgn->GetUsableChKeys(&picked, sel, count);
    }
    if (picked.count < count) {
        // Not enough channels even after stealing: none is taken.
        for (int s = first; s < first + count; ++s)
            ckey_[s] = nullptr;
        tg->Drv()->DampTrigger();
        return false;
    }
    for (int s = first; s < first + count; ++s) {
        asgn->UseChKey(ckey_[s], p);
        ckey_[s]->TgDamp(kRlsSteal);
    }
    tg->Drv()->DampTrigger();
    return true;
}

void NKEY_BASE_C::ChkVol(uint16_t mask, KEY_ON_INFO* info) const
{
    int v = 0;
    if (mask != 0) {
        int bit = 1;
        while (bit < 16 && !(mask & (1u << bit)))
            ++bit;
        if (bit < 16)
            v = info->specialVolume[bit - 1];
        else if (parent_)
            v = parent_->GetKofVceVol();
    }
    info->elementVolume = static_cast<int16_t>(v < -255 ? -255 : v > 255 ? 255 : v);
}

void NKEY_BASE_C::Ckey_KeyOn(KEY_ON_INFO* info, uint8_t r0, uint8_t n)
{
    for (uint8_t k = 0; k < n; ++k) {
        const ELEMENT_CH_INFO& r = info_[r0 + k];
        info->elementIndex = k;
        ChkVol(r.mask, info);
        DRV_CH_C* left = nullptr;
        if (r.left != 255 && ckey_[r.left]) {
            info->channelMode = tbl_ElementChTypeToChMode[r.type][0];
            left = ckey_[r.left]->CreateDrvCh(info, this);
            if (left)
                left->KeyOn(nullptr, this, info);
        }
        if (r.right != 255 && ckey_[r.right]) {
            info->channelMode = tbl_ElementChTypeToChMode[r.type][1];
            DRV_CH_C* right = ckey_[r.right]->CreateDrvCh(info, this);
            if (right)
                right->KeyOn(r.type == kChStereoPair ? left : nullptr, this, info);
        }
    }
}

bool NKEY_BASE_C::TakeElementChannels(KEY_ON_INFO* info, int found)
{
    const int channels = RegisterPolyElementInfo(0, 0, static_cast<uint8_t>(found), info->conditions.bits,
                                                 info->elements);
    if (channels <= 0) {
        ResetRecords();
        parent_ = nullptr;
        return false;
    }
    elements_ = static_cast<uint8_t>(found);
    channels_ = static_cast<uint8_t>(channels);
    if (!ObtainCkey(0, channels_)) {
        elements_ = channels_ = 0;
        ResetRecords();
        parent_ = nullptr;
        return false;
    }
    AppendToVoiceKey();
    return true;
}

int NKEY_BASE_C::KeyOn(KEY_ON_INFO* info)
{
    if (!info || !parent_)
        return -1;
    CopyFrom(info, true);
    if (info->portamentoType == 7) {
        NKEY_BASE_C* source = static_cast<NKEY_BASE_C*>(info->portamentoSource);
        if (!source) {
            parent_ = nullptr;
            return -1;
        }
        PrtmChgPit(source, info->portamentoSpeed);
        return 0;
    }
    changePitchNote_ = logNote_;
    const int found = ChooseElements(info);
    // No element, or more than a note key can hold: the note is refused.
    if (found <= 0 || found > kMaxElementsPerNote) {
        parent_ = nullptr;
        return -1;
    }
    if (!TakeElementChannels(info, found))
        return -1;
    Ckey_KeyOn(info, 0, elements_);
    sounding_ = channels_;
    Tg()->Drv()->KeyOnTrigger();
    return 0;
}

int NKEY_BASE_C::ChooseElements(KEY_ON_INFO* info)
{
    const VD_C* view = parent_ ? parent_->Vdc() : nullptr;
    const uint8_t lv = info->logicalVelocity > 0 ? static_cast<uint8_t>(info->logicalVelocity - 1) : 0;
    return view ? view->GetEleBnk(lv, info->elementNote, &info->conditions, info->elements, kMaxElementsPerNote) : 0;
}

int NKEY_BASE_C::LogKeyOn(KEY_ON_INFO* info)
{
    if (!info || !parent_)
        return -1;
    CopyFrom(info, false);
    elements_ = channels_ = sounding_ = 0;
    AppendToVoiceKey();
    return 0;
}

void NKEY_BASE_C::KeyOffAllCkey()
{
    for (int s = 0; s < channels_; ++s)
        if (ckey_[s] && ckey_[s]->Drv())
            ckey_[s]->Drv()->KeyOff();
}

void NKEY_BASE_C::KeyOff()
{
    atrb_ |= kKeyOffReceived;
    if (PartValue(PartPrmIndex::kSustain) > 63 && (atrb_ & kFollowsHold)) {
        atrb_ |= kHoldDeferred;
        return;
    }
    if (atrb_ & kSostenuto)
        return;
    if (sounding_ == 0) {
        if (parent_)
            parent_->RlsNkey(this, 8);
        return;
    }
    if (atrb_ & kAllKeyedOff)
        return;
    KeyOffAllCkey();
}

void NKEY_BASE_C::LogKeyOff()
{
    atrb_ |= kKeyOffReceived;
    if (sounding_ == 0) {
        if (parent_)
            parent_->RlsNkey(this, 8);
        return;
    }
    for (int s = 0; s < channels_; ++s)
        if (ckey_[s] && ckey_[s]->Drv())
            ckey_[s]->Drv()->LogKeyOff();
}

void NKEY_BASE_C::RcvHold(uint8_t value)
{
    if (value > 63)
        return;
    if (atrb_ & kHoldDeferred) {
        atrb_ = static_cast<uint16_t>(atrb_ & ~kHoldDeferred);
        KeyOff();
    }
}

void NKEY_BASE_C::SetSost(bool on)
{
    if (on) {
        atrb_ |= kSostenuto;
        return;
    }
    atrb_ = static_cast<uint16_t>(atrb_ & ~kSostenuto);
    if (atrb_ & kKeyOffReceived)
        KeyOff();
}

bool NKEY_BASE_C::ShouldReleaseSelf() const
{
    return !((atrb_ & kAllKeyedOff) && !(atrb_ & kKeyOffReceived));
}

bool NKEYN_C::ShouldReleaseSelf() const
{
    return NKEY_BASE_C::ShouldReleaseSelf() && (atrb_ & kKeyOffReceived) && !(atrb_ & kSostenuto) &&
           !(atrb_ & kHoldDeferred);
}

void NKEY_BASE_C::RlsCkey(CKEY_C* ckey, uint8_t rlsMode)
{
    for (int s = 0; s < channels_; ++s) {
        if (ckey_[s] == ckey && ckey) {
            ckey->Damp(rlsMode, kDampAndSend);
            ckey_[s] = nullptr;
            break;
        }
    }
    if (sounding_ > 0)
        --sounding_;
    if (sounding_ == 0 && ShouldReleaseSelf() && parent_)
        parent_->RlsNkey(this, 8);
}

void NKEY_BASE_C::RlsCkeyAll(uint8_t rlsMode)
{
    if (rlsMode == 6) {
        atrb_ |= kAllKeyedOff;
        KeyOffAllCkey();
        return;
    }
    atrb_ |= kAllReleased;
    const uint8_t channels = channels_;
    elements_ = channels_ = sounding_ = 0;
    for (int s = 0; s < channels; ++s) {
        if (ckey_[s]) {
            ckey_[s]->Damp(rlsMode, kDampQueue);
            ckey_[s] = nullptr;
        }
    }
    if (Tg())
        Tg()->Drv()->DampTrigger();
}

void NKEY_BASE_C::ResetRecords()
{
    for (ELEMENT_CH_INFO& r : info_)
        r = ELEMENT_CH_INFO{};
}

void NKEY_BASE_C::Damp(uint8_t rlsMode)
{
    if (!parent_)
        return;
    VKEY_C* parent = parent_;
    UTG_CONCRETE* tg = Tg();
    const uint8_t channels = channels_;
    elements_ = channels_ = sounding_ = 0;
    parent_ = nullptr;
    if (prev_)
        prev_->SetNextNkey(next_);
    else if (parent->GetTopNkey() == this)
        parent->SetTopNkey(next_);
    if (next_)
        next_->SetPrevNkey(prev_);
    else if (parent->GetEndNkey() == this)
        parent->SetEndNkey(prev_);
    prev_ = next_ = nullptr;
    if (rlsMode != 8) {
        for (int s = 0; s < channels; ++s) {
            if (ckey_[s]) {
                ckey_[s]->Damp(rlsMode, kDampQueue);
                ckey_[s] = nullptr;
            }
        }
        if (tg)
            tg->Drv()->DampTrigger();
    }
    atrb_ = 0;
    ResetRecords();
}

void NKEY_BASE_C::ChgVolSpEle(int16_t volume, uint16_t mask)
{
    const int16_t v = static_cast<int16_t>(volume < -255 ? -255 : volume > 255 ? 255 : volume);
    for (int k = 0; k < elements_; ++k) {
        const ELEMENT_CH_INFO& r = info_[k];
        if (mask != 0xFFFF && !(r.mask & mask))
            continue;
        for (uint8_t slot : {r.left, r.right})
            if (slot != 255 && ckey_[slot] && ckey_[slot]->Drv())
                ckey_[slot]->Drv()->ChgVol(mask == 0xFFFF ? 0 : v);
    }
}

void NKEY_BASE_C::TakeChannelsOf(NKEY_BASE_C* other)
{
    for (int s = 0; s < kSlots; ++s) {
        ckey_[s] = other->ckey_[s];
        chip_[s] = other->chip_[s];
        if (ckey_[s] && ckey_[s]->Drv())
            ckey_[s]->Drv()->SetParentNkey(this);
    }
    for (int k = 0; k < kSlots; ++k)
        info_[k] = other->info_[k];
    channels_ = other->channels_;
    sounding_ = other->sounding_;
    voice_ = other->voice_;
    vel_ = other->vel_;
    logVel_ = other->logVel_;
    elements_ = other->elements_;
    changePitchNote_ = other->changePitchNote_;
}

void NKEY_BASE_C::PrtmChgPit(NKEY_BASE_C* source, uint32_t speed)
{
    intSetup_ = source->intSetup_;
    setup_ = source->setup_;
    TakeChannelsOf(source);
    for (int k = 0; k < elements_; ++k) {
        for (uint8_t slot : {info_[k].left, info_[k].right}) {
            if (slot == 255)
                continue;
            source->ckey_[slot] = nullptr;
            if (ckey_[slot] && ckey_[slot]->Drv())
                ckey_[slot]->Drv()->ChangePitchForPortamento(this, logNote_, origVel_, origLogVel_, speed);
        }
    }
    source->elements_ = source->channels_ = source->sounding_ = 0;
    AppendToVoiceKey();
}

void NKEY_BASE_C::ReleaseAndReplaceChannel(NKEY_BASE_C* other)
{
    RlsCkeyAll(1);
    if (!other)
        return;
    TakeChannelsOf(other);
    for (int k = 0; k < other->elements_; ++k) {
        for (uint8_t slot : {other->info_[k].left, other->info_[k].right})
            if (slot != 255)
                other->ckey_[slot] = nullptr;
        other->info_[k].left = other->info_[k].right = 255;
    }
    other->elements_ = other->sounding_ = 0;
    if ((other->atrb_ & kKeyOffReceived) && other->parent_)
        other->parent_->RlsNkey(other, 8);
}

// ---------------------------------------------------------------- NKEY_SLOT

NKEY_SLOT::NKEY_SLOT()
{
    Reset();
}

void NKEY_SLOT::Reset()
{
    key_ = new (bytes_) NKEYN_C;
}

NKEY_BASE_C* NKEY_SLOT::MakeNormal(VKEY_C* parent)
{
    key_ = new (bytes_) NKEYN_C(parent);
    return key_;
}

NKOF_C* NKEY_SLOT::MakeKeyOffSound(VKEY_C* parent)
{
    NKOF_C* k = new (bytes_) NKOF_C(parent);
    key_ = k;
    return k;
}

NKEY_BASE_C* NKEY_SLOT::MakePiano(VKEY_C* parent)
{
    key_ = new (bytes_) NKPF_C(parent);
    return key_;
}

NKOF_DRUM_C* NKEY_SLOT::MakeDrum(VKEY_C* parent)
{
    NKOF_DRUM_C* k = new (bytes_) NKOF_DRUM_C(parent);
    key_ = k;
    return k;
}

} // namespace UTG
