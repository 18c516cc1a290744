#include "WriteFailure.h"

#include <QDir>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/statvfs.h>

namespace Application {
namespace IO {
namespace WriteFailure {

namespace {

// The watch of the operation each thread works for.
thread_local Watch *t_current = nullptr;

std::mutex g_libraryMutex;
std::vector<std::string> &libraryFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// The path made absolute, with no "." or ".." left and a slash at its end,
// so that a prefix is a folder that holds it.
std::string asFolder(const std::string &path)
{
    std::string absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(QString::fromLocal8Bit(
                                               path.c_str()))).toLocal8Bit().toStdString();
    if (absolute.empty() || absolute.back() != '/')
        absolute += '/';
    return absolute;
}

bool holds(const std::string &folder, const std::string &path)
{
    return path.compare(0, folder.size(), folder) == 0;
}

} // namespace

void addLibraryFolder(const std::string &folder)
{
    if (folder.empty())
        return;
    const std::string added = asFolder(folder);
    const std::lock_guard<std::mutex> lock(g_libraryMutex);
    std::vector<std::string> &folders = libraryFolders();
    if (std::find(folders.begin(), folders.end(), added) == folders.end())
        folders.push_back(added);
}

std::string diskOf(const std::string &path)
{
    if (path.empty())
        return std::string();
    const std::string where = asFolder(path);
    const std::string temporary = asFolder(QDir::tempPath().toLocal8Bit().toStdString());
    std::size_t library = 0;
    {
        const std::lock_guard<std::mutex> lock(g_libraryMutex);
        for (const std::string &folder : libraryFolders())
            if (holds(folder, where))
                library = std::max(library, folder.size());
    }
    const bool inTemporary = holds(temporary, where);
    if (inTemporary && temporary.size() >= library)
        return "the temporary folder";
    return library > 0 ? "the library's disk" : std::string();
}

bool isDiskError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EROFS:
    case EFBIG:
        return true;
    default:
        return false;
    }
}

void note(int error, const std::string &path)
{
    if (isDiskError(error) && t_current != nullptr)
        t_current->take(error, diskOf(path));
}

void noteFailedWrite(const std::string &folder, int error, unsigned long long room)
{
    if (isDiskError(error)) {
        note(error, folder);
        return;
    }
    struct statvfs status {};
    if (folder.empty() || ::statvfs(folder.c_str(), &status) != 0)
        return;
    if (status.f_flag & ST_RDONLY)
        note(EROFS, folder);
    else if (static_cast<unsigned long long>(status.f_bavail) * status.f_frsize < room)
        note(ENOSPC, folder);
}

int noted() { return t_current != nullptr ? t_current->error() : 0; }

std::string reason(int error)
{
    switch (error) {
    case 0:
        return std::string();
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "the disk quota is used up";
    case EIO:
        return "an input/output error on the device";
    case EROFS:
        return "the file system is read-only";
    case EFBIG:
        return "the file is too large for the file system";
    default:
        break;
    }
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

Watch::Watch() : m_outer(t_current) { t_current = this; }

Watch::~Watch()
{
    t_current = m_outer;
    if (m_outer != nullptr && error() != 0)
        m_outer->take(error(), disk());
}

int Watch::error() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_first;
}

std::string Watch::disk() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_disk;
}

std::string Watch::reason() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const std::string text = WriteFailure::reason(m_first);
    return text.empty() || m_disk.empty() ? text : text + " (" + m_disk + ")";
}

void Watch::take(int error, const std::string &disk)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_first != 0 || error == 0)
        return;
    m_first = error;
    m_disk = disk;
}

Watch *current() { return t_current; }

Working::Working(Watch *watch) : m_previous(t_current) { t_current = watch; }

Working::~Working() { t_current = m_previous; }

} // namespace WriteFailure
} // namespace IO
} // namespace Application
