#include "ScratchFile.h"

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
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
    const std::string &path = folder().path;
    if (path.empty())
        return;
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            ::unlink((path + "/" + name).c_str());
    }
    ::closedir(dir);
}

} // namespace Fuzz
