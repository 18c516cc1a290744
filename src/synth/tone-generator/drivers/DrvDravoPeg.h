#pragma once
// The legato pitch bend-in of the XAF and XAV channels: a legato note
// close to its predecessor starts its pitch envelope the interval (plus
// the sub-ID's base offset) away and glides to its own pitch. The note
// distance and the time since the previous key-on come from the voice key
// (DRV_DRAVO_VKEY_IF).

#include "DrvDravo.h"
#include "DrvPeg.h"

#include <cstdint>

namespace UTG {

class DRV_PEG_XA : public DRV_PEG {
public:
    // Tenths of a semitone by sub-ID - 2 (or - 72): -10, 10, -20, 20, ...
    static const int16_t tBaseOffset_LegatoPEGHold[24];
    // A factor x 512 by start offset + 96.
    static const int32_t tHoldTimeAdjustTbl[193];
    // 1st rates by |start offset| and time index.
    static const uint8_t tPegRate[97][21];
    // Voice byte of the legato time threshold (units of 5 ticks).
    static constexpr int kLegatoThreshold = 0x40;

    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C*) override { SetKeyOn(); }
    void SetKeyOnPrtm(DRV_CH_BASE_C*) override { DRV_PEG::SetKeyOn(); }
    void SetKeyOff() override;
    void ChgRealTimePegAtk() override {}
    void ChgRealTimeRls() override {}

    // The single steps of the bend-in; each gives 0 without a legato.
    bool CheckLegatoPegEnable() const;
    int16_t GetBaseOffsetLegatoHd(uint16_t subId) const;
    // The start offset in semitones.
    int16_t GetStartCent() const;
    // The hold of a voice byte t at start offset o.
    static int16_t GetHoldTime(uint8_t t, int16_t o);
    // The 1st rate at start offset o and time index j.
    static int16_t GetLegatoPEG1stTime(int16_t o, uint8_t j);
    // Distance index (0-25) and speed set (0 or 1) of the legato.
    int DistanceIndex() const;
    int SpeedSet() const;
    // The voice bytes the hold and the 1st time come from: none is known
    // for any voice, so both are 0 (see README.md).
    uint8_t GetDvsLegatoPEGHoldTime() const { return 0; }
    uint8_t GetDvsLegatoPEG1stTime() const { return 0; }

    int16_t StartOffset() const { return offset_; }

private:
    uint16_t SubId() const;
    int16_t Distance() const;

    int16_t offset_ = 0;
};

class DRV_PEG_XAF final : public DRV_PEG_XA {
};
class DRV_PEG_XAV final : public DRV_PEG_XA {
};

} // namespace UTG
