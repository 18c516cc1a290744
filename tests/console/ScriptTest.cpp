// Console scripts run through the program itself on a temporary profile
// whose instrument store names one Arvena: a user wave is imported for the
// target, a pack is made, a wave imported into it and selected, and the
// installation file is written with its wave and voice sections; a voice is
// opened, edited, saved and reopened; the commands whose subsystems are still
// to come answer "unavailable:" with why, and report no success.
#include "Wav.h"
#include "console/Bridge.h"
#include "support/ProgramScript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using ConsoleTest::chunks;

class ConsoleScript : public ConsoleTest::ProgramScript {
protected:
    ConsoleScript()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        // The instrument has told its wave memory: the scripts' waves fit.
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
              "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\nVoiceWaveRomSize=2048\n");
    }

    // Runs the script and answers what it printed after the version line;
    // its exit code into `*status` when asked.
    QStringList run(const QByteArray &script, int *status = nullptr)
    {
        int code = -1;
        const QStringList printed = runScript(script, 60000, &code);
        if (status != nullptr)
            *status = code;
        return printed;
    }
};

} // namespace

TEST_F(ConsoleScript, APackIsScriptedFromCreationToInstallationFile)
{
    int status = -1;
    QStringList printed = run("target-open arvena\n"
                                    "wave-open #0\n"
                                    "wave-import-wave Kick.wav\n"
                                    "root-new-pack Demo\n"
                                    "pack-open demo\n"
                                    "pack-import-item Kick.wav\n"
                                    "pack-touch-item #0\n"
                                    "target-export-pack out.ppi\n"
                                    "pack-export-pack -o out.ppf #0\n"
                                    "device-view\n"
                                    "target-view\n"
                                    "wave-view\n"
                                    "root-view\n"
                                    "pack-view\n"
                                    "exit\n"
                                    "version\n",
                                    &status);
    EXPECT_EQ(status, 0) << printed.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(printed.size(), 17) << printed.join(QLatin1Char('\n')).toStdString();
    // Every command ends in its line.
    const QStringList ends = printed.mid(0, 9);
    printed = printed.mid(9);
    EXPECT_EQ(ends, (QStringList{"done:target-open Arvena ARV-0001", "done:wave-open Arvena ARV-0001",
                                 "done:wave-import-wave Kick", "done:root-new-pack Demo", "done:pack-open Demo",
                                 "done:pack-import-item Kick.wav", "done:pack-touch-item Kick",
                                 "done:target-export-pack out.ppi",
                                 "done:pack-export-pack out.ppf"}));
    EXPECT_EQ(printed[0], QStringLiteral("#0\tArvena\tARV-0001\tARV-0001"));
    EXPECT_EQ(printed[1], QStringLiteral("ARV-0001"));
    EXPECT_EQ(printed[2], QStringLiteral("Target Name=Arvena"));
    EXPECT_TRUE(printed[3].startsWith(QStringLiteral("Wave Size="))) << printed[3].toStdString();
    EXPECT_TRUE(printed[4].startsWith(QStringLiteral("Wave Capacity="))) << printed[4].toStdString();
    EXPECT_TRUE(printed[5].contains(QRegularExpression(QStringLiteral("^#0\tKick\t\\S+\t2000\t1\t16\t44100\t\\*\tx$"))))
        << printed[5].toStdString();
    EXPECT_TRUE(printed[6].contains(QRegularExpression(QStringLiteral("^#0\t@0\tDemo\t\\S+\t1/1$"))))
        << printed[6].toStdString();
    EXPECT_TRUE(printed[7].contains(QRegularExpression(QStringLiteral("^#0\tKick\t\\S+\t-\to\t\\*$"))))
        << printed[7].toStdString();
    // The installation file opens with its header: the model and the text
    // encoding.
    std::ifstream file(dir.filePath(QStringLiteral("out.ppi")).toStdString(), std::ios::binary);
    ASSERT_TRUE(file.good());
    const auto top = chunks(file);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().first, "XPIH");
    std::istringstream header(top.front().second);
    std::map<std::string, std::string> fields;
    for (const auto &chunk : chunks(header))
        fields[chunk.first] = chunk.second.substr(0, chunk.second.find('\0'));
    EXPECT_EQ(fields["XMDL"], "Arvena");
    EXPECT_EQ(fields["XCCC"], "UTF-8");

    // ROM type 3: behind the header the wave image's download and stream
    // parts (each present when it holds something; the user wave is in one
    // of them), then the voice image, then the packs; no section of the
    // other ROM types.
    std::vector<std::string> sections;
    for (const auto &chunk : top)
        if (chunk.first != "XPIH" && chunk.first != "PACK")
            sections.push_back(chunk.first);
    ASSERT_GE(sections.size(), 2u) << "a wave section and the voice section";
    EXPECT_EQ(sections.back(), "VPRS");
    sections.pop_back();
    EXPECT_TRUE(sections == std::vector<std::string>{"VWDL"} || sections == std::vector<std::string>{"VWST"} ||
                sections == (std::vector<std::string>{"VWDL", "VWST"}))
        << sections.front();
    for (std::size_t at = 1; at < top.size(); ++at) {
        if (top[at].first != "PACK") {
            EXPECT_FALSE(top[at].second.empty()) << top[at].first << ": a section is written only with content";
        }
    }
    EXPECT_EQ(top[1 + sections.size() + 1].first, "PACK") << "the packs follow the sections";

    // One PACK titled as the pack, whose item carries the WAV's bytes.
    QFile wav(dir.filePath(QStringLiteral("Kick.wav")));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const std::string wavBytes = wav.readAll().toStdString();
    std::vector<std::string> ids;
    for (const auto &chunk : top)
        ids.push_back(chunk.first);
    ASSERT_EQ(std::count(ids.begin(), ids.end(), "PACK"), 1);
    const auto pack = std::find_if(top.begin(), top.end(), [](const auto &c) { return c.first == "PACK"; });
    std::istringstream packBody(pack->second);
    bool titled = false;
    bool carried = false;
    for (const auto &chunk : chunks(packBody)) {
        if (chunk.first == "ETIT" && chunk.second.find("Demo") != std::string::npos)
            titled = true;
        if (chunk.first == "BLOB") {
            std::istringstream blob(chunk.second);
            for (const auto &inner : chunks(blob))
                carried = carried || (inner.first == "FBIN" && inner.second == wavBytes);
        }
    }
    EXPECT_TRUE(titled);
    EXPECT_TRUE(carried);

    // The pack file holds the one item.
    std::ifstream ppf(dir.filePath(QStringLiteral("out.ppf")).toStdString(), std::ios::binary);
    ASSERT_TRUE(ppf.good());
    int blobs = 0;
    bool inPackFile = false;
    for (const auto &chunk : chunks(ppf)) {
        if (chunk.first != "BLOB")
            continue;
        ++blobs;
        std::istringstream blob(chunk.second);
        for (const auto &inner : chunks(blob))
            inPackFile = inPackFile || (inner.first == "FBIN" && inner.second == wavBytes);
    }
    EXPECT_EQ(blobs, 1);
    EXPECT_TRUE(inPackFile);
}

TEST_F(ConsoleScript, FaultsAndLaterSubsystemsAnswerWithoutSuccess)
{
    int status = -1;
    const QStringList printed = run("note 316\n"
                                    "note\n"
                                    "pack-export-pack\n"
                                    "pack-delete-item #0 #0\n"
                                    "device-search-target\n"
                                    "device-import-target x.n27\n"
                                    "device-delete-target #0\n"
                                    "pack-create-voice Lead\n"
                                    "pack-create-drum Kit\n"
                                    "voice-view -s\n"
                                    "voice-view --element #0\n"
                                    "q\n",
                                    &status);
    EXPECT_EQ(status, 1);
    // With no pack open the pack commands fail and say so; a note with no
    // audio output says so and sends nothing; an empty list prints nothing.
    const QStringList expected{
        QStringLiteral("failed:note \"316\" is not a key (0 to 127); usage: note [<key 0-127>]"),
        QStringLiteral("unavailable: audio output"),
        QStringLiteral("failed:pack-export-pack no pack is open"),
        QStringLiteral("failed:pack-delete-item no pack is open"),
        QStringLiteral("unavailable:device-search-target ") + CLI::Bridge::unavailability("device-search-target"),
        QStringLiteral("unavailable:device-import-target ") + CLI::Bridge::unavailability("device-import-target"),
        QStringLiteral("unavailable:device-delete-target ") + CLI::Bridge::unavailability("device-delete-target"),
        QStringLiteral("failed:pack-create-voice no pack is open"),
        QStringLiteral("failed:pack-create-drum no pack is open"),
        QStringLiteral("failed:voice-view invalid element#"),
    };
    EXPECT_EQ(printed, expected) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pack.ppf"))));
}

TEST_F(ConsoleScript, ThreeUserWavesAndANewDefaultKitAllReachTheInstallationFile)
{
    write(dir.filePath(QStringLiteral("u1.wav")), ConsoleTest::makeWav(3000));
    write(dir.filePath(QStringLiteral("u2.wav")), ConsoleTest::makeWav(5000));
    write(dir.filePath(QStringLiteral("u3.wav")), ConsoleTest::makeWav(7000));
    int status = -1;
    const QStringList printed = run("target-open arvena\n"
                                    "wave-open #0\n"
                                    "wave-import-wave u1.wav\n"
                                    "wave-import-wave u2.wav\n"
                                    "wave-import-wave u3.wav\n"
                                    "root-new-pack Kits\n"
                                    "pack-open kits\n"
                                    "pack-create-drum Kit\n"
                                    "pack-touch-item #0\n"
                                    "target-export-pack out.ppi\n"
                                    "target-export-pack missing/out.ppi\n"
                                    "exit\n",
                                    &status);
    EXPECT_EQ(status, 1);
    // The first export succeeds and names its file; the second cannot write
    // its file and says where and why.
    ASSERT_EQ(printed.size(), 11) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printed.mid(0, 3), (QStringList{"done:target-open Arvena ARV-0001", "done:wave-open Arvena ARV-0001",
                                            "done:wave-import-wave u1"}));
    EXPECT_EQ(printed[7], QStringLiteral("done:pack-create-drum Kit"));
    EXPECT_EQ(printed[9], QStringLiteral("done:target-export-pack out.ppi"));
    EXPECT_EQ(printed[10], QStringLiteral("failed:target-export-pack missing/out.ppi: no such folder"));

    std::ifstream file(dir.filePath(QStringLiteral("out.ppi")).toStdString(), std::ios::binary);
    ASSERT_TRUE(file.good());
    std::uint64_t waveBytes = 0;
    bool voices = false;
    int kits = 0;
    for (const auto &chunk : chunks(file)) {
        if (chunk.first == "VWDL" || chunk.first == "VWST")
            waveBytes += chunk.second.size();
        voices = voices || (chunk.first == "VPRS" && !chunk.second.empty());
        if (chunk.first == "PACK") {
            std::istringstream pack(chunk.second);
            for (const auto &item : chunks(pack))
                kits += item.first == "BLOB" ? 1 : 0;
        }
    }
    // Each wave takes at least its 16-bit frames, at 4 KiB pages.
    EXPECT_GE(waveBytes, 8192u + 12288u + 16384u);
    EXPECT_TRUE(voices);
    EXPECT_EQ(kits, 1) << "the kit is in its pack";
}

TEST_F(ConsoleScript, AVoiceIsOpenedEditedSavedAndReopened)
{
    int status = -1;
    QStringList printed = run("root-new-pack P\n"
                                    "pack-open p\n"
                                    "pack-create-voice Lead\n"
                                    "pack-create-drum Kit\n"
                                    "voice-open Lead\n"
                                    "voice-view -s\n"
                                    "voice-parameter #0 90\n"
                                    "voice-parameter -e #0 #1 3\n"
                                    "voice-save\n"
                                    "voice-close\n"
                                    "voice-open Lead\n"
                                    "voice-parameter #0\n"
                                    "voice-parameter -e #0 #1\n"
                                    "voice-close\n"
                                    "voice-open Kit\n"
                                    "voice-view -s\n"
                                    "q\n",
                                    &status);
    EXPECT_EQ(status, 0);
    // Every command that changes something names it; the views print theirs.
    const QStringList done = printed.filter(QRegularExpression(QStringLiteral("^done:")));
    EXPECT_EQ(done, (QStringList{"done:root-new-pack P", "done:pack-open P", "done:pack-create-voice Lead",
                                 "done:pack-create-drum Kit", "done:voice-open Lead", "done:voice-save",
                                 "done:voice-close", "done:voice-open Lead", "done:voice-close", "done:voice-open Kit"}));
    for (const QString &line : done)
        printed.removeOne(line);
    ASSERT_GE(printed.size(), 12) << printed.join(QLatin1Char('\n')).toStdString();
    for (int e = 0; e < 8; ++e)
        EXPECT_EQ(printed[e], QStringLiteral("#%1\t\"Element %2\"").arg(e).arg(e + 1));
    EXPECT_EQ(printed.mid(8, 4), (QStringList{QStringLiteral("Volume=90"), QStringLiteral("Pan=R3"),
                                             QStringLiteral("Volume=90"), QStringLiteral("Pan=R3")}));
    // The new kit's keys, named by note.
    const QStringList keys = printed.mid(12);
    ASSERT_GT(keys.size(), 36);
    EXPECT_EQ(keys[0], QStringLiteral("#0\t\"Key C-2\""));
    EXPECT_EQ(keys[36], QStringLiteral("#36\t\"Key C1\""));
    for (const QString &line : printed)
        EXPECT_FALSE(line.startsWith(QStringLiteral("unavailable:"))) << line.toStdString();
}
