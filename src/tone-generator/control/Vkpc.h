#pragma once
// The natural-piano voice key's damper-resonance rules and pedal tables:
// the pedal-press time to the damper value and to the pedal-noise velocity,
// the damper-resonance level of a pedal value and time, and the once-a-tick
// move of a note's level toward its target.
//
// The voice key itself (note keys per played note, string resonance, the
// key-off sounds, the damper timer and the each-key settings) is not built
// yet; these are the pieces it computes with.

#include <cstdint>

namespace UTG {

class VKPC_C {
public:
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
};

} // namespace UTG
