// Drum-kit voice files from outside: the 79-key kit the REX import writes
// from its fixed template (built here line by line as that writer does), and
// a hand-written file of version 1.1 with the older keys and texts.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RexVoiceFileLines.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/utility/vsf_enum_text.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice_derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

const int TOUCH_CURVE[128] = {
    -128, -112, -87, -75, -71, -64, -59, -57, -53, -51, -48, -47, -44, -43, -41, -40, -38, -37, -35, -34, -33, -32,
    -31,  -31,  -29, -29, -28, -27, -26, -26, -25, -24, -24, -23, -23, -22, -21, -21, -20, -20, -19, -19, -18, -18,
    -17,  -17,  -17, -16, -16, -16, -15, -15, -14, -14, -14, -13, -13, -13, -13, -12, -12, -12, -11, -11, -11, -10,
    -10,  -10,  -10, -9,  -9,  -9,  -9,  -8,  -8,  -8,  -8,  -7,  -7,  -7,  -7,  -7,  -6,  -6,  -6,  -6,  -6,  -6,
    -6,   -5,   -5,  -5,  -5,  -5,  -4,  -4,  -4,  -4,  -4,  -4,  -4,  -3,  -3,  -3,  -3,  -3,  -3,  -3,  -2,  -2,
    -2,   -2,   -2,  -2,  -2,  -2,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  0,   0,   0,   0};

std::string TableText(const int *values)
{
    std::string text;
    for (int i = 0; i < 128; ++i)
        text += std::to_string(values ? values[i] : i) + " ";
    return text;
}

void RexElement(Lines &l, int n)
{
    l.open("voiceElement", "xsi:type=\"uvf:VOICE_ELEMENT_DRUM_KIT\" number=\"" + std::to_string(n) + "\"");
    l.values({{"volume", "0.000000"}, {"pan", "0"}, {"noteLimitHi", NoteName(13 + n)}, {"noteLimitLo", NoteName(13 + n)},
              {"velocityLimitHi", "127"}, {"velocityLimitLo", "1"}, {"oscillatorBankEnable", "OFF"},
              {"triggerBankEnable", "OFF"}, {"panBankEnable", "OFF"}, {"lfoBankEnable", "OFF"},
              {"pitchBankEnable", "OFF"}, {"amplitudeBankEnable", "OFF"}, {"filterBankEnable", "OFF"},
              {"eqBankEnable", "OFF"}});
    l.open("blockComposition");
    l.open("oscillatorBlock", "xsi:type=\"uvf:OSCILLATOR_BLOCK_DRUM_KIT\"");
    l.values({{"waveformFile", ""}, {"waveformNum", std::to_string(n)}, {"releaseOnlyAEG", "ON"}});
    l.close();
    l.open("triggerBlock", "xsi:type=\"uvf:TRIGGER_BLOCK_DRUM_KIT\"");
    l.value("keyOnDelayTime", "0");
    l.close();
    l.open("panBlock", "xsi:type=\"uvf:PAN_BLOCK_DRUM_KIT\"");
    l.value("pan", "0");
    l.close();
    l.open("lfoBlock", "xsi:type=\"uvf:LFO_BLOCK_DRUM_KIT\"");
    l.values({{"frequency", "5"}, {"keyOnSync", "ON"}, {"delayTime", "0"}, {"fadeInTime", "0"}});
    for (const std::string prefix : {"pm", "am", "fm"}) {
        l.values({{prefix + "WaveType", "TRI"}, {prefix + "Depth", "0"}, {prefix + "InitialPhase", "0"},
                  {prefix + "Invert", "OFF"}, {prefix + "EGEnable", "ON"}});
        l.open(prefix + "SampleWave");
        l.values({{"maxSize", "0"}, {"sampleSize", "1"}, {"timeResolution", "0"}, {"loopStart", "0"},
                  {"loopEnd", "0"}, {"data", ""}});
        l.close();
    }
    l.close();
    l.open("pitchBlock", "xsi:type=\"uvf:PITCH_BLOCK_DRUM_KIT\"");
    l.values({{"tuneFine", "0.000000"}, {"tuneCoarse", "0"}, {"EGRateScalingCenterNote", "C3"}, {"EGDepth", "100"},
              {"holdTime", "0"}, {"peg1stRate", "0.200000"}, {"peg2ndRate", "0.200000"}, {"peg3rdRate", "0.200000"},
              {"pegReleaseRate", "0.200000"}, {"pegInitialLevel", "0.000000"}, {"peg1stLevel", "0"},
              {"peg2ndLevel", "0"}, {"peg3rdLevel", "0"}, {"pegReleaseLevel", "0.000000"}});
    l.table("velToLevelTable", "", "0");
    l.values({{"rateScalingSens", "0"}, {"velToRateSens", "0"}});
    l.close();
    l.open("amplitudeBlock", "xsi:type=\"uvf:AMPLITUDE_BLOCK_DRUM_KIT\"");
    l.values({{"volume", "0.000000"}, {"initialHoldTime", "0"}, {"attackRate", "1.000000"}, {"decay1Rate", "0.000000"},
              {"decay2Rate", "0.360000"}, {"decay3Rate", "0.000000"}, {"releaseRate", "0.900000"},
              {"initialLevel", "-96.000000"}, {"attackLevel", "0.000000"}, {"decay1Level", "0.000000"},
              {"decay2Level", "-96.000000"}});
    l.table("touchCurveTable", TableText(TOUCH_CURVE), "100");
    for (const char *name : {"levelScalingTable", "rateScalingTable", "velToAttackRateTable", "velToDecay1RateTable",
                             "velToOtherRateTable"})
        l.table(name, "", "0");
    l.close();
    l.open("filterBlock", "xsi:type=\"uvf:FILTER_BLOCK_DRUM_KIT\"");
    l.values({{"dcfFilterType", "LPF"}, {"dcfResonance", "0.0"}, {"dcfCutoff", "7019"}, {"EGDepth", "100"},
              {"cegHoldTime", "0"}, {"ceg1stRate", "0.200000"}, {"ceg2ndRate", "0.200000"},
              {"ceg3rdRate", "0.200000"}, {"cegReleaseRate", "0.200000"}, {"cegInitialLevel", "0.000000"},
              {"ceg1stLevel", "0"}, {"ceg2ndLevel", "0"}, {"ceg3rdLevel", "0"}, {"cegReleaseLevel", "0.000000"}});
    for (const char *name : {"velToLevelTable", "velToHoldTimeTable", "velTo1stRateTable", "velToOtherRateTable"})
        l.table(name, "", "0");
    l.values({{"dcfConnectionParallel", "OFF"}, {"dcfCutoffModulationEnable", "ON"}, {"dcfCegEnable", "ON"},
              {"dcfInputLevel", "0.000000"}, {"dcfOutputLevel", "0.000000"}});
    l.table("dcfCutoffScalingTable", "", "0");
    l.table("dcfVelToCutoffTable", TableText(nullptr), "0");
    l.table("dcfSoftPedalVelToCutoffTable", "", "0");
    l.table("dcfVelToResonanceTable", TableText(nullptr), "0");
    l.values({{"dcf2FilterType", "HPF_QX(KZ2)"}, {"dcf2Resonance", "0.000000"}, {"dcf2Cutoff", "27"},
              {"dcf2CutoffModulationEnable", "ON"}, {"dcf2CegEnable", "ON"}, {"dcf2Gain", "0.000000"},
              {"dcf2InputLevel", "0.000000"}, {"dcf2OutputLevel", "-77.250000"}});
    l.table("dcf2VelToCutoffTable", "", "0");
    l.table("dcf2VelToResonanceTable", "", "0");
    l.close();
    l.close();  // blockComposition
    l.open("drumSetup");
    l.values({{"pitchCoarse", "64"}, {"pitchFine", "64"}, {"level", "127"}, {"alternateGroup", "0"}, {"pan", "64"},
              {"reverbSend", "127"}, {"chorusSend", "127"}, {"keyAssign", "1"}, {"rcvNoteOff", "1"},
              {"rcvNoteOn", "1"}, {"filterCutoffFrequency", "64"}, {"filterResonance", "64"}, {"egAttack", "64"},
              {"egDecay1", "64"}, {"egDecay2", "64"}, {"velocitySensPitch", "64"}, {"velocitySensCutoff", "64"}});
    l.close();
    l.close();
}

// The drum-kit file of a mono loop of `slices` slices (at most 79), as the
// REX import writes it.
std::string RexDrumKit(int slices)
{
    Lines l;
    OpenRexVoiceData(l, "DRUM_KIT");
    for (int w = 0; w < 79; ++w) {
        l.open("waveform", "number=\"" + std::to_string(w) + "\"");
        l.values({{"name", ""}, {"maxSampleCount", "1"}, {"useStereoCh", "OFF"}});
        if (w < slices)
            RexSliceKeybank(l, 0, "G8", "C-2", "C3", w, "804", "800");
        l.close();
    }
    OpenRexVoiceCommon(l, "VOICE_COMMON_DRUM_KIT");
    for (int n = 0; n < 79; ++n)
        RexElement(l, n);
    l.value("gs", "OFF");
    l.close();
    RexInformation(l, "62", "T009", "1");
    l.open("voiceSet");
    l.values({{"volume", "100"},        {"touchSenseDepth", "64"}, {"touchSenseOffset", "64"},
              {"partOctaveLeft", "0"},  {"partOctaveRight", "-1"}, {"monoPoly", "1"},
              {"portamentoTime", "0"},  {"mwLpfControl", "64"},    {"mwAmpControl", "64"},
              {"mwPmodDepth", "10"},    {"mwFmodDepth", "0"},      {"mwAmodDepth", "0"},
              {"catLpfControl", "64"},  {"catAmpControl", "64"},   {"catPmodDepth", "0"},
              {"catFmodDepth", "0"},    {"catAmodDepth", "0"},     {"ac1LpfControl", "64"},
              {"ac1AmpControl", "64"},  {"ac1PmodDepth", "0"},     {"ac1FmodDepth", "0"},
              {"ac1AmodDepth", "0"},    {"panelSustain", "100"},   {"eqLowFreq", "12"},
              {"eqLowGain", "64"},      {"eqHiFreq", "54"},        {"eqHiGain", "64"},
              {"brightness", "64"},     {"resonance", "64"},       {"egAttack", "64"},
              {"egDecay", "64"},        {"egRelease", "64"},       {"vibratoDepth", "64"},
              {"vibratoSpeed", "64"},   {"vibratoDelay", "64"},    {"harmonyType", "0"},
              {"harmonyVolume", "100"}, {"harmonyAssignPart", "0"}, {"harmonyCodeNote", "0"},
              {"harmonyTouchLimit", "0"}});
    l.close();
    l.close();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + l.text();
}

class DrumKitFiles : public ::testing::Test {
protected:
    void SetUp() override { RegisterVoiceTypes(); }

    std::unique_ptr<VOICEDATA> Read(const std::string &text)
    {
        std::istringstream in(text);
        return FACTORY::CreateVoiceData(in, factory, "");
    }

    MemoryStreamFactory factory;
};

}  // namespace

TEST_F(DrumKitFiles, RexImportKitReadsWritesBackAndSizesAsItWrites)
{
    RecordingMessenger messenger;
    std::unique_ptr<VOICEDATA> voice = Read(RexDrumKit(21));
    ASSERT_NE(voice, nullptr) << ::testing::PrintToString(messenger.texts());
    auto &kit = dynamic_cast<VOICEDATA_DRUM_KIT &>(*voice);
    ASSERT_EQ(kit.GetpVcCmn()->VoiceElementCount(), 79u);
    EXPECT_EQ(kit.Waveforms().size(), 79u);
    EXPECT_TRUE(kit.GetpWvfm(20)->HasKeybank(0));
    EXPECT_FALSE(kit.GetpWvfm(21)->HasKeybank(0));
    for (std::int32_t n : {0, 40, 78}) {
        SCOPED_TRACE(n);
        const UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(n)->GetData();
        EXPECT_EQ(r.noteLimitHi, 13 + n);
        EXPECT_EQ(r.noteLimitLo, 13 + n);
        EXPECT_EQ(kit.GetWaveformNumElementOscBlock(n), n);
        EXPECT_EQ(r.drumSetup.reverbSend, 127);
        EXPECT_EQ(r.drumSetup.rcvNoteOff, 1);
        // Every element keeps all eight blocks.
        EXPECT_TRUE(kit.GetpVcCmn()->GetpVcElm(n)->Composition().HasBlock(BLOCK_KIND::EQ));
    }
    EXPECT_TRUE(kit.ElementOscBlock(3).releaseOnlyAEG);
    EXPECT_EQ(kit.ElementAmpBlock(3).touchCurveTable.sens, 100);
    EXPECT_EQ(kit.ElementFltBlock(3).dcfCutoff.value, 7019.0);
    EXPECT_EQ(kit.ElementFltBlock(3).dcf2OutputLevel.value, -77.25);
    EXPECT_EQ(kit.Information().voiceMsb, 62);
    // Nothing in the template is refused or misread.
    for (const VMSG &m : messenger.messages())
        EXPECT_LT(m.level, VMSG::LEVEL_ERROR) << m.text;

    // Every record size is the bytes written, for each binary type, record
    // version and byte order; 79 keys within 13..91 also convert to old records.
    EXPECT_TRUE(kit.GetpVcCmn()->IsConvertible(UVF_BINARY_VERSION::Version0_50()));
    RecordingMessenger quiet;
    ASSERT_NO_FATAL_FAILURE(
        ExpectKitRecordsAtEverySetting(kit, [](const UVF_BINARY_SETTING &setting, const std::string &bytes) {
            ASSERT_FALSE(bytes.empty()) << setting.binType;
            // The element count closes the common record: a word in the
            // setting's byte order from 1.1, the last byte before.
            const bool little = setting.IsLittleEndian();
            const bool word = !(setting.version < UVF_BINARY_VERSION::Version1_1());
            EXPECT_EQ(static_cast<unsigned char>(bytes[word && little ? 10 : 11]), 79);
            EXPECT_EQ(static_cast<unsigned char>(bytes[word && little ? 11 : 10]), 0);
        }));
    ExpectRoundTrip(kit, factory);
}

TEST_F(DrumKitFiles, HandWrittenFileOfVersion1_1WithTheOlderKeys)
{
    const std::string file = std::string("<?xml version=\"1.0\"?>\n<uvf:voiceData xmlns:uvf=\"") +
                             VOICEDATA::UVF_NAMESPACE + "\" xmlns:xsi=\"" + VOICEDATA::XSI_NAMESPACE +
                             "\" version=\"1.1\">\n"
                             "<voiceType>DRUM_KIT</voiceType>\n"
                             "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_DRUM_KIT\">\n"
                             " <volume>-3</volume>\n"
                             " <voiceElement xsi:type=\"uvf:VOICE_ELEMENT_DRUM_KIT\" number=\"2\">\n"
                             "  <noteLimitHi>C1</noteLimitHi><noteLimitLo>C1</noteLimitLo>\n"
                             "  <blockComposition>\n"
                             "   <oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_DRUM_KIT\">\n"
                             "    <waveformFile>snare/0</waveformFile><waveformNum>0</waveformNum>\n"
                             "   </oscillatorBlock>\n"
                             "   <lfoBlock xsi:type=\"uvf:LFO_BLOCK_DRUM_KIT\">\n"
                             "    <pmWaveType>TRI(TGM1)</pmWaveType><amDepth>6</amDepth>\n"
                             "    <amEGEnalbe>OFF</amEGEnalbe>\n"
                             "   </lfoBlock>\n"
                             "  </blockComposition>\n"
                             "  <primaryElement>ON</primaryElement>\n"
                             "  <drumSetup><alternateGroup>2</alternateGroup><pan> 20 </pan></drumSetup>\n"
                             " </voiceElement>\n"
                             " <gs> ON\n</gs>\n"
                             "</voiceCommon>\n"
                             "</uvf:voiceData>\n";
    std::unique_ptr<VOICEDATA> voice = Read(file);
    ASSERT_NE(voice, nullptr);
    auto &kit = dynamic_cast<VOICEDATA_DRUM_KIT &>(*voice);
    EXPECT_EQ(kit.ElementOscBlock(2).waveformFilePath, "snare/0");
    const UVF_LFO_BLOCK_DRUM_KIT &lfo = kit.ElementLfoBlock(2);
    EXPECT_EQ(static_cast<int>(lfo.pmWaveType), 7);  // TRI(TGM1)
    EXPECT_EQ(lfo.amDepth.value, -6.0);               // a 1.1 file counts the depth the other way
    EXPECT_FALSE(lfo.amEGEnable);
    EXPECT_TRUE(kit.VoiceCommon().gs);
    EXPECT_EQ(kit.VoiceCommon().volume.value, -3.0);
    const UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(2)->GetData();
    EXPECT_EQ(r.noteLimitHi, 36);
    EXPECT_TRUE(r.primaryElement);
    EXPECT_EQ(r.drumSetup.alternateGroup, 2);
    EXPECT_EQ(r.drumSetup.pan, 20);
    EXPECT_EQ(r.drumSetup.level, 127);  // not in the file: the default

    // Written back under the current keys and version, and read again equal.
    std::ostringstream out;
    voice->Output(out);
    const std::string written = out.str();
    EXPECT_NE(written.find("<waveformFilePath>snare/0</waveformFilePath>"), std::string::npos);
    EXPECT_EQ(written.find("<waveformFile>"), std::string::npos);
    EXPECT_NE(written.find("<amEGEnable>OFF</amEGEnable>"), std::string::npos);
    EXPECT_EQ(written.find("amEGEnalbe"), std::string::npos);
    // The older wave-type text is written under the current name of its number.
    EXPECT_NE(written.find("<pmWaveType>" + uvf_ConvertNumToLfoWaveType(static_cast<UVF_LFO_WAVE_TYPE>(7)) +
                           "</pmWaveType>"),
              std::string::npos);
    EXPECT_EQ(written.find("(TGM1)"), std::string::npos);
    EXPECT_NE(written.find("<gs>ON</gs>"), std::string::npos);
    ExpectRoundTrip(*voice, factory);
    for (bool little : {false, true})
        EXPECT_FALSE(ExpectRecordSizeMatchesBytes(*voice, Setting(little, UVF_BINARY_VERSION{1, 1})).empty());
}
