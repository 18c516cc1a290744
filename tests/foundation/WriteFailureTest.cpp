// The record of writes the disk refused: only disk errors count, only while
// an operation watches, the first one stays, an inner watch's failure is its
// outer watch's too, and one operation's failure is never another's.

#include "foundation/io/WriteFailure.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <thread>

namespace {

namespace WriteFailure = Application::IO::WriteFailure;

TEST(WriteFailureTest, OnlyDiskErrorsWhileWatchedCount)
{
    WriteFailure::note(ENOSPC);
    EXPECT_EQ(WriteFailure::noted(), 0) << "nobody watched";
    {
        const WriteFailure::Watch watch;
        EXPECT_FALSE(watch.failed()) << "a failure before the watch is none of its own";
        for (const int other : {0, EINVAL, ENOENT, EEXIST, EACCES})
            WriteFailure::note(other);
        EXPECT_EQ(watch.error(), 0);
        // A thread that works for the operation counts as well; one that
        // does not, not; the first error stays.
        std::thread([] { WriteFailure::note(EROFS); }).join();
        EXPECT_EQ(watch.error(), 0) << "a thread working for no operation";
        WriteFailure::Watch *const operation = WriteFailure::current();
        EXPECT_EQ(operation, &watch);
        std::thread([operation] {
            const WriteFailure::Working working(operation);
            WriteFailure::note(EIO);
            EXPECT_EQ(WriteFailure::noted(), EIO);
        }).join();
        WriteFailure::note(ENOSPC);
        EXPECT_EQ(watch.error(), EIO);
    }
    EXPECT_EQ(WriteFailure::noted(), 0) << "the watch left nothing behind";
    const WriteFailure::Watch next;
    EXPECT_FALSE(next.failed());
}

TEST(WriteFailureTest, AnInnerFailureIsTheOutersToo)
{
    const WriteFailure::Watch outer;
    {
        const WriteFailure::Watch inner;
        WriteFailure::note(EDQUOT);
        EXPECT_EQ(inner.error(), EDQUOT);
    }
    EXPECT_EQ(outer.error(), EDQUOT);
    {
        // An inner watch starts clean, and the outer's first error stays
        // first after it.
        const WriteFailure::Watch inner;
        EXPECT_FALSE(inner.failed());
        WriteFailure::note(EROFS);
        EXPECT_EQ(inner.error(), EROFS);
    }
    EXPECT_EQ(outer.error(), EDQUOT);
}

// Two operations at once on two threads: each sees its own failure alone.
TEST(WriteFailureTest, EachOperationHasItsOwn)
{
    std::promise<void> firstNoted, secondLooked;
    int second = -1;
    std::thread other([&] {
        const WriteFailure::Watch watch;
        firstNoted.get_future().wait();
        second = watch.error();
        secondLooked.set_value();
    });
    {
        const WriteFailure::Watch watch;
        WriteFailure::note(ENOSPC);
        firstNoted.set_value();
        secondLooked.get_future().wait();
        EXPECT_EQ(watch.error(), ENOSPC);
    }
    other.join();
    EXPECT_EQ(second, 0) << "the other operation's failure is none of its own";
}

TEST(WriteFailureTest, ReasonsInTheUsersWords)
{
    EXPECT_EQ(WriteFailure::reason(ENOSPC), "no space left on the device");
    EXPECT_EQ(WriteFailure::reason(EROFS), "the file system is read-only");
    EXPECT_EQ(WriteFailure::reason(EIO), "an input/output error on the device");
    EXPECT_EQ(WriteFailure::reason(0), "");
    EXPECT_FALSE(WriteFailure::reason(EACCES).empty());
}

// The disk a failure happened on is named by where the write went: the
// temporary folder, a folder of the library, or none for another place (a
// file the user named says where by its own path); the innermost folder
// that holds the path answers, so a library kept in the temporary folder is
// the library's disk. The reason the user meets carries it.
TEST(WriteFailureTest, TheDiskIsNamedByWhereTheWriteWent)
{
    const QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/disks-XXXXXX"));
    ASSERT_TRUE(temporary.isValid());
    const std::string tmp = QDir::tempPath().toStdString();
    const std::string library = temporary.filePath(QStringLiteral("library")).toStdString();
    WriteFailure::addLibraryFolder(library);

    EXPECT_EQ(WriteFailure::diskOf(tmp + "/ombrel-1-import-x/bank.ppf"), "the temporary folder");
    EXPECT_EQ(WriteFailure::diskOf(tmp), "the temporary folder");
    EXPECT_EQ(WriteFailure::diskOf(library + "/Packs/.index"), "the library's disk");
    EXPECT_EQ(WriteFailure::diskOf(library), "the library's disk");
    EXPECT_EQ(WriteFailure::diskOf(library + "/../library/Waves/oo/.index"), "the library's disk");
    // A folder whose name only begins as the library's is not in it.
    EXPECT_EQ(WriteFailure::diskOf(library + "-other/x"), "the temporary folder");
    EXPECT_EQ(WriteFailure::diskOf(""), "");
    // A place that is neither (the root's own folder holds neither).
    EXPECT_EQ(WriteFailure::diskOf("/"), "");

    {
        const WriteFailure::Watch watch;
        EXPECT_EQ(watch.reason(), "") << "nothing refused";
        WriteFailure::note(ENOSPC, library + "/Packs/{pack}/.pending.x");
        WriteFailure::note(EIO, tmp + "/later");
        EXPECT_EQ(watch.disk(), "the library's disk") << "the first failure's disk stays with it";
        EXPECT_EQ(watch.reason(), "no space left on the device (the library's disk)");
    }
    {
        const WriteFailure::Watch outer;
        {
            const WriteFailure::Watch inner;
            WriteFailure::note(EROFS, tmp + "/ombrel-1-send-x");
        }
        EXPECT_EQ(outer.reason(), "the file system is read-only (the temporary folder)")
            << "an inner watch hands its disk on with its error";
    }
    {
        const WriteFailure::Watch watch;
        WriteFailure::note(EDQUOT);
        EXPECT_EQ(watch.reason(), "the disk quota is used up") << "no disk is named where none is known";
    }
}

} // namespace
