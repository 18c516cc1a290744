#include "Database/AsideWriter.h"

#include "foundation/IO/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageLogger>

#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>

namespace Database {
namespace Detail {

using Application::IO::FileSystem;

#define ASIDE_LOG(level) QMessageLogger("Database/AsideWriter", __LINE__, Q_FUNC_INFO).level

namespace {

const char kPending[] = ".pending";

// The temporary files of this process's writers that are still open.
std::mutex g_openMutex;
std::set<std::string> &openFiles()
{
    static std::set<std::string> files;
    return files;
}

void opened(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    openFiles().insert(FileSystem::toAbsolute(path));
}

void closed(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    openFiles().erase(FileSystem::toAbsolute(path));
}

bool isOpen(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    return openFiles().count(FileSystem::toAbsolute(path)) != 0;
}

class AsideStream : public std::fstream {
public:
    AsideStream(const std::string &path)
        : std::fstream(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary),
          outcome(std::make_shared<CommitOutcome>())
    {
    }
    const std::shared_ptr<CommitOutcome> outcome;
};

void commitOrDiscard(AsideStream *stream, const std::string &temporary, const CommitAction &commit)
{
    const std::shared_ptr<CommitOutcome> outcome = stream->outcome;
    CommitOutcome::State state = CommitOutcome::Failed;
    try {
        if (stream->fail())
            throw std::runtime_error(temporary);
        stream->flush();
        stream->seekg(0);
        if (stream->fail())
            throw std::runtime_error(temporary);
        commit(*stream, temporary);
        state = CommitOutcome::Committed;
    } catch (const std::exception &error) {
        ASIDE_LOG(critical)("commit failed: %s", error.what());
    } catch (...) {
        ASIDE_LOG(critical)("commit failed: %s", temporary.c_str());
    }
    if (stream->is_open())
        stream->close();
    delete stream;
    if (FileSystem::isExist(temporary))
        FileSystem::remove(temporary);
    closed(temporary);
    outcome->set(state);
}

} // namespace

std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit)
{
    if (folder.empty() || !FileSystem::isDirectory(folder))
        return nullptr;
    const std::string temporary = FileSystem::uniquePath(folder, kPending);
    if (temporary.empty())
        return nullptr;
    opened(temporary);
    auto *stream = new AsideStream(temporary);
    if (!stream->is_open()) {
        delete stream;
        FileSystem::remove(temporary);
        closed(temporary);
        return nullptr;
    }
    return std::shared_ptr<std::ostream>(stream, [temporary, commit](std::ostream *out) {
        commitOrDiscard(static_cast<AsideStream *>(out), temporary, commit);
    });
}

std::shared_ptr<const CommitOutcome> outcomeOf(const std::shared_ptr<std::ostream> &stream)
{
    const auto *aside = dynamic_cast<const AsideStream *>(stream.get());
    return aside ? aside->outcome : nullptr;
}

bool isPendingName(const std::string &name)
{
    const std::size_t prefix = sizeof kPending - 1;
    if (name.size() != prefix + 7 || name.compare(0, prefix, kPending) != 0 || name[prefix] != '.')
        return false;
    for (std::size_t i = prefix + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int removeUnfinished(const std::string &folder)
{
    const QDir dir(FileSystem::Path(folder).toQString());
    if (folder.empty() || !dir.exists())
        return 0;
    int removed = 0;
    const QFileInfoList entries =
        dir.entryInfoList({QString::fromLatin1(kPending) + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const std::string name = FileSystem::toPath(entry.fileName());
        const std::string path = FileSystem::toPath(entry.absoluteFilePath());
        if (!isPendingName(name) || isOpen(path))
            continue;
        if (FileSystem::remove(path)) {
            ++removed;
            ASIDE_LOG(warning)("removed the unfinished write %s", path.c_str());
        }
    }
    return removed;
}

} // namespace Detail
} // namespace Database
