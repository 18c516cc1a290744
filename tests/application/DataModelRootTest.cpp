// The library root on a temporary profile: packs are created, renamed with
// icons, given LSBs, toggled on the install target, deleted and exported.
#include "LibraryFixture.h"

#include "application/pack-file/PackFile.h"
#include "application/support/ConverterScripts.h"
#include "foundation/MessageCapture.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QStringList>

#include <functional>

using namespace Application;
using ApplicationTest::LibraryFixture;
using Root = DataModelRoot::Command;

namespace {

QImage square(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

bool editPack(DataModelRoot &root, std::size_t row, const DataModelRoot::Item &item)
{
    auto &command = root.command<Root::EditPack>();
    command(Root::EditPack::ArgumentType{row, item});
    return command.result();
}

} // namespace

TEST_F(LibraryFixture, PacksGetUniqueNamesAndTheLowestFreeLsb)
{
    open();
    QSignalSpy resets(&root, &DataModelRoot::reset);
    newPack(QString());
    newPack(QString());
    newPack(QStringLiteral("Drums"));
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("Drums"), QStringLiteral("My Pack"),
                                             QStringLiteral("My Pack 001")}));
    EXPECT_EQ(root.query(rowOf(QStringLiteral("My Pack"))).lsb, 0);
    EXPECT_EQ(root.query(rowOf(QStringLiteral("My Pack 001"))).lsb, 1);
    EXPECT_EQ(root.query(rowOf(QStringLiteral("Drums"))).lsb, 2);

    // One "key TAB lsb" line per pack.
    const std::string serial = ApplicationTest::readFile(packsFolder + "/.serial");
    QStringList lines = QString::fromStdString(serial).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    QStringList expected;
    for (std::size_t row = 0; row < root.size(); ++row)
        expected << QString::fromStdString(root.query(row).key) + '\t' + QString::number(root.query(row).lsb);
    expected.sort();
    EXPECT_EQ(lines, expected);

    // A deleted pack frees its LSB for the next one.
    run<Root::DeletePack>(static_cast<DataModelRoot::IndexType>(rowOf(QStringLiteral("My Pack"))));
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("Drums"), QStringLiteral("My Pack 001")}));
    newPack(QStringLiteral("Strings"));
    EXPECT_EQ(root.query(rowOf(QStringLiteral("Strings"))).lsb, 0);
    EXPECT_EQ(QString::fromStdString(ApplicationTest::readFile(packsFolder + "/.serial")).count('\n'), 3);
}

TEST_F(LibraryFixture, RowsAreTheBankMapsPacksSortedByTitle)
{
    // Packs without an entry in the bank map stay hidden.
    packs->insert("", Database::Tag("hidden", "", "", ""));
    Pack::BankMap map;
    map.open(packs.get(), ".serial");
    int lsb = 0;
    for (const char *name : {"b", "B", "a"})
        map.setLsb(packs->insert("", Database::Tag(name, "", "", ""))->key(), lsb++);
    packs->commit();
    EXPECT_EQ(root.size(), 0u) << "not open yet";
    open();
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));

    const DataModelRoot::Item &past = root.query(root.size());
    EXPECT_TRUE(past.name.isEmpty());
    EXPECT_TRUE(past.icon.isNull());
    EXPECT_EQ(past.lsb, 255);
    EXPECT_TRUE(root.toSource(root.size()).second.empty());

    EXPECT_FALSE(root.query(0).isArchive());
    // A pack file kept whole is marked as such.
    map.setLsb(packs->insert("", Database::Tag("Archive", "cpf", "", ""))->key(), 9);
    packs->commit();
    run<Root::ReOpen>();
    ASSERT_EQ(root.size(), 4u);
    EXPECT_TRUE(root.query(rowOf(QStringLiteral("Archive"))).isArchive());
    run<Root::DeletePack>(static_cast<DataModelRoot::IndexType>(rowOf(QStringLiteral("Archive"))));

    // Re-opening lists the same packs again.
    run<Root::ReOpen>();
    EXPECT_EQ(root.size(), 3u);
    newPack(QStringLiteral("c"));
    EXPECT_EQ(root.size(), 4u);
}

TEST_F(LibraryFixture, EditingRenamesStoresTheIconAndDropsTheReplacedOne)
{
    open();
    newPack(QStringLiteral("Keys"));
    newPack(QStringLiteral("Pads"));
    const std::string key = root.query(rowOf(QStringLiteral("Keys"))).key;

    DataModelRoot::Item item = root.query(rowOf(QStringLiteral("Keys")));
    item.setName(QStringLiteral("Pads")).setIcon(square(Qt::red));
    QSignalSpy changed(&root, &DataModelRoot::itemChanged);
    EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Keys")), item));
    EXPECT_EQ(changed.count(), 1);
    Database::Tag tag = packTag(key);
    EXPECT_EQ(tag.title, "Pads 001") << "the other pack holds the name";
    ASSERT_TRUE(tag.isIqon());
    const std::string redIcon = tag.icon;
    EXPECT_EQ(root.query(rowOf(QStringLiteral("Pads 001"))).icon, square(Qt::red));

    // The same image stores nothing new; its own name needs no serial.
    item = root.query(rowOf(QStringLiteral("Pads 001")));
    EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Pads 001")), item));
    EXPECT_EQ(packTag(key).icon, redIcon);
    EXPECT_EQ(packTag(key).title, "Pads 001");

    // A new image replaces the old item, which is erased.
    item.setIcon(square(Qt::blue));
    EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Pads 001")), item));
    tag = packTag(key);
    EXPECT_NE(tag.icon, redIcon);
    EXPECT_EQ(packs->query(redIcon), nullptr);
    EXPECT_NE(packs->query(tag.icon), nullptr);
}

TEST_F(LibraryFixture, AnLsbHeldByAnotherPackIsRefusedBeforeAnythingIsWritten)
{
    open();
    newPack(QStringLiteral("One"));
    newPack(QStringLiteral("Two"));
    const std::size_t row = rowOf(QStringLiteral("Two"));
    const std::string key = root.query(row).key;
    DataModelRoot::Item item = root.query(row);
    item.setName(QStringLiteral("Renamed")).setIcon(square(Qt::green)).setLsb(0);
    TestSupport::MessageCapture capture;
    EXPECT_FALSE(editPack(root, row, item));
    EXPECT_EQ(packTag(key).title, "Two");
    EXPECT_FALSE(packTag(key).isIqon());
    EXPECT_EQ(root.bankMap().lsb(key), 1);
    EXPECT_FALSE(capture.messages().empty());

    // A free LSB is taken; one of 128 or more leaves the map as it was.
    item.setLsb(9);
    EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Two")), item));
    EXPECT_EQ(root.bankMap().lsb(key), 9);
    item = root.query(rowOf(QStringLiteral("Renamed")));
    item.setLsb(128);
    EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Renamed")), item));
    EXPECT_EQ(root.bankMap().lsb(key), 9);
}

namespace {

std::vector<std::pair<std::string, int>> edits;
std::string failOn;

bool recordingEditor(Database::IBlob &item, std::uint8_t lsb)
{
    edits.emplace_back(item.key(), lsb);
    return item.key() != failOn;
}

// A rewrite that reaches the disk, as the converter's does: the item's bytes
// become "lsb N", and the item `failOn` fails once its bytes were written.
bool writingEditor(Database::IBlob &item, std::uint8_t lsb)
{
    edits.emplace_back(item.key(), lsb);
    std::shared_ptr<std::ostream> out = item.writer();
    if (!out)
        return false;
    *out << "lsb " << int(lsb);
    out->flush();
    out.reset();
    return item.key() != failOn;
}

std::string bytesOf(Application::DataSource &packs, const std::string &key)
{
    const std::shared_ptr<Database::IBlob> item = packs.query(key);
    const std::shared_ptr<std::istream> in = item ? item->reader() : nullptr;
    return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : std::string();
}

} // namespace

// A rewrite that fails part-way keeps the old LSB, and the items already
// rewritten go back to the files they had (kept aside before the first
// rewrite), not through a second rewrite, which a full disk would refuse
// too.
TEST_F(LibraryFixture, AFailedLsbRewriteIsRolledBack)
{
    open();
    newPack(QStringLiteral("Voices"));
    const std::string key = root.query(0).key;
    std::vector<std::string> items;
    for (const char *title : {"v1", "v2", "v3"}) {
        std::istringstream bytes("data");
        items.push_back(Database::Manipulator::import(*packs, bytes, Database::Tag(title, "vce", "", ""), key)->key());
    }
    packs->commit();
    packs->cache(key);
    const Pack::Bank::LsbEditor previous = Pack::Bank::setLsbEditor(&recordingEditor);
    edits.clear();
    failOn = items[2];
    DataModelRoot::Item item = root.query(0);
    item.setLsb(7);
    EXPECT_FALSE(editPack(root, 0, item));
    EXPECT_EQ(root.bankMap().lsb(key), 0);
    const std::vector<std::pair<std::string, int>> expected{{items[0], 7}, {items[1], 7}, {items[2], 7}};
    EXPECT_EQ(edits, expected);

    failOn.clear();
    edits.clear();
    EXPECT_TRUE(editPack(root, 0, item));
    EXPECT_EQ(edits.size(), 3u);
    EXPECT_EQ(root.bankMap().lsb(key), 7);
    EXPECT_EQ(root.query(0).lsb, 7);
    Pack::Bank::setLsbEditor(previous);
}

// Whichever item's rewrite fails (the first, one in the middle, the last),
// the items rewritten before it hold their bytes as they stood, read through
// the library and from the pack's folder, and the pack keeps its LSB; with
// no failure every item and the map take the new one.
TEST_F(LibraryFixture, AnLsbRewriteFailingAtAnyItemLeavesEveryItemAsItStood)
{
    open();
    const Pack::Bank::LsbEditor previous = Pack::Bank::setLsbEditor(&writingEditor);
    for (const int failing : {0, 1, 2, -1}) {
        SCOPED_TRACE(failing);
        const QString name = QStringLiteral("Voices %1").arg(failing + 1);
        newPack(name);
        const std::size_t row = rowOf(name);
        ASSERT_LT(row, root.size());
        const std::string key = root.query(row).key;
        const int lsb = root.bankMap().lsb(key);
        std::vector<std::string> items;
        for (const char *title : {"v1", "v2", "v3"}) {
            std::istringstream bytes("data");
            items.push_back(
                Database::Manipulator::import(*packs, bytes, Database::Tag(title, "vce", "", ""), key)->key());
        }
        packs->commit();
        packs->cache(key);
        failOn = failing >= 0 ? items[static_cast<std::size_t>(failing)] : std::string();
        edits.clear();
        DataModelRoot::Item item = root.query(row);
        item.setLsb(100);
        EXPECT_EQ(editPack(root, row, item), failing < 0);
        EXPECT_EQ(edits.size(), failing < 0 ? 3u : static_cast<std::size_t>(failing) + 1);
        const std::string expected = failing < 0 ? "lsb 100" : "data";
        for (const std::string &each : items) {
            EXPECT_EQ(bytesOf(*packs, each), expected) << each;
            EXPECT_EQ(ApplicationTest::readFile(packsFolder + "/" + each), expected) << each;
        }
        EXPECT_EQ(root.bankMap().lsb(key), failing < 0 ? 100 : lsb);
        EXPECT_EQ(root.query(rowOf(name)).lsb, failing < 0 ? 100 : lsb);
    }
    failOn.clear();
    Pack::Bank::setLsbEditor(previous);
}

TEST_F(LibraryFixture, TouchTogglesOnlyWhatTheTargetCanTake)
{
    open();
    newPack(QStringLiteral("P"));
    const std::string key = root.query(0).key;
    std::vector<std::string> items;
    for (const char *title : {"a", "b", "c", "d", "e"}) {
        std::istringstream bytes("x");
        items.push_back(Database::Manipulator::import(*packs, bytes, Database::Tag(title, "vce", "", ""), key)->key());
    }
    packs->commit();
    // Before the contents are cached nothing happens.
    run<Root::TouchPack>(DataModelRoot::IndexType(0));
    EXPECT_TRUE(target.selection.empty());

    packs->cache(key);
    target.takes = {items[0], items[1], items[2], items[3]};
    target.selection = {items[0], items[1]};
    QSignalSpy changed(&root, &DataModelRoot::itemChanged);
    run<Root::TouchPack>(DataModelRoot::IndexType(0));
    EXPECT_EQ(target.selection, (std::set<std::string>{items[0], items[1], items[2], items[3]}));
    EXPECT_EQ(changed.count(), 2) << "one signal per row for each change";
    EXPECT_EQ(root.query(0).selected(), 4u);
    EXPECT_EQ(root.query(0).count(), 5u);
    run<Root::TouchPack>(DataModelRoot::IndexType(0));
    EXPECT_TRUE(target.selection.empty());
}

TEST_F(LibraryFixture, ImportAndExportAnswerTheirCodes)
{
    const Root::ImportPack::ResultType &before = run<Root::ImportPack>(QStringLiteral("/nowhere/x.ppf"));
    EXPECT_EQ(before.code, 10);
    EXPECT_EQ(before.lsb, -1);
    EXPECT_EQ(run<Root::ExportPack>(Root::ExportPack::ArgumentType{0, QStringLiteral("/tmp/x.ppf")}).code, 6);

    open();
    newPack(QStringLiteral("P"));
    EXPECT_EQ(run<Root::ExportPack>(Root::ExportPack::ArgumentType{1, dir.filePath(QStringLiteral("out.ppf"))}).code, 6);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.ppf"))));

    auto &move = root.command<Root::MoveItem>();
    EXPECT_FALSE(move.isEnable());
    EXPECT_FALSE(static_cast<bool>(move));
    move(Root::MoveItem::ArgumentType{});
    EXPECT_EQ(root.size(), 1u);
}

// With every serial of a name taken, an edit to that name is refused and
// leaves no icon item behind.
TEST_F(LibraryFixture, AnEditWithoutAFreeNameLeavesNothingBehind)
{
    packs->insert("", Database::Tag("X", "", "", ""));
    char name[16];
    for (int n = 1; n <= 999; ++n) {
        std::snprintf(name, sizeof name, "X %03d", n);
        packs->insert("", Database::Tag(name, "", "", ""));
    }
    const std::string key = packs->insert("", Database::Tag("Y", "", "", ""))->key();
    packs->commit();
    Pack::BankMap map;
    map.open(packs.get(), ".serial");
    map.setLsb(key, 4);
    open();
    ASSERT_EQ(root.size(), 1u);

    DataModelRoot::Item item = root.query(0);
    item.setName(QStringLiteral("x")).setIcon(square(Qt::yellow));
    TestSupport::MessageCapture capture;
    EXPECT_FALSE(editPack(root, 0, item));
    bool noName = false;
    for (const auto &m : capture.messages())
        noName = noName || m.text == QStringLiteral("no name");
    EXPECT_TRUE(noName);
    const Database::Tag tag = packTag(key);
    EXPECT_EQ(tag.title, "Y");
    EXPECT_FALSE(tag.isIqon());
    std::vector<std::string> children;
    packs->query(key)->ownership().childs(&children);
    EXPECT_TRUE(children.empty()) << children.size();
}

// A title that can name no file is refused when a pack is made or renamed:
// the pack-file importer refuses such a title, so no pack may hold one.
TEST_F(LibraryFixture, TitlesThatNameNoFileAreRefusedForPacks)
{
    open();
    for (const char *title : {".", "..", "...", ".index"}) {
        SCOPED_TRACE(title);
        newPack(QString::fromLatin1(title));
        EXPECT_EQ(root.size(), 0u);
    }

    newPack(QStringLiteral("Keys"));
    ASSERT_EQ(root.size(), 1u);
    const std::string key = root.query(0).key;
    for (const char *title : {".", "..", ".index"}) {
        SCOPED_TRACE(title);
        DataModelRoot::Item item = root.query(0);
        item.setName(QString::fromLatin1(title));
        EXPECT_FALSE(editPack(root, 0, item));
        EXPECT_EQ(packTag(key).title, "Keys");
    }
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("Keys")}));
}

namespace {

// What a row shows, field by field, with the counts the view reads.
struct ShownRow {
    std::string key;
    QString name;
    QImage icon;
    int lsb = 255;
    bool archive = false;
    std::size_t count = 0;
    std::size_t selected = 0;

    bool operator==(const ShownRow &other) const
    {
        return key == other.key && name == other.name && icon == other.icon && lsb == other.lsb &&
               archive == other.archive && count == other.count && selected == other.selected;
    }
};

std::ostream &operator<<(std::ostream &out, const ShownRow &row)
{
    return out << row.key << " \"" << row.name.toStdString() << "\" lsb " << row.lsb << (row.archive ? " archive" : "")
               << (row.icon.isNull() ? "" : " icon") << " items " << row.count << "/" << row.selected;
}

std::vector<ShownRow> shownRows(const DataModelRoot &model)
{
    std::vector<ShownRow> rows;
    for (std::size_t row = 0; row < model.size(); ++row) {
        const DataModelRoot::Item &item = model.query(row);
        rows.push_back({item.key, item.name, item.icon, item.lsb, item.archive, item.count(), item.selected()});
    }
    return rows;
}

} // namespace

// A new pack adds its one row; the rows must stay those a fresh reading of
// the library gives, whatever came between the new packs.
TEST_F(LibraryFixture, RowsAfterNewPacksAreThoseOfAFreshReading)
{
    // Packs titled alike by another hand, and one without a bank.
    packs->insert("", Database::Tag("hidden", "", "", ""));
    {
        Pack::BankMap map;
        map.open(packs.get(), ".serial");
        int lsb = 10;
        for (int copy = 0; copy < 3; ++copy)
            map.setLsb(packs->insert("", Database::Tag("Same", "", "", ""))->key(), lsb++);
        packs->commit();
    }
    open();
    QSignalSpy resets(&root, &DataModelRoot::reset);
    // The rows, and the bank a new pack would take next.
    using Reading = std::pair<std::vector<ShownRow>, int>;
    const auto freshReading = [this] {
        const auto source = std::make_shared<DataSource>(
            Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Packs>(packsFolder));
        DataModelRoot fresh(target, *waves);
        auto &command = fresh.command<Root::Open>();
        command(source.get());
        return Reading(shownRows(fresh), fresh.bankMap().searchLsb());
    };
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    const QString exported = dir.filePath(QStringLiteral("exported.ppf"));
    struct Step {
        const char *what;
        std::function<void()> run;
        // A rename changes its row in place and leaves the order to the next
        // reading of all rows.
        bool readsAll = true;
    };
    const std::vector<Step> steps = {
        {"new pack, default name", [&] { newPack(QString()); }},
        {"new pack sorting last", [&] { newPack(QStringLiteral("Zither")); }},
        {"new pack sorting first", [&] { newPack(QStringLiteral("Accordion")); }},
        {"new pack taking the default name again", [&] { newPack(QString()); }},
        {"new pack between others", [&] { newPack(QStringLiteral("Organ")); }},
        {"rename with an icon",
         [&] {
             DataModelRoot::Item item = root.query(rowOf(QStringLiteral("Organ")));
             EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Organ")),
                                  item.setName(QStringLiteral("Brass")).setIcon(square(Qt::red))));
         },
         false},
        {"new pack after the rename, named as the pack was", [&] { newPack(QStringLiteral("Organ")); }},
        {"new pack named as the renamed pack", [&] { newPack(QStringLiteral("Brass")); }},
        {"delete", [&] { EXPECT_TRUE(run<Root::DeletePack>(rowOf(QStringLiteral("Zither")))); }},
        {"new pack after the delete, named as the deleted one", [&] { newPack(QStringLiteral("Zither")); }},
        {"export and import",
         [&] {
             ASSERT_EQ(run<Root::ExportPack>(Root::ExportPack::ArgumentType{rowOf(QStringLiteral("Brass")), exported})
                           .code,
                       0);
             const Root::ImportPack::ResultType &imported = run<Root::ImportPack>(exported);
             EXPECT_EQ(imported.code, PackImportResult_OK) << imported.reason.toStdString() << " " << imported.messages.join(QStringLiteral("; ")).toStdString();
         }},
        {"new pack after the import", [&] { newPack(QStringLiteral("Cello")); }},
        {"new pack with a name sorting among capitals", [&] { newPack(QStringLiteral("banjo")); }},
        // The names taken are every pack's, those the rows leave out too.
        {"new pack named as the pack without a bank", [&] { newPack(QStringLiteral("hidden")); }},
        {"new pack named as a pack another hand added meanwhile",
         [&] {
             packs->insert("", Database::Tag("Kazoo", "", "", ""));
             packs->commit();
             newPack(QStringLiteral("Kazoo"));
         }},
        {"delete after a rename", [&] {
             DataModelRoot::Item item = root.query(rowOf(QStringLiteral("Cello")));
             EXPECT_TRUE(editPack(root, rowOf(QStringLiteral("Cello")), item.setName(QStringLiteral("Viola"))));
             EXPECT_TRUE(run<Root::DeletePack>(rowOf(QStringLiteral("Accordion"))));
         }},
        {"new pack named as the pack before its rename", [&] { newPack(QStringLiteral("Cello")); }},
        {"new pack named as the renamed pack", [&] { newPack(QStringLiteral("Viola")); }},
    };
    int expectedResets = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        if (!step.readsAll)
            continue;
        EXPECT_EQ(resets.count(), ++expectedResets) << "the view reads all rows again";
        EXPECT_TRUE(packs->isCached()) << "the models reading the library next find it cached";
        EXPECT_EQ(Reading(shownRows(root), root.bankMap().searchLsb()), freshReading());
    }
    EXPECT_EQ(names(), (std::vector<QString>{QStringLiteral("Brass"), QStringLiteral("Brass 001"),
                                             QStringLiteral("Brass 002"), QStringLiteral("Cello"),
                                             QStringLiteral("Kazoo 001"), QStringLiteral("My Pack"),
                                             QStringLiteral("My Pack 001"), QStringLiteral("Organ"),
                                             QStringLiteral("Same"), QStringLiteral("Same"), QStringLiteral("Same"),
                                             QStringLiteral("Viola"), QStringLiteral("Viola 001"),
                                             QStringLiteral("Zither"), QStringLiteral("banjo"),
                                             QStringLiteral("hidden 001")}));
    EXPECT_FALSE(root.query(rowOf(QStringLiteral("Brass"))).icon.isNull());
}
