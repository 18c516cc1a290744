// The checks an import's file passes before its reader sees it, as the
// console and the window both ask them: a voice file the voice library
// refuses carries the library's own words, marked as such, so each front
// can set them after the file's name as it sets them.

#include "application/pack-file/ImportCheck.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfLogger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Check = Application::ImportCheck;

class ImportCheck : public ::testing::Test {
protected:
    // The voice types are known and the library's messages reach the
    // program, as from its start (a log set before is kept).
    static void SetUpTestSuite()
    {
        Application::VsfFacade::startUp();
        if (!Application::VsfFacade::log())
            Application::VsfFacade::setLog(nullptr);
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

QByteArray universalVoice(const char *volume)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"u\" version=\"1.10\">"
                      "<voiceType>UNIVERSAL</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\">"
                      "<volume>") +
           volume +
           "</volume></voiceCommon><information><voiceName>Bad</voiceName>"
           "<voiceMsb>63</voiceMsb><voiceLsb>0</voiceLsb><voicePcNum>3</voicePcNum></information>"
           "</uvf:voiceData>";
}

TEST_F(ImportCheck, AVoiceTheLibraryRefusesGivesTheLibrarysWords)
{
    ASSERT_TRUE(dir.isValid());
    const Check::ReadRefusal refusal = Check::readRefusal(file(QStringLiteral("Bad.T010.uvf"), universalVoice("NaN")));
    EXPECT_EQ(refusal.reason, "volume: Invalid value.");
    EXPECT_TRUE(refusal.byVoiceLibrary);
}

// A refusal of the bytes themselves is the program's own reason, not the
// voice library's.
TEST_F(ImportCheck, ARefusalOfTheBytesIsNotTheVoiceLibrarys)
{
    ASSERT_TRUE(dir.isValid());
    const Check::ReadRefusal refusal = Check::readRefusal(file(QStringLiteral("Text.sf2"), "just some words\n"));
    EXPECT_FALSE(refusal.reason.empty());
    EXPECT_FALSE(refusal.byVoiceLibrary);
}

} // namespace
