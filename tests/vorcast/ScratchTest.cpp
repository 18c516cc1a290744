// A termination while a file is being written leaves neither a half-written
// file nor the scratch file behind.

#include "vorcast/ConverterSupport.h"

#include "vorcast/Scratch.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace VorcastTest;

TEST(ScratchDeathTest, TerminationRemovesTheFileBeingWritten)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Song.mid");
    ASSERT_TRUE(writeFile(target, "old bytes"));
    EXPECT_EXIT(
        {
            Vorcast::Scratch::installTerminationCleanup();
            Vorcast::Scratch::writeOver(target, [](QFileDevice &file) {
                file.write("half of the new");
                file.flush();
                std::raise(SIGTERM);
                return true;
            });
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(readFile(target), QByteArray("old bytes"));
    EXPECT_EQ(entries(dir.path()), QStringList{"Song.mid"});
}
