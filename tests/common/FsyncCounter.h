#pragma once
// Counts every fsync and fdatasync call of the program that includes this
// header (in one of its files only), and every call that syncs a whole file
// system (syncfs, sync): the program's own definitions are the ones every
// caller in it reaches, and they pass the call on to the system.

#include <atomic>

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

} // namespace TestSupport

extern "C" int fsync(int fd)
{
    ++TestSupport::fsyncCalls();
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++TestSupport::fdatasyncCalls();
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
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
