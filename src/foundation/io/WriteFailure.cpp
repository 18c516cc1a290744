#include "WriteFailure.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/statvfs.h>

namespace Application {
namespace IO {
namespace WriteFailure {

namespace {

// The first disk error since the innermost watch began, and how many
// watches are open: a failure outside every watch concerns nobody.
std::atomic<int> g_first{0};
std::atomic<int> g_watches{0};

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
    if (!isDiskError(error) || g_watches.load() == 0)
        return;
    int none = 0;
    g_first.compare_exchange_strong(none, error);
}

void noteFailedWrite(const std::string &folder, int error)
{
    if (isDiskError(error)) {
        note(error);
        return;
    }
    struct statvfs status {};
    if (folder.empty() || ::statvfs(folder.c_str(), &status) != 0)
        return;
    constexpr unsigned long long kBufferBytes = 1u << 16;
    if (status.f_flag & ST_RDONLY)
        note(EROFS);
    else if (static_cast<unsigned long long>(status.f_bavail) * status.f_frsize < kBufferBytes)
        note(ENOSPC);
}

int noted() { return g_watches.load() > 0 ? g_first.load() : 0; }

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

Watch::Watch() : m_outer(g_first.exchange(0)) { ++g_watches; }

Watch::~Watch()
{
    // What the outer watch saw first stays first; an inner watch's failure
    // is the outer's too; the last watch leaves nothing behind.
    const int inner = g_first.exchange(m_outer);
    if (--g_watches > 0 && m_outer == 0)
        g_first.store(inner);
    else if (g_watches.load() == 0)
        g_first.store(0);
}

int Watch::error() const { return g_first.load(); }

} // namespace WriteFailure
} // namespace IO
} // namespace Application
