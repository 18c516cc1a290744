#include "Application/Core/SingleExistence.h"
#include "Application/Core/SystemHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

TEST(SingleExistence, NeverReportsAnotherInstance)
{
    const char key[] = "Hzbufb Dhlylz Xhdka 9262/59/06";
    std::unique_ptr<SingleExistence::Interface> first(SingleExistence::create(key, sizeof key - 1));
    std::unique_ptr<SingleExistence::Interface> second(SingleExistence::create(key, sizeof key - 1));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->doesAlreadyExist());
    EXPECT_FALSE(second->doesAlreadyExist());
    EXPECT_FALSE(alreadyExists());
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
