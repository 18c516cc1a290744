#include "Database/AsideWriter.h"

#include "Application/IO/FileSystem.h"

#include <QMessageLogger>

#include <exception>
#include <stdexcept>

namespace Database {
namespace Detail {

using Application::IO::FileSystem;

#define ASIDE_LOG(level) QMessageLogger("Database/AsideWriter", __LINE__, Q_FUNC_INFO).level

namespace {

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
    outcome->set(state);
}

} // namespace

std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit)
{
    if (folder.empty() || !FileSystem::isDirectory(folder))
        return nullptr;
    const std::string temporary = FileSystem::uniquePath(folder, "");
    if (temporary.empty())
        return nullptr;
    auto *stream = new AsideStream(temporary);
    if (!stream->is_open()) {
        delete stream;
        FileSystem::remove(temporary);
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

} // namespace Detail
} // namespace Database
