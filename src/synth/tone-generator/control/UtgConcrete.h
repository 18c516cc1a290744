#pragma once
// The tone generator in one object: built in place by the synth object,
// made ready by InitWithPrm, then fed internal messages and 10 ms ticks.
// Every member is a fixed array or object inside it; nothing is allocated
// after construction.

#include "DrvM.h"
#include "Drums.h"
#include "Nkey.h"
#include "Part.h"
#include "Qxd.h"
#include "Sysd.h"
#include "Tmr.h"
#include "Utg.h"
#include "UtgTypes.h"
#include "VdConcrete.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include "Tgr.h"

#include <cstdint>

struct UEF_CTRL_PRM_s;

namespace UTG {

class UTG_CONCRETE final : public UTG_C {
public:
    static constexpr uint32_t kReadyMark = 0xAAAA5555u;
    // Bits of the control byte.
    static constexpr uint8_t kCtrlBlock = 0x80;
    static constexpr uint8_t kCtrlNoNoteOn = 0x40;
    static constexpr uint8_t kCtrlRouting = 0x10;

    UTG_CONCRETE() = default;

    void InitWithPrm(UTG_INIT_PRM* prm) override;
    void MessageHandler(const uint8_t* bytes, uint32_t length) override;
    void TimerHandler() override;
    void TimerSystem() override;
    uint8_t GetTgParameter(const uint8_t* bytes) override;
    void GetVceInfo(uint8_t msb, uint8_t lsb, uint8_t program, UTG_VCE_INFO* info) override;
    void Reload(UTG_INIT_PRM* prm) override;

    bool IsReady() const { return ready_ == kReadyMark; }
    void SetTgCtrl(uint8_t value) { tgCtrl_ = value; }
    uint8_t GetTgCtrl() const { return tgCtrl_; }
    // True when the message may pass the control byte's block; a blocked
    // message 7F 00 00 lifts the block.
    bool ChkTgCtrl(uint32_t message);
    uint8_t KeyBasedPart() const { return keyBasedPart_; }
    bool NoteOnSeen() const { return noteOnSeen_ != 0; }

    VD_CONCRETE* Vd() { return &vd_; }
    // The part a part-number byte addresses: 0-63 and 128-223 part (b & 63)
    // of the group when the group has it; null otherwise.
    PART_C* GetTgPart(uint8_t b);
    PART_C* GetPartDirect(int i) { return &parts_[i & 15]; }
    QXD_C* Grp() { return &qxd_; }
    SYSD_C* Sys() { return &sysd_; }
    DRUMS_C* GetDrumDirect(int i) { return &drums_[i & 1]; }
    DRUMS_C* GetDrumRomDirect(int) { return &drumRom_; }
    DRV_M* Drv() { return &drv_; }
    TGR_CONCRETE* Tgr() { return &tgr_; }
    // The A/D part; only A/D part 0 exists.
    ADP_C* Ad(int i) { return i == 0 ? &adp_ : nullptr; }
    ASGN_CONCRETE* Asgn() { return &asgn_; }
    CKEY_C* GetCkey(int i) { return &ckeys_[i & 127]; }
    NKEY_BASE_C* GetNkey(int i) { return nkeys_[i & 255].Key(); }
    ksyn::unit2::CCoreIF* VtgFacade() { return core_; }
    ksyn::sutg::CSuef* Uef() { return effectHost_; }
    void* GetWvPtr() const { return wave_; }

private:
    using Handler = void (UTG_CONCRETE::*)(uint32_t message);
    static const Handler RcvMessageFuncAry[256];

    void RcvBulkMessage(const uint8_t* bytes, uint32_t length);
    // The per-key setting bulk: to every part whose front voice is a natural
    // piano of the message's bank and program.
    void RcvEachKeySettingBulk(const uint8_t* bytes, uint32_t length);
    void DummyFunc(uint32_t) {}
    void RcvEachPartMsg(uint32_t message);
    void RcvPartMsg(uint32_t message);
    void RcvTgCtrl(uint32_t message);
    void RcvSysMsg(uint32_t message);
    void RcvEachGrpSysMsg(uint32_t message);
    void RcvGmMsg(uint32_t message);
    void RcvGmCtrlrMsg(uint8_t kind, uint8_t value, uint8_t part);
    void RcvEdMsg(uint32_t message);
    void RcvEff1Msg(uint32_t message);
    void RcvEkbMsg(uint32_t message);
    void RcvDrumsMsg(uint32_t message);
    void RcvDrumsMsgBulk(const uint8_t* bytes, uint32_t length);
    void RcvGmKbcMsg(uint8_t key, uint8_t controller, uint8_t value);
    uint8_t DrumParameter(uint8_t kit, uint8_t note, uint8_t address);
    void RcvMsgAllPart(uint8_t kind, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t port);
    void ToPart(uint8_t b3, uint8_t kind, uint8_t d1, uint8_t d2, uint8_t d3);
    static void GetCtrlrValue(void* context, int part, UEF_CTRL_PRM_s* record, int main);

    uint32_t ready_ = 0;
    uint8_t timerNesting_ = 0;
    uint8_t keyBasedPart_ = 127;
    uint8_t tgCtrl_ = 0;
    uint8_t noteOnSeen_ = 0;
    void* wave_ = nullptr;
    ksyn::sutg::CSuef* effectHost_ = nullptr;
    ksyn::unit2::CCoreIF* core_ = nullptr;
    const void* chipSetup_[2] = {nullptr, nullptr};
    DRV_M drv_;
    TGR_CONCRETE tgr_;
    ADP_C adp_;
    VD_CONCRETE vd_;
    ASGN_CONCRETE asgn_;
    NKEY_SLOT nkeys_[256];
    CKEY_C ckeys_[128];
    QXD_C qxd_;
    PART_C parts_[16];
    SYSD_C sysd_;
    DRUMS_C drums_[2];
    DRUMS_C drumRom_;
};

} // namespace UTG
