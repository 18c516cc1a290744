// Stored wave files loaded through the voice library with the real codec:
// which files load, the kind and properties they give, the data kept on
// request, and the samples bound to them.

#include "AudioFixtures.h"
#include "CodecFixture.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/voice-base/vsf_smpl.h"

#include <gtest/gtest.h>

using namespace WaveTest;
using VsfTest::MemoryStreamFactory;

namespace {

Iff ktwv16(std::size_t frames, std::optional<IffLoop> loop = std::nullopt)
{
    Iff f;
    f.form = "KTWV";
    f.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        f.samples[i] = static_cast<std::int32_t>(i % 200) - 100;
    f.loop = loop;
    return f;
}

}  // namespace

class WaveFileLoad : public WithCodec {};

TEST_F(WaveFileLoad, WhichFilesLoadAndTheStreamGoesBackOnce)
{
    Iff aifc = ktwv16(10);
    aifc.form = "AIFC";
    Iff odd = ktwv16(10);
    odd.bits = 20;
    Iff eight = ktwv16(10);
    eight.bits = 8;
    Wav wav;
    wav.samples = {1, 2, 3};
    Iff aiff;
    aiff.samples = {1, 2};

    struct Case {
        const char *what;
        std::optional<std::string> stored;  // none: no such stream
        VSF::ENUM_WAVEFORM kind;
        bool loads;
    };
    const Case cases[] = {
        {"no stream", std::nullopt, VSF::WAVEFORM_ANY, false},
        {"FORM of type AIFC", aifc.bytes(), VSF::WAVEFORM_ANY, false},
        {"WAVE", wav.bytes(), VSF::WAVEFORM_ANY, false},
        {"empty", std::string(), VSF::WAVEFORM_ANY, false},
        {"20-bit samples", odd.bytes(), VSF::WAVEFORM_ANY, false},
        {"16-bit KTWV", ktwv16(10).bytes(), VSF::WAVEFORM_ANY, true},
        {"16-bit KTWV asked as L16", ktwv16(10).bytes(), VSF::WAVEFORM_L16, true},
        {"16-bit KTWV asked as L08", ktwv16(10).bytes(), VSF::WAVEFORM_L08, false},
        {"8-bit KTWV asked as L08", eight.bytes(), VSF::WAVEFORM_L08, true},
        {"16-bit AIFF", aiff.bytes(), VSF::WAVEFORM_ANY, true},
    };
    for (const Case &c : cases) {
        for (bool option : {false, true}) {
            MemoryStreamFactory factory;
            if (c.stored)
                factory.put("w", *c.stored);
            VSF::WAVE_FILE file;
            EXPECT_EQ(file.Load("w", factory, c.kind, option), c.loads) << c.what;
            EXPECT_EQ(file.GetProperty() != nullptr, c.loads) << c.what;
            EXPECT_EQ(factory.openCount(), 0u) << c.what;
            EXPECT_EQ(factory.misuseCount(), 0) << c.what;
        }
    }
}

TEST_F(WaveFileLoad, KindBySampleSizeAndContainer)
{
    auto sized = [](unsigned bits) {
        Iff f = ktwv16(32);
        f.bits = bits;
        return f.bytes();
    };
    auto withContainer = [](std::string inside, std::string trailing) {
        Iff f = ktwv16(32);
        f.form = "AIFF";
        f.inside = std::move(inside);
        f.trailing = std::move(trailing);
        return f.bytes();
    };
    const std::string payload = iffChunk("CMP1", "compressed");
    struct Case {
        const char *what;
        std::string bytes;
        VSF::ENUM_WAVEFORM kind;
    };
    const Case cases[] = {
        {"8-bit", sized(8), VSF::WAVEFORM_L08},
        {"12-bit", sized(12), VSF::WAVEFORM_L12},
        {"16-bit", sized(16), VSF::WAVEFORM_L16},
        {"24-bit", sized(24), VSF::WAVEFORM_L24},
        {"32-bit", sized(32), VSF::WAVEFORM_L32},
        {"APCp form 0", withContainer(apcp(1, 2, 3, 0), payload), VSF::WAVEFORM_APC},
        {"APCp form 1", withContainer("", apcp(1, 2, 3, 1) + payload), VSF::WAVEFORM_APC_L16},
        {"APCp form 2", withContainer(apcp(1, 2, 3, 2), payload), VSF::WAVEFORM_APC_L08},
        {"APCp form 3", withContainer(apcp(1, 2, 3, 3) + payload, ""), VSF::WAVEFORM_LPC},
        {"APCp and DecS", withContainer(apcp(1, 2, 3, 1), decs({1, 2, 3, 4, 5, 6})), VSF::WAVEFORM_APC_L16},
        {"DecS alone", withContainer("", decs({1, 2, 3, 4, 5, 6})), VSF::WAVEFORM_DECS_L16},
    };
    for (const Case &c : cases) {
        MemoryStreamFactory factory;
        factory.put("w", c.bytes);
        VSF::WAVE_FILE file;
        ASSERT_TRUE(file.Load("w", factory, VSF::WAVEFORM_ANY, false)) << c.what;
        EXPECT_EQ(file.GetProperty()->kind, c.kind) << c.what;
        // Asking for the kind it holds loads it too; another kind does not.
        VSF::WAVE_FILE same;
        EXPECT_TRUE(same.Load("w", factory, c.kind, false)) << c.what;
        VSF::WAVE_FILE other;
        EXPECT_FALSE(other.Load("w", factory, c.kind == VSF::WAVEFORM_L16 ? VSF::WAVEFORM_L24 : VSF::WAVEFORM_L16,
                                false))
            << c.what;
    }

    // A header with an unknown target form, or cut short, is refused.
    for (const std::string &bad : {withContainer(apcp(0, 0, 0, 4), ""), withContainer(iffChunk("APCp", "ab"), ""),
                                   withContainer(iffChunk("DecS", "abcd"), ""),
                                   withContainer(apcp(0, 0, 0, 0), apcp(0, 0, 0, 0))}) {
        MemoryStreamFactory factory;
        factory.put("w", bad);
        VSF::WAVE_FILE file;
        EXPECT_FALSE(file.Load("w", factory, VSF::WAVEFORM_ANY, false));
    }
}

TEST_F(WaveFileLoad, PropertiesOfChannelOne)
{
    struct Case {
        const char *what;
        std::size_t frames;
        std::optional<IffLoop> loop;
        std::uint32_t loopStart, loopEnd, startFrame, endFrame;
    };
    const Case cases[] = {
        {"one-shot", 1000, std::nullopt, 0, 1000, 0, 61},
        {"looped", 1000, IffLoop{1, 100, 900}, 100, 900, 6, 55},
        {"play mode 0 counts as no loop", 1000, IffLoop{0, 100, 900}, 0, 1000, 0, 61},
        {"shorter than a frame", 10, std::nullopt, 0, 10, 0, 0},
        {"loop ending on a frame boundary", 64, IffLoop{1, 16, 32}, 16, 32, 1, 1},
    };
    for (const Case &c : cases) {
        MemoryStreamFactory factory;
        factory.put("w", ktwv16(c.frames, c.loop).bytes());
        VSF::WAVE_FILE file;
        ASSERT_TRUE(file.Load("w", factory, VSF::WAVEFORM_ANY, false)) << c.what;
        const VSF::WAVE_PROPERTY &p = *file.GetProperty();
        EXPECT_EQ(p.sampleCount, c.frames) << c.what;
        EXPECT_EQ(p.waveStartAddress, 0u) << c.what;
        EXPECT_EQ(p.loopStartPoint, c.loopStart) << c.what;
        EXPECT_EQ(p.loopEndPoint, c.loopEnd) << c.what;
        EXPECT_EQ(p.loopStartFrame, c.startFrame) << c.what;
        EXPECT_EQ(p.loopEndFrame, c.endFrame) << c.what;
        EXPECT_TRUE(file.GetData().samples.empty()) << c.what;
    }
}

TEST_F(WaveFileLoad, KtwvBindsAsLinear16WithoutPreload)
{
    MemoryStreamFactory factory;
    factory.put("user/1", ktwv16(500, IffLoop{1, 20, 400}).bytes());
    VSF::WAVE_FILE file;
    ASSERT_TRUE(file.Load("user/1", factory, VSF::WAVEFORM_ANY, false));
    EXPECT_EQ(file.GetProperty()->kind, VSF::WAVEFORM_L16);
    VSF::SAMPLE sample;
    ASSERT_TRUE(sample.SetWavefile(file));
    const VSF::UVF_SAMPLE &r = sample.GetData();
    EXPECT_EQ(r.waveType, VSF::WAVE_TYPE_LINEAR16);
    EXPECT_EQ(r.preloadIndex, 0xFFFFu);
    EXPECT_EQ(r.waveFile, "user/1");
    EXPECT_EQ(r.sampleSize, 500);
    EXPECT_EQ(r.loopStartPoint, 20);
    EXPECT_EQ(r.loopEndPoint, 400);

    // The compressed container's header and decoder words reach the sample.
    Iff compressed = ktwv16(64);
    compressed.form = "AIFF";
    compressed.trailing = apcp(0xAB, 4, 0x5C, 1) + iffChunk("CMP1", "xyz") + decs({1, 2, 3, 4, 5, 0xBEEF});
    factory.put("c", compressed.bytes());
    VSF::WAVE_FILE c;
    ASSERT_TRUE(c.Load("c", factory, VSF::WAVEFORM_ANY, false));
    VSF::SAMPLE s;
    ASSERT_TRUE(s.SetWavefile(c));
    EXPECT_EQ(s.GetData().waveType, VSF::WAVE_TYPE_LINEAR16_FRAME);
    EXPECT_EQ(s.GetData().lpcCoef, 0xABu);
    EXPECT_EQ(s.GetData().pitchUpLimit, 1);
    EXPECT_EQ(s.GetData().beginLoopIndex, 5u);
    EXPECT_EQ(s.GetData().z1, 1u);
    EXPECT_EQ(s.GetData().coef3, 0xBEEFu);
}

TEST_F(WaveFileLoad, DataIsKeptOnRequest)
{
    MemoryStreamFactory factory;
    Iff stereo;
    stereo.form = "KTWV";
    stereo.channels = 2;
    stereo.samples = {10, -10, 20, -20, 30, -30};
    factory.put("s", stereo.bytes());
    VSF::WAVE_FILE file;
    ASSERT_TRUE(file.Load("s", factory, VSF::WAVEFORM_ANY, true));
    EXPECT_EQ(file.GetData().samples, (std::vector<std::int16_t>{10, 20, 30}));
    EXPECT_TRUE(file.GetData().payload.empty());

    Iff eight = ktwv16(0);
    eight.bits = 8;
    eight.samples = {1, -1, 127};
    factory.put("e", eight.bytes());
    ASSERT_TRUE(file.Load("e", factory, VSF::WAVEFORM_ANY, true));
    EXPECT_EQ(file.GetData().samples, (std::vector<std::int16_t>{256, -256, 32512}));

    Iff compressed = ktwv16(64);
    compressed.form = "AIFF";
    compressed.trailing = apcp(0, 0, 0, 0) + iffChunk("CMP1", std::string("\x01\x02\x03", 3));
    factory.put("c", compressed.bytes());
    ASSERT_TRUE(file.Load("c", factory, VSF::WAVEFORM_ANY, true));
    EXPECT_EQ(file.GetData().payload, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(file.GetData().samples.empty());

    // A compressed wave counts the frames its header declares, whatever SSND
    // holds; without its payload it has no data to give.
    Iff headerOnly = ktwv16(0);
    headerOnly.form = "AIFF";
    headerOnly.declaredFrames = 5000;
    headerOnly.ssnd = false;
    headerOnly.inside = apcp(0, 0, 0, 1);
    factory.put("h", headerOnly.bytes());
    ASSERT_TRUE(file.Load("h", factory, VSF::WAVEFORM_ANY, false));
    EXPECT_EQ(file.GetProperty()->sampleCount, 5000u);
    EXPECT_FALSE(file.Load("h", factory, VSF::WAVEFORM_ANY, true));

    // Without the option nothing of the data is kept.
    ASSERT_TRUE(file.Load("s", factory, VSF::WAVEFORM_ANY, false));
    EXPECT_TRUE(file.GetData().samples.empty());
    EXPECT_EQ(factory.openCount(), 0u);
}
