#pragma once
// The pitch driver: the pitch of one element channel relative to its
// sample's own pitch (logical note, tuning, key follow, scale tuning,
// velocity sensitivity, part detune and the controllers' pitch), in cents,
// written into the channel's register image.

#include "DrvEle.h"

#include <cstdint>

namespace UTG {

class DRV_PITCH : public DRV_PITCH_IF {
public:
    static constexpr int32_t kLimit = 9600;
    // Part detune in cents by detune MSB x 16 + LSB (128: none).
    static const int8_t tCnvDetuneCent[256];
    struct FIXED_FS {
        uint16_t rate;
        int8_t coarse;
        int8_t fine;
    };
    static const FIXED_FS FIXED_FS_TBL[13];

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void ChgPitch() override;
    void ChgRealTimePitch() override;
    virtual int32_t CalcVceFixedPitch();
    virtual int32_t ReflectVceVariablePitch(int32_t pitch) const { return pitch; }
    virtual int32_t ReflectCtrlrPitch(int32_t pitch) const;

    void ReflectPitchResolution();
    void RegisterPitch(int32_t pitch);
    void SetPitch(int32_t pitch);
    uint32_t GetWaveFixedPitch() const;
    int16_t CalcWavePitch() const;
    int8_t CalcPartDetune() const;
    // The tuning that brings a sampling rate to the engine's 44,100 Hz.
    static int ConvFsToTune(double rate, int* coarse, int* fine);
    static bool CheckFixedFs(double rate, int* coarse, int* fine);
    static int32_t CalcDirectPitch(int32_t value) { return value; }

    int32_t FixedPitch() const { return fixed_; }
    int32_t VariablePitch() const { return variable_; }

protected:
    static int32_t Clamp(int32_t v) { return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v; }
    // Variable then controller pitch from the stored fixed pitch, limited.
    int32_t Compute();
    // The key's pitch against the key bank's original key, with the wave's
    // own tuning (or the wave's fixed pitch alone); sets waveFixed_.
    int32_t NotePitch();
    uint8_t DetuneIndex() const;
    int32_t PartPitch(uint8_t kind) const;
    int ScaleTune() const;
    uint32_t waveFixed_ = 0;
    int32_t fixed_ = 0;
    int32_t variable_ = 0;
};

class DRV_PITCH_KIT : public DRV_PITCH {
public:
    void ChgRealTimePitch() override;
    int32_t CalcVceFixedPitch() override;
    int32_t ReflectVceVariablePitch(int32_t pitch) const override;
    int32_t ReflectCtrlrPitch(int32_t pitch) const override;

protected:
    uint8_t Drum(uint8_t code, uint8_t none) const;
};

class DRV_PITCH_GS : public DRV_PITCH {
public:
    // Cents per detune step x 4096 by note: 0-127 upward, 128-255 downward.
    static const uint16_t tGSCnvtNoteToPitchPlusHz[256];
    int32_t ReflectCtrlrPitch(int32_t pitch) const override;
    int32_t CalcPartDetuneGs(uint8_t note) const;
    static int32_t GsDetune(uint8_t index, uint8_t note);
};

class DRV_PITCH_GSKIT : public DRV_PITCH_KIT {
public:
    int32_t ReflectVceVariablePitch(int32_t pitch) const override;
    int32_t ReflectCtrlrPitch(int32_t pitch) const override;
    int32_t CalcPartDetuneGs() const;
};

class DRV_PITCH_UNV : public DRV_PITCH {
public:
    void SetKeyOn() override;
    void SetKeyOnRt(DRV_CH_BASE_C*) override { SetKeyOn(); }
    void ChgPitch() override;
    void ChgRealTimePitch() override;
    int32_t CalcVceFixedPitch() override { return 0; }
    int32_t CalcSyVceFixedPitch();
    int32_t ReflectRlTmEfctCmpntOfPitch();
    int32_t GetSyLgclPit() const;

    int32_t UnvFixedPitch() const { return unvFixed_; }
    int32_t UnvCtrlrPitch() const { return unvCtrlr_; }

private:
    // The key-followed note and remainder of the logical note.
    void KeyFollow(int* note, int* r) const;
    int32_t unvFixed_ = 0;
    int32_t unvCtrlr_ = 0;
};

} // namespace UTG
