#pragma once
// A pack of voice files tried as a new user would with "--no-gui --batch":
// packed by the converter's "/p" from the files of the temporary folder's
// "voices", imported, its items queried and touched, and installed for the
// profile's Arvena.

#include "ProgramScript.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ConsoleTest {

class VoicePackScript : public ProgramScript {
protected:
    VoicePackScript() { QDir().mkpath(dir.filePath(QStringLiteral("voices"))); }

    // A voice file of one element playing the Arvena's preset waveform 1,
    // with the voice's name and number; the common's volume (-30 dB, record
    // byte 0x50) marks the voice's record. `type` is the voice-type word,
    // `suffix` the class suffix of its records, `common` the common's own
    // elements.
    static QByteArray presetWaveVoiceFile(const char *type, const char *suffix, const char *name, int program,
                                          const char *common)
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

    void writeVoice(const QString &fileName, const QByteArray &content)
    {
        write(dir.filePath(QStringLiteral("voices/") + fileName), content);
    }

    // Packs "voices" into `pack`, imports it, queries and touches each item
    // of `names` and exports the installation file "out.ppi". Checks that the
    // pack holds just these items, each answering that it is not editable,
    // and that no command failed; sets `*log` to what the program said on its
    // error stream and `*voices` to the bytes of the file's voice section.
    void installOnArvena(const QString &pack, const QStringList &names, QString *log, std::string *voices)
    {
        ASSERT_EQ(convert({QStringLiteral("/p"), dir.filePath(QStringLiteral("voices")), dir.filePath(pack)}),
                  QStringLiteral("result=0"));
        QByteArray script = "target-open arvena\nroot-import-pack " + pack.toUtf8() + "\npack-open #0\npack-size\n";
        for (const QString &name : names)
            script += "pack-query " + name.toUtf8() + "\n";
        for (const QString &name : names)
            script += "pack-touch-item " + name.toUtf8() + "\n";
        script += "target-export-pack out.ppi\nexit\n";
        const ProgramRun run = runProgram(script, 120000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        *log = run.log;
        QStringList printed = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(printed.isEmpty());
        printed.removeFirst(); // the version line
        const QString all = printed.join(QLatin1Char('\n'));
        ASSERT_GE(printed.size(), 5) << all.toStdString();
        EXPECT_TRUE(printed.takeFirst().startsWith(QStringLiteral("done:target-open Arvena "))) << all.toStdString();
        EXPECT_TRUE(printed.takeFirst().startsWith(QStringLiteral("done:root-import-pack "))) << all.toStdString();
        EXPECT_TRUE(printed.takeFirst().startsWith(QStringLiteral("done:pack-open "))) << all.toStdString();
        EXPECT_EQ(printed[0], QString::number(names.size())) << all.toStdString();
        EXPECT_EQ(printed.last(), QStringLiteral("done:target-export-pack out.ppi")) << all.toStdString();
        EXPECT_EQ(printed.filter(QRegularExpression(QStringLiteral("^done:pack-touch-item "))).size(), names.size())
            << all.toStdString();
        for (const QString &name : names)
            EXPECT_TRUE(printed.contains(QStringLiteral("name=") + name)) << all.toStdString();
        EXPECT_EQ(printed.filter(QStringLiteral("isEditable=0")).size(), names.size()) << all.toStdString();
        EXPECT_EQ(printed.filter(QStringLiteral("isEditable=1")).size(), 0) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("failed:"))) << all.toStdString();

        std::ifstream file(dir.filePath(QStringLiteral("out.ppi")).toStdString(), std::ios::binary);
        ASSERT_TRUE(file.good()) << all.toStdString();
        voices->clear();
        for (const auto &chunk : chunks(file)) {
            if (chunk.first == "VPRS")
                *voices += chunk.second;
        }
    }
};

} // namespace ConsoleTest
