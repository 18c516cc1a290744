// Resampling and the pitch-up of looped waves.

#include "AudioFixtures.h"
#include "CodecFixture.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "wave-tools/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace WaveTools;

namespace {

const double PI = 3.14159265358979323846;

// A sine of `period` samples, `count` samples long.
std::vector<std::int16_t> sine(std::size_t count, double period, double amplitude = 20000.0)
{
    std::vector<std::int16_t> s(count);
    for (std::size_t i = 0; i < count; ++i)
        s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * PI * double(i) / period)));
    return s;
}

int largestStep(const std::vector<std::int16_t> &s, std::size_t from, std::size_t to)
{
    int largest = 0;
    for (std::size_t i = from; i + 1 < to; ++i)
        largest = std::max(largest, std::abs(int(s[i + 1]) - int(s[i])));
    return largest;
}

}  // namespace

TEST(Resampler, OutputLengthAndLevel)
{
    const std::pair<std::size_t, double> cases[] = {
        {1000, 2.0}, {1000, 1.5}, {7, 2.0}, {1000, 0.5}, {44100, std::pow(2.0, 7.0 / 12)}, {1, 2.0},
    };
    const Resampler resampler;
    for (const auto &c : cases) {
        // A constant level stays that level away from the ends.
        const std::vector<std::int16_t> in(c.first, 12000);
        const auto out = resampler.process(in, c.second);
        ASSERT_TRUE(out) << c.first << " / " << c.second;
        EXPECT_EQ(out->size(), static_cast<std::size_t>(std::floor(c.first / c.second)));
        if (out->size() > 200) {
            for (std::size_t i = 100; i + 100 < out->size(); ++i)
                ASSERT_NEAR((*out)[i], 12000, 40) << i;
        }
    }
    for (double bad : {0.0, -1.0, 300.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(resampler.process(std::vector<std::int16_t>(10, 1), bad)) << bad;
    // Full-scale input overshoots at its edges: it saturates, never wraps
    // to the other sign.
    std::vector<std::int16_t> square(2000);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 ? 32767 : -32768;
    const auto out = resampler.process(square, 1.3);
    ASSERT_TRUE(out);
    for (std::size_t j = 0; j < out->size(); ++j) {
        const double position = j * 1.3;
        const double intoPlateau = std::fmod(position, 50.0);
        if (position < 50 || position > 1950 || intoPlateau < 3 || intoPlateau > 47)
            continue;
        const bool high = static_cast<std::size_t>(position / 50) % 2 != 0;
        ASSERT_EQ((*out)[j] > 20000, high) << j;
        ASSERT_EQ((*out)[j] < -20000, !high) << j;
    }
}

TEST(PitchUp, LoopFitsExactly)
{
    struct Case {
        std::uint32_t start, end;
        double ratio;
    };
    const Case cases[] = {
        {100, 541, std::pow(2.0, 1.0 / 12)}, {0, 1000, 2.0}, {300, 303, 8.0}, {10, 11, 1.5}, {2000, 6000, 1.01},
    };
    for (const Case &c : cases) {
        const std::vector<std::int16_t> wave = sine(c.end + 50, 37.0);
        const auto p = pitchUpLooped(wave, c.start, c.end, false, c.ratio);
        ASSERT_TRUE(p) << c.start << "-" << c.end;
        const std::uint32_t L = c.end - c.start;
        const auto Ln = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::llround(L / c.ratio)));
        EXPECT_EQ(p->loopEnd - p->loopStart, Ln) << c.start << "-" << c.end;
        EXPECT_EQ(p->loopStart, static_cast<std::uint32_t>(std::llround(double(c.start) * Ln / L)));
        EXPECT_EQ(p->samples.size(), p->loopEnd);
        EXPECT_DOUBLE_EQ(p->ratio, double(L) / Ln);
    }
}

TEST(PitchUp, LoopedSineStaysSeamless)
{
    // An attack, then a loop of ten periods of a 100-sample sine.
    std::vector<std::int16_t> wave = sine(3000, 100.0);
    for (std::size_t i = 0; i < 500; ++i)
        wave[i] = static_cast<std::int16_t>(wave[i] * (double(i) / 500));
    const double semitone = std::pow(2.0, 1.0 / 12);
    const auto p = pitchUpLooped(wave, 500, 1500, false, semitone);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->loopEnd - p->loopStart, 944u);
    EXPECT_DOUBLE_EQ(p->ratio, 1000.0 / 944);

    const int inside = largestStep(p->samples, p->loopStart, p->loopEnd);
    const int seam = std::abs(int(p->samples[p->loopStart]) - int(p->samples[p->loopEnd - 1]));
    EXPECT_LE(seam, inside);
    // Still a sine of the same level, ten periods in the loop.
    int crossings = 0;
    int peak = 0;
    for (std::uint32_t i = p->loopStart; i < p->loopEnd; ++i) {
        const std::int16_t a = p->samples[i];
        const std::int16_t b = p->samples[i + 1 < p->loopEnd ? i + 1 : p->loopStart];
        crossings += (a < 0) != (b < 0);
        peak = std::max(peak, std::abs(int(a)));
    }
    EXPECT_EQ(crossings, 20);
    EXPECT_NEAR(peak, 20000, 300);
}

TEST(PitchUp, OneShotAndRefusals)
{
    const std::vector<std::int16_t> wave = sine(1000, 50.0);
    const auto p = pitchUpLooped(wave, 0, 0, true, 2.0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->samples.size(), 500u);
    EXPECT_EQ(p->loopStart, 0u);
    EXPECT_EQ(p->loopEnd, 500u);
    EXPECT_EQ(p->ratio, 2.0);

    EXPECT_FALSE(pitchUpLooped({}, 0, 0, true, 2.0));
    EXPECT_FALSE(pitchUpLooped(wave, 10, 10, false, 2.0));
    EXPECT_FALSE(pitchUpLooped(wave, 20, 10, false, 2.0));
    EXPECT_FALSE(pitchUpLooped(wave, 10, 1001, false, 2.0));
    EXPECT_FALSE(pitchUpLooped(wave, 10, 100, false, std::numeric_limits<double>::quiet_NaN()));
}

class CodecPitchUp : public WaveTest::WithCodec {};

TEST_F(CodecPitchUp, PitchedWaveIsWrittenAndLoadsBack)
{
    VSF::IWAVE_CODEC *codec = VSF::GetWaveCodec();
    ASSERT_NE(codec, nullptr);
    const std::vector<std::int16_t> wave = sine(4000, 80.0);
    const auto p = codec->PitchUpLooped(wave, 1000, 3000, false, std::pow(2.0, 7.0 / 12));
    ASSERT_TRUE(p);
    VSF::KTWV_SETTING s;
    s.loopStart = p->loopStart;
    s.loopEnd = p->loopEnd;
    std::ostringstream out;
    ASSERT_EQ(codec->WriteKTWV(out, p->samples, s), p->samples.size());

    VsfTest::MemoryStreamFactory factory;
    factory.put("up", out.str());
    VSF::WAVE_FILE file;
    ASSERT_TRUE(file.Load("up", factory, VSF::WAVEFORM_ANY, true));
    EXPECT_EQ(file.GetProperty()->kind, VSF::WAVEFORM_L16);
    EXPECT_EQ(file.GetProperty()->loopStartPoint, p->loopStart);
    EXPECT_EQ(file.GetProperty()->loopEndPoint, p->loopEnd);
    EXPECT_EQ(file.GetData().samples, p->samples);

    std::ostringstream none;
    EXPECT_EQ(codec->WriteKTWV(none, {}, s), 0u);
    EXPECT_TRUE(none.str().empty());
}
