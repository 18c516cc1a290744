// The folder stores' own records as they are read back from disk: a pack's
// index (key, TAB, the seven TAB-separated fields of a tag), each row read
// into a tag, and a catalogue (one key a line).

#include "FuzzTarget.h"

#include "database/LocalConfig.h"
#include "database/PropertyTree.h"
#include "database/MemoryBlob.h"

namespace Fuzz {

namespace {

std::string row(const std::string &key, const Database::Tag &tag)
{
    std::string record;
    Application::Config::LocalStorage::TagSerializer()(tag, &record);
    return key + '\t' + record + '\n';
}

Database::Tag tag(const std::string &title, const std::string &type, const std::string &icon)
{
    Database::Tag t(title, type, "", "");
    t.created = "2026-12-17T10:00:00";
    t.modified = "2026-12-18T09:30:00";
    t.icon = icon;
    return t;
}

} // namespace

std::vector<Seed> seeds()
{
    return {
        {"index", row("P", tag("Pack One", "ppf", "P001")) + row("a1b2", tag("Grand", "vce", "S001")) +
                      row("c3d4", tag("Strings.S123", "vce", ""))},
        {"catalogue", "{0a1b}\n{2c3d}\n{4e5f}\n"},
        {"index-crlf", "P\tPack\tppf\t\t\t\t\t\r\nx\tDrums\tdrm\ta\tb\tc\td\tD002\r\n"},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    DatabaseTest::MemoryBlob blob;
    blob.content.assign(reinterpret_cast<const char *>(data), size);

    Database::PropertyTreeTable index(blob);
    if (index.load()) {
        std::vector<std::string> keys;
        index.childs(&keys);
        for (const std::string &key : keys) {
            std::string record;
            index.query(key, &record);
            Database::Tag tag;
            Database::LocalConfig::Serializer()(record, &tag);
            if (tag.icon.empty())
                Application::Config::LocalStorage::TagSerializer::fixIcon(&tag);
        }
    }
    Database::PropertyTreeList catalogue(blob);
    if (catalogue.load()) {
        std::vector<std::string> keys;
        catalogue.childs(&keys);
        for (const std::string &key : keys)
            catalogue.query(key);
    }
    return 0;
}
