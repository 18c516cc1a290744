// Each wave file a voice's bank, an assigned wave or a user wave refuses is
// refused by name on every one of those commands, with its own reason, and
// leaves the voice and the user waves as they were.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"
#include "support/FileBytes.h"

#include <map>
#include <string>
#include <vector>

namespace {

using ConsoleTest::be16;
using ConsoleTest::be32;
using ConsoleTest::filesUnder;
using ConsoleTest::le16;
using ConsoleTest::le32;

// A PCM WAVE file of `frames` silent frames in the given form.
QByteArray pcmWav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t frames)
{
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    const QByteArray fmt = le16(1) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
    const QByteArray data(int(frames * align), '\0');
    const QByteArray body = "WAVEfmt " + le32(quint32(fmt.size())) + fmt + "data" + le32(quint32(data.size())) + data;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// A mono 44.1 kHz WAVE file in the extensible form: `valid` bits of every
// 24-bit sample carry the signal.
QByteArray extensibleWav(std::uint16_t valid, std::uint32_t frames)
{
    static const char pcmGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    const QByteArray fmt = le16(0xFFFE) + le16(1) + le32(44100) + le32(44100 * 3) + le16(3) + le16(24) + le16(22) +
                           le16(valid) + le32(0x4) + le16(1) + QByteArray(pcmGuidTail, 14);
    const QByteArray data(int(frames * 3), '\0');
    const QByteArray body = "WAVEfmt " + le32(quint32(fmt.size())) + fmt + "data" + le32(quint32(data.size())) + data;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// A mono 16-bit 44.1 kHz AIFF-C file with uncompressed samples.
QByteArray uncompressedAifc(std::uint32_t frames)
{
    const QByteArray rate("\x40\x0E\xAC\x44\x00\x00\x00\x00\x00\x00", 10);
    const QByteArray name("\x0Enot compressed\x00", 16);
    const QByteArray comm = be16(1) + be32(frames) + be16(16) + rate + "NONE" + name;
    const QByteArray ssnd = be32(0) + be32(0) + QByteArray(int(frames * 2), '\0');
    const QByteArray body = "AIFCFVER" + be32(4) + be32(0xA2805140) + "COMM" + be32(quint32(comm.size())) + comm +
                            "SSND" + be32(quint32(ssnd.size())) + ssnd;
    return "FORM" + be32(quint32(body.size())) + body;
}

class WaveRefusal : public ConsoleTest::Console {
protected:
    ApplicationTest::ProgramWiring wiring;
};

} // namespace

TEST_F(WaveRefusal, EachRefusedWaveFileNamesItsReasonOnEveryCommandThatTakesAWave)
{
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    facade.data.source.target->insert("", Database::Tag("ARV-1", "", "", ""));
    ASSERT_EQ(run("wave-open ARV-1"), "done:wave-open Arvena ARV-1\n");
    run("root-new-pack Demo");
    run("pack-open Demo");
    run("pack-create-voice Lead");
    ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");
    const std::string good = file("Good.wav", ConsoleTest::makeWav(2000)).toStdString();
    ASSERT_EQ(run(("voice-add-bank -e #0 " + good).c_str()), "done:voice-add-bank element #0 bank #0\n");

    const QByteArray whole = ConsoleTest::makeWav(4000);
    struct Case {
        const char *name;
        QByteArray content;
        const char *reason;
    } cases[] = {
        {"Rate48k.wav", pcmWav(48000, 1, 16, 2000), "sampled at 48000 Hz: only 44100 Hz is read"},
        {"Three.wav", pcmWav(44100, 3, 16, 2000), "3 channels: only one or two are read"},
        {"Short.wav", whole.left(whole.size() / 2), "truncated WAV file"},
        {"Text.wav", "not a wave at all", "a text file, not a WAV file"},
        {"Empty.wav", pcmWav(44100, 1, 16, 0), "no sample frames"},
    };
    const std::string missing = dir.filePath(QStringLiteral("Missing.wav")).toStdString();
    for (const Case &c : cases) {
        const std::string path = file(c.name, c.content).toStdString();
        for (const std::string command : {"voice-add-bank -e #0", "voice-assign-wave -e #0 -b #0", "wave-import-wave"}) {
            const std::string name = command.substr(0, command.find(' '));
            EXPECT_EQ(run((command + " " + path).c_str()), "failed:" + name + " " + path + ": " + c.reason + "\n")
                << command << " " << c.name;
        }
    }
    for (const std::string command : {"voice-add-bank -e #0", "voice-assign-wave -e #0 -b #0", "wave-import-wave"}) {
        const std::string name = command.substr(0, command.find(' '));
        EXPECT_EQ(run((command + " " + missing).c_str()), "failed:" + name + " " + missing + ": no such file\n")
            << command;
    }

    // The bank's own refusals: no wave, no such element, a selector that is
    // no number.
    EXPECT_EQ(run("voice-add-bank -e #0"), "failed:voice-add-bank a bank needs a wave file\n");
    for (const char *selector : {"#9", "x", "#x", "#"}) {
        const std::vector<std::string> printed = lines(("voice-add-bank -e " + std::string(selector) + " " + good).c_str());
        ASSERT_FALSE(printed.empty()) << selector;
        EXPECT_EQ(printed.back(), "failed:voice-add-bank invalid element#") << selector;
    }

    // Nothing was added: the next bank is the second, and the one user wave
    // is none of the refused files.
    EXPECT_EQ(run(("voice-add-bank -e #0 " + good).c_str()), "done:voice-add-bank element #0 bank #1\n");
    EXPECT_EQ(run("wave-view"), "");
    EXPECT_EQ(run(("wave-import-wave " + good).c_str()), "done:wave-import-wave Good\n");
    EXPECT_EQ(lines("wave-view").size(), 1u);
}

// A new user's first wave: the instrument is bound by wave-open alone (no
// install target opened, no record made by hand). A wave the instruments can
// play becomes one row and one stored wave; every other file is refused
// with what it is that is not read, and the profile stays as it was, file
// for file.
TEST_F(WaveRefusal, AFreshProfileTakesAUserWaveOnceWaveOpenHasBoundTheInstrument)
{
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    ASSERT_EQ(run("wave-open ARV-1"), "done:wave-open Arvena ARV-1\n");
    struct Case {
        const char *name;
        QByteArray content;
        const char *reason;
    } refused[] = {
        {"Rate48k.wav", pcmWav(48000, 1, 16, 22050), "sampled at 48000 Hz: only 44100 Hz is read"},
        {"Six.wav", pcmWav(44100, 6, 16, 22050), "6 channels: only one or two are read"},
        {"Plain.aifc", uncompressedAifc(22050), "an AIFF-C file: only AIFF and WAVE files are read"},
    };
    for (const Case &c : refused) {
        const std::string path = file(c.name, c.content).toStdString();
        const std::map<QString, QByteArray> before = filesUnder(profile());
        EXPECT_EQ(run(("wave-import-wave " + path).c_str()), "failed:wave-import-wave " + path + ": " + c.reason + "\n")
            << c.name;
        EXPECT_EQ(run("wave-view"), "") << c.name;
        EXPECT_TRUE(filesUnder(profile()) == before) << c.name << " changed the profile";
    }

    const QByteArray wave = ConsoleTest::makeWav(22050);
    const std::string path = file("Tone.wav", wave).toStdString();
    const std::map<QString, QByteArray> before = filesUnder(profile());
    EXPECT_EQ(run(("wave-import-wave " + path).c_str()), "done:wave-import-wave Tone\n");
    const std::vector<std::string> rows = lines("wave-view");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 8), "#0\tTone\t");
    int stored = 0;
    for (const auto &entry : filesUnder(profile()))
        if (before.count(entry.first) == 0 && entry.second == wave)
            ++stored;
    EXPECT_EQ(stored, 1) << "the wave is stored once, as its bytes";
}

// A WAVE file of 20 valid bits in 24-bit samples is a 24-bit file: every
// command that takes a wave takes it, read at 24 bits.
TEST_F(WaveRefusal, AWaveOfFewerValidBitsThanItsContainerIsTakenAtTheContainersWidth)
{
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    ASSERT_EQ(run("wave-open ARV-1"), "done:wave-open Arvena ARV-1\n");
    run("root-new-pack Demo");
    run("pack-open Demo");
    run("pack-create-voice Lead");
    ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");
    const std::string path = file("TwentyIn24.wav", extensibleWav(20, 22050)).toStdString();
    EXPECT_EQ(run(("voice-add-bank -e #0 " + path).c_str()), "done:voice-add-bank element #0 bank #0\n");
    EXPECT_EQ(run(("voice-assign-wave -e #0 -b #0 " + path).c_str()),
              "done:voice-assign-wave element #0 bank #0 " + path + "\n");
    EXPECT_EQ(run(("wave-import-wave " + path).c_str()), "done:wave-import-wave TwentyIn24\n");
    const std::vector<std::string> rows = lines("wave-view");
    ASSERT_EQ(rows.size(), 1u);
    // Its frames, channels, bits and rate.
    EXPECT_NE(rows[0].find("\t22050\t1\t24\t44100\t"), std::string::npos) << rows[0];
}
