#pragma once
// The piano note key: a note key of the natural-piano voice that also
// carries its damper-resonance level (target and current), the pedal value
// that set it and the velocity it had when released as a staccato; a
// string-resonance note key also the held strings that feed it.

#include "Nkey.h"

#include <cstdint>

namespace UTG {

class NKPF_C : public NKEY_BASE_C {
public:
    static constexpr uint8_t kOwnerType = 6;
    static constexpr int8_t kNoLevel = 127;

    NKPF_C() = default;
    explicit NKPF_C(VKEY_C* parent) : NKEY_BASE_C(parent, kOwnerType) {}

    static bool IsPiano(const NKEY_C* nk)
    {
        return nk && static_cast<const NKEY_BASE_C*>(nk)->GetType() == kOwnerType;
    }

    int8_t DmpTarget() const { return dmpTarget_; }
    int8_t DmpCurrent() const { return dmpCurrent_; }
    uint8_t DamperValue() const { return damperValue_; }
    uint8_t StctVel() const { return stctVel_; }
    void SetDmpTarget(int8_t v) { dmpTarget_ = v; }
    void SetDmpCurrent(int8_t v) { dmpCurrent_ = v; }
    // The pedal value that set the target (0: none); a key-off sound's
    // gate counter.
    void SetDamperValue(uint8_t v) { damperValue_ = v; }
    void SetStctVel(uint8_t v) { stctVel_ = v; }
    // Source strings of a resonance note, 255-terminated.
    static constexpr int kSources = 10;
    const uint8_t* Sources() const { return src_; }
    uint8_t* Sources() { return src_; }

private:
    int8_t dmpTarget_ = kNoLevel;
    int8_t dmpCurrent_ = kNoLevel;
    uint8_t damperValue_ = 0;
    uint8_t stctVel_ = 0;
    uint8_t src_[kSources + 1] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};

static_assert(sizeof(NKPF_C) <= sizeof(NKOF_DRUM_C), "a piano note key must fit a note-key slot");

} // namespace UTG
