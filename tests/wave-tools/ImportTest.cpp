// A musician's import, start to end: a stereo WAVE and a looped mono AIFF
// become key banks of a voice, the voice is saved and read back, and every
// sample names a stored KTWV copy that loads as a 16-bit wave.

#include "AudioFixtures.h"
#include "CodecFixture.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace WaveTest;

class Import : public WithCodec {};

TEST_F(Import, StereoWaveAndLoopedAiffIntoAVoice)
{
    Wav stereo;
    stereo.channels = 2;
    for (int i = 0; i < 2000; ++i) {
        stereo.samples.push_back(static_cast<std::int32_t>(std::lround(9000 * std::sin(i / 10.0))));
        stereo.samples.push_back(static_cast<std::int32_t>(std::lround(-7000 * std::sin(i / 13.0))));
    }
    Iff looped;
    for (int i = 0; i < 3000; ++i)
        looped.samples.push_back(static_cast<std::int32_t>(std::lround(12000 * std::sin(i * 2 * 3.14159265 / 100))));
    looped.loop = IffLoop{1, 1000, 2900};
    looped.baseNote = 57;

    VsfTest::MemoryStreamFactory factory;
    VSF::VOICEDATA voice(factory);
    ASSERT_TRUE(voice.CreateWaveform(0u));
    VSF::WAVEFORM *w = voice.GetpWvfm(0);
    ASSERT_TRUE(w->CreateKeybank(10));
    ASSERT_TRUE(w->CreateKeybank(20));
    std::istringstream wavIn(stereo.bytes());
    ASSERT_TRUE(voice.SetWave(0, 10, wavIn));
    std::istringstream aiffIn(looped.bytes());
    ASSERT_TRUE(voice.SetWave(0, 20, aiffIn));
    EXPECT_EQ(w->GetSampleCount(10), 2);
    EXPECT_EQ(w->GetSampleCount(20), 1);
    EXPECT_EQ(w->Keybank(10).oneShot, 1);
    EXPECT_EQ(w->Keybank(20).oneShot, 0);
    EXPECT_EQ(w->GetData().maxSampleCount, 2);
    EXPECT_EQ(factory.openCount(), 0u);

    std::ostringstream saved;
    voice.Output(saved);
    VSF::VOICEDATA back(factory);
    std::istringstream savedIn(saved.str());
    ASSERT_TRUE(back.Load(savedIn)) << saved.str();
    VSF::WAVEFORM *b = back.GetpWvfm(0);
    ASSERT_NE(b, nullptr);

    struct Expect {
        std::uint32_t keybank;
        std::uint8_t slot;
        VSF::UVF_POSITION position;
        std::int32_t size, loopStart, loopEnd;
    };
    const Expect expected[] = {
        {10, 0, VSF::POSITION_LEFT, 2000, 0, 2000},
        {10, 1, VSF::POSITION_RIGHT, 2000, 0, 2000},
        {20, 0, VSF::POSITION_MONO, 3000, 1000, 2900},
    };
    std::set<std::string> names;
    for (const Expect &e : expected) {
        ASSERT_TRUE(b->HasKeybank(e.keybank));
        const VSF::UVF_SAMPLE sample = b->Sample(e.keybank, e.slot);
        SCOPED_TRACE(testing::Message() << "key bank " << e.keybank << " slot " << int(e.slot));
        EXPECT_EQ(sample.waveType, VSF::WAVE_TYPE_LINEAR16);
        EXPECT_EQ(sample.position, e.position);
        EXPECT_EQ(sample.sampleSize, e.size);
        EXPECT_EQ(sample.loopStartPoint, e.loopStart);
        EXPECT_EQ(sample.loopEndPoint, e.loopEnd);
        names.insert(sample.waveFile);

        // The named copy is a mono 16-bit 44.1 kHz KTWV file that loads as
        // a 16-bit wave, with the channel's own samples.
        const std::string copy = factory.bytes(sample.waveFile);
        ASSERT_GE(copy.size(), 124u);
        EXPECT_EQ(copy.substr(8, 4), "KTWV");
        VSF::WAVE_FILE file;
        ASSERT_TRUE(file.Load(sample.waveFile, factory, VSF::WAVEFORM_ANY, true));
        EXPECT_EQ(file.GetProperty()->kind, VSF::WAVEFORM_L16);
        ASSERT_EQ(file.GetData().samples.size(), static_cast<std::size_t>(e.size));
        const std::size_t channels = e.keybank == 10 ? 2 : 1;
        for (std::size_t i = 0; i < file.GetData().samples.size(); i += 97) {
            const std::int32_t source =
                e.keybank == 10 ? stereo.samples[i * channels + e.slot] : looped.samples[i];
            ASSERT_EQ(file.GetData().samples[i], source) << i;
        }
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(factory.openCount(), 0u);
}
