// A pack file holding one organ-instrument absolute voice and one
// natural-piano voice, packed by the converter's "/p" from their voice
// files, tried as a new user would with "--no-gui --batch": it imports as a
// pack, both items answer that they are not editable, and the installation
// file for an Arvena (which takes voice types below 8) carries the piano's
// record in its voice section and leaves the absolute voice out.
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
// voice's record.
QByteArray voiceFile(const char *type, const char *name, int program, const char *setup)
{
    const QByteArray t(type);
    const QByteArray information = "<information><voiceName>" + QByteArray(name) +
                                   "</voiceName><voiceMsb>63</voiceMsb><voiceLsb>0</voiceLsb><voicePcNum>" +
                                   QByteArray::number(program) + "</voicePcNum></information>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<uvf:voiceData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"u\" version=\"1.10\">"
           "<voiceType>" + t + "</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_" + t + "\">"
           "<volume>-30.000000</volume><voiceElement number=\"0\"><name>E1</name><blockComposition>"
           "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_" + t + "\"><waveformNum>0</waveformNum>"
           "<presetWaveformProduct><text>Arvena</text><number>1</number></presetWaveformProduct></oscillatorBlock>"
           "</blockComposition></voiceElement>" + QByteArray(setup) + "</voiceCommon>" + information +
           "</uvf:voiceData>";
}

class PianoAndOxPack : public ConsoleTest::ProgramScript {
protected:
    PianoAndOxPack()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("voices")));
        write(dir.filePath(QStringLiteral("voices/Organ.uvf")), voiceFile("OX_ABSOLUTE_VOICE", "Organ", 0, ""));
        write(dir.filePath(QStringLiteral("voices/Piano.uvf")),
              voiceFile("NATURAL_PIANO", "Piano", 1, "<naturalPianoSetup><rznOn>ON</rznOn></naturalPianoSetup>"));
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

TEST_F(PianoAndOxPack, ImportedQueriedAndInstalledOnAnArvena)
{
    ASSERT_EQ(convert({QStringLiteral("/p"), dir.filePath(QStringLiteral("voices")), dir.filePath(QStringLiteral("Both.ppf"))}),
              QStringLiteral("result=0"));
    write(dir.filePath(QStringLiteral("script.txt")), "target-open arvena\n"
                                                       "root-import-pack Both.ppf\n"
                                                       "pack-open #0\n"
                                                       "pack-size\n"
                                                       "pack-query Organ\n"
                                                       "pack-query Piano\n"
                                                       "pack-touch-item Organ\n"
                                                       "pack-touch-item Piano\n"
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
    EXPECT_TRUE(printed.contains(QStringLiteral("name=Piano"))) << all.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("isEditable=0")).size(), 2) << all.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("isEditable=1")).size(), 0) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("failed:"))) << all.toStdString();
    // The absolute voice is left out, by name.
    EXPECT_TRUE(log.contains(QStringLiteral("Organ : cannot be read for Arvena"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Piano : "))) << log.toStdString();

    std::ifstream file(dir.filePath(QStringLiteral("out.ppi")).toStdString(), std::ios::binary);
    ASSERT_TRUE(file.good()) << all.toStdString();
    std::string voices;
    for (const auto &chunk : chunks(file)) {
        if (chunk.first == "VPRS")
            voices += chunk.second;
    }
    // The piano's common record opens with its code and volume; no record of
    // the absolute voice (code 0x0A, the same volume) is there.
    EXPECT_NE(voices.find(std::string("\x61\x50\x00\x00\x00\x00", 6)), std::string::npos);
    EXPECT_EQ(voices.find(std::string("\x0A\x50\x00\x00\x00\x00", 6)), std::string::npos);
}
