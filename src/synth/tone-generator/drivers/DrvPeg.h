#pragma once
// The pitch envelope driver: initial level, hold and three segments after
// key-on and a release after key-off, computed from the element's pitch
// block with key scaling, velocity and the part's envelope offsets; it
// continues a source channel's envelope when a new note takes the glide
// over. Drum kits and universal (time-based) voices have their own forms.

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_PEG : public DRV_PEG_IF {
public:
    static constexpr int16_t kLevelLimit = 2400;
    static const uint8_t tCnvDrvPegSegment[7];
    static const uint8_t tCnvPartPegRate[65];

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void SetKeyOnRtPrtm(DRV_CH_BASE_C* partner) override { SetKeyOnRt(partner); }
    void SetKeyOnPrtm(DRV_CH_BASE_C* source) override;
    void SetKeyOnLtPrtm(DRV_CH_BASE_C* source) override { SetKeyOnPrtm(source); }
    void SetKeyOff() override;
    void ChgRealTimePegAtk() override;
    void ChgRealTimeRls() override;
    // Driver segment: 0 not started, 1 hold, 2-4 the rates, 5 sustain,
    // 6 release, 7 finished.
    virtual uint8_t CalcSegment() const;
    virtual int16_t ReflectCtrlrIntLvl(int16_t level) const;
    virtual int16_t ReflectCtrlrRlsLvl(int16_t level) const;
    virtual int16_t ReflectCtrlr1stRate(int16_t rate) const;
    virtual int16_t ReflectCtrlrRlsRate(int16_t rate) const;
    virtual uint8_t GetPegIniLvl() const;

    bool CalcHoldTo3rdEnable(const uint8_t* pit) const;
    int16_t CalcRateScaling(uint8_t note, const uint8_t* pit) const;
    int16_t CalcVelToRateSens(uint8_t velocity, const uint8_t* pit) const;
    uint16_t CalcVelToLvlSens(uint8_t velocity, const uint8_t* pit) const;
    static int16_t CalcLvl(int depth, int factor, int level);
    int16_t ReflectCtrlr3rdRate(int16_t rate) const;

    uint8_t PegOn() const { return on_; }
    uint8_t Mark() const { return mark_; }
    uint32_t KeyOffFlag() const { return keyOff_; }

protected:
    static int16_t LimitLevel(int v) { return static_cast<int16_t>(v < -kLevelLimit ? -kLevelLimit : v > kLevelLimit ? kLevelLimit : v); }
    static int16_t LimitRate(int v) { return static_cast<int16_t>(v < 0 ? 0 : v > 127 ? 127 : v); }
    uint8_t Prm(int index) const;
    void ComputeScaling();
    int16_t Level(int offset) const;
    // The rate term of part parameters p (PEG time) and q (envelope time).
    int16_t RateTerm(int16_t rate, int p, int q) const;

    uint32_t keyOff_ = 0;
    uint8_t on_ = 0;
    int16_t k_ = 0;
    int16_t r_ = 0;
    uint16_t f_ = 128;
    int16_t init_[2] = {};
    int16_t rls_[2] = {};
    int16_t hold_[2] = {};
    int16_t rate1_[2] = {};
    int16_t rate2_[2] = {};
    int16_t rate3_[2] = {};
    int16_t rateR_[2] = {};
    uint8_t mark_ = 0;
};

class DRV_PEG_KIT : public DRV_PEG {
public:
    int16_t ReflectCtrlrIntLvl(int16_t level) const override { return level; }
    int16_t ReflectCtrlrRlsLvl(int16_t level) const override { return level; }
    int16_t ReflectCtrlr1stRate(int16_t rate) const override;
    int16_t ReflectCtrlrRlsRate(int16_t rate) const override;
    uint8_t GetPegIniLvl() const override { return 64; }
};

class DRV_PEG_UNV : public DRV_PEG {
public:
    static constexpr int16_t kUnvLimit = 9600;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void SetKeyOnPrtm(DRV_CH_BASE_C* source) override;
    void SetKeyOff() override;
    void ChgRealTimePegAtk() override;
    void ChgRealTimeRls() override;
    uint8_t CalcSegment() const override;
    void ChgRealTimePegAtkTime() { ChgRealTimePegAtk(); }
    void ChgRealTimePegDcy1Time();
    void ChgRealTimePegDcy1Lvl();
    void ChgRealTimePegDcy2Time();
    void ChgRealTimePegDcy2Lvl();
    void ChgRealTimePegRlsTime() { ChgRealTimeRls(); }
    void ReflectRlTmEfctCmpntOfPegHold();
    void ReflectRlTmEfctCmpntOfPegRls();
    int16_t GetPegLevel() const;
    // Rate of a segment from level a to level b taking time t (0-127).
    static int16_t CalcPegRateOfTime(int a, int b, int t);

    int16_t UnvLevel(int i) const { return lvl_[i]; }
    int16_t UnvRate(int i) const { return rate_[i]; }
    uint16_t HoldCount() const { return holdCnt_; }

private:
    int16_t UnvLevelOf(int offset, bool limit = true) const;
    int AttackTime(bool withPart) const;
    int Decay2Time(bool withPart) const;

    int16_t depth_ = 0;
    uint16_t scale_ = 256;
    uint16_t timeOfs_[2] = {};
    int16_t lvl_[5] = {}; // initial, 1st, 2nd, 3rd, release
    uint16_t holdCnt_ = 0;
    int16_t rate_[4] = {}; // 1st, 2nd, 3rd, release
};

} // namespace UTG
