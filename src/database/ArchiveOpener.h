#pragma once
// How the folder stores open a pack whose tag names a pack archive: through
// the whole-pack wrapper over the pack-file parser.

#include "foundation/store/Interfaces.h"

#include <memory>

namespace Database {
namespace Detail {

// An existing archive pack, read whole.
std::shared_ptr<IPack> openArchive(const std::shared_ptr<IPack> &folder);
// A pack being created for an archive, in pass-through mode.
std::shared_ptr<IPack> createArchive(const std::shared_ptr<IPack> &folder, const Tag &tag);

} // namespace Detail
} // namespace Database
