// What the voice library refuses to convert, decided from an audio file's
// own facts before any codec is asked, and the texts of the wave kinds.

#include "vsf/support/FakeWaveCodec.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VSF;

namespace {

struct Facts {
    bool kc = false;
    unsigned channels = 1;
    unsigned bits = 16;
    double rate = 44100.0;
};

class StubAudio : public AUDIO_FILE {
public:
    explicit StubAudio(const Facts &f) : f_(f) {}
    bool Load(std::istream &) override { return true; }
    bool IsKCFormat() const override { return f_.kc; }
    unsigned GetChannels() const override { return f_.channels; }
    unsigned GetSampleSize() const override { return f_.bits; }
    double GetSampleRate() const override { return f_.rate; }
    std::uint32_t GetSampleFrames() const override { return 10; }
    bool IsOneShot() const override { return true; }
    std::uint8_t GetBaseNote() const override { return 60; }
    std::optional<AUDIO_LOOP> GetSustainLoop() const override { return std::nullopt; }

private:
    Facts f_;
};

}  // namespace

TEST(AudioFileRefusal, OneTableDecidesBeforeTheCodec)
{
    struct Case {
        const char *what;
        Facts facts;
        unsigned short channel;
        CONVERT_AUDIOFILE::REFUSAL refusal;
    };
    const Case cases[] = {
        {"mono 16-bit", {false, 1, 16, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_NONE},
        {"stereo 8-bit, right", {false, 2, 8, 44100.0}, 2, CONVERT_AUDIOFILE::REFUSAL_NONE},
        {"24-bit", {false, 1, 24, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_NONE},
        {"32-bit", {false, 2, 32, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_NONE},
        {"stored form", {true, 1, 16, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_STORED_FORM},
        {"three channels", {false, 3, 16, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_CHANNELS},
        {"no channels", {false, 0, 16, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_CHANNELS},
        {"12-bit", {false, 1, 12, 44100.0}, 1, CONVERT_AUDIOFILE::REFUSAL_SAMPLE_SIZE},
        {"48 kHz", {false, 1, 16, 48000.0}, 1, CONVERT_AUDIOFILE::REFUSAL_SAMPLE_RATE},
        {"44100.5 Hz", {false, 1, 16, 44100.5}, 1, CONVERT_AUDIOFILE::REFUSAL_SAMPLE_RATE},
    };
    VsfTest::FakeWaveCodec codec;
    for (const Case &c : cases) {
        StubAudio file(c.facts);
        EXPECT_EQ(CONVERT_AUDIOFILE::Refusal(file), c.refusal) << c.what;
        EXPECT_EQ(CONVERT_AUDIOFILE::IsSupport(file), c.refusal == CONVERT_AUDIOFILE::REFUSAL_NONE) << c.what;
        const int before = codec.conversions;
        std::ostringstream out;
        const unsigned frames = CONVERT_AUDIOFILE::ConvertToKTWV(file, out, c.channel);
        if (c.refusal == CONVERT_AUDIOFILE::REFUSAL_NONE) {
            EXPECT_NE(frames, 0u) << c.what;
        } else {
            EXPECT_EQ(frames, 0u) << c.what;
            EXPECT_TRUE(out.str().empty()) << c.what;
            EXPECT_EQ(codec.conversions, before) << c.what;
        }
    }

    // A channel the file does not have never reaches the codec.
    StubAudio stereo(Facts{false, 2, 16, 44100.0});
    for (unsigned short channel : {0, 3}) {
        std::ostringstream out;
        EXPECT_EQ(CONVERT_AUDIOFILE::ConvertToKTWV(stereo, out, channel), 0u) << channel;
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(AudioFileRefusal, NothingConvertsWithoutACodec)
{
    StubAudio file(Facts{});
    EXPECT_TRUE(CONVERT_AUDIOFILE::IsSupport(file));
    std::ostringstream out;
    EXPECT_EQ(CONVERT_AUDIOFILE::ConvertToKTWV(file, out, 1), 0u);
    EXPECT_TRUE(out.str().empty());
}

TEST(AudioFileRefusal, WaveKindTexts)
{
    const std::pair<int, const char *> cases[] = {
        {0, "L16"}, {1, "APC"},      {2, "L08"},     {3, "LPC"},     {4, "L24"},      {5, "L32"},
        {6, "L12"}, {7, "DECS_L16"}, {8, "APC_L16"}, {9, "APC_L08"}, {10, "fake_L08"}, {11, ""},
        {12, ""},   {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WAVEROM::toStringFromWaveType(static_cast<ENUM_WAVEFORM>(c.first)), c.second) << c.first;
}
