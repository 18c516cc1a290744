// The reverb, early-reflection and modulation types through the synth with
// the test tone generator: the reverb block's default tail, and every preset
// row of those families selected, initialised and rendered on its block.

#include "SynthHarness.h"

#include "synth/effects/keff_dmi.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/up_helpers.h"
#include "synth/Suef.h"
#include "synth/effects/uef_preset.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synthtest;

namespace {

void allSends(Harness& h, int16_t reverb, int16_t chorus, int16_t variation)
{
    vtg_SetConnectDevice(h.channel(0), 0, 0, 0, reverb, chorus, variation, 255, 255);
}

void sysex(Harness& h, uint8_t address, uint8_t data)
{
    const uint8_t m[9] = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, address, data, 0xF7};
    h.synth()->ProcessMessage(0, 0, m, 9);
}

TEST(EffectSound, NoteWithReverbSendReturnsTheHall1Tail)
{
    double tails[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        Harness h;
        Note n;
        h.prepare(n);
        allSends(h, k == 0 ? 0 : 255, 255, 255);
        vtg_KeyOn(h.core());
        h.render(8820);
        vtg_Damp(h.channel(0), 127);
        h.render(4410);
        h.left.clear();
        h.right.clear();
        h.render(22050);
        for (size_t i = 0; i < h.left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(h.left[i]) && std::isfinite(h.right[i])) << i;
            tails[k] += std::fabs(h.left[i]) + std::fabs(h.right[i]);
        }
    }
    EXPECT_GT(tails[0], 1.0);  // the hall goes on after the note
    EXPECT_EQ(tails[1], 0.0);  // without the send, silence
}

bool servedHere(uint32_t baseTypeId)
{
    using keff::dmi::up::sef::McdKind;
    const McdKind k = keff::dmi::up::sef::sef_ModuleKindOf(baseTypeId);
    return k == McdKind::Rev || k == McdKind::Rev3 || k == McdKind::Er || k == McdKind::Mod;
}

// Every reverb, early-reflection and modulation row of the three tables,
// selected by system exclusive on its block while a note sounds through all
// three sends: the synth's output stays finite and sits within a band of
// the dry note's level (the blocks add their returns to it; a flanger's comb
// may take a few dB off the note's pitch).
TEST(EffectSound, EveryReverbEarlyReflectionAndModulationRowSitsNearTheDryNote)
{
    using uef::PresetEffectTypeManager;
    struct BlockAddress {
        uint32_t blockType;
        uint8_t msbAddress;
    } const blocks[] = {{2, 0x00}, {3, 0x20}, {4, 0x40}};
    double dry = 0.0;
    {
        Harness h;
        Note n;
        h.prepare(n);
        allSends(h, 255, 255, 255);
        vtg_KeyOn(h.core());
        h.render(44100, 512);
        dry = rms(h.left, 22050, 44100);
        ASSERT_GT(dry, 0.01);
    }
    for (const auto& b : blocks) {
        const PresetEffectTypeManager::BLOCK* table = nullptr;
        for (uint32_t t = 0; t < PresetEffectTypeManager::BLOCK::TABLE_SIZE; ++t)
            if (PresetEffectTypeManager::BLOCK::TABLE[t].blockType == b.blockType)
                table = &PresetEffectTypeManager::BLOCK::TABLE[t];
        ASSERT_NE(table, nullptr);
        Harness h;
        Note n;
        h.prepare(n);
        allSends(h, 0, 0, 0);
        vtg_KeyOn(h.core());
        for (uint32_t p = 0; p < table->presetCount; ++p) {
            const auto& row = table->presets[p];
            if (!servedHere(row.baseTypeId))
                continue;
            sysex(h, b.msbAddress, static_cast<uint8_t>(row.key >> 8));
            sysex(h, static_cast<uint8_t>(b.msbAddress + 1), static_cast<uint8_t>(row.key & 0xFF));
            h.left.clear();
            h.right.clear();
            h.render(44100, 512);
            for (size_t i = 0; i < h.left.size(); ++i) {
                ASSERT_TRUE(std::isfinite(h.left[i]) && std::isfinite(h.right[i]))
                    << b.blockType << " " << std::hex << row.key << " at " << std::dec << i;
            }
            const double db = 20.0 * std::log10(rms(h.left, 22050, 44100) / dry);
            EXPECT_GE(db, -6.0) << b.blockType << " " << (row.key >> 8) << "/" << (row.key & 0xFF);
            EXPECT_LE(db, 9.0) << b.blockType << " " << (row.key >> 8) << "/" << (row.key & 0xFF);
        }
    }
}

// A full-scale note of the test tone generator through "Dist Heavy" as the
// insertion effect of its part is heard within 6 dB of the level it has
// through the thru type: the distortion neither vanishes nor blows up.
TEST(EffectSound, DistHeavyInsertionSitsNearTheThruLevel)
{
    double level[2] = {0.0, 0.0};
    const uint8_t types[2][2] = {{64, 0}, {73, 0}};
    for (int k = 0; k < 2; ++k) {
        Harness h;
        Note n;
        h.prepare(n);
        vtg_SetConnectDevice(h.channel(0), 0, 0, 255, 255, 255, 0, 255, 255); // the variation bus only
        sysex(h, 0x5A, 0); // variation as the insertion effect
        sysex(h, 0x40, types[k][0]);
        sysex(h, 0x41, types[k][1]);
        vtg_KeyOn(h.core());
        h.render(44100, 512);
        for (size_t i = 0; i < h.left.size(); ++i)
            ASSERT_TRUE(std::isfinite(h.left[i]) && std::isfinite(h.right[i])) << k << " at " << i;
        const UP_CBlock_s& ctx = h.object().effectHost()->core(2)->block()->working();
        ASSERT_EQ(ctx.baseTypeId, uef_GetBaseEffectTypeID(4, types[k][0], types[k][1]));
        level[k] = rms(h.left, 22050, 44100);
    }
    ASSERT_GT(level[0], 0.01);
    // A drive compresses, so a decaying note comes out fuller than dry:
    // within 6 dB of it.
    const double db = 20.0 * std::log10(level[1] / level[0]);
    EXPECT_GE(db, -6.0);
    EXPECT_LE(db, 6.0);
}

TEST(EffectSound, TempoNoteChangeMutesThenMovesTheTapsFourTicksLater)
{
    Harness h;
    Note n;
    h.prepare(n);
    allSends(h, 255, 255, 0);
    vtg_KeyOn(h.core());
    sysex(h, 0x40, 0x15); // Tempo Delay
    sysex(h, 0x41, 0x00);
    h.render(8192);
    const UP_CBlock_s& ctx = h.object().effectHost()->core(2)->block()->working();
    ASSERT_EQ(ctx.baseTypeId, uef_GetBaseEffectTypeID(4, 0x15, 0));
    const uint32_t before = ctx.adrsImage[0x06 / 3];
    const int16_t feedback = ctx.coefImage[0x40];
    const int16_t wet = ctx.coefImage[0x4E];
    ASSERT_NE(wet, 0);
    // A quarter note: 22,050 samples at tempo 1,200 above the base 1.
    ASSERT_NE(before, 22050u);
    sysex(h, 0x42, 0x00);
    sysex(h, 0x43, 11);
    h.render(64);
    ASSERT_EQ(ctx.Uprm[0], 11);
    EXPECT_EQ(ctx.coefImage[0x40], 0);
    EXPECT_EQ(ctx.coefImage[0x4E], 0);
    EXPECT_EQ(ctx.coefImage[0x55], 0);
    h.render(1216); // at most three ticks
    EXPECT_EQ(ctx.adrsImage[0x06 / 3], before);
    EXPECT_EQ(ctx.coefImage[0x4E], 0);
    h.render(960); // the fourth tick has passed
    EXPECT_EQ(ctx.adrsImage[0x06 / 3], 22050u);
    EXPECT_EQ(ctx.coefImage[0x40], feedback);
    EXPECT_EQ(ctx.coefImage[0x4E], wet);
}

} // namespace
