// Paths and the file system helpers: text helpers, absolute paths, links,
// times, copies, moves and removals.
#include "foundation/io/FileSystem.h"

#include "foundation/IoTestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <utility>
#include <vector>

using Application::IO::FileSystem;
using Path = FileSystem::Path;
using TestSupport::MessageCapture;
using OmbrelTest::textsOf;

namespace {

std::string readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void writeFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString q(const QString &name) const { return m_dir.filePath(name); }
    Path p(const QString &name) const { return FileSystem::toPath(q(name)); }

    QTemporaryDir m_dir;
};

// Changes the working folder for the life of the object.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path) : m_old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

TEST(BasicPathTest, TextHelpers)
{
    struct Case {
        const char *what, *input, *expected;
    };
    const Case cases[] = {
        {"directory", "a/b/c.txt", "a/b"}, {"directory", "/c.txt", ""},   {"directory", "c.txt", ""},
        {"directory", "a/b/", "a/b"},      {"title", "a/b/c.tar.gz", "c.tar"}, {"title", "a/.index", ""},
        {"title", "a/b", "b"},             {"title", "a/b/", ""},          {"extension", "a/b/c.tar.gz", "gz"},
        {"extension", "c", ""},            {"extension", "a.d/c", "d/c"},
    };
    for (const Case &c : cases) {
        const Path path(c.input);
        const std::string what = c.what;
        const std::string got = what == "directory" ? path.directory()
                                : what == "title"   ? path.title()
                                                    : path.extension();
        EXPECT_EQ(got, c.expected) << what << " of " << c.input;
    }
}

TEST(BasicPathTest, AppendHeadTail)
{
    struct Case {
        const char *target, *component, *expected;
    };
    const Case cases[] = {{"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a/"}};
    for (const Case &c : cases) {
        std::string target = c.target;
        EXPECT_EQ(&Path::append(target, c.component), &target);
        EXPECT_EQ(target, c.expected) << c.target << " + " << c.component;
    }
    EXPECT_EQ(Path::tail("a/b/c", "/", "x"), "c");
    EXPECT_EQ(Path::tail("abc", "/", "x"), "x");
    EXPECT_EQ(Path::head("abc", "/", "x"), "x");
    EXPECT_EQ(Path::head("a/b/c", "/", "x"), "a/b");
    EXPECT_EQ(Path::head("abc", "", "x"), "abc");
    EXPECT_EQ(Path::tail("a/b/", "/", "x"), "");
}

TEST(BasicPathTest, BytesStopAtFirstZero)
{
    const QByteArray bytes("ab\0cd", 5);
    Path path(bytes);
    EXPECT_EQ(path, "ab");
    path = QByteArray("xy\0z", 4);
    EXPECT_EQ(path, "xy");
    path = static_cast<const char *>(nullptr);
    EXPECT_EQ(path, "");
    const std::string withZero("q\0r", 3);
    EXPECT_EQ(Path(withZero).toQString(), QStringLiteral("q"));
}

TEST_F(FileSystemTest, ToAbsolute)
{
    WorkingFolder cwd(m_dir.path());
    const std::string here = FileSystem::toPath(QDir::currentPath());
    EXPECT_EQ(FileSystem::toAbsolute(""), here);
    EXPECT_EQ(FileSystem::toAbsolute("/x/../z"), "/x/../z");
    EXPECT_EQ(FileSystem::toAbsolute("x/../z"), here + "/z");
    EXPECT_EQ(FileSystem::toAbsolute("x//y/./w"), here + "/x/y/w");
}

TEST_F(FileSystemTest, ExistenceFollowsLinks)
{
    writeFile(q("file"), "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(q("file"), q("link")));
    ASSERT_TRUE(QFile::link(q("gone"), q("dangling")));

    EXPECT_TRUE(FileSystem::isExist(p("file")));
    EXPECT_TRUE(FileSystem::isFile(p("file")));
    EXPECT_FALSE(FileSystem::isDirectory(p("file")));
    EXPECT_TRUE(FileSystem::isDirectory(p("folder")));
    EXPECT_FALSE(FileSystem::isFile(p("folder")));
    EXPECT_TRUE(FileSystem::isFile(p("link")));
    EXPECT_FALSE(FileSystem::isExist(p("dangling")));
    EXPECT_FALSE(FileSystem::isExist(p("missing")));
}

TEST_F(FileSystemTest, Times)
{
    EXPECT_EQ(FileSystem::created(p("missing")), 0xFFFFFFFFll);
    EXPECT_EQ(FileSystem::modified(p("missing")), 0xFFFFFFFFll);

    writeFile(q("file"), "x");
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile file(q("file"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(FileSystem::modified(p("file")), 1500000000);
    const std::int64_t created = FileSystem::created(p("file"));
    EXPECT_GT(created, 0);
    EXPECT_LT(created, 0xFFFFFFFFll);
}

TEST_F(FileSystemTest, GuidIsBracedLowercaseAndNew)
{
    const Path a = FileSystem::guid();
    const Path b = FileSystem::guid();
    EXPECT_NE(a, b);
    const QRegularExpression form("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
    EXPECT_TRUE(form.match(QString::fromStdString(a)).hasMatch()) << a;
    EXPECT_EQ(a.size(), 38u);
}

TEST_F(FileSystemTest, MakeDirectory)
{
    EXPECT_TRUE(FileSystem::makeDirectory(p("a/b/c")));
    EXPECT_TRUE(QFileInfo(q("a/b/c")).isDir());
    EXPECT_TRUE(FileSystem::makeDirectory(p("a/b/c")));

    writeFile(q("plain"), "x");
    MessageCapture log;
    EXPECT_FALSE(FileSystem::makeDirectory(p("plain/sub")));
    const QStringList errors = textsOf(log, QtCriticalMsg);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("QDir::root().mkpath \"%1\"").arg(q("plain/sub")));
}

TEST_F(FileSystemTest, UniquePathWithEmptyNameMakesHiddenFile)
{
    const Path made = FileSystem::uniquePath(FileSystem::toPath(m_dir.path()), "");
    ASSERT_FALSE(made.empty());
    const std::string prefix = FileSystem::toPath(m_dir.path()) + "/.";
    ASSERT_EQ(made.compare(0, prefix.size(), prefix), 0) << made;
    EXPECT_EQ(made.size(), prefix.size() + 6);
    EXPECT_TRUE(QFileInfo(made.toQString()).isFile());
    EXPECT_EQ(QFileInfo(made.toQString()).size(), 0);
}

TEST_F(FileSystemTest, UniquePathKeepsRelativeFolder)
{
    WorkingFolder cwd(m_dir.path());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("f"));
    const Path made = FileSystem::uniquePath("f", "a");
    ASSERT_EQ(made.size(), std::string("f/a.").size() + 6) << made;
    EXPECT_EQ(made.compare(0, 4, "f/a."), 0) << made;
    EXPECT_TRUE(QFileInfo(q(QString::fromStdString(made))).isFile());

    const Path other = FileSystem::uniquePath("f", "a");
    EXPECT_NE(made, other);
}

TEST_F(FileSystemTest, UniquePathInMissingFolderCreatesNothing)
{
    MessageCapture log;
    EXPECT_TRUE(FileSystem::uniquePath(p("missing"), "a").empty());
    EXPECT_FALSE(QFileInfo::exists(q("missing")));
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(FileSystemTest, CopyAndMoveNeverReplace)
{
    writeFile(q("from"), "new");
    writeFile(q("to"), "old");
    MessageCapture log;
    EXPECT_FALSE(FileSystem::copy(p("from"), p("to")));
    EXPECT_FALSE(FileSystem::move(p("from"), p("to")));
    EXPECT_EQ(readAll(q("from")), "new");
    EXPECT_EQ(readAll(q("to")), "old");
    const QStringList errors = textsOf(log, QtCriticalMsg);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("QFile::copy \"%1\" , \"%2\"").arg(q("from"), q("to")));
    EXPECT_EQ(errors[1], QStringLiteral("QFile::rename \"%1\" , \"%2\"").arg(q("from"), q("to")));
    for (const TestSupport::CapturedMessage &m : log.messages())
        EXPECT_EQ(m.file, "IO/FileSystem");

    EXPECT_TRUE(FileSystem::copy(p("from"), p("copy")));
    EXPECT_EQ(readAll(q("copy")), "new");
    EXPECT_TRUE(FileSystem::move(p("copy"), p("moved")));
    EXPECT_EQ(readAll(q("moved")), "new");
    EXPECT_FALSE(QFileInfo::exists(q("copy")));
}

TEST_F(FileSystemTest, OverwriteMissingTargetIsRename)
{
    writeFile(q("from"), "new");
    EXPECT_TRUE(FileSystem::overwrite(p("from"), p("to")));
    EXPECT_EQ(readAll(q("to")), "new");
    EXPECT_EQ(entriesOf(m_dir.path()), QStringList{"to"});
}

TEST_F(FileSystemTest, OverwriteReplacesAndLeavesNoSpare)
{
    writeFile(q("from"), "new");
    writeFile(q("to"), "old");
    EXPECT_TRUE(FileSystem::overwrite(p("from"), p("to")));
    EXPECT_EQ(readAll(q("to")), "new");
    EXPECT_EQ(entriesOf(m_dir.path()), QStringList{"to"});
}

TEST_F(FileSystemTest, OverwriteWhoseFinalMoveFailsKeepsOldTarget)
{
    writeFile(q("to"), "old");
    MessageCapture log;
    EXPECT_FALSE(FileSystem::overwrite(p("missing"), p("to")));
    EXPECT_EQ(readAll(q("to")), "old");
    EXPECT_EQ(entriesOf(m_dir.path()), QStringList{"to"});
    const QStringList errors = textsOf(log, QtCriticalMsg);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().startsWith("FileSystem::overwrite with \"" + m_dir.path() + "/to\""))
        << errors.last().toStdString();
}

TEST_F(FileSystemTest, OverwriteNeverReplacesAFolder)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("to/inner"));
    writeFile(q("to/inner/kept"), "kept");
    writeFile(q("from"), "new");
    MessageCapture log;
    EXPECT_FALSE(FileSystem::overwrite(p("from"), p("to")));
    EXPECT_EQ(readAll(q("to/inner/kept")), "kept");
    EXPECT_EQ(entriesOf(m_dir.path()), (QStringList{"from", "to"}));
    EXPECT_FALSE(textsOf(log, QtCriticalMsg).isEmpty());
}

// At every moment of a replacement the target's name answers: with the old
// bytes until the rename, with the new ones after it.
TEST_F(FileSystemTest, OverwriteKeepsTheNameAtEveryStep)
{
    writeFile(q("from"), "new");
    writeFile(q("to"), "old");
    std::vector<std::pair<FileSystem::ReplaceStep, std::string>> seen;
    const bool replaced = FileSystem::overwrite(p("from"), p("to"), FileSystem::FolderSync::Now,
                                                [&](FileSystem::ReplaceStep step, const Path &target) {
                                                    seen.emplace_back(step, readAll(target.toQString()));
                                                    return true;
                                                });
    EXPECT_TRUE(replaced);
    using Step = FileSystem::ReplaceStep;
    const std::vector<std::pair<Step, std::string>> expected{{Step::Synced, "old"}, {Step::Renamed, "new"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(entriesOf(m_dir.path()), QStringList{"to"});
}

TEST_F(FileSystemTest, OverwriteStoppedBeforeTheRenameChangesNothing)
{
    writeFile(q("from"), "new");
    writeFile(q("to"), "old");
    MessageCapture log;
    const bool replaced = FileSystem::overwrite(p("from"), p("to"), FileSystem::FolderSync::Now,
                                                [](FileSystem::ReplaceStep, const Path &) { return false; });
    EXPECT_FALSE(replaced);
    EXPECT_EQ(readAll(q("to")), "old");
    EXPECT_EQ(readAll(q("from")), "new");
}

TEST_F(FileSystemTest, RemoveMissingLogsButRemoveAllIsQuiet)
{
    writeFile(q("file"), "x");
    {
        MessageCapture log;
        EXPECT_FALSE(FileSystem::remove(p("missing")));
        EXPECT_EQ(textsOf(log, QtCriticalMsg), QStringList{QStringLiteral("QFile::remove \"%1\"").arg(q("missing"))});
    }
    MessageCapture log;
    EXPECT_FALSE(FileSystem::removeAll(p("missing")));
    EXPECT_FALSE(FileSystem::removeAll(p("file")));
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(FileSystem::remove(p("file")));
    EXPECT_FALSE(QFileInfo::exists(q("file")));
}

TEST_F(FileSystemTest, RemoveTreeLeavesLinkTargetsAlone)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("outside/kept"));
    writeFile(q("outside/kept/data"), "keep");
    writeFile(q("outside/file"), "keep");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("tree/a/b"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("tree/.hidden"));
    writeFile(q("tree/a/b/deep"), "x");
    writeFile(q("tree/a/f"), "x");
    writeFile(q("tree/.dot"), "x");
    ASSERT_TRUE(QFile::link(q("outside/kept"), q("tree/a/folderlink")));
    ASSERT_TRUE(QFile::link(q("outside/file"), q("tree/filelink")));

    EXPECT_TRUE(FileSystem::remove(p("tree")));
    EXPECT_FALSE(QFileInfo::exists(q("tree")));
    EXPECT_EQ(readAll(q("outside/kept/data")), "keep");
    EXPECT_EQ(readAll(q("outside/file")), "keep");
}

TEST_F(FileSystemTest, RemoveOfFolderLinkRemovesOnlyTheLink)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("target"));
    writeFile(q("target/data"), "keep");
    ASSERT_TRUE(QFile::link(q("target"), q("link")));

    EXPECT_FALSE(FileSystem::removeAll(p("link")));
    EXPECT_EQ(readAll(q("target/data")), "keep");
    EXPECT_TRUE(FileSystem::remove(p("link")));
    EXPECT_FALSE(QFileInfo(q("link")).isSymLink());
    EXPECT_EQ(readAll(q("target/data")), "keep");
}

TEST_F(FileSystemTest, ToRelativeAnswersPathAndSaysSo)
{
    MessageCapture log;
    EXPECT_EQ(FileSystem::toRelative("a/b", "/any"), "a/b");
    EXPECT_EQ(textsOf(log, QtDebugMsg), QStringList{"@todo FileSystem::toRelative"});
}


TEST(FileSystemHashTest, HexDigest)
{
    FileSystem::Hash hash;
    hash.addData(std::string("abc"));
    std::string out = "previous";
    EXPECT_EQ(&hash.toString(out), &out);
    EXPECT_EQ(out, "a9993e364706816aba3e25717850c26c9cd0d89d");

    FileSystem::Hash md5(QCryptographicHash::Md5);
    EXPECT_EQ(md5.toString(out), "d41d8cd98f00b204e9800998ecf8427e");
}

// The published SHA-1 test vectors (FIPS 180 examples), fed whole, in
// pieces and as a stream; the digest can be read more than once.
TEST(FileSystemHashTest, Sha1KnownVectors)
{
    const std::string million(1000000, 'a');
    const struct {
        std::string bytes;
        const char *digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.size());
        FileSystem::Hash whole;
        whole.addData(c.bytes);
        std::string out;
        EXPECT_EQ(whole.toString(out), c.digest);
        EXPECT_EQ(whole.toString(out), c.digest);

        FileSystem::Hash pieces;
        for (std::size_t at = 0; at < c.bytes.size(); at += 7)
            pieces.addData(c.bytes.data() + at, std::min<std::size_t>(7, c.bytes.size() - at));
        EXPECT_EQ(pieces.toString(out), c.digest);

        std::istringstream in(c.bytes);
        FileSystem::Hash streamed;
        EXPECT_TRUE(streamed.addData(in));
        EXPECT_EQ(streamed.toString(out), c.digest);
    }
}

TEST(FileSystemHashTest, StreamIsReadInBlocks)
{
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    FileSystem::Hash whole;
    whole.addData(bytes);

    OmbrelTest::CountingBuf buf(bytes);
    std::istream in(&buf);
    FileSystem::Hash streamed;
    EXPECT_TRUE(streamed.addData(in));
    std::string a, b;
    EXPECT_EQ(streamed.toString(a), whole.toString(b));
    EXPECT_EQ(buf.singleReads, 0);
    EXPECT_LE(buf.blockReads, 5); // four blocks of 64 KiB and the read that finds the end
}
