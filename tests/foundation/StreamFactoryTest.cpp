// The stream factory: missing files, the black hole, buffered file output,
// temporary files and their removal.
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
using OmbrelTest::pattern;
using OmbrelTest::textsOf;

namespace {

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

namespace {

std::string le32(std::uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string be32(std::uint32_t v)
{
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// A RIFF or RIFX form of the chunks, its size counted as written.
std::string riff(const char *form, const std::string &chunks, bool big = false)
{
    return std::string(big ? "RIFX" : "RIFF") + (big ? be32 : le32)(std::uint32_t(4 + chunks.size())) + form + chunks;
}

std::string chunkLe(const char *id, const std::string &body) { return std::string(id, 4) + le32(std::uint32_t(body.size())) + body; }
std::string chunkBe(const char *id, const std::string &body) { return std::string(id, 4) + be32(std::uint32_t(body.size())) + body; }

std::string aiff(const std::string &chunks) { return "FORM" + be32(std::uint32_t(4 + chunks.size())) + "AIFF" + chunks; }

} // namespace

// Audio whose chunks claim more than the bytes hold is refused, from a file
// whatever its name and from a stream at its position; everything whole, or
// not audio at all, passes.
TEST(AudioTruncationTest, ChunksThatClaimMoreThanTheFileHoldsAreRefused)
{
    const std::string fmt = chunkLe("fmt ", std::string(16, '\1'));
    const std::string data = chunkLe("data", std::string(1000, '\2'));
    const std::string wav = riff("WAVE", fmt + data);
    const std::string comm = chunkBe("COMM", std::string(18, '\1'));
    const std::string ssnd = chunkBe("SSND", std::string(1008, '\2'));
    const std::string aif = aiff(comm + ssnd);
    std::string riffPast = wav;
    riffPast.replace(4, 4, le32(std::uint32_t(wav.size() - 8 + 2)));
    std::string dataPast = wav;
    dataPast.replace(fmt.size() + 16, 4, le32(1002));
    std::string formPast = aif;
    formPast.replace(4, 4, be32(std::uint32_t(aif.size())));
    const struct {
        const char *name;
        std::string bytes;
        const char *refusal;
    } cases[] = {
        {"whole.wav", wav, ""},
        {"whole.aif", aif, ""},
        {"big-endian.wav", riff("WAVE", chunkBe("fmt ", std::string(16, '\1')) + chunkBe("data", std::string(8, '\2')), true), ""},
        // An odd chunk at the very end may lack its pad byte.
        {"odd.wav", riff("WAVE", fmt + chunkLe("data", std::string(7, '\2'))), ""},
        {"trailing.wav", wav + std::string(100, '\0'), ""},
        {"not-audio.bin", std::string(5000, '\3'), ""},
        {"RIFF-but-not-wave.avi", riff("AVI ", chunkLe("LIST", std::string(4, '\0'))).substr(0, 20), ""},
        {"half.wav", wav.substr(0, wav.size() - 500), "truncated WAV file"},
        {"riff-past.wav", riffPast, "truncated WAV file"},
        {"data-past.wav", dataPast, "truncated WAV file"},
        {"header-only.wav", wav.substr(0, 12 + fmt.size() + 8), "truncated WAV file"},
        {"ssnd-cut.aif", aif.substr(0, aif.size() - 8), "truncated AIFF file"},
        {"form-past.aiff", formPast, "truncated AIFF file"},
        {"no-suffix", wav.substr(0, wav.size() - 1), "truncated WAV file"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        EXPECT_EQ(Application::IO::StreamFactory::contentRefusal(path), c.refusal) << c.name;
        EXPECT_EQ(Application::IO::StreamFactory::inputStream(path) == nullptr, *c.refusal != '\0') << c.name;
        // The same bytes behind others in a stream, read from their start.
        std::istringstream held("prefix" + c.bytes);
        held.seekg(6);
        EXPECT_EQ(Application::IO::StreamFactory::contentRefusal(held), c.refusal) << c.name;
        EXPECT_EQ(held.tellg(), std::streampos(6)) << c.name << ": the position is kept";
    }
}
