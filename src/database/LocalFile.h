#pragma once
// A stored item over one plain file of a folder store (index lists and
// tables, per-target records). It reads as empty while the file does not
// exist; what its writer receives replaces the file whole on release.

#include "foundation/io/FileSystem.h"
#include "foundation/store/Interfaces.h"

#include <memory>
#include <string>

namespace Database {

class LocalFile : public IBlob, public Relation::Childless {
public:
    // `folder` is the folder path (ending in "/" for the store's own folder);
    // a replacement of the file is told to `observer` (see
    // FileSystem::overwrite).
    LocalFile(const std::string &folder, const std::string &fileName,
              Application::IO::FileSystem::ReplaceObserver observer = {});

    KeyType key() const override;
    IRelation &ownership() const override { return const_cast<LocalFile &>(*this); }
    // Title and type from the file name, dates from the file.
    Tag *tag(Tag *out) const override;
    std::shared_ptr<std::istream> reader() const override;
    std::shared_ptr<std::ostream> writer() override;

    const std::string &path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    Application::IO::FileSystem::ReplaceObserver observer_;
};

} // namespace Database
