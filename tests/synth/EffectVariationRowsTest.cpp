// The variation block's phaser, isolator, rotary, pitch, lo-fi, auto-pan,
// talking-modulator, vintage-flanger, ring-modulator and distortion-rotary
// rows through the variation core, as stored: each row selected in both
// connection modes renders a second of a sine sweep and a second of silence
// with finite output, heard over the sweep.

#include "synth/effects/keff_dmi.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/uef_preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using keff::dmi::up::sef::McdKind;

struct EffectVariationRowsCoreDeleter {
    void operator()(keff::dmi::CCore* c) const { delete c; }
};

// The module kinds whose rows this test renders.
const std::set<McdKind> kServed = {McdKind::Pha, McdKind::Isol, McdKind::Dlrot, McdKind::Pch, McdKind::Lofi, McdKind::APan, McdKind::Tkm, McdKind::VFlg, McdKind::Ring, McdKind::Drot};

TEST(VariationRows, EveryRowRendersASweepAndSilenceInBothConnections)
{
    using uef::PresetEffectTypeManager;
    const PresetEffectTypeManager::BLOCK* table = nullptr;
    for (uint32_t t = 0; t < PresetEffectTypeManager::BLOCK::TABLE_SIZE; ++t)
        if (PresetEffectTypeManager::BLOCK::TABLE[t].blockType == 4)
            table = &PresetEffectTypeManager::BLOCK::TABLE[t];
    ASSERT_NE(table, nullptr);
    std::set<McdKind> seen;
    float l[64], r[64];
    float* io[2] = {l, r};
    for (uint32_t p = 0; p < table->presetCount; ++p) {
        const auto& row = table->presets[p];
        const McdKind kind = keff::dmi::up::sef::sef_ModuleKindOf(row.baseTypeId);
        if (!kServed.count(kind))
            continue;
        seen.insert(kind);
        for (short connection : {0, 1}) {
            std::unique_ptr<keff::dmi::CCore, EffectVariationRowsCoreDeleter> var(keff_dmi_CreateVarNew());
            ASSERT_EQ(var->SetDmiParameter(0, 0, connection), 0);
            ASSERT_EQ(var->SetDmiParameter(1, 0, static_cast<short>(row.key >> 8)), 0);
            ASSERT_EQ(var->SetDmiParameter(2, 0, static_cast<short>(row.key & 0xFF)), 0);
            double phase = 0.0, in = 0.0, out = 0.0;
            for (int done = 0; done < 2 * 44100; done += 64) {
                for (int i = 0; i < 64; ++i) {
                    const int n = done + i;
                    // 20 Hz to 20 kHz over the first second, then silence.
                    const double hz = 20.0 * std::pow(1000.0, n / 44100.0);
                    phase += 2.0 * M_PI * hz / 44100.0;
                    l[i] = r[i] = n < 44100 ? static_cast<float>(0.5 * std::sin(phase)) : 0.0f;
                    if (n >= 4410 && n < 44100)
                        in += double(l[i]) * l[i];
                }
                var->Process(io, io, 64);
                if (done == 64 * 64) {
                    ASSERT_EQ(var->block()->working().baseTypeId, row.baseTypeId) << std::hex << row.key;
                }
                for (int i = 0; i < 64; ++i) {
                    ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i]))
                        << std::hex << row.key << std::dec << " connection " << connection << " at " << done + i;
                    if (done + i >= 4410 && done + i < 44100)
                        out += 0.5 * (double(l[i]) * l[i] + double(r[i]) * r[i]);
                }
            }
            // Heard: within the level band of these families over the sweep
            // (-12 dB in insertion, -30 dB as a send, at most +9 dB).
            const double db = 10.0 * std::log10(out / in);
            EXPECT_GE(db, connection == 1 ? -30.0 : -12.0) << std::hex << row.key << std::dec << " connection " << connection;
            EXPECT_LE(db, 9.0) << std::hex << row.key << std::dec << " connection " << connection;
        }
    }
    EXPECT_EQ(seen, kServed);
}

} // namespace
