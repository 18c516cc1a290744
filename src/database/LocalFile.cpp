#include "LocalFile.h"

#include "foundation/io/FileSystem.h"
#include "AsideWriter.h"
#include "foundation/store/ruleset/Date.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Database {

using Application::IO::FileSystem;

namespace {

std::string lastComponent(const std::string &folder)
{
    return FileSystem::Path::tail(folder, "/", folder);
}

} // namespace

LocalFile::LocalFile(const std::string &folder, const std::string &fileName, FileSystem::ReplaceObserver observer)
    : Relation::Childless(lastComponent(folder)), folder_(folder), observer_(std::move(observer))
{
    path_ = folder;
    FileSystem::Path::append(path_, fileName);
}

KeyType LocalFile::key() const
{
    const std::string name = lastComponent(path_);
    return parent_.empty() ? name : parent_ + "/" + name;
}

Tag *LocalFile::tag(Tag *out) const
{
    const FileSystem::Path path(path_);
    out->title = path.title();
    out->type = path.extension();
    Ruleset::Date::fromFileTime(FileSystem::created(path_), &out->created);
    Ruleset::Date::fromFileTime(FileSystem::modified(path_), &out->modified);
    return out;
}

std::shared_ptr<std::istream> LocalFile::reader() const
{
    if (FileSystem::isFile(path_)) {
        auto in = std::make_shared<std::ifstream>(path_, std::ios::in | std::ios::binary);
        if (in->is_open())
            return in;
    }
    return std::make_shared<std::istringstream>(std::string());
}

std::shared_ptr<std::ostream> LocalFile::writer()
{
    std::string folder = folder_;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string target = path_;
    const FileSystem::ReplaceObserver observer = observer_;
    return Detail::writeAside(folder, [target, observer](std::fstream &stream, const std::string &temporary) {
        stream.close();
        if (!FileSystem::overwrite(temporary, target, FileSystem::FolderSync::Now, observer))
            throw std::runtime_error(target);
    });
}

} // namespace Database
