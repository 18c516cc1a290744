// Waveforms: their voice-file element with key banks, their instrument
// record, the waveform part of a voice ROM and the throw-or-log switch.

#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/voice-base/vsf_wvfm.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace VSF;
using VsfTest::childrenOf;
using VsfTest::childText;
using VsfTest::loadNode;
using VsfTest::RecordingMessenger;

namespace {

std::string waveformXml(const std::string &content, const std::string &attributes = " number=\"2\"")
{
    return "<?xml version=\"1.0\"?><waveform" + attributes + ">" + content + "</waveform>";
}

UVF_BINARY_SETTING waveformSetting(BIN_TYPE bin = BIN_TYPE_TGM2)
{
    UVF_BINARY_SETTING s;
    s.binType = bin;
    return s;
}

// A waveform whose key banks hold the given numbers of samples (LEFT, RIGHT,
// CENTER, REAR in order, or one MONO).
std::unique_ptr<WAVEFORM> waveform(int maxSampleCount, std::initializer_list<int> samplesPerKeybank)
{
    auto w = std::make_unique<WAVEFORM>();
    w->GetData().maxSampleCount = maxSampleCount;
    std::uint32_t number = 0;
    for (int samples : samplesPerKeybank) {
        for (int slot = 0; slot < samples; ++slot)
            w->Sample(number, static_cast<std::uint8_t>(slot)).position =
                samples == 1 ? POSITION_MONO : static_cast<UVF_POSITION>(slot + 1);
        if (samples == 0)
            w->CreateKeybank(number);
        ++number;
    }
    return w;
}

std::uint32_t u32(const std::string &bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

}  // namespace

TEST(WaveformRecord, RoundTripsWithKeybanks)
{
    WAVEFORM w;
    w.GetData().name = "Piano";
    w.GetData().maxSampleCount = 2;
    w.GetData().useStereoCh = 1;
    w.Keybank(5).noteLimitHi = 40;
    w.Sample(5, 0).position = POSITION_LEFT;
    w.Sample(5, 1).position = POSITION_RIGHT;
    w.Keybank(1).centerNote = 10;

    const DOM_ELEMENT root = w.MakeUVF().FirstChildElement();
    const auto children = childrenOf(root);
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0], std::make_pair(std::string("name"), std::string("Piano")));
    EXPECT_EQ(children[1].second, "2");
    EXPECT_EQ(children[2].second, "ON");
    EXPECT_EQ(root.FirstChildElement("keybank").Attribute("number"), "1");
    EXPECT_EQ(root.FirstChildElement("keybank").NextSiblingElement("keybank").Attribute("number"), "5");

    WAVEFORM back;
    ASSERT_TRUE(loadNode(back, "<?xml version=\"1.0\"?>" + w.GetText(-1), "waveform"));
    EXPECT_TRUE(back.GetData() == w.GetData());
    ASSERT_EQ(back.Keybanks().size(), 2u);
    EXPECT_TRUE(back.GetpKeybank(5)->GetData() == w.GetpKeybank(5)->GetData());
    EXPECT_EQ(back.GetSampleCount(5), 2);
    EXPECT_EQ(back.GetSampleCount(1), 0);
    EXPECT_EQ(back.GetSampleCount(2), -1);
}

TEST(WaveformRecord, NumbersAreReadAtFullWidthAndBoundedByTheOscillatorField)
{
    struct Case {
        const char *attributes;
        bool loads;
        std::uint32_t number;
        const char *message;
    };
    // Only what an oscillator's 15-bit waveform number can name loads; a
    // larger number is refused, never wrapped onto another waveform.
    const Case cases[] = {
        {"", true, 0, "number: Empty."},
        {" number=\"32767\"", true, 32767, nullptr},
        {" number=\"32768\"", false, 0, "number: Out of range."},
        {" number=\"65537\"", false, 0, "number: Out of range."},
        {" number=\"-1\"", false, 0, "number: Out of range."},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        WAVEFORM w;
        EXPECT_EQ(loadNode(w, waveformXml("", c.attributes), "waveform"), c.loads) << c.attributes;
        EXPECT_EQ(w.GetData().number, c.number) << c.attributes;
        if (c.message) {
            EXPECT_TRUE(log.has(c.loads ? 2 : 3, 0x11300, c.message)) << c.attributes;
        }
    }
    // Beyond 32 bits the number cannot be read at all: reported and thrown.
    for (const char *attributes : {" number=\"4294967295\"", " number=\"4294967296\""}) {
        RecordingMessenger log;
        WAVEFORM w;
        EXPECT_THROW(loadNode(w, waveformXml("", attributes), "waveform"), std::out_of_range) << attributes;
        EXPECT_TRUE(log.has(3, 0x11300, "number: Out of range.")) << attributes;
    }
}

TEST(WaveformRecord, KeybankNumbersBeyondTheRangeFailTheWaveform)
{
    RecordingMessenger log;
    WAVEFORM w;
    EXPECT_FALSE(loadNode(w, waveformXml("<keybank number=\"16256\"/>"), "waveform"));
    EXPECT_TRUE(w.Keybanks().empty());
    EXPECT_FALSE(loadNode(w, waveformXml("<keybank number=\"70000\"/>"), "waveform"));
    EXPECT_TRUE(w.Keybanks().empty());  // never key bank 4464
    WAVEFORM ok;
    ASSERT_TRUE(loadNode(ok, waveformXml("<keybank number=\"16255\"/><keybank number=\"16255\"><tuneLoop>3</tuneLoop></keybank>"),
                         "waveform"));
    ASSERT_TRUE(ok.HasKeybank(16255));
    EXPECT_EQ(ok.GetpKeybank(16255)->GetData().tuneLoop, 3);
}

TEST(WaveformRecord, StereoFlagText)
{
    for (auto [text, on] : {std::pair<const char *, bool>{" ON\n", true}, {"on", false}, {"1", false}}) {
        WAVEFORM w;
        ASSERT_TRUE(loadNode(w, waveformXml(std::string("<useStereoCh>") + text + "</useStereoCh>"), "waveform"));
        EXPECT_EQ(w.GetData().useStereoCh != 0, on) << text;
    }
}

TEST(WaveformRecord, CopyKeybank)
{
    auto w = waveform(1, {1, 1});
    EXPECT_TRUE(w->CopyKeybank(1, 1));
    EXPECT_FALSE(w->CopyKeybank(1, 16256));
    EXPECT_FALSE(w->CopyKeybank(7, 3));
    w->Keybank(0).tuneLoop = 5;
    EXPECT_TRUE(w->CopyKeybank(0, 9));
    EXPECT_EQ(w->Keybank(9).tuneLoop, 5);
    w->Keybank(9).tuneLoop = 6;
    EXPECT_EQ(w->Keybank(0).tuneLoop, 5);

    WAVEFORM other;
    EXPECT_TRUE(other.CopyKeybank(*w, 9, 2));
    EXPECT_EQ(other.Keybank(2).tuneLoop, 6);
    EXPECT_EQ(other.GetSampleCount(2), 1);

    WAVEFORM copy(*w);
    copy.Sample(0, 0).sampleSize = 3;
    EXPECT_EQ(w->Sample(0, 0).sampleSize, 0);
}

// ---------------------------------------------------------------------------
// Instrument record

TEST(WaveformBinary, HeaderAndKeybanks)
{
    WAVEFORM empty;
    std::ostringstream out;
    EXPECT_EQ(empty.MakeBin(out, waveformSetting()), 4u);
    EXPECT_EQ(out.str(), std::string("\0\0\x01\0", 4));
    EXPECT_EQ(empty.GetBinByteSize(waveformSetting()), 4u);

    auto w = waveform(2, {2, 1});
    std::ostringstream out2;
    EXPECT_TRUE(w->IsConvertible(BIN_TYPE_TGM3));
    EXPECT_EQ(w->MakeBin(out2, waveformSetting(BIN_TYPE_TGM3)), 4u + 84u + 84u);
    EXPECT_EQ(w->GetBinByteSize(waveformSetting(BIN_TYPE_TGM3)), 172u);
    EXPECT_EQ(out2.str().substr(0, 4), std::string("\0\x02\x02\0", 4));
}

TEST(WaveformBinary, InvalidDataIsRefusedBeforeWriting)
{
    struct Case {
        std::unique_ptr<WAVEFORM> waveform;
        bool stereo;
        bool throwSwitch;
        const char *text;
    };
    Case cases[] = {
        {waveform(3, {1}), false, false, "VSF::WAVEFORM::maxSampleCount is invalid."},
        {waveform(4, {2}), false, false, "VSF::WAVEFORM::maxSampleCount and VSF::KEYBANK::Sample is different value."},
        {waveform(1, {0}), false, false, "VSF::WAVEFORM::maxSampleCount and VSF::KEYBANK::Sample is different value."},
        {waveform(1, {1}), true, true, "VSF::WAVEFORM::useStereoCh and VSF::WAVEFORM::maxSampleCount is not match."},
    };
    for (Case &c : cases) {
        RecordingMessenger log;
        c.waveform->GetData().useStereoCh = c.stereo;
        c.waveform->SetEnableToThrowExceptionWhenSampleCombinationIsInvalid(c.throwSwitch);
        EXPECT_FALSE(c.waveform->IsConvertible(BIN_TYPE_TGM3)) << c.text;
        std::ostringstream out;
        try {
            c.waveform->MakeBin(out, waveformSetting());
            ADD_FAILURE() << "nothing thrown: " << c.text;
        } catch (const std::string &text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_TRUE(out.str().empty()) << c.text;
        EXPECT_TRUE(log.has(3, 0x11300, c.text));
    }
}

TEST(WaveformBinary, StereoWithOneSampleIsAWarningWithoutTheSwitch)
{
    RecordingMessenger log;
    auto w = waveform(1, {1, 1});
    w->GetData().useStereoCh = 1;
    EXPECT_TRUE(w->IsConvertible(BIN_TYPE_TGM3));
    std::ostringstream out;
    EXPECT_EQ(w->MakeBin(out, waveformSetting(BIN_TYPE_TGM3)), 4u + 48u + 48u);
    EXPECT_TRUE(log.has(2, 0x11300, "VSF::WAVEFORM::useStereoCh and VSF::WAVEFORM::maxSampleCount is not match."));
}

TEST(WaveformBinary, KeybankErrorsNameTheKeybank)
{
    RecordingMessenger log;
    auto w = waveform(1, {1});
    w->Keybank(0);
    auto moved = std::make_unique<WAVEFORM>();
    moved->GetData().maxSampleCount = 1;
    moved->Sample(7, 0);
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    try {
        moved->MakeBin(failed, waveformSetting());
        FAIL() << "nothing thrown";
    } catch (const std::domain_error &e) {
        EXPECT_EQ(std::string(e.what()), "KEYBANK(7)VSF::SAMPLE::MakeBin() failed.");
    }
    EXPECT_TRUE(log.has(3, 0x11300, "KEYBANK(7)VSF::SAMPLE::MakeBin() failed."));
}

// ---------------------------------------------------------------------------
// The waveform part of a voice ROM

TEST(WaveformPart, TableOfPositionsThenRecords)
{
    WAVEFORM_MAP waveforms;
    waveforms[0] = waveform(1, {1});
    waveforms[2] = waveform(1, {});
    std::ostringstream out;
    out << "HEAD";  // the part starts at position 4
    const unsigned int size = WAVEFORM_PART::MakeBin(waveforms, out, waveformSetting(), nullptr);
    const std::string bytes = out.str();
    EXPECT_EQ(size, 12u + 52u + 4u);
    EXPECT_EQ(bytes.size(), 4u + size);
    EXPECT_EQ(u32(bytes, 4), 16u);
    EXPECT_EQ(u32(bytes, 8), 0xFFFFFFFFu);
    EXPECT_EQ(u32(bytes, 12), 16u + 52u);
    EXPECT_EQ(static_cast<std::size_t>(out.tellp()), bytes.size());  // after the last record
    EXPECT_EQ(WAVEFORM_PART::GetBinByteSize(waveforms, waveformSetting()), size);

    WAVEFORM_MAP none;
    EXPECT_EQ(WAVEFORM_PART::MakeBin(none, out, waveformSetting(), nullptr), 0u);
    EXPECT_EQ(WAVEFORM_PART::GetBinByteSize(none, waveformSetting()), 0u);
}

TEST(WaveformPart, NumbersNoOscillatorCanNameAreRefusedBeforeAnyByte)
{
    // A position table for waveform 100,000,000 would take 400 MB; one at
    // 0x7FFFFFFF or above would once give an empty part. Both fail loudly.
    for (std::uint32_t number : {WAVEFORM::MAX_NUMBER + 1, 100000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        RecordingMessenger log;
        WAVEFORM_MAP waveforms;
        waveforms[0] = waveform(1, {});
        waveforms[number] = waveform(1, {});
        std::ostringstream out;
        EXPECT_THROW(WAVEFORM_PART::MakeBin(waveforms, out, waveformSetting(), nullptr), std::string) << number;
        EXPECT_TRUE(out.str().empty()) << number;
        EXPECT_THROW(WAVEFORM_PART::GetBinByteSize(waveforms, waveformSetting()), std::string) << number;
        EXPECT_FALSE(log.messages().empty());
    }
    WAVEFORM_MAP last;
    last[WAVEFORM::MAX_NUMBER] = waveform(1, {});
    std::ostringstream out;
    const unsigned int size = WAVEFORM_PART::MakeBin(last, out, waveformSetting(), nullptr);
    EXPECT_EQ(size, 4u * (WAVEFORM::MAX_NUMBER + 1) + 4u);
    EXPECT_EQ(WAVEFORM_PART::GetBinByteSize(last, waveformSetting()), size);
}

TEST(WaveformPart, SyncEntriesReachTheSamples)
{
    WAVEFORM_MAP waveforms;
    waveforms[1] = waveform(1, {1});
    UVF_SAMPLE &s = waveforms[1]->Sample(0, 0);
    s.waveType = WAVE_TYPE_LINEAR16;
    s.startPoint = 160;
    s.startFrame = 19;  // 16 after the start correction; the points would give 8
    WAVEFORM_SYNC_MAP sync;
    sync[1][0][0].useFrame = 1;
    std::ostringstream out;
    WAVEFORM_PART::MakeBin(waveforms, out, waveformSetting(BIN_TYPE_TGL4), &sync);
    // Table (8), header (4), key bank (12): the sample's start is its frame.
    EXPECT_EQ(u32(out.str(), 8 + 4 + 12 + 4), 16u);
}

TEST(WaveformPart, ErrorsBecomeTexts)
{
    RecordingMessenger log;
    WAVEFORM_MAP waveforms;
    waveforms[3] = waveform(1, {1});
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(WAVEFORM_PART::MakeBin(waveforms, failed, waveformSetting(), nullptr), 0u);

    // A stream wave whose skipped pages run its preload index over.
    UVF_SAMPLE &s = waveforms[3]->Sample(0, 0);
    s.preloadIndex = 0xFFFD;
    s.startPoint = 5000;
    std::ostringstream nand;
    try {
        WAVEFORM_PART::MakeBin(waveforms, nand, waveformSetting(BIN_TYPE_TGM3_NAND), nullptr);
        FAIL() << "nothing thrown";
    } catch (const std::string &text) {
        EXPECT_EQ(text, "VSF::VOICEDATA::MakeBinWaveform() Error. WAVEFORM(     3)."
                        "KEYBANK(0)VSF::SAMPLE::MakeBin_TGM3_NAND() preloadIndex over.");
    }
    s.preloadIndex = UVF_SAMPLE::NO_PRELOAD;
    waveforms[3]->GetData().maxSampleCount = 3;
    std::ostringstream out;
    try {
        WAVEFORM_PART::MakeBin(waveforms, out, waveformSetting(), nullptr);
        FAIL() << "nothing thrown";
    } catch (const std::string &text) {
        EXPECT_EQ(text, "VSF::WAVEFORM::maxSampleCount is invalid.");
    }
}

TEST(WaveformPart, ThrowSwitches)
{
    WAVEFORM_MAP waveforms;
    waveforms[0] = waveform(1, {1});
    waveforms[1] = waveform(3, {1});
    waveforms[2] = waveform(1, {1});
    RecordingMessenger log;
    EXPECT_FALSE(WAVEFORM_PART::IsConvertible(waveforms, BIN_TYPE_TGM3, true));
    EXPECT_TRUE(waveforms[0]->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    EXPECT_TRUE(waveforms[1]->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    EXPECT_FALSE(waveforms[2]->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());  // not visited

    WAVEFORM_PART::SetThrowList(waveforms, {2, 5});
    EXPECT_FALSE(waveforms[0]->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    EXPECT_FALSE(waveforms[1]->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
    EXPECT_TRUE(waveforms[2]->IsEnableToThrowExceptionWhenSampleCombinationIsInvalid());
}
