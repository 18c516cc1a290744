#pragma once
// Store-level helpers of the pack model: the file name of an item by key,
// the path of an item's file in the packs folder, and copying one stored
// item into a pack (bytes as they are, or through a filter that rewrites
// them, as voices are rewritten with their new numbers).

#include "foundation/io/FileSystem.h"
#include "foundation/store/Interfaces.h"

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace Application {
namespace ContentTraits {

// The file name (title, icon id, type text) of the item of a key; empty when
// the key names no item or its title is empty.
class ToFilename {
public:
    explicit ToFilename(const Database::IStorage &store) : m_store(&store) {}
    std::string operator()(const Database::KeyType &key) const;

private:
    const Database::IStorage *m_store;
};

} // namespace ContentTraits
} // namespace Application

namespace Database {
namespace Unofficial {

// The path of the item's file in the packs folder: the folder, one "/" (none
// when the folder ends with one) and the item's key.
std::string toPasuText(const IBlob &item);

template <typename FileSystem>
typename FileSystem::Path toPasu(const IBlob &item)
{
    return typename FileSystem::Path(toPasuText(item));
}

} // namespace Unofficial

namespace Manipulator {

// Rewrites the bytes of an item on their way into the copy: reads `in`,
// writes `out`; false when the copy must not be kept.
using CopyFilter = std::function<bool(std::istream &in, std::ostream &out)>;

// Copies the item, tag and bytes, into the pack `pack` of the store: a new
// item after the pack's others. None when the item has no reader or title,
// nothing was inserted, or the bytes did not arrive whole; an item inserted
// on the way is erased again. With a filter, the filter writes the bytes.
std::shared_ptr<IBlob> copy(const IStorage &store, const IBlob &item, const KeyType &pack);
std::shared_ptr<IBlob> copy(const IStorage &store, const IBlob &item, const KeyType &pack, const CopyFilter &filter);

} // namespace Manipulator
} // namespace Database
