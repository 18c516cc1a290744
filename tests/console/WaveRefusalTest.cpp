// Each wave file a voice's bank, an assigned wave or a user wave refuses is
// refused by name on every one of those commands, with its own reason, and
// leaves the voice and the user waves as they were.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"

#include <QtEndian>

#include <string>
#include <vector>

namespace {

// A PCM WAVE file of `frames` silent frames in the given form.
QByteArray pcmWav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t frames)
{
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(channels, fmt.data() + 2);
    qToLittleEndian<quint32>(rate, fmt.data() + 4);
    qToLittleEndian<quint32>(rate * align, fmt.data() + 8);
    qToLittleEndian<quint16>(align, fmt.data() + 12);
    qToLittleEndian<quint16>(bits, fmt.data() + 14);
    const QByteArray data(int(frames * align), '\0');
    QByteArray size(4, '\0');
    QByteArray body = "WAVEfmt ";
    qToLittleEndian<quint32>(16, size.data());
    body += size + fmt + "data";
    qToLittleEndian<quint32>(quint32(data.size()), size.data());
    body += size + data;
    qToLittleEndian<quint32>(quint32(body.size()), size.data());
    return "RIFF" + size + body;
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
        {"Rate48k.wav", pcmWav(48000, 1, 16, 2000), "not sampled at 44100 Hz"},
        {"Three.wav", pcmWav(44100, 3, 16, 2000), "not one or two channels"},
        {"Short.wav", whole.left(whole.size() / 2), "truncated WAV file"},
        {"Text.wav", "not a wave at all", "not a WAV file"},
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
