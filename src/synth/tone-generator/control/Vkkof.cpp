#include "Vkkof.h"

#include "Nkey.h"
#include "NkeyPiano.h"
#include "UtgConcrete.h"
#include "VdView.h"
#include "Vkpc.h"
#include "synth/tone-generator/drivers/Asgn.h"

namespace UTG {

namespace {

// The voice's key-off level tables through the view.
struct KofTables {
    const VD_C* view;
    const uint8_t* voice;
    uint16_t Ref(VKKOF_C::KOF_TABLE kind) const
    {
        const int at = kind == VKKOF_C::kByDuration ? VKKOF_C::kRefByDuration : VKKOF_C::kRefByFelt;
        return static_cast<uint16_t>(voice[at] | voice[at + 1] << 8);
    }
    bool Has(VKKOF_C::KOF_TABLE kind) const { return view && Ref(kind) != 0xFFFF; }
    int8_t Get(VKKOF_C::KOF_TABLE kind, unsigned index) const { return view->GetTableData(index & 127, Ref(kind)); }
};

} // namespace

VKKOF_C::VKKOF_C(VKPC_C* owner, PART_C* part, const VD_C* view, UTG_CONCRETE* tg)
    : VKPC_COMPANION_C(owner, part, view, tg)
{
}

void VKKOF_C::KeyOn(KEYC_KON_PRM* key)
{
    if (!key || !voice_ || !tg_ || key->note > 127)
        return;
    const uint8_t note = key->note;
    const uint32_t t = owner_->Damper().CalcTime(note);
    if (MonoPoly() == kMono && VKPC_C::ActiveNkeys(owner_->GetTopNkey()) != 1)
        return;
    const int16_t offset = KeyOffLevel(KofTables{view_, voice_}, voice_[0], t, owner_->Damper().GetFelt(note));
    const KOF_PLAN plan = Plan(offset, key->velocity, owner_->PianoDepth(VKPC_C::kDepthKofVolume),
                               owner_->ChannelsInUse(), t, voice_[kStaccatoThreshold]);
    if (!plan.play)
        return;
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return;
    KEY_ON_INFO record;
    record.note = note;
    record.velocity = record.originalVelocity = key->velocity;
    record.logicalVelocity = record.originalLogicalVelocity = CalcVel(key->velocity);
    const uint8_t n = CalcLogicalNote(note);
    record.elementNote = record.logicalNote = n;
    record.octave = static_cast<uint8_t>(key->octave);
    record.voiceKey = owner_;
    record.vceCmn = voice_;
    // How long the key was held: the drivers take the record for a key-off
    // sound's start.
    record.keyOnTime = static_cast<int32_t>(t < 1 ? 1 : t);
    if (plan.staccato) {
        record.conditions.bits = kCondStaccato;
        record.specialVolume[4] = plan.level;
    } else {
        record.conditions.bits = kCondKeyOff;
        record.specialVolume[0] = plan.level;
    }
    NKPF_C* nk = static_cast<NKPF_C*>(slot->MakePiano(this));
    nk->SetDamperValue(0); // the gate counter
    if (nk->KeyOn(&record) != 0)
        return;
    ++count_;
    VKPC_C::MarkForStealing(nk, 0xFFFF);
    lastNote_ = n;
}

void VKKOF_C::AdvanceGates()
{
    for (NKEY_C* k = top_; k;) {
        NKEY_C* next = k->GetNextNkey();
        if (NKPF_C::IsPiano(k) && !(k->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived)) {
            NKPF_C* nk = static_cast<NKPF_C*>(k);
            const uint8_t gate = static_cast<uint8_t>(nk->DamperValue() + 1);
            nk->SetDamperValue(gate);
            if (gate >= kGate)
                nk->KeyOff();
        }
        k = next;
    }
}

} // namespace UTG
