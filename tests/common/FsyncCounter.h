#pragma once
// Counts every fsync and fdatasync call of the program that includes this
// header (in one of its files only), and every call that syncs a whole file
// system (syncfs, sync): the program's own definitions are the ones every
// caller in it reaches, and they pass the call on to the system.

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

inline std::atomic<long> &fsyncCalls()
{
    static std::atomic<long> calls{0};
    return calls;
}

inline std::atomic<long> &fdatasyncCalls()
{
    static std::atomic<long> calls{0};
    return calls;
}

inline std::atomic<long> &fileSystemSyncCalls()
{
    static std::atomic<long> calls{0};
    return calls;
}

// The files (device and inode) fdatasync was asked to sync, and the error
// it answers instead while one is set (0: none).
struct SyncedFiles {
    std::mutex mutex;
    std::set<std::pair<dev_t, ino_t>> files;
};
inline SyncedFiles &syncedFiles()
{
    static SyncedFiles synced;
    return synced;
}
inline std::atomic<int> &fdatasyncFailure()
{
    static std::atomic<int> error{0};
    return error;
}

} // namespace TestSupport

extern "C" int fsync(int fd)
{
    ++TestSupport::fsyncCalls();
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++TestSupport::fdatasyncCalls();
    if (const int error = TestSupport::fdatasyncFailure().load()) {
        errno = error;
        return -1;
    }
    struct stat status {};
    const int result = static_cast<int>(::syscall(SYS_fdatasync, fd));
    if (result == 0 && ::fstat(fd, &status) == 0) {
        TestSupport::SyncedFiles &synced = TestSupport::syncedFiles();
        const std::lock_guard<std::mutex> lock(synced.mutex);
        synced.files.insert({status.st_dev, status.st_ino});
    }
    return result;
}

extern "C" int syncfs(int fd)
{
    ++TestSupport::fileSystemSyncCalls();
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

extern "C" void sync(void)
{
    ++TestSupport::fileSystemSyncCalls();
    ::syscall(SYS_sync);
}
