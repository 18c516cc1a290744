// Drum-kit voice files from outside: the 79-key kit the REX import writes
// from its fixed template (through that writer itself), and
// a hand-written file of version 1.1 with the older keys and texts.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RexVoiceFile.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/utility/vsf_enum_text.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// The drum-kit file of a mono loop of `slices` slices (at most 79), from
// the REX import's own writer.
std::string RexDrumKit(int slices) { return RexVoiceFile(true, slices); }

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
