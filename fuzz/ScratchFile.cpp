#include "ScratchFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace Fuzz {

MemoryFile::MemoryFile() : m_fd(::memfd_create("fuzz-input", 0))
{
    if (m_fd >= 0)
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MemoryFile::assign(const std::uint8_t *data, std::size_t size)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace {

struct Folder {
    Folder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ombrel-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Folder()
    {
        emptyScratchFolder();
        if (!path.empty())
            ::rmdir(path.c_str());
    }
    std::string path;
};

Folder &folder()
{
    static Folder instance;
    return instance;
}

} // namespace

const std::string &scratchFolder()
{
    return folder().path;
}

void emptyScratchFolder()
{
    // Read with getdents64 into a buffer on the stack: opendir's buffer is
    // a large allocation, and under the address sanitizer one per input
    // cost more than the conversion it follows.
    const std::string &path = folder().path;
    if (path.empty())
        return;
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    alignas(8) char buffer[2048];
    bool removed = true;
    while (removed) {
        // Reading again from the start after each batch: unlinking while
        // reading may skip entries.
        removed = false;
        ::lseek(dir, 0, SEEK_SET);
        long read;
        while ((read = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < read;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
                at += entry->d_reclen;
                const char *name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
                    ::unlinkat(dir, name, 0) == 0)
                    removed = true;
            }
        }
    }
    ::close(dir);
}

} // namespace Fuzz
