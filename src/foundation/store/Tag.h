#pragma once
// The value types shared by every store: keys, plain texts and the tag, the
// fixed record of seven texts that describes one stored item.

#include <istream>
#include <ostream>
#include <string>

namespace Database {

// The key of a stored item: empty for the root of a store, one component for
// a pack, "pack/name" for an item inside a pack.
using KeyType = std::string;
// A plain text argument (a type text, a file name part).
using StringType = std::string;
using InputStreamType = std::istream;
using OutputStreamType = std::ostream;

class Tag {
public:
    Tag() = default;
    Tag(const std::string &title, const std::string &type, const std::string &text3,
        const std::string &text4)
        : title(title), type(type), text3(text3), text4(text4)
    {
    }

    // An item exists only while its tag is true: its title is not empty.
    explicit operator bool() const { return !title.empty(); }

    // True when the icon field names the key of an icon item (more than the
    // four characters of an icon id).
    bool isIqon() const { return icon.size() > 4; }

    bool operator==(const Tag &other) const
    {
        return title == other.title && type == other.type && text3 == other.text3 &&
               text4 == other.text4 && created == other.created &&
               modified == other.modified && icon == other.icon;
    }
    bool operator!=(const Tag &other) const { return !(*this == other); }

    std::string title;
    std::string type;
    std::string text3;
    std::string text4;
    std::string created;
    std::string modified;
    std::string icon;
};

} // namespace Database
