#pragma once
// Whether a sample's wave type can be written for a binary target.

#include "vsf/utility/vsf_version.h"

namespace VSF {

class UVF_SAMPLE;

class CHECKER {
public:
    // Supported wave types per binary type: 0 LINEAR8, LINEAR16, WXC, LPC;
    // 2 LINEAR8, LINEAR16, LINEAR16_FRAME, WXC; 4 and 5 LINEAR16,
    // LINEAR16_FRAME, WXC; 7 LINEAR8, LINEAR16; any other none. A refusal is
    // logged (level 3, code 0x11500) with the wave file, the supported list
    // and the actual type.
    static bool IsConvertible(const UVF_SAMPLE &sample, BIN_TYPE bin);
};

}  // namespace VSF
