#include "OrgBar.h"

namespace UTG {

const uint8_t VKORG_BAR_C::OrganPrmTable[kSetupBytes] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 2, 8};
const uint8_t VKORG_BAR_C::ResponseToAtkRateTable[9] = {64, 66, 69, 74, 88, 92, 94, 96, 97};
const uint8_t VKORG_BAR_C::ResponseToReleaseTable[9] = {65, 66, 69, 74, 88, 92, 94, 96, 97};

namespace {
constexpr uint8_t kFtgBarInitTable[9] = {0, 0, 0, 0, 0, 0, 0, 8, 0};
constexpr uint8_t kAtkBarInitTable[3] = {0, 0, 0};
} // namespace

void VKORG_BAR_C::Init()
{
    for (int i = 0; i < 9; ++i)
        footage_[i] = kFtgBarInitTable[i];
    for (int i = 0; i < 3; ++i)
        attack_[i] = kAtkBarInitTable[i];
    attackLength_ = 0;
    attackMode_ = 1;
    response_ = 0;
    waveVariation_ = 1;
    volume_ = 8;
}

void VKORG_BAR_C::SetOneDrawbar(unsigned number, uint8_t value)
{
    if (number <= 8)
        footage_[number] = value;
    else if (number >= 0x10 && number <= 0x12)
        attack_[number - 0x10] = value;
    else if (number == 0x20)
        attackLength_ = value;
    else if (number == 0x21)
        response_ = value;
    else if (number == 0x22)
        attackMode_ = value;
    else if (number == 0x24)
        waveVariation_ = value;
    else if (number == 0x30)
        volume_ = value;
}

uint8_t VKORG_BAR_C::GetOneDrawbar(unsigned number) const
{
    if (number <= 8)
        return footage_[number];
    if (number >= 0x10 && number <= 0x12)
        return attack_[number - 0x10];
    switch (number) {
    case 0x20:
        return attackLength_;
    case 0x21:
        return response_;
    case 0x22:
        return attackMode_;
    case 0x24:
        return waveVariation_;
    case 0x30:
        return volume_;
    default:
        return 255;
    }
}

void VKORG_BAR_C::SetAllDrawbar(const uint8_t* setup)
{
    for (int i = 0; i < 9; ++i)
        footage_[i] = setup[i];
    for (int i = 0; i < 3; ++i)
        attack_[i] = setup[9 + i];
    attackLength_ = setup[12];
    response_ = setup[13];
    attackMode_ = setup[14];
    waveVariation_ = setup[15];
    volume_ = setup[16];
}

void VKORG_BAR_C::GetSetup(uint8_t* out) const
{
    for (int i = 0; i < 9; ++i)
        out[i] = footage_[i];
    for (int i = 0; i < 3; ++i)
        out[9 + i] = attack_[i];
    out[12] = attackLength_;
    out[13] = response_;
    out[14] = attackMode_;
    out[15] = waveVariation_;
    out[16] = volume_;
}

} // namespace UTG
