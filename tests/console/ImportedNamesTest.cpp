// A name an import makes is a name: a file (or a bank's preset) whose name
// would read as a row ("#0"), an LSB ("@1") or a key is stored under the
// numbered name a taken name gets ("#0 001"), and the warning line says so.
// Afterwards the form still reaches what it reads as, and a command through
// it changes that row alone: the others keep their listing, their counts and
// the bytes of their files. Every import road of the console (every command
// the command table marks as one) is a row of the table; the window's Import
// Pack, Import Content and drops are tried in
// tests/gui/pack-manager/ImportedNamesWindowTest.cpp.
#include "application/support/ProgramWiring.h"
#include "console/Bridge.h"
#include "wave-tools/WaveCodec.h"

#include "ConsoleFixture.h"
#include "support/Records.h"
#include "Wav.h"
#include "support/SineBank.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

using ConsoleTest::column;
using ConsoleTest::linesOf;

const char kWhy[] = "a name of the form #N, @N or a key's would be read as a row, an LSB or a key";

// What the rows of a list are: a library row's key, name and LSB, or an
// item's or a wave's key and name, and the whole record but its row number
// (a pack's counts, an item's or a wave's states and facts).
struct Row {
    std::string key, name, lsb, record;
};

class ImportedNames : public Console {
public:
    using Console::dir;
    using Console::file;
    using Console::run;

    ImportedNames()
    {
        WaveTools::installWaveCodec();
        instruments({{"ARV-0001", "Arvena"}});
        run("device-open");
        facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
        const std::string kick = file("Kick.wav", ConsoleTest::makeWav(500)).toStdString();
        for (const std::string &line :
             {std::string("root-new-pack Demo"), std::string("root-new-pack Other"), std::string("pack-open Demo"),
              "pack-import-item " + kick, std::string("pack-create-voice Lead"), std::string("wave-open ARV-0001"),
              "wave-import-wave " + kick}) {
            const std::string printed = run(line.c_str());
            EXPECT_EQ(printed.rfind("done:", 0), 0u) << line << ": " << printed;
        }
    }
    void TestBody() override {}

    ApplicationTest::ProgramWiring wiring;

    std::vector<Row> rows(const char *view)
    {
        std::vector<Row> found;
        const bool library = std::string(view) == "root-view";
        for (const std::string &line : linesOf(run(view)))
            found.push_back(library ? Row{column(line, 3), column(line, 2), column(line, 1), line.substr(line.find('\t'))}
                                    : Row{column(line, 2), column(line, 1), std::string(), line.substr(line.find('\t'))});
        return found;
    }

    // Each content file of the library by its path, with the digest of its
    // bytes (the store's own records, named with a leading ".", apart).
    std::map<std::string, QByteArray> digests() const
    {
        std::map<std::string, QByteArray> all;
        for (const QString &folder : {QStringLiteral("Packs"), QStringLiteral("Waves")}) {
            QDirIterator it(QDir(profile()).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (it.fileName().startsWith(QLatin1Char('.')))
                    continue;
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
                all[path.toStdString()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
            }
        }
        return all;
    }
};

// One import road: the file it is given for a name, the line that imports
// it, the list its row shows in, and the command that changes the row a
// form names.
struct Road {
    const char *name;
    const char *view;
    const char *change; // "{}" stands for the form
    // The path of the file it imports and the name it gives the row.
    std::function<std::string(ImportedNames &, const std::string &form)> file;
    // A key's shape fits the name the road takes it from (a SoundFont
    // preset's name holds at most 20 characters, a key 32 digits).
    bool keyFits = true;
    // The line that opens the list the import made, for a road whose names
    // are those of the new pack's items; null when the list is there before.
    const char *open = nullptr;
};

// A bank of three presets, the first of them named `form`.
std::string presetsBank(ImportedNames &t, const std::string &form, const char *file)
{
    ImportersTest::Bank bank = ConsoleTest::sineBank("Bank", 3);
    bank.presets[0].name = form;
    const QString path = t.dir.filePath(QString::fromLatin1(file));
    bank.write(path.toStdString());
    return path.toStdString();
}

const Road kRoads[] = {
    {"root-import-pack", "root-view", "root-delete-pack {}",
     [](ImportedNames &t, const std::string &form) {
         const QString path = t.dir.filePath(QString::fromStdString(form + ".sf2"));
         ConsoleTest::sineBank("Bank", 1).write(path.toStdString());
         return path.toStdString();
     }},
    {"pack-import-item", "pack-view", "pack-delete-item {}",
     [](ImportedNames &t, const std::string &form) {
         return t.file((form + ".wav").c_str(), ConsoleTest::makeWav(640)).toStdString();
     }},
    // A bank's preset of that name, brought into the open pack.
    {"pack-import-item", "pack-view", "pack-delete-item {}",
     [](ImportedNames &t, const std::string &form) { return presetsBank(t, form, "bank.sf2"); }, false},
    // The same, the bank a new pack whose items are its presets.
    {"root-import-pack", "pack-view", "pack-delete-item {}",
     [](ImportedNames &t, const std::string &form) { return presetsBank(t, form, "Presets.sf2"); }, false,
     "pack-open Presets"},
    {"wave-import-wave", "wave-view", "wave-rename-wave {} Renamed",
     [](ImportedNames &t, const std::string &form) {
         return t.file((form + ".wav").c_str(), ConsoleTest::makeWav(720)).toStdString();
     }},
};

// The row a form reads as in a list: "#n" the n-th, "@n" the library row of
// that LSB, a key the row of that key; none otherwise.
std::size_t reached(const std::vector<Row> &rows, const std::string &form)
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (form == "#" + std::to_string(row) || (!rows[row].lsb.empty() && form == rows[row].lsb) ||
            form == rows[row].key)
            return row;
    }
    return rows.size();
}

} // namespace

TEST(ImportedNameForms, AnImportNumbersANameThatReadsAsARowAnLsbOrAKey)
{
    for (const Road &road : kRoads) {
        // The forms: a row, an LSB, and a key's shape (another row's own key,
        // where one can stand in a file's name).
        for (const int which : {0, 1, 2}) {
            if (which == 2 && !road.keyFits)
                continue;
            ImportedNames t;
            // A list the import makes holds nothing before it.
            const std::vector<Row> before = road.open ? std::vector<Row>() : t.rows(road.view);
            ASSERT_TRUE(road.open || !before.empty()) << road.view;
            std::string form = which == 0 ? "#0" : which == 1 ? "@1" : std::string();
            if (which == 2) {
                // A pack's key for the library, the wave's digest for waves;
                // an item's key holds its pack's and a "/", which no file's
                // name can, and a pack's stands in.
                form = std::string(road.view) == "pack-view" ? t.rows("root-view").at(0).key : before.at(0).key;
            }
            const std::string numbered = form + " 001";
            const std::string path = road.file(t, form);
            const std::string line = std::string(road.name) + " " + path;
            const std::vector<std::string> printed = linesOf(t.run(line.c_str()));
            SCOPED_TRACE(line);
            ASSERT_FALSE(printed.empty());
            EXPECT_EQ(printed.back().rfind(std::string("done:") + road.name, 0), 0u) << printed.back();
            // The warning names the name it took and why.
            bool warned = false;
            for (const std::string &each : printed) {
                if (each.rfind(std::string("warning:") + road.name, 0) != 0)
                    continue;
                warned = warned || (each.find("\"" + form + "\"") != std::string::npos &&
                                    each.find("\"" + numbered + "\"") != std::string::npos &&
                                    each.find(kWhy) != std::string::npos);
            }
            EXPECT_TRUE(warned) << ::testing::PrintToString(printed);
            // A name the final line gives is the one stored.
            if ((std::string(road.name) == "root-import-pack" && !road.open) ||
                std::string(road.name) == "wave-import-wave") {
                EXPECT_NE(printed.back().find(numbered), std::string::npos) << printed.back();
            }
            if (road.open) {
                const std::string opened = t.run(road.open);
                ASSERT_EQ(opened.rfind("done:", 0), 0u) << road.open << ": " << opened;
            }

            // The list holds the numbered name, never the form as a name.
            const std::vector<Row> after = t.rows(road.view);
            ASSERT_GT(after.size(), before.size());
            std::size_t made = after.size();
            for (std::size_t row = 0; row < after.size(); ++row) {
                EXPECT_NE(after[row].name, form);
                if (after[row].name == numbered)
                    made = row;
            }
            ASSERT_LT(made, after.size()) << "no row is named " << numbered;

            // The form reaches the row it reads as (when it reads as one in
            // this list), and a change through it leaves every other row,
            // the new one among them, as it was.
            const std::size_t target = reached(after, form);
            const std::map<std::string, QByteArray> files = t.digests();
            const std::string change = std::string(road.change).replace(std::string(road.change).find("{}"), 2, form);
            const std::string changed = t.run(change.c_str());
            if (target == after.size()) {
                // "@1" is an LSB in the library only: elsewhere a name, which
                // begins the numbered one.
                continue;
            }
            // (A row form may read as the row just made: the numbered
            // name sorts among the others.)
            EXPECT_EQ(changed.rfind("done:", 0), 0u) << change << ": " << changed;
            std::vector<Row> others = after;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(target));
            std::vector<Row> now = t.rows(road.view);
            for (auto it = now.begin(); it != now.end();)
                it = it->key == after[target].key ? now.erase(it) : std::next(it);
            ASSERT_EQ(now.size(), others.size()) << change;
            for (std::size_t row = 0; row < others.size(); ++row) {
                EXPECT_EQ(now[row].key, others[row].key) << change;
                EXPECT_EQ(now[row].name, others[row].name) << change;
                EXPECT_EQ(now[row].lsb, others[row].lsb) << change;
                EXPECT_EQ(now[row].record, others[row].record) << change;
            }
            // The bytes of every file that stays are as they were; only the
            // named row's went.
            for (const auto &kept : t.digests()) {
                const auto was = files.find(kept.first);
                ASSERT_NE(was, files.end()) << kept.first << " is new after " << change;
                EXPECT_EQ(kept.second, was->second) << kept.first;
            }
        }
    }
}

// The roads of the table above are the commands the command table marks as
// importing a file: a new import command is a row there or this fails.
TEST(ImportedNameForms, EveryImportOfTheCommandTableIsARoad)
{
    std::set<std::string> imports, roads;
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry)
        if (entry->file == CLI::Bridge::File::Import)
            imports.insert(entry->name);
    for (const Road &road : kRoads)
        roads.insert(road.name);
    EXPECT_FALSE(imports.empty());
    EXPECT_EQ(roads, imports);
}
