#pragma once
// The element-channel driver as the channel key and the channel assigner
// see it, and the note key as they see it. A channel key builds one driver
// per element channel of a note in its own storage.

#include "UtgObj.h"

#include <cstdint>

namespace UTG {

class UTG_C;
class CKEY_C;
class APART_C;
struct KEY_ON_INFO;

// Release modes: the index of the damp-rate table.
enum RLS_MODE : uint8_t {
    kRlsSteal = 5,     // stealing and new key-ons: no damp
    kRlsInaudible = 7, // freed by the periodic job
};

class DRV_CH_C;

class VKEY_C;

// The note key that owns channel keys while its note sounds, as channel
// keys, drivers, the assigner and voice keys see it.
class NKEY_C {
public:
    virtual ~NKEY_C() = default;
    virtual int KeyOn(KEY_ON_INFO* info) = 0;
    virtual int LogKeyOn(KEY_ON_INFO* info) = 0;
    virtual void KeyOff() = 0;
    virtual void LogKeyOff() = 0;
    virtual void Damp(uint8_t rlsMode) = 0;
    virtual void RcvHold(uint8_t value) = 0;
    virtual void SetSost(bool on) = 0;
    virtual void RlsCkeyAll(uint8_t rlsMode) = 0;
    // Gives up one channel key of the note.
    virtual void RlsCkey(CKEY_C* ckey, uint8_t rlsMode) = 0;
    virtual uint16_t GetAtrbFlg() const = 0;
    virtual uint8_t GetSoundingChNum() const = 0;
    virtual APART_C* GetPart() const = 0;
    virtual VKEY_C* GetParentVkey() const = 0;
    virtual NKEY_C* GetPrevNkey() const = 0;
    virtual NKEY_C* GetNextNkey() const = 0;
    virtual void SetPrevNkey(NKEY_C* nk) = 0;
    virtual void SetNextNkey(NKEY_C* nk) = 0;
    virtual uint8_t GetNote() const = 0;
    virtual uint8_t GetLogNote() const = 0;
};

class DRV_CH_C : public UTGOBJ_C {
public:
    // Attribute bits.
    static constexpr uint16_t kAtrbAegLevel = 0x01;
    static constexpr uint16_t kAtrbAdd32 = 0x02;
    static constexpr uint16_t kAtrbLevelKeyOff = 0x04;
    static constexpr uint16_t kAtrbLogicalKeyOff = 0x08;
    static constexpr uint16_t kAtrbDrum = 0x10;
    static constexpr uint16_t kAtrbKeyOff = 0x80;

    virtual ~DRV_CH_C() = default;
    virtual void Init(UTG_C* tg, CKEY_C* ckey) = 0;
    virtual void KeyOn(DRV_CH_C* partner, NKEY_C* nk, KEY_ON_INFO* info) = 0;
    virtual void KeyOff() = 0;
    virtual void Release() = 0;
    virtual void LogKeyOff() { SetAtrbFlg(0x88); }
    virtual void LvlKeyOff() { SetAtrbFlg(0x84); }
    virtual void ChgVol(int16_t volume) = 0;
    virtual void ChangePitchForPortamento(NKEY_C* nk, uint8_t note, uint8_t velocity, uint8_t logicalVelocity,
                                          uint32_t speed) = 0;
    virtual void SetParentNkey(NKEY_C* nk) = 0;

    virtual NKEY_C* Nk() const = 0;
    virtual uint16_t GetAtrbFlg() const = 0;
    virtual void SetAtrbFlg(uint16_t bits) = 0;
    virtual uint8_t GetNote() const = 0;
    // Amplitude-envelope level (an attenuation) and whether it can only fall.
    virtual int16_t GetChAegLvl(bool* falling) const = 0;
    virtual int16_t GetChWaveAegLvl(bool* falling) const = 0;
    virtual uint32_t GetChAegSegment() const = 0;
    virtual int16_t GetChVelocityAmplitudeLevel() const = 0;
    virtual int16_t GetChAmpLvlAdjust() const = 0;
    // A retained parameter of the part the channel plays for.
    virtual uint8_t GetPartValue(int index) const = 0;
    void SetVceAlgorithm(uint8_t algorithm) { algorithm_ = algorithm; }
    uint8_t GetVceAlgorithm() const { return algorithm_; }

    // Real-time changes of the part or the voice while the channel sounds;
    // a driver that has no element drivers ignores them.
    virtual void ChgChCat() {}
    virtual void ChgChAegSustain() {}
    virtual void ChgChAegAttack() {}
    virtual void ChgChAegDecay() {}
    virtual void ChgChAegRelease() {}
    virtual void ChgChAmplitude() {}
    virtual void ChgChPan() {}
    virtual void ChgChDryLevel() {}
    virtual void ChgChReverbSend() {}
    virtual void ChgChChorusSend() {}
    virtual void ChgChVariationSend() {}
    virtual void ChgChNtrlArtLfo() {}
    virtual void ChgChNtrlArtAmp() {}
    virtual void ChgChNtrlArtPch() {}
    virtual void ChgChMultiPartEq() {}
    virtual void ChgChDrumSetupEq() {}
    virtual void ChgChCutoffFrequency() {}
    virtual void ChgChResonance() {}
    virtual void ChgChVcePmd() {}
    virtual void ChgChVceAmd() {}
    virtual void ChgChVceCmd() {}
    virtual void ChgChLfoFrequency() {}
    virtual void ChgChPmd() {}
    virtual void ChgChAmd() {}
    virtual void ChgChCmd() {}
    virtual void ChgChLfoVibratoDelay() {}
    virtual void ChgChEffectConnection() {}
    virtual void ChgChPitch() {}
    virtual void ChgChPegAttack() {}
    virtual void ChgChPegRelease() {}
    virtual void ChgChPortamentoTime() {}
    virtual void SetXfPrtmSourceCh(NKEY_C*, int8_t) {}

    // The bank record the driver plays from, for readers that hold only this
    // interface; a driver that keeps none (a test recorder) answers null.
    virtual const uint8_t* BankCommon() const { return nullptr; }

private:
    uint8_t algorithm_ = 0;
};

} // namespace UTG
