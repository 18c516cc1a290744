// A pack file holding one articulation-element voice, packed by the
// converter's "/p" from its voice file, tried as a new user would with
// "--no-gui --batch": it imports as a pack, its item answers that it is not
// editable, and the installation file for an Arvena carries its record,
// opened by the type code 0x68 OR the setup's type, in its voice section.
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

class DravoPack : public ConsoleTest::ProgramScript {
protected:
    DravoPack()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("voices")));
        write(dir.filePath(QStringLiteral("voices/Strings.uvf")), voiceFile());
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

TEST_F(DravoPack, ImportedQueriedAndInstalledOnAnArvena)
{
    ASSERT_EQ(convert({QStringLiteral("/p"), dir.filePath(QStringLiteral("voices")),
                       dir.filePath(QStringLiteral("Strings.ppf"))}),
              QStringLiteral("result=0"));
    write(dir.filePath(QStringLiteral("script.txt")), "target-open arvena\n"
                                                       "root-import-pack Strings.ppf\n"
                                                       "pack-open #0\n"
                                                       "pack-size\n"
                                                       "pack-query Strings\n"
                                                       "pack-touch-item Strings\n"
                                                       "target-export-pack out.ppi\n"
                                                       "exit\n");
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
    EXPECT_EQ(printed[0], QStringLiteral("1")) << all.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("name=Strings"))) << all.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("isEditable=0")).size(), 1) << all.toStdString();
    EXPECT_EQ(printed.filter(QStringLiteral("isEditable=1")).size(), 0) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("failed:"))) << all.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Strings : "))) << log.toStdString();

    std::ifstream file(dir.filePath(QStringLiteral("out.ppi")).toStdString(), std::ios::binary);
    ASSERT_TRUE(file.good()) << all.toStdString();
    std::string voices;
    for (const auto &chunk : chunks(file)) {
        if (chunk.first == "VPRS")
            voices += chunk.second;
    }
    // The common record: 0x68 OR type 2, the volume, sustain mode with
    // fingered portamento, no chip restriction, both insertion volumes 0.
    EXPECT_NE(voices.find(std::string("\x6A\x50\x00\x00\x00\x00", 6)), std::string::npos) << log.toStdString();
    // The bank's record (its head crossfade time in 10 ms steps) follows.
    EXPECT_NE(voices.find(std::string("\x7F\x00\x7F\x01\x00\x00\x00\x00\x0A\x1E\x3C", 11)), std::string::npos);
}
