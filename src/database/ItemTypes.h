#pragma once
// A store that tells an item's type from the fields that decide it, without
// decoding the whole tag.

#include "foundation/store/Tag.h"

#include <string>

namespace Database {

class IItemTypes {
public:
    virtual ~IItemTypes() = default;
    // Whether the store hands the item out (`query` answers it and its tag
    // is true), with the type its tag reads as in `type` (left as it was when
    // false). The same answer as `query(key)` and a whole `tag`.
    virtual bool typeOf(const KeyType &key, std::string *type) const = 0;
};

} // namespace Database
