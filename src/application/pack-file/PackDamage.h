#pragma once
// Why a pack file is refused, in words that name what in it is wrong: the
// pack's or an item's entry (a title missing, one no file can carry, a type
// of other characters than letters, digits and "."), an item list of which
// nothing could be stored, bytes behind the last chunk too few for a chunk.
// A file whose chunks claim more than it holds is "truncated pack file", as
// the stream factory says. These are asked only once a reader has refused
// the file or an entry: the import's good path never comes here.

#include "foundation/store/Tag.h"

#include <QString>

#include <string>
#include <vector>

namespace Application {
namespace PackFile {
namespace Damage {

// The reason of a refused pack file: "a damaged pack file: <what>".
std::string damagedPack(const std::string &what);

// Why an item's entry keeps it out of the pack, the tag as the import left
// it when it judged the entry: "its entry in the pack file is damaged", and
// what in it is wrong where the tag shows it, or that it holds no file
// bytes (`hasContent` false: no content chunk at all).
std::string ofItemEntry(const Database::Tag &tag, bool hasContent = true);
// Why an item of no title is left out.
std::string ofUntitledItem();

// Why the pack's own entries make no pack, the tag as the import read and
// judged it (no title, a title no pack can be named, a type of other
// characters): a damaged pack file's reason.
std::string ofPackEntry(const Database::Tag &tag);

// Why an import that stored no item of the file is refused: the first of
// the items it left out (`errors`, each with its reason where one is known,
// as the error list shows them) and how many more.
std::string ofNoItem(const std::vector<Database::Tag> &errors, const std::vector<std::string> &reasons);

// Why a pack file is refused as a whole by its reading ahead of the import
// (its chunks walked before anything is stored): "truncated pack file", or a
// damaged pack file's reason; empty when the walk finds nothing wrong.
std::string ofFile(const QString &path);

} // namespace Damage
} // namespace PackFile
} // namespace Application
