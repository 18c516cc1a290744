// Stream buffers over memory and callbacks: clamped seeks, writes in place,
// reads across refills, known sizes, put-back.
#include "foundation/io/AsStreamBuf.h"
#include "foundation/io/StreamFactory.h"

#include "foundation/IoTestUtil.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <vector>

using namespace Application::IO;
using Detail::Position;

namespace {

std::string pattern(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

using Iter = std::istreambuf_iterator<char>;
using InputBuf = Detail::AsInputBuf<Iter>;

// An AsInputBuf over a string source, wrapped the way the application wraps
// it (64 KiB buffer unless a smaller one is asked for).
struct Adapted {
    explicit Adapted(const std::string &bytes, std::int64_t size = Position::kOpenSize,
                     std::streamsize bufferSize = 0)
        : source(std::make_shared<std::istringstream>(bytes))
    {
        auto *buf = new InputBuf(Iter(*source), Iter(), size);
        stream = StreamFactory::customStream<std::istream>(buf, std::shared_ptr<std::istream>(source));
        if (bufferSize > 0)
            stream->rdbuf()->pubsetbuf(nullptr, bufferSize);
    }
    std::shared_ptr<std::istringstream> source;
    std::shared_ptr<std::istream> stream;
};

} // namespace

TEST(PositionTest, SeeksAreClampedAndAnswerDisplacement)
{
    struct Case {
        std::int64_t current, highWater, size;
        std::int64_t offset;
        std::ios_base::seekdir dir;
        std::ios_base::openmode which;
        std::int64_t expectedPosition, expectedDisplacement;
    };
    const auto in = std::ios_base::in;
    const auto out = std::ios_base::out;
    const std::int64_t open = Position::kOpenSize;
    const Case cases[] = {
        {0, 0, 100, 150, std::ios_base::beg, in, 100, 100},
        {2, 2, 100, -5, std::ios_base::cur, in, 0, -2},
        {0, 0, 100, -10, std::ios_base::end, in, 90, 90},
        {50, 50, 100, open, std::ios_base::cur, in, 100, 50},           // saturating addition
        {7, 7, open, -3, std::ios_base::end, in, 7, 0},                 // open size: no move
        {3, 20, 100, 0, std::ios_base::end, out, 20, 17},              // output end is the high-water mark
        {3, 20, 100, 40, std::ios_base::beg, out, 20, 17},             // output never passes it
        {3, 20, 100, 40, std::ios_base::beg, in, 40, 37},
    };
    for (const Case &c : cases) {
        Position p{c.current, c.highWater, c.size};
        EXPECT_EQ(p.seekoff(c.offset, c.dir, c.which), c.expectedDisplacement) << c.current << " " << c.offset;
        EXPECT_EQ(p.current, c.expectedPosition);
        EXPECT_GE(p.highWater, p.current);
    }
}

TEST(AsDirectBufTest, WritesInPlaceWithinCapacity)
{
    std::vector<char> block(8, '.');
    auto stream = StreamFactory::customStream<std::ostream>(
        new Detail::AsDirectBuf<char>(block.data(), block.size(), std::ios_base::out), 0);
    *stream << "abc";
    // Seeking to the end for output reports the bytes written so far.
    EXPECT_EQ(stream->tellp(), std::streampos(3));
    EXPECT_EQ(stream->rdbuf()->pubseekoff(0, std::ios_base::end, std::ios_base::out), std::streampos(3));
    *stream << "defgh";
    EXPECT_TRUE(stream->good());
    *stream << "i";
    EXPECT_TRUE(stream->bad());
    EXPECT_EQ(std::string(block.begin(), block.end()), "abcdefgh");
}

TEST(AsInputBufTest, ReadsEverythingAcrossRefills)
{
    const std::string bytes = pattern(1000);
    Adapted a(bytes, Position::kOpenSize, 64);
    EXPECT_EQ(std::string(Iter(*a.stream), Iter()), bytes);
}

TEST(AsInputBufTest, KnownSizeLimitsWhatIsRead)
{
    Adapted a(pattern(100), 30, 16);
    EXPECT_EQ(a.stream->rdbuf()->in_avail(), 30);
    EXPECT_EQ(std::string(Iter(*a.stream), Iter()), pattern(30));
    EXPECT_EQ(a.source->get(), 'a' + 30 % 26);
}

TEST(AsInputBufTest, SeeksInsideBufferAndForward)
{
    Adapted a(pattern(200), Position::kOpenSize, 16);
    std::streambuf *buf = a.stream->rdbuf();
    EXPECT_EQ(buf->sbumpc(), 'a');
    EXPECT_EQ(buf->pubseekoff(10, std::ios_base::cur, std::ios_base::in), std::streampos(11));
    EXPECT_EQ(buf->sgetc(), 'a' + 11);
    EXPECT_EQ(buf->pubseekpos(3, std::ios_base::in), std::streampos(3)); // still buffered
    EXPECT_EQ(buf->sgetc(), 'd');
    EXPECT_EQ(buf->pubseekpos(150, std::ios_base::in), std::streampos(150)); // drops bytes ahead
    EXPECT_EQ(buf->sgetc(), 'a' + 150 % 26);
    EXPECT_EQ(buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in), std::streampos(150));
    // Bytes before the buffered ones cannot be delivered again.
    EXPECT_EQ(buf->pubseekpos(2, std::ios_base::in), std::streampos(-1));
    EXPECT_EQ(buf->pubseekoff(0, std::ios_base::beg, std::ios_base::out), std::streampos(-1));
}

TEST(AsInputBufTest, PutBackBeforeBufferedBytesFailsAndLogs)
{
    Adapted a(pattern(10));
    TestSupport::MessageCapture log;
    std::streambuf *buf = a.stream->rdbuf();
    EXPECT_EQ(buf->sgetc(), 'a');
    EXPECT_EQ(buf->sungetc(), std::char_traits<char>::eof());
    EXPECT_EQ(OmbrelTest::textsOf(log, QtWarningMsg), QStringList{"AsInputBuf::pbackfail called."});
    buf->sbumpc();
    EXPECT_EQ(buf->sungetc(), 'a');
}

TEST(AsInputBufTest, WithoutBufferReadsStraightFromSource)
{
    std::istringstream source("xyz");
    InputBuf buf{Iter(source), Iter(), 3};
    EXPECT_EQ(buf.sgetc(), 'x');
    EXPECT_EQ(buf.sbumpc(), 'x');
    EXPECT_EQ(buf.sbumpc(), 'y');
    EXPECT_EQ(buf.in_avail(), 1);
    EXPECT_EQ(buf.sbumpc(), 'z');
    EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());
}

TEST(CustomStreamTest, KeepsHolderAliveUntilDestroyed)
{
    auto held = std::make_shared<int>(5);
    std::weak_ptr<int> watch = held;
    std::vector<char> block{'a', 'b'};
    auto stream = StreamFactory::customStream<std::istream>(
        new Detail::AsDirectBuf<char>(block.data(), block.size()), held);
    held.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(stream->get(), 'a');
    stream.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(StreamFactory::customStream<std::istream>(static_cast<Detail::AsDirectBuf<char> *>(nullptr), 0),
              nullptr);
}
