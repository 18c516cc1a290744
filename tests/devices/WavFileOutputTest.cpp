// The system's audio platform as a user without a sound card meets it: the
// device list is read without a word on the console, and with
// OMBREL_AUDIO_FILE set the "WAV file" output writes 44.1 kHz stereo float
// blocks of 256 frames, closed when the stream closes, and reads whole while
// it is still written.

#include "devices/AudioPlatform.h"
#include "devices/MacAudio.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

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

namespace {

// Fills blocks as Writer does, and holds the render thread inside the block
// numbered `holdAt` until released: every block before it is written by then,
// and nothing more is written while the test reads.
class HeldWriter : public MacAudio::IProcessor {
public:
    explicit HeldWriter(int holdAt) : m_holdAt(holdAt) {}
    unsigned process(AudioBuffer &buffer) override
    {
        float *samples = static_cast<float *>(buffer.mData);
        for (std::uint32_t i = 0; i < buffer.mDataByteSize / 4; ++i)
            samples[i] = (i % 2) ? -0.5f : 0.5f;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (++m_blocks == m_holdAt) {
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_held; });
        }
        return 0;
    }
    // Waits (five seconds at most) until the render thread is held.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_held; });
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    int blocks()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks;
    }

private:
    const int m_holdAt;
    int m_blocks = 0;
    bool m_held = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

struct WavRead {
    sf_count_t frames = -1;
    std::vector<float> samples;
};

// The sizes a strict reader takes from a RIFF header: the RIFF chunk's and
// the "data" chunk's, with the data's offset; -1 where the file has none.
struct RiffSizes {
    qint64 riff = -1;
    qint64 data = -1;
    qint64 dataOffset = -1;
};

RiffSizes riffSizes(const std::string &path)
{
    RiffSizes sizes;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return sizes;
    const QByteArray bytes = file.readAll();
    const auto word = [&](qint64 at) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        return static_cast<qint64>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24));
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return sizes;
    sizes.riff = word(4);
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const qint64 size = word(at + 4);
        if (bytes.mid(at, 4) == "data") {
            sizes.data = size;
            sizes.dataOffset = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    return sizes;
}

WavRead readWav(const std::string &path)
{
    WavRead read;
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return read;
    read.frames = info.frames;
    read.samples.resize(static_cast<std::size_t>(info.frames) * 2);
    const sf_count_t got = sf_readf_float(file, read.samples.data(), info.frames);
    read.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * 2);
    sf_close(file);
    return read;
}

// Read while the render runs, the file holds every block written so far, at
// its level, with a header that counts exactly the data on disk; after the
// stream closes it holds every block.
TEST(WavFileOutput, ReadsWholeWhileItIsStillWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("growing.wav")).toStdString();
    ::setenv("OMBREL_AUDIO_FILE", path.c_str(), 1);
    const auto previous = installAudioPlatform(nullptr);
    MacAudio::releaseAudioOutDeviceNames();
    MacAudio::getAudioOutDeviceNames();

    constexpr int kHoldAt = 9;
    HeldWriter writer(kHoldAt);
    WavRead during;
    RiffSizes headerDuring;
    qint64 sizeDuring = 0;
    {
        MacAudio audio;
        audio.setDeviceName(kWavFileDeviceName);
        audio.registerIProcessor(writer);
        audio.unmute();
        ASSERT_TRUE(audio.start());
        const bool held = writer.waitHeld();
        EXPECT_TRUE(held) << "the render reached block " << kHoldAt;
        if (held) {
            during = readWav(path);
            sizeDuring = QFileInfo(QString::fromStdString(path)).size();
            headerDuring = riffSizes(path);
        }
        writer.release();
        EXPECT_TRUE(audio.stop());
        audio.unregisterIProcessor(writer);
    }
    ::unsetenv("OMBREL_AUDIO_FILE");
    MacAudio::releaseAudioOutDeviceNames();
    installAudioPlatform(previous);

    const WavRead after = readWav(path);
    ASSERT_GT(after.frames, 0);
    EXPECT_EQ(after.frames, writer.blocks() * 256) << "after closing, every block";
    const qint64 sizeAfter = QFileInfo(QString::fromStdString(path)).size();
    const RiffSizes headerAfter = riffSizes(path);
    EXPECT_EQ(headerAfter.riff, sizeAfter - 8);
    EXPECT_EQ(headerAfter.data, after.frames * 8);
    EXPECT_EQ(headerAfter.dataOffset + headerAfter.data, sizeAfter);

    // Held inside block 9, blocks 1..8 are on disk and the header counts
    // them, as a strict reader takes it (the RIFF and "data" sizes).
    EXPECT_EQ(during.frames, (kHoldAt - 1) * 256);
    EXPECT_EQ(headerDuring.riff, sizeDuring - 8);
    EXPECT_EQ(headerDuring.data, (kHoldAt - 1) * 256 * 8) << "the data chunk counts the frames written, not 0";
    EXPECT_EQ(headerDuring.dataOffset + headerDuring.data, sizeDuring) << "and nothing past them";
    ASSERT_EQ(during.samples.size(), static_cast<std::size_t>((kHoldAt - 1) * 256 * 2));
    const auto [low, high] = std::minmax_element(during.samples.begin(), during.samples.end());
    EXPECT_EQ(*low, -0.5f);
    EXPECT_EQ(*high, 0.5f);
}

} // namespace
