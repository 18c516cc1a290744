#pragma once
// The voice keys of the articulation-element voices (DRAVO, XAV, XAF). At
// each key-on the voice key judges how the note was played (a first note,
// a legato note joined to a held one, an alternate note shortly after a
// release, a key-switch note), turns that into the playing conditions that
// pick the elements and into the control curves of its curve player, and
// starts an articulation note key. It keeps the chain of legato notes, so
// that releasing the newer note of a legato pair glides back to the note
// still held, smooths the modulation wheel, channel aftertouch and
// expression its note keys read every tick, and runs three articulation
// switches worked by controllers 80-82.

#include "Nkxa.h"
#include "NtrlArtc.h"
#include "Tmr.h"
#include "Vdvs.h"
#include "VkeyBase.h"
#include "synth/tone-generator/drivers/DrvDravo.h"

#include <cstdint>

namespace UTG {

class NKEY_SLOT;

class VKDRAVO_BASE_C : public VKEY_BASE_C, public VKDRAVO_IF, public DRV_DRAVO_VKEY_IF {
public:
    // The switch-mode bits that give the voice switch 0, 1, 2.
    static const uint16_t swConstParameters[3];
    // Articulation flags.
    static constexpr uint16_t kFlagHooks = 0x01;
    static constexpr uint16_t kFlagExpression = 0x10;
    static constexpr uint16_t kFlagLegatoReturn = 0x20;
    static constexpr uint16_t kFlagForcedLegato = 0x40;
    static constexpr uint16_t kFlagTimer = 0x80;
    // Switch status bits.
    static constexpr uint8_t kSwUsed = 0x80;
    static constexpr uint8_t kSwHeld = 0x40;
    static constexpr uint8_t kSwArmed = 0x20;
    static constexpr uint8_t kSwPresent = 0x10;
    static constexpr uint8_t kSwApplied = 0x08;
    static constexpr uint8_t kSwPressedAgain = 0x04;
    // Articulation kinds.
    enum : uint32_t { kKindNone = 0, kKindLegato = 1, kKindLegatoAlt = 2, kKindAlternate = 3, kKindFirst = 4,
                      kKindKeySwitch = 5 };
    // Pattern kinds: dynamics, LFO, pitch.
    enum : uint8_t { kPtnDyn = 0, kPtnLfo = 1, kPtnPit = 2 };
    static constexpr uint32_t kClockStart = 262144;
    // Ticks a used switch stays shown.
    static constexpr uint8_t kDisplayTicks = 50;

    struct SWITCH {
        uint8_t status = 0;
        uint8_t display = 0;
    };

    ~VKDRAVO_BASE_C() override;

    void InitVce(const uint8_t* voice, uint16_t attribute) override;
    void MoveToBehind(bool keep) override;
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void RlsNkey(NKEY_C* nk, uint8_t rlsMode) override;
    bool KeyOffIsDeferrableBySameNote() const override { return false; }

    // What the note keys ask.
    uint8_t GetTailNum(NKDRAVO_BASE_C* nk) override;
    uint8_t GetCrntDynNoArtic() const override { return crntDynNoArtic_; }
    uint8_t GetCrntExp() const override { return crntExp_; }
    uint8_t GetCrntMw() const override { return crntMw_; }
    uint8_t GetCrntCat() const override { return crntCat_; }
    uint8_t GetCat() const override { return targetCat_; }
    NTRL_ARTC* GetNtrlArticPtr() override { return &player_; }
    uint8_t CalcVel(uint8_t velocity) const override { return VKEY_BASE_C::CalcVel(velocity); }

    // What the legato bend-in of its channels reads.
    int16_t DravoDiffLastNt() const override { return noteDiff_; }
    uint32_t DravoTicksSinceLastKeyOn() const override { return clock_ - lastKonTime_; }

    // Controllers and switches.
    virtual bool RcvExp(uint8_t value);
    virtual void RcvPrm(uint8_t kind, uint8_t value);
    virtual void GenCcEv(uint8_t value, int sw);
    virtual void GetCc82Ev(uint8_t value);
    virtual void Periodic();
    virtual void SetMw(uint8_t value) { targetMw_ = value; }
    virtual void SetCat(uint8_t value) { targetCat_ = value; }
    virtual uint32_t GetNtType() const { return noteType_; }
    virtual int16_t GetDiffLastNt() const { return noteDiff_; }
    virtual void AfterCcEfct(int sw);

    // Judgement of a key-on and the legato chain.
    virtual void ChkEle(KEY_ON_INFO* record, KAS_TYPE* kas);
    virtual void AfterKonJob(NKDRAVO_BASE_C* nk);
    virtual void JudgeKasType(KEY_ON_INFO* record, KAS_TYPE* kas);
    virtual NKEY_C* GetNearestNk(uint8_t note);
    virtual void KeyOffJob(NKDRAVO_BASE_C* nk);
    virtual void RlsSrcNote(KEY_ON_INFO* record, NKEY_C* nk, KAS_TYPE* kas);
    virtual uint8_t Itp(int target, int current) const;
    virtual void CntlrItp();

    // Element and tail choice.
    virtual uint8_t GetFstHdNumNoArtic() const;
    virtual uint8_t ChkSpLegatoHdNumNoArtic(int16_t d) const;
    virtual uint8_t GetLegatoHdNumNoArtic(int16_t d) const;
    virtual uint8_t GetAlternateHdNumNoArtic(int16_t d) const { return vce_->GetAlternateSubID(d); }
    virtual void ChgEleNoARTiC(KEY_ON_INFO* record, KAS_TYPE* kas);
    virtual uint8_t GetTailNumNoARTiC() const;
    virtual uint8_t GetLegatoHdNumNorm(int16_t d) const;
    virtual uint8_t GetAlternateHdNumNorm(int16_t d) const { return vce_->GetAlternateSubID(d); }
    virtual void SetLegato(KEY_ON_INFO* record, uint8_t id, KAS_TYPE* kas);
    virtual void Set1stKon(KEY_ON_INFO* record, uint8_t id, KAS_TYPE* kas);
    virtual void SetAltnat(KEY_ON_INFO* record, uint8_t id, KAS_TYPE* kas);
    virtual uint8_t ChkIBend(KEY_ON_INFO* record, KAS_TYPE* kas, int row) const;
    virtual uint8_t ChkJoint(KEY_ON_INFO* record, KAS_TYPE* kas, int row) const;
    virtual uint8_t GetLgtId(int sw) const { return vce_->GetSwLegatoKeyOnSubID(sw); }
    virtual uint8_t GetFstId(int sw) const { return vce_->GetSwFirstKeyOnSubID(sw); }
    virtual uint8_t GetTailId(int sw) const { return vce_->GetSwTailSubID(sw); }
    virtual void ChgEle(KEY_ON_INFO* record, KAS_TYPE* kas);
    virtual uint8_t GetTailNumNorm(NKDRAVO_BASE_C* nk);

    // Switch reporting.
    // state: 0 no switch, 1 available, 2 armed, 3 used.
    virtual void SendSwStatusToMain(uint8_t state, int sw);
    virtual void SetPartPfmInfo();
    virtual void DisplayEffect();
    virtual bool Sw_SubId_isValid(uint8_t id) const { return id >= 1 && id <= 254; }

    // Control-curve choice; each rule answers a table number, 0xFFFF none.
    virtual uint16_t SeqRule(uint8_t kind, uint8_t& counter) const;
    virtual uint16_t VelNtRule(uint8_t kind, uint8_t x) const;
    virtual uint16_t VelNtSeqRule(uint8_t kind, uint8_t* counters, uint8_t x) const;
    virtual uint16_t VelAndNtRule(uint8_t kind, uint8_t velocity, uint8_t note) const;
    virtual uint16_t CcSelectRule(uint8_t kind, uint8_t x) const { return VelNtRule(kind, x); }
    virtual uint16_t VelAndNtRuleSp(uint8_t velocity, uint8_t note) const;
    virtual uint16_t CcSelectRuleSp(uint8_t x) const;
    virtual void StartPtnDyn(KEY_ON_INFO* record);
    virtual void StartPtnLfo(KEY_ON_INFO* record, KAS_TYPE* kas);
    virtual void StartPtnPit(KEY_ON_INFO* record);
    virtual void StartPtn1stKon(KEY_ON_INFO* record, KAS_TYPE* kas);
    virtual void StartPtnLgtKon(KEY_ON_INFO* record, KAS_TYPE* kas);

    // Read-back.
    uint16_t Flags() const { return flags_; }
    uint32_t Clock() const { return clock_; }
    uint32_t LastKeyOnTime() const { return lastKonTime_; }
    uint32_t LastKeyOffTime() const { return lastKofTime_; }
    NKEY_C* LastNkey() const { return lastNk_; }
    const SWITCH& Switch(int k) const { return sw_[k < 0 ? 0 : k > 2 ? 2 : k]; }
    uint8_t TargetExp() const { return targetExp_; }
    uint8_t TargetMw() const { return targetMw_; }
    uint8_t PatternCounter(int kind, int which) const { return counters_[kind % 3][which & 1]; }
    const VDVS_VCE_DRAVO_BASE* VceState() const { return vce_; }

    // The hooks the part calls with a controller's value.
    static void GetMwEv(VKEY_C* vk, uint8_t v) { static_cast<VKDRAVO_BASE_C*>(vk)->SetMw(v); }
    static void GetCatEv(VKEY_C* vk, uint8_t v) { static_cast<VKDRAVO_BASE_C*>(vk)->SetCat(v); }
    static void GetGenCc80Ev(VKEY_C* vk, uint8_t v) { static_cast<VKDRAVO_BASE_C*>(vk)->GenCcEv(v, 0); }
    static void GetGenCc81Ev(VKEY_C* vk, uint8_t v) { static_cast<VKDRAVO_BASE_C*>(vk)->GenCcEv(v, 1); }
    static void GetGenCc82Ev(VKEY_C* vk, uint8_t v) { static_cast<VKDRAVO_BASE_C*>(vk)->GetCc82Ev(v); }
    static void TimerCount(void* self) { static_cast<VKDRAVO_BASE_C*>(self)->Periodic(); }

protected:
    VKDRAVO_BASE_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg, VDVS_VCE_DRAVO_BASE* vceState, VKEY_TYPE type);

    // The class's note key, built in the slot.
    virtual NKDRAVO_BASE_C* MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas) = 0;
    // XAF and XAV: the two-halved legato table, no alternate for wide
    // legato intervals, tail 1 by default.
    virtual bool XaFamily() const { return false; }
    // XAV: two notes count as wide apart for its release.
    virtual bool WideApart(uint8_t, uint8_t) const { return false; }
    // The legato sub-ID of the XAF/XAV normal or long half.
    uint8_t XaLegatoSubId(int16_t d, bool longHalf) const;
    bool NoArticulation() const { return (vce_->GetVceNoFlg() & 1) != 0; }
    uint8_t CompositeSwitches() const;
    bool Held(const NKEY_C* nk) const { return IsOn(nk); }
    void ReleaseHooks();
    void HandBackExpression();
    static bool VelocityPasses(uint8_t test, uint8_t velocity);
    void PlayOrStop(NTRL_ART_ELMNT curve, uint16_t table);
    uint16_t BasicRule(uint8_t kind, uint8_t mode, uint8_t velocity, uint8_t note, uint8_t controller);

    uint16_t flags_ = 0;
    TMR_C tick_;
    uint32_t clock_ = 0;
    uint32_t lastKonTime_ = 0;
    NKEY_C* lastNk_ = nullptr;
    uint32_t lastKofTime_ = 0;
    NKEY_C* legatoPair_[2] = {nullptr, nullptr};
    NTRL_ARTC player_;
    VDVS_VCE_DRAVO_BASE* vce_ = nullptr;
    SWITCH sw_[3];
    uint8_t crntMw_ = 0;
    uint8_t crntCat_ = 0;
    uint8_t crntDynNoArtic_ = 127;
    uint8_t crntExp_ = 127;
    uint8_t targetMw_ = 0;
    uint8_t targetExp_ = 127;
    uint8_t targetCat_ = 0;
    uint8_t counters_[3][2] = {};
    uint8_t swCopy_ = 0xE0;
    uint32_t noteType_ = 0;
    int16_t noteDiff_ = 0;
};

class VKDRAVO_C final : public VKDRAVO_BASE_C {
public:
    VKDRAVO_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg)
        : VKDRAVO_BASE_C(part, view, tg, &state_, kVkeyDravo)
    {
    }

protected:
    NKDRAVO_BASE_C* MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas) override;

private:
    VDVS_VCE_DRAVO state_;
};

class VKXAF_C final : public VKDRAVO_BASE_C {
public:
    VKXAF_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : VKDRAVO_BASE_C(part, view, tg, &state_, kVkeyXaf) {}

protected:
    NKDRAVO_BASE_C* MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas) override;
    bool XaFamily() const override { return true; }

private:
    VDVS_VCE_XAF state_;
};

class VKXAV_C final : public VKDRAVO_BASE_C {
public:
    VKXAV_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg) : VKDRAVO_BASE_C(part, view, tg, &state_, kVkeyXav) {}

protected:
    NKDRAVO_BASE_C* MakeNoteKey(NKEY_SLOT* slot, const KAS_TYPE* kas) override;
    bool XaFamily() const override { return true; }
    bool WideApart(uint8_t a, uint8_t b) const override;

private:
    VDVS_VCE_XAV state_;
};

// The voice key of the articulation-element families, when vk is one.
inline VKDRAVO_BASE_C* AsDravoVkey(VKEY_C* vk)
{
    const VKEY_TYPE t = vk ? vk->GetVkeyType() : kVkeyNone;
    return t == kVkeyDravo || t == kVkeyXav || t == kVkeyXaf ? static_cast<VKDRAVO_BASE_C*>(vk) : nullptr;
}

} // namespace UTG
