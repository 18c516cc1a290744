#pragma once
// The drawbar organ's tone wheels: 79 wheels, one per semitone, wheel w at
// the pitch of note 36 + w. Each played key reaches nine wheels through the
// footage drawbars and three through the attack (percussion) drawbars; a
// wheel collects these key-ons with their levels and combines them into one
// level. Levels are attenuations in 0.375 dB steps (0 full, 255 silent);
// attack levels are kept in quarter steps (0-1020, 1020 silent).
//
// Wheels 0-11 and 67-78 are fold-back wheels: pitches below and above the
// wheel range fold onto them by octaves, so several keys can reach one of
// them through the same drawbar; they keep six slots per drawbar.

#include <cstdint>

namespace UTG {

struct KEYC_KON_PRM;
class VKOF_C;

constexpr int kOrgWheels = 79;
constexpr int kOrgFootageBars = 9;
constexpr int kOrgAttackBars = 3;
constexpr int kOrgFoldbackSlots = 6;
constexpr uint8_t kOrgNoLevel = 255;
constexpr int16_t kOrgNoAttackLevel = 1020;

// Semitones from the key to the pitch of each footage drawbar (1' .. 16')
// and each attack drawbar (2', 2 2/3', 4').
extern const int8_t noteOffsetByDrawbar[kOrgFootageBars];
extern const int8_t noteOffsetByAtkDrawbar[kOrgAttackBars];

// Amplitude (16384 = full) of an attenuation 0-255.
extern const int64_t (&dBTable)[256];
// Attenuation (0-255) of an amplitude 0-32783 relative to 32768; indexed by
// the sum of two dBTable amplitudes.
constexpr int kAmpToDbSize = 32784;
extern const uint8_t (&ampToDb)[kAmpToDbSize];

// The organ's level tables.
struct ORG_LEVEL_TABLES {
    static const uint8_t levelByDrawbarPosition[9];
    static const uint8_t levelByVelocity[128];
    static const uint8_t (&levelByPercussionVelocity)[128];
    // Indexed by the sounding pitch + 12 (pitch -12..163).
    static constexpr int kKeyScaleSize = 176;
    static const uint8_t (&levelKeyScaleTable)[kKeyScaleSize];
    // Quarter steps an attack level decays per tick, by attack length 0-8.
    static const uint8_t decayLvlByAtkLen[9];

    // Lookups that hold out-of-range positions, velocities and pitches to
    // the tables' ends.
    static uint8_t DrawbarLevel(uint8_t position) { return levelByDrawbarPosition[position > 8 ? 8 : position]; }
    static uint8_t KeyScale(int pitch);
    static uint8_t AttackDecay(uint8_t length) { return decayLvlByAtkLen[length > 8 ? 8 : length]; }
};

// The wheel a sounding pitch (-12..163) reaches, folding pitches above 114
// down and below 36 up by whole octaves.
uint8_t wheelIndexOf(int pitch);

class VKORG_WLI_C {
public:
    // Row = running level a, column = the level b of a component added to
    // it: how far a drops.
    static const uint8_t (&wheelLevelOffset)[256][256];
    // The level of components a and b sounding together (a, b 0-255).
    static int CombineLevels(int a, int b);

    virtual ~VKORG_WLI_C() = default;
    virtual void Init(uint8_t index, VKOF_C* owner);
    virtual void WheelOnByFootage(const KEYC_KON_PRM* key, uint8_t bar, uint8_t level);
    virtual bool WheelOffByFootage(uint8_t note, uint8_t bar);
    virtual void WheelOnByAttack(const KEYC_KON_PRM* key, uint8_t bar, int16_t level);
    virtual bool WheelOffByAttack(uint8_t note, uint8_t bar);
    virtual uint8_t GetWheelOnNote() const;
    // Lets every attack key-on decay by `decay` quarter steps; true when any
    // level changed (the wheel then has to be re-evaluated).
    virtual bool ChangeWheelOnAttackLevel(int16_t decay);
    virtual uint8_t GetFootageKeyOnNoteNum(uint8_t bar) const;
    virtual int16_t GetWheelOnAttackLevel(uint8_t bar, uint8_t note) const;
    virtual uint8_t GetWheelLvlByFootage() const;
    virtual uint8_t GetWheelLvlByAttack() const;

    // The wheel's sounding level at organ volume 0-8.
    uint8_t GetCalcWheelLevel(uint8_t volume) const;
    // `level` less 16 when the wheel has attack key-ons.
    int GetLvlWheelPlus(int level) const { return attackCount_ ? level - 16 : level; }

    uint8_t Index() const { return index_; }
    uint8_t FootageCount() const { return footageCount_; }
    uint8_t AttackCount() const { return attackCount_; }
    bool HasKeyOns() const { return footageCount_ + attackCount_ != 0; }
    void* WheelNkey() const { return wheelNkey_; }
    void SetWheelNkey(void* nk) { wheelNkey_ = nk; }

protected:
    // Combines levels (255 = none) in the order given.
    static uint8_t CombineAll(const uint8_t* levels, int n);

    VKOF_C* owner_ = nullptr;
    void* wheelNkey_ = nullptr;
    uint8_t index_ = 0;
    uint8_t footageCount_ = 0;
    uint8_t attackCount_ = 0;

private:
    uint8_t footageNote_[kOrgFootageBars] = {};
    uint8_t attackNote_[kOrgAttackBars] = {};
    uint8_t footageLevel_[kOrgFootageBars] = {};
    int16_t attackLevel_[kOrgAttackBars] = {};
};

class VKORG_WLI_FOLDBACK_C final : public VKORG_WLI_C {
public:
    void Init(uint8_t index, VKOF_C* owner) override;
    void WheelOnByFootage(const KEYC_KON_PRM* key, uint8_t bar, uint8_t level) override;
    bool WheelOffByFootage(uint8_t note, uint8_t bar) override;
    void WheelOnByAttack(const KEYC_KON_PRM* key, uint8_t bar, int16_t level) override;
    bool WheelOffByAttack(uint8_t note, uint8_t bar) override;
    uint8_t GetWheelOnNote() const override;
    bool ChangeWheelOnAttackLevel(int16_t decay) override;
    uint8_t GetFootageKeyOnNoteNum(uint8_t bar) const override;
    int16_t GetWheelOnAttackLevel(uint8_t bar, uint8_t note) const override;
    uint8_t GetWheelLvlByFootage() const override;
    uint8_t GetWheelLvlByAttack() const override;

    uint8_t FootageSlots(uint8_t bar) const { return bar < kOrgFootageBars ? footageSlots_[bar] : 0; }
    uint8_t AttackSlots(uint8_t bar) const { return bar < kOrgAttackBars ? attackSlots_[bar] : 0; }

private:
    uint8_t footageNote_[kOrgFootageBars][kOrgFoldbackSlots] = {};
    uint8_t attackNote_[kOrgAttackBars][kOrgFoldbackSlots] = {};
    uint8_t footageLevel_[kOrgFootageBars][kOrgFoldbackSlots] = {};
    int16_t attackLevel_[kOrgAttackBars][kOrgFoldbackSlots] = {};
    uint8_t footageSlots_[kOrgFootageBars] = {};
    uint8_t attackSlots_[kOrgAttackBars] = {};
};

} // namespace UTG
