#pragma once
// The natural piano's element drivers: its envelope (release and damper
// modes by each string's felt instead of the part's pedal), its pitch (each
// key's own tuning and
// the voice's piano pitch table, as the channel's direct pitch word) and its
// amplitude (element volume in the velocity level, key-off-sound duration,
// each key's own level and the level adjustment stealing reads). What they
// read of the piano voice key comes through DRV_NTRL_VKEY_IF, which the
// voice key implements.

#include "DrvAeg.h"
#include "DrvAmp.h"
#include "DrvPitch.h"

#include <cstdint>

namespace UTG {

// What the natural piano's channel drivers read of the voice key that
// started their note.
class DRV_NTRL_VKEY_IF {
public:
    // How firmly the felt rests on the string of a note (127: free).
    virtual uint8_t NtrlFelt(uint8_t note) const = 0;
    // The key's own pitch offset (1/16384 octave) and level offset.
    virtual int16_t NtrlKeyTune(uint8_t note) const = 0;
    virtual int8_t NtrlKeyLevel(uint8_t note) const = 0;
    // The velocity a note key had when its key-off was judged a staccato
    // (0: none).
    virtual uint8_t NtrlStaccato(const NKEY_C* nk) const = 0;

protected:
    ~DRV_NTRL_VKEY_IF() = default;
};

// The piano voice key of a channel's note: only a voice key of the natural
// piano's type (3) that offers the interface; else null.
const DRV_NTRL_VKEY_IF* NtrlVkeyOf(const DRV_CH_BASE_C* ch);

class DRV_AEG_NTRL : public DRV_AEG {
public:
    // Felt above which a string counts as free for the damper modes.
    static constexpr uint8_t kFreeFelt = 119;

    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void ChgRealTimePianoDamperMode() override;
    int16_t ReflectVceVariableReleaseRate(int16_t rate) override;

    uint32_t NtrlCalcAegKeyOffMode(uint8_t felt) const;
    uint8_t NtrlCalcAegPianoDamperMode(uint8_t felt) const;

private:
    uint8_t Felt(const DRV_NTRL_VKEY_IF* vk) const;
};

class DRV_PITCH_NTRL : public DRV_PITCH {
public:
    // Bytes 38-39 of the natural-piano voice common.
    static constexpr int kPianoPitchTable = 38;

    void SetKeyOn() override;
    void SetKeyOnLt() override { SetKeyOn(); }
    void SetKeyOnRt(DRV_CH_BASE_C* partner) override;
    void ChgPitch() override;
    void ChgRealTimePitch() override;

    // The direct word: the key's tune for the logical note plus the piano
    // pitch table at the standard note, limited to 16 bits.
    int16_t CalcDirect() const;
    int16_t Direct() const { return direct_; }

private:
    int16_t direct_ = 0;
};

class DRV_AMP_NTRL : public DRV_AMP {
public:
    // Bytes of the natural-piano voice common.
    static constexpr int kVelocityAdjustTable = 28;
    static constexpr int kNoteAdjustTable = 30;

    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnLt(const UTG_D_CNCTN& c) override { SetKeyOn(c); }
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) override;
    int16_t CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN& c) override;
    int16_t ReflectKeyOffSoundDurationToLvl(int16_t amp);
};

} // namespace UTG
