// Compiled items whose bank-select LSB must change on the way into the
// installation file: the stored item is copied aside, the converter program
// rewrites the copy, and the item chunk carries the rewritten bytes. Run
// against converters of the test's own and against the real program.
#include "TargetFixture.h"
#include "application/support/ChunkBytes.h"
#include "application/support/ConverterScripts.h"
#include "application/support/FakeConverter.h"
#include "vorcast/MidiBytes.h"

#include "application/bank-map/BankMap.h"
#include "foundation/io/ChunkWriter.h"
#include "application/pack-compiler/ContentCache.h"
#include "application/pack-file/ItemChunk.h"
#include "common/OwnTemporaries.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Application;
using namespace ConverterPathsTest;

namespace {

using ApplicationTest::bytesOf;

std::string toStd(const QByteArray &bytes)
{
    return bytes.toStdString();
}

class ConverterPathsContentCache : public ApplicationTest::TargetFixture {
protected:
    void SetUp() override
    {
        arvena(QStringLiteral("AR-1"));
        start();
        proxy = std::make_unique<Target::Proxy>(*facade->data.source.target, "AR-1");
        packKey = pack("Pack");
    }

    std::shared_ptr<Database::IBlob> stored(const std::string &title, const std::string &type,
                                            const std::string &bytes)
    {
        return facade->data.source.pack->query(item(packKey, title, type, bytes));
    }

    std::string storedBytes(const std::shared_ptr<Database::IBlob> &blob) const
    {
        const auto in = blob->reader();
        return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "<none>";
    }

    // The item chunk the installation file gets for the item with the LSB;
    // empty when the cache refuses it.
    std::string compiled(const std::shared_ptr<Database::IBlob> &blob, std::uint8_t lsb,
                         ContentId::Type kind = ContentId::Type(2))
    {
        Database::Tag tag;
        blob->tag(&tag);
        const auto cache = ContentCache::make(blob, tag, kind, 4096, lsb);
        EXPECT_TRUE(cache);
        IO::Chunk chunk;
        if (!cache || !cache->toBlob(blob, *proxy, chunk))
            return std::string();
        return bytesOf(chunk);
    }

    // The item chunk of an item with the given entry texts and body.
    std::string expected(const std::string &title, const std::string &type, const std::string &body) const
    {
        IO::ChunkContainer entries;
        PackFile::toEntry(*proxy, title, std::string(), type, entries);
        IO::Chunk chunk;
        IO::toBlob(entries, IO::Chunk::make(IO::Chunk::id("FBIN"), std::vector<char>(body.begin(), body.end())),
                   chunk);
        return bytesOf(chunk);
    }

    std::unique_ptr<Target::Proxy> proxy;
    std::string packKey;
};

// Rewrites the copy as the real program does: a new file renamed over it.
const char *const kConverterPathsContentCacheRewrite = ApplicationTest::kRewriteLsbByRename;

} // namespace

TEST_F(ConverterPathsContentCache, TheConvertersAnswerDecidesTheItemChunk)
{
    const std::string body = "MThd-style-bytes";
    const struct {
        const char *what;
        const char *converter;
        bool written;
        std::string fbin;
    } cases[] = {
        {"a copy renamed over the file", kConverterPathsContentCacheRewrite, true, "LSB 007|" + body},
        {"the file rewritten in place", R"(printf '+' >> "$6"; echo result=0)", true, body + "+"},
        {"nothing to change", "echo result=1", true, body},
        {"a zero status without a result line", "exit 0", true, body},
        {"failed", "echo result=-2", false, ""},
        {"failed by status alone", "exit 254", false, ""},
        {"killed", "kill -9 $$", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeConverter converter(c.converter);
        PrivateTemp temp;
        const auto blob = stored(std::string("Style ") + c.what, "sty", body);
        ASSERT_TRUE(blob);
        const std::string chunk = compiled(blob, 7);
        if (c.written)
            EXPECT_EQ(chunk, expected(std::string("Style ") + c.what, "sty", c.fbin));
        else
            EXPECT_TRUE(chunk.empty());
        EXPECT_EQ(storedBytes(blob), body) << "the stored item is never touched";

        const QList<QStringList> runs = converter.runs();
        ASSERT_EQ(runs.size(), 1);
        ASSERT_EQ(runs[0].size(), 6);
        EXPECT_EQ(runs[0].mid(0, 5), (QStringList{"/modify", "CVLSB", "007", "/e", "sty"}));
        // The copy lies in the application's temporary folder and is gone afterwards.
        EXPECT_TRUE(runs[0][5].startsWith(QDir::cleanPath(environment.temporaryLocation) + QLatin1Char('/')))
            << runs[0][5].toStdString();
        EXPECT_TRUE(TestSupport::leftIn(environment.temporaryLocation).isEmpty());
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
}

TEST_F(ConverterPathsContentCache, AMissingOrHangingConverterGivesNoChunkAndLeavesNoFile)
{
    const std::string body = "MThd-style-bytes";
    {
        QTemporaryDir empty;
        const ApplicationTest::ConverterInUse converter(empty.filePath(QStringLiteral("Vorcast")));
        PrivateTemp temp;
        EXPECT_TRUE(compiled(stored("Missing", "sty", body), 3).empty());
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
    {
        FakeConverter converter("exec sleep 60");
        ShortTimeout timeout(300);
        PrivateTemp temp;
        const auto blob = stored("Hanging", "sty", body);
        EXPECT_TRUE(compiled(blob, 3).empty());
        EXPECT_EQ(converter.runs().size(), 1);
        EXPECT_EQ(storedBytes(blob), body);
        EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
    }
}

TEST_F(ConverterPathsContentCache, OnlyAnLsbToSetRunsTheConverter)
{
    FakeConverter converter(kConverterPathsContentCacheRewrite);
    PrivateTemp temp;
    const std::string style = "MThd-style-bytes";

    // 254 keeps the item's own bank select: the stored form, no run.
    const auto kept = stored("Kept", "sty", style);
    IO::Chunk storedForm;
    EXPECT_EQ(compiled(kept, ContentCache::KeepLsb), bytesOf(PackFile::toBlob(*proxy, kept, storedForm)));
    EXPECT_TRUE(converter.runs().isEmpty());

    // 0 is an LSB like any other.
    EXPECT_EQ(compiled(stored("Zero", "sty", style), 0), expected("Zero", "sty", "LSB 000|" + style));
    ASSERT_EQ(converter.runs().size(), 1);
    EXPECT_EQ(converter.runs()[0][2], QStringLiteral("000"));

    // An empty item is copied as empty.
    EXPECT_EQ(compiled(stored("Empty", "sty", std::string()), 5), expected("Empty", "sty", "LSB 005|"));
    ASSERT_EQ(converter.runs().size(), 2);

    // The converter is told the primary type, not the keywords behind it.
    EXPECT_EQ(compiled(stored("Keyed", "mid.extra", style), 127), expected("Keyed", "mid", "LSB 127|" + style));
    ASSERT_EQ(converter.runs().size(), 3);
    EXPECT_EQ(converter.runs()[2].mid(2, 3), (QStringList{"127", "/e", "mid"}));

    // An audio style goes through the same rewrite; one stored as "sas"
    // goes as "aus" with its bytes as they are.
    const std::string audio = toStd(VorcastTest::chunk("MThd", "abc") + VorcastTest::chunk("AASM", "wave"));
    EXPECT_EQ(compiled(stored("Audio", "aus", audio), 9, ContentId::AUDIOSTYLE),
              expected("Audio", "aus", "LSB 009|" + audio));
    EXPECT_EQ(converter.runs().size(), 4);
    EXPECT_EQ(compiled(stored("Old", "sas", audio), 9, ContentId::AUDIOSTYLE), expected("Old", "aus", audio));
    EXPECT_EQ(converter.runs().size(), 4);
    EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
}

// The converter program itself: the bank selects inside a style change, an
// audio style is left as it is, a damaged song gives no chunk.
TEST_F(ConverterPathsContentCache, TheRealConverterSetsTheLsbInsideTheCopy)
{
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    ASSERT_TRUE(UVxConverter::isAvailable());
    PrivateTemp temp;
    using VorcastTest::bytes;
    using VorcastTest::endOfTrack;
    using VorcastTest::midiFile;
    const std::string style =
        toStd(midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 1, 0, 0xC0, 4, 0, 0xB1, 0, 0, 0, 0xB1, 0x20, 1}) +
                        endOfTrack()},
                       VorcastTest::chunk("CASM", "casm")));
    const std::string relsb =
        toStd(midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 6, 0, 0xC0, 4, 0, 0xB1, 0, 0, 0, 0xB1, 0x20, 1}) +
                        endOfTrack()},
                       VorcastTest::chunk("CASM", "casm")));
    const auto blob = stored("Groove", "sty", style);
    EXPECT_EQ(compiled(blob, 6), expected("Groove", "sty", relsb)) << "only the bank select under MSB 63 changes";
    EXPECT_EQ(storedBytes(blob), style);
    EXPECT_EQ(compiled(stored("Same", "sty", relsb), 6), expected("Same", "sty", relsb));

    const std::string audio = toStd(VorcastTest::chunk("MThd", "abc") + VorcastTest::chunk("AASM", "wave"));
    EXPECT_EQ(compiled(stored("Audio", "aus", audio), 6, ContentId::AUDIOSTYLE), expected("Audio", "aus", audio));

    const std::string song = toStd(midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 1}) + endOfTrack()}));
    const std::string damaged = song.substr(0, song.size() - 1);
    const auto broken = stored("Broken", "mid", damaged);
    EXPECT_TRUE(compiled(broken, 6).empty());
    EXPECT_EQ(storedBytes(broken), damaged);
    EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
}

// Through the open install target's compiler: an item of a pack archive goes
// to the instrument with the archive's LSB, set by the real program in a
// copy; the item of an ordinary pack goes as it is stored.
TEST_F(ConverterPathsContentCache, AnArchivesItemIsCompiledWithTheArchivesLsb)
{
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    PrivateTemp temp;
    using VorcastTest::bytes;
    using VorcastTest::endOfTrack;
    using VorcastTest::midiFile;
    auto song = [](int lsb) {
        return toStd(midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, lsb, 0, 0xC0, 4}) + endOfTrack()}));
    };
    DataSource &packs = *facade->data.source.pack;
    const auto archive = packs.insert(std::string(), Database::Tag("Archive", "cpf", "", ""));
    ASSERT_TRUE(archive);
    packs.commit();
    Pack::BankMap map;
    map.open(&packs, bankMapName()).setLsb(archive->key(), 9);
    const std::string archived = item(archive->key(), "Archived", "mid", song(1));
    const std::string plain = item(packKey, "Plain", "mid", song(1));
    facade->data.model.root->command<DataModelRoot::Command::ReOpen>()();
    ASSERT_TRUE(open("AR-1"));
    target().select(archived);
    target().select(plain);
    settle();

    const PackCompiler &compiler = *target().compiler();
    IO::ChunkContainer chunks;
    ASSERT_TRUE(compiler.toChunk(packs.query(archived), &chunks));
    ASSERT_TRUE(compiler.toChunk(packs.query(plain), &chunks));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(bytesOf(chunks.front()), expected("Archived", "mid", song(9)));
    EXPECT_EQ(bytesOf(chunks.back()), expected("Plain", "mid", song(1)));
    EXPECT_EQ(storedBytes(packs.query(archived)), song(1)) << "the archive itself is never changed";
    EXPECT_TRUE(temp.left().isEmpty()) << temp.left().join(' ').toStdString();
}
