#pragma once
// A part's composite voice key: the front voice (the current one) and the
// behind voice (the one before the last voice change, whose notes may ring
// on), each in a slot of its own with its view; note events go to the front
// voice, the end-of-note events to both.

#include "OrgBar.h"
#include "VdView.h"
#include "Vkdravo.h"
#include "VkeyBase.h"
#include "Vkof.h"
#include "Vkpc.h"
#include "Vkxa.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace UTG {

class VKEY_COMPOSITE_C final : public VKEY_C {
public:
    void Init(PART_C* part, UTG_CONCRETE* tg, uint8_t mode);
    // The part's voice changes to (msb, lsb, program); false when the image
    // has no usable voice there.
    bool ChgVce(uint8_t msb, uint8_t lsb, uint8_t program);
    void AllDmpFrontVoice();
    void AllDmpBehindVoice();
    void ChangeAcceptableCountOfInsertionReplacing(uint8_t count);
    void SetBehindVoiceSwitch(bool on) { behindSwitch_ = on; }
    bool BehindVoiceSwitch() const { return behindSwitch_; }
    void SetDefaultPartParameterSwitch(bool on) { defaultPrm_ = on; }
    void RcvPfPrm(uint8_t kind, uint8_t value);
    // Organ parameters, kept in the user organ record: the bulk form holds
    // the 17-byte setup from its byte 4 (a shorter bulk is dropped).
    static constexpr uint32_t kOrgBulkLength = 21;
    void InitOrg();
    void RcvOrgBulkMsg(const uint8_t* message, uint32_t length);
    void RcvOrgPrm(uint8_t number, uint8_t value);
    uint8_t GetOrgPrm(uint8_t number) const;
    void SendAtkAndRlsRateVal(uint8_t response);
    const VKORG_BAR_C& UserOrgan() const { return orgBar_[0]; }
    const VKORG_BAR_C& PresetOrgan() const { return orgBar_[1]; }
    // The front voice key when it is an organ-flute one.
    VKOF_C* FrontOrgan() const
    {
        return front_ && front_->GetVkeyType() == kVkeyOrganFlute ? static_cast<VKOF_C*>(front_) : nullptr;
    }
    void RcvDravoPrm(uint8_t kind, uint8_t value);
    // Expression offered to the front voice first: an articulation-element
    // voice key that manages expression keeps it from the part.
    bool RcvDravoExp(uint8_t value) const
    {
        VKDRAVO_BASE_C* d = AsDravoVkey(front_);
        return d ? d->RcvExp(value) : true;
    }
    void RcvDrumPrm(uint8_t row, uint8_t value);
    int16_t PianoDepth(int i) const { return i >= 0 && i < 3 ? piano_[i] : 0; }
    uint8_t DravoSwitches() const { return dravo_; }
    VKEY_C* Front() const { return front_; }
    VKEY_C* Behind() const { return behind_; }
    bool IsFront(const VKEY_C* v) const { return v && v == front_; }

    void InitVce(const uint8_t*, uint16_t) override {}
    void MoveToBehind(bool) override {}
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t owner) override;
    void AllDmp() override;
    void PrtmCtrl(uint8_t note, uint8_t owner) override { front_->PrtmCtrl(note, owner); }
    void ResetPrtmCtrl() override { front_->ResetPrtmCtrl(); }
    void Hold() override;
    void Sost(bool) override {}
    void RlsNkey(NKEY_C* nk, uint8_t rlsMode) override;
    void GetOthrEvt(int event) override { front_->GetOthrEvt(event); }
    const uint8_t* VcePtr() const override { return front_->VcePtr(); }
    int GetNote(KEYC_KON_PRM* records) const override { return front_->GetNote(records); }
    bool IsFrontVoice() const override { return true; }
    UTG_CONCRETE* Ifm() const override { return tg_; }
    PART_C* Part() const override { return part_; }
    const VD_C* Vdc() const override { return view_[frontIndex_].View(); }
    VD_C* VdcMutable() { return view_[frontIndex_].View(); }
    uint8_t GetNkInfo() const override { return 0; }
    void SetKofVceVol(int16_t) override {}
    int16_t GetKofVceVol() const override { return 0; }
    NKEY_C* GetTopNkey() const override { return front_->GetTopNkey(); }
    void SetTopNkey(NKEY_C* nk) override { front_->SetTopNkey(nk); }
    NKEY_C* GetEndNkey() const override { return front_->GetEndNkey(); }
    void SetEndNkey(NKEY_C* nk) override { front_->SetEndNkey(nk); }
    VKEY_TYPE GetVkeyType() const override { return kVkeyNone; }

private:
    // The user organ record, then the preset record.
    VKORG_BAR_C orgBar_[2];
    static constexpr size_t kSlotSize = std::max({sizeof(VKEYN_C), sizeof(VKEY_UNV_C), sizeof(VKEYD_C), sizeof(VKEY_NONE_C), sizeof(VKOF_C), sizeof(VKPC_C), sizeof(VKXA_C), sizeof(VKDRAVO_C), sizeof(VKXAV_C), sizeof(VKXAF_C)});
    struct Slot {
        alignas(alignof(std::max_align_t)) unsigned char bytes[kSlotSize];
        VKEY_C* key = nullptr;
    };
    VKEY_C* CreateCertainVkey(int slot, const uint8_t* voice);
    void Destroy(int slot);

    UTG_CONCRETE* tg_ = nullptr;
    PART_C* part_ = nullptr;
    int frontIndex_ = 1;
    bool behindSwitch_ = false;
    VKEY_C* front_ = nullptr;
    VKEY_C* behind_ = nullptr;
    Slot slot_[2];
    VD_STORAGE view_[2];
    int16_t piano_[3] = {};
    uint8_t dravo_ = 0xE0;
    uint8_t keepCount_ = 255;
    bool defaultPrm_ = false;
};

} // namespace UTG
