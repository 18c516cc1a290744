#pragma once
// The sound driver: the channel's dry level and its sends to the reverb,
// chorus, variation, insertion and individual outputs, from the channel's
// connection and the part's send levels (attenuations, 255 off).

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

// Dry level, reverb, chorus, variation, insertion and individual send.
struct UTGD_SND_INFO {
    int16_t v[6] = {255, 255, 255, 255, 255, 255};
};

class DRV_SND : public DRV_SND_IF {
public:
    enum : int { kDry, kRev, kCho, kVar, kIns, kIndiv };

    void Init(DRV_CH_BASE_C* ch) override;
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnLt(const UTG_D_CNCTN& c) override { SetKeyOn(c); }
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) override;
    void ChgRealTimeDryLvl(const UTG_D_CNCTN& c) override;
    void ChgRealTimeRevSnd(const UTG_D_CNCTN& c) override;
    void ChgRealTimeChoSnd(const UTG_D_CNCTN& c) override;
    void ChgRealTimeVarSnd(const UTG_D_CNCTN& c) override;
    virtual int16_t CalcVceVariableRevSnd(const UTG_D_CNCTN&) const { return 0; }
    virtual int16_t CalcVceVariableChoSnd(const UTG_D_CNCTN&) const { return 0; }
    virtual int16_t CalcVceVariableVarSnd(const UTG_D_CNCTN&) const { return 0; }

    // The six values from the stored variable components (the mixer driver
    // asks when the connection changes).
    void CalcSnd(UTGD_SND_INFO* info, const UTG_D_CNCTN& c) const;
    int16_t CalcVceVariableDryLvl() const { return 0; }
    int16_t CalcVceVariableInsSnd() const { return 0; }
    int16_t CalcVceVariableIndivSnd() const { return 0; }
    // One send by the connection table for a variable component, without
    // the upper limit.
    int ReflectCtrlrDryLvl(int v, const UTG_D_CNCTN& c) const;
    int ReflectCtrlrRevSnd(int v, const UTG_D_CNCTN& c) const;
    int ReflectCtrlrChoSnd(int v, const UTG_D_CNCTN& c) const;
    int ReflectCtrlrVarSnd(int v, const UTG_D_CNCTN& c) const;
    int ReflectCtrlrInsSnd(int v, const UTG_D_CNCTN& c) const;
    int ReflectCtrlrIndivSnd(int v, const UTG_D_CNCTN& c) const;

    int16_t Component(int i) const { return comp_[i]; }

private:
    static int16_t Limit(int v) { return static_cast<int16_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
    int PartAtt(int index) const;
    void Write(const UTGD_SND_INFO& s);

    int16_t comp_[6] = {};
};

// Drum channels add the key's own reverb, chorus and variation sends.
class DRV_SND_KIT : public DRV_SND {
public:
    int16_t CalcVceVariableRevSnd(const UTG_D_CNCTN&) const override;
    int16_t CalcVceVariableChoSnd(const UTG_D_CNCTN&) const override;
    int16_t CalcVceVariableVarSnd(const UTG_D_CNCTN&) const override;

private:
    int16_t Setup(uint8_t code) const;
};

} // namespace UTG
