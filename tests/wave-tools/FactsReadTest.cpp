// Reading an audio file's facts alone, its large sample data passed over
// (AudioFile::loadFacts, what the console reads to warn of a loop left out),
// accepts exactly the files that reading the whole file accepts, and finds
// the same facts in them: damage in or around the data it passes over is
// refused as the whole read refuses it.

#include "AudioFixtures.h"
#include "wave-tools/AudioFile.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace WaveTest;

namespace {

// More sample data than the facts keep of a chunk (64 KiB).
constexpr std::uint32_t kFrames = 40000;

std::vector<std::int32_t> ramp(std::size_t n, std::int32_t step)
{
    std::vector<std::int32_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::int32_t>(i % 512) * step - 256 * step;
    return v;
}

std::string loopedWave()
{
    Wav wav;
    wav.channels = 2;
    wav.samples = ramp(2 * kFrames, 64);
    wav.loop = std::make_pair(100u, kFrames - 1000);
    wav.unityNote = 64;
    return wav.bytes();
}

std::string loopedAiff()
{
    Iff aiff;
    aiff.samples = ramp(kFrames, 64);
    aiff.loop = IffLoop{1, 200, kFrames - 500};
    aiff.baseNote = 62;
    return aiff.bytes();
}

std::string put32(std::string bytes, std::size_t at, std::uint32_t value, bool bigEndian)
{
    return bytes.replace(at, 4, bigEndian ? be32(value) : le32(value));
}

// The offset of the first chunk `id` at or after `from`.
std::size_t chunkAt(const std::string &bytes, const std::string &id, std::size_t from = 12)
{
    return bytes.find(id, from);
}

struct Case {
    std::string name;
    std::string bytes;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const bool aiff : {false, true}) {
        const std::string good = aiff ? loopedAiff() : loopedWave();
        const std::string kind = aiff ? "AIFF " : "WAVE ";
        const std::string dataId = aiff ? "SSND" : "data";
        const std::size_t data = chunkAt(good, dataId);
        const std::uint32_t dataSize = static_cast<std::uint32_t>(good.size() - data - 8);
        const auto form = [&](std::uint32_t value) { return put32(good, 4, value, aiff); };
        const auto dataLength = [&](std::uint32_t value) { return put32(good, data + 4, value, aiff); };
        out.push_back({kind + "as made", good});
        // The form's size against the data chunk it holds.
        out.push_back({kind + "form size 0", form(0)});
        out.push_back({kind + "form size 4", form(4)});
        out.push_back({kind + "form ends before the data chunk", form(static_cast<std::uint32_t>(data - 8))});
        out.push_back({kind + "form ends inside the data chunk", form(static_cast<std::uint32_t>(data + 8 + 100 - 8))});
        out.push_back({kind + "form ends one byte short of the data's end",
                       form(static_cast<std::uint32_t>(good.size() - 8 - 1))});
        out.push_back({kind + "form size one past the file", form(static_cast<std::uint32_t>(good.size() - 8 + 1))});
        out.push_back({kind + "form size largest", form(0xFFFFFFFFu)});
        // The data chunk's own size.
        out.push_back({kind + "data size one past the file", dataLength(dataSize + 1)});
        out.push_back({kind + "data size largest", dataLength(0xFFFFFFFFu)});
        out.push_back({kind + "data size one short", dataLength(dataSize - 1)});
        // Cut inside the data chunk, and a chunk after it cut short.
        out.push_back({kind + "cut inside the data", good.substr(0, data + 8 + 70000)});
        const std::string after = aiff ? iffChunk("APPL", "after") : riffChunk("LIST", "after");
        std::string trailing = put32(good + after, 4, static_cast<std::uint32_t>(good.size() + after.size() - 8), aiff);
        out.push_back({kind + "a chunk after the data", trailing});
        out.push_back({kind + "a chunk after the data cut short", trailing.substr(0, trailing.size() - 3)});
        // The data chunk repeated inside the form.
        std::string twice = good + good.substr(data);
        twice = put32(twice, 4, static_cast<std::uint32_t>(twice.size() - 8), aiff);
        out.push_back({kind + "data chunk repeated", twice});
    }
    return out;
}

std::string loopText(const std::optional<WaveTools::Loop> &loop)
{
    return loop ? std::to_string(loop->start) + "-" + std::to_string(loop->end) : std::string("none");
}

} // namespace

TEST(FactsRead, AcceptsWhatTheWholeReadAcceptsWithTheSameFacts)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        WaveTools::AudioFile whole;
        const bool wholeRead = whole.load(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
        std::istringstream in(c.bytes);
        WaveTools::AudioFile facts;
        const bool factsRead = facts.loadFacts(in);
        EXPECT_EQ(factsRead, wholeRead);
        if (c.name.find("as made") != std::string::npos) {
            ASSERT_TRUE(factsRead);
            EXPECT_EQ(facts.info().frames, kFrames);
            EXPECT_TRUE(facts.info().sustainLoop);
        }
        if (!factsRead || !wholeRead)
            continue;
        const WaveTools::AudioInfo &a = facts.info();
        const WaveTools::AudioInfo &b = whole.info();
        EXPECT_EQ(a.format, b.format);
        EXPECT_EQ(a.channels, b.channels);
        EXPECT_EQ(a.sampleSize, b.sampleSize);
        EXPECT_EQ(a.sampleRate, b.sampleRate);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.declaredFrames, b.declaredFrames);
        EXPECT_EQ(a.baseNote, b.baseNote);
        EXPECT_EQ(loopText(a.sustainLoop), loopText(b.sustainLoop));
        EXPECT_EQ(loopText(a.droppedLoop), loopText(b.droppedLoop));
    }
}
