#pragma once
// Counts every fsync call of the program that includes this header (in one
// of its files only): the program's own definition of `fsync` is the one
// every caller in it reaches, and it passes the call on to the system.

#include <atomic>

#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

inline std::atomic<long> &fsyncCalls()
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
