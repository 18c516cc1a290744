#include "Vf.h"

#include "Afctdrv.h"
#include "Nkey.h"
#include "NkeyPiano.h"

namespace UTG {

namespace {

constexpr uint16_t kKeyedOff = 0x8000;
constexpr uint8_t kAnyOctave = 128;
constexpr uint8_t kAnyOwner = 255;

NKEY_BASE_C* Base(NKEY_C* nk)
{
    return static_cast<NKEY_BASE_C*>(nk);
}

} // namespace

// Key position a released key jumps to, by key-off velocity.
const uint8_t VF_C::tCnvKeyOff2Felt[128] = {
    55, 54, 54, 53, 53, 52, 52, 52, 51, 51, 50, 50, 50, 49, 49, 48, // 0-15
    48, 48, 47, 47, 46, 46, 46, 45, 45, 44, 44, 44, 43, 43, 42, 42, // 16-31
    42, 41, 41, 40, 40, 40, 38, 37, 30, 10, 3,                      // 32-42
    // 43 and above: the key is up at once.
};

// Key position by key-position (polyphonic key pressure) value.
const uint8_t VF_C::tCnvPat2Felt[128] = {
    0, 0, 0, 0, 0,                                                      // 0-4
    5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, // 5-21
    90, 95, 100, 105, 110, 115, 120, 125,                               // 22-29
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, // 30-127
};

const uint16_t VF_C::tBitPtn[16] = {
    1u << 0, 1u << 1, 1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
    1u << 8, 1u << 9, 1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15,
};

void VF_C::Init()
{
    for (KEY& k : keys_)
        k = KEY{};
}

uint8_t VF_C::FeltOf(const KEY& k) const
{
    if (k.sost == 1 || k.keyPos == 127)
        return kFree;
    if (k.keyPos >= 1)
        return k.keyPos > damper_ ? k.keyPos : damper_;
    return damper_;
}

void VF_C::Notify(uint8_t note) const
{
    if (AFCTDRV_C* afct = owner_->VfAfct()) {
        if (note == 255)
            afct->AfctPart(kAfctFelt);
        else
            afct->AfctPartNt(kAfctFelt, note);
    }
}

void VF_C::KeyOn(uint8_t note, uint8_t velocity)
{
    if (note > 127)
        return;
    KEY& k = keys_[note];
    k.keyPos = 127;
    if (k.maxVel < velocity) {
        k.konTime = owner_->VfTicks();
        k.maxVel = velocity;
    }
    k.felt = kFree;
}

uint8_t VF_C::CalcFelt(uint8_t note)
{
    if (note > 127)
        return 0;
    const uint8_t old = keys_[note].felt;
    keys_[note].felt = FeltOf(keys_[note]);
    return old;
}

void VF_C::UpdateFelt(uint8_t note, uint8_t value)
{
    if (note == 255) {
        Notify(255);
        return;
    }
    if (note < 128 && keys_[note].felt != value)
        Notify(note);
}

void VF_C::KeyOffSound(uint8_t note, uint8_t oldFelt)
{
    KEY& k = keys_[note];
    if (oldFelt != kFree || k.felt == kFree || k.maxVel == 0)
        return;
    KEYC_KON_PRM key;
    key.note = note;
    key.velocity = k.maxVel;
    key.octave = 0;
    key.owner = 0;
    k.maxVel = 0;
    owner_->VfKofKeyOn(&key);
}

void VF_C::CallSresoKeyOff(uint8_t note, uint8_t oldFelt)
{
    const KEY& k = keys_[note];
    if (oldFelt == kFree && k.sost != 1 && k.keyPos != 127)
        owner_->VfSresoKeyOff(note);
}

void VF_C::FollowUp(uint8_t note, uint8_t oldFelt, bool withKeyOffSound)
{
    if (keys_[note].felt != oldFelt)
        Notify(note);
    if (withKeyOffSound)
        KeyOffSound(note, oldFelt);
    CallSresoKeyOff(note, oldFelt);
}

NKEY_C* VF_C::KeyOff(uint8_t note, uint8_t octave, uint8_t owner, uint8_t keyOffVelocity)
{
    if (note > 127)
        return nullptr;
    const VKEY_C* vkey = owner_->VfVkey();
    int matched = 0;
    NKEY_C* found = nullptr;
    for (NKEY_C* nk = vkey ? vkey->GetTopNkey() : nullptr; nk; nk = nk->GetNextNkey()) {
        NKEY_BASE_C* b = Base(nk);
        if ((b->GetAtrbFlg() & kKeyedOff) != 0 || b->GetNote() != note)
            continue;
        if (octave != kAnyOctave && static_cast<uint8_t>(b->GetOct()) != octave)
            continue;
        ++matched;
        if (!found && (owner == kAnyOwner || b->GetOwner() == owner))
            found = nk;
    }
    if (matched > 0 && !found)
        return nullptr;
    KEY& k = keys_[note];
    if (matched >= 2) {
        // Another key of the string is still down.
        k.keyPos = 127;
        const uint8_t old = k.felt;
        k.felt = kFree;
        if (old != kFree)
            Notify(note);
        return found;
    }
    if (patMode_) {
        k.keyPos = 0;
    } else {
        const uint8_t t = tCnvKeyOff2Felt[keyOffVelocity > 127 ? 127 : keyOffVelocity];
        if (k.keyPos > t) {
            k.keyPos = t;
            if (t != 0) {
                k.autoTicks = 0;
                SetBitPtn(autoDownMap_, note);
            }
        }
    }
    const uint8_t old = CalcFelt(note);
    FollowUp(note, old, false);
    if (matched == 1) {
        const uint8_t* voice = vkey ? vkey->VcePtr() : nullptr;
        if (voice && CalcTime(note) < voice[kStaccatoByte])
            SetStct(found);
    }
    KeyOffSound(note, old);
    return found;
}

void VF_C::SetStct(NKEY_C* nk) const
{
    if (NKPF_C::IsPiano(nk)) {
        NKPF_C* pk = static_cast<NKPF_C*>(nk);
        pk->SetStctVel(pk->GetVel());
    }
}

void VF_C::RcvPat(uint8_t note, uint8_t value)
{
    if (note > 127)
        return;
    const uint8_t j = tCnvPat2Felt[value > 127 ? 127 : value];
    if (j == 127)
        return;
    keys_[note].keyPos = j;
    const uint8_t old = CalcFelt(note);
    const VKEY_C* vkey = owner_->VfVkey();
    for (NKEY_C* nk = vkey ? vkey->GetTopNkey() : nullptr; nk;) {
        NKEY_C* next = nk->GetNextNkey();
        if ((nk->GetAtrbFlg() & kKeyedOff) == 0 && nk->GetNote() == note)
            nk->KeyOff();
        nk = next;
    }
    FollowUp(note, old, true);
}

void VF_C::RcvSost(bool on)
{
    for (uint8_t note = 0; note < 128; ++note) {
        KEY& k = keys_[note];
        if (on) {
            if (k.keyPos == 127) {
                k.sost = 1;
                k.felt = kFree;
                Notify(note);
            }
        } else if (k.sost == 1) {
            k.sost = 0;
            const uint8_t old = CalcFelt(note);
            FollowUp(note, old, true);
        }
    }
}

void VF_C::RcvDamper(uint8_t value)
{
    const VKEY_C* vkey = owner_->VfVkey();
    damper_ = value > 127 ? 127 : value;
    if (behind_ && (!vkey || !vkey->GetTopNkey()))
        damper_ = 0;
    for (KEY& k : keys_) {
        if (k.sost == 1 || k.keyPos == 127) {
            k.felt = kFree;
        } else if (k.keyPos >= 1 && k.keyPos >= damper_) {
            k.felt = k.keyPos;
            k.maxVel = 0;
        } else {
            k.felt = damper_;
            if (damper_ < 127)
                k.maxVel = 0;
        }
    }
}

void VF_C::AutoDown()
{
    for (int w = 7; w >= 0; --w) {
        if (autoDownMap_[w] == 0)
            continue;
        for (int bit = 15; bit >= 0; --bit) {
            const uint8_t note = static_cast<uint8_t>(w * 16 + bit);
            if ((autoDownMap_[w] & tBitPtn[bit]) == 0)
                continue;
            KEY& k = keys_[note];
            if (k.keyPos == 0 || k.keyPos == 127) {
                ClrBitPtn(autoDownMap_, note);
                k.autoTicks = 0;
                continue;
            }
            if (++k.autoTicks % 4 != 0)
                continue;
            if (k.keyPos < 46) {
                k.keyPos = 0;
                ClrBitPtn(autoDownMap_, note);
            } else {
                k.keyPos = static_cast<uint8_t>(k.keyPos - 45);
            }
            if (CalcFelt(note) != k.felt)
                Notify(note);
        }
    }
}

void VF_C::AllKeyOff()
{
    for (uint8_t note = 0; note < 128; ++note) {
        KEY& k = keys_[note];
        if (k.keyPos == 0 && k.sost != 1)
            continue;
        k.keyPos = 0;
        k.sost = 0;
        const uint8_t old = k.felt;
        k.felt = damper_;
        if (old != k.felt)
            Notify(note);
    }
    ClrAllBit(autoDownMap_);
}

uint8_t VF_C::GetKeyp_withSost(uint8_t note) const
{
    if (note > 127)
        return 0;
    return keys_[note].sost == 1 ? 127 : keys_[note].keyPos;
}

uint32_t VF_C::CalcTime(uint8_t note) const
{
    if (note > 127)
        return 0;
    const uint32_t t = owner_->VfTicks() - keys_[note].konTime;
    return t < 1999 ? t : 1999;
}

} // namespace UTG
