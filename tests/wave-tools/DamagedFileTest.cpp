// Every reader of audio and wave files meets damaged copies of good files
// (cuts, huge or odd lengths, changed bytes, repeated chunks) and either
// refuses them or reads only what is there.

#include "AudioFixtures.h"
#include "CodecFixture.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "wave-tools/AudioFile.h"
#include "wave-tools/KtwvWriter.h"

#include <gtest/gtest.h>

#include <random>

using namespace WaveTest;

namespace {

std::vector<std::int32_t> noise(std::size_t n, std::uint32_t range)
{
    std::mt19937 rng(7);
    std::vector<std::int32_t> v(n);
    for (auto &x : v)
        x = static_cast<std::int32_t>(rng() % range) - static_cast<std::int32_t>(range / 2);
    return v;
}

std::vector<std::pair<std::string, std::string>> goodFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    Iff looped;
    looped.channels = 2;
    looped.samples = noise(60, 65536);
    looped.loop = IffLoop{1, 3, 25};
    looped.baseNote = 70;
    files.emplace_back("looped stereo AIFF", looped.bytes());

    Iff compressed;
    compressed.samples = noise(20, 65536);
    compressed.inside = apcp(1, 2, 3, 1);
    compressed.trailing = iffChunk("CMP1", "payload!") + decs({1, 2, 3, 4, 5, 6});
    files.emplace_back("compressed container", compressed.bytes());

    Iff twentyFour;
    twentyFour.bits = 24;
    twentyFour.samples = noise(30, 1 << 24);
    files.emplace_back("24-bit AIFF", twentyFour.bytes());

    std::vector<std::int16_t> frames(40, 1234);
    WaveTools::KtwvSettings s;
    s.marker1 = 5;
    s.marker2 = 35;
    const auto ktwv = WaveTools::KtwvWriter::build(frames.data(), frames.size(), s);
    files.emplace_back("KTWV", std::string(ktwv.begin(), ktwv.end()));

    Wav wav;
    wav.channels = 2;
    wav.samples = noise(50, 65536);
    wav.loop = std::make_pair(2u, 20u);
    wav.unityNote = 50;
    files.emplace_back("looped stereo WAVE", wav.bytes());

    Wav floating;
    floating.floating = true;
    floating.extensible = true;
    floating.bits = 32;
    floating.floats = {0.1f, -0.2f, 0.3f, 1.5f, -3.0f, 0.0f};
    files.emplace_back("extensible float WAVE", floating.bytes());

    std::vector<int> sf(64);
    for (std::size_t i = 0; i < sf.size(); ++i)
        sf[i] = static_cast<int>(i * 0x01000000u);
    files.emplace_back("libsndfile 8-bit WAVE", SndfileWriter::write(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 44100, sf));
    return files;
}

// Damaged copies of `good`, made the same way on every run.
std::vector<std::string> damagedCopies(const std::string &good)
{
    std::vector<std::string> copies;
    for (std::size_t n = 0; n < good.size(); ++n)
        copies.push_back(good.substr(0, n));
    const std::uint32_t lengths[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu,
                                     static_cast<std::uint32_t>(good.size()) + 1, 1, 0};
    for (std::size_t at = 4; at + 4 <= std::min<std::size_t>(good.size(), 140); at += 2) {
        for (std::uint32_t length : lengths) {
            std::string be = good;
            be.replace(at, 4, be32(length));
            copies.push_back(be);
            std::string le = good;
            le.replace(at, 4, le32(length));
            copies.push_back(le);
        }
    }
    std::mt19937 rng(20);
    for (int i = 0; i < 600; ++i) {
        std::string c = good;
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < changes; ++k)
            c[rng() % c.size()] = static_cast<char>(rng());
        copies.push_back(c);
    }
    return copies;
}

// Every way the program reads such a file.
void readEveryWay(const std::string &bytes, const std::string &what)
{
    SCOPED_TRACE(what);
    WaveTools::AudioFile direct;
    if (direct.load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
        const auto &info = direct.info();
        const std::uint64_t frameBytes = std::uint64_t(info.channels) * ((info.sampleSize + 7) / 8);
        if (!info.compressed.any()) {
            ASSERT_LE(info.frames * frameBytes, bytes.size());
        }
        if (info.sustainLoop) {
            ASSERT_LT(info.sustainLoop->start, info.sustainLoop->end);
            ASSERT_LE(info.sustainLoop->end, info.frames);
        }
        std::vector<std::int16_t> samples;
        for (unsigned c = 1; c <= std::min(info.channels, 3u); ++c)
            if (direct.readChannel(c, samples)) {
                ASSERT_EQ(samples.size(), info.frames);
            }
    }

    std::istringstream in(bytes);
    if (auto file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in)) {
        if (file->Load(in)) {
            for (unsigned short c = 1; c <= 2; ++c) {
                std::ostringstream out;
                const unsigned frames = VSF::CONVERT_AUDIOFILE::ConvertToKTWV(*file, out, c);
                ASSERT_EQ(out.str().size(), frames ? 124 + 2 * std::size_t(frames) : 0);
                ASSERT_LE(frames, file->GetSampleFrames());
            }
        }
    }

    VsfTest::MemoryStreamFactory factory;
    factory.put("w", bytes);
    VSF::WAVE_FILE wave;
    if (wave.Load("w", factory, VSF::WAVEFORM_ANY, true)) {
        const VSF::WAVE_PROPERTY &p = *wave.GetProperty();
        ASSERT_LE(p.loopStartPoint, p.loopEndPoint);
        if (wave.GetData().payload.empty()) {
            ASSERT_EQ(wave.GetData().samples.size(), p.sampleCount);
        }
    }
    ASSERT_EQ(factory.openCount(), 0u);
}

}  // namespace

class DamagedFiles : public WithCodec {};

TEST_F(DamagedFiles, EveryReaderFailsCleanly)
{
    for (const auto &[name, good] : goodFiles()) {
        ASSERT_FALSE(good.empty()) << name;
        {
            // The undamaged file reads.
            std::istringstream in(good);
            auto file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
            ASSERT_NE(file, nullptr) << name;
            ASSERT_TRUE(file->Load(in)) << name;
        }
        const std::vector<std::string> copies = damagedCopies(good);
        for (std::size_t i = 0; i < copies.size(); ++i) {
            readEveryWay(copies[i], name + ", copy " + std::to_string(i));
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(DamagedFiles, RepeatedChunksAreRefused)
{
    // A second copy of a chunk that decides how the file reads.
    auto twiceIff = [](const std::string &chunk) {
        Iff f;
        f.samples = {1, 2, 3};
        f.inside = chunk;
        return f.bytes();
    };
    auto twiceWav = [](const std::string &chunk) {
        Wav w;
        w.samples = {1, 2, 3};
        std::string b = w.bytes();
        b += chunk;
        b.replace(4, 4, le32(static_cast<std::uint32_t>(b.size() - 8)));
        return b;
    };
    const std::string cases[] = {
        twiceIff(iffChunk("COMM", be16(1) + be32(3) + be16(16) + extended(44100))),
        twiceIff(iffChunk("SSND", std::string(8, '\0') + be16(7))),
        twiceIff(iffChunk("INST", std::string(20, '\0')) + iffChunk("INST", std::string(20, '\0'))),
        twiceIff(iffChunk("MARK", be16(0)) + iffChunk("MARK", be16(0))),
        twiceIff(apcp(0, 0, 0, 0) + apcp(0, 0, 0, 1)),
        twiceWav(riffChunk("data", le16(5))),
        twiceWav(riffChunk("fmt ", std::string(16, '\0'))),
    };
    for (const std::string &bytes : cases) {
        std::istringstream in(bytes);
        auto file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(file->Load(in));
    }
}
