// A long copy as it goes: the readers and the writer that tell a share of
// the bytes and stop at a cancel. A reader that seeks (a wave read a channel
// at a time) gives the source's bytes wherever it seeks, and once the
// operation is asked to stop its input ends within one block and no seek
// succeeds; a writer stops taking bytes there.
#include "foundation/core/ProgressCopy.h"

#include "foundation/IoTestUtil.h"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <string>

using Application::BasicProgress;
using Application::CopyAsItGoes;
using Application::CopyShare;
using Application::SeekAsItGoes;
using OmbrelTest::pattern;

namespace {

constexpr std::size_t kBlock = 1 << 16;

} // namespace

TEST(SeekAsItGoes, GivesTheSourcesBytesWhereverTheReaderSeeks)
{
    const std::string bytes = pattern(5 * kBlock + 123);
    std::istringstream source(bytes);
    BasicProgress progress;
    CopyShare share(progress, QStringLiteral("w.wav"), 2 * bytes.size());
    SeekAsItGoes reading(*source.rdbuf(), share);
    std::istream in(&reading);

    in.seekg(0, std::ios::end);
    EXPECT_EQ(std::size_t(in.tellg()), bytes.size());
    // Two passes over the whole, as a stereo wave is read.
    for (int pass = 0; pass < 2; ++pass) {
        in.clear();
        in.seekg(0);
        std::string got(bytes.size(), '\0');
        ASSERT_TRUE(in.read(&got[0], std::streamsize(got.size())));
        EXPECT_EQ(got, bytes) << "pass " << pass;
    }
    EXPECT_EQ(progress.message(), QStringLiteral("w.wav 100%"));
    // Back within the block held, then into a block far from it.
    for (const std::size_t at : {bytes.size() - 10, std::size_t(7), 3 * kBlock + 5, bytes.size() - 1}) {
        in.clear();
        in.seekg(std::streamoff(at));
        EXPECT_EQ(std::size_t(in.tellg()), at);
        char c = 0;
        ASSERT_TRUE(in.get(c)) << at;
        EXPECT_EQ(c, bytes[at]) << at;
        EXPECT_EQ(std::size_t(in.tellg()), at + 1);
    }
    // Relative seeks count from where the reader stands.
    in.clear();
    in.seekg(100);
    in.seekg(kBlock, std::ios::cur);
    char c = 0;
    ASSERT_TRUE(in.get(c));
    EXPECT_EQ(c, bytes[100 + kBlock]);
    in.seekg(-1, std::ios::end);
    ASSERT_TRUE(in.get(c));
    EXPECT_EQ(c, bytes.back());
    EXPECT_FALSE(in.get(c)) << "nothing past the end";
}

TEST(SeekAsItGoes, StopsWithinOneBlockOnceCancelledAndNoSeekSucceeds)
{
    const std::string bytes = pattern(8 * kBlock);
    std::istringstream source(bytes);
    BasicProgress progress;
    CopyShare share(progress, QStringLiteral("w.wav"), bytes.size());
    SeekAsItGoes reading(*source.rdbuf(), share);
    std::istream in(&reading);
    std::string got(kBlock + 10, '\0');
    ASSERT_TRUE(in.read(&got[0], std::streamsize(got.size())));

    progress.cancel();
    std::string rest(bytes.size(), '\0');
    in.read(&rest[0], std::streamsize(rest.size()));
    // What was already held may still come; nothing of a further block.
    EXPECT_LT(std::size_t(in.gcount()), kBlock);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(share.stopped());
    in.clear();
    EXPECT_FALSE(in.seekg(0)) << "a seek after the cancel";
    in.clear();
    EXPECT_EQ(in.tellg(), std::streampos(-1));
}

TEST(CopyAsItGoes, TakesNoByteOnceCancelled)
{
    std::ostringstream target;
    BasicProgress progress;
    CopyShare share(progress, QStringLiteral("item"), 4 * kBlock);
    CopyAsItGoes copy(*target.rdbuf(), share);
    std::ostream out(&copy);
    const std::string bytes = pattern(2 * kBlock);
    ASSERT_TRUE(out.write(bytes.data(), std::streamsize(bytes.size())).flush());
    EXPECT_EQ(progress.message(), QStringLiteral("item 50%"));
    progress.cancel();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.flush();
    EXPECT_FALSE(out) << "the stream that writes into a stopped copy fails";
    EXPECT_EQ(target.str(), bytes);
}
