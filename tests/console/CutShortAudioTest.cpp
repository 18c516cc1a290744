// Audio files whose chunks claim more bytes than the file holds, through
// every road a user gives the program a wave by: as a pack item, as a user
// wave, as a voice's bank, and as an item inside a pack file. Each road
// refuses the file with the same reason ("truncated WAV file", "truncated
// AIFF file") and keeps nothing of it; a whole file of each kind passes.

#include "ConsoleFixture.h"
#include "Wav.h"

#include "application/converter/UVxConverter.h"
#include "application/support/ProgramWiring.h"
#include "application/voice-model/DataModelVoice.h"
#include "database/DataSource.h"
#include "support/FileBytes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <string>
#include <vector>

namespace {

using ConsoleTest::be32;

// A mono 16-bit AIFF file at 44,100 Hz of `frames` frames.
QByteArray makeAiff(std::uint32_t frames)
{
    QByteArray comm = QByteArray::fromHex("0001") + be32(frames) + QByteArray::fromHex("0010") +
                      QByteArray::fromHex("400EAC44000000000000");
    QByteArray samples(int(frames * 2), '\0');
    for (std::uint32_t i = 0; i < frames; ++i)
        qToBigEndian(std::int16_t(i * 37), reinterpret_cast<uchar *>(samples.data() + 2 * i));
    const QByteArray ssnd = be32(0) + be32(0) + samples;
    const QByteArray body = "AIFF" + QByteArray("COMM") + be32(std::uint32_t(comm.size())) + comm + "SSND" +
                            be32(std::uint32_t(ssnd.size())) + ssnd;
    return "FORM" + be32(std::uint32_t(body.size())) + body;
}

// The bytes with the 32-bit size of the chunk named `id` (the first one at
// or after `from`) grown by `more`.
QByteArray grown(QByteArray bytes, const char *id, std::uint32_t more, bool bigEndian, int from = 12)
{
    const int at = bytes.indexOf(id, from);
    EXPECT_GE(at, 0) << id;
    uchar *size = reinterpret_cast<uchar *>(bytes.data() + at + 4);
    if (bigEndian)
        qToBigEndian(qFromBigEndian<std::uint32_t>(size) + more, size);
    else
        qToLittleEndian(qFromLittleEndian<std::uint32_t>(size) + more, size);
    return bytes;
}

struct CutShort {
    const char *file;
    QByteArray bytes;
    const char *reason;
};

std::vector<CutShort> cutShortFiles()
{
    const QByteArray wav = ConsoleTest::makeWav(22050);
    const QByteArray aiff = makeAiff(22050);
    return {
        // The data cut to half: the data chunk claims twice what is there.
        {"Half.wav", wav.left(44 + 22050), "truncated WAV file"},
        // The whole data, but a form size past the end.
        {"Riff.wav", grown(wav, "RIFF", 1000, false, 0), "truncated WAV file"},
        // A data chunk longer than its form.
        {"Data.wav", grown(wav, "data", 2, false), "truncated WAV file"},
        // The sound data chunk cut.
        {"Ssnd.aif", aiff.left(aiff.size() - 1000), "truncated AIFF file"},
        {"Form.aiff", grown(aiff, "FORM", 4096, true, 0), "truncated AIFF file"},
        // A file without its kind's suffix is judged by its bytes too.
        {"Unnamed", wav.left(44 + 1000), "truncated WAV file"},
    };
}

class CutShortAudio : public ConsoleTest::Console {
protected:
    // Pack files pass the converter program beside the console's.
    CutShortAudio()
        : m_program(Application::UVxConverter::setProgram(
              QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast"))))
    {
    }
    ~CutShortAudio() override { Application::UVxConverter::setProgram(m_program); }

    ApplicationTest::ProgramWiring wiring;

private:
    QString m_program;
};

TEST_F(CutShortAudio, EveryRoadRefusesItWithTheSameReason)
{
    run("root-new-pack Mine");
    run("pack-open Mine");
    run("pack-create-voice Lead");
    ASSERT_EQ(run("pack-size"), "1\n");
    instruments({{"ARV-0001", "Arvena"}});
    run("device-open");
    facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
    run("wave-open arv");

    // The whole files of each kind pass every road.
    const std::string wholeWav = file("Whole.wav", ConsoleTest::makeWav(22050)).toStdString();
    const std::string wholeAiff = file("Whole.aif", makeAiff(22050)).toStdString();
    EXPECT_EQ(run(("pack-import-item " + wholeWav).c_str()), "done:pack-import-item " + wholeWav + "\n");
    EXPECT_EQ(run(("pack-import-item " + wholeAiff).c_str()), "done:pack-import-item " + wholeAiff + "\n");
    run(("wave-import-wave " + wholeWav).c_str());
    EXPECT_EQ(lines("wave-view").size(), 1u) << "a whole WAV file is a user wave";
    ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");
    run(("voice-add-bank -e #0 " + wholeWav).c_str());
    EXPECT_EQ(facade.data.model.voice->bankNum(0), 1u) << "a whole WAV file is a bank";

    for (const CutShort &c : cutShortFiles()) {
        const std::string path = file(c.file, c.bytes).toStdString();
        const std::string refused = path + " : " + c.reason;
        const std::size_t logged = wiring.logText().size();

        EXPECT_EQ(run(("pack-import-item " + path).c_str()),
                  "failed:pack-import-item " + path + ": " + c.reason + "\n");
        EXPECT_EQ(lines("pack-view").size(), 3u) << c.file;

        run(("wave-import-wave " + path).c_str());
        EXPECT_EQ(lines("wave-view").size(), 1u) << c.file << ": no user wave is made of it";

        run(("voice-add-bank -e #0 " + path).c_str());
        EXPECT_EQ(facade.data.model.voice->bankNum(0), 1u) << c.file << ": no bank is made of it";

        // The two roads that print no reason of their own log it, the same.
        const std::string log = wiring.logText().substr(logged);
        std::size_t told = 0;
        for (std::size_t at = log.find(refused); at != std::string::npos; at = log.find(refused, at + 1))
            ++told;
        EXPECT_EQ(told, 2u) << c.file << ":\n" << log;
    }
}

// Inside a pack file the cut-short wave is one item left out, with its
// reason; the rest of the file is imported.
TEST_F(CutShortAudio, InsideAPackFileItIsAnItemLeftOutWithItsReason)
{
    run("root-new-pack Source");
    run("pack-open Source");
    const std::string kick = file("Kick.wav", ConsoleTest::makeWav(1000)).toStdString();
    const std::string snare = file("Snare.wav", ConsoleTest::makeWav(2000)).toStdString();
    ASSERT_EQ(run(("pack-import-item " + kick).c_str()), "done:pack-import-item " + kick + "\n");
    ASSERT_EQ(run(("pack-import-item " + snare).c_str()), "done:pack-import-item " + snare + "\n");
    const std::string packFile = dir.filePath(QStringLiteral("Two.ppf")).toStdString();
    ASSERT_EQ(run(("root-export-pack #0 " + packFile).c_str()), "done:root-export-pack " + packFile + "\n");

    // The second wave's data chunk made to claim more than its item holds.
    QFile exported(QString::fromStdString(packFile));
    ASSERT_TRUE(exported.open(QIODevice::ReadWrite));
    QByteArray bytes = exported.readAll();
    const int second = bytes.indexOf("RIFF", bytes.indexOf("RIFF") + 4);
    ASSERT_GT(second, 0);
    bytes = grown(bytes, "data", 100, false, second);
    exported.seek(0);
    exported.write(bytes);
    exported.close();

    const std::vector<std::string> printed = lines(("root-import-pack " + packFile).c_str());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "done:root-import-pack Source 001");
    std::vector<std::string> warnings(printed.begin(), printed.end() - 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(warnings[0]).contains(
        QRegularExpression(QStringLiteral("^warning:root-import-pack not imported: \\S+: truncated WAV file$"))))
        << warnings[0];
    run("pack-open #1");
    EXPECT_EQ(run("pack-size"), "1\n");
}

} // namespace
