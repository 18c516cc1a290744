#pragma once
// The filter envelope drivers: the envelope that moves a channel's cutoff
// through a hold time and three segments to a sustain level, and after
// key-off at a release rate to a release level. They compute its hold,
// rates and levels from the element's filter block, the note, the velocity
// and the part's EG controls; a legato key-on with portamento continues
// the source channel's envelope.

#include "DrvAeg.h"
#include "DrvEle.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// Which value a control acts on, and the extra the rule needs (the
// falling-attack flag for the 1st rate, the pedal for the release).
struct REFLECT_CONTROLLER_AUX_PARAMETER {
    uint32_t kind = 0; // 0 hold, 1-3 the rates, 4 release
    int32_t extra = 0;
};

class CEG_CONTROLLER_REFLECTOR {
public:
    virtual int16_t ReflectHoldTime(int16_t control, int16_t time) const = 0;
    virtual int16_t Reflect1stRate(int16_t control, int16_t rate, uint32_t falling) const = 0;
    virtual int16_t Reflect2ndRate(int16_t control, int16_t rate) const = 0;
    virtual int16_t Reflect3rdRate(int16_t control, int16_t rate) const = 0;
    virtual int16_t ReflectReleaseRate(int16_t control, int16_t rate, uint8_t sustain) const = 0;

protected:
    ~CEG_CONTROLLER_REFLECTOR() = default;
};

class CEG_CONTROLLER_REFLECTOR_QX : public CEG_CONTROLLER_REFLECTOR {
public:
    int16_t ReflectHoldTime(int16_t control, int16_t time) const override;
    int16_t Reflect1stRate(int16_t control, int16_t rate, uint32_t falling) const override;
    int16_t Reflect2ndRate(int16_t control, int16_t rate) const override;
    int16_t Reflect3rdRate(int16_t control, int16_t rate) const override;
    int16_t ReflectReleaseRate(int16_t control, int16_t rate, uint8_t sustain) const override;
    // The QX rule with a ceiling table.
    static int16_t Rule(const int16_t* table, int16_t control, int16_t rate);
};

class CEG_CONTROLLER_REFLECTOR_LINEAR : public CEG_CONTROLLER_REFLECTOR {
public:
    int16_t ReflectHoldTime(int16_t control, int16_t time) const override;
    int16_t Reflect1stRate(int16_t control, int16_t rate, uint32_t falling) const override;
    int16_t Reflect2ndRate(int16_t control, int16_t rate) const override;
    int16_t Reflect3rdRate(int16_t control, int16_t rate) const override;
    int16_t ReflectReleaseRate(int16_t control, int16_t rate, uint8_t sustain) const override;
};

class DRV_CEG : public DRV_CEG_IF {
public:
    static constexpr int kPartAttack = PartPrmIndex::kEgAttack;
    static constexpr int kPartDecay = PartPrmIndex::kEgDecay;
    static constexpr int kPartRelease = PartPrmIndex::kEgRelease;
    static constexpr int kPartSustain = PartPrmIndex::kSustain;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn() override;
    void SetKeyOnPrtm(DRV_CH_BASE_C* source) override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnLtPrtm(DRV_CH_BASE_C* source) override { SetKeyOnPrtm(source); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void SetKeyOnRtPrtm(DRV_CH_BASE_C* partner) override { SetKeyOnRt(partner); }
    void SetKeyOff() override;
    void ChgRealTimeAtk() override;
    void ChgRealTimeDcy() override;
    void ChgRealTimeRls() override;

    // Segment: 0 not started, 1 hold, 2-4 the three segments, 5 sustain,
    // 6 release, 7 finished.
    virtual uint32_t CalcSegment() const;
    virtual int16_t ReflectCtrlrHoldTime(int16_t time);
    virtual int16_t ReflectCtrlr1stRate(int16_t rate);
    virtual int16_t ReflectCtrlr2ndRate(int16_t rate);
    virtual int16_t ReflectCtrlr3rdRate(int16_t rate);
    virtual int16_t ReflectCtrlrRlsRate(int16_t rate);
    int16_t ReflectController(int16_t control, int16_t value, REFLECT_CONTROLLER_AUX_PARAMETER aux) const;
    static int16_t ReflectControllerWithReflector(int16_t control, int16_t value,
                                                  REFLECT_CONTROLLER_AUX_PARAMETER aux,
                                                  const CEG_CONTROLLER_REFLECTOR& reflector);

    // A table value and a 4-bit sensitivity as a rate offset, and as a hold
    // time offset.
    static int16_t R(int8_t value, uint8_t sensitivity);
    static int16_t H(int8_t value, uint8_t sensitivity);

    uint8_t Enabled() const { return enable_; }
    uint8_t LockFlags() const { return lockFlags_; }
    int32_t KeyOffFlag() const { return keyOff_; }
    int16_t VelocityToLevel() const { return velToLevel_; }

    // The filter envelope driver of a channel (kinds 42-44), else null.
    static DRV_CEG* Of(DRV_CH_BASE_C* ch);

protected:
    const uint8_t* Flt() const;
    uint8_t Part(int index) const;
    int8_t Table(uint16_t table, unsigned index) const;
    unsigned VelocityIndex() const;
    void CalcOffsets();
    int16_t ScaleLevel(int16_t level) const;

    int32_t keyOff_ = 0;
    uint8_t enable_ = 0;
    int16_t rateScaling_ = 0;
    int16_t velToOtherRates_ = 0;
    int16_t velToLevel_ = 128;
    int32_t fallingAttack_ = 0;
    int16_t keyOnHold_ = 0, hold_ = 0;
    int16_t rate1Sum_ = 0, rate1_ = 0;
    int16_t rate2Sum_ = 0, rate2_ = 0;
    int16_t rate3Sum_ = 0, rate3_ = 0;
    int16_t rlsSum_ = 0, rls_ = 0;
    uint8_t lockFlags_ = 0;
};

// GS voices: the 1st, 3rd and release rules take the GS table; the release
// rule ignores the pedal.
class DRV_CEG_GS : public DRV_CEG {
public:
    int16_t ReflectCtrlr1stRate(int16_t rate) override;
    int16_t ReflectCtrlr3rdRate(int16_t rate) override;
    int16_t ReflectCtrlrRlsRate(int16_t rate) override;
};

// Universal voices: times instead of rates, each turned into the rate that
// covers the segment's level distance in that time.
class DRV_CEG_UNV : public DRV_CEG {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn() override;
    void SetKeyOnPrtm(DRV_CH_BASE_C* source) override;
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void SetKeyOff() override;
    void ChgRealTimeAtk() override;
    void ChgRealTimeDcy() override {}
    void ChgRealTimeRls() override;
    uint32_t CalcSegment() const override { return 7; }
    int16_t ReflectCtrlrHoldTime(int16_t) override { return 0; }
    int16_t ReflectCtrlr1stRate(int16_t) override { return 0; }
    int16_t ReflectCtrlr2ndRate(int16_t) override { return 0; }
    int16_t ReflectCtrlr3rdRate(int16_t) override { return 0; }
    int16_t ReflectCtrlrRlsRate(int16_t) override { return 0; }

    // The rate that moves over a level distance in a time code's time.
    static int16_t CalcFegRateOfTime(int16_t time, int32_t distance);
    // A block level scaled by the envelope depth.
    int16_t Level(int16_t blockLevel) const;

    int16_t HoldLevel() const { return lvl_[0]; }
    int16_t AttackLevel() const { return lvl_[1]; }
    int16_t AttackRate() const { return rate_[0]; }
    uint16_t HoldCount() const { return holdCount_; }

private:
    int16_t AttackTime() const;
    int16_t ReleaseTime() const;
    void WriteBlock();
    void Release(bool write);

    int8_t depth_ = 0;
    int16_t timeOfs_[2] = {0, 0};
    int16_t levelScale_ = 256;
    int16_t lvl_[5] = {0, 0, 0, 0, 0}; // hold, attack, decay 1, decay 2, release
    uint16_t holdCount_ = 0;
    int16_t rate_[4] = {0, 0, 0, 0}; // attack, decay 1, decay 2, release
};

} // namespace UTG
