// The audio output over the platform double: selection by exact name, one
// open at a time, silence while muted or without a processor, one process
// call per output buffer.

#include "devices/MacAudio.h"
#include "support/FakeAudioPlatform.h"

#include <gtest/gtest.h>

namespace {

using DevicesTest::ScopedAudioPlatform;
using SoftSynth::MacAudio;

class Writer : public MacAudio::IProcessor {
public:
    unsigned process(SoftSynth::AudioBuffer &buffer) override
    {
        ++calls;
        float *samples = static_cast<float *>(buffer.mData);
        for (std::uint32_t i = 0; i < buffer.mDataByteSize / 4; ++i)
            samples[i] = 0.25f;
        return 0;
    }
    int calls = 0;
};

bool all(const std::vector<float> &samples, float value)
{
    for (float s : samples)
        if (s != value)
            return false;
    return true;
}

TEST(MacAudio, OpensOnlyTheDeviceOfExactlyTheChosenName)
{
    ScopedAudioPlatform platform({"ALSA: Card", "PulseAudio: Default"});
    MacAudio audio;
    EXPECT_FALSE(audio.start()) << "no name chosen: the default device is never used";
    EXPECT_TRUE(audio.setDeviceName("ALSA: card"));
    EXPECT_FALSE(audio.start()) << "names match exactly";
    EXPECT_FALSE(audio.isOpen());

    EXPECT_TRUE(audio.setDeviceName("ALSA: Card"));
    EXPECT_TRUE(audio.start());
    EXPECT_FALSE(audio.start()) << "already open";
    EXPECT_EQ(platform->opens, 1);
    EXPECT_EQ(audio.sampleRate(), 44100.0);

    EXPECT_FALSE(audio.setDeviceName("ALSA: Card")) << "the chosen name again";
    EXPECT_EQ(platform->opens, 1) << "and nothing reopened";
    EXPECT_TRUE(audio.setDeviceName("PulseAudio: Default"));
    EXPECT_EQ(platform->openName(), "PulseAudio: Default") << "an open device reopens at once";
    EXPECT_EQ(platform->closes, 1);

    EXPECT_TRUE(audio.stop());
    EXPECT_FALSE(audio.stop());
    EXPECT_FALSE(platform->isOpen());
    EXPECT_TRUE(audio.setDeviceName("ALSA: Card"));
    EXPECT_FALSE(platform->isOpen()) << "a name chosen while closed waits for start";
}

TEST(MacAudio, FillsEachBufferByProcessorOrSilence)
{
    ScopedAudioPlatform platform({"JACK: system"});
    MacAudio audio;
    Writer writer, other;
    audio.setDeviceName("JACK: system");
    ASSERT_TRUE(audio.start());
    std::vector<std::vector<float>> out;

    // Muted at first, and without a processor: silence.
    ASSERT_TRUE(platform->render(out, 2, 64, 2));
    EXPECT_TRUE(all(out[0], 0.0f) && all(out[1], 0.0f));

    EXPECT_TRUE(audio.registerIProcessor(writer));
    EXPECT_FALSE(audio.registerIProcessor(other)) << "one processor";
    ASSERT_TRUE(platform->render(out, 2, 64, 2));
    EXPECT_TRUE(all(out[0], 0.0f) && all(out[1], 0.0f)) << "muted";
    EXPECT_EQ(writer.calls, 0);

    audio.unmute();
    ASSERT_TRUE(platform->render(out, 2, 64, 2));
    EXPECT_EQ(writer.calls, 2) << "one call per buffer";
    EXPECT_TRUE(all(out[0], 0.25f) && all(out[1], 0.25f));

    EXPECT_FALSE(audio.unregisterIProcessor(other));
    EXPECT_TRUE(audio.unregisterIProcessor(writer));
    ASSERT_TRUE(platform->render(out, 4, 32, 1));
    EXPECT_TRUE(all(out[0], 0.0f)) << "no processor";
    EXPECT_EQ(writer.calls, 2);
}

TEST(MacAudio, DeviceListIsReadOnceUntilReleased)
{
    ScopedAudioPlatform platform({"ALSA: One"});
    EXPECT_EQ(MacAudio::getAudioOutDeviceNames(), std::vector<std::string>{"ALSA: One"});
    platform->setNames({"ALSA: One", "ALSA: Plugged"});
    EXPECT_EQ(MacAudio::getAudioOutDeviceNames().size(), 1u) << "kept from the first read";
    EXPECT_EQ(platform->reads, 1);
    MacAudio::releaseAudioOutDeviceNames();
    EXPECT_EQ(MacAudio::getAudioOutDeviceNames(), (std::vector<std::string>{"ALSA: One", "ALSA: Plugged"}));
    EXPECT_EQ(platform->reads, 2);
}

TEST(MacAudio, DestructionClosesTheDevice)
{
    ScopedAudioPlatform platform({"ALSA: One"});
    {
        MacAudio audio;
        audio.setDeviceName("ALSA: One");
        ASSERT_TRUE(audio.start());
    }
    EXPECT_FALSE(platform->isOpen());
    EXPECT_EQ(platform->closes, 1);
}

} // namespace
