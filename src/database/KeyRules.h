#pragma once
// What may reach the disk as a store key or as a file or folder name made
// from a title. Keys are checked before any path is built from them, so no
// key can name anything outside its store folder.

#include "foundation/store/Tag.h"

#include <string>

namespace Database {
namespace KeyRules {

// One path component: not empty, not "." or "..", no "/", no NUL, TAB, CR or
// LF. Dot-files such as ".index" or ".catalog-refresh" are valid.
bool isValidComponent(const std::string &component);
// A non-empty key of valid components joined by single "/" (no leading or
// trailing "/").
bool isValidKey(const KeyType &key);
// The first component of a valid key (the pack key of an item key).
KeyType packOf(const KeyType &key);
// Everything after the first "/" (empty for a pack key).
KeyType nameOf(const KeyType &key);

// The store's own file names (".index", ".relation", ".catalog",
// ".catalog-refresh", ".unfinished", ".unsaved", in any letter case, and the
// names of the temporary files of its writers): never a name made from a
// title.
bool isReservedName(const std::string &name);

// A title made fit to be a file or folder name: "/", "\", NUL and control
// characters become "_". Empty when the result would be empty, only dots or
// one of the store's own file names.
std::string toFileName(const std::string &title);
// Whether toFileName gives the title a name. The one rule for every title an
// item is given: a title it refuses is never stored, so every stored item
// can go out to a pack file and come back.
bool isNameable(const std::string &title);

// A tag field made fit for an index row: TAB, CR, LF and NUL become "_".
std::string toField(const std::string &text);
Tag toIndexable(const Tag &tag);

} // namespace KeyRules
} // namespace Database
