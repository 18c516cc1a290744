#pragma once
// Pan and mixer drivers. The mixer driver asks the effect routing for the
// channel's connection and reprograms connection, sends, pan and amplitude
// when the routing changes; the pan driver computes the channel's position
// (key bank, pan block, key scaling, element pan, drum setup, part pan, or
// a random position) and turns it into left and right attenuations.

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_MIXER : public DRV_MIXER_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void ChgRealTimeCnct() override;
    UTG_D_CNCTN GetCnctInfo() const override { return cnct_; }
    virtual void CalcCnct();
    virtual bool UseBehindConnection() const;

private:
    UTG_D_CNCTN cnct_;
};

class DRV_PAN : public DRV_PAN_IF {
public:
    // Left-side attenuation of a position; the right side reads 128 - p.
    static const uint8_t tCnvPanLevel[129];

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, DRV_RND* rnd) override;
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnLt(const UTG_D_CNCTN& c) override;
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) override;
    void ChgRealTimePan(const UTG_D_CNCTN& c) override;
    virtual int16_t CalcVceFixedPan() const;
    virtual int16_t ReflectVceVariablePan(int16_t pan, const UTG_D_CNCTN& c) const;
    virtual int16_t CalcVceFixedPanRndm(const UTG_D_CNCTN& c);
    virtual int16_t ReflectVceVariablePanRndm(int16_t pan) const { return pan; }
    // Left and right levels of a position; false when the rules give none.
    virtual bool ReflectCtrlrPan(int16_t pan, const UTG_D_CNCTN& c, int16_t* left, int16_t* right) const;
    virtual uint32_t CalcVcePanType() const;
    bool ReflectCtrlrPanRndm(int16_t pan, const UTG_D_CNCTN& c, int16_t* left, int16_t* right) const;
    int16_t ReflectPanScaling(int16_t pan) const;

    uint32_t PanType() const { return type_; }
    int16_t FixedPan() const { return fixed_; }
    int16_t VariablePan() const { return variable_; }
    int16_t Left() const { return left_; }
    int16_t Right() const { return right_; }

protected:
    static int16_t Limit(int v) { return static_cast<int16_t>(v < 1 ? 1 : v > 127 ? 127 : v); }
    // The position and levels of a key-on.
    virtual void Compute(const UTG_D_CNCTN& c);
    void Levels(const UTG_D_CNCTN& c);
    uint8_t PartPan() const;
    void WriteByMode(const UTG_D_CNCTN& c);
    void CopyFrom(const DRV_PAN& left);

    DRV_RND* rnd_ = nullptr;
    uint32_t type_ = 0;
    int16_t fixed_ = 0;
    int16_t variable_ = 64;
    int16_t left_ = 255;
    int16_t right_ = 255;
};

class DRV_PAN_KIT : public DRV_PAN {
public:
    int16_t CalcVceFixedPan() const override;
    int16_t ReflectVceVariablePan(int16_t pan, const UTG_D_CNCTN& c) const override;
    uint32_t CalcVcePanType() const override;
    int16_t ReflectDrumSetupPan(int16_t pan) const;

private:
    uint8_t DrumPan() const;
};

class DRV_PAN_UNV : public DRV_PAN {
public:
    static const uint8_t tNoteToPan[128];
    static const uint8_t tRndPanDepthToPrbbltyTbl[129];
    static const uint8_t tPrbbltyToPanLmt[32][64];

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, DRV_RND* rnd) override;
    void SetKeyOnLt(const UTG_D_CNCTN& c) override;
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) override;
    void ChgRealTimePan(const UTG_D_CNCTN& c) override;
    static int16_t CalcRandomPan(uint8_t depth, uint8_t value);

protected:
    void Compute(const UTG_D_CNCTN& c) override;

private:
    uint32_t leftFlag_ = 0;
};

} // namespace UTG
