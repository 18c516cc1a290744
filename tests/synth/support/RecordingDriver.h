#pragma once
// A recording channel driver for tests of the control half: keeps its
// key-on record and counts the calls it gets, reports the levels a test
// sets, and keys nothing in the engine. `RecordingDrivers` has every
// channel key build it while the guard lives.

#include "synth/tone-generator/control/KeyOnInfo.h"
#include "synth/tone-generator/control/PartPrm.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvCh.h"

#include <cstdint>
#include <new>

namespace UTG {

class RECORDING_DRV_CH final : public DRV_CH_C {
public:
    void Init(UTG_C* tg, CKEY_C* ckey) override
    {
        tg_ = tg;
        ckey_ = ckey;
        nk_ = nullptr;
        atrb_ = 0;
        calls = Calls{};
        ++calls.init;
    }
    void KeyOn(DRV_CH_C* partner, NKEY_C* nk, KEY_ON_INFO* info) override
    {
        partner_ = partner;
        nk_ = nk;
        if (info)
            record = *info;
        ++calls.keyOn;
    }
    void KeyOff() override
    {
        atrb_ |= kAtrbKeyOff;
        ++calls.keyOff;
    }
    void Release() override
    {
        nk_ = nullptr;
        ++calls.release;
    }
    void LvlKeyOff() override
    {
        DRV_CH_C::LvlKeyOff();
        ++calls.lvlKeyOff;
    }
    void LogKeyOff() override
    {
        DRV_CH_C::LogKeyOff();
        ++calls.logKeyOff;
    }
    void ChgVol(int16_t volume) override
    {
        this->volume = volume;
        ++calls.chgVol;
    }
    void ChangePitchForPortamento(NKEY_C* nk, uint8_t note, uint8_t, uint8_t, uint32_t speed) override
    {
        nk_ = nk;
        glideNote = note;
        glideSpeed = speed;
        ++calls.changePitch;
    }
    void SetParentNkey(NKEY_C* nk) override { nk_ = nk; }

    NKEY_C* Nk() const override { return nk_; }
    uint16_t GetAtrbFlg() const override { return atrb_; }
    void SetAtrbFlg(uint16_t bits) override { atrb_ |= bits; }
    uint8_t GetNote() const override { return record.note; }
    int16_t GetChAegLvl(bool* falling) const override
    {
        if (falling)
            *falling = level.falling;
        return level.aeg;
    }
    int16_t GetChWaveAegLvl(bool* falling) const override
    {
        if (falling)
            *falling = level.falling;
        return level.waveAeg;
    }
    uint32_t GetChAegSegment() const override { return level.segment; }
    int16_t GetChVelocityAmplitudeLevel() const override { return level.velocity; }
    int16_t GetChAmpLvlAdjust() const override { return level.adjust; }
    uint8_t GetPartValue(int index) const override
    {
        APART_C* part = nk_ ? nk_->GetPart() : nullptr;
        return part ? part->GetPartPrm(index) : (index == 21 ? 127 : 0);
    }

    // What a test sets as the channel's levels.
    struct Level {
        uint32_t segment = 0;
        int16_t aeg = 0;
        int16_t waveAeg = 0;
        bool falling = true;
        int16_t velocity = 0;
        int16_t adjust = 0;
    } level;
    struct Calls {
        int init = 0, keyOn = 0, keyOff = 0, release = 0, lvlKeyOff = 0, logKeyOff = 0, chgVol = 0, changePitch = 0;
    } calls;
    KEY_ON_INFO record;
    DRV_CH_C* Partner() const { return partner_; }
    int16_t volume = 0;
    uint8_t glideNote = 0;
    uint32_t glideSpeed = 0;

private:
    UTG_C* tg_ = nullptr;
    CKEY_C* ckey_ = nullptr;
    NKEY_C* nk_ = nullptr;
    DRV_CH_C* partner_ = nullptr;
    uint16_t atrb_ = 0;
};

// Every channel key builds the recording driver while a guard lives.
struct RecordingDrivers {
    static_assert(sizeof(RECORDING_DRV_CH) <= kDrvChStorageSize, "the recorder fits a channel key's storage");
    RecordingDrivers() { CKEY_C::SetDriverBuilder(&Build); }
    ~RecordingDrivers() { CKEY_C::SetDriverBuilder(nullptr); }
    RecordingDrivers(const RecordingDrivers&) = delete;
    RecordingDrivers& operator=(const RecordingDrivers&) = delete;
    static DRV_CH_C* Build(uint32_t, void* storage) { return new (storage) RECORDING_DRV_CH; }
};

} // namespace UTG
