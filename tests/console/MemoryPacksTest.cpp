// The packs store in memory that the batch-file fuzzer runs the facade over
// (fuzz/MemoryStore.h, given through Facade::Stores): the console's commands
// answer over it as they answer over the profile's folder of packs, line by
// line, for the commands that fuzzer drives.
#include "MemoryStore.h"
#include "Wav.h"

#include "application/facade/Facade.h"
#include "console/Dispatcher.h"
#include "console/Models.h"
#include "wave-tools/WaveCodec.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What each line printed, with the folder's path and the store's keys (the
// folder store's and the memory store's are made differently) replaced by
// names in the order they first appear.
std::vector<std::string> runScript(const std::vector<std::string> &script, bool inMemory)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString folder = dir.path();
    QFile wav(QDir(folder).filePath(QStringLiteral("Kick.wav")));
    EXPECT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(ConsoleTest::makeWav(400));
    wav.close();
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(QColor(Qt::blue));
    EXPECT_TRUE(icon.save(QDir(folder).filePath(QStringLiteral("icon.png"))));
    {
        QFile nested(QDir(folder).filePath(QStringLiteral("nested.txt")));
        EXPECT_TRUE(nested.open(QIODevice::WriteOnly));
        // A batch file that runs itself again, which the console refuses.
        nested.write("root-new-pack Inner\nbatch " + nested.fileName().toUtf8() + "\nroot-view\n");
    }

    Application::Environment environment;
    environment.profileLocation = QDir(folder).filePath(QStringLiteral("profile"));
    environment.temporaryLocation = folder;
    QDir().mkpath(environment.profileLocation);
    Application::Facade::Stores stores;
    if (inMemory)
        stores.packs = std::make_shared<Fuzz::MemoryStore>();
    Application::Facade facade(environment, nullptr, stores);
    facade.initialize();
    CLI::Models::setNoteLength(std::chrono::milliseconds(0));
    std::ostringstream output;
    const CLI::Dispatcher dispatcher(facade, output, "Ombrel test");

    const std::string path = folder.toStdString();
    std::map<std::string, std::string> names;
    // A pack's key, or an item's: the pack's and the item's own.
    const QRegularExpression key(QStringLiteral("\\{[^{}/\\s]+\\}(/(\\{[^{}/\\s]+\\}|[0-9]+))?"));
    std::vector<std::string> printed;
    for (std::string line : script) {
        for (std::size_t at; (at = line.find("DIR")) != std::string::npos;)
            line.replace(at, 3, path);
        output.str(std::string());
        dispatcher(line);
        QString text = QString::fromStdString(output.str());
        text.replace(QString::fromStdString(path), QStringLiteral("DIR"));
        QString named;
        int from = 0;
        for (auto match = key.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const std::string original = found.captured().toStdString();
            auto known = names.find(original);
            if (known == names.end())
                known = names.emplace(original, "<key " + std::to_string(names.size()) + ">").first;
            named += text.mid(from, found.capturedStart() - from) + QString::fromStdString(known->second);
            from = found.capturedEnd();
        }
        named += text.mid(from);
        printed.push_back(line.substr(0, line.find(' ')) + " -> " + named.toStdString());
    }
    CLI::Models::useVoice(nullptr);
    CLI::Models::setNoteLength(std::chrono::milliseconds(1000));
    return printed;
}

} // namespace

TEST(MemoryPacks, TheConsolesCommandsAnswerAsOverTheFolderOfPacks)
{
    WaveTools::installWaveCodec();
    const std::vector<std::string> script = {
        "root-view",
        "root-new-pack Band",
        "root-new-pack",
        "root-new-pack Band",
        "root-new-pack \"Two words\"",
        "root-new-pack bad/name",
        "root-new-pack .",
        "root-view",
        "root-size",
        "root-query #0",
        "root-query @1",
        "root-edit-pack-name #1 Keys",
        "root-edit-pack-name #0 Keys",
        "root-edit-pack-name #9 X",
        "root-edit-pack-icon #0 DIR/icon.png",
        "root-edit-pack-icon #0 DIR/nowhere.png",
        "root-touch-pack #0",
        "root-view",
        "pack-open #1",
        "pack-view",
        "pack-import-item DIR/Kick.wav",
        "pack-import-item DIR/Kick.wav 0",
        "pack-import-item DIR/nowhere.wav",
        "pack-create-voice Lead",
        "pack-create-drum Kit",
        "pack-view",
        "pack-size",
        "pack-query #0",
        "pack-edit-item-name #0 Snare",
        "pack-edit-item-name #9 Snare",
        "pack-move-item #0 #2",
        "pack-move-item #3 #99",
        "pack-touch-item #1",
        "pack-copy #0",
        "pack-paste",
        "pack-cut #1",
        "pack-paste",
        "pack-view",
        "voice-open #0",
        "voice-view",
        "voice-close",
        "pack-delete-item #1",
        "pack-view",
        "pack-export-pack -o DIR/band.ppf",
        "pack-export-pack -o DIR/band.ppf #0 #1",
        "pack-re-open",
        "pack-close",
        "root-export-pack #0 DIR/first.ppf",
        "root-import-pack DIR/band.ppf",
        "root-import-pack DIR/band.ppf",
        "root-import-pack DIR/Kick.wav",
        "root-view",
        "root-delete-pack @1",
        "root-delete-pack #99",
        "root-view",
        "batch DIR/nested.txt",
        "root-re-open",
        "root-view",
        "pack-open #0",
        "pack-view",
        "wave-view",
        "no-such-command --x=1",
        "note 316",
    };
    const std::vector<std::string> onDisk = runScript(script, false);
    const std::vector<std::string> inMemory = runScript(script, true);
    ASSERT_EQ(inMemory.size(), onDisk.size());
    for (std::size_t line = 0; line < onDisk.size(); ++line)
        EXPECT_EQ(inMemory[line], onDisk[line]) << "line " << line;
    // The script did what it names: packs were made and deleted, items
    // imported, pasted and exported, the nested batch file refused. (A pack
    // file's import needs the converter, which neither this test program
    // nor the fuzzer has at hand: it fails alike on both.)
    for (const char *done : {"done:root-new-pack Band", "done:pack-import-item", "done:pack-paste",
                             "done:pack-export-pack", "done:root-delete-pack", "done:root-edit-pack-icon",
                             "already running", "failed:root-import-pack"}) {
        bool found = false;
        for (const std::string &line : onDisk)
            found = found || line.find(done) != std::string::npos;
        EXPECT_TRUE(found) << done;
    }
}
