// Reading a pack file's header, tag and index of entries, foreign streams
// included.
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/utility/detail/LexicalCast.h"

#include "foundation/IoTestUtil.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>

using namespace Application::IO;
using Database::Tag;

namespace {

std::string readRest(std::istream &in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Tag makeTag(const std::string &title, const std::string &type, const std::string &icon = "")
{
    Tag tag(title, type, "", "");
    tag.icon = icon;
    return tag;
}

// Builds pack files the way the pack-file writer lays them out.
class PackFile
{
public:
    PackFile &header()
    {
        m_chunks.push_back(ChunkContainer().toChunk(PackParser::kHeader, Aligner{1}));
        return *this;
    }
    PackFile &key(const std::string &key)
    {
        toEuid(key, m_chunks);
        return *this;
    }
    PackFile &entry(std::uint32_t identifier, const std::string &text)
    {
        m_chunks.push_back(Chunk::make(identifier, PPF::encode(text)));
        return *this;
    }
    PackFile &packEntries(const Tag &tag)
    {
        toEntry(PPF::encode(tag.title), PPF::encode(tag.icon), PPF::encode(tag.type), m_chunks);
        return *this;
    }
    PackFile &icon(const std::string &bytes)
    {
        m_chunks.push_back(Chunk::make(Id::EICQ, bytes));
        return *this;
    }
    PackFile &item(const std::string &key, const Tag &tag, const std::string &bytes)
    {
        ChunkContainer entries;
        toEuid(key, entries);
        toEntry(PPF::encode(tag.title), PPF::isIconId(tag.icon) ? PPF::encode(tag.icon) : EncodedText(),
                PPF::encode(tag.type), entries);
        Chunk blob;
        toBlob(entries, Chunk::make(Id::FBIN, bytes), blob);
        m_chunks.push_back(blob);
        return *this;
    }
    PackFile &raw(const Chunk &chunk)
    {
        m_chunks.push_back(chunk);
        return *this;
    }
    std::string bytes() const
    {
        std::ostringstream out;
        ChunkWriter(out, Aligner{4})(m_chunks);
        EXPECT_FALSE(out.bad());
        return out.str();
    }
    std::shared_ptr<std::istream> stream() const { return std::make_shared<std::istringstream>(bytes()); }

private:
    ChunkContainer m_chunks;
};

// A pack with a key, its entries, an icon image and three items.
PackFile samplePack()
{
    PackFile file;
    file.header()
        .key("{pack}")
        .packEntries(makeTag("Pack One", "ppf", "P001"))
        .icon("PNGDATA")
        .item("{pack}/a", makeTag("Grand", "vce", "S001"), "grand bytes")
        .item("{pack}/b", makeTag("Strings", "wav"), "strings bytes")
        .item("{pack}/c", makeTag("Drums", "drm", "D002"), "drum bytes");
    return file;
}

} // namespace

TEST(PackParserTest, TagOfPack)
{
    PackParser parser;
    Tag tag;
    EXPECT_EQ(parser.toTag(samplePack().stream(), tag), 0);
    EXPECT_EQ(tag.title, "Pack One");
    EXPECT_EQ(tag.type, "ppf");
    // The icon image chunk behind the title links the pack to it.
    EXPECT_EQ(tag.icon, "Pack One");
}

TEST(PackParserTest, HeaderOnlyAndForeignStreams)
{
    PackParser parser;
    Tag tag;
    PackParser::Tags tags;
    PackFile headerOnly;
    headerOnly.header();
    EXPECT_EQ(parser.toTag(headerOnly.stream(), tag), PackParser::Failure);
    EXPECT_EQ(parser.toIndex(headerOnly.stream(), tags), PackParser::Failure);
    EXPECT_TRUE(tags.empty());

    PackFile noHeader;
    noHeader.key("{pack}").packEntries(makeTag("P", "ppf"));
    EXPECT_EQ(parser.toTag(noHeader.stream(), tag), PackParser::NotPackFile);
    EXPECT_EQ(parser.toIndex(noHeader.stream(), tags), PackParser::NotPackFile);
    EXPECT_EQ(parser.toStream(noHeader.stream(), 0, tag), nullptr);

    EXPECT_EQ(parser.toTag(std::make_shared<std::istringstream>(std::string("garbage")), tag),
              PackParser::NotPackFile);
    EXPECT_EQ(parser.toTag(nullptr, tag), PackParser::Failure);
    EXPECT_EQ(parser.toIndex(nullptr, tags), PackParser::Failure);
    EXPECT_EQ(parser.toStream(nullptr, 0, tag), nullptr);
}

TEST(PackParserTest, HeaderTest)
{
    const std::string bytes = samplePack().bytes();
    std::istringstream in(bytes);
    ChunkReader::iterator it(in, Aligner{4}), end;
    EXPECT_EQ(PackParser::testHeaders(it, end), 0);
    ASSERT_NE(it, end);
    EXPECT_EQ(it->identifier, Id::EUID);
    // The iterator is no longer on a header chunk: a second test refuses.
    EXPECT_NE(PackParser::testHeaders(it, end), 0);
    EXPECT_EQ(it->identifier, Id::EUID);
    ChunkReader::iterator none;
    EXPECT_NE(PackParser::testHeaders(none, end), 0);
}

TEST(PackParserTest, TagStopsAtFirstItem)
{
    PackParser parser;
    PackFile itemsFirst;
    itemsFirst.header().item("k", makeTag("Grand", "vce"), "x").packEntries(makeTag("Late", "ppf"));
    Tag tag;
    EXPECT_EQ(parser.toTag(itemsFirst.stream(), tag), PackParser::Failure);
    EXPECT_TRUE(tag.title.empty());

    PackFile twoTitles;
    twoTitles.header().entry(Id::ETIT, "first").entry(Id::ETIT, "second").item("k", makeTag("I", "wav"), "x");
    Tag second;
    EXPECT_EQ(parser.toTag(twoTitles.stream(), second), 0);
    EXPECT_EQ(second.title, "second");
}

TEST(PackParserTest, IconImageBeforeTitle)
{
    PackFile file;
    file.header().icon("PNG").packEntries(makeTag("Pack", "ppf")).item("k", makeTag("I", "wav"), "x");
    PackParser parser;
    Tag tag;
    tag.icon = "before";
    EXPECT_EQ(parser.toTag(file.stream(), tag), 0);
    EXPECT_EQ(tag.icon, "before");
    PackParser::Tags tags;
    EXPECT_EQ(parser.toIndex(file.stream(), tags), 0);
    ASSERT_EQ(tags.size(), 4u); // EICQ, ETIT, EEXT, BLOB
    EXPECT_TRUE(tags[0].title.empty());
}

TEST(PackParserTest, IndexHasOneEntryPerChunk)
{
    PackParser parser;
    PackParser::Tags tags;
    tags.push_back(makeTag("already", "there"));
    EXPECT_EQ(parser.toIndex(samplePack().stream(), tags), 0);
    // already + EUID ETIT EEXT EICO EICQ + three items
    ASSERT_EQ(tags.size(), 9u);
    EXPECT_EQ(tags[0].title, "already");
    for (std::size_t i = 1; i <= 4; ++i)
        EXPECT_FALSE(tags[i]) << i;
    EXPECT_EQ(tags[5].title, "Pack One");
    EXPECT_TRUE(tags[5].type.empty());
    EXPECT_EQ(tags[6].title, "Grand");
    EXPECT_EQ(tags[6].type, "vce");
    EXPECT_EQ(tags[6].icon, "S001");
    EXPECT_EQ(tags[7].title, "Strings");
    EXPECT_EQ(tags[8].icon, "D002");

    std::string key;
    EXPECT_EQ(PackParser::toKey(tags, 6, key), "Grand.S001.vce");
    EXPECT_EQ(PackParser::toKey(tags, 7, key), "Strings.wav");
    EXPECT_EQ(PackParser::toKey(tags, 5, key), "Pack One");
    EXPECT_EQ(PackParser::toKey(tags, 99, key), "");
}

TEST(PackParserTest, InternalLinkUsesPrimaryType)
{
    std::string text;
    EXPECT_EQ(PackParser::toInternalLink(makeTag("Grand", "uvf.universal.n.user", "S001"), text),
              "Grand.S001.uvf");
    EXPECT_EQ(PackParser::toInternalLink(makeTag("T", ""), text), "T");
    EXPECT_EQ(PackParser::toInternalLink(makeTag("T", "", "S002"), text), "T.S002");
}

TEST(PackParserTest, StreamsByChunkIndex)
{
    PackParser parser;
    const auto file = samplePack();
    auto key = parser.toStream(file.stream(), 0, Tag());
    ASSERT_TRUE(key);
    EXPECT_EQ(readRest(*key), "{pack}");

    auto icon = parser.toStream(file.stream(), 4, Tag());
    ASSERT_TRUE(icon);
    EXPECT_EQ(readRest(*icon), "PNGDATA");

    auto grand = parser.toStream(file.stream(), 5, makeTag("Grand", "vce.whatever", "S001"));
    ASSERT_TRUE(grand);
    EXPECT_EQ(readRest(*grand), "grand bytes");

    // The tag asked for must still match the stored item.
    EXPECT_EQ(parser.toStream(file.stream(), 5, makeTag("Grand", "vce", "S002")), nullptr);
    EXPECT_EQ(parser.toStream(file.stream(), 5, makeTag("Grand", "wav", "S001")), nullptr);
    EXPECT_EQ(parser.toStream(file.stream(), 5, makeTag("Other", "vce", "S001")), nullptr);

    // Indexes beyond the file, however large, give nothing and take no memory.
    EXPECT_EQ(parser.toStream(file.stream(), 20, Tag()), nullptr);
    EXPECT_EQ(parser.toStream(file.stream(), std::size_t(-1), Tag()), nullptr);
    EXPECT_EQ(parser.positions().size(), 8u);
}

TEST(PackParserTest, RemembersPositions)
{
    PackParser parser;
    PackFile file;
    file.header();
    for (int i = 0; i < 8; ++i)
        file.raw(Chunk::make(Chunk::id("DATA"), "chunk" + std::to_string(i)));
    const std::string bytes = file.bytes();
    auto stream = [&] { return std::make_shared<std::istringstream>(bytes); };

    auto five = parser.toStream(stream(), 5, Tag());
    ASSERT_TRUE(five);
    EXPECT_EQ(readRest(*five), "chunk5");
    ASSERT_EQ(parser.positions().size(), 6u);
    for (std::size_t i = 0; i <= 5; ++i)
        EXPECT_TRUE(parser.positions()[i]) << i;
    const auto recorded = parser.positions();

    auto three = parser.toStream(stream(), 3, Tag());
    ASSERT_TRUE(three);
    EXPECT_EQ(readRest(*three), "chunk3");
    ASSERT_EQ(parser.positions().size(), 6u);

    auto seven = parser.toStream(stream(), 7, Tag());
    ASSERT_TRUE(seven);
    EXPECT_EQ(readRest(*seven), "chunk7");
    ASSERT_EQ(parser.positions().size(), 8u);
    EXPECT_TRUE(parser.positions()[6]);
    EXPECT_TRUE(parser.positions()[7]);
    for (std::size_t i = 0; i <= 5; ++i)
        EXPECT_EQ(std::streamoff(parser.positions()[i].position), std::streamoff(recorded[i].position)) << i;

    // A recorded position is valid on any stream over the same bytes, even
    // one that is not at the start (the parser opens it at the start itself
    // only through the header test).
    std::istringstream plain(bytes);
    ChunkReader::iterator it(plain, Aligner{4}), end;
    ASSERT_EQ(PackParser::testHeaders(it, end), 0);
    parser.advance(it, end, 6);
    ASSERT_NE(it, end);
    EXPECT_EQ(readRest(*it.toStream()), "chunk6");
}

TEST(PackParserTest, ItemWithoutBytes)
{
    ChunkContainer entries;
    toEntry(PPF::encode("Empty"), EncodedText(), PPF::encode("wav"), entries);
    Chunk blob;
    toBlob(entries, Chunk(Id::FBIN, 0, Chunk::empty), blob);
    PackFile file;
    file.header().packEntries(makeTag("P", "ppf")).raw(blob);
    PackParser parser;
    PackParser::Tags tags;
    EXPECT_EQ(parser.toIndex(file.stream(), tags), 0);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_FALSE(tags[2]);
    EXPECT_EQ(parser.toStream(file.stream(), 2, makeTag("Empty", "wav")), nullptr);
}

TEST(PackParserTest, TruncatedFilesAreRefused)
{
    const std::string bytes = samplePack().bytes();
    PackParser parser;
    // Cut inside the first item: every read that reaches it fails clearly.
    const std::size_t cut = bytes.find("grand bytes") + 3;
    auto truncated = [&] { return std::make_shared<std::istringstream>(bytes.substr(0, cut)); };
    TestSupport::MessageCapture log;
    Tag tag;
    EXPECT_EQ(parser.toTag(truncated(), tag), PackParser::Corrupt);
    PackParser::Tags tags;
    EXPECT_EQ(parser.toIndex(truncated(), tags), PackParser::Corrupt);
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(parser.toStream(truncated(), 5, makeTag("Grand", "vce", "S001")), nullptr);
    EXPECT_FALSE(OmbrelTest::textsOf(log, QtWarningMsg).isEmpty());
}

TEST(PackParserTest, LyingLengthInsideItemIsRefused)
{
    // A BLOB whose inner FBIN claims more bytes than the BLOB holds.
    const std::string inner = std::string("ETIT") + std::string("\0\0\0\x01", 4) + "t" + std::string(3, '\0') +
                              std::string("FBIN") + std::string("\x40\0\0\0", 4) + "xx";
    PackFile file;
    file.header().packEntries(makeTag("P", "ppf")).raw(Chunk::make(Id::BLOB, inner));
    PackParser parser;
    PackParser::Tags tags;
    TestSupport::MessageCapture log;
    EXPECT_EQ(parser.toIndex(file.stream(), tags), PackParser::Corrupt);
    EXPECT_EQ(parser.toStream(file.stream(), 2, makeTag("t", "")), nullptr);
}

TEST(PackParserTest, ReadsFilesInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FileSystem::Path path = FileSystem::toPath(dir.filePath("pack.ppf"));
    {
        std::ofstream out(path, std::ios::binary);
        out << samplePack().bytes();
    }
    PackParser parser;
    PackParser::Tags tags;
    ASSERT_EQ(parser.toIndex(StreamFactory::inputStream(path), tags), 0);
    std::string key;
    EXPECT_EQ(PackParser::toKey(tags, 6, key), "Strings.wav");
    auto strings = parser.toStream(StreamFactory::inputStream(path), 6, tags[6]);
    ASSERT_TRUE(strings);
    EXPECT_EQ(readRest(*strings), "strings bytes");
    auto drums = parser.toStream(StreamFactory::inputStream(path), 7, tags[7]);
    ASSERT_TRUE(drums);
    EXPECT_EQ(readRest(*drums), "drum bytes");
    auto grand = parser.toStream(StreamFactory::inputStream(path), 5, tags[5]);
    ASSERT_TRUE(grand);
    EXPECT_EQ(readRest(*grand), "grand bytes");
}

namespace {
// A number format with digit grouping and a decimal comma.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
    char do_decimal_point() const override { return ','; }
};

// Installs the foreign formats for the life of the object.
class ForeignFormats
{
public:
    ForeignFormats() : m_previous(std::locale::global(std::locale(std::locale::classic(), new GroupingPunct)))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~ForeignFormats()
    {
        QLocale::setDefault(m_previousQ);
        std::locale::global(m_previous);
    }

private:
    std::locale m_previous;
    QLocale m_previousQ;
};
} // namespace

TEST(PackParserTest, ForeignNumberFormatsChangeNothing)
{
    ForeignFormats formats;

    const std::string big(1234567, 'b');
    PackFile file;
    file.header().packEntries(makeTag("Pack", "ppf")).item("k", makeTag("Big", "wav"), big);
    PackParser parser;
    PackParser::Tags tags;
    EXPECT_EQ(parser.toIndex(file.stream(), tags), 0);
    ASSERT_EQ(tags.size(), 3u);
    auto bytes = parser.toStream(file.stream(), 2, tags[2]);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Stream::length(*bytes), 1234567);

    namespace LC = Application::Utility::Detail::LexicalCast;
    EXPECT_EQ(LC::lexical_cast<std::uint64_t>(std::string("1234567"), LC::TagThrow{}), 1234567u);
    EXPECT_EQ((LC::lexical_cast<std::string>(std::uint64_t(1234567), LC::TagThrow{})), "1234567");

    // Logged numbers are plain digits too.
    TestSupport::MessageCapture log;
    std::istringstream lying(PackFile().raw(Chunk(Chunk::id("LIAR"), 0, Chunk::empty)).bytes().substr(0, 4) +
                             std::string("\0\x12\xD6\x87", 4));
    ChunkReader::iterator it(lying, Aligner{4});
    EXPECT_EQ(it, ChunkReader::iterator());
    const QStringList warnings = OmbrelTest::textsOf(log, QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("declares 1234567 bytes")) << warnings[0].toStdString();
}
