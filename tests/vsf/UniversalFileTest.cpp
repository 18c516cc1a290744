// Universal voice files from outside: the normal-voice file the REX import
// writes from its fixed template (through that writer itself), and a
// hand-written file of version 1.2 that names its wave with the older
// "waveformFile" key.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/NodeXml.h"
#include "vsf/support/RexVoiceFile.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

using namespace VSF;
using namespace VsfTest;

namespace {

using PAIRS = std::vector<std::pair<std::string, std::string>>;

const PAIRS TRIGGER = {{"keyOnDelayTime", "0"}, {"keyOffSound", "OFF"}, {"legato", "OFF"}, {"waveCycle", "OFF"},
                       {"waveRandom", "OFF"},   {"controller1On", "OFF"}, {"controller2On", "OFF"}};
const PAIRS UNIVERSALFILE_PAN = {{"pan", "0"}, {"alternatePan", "0"}, {"randomPan", "0"}, {"scalingPan", "0"}};
const PAIRS UNIVERSALFILE_LFO = {{"waveType", "TRI"},    {"frequency", "5"},  {"keyOnReset", "ON"},
                   {"delayTime", "0"},     {"fadeInTime", "0"}, {"pitchModulationDepth", "0"},
                   {"filterModulationDepth", "0"}, {"amplitudeModulationDepth", "0"}};
const PAIRS PITCH = {{"tuneFine", "0.000000"}, {"tuneCoarse", "0"}, {"tuneFineScalingSens", "0"},
                     {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"}, {"egDepthVelSens", "0"},
                     {"egDepthVelCurve", "0"}, {"pitchVelSens", "0"}, {"holdTime", "0"}, {"attackTime", "0.8"},
                     {"decay1Time", "0.8"}, {"decay2Time", "0.8"}, {"releaseTime", "0.8"},
                     {"holdLevel", "0.000000"}, {"attackLevel", "0"}, {"decay1Level", "0"}, {"decay2Level", "0"},
                     {"releaseLevel", "0.000000"}, {"egDepth", "100"}, {"pitchScalingSens", "100"},
                     {"pitchScalingSensCenterNote", "C3"}, {"egTimeScalingSens", "0"},
                     {"egTimeScalingSensCenterNote", "C3"}};
const PAIRS AMPLITUDE = {{"level", "0.000000"}, {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"},
                         {"levelVelSens", "50"}, {"levelVelSensOffset", "0"}, {"levelVelSensCurve", "3"},
                         {"attackTime", "0"}, {"decay1Time", "0.8"}, {"decay2Time", "0.8"}, {"releaseTime", "0.5"},
                         {"halfDamperTime", "0.3"}, {"initialLevel", "-96.000000"}, {"attackLevel", "0.000000"},
                         {"decay1Level", "0"}, {"decay2Level", "0"}, {"levelScalingSens", "0"},
                         {"levelScalingSensCenterNote", "C3"}, {"egTimeScalingSens", "0"},
                         {"egTimeScalingSensCenterNote", "C3"}, {"egTimeScalingSensRlsAdj", "0"}};
const PAIRS FILTER = {{"filterType", "LPF"}, {"gain", "0.000000"}, {"cutoffFrequency", "14000"},
                      {"resonance", "0.0"}, {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"},
                      {"egDepthVelSens", "0"}, {"egDepthVelSensCurve", "0"}, {"cutoffVelSens", "0"},
                      {"resonanceVelSens", "0"}, {"holdTime", "0"}, {"attackTime", "0.8"}, {"decay1Time", "0.8"},
                      {"decay2Time", "0.8"}, {"releaseTime", "0.8"}, {"holdLevel", "0.000000"},
                      {"attackLevel", "0"}, {"decay1Level", "0"}, {"decay2Level", "0"},
                      {"releaseLevel", "0.000000"}, {"egDepth", "100"}, {"cutoffScalingSens", "0"},
                      {"cutoffScalingCenterKey", "C3"}, {"egTimeScalingSens", "0"},
                      {"egTimeScalingSensCenterKey", "C3"}};

// The normal-voice file of a mono loop of `slices` slices, from the REX
// import's own writer.
std::string RexNormalVoice(int slices) { return RexVoiceFile(false, slices); }

// The names of the children of the first element `block` below `element`.
std::vector<std::string> UniversalFileChildNames(const DOM_ELEMENT &parent)
{
    std::vector<std::string> names;
    for (const auto &child : childrenOf(parent))
        names.push_back(child.first);
    return names;
}

std::vector<std::string> Names(const PAIRS &pairs)
{
    std::vector<std::string> names;
    for (const auto &pair : pairs)
        names.push_back(pair.first);
    return names;
}

class UniversalFiles : public ::testing::Test {
protected:
    void SetUp() override { RegisterUniversalVoiceType(); }
    MemoryStreamFactory factory;
};

}  // namespace

TEST_F(UniversalFiles, RexImportFileReadsWritesBackInKeyOrderAndSizesAsItWrites)
{
    std::istringstream in(RexNormalVoice(44));
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(voice, nullptr);
    auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
    ASSERT_EQ(universal.GetpVcCmn()->VoiceElementCount(), 8u);
    EXPECT_EQ(universal.ElementAmpBlock(3).levelVelSens, 50);
    EXPECT_EQ(universal.ElementPitBlock(3).egDepth, 100);  // 1.3: no update
    EXPECT_EQ(universal.ElementOscBlock(5).waveformNum, 5);
    EXPECT_TRUE(universal.ElementOscBlock(5).releaseOnlyAEG);

    DOM_ELEMENT element = universal.GetpVcCmn()->GetpVcElm(2)->MakeUVF().FirstChildElement();
    DOM_ELEMENT composition = element.FirstChildElement("blockComposition");
    EXPECT_EQ(UniversalFileChildNames(composition.FirstChildElement("pitchBlock")), Names(PITCH));
    EXPECT_EQ(UniversalFileChildNames(composition.FirstChildElement("lfoBlock")), Names(UNIVERSALFILE_LFO));
    EXPECT_EQ(UniversalFileChildNames(composition.FirstChildElement("triggerBlock")), Names(TRIGGER));
    std::vector<std::string> filter = Names(FILTER);
    filter.push_back("cutoffScalingTable");
    EXPECT_EQ(UniversalFileChildNames(composition.FirstChildElement("filterBlock")), filter);
    const std::vector<std::string> osc = {"waveformFilePath", "waveformNum", "releaseOnlyAEG"};
    EXPECT_EQ(UniversalFileChildNames(composition.FirstChildElement("oscillatorBlock")), osc);

    for (bool little : {false, true})
        EXPECT_GT(ExpectRecordSizeMatchesBytes(*voice, Setting(little)).size(), 0u);
    ExpectRoundTrip(*voice, factory);
}

TEST_F(UniversalFiles, HandWrittenFileOfVersion1_2WithTheOlderWaveKey)
{
    const std::string file = std::string("<?xml version=\"1.0\"?>\n<uvf:voiceData xmlns:uvf=\"") +
                             VOICEDATA::UVF_NAMESPACE + "\" xmlns:xsi=\"" + VOICEDATA::XSI_NAMESPACE +
                             "\" version=\"1.2\">\n"
                             "<voiceType>UNIVERSAL</voiceType>\n"
                             "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\">\n"
                             " <voiceElement xsi:type=\"uvf:VOICE_ELEMENT_UNIVERSAL\" number=\"0\">\n"
                             "  <blockComposition>\n"
                             "   <oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_UNIVERSAL\">\n"
                             "    <waveformFile>pad/0</waveformFile><waveformNum>0</waveformNum>\n"
                             "   </oscillatorBlock>\n"
                             "   <amplitudeBlock xsi:type=\"uvf:AMPLITUDE_BLOCK_UNIVERSAL\">\n"
                             "    <releaseTime>0.5</releaseTime>\n"
                             "   </amplitudeBlock>\n"
                             "  </blockComposition>\n"
                             " </voiceElement>\n"
                             " <sustainMode>PF_DAMPER</sustainMode>\n"
                             "</voiceCommon>\n"
                             "</uvf:voiceData>\n";
    std::istringstream in(file);
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(voice, nullptr);
    auto &universal = dynamic_cast<VOICEDATA_UNIVERSAL &>(*voice);
    EXPECT_EQ(universal.ElementOscBlock(0).waveformFilePath, "pad/0");
    EXPECT_DOUBLE_EQ(universal.ElementAmpBlock(0).releaseTime, 0.579);  // brought up to 1.3
    EXPECT_EQ(universal.VoiceCommon().sustainMode, SUS_MODE_PF_DAMPER);
    std::ostringstream out;
    voice->Output(out);
    EXPECT_NE(out.str().find("<waveformFilePath>pad/0</waveformFilePath>"), std::string::npos);
    EXPECT_EQ(out.str().find("<waveformFile>"), std::string::npos);
    ExpectRoundTrip(*voice, factory);
}
