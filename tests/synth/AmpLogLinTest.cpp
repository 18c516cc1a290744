// The amplifier's level-to-gain reading from one truncation against the
// rule's (unit2::LogLin).

#include "synth/engine/channel-engine/Amp.h"
#include "synth/engine/dsp-util/KlibConvert.h"
#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

const bool s_ampLogLinTablesBuilt = (ksyn::unit2::ksyn_unit2_EnsureTables(), true);

TEST(AmpLogLin, EqualsTheRuleAtEveryStepOfItsTableAndBetween)
{
    ASSERT_TRUE(s_ampLogLinTablesBuilt);
    // Every table step of every octave and the floats either side of it,
    // where the two truncations and the one would part if either were off.
    std::vector<float> levels;
    for (int k = 0; k <= 16 * 4096; ++k) {
        const float x = static_cast<float>(k) / 4096.0f;
        levels.push_back(x);
        levels.push_back(std::nextafter(x, -1.0f));
        levels.push_back(std::nextafter(x, 32.0f));
    }
    // Levels between the steps, zeros, subnormals, the ends and beyond.
    for (uint32_t b = 0; b < klib_FloatBits(16.0f); b += 4099)
        levels.push_back(klib_BitsFloat(b));
    for (float x : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                     15.9375f, std::nextafter(15.9375f, 0.0f), std::nextafter(15.9375f, 16.0f), -1e-30f, -3.0f,
                     1000.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN()})
        levels.push_back(x);
    int differing = 0;
    for (float x : levels) {
        const uint32_t fast = klib_FloatBits(ksyn::SoftGLS2::ampLogLin(x)), rule = klib_FloatBits(ksyn::unit2::LogLin(x));
        if (fast != rule && ++differing <= 10)
            ADD_FAILURE() << "level " << x << " (bits " << std::hex << klib_FloatBits(x) << "): " << fast << " against "
                          << rule;
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
