// A name reaches the row it names or none: "#" and digits is a row, "@" and
// digits an LSB, any other text ("#x", "@", "@0.5", "@1x", "@Work") a name
// or key. Every command of the table that takes a name is run with each
// form on a library whose rows, LSBs and names differ; a form that names
// nothing fails and changes nothing, one that names a row acts on that row
// and on no other. Names of the strict forms are never made.
#include "application/support/ProgramWiring.h"
#include "console/Bridge.h"
#include "console/Models.h"
#include "wave-tools/WaveCodec.h"

#include "ConsoleFixture.h"
#include "support/Records.h"
#include "Wav.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

enum class Kind { Pack, Item, Instrument, Wave };

// How a command of the table names its row, and the line that runs it
// ("{}" stands for the form).
struct Entry {
    Kind kind;
    const char *line;
    bool whole;         // takes only a whole name or key
    bool shows;         // its output names the row it acted on
    bool othersChange;  // also changes a row it does not name (a move's source)
};

const std::map<std::string, Entry> kEntries = {
    {"pack-open", {Kind::Pack, "pack-open {}", false, true, false}},
    {"root-delete-pack", {Kind::Pack, "root-delete-pack {}", true, true, false}},
    {"root-edit-pack-icon", {Kind::Pack, "root-edit-pack-icon {} @DIR@/icon.png", false, true, false}},
    {"root-edit-pack-name", {Kind::Pack, "root-edit-pack-name {} Renamed", false, false, false}},
    {"root-export-pack", {Kind::Pack, "root-export-pack {} @DIR@/out.ppf", false, false, false}},
    {"root-query", {Kind::Pack, "root-query {}", false, true, false}},
    {"root-touch-pack", {Kind::Pack, "root-touch-pack {}", false, true, false}},
    {"root-move-item", {Kind::Pack, "root-move-item Piano {}", false, false, true}},
    {"pack-query", {Kind::Item, "pack-query {}", false, true, false}},
    {"pack-edit-item-name", {Kind::Item, "pack-edit-item-name {} Renamed", false, false, false}},
    {"pack-delete-item", {Kind::Item, "pack-delete-item {}", true, true, false}},
    {"pack-copy", {Kind::Item, "pack-copy {}", false, true, false}},
    {"pack-cut", {Kind::Item, "pack-cut {}", true, true, false}},
    {"pack-touch-item", {Kind::Item, "pack-touch-item {}", false, false, false}},
    {"pack-move-item", {Kind::Item, "pack-move-item {}", false, false, false}},
    {"pack-export-pack", {Kind::Item, "pack-export-pack -o @DIR@/items.ppf {}", false, false, false}},
    {"voice-open", {Kind::Item, "voice-open {}", false, false, false}},
    {"device-delete-target", {Kind::Instrument, "device-delete-target {}", false, false, false}},
    {"device-query", {Kind::Instrument, "device-query {}", false, true, false}},
    {"target-open", {Kind::Instrument, "target-open {}", false, true, false}},
    {"wave-open", {Kind::Instrument, "wave-open {}", false, true, false}},
    {"wave-rename-wave", {Kind::Wave, "wave-rename-wave {} Renamed", false, false, false}},
};

// Whether a usage line's arguments name a row of some model.
bool takesName(const char *arguments)
{
    const std::string text(arguments != nullptr ? arguments : "");
    for (const char *form : {"<pack>", "<item>", "|key|name>", "|id|name>"})
        if (text.find(form) != std::string::npos)
            return true;
    return false;
}

std::string replaced(std::string text, const std::string &what, const std::string &with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

using ConsoleTest::column;
using ConsoleTest::linesOf;

class NameForms : public Console {
public:
    using Console::dir;
    using Console::run;

    NameForms()
    {
        WaveTools::installWaveCodec();
        instruments({{"ARV-0001", "Arvena"}, {"ZR60-0002", "ZELTA-R60"}});
        run("device-open");
        facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
        // Packs whose rows and LSBs differ: the pack of LSB 1 is gone.
        for (const char *line : {"root-new-pack Demo", "root-new-pack Gap", "root-new-pack Other",
                                 "root-new-pack @Work", "root-delete-pack Gap", "pack-open Demo",
                                 "pack-create-voice Piano", "pack-create-voice X", "pack-create-voice Organ",
                                 "pack-create-voice @Work", "pack-delete-item X", "wave-open ARV-0001"})
        {
            const std::string printed = run(line);
            EXPECT_EQ(printed.rfind("done:", 0), 0u) << line << ": " << printed;
        }
        for (const char *wave : {"Kick", "Snare"}) {
            const std::string path =
                file((std::string(wave) + ".wav").c_str(), ConsoleTest::makeWav(wave[0] == 'K' ? 500 : 700)).toStdString();
            EXPECT_EQ(run(("wave-import-wave " + path).c_str()), "done:wave-import-wave " + std::string(wave) + "\n");
        }
        QImage icon(4, 4, QImage::Format_RGB32);
        icon.fill(Qt::red);
        EXPECT_TRUE(icon.save(dir.filePath(QStringLiteral("icon.png"))));
    }
    void TestBody() override {}

    // The voice library and the wave codec, as the program sets them up.
    ApplicationTest::ProgramWiring wiring;

    // The rows of a kind: name, key, and LSB for packs.
    struct Row {
        std::string name, key, lsb;
    };
    std::vector<Row> rows(Kind kind)
    {
        const char *view = kind == Kind::Pack         ? "root-view"
                           : kind == Kind::Item       ? "pack-view"
                           : kind == Kind::Instrument ? "device-view"
                                                      : "wave-view";
        std::vector<Row> found;
        for (const std::string &line : linesOf(run(view))) {
            if (kind == Kind::Pack)
                found.push_back({column(line, 2), column(line, 3), column(line, 1)});
            else
                found.push_back({column(line, 1), column(line, 2), std::string()});
        }
        return found;
    }

    // What the library, the open pack, the instruments and the user waves
    // show, each row without its "#" column (a move renumbers rows).
    std::multiset<std::string> state()
    {
        std::multiset<std::string> all;
        for (const char *view : {"root-view", "pack-view", "device-view", "wave-view"})
            for (const std::string &line : linesOf(run(view)))
                all.insert(std::string(view) + ":" + line.substr(line.find('\t')));
        return all;
    }
};

// Stands for the name of the row at index 1, where the order of the rows
// follows keys the library makes.
const char *const kRowOne = "(row 1)";

// The forms, and the name of the row each names in each kind (empty: none).
struct Form {
    const char *text;
    const char *pack, *packWhole;
    const char *item, *itemWhole;
    const char *instrument;
    const char *wave;
};

const Form kForms[] = {
    {"#1", "Demo", "Demo", kRowOne, kRowOne, "ZELTA-R60", kRowOne},
    {"#x", "", "", "", "", "", ""},
    {"@1", "", "", "", "", "", ""},
    {"@2", "Other", "Other", "", "", "", ""},
    {"@3", "@Work", "@Work", "", "", "", ""},
    {"@Work", "@Work", "@Work", "@Work", "@Work", "", ""},
    {"@", "@Work", "", "@Work", "", "", ""},
    {"@0.5", "", "", "", "", "", ""},
    {"@1x", "", "", "", "", "", ""},
    {"#99999999999999999999999", "", "", "", "", "", ""},
    // Leading zeros count for nothing; a sign or a hexadecimal form makes a
    // text no row and no LSB, and it names nothing here.
    {"#01", "Demo", "Demo", kRowOne, kRowOne, "ZELTA-R60", kRowOne},
    {"#00000000000000000000000000001", "Demo", "Demo", kRowOne, kRowOne, "ZELTA-R60", kRowOne},
    {"@02", "Other", "Other", "", "", "", ""},
    {"#-1", "", "", "", "", "", ""},
    {"#+1", "", "", "", "", "", ""},
    {"#0x1", "", "", "", "", "", ""},
    {"@+2", "", "", "", "", "", ""},
    {"@-2", "", "", "", "", "", ""},
    {"@0x2", "", "", "", "", "", ""},
    {"#18446744073709551617", "", "", "", "", "", ""},
    {"@18446744073709551618", "", "", "", "", "", ""},
    {"Demo", "Demo", "Demo", "", "", "", ""},
    {"Oth", "Other", "", "", "", "", ""},
    {"Piano", "", "", "Piano", "Piano", "", ""},
    {"Org", "", "", "Organ", "", "", ""},
    {"Arvena", "", "", "", "", "Arvena", ""},
    {"zelta", "", "", "", "", "ZELTA-R60", ""},
    {"Kick", "", "", "", "", "", "Kick"},
    {"Sna", "", "", "", "", "", "Snare"},
};

const char *expectedName(const Form &form, const Entry &entry)
{
    switch (entry.kind) {
    case Kind::Pack:
        return entry.whole ? form.packWhole : form.pack;
    case Kind::Item:
        return entry.whole ? form.itemWhole : form.item;
    case Kind::Instrument:
        return form.instrument;
    case Kind::Wave:
        return form.wave;
    }
    return "";
}

const char *whatOf(Kind kind)
{
    return kind == Kind::Pack ? "pack" : kind == Kind::Item ? "item" : kind == Kind::Instrument ? "instrument" : "wave";
}

} // namespace

TEST(NameFormsTable, EveryCommandTakingANameIsInTheTable)
{
    std::set<std::string> taking;
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry)
        if (takesName(entry->arguments))
            taking.insert(entry->name);
    std::set<std::string> listed;
    for (const auto &entry : kEntries)
        listed.insert(entry.first);
    EXPECT_EQ(taking, listed);
}

namespace {

// Runs every command naming a row of the kinds with every form.
void checkForms(std::initializer_list<Kind> kinds)
{
    // A library is made again after a line that changed what the views
    // show or what a later line would meet (an open target, a clipboard).
    static const std::set<std::string> kLeavesState = {"pack-open", "pack-copy", "pack-cut", "voice-open",
                                                       "target-open", "wave-open", "device-delete-target"};
    std::unique_ptr<NameForms> made;
    std::multiset<std::string> fresh;
    for (const auto &command : kEntries) {
        if (std::find(kinds.begin(), kinds.end(), command.second.kind) == kinds.end())
            continue;
        for (const Form &form : kForms) {
            if (!made) {
                made.reset(new NameForms);
                fresh = made->state();
            }
            NameForms &library = *made;
            const Entry &entry = command.second;
            const std::vector<NameForms::Row> before = library.rows(entry.kind);
            std::string expected = expectedName(form, entry);
            if (expected == kRowOne)
                expected = before.at(1).name;
            ASSERT_EQ(library.rows(Kind::Pack).size(), 3u);
            // Rows go by name: "@Work" (LSB 3), Demo (LSB 0), Other (LSB 2).
            ASSERT_EQ(library.run("root-view").substr(0, 12), "#0\t@3\t@Work\t") << library.run("root-view");
            ASSERT_EQ(library.rows(Kind::Pack)[2].lsb, "@2") << library.run("root-view");
            const std::multiset<std::string> was = library.state();
            const std::string line =
                replaced(replaced(entry.line, "{}", form.text), "@DIR@", library.dir.path().toStdString());
            const std::string printed = library.run(line.c_str());
            const std::vector<std::string> all = linesOf(printed);
            ASSERT_FALSE(all.empty()) << line;
            const std::string &last = all.back();
            const std::string refusal =
                "failed:" + command.first + " no " + whatOf(entry.kind) + " \"" + form.text + "\"";
            const bool again = kLeavesState.count(command.first) > 0 || library.state() != fresh;
            struct Renew {
                std::unique_ptr<NameForms> &made;
                bool again;
                ~Renew()
                {
                    if (again)
                        made.reset();
                }
            } renew{made, again};
            if (expected.empty()) {
                EXPECT_EQ(last, refusal) << line;
                EXPECT_EQ(library.state(), was) << line << ": a failure changes nothing";
                continue;
            }
            EXPECT_NE(last, refusal) << line;
            const auto row = std::find_if(before.begin(), before.end(), [&](const NameForms::Row &r) { return r.name == expected; });
            ASSERT_NE(row, before.end()) << expected;
            if (entry.shows) {
                EXPECT_TRUE(printed.find(row->name) != std::string::npos || printed.find(row->key) != std::string::npos)
                    << line << " printed\n"
                    << printed;
            }
            if (entry.othersChange)
                continue;
            // Every row of its kind that it did not name is as it was (a
            // pack's counts follow its items, the open pack's list the pack
            // opened).
            const std::string ownView = entry.kind == Kind::Pack         ? "root-view:"
                                        : entry.kind == Kind::Item       ? "pack-view:"
                                        : entry.kind == Kind::Instrument ? "device-view:"
                                                                         : "wave-view:";
            std::multiset<std::string> others = library.state();
            std::multiset<std::string> kept = was;
            for (std::multiset<std::string> *set : {&others, &kept})
                for (auto it = set->begin(); it != set->end();)
                    it = it->rfind(ownView, 0) != 0 || it->find("\t" + row->key + "\t") != std::string::npos ||
                                 it->find("\t" + row->key) + row->key.size() + 1 == it->size()
                             ? set->erase(it)
                             : std::next(it);
            EXPECT_EQ(others, kept) << line;
        }
    }
}

} // namespace

TEST(NameFormsOfPacks, EachFormNamesItsRowOrNone)
{
    checkForms({Kind::Pack});
}

TEST(NameFormsOfItems, EachFormNamesItsRowOrNone)
{
    checkForms({Kind::Item});
}

TEST(NameFormsOfInstrumentsAndWaves, EachFormNamesItsRowOrNone)
{
    checkForms({Kind::Instrument, Kind::Wave});
}

// The console makes and renames nothing to a name of a strict form; a name
// that only looks like one is made, reached and deleted by that name.
class StrictNames : public Console {
protected:
    ApplicationTest::ProgramWiring wiring;
};

TEST_F(StrictNames, NamesOfTheStrictFormsAreNeverMade)
{
    const std::string refusal =
        " a name of the form #N, @N or a key's would be read as a row, an LSB or a key; give another name\n";
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    ASSERT_EQ(run("pack-create-voice Lead"), "done:pack-create-voice Lead\n");
    const std::string library = run("root-view");
    const std::string items = run("pack-view");
    for (const char *line : {"root-new-pack #1", "root-new-pack @3", "root-edit-pack-name Demo @3",
                             "root-edit-pack-name Demo #0", "pack-create-voice #0", "pack-create-drum @7",
                             "pack-edit-item-name Lead #12"}) {
        const std::string command = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(run(line), "failed:" + command + refusal) << line;
    }
    EXPECT_EQ(run("root-view"), library);
    EXPECT_EQ(run("pack-view"), items);
    // Nor of a key's shape: another pack's key, with or without its braces
    // and dashes, or a digest's forty digits, would name that row.
    const std::string key = lines("root-query Demo").at(0);
    std::string bare;
    for (const char c : key)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            bare += c;
    ASSERT_EQ(bare.size(), 32u) << key;
    for (const std::string &form : {key, bare, bare + "01234567", "{" + bare.substr(0, 8) + "_" + bare.substr(8) + "}"})
        for (const std::string &line :
             {"root-new-pack " + form, "root-edit-pack-name Demo " + form, "pack-create-voice " + form,
              "pack-create-drum " + form, "pack-edit-item-name Lead " + form}) {
            const std::string command = line.substr(0, line.find(' '));
            EXPECT_EQ(run(line.c_str()), "failed:" + command + refusal) << line;
        }
    EXPECT_EQ(run("root-view"), library);
    EXPECT_EQ(run("pack-view"), items);
    // A text that only resembles one is a name.
    EXPECT_EQ(run(("root-new-pack " + bare.substr(1)).c_str()), "done:root-new-pack " + bare.substr(1) + "\n");
    EXPECT_EQ(run(("root-delete-pack " + bare.substr(1)).c_str()), "done:root-delete-pack " + bare.substr(1) + "\n");

    // "@Work" is a name: made, reached and deleted by it, Demo kept whole.
    EXPECT_EQ(run("root-new-pack @Work"), "done:root-new-pack @Work\n");
    EXPECT_EQ(lines("root-query @Work").at(1), "name=@Work");
    EXPECT_EQ(run("root-delete-pack @Work"), "done:root-delete-pack @Work\n");
    EXPECT_EQ(run("root-view"), library);
    EXPECT_EQ(run("pack-view"), items);
    EXPECT_EQ(run("root-delete-pack @Work"), library + "failed:root-delete-pack no pack \"@Work\"\n");
    EXPECT_EQ(run("root-delete-pack @0.5"), library + "failed:root-delete-pack no pack \"@0.5\"\n");
    EXPECT_EQ(run("pack-size"), "1\n");
}
