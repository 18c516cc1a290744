#pragma once
// One organ setting: footage and attack drawbars, attack length and mode,
// response, wave variation and volume. The 17-byte setup that messages and
// voices carry orders the fields attack length, response, attack mode; the
// record keeps attack mode before response.

#include <cstdint>

namespace UTG {

class VKORG_BAR_C {
public:
    static constexpr int kSetupBytes = 17;
    // The largest value of each setup byte.
    static const uint8_t OrganPrmTable[kSetupBytes];
    // Attack and release rates of a response 0-8.
    static const uint8_t ResponseToAtkRateTable[9];
    static const uint8_t ResponseToReleaseTable[9];

    void Init();
    // Organ parameter numbers: 0-8 footage drawbars, 0x10-0x12 attack
    // drawbars, 0x20 attack length, 0x21 response, 0x22 attack mode,
    // 0x24 wave variation, 0x30 volume. Others are ignored (read 255).
    void SetOneDrawbar(unsigned number, uint8_t value);
    uint8_t GetOneDrawbar(unsigned number) const;
    // All 17 values of a setup.
    void SetAllDrawbar(const uint8_t* setup);
    void GetSetup(uint8_t* out) const;

private:
    uint8_t footage_[9] = {};
    uint8_t attack_[3] = {};
    uint8_t attackLength_ = 0;
    uint8_t attackMode_ = 1;
    uint8_t response_ = 0;
    uint8_t waveVariation_ = 1;
    uint8_t volume_ = 8;
};

} // namespace UTG
