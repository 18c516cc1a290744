#pragma once
// The element drivers as their channel driver sees them: one interface per
// role (wave, key-on delay, channel EQ, send, pitch, pitch envelope,
// portamento, filter, filter envelope, LFO, amplitude, amplitude envelope,
// pan, mixer). Every element driver of a voice type derives from its
// role's interface; the channel driver's algorithm component holds one of
// each and the channel driver calls them in a fixed order.
//
// Life cycle (every role): the algorithm component sets the driver up in
// place, `Init` makes it ready, one key-on variant writes the register
// image directly (mono, left channel of a stereo pair, or right channel
// copying the left one's driver `partner`), real-time changes write through
// the chip shim, and the channel key's damp or release ends it. Element
// drivers keep no timer; only the articulation families run `Periodic`.

#include "synth/engine/channel-engine/vtg_types.h"
#include "UtgObj.h"

#include <cstdint>

namespace UTG {

class UTG_C;
class NKEY_C;
class DRV_CH_BASE_C;
class DRV_RND;

// Where a channel's sound goes: the connection type and its index.
struct UTG_D_CNCTN {
    int32_t type = 0;
    uint8_t index = 0;
};

// The portamento speed mode handed from note keys to channel drivers.
using PORTAMENTO_SPEED = uint32_t;

// What every element driver holds: its channel driver and the tone
// generator.
class DRV_ELE_C : public UTGOBJ_C {
public:
    DRV_CH_BASE_C* Ch() const { return ch_; }
    UTG_C* Ifm() const { return tg_; }

protected:
    void Bind(DRV_CH_BASE_C* ch, UTG_C* tg)
    {
        ch_ = ch;
        tg_ = tg;
    }
    // The register image of the driver's channel (null without an engine).
    VTG_TAG_CHNL* Vtg() const;

    DRV_CH_BASE_C* ch_ = nullptr;
    UTG_C* tg_ = nullptr;
};

class DRV_WAVE_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t chip) = 0;
    // Mono key-on of sample 0, or of sample `which` of a stereo key bank.
    virtual void SetKeyOn(uint8_t which) = 0;
    // A single-channel variant of a stereo sample.
    virtual void SetKeyOnStereoCh() = 0;
};

class DRV_KDLY_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch) = 0;
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
};

class DRV_CEQ_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, uint32_t fsCode, uint8_t ceqCount) = 0;
    virtual void SetKeyOnMono() = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimePtEq() = 0;
    virtual void ChgRealTimeSetupInstEq() = 0;
};

class DRV_SND_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch) = 0;
    virtual void SetKeyOn(const UTG_D_CNCTN& c) = 0;
    virtual void SetKeyOnLt(const UTG_D_CNCTN& c) = 0;
    virtual void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimeDryLvl(const UTG_D_CNCTN& c) = 0;
    virtual void ChgRealTimeRevSnd(const UTG_D_CNCTN& c) = 0;
    virtual void ChgRealTimeChoSnd(const UTG_D_CNCTN& c) = 0;
    virtual void ChgRealTimeVarSnd(const UTG_D_CNCTN& c) = 0;
};

class DRV_PITCH_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg) = 0;
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimePitch() = 0;
    // The logical note changed under a sounding channel (change-pitch glide).
    virtual void ChgPitch() = 0;
    virtual void Periodic() {}
    virtual void SetNtrlArt() {}
};

// The key-on forms the envelopes (pitch, filter, amplitude) share:
// `...Prtm(source)` continues from the portamento source channel's driver.
class DRV_EG_IF : public DRV_ELE_C {
public:
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnPrtm(DRV_CH_BASE_C* source) = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnLtPrtm(DRV_CH_BASE_C* source) = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual void SetKeyOnRtPrtm(DRV_CH_BASE_C* partner) = 0;
    virtual void SetKeyOff() = 0;
};

class DRV_PEG_IF : public DRV_EG_IF {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg) = 0;
    virtual void ChgRealTimePegAtk() = 0;
    virtual void ChgRealTimeRls() = 0;
};

class DRV_PRTM_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch) = 0;
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnLtPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed) = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual void SetKeyOnRtPrtm(DRV_CH_BASE_C* source, DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimePrtmRate() = 0;
    // A glide from the channel's previous logical note (change-pitch form).
    virtual void ChgPrtm(PORTAMENTO_SPEED speed) = 0;
    // Crossfade portamento driver only (kind 100).
    virtual void StartPortamentoAsSourceNote(int8_t, NKEY_C*) {}
};

class DRV_DCF_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t dcfCount) = 0;
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimeDcfCat() = 0;
    virtual void ChgRealTimeCutoff() = 0;
    virtual void ChgRealTimeResonance() = 0;
};

class DRV_CEG_IF : public DRV_EG_IF {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg) = 0;
    virtual void ChgRealTimeAtk() = 0;
    virtual void ChgRealTimeDcy() = 0;
    virtual void ChgRealTimeRls() = 0;
};

class DRV_LFO_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t lfoCount) = 0;
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimeLfoCat() = 0;
    virtual void ChgRealTimeEgPmd() = 0;
    virtual void ChgRealTimeEgAmd() = 0;
    virtual void ChgRealTimeEgCmd() = 0;
    virtual void ChgRealTimeFrq() = 0;
    virtual void ChgRealTimePmd() = 0;
    virtual void ChgRealTimeAmd() = 0;
    virtual void ChgRealTimeCmd() = 0;
    virtual void ChgRealTimeVibDelay() = 0;
    virtual void Periodic() {}
    virtual void Free() {}
    virtual void SetNtrlArt() {}
};

class DRV_AMP_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg) = 0;
    virtual void SetKeyOn(const UTG_D_CNCTN& c) = 0;
    virtual void SetKeyOnLt(const UTG_D_CNCTN& c) = 0;
    virtual void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimeAmp(const UTG_D_CNCTN& c) = 0;
    virtual void ChgRealTimeAmpCat(const UTG_D_CNCTN& c) = 0;
    // The velocity level and the level adjustment stealing reads.
    virtual int16_t GetVelocityLevel() const = 0;
    virtual int16_t GetLevelAdjust() const = 0;
    virtual void Periodic(UTG_D_CNCTN*) {}
    virtual void SetNtrlArt() {}
};

class DRV_AEG_IF : public DRV_EG_IF {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime) = 0;
    virtual void ChgRealTimePianoDamperMode() = 0;
    virtual void ChgRealTimeAtk() = 0;
    virtual void ChgRealTimeDcy() = 0;
    virtual void ChgRealTimeRls() = 0;
    // The envelope's level (an attenuation) and whether it can only fall.
    virtual int16_t CalcAegLvl(bool* falling) const = 0;
    virtual int16_t CalcWaveAegLvl(bool* falling) const = 0;
    virtual uint32_t CalcSegment() const = 0;
    virtual void Periodic() {}
};

class DRV_PAN_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg, DRV_RND* rnd) = 0;
    virtual void SetKeyOn(const UTG_D_CNCTN& c) = 0;
    virtual void SetKeyOnLt(const UTG_D_CNCTN& c) = 0;
    virtual void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) = 0;
    virtual void ChgRealTimePan(const UTG_D_CNCTN& c) = 0;
};

class DRV_MIXER_IF : public DRV_ELE_C {
public:
    virtual void Init(DRV_CH_BASE_C* ch, UTG_C* tg) = 0;
    virtual void SetKeyOn() = 0;
    virtual void SetKeyOnLt() = 0;
    virtual void SetKeyOnRt(DRV_CH_BASE_C* partner) = 0;
    virtual UTG_D_CNCTN GetCnctInfo() const = 0;
    virtual void ChgRealTimeCnct() = 0;
};

} // namespace UTG
