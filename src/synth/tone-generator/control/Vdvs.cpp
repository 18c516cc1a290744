#include "Vdvs.h"

namespace UTG {

// -8 (and below) at index 0 and 1 ... -1 and 0 at 8, +1 at 9 ... +8 at 16,
// +9 and above at 17.
const uint8_t VDVS_VCE_DRAVO_BASE::tVcLgtOfsTbl[18] = {
    0x23, 0x23, 0x22, 0x21, 0x20, 0x1F, 0x1E, 0x1D, 0x1C,
    0x1B, 0x1A, 0x19, 0x18, 0x17, 0x16, 0x15, 0x14, 0x14,
};

// -8 at index 0 ... 0 at 8 ... +8 at 16.
const uint8_t VDVS_VCE_DRAVO_BASE::tVcAltOfsTbl[17] = {
    0x51, 0x50, 0x4F, 0x4E, 0x4D, 0x4C, 0x4B, 0x4A, 0x49,
    0x48, 0x47, 0x46, 0x45, 0x44, 0x43, 0x42, 0x41,
};

const uint8_t VDVS_VCE_XA_COMMON::tVcLgtOfsTbl2[2][26] = {
    {0x27, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21, 0x20, 0x1F, 0x1E, 0x1D, 0x1C,
     0x1B, 0x1A, 0x19, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x10, 0x10},
    {0x3F, 0x3F, 0x3E, 0x3D, 0x3C, 0x3B, 0x3A, 0x39, 0x38, 0x37, 0x36, 0x35, 0x34,
     0x33, 0x32, 0x31, 0x30, 0x2F, 0x2E, 0x2D, 0x2C, 0x2B, 0x2A, 0x29, 0x28, 0x28},
};

uint8_t VDVS_VCE_DRAVO_BASE::GetLegatoSubID(short d) const
{
    int x;
    if (d <= -9)
        x = 0;
    else if (d < 0)
        x = d + 9;
    else if (d <= 9)
        x = d + 8;
    else
        x = 17;
    return U8(tVcLgtOfsTbl[x]);
}

uint8_t VDVS_VCE_DRAVO_BASE::GetAlternateSubID(short d) const
{
    const int x = d < -8 ? 0 : d > 8 ? 16 : d + 8;
    return U8(tVcAltOfsTbl[x]);
}

uint16_t VDVS_VCE_DRAVO_BASE::GetArticPtnSelDataTblNumBsc(unsigned char kind, unsigned char i) const
{
    static const unsigned kAt[3] = {0x62, 0x80, 0xB0};
    if (kind > 2)
        return 0xFFFF;
    return U16(kAt[kind] + 2u * i);
}

uint8_t VDVS_VCE_DRAVO_BASE::GetArticPtnSelPrmBsc(unsigned char kind, unsigned char i) const
{
    static const unsigned kAt[3] = {0x72, 0x90, 0xC0};
    if (kind > 2)
        return 255;
    return U8(kAt[kind] + i);
}

uint8_t VDVS_VCE_DRAVO_BASE::SwByte(int k, int field) const
{
    // Switch 0 (Sw1) at 0xD0, switch 1 (Sw2) at 0xD8, switch 2 (Sw3) at 0xD4.
    static const unsigned kAt[3] = {0xD0, 0xD8, 0xD4};
    if (k < 0 || k > 2)
        return 255;
    return U8(kAt[k] + static_cast<unsigned>(field));
}

int VDVS_VCE_XA_COMMON::LgtIndex(short d)
{
    if (d <= -13)
        return 0;
    if (d < 0)
        return d + 13;
    if (d <= 13)
        return d + 12;
    return 25;
}

} // namespace UTG
