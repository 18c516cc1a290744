#pragma once
// The family blocks of two keyboard-family voice types written side by
// side: each block of either type, its record filled at random from one
// seed, writes the same bytes at binary types 0, 2, 5, 7 and 8 in both
// byte orders.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "vsf/support/KeyboardRandomValues.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/vsf_keyboard_voice.h"
#include "vsf/voice-derived/vsf_rate_family_blocks.h"

namespace VsfTest {

// The record bytes of one block, its record filled from `seed` (break
// points kept evenly spaced) and its table counter at 7; `*record`, when
// given, takes the record.
template <class BLOCK>
std::string RandomBlockBytes(unsigned seed, const VSF::UVF_BINARY_SETTING &setting,
                             typename BLOCK::DATA *record = nullptr)
{
    std::mt19937 random(seed);
    BLOCK block;
    RandomizeRecord(block.GetData(), random, false);
    if (record)
        *record = block.GetData();
    block.SetPackagedTableNumber(7);
    std::ostringstream out;
    block.MakeBin(out, setting);
    return Hex(out.str());
}

// The block A writes the bytes B writes; with RECORDS_UNEQUAL, their records
// still compare unequal, both ways.
template <class A, class B, bool RECORDS_UNEQUAL>
void ExpectBlocksWriteAlike(unsigned seed)
{
    for (int binType : {0, 2, 5, 7, 8}) {
        for (bool little : {false, true}) {
            VSF::UVF_BINARY_SETTING setting = Setting(little);
            setting.binType = static_cast<VSF::BIN_TYPE>(binType);
            typename A::DATA a;
            typename B::DATA b;
            const std::string bytes = RandomBlockBytes<B>(seed, setting, &b);
            EXPECT_FALSE(bytes.empty());
            EXPECT_EQ(RandomBlockBytes<A>(seed, setting, &a), bytes);
            if constexpr (RECORDS_UNEQUAL) {
                EXPECT_FALSE(a == b);
                EXPECT_FALSE(b == a);
            }
        }
    }
}

// Every family block of the voice type A (amplitude, filter, LFO, pitch, pan
// and oscillator) writes the bytes of the voice type B's.
template <class A, class B, bool RECORDS_UNEQUAL>
void ExpectFamilyBlocksWriteAlike(unsigned seed)
{
    ExpectBlocksWriteAlike<VSF::AMPLITUDE_BLOCK_RB<A>, VSF::AMPLITUDE_BLOCK_RB<B>, RECORDS_UNEQUAL>(seed);
    ExpectBlocksWriteAlike<VSF::FILTER_BLOCK_RB<A>, VSF::FILTER_BLOCK_RB<B>, RECORDS_UNEQUAL>(seed);
    ExpectBlocksWriteAlike<VSF::KB_LFO_BLOCK<A>, VSF::KB_LFO_BLOCK<B>, RECORDS_UNEQUAL>(seed);
    ExpectBlocksWriteAlike<VSF::PITCH_BLOCK_RB<A>, VSF::PITCH_BLOCK_RB<B>, RECORDS_UNEQUAL>(seed);
    ExpectBlocksWriteAlike<VSF::PAN_BLOCK_RB<A>, VSF::PAN_BLOCK_RB<B>, RECORDS_UNEQUAL>(seed);
    ExpectBlocksWriteAlike<VSF::OSCILLATOR_BLOCK_RB<A>, VSF::OSCILLATOR_BLOCK_RB<B>, RECORDS_UNEQUAL>(seed);
}

} // namespace VsfTest
