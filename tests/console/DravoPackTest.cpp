// A pack file holding one articulation-element voice, packed by the
// converter's "/p" from its voice file, tried as a new user would with
// "--no-gui --batch": it imports as a pack, its item answers that it is not
// editable, and the installation file for an Arvena carries its record,
// opened by the type code 0x68 OR the setup's type, in its voice section.
#include "support/VoicePackScript.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

// One element playing the Arvena's preset waveform 1 with a bank of its
// own; the common's volume (-30 dB, record byte 0x50) and the setup's type
// 2 mark the voice's record.
QByteArray voiceFile()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<uvf:voiceData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"u\" version=\"1.10\">"
           "<voiceType>DRAVO</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_DRAVO\">"
           "<volume>-30.000000</volume><voiceElement number=\"0\"><name>E1</name>"
           "<pitchBankEnable>ON</pitchBankEnable>"
           "<elementBank xsi:type=\"uvf:ELEMENT_BANK_DRAVO\" number=\"0\"><dravoBankSetup>"
           "<headCrossfadeTime>300</headCrossfadeTime></dravoBankSetup><blockComposition>"
           "<pitchBlock xsi:type=\"uvf:PITCH_BLOCK_DRAVO\"><tuneCoarse>2</tuneCoarse></pitchBlock>"
           "</blockComposition></elementBank><blockComposition>"
           "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_DRAVO\"><waveformNum>0</waveformNum>"
           "<presetWaveformProduct><text>Arvena</text><number>1</number></presetWaveformProduct></oscillatorBlock>"
           "<triggerBlock xsi:type=\"uvf:TRIGGER_BLOCK_DRAVO\"><dvPianoUpper>ON</dvPianoUpper></triggerBlock>"
           "</blockComposition></voiceElement><dravoSetup><dravoType>2</dravoType></dravoSetup></voiceCommon>"
           "<information><voiceName>Strings</voiceName><voiceMsb>63</voiceMsb><voiceLsb>0</voiceLsb>"
           "<voicePcNum>3</voicePcNum></information></uvf:voiceData>";
}

class DravoPack : public ConsoleTest::VoicePackScript {
protected:
    DravoPack()
    {
        writeVoice(QStringLiteral("Strings.uvf"), voiceFile());
    }
};

} // namespace

TEST_F(DravoPack, ImportedQueriedAndInstalledOnAnArvena)
{
    QString log;
    std::string voices;
    ASSERT_NO_FATAL_FAILURE(
        installOnArvena(QStringLiteral("Strings.ppf"), {QStringLiteral("Strings")}, &log, &voices));
    EXPECT_FALSE(log.contains(QStringLiteral("Strings : "))) << log.toStdString();
    // The common record: 0x68 OR type 2, the volume, sustain mode with
    // fingered portamento, no chip restriction, both insertion volumes 0.
    EXPECT_NE(voices.find(std::string("\x6A\x50\x00\x00\x00\x00", 6)), std::string::npos) << log.toStdString();
    // The bank's record (its head crossfade time in 10 ms steps) follows.
    EXPECT_NE(voices.find(std::string("\x7F\x00\x7F\x01\x00\x00\x00\x00\x0A\x1E\x3C", 11)), std::string::npos);
}
