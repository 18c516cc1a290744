// What the console says where the library, a chip or a file sets a limit:
// the 129th pack and the 129th voice of a kind are refused by name, a
// ZELTA-R60 compile with a linear wave names the form this build lacks, and
// a wave's loop past its data is a warning line before the command's own.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"

#include <QtEndian>

namespace {

// A WAVE file of `frames` frames whose "smpl" chunk loops from `start` to
// `last` (the last frame played, as the file stores it).
QByteArray loopedWav(std::uint32_t frames, std::uint32_t start, std::uint32_t last)
{
    QByteArray wav = ConsoleTest::makeWav(frames);
    QByteArray smpl(36 + 24, '\0');
    qToLittleEndian<quint32>(60, smpl.data() + 12);  // unity note
    qToLittleEndian<quint32>(1, smpl.data() + 28);   // one loop
    qToLittleEndian<quint32>(start, smpl.data() + 36 + 8);
    qToLittleEndian<quint32>(last, smpl.data() + 36 + 12);
    QByteArray chunk("smpl", 4);
    chunk.append(4, '\0');
    qToLittleEndian<quint32>(quint32(smpl.size()), chunk.data() + 4);
    wav += chunk + smpl;
    qToLittleEndian<quint32>(quint32(wav.size() - 8), wav.data() + 4);
    return wav;
}

class ConsoleLimits : public ConsoleTest::Console {
protected:
    // Runs the line `times` times; answers what the last run printed.
    std::string repeat(const std::string &line, int times)
    {
        std::string printed;
        for (int i = 0; i < times; ++i)
            printed = run(line.c_str());
        return printed;
    }

    // The voice library and the wave codec, as the program sets them up.
    ApplicationTest::ProgramWiring wiring;
};

} // namespace

TEST_F(ConsoleLimits, TheLibraryHoldsAtMost128Packs)
{
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(run(("root-new-pack P" + std::to_string(i)).c_str()), "done:root-new-pack P" + std::to_string(i) + "\n");
    EXPECT_EQ(run("root-size"), "128\n");
    for (const char *line : {"root-new-pack P128", "root-new-pack"})
        EXPECT_EQ(run(line), "failed:root-new-pack the library holds at most 128 packs\n") << line;
    EXPECT_EQ(run("root-size"), "128\n");
    // One deleted, one more can be made.
    EXPECT_EQ(run("root-delete-pack P0"), "done:root-delete-pack P0\n");
    EXPECT_EQ(run("root-new-pack Again"), "done:root-new-pack Again\n");
}

TEST_F(ConsoleLimits, APackHoldsAtMost128NormalVoicesAnd128DrumKits)
{
    run("root-new-pack Demo");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    struct Case {
        const char *create;
        const char *refusal;
    } cases[] = {
        {"pack-create-voice", "failed:pack-create-voice a pack holds at most 128 normal voices\n"},
        {"pack-create-drum", "failed:pack-create-drum a pack holds at most 128 drum kits\n"},
    };
    std::size_t items = 0;
    for (const Case &c : cases) {
        // One program number per voice of a bank: 128 of each kind.
        EXPECT_EQ(repeat(c.create, 128).rfind("done:" + std::string(c.create) + " ", 0), 0u) << c.create;
        items += 128;
        EXPECT_EQ(run("pack-size"), std::to_string(items) + "\n") << c.create;
        EXPECT_EQ(run(c.create), c.refusal);
        EXPECT_EQ(run((std::string(c.create) + " Named").c_str()), c.refusal);
        EXPECT_EQ(run("pack-size"), std::to_string(items) + "\n") << c.create << ": nothing was made";
    }
}

TEST_F(ConsoleLimits, ALoopPastTheDataIsAWarningBeforeTheCommandsLine)
{
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    facade.data.source.target->insert("", Database::Tag("ARV-1", "", "", ""));
    run("wave-open ARV-1");
    run("root-new-pack Demo");
    run("pack-open Demo");
    run("pack-create-voice Lead");
    ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");

    struct Wave {
        const char *name;
        std::uint32_t start, last;
        bool dropped;
    } waves[] = {
        {"Past.wav", 100, 5000, true},     // ends past the 2000 frames
        {"Reversed.wav", 900, 100, true},  // ends before it starts
        {"Inside.wav", 100, 1999, false},  // the last frame is the data's last
    };
    for (const Wave &w : waves) {
        const std::string path = file(w.name, loopedWav(2000, w.start, w.last)).toStdString();
        const std::string warning = ": its loop (frames " + std::to_string(w.start) + " to " +
                                    std::to_string(w.last + 1) +
                                    ") does not lie within the wave's 2000 frames; the loop is left out and the wave plays "
                                    "once";
        for (const std::string command : {"pack-import-item", "voice-add-bank -e #0", "wave-import-wave"}) {
            const std::vector<std::string> printed = lines((command + " " + path).c_str());
            const std::string name = command.substr(0, command.find(' '));
            ASSERT_FALSE(printed.empty()) << command << " " << w.name;
            EXPECT_EQ(printed.back().rfind("done:" + name + " ", 0), 0u) << command << " " << w.name;
            if (w.dropped) {
                ASSERT_EQ(printed.size(), 2u) << command << " " << w.name;
                EXPECT_EQ(printed[0], "warning:" + name + " " + path + warning);
            } else {
                EXPECT_EQ(printed.size(), 1u) << command << " " << w.name << ": " << printed[0];
            }
        }
    }
}

TEST_F(ConsoleLimits, AZeltaR60CompileOfALinearWaveNamesTheMissingForm)
{
    instruments({{"ZR60-2", "ZELTA-R60"}});
    run("device-open");
    ASSERT_EQ(run("target-open ZR60-2"), "done:target-open ZELTA-R60 ZR60-2\n");
    run("root-new-pack Demo");
    run("pack-open Demo");
    run("pack-create-voice Lead");
    run("voice-open Lead");
    const std::string wav = file("Tone.wav", ConsoleTest::makeWav(4000)).toStdString();
    ASSERT_EQ(run(("voice-add-bank -e #0 " + wav).c_str()), "done:voice-add-bank element #0 bank #0\n");
    ASSERT_EQ(run("voice-save"), "done:voice-save\n");
    run("voice-close");
    ASSERT_EQ(run("pack-touch-item Lead"), "done:pack-touch-item Lead\n");
    const std::string out = dir.filePath(QStringLiteral("out.ppi")).toStdString();
    EXPECT_EQ(run(("target-export-pack " + out).c_str()),
              "failed:target-export-pack the ZELTA-R60's linear wave form is not known to this build\n");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
}
