#pragma once
// Portamento drivers: the pitch glide of one element channel from the
// source note (or from where the source channel's glide is) to its own
// pitch, at a rate from the part's portamento time, velocity sensitivity,
// time mode and minimum-time limiter; and the crossfade form, in which the
// old and the new note glide towards each other on their own channels
// while a crossfade envelope fades one out and the other in.

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_PRTM : public DRV_PRTM_IF {
public:
    static const uint8_t tbl_ConvertToPrtmTimeForAbsTimeMode[128][128];
    static const uint8_t tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime[128][128];
    static constexpr PORTAMENTO_SPEED kSpeedTrill = 1;
    static constexpr PORTAMENTO_SPEED kSpeedNormal = 2;

    void Init(DRV_CH_BASE_C* ch) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void SetKeyOnPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) override;
    void SetKeyOnLtPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) override { SetKeyOnPrtm(source, speed); }
    void SetKeyOnRtPrtm(DRV_CH_BASE_C* source, DRV_CH_BASE_C* partner) override;
    void ChgPrtm(PORTAMENTO_SPEED speed) override;
    void ChgRealTimePrtmRate() override;
    virtual int8_t GetCurrentNoteDiffRoughly() const;

    void CalcPortamentoLevel(DRV_CH_BASE_C* source);
    int16_t CalcPortamentoRate(PORTAMENTO_SPEED speed) const;
    int16_t CalcCtrlrPrtmRate() const;
    int16_t ReflectPrtmMinimumTimeLimiter(int16_t rate) const;
    int16_t CalcPrtmRateWithTrill() const;
    int16_t ReflectPrtmVelocitySens(int16_t rate) const;
    int16_t ConvertPortamentoRateWithAbsTimeMode(int16_t rate) const;

    // Time-value helpers of the crossfade portamento controller.
    static uint8_t GetPrtmTimeWithAbsTimeMode(int distance, uint8_t time);
    static uint8_t GetPrtmTimeWithVelocitySens(uint8_t time, uint8_t velocity, uint8_t sensitivity, uint8_t base);
    static uint8_t GetPrtmTimeWithMinimumTimeLimiter(uint8_t time, int distance, uint8_t limiter);
    static uint8_t GetPrtmTrillTime(int distance, uint8_t trill);

    uint8_t TargetNote() const { return target_; }
    uint8_t SourceNote() const { return source_; }
    int16_t SourceLevel() const { return srcLevel_; }
    int16_t TargetLevel() const { return tgtLevel_; }
    PORTAMENTO_SPEED Speed() const { return speed_; }

protected:
    // The interval of the kept levels in semitones, at most 127.
    uint8_t Distance() const;
    uint8_t Prm(int index) const;
    void ReadNotes();
    void CopyFrom(DRV_CH_BASE_C* partner);
    int ScaleTune() const;

    uint8_t target_ = 0;
    uint8_t source_ = 0;
    int16_t srcLevel_ = 0;
    int16_t tgtLevel_ = 0;
    PORTAMENTO_SPEED speed_ = kSpeedNormal;
};

class DRV_PRTM_XF : public DRV_PRTM {
public:
    static const int16_t tbl_xfadeTime_toXegRate[600];
    static const int16_t tbl_xfadeTime_toXegItpRate[20];

    void Init(DRV_CH_BASE_C* ch) override;
    void SetKeyOn() override;
    void SetKeyOnPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) override;
    void ChgPrtm(PORTAMENTO_SPEED speed) override;
    void ChgRealTimePrtmRate() override;
    // The old note's channel of a crossfade glides on over `time` (0-127).
    void StartPortamentoAsSourceNote(int8_t time, NKEY_C* nk) override;

    int16_t CalcXfPrtmLevel(DRV_CH_BASE_C* source);
    void StartXfade(int32_t time);
    void SetTargetPrtmTimeAfterKeyOn(uint8_t time);

    uint8_t SourceNoteFlag() const { return srcFlag_; }
    int16_t SemitoneOffset() const { return semitones_; }
    uint32_t Mode() const { return mode_; }

private:
    void SetXegLevels(int16_t level, int16_t itpRate, int16_t timeRate);

    uint8_t srcFlag_ = 0;
    int16_t semitones_ = 0;
    uint32_t mode_ = 0;
};

} // namespace UTG
