// Chunks: identifiers, container lengths, owned bytes, and the writer's heads,
// padding and refusal of bodies that would corrupt a container.
#include "foundation/io/Chunk.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"

#include "foundation/IoTestUtil.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

using namespace Application::IO;
using TestSupport::MessageCapture;

namespace {

std::string written(const Chunk &chunk, Aligner alignment, std::size_t prefix = 0)
{
    std::ostringstream out;
    out << std::string(prefix, 'p');
    ChunkWriter(out, alignment)(chunk);
    EXPECT_FALSE(out.bad());
    return out.str();
}

std::string bodyOf(const Chunk &chunk)
{
    std::ostringstream out;
    chunk.body(out);
    return out.str();
}

std::string readRest(std::istream &in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string header(const char *id, std::uint32_t length)
{
    std::string h(id, 4);
    for (int i = 3; i >= 0; --i)
        h += static_cast<char>((length >> (8 * i)) & 0xFF);
    return h;
}

// Three chunks written with alignment 4: "AAAA" 5 bytes, "BBBB" 3 bytes, "CCCC" empty.
std::string threeChunks()
{
    std::ostringstream out;
    ChunkWriter writer(out, Aligner{4});
    writer(Chunk::make(Chunk::id("AAAA"), std::string("hello")));
    writer(Chunk::make(Chunk::id("BBBB"), std::string("xyz")));
    writer(Chunk(Chunk::id("CCCC"), 0, Chunk::empty));
    EXPECT_FALSE(out.bad());
    return out.str();
}

} // namespace

TEST(ChunkTest, IdentifierValues)
{
    EXPECT_EQ(Chunk::id("PACK"), 0x5041434Bu);
    EXPECT_EQ(Chunk::id("BLOB"), 0x424C4F42u);
    EXPECT_EQ(Chunk::toText(0x45544954u), "ETIT");
}

TEST(ChunkTest, ContainerLength)
{
    ChunkContainer none;
    EXPECT_EQ(none.bytes(Aligner{4}), 0u);
    EXPECT_EQ(none.toChunk(Chunk::id("PACK"), Aligner{4}).length, 0u);

    ChunkContainer one{Chunk::make(1, std::string("12345"))};
    for (std::uint32_t a : {0u, 1u, 4u, 16u})
        EXPECT_EQ(one.bytes(Aligner{a}), 13u) << a;

    ChunkContainer two{Chunk::make(1, std::string("12345")), Chunk::make(2, std::string("123"))};
    EXPECT_EQ(two.bytes(Aligner{4}), 16u + 11u);
    EXPECT_EQ(two.bytes(Aligner{0}), two.bytes(Aligner{1}));
    EXPECT_EQ(two.bytes(Aligner{1}), 13u + 11u);
}

TEST(ChunkTest, MadeChunksOwnTheirBytes)
{
    std::vector<char> bytes{'a', '\0', 'b'};
    const Chunk chunk = Chunk::make(7, bytes);
    bytes[0] = 'z';
    EXPECT_EQ(chunk.length, 3u);
    EXPECT_EQ(bodyOf(chunk), std::string("a\0b", 3));
    const Chunk copy = chunk;
    EXPECT_EQ(bodyOf(copy), std::string("a\0b", 3));

    std::ostringstream out;
    EXPECT_EQ(&Chunk::fromSource(std::vector<char>{'q'})(out), &out);
    EXPECT_EQ(out.str(), "q");
}

TEST(ChunkWriterTest, HeaderBodyAndPadding)
{
    const Chunk chunk = Chunk::make(Chunk::id("ABCD"), std::string("xyz"));
    EXPECT_EQ(written(chunk, Aligner{4}), header("ABCD", 3) + "xyz" + std::string(1, '\0'));
    EXPECT_EQ(written(chunk, Aligner{0}), header("ABCD", 3) + "xyz");
    // At position 6 with alignment 4 two zero bytes come first.
    EXPECT_EQ(written(chunk, Aligner{4}, 6),
              std::string(6, 'p') + std::string(2, '\0') + header("ABCD", 3) + "xyz" + std::string(1, '\0'));
}

TEST(ChunkWriterTest, NestedContainerMatchesItsLength)
{
    ChunkContainer inner{Chunk::make(Chunk::id("AAAA"), std::string("12345")),
                         Chunk::make(Chunk::id("BBBB"), std::string("123"))};
    const Chunk pack = inner.toChunk(Chunk::id("PACK"), Aligner{4});
    ASSERT_EQ(pack.length, 27u);
    const std::string out = written(pack, Aligner{4});
    EXPECT_EQ(out.size(), 8u + 27u + 1u); // the inner trailing padding is the parent's own
    EXPECT_EQ(out.substr(0, 8), header("PACK", 27));
    EXPECT_EQ(out.substr(8, 13), header("AAAA", 5) + "12345");
    EXPECT_EQ(out.substr(21, 3), std::string(3, '\0'));
    EXPECT_EQ(out.substr(24, 11), header("BBBB", 3) + "123");
}

TEST(ChunkWriterTest, RefusesBodiesThatWouldCorruptTheContainer)
{
    MessageCapture log;
    {
        std::ostringstream out;
        ChunkWriter(out, Aligner{4})(Chunk(Chunk::id("LIAR"), 5, Chunk::fromSource(std::string("abc"))));
        EXPECT_TRUE(out.bad());
        ChunkWriter writer(out, Aligner{4});
        writer(Chunk::make(1, std::string("more")));
        EXPECT_EQ(out.str().size(), 8u + 3u); // nothing further written
    }
    {
        // Writing more than the length (beyond mere alignment padding) is refused too.
        std::ostringstream out;
        ChunkWriter(out, Aligner{4})(Chunk(Chunk::id("LONG"), 2, Chunk::fromSource(std::string("abcdef"))));
        EXPECT_TRUE(out.bad());
    }
    {
        std::ostringstream out;
        ChunkWriter(out, Aligner{4})(Chunk(Chunk::id("HUGE"), 0x100000000ull, Chunk::empty));
        EXPECT_TRUE(out.bad());
        EXPECT_TRUE(out.str().empty());
    }
    EXPECT_EQ(OmbrelTest::textsOf(log, QtCriticalMsg).size(), 3);
}

TEST(ChunkWriterTest, EmptyBodyCallableThrows)
{
    std::ostringstream out;
    ChunkWriter writer(out, Aligner{1});
    EXPECT_THROW(writer(Chunk(1, 0, Chunk::Body())), std::bad_function_call);
}

TEST(ChunkReaderIteratorTest, WalksHeadersAndBodies)
{
    std::istringstream in(threeChunks());
    ChunkReader::iterator it(in, Aligner{4}), end;
    ASSERT_NE(it, end);
    EXPECT_EQ(it->identifier, Chunk::id("AAAA"));
    EXPECT_EQ(it->length, 5u);
    auto body = it.toStream();
    ASSERT_TRUE(body);
    EXPECT_EQ(readRest(*body), "hello");
    ++it;
    ASSERT_NE(it, end);
    EXPECT_EQ(it->identifier, Chunk::id("BBBB"));
    Chunk chunk;
    it.toChunk(&chunk);
    EXPECT_EQ(chunk.identifier, Chunk::id("BBBB"));
    EXPECT_EQ(chunk.length, 3u);
    EXPECT_EQ(bodyOf(chunk), "xyz");
    ++it;
    ASSERT_NE(it, end);
    EXPECT_EQ(it->identifier, Chunk::id("CCCC"));
    EXPECT_EQ(it->length, 0u);
    ++it;
    EXPECT_EQ(it, end);
    EXPECT_EQ(it->identifier, 0u);
    it.toChunk(&chunk);
    EXPECT_EQ(chunk.identifier, 0u);
    EXPECT_EQ(it.toStream(), nullptr);
}

TEST(ChunkReaderIteratorTest, SkipsUnreadAndPartlyReadBodies)
{
    std::istringstream in(threeChunks());
    ChunkReader::iterator it(in, Aligner{4});
    EXPECT_EQ(in.get(), 'h'); // a partial read of the first body
    ++it;
    EXPECT_EQ(it->identifier, Chunk::id("BBBB"));
    ++it;
    EXPECT_EQ(it->identifier, Chunk::id("CCCC"));
}

TEST(ChunkReaderIteratorTest, EqualityAndSharedState)
{
    std::istringstream in(threeChunks());
    ChunkReader::iterator it(in, Aligner{4});
    ChunkReader::iterator copy = it;
    EXPECT_NE(it, copy); // only end iterators compare equal
    EXPECT_EQ(ChunkReader::iterator(), ChunkReader::iterator());
    ChunkReader::iterator old = it++;
    EXPECT_EQ(old->identifier, Chunk::id("BBBB")); // the copy shares the advanced state
    EXPECT_EQ(copy->identifier, Chunk::id("BBBB"));
}

TEST(ChunkReaderIteratorTest, ShortHeaderGivesEndAtOnce)
{
    std::istringstream in(std::string("ABCD\0\0", 6));
    EXPECT_EQ(ChunkReader::iterator(in, Aligner{4}), ChunkReader::iterator());
    EXPECT_FALSE(in.bad());
}

TEST(ChunkReaderIteratorTest, MetaAndRestore)
{
    std::istringstream in(threeChunks());
    ChunkReader::iterator it(in, Aligner{4}), end;
    ++it;
    const ChunkReader::iterator::Meta second = it.meta();
    EXPECT_TRUE(second);
    EXPECT_EQ(second.identifier, Chunk::id("BBBB"));
    ++it;
    ++it;
    ASSERT_EQ(it, end);
    EXPECT_FALSE(it.meta());

    // A position found earlier is valid for any stream over the same bytes.
    std::istringstream in2(threeChunks());
    ChunkReader::iterator walk(in2, Aligner{4});
    walk.restore(second);
    EXPECT_EQ(walk->identifier, Chunk::id("BBBB"));
    auto body = walk.toStream();
    ASSERT_TRUE(body);
    EXPECT_EQ(readRest(*body), "xyz");
    ++walk;
    EXPECT_EQ(walk->identifier, Chunk::id("CCCC"));

    walk.restore(ChunkReader::iterator::Meta());
    EXPECT_EQ(walk, end);
}

TEST(ChunkReaderIteratorTest, OwnsOrSharesTheStream)
{
    auto shared = std::make_shared<std::istringstream>(threeChunks());
    std::weak_ptr<std::istringstream> watch = shared;
    {
        ChunkReader::iterator it(std::shared_ptr<std::istream>(shared), Aligner{4});
        shared.reset();
        EXPECT_FALSE(watch.expired());
        EXPECT_EQ(it->identifier, Chunk::id("AAAA"));
    }
    EXPECT_TRUE(watch.expired());
    ChunkReader::iterator owning(new std::istringstream(threeChunks()), Aligner{4});
    EXPECT_EQ(owning->identifier, Chunk::id("AAAA"));
}

TEST(ChunkReaderIteratorTest, AdvancingRunsPendingEvents)
{
    std::istringstream in(threeChunks());
    ChunkReader::iterator it(in, Aligner{4});
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    ++it;
    EXPECT_TRUE(ran);
}

TEST(ChunkReaderIteratorTest, LyingLengthIsRefusedBeforeAnyMemoryIsTaken)
{
    const std::string data = threeChunks().substr(0, 16) + header("FAKE", 0xFFFFFFF0u) + "tiny";
    std::istringstream in(data);
    MessageCapture log;
    ChunkReader::iterator it(in, Aligner{4}), end;
    ASSERT_NE(it, end);
    ++it;
    EXPECT_EQ(it, end);
    EXPECT_TRUE(in.bad());
    ASSERT_EQ(OmbrelTest::textsOf(log, QtWarningMsg).size(), 1);
    EXPECT_TRUE(OmbrelTest::textsOf(log, QtWarningMsg)[0].contains("FAKE"));

    // The same over a stream that cannot tell its size: the body read comes
    // out short and is refused, without taking memory for the declared length.
    OmbrelTest::CountingBuf buf(header("FAKE", 0xFFFFFFF0u) + "tiny");
    auto unseekable = std::make_shared<std::istream>(&buf);
    ChunkReader::iterator blind(unseekable, Aligner{1});
    ASSERT_NE(blind, end);
    EXPECT_EQ(blind->length, 0xFFFFFFF0u);
    EXPECT_EQ(blind.toStream(), nullptr);
    EXPECT_TRUE(unseekable->bad());
    Chunk chunk;
    blind.toChunk(&chunk);
    EXPECT_EQ(chunk.length, 0u);
}

TEST(ChunkReaderTest, ReadsContainerOfReferences)
{
    const std::string data = threeChunks();
    std::istringstream in(data);
    ChunkReader reader(in, Aligner{4});
    reader.setup();
    ChunkContainer chunks;
    reader(chunks);
    EXPECT_EQ(reader.result(), 0);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(in.rdstate(), std::ios_base::goodbit);
    EXPECT_EQ(chunks[0].identifier, Chunk::id("AAAA"));
    EXPECT_EQ(bodyOf(chunks[1]), "xyz");
    EXPECT_EQ(bodyOf(chunks[0]), "hello");
    EXPECT_EQ(chunks[2].length, 0u);

    // Written again, the chunks give the same bytes.
    std::ostringstream out;
    ChunkWriter(out, Aligner{4})(chunks);
    EXPECT_EQ(out.str(), data);
}

TEST(ChunkReaderTest, ReadsOneChunkAtATime)
{
    std::istringstream in(threeChunks());
    ChunkReader reader(in, Aligner{4});
    reader.setup();
    Chunk chunk;
    reader(chunk);
    EXPECT_EQ(chunk.identifier, Chunk::id("AAAA"));
    reader(chunk);
    EXPECT_EQ(chunk.identifier, Chunk::id("BBBB"));
    EXPECT_EQ(bodyOf(chunk), "xyz");
}

TEST(ChunkReaderTest, NothingFromShortDataOrZeroIdentifier)
{
    std::istringstream shortData(std::string("ABC"));
    ChunkReader reader(shortData, Aligner{4});
    reader.setup();
    ChunkContainer chunks;
    reader(chunks);
    EXPECT_TRUE(chunks.empty());
    EXPECT_EQ(shortData.rdstate(), std::ios_base::goodbit);

    std::istringstream zero(std::string(8, '\0') + header("AAAA", 1) + "x");
    ChunkReader zeroReader(zero, Aligner{1});
    zeroReader.setup();
    zeroReader(chunks);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].identifier, Chunk::id("AAAA"));
}

TEST(ChunkReaderTest, TruncatedChunkFailsTheRead)
{
    const std::string data = header("AAAA", 2) + "ok" + header("BBBB", 100) + "short";
    std::istringstream in(data);
    MessageCapture log;
    ChunkReader reader(in, Aligner{1});
    reader.setup();
    ChunkContainer chunks;
    reader(chunks);
    EXPECT_EQ(reader.result(), 1);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].identifier, Chunk::id("AAAA"));
    EXPECT_EQ(OmbrelTest::textsOf(log, QtWarningMsg).size(), 1);
}
