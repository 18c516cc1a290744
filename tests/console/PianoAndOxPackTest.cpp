// A pack file holding one organ-instrument absolute voice and one
// natural-piano voice, packed by the converter's "/p" from their voice
// files, tried as a new user would with "--no-gui --batch": it imports as a
// pack, both items answer that they are not editable, and the installation
// file for an Arvena (which takes voice types below 8) carries the piano's
// record in its voice section and leaves the absolute voice out.
#include "support/VoicePackScript.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

class PianoAndOxPack : public ConsoleTest::VoicePackScript {
protected:
    PianoAndOxPack()
    {
        writeVoice(QStringLiteral("Organ.uvf"),
                   presetWaveVoiceFile("OX_ABSOLUTE_VOICE", "OX_ABSOLUTE_VOICE", "Organ", 0, ""));
        writeVoice(QStringLiteral("Piano.uvf"),
                   presetWaveVoiceFile("NATURAL_PIANO", "NATURAL_PIANO", "Piano", 1,
                                       "<naturalPianoSetup><rznOn>ON</rznOn></naturalPianoSetup>"));
    }
};

} // namespace

TEST_F(PianoAndOxPack, ImportedQueriedAndInstalledOnAnArvena)
{
    QString log;
    std::string voices;
    ASSERT_NO_FATAL_FAILURE(
        installOnArvena(QStringLiteral("Both.ppf"), {QStringLiteral("Organ"), QStringLiteral("Piano")}, &log, &voices));
    // The absolute voice is left out, by name.
    EXPECT_TRUE(log.contains(QStringLiteral("Organ : cannot be read for Arvena"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Piano : "))) << log.toStdString();
    // The piano's common record opens with its code and volume; no record of
    // the absolute voice (code 0x0A, the same volume) is there.
    EXPECT_NE(voices.find(std::string("\x61\x50\x00\x00\x00\x00", 6)), std::string::npos);
    EXPECT_EQ(voices.find(std::string("\x0A\x50\x00\x00\x00\x00", 6)), std::string::npos);
}
