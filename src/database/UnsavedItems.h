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
//
// The name of an item stored by its bytes is known only once they are all
// written, after the change began: while a change is under way on a pack
// (UnsavedChange), the store itself adds every item it takes anew there to
// the mark before it writes the item's row, so that no moment leaves an
// item the mark does not name. Items the pack held before are never added.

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

// A change under way on the pack whose mark is at `mark`, for its life: the
// items the store takes anew into that pack are the change's, kept by
// `keeper` (noteStored), and the mark is held. The owner still writes the
// mark whole once it knows what the change kept, and takes it away.
class UnsavedChange {
public:
    UnsavedChange(std::string mark, std::string keeper);
    ~UnsavedChange();
    UnsavedChange(const UnsavedChange &) = delete;
    UnsavedChange &operator=(const UnsavedChange &) = delete;

private:
    std::string m_mark;
};

// Before the store writes the row of an item `name` its pack in `folder`
// did not hold: adds the item to the mark of a change under way there (and
// makes that line durable). False when the mark could not be written, and
// then the item must not be taken; true when no change is under way.
bool noteStored(const std::string &folder, const std::string &name);

} // namespace Detail
} // namespace Database
