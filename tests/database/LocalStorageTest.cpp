// The library's stores on disk: folders and roots, packs keyed by GUID, item
// files and index rows, writers left unwritten, invalid keys.
#include "StoreFixture.h"

#include "foundation/io/FileSystem.h"
#include "database/KeyRules.h"
#include "database/LocalConfig.h"

#include <QFileInfo>

#include <atomic>
#include <thread>
#include <vector>

using namespace Database;
using namespace DatabaseTest;
using Application::IO::FileSystem;

namespace {

const char *const kEmptySha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

std::string indexRow(const std::string &indexText, const std::string &key)
{
    std::istringstream in(indexText);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + "\t") == 0)
            return line;
    return std::string();
}

using PacksStore = StoreFixture<PacksStorage>;
using WavesStore = StoreFixture<WavesStorage>;
using TargetsStore = StoreFixture<TargetsStorage>;

TEST_F(PacksStore, OpeningCreatesTheFolderAndAnEmptyRoot)
{
    EXPECT_TRUE(FileSystem::isDirectory(root));
    const auto item = store->query("");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("", item->key());
    std::vector<KeyType> children{"stale"};
    item->ownership().childs(&children);
    EXPECT_TRUE(children.empty());
}

TEST_F(PacksStore, NewPackIsKeyedByGuidAndListedInTheRoot)
{
    const auto pack = newPack("My Pack");
    ASSERT_NE(nullptr, pack);
    const KeyType key = pack->key();
    EXPECT_EQ(38u, key.size());
    EXPECT_EQ('{', key.front());
    EXPECT_EQ(key + "\n", readFile(path(".index")));
    const std::string row = indexRow(readFile(path(key + "/.index")), key);
    EXPECT_EQ(0u, row.find(key + "\tMy Pack\t"));
    Tag tag;
    pack->tag(&tag);
    EXPECT_EQ("My Pack", tag.title);
    EXPECT_EQ(19u, tag.created.size());
    EXPECT_EQ(tag.created, tag.modified);
    EXPECT_EQ(pack, store->query(key));
}

// A pack's tag is read many times a command; every change of its row shows
// at the next reading, as a fresh opening of the store reads it.
TEST_F(PacksStore, PackTagFollowsEveryChangeOfItsRow)
{
    const auto pack = newPack("Band");
    ASSERT_NE(nullptr, pack);
    const KeyType key = pack->key();
    const auto read = [&](const std::shared_ptr<IBlob> &blob) {
        Tag tag;
        blob->tag(&tag);
        return tag;
    };
    const auto fresh = [&] {
        const PacksStorage other(root);
        const auto found = other.query(key);
        return found ? read(found) : Tag();
    };
    struct Change {
        const char *what;
        Tag tag;
        std::string title, icon;
    };
    Tag withIcon("Drums", "", "", "");
    withIcon.icon = "S007";
    const std::vector<Change> changes = {
        {"renamed", Tag("Band Two", "", "", ""), "Band Two", ""},
        {"a title with dots", Tag("Keys.S123", "", "", ""), "Keys.S123", ""},
        {"an icon of its own", withIcon, "Drums", "S007"},
        {"back to the first name", Tag("Band", "", "", ""), "Band", ""},
    };
    EXPECT_EQ("Band", read(pack).title);
    EXPECT_EQ(read(pack), read(store->query(key)));
    for (const Change &change : changes) {
        Tag tag = change.tag;
        tag.created = read(pack).created;
        pack->setTag(tag);
        for (int reading = 0; reading < 2; ++reading) {
            const Tag now = read(store->query(key));
            EXPECT_EQ(change.title, now.title) << change.what;
            EXPECT_EQ(change.icon, now.icon) << change.what;
            EXPECT_EQ(fresh(), now) << change.what;
            EXPECT_EQ(now, read(pack)) << change.what;
        }
    }
    // Readers on several threads at once all read the same tag.
    const Tag expected = read(pack);
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                if (read(pack) != expected)
                    ++wrong;
        });
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(PacksStore, WrittenItemGetsAGuidFileAndAnIndexRow)
{
    const KeyType pack = newPack("P")->key();
    const auto item = put(pack, makeTag("Intro"), "style bytes");
    ASSERT_NE(nullptr, item);
    const KeyType key = item->key();
    EXPECT_EQ(pack, KeyRules::packOf(key));
    EXPECT_EQ(38u, KeyRules::nameOf(key).size());
    EXPECT_EQ("style bytes", readFile(path(key)));
    EXPECT_EQ("style bytes", readAll(store->query(key)->reader()));
    Tag tag;
    store->query(key)->tag(&tag);
    EXPECT_EQ("Intro", tag.title);
    EXPECT_EQ("sty", tag.type);
    EXPECT_FALSE(tag.created.empty());
    EXPECT_FALSE(tag.modified.empty());
    std::vector<KeyType> children;
    store->query(pack)->ownership().childs(&children);
    EXPECT_EQ(std::vector<KeyType>{key}, children);
}

TEST_F(PacksStore, ReleasingAnUnwrittenWriterStoresEmptyContent)
{
    const KeyType pack = newPack("P")->key();
    const auto plain = put(pack, makeTag("Empty"), "");
    ASSERT_FALSE(plain->key().empty());
    EXPECT_EQ(38u, KeyRules::nameOf(plain->key()).size());
    EXPECT_EQ("", readFile(path(plain->key())));
    // Items of the pack kind (empty type, pack files) are named by their hash.
    const auto packFile = put(pack, makeTag("Archive", "ppf"), "");
    EXPECT_EQ(pack + "/" + kEmptySha1, packFile->key());
}

TEST_F(PacksStore, UnwrittenItemLeavesNothingBehind)
{
    const KeyType pack = newPack("P")->key();
    const auto before = listFolder(path(pack));
    { auto item = store->insert(pack, makeTag("Ghost")); EXPECT_EQ("", item->key()); }
    EXPECT_EQ(before, listFolder(path(pack)));
}

TEST_F(PacksStore, LastReleasedWriterWins)
{
    const KeyType pack = newPack("P")->key();
    const auto item = put(pack, makeTag("A"), "first");
    auto one = item->writer();
    auto two = item->writer();
    *one << "one";
    *two << "two";
    two.reset();
    one.reset();
    EXPECT_EQ("one", readAll(store->query(item->key())->reader()));
}

TEST_F(PacksStore, QueryFiltersEmptyTitlesAndUnknownPacks)
{
    const KeyType pack = newPack("P")->key();
    const auto item = put(pack, makeTag("A"), "x");
    item->setTag(makeTag(""));
    EXPECT_EQ(nullptr, store->query(item->key()));
    EXPECT_EQ(nullptr, store->query("{not-there}"));
    EXPECT_EQ(nullptr, store->query(pack + "/missing"));
}

// A query hands out an item exactly while its row decodes to a true tag,
// whatever the row holds: the store tells it from the row where the index
// holds it, and a row that may lose its title to its icon id once decoded is
// judged as decoded. The rows are hand-made, as a damaged index has them.
TEST_F(PacksStore, QueryHandsOutAnItemExactlyWhileItsRowDecodesToATrueTag)
{
    const char *const records[] = {
        "Lead\tvce\t\t\t\t\tS001", "Lead\tvce\t\t\t\t\t", "Lead", "Lead\tvce", "\tvce\t\t\t\t\tS001", "",
        "\t", "Strings.S123\tvce\t\t\t\t\t", ".S123\tvce\t\t\t\t\t", ".S123\tvce\t\t\t\t\tS001", "A.B\t\t\t\t\t\t",
        "A\tx.S123\t\t\t\t\t", "..\tvce", "Pad.\tvce\t\t\t\t\t", "Pad\t.vce\t\t\t\t\t", "Brass\tvce\t3\t4\tc\tm\t",
        "\tx.S123\t\t\t\t\t", "\tvce.S123\t\t\t\t\t", ".\tS123.vce\t\t\t\t\t",
    };
    const KeyType pack = newPack("Rows")->key();
    std::vector<KeyType> keys;
    for (std::size_t i = 0; i < std::size(records); ++i)
        keys.push_back(put(pack, makeTag("Item " + std::to_string(i)), "x")->key());
    // The pack's own row stays; each item's row gets its record.
    std::istringstream was(readFile(path(pack + "/.index")));
    std::string text, line;
    while (std::getline(was, line))
        if (line.compare(0, pack.size() + 1, pack + "\t") == 0)
            text += line + "\n";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += KeyRules::nameOf(keys[i]) + "\t" + records[i] + "\n";
    writeFile(path(pack + "/.index"), text);
    open();
    const auto owner = std::dynamic_pointer_cast<IPack>(store->query(pack));
    ASSERT_NE(nullptr, owner);
    int handedOut = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Tag decoded;
        owner->query(keys[i])->tag(&decoded);
        const bool found = store->query(keys[i]) != nullptr;
        EXPECT_EQ(bool(decoded), found) << '"' << records[i] << "\" decodes to the title \"" << decoded.title << '"';
        handedOut += found ? 1 : 0;
    }
    // Rows of both kinds are met.
    EXPECT_GT(handedOut, 0);
    EXPECT_LT(handedOut, int(keys.size()));
}

// An item's tag read just before is kept with its row: keys that differ from
// its key by a byte, or name another pack, or a row the store never hands out,
// answer what a store that kept nothing answers for them.
TEST_F(PacksStore, KeysBesideTheLastReadItemAnswerTheirOwnRows)
{
    const KeyType pack = newPack("Near")->key();
    const KeyType other = newPack("Other")->key();
    const KeyType key = put(pack, makeTag("Kept"), "x")->key();
    const KeyType name = KeyRules::nameOf(key);
    put(other, makeTag("Elsewhere"), "y");
    // Hand-made rows beside it: a longer and a shorter name, a row named as
    // the store's own file, and one under the pack's own name.
    std::string text = readFile(path(pack + "/.index"));
    for (const std::string &row : {name + "x", name.substr(0, name.size() - 1), std::string(".index")})
        text += row + "\tRow " + row + "\tsty\t\t\t\t\t\n";
    writeFile(path(pack + "/.index"), text);
    const std::vector<KeyType> beside = {
        key,
        key + "x",
        key.substr(0, key.size() - 1),
        pack + "/.index",
        pack + "/" + pack,
        pack,
        other + "/" + name,
        pack + "//" + name,
        pack + "/" + name + "/x",
        name,
        "",
    };
    // What each key answers with nothing kept: each read in a store opened
    // afresh.
    std::vector<Tag> alone;
    std::vector<bool> existsAlone;
    for (const KeyType &probe : beside) {
        open();
        const auto owner = std::dynamic_pointer_cast<IPack>(store->_query(pack));
        ASSERT_NE(nullptr, owner);
        Tag tag;
        owner->query(probe)->tag(&tag);
        alone.push_back(tag);
        open();
        existsAlone.push_back(std::dynamic_pointer_cast<IPack>(store->_query(pack))->query(probe)->exists());
    }
    // The same keys, each read right after the item's tag was.
    open();
    const auto owner = std::dynamic_pointer_cast<IPack>(store->_query(pack));
    ASSERT_NE(nullptr, owner);
    for (std::size_t i = 0; i < beside.size(); ++i) {
        Tag kept;
        owner->query(key)->tag(&kept);
        EXPECT_EQ("Kept", kept.title);
        Tag tag;
        owner->query(beside[i])->tag(&tag);
        EXPECT_EQ(alone[i], tag) << '"' << beside[i] << "\" answered \"" << tag.title << '"';
        owner->query(key)->tag(&kept);
        EXPECT_EQ(existsAlone[i], owner->query(beside[i])->exists()) << beside[i];
    }
    // Both kinds of answer are met.
    EXPECT_EQ("Kept", alone[0].title);
    EXPECT_EQ("Row " + name + "x", alone[1].title);
    EXPECT_EQ("", alone[3].title);
}

// The same for a pack's own row: the store hands the pack out exactly while
// its row decodes to a true tag.
TEST_F(PacksStore, QueryHandsOutAPackExactlyWhileItsOwnRowDecodesToATrueTag)
{
    const char *const records[] = {
        "Lead\tvce\t\t\t\t\tS001", "Lead", "\tvce\t\t\t\t\tS001", "\t", "Strings.S123\tvce\t\t\t\t\t",
        ".S123\tvce\t\t\t\t\t", "A.B\t\t\t\t\t\t", "\tx.S123\t\t\t\t\t", "\tvce.S123\t\t\t\t\t", "Pad.\tvce\t\t\t\t\t",
    };
    int handedOut = 0;
    for (const char *record : records) {
        const KeyType pack = newPack("Own")->key();
        std::istringstream was(readFile(path(pack + "/.index")));
        std::string text, line;
        while (std::getline(was, line))
            text += line.compare(0, pack.size() + 1, pack + "\t") == 0 ? pack + "\t" + record + "\n" : line + "\n";
        writeFile(path(pack + "/.index"), text);
        open();
        const auto found = store->_query(pack);
        ASSERT_NE(nullptr, found);
        Tag decoded;
        found->tag(&decoded);
        EXPECT_EQ(bool(decoded), found->exists()) << '"' << record << '"';
        EXPECT_EQ(bool(decoded), store->query(pack) != nullptr) << '"' << record << '"';
        handedOut += decoded ? 1 : 0;
    }
    EXPECT_GT(handedOut, 0);
    EXPECT_LT(handedOut, int(std::size(records)));
}

// The type a store tells from an item's row is the one its whole tag reads
// as, and the store tells it exactly for the items it hands out: rows of
// every kind, damaged rows, and rows whose icon id the decoding takes out of
// the title, each asked with nothing kept, right after its own tag was read,
// and after another's was.
TEST_F(PacksStore, TheTypeToldFromARowIsTheWholeTagsAndOnlyForItemsHandedOut)
{
    const std::vector<std::string> records = {
        // Every kind, and the types no kind knows.
        "Piano\tuvf.universal.n.user\t\t\t2026/01/01 10:00:00\t2026/01/01 10:00:00\tS001",
        "Kit\tuvf.drum.n.preset\t\t\t\t\t",
        "Style\tsty\t\t\t\t\t", "Swing\tSST\t\t\t\t\t", "Loop\taus\t\t\t\t\t", "Song\tmid\t\t\t\t\t",
        "Take\tmp3\t\t\t\t\t", "Pads\tpad\t\t\t\t\t", "Duo\tenv\t\t\t\t\t", "Regist\trgt\t\t\t\t\t",
        "Quest\tkzd\t\t\t\t\t", "List\ttsv\t\t\t\t\t", "Notes\ttxt\t\t\t\t\t", "Wave\twav\t\t\t\t\t",
        "Bank\thmb\t\t\t\t\t", "Data\thmd\t\t\t\t\t", "Odd\txyz\t\t\t\t\t", "Hidden\tcpf\t\t\t\t\t",
        "Pack\tAPCp\t\t\t\t\t", "Part\ts\t\t\t\t\t", "Untyped\t\t\t\t\t\t", "Bare",
        // Damaged: fields missing, empty title, nothing at all.
        "", "\t", "\tsty\t\t\t\t\tS001", "Short\tsty", "Shorter\tsty\t", "Long\tsty\t\t\t\t\tS001\textra\tmore",
        // An icon id in the title or type, which the decoding takes out.
        "Strings.S123\tvce\t\t\t\t\t", "Strings.S123\tsty\t\t\t\t\t", ".S123\tvce\t\t\t\t\t",
        "\tx.S123.vce\t\t\t\t\t", "\tx.S123\t\t\t\t\t", "\tvce.S123\t\t\t\t\t", "A.B\t\t\t\t\t\t",
        "Pad.\tvce\t\t\t\t\t", "Lead.S001.x\tsty.cpf\t\t\t\t\t", "Lead\tsty.S001.cpf\t\t\t\t\t",
        "Lead.s001\tsty\t\t\t\t\t", "Piano.S001\tuvf.universal.n.user\t\t\t\t\t",
        "Kept.S001\tsty\t\t\t\t\tT002", "Dotted.Name\tsty\t\t\t\t\t",
    };
    const KeyType pack = newPack("Kinds")->key();
    std::string text = readFile(path(pack + "/.index"));
    std::vector<KeyType> keys;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string row = "row" + std::to_string(i);
        text += row + "\t" + records[i] + "\n";
        keys.push_back(pack + "/" + row);
    }
    writeFile(path(pack + "/.index"), text);
    // The whole decoding of the row, through the item the pack makes for any key.
    const auto decoded = [this, &pack](const KeyType &key, std::string *type) {
        Tag tag;
        std::dynamic_pointer_cast<IPack>(store->_query(pack))->query(key)->tag(&tag);
        if (!tag)
            return false;
        *type = tag.type;
        return true;
    };
    const auto whole = [this](const KeyType &key, std::string *type) {
        const auto item = store->query(key);
        Tag tag;
        if (!item || !*item->tag(&tag))
            return false;
        *type = tag.type;
        return true;
    };
    int handedOut = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string &record = records[i];
        open();
        std::string expected = "<none>";
        const bool exists = decoded(keys[i], &expected);
        handedOut += exists ? 1 : 0;
        open();
        EXPECT_EQ(exists, store->query(keys[i]) != nullptr) << '"' << record << '"';
        // Nothing kept, then the row's own tag kept, then another's.
        for (const KeyType &before : {KeyType(), keys[i], keys[(i + 1) % keys.size()]}) {
            open();
            if (!before.empty()) {
                Tag read;
                std::dynamic_pointer_cast<IPack>(store->_query(pack))->query(before)->tag(&read);
            }
            std::string type = "<none>";
            EXPECT_EQ(exists, store->typeOf(keys[i], &type)) << '"' << record << "\" after \"" << before << '"';
            EXPECT_EQ(expected, type) << '"' << record << "\" after \"" << before << '"';
            EXPECT_EQ(exists, std::dynamic_pointer_cast<IPack>(store->_query(pack))->query(keys[i])->exists())
                << '"' << record << '"';
        }
    }
    EXPECT_GT(handedOut, 0);
    EXPECT_LT(handedOut, int(records.size()));
    // Keys that name no item of an open pack answer as `query` does.
    open();
    for (const KeyType &key : {KeyType(), pack, pack + "/", pack + "/nothing", pack + "/.index", KeyType("x/y/z"),
                               KeyType("{none}/row0"), pack + "/../row0"}) {
        std::string type = "<none>", expected = "<none>";
        EXPECT_EQ(whole(key, &expected), store->typeOf(key, &type)) << '"' << key << '"';
        EXPECT_EQ(expected, type) << '"' << key << '"';
    }
}

// An item's commit stamps its date on its pack, whether the root lists the
// pack or not, and only where the pack's own tag is true.
TEST_F(PacksStore, CommitStampsTheItemsDateOnItsPackWhereThePackHasATrueTag)
{
    for (const char *kind : {"listed", "unlisted", "untitled", "stamped"}) {
        const KeyType pack = newPack("Dated")->key();
        const std::string kindText = kind;
        std::istringstream was(readFile(path(pack + "/.index")));
        std::string text, line, own;
        while (std::getline(was, line))
            if (line.compare(0, pack.size() + 1, pack + "\t") == 0)
                own = line;
        // An old date on the pack's row (or no title at all).
        const std::string old = "2001-02-03T04:05:06";
        const std::string record = kindText == "untitled" ? "\tsty\t\t\t" + old + "\t" + old + "\t"
                                                           : "Dated\t\t\t\t" + old + "\t" + old + "\t";
        writeFile(path(pack + "/.index"), pack + "\t" + record + "\n");
        if (kindText == "unlisted")
            writeFile(path(".index"), "");
        open();
        if (kindText == "stamped") {
            // A first item brings the date up to now; the next finds it there.
            ASSERT_NE(nullptr, put(pack, makeTag("First"), "1"));
        }
        const auto item = put(pack, makeTag("Item"), "x");
        ASSERT_NE(nullptr, item) << kind;
        Tag itemTag;
        item->tag(&itemTag);
        EXPECT_EQ(19u, itemTag.modified.size()) << kind;
        open();
        Tag packTag;
        store->_query(pack)->tag(&packTag);
        const std::string row = indexRow(readFile(path(pack + "/.index")), pack);
        if (kindText == "untitled") {
            EXPECT_EQ(pack + "\t" + record, row) << kind;
        } else {
            EXPECT_EQ("Dated", packTag.title) << kind;
            EXPECT_EQ(old, packTag.created) << kind;
            EXPECT_LE(itemTag.modified, packTag.modified) << kind;
            EXPECT_NE(old, packTag.modified) << kind;
        }
    }
}

TEST_F(PacksStore, PackFolderMissingFromTheRootListIsStillFound)
{
    const KeyType pack = newPack("Hidden")->key();
    writeFile(path(".index"), "");
    open();
    ASSERT_NE(nullptr, store->query(pack));
    std::vector<KeyType> children;
    store->query("")->ownership().childs(&children);
    EXPECT_TRUE(children.empty());
}

TEST_F(PacksStore, ErasingAPackRemovesItsFolderAndListEntry)
{
    const KeyType keep = newPack("Keep")->key();
    const KeyType gone = newPack("Gone")->key();
    put(gone, makeTag("A"), "x");
    store->erase(gone);
    EXPECT_FALSE(FileSystem::isExist(path(gone)));
    EXPECT_EQ(keep + "\n", readFile(path(".index")));
    EXPECT_EQ(nullptr, store->query(gone));
}

TEST_F(PacksStore, ErasingAnItemRemovesItsRowAndFile)
{
    const KeyType pack = newPack("P")->key();
    const KeyType key = put(pack, makeTag("A"), "x")->key();
    store->erase(key);
    EXPECT_FALSE(FileSystem::isExist(path(key)));
    EXPECT_EQ("", indexRow(readFile(path(pack + "/.index")), KeyRules::nameOf(key)));
    EXPECT_NE(nullptr, store->query(pack));
}

TEST_F(PacksStore, InsertIntoAMissingPackAnswersNull)
{
    EXPECT_EQ(nullptr, store->insert("{missing}", makeTag("A")));
    EXPECT_FALSE(FileSystem::isExist(path("{missing}")));
    // Nor through the pack object itself: an invalid pack takes no items.
    const auto invalid = std::dynamic_pointer_cast<IPack>(store->_query("{missing}"));
    EXPECT_EQ(nullptr, invalid);
    PacksStorage::Pack detached(store.get(), KeyType("{missing}"));
    EXPECT_EQ("", detached.key());
    EXPECT_EQ(nullptr, detached.insert(makeTag("A")));
}

TEST_F(PacksStore, ItemWithTitleOnlyIsNotHandedOut)
{
    const KeyType pack = newPack("P")->key();
    EXPECT_EQ(nullptr, store->insert(pack, makeTag("", "sty")));
}

// Keys that could reach outside the store, or that name nothing sensible.
class InvalidKeys : public PacksStore, public ::testing::WithParamInterface<const char *> {};

TEST_P(InvalidKeys, AreRefusedBeforeTheyTouchTheDisk)
{
    const KeyType pack = newPack("P")->key();
    writeFile(dir.path().toStdString() + "/outside", "keep");
    const std::string key = GetParam();
    EXPECT_EQ(nullptr, store->query(key));
    EXPECT_EQ(nullptr, store->insert(key, makeTag("A")));
    EXPECT_EQ(nullptr, store->table(key, ".index"));
    EXPECT_EQ(nullptr, store->table("", key));
    store->erase(key);
    EXPECT_TRUE(FileSystem::isDirectory(root));
    EXPECT_TRUE(FileSystem::isDirectory(path(pack)));
    EXPECT_EQ("keep", readFile(dir.path().toStdString() + "/outside"));
}

INSTANTIATE_TEST_SUITE_P(Keys, InvalidKeys,
                         ::testing::Values("..", "../outside", "/etc", "a/../..", "a//b", "a/", "./x",
                                           "a\tb", "a\nb", "a\rb"));

TEST_F(PacksStore, ErasingTheEmptyKeyOrAnIndexDoesNothing)
{
    const KeyType pack = newPack("P")->key();
    store->erase("");
    store->erase(".index");
    store->erase(pack + "/.index");
    EXPECT_TRUE(FileSystem::isFile(path(pack + "/.index")));
    EXPECT_TRUE(FileSystem::isDirectory(path(pack)));
    EXPECT_EQ(pack + "\n", readFile(path(".index")));
}

TEST_F(PacksStore, TableDatesAreEmptyWhereTheFileSystemGivesNone)
{
    const KeyType pack = newPack("P")->key();
    Tag missing;
    store->table(pack, ".catalog")->tag(&missing);
    EXPECT_EQ("", missing.created);
    EXPECT_EQ("", missing.modified);
    Tag present;
    store->table(pack, ".index")->tag(&present);
    EXPECT_EQ(19u, present.modified.size()) << present.modified;
}

TEST_F(PacksStore, DotFilesAreValidTableNames)
{
    const KeyType pack = newPack("P")->key();
    const auto flag = store->table(pack, ".catalog-refresh");
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(pack + "/.catalog-refresh", flag->key());
    { auto out = flag->writer(); *out << "set"; }
    EXPECT_EQ("set", readFile(path(pack + "/.catalog-refresh")));
    EXPECT_EQ(".index", store->table("", ".index")->key());
}

TEST_F(PacksStore, TagFieldsNeverBreakTheIndexRow)
{
    const KeyType pack = newPack("P")->key();
    Tag tag("Line\nBreak\tTab", "sty", std::string("a\0b", 3), "c\rd");
    const auto item = put(pack, tag, "x");
    Tag back;
    store->query(item->key())->tag(&back);
    EXPECT_EQ("Line_Break_Tab", back.title);
    EXPECT_EQ("sty", back.type);
    EXPECT_EQ("a_b", back.text3);
    EXPECT_EQ("c_d", back.text4);
    std::vector<KeyType> children;
    store->query(pack)->ownership().childs(&children);
    EXPECT_EQ(1u, children.size());
}

TEST_F(PacksStore, FailedCommitLeavesTheItemUnchanged)
{
    const KeyType pack = newPack("P")->key();
    const auto item = put(pack, makeTag("A"), "original");
    const KeyType key = item->key();
    {
        auto out = item->writer();
        *out << "half";
        out->setstate(std::ios::badbit); // a full disk, say
    }
    EXPECT_EQ(key, item->key());
    EXPECT_EQ("original", readAll(store->query(key)->reader()));
    // No temporary file is left beside the content.
    for (const std::string &name : listFolder(path(pack)))
        EXPECT_TRUE(name == ".index" || name == KeyRules::nameOf(key)) << name;
}

TEST_F(PacksStore, ImportAnswersNullWhenTheCommitFailed)
{
    const KeyType pack = newPack("P")->key();
    const auto failed = Manipulator::import(
        *store, [](std::ostream &out) -> std::ostream & { out.setstate(std::ios::failbit); return out; },
        makeTag("A"), pack);
    EXPECT_EQ(nullptr, failed);
    std::vector<KeyType> children;
    store->query(pack)->ownership().childs(&children);
    EXPECT_TRUE(children.empty());
}

TEST_F(PacksStore, IndexWritesAreSwappedInWhole)
{
    const KeyType pack = newPack("P")->key();
    put(pack, makeTag("A"), "a");
    const std::string before = readFile(path(pack + "/.index"));
    const auto index = store->table(pack, ".index");
    {
        auto out = index->writer();
        *out << "torn";
        out->flush();
        // While the new text is being written the old file is untouched.
        EXPECT_EQ(before, readFile(path(pack + "/.index")));
        out->setstate(std::ios::failbit); // the write fails half-way
    }
    EXPECT_EQ(before, readFile(path(pack + "/.index")));
    EXPECT_EQ(2u, listFolder(path(pack)).size()); // the index and one content file
    open();
    std::vector<KeyType> children;
    store->query(pack)->ownership().childs(&children);
    EXPECT_EQ(1u, children.size());
}

TEST_F(WavesStore, NewBytesMoveTheItemToItsNewHash)
{
    const KeyType pack = newPack("Waves")->key();
    EXPECT_EQ("Waves", pack);
    const auto item = put(pack, makeTag("Kick", "APCp"), "one");
    const KeyType first = item->key();
    EXPECT_EQ(pack + "/" + Application::Config::LocalStorage::toHash(*std::make_shared<std::istringstream>("one")), first);
    rewrite(*item, "two");
    const KeyType second = item->key();
    EXPECT_NE(first, second);
    EXPECT_FALSE(FileSystem::isExist(path(first)));
    EXPECT_EQ("two", readFile(path(second)));
    Tag tag;
    store->query(second)->tag(&tag);
    EXPECT_EQ("Kick", tag.title);
    EXPECT_EQ(nullptr, store->query(first));
    rewrite(*item, "two");
    EXPECT_EQ(second, item->key());
}

TEST_F(WavesStore, EqualBytesShareOneFileAndOneRow)
{
    const KeyType pack = newPack("Waves")->key();
    const KeyType a = put(pack, makeTag("A", "APCp"), "same")->key();
    const KeyType b = put(pack, makeTag("B", "APCp"), "same")->key();
    EXPECT_EQ(a, b);
    std::vector<KeyType> children;
    store->query(pack)->ownership().childs(&children);
    EXPECT_EQ(1u, children.size());
    Tag tag;
    store->query(a)->tag(&tag);
    EXPECT_EQ("B", tag.title);
}

TEST_F(TargetsStore, PacksAndItemsAreNamedByTheirTitles)
{
    Tag tag = makeTag("Stage/One", "");
    const auto target = store->insert("", tag);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ("Stage_One", target->key());
    const auto record = put(target->key(), makeTag("sel\\ected", ""), "rows");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("Stage_One/sel_ected", record->key());
}

TEST_F(TargetsStore, NamesOfDotsAreRefused)
{
    EXPECT_EQ(nullptr, store->insert("", makeTag("..", "")));
    EXPECT_EQ(nullptr, store->insert("", makeTag(".", "")));
    EXPECT_EQ(std::vector<std::string>{}, listFolder(root));
    const KeyType target = store->insert("", makeTag("T", ""))->key();
    EXPECT_EQ(nullptr, put(target, makeTag("...", ""), "x"));
    EXPECT_EQ(std::vector<std::string>{".index"}, listFolder(path(target)));
}

TEST_F(TargetsStore, ExistingFolderIsTakenOver)
{
    const KeyType first = store->insert("", makeTag("Corvik", ""))->key();
    put(first, makeTag("kept", ""), "x");
    open();
    const auto again = store->insert("", Tag("Corvik", "", "second", ""));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(first, again->key());
    Tag tag;
    again->tag(&tag);
    EXPECT_EQ("second", tag.text3);
    EXPECT_NE(nullptr, store->query(first + "/kept"));
}

TEST(LocalConfig, SerializerWritesSevenFields)
{
    Tag tag("A", "", "x", "");
    std::string record;
    LocalConfig::Serializer()(tag, &record);
    EXPECT_EQ("A\t\tx\t\t\t\t", record);
    std::string untitled;
    LocalConfig::Serializer()(Tag("", "sty", "", ""), &untitled);
    EXPECT_EQ("\tsty\t\t\t\t\t", untitled);
    Tag back;
    back.icon = "old";
    LocalConfig::Serializer()("t\tty\t3\t4\tc\tm\ti\textra", &back);
    EXPECT_EQ("t", back.title);
    EXPECT_EQ("i", back.icon);
    LocalConfig::Serializer()("short", &back);
    EXPECT_EQ("short", back.title);
    EXPECT_EQ("", back.icon);
}

TEST(LocalConfig, PackNamer)
{
    Tag lead("Lead", "vce", "", "");
    lead.icon = "S001";
    EXPECT_EQ("Lead.S001.vce", LocalConfig::Namer::pack(lead));
    EXPECT_EQ("ABC", LocalConfig::Namer::pack(Tag("ABC", "", "", "")));
    lead.icon = "pack/icon";
    EXPECT_EQ("Lead.vce", LocalConfig::Namer::pack(lead));
    EXPECT_EQ("", LocalConfig::Namer::pack(Tag("..", "", "", "")));
}

TEST(LocalConfig, IconIdsAreRepairedFromTheTitle)
{
    Tag tag("Strings.S123", "vce", "", "");
    Application::Config::LocalStorage::TagSerializer::fixIcon(&tag);
    EXPECT_EQ("Strings", tag.title);
    EXPECT_EQ("S123", tag.icon);
    Tag plain("Strings", "vce", "", "");
    Application::Config::LocalStorage::TagSerializer::fixIcon(&plain);
    EXPECT_EQ("Strings", plain.title);
    EXPECT_EQ("", plain.icon);
}

TEST(KeyRules, Components)
{
    for (const char *good : {"a", ".index", ".catalog-refresh", "{guid}", "a b"})
        EXPECT_TRUE(KeyRules::isValidComponent(good)) << good;
    for (const char *bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(KeyRules::isValidComponent(bad)) << bad;
    EXPECT_EQ("_.._x", KeyRules::toFileName("/../x"));
    EXPECT_EQ("", KeyRules::toFileName("...."));
    EXPECT_EQ("a_b_c", KeyRules::toFileName(std::string("a\x01" "b\\c")));
}

// Every byte value at every place of components and keys of many lengths:
// only NUL, TAB, CR and LF (and "/" inside a component) refuse them.
TEST(KeyRules, EveryForbiddenByteIsFoundWhereverItStands)
{
    const auto forbidden = [](int byte) { return byte == 0 || byte == '\t' || byte == '\r' || byte == '\n'; };
    for (std::size_t length = 1; length <= 27; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (int byte = 0; byte < 256; ++byte) {
                std::string component(length, 'a');
                component[at] = static_cast<char>(byte);
                const bool dots = component.find_first_not_of('.') == std::string::npos && length <= 2;
                const bool valid = !forbidden(byte) && byte != '/' && !dots;
                ASSERT_EQ(valid, KeyRules::isValidComponent(component)) << length << " " << at << " " << byte;
                // The same byte in the second component of a key, and in the first.
                const std::string key = std::string(length % 9 + 1, 'p') + "/" + component;
                const bool keyValid = !forbidden(byte) && !dots && !(byte == '/' && (at == 0 || at == length - 1));
                ASSERT_EQ(keyValid, KeyRules::isValidKey(key)) << length << " " << at << " " << byte;
                ASSERT_EQ(keyValid, KeyRules::isValidKey(component + "/" + std::string(length % 7 + 1, 'q')))
                    << length << " " << at << " " << byte;
            }
}

TEST(KeyRules, KeysAreValidComponentsJoinedBySlashes)
{
    for (const char *good : {"a", "{pack}/{item}", "a/b/c", ".../x", "p/.index", "a b/c d", "..a/b.."})
        EXPECT_TRUE(KeyRules::isValidKey(good)) << good;
    for (const std::string &bad : {std::string(""), std::string("/"), std::string("a/"), std::string("/a"),
                                   std::string("a//b"), std::string("a/./b"), std::string("a/.."),
                                   std::string("../a"), std::string("a\tb/c"), std::string("a/b\n"),
                                   std::string("a\0b", 3), std::string("p/i\0", 4)})
        EXPECT_FALSE(KeyRules::isValidKey(bad)) << bad;
}

} // namespace
