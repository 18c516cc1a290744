#pragma once
// The articulation voice key (voice class 0x66). Before each key-on it
// decides which of the voice's element groups may sound by writing the
// key-on's condition word: a controller crossfade between three groups
// (modulation wheel or channel aftertouch), legato transitions with an
// optional trill model, or a wave cycle stepping through up to four groups.
// Whatever the mode, a foot switch (a controller, or the keys 126 and 127)
// and the first note of a chord can start one-shot articulation sounds,
// which a companion voice key plays; key-off sounds follow the voice's
// rules, and one note of a chord can be made the only one to follow the
// pitch bend.

#include "Tmr.h"
#include "VkeyBase.h"

#include <cstdint>

namespace UTG {

class VKXA_C;
class CTRLR_C;

// The companion that plays the trigger sounds of an articulation voice key:
// a voice key with a note-key chain of its own, whose note keys are plain
// ones that ignore the hold pedal.
class VKXAX_C final : public VKEY_BASE_C {
public:
    // What the next key-on plays; any other kind keys nothing.
    static constexpr uint16_t kTriggerNone = 0;
    static constexpr uint16_t kTriggerFootSw = 4;
    static constexpr uint16_t kTriggerChord = 8;

    VKXAX_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
    void Init(VKXA_C* owner)
    {
        triggerKind_ = kTriggerNone;
        owner_ = owner;
    }
    void InitVce(const uint8_t* voice, uint16_t) override
    {
        voice_ = voice;
        nkInfo_ = 0;
    }
    void MoveToBehind(bool) override {}
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t) override { VKEY_BASE_C::AllKof(0); }
    bool IsFrontVoice() const override;
    bool KeyOffIsDeferrableBySameNote() const override { return false; }

    void SetTriggerKind(uint16_t kind) { triggerKind_ = kind; }
    uint16_t TriggerKind() const { return triggerKind_; }

private:
    uint16_t triggerKind_ = kTriggerNone;
    VKXA_C* owner_ = nullptr;
};

class VKXA_C final : public VKEY_BASE_C {
public:
    // Bytes of the 40-byte articulation voice common.
    static constexpr int kBasicMode = 12;
    static constexpr int kModeByte0 = 16; // the mode's own settings from here
    static constexpr int kKeyOffSoundMode = 28;
    static constexpr int kKeyOffSoundLessThanVel = 29;
    static constexpr int kChordTriggerMode = 30;
    static constexpr int kPitchBendMode = 32;
    static constexpr int kFootSwMode = 34;
    static constexpr int kFootSwController = 35;
    static constexpr int kFootSwNote = 37;
    static constexpr int kFootSw2Enable = 38;

    // Articulation modes; kModeNotSet before the voice is set up.
    enum : uint8_t { kModeNone = 0, kModeController = 1, kModeLegato = 3, kModeWaveCycle = 4, kModeNotSet = 6 };
    // xaFlags.
    static constexpr uint8_t kFlagWaveCycleJob = 0x20;
    static constexpr uint8_t kFlagChordPending = 0x40;
    static constexpr uint8_t kFlagLegatoJob = 0x80;
    // Condition-word bits the voice key writes.
    static constexpr uint16_t kCondCtrl1 = 0x8000;
    static constexpr uint16_t kCondCtrl2 = 0x4000;
    static constexpr uint16_t kCondCtrl3 = 0x2000;
    static constexpr uint16_t kCondLegatoUpper = 0x0800;
    static constexpr uint16_t kCondLegatoLower = 0x0400;
    static constexpr uint16_t kCondFootSw = 0x0004;
    // New-key flags (GetFlagOfNewKeyOn).
    static constexpr uint8_t kNewLowest = 1;
    static constexpr uint8_t kNewHighest = 2;
    static constexpr uint8_t kNewAlways = 4;
    static constexpr uint8_t kNewNothingHeld = 8;
    // The cycle holds at most four steps.
    static constexpr uint8_t kMaxCycle = 4;

    // What a key-on took from the controllers' pitch so that it starts
    // unbent; untouched when nothing was taken.
    struct PITCH_BEND {
        bool untouched = true;
        int32_t sum = 0;
        uint16_t pending = 0;
    };

    VKXA_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
    ~VKXA_C() override;

    void InitVce(const uint8_t* voice, uint16_t attribute) override;
    void MoveToBehind(bool keep) override;
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t owner) override;
    void AllDmp() override;
    void Hold() override;
    void RlsNkey(NKEY_C* nk, uint8_t rlsMode) override;

    void XAInit();
    void XARlsRsc();
    void RlsVkey();
    void InitLegato();
    void InitWvCyc();
    uint8_t GetFlagOfNewKeyOn(uint8_t note) const;

    // Hooks and jobs.
    void GetCC1(uint8_t value);
    void GetCC2(uint8_t value);
    void WvCycPeriodic();
    void LegatoPeriodic() { ++legatoTicks_; }
    void CdTrgPeriodic();
    void PbAffect();

    // Read-back.
    uint8_t Mode() const { return xaMode_; }
    uint8_t Flags() const { return xaFlags_; }
    uint8_t CtrlValue() const { return ctrlValue_; }
    uint8_t FootSwValue() const { return footSwValue_; }
    NKEY_C* AffectNk() const { return affectNk_; }
    NKEY_C* BendNk() const { return bendNk_; }
    uint8_t LegatoState() const { return legatoState_; }
    uint16_t LegatoTicks() const { return legatoTicks_; }
    uint8_t CycleCount() const { return cycleCount_; }
    uint8_t CycleIndex() const { return cycleIndex_; }
    const VKXAX_C& Companion() const { return companion_; }

protected:
    bool GetPrtmCtrlSrcInfo(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m) override;

private:
    static void GetCntrlChngEv1(VKEY_C* vkey, uint8_t value) { static_cast<VKXA_C*>(vkey)->GetCC1(value); }
    static void GetCntrlChngEv2(VKEY_C* vkey, uint8_t value) { static_cast<VKXA_C*>(vkey)->GetCC2(value); }
    static void WvCycJob(void* self) { static_cast<VKXA_C*>(self)->WvCycPeriodic(); }
    static void LegatoCycJob(void* self) { static_cast<VKXA_C*>(self)->LegatoPeriodic(); }
    static void CdTrgCycJob(void* self) { static_cast<VKXA_C*>(self)->CdTrgPeriodic(); }
    static void PbAffectDrv(void* self) { static_cast<VKXA_C*>(self)->PbAffect(); }

    uint8_t Byte(int i) const { return voice_ ? voice_[i] : 0; }
    uint16_t Table(int group) const;
    uint8_t TableValue(uint8_t index, uint16_t reference) const;
    uint8_t FootSwMode() const { return Byte(kFootSwMode); }
    bool ChordTriggerOn() const { return xaMode_ != kModeNotSet && Byte(kChordTriggerMode) != 0; }
    void SetSwStatus(int word, uint8_t state);
    void ReleaseHooks();
    // Note keys of the chain by position and note.
    NKEY_BASE_C* FirstHeld() const;
    NKEY_BASE_C* LastHeld() const;
    NKEY_BASE_C* Highest() const;
    NKEY_BASE_C* Lowest() const;
    bool Owned(const NKEY_C* nk) const;

    // Trigger sounds of the companion.
    void CompanionKeyOn(uint16_t kind, uint8_t note, uint8_t velocity);
    void CompanionKeyOff(uint8_t note);

    // Controller crossfade.
    bool ChkCntlrPrm(KEY_ON_INFO* record, uint8_t n, uint8_t v, uint8_t f, MONO_POLY_TYPE m);
    uint8_t GroupLevel(int group, uint8_t value) const;
    void SendVol(NKEY_C* nk, uint8_t value);
    void ScanAffectNkAndSendVol(MONO_POLY_TYPE m);

    // Legato.
    bool ChkLegatoPrm(KEY_ON_INFO* record, uint8_t n, uint8_t v);
    bool DirectionAndLimits(uint8_t n, uint8_t v) const;
    bool ShouldBeLegatoSound(uint8_t n, uint8_t v, bool check) const;
    uint8_t TransitionVelocity(uint8_t current) const;
    void SetTransition(KEY_ON_INFO* record, uint8_t n, uint8_t v);
    uint16_t TransitionCondition() const { return fromNote_ < toNote_ ? kCondLegatoUpper : kCondLegatoLower; }
    void ChkLegatoPrmKof(uint8_t note, NKEY_BASE_C* nk, MONO_POLY_TYPE m);
    void ReKeyOnForTrillMode(NKEY_BASE_C* released, NKEY_BASE_C* first, MONO_POLY_TYPE m);

    // Wave cycle.
    void ChkWvCycPrm(KEY_ON_INFO* record, uint8_t n, MONO_POLY_TYPE m, uint8_t f);
    void StepBack();

    // Key-off.
    void KeyOffForKeyOffSound(uint8_t note, NKEY_BASE_C* nk, MONO_POLY_TYPE m);
    void RlsSrcNoteXa(KEY_ON_INFO* record, MONO_POLY_TYPE m, NKEY_BASE_C* nk);

    // Chord trigger and pitch bend.
    void ChkCdTrg(NKEY_BASE_C* nk, MONO_POLY_TYPE m);
    void PbUpdateNtKon(const PITCH_BEND& bend, NKEY_BASE_C* nk, MONO_POLY_TYPE m);
    void PbUpdateNtKof(MONO_POLY_TYPE m);
    void ResendPitch(const NKEY_C* nk) const;
    CTRLR_C* Controllers() const;

    uint8_t xaMode_ = kModeNotSet;
    uint8_t xaFlags_ = 0;
    NKEY_C* affectNk_ = nullptr;
    uint8_t ctrlValue_ = 0;
    // Legato.
    uint8_t legLast_ = 255;
    uint8_t legatoState_ = 0;
    uint8_t fromNote_ = 0, toNote_ = 0;
    uint8_t savedVel_ = 0;
    NKEY_C* firstNk_ = nullptr;
    NKEY_C* secondNk_ = nullptr;
    uint8_t firstVel_ = 255;
    uint16_t legatoTicks_ = 0;
    // Wave cycle.
    uint8_t cycleCount_ = 0;
    uint8_t cycleMask_[kMaxCycle] = {};
    uint8_t cycleIndex_ = 0;
    uint16_t chordWindow_ = 7;
    uint16_t silenceTicks_ = 35;
    TMR_C cycleTimer_;
    TMR_C chordTimer_;
    uint8_t footSwValue_ = 0;
    NKEY_C* bendNk_ = nullptr;
    VKXAX_C companion_;
};

} // namespace UTG
