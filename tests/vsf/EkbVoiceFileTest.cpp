// Keyboard voice files written by hand, one per type, with every key of the
// type's blocks and common, the older spellings and a file version of 1.1:
// read through the factory to the expected records and written back with
// the keys in their order. Then the reading rules of single keys.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string Table(const char *key, const char *content, int sens = -1)
{
    return std::string("<") + key + " number=\"0\"><name>t</name>" + content + "<idNumber>0</idNumber>" +
           (sens >= 0 ? "<sens>" + std::to_string(sens) + "</sens>" : std::string()) + "</" + key + ">";
}

const std::string PRESET7 = "<presetTable>7</presetTable>";
const std::string POINTS = "<bp><index>0</index><value>5</value></bp><bp><index>64</index><value>-5</value></bp>";

// Blocks whose keys both types share.
std::string SharedBlocks(const char *type, const std::string &amplitudeHold)
{
    const std::string t = type;
    return "<triggerBlock xsi:type=\"uvf:TRIGGER_BLOCK_" + t + "\"><keyOnDelayTime>150</keyOnDelayTime>"
           "<keyOffSound> ON </keyOffSound><keyOffSoundKeyOffTime>40</keyOffSoundKeyOffTime>" +
           Table("keyOffTimeToLevelTable", PRESET7.c_str(), 50) + "</triggerBlock>"
           "<panBlock xsi:type=\"uvf:PAN_BLOCK_" + t + "\"><pan>-0.5</pan>" + Table("panScalingTable", POINTS.c_str(), 25) +
           "</panBlock>" + "<LFO/>" +
           "<pitchBlock xsi:type=\"uvf:PITCH_BLOCK_" + t + "\"><tuneFine>-3.25</tuneFine><tuneCoarse>-2</tuneCoarse>" +
           Table("tuningCurveTable", POINTS.c_str()) +
           "<pitchScalingCenterNote>A4</pitchScalingCenterNote><pitchScalingSens>20</pitchScalingSens>"
           "<EGRateScalingCenterNote>C-2</EGRateScalingCenterNote><EGDepth>-40</EGDepth><holdTime>120</holdTime>"
           "<peg1stRate>0.5</peg1stRate><peg2ndRate>0.25</peg2ndRate><peg3rdRate>0.125</peg3rdRate>"
           "<pegReleaseRate>0.75</pegReleaseRate><pegInitialLevel>100</pegInitialLevel><peg1stLevel>200</peg1stLevel>"
           "<peg2ndLevel>-300</peg2ndLevel><peg3rdLevel>400</peg3rdLevel><pegReleaseLevel>-500</pegReleaseLevel>" +
           Table("velToLevelTable", PRESET7.c_str(), 75) +
           "<rateScalingSens>30</rateScalingSens><velToRateSens>-30</velToRateSens></pitchBlock>"
           "<amplitudeBlock xsi:type=\"uvf:AMPLITUDE_BLOCK_" + t + "\"><volume>-6</volume>" + amplitudeHold +
           "<attackRate>0.9</attackRate><decay1Rate>0.8</decay1Rate><decay2Rate>0.7</decay2Rate>"
           "<decay3Rate>0.6</decay3Rate><releaseRate>0.5</releaseRate><sustainRate>0.4</sustainRate>"
           "<initialLevel>-1.5</initialLevel><attackLevel>-3</attackLevel><decay1Level>-4.5</decay1Level>"
           "<decay2Level>-6</decay2Level>" +
           Table("touchCurveTable", PRESET7.c_str(), 10) + Table("levelScalingTable", POINTS.c_str(), 20) +
           Table("rateScalingTable", PRESET7.c_str(), 30) + Table("velToAttackRateTable", PRESET7.c_str(), 40) +
           Table("velToDecay1RateTable", PRESET7.c_str(), 50) + Table("velToOtherRateTable", PRESET7.c_str(), 60) +
           Table("softPedalLevelScalingTable", PRESET7.c_str(), 70) +
           Table("softPedalVelToLevelTable", PRESET7.c_str(), 80) + "</amplitudeBlock>"
           "<filterBlock xsi:type=\"uvf:FILTER_BLOCK_" + t + "\"><dcfFilterType>LPF</dcfFilterType>"
           "<dcfResonance>3</dcfResonance><dcfCutoff>1000</dcfCutoff><EGDepth>50</EGDepth><cegHoldTime>25</cegHoldTime>"
           "<ceg1stRate>0.1</ceg1stRate><ceg2ndRate>0.2</ceg2ndRate><ceg3rdRate>0.3</ceg3rdRate>"
           "<cegReleaseRate>0.4</cegReleaseRate><cegSustainRate>0.5</cegSustainRate>"
           "<cegInitialLevel>-100</cegInitialLevel><ceg1stLevel>100</ceg1stLevel><ceg2ndLevel>200</ceg2ndLevel>"
           "<ceg3rdLevel>300</ceg3rdLevel><cegReleaseLevel>400</cegReleaseLevel><cegSustainLevel>500</cegSustainLevel>" +
           Table("rateScalingTable", PRESET7.c_str(), 100) + Table("velToLevelTable", PRESET7.c_str(), 100) +
           Table("velToHoldTimeTable", POINTS.c_str(), 100) + Table("velTo1stRateTable", PRESET7.c_str(), 100) +
           Table("velToOtherRateTable", PRESET7.c_str(), 100) +
           Table("softPedalCutoffScalingTable", PRESET7.c_str(), 100) +
           "<dcfConnectionParallel>ON</dcfConnectionParallel><dcfCutoffModulationEnable>ON</dcfCutoffModulationEnable>"
           "<dcfCegEnable>on</dcfCegEnable><dcfGain>6</dcfGain><dcfInputLevel>-6</dcfInputLevel>"
           "<dcfOutputLevel>-3</dcfOutputLevel>" +
           Table("dcfCutoffScalingTable", PRESET7.c_str(), 100) + Table("dcfVelToCutoffTable", PRESET7.c_str(), 100) +
           Table("dcfSoftPedalVelToCutoffTable", PRESET7.c_str(), 100) +
           Table("dcfVelToResonanceTable", PRESET7.c_str(), 100) +
           "<dcf2FilterType>HPF_QX(KZ2)</dcf2FilterType><dcf2Resonance>1.5</dcf2Resonance><dcf2Cutoff>2000</dcf2Cutoff>"
           "<dcf2CutoffModulationEnable>OFF</dcf2CutoffModulationEnable><dcf2CegEnable>ON</dcf2CegEnable>"
           "<dcf2Gain>3</dcf2Gain><dcf2InputLevel>0</dcf2InputLevel><dcf2OutputLevel>-12</dcf2OutputLevel>" +
           Table("dcf2CutoffScalingTable", PRESET7.c_str(), 100) + Table("dcf2VelToCutoffTable", PRESET7.c_str(), 100) +
           Table("dcf2SoftPedalVelToCutoffTable", PRESET7.c_str(), 100) +
           Table("dcf2VelToResonanceTable", POINTS.c_str(), 100) + "</filterBlock>";
}

std::string VoiceFile(const char *type, const std::string &blocks, const std::string &commonKeys)
{
    const std::string t = type;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<uvf:voiceData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"http://www.veltra.com/uvf\" "
           "version=\"1.1\"><voiceType>" + t + "</voiceType>"
           "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_" + t + "\"><volume>-3</volume>"
           "<chipCompatibility>TGL4</chipCompatibility>"
           "<voiceElement number=\"2\" xsi:type=\"uvf:VOICE_ELEMENT_" + t + "\"><blockComposition>"
           "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_" + t + "\"><waveformFile> drums/kick.wav </waveformFile>"
           "<waveformNum>12abc</waveformNum><releaseOnlyAEG>ON</releaseOnlyAEG>"
           "<presetWaveformProduct><text>P1</text><number>300</number></presetWaveformProduct></oscillatorBlock>" +
           blocks + "</blockComposition></voiceElement>" + commonKeys + "</voiceCommon></uvf:voiceData>";
}

const std::string LEGACY_LFO =
    "<lfoBlock xsi:type=\"uvf:LFO_BLOCK_EKB_LEGACY\"><waveType>SQU(TGM1)</waveType><frequency>2.5</frequency>"
    "<keyOnSync>OFF</keyOnSync><pitchModulationDepth>12</pitchModulationDepth>"
    "<ampModulationDepth>6</ampModulationDepth><filterModulationDepth>24</filterModulationDepth>"
    "<delayTime>20000</delayTime><fadeInTime>300</fadeInTime><initialPhase>90</initialPhase>"
    "<pitchEGEnable>OFF</pitchEGEnable><ampEGEnable>ON</ampEGEnable><filterEGEnable>OFF</filterEGEnable>" +
    Table("modulationDepthScalingTable", POINTS.c_str(), 60) +
    "<pitchScalingEnable>OFF</pitchScalingEnable><ampScalingEnable>ON</ampScalingEnable>"
    "<filterScalingEnable>OFF</filterScalingEnable><pitchInvert>ON</pitchInvert><ampInvert>OFF</ampInvert>"
    "<filterInvert>ON</filterInvert><amEGEnalbe>OFF</amEGEnalbe></lfoBlock>";

const std::string NORMAL_LFO =
    "<lfoBlock xsi:type=\"uvf:LFO_BLOCK_EKB_NORMAL\"><frequency>1</frequency><keyOnSync>ON</keyOnSync>"
    "<delayTime>100</delayTime><fadeInTime>200</fadeInTime>" +
    Table("lfoDepthScalingTable", PRESET7.c_str(), 40) +
    "<pmWaveType>SINE</pmWaveType><pmDepth>50</pmDepth><pmInitialPhase>45</pmInitialPhase><pmInvert>ON</pmInvert>"
    "<pmEGEnable>OFF</pmEGEnable><pmScalingEnable>ON</pmScalingEnable>"
    "<pmSampleWave number=\"0\"><idNumber>1</idNumber><name>w</name><sampleSize>2</sampleSize>"
    "<timeResolution>10</timeResolution><loopStart>0</loopStart><loopEnd>2</loopEnd><data>1 -2 3 </data></pmSampleWave>"
    "<amWaveType>RND(TGM1)</amWaveType><amDepth>6.000000</amDepth><amInitialPhase>0</amInitialPhase>"
    "<amInvert>OFF</amInvert><amEGEnalbe>OFF</amEGEnalbe><amScalingEnable>OFF</amScalingEnable>"
    "<fmWaveType>SAW(KZ1)</fmWaveType><fmDepth>1200</fmDepth><fmInitialPhase>-90</fmInitialPhase>"
    "<fmInvert>OFF</fmInvert><fmEGEnable>ON</fmEGEnable><fmScalingEnable>ON</fmScalingEnable>"
    "<waveType>SQU</waveType></lfoBlock>";

std::vector<std::string> ChildNames(PARAMETER_BLOCK &block)
{
    std::vector<std::string> names;
    for (const auto &child : childrenOf(block.MakeUVF().FirstChildElement()))
        names.push_back(child.first);
    return names;
}

class EkbVoiceFile : public VoiceFileTest {};

// What both hand-written files hold in the blocks they share.
template <class VOICE>
void ExpectSharedBlocks(const VOICE &voice)
{
    const auto &osc = voice.ElementOscBlock(2);
    EXPECT_EQ(osc.waveformFilePath, "drums/kick.wav");
    EXPECT_EQ(osc.waveformNum, 12);
    EXPECT_TRUE(osc.releaseOnlyAEG);
    EXPECT_TRUE(osc.presetWaveformProduct.present);
    EXPECT_EQ(osc.presetWaveformProduct.number, 300);
    const auto &trg = voice.ElementTrgBlock(2);
    EXPECT_EQ(trg.keyOnDelayTime, 150);
    EXPECT_TRUE(trg.keyOffSound);
    EXPECT_EQ(trg.keyOffTimeToLevelTable.PresetNumber(), 7);
    EXPECT_EQ(trg.keyOffTimeToLevelTable.sens, 50);
    const auto &pan = voice.ElementPanBlock(2);
    EXPECT_EQ(pan.pan, -0.5);
    EXPECT_EQ(pan.panScalingTable.bpNum, 2);
    const auto &pit = voice.ElementPitBlock(2);
    EXPECT_EQ(pit.tuneFine.value, -3.25);
    EXPECT_EQ(pit.pitchScalingCenterNote.value, 81);
    EXPECT_EQ(pit.EGRateScalingCenterNote.value, 0);
    EXPECT_EQ(pit.pegReleaseLevel.value, -500.0);
    EXPECT_EQ(pit.velToRateSens, -30);
    const auto &amp = voice.ElementAmpBlock(2);
    EXPECT_EQ(amp.volume.value, -6.0);
    EXPECT_EQ(amp.sustainRate.value, 0.4);
    EXPECT_EQ(amp.levelScalingTable.bpNum, 2);
    EXPECT_EQ(amp.softPedalVelToLevelTable.sens, 80);
    const auto &flt = voice.ElementFltBlock(2);
    EXPECT_EQ(flt.dcfFilterType, 1);
    EXPECT_EQ(flt.dcf2FilterType, 16);
    EXPECT_EQ(flt.cegSustainLevel.value, 500.0);
    EXPECT_TRUE(flt.dcfConnectionParallel);
    EXPECT_FALSE(flt.dcfCegEnable);  // "on" is not "ON"
    EXPECT_TRUE(flt.dcf2CegEnable);
    EXPECT_EQ(flt.dcf2OutputLevel.value, -12.0);
    EXPECT_EQ(flt.dcf2VelToResonanceTable.bpNum, 2);
}

}  // namespace

TEST_F(EkbVoiceFile, HandWrittenLegacyFile)
{
    std::string blocks = SharedBlocks("EKB_LEGACY", "<initialHoldTime>7</initialHoldTime>");
    blocks.replace(blocks.find("<LFO/>"), 6, LEGACY_LFO);
    const auto voice = Read(VoiceFile("EKB_LEGACY", blocks,
                                      "<sustainMode>PF_DAMPER</sustainMode><portamentoFingered>on</portamentoFingered>"
                                      "<insertionInputVolume>-6</insertionInputVolume>"
                                      "<insertionOutputVolume>3</insertionOutputVolume><gs> ON</gs>"));
    ASSERT_NE(voice, nullptr);
    auto &legacy = dynamic_cast<VOICEDATA_EKB_LEGACY &>(*voice);
    const auto &common = static_cast<const VOICEDATA_EKB_LEGACY &>(legacy).VoiceCommon();
    EXPECT_EQ(common.sustainMode, SUS_MODE_PF_DAMPER);
    EXPECT_FALSE(common.portamentoFingered);
    EXPECT_EQ(common.insertionInputVolume.value, 6.0);  // brought up from the older sign of a 1.1 file
    EXPECT_EQ(common.insertionOutputVolume.value, -3.0);
    EXPECT_TRUE(common.gs);
    ExpectSharedBlocks(static_cast<const VOICEDATA_EKB_LEGACY &>(legacy));
    const auto &lfo = static_cast<const VOICEDATA_EKB_LEGACY &>(legacy).ElementLfoBlock(2);
    EXPECT_EQ(lfo.waveType, LFO_WAVE_SQU_KZ1);   // the older text of a 1.1 file
    EXPECT_EQ(lfo.ampModulationDepth.value, -6.0);  // the older sign of a 1.1 file
    EXPECT_EQ(lfo.pitchModulationDepth.value, 12.0);
    EXPECT_EQ(lfo.delayTime, 20000);
    EXPECT_TRUE(lfo.ampEGEnable);  // "amEGEnalbe" is no key of this type
    EXPECT_TRUE(lfo.pitchInvert);

    // Written back: the legacy keys only, in order; the legacy record of the
    // delay word carries the code 2000 with the enables.
    auto &composition = legacy.GetpVcCmn()->GetpVcElm(2)->Composition();
    EXPECT_EQ(ChildNames(*composition.GetBlock(BLOCK_KIND::LFO)),
              (std::vector<std::string>{"waveType", "frequency", "keyOnSync", "pitchModulationDepth",
                                        "ampModulationDepth", "filterModulationDepth", "delayTime", "fadeInTime",
                                        "initialPhase", "pitchEGEnable", "ampEGEnable", "filterEGEnable",
                                        "modulationDepthScalingTable", "pitchScalingEnable", "ampScalingEnable",
                                        "filterScalingEnable", "pitchInvert", "ampInvert", "filterInvert"}));
    const auto ampNames = ChildNames(*composition.GetBlock(BLOCK_KIND::AMP));
    EXPECT_EQ(std::count(ampNames.begin(), ampNames.end(), "initialHoldTime"), 0);
    EXPECT_EQ(ChildNames(*composition.GetBlock(BLOCK_KIND::OSC)),
              (std::vector<std::string>{"waveformFilePath", "waveformNum", "releaseOnlyAEG", "presetWaveformProduct"}));
    std::ostringstream out;
    composition.GetBlock(BLOCK_KIND::LFO)->MakeBin(out, Setting());
    EXPECT_EQ(Hex(out.str()).substr(8 * 3, 5), "47 D0");  // 2000 | ampEGEnable
}

TEST_F(EkbVoiceFile, HandWrittenNormalFile)
{
    std::string blocks = SharedBlocks("EKB_NORMAL", "<initialHoldTime>7</initialHoldTime>");
    blocks.replace(blocks.find("<LFO/>"), 6, NORMAL_LFO);
    const auto voice = Read(VoiceFile("EKB_NORMAL", blocks,
                                      "<sustainMode>ATTACK_MASKED</sustainMode><portamentoFingered>OFF</portamentoFingered>"
                                      "<insertionInputVolume>-6</insertionInputVolume>"
                                      "<insertionOutputVolume>3</insertionOutputVolume><gs>ON</gs>"));
    ASSERT_NE(voice, nullptr);
    auto &normal = dynamic_cast<VOICEDATA_EKB_NORMAL &>(*voice);
    const auto &readOnly = static_cast<const VOICEDATA_EKB_NORMAL &>(normal);
    EXPECT_EQ(readOnly.VoiceCommon().sustainMode, SUS_MODE_ATTACK_MASKED);
    EXPECT_EQ(readOnly.VoiceCommon().insertionInputVolume.value, 6.0);  // the older sign of a 1.1 file
    EXPECT_EQ(readOnly.VoiceCommon().insertionOutputVolume.value, -3.0);
    EXPECT_FALSE(readOnly.VoiceCommon().gs);  // no key of this type
    ExpectSharedBlocks(readOnly);
    EXPECT_EQ(readOnly.ElementAmpBlock(2).initialHoldTime, 7);
    const auto &lfo = readOnly.ElementLfoBlock(2);
    EXPECT_EQ(lfo.pmWaveType, LFO_WAVE_SINE);
    EXPECT_EQ(lfo.amWaveType, LFO_WAVE_RND_KZ1);
    EXPECT_EQ(lfo.fmWaveType, LFO_WAVE_SAW_KZ1);
    EXPECT_EQ(lfo.amDepth.value, -6.0);
    EXPECT_FALSE(lfo.amEGEnable);  // the misspelt key of older files
    EXPECT_EQ(lfo.pmSampleWave.data, (std::vector<std::int32_t>{1, -2, 3}));
    EXPECT_EQ(lfo.pmSampleWave.sampleSize, 2);
    EXPECT_EQ(lfo.lfoDepthScalingTable.sens, 40);

    auto &composition = normal.GetpVcCmn()->GetpVcElm(2)->Composition();
    EXPECT_EQ(ChildNames(*composition.GetBlock(BLOCK_KIND::LFO)),
              (std::vector<std::string>{"frequency", "keyOnSync", "delayTime", "fadeInTime", "lfoDepthScalingTable",
                                        "pmWaveType", "pmDepth", "pmInitialPhase", "pmInvert", "pmEGEnable",
                                        "pmScalingEnable", "pmSampleWave", "amWaveType", "amDepth", "amInitialPhase",
                                        "amInvert", "amEGEnable", "amScalingEnable", "amSampleWave", "fmWaveType",
                                        "fmDepth", "fmInitialPhase", "fmInvert", "fmEGEnable", "fmScalingEnable",
                                        "fmSampleWave"}));
    const auto ampNames = ChildNames(*composition.GetBlock(BLOCK_KIND::AMP));
    ASSERT_GE(ampNames.size(), 2u);
    EXPECT_EQ(ampNames[1], "initialHoldTime");

    // The written file reads back to the same voice, and writes the same text.
    std::ostringstream file;
    normal.Output(file);
    const auto again = Read(file.str());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(static_cast<const VOICEDATA_EKB_NORMAL &>(*again).ElementLfoBlock(2) == lfo);
}

// The sign rule of the amplitude depth and the older wave texts, by file version.
TEST_F(EkbVoiceFile, VersionRulesOfOlderFiles)
{
    struct CASE {
        const char *version;
        const char *depth;
        double expected;
        const char *wave;
        UVF_LFO_WAVE_TYPE expectedWave;
    };
    for (const CASE &c : {CASE{"1.1", "6.000000", -6.0, "SAW(TGM1)", LFO_WAVE_SAW_KZ1},
                          CASE{"1.0", "6", -6.0, "TRI(TGM1)", LFO_WAVE_TRI_KZ1},
                          CASE{"0.1", "6", -6.0, "SINE ", LFO_WAVE_SINE},
                          CASE{"1.2", "6", 6.0, "SAW(TGM1)", LFO_WAVE_SAW},
                          CASE{"1.10", "6", 6.0, "RND(TGM1)", LFO_WAVE_SAW},
                          CASE{"1.1", "-6", -6.0, "sine", LFO_WAVE_SAW},
                          CASE{"1.1", "0", 0.0, "SAMPLE_WAVE", LFO_WAVE_SAMPLE_WAVE}}) {
        SCOPED_TRACE(std::string(c.version) + " " + c.depth + " " + c.wave);
        const UVF_VERSION version = LIB::ConvertStringToUvfVersion(c.version);
        LFO_BLOCK_EKB_NORMAL normal;
        ASSERT_TRUE(ReadNode(normal, std::string("<lfoBlock><amDepth>") + c.depth + "</amDepth><pmDepth>" + c.depth +
                                         "</pmDepth><amWaveType>" + c.wave + "</amWaveType></lfoBlock>",
                             "lfoBlock", version));
        EXPECT_EQ(normal.GetData().amDepth.value, c.expected);
        EXPECT_EQ(normal.GetData().pmDepth.value, std::stod(c.depth));  // never negated
        EXPECT_EQ(normal.GetData().amWaveType, c.expectedWave);
        LFO_BLOCK_EKB_LEGACY legacy;
        ASSERT_TRUE(ReadNode(legacy, std::string("<lfoBlock><ampModulationDepth>") + c.depth +
                                         "</ampModulationDepth><filterModulationDepth>" + c.depth +
                                         "</filterModulationDepth></lfoBlock>",
                             "lfoBlock", version));
        EXPECT_EQ(legacy.GetData().ampModulationDepth.value, c.expected);
        EXPECT_EQ(legacy.GetData().filterModulationDepth.value, std::stod(c.depth));
    }
}

// Numbers that cannot be read fail the block's read with the key's message;
// the composition keeps the block it held.
TEST_F(EkbVoiceFile, UnreadableNumbersFailTheBlock)
{
    struct CASE {
        const char *xml;
        std::uint32_t code;
        const char *message;
    };
    for (const CASE &c : {CASE{"<amplitudeBlock><volume>loud</volume></amplitudeBlock>", 0x11000, "volume: Invalid value."},
                          CASE{"<amplitudeBlock><initialHoldTime>99999999999</initialHoldTime></amplitudeBlock>", 0x11000,
                               "initialHoldTime: Out of range."},
                          CASE{"<lfoBlock><frequency>1e999</frequency></lfoBlock>", 0x10E00, "frequency: Out of range."},
                          CASE{"<oscillatorBlock><waveformNum>abc</waveformNum></oscillatorBlock>", 0x10B00,
                               "waveformNum: Invalid value."},
                          CASE{"<filterBlock><EGDepth></EGDepth></filterBlock>", 0x11100, "EGDepth: Invalid value."},
                          CASE{"<lfoBlock><pmSampleWave number=\"0\"><data>1 x 3</data></pmSampleWave></lfoBlock>",
                               0x1F000, "data: Invalid value."},
                          CASE{"<lfoBlock><fmSampleWave number=\"0\"><data>1 99999999999</data></fmSampleWave>"
                               "</lfoBlock>",
                               0x1F000, "data: Out of range."}}) {
        SCOPED_TRACE(c.xml);
        messenger.clear();
        VOICEDATA_EKB_NORMAL voice(factory);
        voice.ElementAmpBlock(0).volume = -1.0;
        voice.ElementLfoBlock(0).frequency = 3.0;
        voice.ElementOscBlock(0).waveformNum = 4;
        voice.ElementFltBlock(0).EGDepth = 9;
        BLOCK_COMPOSITION &composition = voice.GetpVcCmn()->GetpVcElm(0)->Composition();
        const std::string xml = std::string("<blockComposition>") + c.xml + "</blockComposition>";
        bool threw = false;
        try {
            ReadNode(composition, xml, "blockComposition");
        } catch (const std::exception &) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, c.code, c.message));
        EXPECT_EQ(voice.ElementAmpBlock(0).volume.value, -1.0);
        EXPECT_EQ(voice.ElementLfoBlock(0).frequency, 3.0);
        EXPECT_EQ(voice.ElementOscBlock(0).waveformNum, 4);
        EXPECT_EQ(voice.ElementFltBlock(0).EGDepth, 9);
    }
}

// Numbers without a text of their own are written as the first text of
// their table; unknown texts read as 0.
TEST_F(EkbVoiceFile, EnumerationTextsOutsideTheirTables)
{
    FILTER_BLOCK_EKB_NORMAL filter;
    filter.GetData().dcfFilterType = UVF_FILTER_TYPE(22);
    filter.GetData().dcf2FilterType = UVF_FILTER_TYPE(-1);
    const DOM_ELEMENT filterRoot = filter.MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(filterRoot, "dcfFilterType"), "THRU");
    EXPECT_EQ(childText(filterRoot, "dcf2FilterType"), "THRU");
    EXPECT_EQ(childText(filterRoot, "dcfCutoff"), "120000.000000");

    LFO_BLOCK_EKB_NORMAL lfo;
    lfo.GetData().pmWaveType = UVF_LFO_WAVE_TYPE(12);
    lfo.GetData().amWaveType = UVF_LFO_WAVE_TYPE(-1);
    const DOM_ELEMENT lfoRoot = lfo.MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(lfoRoot, "pmWaveType"), "SAW");
    EXPECT_EQ(childText(lfoRoot, "amWaveType"), "SAW");
    EXPECT_EQ(childText(lfoRoot, "fmWaveType"), "TRI");

    VOICEDATA_EKB_LEGACY voice(factory);
    voice.VoiceCommon().sustainMode = UVF_SUS_MODE(9);
    const DOM_ELEMENT commonRoot = voice.GetpVcCmn()->MakeUVF().FirstChildElement();
    EXPECT_EQ(childText(commonRoot, "sustainMode"), "SUSTAIN_RATE");
    EXPECT_EQ(childText(commonRoot, "gs"), "OFF");

    ASSERT_TRUE(ReadNode(filter, "<filterBlock><dcfFilterType>lpf</dcfFilterType><dcf2FilterType> BPF </dcf2FilterType></filterBlock>",
                         "filterBlock"));
    EXPECT_EQ(filter.GetData().dcfFilterType, 0);
    EXPECT_EQ(filter.GetData().dcf2FilterType, 5);
}
