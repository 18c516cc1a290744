#pragma once
// The natural-piano voice key: one piano note key per played note, the
// damper model of the strings (key positions, sostenuto, sustain pedal),
// the damper resonance each note key moves toward once a tick while the
// pedal is down, the pedal-press measurement and the voice's per-key tuning
// and level settings. Also its damper-resonance rules and pedal tables.

#include "Tmr.h"
#include "Vf.h"
#include "VkeyBase.h"
#include "Vkkof.h"
#include "Vksrc.h"
#include "synth/tone-generator/drivers/DrvNtrl.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

class NKPF_C;

class VKPC_C final : public VKEY_BASE_C, public VF_OWNER_C, public DRV_NTRL_VKEY_IF {
public:
    // Bytes of the natural-piano voice common.
    static constexpr int kRefDmpByPedal = 20;
    static constexpr int kRefDmpByTime = 22;
    static constexpr int kDmpReleaseShift = 32;
    static constexpr int kDmpFallDivisor = 33;
    static constexpr int kDmpRiseDivisor = 34;
    static constexpr int kFlags = 36;
    static constexpr int kVoiceBytes = 40;
    // Special conditions of the elements a key-on selects.
    static constexpr uint16_t kCondNormal = 4;
    static constexpr uint16_t kCondDmpReso = 0x10;
    static constexpr uint16_t kCondPedalNoise = 0x80;
    // Depths of the part (the composite's piano depths).
    enum DEPTH : int { kDepthStringReso = 0, kDepthDmpReso = 1, kDepthKofVolume = 2 };
    // Channels in use from which the extra sounds are left out.
    static constexpr uint32_t kBusyChannels = 96;
    // patFlags: key-position data received; the voice ignores partial ones.
    static constexpr uint8_t kPatReceived = 8;
    static constexpr uint8_t kPatIgnorePartial = 0x20;
    static constexpr int16_t kDepthOff = 256;

    VKPC_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg);
    ~VKPC_C() override;

    void InitVce(const uint8_t* voice, uint16_t attribute) override;
    void MoveToBehind(bool keep) override { vf_.MoveToBehind(keep); }
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t owner) override;
    void AllDmp() override;
    void Hold() override;
    void Sost(bool on) override { vf_.RcvSost(on); }
    void RlsNkey(NKEY_C* nk, uint8_t rlsMode) override;
    bool KeyOffIsDeferrableBySameNote() const override { return false; }

    // The pedal noise of a press of t ticks to pedal value p, and its end
    // (with the pedal-release noise).
    void TotalDamperKeyOn(uint8_t pedal, uint8_t ticks);
    void TotalDamperKeyOff();
    // The own note keys of a note (the result) and, among those keyed off,
    // the quietest (none when none qualifies).
    int SearchNkeyNum(NKEY_BASE_C** quietest, uint8_t note) const;
    // Marks the channels of a note key's elements of the mask (0xFFFF: all)
    // to be stolen first (channel attribute 2).
    static void MarkForStealing(NKEY_BASE_C* nk, uint16_t mask);
    // Active (not keyed-off) note keys of a chain.
    static uint32_t ActiveNkeys(const NKEY_C* top);
    int16_t PianoDepth(int kind) const { return Depth(kind); }
    uint32_t ChannelsInUse() const;
    VKSRC_C& Sreso() { return sreso_; }
    VKKOF_C& Kof() { return kof_; }

    // Key-position data (polyphonic key pressure) of a note.
    void RcvPat(int16_t value, uint8_t note);
    // The 10 ms tick of the damper timer.
    void Periodic();
    void SusCmdJob(uint8_t value);
    int16_t CalculateDmpRevVol(uint8_t pedal, uint32_t ticks) const;
    uint8_t GetDamperPedal() const { return PartValue(PartPrmIndex::kSustain); }

    // Read-back.
    const VF_C& Damper() const { return vf_; }
    uint32_t Ticks() const { return ticks_; }
    uint8_t PatFlags() const { return patFlags_; }
    uint8_t HoldPedal() const { return holdPedal_; }
    // The voice's each-key settings: copied from the view at construction
    // (bank MSB, LSB and program 255 and every offset 0 without them); the
    // per-key setting message restores them from the view (key 254 or 255:
    // all; keys 0-127: the tune for kinds 1 and 2, the level for kind 0).
    void ImportEachKeySettingData(const VD_C* view);
    void RcvEachKeySettingMessage(uint8_t key, uint8_t kind);
    int16_t KeyTune(uint8_t key) const { return keyTune_[key & 127]; }
    int8_t KeyLevel(uint8_t key) const { return keyLevel_[key & 127]; }
    const uint8_t* EachKeyId() const { return eachKeyId_; }

    // DRV_NTRL_VKEY_IF
    uint8_t NtrlFelt(uint8_t note) const override { return vf_.GetFelt(note & 127); }
    int16_t NtrlKeyTune(uint8_t note) const override { return KeyTune(note); }
    int8_t NtrlKeyLevel(uint8_t note) const override { return KeyLevel(note); }
    uint8_t NtrlStaccato(const NKEY_C* nk) const override;

    // VF_OWNER_C
    VKEY_C* VfVkey() const override { return const_cast<VKPC_C*>(this); }
    uint32_t VfTicks() const override { return ticks_; }
    AFCTDRV_C* VfAfct() const override;
    void VfSresoKeyOff(uint8_t note) override { sreso_.KeyOff(note); }
    void VfKofKeyOn(KEYC_KON_PRM* key) override { kof_.KeyOn(key); }

    // Damper value applied after a pedal press of t ticks (0..31).
    static const uint8_t tDvTbl[32];
    // Pedal-noise velocity after a press of t ticks (0..31).
    static const uint8_t tTtlDmpVel[32];

    // Time index of the damper-resonance-by-time table: the first 70 ticks
    // one by one, then one step every 10 ticks up to 640.
    static uint32_t DmpRevTimeIndex(uint32_t ticks);
    // Damper-resonance level of the given depth and the values read from
    // the by-pedal and by-time tables (each only when its table exists):
    // min(255, depth + 2 byPedal + 2 byTime).
    static int16_t CalculateDmpRevVol(int16_t depth, const int8_t* byPedal, const int8_t* byTime);
    // The level as a note key's target or current level (-128..127).
    static int8_t ClampLevel(int32_t level);
    // One tick's move of a current level toward its target: the difference
    // divided by the fall (falling) or rise (rising) divisor, rounded away
    // from zero, at least one step. A divisor of 0 acts as 1.
    static int8_t StepDmpLevel(int8_t current, int8_t target, uint8_t fallDivisor, uint8_t riseDivisor);
    // The target once the pedal rises: target + 254 - 2 shift (the voice's
    // damper-release shift), as a level.
    static int8_t DmpReleaseTarget(int8_t target, uint8_t shift)
    {
        return ClampLevel(int32_t(target) + 254 - 2 * int32_t(shift));
    }

    // What a sustain-pedal change or the tick asks of the voice key: the
    // pedal noise (pedal value and press time for its velocity) and the
    // value the damper resonance then follows.
    struct PEDAL_STEP {
        bool noise = false;
        uint8_t noisePedal = 0;
        uint8_t noiseTime = 0;
        bool apply = false;
        uint8_t value = 0;
    };

    // The measurement of a pedal press: a pedal that leaves the rest zone
    // (below 20) slowly is timed until it reaches 108, and the press time
    // sets the noise's velocity and the damper value; one that comes back
    // to 20 or below, or is still short of 108 after 30 ticks, ends it.
    class DV_MEASURE {
    public:
        static constexpr uint8_t kRest = 20;
        static constexpr uint8_t kDown = 108;
        static constexpr uint32_t kLongest = 30;

        void Reset(uint8_t pedal)
        {
            lastPedal_ = pedal;
            dvMeasuring_ = 0;
        }
        // A sustain-pedal value p received at the given tick.
        PEDAL_STEP Hold(uint8_t p, uint32_t ticks);
        // The tick: a measurement older than 30 ticks ends.
        PEDAL_STEP Periodic(uint32_t ticks);
        bool Measuring() const { return dvMeasuring_ != 0; }
        uint8_t LastPedal() const { return lastPedal_; }

    private:
        uint32_t dvStart_ = 0;
        uint8_t dvMeasuring_ = 0;
        uint8_t lastPedal_ = 0;
    };

public:
    const DV_MEASURE& Measure() const { return measure_; }

private:
    static void DamperCycJob(void* self) { static_cast<VKPC_C*>(self)->Periodic(); }
    int16_t Depth(int kind) const;
    // A voice table value (signed), or none when the voice has no such table.
    bool TableValue(int refByte, unsigned index, int8_t* out) const;
    void Apply(const PEDAL_STEP& step);

    VKSRC_C sreso_;
    VKKOF_C kof_;
    VF_C vf_{this};
    uint32_t ticks_ = 0;
    DV_MEASURE measure_;
    uint8_t holdPedal_ = 0;
    uint8_t patFlags_ = 0;
    TMR_C dmpTimer_;
    uint8_t eachKeyId_[3] = {255, 255, 255};
    int16_t keyTune_[128] = {};
    int8_t keyLevel_[128] = {};
};

} // namespace UTG
