#include "Database/ArchiveOpener.h"

namespace Database {
namespace Detail {

std::shared_ptr<IPack> openArchive(const std::shared_ptr<IPack> &folder)
{
    return folder;
}

std::shared_ptr<IPack> createArchive(const std::shared_ptr<IPack> &folder, const Tag &)
{
    return folder;
}

} // namespace Detail
} // namespace Database
