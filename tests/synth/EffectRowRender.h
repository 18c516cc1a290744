#pragma once
// Renders every variation row of a family through the variation core: one
// second of a -6 dBFS sine sweep and one of silence, in both connections.

#include "effects/keff_dmi.h"
#include "effects/sef_block.h"
#include "effects/uef_preset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace keff::dmi::up;

struct CoreDeleter {
    void operator()(keff::dmi::CCore* c) const { delete c; }
};

std::vector<uint32_t> variationRows(uint32_t firstBase, uint32_t lastBase)
{
    std::vector<uint32_t> keys;
    using M = uef::PresetEffectTypeManager;
    for (uint32_t b = 0; b < M::BLOCK::TABLE_SIZE; ++b) {
        const M::BLOCK& blk = M::BLOCK::TABLE[b];
        if (blk.blockType != 4)
            continue;
        for (uint32_t k = 0; k < blk.presetCount; ++k)
            if (blk.presets[k].baseTypeId >= firstBase && blk.presets[k].baseTypeId <= lastBase)
                keys.push_back(blk.presets[k].key);
    }
    return keys;
}

// Rows whose parameters are stand-ins may sound faint; a row that renders
// silence all through fails.
// Renders one second of a -6 dBFS sine sweep (20 Hz - 20 kHz), then one of
// silence, through the variation core on every row of the family, in both
// connections; every output sample is finite and within full scale.
void renderRows(uint32_t firstBase, uint32_t lastBase, sef::McdKind kind)
{
    const std::vector<uint32_t> keys = variationRows(firstBase, lastBase);
    ASSERT_FALSE(keys.empty());
    for (uint32_t key : keys) {
        for (short connection : {0, 1}) {
            std::unique_ptr<keff::dmi::CCore, CoreDeleter> var(keff_dmi_CreateVarNew());
            ASSERT_TRUE(var);
            ASSERT_EQ(var->SetSampleRate(44100.0f), 0);
            ASSERT_EQ(var->SetDmiParameter(0, 0, connection), 0);
            ASSERT_EQ(var->SetDmiParameter(1, 0, static_cast<short>(key >> 8)), 0);
            ASSERT_EQ(var->SetDmiParameter(2, 0, static_cast<short>(key & 0xFF)), 0);
            float l[441], r[441];
            float* io[2] = {l, r};
            double phase = 0.0;
            bool moduleSeen = false;
            float peak = 0.0f;
            for (int chunk = 0; chunk < 200; ++chunk) {
                for (int i = 0; i < 441; ++i) {
                    const double t = (chunk * 441 + i) / 44100.0;
                    const double f = 20.0 * std::pow(1000.0, t < 1.0 ? t : 1.0);
                    phase += 2.0 * M_PI * f / 44100.0;
                    const float x = chunk < 100 ? static_cast<float>(0.5 * std::sin(phase)) : 0.0f;
                    l[i] = x;
                    r[i] = x;
                }
                var->Process(io, io, 441);
                moduleSeen = moduleSeen || var->block()->currentModule() == var->block()->module(kind);
                for (int i = 0; i < 441; ++i) {
                    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << std::hex << key;
                    ASSERT_LE(std::fabs(l[i]), 1.0f) << std::hex << key;
                    ASSERT_LE(std::fabs(r[i]), 1.0f) << std::hex << key;
                    if (chunk < 100)
                        peak = std::max(peak, std::fabs(l[i]));
                }
            }
            EXPECT_TRUE(moduleSeen) << std::hex << key << " connection " << connection;
            EXPECT_GT(peak, 1e-4f) << std::hex << key << " connection " << connection;
        }
    }
}

} // namespace
