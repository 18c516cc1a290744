#pragma once
// An index found missing beside a spare that an interrupted replacement left
// behind. Earlier versions of the program replaced an index by first moving
// the old file aside under a hidden unique name (".XXXXXX") and then moving
// the new one into place; a process stopped between the two moves left no
// index under its name, and the next change wrote a fresh, empty one. When
// an index is missing, the newest hidden file of that shape that reads as an
// index of this folder is put back under the index's name.

#include <functional>
#include <string>
#include <vector>

namespace Database {
namespace Detail {

// Whether the lines of a candidate file make a whole index of the folder.
using IndexCheck = std::function<bool(const std::vector<std::string> &lines)>;

// When `folder`/`fileName` is missing, renames the newest candidate that
// passes `check` to it (logging a warning); true when an index was put back.
bool recoverIndex(const std::string &folder, const std::string &fileName, const IndexCheck &check);

} // namespace Detail
} // namespace Database
