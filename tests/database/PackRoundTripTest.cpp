// A pack stored in the library, written as a pack file and attached again as
// a whole pack: the same tags, keys and bytes come back, read in place.

#include "StoreFixture.h"

#include "foundation/io/PackParser.h"
#include "database/KeyRules.h"
#include "database/DataSource.h"
#include "database/WholePack.h"
#include "PackFileWriter.h"

using namespace Database;
using namespace DatabaseTest;
using Archive = WholePack<Application::IO::PackParser>;

namespace {

struct Stored {
    Tag tag;
    std::string bytes;
};

class PackRoundTrip : public StoreFixture<PacksStorage> {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Tag packTag("Round Trip", "", "", "");
        packTag.icon = "S042";
        source = newPack(packTag.title)->key();
        store->query(source)->setTag([&] {
            Tag tag = Manipulator::ToTag(*store)(source);
            tag.icon = "S042";
            return tag;
        }());
        const std::vector<std::pair<Tag, std::string>> items = {
            {Tag("Intro", "sty", "", ""), "style bytes"},
            {Tag("Song", "mid", "", ""), std::string("MThd\0\0\0\6", 8)},
            {Tag("Text", "txt", "", ""), std::string(70000, 't')},
        };
        for (const auto &item : items) {
            Tag tag = item.first;
            if (tag.title == "Intro")
                tag.icon = "S001";
            const auto stored = put(source, tag, item.second);
            ASSERT_NE(nullptr, stored);
            Tag back;
            stored->tag(&back);
            originals.push_back({back, item.second});
        }
    }

    std::shared_ptr<std::istream> packFile()
    {
        const std::string file = dir.path().toStdString() + "/RoundTrip.ppf";
        {
            std::ofstream out(file, std::ios::binary);
            EXPECT_TRUE(writePackFile(*store, source, out));
        }
        return std::make_shared<std::ifstream>(file, std::ios::binary);
    }

    KeyType source;
    std::vector<Stored> originals;
};

TEST_F(PackRoundTrip, ArchiveReadsBackTheSameTagsKeysAndBytes)
{
    const auto archive = Archive::import(*store, Tag("Round Trip", "cpf", "", ""), packFile());
    ASSERT_NE(nullptr, archive);
    Tag own;
    archive->tag(&own);
    EXPECT_EQ("Round Trip", own.title);
    // The pack's icon id stays an icon id, not a key that names nothing.
    EXPECT_EQ("S042", own.icon);
    // The archive is a hidden kind: named by its SHA-1, never listed.
    const auto whole = std::dynamic_pointer_cast<Archive>(archive);
    ASSERT_NE(nullptr, whole);
    const std::string archiveName = KeyRules::nameOf(Detail::WholePack::Key::archive(whole->folder()));
    EXPECT_EQ(40u, archiveName.size());
    EXPECT_EQ(std::string::npos, archiveName.find_first_not_of("0123456789abcdef")) << archiveName;

    std::vector<KeyType> keys;
    archive->ownership().childs(&keys);
    ASSERT_EQ(originals.size(), keys.size());
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const Stored &original = originals[n];
        std::string link;
        Application::IO::PackParser::toInternalLink(original.tag, link);
        EXPECT_EQ(archive->key() + "/" + link, keys[n]);
        const auto item = store->query(keys[n]);
        ASSERT_NE(nullptr, item) << keys[n];
        Tag tag;
        item->tag(&tag);
        EXPECT_EQ(original.tag.title, tag.title);
        EXPECT_EQ(original.tag.type, tag.type);
        EXPECT_EQ(original.tag.icon, tag.icon);
        EXPECT_EQ(original.bytes, readAll(item->reader())) << keys[n];
    }

    // Opened again by a new store, the pack is read in place the same way.
    const KeyType key = archive->key();
    open();
    std::vector<KeyType> again;
    store->query(key)->ownership().childs(&again);
    EXPECT_EQ(keys, again);
    EXPECT_EQ(originals[2].bytes, readAll(store->query(again[2])->reader()));

    // And the data source lists the archive's items, never its archive blob.
    Application::DataSource view(store);
    view.cache(key);
    EXPECT_EQ(keys, std::vector<KeyType>(view.begin(key), view.end(key)));
}

TEST_F(PackRoundTrip, ArchivesCannotBeChanged)
{
    const auto archive = Archive::import(*store, Tag("Round Trip", "cpf", "", ""), packFile());
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ(nullptr, store->insert(archive->key(), Tag("New", "sty", "", "")));
    std::vector<KeyType> keys;
    archive->ownership().childs(&keys);
    EXPECT_EQ(nullptr, store->query(keys[0])->writer());
}

TEST_F(PackRoundTrip, SomethingElseIsRefusedAndLeavesNothing)
{
    const auto before = listFolder(root);
    EXPECT_THROW(Archive::import(*store, Tag("Bad", "cpf", "", ""),
                                 std::make_shared<std::istringstream>("not a pack file")),
                 Detail::WholePack::Exception);
    EXPECT_EQ(before, listFolder(root));
}

TEST_F(PackRoundTrip, TruncatedArchiveIsRefused)
{
    auto whole = packFile();
    const std::string bytes((std::istreambuf_iterator<char>(*whole)), std::istreambuf_iterator<char>());
    const auto cut = std::make_shared<std::istringstream>(bytes.substr(0, bytes.size() / 2));
    const auto before = listFolder(root);
    try {
        Archive::import(*store, Tag("Cut", "cpf", "", ""), cut);
        FAIL() << "a pack file cut short was attached";
    } catch (const Detail::WholePack::Exception &error) {
        EXPECT_NE(0, error.code());
    }
    EXPECT_EQ(before, listFolder(root));
}

// A pack file whose items carry titles ending in an icon id and no icon
// entry: the library's index splits them into title and icon, and the parser
// must agree, or every reading refuses the item and drops the pack's index.
TEST_F(PackRoundTrip, TitlesEndingInAnIconIdStayReadable)
{
    using namespace Application::IO;
    const std::vector<std::pair<std::string, std::string>> items = {
        {"Strings.S123", "sty"}, {"Groove.V120", "sty"}, {"Pad.X100", "mid"}, {"Plain", "txt"}};
    ChunkContainer file;
    file.push_back(ChunkContainer().toChunk(Chunk::id("XPFH"), Aligner{1}));
    toEntry(PPF::encode("Icons"), EncodedText(), PPF::encode("ppf"), file);
    for (const auto &item : items) {
        ChunkContainer entries;
        toEntry(PPF::encode(item.first), EncodedText(), PPF::encode(item.second), entries);
        Chunk blob;
        toBlob(entries, Chunk::make(Id::FBIN, "bytes of " + item.first), blob);
        file.push_back(blob);
    }
    std::ostringstream bytes;
    ChunkWriter(bytes, Aligner{4})(file);
    const auto archive = Archive::import(*store, Tag("Icons", "cpf", "", ""),
                                         std::make_shared<std::istringstream>(bytes.str()));
    ASSERT_NE(nullptr, archive);
    const KeyType key = archive->key();
    for (int opening = 0; opening < 2; ++opening) {
        open();
        std::vector<KeyType> keys;
        store->query(key)->ownership().childs(&keys);
        ASSERT_EQ(items.size(), keys.size()) << "opening " << opening;
        for (std::size_t n = 0; n < items.size(); ++n) {
            const auto item = store->query(keys[n]);
            ASSERT_NE(nullptr, item) << keys[n];
            EXPECT_EQ("bytes of " + items[n].first, readAll(item->reader())) << keys[n];
        }
    }
    Tag strings = Manipulator::ToTag(*store)(key + "/Strings.S123.sty");
    EXPECT_EQ("Strings", strings.title);
    EXPECT_EQ("S123", strings.icon);
}

} // namespace
