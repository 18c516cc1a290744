#pragma once
// The damper (felt) model of the natural-piano voice: for each of the 128
// strings how far its key is down, whether the sostenuto pedal holds it,
// and from these and the sustain pedal the felt value (127: the string is
// free). A string that becomes damped plays the damper's key-off sound and
// ends the string resonance it fed. Without key-position input a released
// key rises in steps; with it, the key follows the input.

#include "Vkey.h"

#include <cstdint>

namespace UTG {

class AFCTDRV_C;
class NKEY_C;

// What the damper model needs of the piano voice key that owns it.
class VF_OWNER_C {
public:
    // The voice key whose note-key chain and voice the model reads.
    virtual VKEY_C* VfVkey() const = 0;
    // The owner's tick count (+1 every 10 ms).
    virtual uint32_t VfTicks() const = 0;
    // The part's change list the model notifies (none: no notification).
    virtual AFCTDRV_C* VfAfct() const = 0;
    // String `note` is damped: its string resonance ends.
    virtual void VfSresoKeyOff(uint8_t note) = 0;
    // The damper's key-off sound of a string.
    virtual void VfKofKeyOn(KEYC_KON_PRM* key) = 0;

protected:
    ~VF_OWNER_C() = default;
};

class VF_C {
public:
    static constexpr uint8_t kFree = 127;
    static constexpr uint8_t kAfctFelt = 18;
    // Byte of the natural-piano voice common: staccato threshold in ticks.
    static constexpr int kStaccatoByte = 35;

    static const uint8_t tCnvKeyOff2Felt[128];
    static const uint8_t tCnvPat2Felt[128];
    static const uint16_t tBitPtn[16];

    struct KEY {
        uint8_t felt = 0;
        uint8_t keyPos = 0;
        uint8_t sost = 0;
        uint8_t maxVel = 0;
        uint32_t konTime = 0;
        uint32_t autoTicks = 0;
    };

    explicit VF_C(VF_OWNER_C* owner) : owner_(owner) {}

    void Init();
    void MoveToBehind(bool) { behind_ = 1; }
    void KeyOn(uint8_t note, uint8_t velocity);
    // Keys off a string; the note key the caller is to key off, or none.
    // octave 128 (as a byte) matches any octave byte, owner 255 any owner.
    NKEY_C* KeyOff(uint8_t note, uint8_t octave, uint8_t owner, uint8_t keyOffVelocity);
    uint8_t CalcFelt(uint8_t note);
    void UpdateFelt(uint8_t note, uint8_t value);
    void RcvPat(uint8_t note, uint8_t value);
    void RcvSost(bool on);
    void RcvDamper(uint8_t value);
    void AutoDown();
    void AllKeyOff();
    void Final() { AllKeyOff(); }
    uint8_t GetKeyp_withSost(uint8_t note) const;
    uint32_t CalcTime(uint8_t note) const;
    void SetStct(NKEY_C* nk) const;
    void KeyOffSound(uint8_t note, uint8_t oldFelt);
    void CallSresoKeyOff(uint8_t note, uint8_t oldFelt);
    void SetPatMode() { patMode_ = 1; }

    static void SetBitPtn(uint16_t* map, uint8_t n) { map[(n >> 4) & 7] |= tBitPtn[n & 15]; }
    static void ClrBitPtn(uint16_t* map, uint8_t n)
    {
        map[(n >> 4) & 7] = static_cast<uint16_t>(map[(n >> 4) & 7] & ~tBitPtn[n & 15]);
    }
    static void ClrAllBit(uint16_t* map)
    {
        for (int i = 0; i < 8; ++i)
            map[i] = 0;
    }

    // Read-back: the felt of a string (0 for a note outside 0..127), as the
    // piano's amplitude envelope reads it.
    uint8_t GetFelt(uint8_t note) const { return note < 128 ? keys_[note].felt : 0; }
    const KEY& Key(uint8_t note) const { return keys_[note & 127]; }
    uint8_t Damper() const { return damper_; }
    bool PatMode() const { return patMode_ != 0; }
    bool AutoDownBit(uint8_t note) const { return note < 128 && (autoDownMap_[note >> 4] & tBitPtn[note & 15]) != 0; }

private:
    // felt from the key position, sostenuto and pedal.
    uint8_t FeltOf(const KEY& k) const;
    void Notify(uint8_t note) const;
    // Notification, then the string-resonance end (and, unless deferred, the
    // key-off sound) of a felt change.
    void FollowUp(uint8_t note, uint8_t oldFelt, bool withKeyOffSound);

    VF_OWNER_C* owner_;
    uint8_t damper_ = 0;
    uint8_t behind_ = 0;
    KEY keys_[128];
    uint16_t autoDownMap_[8] = {};
    uint8_t patMode_ = 0;
};

} // namespace UTG
