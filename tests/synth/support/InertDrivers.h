#pragma once
// Inert element drivers: a role's interface with nothing behind it, for a
// composition that leaves a role out (the tests compose them around the
// drivers they examine); the channel then keeps the register image's
// power-on values for that role.

#include "synth/tone-generator/drivers/DrvEle.h"
#include "synth/engine/channel-engine/vtg_shims.h"

namespace UTG {

// The envelopes' shared key-on forms, doing nothing, on envelope interface IF.
template <class IF>
class DRV_EG_INERT : public IF {
public:
    void SetKeyOn() override {}
    void SetKeyOnPrtm(DRV_CH_BASE_C*) override {}
    void SetKeyOnLt() override {}
    void SetKeyOnLtPrtm(DRV_CH_BASE_C*) override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void SetKeyOnRtPrtm(DRV_CH_BASE_C*) override {}
    void SetKeyOff() override {}
};

class DRV_WAVE_INERT : public DRV_WAVE_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t) override { Bind(ch, tg); }
    void SetKeyOn(uint8_t) override {}
    void SetKeyOnStereoCh() override {}
};

class DRV_KDLY_INERT : public DRV_KDLY_IF {
public:
    void Init(DRV_CH_BASE_C* ch) override { Bind(ch, nullptr); }
    void SetKeyOn() override {}
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
};

class DRV_CEQ_INERT : public DRV_CEQ_IF {
public:
    void Init(DRV_CH_BASE_C* ch, uint32_t, uint8_t) override { Bind(ch, nullptr); }
    void SetKeyOnMono() override {}
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void ChgRealTimePtEq() override {}
    void ChgRealTimeSetupInstEq() override {}
};

class DRV_SND_INERT : public DRV_SND_IF {
public:
    void Init(DRV_CH_BASE_C* ch) override { Bind(ch, nullptr); }
    void SetKeyOn(const UTG_D_CNCTN&) override {}
    void SetKeyOnLt(const UTG_D_CNCTN&) override {}
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C*) override {}
    void ChgRealTimeDryLvl(const UTG_D_CNCTN&) override {}
    void ChgRealTimeRevSnd(const UTG_D_CNCTN&) override {}
    void ChgRealTimeChoSnd(const UTG_D_CNCTN&) override {}
    void ChgRealTimeVarSnd(const UTG_D_CNCTN&) override {}
};

class DRV_PITCH_INERT : public DRV_PITCH_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override { Bind(ch, tg); }
    void SetKeyOn() override {}
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void ChgRealTimePitch() override {}
    void ChgPitch() override {}
};

class DRV_PEG_INERT : public DRV_EG_INERT<DRV_PEG_IF> {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override { Bind(ch, tg); }
    void ChgRealTimePegAtk() override {}
    void ChgRealTimeRls() override {}
};

class DRV_PRTM_INERT : public DRV_PRTM_IF {
public:
    void Init(DRV_CH_BASE_C* ch) override { Bind(ch, nullptr); }
    void SetKeyOn() override {}
    void SetKeyOnPrtm(DRV_CH_BASE_C*, PORTAMENTO_SPEED) override {}
    void SetKeyOnLt() override {}
    void SetKeyOnLtPrtm(DRV_CH_BASE_C*, PORTAMENTO_SPEED) override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void SetKeyOnRtPrtm(DRV_CH_BASE_C*, DRV_CH_BASE_C*) override {}
    void ChgRealTimePrtmRate() override {}
    void ChgPrtm(PORTAMENTO_SPEED) override {}
};

class DRV_DCF_INERT : public DRV_DCF_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t) override { Bind(ch, tg); }
    void SetKeyOn() override {}
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void ChgRealTimeDcfCat() override {}
    void ChgRealTimeCutoff() override {}
    void ChgRealTimeResonance() override {}
};

class DRV_CEG_INERT : public DRV_EG_INERT<DRV_CEG_IF> {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override { Bind(ch, tg); }
    void ChgRealTimeAtk() override {}
    void ChgRealTimeDcy() override {}
    void ChgRealTimeRls() override {}
};

class DRV_LFO_INERT : public DRV_LFO_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t) override { Bind(ch, tg); }
    void SetKeyOn() override {}
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    void ChgRealTimeLfoCat() override {}
    void ChgRealTimeEgPmd() override {}
    void ChgRealTimeEgAmd() override {}
    void ChgRealTimeEgCmd() override {}
    void ChgRealTimeFrq() override {}
    void ChgRealTimePmd() override {}
    void ChgRealTimeAmd() override {}
    void ChgRealTimeCmd() override {}
    void ChgRealTimeVibDelay() override {}
};

class DRV_AMP_INERT : public DRV_AMP_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override { Bind(ch, tg); }
    void SetKeyOn(const UTG_D_CNCTN&) override {}
    void SetKeyOnLt(const UTG_D_CNCTN&) override {}
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C*) override {}
    void ChgRealTimeAmp(const UTG_D_CNCTN&) override {}
    void ChgRealTimeAmpCat(const UTG_D_CNCTN&) override {}
    int16_t GetVelocityLevel() const override { return 0; }
    int16_t GetLevelAdjust() const override { return 0; }
};

class DRV_AEG_INERT : public DRV_EG_INERT<DRV_AEG_IF> {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t) override { Bind(ch, tg); }
    void ChgRealTimePianoDamperMode() override {}
    void ChgRealTimeAtk() override {}
    void ChgRealTimeDcy() override {}
    void ChgRealTimeRls() override {}
    // Without an envelope driver the engine's own envelope state answers.
    int16_t CalcAegLvl(bool* falling) const override
    {
        if (falling)
            *falling = true;
        VTG_TAG_CHNL* vtg = Vtg();
        return vtg ? vtg_GetAegLevel(vtg) : 255;
    }
    int16_t CalcWaveAegLvl(bool* falling) const override
    {
        if (falling)
            *falling = true;
        VTG_TAG_CHNL* vtg = Vtg();
        return vtg ? vtg_GetWaveAegLevel(vtg) : 255;
    }
    uint32_t CalcSegment() const override
    {
        VTG_TAG_CHNL* vtg = Vtg();
        return vtg ? vtg_GetAegSegment(vtg) : 6;
    }
};

class DRV_PAN_INERT : public DRV_PAN_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg, DRV_RND*) override { Bind(ch, tg); }
    void SetKeyOn(const UTG_D_CNCTN&) override {}
    void SetKeyOnLt(const UTG_D_CNCTN&) override {}
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C*) override {}
    void ChgRealTimePan(const UTG_D_CNCTN&) override {}
};

class DRV_MIXER_INERT : public DRV_MIXER_IF {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override { Bind(ch, tg); }
    void SetKeyOn() override {}
    void SetKeyOnLt() override {}
    void SetKeyOnRt(DRV_CH_BASE_C*) override {}
    UTG_D_CNCTN GetCnctInfo() const override { return {}; }
    void ChgRealTimeCnct() override {}
};

} // namespace UTG
