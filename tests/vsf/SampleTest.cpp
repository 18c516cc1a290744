// Samples: their voice-file element, filling from a wave file, the 36-byte
// record of each target chip, wave sizes, and the frame and loop arithmetic
// these rest on.

#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/utility/vsf_frame.h"
#include "vsf/voice-base/vsf_smpl.h"
#include "vsf/voicerom/vsf_checker.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace VSF;
using VsfTest::childrenOf;
using VsfTest::childText;
using VsfTest::loadNode;
using VsfTest::RecordingMessenger;

namespace {

std::string sampleXml(const std::string &content, const std::string &attributes = "")
{
    return "<?xml version=\"1.0\"?><sample" + attributes + ">" + content + "</sample>";
}

// One record written for `bin`, as bytes.
struct SampleRecord {
    std::string bytes;
    unsigned result = 0;

    std::uint32_t u32(std::size_t at) const
    {
        return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
    }
    std::uint16_t u16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(std::uint8_t(bytes[at]) << 8 | std::uint8_t(bytes[at + 1]));
    }
    std::uint8_t u8(std::size_t at) const { return std::uint8_t(bytes[at]); }
    std::uint32_t address() const { return u32(0); }
    std::uint32_t start() const { return u32(4); }
    std::uint32_t loopStart() const { return u32(8); }
    std::uint32_t loopEnd() const { return u32(12); }
    std::uint8_t format() const { return u8(16); }
};

SampleRecord sampleWrite(SAMPLE &sample, BIN_TYPE bin, bool stereo = false, bool oneShot = false,
             const SAMPLE_SYNC_INFO *sync = nullptr, ENDIAN_TYPE endian = ENDIAN_BIG)
{
    UVF_BINARY_SETTING setting;
    setting.binType = bin;
    setting.endian = endian;
    std::ostringstream out;
    SampleRecord r;
    r.result = sample.MakeBin(out, setting, stereo, oneShot, sync);
    r.bytes = out.str();
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Voice-file form

TEST(SampleRecord, NewSampleWritesZerosAndNoOptionalChildren)
{
    SAMPLE sample;
    const DOM_ELEMENT root = sample.MakeUVF().FirstChildElement();
    const auto children = childrenOf(root);
    ASSERT_EQ(children.size(), 24u);  // no waveFilePath or chipNumber; preloadIndex 0 is written
    EXPECT_EQ(children[0].first, "waveType");
    EXPECT_EQ(childText(root, "waveType"), "LINEAR16");
    EXPECT_EQ(childText(root, "waveStartAddress"), "00");
    EXPECT_EQ(childText(root, "sampleSize"), "0");
    EXPECT_EQ(childText(root, "z1"), "00");
    EXPECT_EQ(childText(root, "preloadIndex"), "00");
    EXPECT_EQ(childText(root, "waveFilePath"), "<none>");
    EXPECT_EQ(childText(root, "chipNumber"), "<none>");
    EXPECT_TRUE(root.Attribute("position").empty());

    sample.GetData().preloadIndex = 0xFFFF;
    sample.GetData().waveType = static_cast<UVF_WAVE_TYPE>(7);
    sample.GetData().chipType = static_cast<UVF_CHIP_TYPE>(9);
    sample.GetData().waveStartAddress = 0x1A2;
    const DOM_ELEMENT again = sample.MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(again, "preloadIndex"), "<none>");
    EXPECT_EQ(childText(again, "waveType"), "LINEAR8");
    EXPECT_EQ(childText(again, "chipType"), "NO_RESTRICTION");
    EXPECT_EQ(childText(again, "waveStartAddress"), "01a2");
}

TEST(SampleRecord, ReadsEveryChildLeniently)
{
    SAMPLE sample;
    sample.GetData().chipNumber = 3;
    ASSERT_TRUE(loadNode(sample,
                         sampleXml("<waveFile>one</waveFile><waveFilePath> two\n</waveFilePath>"
                                   "<waveType> LPC </waveType><waveStartAddress>FFFFFFFFFFFFFFFF</waveStartAddress>"
                                   "<sampleSize>12abc</sampleSize><loopEndPoint>-5</loopEndPoint>"
                                   "<wavePlacement>OFFSET_ADDRESS</wavePlacement><chipType>TGL4</chipType>"
                                   "<chipNumber>7</chipNumber><z1>1FFFF</z1><z2>-1</z2><lpcCoef>0x1a</lpcCoef>"
                                   "<other><deep>x</deep></other><preloadIndex>fffe</preloadIndex>",
                                   " position=\"RIGHT\""),
                         "sample"));
    const UVF_SAMPLE &r = sample.GetData();
    EXPECT_EQ(r.position, POSITION_RIGHT);
    EXPECT_EQ(r.waveFile, "two");
    EXPECT_EQ(r.waveType, WAVE_TYPE_LPC);
    EXPECT_EQ(r.waveStartAddress, UVF_SAMPLE::NO_ADDRESS);
    EXPECT_EQ(r.sampleSize, 12);
    EXPECT_EQ(r.loopEndPoint, -5);
    EXPECT_EQ(r.wavePlacement, WAVE_PLACEMENT_OFFSET_ADDRESS);
    EXPECT_EQ(r.chipType, CHIP_TYPE_TGL4);
    EXPECT_EQ(r.chipNumber, 3);  // converted, never stored
    EXPECT_EQ(r.z1, 0xFFFFu);
    EXPECT_EQ(r.z2, 0xFFFFu);
    EXPECT_EQ(r.lpcCoef, 0x1Au);
    EXPECT_EQ(r.preloadIndex, 0xFFFEu);

    const DOM_ELEMENT root = sample.MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(root, "waveFilePath"), "two");
    EXPECT_EQ(childText(root, "waveFile"), "<none>");
    EXPECT_EQ(childText(root, "preloadIndex"), "fffe");

    SAMPLE back;
    back.GetData().chipNumber = 3;
    ASSERT_TRUE(loadNode(back, "<?xml version=\"1.0\"?>" + sample.GetText(-1), "sample"));
    back.GetData().position = POSITION_RIGHT;  // set by the key bank's writer
    EXPECT_TRUE(back.GetData() == r);
}

TEST(SampleRecord, EnumeratedTextsAndPosition)
{
    struct Case {
        const char *xml;
        UVF_WAVE_TYPE type;
        UVF_POSITION position;
    };
    const Case cases[] = {
        {"<sample><waveType>linear16</waveType></sample>", WAVE_TYPE_LINEAR8, POSITION_MONO},
        {"<sample><waveType>PCM</waveType></sample>", WAVE_TYPE_LINEAR8, POSITION_MONO},
        {"<sample position=\"\"><waveType>\n LINEAR16_FRAME\n</waveType></sample>", WAVE_TYPE_LINEAR16_FRAME,
         POSITION_REAR},
        {"<sample position=\"LEFT \"></sample>", WAVE_TYPE_LINEAR16, POSITION_MONO},
        {"<sample position=\"CENTER\"></sample>", WAVE_TYPE_LINEAR16, POSITION_CENTER},
    };
    for (const Case &c : cases) {
        SAMPLE sample;
        sample.GetData().position = POSITION_REAR;
        ASSERT_TRUE(loadNode(sample, std::string("<?xml version=\"1.0\"?>") + c.xml, "sample"));
        EXPECT_EQ(sample.GetData().waveType, c.type) << c.xml;
        if (std::string(c.xml).find("position") == std::string::npos || std::string(c.xml).find("\"\"") != std::string::npos)
            EXPECT_EQ(sample.GetData().position, POSITION_REAR) << c.xml;
        else
            EXPECT_EQ(sample.GetData().position, c.position) << c.xml;
    }
}

TEST(SampleRecord, BadNumbersAreReportedAndThrownOn)
{
    struct Case {
        const char *xml;
        const char *message;
        bool outOfRange;
    };
    const Case cases[] = {
        {"<sampleSize>abc</sampleSize>", "sampleSize: Invalid value.", false},
        {"<sampleSize></sampleSize>", "sampleSize: Invalid value.", false},
        {"<sampleSize>3000000000</sampleSize>", "sampleSize: Out of range.", true},
        {"<z1>80000000</z1>", "z1: Out of range.", true},
        {"<chipNumber>x</chipNumber>", "chipNumber: Invalid value.", false},
        {"<waveStartAddress>zz</waveStartAddress>", "waveStartAddress: Invalid value.", false},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        SAMPLE sample;
        const std::string xml = sampleXml(std::string("<startPoint>4</startPoint>") + c.xml);
        if (c.outOfRange)
            EXPECT_THROW(loadNode(sample, xml, "sample"), std::out_of_range) << c.xml;
        else
            EXPECT_THROW(loadNode(sample, xml, "sample"), std::invalid_argument) << c.xml;
        EXPECT_TRUE(log.has(3, 0x11500, c.message)) << c.xml;
        EXPECT_EQ(sample.GetData().startPoint, 4);
        EXPECT_EQ(sample.GetData().sampleSize, 0);
    }
}

TEST(SampleRecord, WaveFileNamesThatCanNeverBeKeysAreRefused)
{
    for (const char *name : {"../etc/passwd", "/abs/wave", "a\\b", "..", "C:wave", "pack/../wave"}) {
        RecordingMessenger log;
        SAMPLE sample;
        EXPECT_FALSE(loadNode(sample, sampleXml(std::string("<waveFilePath>") + name + "</waveFilePath>"), "sample"))
            << name;
        EXPECT_TRUE(log.has(3, 0x11500, "waveFilePath: Invalid value.")) << name;
        EXPECT_TRUE(sample.GetData().waveFile.empty());
    }
    EXPECT_FALSE(SAMPLE::IsPlainWaveName(std::string("a\0b", 3)));
    EXPECT_TRUE(SAMPLE::IsPlainWaveName("stream-0001.ktwv"));
    EXPECT_TRUE(SAMPLE::IsPlainWaveName(""));
}

TEST(SampleRecord, AUserWaveKeyWithItsChannelIsTaken)
{
    // User waves are named "<wave key>/<channel>"; the factory resolves them.
    RecordingMessenger log;
    SAMPLE sample;
    EXPECT_TRUE(loadNode(sample, sampleXml("<waveFilePath>W0001/1</waveFilePath>"), "sample"));
    EXPECT_EQ(sample.GetData().waveFile, "W0001/1");
    EXPECT_FALSE(log.has(3, 0x11500, "waveFilePath: Invalid value."));
}

TEST(SampleRecord, SetWavefileTakesTheWaveFilesProperties)
{
    WAVE_PROPERTY p;
    p.kind = WAVEFORM_APC_L16;
    p.sampleCount = 5000;
    p.waveStartAddress = 0x1234;
    p.loopStartPoint = 10;
    p.loopEndPoint = 4000;
    p.loopStartFrame = 1;
    p.loopEndFrame = 250;
    p.lpcCoef = 0xAB;
    p.compressionVariant = 4;
    p.beginLoop = 0x5C;
    for (int i = 0; i < 6; ++i)
        p.decoder[i] = static_cast<std::uint16_t>(0x100 + i);
    WAVE_FILE file;
    file.Set("stored-7", p);

    SAMPLE sample;
    sample.GetData().position = POSITION_LEFT;
    sample.GetData().startPoint = 9;
    ASSERT_TRUE(sample.SetWavefile(file));
    const UVF_SAMPLE &r = sample.GetData();
    EXPECT_EQ(r.waveType, WAVE_TYPE_LINEAR16_FRAME);
    EXPECT_EQ(r.waveFile, "stored-7");
    EXPECT_EQ(r.waveStartFrame, 0x123);
    EXPECT_EQ(r.pitchUpLimit, 1);
    EXPECT_EQ(r.beginLoopIndex, 5u);
    EXPECT_EQ(r.beginLoopAddress, 0xCu);
    EXPECT_EQ(r.coef3, 0x105u);
    EXPECT_EQ(r.startPoint, 0);
    EXPECT_EQ(r.preloadIndex, 0xFFFFu);
    EXPECT_EQ(r.position, POSITION_LEFT);

    for (ENUM_WAVEFORM kind : {WAVEFORM_L12, WAVEFORM_APC_L08, static_cast<ENUM_WAVEFORM>(11)}) {
        p.kind = kind;
        file.Set("other", p);
        SAMPLE untouched;
        EXPECT_FALSE(untouched.SetWavefile(file));
        EXPECT_TRUE(untouched.GetData() == UVF_SAMPLE());
    }
}

TEST(SampleRecord, CopyIsDeepAndEqualityIsExact)
{
    SAMPLE a;
    a.GetData().waveFile = "w";
    SAMPLE b(a);
    EXPECT_TRUE(a.GetData() == b.GetData());
    b.GetData().coef2 = 1;
    EXPECT_FALSE(a.GetData() == b.GetData());
    EXPECT_EQ(a.GetData().coef2, 0u);
    struct Derived : UVF_SAMPLE {};
    EXPECT_FALSE(a.GetData() == Derived());
}

// ---------------------------------------------------------------------------
// Frame and loop arithmetic

TEST(FrameArithmetic, LoopsAndFrames)
{
    EXPECT_TRUE(LIB::IsFrame(WAVE_TYPE_WXC));
    EXPECT_TRUE(LIB::IsFrame(WAVE_TYPE_LINEAR16_FRAME));
    EXPECT_FALSE(LIB::IsFrame(WAVE_TYPE_LINEAR16));
    EXPECT_FALSE(LIB::IsFrame(static_cast<UVF_WAVE_TYPE>(99)));

    unsigned a = 0, b = 0;
    LIB::SnapFrame(10, 100, a, b);
    EXPECT_EQ(a, 22u);
    EXPECT_EQ(b, 112u);
    LIB::SnapFrame(3, 32, a, b);
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, 32u);

    EXPECT_EQ(LIB::ExtendLoopEndPoint(100, 120, 65), 180u);  // 20 * 4 = 80
    EXPECT_EQ(LIB::ExtendLoopEndPoint(100, 165, 65), 165u);
    EXPECT_EQ(LIB::ExtendLoopEndPoint(100, 100, 65), 100u);
    EXPECT_EQ(LIB::ExtendLoopEndPoint(100, 90, 65), 90u);
    EXPECT_EQ(LIB::ExtendLoopEndFrame(10, 11, 5), 15u);  // 2 frames * 3 = 6: 10..15
    EXPECT_EQ(LIB::ExtendLoopEndFrame(10, 10, 5), 14u);
    EXPECT_EQ(LIB::ExtendLoopEndFrame(10, 14, 5), 14u);
    EXPECT_EQ(LIB::ExtendLoopEndPoint(0xFFFFFFF0u, 0xFFFFFFF1u, 65), 0xFFFFFFFFu);  // saturates
}

TEST(FrameArithmetic, ConvertLoopFrame)
{
    struct Case {
        std::uint64_t start, end;
        std::uint8_t bytes;
        std::uint64_t startFrame, endFrame;
        std::uint8_t offset, index;
    };
    const Case cases[] = {
        {10, 100, 2, 1, 6, 6, 0},   // pad 12: 22..112, t = 12
        {11, 100, 1, 1, 6, 3, 1},   // 10..99, pad 13: 23..112, t = 7
        {0, 0, 2, 0, 0, 0, 0},
        {0, 16, 2, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        std::uint64_t sf = 99, ef = 99;
        std::uint8_t offset = 99, index = 99;
        LIB::ConvertLoopFrame(c.start, c.end, c.bytes, sf, ef, offset, index);
        EXPECT_EQ(sf, c.startFrame) << c.start << ".." << c.end;
        EXPECT_EQ(ef, c.endFrame) << c.start << ".." << c.end;
        EXPECT_EQ(offset, c.offset) << c.start << ".." << c.end;
        EXPECT_EQ(index, c.index) << c.start << ".." << c.end;
    }
}

TEST(Checker, SupportedWaveTypesPerTarget)
{
    UVF_SAMPLE s;
    s.waveFile = "w1";
    s.waveType = WAVE_TYPE_LPC;
    EXPECT_TRUE(CHECKER::IsConvertible(s, BIN_TYPE_TGM2));
    RecordingMessenger log;
    EXPECT_FALSE(CHECKER::IsConvertible(s, BIN_TYPE_TGM3));
    EXPECT_TRUE(log.has(3, 0x11500,
                        "waveType: Unsupported type. (w1)\n  >>  Supported: LINEAR16, LINEAR16_FRAME, WXC\n"
                        "  >>  Actual: LPC"));
    s.waveType = WAVE_TYPE_LINEAR16;
    EXPECT_FALSE(CHECKER::IsConvertible(s, BIN_TYPE_3));
    EXPECT_TRUE(log.has(3, 0x11500, "waveType: Unsupported type. (w1)\n  >>  Supported: Nothing\n  >>  Actual: LINEAR16"));
    s.waveType = WAVE_TYPE_LINEAR16_FRAME;
    EXPECT_TRUE(CHECKER::IsConvertible(s, BIN_TYPE_TGL4));
    EXPECT_FALSE(CHECKER::IsConvertible(s, BIN_TYPE_SOFT_SYNTH));
    SAMPLE sample;
    sample.GetData().waveType = WAVE_TYPE_WXC;
    EXPECT_TRUE(sample.IsConvertible(BIN_TYPE_TGM3_NAND));
}

// ---------------------------------------------------------------------------
// Instrument records

TEST(SampleBinary, DefaultRecordLayout)
{
    SAMPLE sample;
    UVF_SAMPLE &s = sample.GetData();
    s.waveType = WAVE_TYPE_LINEAR16;
    s.waveStartAddress = 0x11223344;
    s.startPoint = 5;
    s.loopStartPoint = 100;
    s.loopEndPoint = 200;
    s.chipNumber = 3;
    s.pitchUpLimit = 1;
    s.lpcCoef = 0x3F;
    s.beginLoopAddress = 0x1A;
    s.beginLoopIndex = 0x0F;
    s.z1 = 0x1234;
    s.coef3 = 0xABCD;
    s.loopStartData = 0x5555;
    const SampleRecord r = sampleWrite(sample, BIN_TYPE_TGM2);
    ASSERT_EQ(r.result, 36u);
    ASSERT_EQ(r.bytes.size(), 36u);
    EXPECT_EQ(r.address(), 0x11223344u);
    EXPECT_EQ(r.start(), 5u);
    EXPECT_EQ(r.loopStart(), 100u);
    EXPECT_EQ(r.loopEnd(), 200u);
    EXPECT_EQ(r.format(), 10);
    EXPECT_EQ(r.u8(17), 3);
    EXPECT_EQ(r.u8(18), 0x01 | (0x1F << 2));
    EXPECT_EQ(r.u8(19), 0x0A | (0x07 << 4));
    EXPECT_EQ(r.u16(20), 0x1234);
    EXPECT_EQ(r.u16(30), 0xABCD);
    EXPECT_EQ(r.u16(32), 0x5555);
    EXPECT_EQ(r.u16(34), 0xFFFF);

    // The same record least significant byte first.
    const SampleRecord le = sampleWrite(sample, BIN_TYPE_TGM2, false, false, nullptr, ENDIAN_LITTLE);
    EXPECT_EQ(std::uint8_t(le.bytes[0]), 0x44);
    EXPECT_EQ(std::uint8_t(le.bytes[20]), 0x34);

    s.waveType = WAVE_TYPE_LINEAR16_FRAME;
    s.waveStartFrame = 2;
    s.startFrame = 1;
    s.loopStartFrame = 3;
    s.loopEndFrame = 9;
    const SampleRecord f = sampleWrite(sample, BIN_TYPE_1);
    EXPECT_EQ(f.address(), 32u);
    EXPECT_EQ(f.start(), 16u);
    EXPECT_EQ(f.loopStart(), 48u);
    EXPECT_EQ(f.loopEnd(), 160u);
    EXPECT_EQ(f.format(), 255);

    const SampleRecord soft = sampleWrite(sample, BIN_TYPE_SOFT_SYNTH);
    EXPECT_EQ(soft.format(), 10);
    EXPECT_EQ(soft.u16(32), 0);
}

TEST(SampleBinary, ClampsChipNumberAndPitchUpLimitWithMessages)
{
    RecordingMessenger log;
    SAMPLE sample;
    sample.GetData().chipNumber = 20;
    sample.GetData().pitchUpLimit = -3;
    const SampleRecord r = sampleWrite(sample, BIN_TYPE_TGM2);
    EXPECT_EQ(r.u8(17), 15);
    EXPECT_EQ(r.u8(18) & 1, 0);
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST(SampleBinary, MissingAddressIsWrittenAsZeroForEveryTarget)
{
    for (BIN_TYPE bin : {BIN_TYPE_TGM2, BIN_TYPE_TGL4, BIN_TYPE_TGM3, BIN_TYPE_TGM3_NAND, BIN_TYPE_SOFT_SYNTH}) {
        SAMPLE sample;
        sample.GetData().waveStartAddress = UVF_SAMPLE::NO_ADDRESS;
        EXPECT_EQ(sampleWrite(sample, bin).address(), 0u) << bin;
        sample.GetData().preloadIndex = 3;  // a stream wave on NAND
        EXPECT_EQ(sampleWrite(sample, bin).address(), 0u) << bin;
    }
}

TEST(SampleBinary, FrameWaveWithoutAddressIsWrittenAsZeroForEveryTarget)
{
    // A frame-type wave has no address when either field says so: an
    // all-ones waveStartAddress or a waveStartFrame of -1.
    struct Case {
        std::uint64_t address;
        std::int32_t frame;
    };
    const Case missing[] = {{UVF_SAMPLE::NO_ADDRESS, 7}, {64, -1}, {UVF_SAMPLE::NO_ADDRESS, -1}};
    for (UVF_WAVE_TYPE type : {WAVE_TYPE_WXC, WAVE_TYPE_LINEAR16_FRAME}) {
        for (BIN_TYPE bin : {BIN_TYPE_TGM2, BIN_TYPE_TGL4, BIN_TYPE_TGM3, BIN_TYPE_TGM3_NAND, BIN_TYPE_SOFT_SYNTH}) {
            for (const Case &c : missing) {
                for (std::int32_t preload : {0xFFFF, 3}) {  // a download and, on NAND, a stream wave
                    SAMPLE sample;
                    sample.GetData().waveType = type;
                    sample.GetData().waveStartAddress = c.address;
                    sample.GetData().waveStartFrame = c.frame;
                    sample.GetData().preloadIndex = preload;
                    EXPECT_EQ(sampleWrite(sample, bin).address(), 0u) << type << " " << bin << " " << c.frame;
                }
            }
            // With both fields set the frame gives the address (TGM3 takes
            // it as it is).
            SAMPLE placed;
            placed.GetData().waveType = type;
            placed.GetData().waveStartAddress = 7 * 16;
            placed.GetData().waveStartFrame = 7;
            placed.GetData().preloadIndex = 0xFFFF;
            if (bin == BIN_TYPE_TGM3)
                EXPECT_EQ(sampleWrite(placed, bin).address(), 7u) << type;
            else
                EXPECT_NE(sampleWrite(placed, bin).address(), 0u) << type << " " << bin;
        }
    }
}

TEST(SampleBinary, NandLoopEndOfAWaveWithoutLoopPointsIsMinusOne)
{
    // C = L / 16 - 1 with no floor, in signed 64 bits, written as its low 32
    // bits: a loop end of 0 gives FFFFFFFF, and one skipped page -129.
    SAMPLE sample;
    UVF_SAMPLE &s = sample.GetData();
    s.waveType = WAVE_TYPE_LINEAR16;
    s.loopStartPoint = 0;
    s.loopEndPoint = 0;
    s.preloadIndex = 0xFFFF;
    EXPECT_EQ(sampleWrite(sample, BIN_TYPE_TGM3_NAND).loopEnd(), 0xFFFFFFFFu);
    EXPECT_EQ(sampleWrite(sample, BIN_TYPE_TGM3_NAND, false, true).loopEnd(), 0xFFFFFFFFu);
    s.preloadIndex = 5;  // a stream wave starting one page in
    s.startPoint = 2048;
    const SampleRecord r = sampleWrite(sample, BIN_TYPE_TGM3_NAND);
    EXPECT_EQ(r.loopEnd(), static_cast<std::uint32_t>(-129));
    EXPECT_EQ(r.loopStart(), static_cast<std::uint32_t>(-128));
    EXPECT_EQ(r.start(), 0u);
    EXPECT_EQ(sample.SetNANDStreamWavePrmTGM3(false).loopEndFrame, -1);
}

TEST(SampleBinary, FormatCodesPerChip)
{
    struct Case {
        BIN_TYPE bin;
        UVF_WAVE_TYPE type;
        bool stereo;
        std::uint8_t format;
    };
    const Case cases[] = {
        {BIN_TYPE_TGM3, WAVE_TYPE_WXC, true, 0x0D},        {BIN_TYPE_TGM3, WAVE_TYPE_WXC, false, 0x06},
        {BIN_TYPE_TGM3_NAND, WAVE_TYPE_WXC, true, 0x0D},   {BIN_TYPE_TGM3_NAND, WAVE_TYPE_WXC, false, 0x06},
        {BIN_TYPE_TGM3, WAVE_TYPE_LINEAR16, true, 0x0E},   {BIN_TYPE_TGM3_2, WAVE_TYPE_LINEAR8, false, 0x0C},
        {BIN_TYPE_TGM3, WAVE_TYPE_LPC, false, 0xFF},       {BIN_TYPE_TGL4, WAVE_TYPE_LINEAR8, true, 0x0B},
        {BIN_TYPE_TGL4, WAVE_TYPE_LINEAR16, true, 0x0C},   {BIN_TYPE_TGL4, WAVE_TYPE_LINEAR16, false, 0x0C},
        {BIN_TYPE_TGL4, WAVE_TYPE_LPC, false, 0xFF},       {BIN_TYPE_TGM2, WAVE_TYPE_LINEAR8, false, 8},
        {BIN_TYPE_TGM2, WAVE_TYPE_WXC, false, 6},          {BIN_TYPE_TGM2, WAVE_TYPE_LPC, false, 7},
        {BIN_TYPE_SOFT_SYNTH, WAVE_TYPE_WXC, false, 255},
    };
    for (const Case &c : cases) {
        SAMPLE sample;
        sample.GetData().waveType = c.type;
        EXPECT_EQ(sampleWrite(sample, c.bin, c.stereo).format(), c.format) << c.bin << " " << c.type << " " << c.stereo;
    }
}

TEST(SampleBinary, TGM3BringsPointLoopsToFrames)
{
    SAMPLE sample;
    UVF_SAMPLE &s = sample.GetData();
    s.loopStartPoint = 10;
    s.loopEndPoint = 100;
    s.startPoint = 17;
    s.waveStartAddress = 33;
    s.beginLoopIndex = 2;
    s.preloadIndex = 0x1234;
    const SampleRecord r = sampleWrite(sample, BIN_TYPE_TGM3);
    EXPECT_EQ(r.loopStart(), 1u);
    EXPECT_EQ(r.u8(19), 6 | (2 << 4));
    EXPECT_EQ(r.loopEnd(), 6u);
    EXPECT_EQ(r.start(), 2u);
    EXPECT_EQ(r.address(), 3u);
    EXPECT_EQ(r.u16(34), 0x1234);
}

TEST(SampleBinary, TGL4StartCorrectionAndClamp)
{
    SAMPLE sample;
    UVF_SAMPLE &s = sample.GetData();
    s.waveType = WAVE_TYPE_LINEAR16;
    s.startFrame = 13;
    s.loopStartFrame = 20;
    s.loopEndFrame = 30;
    const SAMPLE_SYNC_INFO sync{1};
    const SampleRecord r = sampleWrite(sample, BIN_TYPE_TGL4, false, false, &sync);
    EXPECT_EQ(r.start(), 8u);
    EXPECT_EQ(r.loopStart(), 21u);
    EXPECT_EQ(r.loopEnd(), 31u);
    const SampleRecord oneShot = sampleWrite(sample, BIN_TYPE_TGL4, false, true, &sync);
    EXPECT_EQ(oneShot.start(), 13u);
    EXPECT_EQ(oneShot.loopStart(), 21u);

    // Without the sync flag the point fields count.
    s.startPoint = 33;  // (33 + 15) / 16 = 3 -> 0
    s.loopStartPoint = 10;
    s.loopEndPoint = 100;
    s.waveStartAddress = 17;  // / 16 rounded up
    const SampleRecord points = sampleWrite(sample, BIN_TYPE_TGL4);
    EXPECT_EQ(points.start(), 0u);
    EXPECT_EQ(points.loopStart(), 1u);
    EXPECT_EQ(points.loopEnd(), 6u);
    EXPECT_EQ(points.address(), 2u);
    EXPECT_EQ(points.u8(19), 6);  // offset (6 * 2) / 2

    s.waveType = WAVE_TYPE_WXC;
    s.startFrame = 0;
    s.loopEndFrame = 70000;
    EXPECT_FALSE(sample.ValidateWaveSize(BIN_TYPE_TGL4, false, nullptr));
    EXPECT_TRUE(sample.ValidateWaveSize(BIN_TYPE_TGM3, false, nullptr));
    RecordingMessenger log;
    EXPECT_EQ(sampleWrite(sample, BIN_TYPE_TGL4).loopEnd(), 65519u);
    EXPECT_EQ(log.messages().size(), 1u);
    s.loopEndFrame = 65519;
    EXPECT_TRUE(sample.ValidateWaveSize(BIN_TYPE_TGL4, false, nullptr));
}

TEST(SampleBinary, NandDownloadAndStreamWaves)
{
    SAMPLE sample;
    UVF_SAMPLE &s = sample.GetData();
    s.waveType = WAVE_TYPE_LINEAR16;
    s.loopStartPoint = 10;
    s.loopEndPoint = 30;  // 20 samples, lengthened to 80: end 90, snapped to 96
    s.waveStartAddress = 4096;
    s.preloadIndex = 0xFFFF;
    s.loopStartData = 7;
    SampleRecord r = sampleWrite(sample, BIN_TYPE_TGM3_NAND);
    EXPECT_EQ(r.loopEnd(), 5u);
    EXPECT_EQ(r.loopStart(), 1u);  // 10 + 6 = 16
    EXPECT_EQ(r.u8(19) & 0x0F, 0);
    EXPECT_EQ(r.address(), 256u);
    EXPECT_EQ(r.u16(32), 0);
    EXPECT_EQ(r.u16(34), 0xFFFF);
    r = sampleWrite(sample, BIN_TYPE_TGM3_NAND, false, true);  // one-shot: the loop is kept
    EXPECT_EQ(r.loopEnd(), 1u);                           // 30 snapped to 32

    // A stream wave starting at sample 5000 skips two pages.
    s.preloadIndex = 10;
    s.startPoint = 5000;
    s.loopStartPoint = 4096;
    s.loopEndPoint = 8192;
    s.waveStartAddress = 2048 * 16 * 3;  // page 48
    r = sampleWrite(sample, BIN_TYPE_TGM3_NAND);
    EXPECT_EQ(r.start(), 904u);
    EXPECT_EQ(r.loopStart(), 256u - 256u);
    EXPECT_EQ(r.loopEnd(), 511u - 256u);
    EXPECT_EQ(r.address(), 48u + 2u);
    EXPECT_EQ(r.u16(34), 12);
    s.preloadIndex = 0;
    EXPECT_EQ(sampleWrite(sample, BIN_TYPE_TGM3_NAND).u16(34), 0);

    RecordingMessenger log;
    s.preloadIndex = 0xFFFD;
    EXPECT_THROW(sampleWrite(sample, BIN_TYPE_TGM3_NAND), std::domain_error);
    EXPECT_TRUE(log.has(3, 0x11500, "VSF::SAMPLE::MakeBin_TGM3_NAND() preloadIndex over."));
}

TEST(SampleBinary, FailedStreamGivesZero)
{
    SAMPLE sample;
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    UVF_BINARY_SETTING setting;
    EXPECT_EQ(sample.MakeBin(out, setting), 0u);
}

TEST(SampleBinary, WaveByteSizes)
{
    UVF_SAMPLE s;
    s.waveType = WAVE_TYPE_LINEAR16;
    s.sampleSize = 100;
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGM2), 208u);
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGL4), 218u);  // n = 96
    s.sampleSize = 2;
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGL4), 0u);
    s.waveType = WAVE_TYPE_WXC;
    s.sampleSize = 100;
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGM3), 200u);
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGL4), 200u);

    s.waveType = WAVE_TYPE_LINEAR16;
    s.loopStartPoint = 0;
    s.loopEndPoint = 100;
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGM3_NAND), 224u);
    s.loopEndPoint = 2049;
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGM3_NAND), 8192u);
    s.waveType = WAVE_TYPE_LPC;
    s.loopEndPoint = 100;
    EXPECT_EQ(SAMPLE::GetWaveByteSize(s, BIN_TYPE_TGM3_NAND), 128u);  // 50 -> 64
}
