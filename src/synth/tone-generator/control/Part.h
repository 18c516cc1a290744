#pragma once
// A MIDI part: receives the channel messages, control changes, parameter
// messages and special commands routed to it, keeps its 208 retained
// parameters and its program and RPN state, and selects its voice from the
// voice image.

#include "Afctdrv.h"
#include "Ctrlr.h"
#include "PartEq.h"
#include "PartLink.h"
#include "PartPrm.h"
#include "Prg.h"
#include "Composite.h"
#include "VdView.h"

#include <cstdint>

namespace UTG {

class QXD_C;
class VD_M;

// Kinds of part message.
enum PRM_TYPE : uint8_t {
    kPrmChannel = 0,
    kPrmControl = 1,
    kPrmNrpn = 2,
    kPrmRpn = 3,
    kPrmMulti = 4,
    kPrmMultiEx = 5,
    kPrmMultiByte = 6,
    kPrmDrum = 7,
    kPrmOrgan = 8,
    kPrmPiano = 9,
    kPrmDravo = 10,
    kPrmSpecial = 14,
    kPrmDirect = 15,
    kPrmDirect2 = 16,
};

// What the host shows of a voice's switch: none, present and off, armed, on.
enum UTG_PFM_STATE : uint8_t { kPfmNone = 0, kPfmAvailable = 1, kPfmArmed = 2, kPfmUsed = 3 };

class PART_C : public APART_C {
public:
    // Controller sources: 0 bend, 1 polyphonic aftertouch, 2 channel
    // aftertouch, 3 modulation, 4 and 5 the assignable controllers.
    static constexpr int kSources = 6;

    void Init(QXD_C* group, UTG_CONCRETE* tg, VD_M* vd, uint8_t partNumber, uint8_t index, uint8_t mode);
    void RcvMessage(uint8_t kind, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t port);
    uint8_t GetMessage(uint8_t kind, uint8_t address) const;
    void CCRcvMsg(uint8_t controller, uint8_t value, uint8_t port);
    void RcvSpecialCommand(uint8_t group, uint8_t command, uint8_t data);
    void AllCtrlReset(bool full);
    void RcvSost(uint8_t value);

    // Selects the voice (MSB, LSB, program) of the image for the part; the
    // voice key of the part plays from this view.
    bool ChangeVoice(uint8_t msb, uint8_t lsb, uint8_t program);
    const VD_C* View() const { return composite_.Vdc(); }
    VKEY_COMPOSITE_C& Composite() { return composite_; }
    bool IsFrontVoiceKey(const VKEY_C* v) const { return composite_.IsFront(v); }
    // The behind voice's copy of the parameters; keep freezes it.
    void CopyPrmForBehindVoice(bool keep)
    {
        FreezeBehind();
        SetKeep(keep);
        behindEq_ = eq_;
        behindCtrlr_.CopyForBehindVoice(ctrlr_, keep);
    }
    const EQ_RETENTION_C& Eq() const { return eq_; }
    const EQ_RETENTION_C& BehindEq() const { return behindEq_; }
    PART_LINK_C& Link() { return link_; }
    const PART_LINK_C& Link() const { return link_; }
    // Reception by kind and address, then the parts that follow this one.
    int Operate(uint8_t kind, uint8_t address, uint8_t value);
    bool HeldNoteListActive() const { return heldCount_ != 255; }
    VD_M* Vd() const { return vd_; }
    QXD_C* Group() const { return group_; }

    int16_t CtrlrSource(int source) const { return ctrlr_.GetCtrlrValue(static_cast<uint8_t>(source), 0); }
    int16_t PolyAftertouch(uint8_t note) const { return ctrlr_.GetCtrlrValue(CTRLR_C::kPat, note); }
    // The controllers of the front voice and the behind voice's copy.
    CTRLR_C& Ctrlr() { return ctrlr_; }
    CTRLR_C& BehindCtrlr() { return behindCtrlr_; }
    const CTRLR_C& Ctrlr() const { return ctrlr_; }
    // The channels that follow the part's changes.
    AFCTDRV_C& Afct() { return afct_; }
    const AFCTDRV_C& Afct() const { return afct_; }
    UTG_CONCRETE* Tg() const { return tg_; }
    // The routing's volume and input-expression changes of this part.
    void RoutingChgVol();
    void RoutingChgInputExpression();
    uint8_t HighResVelocity() const { return hiResVel_; }
    uint8_t Number() const { return number_; }
    uint8_t Mode() const { return mode_; }
    PRG_C& Prg() { return prg_; }
    const PRG_C& Prg() const { return prg_; }
    RPN_C& Rpn() { return rpn_; }
    bool Busy() const { return busy_; }

    // Listeners of channel messages: a voice key's hook called with every
    // value of one controller number (0xD0: channel aftertouch). Ten slots;
    // a registration finding none free is dropped.
    using ChMsgFunc = void (*)(VKEY_C*, uint8_t);
    static constexpr int kChMsgSlots = 10;
    void RegistGetChMsgFunc(ChMsgFunc function, VKEY_C* vkey, uint8_t controller);
    // Frees every slot holding the function.
    void ReleaseGetChMsgFunc(ChMsgFunc function);
    void CallGetChMsgFunc(uint8_t controller, uint8_t value);
    // The three switch-status words the host reads.
    static constexpr int kSwStatusWords = 3;
    UTG_PFM_STATE SwStatus(int k) const { return k >= 0 && k < kSwStatusWords ? swStatus_[k] : kPfmNone; }
    void SetSwStatus(int k, UTG_PFM_STATE state)
    {
        if (k >= 0 && k < kSwStatusWords)
            swStatus_[k] = state;
    }

    // The drum setups of the group as program selection and RPN see them.
    uint16_t KitLsbPc(uint8_t kit, uint8_t msb) const;
    uint8_t KitSourceMsb(uint8_t kit) const;
    void KitChgKit(uint8_t kit, uint8_t msb, uint8_t lsb, uint8_t program);
    void KitChgSrcKit(uint8_t kit, uint8_t msb, uint8_t lsb, uint8_t program);
    void KitRcvDrumParam(uint8_t kit, uint8_t note, uint8_t code, uint8_t value);
    // The part's voice view when it is a drum kit's.
    VD_KIT_C* KitView();
    // The drum setup of a note: the part's drum setup in a drum part mode,
    // else the voice's own (with the read-only setup's note object).
    const uint8_t* GetSetup(uint8_t note);
    INT_SETUP* GetIntSetup(uint8_t note);

protected:
    unsigned ElementReserveOfOtherParts() const override;
    uint8_t DrumKitCount() const override;
    bool VariationIsInsertion() const override;
    void React(PART_REACTION reaction) override;

private:
    // The change number a driver reaction publishes to the part's channels.
    static uint8_t DriverChange(PART_REACTION reaction);
    // Reception with the check skipped (kind 16).
    int ReceiveUnchecked(int index, uint8_t value);

    QXD_C* group_ = nullptr;
    VD_M* vd_ = nullptr;
    uint8_t number_ = 0;
    uint8_t mode_ = 0;
    bool busy_ = false;
    uint8_t hiResVel_ = 0;
    CTRLR_C ctrlr_;
    CTRLR_C behindCtrlr_;
    AFCTDRV_C afct_;
    struct ChMsgListener {
        ChMsgFunc function = nullptr;
        VKEY_C* vkey = nullptr;
        uint8_t controller = 0;
    };
    ChMsgListener listeners_[kChMsgSlots];
    UTG_PFM_STATE swStatus_[kSwStatusWords] = {kPfmNone, kPfmNone, kPfmNone};
    PRG_C prg_;
    RPN_C rpn_;
    VKEY_COMPOSITE_C composite_;
    EQ_RETENTION_C eq_;
    EQ_RETENTION_C behindEq_;
    PART_LINK_C link_;
    UTG_CONCRETE* tg_ = nullptr;
    // Notes remembered by special command 17; count 255: inactive.
    uint32_t heldCount_ = 255;
    KEYC_KON_PRM held_[128];
};

} // namespace UTG
