#include "Vksrc.h"

#include "Nkey.h"
#include "NkeyPiano.h"
#include "UtgConcrete.h"
#include "VdView.h"
#include "Vkpc.h"
#include "synth/tone-generator/drivers/Asgn.h"

namespace UTG {

int VKSRC_C::SResoGetKonNt(const VF_C& damper, uint8_t struck, CALC_SR_C* out)
{
    int count = 0;
    for (uint8_t note = 0; note < 128; ++note) {
        if (note == struck || damper.GetKeyp_withSost(note) != 127)
            continue;
        if (count == kMaxHeld)
            return -1;
        out[count] = CALC_SR_C{};
        out[count++].held = note;
    }
    return count;
}

} // namespace UTG

// ---------------------------------------------------------------- voice key

namespace UTG {

namespace {

// The voice's resonance tables through the view.
struct SrTables {
    const VD_C* view;
    const uint8_t* voice;
    uint16_t Ref(int kind) const
    {
        const int at = VKSRC_C::kRefTables[kind & 3];
        return static_cast<uint16_t>(voice[at] | voice[at + 1] << 8);
    }
    bool Has(VKSRC_C::SR_TABLE kind) const { return view && voice && Ref(kind) != 0xFFFF; }
    int8_t Get(VKSRC_C::SR_TABLE kind, unsigned index) const { return view->GetTableData(index & 127, Ref(kind)); }
};

bool Active(const NKEY_C* nk)
{
    return !(nk->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived);
}

} // namespace

VKSRC_C::VKSRC_C(VKPC_C* owner, PART_C* part, const VD_C* view, UTG_CONCRETE* tg)
    : VKPC_COMPANION_C(owner, part, view, tg)
{
}

uint32_t VKSRC_C::GetNkeyNum() const
{
    return VKPC_C::ActiveNkeys(top_);
}

int VKSRC_C::ChkSresoNote(const NKPF_C* nk, uint8_t note)
{
    const uint8_t* src = nk->Sources();
    return src[0] == note && src[1] == 255 ? 0 : -1;
}

int VKSRC_C::ChkSresoNoteX(const NKPF_C* nk, uint8_t note)
{
    for (const uint8_t* s = nk->Sources(); *s != 255; ++s)
        if (*s == note)
            return 0;
    return -1;
}

void VKSRC_C::DelSresoNote(NKPF_C* nk, uint8_t note)
{
    uint8_t* src = nk->Sources();
    int w = 0;
    for (int r = 0; r < NKPF_C::kSources && src[r] != 255; ++r)
        if (src[r] != note)
            src[w++] = src[r];
    for (; w <= NKPF_C::kSources; ++w)
        src[w] = 255;
}

void VKSRC_C::KeyOn(const KEY_ON_INFO* record)
{
    if (!record || !voice_ || !tg_ || record->note > 127)
        return;
    const int16_t depth = owner_->PianoDepth(VKPC_C::kDepthStringReso);
    if (MonoPoly() != kPoly || owner_->GetDamperPedal() >= 64 || owner_->ChannelsInUse() >= kBusyChannels ||
        depth >= 255 || GetNkeyNum() > kMostActive)
        return;
    CALC_SR_C cand[10];
    const int held = SResoGetKonNt(owner_->Damper(), record->note, cand);
    if (held <= 0)
        return;
    const int n = GetSrNt(SrTables{view_, voice_}, record->note, record->velocity, held, cand);
    for (int i = 0; i < n; ++i) {
        // Room: the oldest resonances end first.
        while (GetNkeyNum() >= kRoomAt) {
            NKEY_C* oldest = top_;
            while (oldest && !Active(oldest))
                oldest = oldest->GetNextNkey();
            if (!oldest)
                break;
            oldest->KeyOff();
        }
        NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
        if (!slot)
            return;
        KEY_ON_INFO r;
        r.note = cand[i].note;
        r.velocity = r.originalVelocity = r.logicalVelocity = r.originalLogicalVelocity = cand[i].level;
        r.elementNote = r.logicalNote = CalcLogicalNote(cand[i].note);
        r.voiceKey = owner_;
        r.vceCmn = voice_;
        r.specialVolume[2] = depth; // the elements of condition 8
        r.conditions.bits = kCond;
        NKPF_C* nk = static_cast<NKPF_C*>(slot->MakePiano(this));
        nk->SetDmpTarget(0);
        nk->SetDmpCurrent(0);
        nk->SetDamperValue(0);
        nk->SetStctVel(0);
        if (nk->KeyOn(&r) != 0)
            continue;
        ++count_;
        uint8_t* src = nk->Sources();
        const int sources = cand[i].count < NKPF_C::kSources ? cand[i].count : NKPF_C::kSources;
        for (int k = 0; k <= NKPF_C::kSources; ++k)
            src[k] = k < sources ? cand[i].src[k] : 255;
        VKPC_C::MarkForStealing(nk, kCond);
    }
}

void VKSRC_C::KeyOff(uint8_t note)
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        if (Active(k) && NKPF_C::IsPiano(k)) {
            NKPF_C* nk = static_cast<NKPF_C*>(k);
            if (ChkSresoNote(nk, note) == 0)
                nk->KeyOff();
            else
                DelSresoNote(nk, note);
        }
        k = next;
    }
}

void VKSRC_C::TidySrNote()
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        if (Active(k) && NKPF_C::IsPiano(k)) {
            bool fed = false;
            for (const uint8_t* s = static_cast<NKPF_C*>(k)->Sources(); *s != 255 && !fed; ++s)
                for (NKEY_C* o = owner_->GetTopNkey(); o && !fed; o = o->GetNextNkey())
                    fed = o->GetNote() == *s && o->GetSoundingChNum() > 0;
            if (!fed)
                k->KeyOff();
        }
        k = next;
    }
}

} // namespace UTG
