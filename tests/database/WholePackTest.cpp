// A pack file shown as a read-only pack: keys, numbering, its stored index
// read again, rebuilt once when missing, dropped for an unreadable item.
#include "StoreFixture.h"

#include "foundation/io/FileSystem.h"
#include "database/KeyRules.h"
#include "database/WholePack.h"

#include "foundation/MessageCapture.h"

#include <sstream>

using namespace Database;
using namespace DatabaseTest;
using Key = Detail::WholePack::Key;

namespace {

// A stand-in archive format, one entry per line: the first line is the pack
// title; then "title|type|bytes" per item, or "-" for a chunk without item.
struct LineParser {
    static std::vector<std::string> lines(const std::shared_ptr<std::istream> &stream)
    {
        std::vector<std::string> out;
        std::string line;
        while (std::getline(*stream, line))
            out.push_back(line);
        return out;
    }
    static Tag parse(const std::string &line)
    {
        const auto a = line.find('|');
        const auto b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            return Tag();
        return Tag(line.substr(0, a), line.substr(a + 1, b - a - 1), "", "");
    }

    int toTag(const std::shared_ptr<std::istream> &stream, Tag &tag) const
    {
        const auto all = lines(stream);
        if (all.empty())
            return 1;
        tag.title = all[0];
        return 0;
    }
    int toIndex(const std::shared_ptr<std::istream> &stream, std::vector<Tag> &tags) const
    {
        const auto all = lines(stream);
        for (std::size_t n = 1; n < all.size(); ++n)
            tags.push_back(parse(all[n]));
        return tags.empty() ? 1 : 0;
    }
    static bool isIconId(const std::string &text) { return text.size() == 4 && text[0] == 'S'; }
    static std::string &toKey(const std::vector<Tag> &tags, std::size_t n, std::string &text)
    {
        text = tags[n].title + "." + tags[n].type;
        return text;
    }
    std::shared_ptr<std::istream> toStream(const std::shared_ptr<std::istream> &stream, std::uint64_t n,
                                           const Tag &tag)
    {
        const auto all = lines(stream);
        if (n + 1 >= all.size())
            return nullptr;
        const std::string line = all[n + 1];
        const Tag found = parse(line);
        if (!found || found.title != tag.title || found.type != tag.type)
            return nullptr;
        return std::make_shared<std::istringstream>(line.substr(line.rfind('|') + 1));
    }
};

using Whole = WholePack<LineParser>;

class WholePackTest : public StoreFixture<TargetsStorage> {
protected:
    // The attach sequence of a library import, on a store that keeps the
    // folder pack plain so that the wrapper can be made by hand.
    std::shared_ptr<Whole> attach(const std::string &archiveText)
    {
        const Tag tag("Archive", "cpf", "", "");
        folder = std::dynamic_pointer_cast<IPack>(store->insert("", tag));
        auto whole = std::make_shared<Whole>(folder, tag);
        std::istringstream bytes(archiveText);
        const auto archive = Manipulator::import(*store, bytes, Tag("Archive.file", "cpf", "", ""), folder->key());
        LineParser parser;
        EXPECT_EQ(0, Whole::Indexer(folder.get()).reindex(parser, archive->reader()));
        Tag final;
        final.title = KeyRules::nameOf(archive->key());
        final.type = "cpf";
        whole->setTag(final);
        return whole;
    }

    std::vector<KeyType> children(const IBlob &pack) const
    {
        std::vector<KeyType> keys;
        pack.ownership().childs(&keys);
        return keys;
    }

    std::shared_ptr<IPack> folder;
};

TEST(WholePackKey, ConcatAndNumbers)
{
    EXPECT_EQ("x", Key::concat("", "x"));
    EXPECT_EQ("p", Key::concat("p", ""));
    EXPECT_EQ("p/x", Key::concat("p", "x"));
    EXPECT_EQ(12u, Key::toIndex("p/12"));
    EXPECT_EQ(0u, Key::toIndex("12"));
    EXPECT_EQ(0u, Key::toIndex("p/x12"));
    EXPECT_TRUE(Whole::isArchive(Tag("t", "cPF", "", "")));
    EXPECT_FALSE(Whole::isArchive(Tag("t", "", "", "")));
    EXPECT_FALSE(Whole::isArchive(Tag("t", "cpfx", "", "")));
}

TEST_F(WholePackTest, RegistrarNumbersTagsByPosition)
{
    const auto pack = std::dynamic_pointer_cast<IPack>(store->insert("", Tag("P", "", "", "")));
    Manipulator::Registrar registrar(pack.get(), "2001-01-01T00:00:00", "2002-02-02T00:00:00");
    for (const Tag &tag : {Tag("A", "sty", "", ""), Tag(), Tag("B", "mid", "", "")})
        registrar = tag;
    EXPECT_EQ((std::vector<KeyType>{"P/0", "P/2"}), children(*pack));
    const Tag b = Manipulator::ToTag(*store)("P/2");
    EXPECT_EQ("B", b.title);
    EXPECT_EQ("2001-01-01T00:00:00", b.created);
    EXPECT_EQ("2002-02-02T00:00:00", b.modified);
}

TEST_F(WholePackTest, ShowsTheArchiveItemsReadOnly)
{
    const auto whole = attach("Pack Title\nIntro|sty|style bytes\n-\nSong|mid|song bytes\n");
    Tag own;
    whole->tag(&own);
    EXPECT_EQ("Pack Title", own.title);
    EXPECT_EQ((std::vector<KeyType>{"Archive.cpf/Intro.sty", "Archive.cpf/Song.mid"}), children(*whole));
    const auto song = whole->query("Archive.cpf/Song.mid");
    ASSERT_NE(nullptr, song);
    EXPECT_EQ("song bytes", readAll(song->reader()));
    Tag tag;
    song->tag(&tag);
    EXPECT_EQ("Song", tag.title);
    EXPECT_EQ(folder->key(), song->ownership().parent());
    // The index items keep their numbers, with the gap of the empty entry.
    EXPECT_NE(nullptr, whole->query("Archive.cpf/0"));
    EXPECT_NE(nullptr, whole->query("Archive.cpf/2"));
    EXPECT_EQ(nullptr, whole->query(Key::archive(folder)));
    // Nothing can be changed.
    EXPECT_EQ(nullptr, whole->insert(Tag("New", "sty", "", "")));
    EXPECT_EQ(nullptr, whole->writer());
    whole->setTag(Tag("Renamed", "cpf", "", ""));
    Tag folderTag;
    folder->tag(&folderTag);
    EXPECT_NE("Renamed", folderTag.title);
}

TEST_F(WholePackTest, ReopeningReadsTheStoredIndex)
{
    attach("T\nIntro|sty|x\n");
    const Whole reopened(folder);
    EXPECT_EQ(std::vector<KeyType>{"Archive.cpf/Intro.sty"}, children(reopened));
}

TEST_F(WholePackTest, MissingIndexIsRebuiltOnce)
{
    attach("T\nIntro|sty|x\nSong|mid|y\n");
    Whole::Indexer(folder.get()).dropIndex();
    EXPECT_EQ(std::vector<KeyType>{Key::archive(folder)}, children(*folder));
    const Whole reopened(folder);
    EXPECT_EQ((std::vector<KeyType>{"Archive.cpf/Intro.sty", "Archive.cpf/Song.mid"}), children(reopened));
    EXPECT_EQ("y", readAll(reopened.query("Archive.cpf/Song.mid")->reader()));
}

TEST_F(WholePackTest, UnreadableItemDropsTheIndex)
{
    const auto whole = attach("T\nIntro|sty|x\n");
    const auto item = whole->query("Archive.cpf/Intro.sty");
    // The archive changed under the pack: the item no longer matches.
    std::istringstream changed("T\nOther|sty|x\n");
    { auto out = store->query(Key::archive(folder))->writer(); *out << changed.rdbuf(); }
    TestSupport::MessageCapture log;
    EXPECT_EQ(nullptr, item->reader());
    const auto messages = log.messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(QtCriticalMsg, messages[0].type);
    EXPECT_EQ("Database/WholePack", messages[0].file);
    EXPECT_EQ("Archive.cpf", messages[0].text.toStdString());
    EXPECT_EQ(std::vector<KeyType>{Key::archive(folder)}, children(*folder));
}

TEST_F(WholePackTest, DuplicateKeysListTwiceAndQueryTheFirst)
{
    const auto whole = attach("T\nA|sty|first\nA|sty|second\n");
    EXPECT_EQ((std::vector<KeyType>{"Archive.cpf/A.sty", "Archive.cpf/A.sty"}), children(*whole));
    EXPECT_EQ("first", readAll(whole->query("Archive.cpf/A.sty")->reader()));
}

TEST_F(WholePackTest, IndexNumbersBeyondTheArchiveAreIgnored)
{
    attach("T\nA|sty|x\n");
    // A tampered index row claiming an item number no archive of this size holds.
    folder->ownership().add(*store->table(folder->key(), "18446744073709551615"));
    std::vector<Tag> tags;
    Whole::Indexer(folder.get()).toIndex(&tags);
    EXPECT_LT(tags.size(), 100u);
    const Whole reopened(folder);
    EXPECT_EQ(std::vector<KeyType>{"Archive.cpf/A.sty"}, children(reopened));
}

TEST_F(WholePackTest, ImportAttachesTheArchiveInReadMode)
{
    const auto bytes = std::make_shared<std::istringstream>("T\nIntro|sty|x\n");
    const auto pack = Whole::import(*store, Tag("Archive", "cpf", "", ""), bytes);
    ASSERT_NE(nullptr, pack);
    folder = pack;
    // The archive blob is now named by the folder pack's title.
    EXPECT_NE(nullptr, store->query(Key::archive(pack)));
    const Whole reopened(pack);
    EXPECT_EQ(std::vector<KeyType>{"Archive.cpf/Intro.sty"}, children(reopened));
}

TEST_F(WholePackTest, FailedImportLeavesNoPackBehind)
{
    // A file whose tag cannot be read creates nothing.
    EXPECT_THROW(Whole::import(*store, Tag("Archive", "cpf", "", ""), std::make_shared<std::istringstream>("")),
                 Detail::WholePack::Exception);
    EXPECT_EQ(std::vector<std::string>{}, listFolder(root));
    // A file whose index cannot be read: the pack made for it is erased again.
    try {
        Whole::import(*store, Tag("Archive", "cpf", "", ""), std::make_shared<std::istringstream>("T\n"));
        FAIL() << "import of an archive without items succeeded";
    } catch (const Detail::WholePack::Exception &error) {
        EXPECT_EQ(1, error.code());
        EXPECT_STREQ("1", error.what());
    }
    EXPECT_EQ(nullptr, store->query("Archive.cpf"));
    EXPECT_FALSE(Application::IO::FileSystem::isExist(path("Archive.cpf")));
    EXPECT_EQ("", readFile(path(".index")));
}

TEST_F(WholePackTest, WithoutFolderPackEverythingIsEmpty)
{
    Whole none(nullptr);
    EXPECT_EQ("", none.key());
    EXPECT_EQ(nullptr, none.query("x"));
    EXPECT_EQ(nullptr, none.insert(Tag("a", "", "", "")));
    EXPECT_TRUE(children(none).empty());
    EXPECT_EQ(nullptr, none.entity());
}

} // namespace
