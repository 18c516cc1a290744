// PLACEHOLDERS: the effect families whose programs are not built yet. Each
// record keeps its type count and input steps, has no constants, accepts
// every parameter value (0-0xFFFF) and its entry sends nothing; the block
// host runs the no-effect module for their types. A family's record moves
// out of this file when its program arrives (see README.md).

#include "effects/up_families.h"

namespace {

const uint16_t kNoMicrocode[kMicrocodeWords] = {};

void placeholderConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
}

void placeholderPrmInfo(UP_CBlock_s*, int32_t, UP_PrmInfo_s* out)
{
    out->ids = nullptr;
}

uint16_t placeholderVarPrmInfo(UP_CBlock_s*, int32_t kind, uint8_t)
{
    return (kind == 0 || kind == 2) ? 0xFFFF : 0;
}

uint16_t placeholderTypInfo(UP_CBlock_s*, int32_t)
{
    return 0;
}

void placeholderEntry(UP_CBlock_s*, uint8_t, uint8_t) {}

constexpr UP_EffectDataList_s placeholder(uint64_t typeCount, const uint16_t* steps, uint64_t stepCount)
{
    return UP_EffectDataList_s{typeCount,          kNoMicrocode,          placeholderConstPrm,
                               placeholderPrmInfo, placeholderVarPrmInfo, placeholderTypInfo,
                               placeholderEntry,   steps,                 stepCount};
}

const uint16_t kStepsDrot[4] = {2, 3};
const uint16_t kStepsRing[4] = {0, 8, 87, 92};

} // namespace

const UP_EffectDataList_s u5m_DrotList = placeholder(6, kStepsDrot, 2);
const UP_EffectDataList_s u5m_RingList = placeholder(2, kStepsRing, 4);
