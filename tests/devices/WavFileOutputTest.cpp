// The system's audio platform as a user without a sound card meets it: the
// device list is read without a word on the console, and with
// OMBREL_AUDIO_FILE set the "WAV file" output writes 44.1 kHz stereo float
// blocks of 256 frames, closed when the stream closes.

#include "devices/AudioPlatform.h"
#include "devices/MacAudio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace SoftSynth;

class Writer : public MacAudio::IProcessor {
public:
    unsigned process(AudioBuffer &buffer) override
    {
        float *samples = static_cast<float *>(buffer.mData);
        for (std::uint32_t i = 0; i < buffer.mDataByteSize / 4; ++i)
            samples[i] = (i % 2) ? -0.25f : 0.25f;
        blocks += 1;
        return 0;
    }
    std::atomic<int> blocks{0};
};

// Plays the "WAV file" output until the writer has filled `blocks` blocks
// (five seconds at most).
void render(Writer &writer, int blocks)
{
    MacAudio audio;
    audio.setDeviceName(kWavFileDeviceName);
    audio.registerIProcessor(writer);
    audio.unmute();
    ASSERT_TRUE(audio.start());
    EXPECT_EQ(audio.sampleRate(), 44100.0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (writer.blocks < blocks && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(audio.stop());
    audio.unregisterIProcessor(writer);
}

TEST(WavFileOutput, ListedWhenAskedForAndWritesStereoFloat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("out.wav")).toStdString();
    ::setenv("OMBREL_AUDIO_FILE", path.c_str(), 1);
    const auto previous = installAudioPlatform(nullptr);
    MacAudio::releaseAudioOutDeviceNames();

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const std::vector<std::string> names = MacAudio::getAudioOutDeviceNames();
    const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "") << "the audio libraries' messages go to the log";
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), kWavFileDeviceName);
    for (const std::string &name : names)
        if (name != kWavFileDeviceName) {
            EXPECT_NE(name.find(": "), std::string::npos) << name << ": named <API>: <device>";
        }

    Writer writer;
    render(writer, 3);
    ::unsetenv("OMBREL_AUDIO_FILE");
    MacAudio::releaseAudioOutDeviceNames();
    installAudioPlatform(previous);

    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << "closed and readable";
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.frames, writer.blocks * 256);
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * 2);
    EXPECT_EQ(sf_readf_float(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0], 0.25f);
    EXPECT_EQ(samples[1], -0.25f);
    EXPECT_EQ(samples[samples.size() - 1], -0.25f);
}

} // namespace

namespace {

TEST(WavFileOutput, EachLaterStartOfARunWritesANumberedFile)
{
    const struct {
        const char *path;
        int start;
        const char *expected;
    } cases[] = {
        {"/tmp/out.wav", 1, "/tmp/out.wav"},      {"/tmp/out.wav", 2, "/tmp/out-2.wav"},
        {"/tmp/out.wav", 12, "/tmp/out-12.wav"}, {"/tmp/a.b/out", 3, "/tmp/a.b/out-3"},
        {"/tmp/.hidden", 2, "/tmp/.hidden-2"},   {"out.float.wav", 2, "out.float-2.wav"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberedWavFile(c.path, c.start), c.expected) << c.path << " " << c.start;
}

// A piano note, then a kit's notes: both renders are kept, the first in
// the file named, the second beside it.
TEST(WavFileOutput, EveryRenderOfARunIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("run.wav")).toStdString();
    ::setenv("OMBREL_AUDIO_FILE", path.c_str(), 1);
    const auto previous = installAudioPlatform(nullptr);
    MacAudio::releaseAudioOutDeviceNames();
    MacAudio::getAudioOutDeviceNames();
    Writer first, second;
    render(first, 2);
    render(second, 2);
    ::unsetenv("OMBREL_AUDIO_FILE");
    MacAudio::releaseAudioOutDeviceNames();
    installAudioPlatform(previous);
    for (const std::string &written : {path, numberedWavFile(path, 2)}) {
        SF_INFO info{};
        SNDFILE *file = sf_open(written.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << written << " is kept";
        EXPECT_GE(info.frames, 2 * 256) << written;
        sf_close(file);
    }
}

} // namespace
