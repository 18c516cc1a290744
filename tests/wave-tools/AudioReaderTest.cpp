// Audio files read through the voice library's readers with the real codec:
// what is accepted and converted, the 16-bit samples each source gives, and
// the base note, loop, one-shot and stored-form facts.

#include "AudioFixtures.h"
#include "CodecFixture.h"

#include <gtest/gtest.h>

using namespace WaveTest;

namespace {

std::vector<std::int32_t> ramp(std::size_t n, std::int32_t start, std::int32_t step)
{
    std::vector<std::int32_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = start + static_cast<std::int32_t>(i) * step;
    return v;
}

Iff aiff16(std::vector<std::int32_t> samples, unsigned channels = 1)
{
    Iff f;
    f.channels = channels;
    f.samples = std::move(samples);
    return f;
}

}  // namespace

class AudioFiles : public WithCodec {};

TEST_F(AudioFiles, ConversionAndSupportFollowOneTable)
{
    const std::vector<std::int32_t> stereo = {1, -1, 2, -2, 3, -3, 4, -4};
    Iff three = aiff16(ramp(9, 0, 1), 3);
    Iff twelve = aiff16({16, 32, 48});
    twelve.bits = 12;
    Iff halfHz = aiff16({1, 2, 3});
    halfHz.rate = 44100.5;
    Iff ktwv = aiff16({1, 2, 3});
    ktwv.form = "KTWV";
    Iff compressed = aiff16({1, 2, 3});
    compressed.inside = apcp(1, 2, 3, 0);
    Wav at48;
    at48.rate = 48000;
    at48.samples = {1, 2, 3};
    Wav wavStereo;
    wavStereo.channels = 2;
    wavStereo.samples = stereo;

    struct Case {
        const char *what;
        std::string bytes;
        unsigned short channel;
        bool supported;
        unsigned frames;  // 0: refused, nothing written
    };
    const Case cases[] = {
        {"mono 16-bit 44.1 kHz", aiff16({5, 6, 7}).bytes(), 1, true, 3},
        {"stereo WAVE, channel 2", wavStereo.bytes(), 2, true, 4},
        {"stereo WAVE, channel 3", wavStereo.bytes(), 3, true, 0},
        {"channel 0", aiff16({5, 6, 7}).bytes(), 0, true, 0},
        {"three channels", three.bytes(), 1, false, 0},
        {"12-bit", twelve.bytes(), 1, false, 0},
        {"48 kHz", at48.bytes(), 1, false, 0},
        {"44100.5 Hz", halfHz.bytes(), 1, false, 0},
        {"KTWV, the stored form", ktwv.bytes(), 1, false, 0},
        {"AIFF with compressed chunks", compressed.bytes(), 1, false, 0},
    };
    for (const Case &c : cases) {
        const auto file = open(c.bytes);
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(VSF::CONVERT_AUDIOFILE::IsSupport(*file), c.supported) << c.what;
        unsigned frames = 99;
        const std::string out = convert(*file, c.channel, &frames);
        EXPECT_EQ(frames, c.frames) << c.what;
        if (c.frames == 0)
            EXPECT_TRUE(out.empty()) << c.what;
        else
            EXPECT_EQ(out.size(), 124 + 2 * std::size_t(c.frames)) << c.what;
    }
    EXPECT_EQ(open(twelve.bytes())->GetSampleSize(), 12u);
    EXPECT_EQ(open(halfHz.bytes())->GetSampleRate(), 44100.5);
}

TEST_F(AudioFiles, EverySourceBecomesSixteenBitSamples)
{
    Iff stereo = aiff16({100, -100, 200, -200, 300, -300}, 2);
    Iff eight = aiff16({-128, -1, 0, 1, 127});
    eight.bits = 8;
    Iff twentyFour = aiff16({-8388608, -1, 0, 0x123456, 8388607});
    twentyFour.bits = 24;
    Wav wav8;
    wav8.bits = 8;
    wav8.samples = {-128, -1, 0, 1, 127};  // stored unsigned, centred on 128
    Wav wav32;
    wav32.bits = 32;
    wav32.samples = {INT32_MIN, -1, 0, 0x12345678, INT32_MAX};
    Wav floating;
    floating.bits = 32;
    floating.floating = true;
    floating.floats = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f};
    Wav extensible;
    extensible.bits = 24;
    extensible.extensible = true;
    extensible.samples = {0x7FFFFF, -0x800000, 0x000100};

    // libsndfile as a second producer: integers given at full 32-bit scale.
    const std::string sfWav = SndfileWriter::write(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                                   {0x00010000, 0x7FFF0000, -0x10000, INT32_MIN});
    const std::string sfAiff = SndfileWriter::write(SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 44100,
                                                    {0x12345600, -0x100, 0x7FFFFF00});
    const std::string sfAiff8 = SndfileWriter::write(SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 44100,
                                                     {0x01000000, INT32_MIN, 0x7F000000, -0x01000000});

    struct Case {
        const char *what;
        std::string bytes;
        unsigned short channel;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"stereo, right channel", stereo.bytes(), 2, {-100, -200, -300}},
        {"stereo, left channel", stereo.bytes(), 1, {100, 200, 300}},
        {"8-bit AIFF", eight.bytes(), 1, {-32768, -256, 0, 256, 32512}},
        {"8-bit WAVE", wav8.bytes(), 1, {-32768, -256, 0, 256, 32512}},
        {"24-bit AIFF", twentyFour.bytes(), 1, {-32768, -1, 0, 0x1234, 32767}},
        {"32-bit WAVE", wav32.bytes(), 1, {-32768, -1, 0, 0x1234, 32767}},
        {"float WAVE", floating.bytes(), 1, {0, 16384, -16384, 32767, -32768, 32767, -32768}},
        {"extensible 24-bit WAVE", extensible.bytes(), 1, {32767, -32768, 1}},
        {"libsndfile WAVE, right channel", sfWav, 2, {0x7FFF, -32768}},
        {"libsndfile 24-bit AIFF", sfAiff, 1, {0x1234, -1, 32767}},
        {"libsndfile 8-bit AIFF", sfAiff8, 1, {256, -32768, 32512, -256}},
    };
    for (const Case &c : cases) {
        const auto file = open(c.bytes);
        ASSERT_NE(file, nullptr) << c.what;
        unsigned frames = 0;
        const std::string out = convert(*file, c.channel, &frames);
        EXPECT_EQ(frames, c.expected.size()) << c.what;
        EXPECT_EQ(ktwvFrames(out), c.expected) << c.what;
        // Always one channel, 16 bits, 44.1 kHz.
        ASSERT_GE(out.size(), 124u) << c.what;
        EXPECT_EQ(readBe16(out, 20), 1u) << c.what;
        EXPECT_EQ(readBe16(out, 26), 16u) << c.what;
        EXPECT_EQ(out.substr(28, 10), extended(44100)) << c.what;
    }
}

// A WAVE file whose samples carry fewer valid bits than their container
// holds (20 in 24-bit samples, in the extensible form or as a plain file's
// bits) is read at the container's width: the signal sits at the top of
// each sample, so its 16-bit samples are the container's top 16 bits.
TEST_F(AudioFiles, AWavesValidBitsAreReadAtItsContainersWidth)
{
    const std::vector<std::int32_t> twenty = {0x7FFFF, -0x80000, 0x01230, -1};
    std::vector<std::int32_t> topOf24;
    for (std::int32_t v : twenty)
        topOf24.push_back(v * 16);
    Wav extensible;
    extensible.bits = 24;
    extensible.validBits = 20;
    extensible.extensible = true;
    extensible.samples = topOf24;
    Wav plain = extensible;
    plain.extensible = false;
    plain.validBits.reset();
    plain.bits = 20;
    Wav twelve;
    twelve.bits = 12;
    twelve.samples = {0x7FF * 16, -0x800 * 16, 0x123 * 16};

    struct Case {
        const char *what;
        std::string bytes;
        unsigned container;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"20 valid bits in 24-bit samples, extensible", extensible.bytes(), 24, {0x7FFF, -32768, 0x0123, -1}},
        {"20 bits in 24-bit samples, plain", plain.bytes(), 24, {0x7FFF, -32768, 0x0123, -1}},
        {"12 bits in 16-bit samples, plain", twelve.bytes(), 16, {0x7FF0, -32768, 0x1230}},
    };
    for (const Case &c : cases) {
        const auto file = open(c.bytes);
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(file->GetSampleSize(), c.container) << c.what;
        EXPECT_TRUE(VSF::CONVERT_AUDIOFILE::IsSupport(*file)) << c.what;
        unsigned frames = 0;
        const std::string out = convert(*file, 1, &frames);
        EXPECT_EQ(frames, c.expected.size()) << c.what;
        EXPECT_EQ(ktwvFrames(out), c.expected) << c.what;
    }
}

TEST_F(AudioFiles, BaseNoteAndLoopAreCarriedOver)
{
    Iff looped = aiff16(ramp(100, 0, 10));
    looped.baseNote = 67;
    looped.loop = IffLoop{1, 10, 50};
    Wav wavLooped;
    wavLooped.samples = ramp(100, 0, 10);
    wavLooped.unityNote = 72;
    wavLooped.loop = std::make_pair(10u, 49u);  // the file's end is the last frame played
    Iff oneShot = aiff16(ramp(100, 0, 10));
    oneShot.inst = true;
    oneShot.baseNote = 48;
    SF_INSTRUMENT instrument{};
    instrument.basenote = 62;
    instrument.loop_count = 1;
    instrument.loops[0].mode = SF_LOOP_FORWARD;
    instrument.loops[0].start = 20;
    instrument.loops[0].end = 80;
    std::vector<int> sfSamples(100, 0x01000000);
    const std::string sfWav = SndfileWriter::write(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, sfSamples, &instrument);

    struct Case {
        const char *what;
        std::string bytes;
        std::uint8_t note;
        std::uint32_t marker1, marker2;
        std::uint16_t mode;
    };
    const Case cases[] = {
        {"looped AIFF", looped.bytes(), 67, 10, 50, 1},
        {"looped WAVE", wavLooped.bytes(), 72, 10, 50, 1},
        {"one-shot AIFF", oneShot.bytes(), 48, 0, 100, 0},
        {"WAVE without smpl", Wav{1, 16, 44100, false, false, ramp(100, 0, 1), {}, {}, {}, {}}.bytes(), 60, 0, 100, 0},
        {"libsndfile WAVE with a loop", sfWav, 62, 20, 80, 1},
    };
    for (const Case &c : cases) {
        const auto file = open(c.bytes);
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(file->GetBaseNote(), c.note) << c.what;
        const std::string out = convert(*file, 1);
        ASSERT_EQ(out.size(), 124u + 200u) << c.what;
        EXPECT_EQ(static_cast<std::uint8_t>(out[88]), c.note) << c.what;
        EXPECT_EQ(readBe32(out, 50), c.marker1) << c.what;
        EXPECT_EQ(readBe32(out, 66), c.marker2) << c.what;
        EXPECT_EQ(readBe16(out, 96), c.mode) << c.what;

        // The copy keeps the source's one-shot flag when read back.
        const auto copy = open(out);
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_EQ(copy->IsOneShot(), file->IsOneShot()) << c.what;
        EXPECT_EQ(copy->IsOneShot(), c.mode == 0) << c.what;
    }
}

TEST_F(AudioFiles, OneShotUnlessTheLoopIsUsable)
{
    auto withLoop = [](std::string form, std::optional<IffLoop> loop, bool inst) {
        Iff f = aiff16(ramp(64, 0, 1));
        f.form = std::move(form);
        f.loop = loop;
        f.inst = inst;
        return f.bytes();
    };
    auto wavWith = [](std::optional<std::pair<std::uint32_t, std::uint32_t>> loop) {
        Wav w;
        w.samples = ramp(64, 0, 1);
        w.loop = loop;
        w.unityNote = 60;
        return w.bytes();
    };
    struct Case {
        const char *what;
        std::string bytes;
        bool oneShot;
    };
    const Case cases[] = {
        {"AIFF without INST", withLoop("AIFF", std::nullopt, false), true},
        {"AIFF, INST without a loop", withLoop("AIFF", std::nullopt, true), true},
        {"AIFF, play mode 0", withLoop("AIFF", IffLoop{0, 4, 40}, true), true},
        {"AIFF, start = end", withLoop("AIFF", IffLoop{1, 20, 20}, true), true},
        {"AIFF, start after end", withLoop("AIFF", IffLoop{1, 30, 20}, true), true},
        {"AIFF, end beyond the frames", withLoop("AIFF", IffLoop{1, 4, 65}, true), true},
        {"AIFF, unknown marker", withLoop("AIFF", IffLoop{1, 4, 40, 1, 7}, true), true},
        {"AIFF, valid loop", withLoop("AIFF", IffLoop{1, 4, 40}, true), false},
        {"AIFF, loop to the last frame", withLoop("AIFF", IffLoop{2, 0, 64}, true), false},
        {"KTWV, play mode 0", withLoop("KTWV", IffLoop{0, 4, 40}, true), true},
        {"KTWV, valid loop", withLoop("KTWV", IffLoop{1, 4, 40}, true), false},
        {"WAVE without smpl loop", wavWith(std::nullopt), true},
        {"WAVE, end beyond the frames", wavWith(std::make_pair(4u, 64u)), true},
        {"WAVE, start = end", wavWith(std::make_pair(10u, 9u)), true},
        {"WAVE, loop of one frame", wavWith(std::make_pair(10u, 10u)), false},
        {"WAVE, loop to the last frame", wavWith(std::make_pair(4u, 63u)), false},
    };
    for (const Case &c : cases) {
        const auto file = open(c.bytes);
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(file->IsOneShot(), c.oneShot) << c.what;
        EXPECT_EQ(file->GetSustainLoop().has_value(), !c.oneShot) << c.what;
    }
}

TEST_F(AudioFiles, StoredFormIsRecognised)
{
    Iff ktwv = aiff16({1, 2});
    ktwv.form = "KTWV";
    Iff apcpInside = aiff16({1, 2});
    apcpInside.inside = apcp(0, 0, 0, 1);
    Iff afterForm = aiff16({1, 2});
    afterForm.trailing = apcp(0, 0, 0, 3) + iffChunk("CMP1", "payload") + decs({1, 2, 3, 4, 5, 6});
    Iff decsOnly = aiff16({1, 2});
    decsOnly.trailing = decs({1, 2, 3, 4, 5, 6});
    Wav wav;
    wav.samples = {1, 2};
    struct Case {
        const char *what;
        std::string bytes;
        bool stored;
    };
    const Case cases[] = {
        {"KTWV", ktwv.bytes(), true},
        {"AIFF", aiff16({1, 2}).bytes(), false},
        {"AIFF with APCp", apcpInside.bytes(), true},
        {"AIFF followed by the container", afterForm.bytes(), true},
        {"AIFF with DecS", decsOnly.bytes(), true},
        {"WAVE", wav.bytes(), false},
    };
    for (const Case &c : cases) {
        const auto file = open(c.bytes);
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(file->IsKCFormat(), c.stored) << c.what;
    }
}

TEST_F(AudioFiles, DeclaredFramesAreNotTrusted)
{
    // COMM claims more frames than SSND holds: the frames present are read.
    Iff overclaimed = aiff16({1, 2, 3, 4});
    overclaimed.declaredFrames = 1000000;
    const auto file = open(overclaimed.bytes());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSampleFrames(), 4u);
    unsigned frames = 0;
    const std::string out = convert(*file, 1, &frames);
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(ktwvFrames(out), (std::vector<std::int16_t>{1, 2, 3, 4}));

    // A reader made for one kind does not load another.
    VSF::AUDIO_FILE_WAVE wave;
    std::istringstream in(aiff16({1}).bytes());
    EXPECT_FALSE(wave.Load(in));
    EXPECT_EQ(wave.GetChannels(), 0u);
}
