#pragma once
// The controllers of a part: bend, aftertouch, modulation wheel and the two
// assignable controllers turned into destination contributions by the part's
// controller-destination parameters, the part-wide volume, expression,
// filter offset and tuning, and the element drivers' questions for a note.
// Changes collect as flag bits and are published once per tick.

#include "Tmr.h"

#include <cstdint>

namespace UTG {

class PART_C;

class CTRLR_C {
public:
    // Controller kinds.
    enum Kind : uint8_t { kBend = 0, kPat = 1, kCat = 2, kMw = 3, kAc1 = 4, kAc2 = 5 };
    // Change flags.
    static constexpr uint16_t kFlgAmp = 0x8000;
    static constexpr uint16_t kFlgFlt = 0x4000;
    static constexpr uint16_t kFlgPit = 0x2000;
    static constexpr uint16_t kFlgLfoPit = 0x1000;
    static constexpr uint16_t kFlgLfoFlt = 0x0800;
    static constexpr uint16_t kFlgLfoAmp = 0x0400;
    static constexpr uint16_t kFlgPatActive = 0x0200;
    static constexpr uint16_t kFlgVolFactor = 0x0100;
    // Asks RcvCtrlrValue to recompute every destination from the stored value.
    static constexpr int16_t kRefresh = 0x7FFF;
    // Flag bit 0x80 of Init: power-on, the timer object is set up.
    static constexpr uint8_t kInitTimer = 0x80;

    void Init(PART_C* part, uint8_t flags);
    void RcvCtrlrValue(uint8_t kind, int16_t value, uint8_t note);
    void RcvPartValue_Expression();
    void RcvPartVol();
    void RcvPartFlt();
    void RcvPartPitch();

    // type 0 channel amplitude, 1 expression only, 2 part volume.
    int16_t GetPartValue_Volume(uint8_t type, int connection, uint8_t note);
    // type 1: with the note shift (drum kits); others: with the master tuning.
    int32_t GetPartValue_Pitch(uint8_t type, uint8_t note);
    int32_t GetPartValue_Filter(uint8_t note);
    // id 3 LFO pitch depth, 4 LFO filter depth, 5 LFO amplitude depth.
    int32_t GetPartValue_Modulation(uint8_t id, uint8_t note);
    int16_t GetCtrlrValue(uint8_t kind, uint8_t note) const;

    void Periodic();
    static void CtrlrIntervalJob(void* self);

    // The behind voice's copy: every value of front; unless keep, volume,
    // pitch and filter questions are answered by front.
    void CopyForBehindVoice(const CTRLR_C& front, bool keep);

    uint16_t Flags() const { return flags_; }
    int32_t PitchSum() const { return pitchSum_; }
    // Takes the controllers' pitch sum and its pending recalculation away
    // (a note keyed now starts unbent) and hands them back.
    void TakePitch(int32_t* sum, uint16_t* pending);
    void PutPitch(int32_t sum, uint16_t pending);
    int32_t PartAmplitude() const { return partAmp_; }
    int32_t PartPitch() const { return partPitch_; }
    int32_t PartFilter() const { return partFlt_; }
    uint8_t InstExpression() const { return instExp_; }
    uint8_t PartExpression() const { return partExp_; }
    int16_t LfoDepth(int i) const { return i >= 0 && i < 3 ? lfoDepth_[i] : 0; }
    bool IsFront() const { return front_; }
    const CTRLR_C* Root() const { return root_; }

    static int16_t Calc8191mul24(int16_t bend, uint8_t depth);
    static int16_t Calc8191mul64(int16_t bend, uint8_t depth);
    static int16_t Calc8191to127(int16_t bend);
    static int16_t Calc8191mul127(int16_t bend, uint8_t depth);
    static int16_t Calc127mul24(uint8_t value, uint8_t depth);
    static int32_t Calc127mul64(uint8_t value, uint8_t depth, uint8_t mode);
    static int32_t Calc127mul127(uint8_t value, uint8_t depth);
    static int16_t CalcInstAmp(uint8_t value, uint8_t depth);

private:
    // Destinations in row order.
    enum Dest { kDAmp = 0, kDFlt, kDPit, kDLfoPit, kDLfoFlt, kDLfoAmp, kDVol, kDestCount };

    uint8_t Prm(int index) const;
    CTRLR_C* RootEnd();
    void CtrlrEv(uint8_t kind, int16_t value);
    void BendCtrlrEv(int16_t value);
    void PatCtrlrEv(int16_t value, uint8_t note);
    void CalcAllAmp();
    void CalcAllPit();
    void CalcAllFlt();
    void CalcAllInstAmp();
    int32_t ColumnSum(int dest) const;
    // The per-note aftertouch contribution to a destination; 0 when none.
    int32_t PatTerm(int dest, uint8_t note) const;
    void PublishPart(uint8_t type);
    void RoutingChgVol();
    static int16_t ScaleLfo(int dest, int32_t sum);

    uint16_t flags_ = 0;
    int16_t bend_ = 0;
    uint8_t pat_[62] = {};
    uint8_t stk_[4] = {};
    int16_t calc_[5][kDestCount] = {};
    int32_t partAmp_ = 0;
    int32_t partPitch_ = 0;
    int32_t partFlt_ = 0;
    int32_t ampSum_ = 0;
    int32_t pitchSum_ = 0;
    int32_t fltSum_ = 0;
    int32_t volSum_ = 0;
    int16_t lfoDepth_[3] = {};
    uint8_t instExp_ = 127;
    uint8_t partExp_ = 127;
    PART_C* part_ = nullptr;
    TMR_C timer_;
    bool front_ = true;
    CTRLR_C* root_ = nullptr;
};

} // namespace UTG
