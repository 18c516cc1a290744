#pragma once
// A part's three-band EQ: the coefficient sets of the bass/treble shelving
// pair, the mid-bass peak and the mid-treble peak, computed from the part's
// EQ parameters by the engine's coefficient service.

#include <cstdint>

namespace UTG {

class APART_C;

class EQ_RETENTION_C {
public:
    static const int32_t tFreqHz[64];
    static const uint16_t tResonance[128];
    // Gain in 0.1 dB of a gain parameter 0-127.
    static int8_t Gain(uint8_t parameter);

    void InitForPart(const APART_C* part);
    void SetBassTrebleCoef();
    void SetMidBassCoef();
    void SetMidTrebleCoef();
    const uint32_t* BassTreble() const { return bassTreble_; }
    const uint32_t* MidBass() const { return midBass_; }
    const uint32_t* MidTreble() const { return midTreble_; }

private:
    uint8_t Prm(int index) const;

    const APART_C* part_ = nullptr;
    uint32_t bassTreble_[5] = {};
    uint32_t midBass_[5] = {};
    uint32_t midTreble_[5] = {};
};

} // namespace UTG
