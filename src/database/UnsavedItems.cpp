#include "UnsavedItems.h"

#include "AsideWriter.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/WriteFailure.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Database {
namespace Detail {

const char kUnsavedMark[] = ".unsaved";

std::string unsavedText(const std::vector<UnsavedItem> &items)
{
    std::string text;
    for (const UnsavedItem &item : items)
        text += item.first + '\t' + item.second + '\n';
    return text;
}

std::vector<UnsavedItem> readUnsaved(const std::string &path)
{
    std::vector<UnsavedItem> items;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size())
            continue;
        items.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return items;
}

std::string keeperPath(const std::string &folder, const std::string &keeper)
{
    if (!keeper.empty() && keeper[0] == '/')
        return keeper.find("/../") == std::string::npos ? keeper : std::string();
    if (keeper.empty() || keeper == "." || keeper == ".." || keeper.find('/') != std::string::npos)
        return std::string();
    return folder + "/" + keeper;
}

bool fileNames(const std::string &path, const std::string &text)
{
    if (text.empty() || path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Blocks overlapping by the text's length less one, so that a text that
    // spans two blocks is found.
    constexpr std::size_t kBlock = 1 << 16;
    std::string carried;
    std::string block(kBlock, '\0');
    while (in) {
        in.read(&block[0], static_cast<std::streamsize>(block.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        const std::string window = carried + block.substr(0, got);
        if (window.find(text) != std::string::npos)
            return true;
        carried = window.size() >= text.size() ? window.substr(window.size() - (text.size() - 1)) : window;
    }
    return false;
}

namespace {

// The changes under way, by their mark's path: each one's keeper and how
// many scopes hold it.
struct Change {
    std::string keeper;
    std::size_t scopes = 0;
};
std::mutex g_changesMutex;
std::map<std::string, Change> &changes()
{
    static std::map<std::string, Change> all;
    return all;
}

std::string absolute(const std::string &path)
{
    return !path.empty() && path[0] == '/' ? path : std::string(Application::IO::FileSystem::toAbsolute(path));
}

// Adds the line to the mark, durable before the caller goes on.
bool append(const std::string &mark, const std::string &line)
{
    const int file = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool written = file >= 0;
    int error = written ? 0 : errno;
    for (std::size_t done = 0; written && done < line.size();) {
        const ssize_t put = ::write(file, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        error = written ? 0 : errno;
        done += written ? std::size_t(put) : 0;
    }
    if (written && ::fdatasync(file) != 0) {
        written = false;
        error = errno;
    }
    if (file >= 0)
        ::close(file);
    if (!written)
        Application::IO::WriteFailure::note(error, mark);
    return written;
}

} // namespace

UnsavedChange::UnsavedChange(std::string mark, std::string keeper) : m_mark(absolute(mark))
{
    hold(m_mark);
    const std::lock_guard<std::mutex> lock(g_changesMutex);
    Change &change = changes()[m_mark];
    change.keeper = std::move(keeper);
    ++change.scopes;
}

UnsavedChange::~UnsavedChange()
{
    {
        const std::lock_guard<std::mutex> lock(g_changesMutex);
        const auto found = changes().find(m_mark);
        if (found != changes().end() && --found->second.scopes == 0)
            changes().erase(found);
    }
    release(m_mark);
}

bool noteStored(const std::string &folder, const std::string &name)
{
    const std::string mark = absolute(folder + "/" + kUnsavedMark);
    std::string keeper;
    {
        const std::lock_guard<std::mutex> lock(g_changesMutex);
        const auto found = changes().find(mark);
        if (found == changes().end())
            return true;
        keeper = found->second.keeper;
    }
    return append(mark, unsavedText({{name, keeper}}));
}

} // namespace Detail
} // namespace Database
