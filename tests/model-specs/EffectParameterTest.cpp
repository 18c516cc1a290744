// The insertion-effect parameter messages stored with a voice.

#include "model-specs/EffectParameterValue.h"
#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Instrument::ModelSpec;

namespace {

UvfInsertionEffect effect(unsigned typeMsb)
{
    UvfInsertionEffect e;
    e.typeMsb = static_cast<std::uint8_t>(typeMsb);
    return e;
}

const UvfEffectSet asks = uvfEffectSetWithSpecList("needsInsertionEffect");

} // namespace

TEST(EffectParameter, OnlyTheExactItemOfTheSpecListAsksForMessages)
{
    struct Case {
        const char *specList;
        bool asks;
    };
    const Case cases[] = {
        {"", false},
        {"needsInsertionEffect", true},
        {"needsInsertionEffect,other", true},
        {"a,b,needsInsertionEffect", true},
        {"a,,needsInsertionEffect,", true},
        {" needsInsertionEffect", false},
        {"needsInsertionEffect ", false},
        {"NeedsInsertionEffect", false},
        {"needsInsertionEffects", false},
        {",", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SPEC::expandEffectParameterSMF(uvfEffectSetWithSpecList(c.specList), effect(1)).size(), c.asks ? 16u : 0u)
            << '"' << c.specList << '"';
}

TEST(EffectParameter, TwoByteFormForItsEffectTypes)
{
    UvfInsertionEffect e = effect(5);
    e.prm1 = 300;
    e.prm2 = -1;
    e.prm10 = 12.9;
    e.prm11 = 200;
    e.prm16 = 7;
    const MidiMessages events = SPEC::expandEffectParameterSMF(asks, e);
    ASSERT_EQ(events.size(), 16u);
    EXPECT_EQ(events[0], (std::vector<int>{0xF0, 0x09, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x30, 0x01, 0x2C, 0xF7}));
    EXPECT_EQ(events[1], (std::vector<int>{0xF0, 0x09, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x32, 0x00, 0xFF, 0xF7}));
    EXPECT_EQ(events[9], (std::vector<int>{0xF0, 0x09, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x42, 0x00, 0x0C, 0xF7}));
    EXPECT_EQ(events[10], (std::vector<int>{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x20, 0xC8, 0xF7}));
    EXPECT_EQ(events[15], (std::vector<int>{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x25, 0x07, 0xF7}));
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(events[n][7], 0x30 + 2 * n);
    for (int n = 10; n < 16; ++n)
        EXPECT_EQ(events[n][7], 0x20 + (n - 10));
}

TEST(EffectParameter, OneByteFormMasksToSevenBits)
{
    UvfInsertionEffect e = effect(1);
    e.prm1 = 200;
    e.prm11 = 200;
    const MidiMessages events = SPEC::expandEffectParameterSMF(asks, e);
    ASSERT_EQ(events.size(), 16u);
    EXPECT_EQ(events[0], (std::vector<int>{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x02, 0x48, 0xF7}));
    EXPECT_EQ(events[10], (std::vector<int>{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x20, 0x48, 0xF7}));
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(events[n][7], 0x02 + n);
}

TEST(EffectParameter, FormChosenByEffectTypeMsb)
{
    const unsigned twoByte[] = {5, 6, 7, 8, 95, 96, 97, 98, 104, 118, 124};
    const unsigned oneByte[] = {0, 1, 4, 9, 94, 99, 103, 105, 117, 119, 123, 125, 255};
    for (unsigned msb : twoByte)
        EXPECT_EQ(SPEC::expandEffectParameterSMF(asks, effect(msb))[0].size(), 11u) << msb;
    for (unsigned msb : oneByte)
        EXPECT_EQ(SPEC::expandEffectParameterSMF(asks, effect(msb))[0].size(), 10u) << msb;
}

TEST(EffectParameter, ValuesThatDoNotFitAreDefined)
{
    UvfInsertionEffect e = effect(5);
    e.prm1 = 1e300;
    e.prm2 = -1e300;
    e.prm3 = std::numeric_limits<double>::quiet_NaN();
    const MidiMessages events = SPEC::expandEffectParameterSMF(asks, e);
    EXPECT_EQ(events[0][8], 0xFF);   // saturated at the largest 32-bit value
    EXPECT_EQ(events[0][9], 0xFF);
    EXPECT_EQ(events[1][8], 0x00);
    EXPECT_EQ(events[1][9], 0x00);
    EXPECT_EQ(events[2][8], 0x00);   // NaN sends 0
    EXPECT_EQ(events[2][9], 0x00);
}

TEST(EffectParameter, ConversionIsDefinedForEveryStoredValue)
{
    // A plain cast is undefined for NaN, infinities and values outside the
    // 32-bit range; on x86 it gives the lowest value for all of them.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double value; int sent; };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, most},
        {-inf, least},
        {1e300, most},
        {-1e300, least},
        {2147483648.0, most},
        {2147483647.75, most},
        {-2147483648.0, least},
        {-2147483648.75, least},
        {-2147483649.0, least},
        {2147483646.5, 2147483646},
        {300.9, 300},
        {-0.9, 0},
        {-300.9, -300},
    };
    for (const Case &c : cases)
        EXPECT_EQ(detail::effectParameterValue(c.value), c.sent) << c.value;
}

TEST(EffectParameter, ModelsChooseWhetherToSendThem)
{
    UvfInsertionEffect e = effect(5);
    e.prm1 = 300;
    EXPECT_EQ(getEffectParameterSMF("Arvena", asks, e).size(), 16u);
    EXPECT_EQ(getEffectParameterSMF("Arvena", asks, e), SPEC::expandEffectParameterSMF(asks, e));
    EXPECT_TRUE(getEffectParameterSMF("CORVIK5", asks, e).empty());
    EXPECT_TRUE(getEffectParameterSMF("", asks, e).empty());
}
