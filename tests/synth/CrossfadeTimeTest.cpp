// The crossfade envelope's time rate as the drivers write it (0-2047):
// heard through a channel that fades its crossfade levels to silence.

#include "SynthHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace synthtest;

namespace {

// Peak of |x| over [from, to).
float peak(const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to && i < x.size(); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

// Plays the test sine with the crossfade envelope on at full level, then
// fades both levels to 0 at the given time rate; answers the samples from
// the change until the output stays below 1 % of its level before.
int fadeSamples(int16_t timeRate)
{
    Harness h;
    VTG_TAG_CHNL* ch = h.channel(0);
    ch->vr.xm.xegSwitch = 1;
    ch->vr.xm.xegLevel[0] = ch->vr.xm.xegLevel[1] = 256;
    ch->vr.xm.xegItpRate = 15;
    Note n;
    h.noteOn(n);
    h.render(4096);
    const float before = peak(h.left, 2048, 4096);
    EXPECT_GT(before, 0.1f);
    const int16_t silent[2] = {0, 0};
    vtg_SetXegLevelAndTimeRate(ch, silent, timeRate);
    const size_t start = h.left.size();
    h.render(96000);
    // Last sample at or above 1 % of the level before the change.
    size_t last = start;
    for (size_t i = start; i < h.left.size(); ++i)
        if (std::fabs(h.left[i]) >= 0.01f * before)
            last = i;
    EXPECT_LT(peak(h.left, h.left.size() - 4096, h.left.size()), 0.01f * before);
    return static_cast<int>(last - start);
}

TEST(CrossfadeTime, DriverTimeRatesFadeInTheirTimes)
{
    struct Case {
        int16_t rate;
        int samples; // the time the rate stands for
        int slack;   // page rounding and the 1 % threshold
    };
    const Case cases[] = {
        {2047, 0, 64},      // immediate: within the page of the change
        {1813, 441, 64},    // 10 ms
        {1685, 882, 80},    // 20 ms
        {1557, 1764, 100},  // 40 ms
        {1045, 28224, 900}, // 640 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_NEAR(fadeSamples(c.rate), c.samples, c.slack);
    }
}

} // namespace
