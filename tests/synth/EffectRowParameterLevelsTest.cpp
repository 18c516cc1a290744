// Every preset row of the reverb, chorus and variation blocks with its user
// parameters given at the low end of their limits, one below it, the
// middle, the high end and one above it: each parameter keeps the value
// brought inside its limits (as unsigned 16-bit words: first no higher than
// the top, then no lower than the bottom, so a word below 0 is a large one),
// an index past the 32 parameters and a type byte above 127 are refused
// and change nothing, and the row sounds finite samples (also before the
// block's output guard), inside full scale at the guard, that fall silent
// after their input at the row's own values.

#include "support/EffectLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace effectrowlevels {

using effectlevels::CorePtr;
using effectlevels::Plan;
using effectlevels::ReadAt;
using effectlevels::Signal;
using effectlevels::Take;
using effectlevels::coreFor;
using effectlevels::kRate;
using effectlevels::kSend;
using effectlevels::render;
using effectlevels::rowsOf;

constexpr int32_t kOk = 0;
constexpr int32_t kBadArgument = static_cast<int32_t>(0x80000002u);
const uint32_t kBlocks[] = {2, 3, 4};

std::string describe(uint32_t block, uint32_t key)
{
    char text[64];
    std::snprintf(text, sizeof text, "block %u row %04X", block, key);
    return text;
}

// The five words tried on a parameter of limits [low, high].
std::vector<uint16_t> wordsFor(uint16_t low, uint16_t high)
{
    return {static_cast<uint16_t>(low - 1), low, static_cast<uint16_t>(low + (high - low) / 2), high,
            static_cast<uint16_t>(high + 1)};
}

uint16_t inside(uint16_t word, uint16_t low, uint16_t high)
{
    return std::max<uint16_t>(std::min<uint16_t>(word, high), low);
}

short dmi(CorePtr& core, int kind, int index)
{
    short value = 0;
    EXPECT_EQ(core->GetDmiParameter(kind, index, &value), kOk);
    return value;
}

TEST(EffectRowParameterLevels, EveryUserParameterKeepsTheValueBroughtInsideItsLimits)
{
    for (uint32_t block : kBlocks) {
        ASSERT_FALSE(rowsOf(block).empty()) << "block " << block;
        for (const auto* row : rowsOf(block)) {
            CorePtr core = coreFor(block, row->key, kSend);
            const std::string where = describe(block, row->key);
            for (int i = 0; i < 32; ++i) {
                const uint16_t low = static_cast<uint16_t>(dmi(core, 5, i));
                const uint16_t high = static_cast<uint16_t>(dmi(core, 4, i));
                ASSERT_LE(low, high) << where << " parameter " << i;
                for (uint16_t word : wordsFor(low, high)) {
                    ASSERT_EQ(core->SetDmiParameter(3, i, static_cast<short>(word)), kOk);
                    EXPECT_EQ(static_cast<uint16_t>(dmi(core, 3, i)), inside(word, low, high))
                        << where << " parameter " << i << " given " << word;
                }
            }
        }
    }
}

TEST(EffectRowParameterLevels, AnIndexPastTheParametersAndATypeByteAbove127AreRefused)
{
    for (uint32_t block : kBlocks) {
        CorePtr core = coreFor(block, rowsOf(block).front()->key, kSend);
        const short msb = dmi(core, 1, 0), lsb = dmi(core, 2, 0);
        std::vector<short> user;
        for (int i = 0; i < 32; ++i)
            user.push_back(dmi(core, 3, i));
        for (int index : {32, -1, 1000}) {
            EXPECT_EQ(core->SetDmiParameter(3, index, 1), kBadArgument) << "block " << block << " index " << index;
            short value = 0;
            EXPECT_EQ(core->GetDmiParameter(3, index, &value), kBadArgument) << "block " << block << " index " << index;
        }
        for (int kind : {1, 2}) {
            for (short byte : {short(128), short(255), short(-1), short(0x7FFF)})
                EXPECT_EQ(core->SetDmiParameter(kind, 0, byte), kBadArgument) << "block " << block << " kind " << kind;
        }
        EXPECT_EQ(dmi(core, 1, 0), msb) << "block " << block;
        EXPECT_EQ(dmi(core, 2, 0), lsb) << "block " << block;
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(dmi(core, 3, i), user[static_cast<std::size_t>(i)]) << "block " << block << " parameter " << i;
    }
}

// All 32 user parameters at once at one of the five words, fed noise at
// -6 dBFS: finite before the guard, inside full scale at it.
TEST(EffectRowParameterLevels, EveryRowAtEachOfTheFiveWordsSoundsFiniteInsideFullScale)
{
    for (uint32_t block : kBlocks) {
        for (const auto* row : rowsOf(block)) {
            for (int step = 0; step < 5; ++step) {
                for (ReadAt at : {ReadAt::BeforeGuard, ReadAt::AtGuard}) {
                    CorePtr core = coreFor(block, row->key, kSend);
                    for (int i = 0; i < 32; ++i) {
                        const uint16_t low = static_cast<uint16_t>(dmi(core, 5, i));
                        const uint16_t high = static_cast<uint16_t>(dmi(core, 4, i));
                        core->SetDmiParameter(3, i, static_cast<short>(wordsFor(low, high)[static_cast<std::size_t>(step)]));
                    }
                    Plan plan;
                    plan.inputSamples = kRate / 4;
                    plan.silenceSamples = kRate / 4;
                    plan.readAt = at;
                    const Take t = render(*core, Signal::Noise, plan);
                    const std::string where = describe(block, row->key) + " word " + std::to_string(step) +
                                              (at == ReadAt::AtGuard ? " at the guard" : " before the guard");
                    ASSERT_TRUE(t.finite) << where;
                    // The guard's own promise: whatever reaches it, what
                    // leaves it is inside full scale.
                    if (at == ReadAt::AtGuard) {
                        EXPECT_LE(t.peak, 1.0f) << where;
                    }
                }
            }
        }
    }
}

// At the row's own values, after a half second of noise: below -80 dBFS
// within 20 s of silence, whatever the parameters were given before
// (each given word is taken back to the row's value first).
TEST(EffectRowParameterLevels, EveryRowFallsSilentAfterItsInputOnceItsValuesAreBack)
{
    for (uint32_t block : kBlocks) {
        for (const auto* row : rowsOf(block)) {
            CorePtr core = coreFor(block, row->key, kSend);
            std::vector<short> own;
            for (int i = 0; i < 32; ++i)
                own.push_back(dmi(core, 3, i));
            for (int i = 0; i < 32; ++i) {
                const uint16_t high = static_cast<uint16_t>(dmi(core, 4, i));
                core->SetDmiParameter(3, i, static_cast<short>(static_cast<uint16_t>(high + 1)));
                core->SetDmiParameter(3, i, own[static_cast<std::size_t>(i)]);
            }
            Plan plan;
            plan.inputSamples = kRate / 2;
            plan.silenceSamples = 20 * kRate;
            const Take t = render(*core, Signal::Noise, plan);
            ASSERT_TRUE(t.finite) << describe(block, row->key);
            EXPECT_LT(t.lastLoud, plan.silenceSamples - kRate / 10) << describe(block, row->key) << " still sounds";
        }
    }
}

} // namespace effectrowlevels
