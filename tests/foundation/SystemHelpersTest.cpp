// System helpers: one holder per key and folder, URLs to local files, file
// reference URLs.
#include "foundation/core/SingleExistence.h"
#include "foundation/core/SystemHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Guards of one key over one folder: the first holds the lock, every other
// one made while it lives reports it; once it ends the next one holds it.
// Another folder or another key is another lock.
TEST(SingleExistence, OneHolderPerKeyAndFolder)
{
    const char key[] = "Hzbufb Dhlylz Xhdka 9262/59/06";
    const char otherKey[] = "another program";
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    std::unique_ptr<SingleExistence::Interface> first(SingleExistence::create(key, sizeof key - 1, profile));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->doesAlreadyExist());
    EXPECT_TRUE(QFileInfo(profile).isDir());
    EXPECT_TRUE(QFileInfo::exists(QDir(profile).filePath(SingleExistence::lockFileName(key, sizeof key - 1))));
    {
        std::unique_ptr<SingleExistence::Interface> second(SingleExistence::create(key, sizeof key - 1, profile));
        EXPECT_TRUE(second->doesAlreadyExist());
        EXPECT_TRUE(alreadyExists());
        std::unique_ptr<SingleExistence::Interface> third(SingleExistence::create(key, sizeof key - 1, elsewhere));
        EXPECT_FALSE(third->doesAlreadyExist());
        std::unique_ptr<SingleExistence::Interface> fourth(
            SingleExistence::create(otherKey, sizeof otherKey - 1, profile));
        EXPECT_FALSE(fourth->doesAlreadyExist());
    }
    first.reset();
    std::unique_ptr<SingleExistence::Interface> next(SingleExistence::create(key, sizeof key - 1, profile));
    EXPECT_FALSE(next->doesAlreadyExist());
}

// The lock goes with its holder however the holder ends: a process killed
// outright leaves a lock file that the next guard takes at once.
TEST(SingleExistence, AKilledHolderBlocksNothing)
{
    const char key[] = "Hzbufb Dhlylz Xhdka 9262/59/06";
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleExistence::Interface *held = SingleExistence::create(key, sizeof key - 1, profile);
        const char answer = held->doesAlreadyExist() ? 'n' : 'y';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    std::unique_ptr<SingleExistence::Interface> whileHeld(SingleExistence::create(key, sizeof key - 1, profile));
    EXPECT_TRUE(whileHeld->doesAlreadyExist());
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::unique_ptr<SingleExistence::Interface> after(SingleExistence::create(key, sizeof key - 1, profile));
    EXPECT_FALSE(after->doesAlreadyExist());
}

TEST(Url2LocalFile, OrdinaryUrlsGiveTheToolkitsLocalForm)
{
    EXPECT_EQ(QStringLiteral("/tmp/My Waves/kick.aif"),
              url2LocalFile(QUrl(QStringLiteral("file:///tmp/My%20Waves/kick.aif"))));
    EXPECT_EQ(QStringLiteral("/tmp/a"), url2LocalFile(QUrl::fromLocalFile(QStringLiteral("/tmp/a"))));
    EXPECT_TRUE(url2LocalFile(QUrl(QStringLiteral("https://example.org/a.wav"))).isEmpty());
    EXPECT_TRUE(url2LocalFile(QUrl()).isEmpty());
}

// Restores the built-in resolver whatever a test installs.
class FileReferenceUrl : public ::testing::Test {
protected:
    void TearDown() override { FileReferenceResolver::install(nullptr); }
};

TEST_F(FileReferenceUrl, CannotBeResolvedOnThisPlatform)
{
    EXPECT_TRUE(url2LocalFile(QUrl(QStringLiteral("file:///.file/id=6571367.2773272"))).isEmpty());
}

TEST_F(FileReferenceUrl, GoesToThePlatformResolverAsUtf8Text)
{
    QByteArray asked;
    FileReferenceResolver::install([&](const QByteArray &url) {
        asked = url;
        return QStringLiteral("/Users/me/Waves/kick.aif");
    });
    EXPECT_EQ(QStringLiteral("/Users/me/Waves/kick.aif"),
              url2LocalFile(QUrl(QStringLiteral("file:///.file/id=6571367.2773272"))));
    EXPECT_EQ(QByteArray("file:///.file/id=6571367.2773272"), asked);

    // Only the exact, case-sensitive prefix is a file reference.
    asked.clear();
    EXPECT_EQ(QStringLiteral("/.FILE/id=1"), url2LocalFile(QUrl(QStringLiteral("file:///.FILE/id=1"))));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FileReferenceUrl, InstallAnswersThePreviousResolver)
{
    EXPECT_FALSE(FileReferenceResolver::install([](const QByteArray &) { return QStringLiteral("/x"); }));
    const auto previous = FileReferenceResolver::install(nullptr);
    ASSERT_TRUE(previous);
    EXPECT_EQ(QStringLiteral("/x"), previous(QByteArray()));
    EXPECT_TRUE(FileReferenceResolver::resolve("file:///.file/id=1").isEmpty());
}

TEST(FreeSpaceAvailable, LooksAtTheFolderOfThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file does not exist yet: its folder's volume answers.
    const QString notYetThere = QDir(dir.path()).filePath(QStringLiteral("install.ppi"));
    EXPECT_GT(freeSpaceAvailable(notYetThere), 0);
}

TEST(FreeSpaceAvailable, UnknownVolumeGivesMinusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(-1, freeSpaceAvailable(QDir(dir.path()).filePath(QStringLiteral("missing/folder/file.ppi"))));
}

} // namespace
