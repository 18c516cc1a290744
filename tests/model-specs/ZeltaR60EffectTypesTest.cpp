// The ZELTA-R60's insertion-effect types: mapping a voice's type onto one the
// instrument has, and the events that set the type's parameters.

#include "model-specs/Effect_ZELTA_R60.h"
#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Instrument::ModelSpec;

namespace {

const char* const R60 = "ZELTA-R60";

std::vector<int> event(int index, int high, int low)
{
    return {0xF0, 0x0C, 0x43, 0x73, 0x01, 0x51, 0x08, 0x00, 0x12, 0x03, index, high, low, 0xF7};
}

TEST(ZeltaR60EffectTypes, TableHoldsEveryTypeOnce)
{
    EXPECT_EQ(ZELTA_R60::effectTypeRowCount, 296u);
    std::set<int> codes;
    std::set<int> msbs;
    for (std::size_t i = 0; i < ZELTA_R60::effectTypeRowCount; ++i) {
        const ZELTA_R60::EffectTypeRow& row = ZELTA_R60::effectTypeRows[i];
        EXPECT_TRUE(codes.insert(row.type).second) << row.type;
        msbs.insert(row.type / 256);
        EXPECT_LE(row.count, 3);
    }
    EXPECT_EQ(msbs.size(), 63u);
}

TEST(ZeltaR60EffectTypes, TypesAreMappedOntoTheInstrumentsOwn)
{
    const std::pair<EffectType, EffectType> cases[] = {
        {{1, 21}, {1, 21}},  // held
        {{1, 5}, {1, 0}},    // smallest LSB under the same MSB
        {{75, 2}, {75, 0}},
        {{0, 9}, {0, 0}},
        {{122, 20}, {122, 0}},
        {{12, 0}, {64, 0}},  // MSB unknown: Through
        {{-1, 0}, {64, 0}},
        {{300, 0}, {64, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeDSPType(R60, c.first), c.second) << c.first.first << " " << c.first.second;
}

TEST(ZeltaR60EffectTypes, EventsFollowTheRowsSettingsInOrder)
{
    EXPECT_EQ(getVariationFastSMF(R60, {1, 21}), MidiMessages({event(0, 0, 0x13)}));
    // The value keeps all eight bits in its low byte: 3750 is 0E A6.
    EXPECT_EQ(getVariationFastSMF(R60, {8, 16}), MidiMessages({event(0, 0x0E, 0x42), event(1, 0x0E, 0xA6)}));
    EXPECT_EQ(getVariationFastSMF(R60, {22, 17}), MidiMessages({event(1, 0, 11), event(2, 0, 84), event(4, 0, 7)}));
    // The row's own order, parameter 16 before 15.
    EXPECT_EQ(getVariationFastSMF(R60, {95, 36}), MidiMessages({event(15, 0, 54), event(14, 0, 36)}));
    EXPECT_EQ(getVariationFastSMF(R60, {96, 16}), MidiMessages({event(0, 0x07, 0xD0)}));
}

TEST(ZeltaR60EffectTypes, TypesWithoutSettingsSendNothingAndUnknownOnesTheTemplate)
{
    EXPECT_TRUE(getVariationFastSMF(R60, {0, 0}).empty());
    EXPECT_TRUE(getVariationFastSMF(R60, {64, 0}).empty());
    EXPECT_EQ(getVariationFastSMF(R60, {12, 0}), MidiMessages({event(0, 0, 0)}));
    EXPECT_EQ(getVariationFastSMF(R60, {1, 5}), MidiMessages({event(0, 0, 0)}));
}

TEST(ZeltaR60EffectTypes, NormalizedTypeCarriesItsOwnEvents)
{
    const EffectType type = normalizeDSPType(R60, {1, 5});
    EXPECT_EQ(getVariationFastSMF(R60, type), MidiMessages({event(0, 0, 6)}));
}

TEST(ZeltaR60EffectTypes, EffectParameterMessagesAreNotSent)
{
    UvfEffectSet set;
    set.specList = "needsInsertionEffect";
    EXPECT_TRUE(getEffectParameterSMF(R60, set, UvfInsertionEffect()).empty());
}

} // namespace
