// A library that cannot be written (a read-only or full profile): renames and
// deletions that do not reach the disk fail, the console says so, and the
// views and the pack files written afterwards show the library as the disk
// holds it.
//
// The tests run as any user, root included, for whom permissions bind
// nothing: the failing disk is stood in for by the file system's replace
// observer, which refuses to put any new ".index" file in place - exactly
// where a full or read-only disk stops a rewrite of the library's lists.

#include "ConsoleFixture.h"
#include "Wav.h"

#include "foundation/core/Log.h"
#include "foundation/io/FileSystem.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfLogger.h"
#include "wave-tools/WaveCodec.h"

#include <QTextCodec>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

using Application::IO::FileSystem;

// The process as `main` sets it up: the system codec, the wave codec and
// the voice types, and one log that takes the toolkit's messages and the
// voice library's.
class MainWiring {
public:
    MainWiring() : sink(std::make_shared<std::ostringstream>())
    {
        if (QTextCodec *codec = QTextCodec::codecForName("System"))
            QTextCodec::setCodecForLocale(codec);
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
        previousLog = Application::Log::setProcessLog(
            std::make_shared<Application::Log>(sink, Application::Log::Level::Warn));
        previousHandler = qInstallMessageHandler(&Application::Log::fromQtMsg);
        Application::VsfFacade::setLog(Application::Log::processLog());
    }
    ~MainWiring()
    {
        Application::VsfFacade::setLog(nullptr);
        qInstallMessageHandler(previousHandler);
        Application::Log::setProcessLog(previousLog);
    }
    std::string logged() const { return sink->str(); }

private:
    std::shared_ptr<std::ostringstream> sink;
    std::shared_ptr<Application::Log> previousLog;
    QtMessageHandler previousHandler = nullptr;
};

// While it lives, no ".index" file of the library can be replaced (through
// the stores' replacement observer, the fixture's slot).
class UnwritableLists {
public:
    explicit UnwritableLists(FileSystem::ReplaceObserver &slot) : slot_(slot)
    {
        slot_ = [](FileSystem::ReplaceStep step, const FileSystem::Path &target) {
            return step != FileSystem::ReplaceStep::Synced || FileSystem::Path::tail(target, "/", target) != ".index";
        };
    }
    ~UnwritableLists() { slot_ = nullptr; }

private:
    FileSystem::ReplaceObserver &slot_;
};

class FailedCommit : public ConsoleTest::Console {
protected:
    void SetUp() override
    {
        run("root-new-pack Mine");
        ASSERT_EQ(run("pack-open mine"), "done:pack-open Mine\n");
        for (const char *name : {"Kick.wav", "Snare.wav"}) {
            const std::string wav = file(name, ConsoleTest::makeWav(500)).toStdString();
            ASSERT_EQ(run(("pack-import-item " + wav).c_str()), "done:pack-import-item " + wav + "\n");
        }
        ASSERT_EQ(run("pack-size"), "2\n");
    }

    // The names of the pack's rows, in order.
    std::vector<std::string> names()
    {
        std::vector<std::string> found;
        for (const std::string &row : lines("pack-view"))
            found.push_back(row.substr(row.find('\t') + 1, row.find('\t', row.find('\t') + 1) - row.find('\t') - 1));
        return found;
    }

    std::string rootName()
    {
        const std::vector<std::string> rows = lines("root-view");
        return rows.size() == 1 ? rows[0].substr(0, rows[0].rfind('\t')) : std::string("rows: ") +
                                                                                 std::to_string(rows.size());
    }

    // The bytes of the pack file the library exports for the pack.
    QByteArray exported(const char *name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        run(("root-export-pack #0 " + path.toStdString()).c_str());
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    MainWiring wiring;
};

} // namespace

TEST_F(FailedCommit, RenamesAndDeletionsThatDoNotReachTheDiskFail)
{
    const std::string pack = rootName();
    ASSERT_NE(pack.find("\tMine\t"), std::string::npos) << pack;
    {
        const UnwritableLists unwritable(replaced);
        const struct {
            const char *line;
            const char *printed;
        } cases[] = {
            {"pack-edit-item-name kick Renamed", "failed:pack-edit-item-name the item could not be renamed\n"},
            {"pack-delete-item snare", "failed:pack-delete-item the pack could not be written\n"},
            {"root-edit-pack-name mine Other", "failed:root-edit-pack-name the pack could not be renamed\n"},
            {"root-delete-pack mine", "failed:root-delete-pack the library could not be written\n"},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(run(c.line), c.printed) << c.line;
            EXPECT_EQ(names(), (std::vector<std::string>{"Kick", "Snare"})) << c.line;
            EXPECT_EQ(rootName(), pack) << c.line;
        }
        const QByteArray file = exported("during.ppf");
        EXPECT_TRUE(file.contains("Mine") && file.contains("Kick") && file.contains("Snare"));
        EXPECT_FALSE(file.contains("Renamed") || file.contains("Other"));
    }
    EXPECT_NE(wiring.logged().find("not written"), std::string::npos) << wiring.logged();
    EXPECT_NE(wiring.logged().find("not deleted"), std::string::npos) << wiring.logged();

    // The disk holds what the views showed.
    {
        Database::PacksStorage store(QDir(profile()).filePath(QStringLiteral("Packs")).toStdString());
        const std::vector<Database::KeyType> packs = Database::Manipulator::ToChilds(store)("");
        ASSERT_EQ(packs.size(), 1u);
        EXPECT_EQ(Database::Manipulator::ToTag(store)(packs[0]).title, "Mine");
        std::vector<std::string> titles;
        for (const Database::KeyType &item : Database::Manipulator::ToChilds(store)(packs[0]))
            titles.push_back(Database::Manipulator::ToTag(store)(item).title);
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"Kick", "Snare"}));
    }

    // With the disk back, the same commands succeed and say what changed.
    EXPECT_EQ(run("pack-edit-item-name kick Renamed"), "done:pack-edit-item-name Renamed\n");
    EXPECT_EQ(run("pack-delete-item snare"), "done:pack-delete-item Snare\n");
    EXPECT_EQ(names(), std::vector<std::string>{"Renamed"});
    EXPECT_EQ(run("root-edit-pack-name mine Other"), "done:root-edit-pack-name Other\n");
    EXPECT_NE(rootName().find("\tOther\t"), std::string::npos);
    const QByteArray file = exported("after.ppf");
    EXPECT_TRUE(file.contains("Other") && file.contains("Renamed"));
    EXPECT_FALSE(file.contains("Snare"));
    EXPECT_EQ(run("root-delete-pack other"), "done:root-delete-pack Other\n");
    EXPECT_EQ(run("root-view"), "");
}

// A user wave's new name that the store could not write fails the same way.
TEST_F(FailedCommit, AWaveRenameThatDoesNotReachTheDiskFails)
{
    instruments({{"ARV-0001", "Arvena"}});
    run("device-open");
    facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
    const std::string wav = file("Kick.wav", ConsoleTest::makeWav(700)).toStdString();
    ASSERT_EQ(run("wave-open arv"), "done:wave-open Arvena ARV-0001\n");
    ASSERT_EQ(run(("wave-import-wave " + wav).c_str()), "done:wave-import-wave Kick\n");
    ASSERT_EQ(lines("wave-view").size(), 1u);
    {
        const UnwritableLists unwritable(replaced);
        EXPECT_EQ(run("wave-rename-wave kick Soft"), "failed:wave-rename-wave the wave could not be renamed\n");
        EXPECT_EQ(lines("wave-view")[0].rfind("#0\tKick\t", 0), 0u) << lines("wave-view")[0];
    }
    EXPECT_EQ(run("wave-rename-wave kick Soft"), "done:wave-rename-wave Soft\n");
    EXPECT_EQ(lines("wave-view")[0].rfind("#0\tSoft\t", 0), 0u) << lines("wave-view")[0];
}
