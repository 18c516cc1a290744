// A file loaded from a stream is read as a file held in memory is: the same
// facts, the same samples of every channel, in whole and in blocks taken in
// any order, while only its facts are read at the load (the sample data,
// and any large chunk no parser reads, passed over). One channel served as
// the library's own wave file as it is read holds the bytes its conversion
// writes, from wherever its reader seeks.

#include "AudioFixtures.h"

#include "wave-tools/AudioFile.h"
#include "wave-tools/KtwvStream.h"
#include "wave-tools/KtwvWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>

namespace {

using namespace WaveTest;
using WaveTools::AudioFile;
using WaveTools::ChannelReader;

// A stream that counts the bytes read through it.
class CountingBuf : public std::stringbuf {
public:
    explicit CountingBuf(const std::string &bytes) : std::stringbuf(bytes, std::ios::in | std::ios::binary) {}
    std::uint64_t read = 0;

protected:
    std::streamsize xsgetn(char *to, std::streamsize n) override
    {
        const std::streamsize got = std::stringbuf::xsgetn(to, n);
        read += std::uint64_t(std::max<std::streamsize>(got, 0));
        return got;
    }
    int_type uflow() override
    {
        const int_type c = std::stringbuf::uflow();
        if (c != traits_type::eof())
            ++read;
        return c;
    }
};

std::vector<std::int32_t> ramp(std::size_t count, std::int32_t step, std::int32_t limit)
{
    std::vector<std::int32_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::int32_t((std::int64_t(i) * step) % (2 * limit)) - limit;
    return out;
}

struct Case {
    const char *what;
    std::string bytes;
};

std::vector<Case> cases()
{
    constexpr std::size_t kFrames = 70000;  // more sample data than the facts keep
    Wav stereo;
    stereo.channels = 2;
    stereo.samples = ramp(2 * kFrames, 37, 32768);
    stereo.loop = std::make_pair(std::uint32_t(1000), std::uint32_t(60000));
    Wav mono24;
    mono24.bits = 24;
    mono24.samples = ramp(kFrames, 9001, 1 << 23);
    Wav floating;
    floating.channels = 2;
    floating.bits = 32;
    floating.floating = true;
    for (std::size_t i = 0; i < 2 * kFrames; ++i)
        floating.floats.push_back(float(std::int64_t(i % 2001) - 1000) / 999.0f);
    Iff aiff;
    aiff.channels = 2;
    aiff.samples = ramp(2 * kFrames, 53, 32768);
    aiff.inst = true;
    aiff.baseNote = 48;
    // A large chunk no parser reads, before the sound data.
    aiff.inside = iffChunk("APPL", std::string(200000, 'x'));
    Iff ktwv;
    ktwv.form = "KTWV";
    ktwv.samples = ramp(kFrames, 71, 32768);
    Wav listed = stereo;
    std::string withList = listed.bytes();
    // A large LIST chunk between "fmt " and "data", the sizes made to agree.
    const std::size_t data = withList.find("data");
    const std::string list = riffChunk("LIST", std::string(100001, 'y'));
    withList.insert(data, list);
    const std::uint32_t riff = std::uint32_t(withList.size() - 8);
    withList.replace(4, 4, le32(riff));
    return {{"stereo 16-bit WAVE with a loop", stereo.bytes()},
            {"mono 24-bit WAVE", mono24.bytes()},
            {"stereo floating WAVE", floating.bytes()},
            {"stereo AIFF with a large chunk of its own", aiff.bytes()},
            {"KTWV", ktwv.bytes()},
            {"WAVE with a large LIST chunk", withList}};
}

TEST(StreamedRead, AFileLoadedFromAStreamReadsAsTheSameFileInMemory)
{
    std::mt19937 random(119);
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        AudioFile held;
        ASSERT_TRUE(held.load(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())));
        CountingBuf buf(c.bytes);
        std::istream in(&buf);
        AudioFile streamed;
        ASSERT_TRUE(streamed.load(in));
        EXPECT_LT(buf.read, std::uint64_t(1) << 16) << "only the facts are read at the load";
        const auto &a = held.info(), &b = streamed.info();
        EXPECT_EQ(a.format, b.format);
        EXPECT_EQ(a.channels, b.channels);
        EXPECT_EQ(a.sampleSize, b.sampleSize);
        EXPECT_EQ(a.sampleRate, b.sampleRate);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.baseNote, b.baseNote);
        EXPECT_EQ(a.sustainLoop.has_value(), b.sustainLoop.has_value());
        for (unsigned channel = 1; channel <= a.channels; ++channel) {
            std::vector<std::int16_t> whole, fromStream;
            ASSERT_TRUE(held.readChannel(channel, whole));
            ASSERT_TRUE(streamed.readChannel(channel, fromStream));
            EXPECT_EQ(whole, fromStream) << "channel " << channel;
            ChannelReader reader(streamed, channel);
            ASSERT_TRUE(reader.ok());
            for (int i = 0; i < 20; ++i) {
                const std::size_t from = std::uniform_int_distribution<std::size_t>(0, whole.size() - 1)(random);
                const std::size_t count =
                    std::uniform_int_distribution<std::size_t>(1, std::min<std::size_t>(5000, whole.size() - from))(random);
                std::vector<std::int16_t> block(count);
                ASSERT_TRUE(reader.read(from, count, block.data()));
                EXPECT_TRUE(std::equal(block.begin(), block.end(), whole.begin() + std::ptrdiff_t(from)))
                    << count << " frames from " << from;
            }
            std::int16_t past = 0;
            EXPECT_FALSE(reader.read(whole.size(), 1, &past)) << "no frame past the end";
        }
        EXPECT_FALSE(ChannelReader(streamed, a.channels + 1).ok());
    }
}

TEST(StreamedRead, AChannelServedAsAWaveFileHoldsItsConversionsBytesWhereverItIsRead)
{
    std::mt19937 random(20261231);
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        AudioFile held;
        ASSERT_TRUE(held.load(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())));
        for (unsigned channel = 1; channel <= held.info().channels; ++channel) {
            std::vector<std::int16_t> samples;
            ASSERT_TRUE(held.readChannel(channel, samples));
            std::ostringstream converted(std::ios::out | std::ios::binary);
            ASSERT_EQ(WaveTools::KtwvWriter::write(converted, samples.data(), samples.size(),
                                                   WaveTools::ktwvSettingsOf(held.info())),
                      samples.size());
            const std::string expected = converted.str();

            const auto source = std::make_shared<std::istringstream>(c.bytes, std::ios::in | std::ios::binary);
            const std::unique_ptr<std::istream> served = WaveTools::openKtwvChannel(source, channel);
            ASSERT_NE(served, nullptr);
            const std::string whole{std::istreambuf_iterator<char>(*served), std::istreambuf_iterator<char>()};
            EXPECT_EQ(whole.size(), expected.size());
            EXPECT_TRUE(whole == expected) << "channel " << channel;
            served->clear();
            served->seekg(0, std::ios::end);
            EXPECT_EQ(std::uint64_t(served->tellg()), expected.size());
            for (int i = 0; i < 30; ++i) {
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random);
                const std::size_t count = std::min<std::size_t>(3000, expected.size() - at);
                served->clear();
                served->seekg(std::streamoff(at));
                std::string part(count, '\0');
                served->read(&part[0], std::streamsize(count));
                ASSERT_EQ(std::size_t(served->gcount()), count) << "at " << at;
                EXPECT_TRUE(part == expected.substr(at, count)) << count << " bytes at " << at;
            }
        }
        EXPECT_EQ(WaveTools::openKtwvChannel(std::make_shared<std::istringstream>(c.bytes), held.info().channels + 1),
                  nullptr);
    }
}

} // namespace
