#include "WriteFailure.h"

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

} // namespace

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

void note(int error)
{
    if (isDiskError(error) && t_current != nullptr)
        t_current->take(error);
}

void noteFailedWrite(const std::string &folder, int error, unsigned long long room)
{
    if (isDiskError(error)) {
        note(error);
        return;
    }
    struct statvfs status {};
    if (folder.empty() || ::statvfs(folder.c_str(), &status) != 0)
        return;
    if (status.f_flag & ST_RDONLY)
        note(EROFS);
    else if (static_cast<unsigned long long>(status.f_bavail) * status.f_frsize < room)
        note(ENOSPC);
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
        m_outer->take(error());
}

void Watch::take(int error)
{
    int none = 0;
    m_first.compare_exchange_strong(none, error);
}

Watch *current() { return t_current; }

Working::Working(Watch *watch) : m_previous(t_current) { t_current = watch; }

Working::~Working() { t_current = m_previous; }

} // namespace WriteFailure
} // namespace IO
} // namespace Application
