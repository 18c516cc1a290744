#include "Database/AsideWriter.h"

#include "Application/IO/FileSystem.h"

#include <QtGlobal>

#include <exception>
#include <stdexcept>

namespace Database {
namespace Detail {

using Application::IO::FileSystem;

namespace {

void commitOrDiscard(std::fstream *stream, const std::string &temporary, const CommitAction &commit)
{
    try {
        if (stream->fail())
            throw std::runtime_error(temporary);
        stream->flush();
        stream->seekg(0);
        if (stream->fail())
            throw std::runtime_error(temporary);
        commit(*stream, temporary);
    } catch (const std::exception &error) {
        qCritical("commit failed: %s", error.what());
    } catch (...) {
        qCritical("commit failed: %s", temporary.c_str());
    }
    if (stream->is_open())
        stream->close();
    delete stream;
    if (FileSystem::isExist(temporary))
        FileSystem::remove(temporary);
}

} // namespace

std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit)
{
    if (folder.empty() || !FileSystem::isDirectory(folder))
        return nullptr;
    const std::string temporary = FileSystem::uniquePath(folder, "");
    if (temporary.empty())
        return nullptr;
    auto *stream = new std::fstream(temporary, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream->is_open()) {
        delete stream;
        FileSystem::remove(temporary);
        return nullptr;
    }
    return std::shared_ptr<std::ostream>(stream, [temporary, commit](std::ostream *out) {
        commitOrDiscard(static_cast<std::fstream *>(out), temporary, commit);
    });
}

} // namespace Detail
} // namespace Database
