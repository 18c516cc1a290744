#include "Composite.h"

#include "Part.h"
#include "UtgConcrete.h"

#include <new>

namespace UTG {

void VKEY_COMPOSITE_C::Destroy(int slot)
{
    if (slot_[slot].key) {
        slot_[slot].key->~VKEY_C();
        slot_[slot].key = nullptr;
    }
}

VKEY_C* VKEY_COMPOSITE_C::CreateCertainVkey(int slot, const uint8_t* voice)
{
    void* at = slot_[slot].bytes;
    const VD_C* view = view_[slot].View();
    VKEY_C* key;
    switch (voice ? voice[0] : 0xFF) {
    case 0x00:
        key = new (at) VKEY_UNV_C(part_, view, tg_);
        break;
    case 0x08:
    case 0x09:
    case 0x10:
        key = new (at) VKEYN_C(part_, view, tg_);
        break;
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
        key = new (at) VKEYD_C(part_, view, tg_);
        break;
    case 0x60:
    case 0x61:
        key = new (at) VKPC_C(part_, view, tg_);
        break;
    case 0x64:
        key = new (at) VKOF_C(part_, view, tg_, orgBar_);
        break;
    case 0x66:
        key = new (at) VKXA_C(part_, view, tg_);
        break;
    case 0x68:
        key = new (at) VKDRAVO_C(part_, view, tg_);
        break;
    case 0x69:
        key = new (at) VKXAV_C(part_, view, tg_);
        break;
    case 0x6A:
        key = new (at) VKXAF_C(part_, view, tg_);
        break;
    default:
        // No voice, or a class byte no voice type has: the inert key.
        key = new (at) VKEY_NONE_C(part_, view, tg_);
        break;
    }
    slot_[slot].key = key;
    return key;
}

void VKEY_COMPOSITE_C::Init(PART_C* part, UTG_CONCRETE* tg, uint8_t mode)
{
    if (!(mode & 0x80)) {
        Destroy(0);
        Destroy(1);
    }
    part_ = part;
    tg_ = tg;
    behindSwitch_ = false;
    frontIndex_ = 1;
    front_ = behind_ = nullptr;
    InitOrg();
    piano_[0] = piano_[1] = piano_[2] = 0;
    dravo_ = 0xE0;
    if (mode & 0x80)
        keepCount_ = 255;
    defaultPrm_ = false;
    VD_M* vd = tg_ ? tg_->Vd() : nullptr;
    for (int i : {1, 0}) {
        if (vd) {
            vd->CreateVce(view_[i], 0, 0, 0);
        } else {
            VD_C* empty = new (view_[i].Bytes()) VD_C;
            empty->Init(nullptr, nullptr, 0);
            view_[i].Set(empty);
        }
    }
    const uint8_t* v = view_[1].View()->Voice();
    const uint16_t a = view_[1].View()->GetAttr();
    // The slots' voice keys are set before either is initialised, so each
    // knows whether it is the front one.
    behind_ = CreateCertainVkey(0, v);
    front_ = CreateCertainVkey(1, v);
    behind_->InitVce(v, a);
    behind_->MoveToBehind(false);
    front_->InitVce(v, a);
}

bool VKEY_COMPOSITE_C::ChgVce(uint8_t msb, uint8_t lsb, uint8_t program)
{
    VD_M* vd = tg_ ? tg_->Vd() : nullptr;
    bool found = false;
    if (behindSwitch_) {
        // The sounding channels now belong to the behind voice.
        part_->Afct().SetAllChBehindVoice();
        const bool keep = keepCount_ != 255 && tg_ && tg_->Tgr()->ReplaceConnectingRsc(part_, keepCount_);
        part_->CopyPrmForBehindVoice(keep);
        front_->MoveToBehind(keep);
        behind_->AllDmp();
        const int old = 1 - frontIndex_;
        Destroy(old);
        frontIndex_ = old;
        behindSwitch_ = false;
        behind_ = front_;
        front_ = nullptr;
    } else {
        front_->AllDmp();
        Destroy(frontIndex_);
        front_ = nullptr;
    }
    if (vd) {
        found = vd->CreateVce(view_[frontIndex_], msb, lsb, program);
    } else {
        VD_C* empty = new (view_[frontIndex_].Bytes()) VD_C;
        empty->Init(nullptr, nullptr, 0);
        view_[frontIndex_].Set(empty);
    }
    const uint8_t* v = view_[frontIndex_].View()->Voice();
    front_ = CreateCertainVkey(frontIndex_, v);
    front_->InitVce(v, view_[frontIndex_].View()->GetAttr());
    if (tg_ && part_)
        tg_->Tgr()->ChgVol(part_);
    return found;
}

void VKEY_COMPOSITE_C::KeyOn(KEYC_KON_PRM* key)
{
    front_->KeyOn(key);
    behindSwitch_ = true;
}

void VKEY_COMPOSITE_C::KeyOff(KEYC_KON_PRM* key)
{
    front_->KeyOff(key);
    if (behind_ && (behind_->GetNkInfo() & kNkActive))
        behind_->KeyOff(key);
}

void VKEY_COMPOSITE_C::AllKof(uint8_t owner)
{
    front_->AllKof(owner);
    if (behind_ && (behind_->GetNkInfo() & kNkActive))
        behind_->AllKof(owner);
}

void VKEY_COMPOSITE_C::AllDmp()
{
    front_->AllDmp();
    if (behind_)
        behind_->AllDmp();
}

void VKEY_COMPOSITE_C::AllDmpFrontVoice()
{
    front_->AllDmp();
}

void VKEY_COMPOSITE_C::AllDmpBehindVoice()
{
    if (behind_)
        behind_->AllDmp();
}

void VKEY_COMPOSITE_C::ChangeAcceptableCountOfInsertionReplacing(uint8_t count)
{
    AllDmpBehindVoice();
    if (tg_ && part_)
        tg_->Tgr()->DampAndEmpty_BehindInsertions(part_->Number());
    keepCount_ = count;
}

void VKEY_COMPOSITE_C::Hold()
{
    front_->Hold();
    if (behind_)
        behind_->Hold();
}

void VKEY_COMPOSITE_C::RlsNkey(NKEY_C* nk, uint8_t rlsMode)
{
    front_->RlsNkey(nk, rlsMode);
    if (behind_)
        behind_->RlsNkey(nk, rlsMode);
}

void VKEY_COMPOSITE_C::InitOrg()
{
    orgBar_[0].Init();
    orgBar_[1].Init();
}

void VKEY_COMPOSITE_C::SendAtkAndRlsRateVal(uint8_t response)
{
    const uint8_t r = response > 8 ? 8 : response;
    if (!part_)
        return;
    part_->RcvMessage(kPrmDirect, 195, VKORG_BAR_C::ResponseToAtkRateTable[r], 0, 0);
    part_->RcvMessage(kPrmDirect, 196, VKORG_BAR_C::ResponseToReleaseTable[r], 0, 0);
}

void VKEY_COMPOSITE_C::RcvOrgBulkMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length < kOrgBulkLength)
        return;
    uint8_t setup[VKORG_BAR_C::kSetupBytes];
    for (int i = 0; i < VKORG_BAR_C::kSetupBytes; ++i) {
        const uint8_t v = message[4 + i];
        setup[i] = v > VKORG_BAR_C::OrganPrmTable[i] ? VKORG_BAR_C::OrganPrmTable[i] : v;
    }
    if (VKOF_C* organ = FrontOrgan()) {
        organ->RcvBulkMsg(message);
        return;
    }
    SendAtkAndRlsRateVal(setup[13]);
    orgBar_[0].SetAllDrawbar(setup);
}

void VKEY_COMPOSITE_C::RcvOrgPrm(uint8_t number, uint8_t value)
{
    if (VKOF_C* organ = FrontOrgan()) {
        organ->RcvPrm(number, value);
        return;
    }
    if (number == 0x21)
        SendAtkAndRlsRateVal(value);
    orgBar_[0].SetOneDrawbar(number, value);
}

uint8_t VKEY_COMPOSITE_C::GetOrgPrm(uint8_t number) const
{
    if (const VKOF_C* organ = FrontOrgan())
        return organ->GetPrm(number);
    const uint8_t v = orgBar_[0].GetOneDrawbar(number);
    return v == 255 ? 0 : v;
}

void VKEY_COMPOSITE_C::RcvPfPrm(uint8_t kind, uint8_t value)
{
    if (kind > 2)
        return;
    const int limit = kind == 2 ? 80 : 72;
    piano_[kind] = value == 0 ? 256 : static_cast<int16_t>(128 - 2 * (value < limit ? value : limit));
    if (kind == 2 && front_->GetVkeyType() == kVkeyPiano)
        front_->SetKofVceVol(piano_[2]);
}

void VKEY_COMPOSITE_C::RcvDrumPrm(uint8_t row, uint8_t)
{
    if (row == 0 && front_->GetVkeyType() == kVkeyDrum)
        static_cast<VKEYD_C*>(front_)->AllDampByChoke();
}

void VKEY_COMPOSITE_C::RcvDravoPrm(uint8_t kind, uint8_t value)
{
    if (kind > 2)
        return;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> kind);
    dravo_ = static_cast<uint8_t>(value ? (dravo_ | bit) : (dravo_ & ~bit));
}

} // namespace UTG
