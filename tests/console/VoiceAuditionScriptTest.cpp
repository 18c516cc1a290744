// The voice commands tried as a new user would, through the program itself
// ("--no-gui --batch" on a temporary profile): a bank is added to a new
// voice from a WAVE file, kept by a save and lost by a close without one; a
// new kit lists its 128 keys; and the "WAV file" output is chosen and
// written while a key is played.
#include "Tone.h"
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

// While it lives (or until restore()), the program's "WAV file" output
// writes the path.
class AudioFile {
public:
    explicit AudioFile(const QString &path) : m_previous(qgetenv("OMBREL_AUDIO_FILE"))
    {
        qputenv("OMBREL_AUDIO_FILE", path.toLocal8Bit());
    }
    ~AudioFile() { restore(); }
    void restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        if (m_previous.isNull())
            qunsetenv("OMBREL_AUDIO_FILE");
        else
            qputenv("OMBREL_AUDIO_FILE", m_previous);
    }

private:
    QByteArray m_previous;
    bool m_restored = false;
};

class VoiceScript : public ConsoleTest::ProgramScript {
protected:
    VoiceScript() { write(dir.filePath(QStringLiteral("a.wav")), ConsoleTest::makeWav(44100)); }

    // What the script printed, but the "done:" lines of its commands; the
    // status is 1 when a command failed.
    QStringList run(const QByteArray &script, int expectedStatus = 0)
    {
        int status = -1;
        QStringList printed = runScript(script, 60000, &status);
        EXPECT_EQ(status, expectedStatus) << printed.join(QLatin1Char('\n')).toStdString();
        done = printed.filter(QRegularExpression(QStringLiteral("^done:")));
        for (const QString &line : done)
            printed.removeOne(line);
        return printed;
    }
    QStringList done;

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
    QStringList printed = run("root-new-pack P\n"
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
                                    "voice-parameter #0\n"
                                    "voice-view -s\n"
                                    "q\n",
                                    1);
    // A bank asked for without a wave is refused, and says so.
    EXPECT_EQ(printed.removeAll(QStringLiteral("failed:voice-add-bank a bank needs a wave file")), 1)
        << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(done.filter(QStringLiteral("done:voice-add-bank element #0 bank #")).size(), 2) << done.join('\n').toStdString();
    for (const QString &line : printed)
        EXPECT_FALSE(line.startsWith(QStringLiteral("unavailable:")) || line.startsWith(QStringLiteral("failed:")))
            << line.toStdString();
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
    AudioFile output(rendered);
    const QStringList listed = run("voice-output\n"
                                   "root-new-pack P\n"
                                   "pack-open p\n"
                                   "pack-create-voice Lead\n"
                                   "voice-open Lead\n"
                                   "voice-output\n"
                                   "q\n",
                                   1);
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
    output.restore();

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

namespace {

// A mono 16-bit 44.1 kHz WAVE file of a 440 Hz sine at half scale, made
// with libsndfile.
void writeSine(const QString &path, double seconds)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<double> frames(static_cast<std::size_t>(seconds * 44100));
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0);
    sf_writef_double(file, frames.data(), sf_count_t(frames.size()));
    sf_close(file);
}

// The left channel of a rendered file.
std::vector<float> leftOf(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr || info.channels < 1)
        return {};
    std::vector<float> all(std::size_t(info.frames) * std::size_t(info.channels));
    sf_readf_float(file, all.data(), info.frames);
    sf_close(file);
    std::vector<float> left(std::size_t(info.frames));
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = all[i * std::size_t(info.channels)];
    return left;
}

// The first frame louder than -60 dBFS, or the size.
std::size_t onsetOf(const std::vector<float> &x)
{
    std::size_t i = 0;
    while (i < x.size() && std::fabs(x[i]) < 1e-3f)
        ++i;
    return i;
}

} // namespace

// A 440 Hz sine taken as a bank and played at the bank's centre note, twice
// through the program's "WAV file" output: each render keeps its own file,
// and both sound at 440 Hz within 0.05 % at the same level. (That the
// renders are the same sample for sample is shown offline, through the
// audio platform's double, in VoiceAuditionTest.)
TEST_F(VoiceScript, APreviewAtTheOriginalKeyPlaysTheWaveAtItsPitchEveryTime)
{
    writeSine(dir.filePath(QStringLiteral("sine.wav")), 1.0);
    const QString rendered = dir.filePath(QStringLiteral("out.wav"));
    const QString second = dir.filePath(QStringLiteral("out-2.wav"));
    AudioFile output(rendered);
    const QStringList listed = run("root-new-pack P\n"
                                   "pack-open p\n"
                                   "pack-create-voice Lead\n"
                                   "voice-open Lead\n"
                                   "voice-add-bank -e #0 sine.wav\n"
                                   "voice-save\n"
                                   "voice-output\n"
                                   "voice-view -e #0 -b #0 -p\n"
                                   "q\n");
    QString index;
    int centre = -1;
    const QRegularExpression wavFile(QStringLiteral("^[-*]\t(#\\d+)\t\"WAV file\"$"));
    const QRegularExpression centreNote(QStringLiteral("Center Note=(\\S+)$"));
    for (const QString &line : listed) {
        const QRegularExpressionMatch match = wavFile.match(line);
        if (match.hasMatch())
            index = match.captured(1);
        const QRegularExpressionMatch note = centreNote.match(line);
        if (note.hasMatch() && centre < 0)
            centre = ConsoleTest::noteNumber(note.captured(1));
    }
    const QByteArray play = "voice-open Lead\nvoice-output " + index.toLatin1() + "\nnote " +
                            QByteArray::number(centre) + "\nvoice-close\n";
    if (!index.isEmpty() && centre >= 0)
        run("pack-open p\n" + play + play + "q\n");
    output.restore();
    const std::string all = listed.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(index.isEmpty()) << all;
    ASSERT_GE(centre, 0) << all;

    const std::vector<float> a = leftOf(rendered), b = leftOf(second);
    const std::size_t onsetA = onsetOf(a), onsetB = onsetOf(b);
    ASSERT_LT(onsetA + 44100 / 2, a.size()) << "the first render holds half a second of sound";
    ASSERT_LT(onsetB + 44100 / 2, b.size()) << "the second render has a file of its own";
    // Past the attack, half a second of the tone.
    const double f = ConsoleTest::frequencyOf(a, onsetA + 2205, onsetA + 2205 + 22050);
    EXPECT_NEAR(f, 440.0, 440.0 * 0.0005);
    // The second render sounds the same: the same pitch, the same level
    // within 0.5 dB over the same half second after its onset. The key is
    // held for a second of rendered sound, however late the output's thread
    // runs on a loaded machine, so that half second is always the held note;
    // where each key falls within the output's blocks still differs, so the
    // renders are not the same sample for sample.
    EXPECT_NEAR(ConsoleTest::frequencyOf(b, onsetB + 2205, onsetB + 2205 + 22050), 440.0, 440.0 * 0.0005);
    const auto rms = [](const std::vector<float> &x, std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < from + 22050; ++i)
            sum += double(x[i]) * x[i];
        return std::sqrt(sum / 22050);
    };
    const double levelA = rms(a, onsetA + 2205), levelB = rms(b, onsetB + 2205);
    ASSERT_GT(levelA, 0.01) << "the first render sounds";
    EXPECT_NEAR(20 * std::log10(levelB / levelA), 0.0, 0.5) << "the two renders differ in level";
}
