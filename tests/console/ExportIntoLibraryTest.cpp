// An export never writes into the library's own folders (the library's,
// the open pack's and the target's exports alike): a path in the
// packs, install targets or user waves folder (over an index, beside a
// pack's items) is refused saying so, and the library reads as it was, also
// at the next start. A path outside them is written as asked.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"
#include "Wav.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class ExportIntoLibrary : public Console {
protected:
    ExportIntoLibrary()
    {
        instruments({{"ARV-1", "Arvena"}});
        const std::string wav = file("Kick.wav", ConsoleTest::makeWav(2000)).toStdString();
        for (const std::string &line : {std::string("device-open"), std::string("target-open ARV-1"),
                                        std::string("root-new-pack Demo"), std::string("pack-open Demo"),
                                        "pack-import-item " + wav, std::string("pack-touch-item Kick")})
            EXPECT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
    }

    // Every file of the profile's stores, with its bytes.
    std::vector<std::pair<QString, QByteArray>> stores()
    {
        std::vector<std::pair<QString, QByteArray>> all;
        for (const char *folder : {"Packs", "InstallTargets", "Waves"}) {
            QDir root(QDir(profile()).filePath(QLatin1String(folder)));
            std::vector<QString> pending{root.path()};
            while (!pending.empty()) {
                const QString at = pending.back();
                pending.pop_back();
                for (const QFileInfo &entry :
                     QDir(at).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                    if (entry.isDir()) {
                        pending.push_back(entry.filePath());
                        continue;
                    }
                    QFile f(entry.filePath());
                    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << entry.filePath().toStdString();
                    all.emplace_back(root.relativeFilePath(entry.filePath()), f.readAll());
                }
            }
        }
        return all;
    }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(ExportIntoLibrary, APathInsideTheLibrarysFoldersIsRefused)
{
    const std::string packKey = lines("root-view").at(0).substr(lines("root-view").at(0).rfind('{'));
    const std::string packs = QDir(profile()).filePath(QStringLiteral("Packs")).toStdString();
    const std::vector<std::string> paths = {
        packs + "/.index",
        packs + "/" + packKey.substr(0, packKey.find('\t')) + "/Demo.ppf",
        packs + "/new.ppf",
        QDir(profile()).filePath(QStringLiteral("Waves/.index")).toStdString(),
        QDir(profile()).filePath(QStringLiteral("InstallTargets/x.ppi")).toStdString(),
        QDir(profile()).filePath(QStringLiteral("Packs/../Packs/.index")).toStdString(),
    };
    const auto before = stores();
    const std::string library = run("root-view") + run("pack-view");
    for (const std::string &path : paths) {
        for (const std::string &command : {std::string("root-export-pack Demo "), std::string("pack-export-pack -o "),
                                           std::string("target-export-pack ")}) {
            const std::string line = command + path;
            const std::string name = command.substr(0, command.find(' '));
            EXPECT_EQ(run(line.c_str()),
                      "failed:" + name + " " + path + ": a folder of the library itself; give a path outside it\n")
                << line;
            EXPECT_TRUE(stores() == before) << line << " wrote into the library";
        }
    }
    EXPECT_EQ(run("root-re-open") + run("root-view") + run("pack-view"), "done:root-re-open\n" + library);

    // Outside the library the same exports write their files.
    const std::string outside = dir.filePath(QStringLiteral("Demo.ppf")).toStdString();
    EXPECT_EQ(run(("root-export-pack Demo " + outside).c_str()), "done:root-export-pack " + outside + "\n");
    const std::string picked = dir.filePath(QStringLiteral("Picked.ppf")).toStdString();
    EXPECT_EQ(run(("pack-export-pack -o " + picked + " Kick").c_str()), "done:pack-export-pack " + picked + "\n");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(picked)).size() > 0);
    const std::string compiled = dir.filePath(QStringLiteral("Demo.ppi")).toStdString();
    EXPECT_EQ(run(("target-export-pack " + compiled).c_str()), "done:target-export-pack " + compiled + "\n");
}

} // namespace
