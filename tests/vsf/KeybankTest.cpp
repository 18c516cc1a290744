// Key banks: their voice-file element with positioned samples, their 12-byte
// record with the sampling-frequency correction, and the checks of their
// sample combination with the messages they report.

#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/voice-base/vsf_kbnk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

using namespace VSF;
using VsfTest::childrenOf;
using VsfTest::childText;
using VsfTest::loadNode;
using VsfTest::RecordingMessenger;

namespace {

std::string keybankXml(const std::string &content, const std::string &attributes = " number=\"3\"")
{
    return "<?xml version=\"1.0\"?><keybank" + attributes + ">" + content + "</keybank>";
}

UVF_BINARY_SETTING setting(BIN_TYPE bin)
{
    UVF_BINARY_SETTING s;
    s.binType = bin;
    return s;
}

// A key bank with samples at the given positions (slot = index), of the
// given wave type.
KEYBANK withSamples(std::initializer_list<UVF_POSITION> positions, UVF_WAVE_TYPE type = WAVE_TYPE_LINEAR16)
{
    KEYBANK k;
    std::uint8_t slot = 0;
    for (UVF_POSITION p : positions) {
        UVF_SAMPLE &s = k.Sample(slot++);
        s.position = p;
        s.waveType = type;
        s.waveFile = "w" + std::to_string(slot);
    }
    return k;
}

struct Written {
    std::string bytes;
    unsigned result = 0;
    std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(bytes.at(i)); }
};

Written write(KEYBANK &k, BIN_TYPE bin, bool stereo, int mode)
{
    std::ostringstream out;
    Written w;
    w.result = k.MakeBin(out, setting(bin), stereo, mode, nullptr);
    w.bytes = out.str();
    return w;
}

std::string thrownText(KEYBANK &k, BIN_TYPE bin, bool stereo, int mode)
{
    try {
        write(k, bin, stereo, mode);
    } catch (const std::string &text) {
        return text;
    }
    return "<nothing thrown>";
}

}  // namespace

// ---------------------------------------------------------------------------
// Voice file

TEST(KeybankRecord, EmptyElementGivesDefaultsWrittenInOrder)
{
    KEYBANK k;
    ASSERT_TRUE(loadNode(k, keybankXml(""), "keybank"));
    EXPECT_EQ(k.GetData().number, 3u);
    const auto children = childrenOf(k.MakeUVF().FirstChildElement());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"noteLimitHi", "G8"},         {"noteLimitLo", "C-2"},        {"velocityLimitHi", "127"},
        {"velocityLimitLo", "1"},      {"volume", "0.000000"},        {"pan", "0.000000"},
        {"centerNote", "C3"},          {"tuneCoarse", "0"},           {"tuneFine", "0.000000"},
        {"tuneLoop", "0"},             {"samplingFrequency", "44100.000000"}, {"fixedPitch", "OFF"},
        {"oneShot", "OFF"},            {"useNANDFlash", "NOT_USE"},
    };
    EXPECT_EQ(children, expected);
}

TEST(KeybankRecord, ValuesReadLeniently)
{
    RecordingMessenger log;
    KEYBANK k;
    ASSERT_TRUE(loadNode(k,
                         keybankXml("<velocityLimitHi>300</velocityLimitHi><velocityLimitLo>-1</velocityLimitLo>"
                                    "<tuneCoarse>12abc</tuneCoarse><noteLimitHi>c3</noteLimitHi>"
                                    "<centerNote>\n C3 \n</centerNote><fixedPitch>on</fixedPitch><oneShot>1</oneShot>"
                                    "<useNANDFlash>FLASH</useNANDFlash><volume>-4.5</volume><pan> -0.5x</pan>"
                                    "<other>text</other><tuneLoop>-1</tuneLoop><samplingFrequency>-1</samplingFrequency>"),
                         "keybank"));
    const UVF_KEYBANK &r = k.GetData();
    EXPECT_EQ(r.velocityLimitHi, 44);
    EXPECT_EQ(r.velocityLimitLo, 255);
    EXPECT_EQ(r.tuneCoarse, 12);
    EXPECT_EQ(r.noteLimitHi, -1);
    EXPECT_EQ(r.centerNote, 60);
    EXPECT_EQ(r.fixedPitch, 0);
    EXPECT_EQ(r.oneShot, 0);
    EXPECT_EQ(r.useNANDFlash, NAND_FLASH_NOT_USE);
    EXPECT_EQ(double(r.volume), -4.5);
    EXPECT_EQ(double(r.pan), -0.5);
    EXPECT_TRUE(log.messages().empty());

    const DOM_ELEMENT root = k.MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(root, "noteLimitHi"), "C-2");
    EXPECT_EQ(childText(root, "velocityLimitHi"), "44");
    EXPECT_EQ(childText(root, "pan"), "-0.500000");
    EXPECT_EQ(childText(root, "samplingFrequency"), "44100.000000");
    EXPECT_EQ(k.GetData().samplingFrequency, 44100.0);
}

TEST(KeybankRecord, NumberAttributeAtFullWidth)
{
    struct Case {
        const char *attributes;
        std::uint32_t number;
        const char *message;
    };
    const Case cases[] = {
        {"", 0, "number: Empty."},
        {" number=\"\"", 0, "number: Empty."},
        {" number=\"70000\"", 70000, nullptr},  // never wraps onto key bank 4464
        {" number=\"16255\"", 16255, nullptr},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        KEYBANK k;
        ASSERT_TRUE(loadNode(k, keybankXml("", c.attributes), "keybank"));
        EXPECT_EQ(k.GetData().number, c.number) << c.attributes;
        if (c.message) {
            EXPECT_TRUE(log.has(0, 0x11400, c.message));
        }
    }
    RecordingMessenger log;
    KEYBANK bad;
    EXPECT_THROW(loadNode(bad, keybankXml("", " number=\"x\""), "keybank"), std::invalid_argument);
    EXPECT_TRUE(log.has(3, 0x11400, "number: Invalid value."));
}

TEST(KeybankRecord, BadValuesAreReportedAndThrownOn)
{
    struct Case {
        const char *xml;
        const char *message;
        bool outOfRange;
    };
    const Case cases[] = {
        {"<tuneCoarse>abc</tuneCoarse>", "tuneCoarse: Invalid value.", false},
        {"<tuneCoarse>99999999999</tuneCoarse>", "tuneCoarse: Out of range.", true},
        {"<volume></volume>", "volume: Invalid value.", false},
        {"<pan>1e999</pan>", "pan: Out of range.", true},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        KEYBANK k;
        if (c.outOfRange)
            EXPECT_THROW(loadNode(k, keybankXml(c.xml), "keybank"), std::out_of_range) << c.xml;
        else
            EXPECT_THROW(loadNode(k, keybankXml(c.xml), "keybank"), std::invalid_argument) << c.xml;
        EXPECT_TRUE(log.has(3, 0x11400, c.message)) << c.xml;
    }
}

TEST(KeybankRecord, SamplesArePlacedByPositionAndWrittenWithOne)
{
    RecordingMessenger log;
    KEYBANK k;
    ASSERT_TRUE(loadNode(k,
                         keybankXml("<sample position=\"MONO\"><sampleSize>1</sampleSize></sample>"
                                    "<sample position=\"LEFT\"><sampleSize>2</sampleSize></sample>"
                                    "<sample position=\"REAR\"><sampleSize>4</sampleSize></sample>"),
                         "keybank"));
    EXPECT_TRUE(log.has(2, 0x11500, "sample: Overloaded."));
    ASSERT_TRUE(k.HasSample(0));
    EXPECT_EQ(k.GetpSample(0)->GetData().sampleSize, 2);
    EXPECT_FALSE(k.HasSample(1));
    EXPECT_TRUE(k.HasSample(3));
    // A sample without a preload index has none.
    EXPECT_EQ(k.GetpSample(0)->GetData().preloadIndex, UVF_SAMPLE::NO_PRELOAD);

    DOM_ELEMENT sample = k.MakeUVF().FirstChildElement().FirstChildElement("sample");
    EXPECT_EQ(sample.Attribute("position"), "LEFT");
    EXPECT_EQ(sample.NextSiblingElement("sample").Attribute("position"), "REAR");

    KEYBANK right;
    ASSERT_TRUE(loadNode(right, keybankXml("<sample position=\"RIGHT\"></sample>"), "keybank"));
    ASSERT_TRUE(right.HasSample(1));
    right.MakeUVF();
    const std::string written = "<?xml version=\"1.0\"?>" + right.GetText(-1);
    EXPECT_NE(written.find("position=\"MONO\""), std::string::npos);
    KEYBANK again;
    ASSERT_TRUE(loadNode(again, written, "keybank"));
    EXPECT_TRUE(again.HasSample(0));
    EXPECT_FALSE(again.HasSample(1));
}

TEST(KeybankRecord, BadSamplesFailTheKeybank)
{
    RecordingMessenger log;
    KEYBANK k;
    EXPECT_FALSE(loadNode(k, keybankXml("<sample><waveFilePath>../x</waveFilePath></sample>"), "keybank"));
    EXPECT_FALSE(k.HasSample(0));
}

TEST(KeybankRecord, CopyIsIndependent)
{
    KEYBANK k = withSamples({POSITION_LEFT, POSITION_RIGHT});
    k.GetData().number = 9;
    k.SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(true);
    KEYBANK copy(k);
    EXPECT_TRUE(copy.GetData() == k.GetData());
    EXPECT_EQ(copy.GetData().number, 9u);
    EXPECT_TRUE(copy.IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    copy.Sample(1).sampleSize = 77;
    EXPECT_EQ(k.Sample(1).sampleSize, 0);

    UVF_KEYBANK a, b;
    a.number = 1;
    a.oneShot = 1;
    b.oneShot = 5;
    EXPECT_TRUE(a == b);
    a.samplingFrequency = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(a == a);
}

TEST(KeybankRecord, SlotAccess)
{
    RecordingMessenger log;
    KEYBANK k;
    EXPECT_EQ(k.CreateSample(), 0);
    EXPECT_FALSE(k.CreateSample(0));
    EXPECT_FALSE(k.CreateSample(4));
    EXPECT_TRUE(k.CreateSample(2));
    EXPECT_EQ(k.CreateSample(), 1);
    EXPECT_EQ(k.CreateSample(), 3);
    EXPECT_EQ(k.SampleCount(), 4);
    try {
        k.CreateSample();
        FAIL() << "no slot left";
    } catch (ERRCODE e) {
        EXPECT_EQ(e, MAX_COUNT_OVER);
    }
    try {
        k.Sample(4);
        FAIL() << "slot 4";
    } catch (ERRCODE e) {
        EXPECT_EQ(e, MAX_INDEX_OVER);
    }
    EXPECT_TRUE(log.has(4, 0x11500, "Max index over."));
}

// ---------------------------------------------------------------------------
// Instrument record

TEST(KeybankBinary, StereoPairIsWrittenWithItsSamples)
{
    KEYBANK k = withSamples({POSITION_LEFT, POSITION_RIGHT});
    k.Sample(1).waveType = WAVE_TYPE_LINEAR16_FRAME;
    for (BIN_TYPE bin : {BIN_TYPE_TGL4, BIN_TYPE_3, BIN_TYPE_TGM3, BIN_TYPE_TGM3_NAND, BIN_TYPE_TGM3_2}) {
        const Written w = write(k, bin, true, 2);
        EXPECT_EQ(w.result, 84u) << bin;
        EXPECT_EQ(w.bytes.size(), 84u) << bin;
        EXPECT_EQ(k.GetBinByteSize(setting(bin), 2), 84u);
        EXPECT_TRUE(k.IsConvertible(BIN_TYPE_TGM3, true, 2));
    }
    // The stereo flag reaches the sample records (TGM3 linear: 0x0E).
    EXPECT_EQ(write(k, BIN_TYPE_TGM3, true, 2).at(12 + 16), 0x0E);
}

TEST(KeybankBinary, RecordBytes)
{
    KEYBANK k = withSamples({POSITION_MONO});
    UVF_KEYBANK &r = k.GetData();
    r.noteLimitHi = 200;
    r.noteLimitLo = -3;
    r.velocityLimitHi = 0;
    r.centerNote = 60;
    r.tuneLoop = -1;
    r.volume = -3.0;
    r.fixedPitch = 1;
    RecordingMessenger log;
    const Written w = write(k, BIN_TYPE_TGM2, false, 1);
    ASSERT_EQ(w.result, 48u);
    EXPECT_EQ(w.at(0), 127);
    EXPECT_EQ(w.at(1), 0);
    EXPECT_EQ(w.at(2), 1);
    EXPECT_EQ(w.at(3), 1);
    EXPECT_EQ(w.at(4), 60);
    EXPECT_EQ(w.at(7), 0x7F);
    EXPECT_EQ(w.at(8), 8);
    EXPECT_EQ(w.at(9), 64);
    EXPECT_EQ(w.at(10), 0x81);
    EXPECT_EQ(w.at(11), 0);
    EXPECT_TRUE(log.has(2, 0x11400, "noteLimitHi: Rounded to the range. (0..127)"));
    EXPECT_TRUE(log.has(2, 0x11400, "velocityLimitHi: Rounded to the range. (1..127)"));

    struct Mark {
        BIN_TYPE bin;
        std::uint8_t mark;
    };
    for (Mark m : {Mark{BIN_TYPE_TGM2, 0}, Mark{BIN_TYPE_TGL4, 0}, Mark{BIN_TYPE_3, 2}, Mark{BIN_TYPE_TGM3, 0},
                   Mark{BIN_TYPE_TGM3_NAND, 2}, Mark{BIN_TYPE_TGM3_2, 0x80}, Mark{BIN_TYPE_SOFT_SYNTH, 0}})
        EXPECT_EQ(write(k, m.bin, false, 1).at(11), m.mark) << m.bin;

    for (auto [pan, byte] : {std::pair<double, int>{-1.0, 1}, {0.0, 64}, {1.0, 127}}) {
        r.pan = pan;
        EXPECT_EQ(write(k, BIN_TYPE_TGM2, false, 1).at(9), byte) << pan;
    }
    r.tuneFine = 50;
    log.clear();
    EXPECT_EQ(write(k, BIN_TYPE_TGM2, false, 1).at(6), 63);
    EXPECT_TRUE(log.has(2, 0x11400, "tuneFine: Rounded to the range. (-64..63)"));
}

TEST(KeybankBinary, SamplingFrequencyCorrection)
{
    struct Case {
        double hz;
        int coarse;
        std::int8_t coarseByte, fineByte;
        bool message;
    };
    const Case cases[] = {
        {48000, 0, 1, 59, false},
        {22050, 0, -12, 0, false},
        {44100, 0, 0, 0, false},
        {0, 0, 0, 0, false},
        {-5, 0, 0, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, true},
        {std::numeric_limits<double>::infinity(), 0, 0, 0, true},
        {1e300, 0, 0, 0, true},
        // The carry past the coarse range is held at its edge.
        {88200, 63, 63, 0, true},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        KEYBANK k = withSamples({POSITION_MONO});
        k.GetData().samplingFrequency = c.hz;
        k.GetData().tuneCoarse = c.coarse;
        const Written w = write(k, BIN_TYPE_TGM2, false, 1);
        EXPECT_EQ(static_cast<std::int8_t>(w.at(5)), c.coarseByte) << c.hz;
        EXPECT_EQ(static_cast<std::int8_t>(w.at(6)), c.fineByte) << c.hz;
        EXPECT_EQ(!log.messages().empty(), c.message) << c.hz;
    }
}

TEST(KeybankBinary, LoneSampleInStereoModeIsWrittenTwice)
{
    RecordingMessenger log;
    KEYBANK k = withSamples({POSITION_MONO});
    const Written w = write(k, BIN_TYPE_TGM3, false, 2);
    EXPECT_EQ(w.result, 84u);
    EXPECT_EQ(k.GetBinByteSize(setting(BIN_TYPE_TGM3), 2), 84u);
    EXPECT_EQ(w.at(8), 8);  // 3 dB louder: (0 - 3.0103) / -0.375
    EXPECT_EQ(w.bytes.substr(12, 36), w.bytes.substr(48, 36));
    EXPECT_TRUE(log.has(2, 0x11400, "VSF::KEYBANK::Sample Output twice for the stereo."));
}

TEST(KeybankBinary, InvalidPositionsAreRefused)
{
    const std::string text = "VSF::KEYBANK::Sample::potision is invalid.";
    struct Case {
        KEYBANK keybank;
        int mode;
    };
    Case cases[] = {
        {withSamples({POSITION_LEFT}), 1},
        {KEYBANK(), 1},
        {KEYBANK(), 2},
        {withSamples({POSITION_LEFT, POSITION_RIGHT}), 3},
        {withSamples({POSITION_LEFT, POSITION_LEFT}), 2},
        {withSamples({POSITION_LEFT, POSITION_RIGHT}), 4},
    };
    for (Case &c : cases) {
        RecordingMessenger log;
        EXPECT_EQ(thrownText(c.keybank, BIN_TYPE_TGM3, false, c.mode), text);
        EXPECT_TRUE(log.has(3, 0x11400, text));
        EXPECT_FALSE(c.keybank.IsConvertible(BIN_TYPE_TGM3, false, c.mode));
    }
}

TEST(KeybankBinary, MixedWaveTypesAndStereoSupport)
{
    const std::string waveText = "VSF::KEYBANK::Sample::waveType is diffrent value.";
    KEYBANK lpc = withSamples({POSITION_LEFT, POSITION_RIGHT}, WAVE_TYPE_LPC);
    {
        RecordingMessenger log;
        const Written w = write(lpc, BIN_TYPE_TGM3, true, 2);  // written mono
        EXPECT_EQ(w.result, 84u);
        EXPECT_TRUE(log.has(2, 0x11400, waveText));
        EXPECT_EQ(w.at(12 + 16), 0xFF);
    }
    lpc.SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(true);
    {
        RecordingMessenger log;
        EXPECT_EQ(thrownText(lpc, BIN_TYPE_TGM3, false, 2), waveText);
    }

    const std::string stereoText = "This binary type VSF::WAVEFORM::useStereoCh is not supported.";
    KEYBANK pair = withSamples({POSITION_LEFT, POSITION_RIGHT});
    {
        RecordingMessenger log;
        EXPECT_EQ(write(pair, BIN_TYPE_TGM2, true, 2).result, 84u);
        EXPECT_TRUE(log.has(2, 0x11400, stereoText));
        EXPECT_TRUE(pair.IsConvertible(BIN_TYPE_TGM2, true, 2));
    }
    pair.SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(true);
    {
        RecordingMessenger log;
        EXPECT_EQ(thrownText(pair, BIN_TYPE_TGM2, true, 2), stereoText);
        EXPECT_FALSE(pair.IsConvertible(BIN_TYPE_TGM2, true, 2));
    }
}

TEST(KeybankBinary, NandPairsMixingDownloadAndStream)
{
    KEYBANK k = withSamples({POSITION_LEFT, POSITION_RIGHT});
    k.Sample(0).preloadIndex = 4;
    k.Sample(1).preloadIndex = UVF_SAMPLE::NO_PRELOAD;
    {
        RecordingMessenger log;
        EXPECT_FALSE(k.IsConvertible(BIN_TYPE_TGM3_NAND, true, 2));
        EXPECT_TRUE(log.has(3, 0x11500, "Download/Stream waveforms are mixed in stereo L/R.\n  >>  w1\n  >>  w2"));
        EXPECT_TRUE(log.has(2, 0x11400, "VSF::KEYBANK::Sample::preloadIndex is diffrent value."));
    }
    k.SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(true);
    {
        RecordingMessenger log;
        EXPECT_FALSE(k.IsConvertible(BIN_TYPE_TGM3_NAND, true, 2));
        EXPECT_TRUE(log.has(3, 0x11400, "VSF::KEYBANK::Sample::preloadIndex is diffrent value."));
        EXPECT_EQ(thrownText(k, BIN_TYPE_TGM3_NAND, true, 2), "VSF::KEYBANK::Sample::preloadIndex is diffrent value.");
    }
    // Other targets do not look at preload indexes.
    RecordingMessenger log;
    EXPECT_TRUE(k.IsConvertible(BIN_TYPE_TGM3, true, 2));
}

TEST(KeybankBinary, OneShotForcedWhenAWaveDoesNotFit)
{
    RecordingMessenger log;
    KEYBANK k = withSamples({POSITION_MONO}, WAVE_TYPE_WXC);
    k.Sample(0).loopEndFrame = 70000;
    const Written w = write(k, BIN_TYPE_TGL4, false, 1);
    EXPECT_EQ(w.at(10) & 0x02, 0x02);
    EXPECT_TRUE(log.has(2, 0x11400, "oneShot: Changed to \"ON\"."));
    EXPECT_EQ(k.GetData().oneShot, 0);  // the record is not changed
}

TEST(KeybankBinary, FailedSampleWriteThrows)
{
    RecordingMessenger log;
    KEYBANK k = withSamples({POSITION_MONO});
    std::ostringstream out;
    out.setstate(std::ios::failbit);
    EXPECT_THROW(k.MakeBin(out, setting(BIN_TYPE_TGM2)), std::domain_error);
    EXPECT_TRUE(log.has(2, 0x11400, "VSF::SAMPLE::MakeBin() failed."));
}
