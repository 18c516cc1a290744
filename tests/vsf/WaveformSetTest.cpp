// The waveforms of a voice as a collection: number stepping, key-bank copies
// between voices, binding samples to stored wave files and importing audio
// files through the wave codec.

#include "vsf/support/FakeWaveCodec.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/voice-base/vsf_wvfm_set.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VSF;
using VsfTest::fakeAudio;
using VsfTest::FakeWaveCodec;
using VsfTest::MemoryStreamFactory;

namespace {

WAVEFORM_MAP withWaveforms(std::initializer_list<std::uint32_t> numbers)
{
    WAVEFORM_MAP map;
    for (std::uint32_t n : numbers)
        map[n] = std::make_unique<WAVEFORM>();
    return map;
}

}  // namespace

TEST(WaveformSet, NumberStepping)
{
    WAVEFORM_MAP map = withWaveforms({1, 4, 9});
    EXPECT_EQ(WAVEFORMS::NextWaveformNumber(map, 1), 4u);
    EXPECT_EQ(WAVEFORMS::NextWaveformNumber(map, 9), WAVEFORMS::NO_WAVEFORM);
    EXPECT_EQ(WAVEFORMS::NextWaveformNumber(map, 2), WAVEFORMS::NO_WAVEFORM);
    EXPECT_EQ(WAVEFORMS::PrevWaveformNumber(map, 9), 4u);
    EXPECT_EQ(WAVEFORMS::PrevWaveformNumber(map, 1), WAVEFORMS::NO_WAVEFORM);

    map[4]->CreateKeybank(3);
    map[4]->CreateKeybank(0);
    map[4]->CreateKeybank(16255);
    EXPECT_EQ(WAVEFORMS::BeginKeybankNumber(map, 4), 0);
    EXPECT_EQ(WAVEFORMS::EndKeybankNumber(map, 4), 16255);
    EXPECT_EQ(WAVEFORMS::NextKeybankNumber(map, 4, 0), 3);
    EXPECT_EQ(WAVEFORMS::NextKeybankNumber(map, 4, 16255), -1);
    EXPECT_EQ(WAVEFORMS::NextKeybankNumber(map, 4, 1), -1);
    EXPECT_EQ(WAVEFORMS::PrevKeybankNumber(map, 4, 0), -1);
    EXPECT_EQ(WAVEFORMS::PrevKeybankNumber(map, 4, 16255), 3);
    EXPECT_EQ(WAVEFORMS::BeginKeybankNumber(map, 1), -1);
    EXPECT_EQ(WAVEFORMS::BeginKeybankNumber(map, 7), -1);
}

TEST(WaveformSet, CopyKeybankAndCreateSample)
{
    WAVEFORM_MAP a = withWaveforms({0});
    WAVEFORM_MAP b = withWaveforms({5});
    a[0]->Keybank(2).tuneLoop = 4;
    EXPECT_TRUE(WAVEFORMS::CopyKeybank(a, 0, 2, b, 5, 7));
    EXPECT_EQ(b[5]->Keybank(7).tuneLoop, 4);
    EXPECT_FALSE(WAVEFORMS::CopyKeybank(a, 0, 3, b, 5, 7));
    EXPECT_FALSE(WAVEFORMS::CopyKeybank(a, 0, 2, b, 6, 7));
    EXPECT_TRUE(WAVEFORMS::CopyKeybank(a, 0, 2, a, 0, 2));

    EXPECT_TRUE(WAVEFORMS::CreateSample(b, 5, 7, 1));
    EXPECT_FALSE(WAVEFORMS::CreateSample(b, 5, 7, 1));
    EXPECT_FALSE(WAVEFORMS::CreateSample(b, 5, 7, 4));
    EXPECT_FALSE(WAVEFORMS::CreateSample(b, 5, 8, 0));
    EXPECT_FALSE(WAVEFORMS::CreateSample(b, 6, 7, 0));
    EXPECT_EQ(b[5]->GetSampleCount(7), 1);
}

TEST(WaveformSet, SetWavefileBindsAndPositions)
{
    FakeWaveCodec codec;
    MemoryStreamFactory factory;
    factory.put("w1", fakeAudio("KTWV", 1));
    WAVEFORM_MAP map = withWaveforms({0});
    map[0]->CreateKeybank(0);
    EXPECT_FALSE(WAVEFORMS::SetWavefile(map, factory, 0, 0, 0, "w1", WAVEFORM_ANY));  // no sample
    map[0]->CreateSample(0, 0);
    EXPECT_FALSE(WAVEFORMS::SetWavefile(map, factory, 0, 0, 0, "missing", WAVEFORM_ANY));
    ASSERT_TRUE(WAVEFORMS::SetWavefile(map, factory, 0, 0, 0, "w1", WAVEFORM_ANY));
    EXPECT_EQ(map[0]->Sample(0, 0).waveFile, "w1");
    EXPECT_EQ(map[0]->Sample(0, 0).position, POSITION_MONO);
    map[0]->CreateSample(0, 2);
    ASSERT_TRUE(WAVEFORMS::SetWavefile(map, factory, 0, 0, 2, "w1", WAVEFORM_ANY));
    EXPECT_EQ(map[0]->Sample(0, 0).position, POSITION_LEFT);
    EXPECT_EQ(map[0]->Sample(0, 2).position, POSITION_CENTER);
    EXPECT_EQ(factory.openCount(), 0u);
}

TEST(WaveformSet, WithoutACodecNothingLoads)
{
    MemoryStreamFactory factory;
    factory.put("w1", fakeAudio("KTWV", 1));
    WAVE_FILE file;
    EXPECT_FALSE(file.Load("w1", factory, WAVEFORM_ANY, false));
    EXPECT_EQ(factory.openCount(), 0u);
    WAVEFORM_MAP map = withWaveforms({0});
    map[0]->CreateKeybank(0);
    std::istringstream in(fakeAudio("AIFF", 1));
    EXPECT_FALSE(WAVEFORMS::SetWave(map, factory, 0, 0, in));
}

TEST(WaveformSet, AudioFileKindsFromTheFirstBytes)
{
    struct Case {
        std::string bytes;
        bool reader;
    };
    const Case cases[] = {
        {fakeAudio("AIFF", 1), true}, {fakeAudio("KTWV", 1), true},   {"RIFF....anything", true},
        {fakeAudio("AIFC", 1), false}, {"FORM", false},               {"", false},
        {"OggS....", false},
    };
    for (const Case &c : cases) {
        std::istringstream in(c.bytes);
        in.seekg(2);
        EXPECT_EQ(AUDIOFILE_FACTORY::CreateAudioFile(in) != nullptr, c.reader) << c.bytes;
        if (!c.bytes.empty()) {
            EXPECT_EQ(in.tellg(), std::streampos(2)) << c.bytes;
        }
    }
}

TEST(WaveformSet, ImportOneAndTwoChannels)
{
    FakeWaveCodec codec;
    MemoryStreamFactory factory;
    WAVEFORM_MAP map = withWaveforms({0});
    map[0]->Sample(1, 0);  // another key bank with one sample
    map[0]->CreateKeybank(0);

    std::istringstream mono(fakeAudio("AIFF", 1, false));
    ASSERT_TRUE(WAVEFORMS::SetWave(map, factory, 0, 0, mono));
    EXPECT_EQ(map[0]->GetSampleCount(0), 1);
    EXPECT_EQ(map[0]->Sample(0, 0).position, POSITION_MONO);
    EXPECT_EQ(map[0]->Keybank(0).oneShot, 0);
    EXPECT_EQ(map[0]->GetData().maxSampleCount, 1);
    EXPECT_EQ(map[0]->GetData().useStereoCh, 0);

    std::istringstream stereo(fakeAudio("AIFF", 2));
    ASSERT_TRUE(WAVEFORMS::SetWave(map, factory, 0, 0, stereo));
    EXPECT_EQ(map[0]->Sample(0, 0).position, POSITION_LEFT);
    EXPECT_EQ(map[0]->Sample(0, 1).position, POSITION_RIGHT);
    EXPECT_EQ(map[0]->Keybank(0).oneShot, 1);
    EXPECT_EQ(map[0]->GetData().maxSampleCount, 2);
    EXPECT_NE(map[0]->GetData().useStereoCh, 0);
    // Each channel became a stored stream of its own, bound by its name.
    EXPECT_EQ(factory.bytes(map[0]->Sample(0, 1).waveFile), fakeAudio("KTWV", 2));
    EXPECT_EQ(factory.openCount(), 0u);

    // Back to mono: the extra slot goes.
    std::istringstream again(fakeAudio("AIFF", 1));
    ASSERT_TRUE(WAVEFORMS::SetWave(map, factory, 0, 0, again));
    EXPECT_EQ(map[0]->GetSampleCount(0), 1);
    EXPECT_EQ(map[0]->GetData().maxSampleCount, 1);
}

TEST(WaveformSet, StoredFormIsKeptUnchanged)
{
    FakeWaveCodec codec;
    MemoryStreamFactory factory;
    WAVEFORM_MAP map = withWaveforms({0});
    map[0]->Keybank(0).oneShot = 1;
    const std::string bytes = fakeAudio("KTWV", 2, false);
    std::istringstream in(bytes);
    ASSERT_TRUE(WAVEFORMS::SetWave(map, factory, 0, 0, in));
    EXPECT_EQ(codec.conversions, 0);
    EXPECT_EQ(map[0]->GetSampleCount(0), 1);
    EXPECT_EQ(factory.bytes(map[0]->Sample(0, 0).waveFile), bytes);
    EXPECT_EQ(map[0]->Keybank(0).oneShot, 1);
}

TEST(WaveformSet, FailedImportsHandStreamsBack)
{
    FakeWaveCodec codec;
    MemoryStreamFactory factory;
    WAVEFORM_MAP map = withWaveforms({0});
    map[0]->CreateKeybank(0);

    codec.refuseConversion = true;
    std::istringstream in(fakeAudio("AIFF", 2));
    EXPECT_FALSE(WAVEFORMS::SetWave(map, factory, 0, 0, in));
    EXPECT_EQ(map[0]->GetSampleCount(0), 0);
    EXPECT_EQ(factory.openCount(), 0u);

    codec.refuseConversion = false;
    factory.refuseOutput(true);
    std::istringstream in2(fakeAudio("AIFF", 1));
    EXPECT_FALSE(WAVEFORMS::SetWave(map, factory, 0, 0, in2));

    factory.refuseOutput(false);
    std::istringstream other(fakeAudio("AIFC", 1));
    EXPECT_FALSE(WAVEFORMS::SetWave(map, factory, 0, 0, other));
    std::istringstream noKeybank(fakeAudio("AIFF", 1));
    EXPECT_FALSE(WAVEFORMS::SetWave(map, factory, 0, 9, noKeybank));
    EXPECT_EQ(factory.misuseCount(), 0);
}
