#include "foundation/io/StreamFactory.h"

#include "foundation/IoTestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using Application::IO::FileSystem;
using Application::IO::Stream;
using Application::IO::StreamFactory;
using TestSupport::MessageCapture;
using OmbrelTest::textsOf;

namespace {

std::string pattern(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

std::string readRest(std::istream &in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StreamFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    FileSystem::Path p(const QString &name) const { return FileSystem::toPath(m_dir.filePath(name)); }
    void writeFile(const QString &name, const std::string &bytes)
    {
        std::ofstream out(p(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(StreamFactoryTest, MissingFilesGiveNull)
{
    EXPECT_EQ(StreamFactory::inputStream(p("missing")), nullptr);
    EXPECT_EQ(StreamFactory::outputStream(p("missing/file")), nullptr);
}

TEST_F(StreamFactoryTest, BlackholeAcceptsEverything)
{
    auto out = StreamFactory::outputStream();
    ASSERT_TRUE(out);
    const std::string megabyte(1 << 20, 'x');
    out->write(megabyte.data(), static_cast<std::streamsize>(megabyte.size()));
    *out << 'y' << 42;
    out->flush();
    EXPECT_TRUE(out->good());
}

TEST_F(StreamFactoryTest, FileOutputGoesThrough64KiBBuffer)
{
    auto out = StreamFactory::outputStream(p("out"));
    ASSERT_TRUE(out);
    const std::string bytes = pattern(60000);
    // Small writes are buffered (large ones go straight to the file); the
    // default file buffer of a few KiB would have written most of them by now.
    for (std::size_t at = 0; at < bytes.size(); at += 100)
        out->write(bytes.data() + at, 100);
    EXPECT_EQ(QFileInfo(m_dir.filePath("out")).size(), 0);
    out.reset();
    std::ifstream in(p("out"), std::ios::binary);
    EXPECT_EQ(readRest(in), bytes);
}

TEST_F(StreamFactoryTest, OutputTruncatesAndInputReadsBinary)
{
    writeFile("f", "old content that is long");
    {
        auto out = StreamFactory::outputStream(p("f"));
        ASSERT_TRUE(out);
        *out << std::string("a\r\n\0b", 5);
    }
    auto in = StreamFactory::inputStream(p("f"));
    ASSERT_TRUE(in);
    EXPECT_EQ(readRest(*in), std::string("a\r\n\0b", 5));
}

TEST_F(StreamFactoryTest, TemporaryReadsBackWhatWasWritten)
{
    auto s = StreamFactory::temporary();
    ASSERT_TRUE(s);
    *s << "hello";
    EXPECT_EQ(readRest(*s), "hello");
}

TEST_F(StreamFactoryTest, TmpfileIsRemovedWithLastHolder)
{
    const FileSystem::Path path = FileSystem::uniquePath(FileSystem::toPath(m_dir.path()), "");
    ASSERT_FALSE(path.empty());
    auto s = StreamFactory::tmpfile(path);
    ASSERT_TRUE(s);
    auto copy = s;
    *s << "data";
    s->seekg(0);
    EXPECT_EQ(readRest(*s), "data");
    s.reset();
    EXPECT_TRUE(QFileInfo::exists(path.toQString()));
    copy.reset();
    EXPECT_FALSE(QFileInfo::exists(path.toQString()));
}

TEST_F(StreamFactoryTest, TmpfileFailures)
{
    MessageCapture log;
    EXPECT_EQ(StreamFactory::tmpfile(""), nullptr);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(StreamFactory::tmpfile(p("missing")), nullptr);
    const QStringList errors = textsOf(log, QtCriticalMsg);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("QFile::remove")) << errors[0].toStdString();
}

TEST(ChunkStreamTest, CopiesNextBytesOfSharedSource)
{
    auto source = std::make_shared<std::istringstream>(std::string("0123456789"));
    source->get();
    auto chunk = StreamFactory::chunkStream(source, 4);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(readRest(*chunk), "1234");
    EXPECT_EQ(source->get(), '5');
}

TEST(ChunkStreamTest, ShortSourceGivesOnlyWhatItHolds)
{
    auto source = std::make_shared<std::istringstream>(std::string("abcde"));
    auto chunk = StreamFactory::chunkStream(source, 8);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(readRest(*chunk), "abcde");
    EXPECT_EQ(source->peek(), std::char_traits<char>::eof());
}

TEST(ChunkStreamTest, LyingLengthTakesNoMemoryForMissingBytes)
{
    // A declared length of a terabyte over a few bytes must neither allocate
    // it nor fail: seekable and unseekable sources alike.
    auto seekable = std::make_shared<std::istringstream>(std::string("abc"));
    auto a = StreamFactory::chunkStream(seekable, std::uint64_t(1) << 40);
    ASSERT_TRUE(a);
    EXPECT_EQ(readRest(*a), "abc");

    OmbrelTest::CountingBuf buf("xyz");
    auto unseekable = std::make_shared<std::istream>(&buf);
    auto b = StreamFactory::chunkStream(unseekable, std::uint64_t(1) << 40);
    ASSERT_TRUE(b);
    EXPECT_EQ(readRest(*b), "xyz");

    std::istringstream plain("pq");
    auto c = StreamFactory::chunkStream(plain, std::uint64_t(1) << 40);
    ASSERT_TRUE(c);
    EXPECT_EQ(readRest(*c), "pq");
}

TEST(ChunkStreamTest, EmptyChunkCannotSeek)
{
    auto source = std::make_shared<std::istringstream>(std::string("abc"));
    auto chunk = StreamFactory::chunkStream(source, 0);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->rdbuf()->sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(chunk->rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::in), std::streampos(-1));
    EXPECT_EQ(chunk->rdbuf()->pubseekpos(0, std::ios_base::in), std::streampos(-1));
    EXPECT_EQ(source->get(), 'a');
}

TEST(ChunkStreamTest, SeeksStayInsideTheChunk)
{
    auto source = std::make_shared<std::istringstream>(pattern(120));
    auto chunk = StreamFactory::chunkStream(source, 100);
    ASSERT_TRUE(chunk);
    std::streambuf *buf = chunk->rdbuf();
    EXPECT_EQ(buf->pubseekoff(150, std::ios_base::beg, std::ios_base::in), std::streampos(100));
    EXPECT_EQ(buf->pubseekpos(2, std::ios_base::in), std::streampos(2));
    EXPECT_EQ(buf->pubseekoff(-5, std::ios_base::cur, std::ios_base::in), std::streampos(0));
    EXPECT_EQ(buf->pubseekoff(-10, std::ios_base::end, std::ios_base::in), std::streampos(90));
    EXPECT_EQ(buf->sgetc(), 'a' + 90 % 26);
    EXPECT_EQ(Stream::length(*chunk), 100);
}

TEST(ChunkStreamTest, PlainSourceGivesReadWriteCopy)
{
    std::istringstream source("abcdefgh");
    auto chunk = StreamFactory::chunkStream(source, 3);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(readRest(*chunk), "abc");
    EXPECT_EQ(source.get(), 'd');
    chunk->clear();
    *chunk << "Z";
    chunk->seekg(0);
    EXPECT_EQ(readRest(*chunk), "abcZ");
}

TEST_F(StreamFactoryTest, LengthKeepsPosition)
{
    writeFile("f", pattern(100));
    auto in = StreamFactory::inputStream(p("f"));
    ASSERT_TRUE(in);
    in->seekg(10);
    EXPECT_EQ(Stream::length(*in), 100);
    EXPECT_EQ(in->tellg(), std::streampos(10));
    readRest(*in);
    in->get();
    EXPECT_TRUE(in->eof());
    EXPECT_EQ(Stream::length(*in), 0);

    std::ostringstream out;
    out << "12345";
    out.seekp(2);
    EXPECT_EQ(Stream::length(out), 5);
    EXPECT_EQ(out.tellp(), std::streampos(2));
}

TEST(StreamCopyTest, NullArgumentsDoNothing)
{
    std::stringbuf buf("abc");
    EXPECT_EQ(Stream::copy(nullptr, &buf), &buf);
    EXPECT_EQ(Stream::copy(&buf, nullptr), nullptr);
    EXPECT_EQ(buf.str(), "abc");
    EXPECT_EQ(buf.sgetc(), 'a');
}

TEST(StreamCopyTest, CopiesInBlocksAndDrainsSourceWhenTargetRefuses)
{
    const std::string bytes = pattern(300000);
    OmbrelTest::CountingBuf from(bytes);
    OmbrelTest::LimitedSink to(bytes.size());
    EXPECT_EQ(Stream::copy(&from, &to), &to);
    EXPECT_EQ(to.bytes, bytes);
    EXPECT_EQ(from.singleReads, 0);
    EXPECT_EQ(to.singleWrites, 0);
    EXPECT_LE(from.blockReads, 6);

    OmbrelTest::CountingBuf from2(bytes);
    OmbrelTest::LimitedSink small(1000);
    Stream::copy(&from2, &small);
    EXPECT_EQ(small.bytes, bytes.substr(0, 1000));
    EXPECT_EQ(from2.consumed(), bytes.size());
}

TEST(StreamCopyTest, CopyN)
{
    const std::string bytes = pattern(100000);
    OmbrelTest::CountingBuf from(bytes);
    OmbrelTest::LimitedSink to(bytes.size());
    EXPECT_EQ(Stream::copy_n(&from, &to, 70000), 70000u);
    EXPECT_EQ(to.bytes, bytes.substr(0, 70000));
    EXPECT_EQ(from.consumed(), 70000u);
    EXPECT_EQ(Stream::copy_n(&from, &to, 70000), 30000u);

    const std::string text = "abcdef";
    std::string out;
    Stream::copy_n(text.begin(), text.end(), 4, std::back_inserter(out));
    EXPECT_EQ(out, "abcd");
    Stream::copy_n(text.begin(), text.begin() + 2, 4, std::back_inserter(out));
    EXPECT_EQ(out, "abcdab");
}
