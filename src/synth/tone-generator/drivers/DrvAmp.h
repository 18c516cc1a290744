#pragma once
// The amplitude drivers: the static attenuation (volume) of a channel. At
// key-on they add up the element's level, key scaling, velocity, soft-pedal
// terms, key-off-sound duration, the voice, element and channel volumes and
// the part's controller volume; when the part's volume changes they
// recompute the part-dependent terms. They keep the note's velocity level
// for voice stealing.
//
// DRV_AMP serves normal, GS, organ-flute and articulation voices; drum kits
// and universal voices have their own forms.

#include "DrvEle.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// Whether the controller step runs at key-on (0) or for a change (1).
using UTG_D_EVENT = uint32_t;

class DRV_AMP : public DRV_AMP_IF {
public:
    // Part values the amplitude reads.
    static constexpr int kPartSoftPedal = PartPrmIndex::kSoftPedal;
    static constexpr int kPartSoftPedalDepth = PartPrmIndex::kSoftPedalDepth;
    // The fixed volume rate of a key-on.
    static constexpr int16_t kRateAmp = 80;

    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnLt(const UTG_D_CNCTN& c) override { SetKeyOn(c); }
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) override;
    void ChgRealTimeAmp(const UTG_D_CNCTN& c) override;
    void ChgRealTimeAmpCat(const UTG_D_CNCTN&) override {}
    int16_t GetVelocityLevel() const override { return velocityLevel_; }
    int16_t GetLevelAdjust() const override { return levelAdjust_; }

    virtual int16_t CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN& c);
    virtual int16_t ReflectVceVariableAmp(int16_t amp, const UTG_D_CNCTN& c);
    virtual int16_t ReflectCtrlrAmp(int16_t amp, const UTG_D_CNCTN& c, UTG_D_EVENT e)
    {
        return ReflectPartAmp(amp, c, e);
    }
    virtual int16_t CalcRateAmp() { return kRateAmp; }
    virtual int16_t CalcSoftPedalLevelScaling();
    virtual int16_t CalcSoftPedalVelocityToLevel();
    virtual int16_t ReflectPartAmp(int16_t amp, const UTG_D_CNCTN& c, UTG_D_EVENT e);
    virtual int16_t CalcVelocityToLvl();
    virtual int16_t ReflectLvlScaling(int16_t amp);
    virtual int16_t ReflectKeyOnTimeToLvl(int16_t amp);

    int16_t ReflectSoftPedalAmp(int16_t amp, int16_t* velocityLevel, const UTG_D_CNCTN& c);
    int16_t ReflectSoftPedalAmpWithSoftPedalDepth(int16_t amp, int16_t* velocityLevel, const UTG_D_CNCTN& c);
    int16_t ReflectInsInputVol(int16_t amp, const UTG_D_CNCTN& c);

    int16_t FixedAmp() const { return fixedAmp_; }
    int16_t AmpValue() const { return amp_; }

    // The amplitude driver of a channel when it is one of these classes
    // (kinds 30-39), else null.
    static DRV_AMP* Of(DRV_CH_BASE_C* ch);

protected:
    const uint8_t* Amp() const;
    const uint8_t* Trg() const;
    const uint8_t* VceCmn() const;
    const uint8_t* EleCmn() const;
    uint8_t KbnkLevel() const;
    uint8_t Part(int index) const;
    // A voice table term: (t x (d + 1)) / 8 with 127 read as 128; 0 without
    // table or for a table value 0.
    int16_t Term(uint16_t table, unsigned index, uint8_t depth) const;
    unsigned VelocityIndex() const;
    static bool InsertionRoute(const UTG_D_CNCTN& c) { return c.type == 2 || c.type == 3 || c.type == 7; }

    int16_t fixedAmp_ = 0;
    int16_t amp_ = 0;
    int16_t velocityLevel_ = 0;
    int16_t levelAdjust_ = 0;
};

// Drum kits: an element volume control by part value 205 and the drum
// setup's level; no soft pedal; key-off-sound duration of kit key-off
// elements only.
class DRV_AMP_KIT : public DRV_AMP {
public:
    static constexpr int kPartElementVolume = PartPrmIndex::kKeyboardValue;

    int16_t CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN& c) override;
    int16_t ReflectVceVariableAmp(int16_t amp, const UTG_D_CNCTN& c) override;
    int16_t ReflectKeyOnTimeToLvl(int16_t amp) override;
    int16_t ReflectElementVolCtrlTblLvl(int16_t amp);
    int16_t ReflectDrumSetupLvl(int16_t amp);
};

// Universal voices: velocity curves, level scaling by sensitivity and the
// velocity crossfade between elements.
class DRV_AMP_UNV : public DRV_AMP {
public:
    void Init(DRV_CH_BASE_C* ch, UTG_C* tg) override;
    void SetKeyOn(const UTG_D_CNCTN& c) override;
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C* partner) override;
    void ChgRealTimeAmp(const UTG_D_CNCTN& c) override;

    int16_t CalcLevelScaling();
    int16_t GetVelCrsFadeLvl();
    int16_t ReflectRlTmEfctCmpntOfAmp(const UTG_D_CNCTN& c, UTG_D_EVENT e);
    uint8_t CalcAmpRate(int16_t target) const;

    int16_t LevelScalingIndex() const { return levelScalingIndex_; }
    uint8_t VelCurveLevel() const { return velCurveLevel_; }
    uint8_t ElementLevel() const { return elementLevel_; }
    int16_t CurVolume() const { return curVolume_; }

private:
    int16_t levelScalingIndex_ = 0;
    uint8_t velCurveLevel_ = 0;
    uint8_t elementLevel_ = 0;
    int16_t curVolume_ = 0;
    int16_t volumeRate_ = 0;
};

} // namespace UTG
