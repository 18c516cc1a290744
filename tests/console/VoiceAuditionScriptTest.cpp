// The voice commands tried as a new user would, through the program itself
// ("--no-gui --batch" on a temporary profile): a bank is added to a new
// voice from a WAVE file, kept by a save and lost by a close without one; a
// new kit lists its 128 keys; and the "WAV file" output is chosen and
// written while a key is played.
#include "Wav.h"
#include "support/ProgramScript.h"

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>


namespace {

class VoiceScript : public ConsoleTest::ProgramScript {
protected:
    VoiceScript() { write(dir.filePath(QStringLiteral("a.wav")), ConsoleTest::makeWav(44100)); }

    QStringList run(const QByteArray &script)
    {
        int status = -1;
        const QStringList printed = runScript(script, 60000, &status);
        EXPECT_EQ(status, 0);
        return printed;
    }

    // The listing lines ("#...") that follow line `from`.
    static QStringList listingAfter(const QStringList &lines, int from)
    {
        QStringList out;
        for (int i = from + 1; i < lines.size() && lines[i].startsWith(QLatin1Char('#')); ++i)
            out << lines[i];
        return out;
    }
};

// What a sound file holds; all zero when it cannot be read.
SF_INFO infoOf(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr)
        return SF_INFO{};
    sf_close(file);
    return info;
}

// The largest magnitude of any sample of a sound file (1.0 = full scale);
// 0 when it cannot be read.
double peakOf(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr)
        return 0.0;
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels > 0 ? info.channels : 1));
    double peak = 0.0;
    const sf_count_t frames = static_cast<sf_count_t>(block.size()) / (info.channels > 0 ? info.channels : 1);
    for (sf_count_t n; (n = sf_readf_float(file, block.data(), frames)) > 0;)
        for (sf_count_t i = 0; i < n * info.channels; ++i)
            peak = std::max(peak, static_cast<double>(std::fabs(block[static_cast<std::size_t>(i)])));
    sf_close(file);
    return peak;
}

} // namespace

TEST_F(VoiceScript, ABankAddedFromAFileIsKeptBySaveOnly)
{
    // Each listing follows a "voice-parameter" line, which marks it.
    const QStringList printed = run("root-new-pack P\n"
                                    "pack-open p\n"
                                    "pack-create-voice Lead\n"
                                    "pack-create-drum Kit\n"
                                    "voice-open Lead\n"
                                    "voice-parameter #0\n"
                                    "voice-view -e #0 -s\n"
                                    "voice-add-bank -e #0\n"
                                    "voice-parameter #1\n"
                                    "voice-view -e #0 -s\n"
                                    "voice-add-bank -e #0 a.wav\n"
                                    "voice-parameter #2\n"
                                    "voice-view -e #0 -s\n"
                                    "voice-save\n"
                                    "voice-close\n"
                                    "voice-open Lead\n"
                                    "voice-parameter #3\n"
                                    "voice-view -e #0 -s\n"
                                    "voice-add-bank -e #0 a.wav\n"
                                    "voice-close\n"
                                    "voice-open Lead\n"
                                    "voice-parameter #4\n"
                                    "voice-view -e #0 -s\n"
                                    "voice-close\n"
                                    "voice-open Kit\n"
                                    "voice-parameter #5\n"
                                    "voice-view -s\n"
                                    "q\n");
    for (const QString &line : printed)
        EXPECT_FALSE(line.startsWith(QStringLiteral("unavailable:"))) << line.toStdString();
    std::vector<QStringList> views;
    for (int i = 0; i < printed.size(); ++i)
        if (!printed[i].startsWith(QLatin1Char('#')))
            views.push_back(listingAfter(printed, i));
    ASSERT_EQ(views.size(), 6u) << printed.join(QLatin1Char('\n')).toStdString();
    const QStringList stored = views[0];
    EXPECT_EQ(views[1], stored) << "a bank without a wave is taken away again";
    ASSERT_EQ(views[2].size(), stored.size() + 1);
    EXPECT_TRUE(views[2].last().endsWith(QStringLiteral("\"[C-2 - G8]\""))) << views[2].last().toStdString();
    EXPECT_EQ(views[3], views[2]) << "saved";
    EXPECT_EQ(views[4], views[2]) << "the bank added after the save went with the close";
    // The kit's 128 keys, named by note.
    const QStringList keys = views[5];
    ASSERT_EQ(keys.size(), 128);
    EXPECT_EQ(keys[0], QStringLiteral("#0\t\"Key C-2\""));
    EXPECT_EQ(keys[36], QStringLiteral("#36\t\"Key C1\""));
    EXPECT_TRUE(keys[127].startsWith(QStringLiteral("#127")));
}

// The user lists the outputs, chooses "WAV file" by its index and plays a
// key: the preview is rendered into the file, 44.1 kHz stereo, for as long
// as the output was chosen.
TEST_F(VoiceScript, TheWavFileOutputIsChosenByItsIndexAndWritten)
{
    const QString rendered = dir.filePath(QStringLiteral("out.wav"));
    const QByteArray previous = qgetenv("OMBREL_AUDIO_FILE");
    qputenv("OMBREL_AUDIO_FILE", rendered.toLocal8Bit());
    const QStringList listed = run("voice-output\n"
                                   "root-new-pack P\n"
                                   "pack-open p\n"
                                   "pack-create-voice Lead\n"
                                   "voice-open Lead\n"
                                   "voice-output\n"
                                   "q\n");
    QString index;
    const QRegularExpression wavFile(QStringLiteral("^[-*]\t(#\\d+)\t\"WAV file\"$"));
    for (const QString &line : listed) {
        const QRegularExpressionMatch match = wavFile.match(line);
        if (match.hasMatch())
            index = match.captured(1);
    }
    const QStringList played = index.isEmpty() ? QStringList()
                                               : run("pack-open p\n"
                                                     "voice-open Lead\n"
                                                     "voice-add-bank -e #0 a.wav\n"
                                                     "voice-output " +
                                                     index.toLatin1() +
                                                     "\n"
                                                     "voice-output\n"
                                                     "note 69\n"
                                                     "voice-close\n"
                                                     "q\n");
    if (previous.isNull())
        qunsetenv("OMBREL_AUDIO_FILE");
    else
        qputenv("OMBREL_AUDIO_FILE", previous);

    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed[0], QStringLiteral("unavailable: audio output")) << "no voice, no engine";
    ASSERT_FALSE(index.isEmpty()) << listed.join(QLatin1Char('\n')).toStdString();
    // The chosen output is marked.
    EXPECT_TRUE(played.contains(QStringLiteral("*\t") + index + QStringLiteral("\t\"WAV file\"")))
        << played.join(QLatin1Char('\n')).toStdString();
    const SF_INFO written = infoOf(rendered);
    EXPECT_EQ(written.channels, 2);
    EXPECT_EQ(written.samplerate, 44100);
    EXPECT_GE(written.frames, 44100 / 2) << "the key sounded for a second";
    // The key is heard: the voice's bank plays the file's ramp.
    EXPECT_GT(peakOf(rendered), 0.01) << "the rendered note is silent";
}
