#pragma once
// The articulation LFO of the articulation-element channels (XAF, XAV,
// DRAVO). Its inputs are articulation data, not the element's LFO block:
// wave patterns, depth scaling and centre offsets from the voice's and the
// bank's articulation state sets, and the depth and speed values of the
// note key's LFO curve. Only pitch and amplitude are modulated: pitch
// through the engine's LFO unit 0 (the hard forms with free LFO waves for
// the patterns other than the sine), amplitude through the channel's XM
// unit. The pitch centre is handed to the pitch driver, which adds it to
// the pitch every tick.

#include "synth/tone-generator/control/Vdvs.h"
#include "DrvLfo.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

class NKDRAVO_BASE_C;
class DRV_CH_C;

// The per-element callback a software LFO would hand its values to.
using ART_LFO_CALLBACK = void (*)(DRV_CH_C*, short, short);

// The articulation state sets of an articulation-element channel driver.
class DRV_CH_ART_IF {
public:
    virtual const VDVS_VCE_DRAVO_BASE* VceState() const = 0;
    virtual const VDVS_BNK_DRAVO_BASE* BnkState() const = 0;
    virtual uint8_t ArticulationNote() const = 0;
    // The sub-ID of the key-on's condition: the articulation element the
    // voice key chose for the note.
    virtual uint16_t KeyOnSubId() const = 0;

protected:
    ~DRV_CH_ART_IF() = default;
};

// The articulation side of a channel driver of kind 10-12, else null.
const DRV_CH_ART_IF* ArtChOf(const DRV_CH_BASE_C* ch);

// The index into the dynamics-depth tables: the amplitude depth before
// limiting of the channel's articulation LFO (when it has `lfoKind`) less
// one, 0 below a depth of 2, at most 127.
unsigned ArtLfoDepthIndex(const DRV_CH_BASE_C* ch, uint32_t lfoKind);

// Tables and the rules the articulation LFO drivers share.
struct ART_LFO {
    // Rate 0-127 -> engine LFO frequency.
    static const int32_t tDvLfoFrq[128];
    // Software wave patterns 0-7, 512 points of -128..128.
    static const int16_t tSoftLfoDptTable[8][512];
    // The four engine waves (sine and patterns 1-3), 128 points of 0..4095.
    static const int16_t tLfoDptTable[4][128];
    // External phase byte -> degrees.
    static const int16_t tExtPitchLfoPhase[256];

    // Voice flags.
    static constexpr uint8_t kFlagPartDepths = 0x01, kFlagNoDepth = 0x10;
    // Voice bytes beyond the state sets' readings.
    static constexpr int kPitchFollowCoef = 0x124, kExtOffset = 0x128;
    // Bank bytes of the external phase and percentage.
    static constexpr int kExtPhase = 33, kExtPercent = 34;
    // Part parameters.
    static constexpr int kPrmRate = PartPrmIndex::kVibratoRate, kPrmPitchDepth = PartPrmIndex::kVibratoDepth,
                         kPrmAmpDepth = PartPrmIndex::kGeneralPurpose5;

    // A slope or offset byte: a stored 127 counts as 128.
    static int16_t Signed128(int8_t v) { return static_cast<int16_t>(v == 127 ? 128 : v); }
    // The wave pattern a stored number plays (8 and above: the sine).
    static uint8_t Pattern(uint8_t n) { return n >= 8 ? 0 : n; }
};

// What the three articulation LFO drivers read and work out alike.
class DRV_LFO_ART : public DRV_LFO {
public:
    void ChgRealTimeEgPmd() override {}
    void ChgRealTimeEgAmd() override {}
    void ChgRealTimeEgCmd() override {}
    void ChgRealTimeCmd() override {}
    void ChgRealTimeLfoCat() override {}
    void ChgRealTimeVibDelay() override {}
    void Periodic() override {}

    uint8_t XmFlag() const { return xmFlag_; }
    int16_t SpeedValue() const { return speed_; }
    int16_t DepthValue() const { return depth_; }
    int32_t Frequency() const { return freq_; }
    int16_t PitchDepth() const { return pitchDepth_; }
    int16_t PitchCentre() const { return pitchCentre_; }
    uint16_t AmpDepthBeforeLimit() const { return ampDepthRaw_; }
    int16_t AmpCentre() const { return ampCentre_; }
    uint16_t AmpDepth() const { return ampDepth_; }
    int16_t PitchFollowOffset() const { return pitchFollowOfs_; }

    // The depth rule of an element (0 pitch, 1 amplitude).
    int16_t GetLfoDpt(int element) const;

protected:
    // The inputs of a key-on: depth and speed values, XM flag (when the
    // trigger byte has a bit of `xmMask` and the mode test passes), slopes
    // and offsets.
    void InitInputs(uint8_t xmMask, bool xmNeedsMode6);
    void ReadNtrlArt();
    const VDVS_VCE_DRAVO_BASE* Vce() const;
    const VDVS_BNK_DRAVO_BASE* Bnk() const;
    uint8_t VoiceByte(int at) const;
    uint8_t BankByte(int at) const;
    uint8_t Flags() const;
    uint8_t TriggerByte9() const;
    int32_t CalcFrequency() const;
    // The amplitude depth and centre; `follow` the pitch-follow offset.
    void ChgAmpDpt(int16_t follow);
    // The common key-on of unit 0 (units 1 and 2 inactive).
    VTG_VR_LFO_UNIT* KeyOnUnit0();
    // The XM unit of a key-on.
    void WriteXmKeyOn(uint32_t wave, int16_t phase);
    // The XM writes after the amplitude depth moved from `oldDepth`: the
    // smaller value first.
    void WriteXm(uint16_t oldDepth);

    uint8_t xmFlag_ = 0;
    int16_t speed_ = 0;
    int16_t depth_ = 0;
    int16_t pitchOffset_ = 0, pitchSlope_ = 0;
    int16_t ampOffset_ = 0, ampSlope_ = 0;
    int32_t freq_ = 0;
    int16_t pitchDepth_ = 0;
    int16_t pitchCentre_ = 0;
    uint16_t ampDepthRaw_ = 0;
    int16_t ampCentre_ = 0;
    uint16_t ampDepth_ = 0;
    int16_t pitchFollowOfs_ = 0;
};

// The base of the hard XAF and XAV forms: the pitch-follow coefficient,
// the external phase parameters and the per-element values of the family.
class DRV_LFO_XA : public DRV_LFO_ART {
public:
    void Free() override {}
    // Registers the callback of an element (0 pitch, 1 amplitude) with its
    // multiplier and offset; another element number changes nothing.
    virtual void RegistPeriodicFunc(ART_LFO_CALLBACK callback, int element, int16_t multiplier, int16_t offset);
    // Stand-in: the initial depth a software LFO hands a callback is not
    // known here, so it reads 0, as the hard forms' does.
    virtual int16_t GetInitDpt(ART_LFO_CALLBACK) { return 0; }
    virtual int16_t GetLfoDepth(int element) const { return lastDepth_[element & 1]; }
    virtual void SetLfoMvPitchOfs(int element);
    virtual void SetLfoMvPitchCoef();
    virtual void SetExtPrm();

    int32_t PitchFollowFactor() const { return followFactor_; }
    uint8_t PitchFollowCoef() const { return followCoef_; }
    int32_t ExtPhase() const { return extPhase_; }
    uint16_t ExtPercent() const { return extPercent_; }
    int16_t ExtOffset() const { return extOffset_; }
    uint8_t ExtFlag() const { return extFlag_; }

    // The software LFO: per element a callback with its multiplier and
    // offset, and one phase (0x20000 is one cycle) that steps by the
    // increment on every periodic job.
    static constexpr int32_t kPhaseCycle = 0x20000;
    ART_LFO_CALLBACK PeriodicFunc(int element) const { return callback_[element & 1]; }
    int16_t PeriodicMultiplier(int element) const { return multiplier_[element & 1]; }
    int16_t PeriodicOffset(int element) const { return offset_[element & 1]; }
    int32_t Phase() const { return phase_; }
    int32_t Increment() const { return increment_; }
    // Sets the phase, brought into one cycle.
    void SetPhase(int32_t phase) { phase_ = WrapPhase(phase); }
    void SetIncrement(int32_t increment) { increment_ = increment; }
    // One periodic job's step of the phase, wrapping at the end of a cycle.
    void StepPhase() { phase_ = WrapPhase(static_cast<int64_t>(phase_) + increment_); }
    // The point of a wave pattern at the phase (pattern 8 and above: the sine).
    int16_t PhasePoint(uint8_t pattern) const { return ART_LFO::tSoftLfoDptTable[ART_LFO::Pattern(pattern)][phase_ >> 8]; }
    // Hands a value and a depth to the element's callback with the owner;
    // false when none is registered.
    bool CallPeriodicFunc(int element, int16_t value, int16_t depth) const;

protected:
    static int32_t WrapPhase(int64_t phase)
    {
        const int64_t p = phase % kPhaseCycle;
        return static_cast<int32_t>(p < 0 ? p + kPhaseCycle : p);
    }

    int32_t followFactor_ = 0;
    uint8_t followCoef_ = 0;
    int16_t lastDepth_[2] = {0, 0};
    int32_t extPhase_ = 0;
    uint16_t extPercent_ = 100;
    int16_t extOffset_ = 0;
    uint16_t extLimit_ = 255;
    uint8_t extFlag_ = 0;
    int16_t followOfs_[2] = {0, 0};
    ART_LFO_CALLBACK callback_[2] = {nullptr, nullptr};
    int16_t multiplier_[2] = {0, 0};
    int16_t offset_[2] = {0, 0};
    int32_t phase_ = 0;
    int32_t increment_ = 0;
};

class DRV_LFO_XAF : public DRV_LFO_XA {
};
class DRV_LFO_XAV : public DRV_LFO_XA {
};

// The hard forms: pitch through LFO unit 0 with the pattern's free wave,
// amplitude through the XM unit. `CH` is the channel kind they serve,
// `AMP` the amplitude driver kind they tell of amplitude changes, and
// `MODE6` whether the XM unit needs channel mode 6.
template <class BASE, uint32_t CH, uint32_t AMP, bool MODE6>
class DRV_LFO_XA_HARD_T : public BASE {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void ChgRealTimeFrq() override;
    void ChgRealTimePmd() override;
    void ChgRealTimeAmd() override;
    void SetNtrlArt() override;
    void SetExtPrm() override;
    // The engine plays these forms' waves: nothing is registered.
    void RegistPeriodicFunc(ART_LFO_CALLBACK, int, int16_t, int16_t) override {}
    int16_t GetInitDpt(ART_LFO_CALLBACK) override { return 0; }

    // The free wave of a pattern: its number (255: none) and start phase.
    struct WAVE_INFO {
        uint8_t wave = 255;
        int16_t phase = 0;
    };
    WAVE_INFO SetFreeLfoWavePattern(uint8_t pattern);

private:
    void ChgAmpDptHard();
    void ChgPitchDpt();
    void TellAmp();
};

class DRV_LFO_XAF_HARD final : public DRV_LFO_XA_HARD_T<DRV_LFO_XAF, 12, 37, false> {
};
class DRV_LFO_XAV_HARD final : public DRV_LFO_XA_HARD_T<DRV_LFO_XAV, 11, 39, true> {
};

// The DRAVO form: the engine's sine for pitch, the XM unit for amplitude.
class DRV_LFO_SOFT final : public DRV_LFO_ART {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C*) override { SetKeyOn(); }
    void ChgRealTimeFrq() override;
    void ChgRealTimePmd() override;
    void ChgRealTimeAmd() override;
    void SetNtrlArt() override;

private:
    void ChgPitchDpt();
};

} // namespace UTG
