// The REX loop's voice files, styles and multi pads, written from a
// conversion state set up here: the voice files read back through the voice
// library, the styles and pads byte by byte and through the converter's
// MIDI reader.
#include "importers/rex_convert.h"
#include "vorcast/MidiFile.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Importers {
bool operator==(const rex_Event &a, const rex_Event &b)
{
    return a.time == b.time && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}
void PrintTo(const rex_Event &e, std::ostream *out)
{
    *out << "{" << e.time << " " << int(e.status) << " " << int(e.data1) << " " << int(e.data2) << "}";
}
}  // namespace Importers

using namespace Importers;

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A loop of `slices` slices of 500 + s frames in the given channels.
rex_Context loop(int slices, int channels, bool drum)
{
    rex_Context c;
    c.drum = drum;
    c.baseName = "Beat";
    c.waveExtension = "APCp";
    c.info.channels = channels;
    for (int s = 0; s < slices; ++s)
        c.slices.push_back({std::uint32_t(s) * 15360u, std::uint32_t(500 + s)});
    c.firstSlice = 0;
    c.endSlice = std::uint32_t(slices);
    c.lsb = 5;
    c.programs[0] = 7;
    return c;
}

class RexVoiceFileTest : public ::testing::Test {
protected:
    void SetUp() override { VSF::RegisterVoiceTypes(); }
    std::unique_ptr<VSF::VOICEDATA> read(const std::string &text)
    {
        std::istringstream in(text);
        return VSF::FACTORY::CreateVoiceData(in, factory, "");
    }
    VsfTest::MemoryStreamFactory factory;
};

TEST_F(RexVoiceFileTest, AKitOf21SlicesKeepsAll79ElementsWithWaveforms21To78Empty)
{
    const rex_Context c = loop(21, 1, true);
    std::vector<std::string> told;
    rex_Context withProgress = c;
    withProgress.callbacks.progress = [&](const std::string &a, const std::string &b) {
        EXPECT_EQ(a, b);
        told.push_back(a);
        return 0LL;
    };
    const std::string text = rex_VoiceText(withProgress);
    EXPECT_EQ(text, rex_VoiceText(c)) << "the progress callback changes nothing written";
    ASSERT_EQ(told.size(), 21u);
    EXPECT_EQ(told.front(), "Beat-Slice001-M.APCp");
    EXPECT_EQ(told.back(), "Beat-Slice021-M.APCp");
    EXPECT_EQ(count(text, "<voiceElement "), 79u);
    EXPECT_EQ(count(text, "<waveform "), 79u);
    EXPECT_EQ(count(text, "<keybank "), 21u);
    EXPECT_NE(text.find(" <waveform number=\"20\">\n  <name></name>\n  <maxSampleCount>1</maxSampleCount>\n"
                        "  <useStereoCh>OFF</useStereoCh>\n  <keybank number=\"0\">\n"),
              std::string::npos);
    EXPECT_NE(text.find(" <waveform number=\"21\">\n  <name></name>\n  <maxSampleCount>1</maxSampleCount>\n"
                        "  <useStereoCh>OFF</useStereoCh>\n </waveform>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<sampleSize>524</sampleSize>"), std::string::npos) << "frames + 4 of slice 21";
    EXPECT_NE(text.find("<loopEndPoint>520</loopEndPoint>"), std::string::npos);
    EXPECT_NE(text.find("<voiceMsb>62</voiceMsb>\n  <voiceLsb>5</voiceLsb>\n  <voicePcNum>7</voicePcNum>"),
              std::string::npos);
    EXPECT_NE(text.find("<icon>T009</icon>"), std::string::npos);
    EXPECT_NE(text.find("<originalFormat>REX</originalFormat>"), std::string::npos);
    EXPECT_NE(text.find("<effectSet>\n  <reverbSend>0</reverbSend>\n  <chorusSend>0</chorusSend>"),
              std::string::npos);

    std::unique_ptr<VSF::VOICEDATA> voice = read(text);
    ASSERT_NE(voice, nullptr);
    auto *kit = dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(voice.get());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->GetpVcCmn()->VoiceElementCount(), 79u);
    EXPECT_TRUE(kit->GetpWvfm(20)->HasKeybank(0));
    EXPECT_FALSE(kit->GetpWvfm(21)->HasKeybank(0));
    EXPECT_EQ(kit->GetpVcCmn()->GetpVcElm(0)->GetData().noteLimitHi, 13);
    EXPECT_EQ(kit->GetpVcCmn()->GetpVcElm(78)->GetData().noteLimitLo, 91);
    for (bool little : {false, true})
        EXPECT_GT(VsfTest::ExpectRecordSizeMatchesBytes(*voice, VsfTest::Setting(little)).size(), 0u);
}

TEST_F(RexVoiceFileTest, ANormalVoiceOf44SlicesSpreadsItsKeybanksFromCMinus2ToG1)
{
    rex_Context c = loop(44, 1, false);
    const std::string text = rex_VoiceText(c);
    EXPECT_EQ(count(text, "<voiceElement "), 8u);
    EXPECT_EQ(count(text, "<waveform "), 8u);
    EXPECT_EQ(count(text, "<keybank "), 44u);
    EXPECT_NE(text.find("<keybank number=\"0\">\n   <noteLimitHi>C-2</noteLimitHi>\n   <noteLimitLo>C-2</noteLimitLo>"),
              std::string::npos);
    EXPECT_NE(text.find("<keybank number=\"43\">\n   <noteLimitHi>G1</noteLimitHi>\n   <noteLimitLo>G1</noteLimitLo>"),
              std::string::npos);
    EXPECT_NE(text.find("<centerNote>G1</centerNote>"), std::string::npos);
    EXPECT_NE(text.find("<voiceMsb>63</voiceMsb>"), std::string::npos);
    EXPECT_NE(text.find("<icon>T010</icon>\n  <voiceDemo></voiceDemo>\n  <voicePrefixID>0</voicePrefixID>"),
              std::string::npos);
    EXPECT_NE(text.find("<voiceName>Beat</voiceName>"), std::string::npos);
    // Later voices of the same loop carry the same name.
    c.voiceIndex = 1;
    EXPECT_NE(rex_VoiceText(c).find("<voiceName>Beat</voiceName>"), std::string::npos);

    std::unique_ptr<VSF::VOICEDATA> voice = read(text);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(dynamic_cast<VSF::VOICEDATA_UNIVERSAL *>(voice.get()), nullptr);
    for (bool little : {false, true})
        EXPECT_GT(VsfTest::ExpectRecordSizeMatchesBytes(*voice, VsfTest::Setting(little)).size(), 0u);
    VsfTest::ExpectRoundTrip(*voice, factory);
}

TEST_F(RexVoiceFileTest, AStereoLoopPairsLeftAndRightAMonoLoopWritesOneSample)
{
    for (bool drum : {true, false}) {
        SCOPED_TRACE(drum);
        const std::string stereo = rex_VoiceText(loop(3, 2, drum));
        EXPECT_EQ(count(stereo, "<sample position=\"LEFT\">\n"), 3u);
        EXPECT_EQ(count(stereo, "<sample position=\"RIGHT\">\n"), 3u);
        EXPECT_NE(stereo.find("position=\"LEFT\">\n    <waveFile>Beat-Slice002-L.APCp</waveFile>"), std::string::npos);
        EXPECT_NE(stereo.find("position=\"RIGHT\">\n    <waveFile>Beat-Slice002-R.APCp</waveFile>"), std::string::npos);
        EXPECT_EQ(count(stereo, "<maxSampleCount>2</maxSampleCount>\n  <useStereoCh>ON</useStereoCh>"),
                  drum ? 3u : 1u);
        const std::string mono = rex_VoiceText(loop(3, 1, drum));
        EXPECT_EQ(count(mono, "<sample position=\"MONO\">\n"), 3u);
        EXPECT_EQ(count(mono, "position=\"LEFT\""), 0u);
        std::unique_ptr<VSF::VOICEDATA> voice = read(stereo);
        EXPECT_NE(voice, nullptr);
    }
}

// Styles and pads over a timing file written here.
class RexStyleTest : public ::testing::Test {
protected:
    rex_Context state(std::int32_t numerator, std::int32_t denominator, const std::vector<std::uint32_t> &positions,
                      std::uint32_t loopLength)
    {
        rex_Context c;
        c.folder = dir.path().toStdString();
        c.baseName = "Beat";
        c.styleName = "Beat";
        c.padName = "Beat";
        c.info.numerator = numerator;
        c.info.denominator = denominator;
        c.info.loopLength = std::int32_t(loopLength);
        c.tempo = 500000;
        c.bars = rex_BarCount(loopLength, numerator, denominator);
        std::ofstream timing(c.folder + "/Beat.txt");
        for (std::uint32_t p : positions)
            timing << p << "\n";
        timing << loopLength << "\n";
        return c;
    }
    static rex_Part drumPart(std::uint8_t channel)
    {
        rex_Part p;
        p.section = "Main A";
        p.channel = channel;
        p.msb = 62;
        p.lsb = 3;
        p.programs = {4, 9};
        p.source = "Beat.rx2";
        return p;
    }
    static std::vector<rex_Event> events(const rex_Context &c)
    {
        return std::vector<rex_Event>(c.events.begin(), c.events.begin() + long(c.eventCount));
    }
    QTemporaryDir dir;
};


TEST_F(RexStyleTest, OneBarOfFourSlicesPlaysEachUntilTheNextAndTheLastUntilTheBarLine)
{
    rex_Context c = state(4, 4, {0, 15360, 30720, 46080}, 61440);
    ASSERT_EQ(c.bars, 1u);
    const rex_Part part = drumPart(9);
    rex_MergeSeqData(c, 0, &part, 1);
    const std::vector<rex_Event> expected = {{0, 0x99, 13, 100},    {1920, 0x99, 13, 0}, {1920, 0x99, 14, 100},
                                             {3840, 0x99, 14, 0},   {3840, 0x99, 15, 100}, {5760, 0x99, 15, 0},
                                             {5760, 0x99, 16, 100}, {7680, 0x99, 16, 0}};
    std::vector<rex_Event> got = events(c);
    // Events of one time keep no particular order.
    auto byTimeThenVelocity = [](const rex_Event &a, const rex_Event &b) {
        return a.time != b.time ? a.time < b.time : a.data2 < b.data2;
    };
    std::sort(got.begin(), got.end(), byTimeThenVelocity);
    EXPECT_EQ(got, expected);

    rex_MergeSeqData(c, 1, &part, 1);
    EXPECT_EQ(c.eventCount, 0u) << "the part plays in Main A only";

    ASSERT_EQ(rex_MakeStyle(c, &part, 1), 0);
    const std::string style = readAll(c.folder + "/Beat.STY");
    ASSERT_GT(style.size(), 22u);
    EXPECT_EQ(style.substr(0, 18), std::string("MThd\0\0\0\6\0\0\0\1\7\x80MTrk", 18));
    const std::uint32_t trackLength = std::uint32_t((unsigned char)style[18]) << 24 |
                                      std::uint32_t((unsigned char)style[19]) << 16 |
                                      std::uint32_t((unsigned char)style[20]) << 8 | (unsigned char)style[21];
    const std::size_t trackEnd = 22 + trackLength;
    ASSERT_LE(trackEnd + 622, style.size());
    // The last note-off ends on the bar line: nothing pending before the end.
    EXPECT_EQ(style.substr(trackEnd - 4, 4), std::string("\0\xFF\x2F\0", 4));
    EXPECT_NE(style.find(std::string("\xFF\x06\x06Main A\0\xFF\x01\x0A" "fn:Main A\0", 23)), std::string::npos);
    EXPECT_EQ(count(style, "Main B"), 1u) << "only in the section list";
    EXPECT_EQ(style.substr(trackEnd, 8), std::string("CASM\0\0\x02\x66", 8));
    EXPECT_EQ(style.substr(trackEnd + 8, 8), std::string("CSEG\0\0\x02\x5E", 8));
    EXPECT_EQ(style.substr(trackEnd + 16, 8), std::string("Sdec\0\0\0\x9E", 8));
    EXPECT_EQ(style.substr(trackEnd + 24, 158).substr(0, 14), "Main A,Main B,");
    EXPECT_EQ(style.substr(trackEnd + 182, 18), std::string("Ctb2\0\0\0\x2F\x08Part8\0\0\0\x08", 18));
    EXPECT_EQ(style.size(), trackEnd + 622) << "CASM closes the file";
    // The set-up gives channel 9 the part's bank and first program.
    EXPECT_NE(style.find(std::string("\xB9\x00\x3E\x00\xB9\x20\x03\x00\xC9\x04", 10)), std::string::npos);
    QByteArray bytes = QByteArray::fromStdString(style);
    EXPECT_EQ(Vorcast::MidiFile::setUserBankLsb(bytes, 6), Vorcast::MidiFile::Outcome::Changed);
}

TEST_F(RexStyleTest, TheEightiethDrumSliceChangesToTheSecondKitOneTickEarlier)
{
    std::vector<std::uint32_t> positions;
    for (std::uint32_t s = 0; s < 80; ++s)
        positions.push_back(s * 3840);  // sixteenths: 80 of them fill 5 bars
    rex_Context c = state(4, 4, positions, 80 * 3840);
    ASSERT_EQ(c.bars, 5u);
    const rex_Part part = drumPart(9);
    rex_MergeSeqData(c, 0, &part, 1);
    const std::uint32_t at = 79 * 480;
    std::vector<rex_Event> around;
    for (const rex_Event &e : events(c))
        if (e.time + 1 >= at && e.time <= at)
            around.push_back(e);
    std::sort(around.begin(), around.end(), [](const rex_Event &a, const rex_Event &b) {
        return a.time != b.time ? a.time < b.time : a.data2 < b.data2;
    });
    const std::vector<rex_Event> expected = {{at - 1, 0xC9, 9, 0}, {at, 0x99, 91, 0}, {at, 0x99, 13, 100}};
    EXPECT_EQ(around, expected);
}

TEST_F(RexStyleTest, ALoopOfOneAndAHalfBarsFillsTwoBarsWithRestAfterIt)
{
    rex_Context c = state(4, 4, {0, 46080}, 92160);  // 6 quarter notes
    EXPECT_EQ(c.bars, 2u);
    const rex_Part part = drumPart(9);
    rex_MergeSeqData(c, 0, &part, 1);
    ASSERT_EQ(c.eventCount, 4u) << "the loop once; its repeat would start at bar 3";
    EXPECT_EQ(c.events[c.eventCount - 1].time, 11520u);
    EXPECT_EQ(c.events[c.eventCount - 1].data2, 0);
}

TEST(RexStyleCounts, BarsAndTicksFollowTheTimeSignature)
{
    // 7/8: its 3.5 quarter notes are first rounded up to 4, hence 2 bars.
    struct Case {
        std::int32_t numerator, denominator;
        std::uint32_t loopLength, bars, ticksPerBar;
    } cases[] = {{4, 4, 61440, 1, 7680}, {4, 4, 92160, 2, 7680}, {3, 4, 46080, 1, 5760}, {6, 8, 46080, 1, 5760},
                 {7, 8, 53760, 2, 6720}, {4, 4, 1, 1, 7680},     {2, 2, 61441, 2, 7680}};
    for (const Case &t : cases) {
        SCOPED_TRACE(std::to_string(t.numerator) + "/" + std::to_string(t.denominator));
        EXPECT_EQ(rex_BarCount(t.loopLength, t.numerator, t.denominator), t.bars);
        EXPECT_EQ(rex_TicksPerBar(t.numerator, t.denominator), t.ticksPerBar);
    }
}

TEST_F(RexStyleTest, AnEmptyOrTooShortTimingFileEndsTheMergeInsteadOfLoopingForever)
{
    rex_Context c = state(4, 4, {0}, 1);  // the loop ends at tick 0
    const rex_Part part = drumPart(9);
    rex_MergeSeqData(c, 0, &part, 1);
    const std::vector<rex_Event> once = {{0, 0x99, 13, 100}, {0, 0x99, 13, 0}};
    EXPECT_EQ(events(c), once) << "the one slice, of no length, once";
    std::ofstream(c.folder + "/Beat.txt", std::ios::trunc).close();
    rex_MergeSeqData(c, 0, &part, 1);
    EXPECT_EQ(c.eventCount, 0u);
}

TEST_F(RexStyleTest, APadHasFiveTracksOfWhichTheFirstHolds288BytesAndTheLastThreeNothing)
{
    rex_Context c = state(4, 4, {0, 15360, 30720, 46080}, 61440);
    rex_Part part = drumPart(0);
    std::vector<std::string> asked;
    c.callbacks.multiPad = [&](const std::string &a, const std::string &) {
        asked.push_back(a);
        return 0LL;
    };
    ASSERT_EQ(rex_MakeMultiPad(c, part), 0);
    EXPECT_EQ(asked, std::vector<std::string>{"Beat"});
    const std::string pad = readAll(c.folder + "/Beat.PAD");
    EXPECT_EQ(pad.substr(0, 22), std::string("MThd\0\0\0\6\0\1\0\5\7\x80MTrk\0\0\x01\x20", 22));
    EXPECT_EQ(pad.substr(22, 10), std::string("\0\xFF\x01\x06RP1000", 10));
    EXPECT_EQ(pad.substr(306, 8), std::string("\0\xFF\x2F\0MTrk", 8));
    EXPECT_EQ(pad.substr(318, 7), std::string("\0\xB0\0\x3E\0\x20\x03", 7));
    EXPECT_EQ(pad.substr(325, 3), std::string("\0\xC0\x04", 3));
    const std::string empty("MTrk\0\0\0\4\0\xFF\x2F\0", 12);
    EXPECT_EQ(pad.substr(pad.size() - 36), empty + empty + empty);
    const std::uint32_t track2 = std::uint32_t((unsigned char)pad[316]) << 8 | (unsigned char)pad[317];
    EXPECT_EQ(318 + track2 + 36, pad.size());
    EXPECT_NE(pad.find(std::string("\x90\x0D\x64", 3)), std::string::npos);
    QByteArray bytes = QByteArray::fromStdString(pad);
    const auto outcome = Vorcast::MidiFile::setUserBankLsb(bytes, 6);
    EXPECT_EQ(outcome, Vorcast::MidiFile::Outcome::Changed);

    c.callbacks.multiPad = [](const std::string &, const std::string &) { return 7LL; };
    c.padName = "Refused";
    EXPECT_EQ(rex_MakeMultiPad(c, part), 7);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Refused.PAD")));
}

TEST_F(RexStyleTest, CreateStyleChecksItsValuesAndWritesOnlyTheSectionsItsPartsName)
{
    state(4, 4, {0, 15360}, 30720);
    const rex_Part part = drumPart(9);
    const std::string folder = dir.path().toStdString();
    EXPECT_EQ(rex_CreateStyle("Bad", folder, 120, 4, 16, 1, &part, 1), -1);
    EXPECT_EQ(rex_CreateStyle("Bad", folder, 4, 4, 4, 1, &part, 1), -1);
    EXPECT_EQ(rex_CreateStyle("Bad", folder, 120, 0, 4, 1, &part, 1), -1);
    EXPECT_EQ(rex_CreateStyle("Bad", folder, 120, 4, 4, 17, &part, 1), -1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Bad.STY")));
    ASSERT_EQ(rex_CreateStyle("Made", folder, 120, 4, 4, 1, &part, 1), 0);
    const std::string style = readAll(folder + "/Made.STY");
    EXPECT_NE(style.find(std::string("\xFF\x51\x03\x07\xA1\x20", 6)), std::string::npos) << "500000 us a quarter";
    EXPECT_EQ(count(style, std::string("\xFF\x06\x06Main A", 9)), 1u);
    EXPECT_EQ(count(style, "fn:"), 1u);
    EXPECT_EQ(count(style, "Ending C"), 1u) << "only in the section list";
}

}  // namespace
