#pragma once
// The LFO driver of an element channel: at key-on it works out the LFO
// frequency, the delay and fade-in of the LFO envelope (LFO-EG), the three
// LFO-EG depths (the voice's own vibrato, tremolo and wah, fading in after
// the delay) and the three controller depths (the part's modulation
// controllers, at once), with wave, phase, sync and invert settings, and
// writes them into the LFO block of the channel's register image. Changes of
// the part's LFO controls and modulation controllers rewrite single values
// through the chip shim.
//
// `DRV_LFO` serves the normal, drum-kit, organ-flute, natural-piano and
// articulation channels; its virtual steps are the hooks the per-voice-type
// forms replace: `DRV_LFO_GS` (GS voices), `DRV_LFO_GSKIT` (GS drum kits) and
// `DRV_LFO_UNV` (universal voices).

#include "DrvEle.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

class DRV_LFO : public DRV_LFO_IF {
public:
    // Object kinds of the LFO driver family.
    static constexpr uint32_t kKindLfo = 59;
    static constexpr uint32_t kKindLfoGs = 60;
    static constexpr uint32_t kKindLfoGsKit = 61;
    static constexpr uint32_t kKindLfoUnv = 62;

    // Part parameters read.
    static constexpr int kPrmProgram = PartPrmIndex::kProgram;
    static constexpr int kPrmLfoRate = PartPrmIndex::kVibratoRate;
    static constexpr int kPrmLfoDepth = PartPrmIndex::kVibratoDepth;
    static constexpr int kPrmLfoDelay = PartPrmIndex::kVibratoDelay;

    // Voice wave code -> engine wave type.
    static const uint8_t tCnvLfoWaveType[16];
    // Voice frequency index 0-93 -> frequency register value.
    static const int32_t tCnvVceLfoFrequency[94];
    // Part rate control 0-127 -> frequency limit.
    static const int32_t tCnvPartLfoFrequency[128];
    // Part delay control 0-127 -> delay limit.
    static const int16_t tCnvPartLfoDelayFadeInTime[128];

    // What the driver works out at key-on: for each quantity the key-on part
    // and the value the register takes.
    struct Values {
        uint8_t activeUnits = 0;
        uint8_t unitCount = 0;
        uint8_t threeLfo = 1;
        int16_t depthScaling = 0;
        int16_t delay = 0, delayReg = 0;
        int16_t fadeIn = 0, fadeInReg = 0;
        int16_t egPmd = 0, egPmdReg = 0;
        int16_t egAmd = 0, egAmdReg = 0;
        int32_t egCmd = 0, egCmdReg = 0;
        int32_t freq = 0, freqReg = 0;
        int16_t pmd = 0, pmdReg = 0;
        int16_t amd = 0, amdReg = 0;
        int32_t cmd = 0, cmdReg = 0;
    };

    // DRV_LFO_IF
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* left) override;
    void ChgRealTimeLfoCat() override {}
    void ChgRealTimeEgPmd() override;
    void ChgRealTimeEgAmd() override;
    void ChgRealTimeEgCmd() override;
    void ChgRealTimeFrq() override;
    void ChgRealTimePmd() override;
    void ChgRealTimeAmd() override;
    void ChgRealTimeCmd() override;
    void ChgRealTimeVibDelay() override {}

    // The steps of each quantity: the key-on part, the voice's value added,
    // then the part's control applied.
    virtual int16_t CalcVceFixedEgDelayTime();
    virtual int16_t ReflectCtrlrEgDelayTime(int16_t delay);
    virtual int16_t CalcVceFixedEgFadeInTime();
    virtual int16_t ReflectCtrlrEgFadeInTime(int16_t fadeIn) { return fadeIn; }
    virtual int16_t CalcVceFixedEgPmd(int scaling);
    virtual int16_t ReflectVceVariableEgPmd(int16_t fixed);
    virtual int16_t ReflectCtrlrEgPmd(int16_t depth);
    virtual int16_t CalcVceFixedEgAmd(int scaling);
    virtual int16_t ReflectVceVariableEgAmd(int16_t fixed);
    virtual int16_t ReflectCtrlrEgAmd(int16_t depth) { return depth; }
    virtual int32_t CalcVceFixedEgCmd(int scaling);
    virtual int32_t ReflectVceVariableEgCmd(int32_t fixed);
    virtual int32_t ReflectCtrlrEgCmd(int32_t depth) { return depth; }
    virtual int32_t CalcVceFixedFreq() { return 0; }
    virtual int32_t ReflectVceVariableFreq(int32_t fixed);
    virtual int32_t ReflectCtrlrFreq(int32_t frequency);
    virtual int16_t CalcVceFixedPmd() { return 0; }
    virtual int16_t ReflectVceVariablePmd(int16_t fixed) { return fixed; }
    virtual int16_t ReflectCtrlrPmd(int16_t depth);
    virtual int16_t CalcVceFixedAmd() { return 0; }
    virtual int16_t ReflectVceVariableAmd(int16_t fixed) { return fixed; }
    virtual int16_t ReflectCtrlrAmd(int16_t depth);
    virtual int32_t CalcVceFixedCmd() { return 0; }
    virtual int32_t ReflectVceVariableCmd(int32_t fixed) { return fixed; }
    virtual int32_t ReflectCtrlrCmd(int32_t depth);

    // The depth-scaling value of the three-LFO block at the channel's note
    // (0 in the single-LFO form or when scaling is off).
    int16_t CalcLfoModDepthScaling() const;
    const Values& Computed() const { return v_; }
    bool IsLfoFamily(uint32_t kind) const { return kind >= kKindLfo && kind <= kKindLfoUnv; }

protected:
    // The element's LFO block (a block of zeros when the voice has none).
    const uint8_t* Blk() const;
    bool ThreeLfo() const { return v_.threeLfo != 0; }
    // Modulation depth of the part's controllers for the channel's note:
    // 3 pitch, 4 cutoff, 5 amplitude.
    int32_t Modulation(uint8_t id) const;
    uint8_t PartValue(int index) const;
    // The LFO block of the channel's register image (null without one).
    VTG_VR_LFO_UNIT* Unit(int i) const;
    // Copies the left channel's values and whole LFO register block.
    void CopyFromLeft(DRV_CH_BASE_C* left);
    // The values of the left channel's driver of the same class.
    virtual void CopyValuesFrom(const DRV_LFO& left) { v_ = left.v_; }

    // Key-on bits of the block.
    uint8_t KeyOnSync() const;
    uint8_t InvEnaPmd() const;
    uint8_t InvEnaAmd() const;
    uint8_t InvEnaCmd() const;
    uint8_t EgEnaPmd() const;
    uint8_t EgEnaAmd() const;
    uint8_t EgEnaCmd() const;
    // The block's LFO-EG depths as stored (pitch signed).
    int16_t BlkEgPmd() const;
    uint8_t BlkEgAmd() const;
    uint16_t BlkEgCmd() const;
    // The wave code the random-wave tests read (the pitch group's, or the
    // single form's one wave).
    uint8_t PitchWaveCode() const;

    // The three steps of each quantity with the driver's clamps.
    int16_t StepEgPmd();
    int16_t StepEgAmd();
    int32_t StepEgCmd();
    int32_t StepFreq();
    int16_t StepPmd();
    int16_t StepAmd();
    int32_t StepCmd();

    Values v_;
};

class DRV_LFO_GS : public DRV_LFO {
public:
    // Program number -> delay curve 0-2.
    static const uint8_t tGsPcDelayType[128];
    // Curve, part delay control -> delay limit.
    static const int16_t tGsCnvtVibDelayMuToUtg[3][128];
    // Part depth control -> LFO-EG pitch depth limit.
    static const int16_t tGsCnvtVibDepthMuToUtg[128];
    // The same for the random waves.
    static const int16_t tGsCnvtVibDelayLfoRnd[128];
    // Program number -> offset into the frequency table.
    static const uint8_t tGsPcLfoSpeed[128];
    // Offset + part rate control -> frequency limit.
    static const int16_t tGsCnvtLfoFreqMuToUtg[166];

    int16_t ReflectCtrlrEgDelayTime(int16_t delay) override;
    int16_t ReflectCtrlrEgPmd(int16_t depth) override;
    int32_t ReflectCtrlrFreq(int32_t frequency) override;
    int16_t ReflectCtrlrPmd(int16_t depth) override;
    int16_t ReflectCtrlrAmd(int16_t depth) override;
    int32_t ReflectCtrlrCmd(int32_t depth) override;

protected:
    virtual uint8_t DelayCurve();
};

class DRV_LFO_GSKIT : public DRV_LFO_GS {
protected:
    uint8_t DelayCurve() override { return 0; }
};

class DRV_LFO_UNV : public DRV_LFO {
public:
    struct UnvValues {
        int16_t delay = 0, fadeIn = 0;
        int32_t freq = 0;
        int32_t wave = 0;
        uint8_t pitchInvert = 0, keySync = 0;
        int16_t pmd = 0, amd = 0, cmd = 0;
        int16_t egPmd = 0, egAmd = 0, egCmd = 0;
    };

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount) override;
    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C* left) override;
    void ChgRealTimeEgPmd() override {}
    void ChgRealTimeEgAmd() override {}
    void ChgRealTimeEgCmd() override {}
    void ChgRealTimeFrq() override;
    void ChgRealTimePmd() override;
    void ChgRealTimeAmd() override;
    void ChgRealTimeCmd() override;

    // The universal form has no voice-fixed or voice-variable parts.
    int16_t CalcVceFixedEgPmd(int) override { return 0; }
    int16_t ReflectVceVariableEgPmd(int16_t) override { return 0; }
    int16_t CalcVceFixedEgAmd(int) override { return 0; }
    int16_t ReflectVceVariableEgAmd(int16_t) override { return 0; }
    int32_t CalcVceFixedEgCmd(int) override { return 0; }
    int32_t ReflectVceVariableEgCmd(int32_t) override { return 0; }
    int32_t ReflectVceVariableFreq(int32_t) override { return 0; }

    const UnvValues& UnvComputed() const { return u_; }

protected:
    void CopyValuesFrom(const DRV_LFO& left) override;

private:
    void StepFreqUnv();
    void StepPitchUnv();
    void StepCutoffUnv();
    void StepAmpUnv();

    UnvValues u_;
};

} // namespace UTG
