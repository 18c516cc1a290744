// A file is what its bytes are: every command that reads one picks its
// reader by the bytes, whatever the name ends in, and a file of another
// kind is refused naming what it is ("a SoundFont 2 bank, not a WAV file").
// Each content is tried under ".wav", ".sf2", ".ppf", ".sty" (a kind whose
// bytes have no signature of their own) and no suffix.
#include "application/support/ConverterScripts.h"
#include "application/support/ProgramWiring.h"
#include "application/pack/DataModelPack.h"
#include "console/Models.h"

#include "ConsoleFixture.h"
#include "TestVoice.h"
#include "Wav.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

const char *const kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class Readers : public Console {
protected:
    Readers() { CLI::Models::useVoice(&voice); }
    ApplicationTest::ProgramWiring wiring;
    // Pack files are read through the converter program, as the program's.
    ApplicationTest::ConverterInUse converter{QStringLiteral(VORCAST_EXECUTABLE)};
    ConsoleTest::Voice voice;

    std::string last(const std::string &line)
    {
        const std::vector<std::string> printed = lines(line.c_str());
        return printed.empty() ? std::string() : printed.back();
    }
};

// The head of a SoundFont bank whose version says 3 (compressed samples).
QByteArray soundFont3()
{
    QByteArray info("INFO");
    info += QByteArray("ifil\x04\0\0\0\x03\0\x01\0", 12);
    QByteArray list("LIST");
    const quint32 n = quint32(info.size());
    list += QByteArray(reinterpret_cast<const char *>(&n), 4) + info;
    QByteArray riff("RIFF");
    const quint32 m = quint32(list.size() + 4);
    riff += QByteArray(reinterpret_cast<const char *>(&m), 4) + "sfbk" + list;
    return riff;
}

// The kind an item's name claims by its suffix, as a reason names it; empty
// for a name that claims none.
std::string itemClaims(const std::string &suffix)
{
    if (suffix == ".wav")
        return "a WAV file";
    if (suffix == ".sf2")
        return "a SoundFont 2 bank";
    if (suffix == ".ppf")
        return "a pack file";
    return std::string();
}

} // namespace

TEST_F(Readers, TheBytesPickTheReaderAndAWrongKindIsNamed)
{
    if (!QFileInfo::exists(QLatin1String(kTimGM6mb)))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    QFile bankFile{QString::fromLatin1(kTimGM6mb)};
    ASSERT_TRUE(bankFile.open(QIODevice::ReadOnly));
    const QByteArray bank = bankFile.readAll();
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    const std::string item = file("item.wav", ConsoleTest::makeWav(300)).toStdString();
    ASSERT_EQ(run(("pack-import-item " + item).c_str()), "done:pack-import-item " + item + "\n");
    ASSERT_EQ(run("pack-close"), "done:pack-close\n");
    const std::string exported = dir.filePath(QStringLiteral("exported.ppf")).toStdString();
    ASSERT_EQ(run(("root-export-pack Demo " + exported).c_str()), "done:root-export-pack " + exported + "\n");
    QFile packFile(QString::fromStdString(exported));
    ASSERT_TRUE(packFile.open(QIODevice::ReadOnly));
    const QByteArray pack = packFile.readAll();
    ASSERT_EQ(run("root-delete-pack Demo"), "done:root-delete-pack Demo\n");
    instruments({{"ARV-0001", "Arvena"}});
    run("device-open");
    facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
    ASSERT_EQ(run("wave-open ARV-0001"), "done:wave-open Arvena ARV-0001\n");
    voice.element("Piano", 2);

    struct Content {
        const char *name;
        QByteArray bytes;
        const char *what; // empty: a WAV file
        bool folder;
    } contents[] = {
        {"wave", ConsoleTest::makeWav(700), "", false},
        {"bank", bank, "a SoundFont 2 bank", false},
        {"bank3", soundFont3(), "a SoundFont 3 bank", false},
        {"pack", pack, "a pack file", false},
        {"text", "root-view\nsome words\n", "a text file", false},
        {"empty", QByteArray(), "an empty file", false},
        {"folder", QByteArray(), "a folder", true},
    };
    const std::vector<std::string> waveReaders = {"wave-import-wave ", "voice-add-bank -e #0 ",
                                                  "voice-assign-wave -e #0 -b #0 "};
    int made = 0;
    std::string packOutcome;
    for (const Content &c : contents) {
        for (const char *suffix : {".wav", ".sf2", ".ppf", ".sty", ""}) {
            const std::string path =
                dir.filePath(QStringLiteral("%1%2%3").arg(c.name).arg(made++).arg(suffix)).toStdString();
            // Each wave its own bytes: a wave the store holds already is not
            // taken again.
            const QByteArray bytes = std::string(c.name) == "wave" ? ConsoleTest::makeWav(700 + std::uint32_t(made)) : c.bytes;
            if (c.folder)
                ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            else
                file(path.substr(dir.path().size() + 1).c_str(), bytes);
            const std::string at = std::string(c.name) + " as " + path;
            for (const std::string &command : waveReaders) {
                const std::string name = command.substr(0, command.find(' '));
                const std::string printed = last(command + path);
                if (c.folder)
                    EXPECT_EQ(printed, "failed:" + name + " " + path + ": a folder, not a file") << at;
                else if (*c.what == '\0')
                    EXPECT_EQ(printed.rfind("done:" + name + " ", 0), 0u) << at << ": " << printed;
                else
                    EXPECT_EQ(printed, "failed:" + name + " " + path + ": " + c.what + ", not a WAV file") << at;
            }
            // An item import into a pack of its own: a bank or a pack file
            // brings its items, a WAV is an item, whatever the name says.
            run("root-new-pack Items");
            ASSERT_EQ(run("pack-open Items"), "done:pack-open Items\n");
            const std::string item = last("pack-import-item " + path);
            Application::DataModelPack &items = *facade.data.model.pack;
            const QString kind = items.size() == 1 ? items.query(0).extension() : QString();
            run("pack-close");
            ASSERT_EQ(last("root-delete-pack Items"), "done:root-delete-pack Items") << at;
            const std::string claimed = itemClaims(suffix);
            if (c.folder)
                EXPECT_EQ(item, "failed:pack-import-item " + path + ": a folder, not a file") << at;
            else if (*c.what == '\0' || std::string(c.name) == "bank" || std::string(c.name) == "pack" ||
                     (claimed.empty() && std::string(c.name) != "bank3")) {
                // Bytes of no kind with a signature under a name that claims
                // none are stored as they are, as an item of no known kind.
                EXPECT_EQ(item, "done:pack-import-item " + path) << at << ": " << item;
                if (*c.what == '\0') {
                    EXPECT_EQ(kind, QStringLiteral("wav")) << at << ": stored as a WAV item";
                }
            } else if (std::string(c.name) == "bank3")
                EXPECT_EQ(item, "failed:pack-import-item " + path + ": SoundFont 3 (compressed samples) is not supported")
                    << at;
            else
                EXPECT_EQ(item, "failed:pack-import-item " + path + ": " + c.what + ", not " + claimed) << at;

            const std::string imported = last("root-import-pack " + path);
            const std::string name = "root-import-pack";
            if (c.folder)
                EXPECT_EQ(imported.rfind("failed:" + name + " " + path + ": ", 0), 0u) << at << ": " << imported;
            else if (std::string(c.name) == "bank") {
                EXPECT_EQ(imported.rfind("done:" + name + " ", 0), 0u) << at << ": " << imported;
                // The pack it made goes, so that the next one is made anew.
                const std::size_t space = imported.find(' ');
                const std::string pack = imported.substr(space + 1, imported.find(" voices=") - space - 1);
                EXPECT_EQ(last("root-delete-pack " + pack).rfind("done:root-delete-pack", 0), 0u) << imported;
            } else if (std::string(c.name) == "pack") {
                // Read as a pack file under every name: the same outcome,
                // never a refusal for the name.
                const std::size_t named = imported.find(path);
                const std::string outcome = imported.substr(0, imported.find(' ')) +
                                            (named == std::string::npos ? imported.substr(imported.find(' ') + 1)
                                                                        : imported.substr(named + path.size()));
                if (packOutcome.empty())
                    packOutcome = outcome;
                EXPECT_EQ(outcome, packOutcome) << at << ": " << imported;
                EXPECT_EQ(imported.find(", not "), std::string::npos) << imported;
                if (imported.rfind("done:", 0) == 0)
                    run("root-delete-pack Demo");
            }
            else if (std::string(c.name) == "text")
                // Text may be a converter's format: its reader says no.
                EXPECT_EQ(imported.rfind("failed:" + name + " " + path + ": ", 0), 0u) << at << ": " << imported;
            else if (std::string(c.name) == "bank3")
                EXPECT_EQ(imported, "failed:" + name + " " + path + ": SoundFont 3 (compressed samples) is not supported")
                    << at;
            else
                EXPECT_EQ(imported, "failed:" + name + " " + path + ": " + (*c.what ? c.what : "a WAV file") +
                                        ", not a pack file or a SoundFont 2 bank")
                    << at;
        }
    }
}
