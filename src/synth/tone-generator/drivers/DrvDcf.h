#pragma once
// The filter drivers: the two filter units of a channel. At key-on they
// turn the element's filter block, the note, the velocity, the part's
// filter controls (and on drum-kit channels the note's drum setup) into a
// type, cutoff, cutoff rate, resonance, input and output level and two
// enable bits per unit; while the note sounds they recompute cutoff and
// resonance when the part's filter controls change.

#include "DrvEle.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// The working record of one filter stage.
struct DCF_STAGE {
    uint8_t filterCode = 0;
    int16_t softPedalScaling = 0;
    int32_t fixedCutoff = 0;
    int32_t cutoff = 0;
    int16_t fixedResonance = 0;
    int16_t resonance = 0;
};

class DRV_DCF : public DRV_DCF_IF {
public:
    // Part values the filter reads.
    static constexpr int kPartResonance = PartPrmIndex::kFilterResonance;
    static constexpr int kPartHpfCutoff = PartPrmIndex::kHighPassCutoff;
    static constexpr int kPartSoftPedal = PartPrmIndex::kSoftPedal;
    static constexpr int16_t kCutoffRate = 68;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t dcfCount) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void ChgRealTimeDcfCat() override {}
    void ChgRealTimeCutoff() override;
    void ChgRealTimeResonance() override;

    virtual int32_t CalcVceFixedCutoff(uint8_t stage);
    virtual int32_t ReflectVceVariableCutoff(int32_t fixed, const uint8_t* flt, uint8_t stage);
    virtual int16_t ReflectVceVariableResonance(int16_t fixed, const uint8_t* flt, uint8_t stage);
    virtual int16_t CalcSoftPedalCutoffScaling();

    // The engine filter type of a voice filter code; codes beyond the
    // table pass the signal through (type 4).
    static int32_t CnvDcfFilterType(uint32_t code);
    // The part's cutoff and resonance offsets on top of the voice's.
    int32_t ReflectPartCutoff(uint8_t code, int32_t cutoff) const;
    int16_t ReflectPartResonance(uint8_t code, int16_t resonance) const;
    // A table value and a 4-bit sensitivity as a cutoff offset.
    static int32_t ScaleCutoff(int8_t value, uint8_t sensitivity);

    const DCF_STAGE& Stage(int s) const { return stage_[s & 1]; }
    uint8_t ActiveStages() const { return active_; }

    // The filter driver of a channel when it is one of these classes
    // (kinds 50-52), else null.
    static DRV_DCF* Of(DRV_CH_BASE_C* ch);

protected:
    const uint8_t* Flt() const;
    uint8_t Part(int index) const;
    int8_t Table(uint16_t table, unsigned index) const;
    unsigned VelocityIndex() const;
    static bool HighPass(uint8_t code) { return code == 2 || code == 10 || code == 13; }
    static bool Controlled(uint8_t code) { return code == 0 || code == 11; }

    uint8_t active_ = 0;
    uint8_t units_ = 0;
    DCF_STAGE stage_[2];
};

// Drum kits: the drum setup's cutoff, high-pass, velocity and resonance
// offsets; no soft-pedal scaling.
class DRV_DCF_KIT : public DRV_DCF {
public:
    int32_t ReflectVceVariableCutoff(int32_t fixed, const uint8_t* flt, uint8_t stage) override;
    int16_t ReflectVceVariableResonance(int16_t fixed, const uint8_t* flt, uint8_t stage) override;
    int16_t CalcSoftPedalCutoffScaling() override { return 0; }
};

// Universal voices: one filter unit from the universal filter block in the
// wide cutoff range; a second unit, when the channel has one, is neutral.
class DRV_DCF_UNV : public DRV_DCF {
public:
    static constexpr int16_t kUnvCutoffRate = 108;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t dcfCount) override;
    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void ChgRealTimeCutoff() override;
    void ChgRealTimeResonance() override;

    void SetFltForKeyOn_1Unit() { KeyOn(false); }
    void SetFltForKeyOn_2Unit() { KeyOn(true); }
    // Computes the resonance register and the cutoff from the block, the
    // key-on offsets and the part's controls.
    void ReflectRlTmEfctCmpntOfCutoffAndReso();
    // The velocity offset of the cutoff.
    int16_t VelocityCutoffOffset() const;

    int16_t KeyOnCutoffOffset() const { return keyOnOffset_; }
    uint16_t CurrentCutoff() const { return cutoff_; }
    int16_t ResonanceRegister() const { return resoRegister_; }
    uint8_t CutoffRate() const { return rate_; }

    static DRV_DCF_UNV* Of(DRV_CH_BASE_C* ch);

private:
    void KeyOn(bool twoUnits);
    void RealTime();

    int16_t keyOnOffset_ = 0;
    int16_t softPedalOffset_ = 0;
    int16_t velResoOffset_ = 0;
    int32_t engineType_ = 0;
    uint16_t cutoff_ = 0;
    int16_t resoRegister_ = 0;
    uint8_t rate_ = 0;
};

} // namespace UTG
