// Helpers shared by the tests that run an effect core's fast loops against
// its plain form: bit comparison of two runs (NaNs alike whatever their
// payload), a core for a block type, and the preset rows of the reverb,
// chorus and variation blocks that run given modules.
#pragma once

#include "synth/effects/keff_dmi.h"
#include "synth/effects/modules/sef_mcd_mod.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/uef_preset.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace synthtest {

inline uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The same bits, or both NaN (a NaN's payload may depend on which operand
// the processor meets first, which is not part of any rule here).
inline bool sameValue(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

// Index of the first sample where the two runs differ, or -1.
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return static_cast<long>(i);
    return -1;
}

struct CoreDeleter {
    void operator()(keff::dmi::CCore* c) const { delete c; }
};
using CorePtr = std::unique_ptr<keff::dmi::CCore, CoreDeleter>;

// A core of the given block type: 2 reverb, 3 chorus, else variation.
inline CorePtr makeCore(uint32_t blockType)
{
    switch (blockType) {
    case 2: return CorePtr(keff_dmi_CreateRevNew());
    case 3: return CorePtr(keff_dmi_CreateChoNew());
    default: return CorePtr(keff_dmi_CreateVarNew());
    }
}

struct Row {
    uint32_t blockType;
    uint32_t key;
};

// The rows of the blocks of the given types (2 reverb, 3 chorus, 4
// variation) whose type runs one of the given modules, in table order.
inline std::vector<Row> rowsRunning(std::initializer_list<uint32_t> blockTypes,
                                    std::initializer_list<keff::dmi::up::sef::McdKind> kinds)
{
    namespace sef = keff::dmi::up::sef;
    std::vector<Row> rows;
    using M = uef::PresetEffectTypeManager;
    for (uint32_t b = 0; b < M::BLOCK::TABLE_SIZE; ++b) {
        const M::BLOCK& blk = M::BLOCK::TABLE[b];
        bool wanted = false;
        for (uint32_t t : blockTypes)
            wanted = wanted || blk.blockType == t;
        if (!wanted)
            continue;
        for (uint32_t k = 0; k < blk.presetCount; ++k) {
            const sef::McdKind kind = sef::sef_ModuleKindOf(blk.presets[k].baseTypeId);
            for (sef::McdKind want : kinds)
                if (kind == want)
                    rows.push_back({blk.blockType, blk.presets[k].key});
        }
    }
    return rows;
}

} // namespace synthtest
