#pragma once
// The index record of the folder stores and the three store configurations:
// how packs are keyed, how content files are named, and whether a pack that
// names a pack archive is opened whole.

#include "foundation/store/Tag.h"
#include "foundation/store/utility/Csv.h"

#include <functional>
#include <istream>
#include <string>

namespace Database {
namespace LocalConfig {

struct Csv {
    static constexpr char delimiter = '\t';
};
using Record = Utility::Csv::BasicRecord<char, Csv>;

// A tag as one TAB-separated record of its seven fields, and back.
struct Serializer {
    Tag *operator()(const std::string &record, Tag *out) const;
    // `out` is passed empty.
    std::string *operator()(const Tag &tag, std::string *out) const;
};

struct Namer {
    // title, "." icon (an icon id, not an icon key), "." type; made fit to be
    // a folder name; empty when no such name can be made.
    static std::string pack(const Tag &tag);
};

} // namespace LocalConfig
} // namespace Database

namespace Application {
namespace Config {
namespace LocalStorage {

// The lower-case hexadecimal SHA-1 of the stream's remaining bytes.
std::string toHash(std::istream &in);

// The content's SHA-1 as `toHash` gives it, asked for only by a store that
// names content by its hash.
using ContentHash = std::function<std::string()>;

// Every index row is written through this: tag fields lose TAB, CR, LF and
// NUL, and a tag without icon gets its icon id repaired from its title.
struct TagSerializer {
    std::string *operator()(const Database::Tag &tag, std::string *out) const;
    // A title such as "Strings.S123" with type "vce" and no icon becomes the
    // title "Strings" with the icon "S123".
    static Database::Tag *fixIcon(Database::Tag *tag);
    // The tag as a folder store reads it back once it has written it.
    static Database::Tag stored(const Database::Tag &tag);
};

// The packs store: packs keyed by GUID, content named by GUID (pack files by
// their hash), pack archives opened whole.
struct Packs {
    static const char *settingKey() { return "Database/Exterior/Packs"; }
    static const char *defaultFolder() { return "Packs"; }
    static constexpr bool opensArchives = true;
    // Whether the store's opening sweeps every pack whole (what ended runs
    // left: unfinished writes, content no committed index lists), or leaves
    // the content to each pack's own opening: a library of many packs reads
    // only the indexes it needs.
    static constexpr bool sweepsPacksAtOpen = false;
    static std::string packKey(const Database::Tag &tag);
    // The file name of committed content; throws std::runtime_error when none
    // can be made.
    static std::string fileName(const Database::Tag &tag, const std::string &fileKey,
                                std::istream &content)
    {
        return fileName(tag, fileKey, [&content] { return toHash(content); });
    }
    static std::string fileName(const Database::Tag &tag, const std::string &fileKey, const ContentHash &hash);
};

// The install-target store: packs and content named by their titles.
struct Targets {
    static const char *settingKey() { return "Database/Exterior/Targets"; }
    static const char *defaultFolder() { return "InstallTargets"; }
    static constexpr bool opensArchives = false;
    static constexpr bool sweepsPacksAtOpen = true;
    static std::string packKey(const Database::Tag &tag);
    static std::string fileName(const Database::Tag &tag, const std::string &fileKey,
                                std::istream &content)
    {
        return fileName(tag, fileKey, [&content] { return toHash(content); });
    }
    static std::string fileName(const Database::Tag &tag, const std::string &fileKey, const ContentHash &hash);
};

// The user-wave store: packs named by their titles, content by its hash.
struct Waves {
    static const char *settingKey() { return "Database/Exterior/Waves"; }
    static const char *defaultFolder() { return "Waves"; }
    static constexpr bool opensArchives = true;
    static constexpr bool sweepsPacksAtOpen = true;
    static std::string packKey(const Database::Tag &tag);
    static std::string fileName(const Database::Tag &tag, const std::string &fileKey,
                                std::istream &content)
    {
        return fileName(tag, fileKey, [&content] { return toHash(content); });
    }
    static std::string fileName(const Database::Tag &tag, const std::string &fileKey, const ContentHash &hash);
};

} // namespace LocalStorage
} // namespace Config
} // namespace Application
