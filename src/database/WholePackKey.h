#pragma once
// The key scheme of whole packs: the archive blob is "<pack>/<pack title>",
// index item n is "<pack>/<n>", a content item "<pack>/<item key>".

#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Database {
namespace Detail {
namespace WholePack {

// Item numbers as decimal text and back; text that does not begin with a
// number reads 0.
inline std::string lexical_cast(std::uint64_t number)
{
    return std::to_string(number);
}

inline std::uint64_t lexical_cast(const std::string &text)
{
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

struct Key {
    // a, "/" when both are non-empty, b.
    static KeyType concat(const KeyType &a, const KeyType &b)
    {
        if (a.empty())
            return b;
        if (b.empty())
            return a;
        return a + "/" + b;
    }

    // The key of the archive blob of a folder pack; empty without pack or tag.
    static KeyType archive(const IPack *pack)
    {
        if (pack == nullptr)
            return KeyType();
        Tag tag;
        pack->tag(&tag);
        if (!tag)
            return KeyType();
        return concat(pack->key(), tag.title);
    }
    static KeyType archive(const std::shared_ptr<IPack> &pack) { return archive(pack.get()); }

    // The item number after the last "/"; 0 without "/" or number.
    static std::uint64_t toIndex(const KeyType &key)
    {
        const auto slash = key.rfind('/');
        if (slash == KeyType::npos)
            return 0;
        return lexical_cast(key.substr(slash + 1));
    }
};

} // namespace WholePack
} // namespace Detail
} // namespace Database
