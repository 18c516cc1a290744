#pragma once
// The note keys of the articulation-element voices (DRAVO, XAV, XAF). A
// note's loudness follows a dynamics value: it starts from a value set by
// velocity, holds, decays toward a target, follows channel aftertouch and
// the modulation wheel through smoothers, glides from the note it follows
// in legato playing, and is shaped by the control curves of the voice key's
// curve player. Each tick the note publishes its volume, LFO and pitch to
// its channels; at key-off it starts the tail its voice key chose.

#include "Nkey.h"
#include "NtrlArtc.h"
#include "Vdvs.h"

#include <cstdint>

namespace UTG {

class NKDRAVO_BASE_C;
class PART_C;

// The articulation state record a voice key fills at each key-on and hands
// to the note key it builds.
struct KAS_TYPE {
    uint32_t kind = 0;     // 0 not judged, 1 legato, 2 alternate for legato, 3 alternate, 4 first, 5 key switch
    uint32_t relation = 0; // 0 none, 1 follows the first note key, 2 legato return
    NKEY_C* first = nullptr;
    NKEY_C* second = nullptr;
    int16_t noteDifference = 0;
    uint32_t sinceKeyOn = 0;
    uint32_t sinceKeyOff = 0;
};

// What the articulation note keys ask of their voice key.
class VKDRAVO_IF {
public:
    virtual ~VKDRAVO_IF() = default;
    // The tail a note key's key-off starts (255: none).
    virtual uint8_t GetTailNum(NKDRAVO_BASE_C* nk) = 0;
    virtual uint8_t GetCrntDynNoArtic() const = 0;
    virtual uint8_t GetCrntExp() const = 0;
    virtual uint8_t GetCrntMw() const = 0;
    virtual uint8_t GetCrntCat() const = 0;
    virtual uint8_t GetCat() const = 0;
    virtual NTRL_ARTC* GetNtrlArticPtr() = 0;
    virtual uint8_t CalcVel(uint8_t velocity) const = 0;
};

// A feedback smoother: moves its value toward a target by a share of the
// distance each step.
struct FB_C {
    // Coefficients by rate number; a larger rate converges faster.
    static const uint32_t tFeedbackCoefTbl[128];

    int32_t accumulator = 0;
    uint32_t coefficient = 0;
    uint8_t start = 0;
    uint8_t target = 0;
    uint8_t value = 0;
    bool active = false;

    void SetStart(uint8_t s, uint8_t t, uint8_t rate);
    void Periodic();
    // A rate number as a table index.
    static uint8_t Rate(int rate) { return static_cast<uint8_t>(rate < 0 ? 0 : rate > 127 ? 127 : rate); }
};

// The value a curve answers GetNtrlArt with.
struct GET_NTRL_ART {
    int16_t value = 0;
    uint8_t depth = 0;
    uint8_t speed = 0;
};

class NKDRAVO_BASE_C : public NKOF_C {
public:
    // The legato ramp: added to the predecessor's dynamics tick by tick.
    static const uint8_t tLgtRate[8];
    // Tail flags.
    static constexpr uint8_t kTailStarted = 0x80;
    static constexpr uint8_t kTailWasOne = 0x40;
    static constexpr uint8_t kWideRelease = 0x20;
    static constexpr uint8_t kTailsDisabled = 0x10;
    static constexpr uint8_t kLfoDelayXfDisabled = 0x08;
    // Dynamics phases.
    enum : uint8_t { kHold = 0, kDecay = 1, kAtTarget = 2 };
    static constexpr uint8_t kNoRamp = 255;
    // Publications to the channels.
    static constexpr uint8_t kPubLfoShape = 28, kPubVolume = 29, kPubPitch = 30, kPubPmd = 10, kPubAmd = 11;

    NKDRAVO_BASE_C(VKEY_C* parent, VKDRAVO_IF* voiceKey, const KAS_TYPE* kas, uint8_t type);

    int KeyOn(KEY_ON_INFO* info) override;
    void KeyOff() override;
    bool Has_KeyOffSound() const override;
    void KeyOn_KeyOffSound() override;
    int RegisterPolyElementInfo(uint8_t r0, uint8_t s0, uint8_t n, uint16_t condition, const GET_ELE* list) override;
    void ChkVol(uint16_t mask, KEY_ON_INFO* info) const override;

    virtual void RcvMw() { CalcLfoCnt(); }
    virtual void RcvCat();
    virtual void RcvDyn(uint8_t d);
    virtual void GetNtrlArt(NTRL_ART_ELMNT curve, GET_NTRL_ART* out);
    virtual void PeriodicDravo();
    virtual void SetDravoVceSetup();
    virtual void Discriminate_useHardLfo() { hardLfo_ = true; }
    virtual void SetDravoNKeyOn(PART_C* part, KEY_ON_INFO* record);
    virtual void AfterKeyOn() {}
    virtual const VCE_DRAVO_SETUP* GetHeadDvs() const;
    virtual void CalcKonNkeyVol(KEY_ON_INFO* record);
    virtual void CalcNkeyVol();
    virtual void DynVolCurve(int16_t d);
    virtual void CalDyn(uint8_t d);
    virtual void SetDynKeyOn();
    virtual void CalCatDyn();
    virtual void DynCntrlr();
    virtual void DynPeriodic(uint32_t keyOnTime);
    virtual void SetLfoKeyOn();
    virtual void CalcLfoCnt();
    virtual void CalcLfoDpt();
    virtual void LfoPeriodic();
    virtual void PitPeriodic() { Publish(kPubPitch); }
    virtual int16_t CalcPit() const;

    // The first channel key of every element of the crossfade groups, in
    // record order, into at most `capacity` places; how many were written.
    int GetDvCh(CKEY_C** out, int capacity) const;

    // Read-back and the fields the voice key and the drivers use.
    uint8_t TailFlags() const { return tailFlags_; }
    void SetTailFlags(uint8_t bits) { tailFlags_ |= bits; }
    void ClrTailFlags(uint8_t bits) { tailFlags_ = static_cast<uint8_t>(tailFlags_ & ~bits); }
    uint8_t TailNum() const { return tailNum_; }
    int32_t Kind() const { return kind_; }
    int32_t Relation() const { return relation_; }
    void Supersede(int32_t kind)
    {
        relation_ = 3;
        kind_ = kind;
    }
    NKDRAVO_BASE_C* Source() const { return srcNk_; }
    NKDRAVO_BASE_C* Predecessor() const { return pred_; }
    // The legato chain, as the voice key splices it.
    void SetSource(NKDRAVO_BASE_C* nk) { srcNk_ = nk; }
    void SetPredecessor(NKDRAVO_BASE_C* nk) { pred_ = nk; }
    uint8_t HeadXfState() const { return headXf_; }
    void SetHeadXfStarted() { headXf_ = 2; }
    uint8_t CurrentDyn() const { return curDyn_; }
    uint8_t InitialDyn() const { return initDyn_; }
    uint8_t TargetDyn() const { return targetDyn_; }
    uint8_t AtTargetDyn() const { return atTarget_; }
    uint8_t AtAdjustedTarget() const { return atAdjTarget_; }
    uint16_t DynDelay() const { return dynDelay_; }
    uint8_t Phase() const { return phase_; }
    uint8_t RampStep() const { return rampStep_; }
    int16_t DynVolume() const { return dynVol_; }
    const FB_C& DecaySmoother() const { return decay_; }
    const FB_C& AtSmoother() const { return at_; }
    uint8_t LfoControl() const { return lfoCtrl_; }
    uint8_t LfoDepth() const { return lfoDepth_; }
    uint8_t LfoSpeed() const { return lfoSpeed_; }
    bool LfoStarted() const { return lfoStarted_; }
    bool HardLfo() const { return hardLfo_; }
    const VDVS_VCE_DRAVO_BASE* VceState() const { return vce_; }
    const VDVS_BNK_DRAVO_BASE* BnkState() const { return bnk_; }

protected:
    static void IntervalForDravo(void* self) { static_cast<NKDRAVO_BASE_C*>(self)->PeriodicDravo(); }
    // The tail elements whose key-off time has come are keyed off.
    void EndTails();
    // XAV and XAF: two more element groups, tails the bank can disable.
    virtual bool WideFamily() const { return false; }
    // XAF: the bank state follows the head element chosen for the note.
    virtual void ChooseHeadBank(const KEY_ON_INFO*, int) {}
    void BindStates(VDVS_VCE_DRAVO_BASE* vce, VDVS_BNK_DRAVO_BASE* bnk)
    {
        vce_ = vce;
        bnk_ = bnk;
    }
    bool NoPattern() const { return vce_->DVS() && (vce_->GetVceNoFlg() & 1); }
    int8_t Table(unsigned index, uint16_t reference) const;
    NTRL_ARTC* Player() const { return svc_ ? svc_->GetNtrlArticPtr() : nullptr; }
    void Publish(uint8_t type) const;
    uint8_t RelatedDyn(const NKDRAVO_BASE_C* related) const;

    VKDRAVO_IF* svc_ = nullptr;
    uint8_t tailFlags_ = 0;
    uint8_t tailNum_ = 255;
    int32_t kind_ = 0;
    int32_t relation_ = 0;
    NKDRAVO_BASE_C* srcNk_ = nullptr;
    NKDRAVO_BASE_C* pred_ = nullptr;
    uint8_t headXf_ = 1;
    VDVS_VCE_DRAVO_BASE* vce_ = nullptr;
    VDVS_BNK_DRAVO_BASE* bnk_ = nullptr;
    uint8_t curDyn_ = 0;
    uint8_t initDyn_ = 127;
    uint16_t dynDelay_ = 0;
    uint8_t targetDyn_ = 127;
    uint8_t atTarget_ = 127;
    uint8_t atAdjTarget_ = 127;
    uint8_t rampStep_ = kNoRamp;
    uint8_t rampBase_ = 127;
    uint8_t phase_ = kHold;
    int16_t dynVol_ = 0;
    FB_C decay_;
    FB_C at_;
    uint8_t lfoCtrl_ = 0;
    uint8_t lfoDepth_ = 0;
    uint8_t lfoSpeed_ = 0;
    bool lfoStarted_ = false;
    bool hardLfo_ = false;
};

class NKDRAVO_C final : public NKDRAVO_BASE_C {
public:
    static constexpr uint8_t kType = 3;
    NKDRAVO_C(VKEY_C* parent, VKDRAVO_IF* voiceKey, const KAS_TYPE* kas)
        : NKDRAVO_BASE_C(parent, voiceKey, kas, kType)
    {
        BindStates(&vceState_, &bnkState_);
    }

private:
    VDVS_VCE_DRAVO vceState_;
    VDVS_BNK_DRAVO bnkState_;
};

// What the XAV and XAF note keys add: the bank state of the head element,
// tails the bank can disable, and the wider volume groups.
class NKXA_BASE_C : public NKDRAVO_BASE_C {
public:
    using NKDRAVO_BASE_C::NKDRAVO_BASE_C;
    bool Has_KeyOffSound() const override;
    void AfterKeyOn() override;

protected:
    bool WideFamily() const override { return true; }
};

class NKXAV_C final : public NKXA_BASE_C {
public:
    static constexpr uint8_t kType = 4;
    NKXAV_C(VKEY_C* parent, VKDRAVO_IF* voiceKey, const KAS_TYPE* kas) : NKXA_BASE_C(parent, voiceKey, kas, kType)
    {
        BindStates(&vceState_, &bnkState_);
    }

private:
    VDVS_VCE_XAV vceState_;
    VDVS_BNK_XAV bnkState_;
};

class NKXAF_C final : public NKXA_BASE_C {
public:
    static constexpr uint8_t kType = 5;
    NKXAF_C(VKEY_C* parent, VKDRAVO_IF* voiceKey, const KAS_TYPE* kas) : NKXA_BASE_C(parent, voiceKey, kas, kType)
    {
        BindStates(&vceState_, &bnkState_);
    }
    // The bank of the record's first head element, before any channel.
    const VCE_DRAVO_SETUP* GetHeadDvsNoCheck(const KEY_ON_INFO* info, int found) const;

protected:
    void ChooseHeadBank(const KEY_ON_INFO* info, int found) override;

private:
    VDVS_VCE_XAF vceState_;
    VDVS_BNK_XAF bnkState_;
};

// An articulation note key of any family, by its type code.
inline NKDRAVO_BASE_C* AsDravo(NKEY_C* nk)
{
    NKEY_BASE_C* b = static_cast<NKEY_BASE_C*>(nk);
    return b && b->GetType() >= NKDRAVO_C::kType && b->GetType() <= NKXAF_C::kType ? static_cast<NKDRAVO_BASE_C*>(b)
                                                                                    : nullptr;
}

} // namespace UTG
