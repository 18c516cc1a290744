#pragma once
// What the articulation-element channel drivers (XAF, XAV, DRAVO) share:
// the envelope, the pitch, the level read from the articulation amplitude block, and the
// channel frame.

#include "synth/tone-generator/control/Vdvs.h"
#include "DrvArtLfo.h"
#include "DrvChTypes.h"

#include <cstdint>

namespace UTG {

// The envelope of an articulation-element channel: held at full level in
// decay 2; at key-off the release of the chosen set starts at the family's
// first release stage with its first rate, moves to rate 2 after time 2 and
// to rate 3 after time 2 + time 3, a stage each. firstStage: the stage the
// release starts at; secondSet: whether the family has the second set.
class DRV_AEG_ART : public DRV_AEG {
public:
    // Bytes of the bank record's second release set.
    static constexpr int kSet2Rate1 = 25, kSet2Time2 = 26, kSet2Rate2 = 27, kSet2Time3 = 28, kSet2Rate3 = 29;
    // Release sets.
    enum : uint8_t { kSetNormal = 0, kSetBt = 1, kSetSecond = 2 };

    DRV_AEG_ART(uint8_t firstStage, bool secondSet) : firstStage_(firstStage), secondSet_(secondSet) {}

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime) override;
    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C*) override { SetKeyOn(); }
    void SetKeyOff() override;
    void ChgRealTimePianoDamperMode() override;
    void ChgRealTimeAtk() override {}
    void ChgRealTimeDcy() override {}
    void ChgRealTimeRls() override {}
    int16_t CalcAegLvl(bool* falling) const override;
    int16_t CalcWaveAegLvl(bool* falling) const override;
    void Periodic() override;
    // The first release rate, into the register image (the key-off commit
    // makes the engine read it); a later rate, through the shim.
    virtual void AegRlsRate(int16_t rate);
    virtual void SetRlsRate(int16_t rate);

    uint16_t TickCount() const { return tickCount_; }
    uint8_t RlsTableSel() const { return rlsTableSel_; }
    uint8_t RlsStage() const { return rlsStage_; }

protected:
    // A byte of the element bank's header (0 without a bank).
    uint8_t BankByte(int at) const;
    uint16_t StageTime(int stage) const;
    int16_t StageRate(int stage) const;
    bool Falling() const;

    const uint8_t firstStage_;
    const bool secondSet_;
    uint16_t tickCount_ = 0;
    uint8_t rlsTableSel_ = 0;
    uint8_t rlsStage_ = 0;
};

// The pitch of an articulation-element channel: the controllers' pitch
// fixed at key-on, the pitch centre of its articulation LFO (the LFO
// driver of kind lfoKind) and the note's articulation pitch added every
// tick.
class DRV_PITCH_ART : public DRV_PITCH {
public:
    explicit DRV_PITCH_ART(uint32_t lfoKind) : lfoKind_(lfoKind) {}

    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C*) override { SetKeyOn(); }
    void ChgRealTimePitch() override;
    void Periodic() override;
    void SetNtrlArt() override;

    int32_t LfoPitch() const { return lfoPitch_; }
    int32_t ArticulationPitch() const { return artPitch_; }
    int32_t ControllerPitch() const { return ctrlPitch_; }

protected:
    virtual int32_t LfoCentre() const;

    const uint32_t lfoKind_;
    int32_t lfoPitch_ = 0;
    int32_t artPitch_ = 0;
    int32_t ctrlPitch_ = 0;
};

// The level of an articulation-element channel: the articulation amplitude
// block (element level, and the level-scaling, velocity, soft-pedal
// level-scaling and soft-pedal velocity tables with their depths) in place
// of the normal one.
class DRV_AMP_ART : public DRV_AMP {
public:
    static constexpr int kLevel = 0, kLevelScalingTbl = 2, kVelocityTbl = 6, kSoftScalingTbl = 8, kSoftVelocityTbl = 10,
                         kLevelScalingDepth = 12, kVelocityDepth = 13, kSoftDepths = 15;

    int16_t CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN& c) override;
    int16_t CalcSoftPedalLevelScaling() override;
    int16_t CalcSoftPedalVelocityToLevel() override;
    int16_t CalcVelocityToLvl() override;
    int16_t ReflectLvlScaling(int16_t amp) override;
};

class NKDRAVO_BASE_C;
class CKEY_C;

// What the articulation-element level drivers keep of their crossfades:
// the element's trigger word, the crossfade's start, length, state and
// level, the channels it hands over to, and the channel's volume; and the
// dynamics fraction between the voice's crossfade bounds, which each family
// turns into its groups' levels.
class DRV_AMP_ART_XFD : public DRV_AMP_ART {
public:
    static constexpr uint32_t kNever = 0xFFFFFFFFu;
    // Crossfade states.
    enum : uint32_t { kXfdWaiting = 0, kXfdRunning = 2, kXfdOver = 3 };
    static constexpr int kXfdChannels = 4;
    // Setup bytes: the crossfade switch and bounds.
    static constexpr int kVoiceFlags = 0x0D, kUpperBound = 0x7A, kLowerBound = 0x7B;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;

    // The note's dynamics between the lower and the upper bound as a
    // fraction of 256; -256 where the voice turns the crossfade off.
    int16_t CalcXfdLevel() const;

    uint16_t TrigWord() const { return trigWord_; }
    uint32_t XfdStartTime() const { return xfdStartTime_; }
    uint32_t XfdTime() const { return xfdTime_; }
    uint32_t XfdState() const { return xfdState_; }
    int16_t XfdLevel() const { return xfdLevel_; }
    int16_t CurVolume() const { return curVolume_; }

protected:
    // The level of this element's group for the fraction x: x for the
    // rising group (trigger bits `rising`), 256 - x for the falling one,
    // both held to 0..256; 0 for any other element; full with the
    // crossfade off.
    int16_t GroupXfdLevel(int16_t x, uint16_t rising, uint16_t falling) const;
    // The crossfade envelope at key-on: switched on, fastest, at the two
    // amplitudes given.
    void WriteXegKeyOn(int16_t first, int16_t second);
    // Starts the head crossfade: this element falls silent over `time`
    // ticks (at most 1023) and each channel of the note's crossfade groups
    // whose level driver is of kind `kind`, that is of this family, is
    // handed to `handOver` with the same time.
    // A dynamics crossfade: the crossfade envelope's interpolation set for
    // it and, for an element of the given groups (trigger bits), level f
    // for both amplitudes reached over `time` ticks.
    void RunGroupXfade(uint32_t time, uint16_t groups, int16_t f);
    void StartHeadXfadeOver(uint32_t time, uint32_t kind, void (*handOver)(DRV_AMP_ART_XFD* amp, uint32_t t));
    NKDRAVO_BASE_C* Note() const;
    uint8_t VoiceByte(int at) const;
    // A word of the voice's setup (0xFFFF without one).
    uint16_t VoiceWord(int at) const;

    int16_t curVolume_ = 0;
    uint16_t trigWord_ = 0;
    uint32_t xfdStartTime_ = kNever;
    uint32_t xfdTime_ = kNever;
    uint32_t xfdState_ = kXfdWaiting;
    int16_t xfdLevel_ = 0;
    CKEY_C* xfdChannels_[kXfdChannels] = {};
};

// The channel frame: at key-on it binds the voice's and the element bank's
// articulation state sets, reads the trigger words, keeps the note and the
// sub-ID of the key-on, and joins the periodic list, which runs the LFO,
// level, pitch and envelope jobs every tick until the channel is released.
// SELF is the channel driver itself: it says whether the release frees its
// LFO (kFreesLfoAtRelease).
template <class ALG, class VCE, class BNK, uint32_t KIND, class SELF>
class DRV_CH_ART_T : public DRV_CH_T<ALG>, public DRV_CH_ART_IF {
public:
    static constexpr uint32_t kKind = KIND;

    void InitAlgorithm(KEY_ON_INFO* info) override;
    void RlsAlgorithm() override;
    void ChgChNtrlArtLfo() override { this->LfoC()->SetNtrlArt(); }
    void ChgChNtrlArtAmp() override { this->AmpC()->SetNtrlArt(); }
    void ChgChNtrlArtPch() override { this->PitchC()->SetNtrlArt(); }
    // The job the periodic list runs for the channel every tick.
    static void ChPeriodicJobDravo(DRV_CH_C* ch);

    const VDVS_VCE_DRAVO_BASE* VceState() const override { return vceRef_; }
    const VDVS_BNK_DRAVO_BASE* BnkState() const override { return bnkRef_; }
    uint8_t ArticulationNote() const override { return artNote_; }
    uint16_t KeyOnSubId() const override { return subId_; }
    uint16_t TriggerWord(int i) const { return trgWord_[i & 1]; }
    bool Cycling() const { return cycling_; }
    // The channel driver of this kind behind an element driver's channel,
    // else null.
    static SELF* Of(DRV_CH_BASE_C* ch)
    {
        return ch && ch->Kind() == kKind ? static_cast<SELF*>(ch) : nullptr;
    }

private:
    VCE vce_;
    BNK bnk_;
    VDVS_VCE_DRAVO_BASE* vceRef_ = nullptr;
    VDVS_BNK_DRAVO_BASE* bnkRef_ = nullptr;
    uint16_t trgWord_[2] = {0, 0};
    uint8_t artNote_ = 0;
    uint16_t subId_ = 0;
    bool cycling_ = false;
};

} // namespace UTG
