#include "ArchiveOpener.h"

#include "foundation/io/PackParser.h"
#include "WholePack.h"

namespace Database {
namespace Detail {

std::shared_ptr<IPack> openArchive(const std::shared_ptr<IPack> &folder)
{
    return std::make_shared<Database::WholePack<Application::IO::PackParser>>(folder);
}

std::shared_ptr<IPack> createArchive(const std::shared_ptr<IPack> &folder, const Tag &tag)
{
    return std::make_shared<Database::WholePack<Application::IO::PackParser>>(folder, tag);
}

} // namespace Detail
} // namespace Database
