// Pitch-up: where a voice would play its own waves above the chip's limit,
// and the pitched-up copies that replace them.

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RomSupport.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voicerom/vsf_pitchup.h"

#include <gtest/gtest.h>

#include <limits>

using namespace VSF;
using namespace VsfTest;

namespace {

struct RomPitchupFixture {
    MemoryStreamFactory waves;
    SampleWaveCodec codec;

    RomPitchupFixture() { RegisterTestVoiceType(); }

    // A voice whose element plays waveform 0 over the whole keyboard, with
    // one key bank (centre 60) playing up to `bankHigh`.
    std::unique_ptr<PitchVoice> voice(int bankHigh, const std::string &key = "W")
    {
        if (!waves.contains(key))
            waves.put(key, sampleWave(ramp(1200), 200, 1000));
        auto v = std::make_unique<PitchVoice>(waves);
        numberVoice(*v, 0, 0, 0, 0);
        EXPECT_TRUE(addKeybank(*v, 0, 0, {key}));
        v->GetpWvfm(0)->Keybank(0).noteLimitHi = bankHigh;
        PITCHUP_ELEMENT e;
        e.waveform = 0;
        v->pitch.push_back(e);
        return v;
    }
};

}  // namespace

TEST(RomPitchup, LimitsFollowTheHighestPitchEachKeyBankPlays)
{
    struct Case {
        const char *what;
        int bankHigh;
        double samplingFrequency;
        int tuneCoarse;
        double tuneFine, pitchEg;
        int elementHigh;
        int semitones;  // 0: no pitch-up
    };
    const Case cases[] = {
        {"two octaves up is the limit", 84, 44100, 0, 0, 0, 127, 0},
        {"one key more", 85, 44100, 0, 0, 0, 127, 1},
        {"the element's own top key counts", 127, 44100, 0, 0, 0, 86, 2},
        {"a sampling frequency an octave up", 72, 88200, 0, 0, 0, 127, 0},
        {"the pitch envelope rises above it", 72, 88200, 0, 0, 150, 127, 2},
        {"a falling pitch envelope gives nothing back", 85, 44100, 0, 0, -500, 127, 1},
        {"coarse and fine tune", 60, 44100, 24, 1, 0, 127, 1},
    };
    for (const Case &c : cases) {
        RomPitchupFixture f;
        auto v = f.voice(c.bankHigh);
        v->GetpWvfm(0)->Keybank(0).samplingFrequency = c.samplingFrequency;
        v->pitch[0].tuneCoarse = c.tuneCoarse;
        v->pitch[0].tuneFine = c.tuneFine;
        v->pitch[0].pitchEgHighest = c.pitchEg;
        v->pitch[0].noteLimitHi = c.elementHigh;
        const PITCHUP::LIMITS limits = PITCHUP::calcPitchupLimits(*v, BIN_TYPE_TGM3_NAND);
        if (c.semitones == 0) {
            EXPECT_TRUE(limits.empty()) << c.what;
        } else {
            EXPECT_EQ(limits, (PITCHUP::LIMITS{{0, {{0, c.semitones}}}})) << c.what;
        }
    }
}

TEST(RomPitchup, AHugeTuneSaturatesTheSemitonesInsteadOfWrapping)
{
    const double highest = static_cast<double>(std::numeric_limits<int>::max());
    for (double tune : {1e300, 1e20, 1000.0 * highest, std::numeric_limits<double>::max()}) {
        for (bool onTheBank : {true, false}) {
            RomPitchupFixture f;
            auto v = f.voice(60);
            if (onTheBank)
                v->GetpWvfm(0)->Keybank(0).tuneFine = tune;
            else
                v->pitch[0].tuneFine = tune;
            const PITCHUP::LIMITS limits = PITCHUP::calcPitchupLimits(*v, BIN_TYPE_TGM3_NAND);
            EXPECT_EQ(limits, (PITCHUP::LIMITS{{0, {{0, std::numeric_limits<int>::max()}}}}))
                << tune << " " << onTheBank;
        }
    }
}

TEST(RomPitchup, KeyBanksOutsideTheElementAndOtherWaveformsAreLeftAlone)
{
    RomPitchupFixture f;
    auto v = f.voice(127);
    v->pitch[0].noteLimitLo = 0;
    v->pitch[0].noteLimitHi = 60;
    v->GetpWvfm(0)->Keybank(0).noteLimitLo = 61;  // plays above the element only
    EXPECT_TRUE(PITCHUP::calcPitchupLimits(*v, BIN_TYPE_TGM3_NAND).empty());
    v->pitch[0].waveform = 7;  // a waveform the voice does not have
    v->pitch[0].noteLimitHi = 127;
    EXPECT_TRUE(PITCHUP::calcPitchupLimits(*v, BIN_TYPE_TGM3_NAND).empty());
}

TEST(RomPitchup, AVoiceTypeWithoutAReadingIsRefusedWith4102)
{
    RomPitchupFixture f;
    VOICEDATA_TEST plain(f.waves);
    try {
        PITCHUP::calcPitchupLimits(plain, BIN_TYPE_TGM3_NAND);
        ADD_FAILURE() << "no error";
    } catch (ERRCODE code) {
        EXPECT_EQ(code, 4102);
    }
}

TEST(RomPitchup, TheLimitRatioOfTheOlderChipFollowsTheSample)
{
    UVF_SAMPLE s;
    s.waveType = WAVE_TYPE_WXC;
    s.pitchUpLimit = 1;
    EXPECT_EQ(PITCHUP::LimitRatio(s, BIN_TYPE_TGM2), 6.0);
    EXPECT_EQ(PITCHUP::LimitRatio(s, BIN_TYPE_TGM3_NAND), 4.0);
    s.pitchUpLimit = 0;
    EXPECT_EQ(PITCHUP::LimitRatio(s, BIN_TYPE_TGM2), 4.0);
    s.waveType = WAVE_TYPE_LINEAR16;
    s.pitchUpLimit = 1;
    EXPECT_EQ(PITCHUP::LimitRatio(s, BIN_TYPE_TGM2), 4.0);
}

TEST(RomPitchup, CopiesAreMadeBoundAndReused)
{
    RomPitchupFixture f;
    auto first = f.voice(90);
    auto second = f.voice(90);
    PITCHUP::PitchupWaveMap copies;

    const PITCHUP::LIMITS limits = PITCHUP::calcPitchupLimits(*first, BIN_TYPE_TGM3_NAND);
    ASSERT_EQ(limits, (PITCHUP::LIMITS{{0, {{0, 6}}}}));
    ASSERT_TRUE(PITCHUP::pitchupVoiceAndMakeWaves(*first, f.waves, copies, limits, true));
    EXPECT_EQ(f.codec.pitchUps, 1);
    ASSERT_EQ(copies.size(), 1u);
    const PITCHUP::COPY copy = copies.begin()->second;
    EXPECT_EQ(copies.begin()->first, std::make_pair(std::string("W"), 6));
    EXPECT_NEAR(copy.ratio, std::sqrt(2.0), 0.01);

    const UVF_SAMPLE &s = first->GetpWvfm(0)->Sample(0, 0);
    EXPECT_EQ(s.waveFile, copy.name);
    EXPECT_NE(s.waveFile, "W");
    EXPECT_DOUBLE_EQ(first->GetpWvfm(0)->Keybank(0).samplingFrequency, 44100.0 / copy.ratio);
    // The copy plays the same loop period at the new rate.
    EXPECT_NEAR((s.loopEndPoint - s.loopStartPoint) * copy.ratio, 800.0, 2.0);
    EXPECT_TRUE(f.waves.contains("W"));  // the source stays

    ASSERT_TRUE(PITCHUP::pitchupVoiceAndMakeWaves(*second, f.waves, copies, limits, true));
    EXPECT_EQ(f.codec.pitchUps, 1);  // reused
    EXPECT_EQ(second->GetpWvfm(0)->Sample(0, 0).waveFile, copy.name);

    // Without reuse a new copy is made.
    auto third = f.voice(90);
    ASSERT_TRUE(PITCHUP::pitchupVoiceAndMakeWaves(*third, f.waves, copies, limits, false));
    EXPECT_EQ(f.codec.pitchUps, 2);
}

TEST(RomPitchup, NoPointsChangeNothingAndAMissingWaveFails)
{
    RomPitchupFixture f;
    auto v = f.voice(90);
    PITCHUP::PitchupWaveMap copies;
    EXPECT_TRUE(PITCHUP::pitchupVoiceAndMakeWaves(*v, f.waves, copies, {}, true));
    EXPECT_EQ(v->GetpWvfm(0)->Sample(0, 0).waveFile, "W");
    EXPECT_TRUE(copies.empty());

    MemoryStreamFactory empty;
    EXPECT_FALSE(PITCHUP::pitchupVoiceAndMakeWaves(*v, empty, copies, {{0, {{0, 3}}}}, true));
    EXPECT_TRUE(copies.empty());
}
