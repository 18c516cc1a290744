#pragma once
// The damper's key-off sound of the natural piano: its level offset from
// how long the key was held and how firmly the felt rests on the string,
// whether and how it plays, and the companion voice key of the piano voice
// key that plays it (short one-shots, keyed off by a gate counter).

#include "VkpcCompanion.h"
#include "synth/tone-generator/drivers/TimeTables.h"

#include <cstdint>

namespace UTG {

class VKKOF_C final : public VKPC_COMPANION_C {
public:
    // Bytes of the natural-piano voice common.
    static constexpr int kRefByDuration = 24;
    static constexpr int kRefByFelt = 26;
    static constexpr int kStaccatoThreshold = 35;
    // Elements of a key-off sound and of a staccato one, and the level
    // fields of the key-on record they read.
    static constexpr uint16_t kCondKeyOff = 2;
    static constexpr uint16_t kCondStaccato = 0x20;
    // Ticks of the gate counter after which the sound is keyed off.
    static constexpr uint8_t kGate = 2;

    VKKOF_C(VKPC_C* owner, PART_C* part, const VD_C* view, UTG_CONCRETE* tg);

    // The key-off sound of string key->note at key->velocity (the string's
    // loudest key-on); key->octave is the record's third byte.
    void KeyOn(KEYC_KON_PRM* key) override;
    // Advances the gate counters (as the owner's tick does).
    void KeyOff(KEYC_KON_PRM*) override { AdvanceGates(); }
    void AdvanceGates();

    enum KOF_TABLE : int { kByDuration = 0, kByFelt = 1 };
    // Voice class whose key-off level follows the key's duration.
    static constexpr uint8_t kDurationClass = 0x60;
    static constexpr int16_t kOff = 256;
    static constexpr uint32_t kBusyChannels = 96;

    // The level offset L: by duration (class 0x60 only) -2 x, or -256 for a
    // stored 127, with x from the duration's table index; by felt -w, or
    // -128 for a stored 127. A table that does not exist adds nothing.
    // Tables: an object with bool Has(KOF_TABLE) and int8_t Get(KOF_TABLE, index).
    template <class Tables>
    static int16_t KeyOffLevel(const Tables& t, uint8_t voiceClass, uint32_t ticks, uint8_t felt)
    {
        int16_t level = 0;
        if (voiceClass == kDurationClass && t.Has(kByDuration)) {
            const int x = t.Get(kByDuration, CnvTimeToTableIndex(ticks));
            level = static_cast<int16_t>(level + (x == 127 ? -256 : -2 * x));
        }
        if (t.Has(kByFelt)) {
            const int w = t.Get(kByFelt, felt > 127 ? 127 : felt);
            level = static_cast<int16_t>(level + (w == 127 ? -128 : -w));
        }
        return level;
    }

    struct KOF_PLAN {
        bool play = false;
        // Below the staccato threshold: the staccato elements (condition
        // 0x20, staccato level); else the key-off elements (condition 2).
        bool staccato = false;
        int16_t level = 0;
    };

    // Whether the sound plays: fewer than 96 channels busy, L below 128, a
    // velocity and a key-off sound volume that is not off (256).
    static KOF_PLAN Plan(int16_t offset, uint8_t velocity, int16_t volume, uint32_t channelsInUse, uint32_t ticks,
                         uint8_t staccatoThreshold)
    {
        KOF_PLAN plan;
        if (channelsInUse >= kBusyChannels || offset >= 128 || velocity == 0 || volume == kOff)
            return plan;
        plan.play = true;
        plan.staccato = ticks < staccatoThreshold;
        plan.level = static_cast<int16_t>(volume + offset);
        return plan;
    }
};

} // namespace UTG
