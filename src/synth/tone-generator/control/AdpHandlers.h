#pragma once
// The A/D part's own handlers of its parameter table.

#include "Retain.h"

namespace UTG {

struct AdpHandlers {
    enum Reaction : uint8_t {
        kNone,
        kVol,
        kPan,
        kDry,
        kRev,
        kCho,
        kVar,
        kRxCh,
        kMute,
        kIndiv,
        kExpPosition,
        kExp,
    };
    static int InitPublish(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode);
    static int After(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm);
    static int RcvCcVarSend(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value);
    static uint8_t GetInputExpression(const RETAIN_C* owner, const uint8_t* data, const TAG_ACCESS_PRM* prm);
};

} // namespace UTG
