// A pack file holding one organ-flute voice and one articulation voice,
// packed by the converter's "/p" from their voice files, tried as a new
// user would with "--no-gui --batch": it imports as a pack, both items
// answer that they are not editable, and the installation file for an
// Arvena (which takes voice types below 8) carries both common records in
// its voice section.
#include "support/VoicePackScript.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

class OrganFluteAndXaPack : public ConsoleTest::VoicePackScript {
protected:
    OrganFluteAndXaPack()
    {
        writeVoice(QStringLiteral("Organ.uvf"),
                   presetWaveVoiceFile("ORGAN_FLUTE", "ORGAN_FLUTE", "Organ", 0,
                                       "<organFluteSetup><drawbar16>6</drawbar16></organFluteSetup>"));
        writeVoice(QStringLiteral("Phrase.uvf"),
                   presetWaveVoiceFile("XA_PHRASE", "XA", "Phrase", 1,
                                       "<xaSetup><xaBasicMode>3</xaBasicMode>"
                                       "<keyOffSoundLessThanVel>64</keyOffSoundLessThanVel></xaSetup>"));
    }
};

} // namespace

TEST_F(OrganFluteAndXaPack, ImportedQueriedAndInstalledOnAnArvena)
{
    QString log;
    std::string voices;
    ASSERT_NO_FATAL_FAILURE(
        installOnArvena(QStringLiteral("Both.ppf"), {QStringLiteral("Organ"), QStringLiteral("Phrase")}, &log, &voices));
    // Neither voice is left out.
    EXPECT_FALSE(log.contains(QStringLiteral("Organ : "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Phrase : "))) << log.toStdString();
    // Each common record opens with its code and volume: the organ flute's
    // then its drawbars (16' at 6), the articulation voice's then its basic
    // mode (legato) and its legato set's defaults.
    const std::size_t organ = voices.find(std::string("\x64\x50\x00\x00\x00\x00", 6));
    ASSERT_NE(organ, std::string::npos);
    ASSERT_GE(voices.size(), organ + 32);
    EXPECT_EQ(voices[organ + 20], '\x06');
    const std::size_t phrase = voices.find(std::string("\x66\x50\x00\x00\x00\x00", 6));
    ASSERT_NE(phrase, std::string::npos);
    ASSERT_GE(voices.size(), phrase + 40);
    EXPECT_EQ(voices.substr(phrase + 12, 1), std::string("\x03"));
    EXPECT_EQ(voices.substr(phrase + 20, 5), std::string("\x7F\x7F\x7F\x7F\x7F"));
    EXPECT_EQ(voices[phrase + 29], '\x40');
}
