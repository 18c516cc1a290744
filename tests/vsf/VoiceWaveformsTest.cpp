// A voice's sections and waveforms through a whole voice file, and the
// voice's waveform operations (numbering, copies, the waveform part of a
// voice ROM and its checks).

#include "vsf/support/FakeWaveCodec.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VSF;
using VsfTest::fakeAudio;
using VsfTest::FakeWaveCodec;
using VsfTest::MemoryStreamFactory;
using VsfTest::RecordingMessenger;

namespace {

std::string VoiceWaveformsFile(const std::string &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:uvf=\"u\" xmlns:xsi=\"x\" version=\"1.10\">" +
           body + "</uvf:voiceData>";
}

}  // namespace

TEST(VoiceWaveforms, SectionsAndWaveformsRoundTripThroughAVoiceFile)
{
    MemoryStreamFactory factory;
    VOICEDATA voice(factory);
    voice.Information().voiceName = "Strings";
    voice.Information().voiceInformationText.jp = "\xE5\xBC\xA6";
    voice.VoiceSet().brightness = 12;
    voice.VoiceSet().partOctaveLeft = -1;
    voice.EffectSet().specList = "needsInsertionEffect";
    voice.InsertionEffect().prm4 = 0.25;
    voice.CreateWaveform(3u);
    WAVEFORM *w = voice.GetpWvfm(3);
    w->GetData().name = "Str";
    w->GetData().maxSampleCount = 2;
    w->GetData().useStereoCh = 1;
    w->Keybank(4).samplingFrequency = 48000;
    w->Sample(4, 0).position = POSITION_LEFT;
    w->Sample(4, 0).waveFile = "stream1";
    w->Sample(4, 1).position = POSITION_RIGHT;
    w->Sample(4, 1).waveType = WAVE_TYPE_WXC;
    w->Sample(4, 1).z3 = 0xBEEF;
    voice.CreateWaveform(0u);

    std::ostringstream out;
    voice.Output(out);
    VOICEDATA back(factory);
    std::istringstream in(out.str());
    ASSERT_TRUE(back.Load(in)) << out.str();
    EXPECT_TRUE(back.Information() == voice.Information());
    EXPECT_TRUE(back.VoiceSet() == voice.VoiceSet());
    EXPECT_TRUE(back.EffectSet() == voice.EffectSet());
    EXPECT_TRUE(back.InsertionEffect() == voice.InsertionEffect());
    ASSERT_TRUE(back.HasWaveform(3));
    ASSERT_TRUE(back.HasWaveform(0));
    const WAVEFORM *wb = back.GetpWvfm(3);
    EXPECT_TRUE(wb->GetData() == w->GetData());
    ASSERT_TRUE(wb->HasKeybank(4));
    EXPECT_TRUE(wb->GetpKeybank(4)->GetData() == w->GetpKeybank(4)->GetData());
    for (std::uint8_t slot = 0; slot < 2; ++slot) {
        UVF_SAMPLE expected = w->Sample(4, slot);
        expected.preloadIndex = 0;  // written; it was 0
        EXPECT_TRUE(wb->GetpKeybank(4)->GetpSample(slot)->GetData() == expected) << int(slot);
    }

    // Only the waveforms.
    const std::string waveforms = voice.MakeUVFWaveform().ToString(1);
    EXPECT_NE(waveforms.find("<waveform number=\"3\""), std::string::npos);
    EXPECT_EQ(waveforms.find("<information"), std::string::npos);
}

TEST(VoiceWaveforms, BadWaveformNumbersFailTheVoice)
{
    MemoryStreamFactory factory;
    RecordingMessenger log;
    struct Case {
        const char *body;
        bool loads;
    };
    const Case cases[] = {
        {"<waveform><name>a</name></waveform>", true},  // number 0, reported as empty
        {"<waveform number=\"-2\"/>", false},
        {"<waveform number=\"1\"><keybank number=\"16256\"/></waveform>", false},
        {"<waveform number=\"1\"><keybank><sample><waveFilePath>/etc/passwd</waveFilePath></sample></keybank></waveform>",
         false},
    };
    for (const Case &c : cases) {
        VOICEDATA voice(factory);
        std::istringstream in(VoiceWaveformsFile(c.body));
        EXPECT_EQ(voice.Load(in), c.loads) << c.body;
        if (c.loads) {
            EXPECT_TRUE(voice.HasWaveform(0));
        }
    }
    EXPECT_TRUE(log.has(2, 0x11300, "number: Empty."));
    EXPECT_EQ(factory.openCount(), 0u);
}

TEST(VoiceWaveforms, VoiceOperations)
{
    MemoryStreamFactory factory;
    FakeWaveCodec codec;
    VOICEDATA voice(factory);
    voice.CreateWaveform(1u);
    voice.CreateWaveform(5u);
    EXPECT_EQ(voice.PrevWaveformNumber(5), 1u);
    EXPECT_EQ(voice.PrevWaveformNumber(1), 0xFFFFFFFFu);
    voice.GetpWvfm(1)->Keybank(7).tuneLoop = 2;
    EXPECT_EQ(voice.BeginKeybankNumber(1), 7);
    EXPECT_EQ(voice.EndKeybankNumber(1), 7);
    EXPECT_EQ(voice.NextKeybankNumber(1, 7), -1);
    EXPECT_EQ(voice.PrevKeybankNumber(1, 7), -1);
    EXPECT_TRUE(voice.CopyWaveform(1, 9));
    EXPECT_EQ(voice.GetpWvfm(9)->Keybank(7).tuneLoop, 2);
    EXPECT_FALSE(voice.CopyWaveform(2, 9));

    VOICEDATA other(factory);
    other.CreateWaveform(0u);
    EXPECT_TRUE(other.CopyKeybank(voice, 1, 7, 0, 3));
    EXPECT_EQ(other.GetpWvfm(0)->Keybank(3).tuneLoop, 2);
    EXPECT_TRUE(other.CreateSample(0, 3, 1));
    EXPECT_FALSE(other.CreateSample(0, 3, 1));

    std::istringstream audio(fakeAudio("AIFF", 2));
    ASSERT_TRUE(other.SetWave(0, 3, audio));
    EXPECT_EQ(other.GetpWvfm(0)->GetData().maxSampleCount, 2);
    factory.put("stored", fakeAudio("KTWV", 1));
    EXPECT_TRUE(other.SetWavefile(0, 3, 0, "stored", WAVEFORM_ANY));
    EXPECT_EQ(other.GetpWvfm(0)->Sample(3, 0).waveFile, "stored");
    EXPECT_EQ(factory.openCount(), 0u);
}

TEST(VoiceWaveforms, WaveformPartOfTheVoice)
{
    MemoryStreamFactory factory;
    RecordingMessenger log;
    VOICEDATA voice(factory);
    EXPECT_EQ(voice.GetBinByteSizeWaveform(UVF_BINARY_SETTING()), 0u);
    voice.CreateWaveform(0u);
    voice.CreateWaveform(2u);
    voice.GetpWvfm(2)->Sample(0, 0);
    UVF_BINARY_SETTING setting;
    std::ostringstream out;
    EXPECT_EQ(voice.MakeBinWaveform(out, setting, nullptr), voice.GetBinByteSizeWaveform(setting));
    EXPECT_EQ(out.str().size(), 12u + 4u + 4u + 48u);

    EXPECT_TRUE(voice.IsConvertibleWaveform(BIN_TYPE_TGM3));
    EXPECT_FALSE(voice.GetpWvfm(2)->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    voice.SetWaveformNumberListToThrowExceptionWhenSampleCombinationIsInvalid({2});
    EXPECT_TRUE(voice.GetpWvfm(2)->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    EXPECT_FALSE(voice.GetpWvfm(0)->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    voice.IsConvertibleWaveform(BIN_TYPE_TGM3_NAND);  // the generic voice clears the switches
    EXPECT_FALSE(voice.GetpWvfm(2)->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());

    for (BIN_TYPE bin : {BIN_TYPE_TGM3, BIN_TYPE_TGM3_NAND, BIN_TYPE_TGM3_2})
        EXPECT_TRUE(voice.IsBinaryTypeCrossfadeSupport(bin));
    for (BIN_TYPE bin : {BIN_TYPE_TGM2, BIN_TYPE_TGL4, BIN_TYPE_3, BIN_TYPE_SOFT_SYNTH})
        EXPECT_FALSE(voice.IsBinaryTypeCrossfadeSupport(bin));
}

TEST(VoiceWaveforms, VoiceIsConvertibleOnlyWithConvertibleWaveforms)
{
    MemoryStreamFactory factory;
    RecordingMessenger log;
    VOICEDATA voice(factory);
    voice.CreateWaveform(0u);
    EXPECT_TRUE(voice.IsConvertible(BIN_TYPE_TGM3, UVF_BINARY_VERSION::LatestVersion()));
    voice.GetpWvfm(0)->GetData().maxSampleCount = 3;
    EXPECT_FALSE(voice.IsConvertible(BIN_TYPE_TGM3, UVF_BINARY_VERSION::LatestVersion()));
    EXPECT_FALSE(log.messages().empty());
}

TEST(VoiceWaveforms, NumbersAreBoundedByTheOscillatorField)
{
    MemoryStreamFactory factory;
    RecordingMessenger log;
    VOICEDATA voice(factory);
    EXPECT_TRUE(voice.CreateWaveform(WAVEFORM::MAX_NUMBER));
    EXPECT_FALSE(voice.CreateWaveform(WAVEFORM::MAX_NUMBER + 1));
    EXPECT_TRUE(log.has(3, 0x11300, "number: Out of range."));
    EXPECT_FALSE(voice.CopyWaveform(WAVEFORM::MAX_NUMBER, 100000000u));
    EXPECT_FALSE(voice.HasWaveform(100000000u));
    try {
        voice.GetpWvfm(WAVEFORM::MAX_NUMBER + 1);
        ADD_FAILURE() << "no refusal";
    } catch (ERRCODE code) {
        EXPECT_EQ(code, MAX_INDEX_OVER);
    }
    EXPECT_EQ(voice.Waveforms().size(), 1u);

    // Every number taken: the next free one would not fit.
    for (std::uint32_t n = 0; n < WAVEFORM::MAX_NUMBER; ++n)
        voice.CreateWaveform(n);
    try {
        voice.CreateWaveform();
        ADD_FAILURE() << "no refusal";
    } catch (ERRCODE code) {
        EXPECT_EQ(code, MAX_COUNT_OVER);
    }
    EXPECT_EQ(voice.Waveforms().size(), WAVEFORM::MAX_NUMBER + 1u);
}
