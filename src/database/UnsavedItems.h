#pragma once
// Items stored for a change that is not kept yet: the waves an edit of a
// voice stored before the voice is saved, a user wave before its
// instrument's list names it. Their pack's folder carries the mark
// ".unsaved", a list of lines "<item name> TAB <keeper>": the item belongs
// to the change until its keeper (an item of the same pack, the voice, by
// its name; or a file of another store, the list, by its path from the
// root) names it. The mark is held while its owner lives; one left by a
// process that ended is settled at the pack's next opening: each item its
// keeper does not name goes (its row, then its file as content no index
// lists), and the mark with them.

#include <string>
#include <utility>
#include <vector>

namespace Database {
namespace Detail {

extern const char kUnsavedMark[];

using UnsavedItem = std::pair<std::string, std::string>;  // item name, keeper name

// The mark's text for these items.
std::string unsavedText(const std::vector<UnsavedItem> &items);
// The items the mark at `path` lists; none when there is no such file.
std::vector<UnsavedItem> readUnsaved(const std::string &path);
// The file a keeper of an item of `folder` names: a path from the root as
// it stands, any other name in `folder`; empty for a name that is no plain
// component.
std::string keeperPath(const std::string &folder, const std::string &keeper);
// Whether the file at `path` holds `text` (read a block at a time); false
// when it cannot be read.
bool fileNames(const std::string &path, const std::string &text);

} // namespace Detail
} // namespace Database
