#pragma once
// The amplitude envelope drivers: at key-on they turn an element's
// amplitude block, the note, the velocity, the voice's sustain mode and the
// part's envelope controls into the rates, levels and modes of the
// channel's amplitude envelope; at key-off they compute the release; while
// the note sounds they rewrite single rates; a legato or portamento key-on
// continues the envelope of the channel it replaces. They also answer the
// envelope's level, segment and direction for voice stealing.
//
// DRV_AEG serves normal and articulation voices; the per-type forms change
// single steps of its rate chain (kits, GS) or replace it (universal voices,
// whose envelope is given in times, not rates).

#include "DrvEle.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// Envelope segments as the drivers number them: 0 not sounding yet,
// 1 attack, 2-4 decays 1-3, 5 the engine's fifth segment, 6 release,
// 7 finished.
using UTG_D_AEG_SEG = uint32_t;

// How a part EG control (0-127, 64 = no change) moves a rate.
class AEG_CONTROLLER_REFLECTOR {
public:
    virtual int16_t ReflectAttackRate(int16_t control, int16_t rate) const = 0;
    virtual int16_t ReflectDecay1Rate(int16_t control, int16_t rate) const = 0;
    virtual int16_t ReflectDecay2Rate(int16_t control, int16_t rate) const = 0;
    virtual int16_t ReflectDecay3Rate(int16_t control, int16_t rate) const = 0;
    virtual int16_t ReflectReleaseRate(int16_t control, int16_t rate) const = 0;

protected:
    ~AEG_CONTROLLER_REFLECTOR() = default;
};

// Ceilings and offsets of the QX rules (the one the drivers use).
class AEG_CONTROLLER_REFLECTOR_QX final : public AEG_CONTROLLER_REFLECTOR {
public:
    int16_t ReflectAttackRate(int16_t control, int16_t rate) const override;
    int16_t ReflectDecay1Rate(int16_t control, int16_t rate) const override;
    int16_t ReflectDecay2Rate(int16_t control, int16_t rate) const override;
    int16_t ReflectDecay3Rate(int16_t control, int16_t rate) const override;
    int16_t ReflectReleaseRate(int16_t control, int16_t rate) const override;
};

// Plain offsets by control.
class AEG_CONTROLLER_REFLECTOR_LINEAR final : public AEG_CONTROLLER_REFLECTOR {
public:
    int16_t ReflectAttackRate(int16_t control, int16_t rate) const override;
    int16_t ReflectDecay1Rate(int16_t control, int16_t rate) const override;
    int16_t ReflectDecay2Rate(int16_t control, int16_t rate) const override;
    int16_t ReflectDecay3Rate(int16_t control, int16_t rate) const override;
    int16_t ReflectReleaseRate(int16_t control, int16_t rate) const override;
};

class DRV_AEG : public DRV_AEG_IF {
public:
    // Which rate a control acts on.
    enum REFLECT_TO : uint32_t { kToAttack = 0, kToDecay1 = 1, kToDecay2 = 2, kToDecay3 = 3, kToRelease = 4 };

    // Part values the envelope reads.
    static constexpr int kPartAttack = PartPrmIndex::kEgAttack;
    static constexpr int kPartDecay = PartPrmIndex::kEgDecay;
    static constexpr int kPartRelease = PartPrmIndex::kEgRelease;
    static constexpr int kPartSustain = PartPrmIndex::kSustain;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime) override;
    void SetKeyOn() override;
    void SetKeyOnPrtm(DRV_CH_BASE_C* source) override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnLtPrtm(DRV_CH_BASE_C* source) override { SetKeyOnPrtm(source); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void SetKeyOnRtPrtm(DRV_CH_BASE_C* partner) override { SetKeyOnRt(partner); }
    void SetKeyOff() override;
    void ChgRealTimePianoDamperMode() override;
    void ChgRealTimeAtk() override;
    void ChgRealTimeDcy() override;
    void ChgRealTimeRls() override;
    int16_t CalcAegLvl(bool* falling) const override;
    int16_t CalcWaveAegLvl(bool* falling) const override;
    uint32_t CalcSegment() const override;

    // The rate chain: the key-on part from key and velocity, the voice's
    // rate added, then the part's control on top.
    virtual int16_t CalcVceFixedAtkRate();
    virtual int16_t ReflectVceVariableAtk(int16_t fixed);
    virtual int16_t ReflectCtrlrAtkRate(int16_t rate);
    virtual int16_t CalcVceFixedDcy1Rate();
    virtual int16_t ReflectVceVariableDcy1Rate(int16_t fixed);
    virtual int16_t ReflectCtrlrDcy1Rate(int16_t rate);
    virtual int16_t CalcVceFixedDcy2Rate();
    virtual int16_t ReflectVceVariableDcy2Rate(int16_t fixed);
    virtual int16_t ReflectCtrlrDcy2Rate(int16_t rate);
    virtual int16_t CalcVceFixedDcy3Rate();
    virtual int16_t ReflectVceVariableDcy3Rate(int16_t fixed);
    virtual int16_t ReflectCtrlrDcy3Rate(int16_t rate);
    virtual int16_t CalcVceFixedRlsRate();
    virtual int16_t ReflectVceVariableReleaseRate(int16_t fixed);
    virtual int16_t ReflectCtrlrRlsRate(int16_t rate);
    virtual int16_t CalcAegRateScaling(uint8_t note, const uint8_t* amp);
    virtual int16_t ReflectController(REFLECT_TO to, int16_t control, int16_t rate);

    static uint8_t GetSustainMode(const uint8_t* vceCmn);
    static uint32_t CalcAegKeyOffMode(uint8_t sustainMode, uint8_t pedal);
    static uint8_t CalcAegPianoDamperMode(uint8_t sustainMode, uint8_t pedal);
    int16_t CalcAegVelocityToAttackRateSens(uint8_t velocity, const uint8_t* amp) const;
    int16_t CalcAegVelocityToDecay1RateSens(uint8_t velocity, const uint8_t* amp) const;
    int16_t CalcAegVelocityToOtherRateSens(uint8_t velocity, const uint8_t* amp) const;
    int16_t CalcAegIntialLevel(int16_t attackRate, const uint8_t* amp) const;
    uint32_t GetAegLvlDrctnToD2l(const VTG_TAG_CHNL* chnl, UTG_D_AEG_SEG seg) const;
    int16_t CalcVceRlsRateSusOff();
    int16_t CalcVceRlsRateSusOn();
    int16_t CalcVceRlsRateSusHalf(uint8_t pedal);
    static int16_t ReflectControllerWithReflector(REFLECT_TO to, int16_t control, int16_t rate,
                                                  const AEG_CONTROLLER_REFLECTOR& reflector);

    // Read-back of the working values.
    uint32_t KeyOffState() const { return keyOffState_; }
    uint8_t PrtmLockFlags() const { return prtmLockFlags_; }
    bool Falling() const { return fallingFlag_ != 0; }
    int16_t AtkRate() const { return atkRate_; }
    int16_t RlsRate() const { return rlsRate_; }

    // The amplitude envelope driver of a channel when it is one of these
    // classes (kinds 16-27), else null.
    static DRV_AEG* Of(DRV_CH_BASE_C* ch);

protected:
    // Blocks and values read through the channel driver; a missing block
    // reads as zeros.
    const uint8_t* Amp() const;
    const uint8_t* VceCmn() const;
    const uint8_t* Trg() const;
    uint8_t Part(int index) const;
    uint8_t Velocity() const;
    // A voice table value scaled by a 4-bit depth: (t x (d + 1)) / 16 with
    // 127 read as 128; 0 without table.
    int16_t ScaledTable(uint16_t table, unsigned index, uint8_t depth) const;
    // Release rates with the pedal up and down, limited to 1-127.
    int16_t VoiceRelease(bool down) const;
    int16_t ReleaseByPedal(uint8_t pedal) const;
    void WriteModes(VTG_TAG_CHNL* vtg, uint8_t pedal);
    void SetFalling(const VTG_TAG_CHNL* vtg);
    void CopyBlock(VTG_TAG_CHNL* to, const VTG_TAG_CHNL* from) const;
    // Locks the stages `lockFlags` marks and takes the portamento source's
    // rate scaling, sensitivity and rates over; callers then force the rates
    // of the stages the source has passed.
    void TakeOverRates(const DRV_AEG* s, uint8_t lockFlags);
    void SetAegPrtmKeyOnDelay(DRV_CH_BASE_C* source);
    void SetAegPrtmAttack(DRV_CH_BASE_C* source);
    void SetAegPrtmDecay1(DRV_CH_BASE_C* source);
    void SetAegPrtmDecay2(DRV_CH_BASE_C* source);
    void SetAegPrtmDecay3(DRV_CH_BASE_C* source);

    uint16_t waveLvlDetectTime_ = 0;
    uint32_t keyOffState_ = 0;
    int16_t rateScaling_ = 0;
    int16_t velToOtherRateSens_ = 0;
    int16_t fixedAtkRate_ = 0, atkRate_ = 0;
    int16_t fixedDcy1Rate_ = 0, dcy1Rate_ = 0;
    int16_t fixedDcy2Rate_ = 0, dcy2Rate_ = 0;
    int16_t fixedDcy3Rate_ = 0, dcy3Rate_ = 0;
    int16_t fixedRlsRate_ = 0, rlsRate_ = 0;
    uint8_t prtmLockFlags_ = 0;
    uint8_t sustainMode_ = 0;
    uint32_t fallingFlag_ = 0;
};

// Drum kits: the drum setup's envelope offsets of the note are added to the
// voice rates; decay 1 and release take no part control.
class DRV_AEG_KIT : public DRV_AEG {
public:
    int16_t ReflectVceVariableAtk(int16_t fixed) override;
    int16_t ReflectVceVariableDcy1Rate(int16_t fixed) override;
    int16_t ReflectVceVariableDcy2Rate(int16_t fixed) override;
    int16_t ReflectCtrlrDcy1Rate(int16_t rate) override { return rate; }
    int16_t ReflectCtrlrRlsRate(int16_t rate) override { return rate; }
};

// GS drum kits also ignore the part's attack control.
class DRV_AEG_GSKIT : public DRV_AEG_KIT {
public:
    int16_t ReflectCtrlrAtkRate(int16_t rate) override { return rate; }
};

// GS voices: the part's controls act through the GS tables.
class DRV_AEG_GS : public DRV_AEG {
public:
    int16_t ReflectCtrlrAtkRate(int16_t rate) override;
    int16_t ReflectCtrlrDcy1Rate(int16_t rate) override;
    int16_t ReflectCtrlrDcy2Rate(int16_t rate) override;
    int16_t ReflectCtrlrDcy3Rate(int16_t rate) override { return rate; }
    int16_t ReflectCtrlrRlsRate(int16_t rate) override;

    static constexpr int kPartProgram = PartPrmIndex::kProgram;
};

// Universal voices: each segment's time becomes the rate that covers the
// segment's level distance in that time.
class DRV_AEG_UNV : public DRV_AEG {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime) override;
    void SetKeyOn() override { SetAegForKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override { SetAegForKeyOnRt(partner); }
    void SetKeyOnPrtm(DRV_CH_BASE_C* source) override { SetAegForPrtmntKeyOn(source); }
    void SetKeyOff() override { SetAegForKeyOff(); }
    void ChgRealTimePianoDamperMode() override {}
    void ChgRealTimeAtk() override { ChgRealTimeAegAtkTime(); }
    void ChgRealTimeDcy() override { ChgRealTimeAegDcy2Time(); }
    void ChgRealTimeRls() override { ChgRealTimeAegRlsTime(); }
    int16_t CalcAegLvl(bool* falling) const override;
    int16_t CalcWaveAegLvl(bool* falling) const override;
    uint32_t CalcSegment() const override { return CalcAegSegment(); }

    int16_t CalcVceFixedAtkRate() override { return 0; }
    int16_t ReflectVceVariableAtk(int16_t) override { return 0; }
    int16_t CalcVceFixedDcy1Rate() override { return 0; }
    int16_t ReflectVceVariableDcy1Rate(int16_t) override { return 0; }
    int16_t ReflectCtrlrDcy1Rate(int16_t) override { return 0; }
    int16_t CalcVceFixedDcy2Rate() override { return 0; }
    int16_t ReflectVceVariableDcy2Rate(int16_t) override { return 0; }
    int16_t ReflectCtrlrDcy2Rate(int16_t) override { return 0; }
    int16_t CalcVceFixedDcy3Rate() override { return 0; }
    int16_t ReflectVceVariableDcy3Rate(int16_t) override { return 0; }
    int16_t ReflectCtrlrDcy3Rate(int16_t) override { return 0; }
    int16_t CalcVceFixedRlsRate() override { return 0; }
    int16_t ReflectVceVariableReleaseRate(int16_t) override { return 0; }
    int16_t ReflectCtrlrRlsRate(int16_t) override { return 0; }

    void SetAegForKeyOn();
    void SetAegAttack();
    void SetAegDecay1();
    void SetAegDecay2();
    uint8_t GetHalfDamperSw() const { return halfDamperSw_; }
    uint32_t GetAegLvlDrctnToD2lForSy(UTG_D_AEG_SEG seg) const;
    void SetAegForKeyOnRt(DRV_CH_BASE_C* left);
    void SetAegForKeyOff();
    void StoreAegLvlAtKeyOff();
    void SetAegRelease();
    int16_t CalcAegRlsTime();
    static int16_t CalcAegAtkRate(int16_t time, int16_t span);
    static int16_t CalcAegDcyRate(int16_t time, int16_t span);
    static int16_t CalcAegRlsRate(int16_t time, int16_t span);
    void ChgRealTimeAegAtkTime();
    void ChgRealTimeAegDcy1Time();
    void ChgRealTimeAegDcy1Lvl();
    void ChgRealTimeAegDcy2Time();
    void ChgRealTimeAegDcy2Lvl();
    void ChgRealTimeAegRlsTime();
    UTG_D_AEG_SEG CalcAegSegment() const;
    void SetAegForPrtmntKeyOn(DRV_CH_BASE_C* source);

    // Read-back of the working values.
    int16_t LvlInit() const { return lvlInit_; }
    int16_t LvlAtk() const { return lvlAtk_; }
    int16_t LvlDcy1() const { return lvlDcy1_; }
    int16_t LvlDcy2() const { return lvlDcy2_; }
    int16_t RateAtk() const { return rateAtk_; }
    int16_t RateDcy1() const { return rateDcy1_; }
    int16_t RateDcy2() const { return rateDcy2_; }
    int16_t RateRls() const { return rateRls_; }
    uint8_t RlsSpan() const { return rlsSpan_; }

    // The universal driver of a channel (kind 22), else null.
    static DRV_AEG_UNV* Of(DRV_CH_BASE_C* ch);

private:
    int16_t AttackTime() const;
    int16_t Decay1Time() const;
    int16_t Decay2Time(int16_t* base) const;
    void SetAttackRate();

    uint8_t rlsSpan_ = 255;
    uint8_t halfDamperSw_ = 0;
    int16_t timeOfsAll_ = 0, timeOfsSel_ = 0;
    uint32_t unvFalling_ = 0;
    int16_t lvlInit_ = 0, lvlAtk_ = 0, lvlDcy1_ = 0, lvlDcy2_ = 0;
    int16_t rateAtk_ = 0, rateDcy1_ = 0, rateDcy2_ = 0, rateRls_ = 0;
};

} // namespace UTG
