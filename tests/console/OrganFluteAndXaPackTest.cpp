// A pack file holding one organ-flute voice and one articulation voice,
// packed by the converter's "/p" from their voice files, tried as a new
// user would with "--no-gui --batch": it imports as a pack, both items
// answer that they are not editable, and the installation file for an
// Arvena (which takes voice types below 8) carries both common records in
// its voice section.
#include "support/ProgramScript.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using ConsoleTest::chunks;

// One element playing the Arvena's preset waveform 1, and the voice's name
// and number; the common's volume (-30 dB, record byte 0x50) marks the
// voice's record. `type` is the voice-type word, `name` the class suffix.
QByteArray voiceFile(const char *type, const char *suffix, const char *name, int program, const char *common)
{
    const QByteArray t(suffix);
    const QByteArray information = "<information><voiceName>" + QByteArray(name) +
                                   "</voiceName><voiceMsb>63</voiceMsb><voiceLsb>0</voiceLsb><voicePcNum>" +
                                   QByteArray::number(program) + "</voicePcNum></information>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<uvf:voiceData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"u\" version=\"1.10\">"
           "<voiceType>" + QByteArray(type) + "</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_" + t + "\">"
           "<volume>-30.000000</volume><voiceElement number=\"0\"><name>E1</name><blockComposition>"
           "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_" + t + "\"><waveformNum>0</waveformNum>"
           "<presetWaveformProduct><text>Arvena</text><number>1</number></presetWaveformProduct></oscillatorBlock>"
           "</blockComposition></voiceElement>" + QByteArray(common) + "</voiceCommon>" + information +
           "</uvf:voiceData>";
}

class OrganFluteAndXaPack : public ConsoleTest::ProgramScript {
protected:
    OrganFluteAndXaPack()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("voices")));
        write(dir.filePath(QStringLiteral("voices/Organ.uvf")),
              voiceFile("ORGAN_FLUTE", "ORGAN_FLUTE", "Organ", 0,
                        "<organFluteSetup><drawbar16>6</drawbar16></organFluteSetup>"));
        write(dir.filePath(QStringLiteral("voices/Phrase.uvf")),
              voiceFile("XA_PHRASE", "XA", "Phrase", 1,
                        "<xaSetup><xaBasicMode>3</xaBasicMode><keyOffSoundLessThanVel>64</keyOffSoundLessThanVel>"
                        "</xaSetup>"));
    }

    // Runs the converter beside the program; its signed result is the last
    // line of its standard output.
    QString convert(const QStringList &arguments)
    {
        const QString converter =
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast"));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(converter, arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        const QStringList lines =
            QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }
};

} // namespace

TEST_F(OrganFluteAndXaPack, ImportedQueriedAndInstalledOnAnArvena)
{
    ASSERT_EQ(convert({QStringLiteral("/p"), dir.filePath(QStringLiteral("voices")), dir.filePath(QStringLiteral("Both.ppf"))}),
              QStringLiteral("result=0"));
    write(dir.filePath(QStringLiteral("script.txt")), "target-open arvena\n"
                                                       "root-import-pack Both.ppf\n"
                                                       "pack-open #0\n"
                                                       "pack-size\n"
                                                       "pack-query Organ\n"
                                                       "pack-query Phrase\n"
                                                       "pack-touch-item Organ\n"
                                                       "pack-touch-item Phrase\n"
                                                       "target-export-pack out.ppi\n"
                                                       "exit\n");
    // Run as the fixture runs scripts, keeping the log the program writes
    // to its error stream.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WOQ_PROFILE"), profile());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(OMBREL_EXECUTABLE),
                  {QStringLiteral("--no-gui"), QStringLiteral("--batch"), dir.filePath(QStringLiteral("script.txt"))});
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0);
    QStringList printed = QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString log = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_FALSE(printed.isEmpty());
    printed.removeFirst();  // the version line
    const QString all = printed.join(QLatin1Char('\n'));
    ASSERT_GE(printed.size(), 1) << all.toStdString();
    EXPECT_EQ(printed[0], QStringLiteral("2")) << all.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("name=Organ"))) << all.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("name=Phrase"))) << all.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("isEditable=0")).size(), 2) << all.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("isEditable=1")).size(), 0) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("failed:"))) << all.toStdString();
    // Neither voice is left out.
    EXPECT_FALSE(log.contains(QStringLiteral("Organ : "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Phrase : "))) << log.toStdString();

    std::ifstream file(dir.filePath(QStringLiteral("out.ppi")).toStdString(), std::ios::binary);
    ASSERT_TRUE(file.good()) << all.toStdString();
    std::string voices;
    for (const auto &chunk : chunks(file)) {
        if (chunk.first == "VPRS")
            voices += chunk.second;
    }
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
