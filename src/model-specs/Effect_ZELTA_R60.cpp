#include "model-specs/Effect_ZELTA_R60.h"

#include <algorithm>

namespace Instrument {
namespace ModelSpec {
namespace ZELTA_R60 {

namespace {

const std::vector<int> noneSmfSysEx = {0xF0, 0x0C, 0x43, 0x73, 0x01, 0x51, 0x08,
                                       0x00, 0x12, 0x03, 0x00, 0x00, 0x00, 0xF7};

const EffectTypeRow* findType(int code)
{
    const EffectTypeRow* end = effectTypeRows + effectTypeRowCount;
    const EffectTypeRow* row =
        std::find_if(effectTypeRows, end, [code](const EffectTypeRow& r) { return r.type == code; });
    return row == end ? nullptr : row;
}

int codeOf(const std::pair<int, int>& type)
{
    return type.first * 256 + type.second;
}

} // namespace

std::pair<int, int> normalizeDSP(const std::pair<int, int>& type)
{
    if (findType(codeOf(type)))
        return type;
    const EffectTypeRow* best = nullptr;
    for (std::size_t i = 0; i < effectTypeRowCount; ++i) {
        const EffectTypeRow& row = effectTypeRows[i];
        if ((row.type / 256) % 256 == type.first && (!best || row.type < best->type))
            best = &row;
    }
    if (!best)
        return {64, 0};
    return {(best->type / 256) % 256, best->type % 256};
}

std::vector<std::vector<int>> dspVariationFast(const std::pair<int, int>& type)
{
    std::vector<std::vector<int>> events;
    const EffectTypeRow* row = findType(codeOf(type));
    if (!row) {
        events.push_back(noneSmfSysEx);
        return events;
    }
    for (int i = 0; i < row->count && i < 3; ++i) {
        const int number = row->parameterNumber[i];
        if (number == 0)
            continue;
        std::vector<int> event = noneSmfSysEx;
        event[10] = number - 1;
        event[11] = row->parameterValue[i] >> 8;
        event[12] = row->parameterValue[i] & 0xFF;
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace ZELTA_R60
} // namespace ModelSpec
} // namespace Instrument
