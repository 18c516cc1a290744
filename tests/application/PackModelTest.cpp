// The rows of the open pack, the selection on the install target, moving
// rows and the commands that open, close, delete, edit, touch, cut, copy,
// export and import.

#include "application/support/PackTestSupport.h"

#include <QBuffer>
#include <QImage>

namespace {

using namespace PackTest;
using Application::ContentId::Type;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;

DataModelPack::SelectionType selection(const DataModelPack &model, std::vector<std::uint64_t> rows)
{
    DataModelPack::SelectionType out;
    out.model = &model;
    out.rows = std::move(rows);
    return out;
}

QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PackRows : public PackFixture {
};

TEST_F(PackRows, RowsFollowThePacksOrderAndLeaveOutItemsWithoutTitle)
{
    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a", "sty");
    const std::string hidden = put(pack, "Hidden", "h", "mid");
    put(pack, "Gamma", "g", "mid");
    // An item whose title was emptied in the store.
    source->query(hidden)->setTag(Database::Tag("", "mid", "", ""));
    source->commit();

    QSignalSpy resets(model.get(), &DataModelPack::reset);
    open(pack);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(model->query(0).name, QStringLiteral("Alpha"));
    EXPECT_EQ(model->query(0).id(), ContentId::STYLE);
    EXPECT_EQ(model->query(1).id(), ContentId::SONG);
    EXPECT_EQ(model->query(0).extension(), QStringLiteral("sty"));

    struct Case {
        std::string key;
        std::size_t row;
    };
    const std::string gamma = model->query(1).key;
    for (const Case &c : {Case{gamma, 1}, Case{hidden, 2}, Case{"Mine/none", 2}, Case{"", 2}})
        EXPECT_EQ(model->toIndex(c.key), c.row) << c.key;

    // Past the end: the one shared empty row.
    const DataModelPack::Item &empty = model->query(model->size());
    EXPECT_EQ(&empty, &model->query(model->size() + 7));
    EXPECT_EQ(empty.id(), ContentId::CONTENT);
    EXPECT_TRUE(empty.key.empty());
    EXPECT_TRUE(empty.name.isEmpty());
    EXPECT_FALSE(empty.isSelected());
    EXPECT_FALSE(empty.isSelectable());

    const auto located = model->toSource(1);
    EXPECT_EQ(located.first.first, source.get());
    EXPECT_EQ(located.first.second, pack);
    EXPECT_EQ(located.second.key, gamma);
}

TEST_F(PackRows, NothingOpenGivesNoRowsButStillResets)
{
    QSignalSpy resets(model.get(), &DataModelPack::reset);
    model->build(progress);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->size(), 0u);
    EXPECT_EQ(model->lsb(), 255);

    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    for (const char *key : {"", "Nowhere"}) {
        open(key);
        EXPECT_FALSE(model->isOpen()) << key;
        EXPECT_EQ(model->size(), 0u) << key;
    }
    EXPECT_EQ(resets.count(), 3);
}

TEST_F(PackRows, ClearDropsRowsAndBuildBringsThemBack)
{
    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    open(pack);
    QSignalSpy resets(model.get(), &DataModelPack::reset);
    model->clear();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->size(), 0u);
    EXPECT_TRUE(model->isOpen());
    model->build(progress);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Alpha"}));
}

TEST_F(PackRows, TheIconComesFromTheIconItemOrTheKindsPicture)
{
    const std::string pack = newPack("Mine");
    const QByteArray png = pngBytes();
    const std::string picture = put(pack, "picture", png.toStdString(), "png");
    const std::string garbage = put(pack, "garbage", "not a picture at all", "png");

    struct Case {
        const char *title;
        std::string icon;
        bool ownPicture;
    };
    const Case cases[] = {
        {"with picture", picture, true},
        {"with broken picture", garbage, false},
        {"with icon id", "S001", false},   // four characters: an icon id, not an item
        {"with missing item", "Mine/gone", false},
    };
    for (const Case &c : cases)
        put(pack, c.title, "x", "sty", c.icon);
    open(pack);

    QImage kindPicture;
    const std::string kindPath = Application::ContentTraits::get(ContentId::STYLE).icon();
    if (!kindPath.empty())
        kindPicture.load(QString::fromStdString(kindPath));
    for (const Case &c : cases) {
        const DataModelPack::Item &row = model->query(model->toIndex(keyOfTitle(pack, c.title)));
        ASSERT_EQ(row.tag.title, c.title);
        if (c.ownPicture) {
            EXPECT_EQ(row.icon.size(), QSize(3, 2)) << c.title;
        } else {
            EXPECT_EQ(row.icon.isNull(), kindPicture.isNull()) << c.title;
            EXPECT_EQ(row.icon.size(), kindPicture.size()) << c.title;
        }
        EXPECT_EQ(row.iconId.toStdString(), c.icon) << c.title;
    }
}

TEST_F(PackRows, LsbIsThePacksOwn)
{
    const std::string plain = newPack("Plain");
    const std::string banked = newPack("Banked", 2);
    open(plain);
    EXPECT_EQ(model->lsb(), 255);
    open(banked);
    EXPECT_EQ(model->lsb(), 2);
}

TEST_F(PackRows, TouchTogglesTheSelectionAndTheTargetsSignalsReachTheRow)
{
    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    put(pack, "Beta", "b");
    open(pack);
    const std::string beta = model->query(1).key;
    QSignalSpy changed(model.get(), &DataModelPack::itemChanged);

    model->touch(1);
    EXPECT_TRUE(model->query(1).isSelected());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).value<std::size_t>(), 1u);
    model->touch(1);
    EXPECT_FALSE(model->query(1).isSelected());
    EXPECT_EQ(changed.count(), 1);

    changed.clear();
    model->touch(model->size());
    EXPECT_TRUE(target->selected.empty());
    EXPECT_EQ(changed.count(), 0);

    target->refused.insert(beta);
    EXPECT_TRUE(model->query(0).isSelectable());
    EXPECT_FALSE(model->query(1).isSelectable());

    emit target->add("Other/key");
    EXPECT_EQ(changed.count(), 0);
    emit target->reset(*target);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PackRows, MovedRowsGoBeforeTheAnchorInSelectionOrder)
{
    struct Case {
        const char *what;
        std::vector<std::uint64_t> rows;
        std::size_t at;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"two before one", {2, 0}, 1, {"C", "A", "B", "D"}},
        {"before one of its own", {1, 2}, 2, {"A", "D", "B", "C"}},
        {"past the end and repeated", {3, 9, 3}, 0, {"D", "A", "B", "C"}},
        {"to the end", {0}, 4, {"B", "C", "D", "A"}},
    };
    for (const Case &c : cases) {
        const std::string pack = newPack(c.what);
        for (const char *title : {"A", "B", "C", "D"})
            put(pack, title, title);
        open(pack);
        model->command<Command::MoveItem>()({selection(*model, c.rows), c.at});
        EXPECT_EQ(titles(), c.order) << c.what;
        EXPECT_EQ(packTitles(pack), c.order) << c.what;
    }
}

class PackCommands : public PackFixture {
};

TEST_F(PackCommands, CloseForgetsThePackAndReOpenFindsNothing)
{
    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    open(pack);
    ASSERT_EQ(model->size(), 1u);
    model->command<Command::Close>()();
    EXPECT_FALSE(model->isOpen());
    EXPECT_EQ(model->size(), 0u);
    model->command<Command::ReOpen>()();
    EXPECT_EQ(model->size(), 0u);
}

TEST_F(PackCommands, DeleteErasesTheSelectedRowsAsTheyWere)
{
    const std::string pack = newPack("Mine");
    for (const char *title : {"A", "B", "C"})
        put(pack, title, title);
    open(pack);
    const std::string a = model->query(0).key;
    model->command<Command::DeleteItem>()(selection(*model, {2, 0, 7}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(store->query(a));
    EXPECT_EQ(packTitles(pack), (std::vector<std::string>{"B"}));
}

TEST_F(PackCommands, EditRenamesUniquelyAndSignalsOneRow)
{
    const std::string pack = newPack("Mine");
    put(pack, "Piano", "p");
    put(pack, "Organ", "o");
    open(pack);
    QSignalSpy resets(model.get(), &DataModelPack::reset);
    QSignalSpy changed(model.get(), &DataModelPack::itemChanged);

    struct Case {
        QString name;
        QString icon;
        std::string stored;
    };
    for (const Case &c : {Case{"Piano", "S001", "Piano 001"}, Case{"Piano 001", "S002", "Piano 001"},
                          Case{"Flute", "", "Flute"}}) {
        DataModelPack::Item item = model->query(1);
        model->command<Command::EditItem>()({1, item.setName(c.name).setIconId(c.icon)});
        Database::Tag tag;
        source->query(model->query(1).key)->tag(&tag);
        EXPECT_EQ(tag.title, c.stored) << c.name.toStdString();
        EXPECT_EQ(tag.icon, c.icon.toStdString());
        EXPECT_EQ(model->query(1).name.toStdString(), c.stored);
        EXPECT_EQ(model->query(1).iconId, c.icon);
    }
    EXPECT_EQ(changed.count(), 3);
    for (const QList<QVariant> &signal : changed)
        EXPECT_EQ(signal.at(0).value<std::size_t>(), 1u);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->query(0).tag.title, "Piano");
}

TEST_F(PackCommands, TouchingARowTwiceEndsAsItBegan)
{
    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    open(pack);
    auto &touch = model->command<Command::TouchItem>();
    touch(selection(*model, {0, 5}));
    EXPECT_EQ(target->selected.size(), 1u);
    touch(selection(*model, {0}));
    EXPECT_TRUE(target->selected.empty());
}

TEST_F(PackCommands, CutAndCopyWriteOneEntryPerRowOfTheLastOperation)
{
    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    put(pack, "Beta", "b");
    open(pack);

    model->command<Command::Cut>()(selection(*model, {0, 1}));
    ASSERT_EQ(clipEntries().size(), 2u);
    model->command<Command::Copy>()(selection(*model, {1, 4}));
    const auto copied = clipEntries();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].tag.title, "Beta");
    EXPECT_EQ(copied[0].tag.type, "local.key");
    EXPECT_EQ(copied[0].tag.text4, "");
    EXPECT_EQ(copied[0].bytes, model->query(1).key);

    model->command<Command::Cut>()(selection(*model, {0}));
    const auto cut = clipEntries();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].tag.text4, "Cut");
    // A cut item stays until a paste moves it.
    EXPECT_EQ(packTitles(pack), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(PackCommands, ExportAnswersItsCodes)
{
    auto &exporter = model->command<Command::ExportPack>();
    const QString path = dir.filePath("out.ppf");
    exporter({selection(*model, {0}), path});
    EXPECT_EQ(exporter.result().code, Command::ExportPack::NG);

    const std::string pack = newPack("Mine");
    put(pack, "Alpha", "a");
    open(pack);
    exporter({selection(*model, {}), path});
    EXPECT_EQ(exporter.result().code, Command::ExportPack::NO_SOURCE);
    exporter({selection(*model, {3}), path});
    EXPECT_EQ(exporter.result().code, Command::ExportPack::NO_SOURCE);
    exporter({selection(*model, {0}), dir.filePath("no/such/folder/out.ppf")});
    EXPECT_EQ(exporter.result().code, Command::ExportPack::NO_FILE);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PackCommands, ImportGoesThePackFileWayByItsSuffix)
{
    // The pack has no LSB: a pack-file import refuses before reading; a
    // single file does not need one.
    const std::string pack = newPack("Mine");
    open(pack);
    struct Case {
        const char *file;
        std::int32_t code;
        bool imported;
    };
    for (const Case &c : {Case{"Bank.SF2", 10, false}, Case{"bank.ppf", 10, false}, Case{"loop.Rx2", 10, false},
                          Case{"Song.mid", 0, true}, Case{"Style.sty", 0, true}}) {
        const QString path = dir.filePath(c.file);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A MIDI file begins as one (its kind is checked by its bytes); a
        // style is stored as it is.
        file.write(QString::fromLatin1(c.file).endsWith(QLatin1String(".mid")) ? "MThd content" : "content");
        file.close();
        const std::size_t before = model->size();
        auto &import = model->command<Command::ImportItem>();
        import({0, path, false});
        EXPECT_EQ(import.result().result, c.code) << c.file;
        EXPECT_EQ(import.result().errors.isEmpty(), c.imported) << c.file;
        if (!c.imported) {
            EXPECT_EQ(import.result().errors, QStringList{c.file});
        }
        EXPECT_EQ(model->size(), before + (c.imported ? 1 : 0)) << c.file;
    }
}

TEST_F(PackCommands, ImportingATakenNameGetsTheNextSerial)
{
    const std::string pack = newPack("Mine");
    put(pack, "Song", "old", "mid");
    open(pack);
    const QString path = dir.filePath("Song.mid");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MThd new");
    file.close();
    auto &import = model->command<Command::ImportItem>();
    import({0, path, false});
    EXPECT_EQ(import.result().result, 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Song", "Song 001"}));
}

} // namespace
