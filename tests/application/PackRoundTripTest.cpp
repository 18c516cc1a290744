// A selection of a pack written as a pack file by the pack model and read
// back into another pack: the items arrive with their titles, kinds, type
// texts and bytes; what was not selected stays behind.

#include "application/support/PackTestSupport.h"

#include "application/pack-file/PackFile.h"

#include <fstream>
#include <iterator>

namespace {

using namespace PackTest;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;

struct Item {
    std::string title;
    std::string type;
    std::string icon;
    ContentId::Type kind;
    std::string bytes;

    bool operator<(const Item &other) const { return title < other.title; }
    bool operator==(const Item &other) const
    {
        return title == other.title && type == other.type && icon == other.icon && kind == other.kind &&
               bytes == other.bytes;
    }
};

std::ostream &operator<<(std::ostream &out, const Item &item)
{
    return out << item.title << " (" << item.type << ", " << item.icon << ", kind " << item.kind << ", "
               << item.bytes.size() << " bytes)";
}

class PackRoundTrip : public PackFixture {
protected:
    static void SetUpTestSuite() { Application::VsfFacade::startUp(); }

    DataModelPack::SelectionType selection(std::vector<std::uint64_t> rows) const
    {
        DataModelPack::SelectionType out;
        out.model = model.get();
        out.rows = std::move(rows);
        return out;
    }

    bool createVoice(const QString &name)
    {
        auto &create = model->command<Command::CreateVoice>();
        create(name);
        return create.result();
    }
    bool createDrum(const QString &name, int elements)
    {
        auto &create = model->command<Command::CreateDrum>();
        create(std::make_pair(name, elements));
        return create.result();
    }

    // The items of the rows, or of every row, as the model lists them.
    std::vector<Item> items(const std::vector<std::size_t> &rows)
    {
        std::vector<Item> out;
        for (std::size_t row : rows) {
            const DataModelPack::Item &item = model->query(row);
            const auto blob = source->query(item.key);
            const auto in = blob ? blob->reader() : nullptr;
            out.push_back({item.tag.title, item.tag.type, item.tag.icon, item.id(),
                           in ? VoiceTest::readAll(*in) : std::string("<none>")});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<Item> allItems()
    {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < model->size(); ++row)
            rows.push_back(row);
        return items(rows);
    }
};

TEST_F(PackRoundTrip, AnExportedSelectionReadsBackIntoAnotherPackWithEqualItems)
{
    const std::string from = newPack("Band", 2);
    put(from, "Ballad", "style-bytes", "sty", "T003");
    put(from, "Left behind", "text", "txt");
    put(from, "Notes", std::string("\0binary\xff", 8), "txt");
    open(from);
    ASSERT_TRUE(createVoice(QStringLiteral("Lead")));
    ASSERT_TRUE(createDrum(QStringLiteral("Kit"), 79));
    ASSERT_EQ(model->size(), 5u);
    const std::vector<std::size_t> chosen = {0, 2, 3, 4};
    const std::vector<Item> exported = items(chosen);
    ASSERT_EQ(exported.size(), 4u);
    EXPECT_EQ(exported[2].kind, ContentId::VOICE) << exported[2];
    EXPECT_EQ(exported[1].kind, ContentId::DRUM) << exported[1];

    const QString path = dir.filePath("Band.ppf");
    auto &exporter = model->command<Command::ExportPack>();
    exporter({selection({4, 0, 3, 2}), path});
    ASSERT_EQ(exporter.result().code, Command::ExportPack::SUCCESS);

    // Into a pack of the same bank, whose programs are free.
    const std::string to = newPack("Copy", 2);
    std::ifstream in(path.toStdString(), std::ios::binary);
    ASSERT_TRUE(in);
    Application::PackFile::Importer importer(*source, waves);
    Application::BasicProgress progress;
    ASSERT_EQ(importer.append(to, in, 2, progress), 0);
    QStringList errors;
    EXPECT_TRUE(importer.errors(errors).isEmpty()) << errors.join(", ").toStdString();
    source->commit();

    open(to);
    EXPECT_EQ(allItems(), exported);

    // The source pack is as it was.
    open(from);
    EXPECT_EQ(model->size(), 5u);
}

TEST_F(PackRoundTrip, VoicesReadBackIntoAnotherBankTakeItsLsbAndKeepTheRest)
{
    const std::string from = newPack("Band", 2);
    open(from);
    ASSERT_TRUE(createVoice(QStringLiteral("Lead")));
    ASSERT_TRUE(createDrum(QStringLiteral("Kit"), 128));
    ASSERT_EQ(model->size(), 2u);
    const std::vector<Item> exported = allItems();
    const QString path = dir.filePath("Band.ppf");
    auto &exporter = model->command<Command::ExportPack>();
    exporter({selection({0, 1}), path});
    ASSERT_EQ(exporter.result().code, Command::ExportPack::SUCCESS);

    const std::string to = newPack("Elsewhere", 9);
    std::ifstream in(path.toStdString(), std::ios::binary);
    Application::PackFile::Importer importer(*source, waves);
    Application::BasicProgress progress;
    ASSERT_EQ(importer.append(to, in, 9, progress), 0);
    source->commit();

    open(to);
    const std::vector<Item> imported = allItems();
    ASSERT_EQ(imported.size(), exported.size());
    for (std::size_t i = 0; i < imported.size(); ++i) {
        SCOPED_TRACE(imported[i].title);
        EXPECT_EQ(imported[i].title, exported[i].title);
        EXPECT_EQ(imported[i].kind, exported[i].kind);
        EXPECT_EQ(imported[i].type, exported[i].type);
        EXPECT_EQ(numbersOf(model->query(i).key).lsb, 9);
    }
    EXPECT_EQ(numbersOf(keyOfTitle(to, "Lead")), (Application::VsfFacade::VoiceNumber{63, 9, 0}));
    EXPECT_EQ(numbersOf(keyOfTitle(to, "Kit")), (Application::VsfFacade::VoiceNumber{62, 9, 0}));
}

} // namespace
