// Entries of a pack file: their chunks, round trips through bytes, icons, and
// the walk over them.
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"

#include "foundation/IoTestUtil.h"
#include "foundation/MessageCapture.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

using namespace Application::IO;

namespace {

// A stored item over bytes in memory.
class MemoryItem : public Database::IBlob, public Database::Relation::Childless
{
public:
    MemoryItem(std::string key, std::string bytes, bool readable = true)
        : m_key(std::move(key)), m_bytes(std::move(bytes)), m_readable(readable)
    {
    }
    Database::KeyType key() const override { return m_key; }
    Database::IRelation &ownership() const override { return const_cast<MemoryItem &>(*this); }
    std::shared_ptr<std::istream> reader() const override
    {
        ++reads;
        if (!m_readable)
            return nullptr;
        return std::make_shared<std::istringstream>(m_bytes);
    }
    void setBytes(std::string bytes) { m_bytes = std::move(bytes); }
    mutable int reads = 0;

private:
    std::string m_key;
    std::string m_bytes;
    bool m_readable;
};

std::string bodyOf(const Chunk &chunk)
{
    std::ostringstream out;
    chunk.body(out);
    return out.str();
}

std::string bytesOf(const Chunk &chunk, Aligner alignment = Aligner{4})
{
    std::ostringstream out;
    ChunkWriter(out, alignment)(chunk);
    EXPECT_FALSE(out.bad());
    return out.str();
}

std::vector<std::uint32_t> idsOf(const ChunkContainer &container)
{
    std::vector<std::uint32_t> ids;
    for (const Chunk &chunk : container)
        ids.push_back(chunk.identifier);
    return ids;
}

EncodedText enc(const std::string &text)
{
    return PPF::encode(text);
}

// A pack-file item: key, entries, FBIN, wrapped in a BLOB.
Chunk packFileItem(const std::shared_ptr<MemoryItem> &item, const Database::Tag &tag)
{
    ChunkContainer entries;
    toEuid(item->key(), entries);
    toEntry(enc(tag.title), PPF::isIconId(tag.icon) ? enc(tag.icon) : EncodedText(), enc(tag.type), entries);
    Chunk fbin, blob;
    Detail::toFbin(item, fbin);
    return toBlob(entries, fbin, blob);
}

// A BLOB as read from a file: its bytes written, then taken back as a chunk.
Chunk reread(const Chunk &chunk, std::shared_ptr<std::istream> *keep)
{
    *keep = std::make_shared<std::istringstream>(bytesOf(chunk));
    ChunkReader::iterator it(*keep, Aligner{4});
    Chunk out;
    it.toChunk(&out);
    return out;
}

} // namespace

TEST(PackEntryTest, EntryChunksNeedATitle)
{
    ChunkContainer none;
    toEntry(EncodedText(), enc("S001"), enc("vce"), none);
    EXPECT_TRUE(none.empty());

    ChunkContainer all;
    toEntry(enc("Piano"), enc("S001"), enc("vce"), all);
    EXPECT_EQ(idsOf(all), (std::vector<std::uint32_t>{Id::ETIT, Id::EEXT, Id::EICO}));
    EXPECT_EQ(bodyOf(all[0]), "Piano");
    EXPECT_EQ(bodyOf(all[1]), "vce");
    EXPECT_EQ(bodyOf(all[2]), "S001");

    ChunkContainer titleOnly;
    toEntry(enc("Piano"), EncodedText(), EncodedText(), titleOnly);
    EXPECT_EQ(idsOf(titleOnly), std::vector<std::uint32_t>{Id::ETIT});

    ChunkContainer keys;
    toEuid("", keys);
    EXPECT_TRUE(keys.empty());
    toEuid("pack/item", keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(bodyOf(keys[0]), "pack/item");
}

TEST(PackEntryTest, ItemRoundTripThroughBytes)
{
    auto item = std::make_shared<MemoryItem>("{pack}/{item}", std::string("RIFF\0data", 9));
    Database::Tag tag("Grand", "vce", "", "");
    tag.icon = "S001";
    const Chunk blob = packFileItem(item, tag);

    std::shared_ptr<std::istream> keep;
    const Chunk read = reread(blob, &keep);
    ASSERT_EQ(read.identifier, Id::BLOB);
    Database::KeyType key;
    Database::Tag back;
    Chunk fbin;
    ASSERT_TRUE(fromBlob(key, back, fbin, read));
    EXPECT_EQ(key, "{pack}/{item}");
    EXPECT_EQ(back.title, "Grand");
    EXPECT_EQ(back.type, "vce");
    EXPECT_EQ(back.icon, "S001");
    EXPECT_EQ(fbin.identifier, Id::FBIN);
    EXPECT_EQ(fbin.length, 9u);
    EXPECT_EQ(bodyOf(fbin), std::string("RIFF\0data", 9));
    // Written into another container, the FBIN chunk is self-consistent.
    std::ostringstream out;
    ChunkWriter(out, Aligner{4})(fbin);
    EXPECT_FALSE(out.bad());
}

TEST(PackEntryTest, IconKeyGivesNoIconChunk)
{
    auto item = std::make_shared<MemoryItem>("", "x");
    Database::Tag tag("Pad", "vce", "", "");
    tag.icon = "{pack}/{icon-item}";
    Chunk blob = packFileItem(item, tag);
    std::shared_ptr<std::istream> keep;
    Chunk fbin;
    Database::Tag back;
    ASSERT_TRUE(fromBlob(back, fbin, reread(blob, &keep)));
    EXPECT_TRUE(back.icon.empty());
}

TEST(PackEntryTest, FirstEntryOfAKindWins)
{
    ChunkContainer container{Chunk::make(Id::ETIT, std::string("first")),
                             Chunk::make(Id::ETIT, std::string("second")),
                             Chunk::make(Id::EUID, std::string("k")), Chunk::make(Id::FBIN, std::string("bytes"))};
    Database::Tag tag;
    tag.type = "kept";
    Database::KeyType key;
    EXPECT_TRUE(fromEntry(key, tag, container));
    EXPECT_EQ(tag.title, "first");
    EXPECT_EQ(tag.type, "kept");
    EXPECT_EQ(key, "k");

    Chunk blob, fbin;
    toBlob(container, blob);
    Database::Tag fromBlobTag;
    ASSERT_TRUE(fromBlob(fromBlobTag, fbin, blob));
    EXPECT_EQ(fromBlobTag.title, "first");
    EXPECT_EQ(bodyOf(fbin), "bytes");
}

TEST(PackEntryTest, SingleEntryChunks)
{
    Database::Tag tag;
    EXPECT_TRUE(fromEntry(tag, Chunk::make(Id::ETIT, std::string("a\tb\x01" "c"))));
    EXPECT_EQ(tag.title, "a_b_c");
    EXPECT_TRUE(fromEntry(tag, Chunk::make(Id::EEXT, std::string("vce\0junk", 8))));
    EXPECT_EQ(tag.type, "vce");
    EXPECT_TRUE(fromEntry(tag, Chunk::make(Id::EICO, std::string("\xFF" "A"))));
    EXPECT_EQ(tag.icon, "\xEF\xBF\xBD" "A"); // invalid UTF-8 read as the replacement character
    EXPECT_FALSE(fromEntry(tag, Chunk::make(Id::FBIN, std::string("x"))));
    EXPECT_EQ(tag.title, "a_b_c");
}

TEST(PackEntryTest, IteratorWalkStopsOnCompletingChunk)
{
    ChunkContainer container{Chunk::make(Id::ETIT, std::string("t")), Chunk::make(Id::EEXT, std::string("e")),
                             Chunk::make(Id::EICO, std::string("S001")), Chunk::make(Id::FBIN, std::string("f"))};
    std::ostringstream out;
    ChunkWriter(out, Aligner{4})(container);
    std::istringstream in(out.str());
    ChunkReader::iterator it(in, Aligner{4}), end;
    Database::Tag tag;
    EXPECT_TRUE(fromEntry(tag, it, end));
    ASSERT_NE(it, end);
    EXPECT_EQ(it->identifier, Id::EICO);
    EXPECT_EQ(tag.title, "t");
    EXPECT_EQ(tag.type, "e");
    EXPECT_EQ(tag.icon, "S001");

    // Fields filled on entry are never overwritten.
    std::istringstream again(out.str());
    ChunkReader::iterator it2(again, Aligner{4});
    Database::Tag preset("mine", "", "", "");
    EXPECT_TRUE(fromEntry(preset, it2, end));
    EXPECT_EQ(preset.title, "mine");
    EXPECT_EQ(preset.type, "e");
    ASSERT_NE(it2, end);
    EXPECT_EQ(it2->identifier, Id::EICO);

    // Without an icon chunk to complete the tag the walk runs to the end.
    std::ostringstream noIcon;
    ChunkWriter(noIcon, Aligner{4})(ChunkContainer{container[0], container[1], container[3]});
    std::istringstream third(noIcon.str());
    ChunkReader::iterator it3(third, Aligner{4});
    Database::Tag partial;
    EXPECT_TRUE(fromEntry(partial, it3, end));
    EXPECT_EQ(it3, end);
    EXPECT_TRUE(partial.icon.empty());
}

TEST(PackEntryTest, BlobRefusals)
{
    Database::Tag tag;
    Chunk fbin;
    EXPECT_FALSE(fromBlob(tag, fbin, Chunk::make(Id::PACK, std::string())));

    Chunk noFbin;
    toBlob(ChunkContainer{Chunk::make(Id::ETIT, std::string("t"))}, noFbin);
    EXPECT_FALSE(fromBlob(tag, fbin, noFbin));

    Chunk noText;
    toBlob(ChunkContainer{Chunk::make(Id::EUID, std::string("k")), Chunk::make(Id::FBIN, std::string("x"))}, noText);
    Database::KeyType key;
    EXPECT_FALSE(fromBlob(key, tag, fbin, noText));
    EXPECT_EQ(key, "k");
    EXPECT_EQ(fbin.length, 0u);

    // A sub-chunk whose length runs past the BLOB body.
    std::string body = std::string("ETIT") + std::string("\0\0\0\x01", 4) + "t" + std::string(3, '\0') +
                       std::string("FBIN") + std::string("\x7F\0\0\0", 4) + "xx";
    Chunk lying = Chunk::make(Id::BLOB, body);
    EXPECT_FALSE(fromBlob(tag, fbin, lying));

    Chunk empty;
    Detail::toEmpty(empty);
    EXPECT_EQ(empty.identifier, Id::BLOB);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_FALSE(fromBlob(fbin, empty));
}

TEST(PackEntryTest, FbinOfItems)
{
    Chunk fbin;
    Detail::toFbin(nullptr, fbin);
    EXPECT_EQ(fbin.identifier, Id::FBIN);
    EXPECT_EQ(fbin.length, 0u);

    Detail::toFbin(std::make_shared<MemoryItem>("k", "abc", false), fbin);
    EXPECT_EQ(fbin.length, 0u);

    auto item = std::make_shared<MemoryItem>("k", "abc");
    Detail::toFbin(item, fbin);
    EXPECT_EQ(fbin.length, 3u);
    EXPECT_EQ(bodyOf(fbin), "abc");

    const Detail::Filter upper = [](std::streambuf *in, std::streambuf *out) {
        for (int c = in->sbumpc(); c != EOF; c = in->sbumpc())
            out->sputc(static_cast<char>(std::toupper(c)));
        out->sputc('!');
        return true;
    };
    Detail::toFbin(item, fbin, upper);
    EXPECT_EQ(fbin.length, 4u);
    EXPECT_EQ(bodyOf(fbin), "ABC!");

    const Detail::Filter refuse = [](std::streambuf *, std::streambuf *) { return false; };
    Detail::toFbin(item, fbin, refuse);
    EXPECT_EQ(fbin.length, 0u);
}

// The body holds exactly the length measured when the chunk was made, even
// when the item changed before the body was written.
TEST(PackEntryTest, FbinBodyKeepsItsMeasuredLength)
{
    const Detail::Filter same = [](std::streambuf *in, std::streambuf *out) {
        for (int c = in->sbumpc(); c != EOF; c = in->sbumpc())
            out->sputc(static_cast<char>(c));
        return true;
    };
    struct Case {
        const char *later;
        std::string body;
        bool warned;
    };
    const Case cases[] = {
        {"abcdef", "abcdef", false},
        {"abcdefXYZ", "abcdef", true},
        {"abc", std::string("abc\0\0\0", 6), true},
        {"", std::string(6, '\0'), true},
    };
    for (const bool filtered : {false, true}) {
        for (const Case &c : cases) {
            auto item = std::make_shared<MemoryItem>("k", "abcdef");
            Chunk fbin;
            if (filtered)
                Detail::toFbin(item, fbin, same);
            else
                Detail::toFbin(item, fbin);
            ASSERT_EQ(fbin.length, 6u);
            item->setBytes(c.later);
            TestSupport::MessageCapture log;
            EXPECT_EQ(bodyOf(fbin), c.body) << c.later << (filtered ? " filtered" : "");
            EXPECT_EQ(!OmbrelTest::textsOf(log, QtWarningMsg).isEmpty(), c.warned) << c.later;
            // A container around the body is whole: its writer finds the
            // declared length written.
            std::string container;
            {
                TestSupport::MessageCapture quiet;
                container = bytesOf(fbin);
            }
            EXPECT_EQ(container.substr(8, 6), c.body) << c.later;
        }
    }
}

TEST(PackEntryTest, PackChunkHoldsEntriesThenContents)
{
    ChunkContainer entries;
    toEntry(PPI_L::encode("My/Pack"), EncodedText(), PPI_L::encode("ppf"), entries);
    Chunk item;
    Detail::toEmpty(item);
    Chunk pack;
    toPack(entries, ChunkContainer{item}, pack);
    EXPECT_EQ(pack.identifier, Id::PACK);
    std::istringstream in(bodyOf(pack));
    ChunkReader reader(in, Aligner{4});
    reader.setup();
    ChunkContainer inside;
    reader(inside);
    EXPECT_EQ(idsOf(inside), (std::vector<std::uint32_t>{Id::ETIT, Id::EEXT, Id::BLOB}));
    EXPECT_EQ(bodyOf(inside[0]), "My_Pack");
}

TEST(PackEntryTest, TagFromFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString withIcon = dir.filePath("Grand.Piano.S001.vce");
    const QString plain = dir.filePath("Strings.wav");
    for (const QString &name : {withIcon, plain}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    Database::Tag tag;
    tag.text3 = "untouched";
    fromFile(tag, FileSystem::toPath(withIcon));
    EXPECT_EQ(tag.title, "Grand.Piano");
    EXPECT_EQ(tag.icon, "S001");
    EXPECT_EQ(tag.type, "vce");
    EXPECT_EQ(tag.text3, "untouched");
    EXPECT_EQ(tag.modified.size(), 19u);
    EXPECT_EQ(tag.created.size(), 19u);
    const QDateTime modified = QFileInfo(withIcon).lastModified();
    EXPECT_EQ(tag.modified, modified.toString("yyyy-MM-ddTHH:mm:ss").toStdString());

    Database::Tag other;
    fromFile(other, FileSystem::toPath(plain));
    EXPECT_EQ(other.title, "Strings");
    EXPECT_TRUE(other.icon.empty());
    EXPECT_EQ(other.type, "wav");

    // A path the file system cannot tell the times of leaves the dates unset.
    Database::Tag missing;
    missing.created = "old";
    fromFile(missing, FileSystem::toPath(dir.filePath("gone.D123.wav")));
    EXPECT_EQ(missing.title, "gone");
    EXPECT_EQ(missing.icon, "D123");
    EXPECT_TRUE(missing.created.empty());
    EXPECT_TRUE(missing.modified.empty());

    // From the name alone: the same parts, the dates left as they were.
    Database::Tag named;
    named.created = "kept";
    fromFileName(named, FileSystem::toPath(withIcon));
    EXPECT_EQ(named.title, "Grand.Piano");
    EXPECT_EQ(named.icon, "S001");
    EXPECT_EQ(named.type, "vce");
    EXPECT_EQ(named.created, "kept");
    EXPECT_TRUE(named.modified.empty());
}
