#include "LocalConfig.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/FileSystem.h"
#include "KeyRules.h"
#include "model-specs/ContentFileName.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace Database {
namespace LocalConfig {

Tag *Serializer::operator()(const std::string &record, Tag *out) const
{
    // Each field runs to the next delimiter; those past the record's end
    // are empty. Read in one pass where the fields lie.
    std::string *fields[] = {&out->title,   &out->type,     &out->text3, &out->text4,
                             &out->created, &out->modified, &out->icon};
    std::string::size_type position = 0;
    for (std::string *field : fields) {
        if (position == std::string::npos || position >= record.size()) {
            field->clear();
            position = std::string::npos;
            continue;
        }
        const std::string::size_type stop = record.find(Csv::delimiter, position);
        field->assign(record, position, stop == std::string::npos ? std::string::npos : stop - position);
        position = stop == std::string::npos ? std::string::npos : stop + 1;
    }
    return out;
}

std::string *Serializer::operator()(const Tag &tag, std::string *out) const
{
    // Every field keeps its delimiter, so a record always holds seven fields
    // and a tag with an empty title cannot shift its fields when read back.
    // Made in place: the title takes the place of the first field of what
    // `out` holds, and each further field follows its delimiter.
    std::string &text = *out;
    const std::string::size_type stop = text.find(Csv::delimiter);
    text.replace(0, stop == std::string::npos ? text.size() : stop, tag.title);
    const std::string *const rest[] = {&tag.type, &tag.text3, &tag.text4, &tag.created, &tag.modified, &tag.icon};
    std::string::size_type size = text.size();
    for (const std::string *field : rest)
        size += 1 + field->size();
    text.reserve(size);
    for (const std::string *field : rest) {
        text += Csv::delimiter;
        text += *field;
    }
    return out;
}

std::string Namer::pack(const Tag &tag)
{
    std::string name = tag.title;
    if (!tag.icon.empty() && !tag.isIqon())
        name += "." + tag.icon;
    if (!tag.type.empty())
        name += "." + tag.type;
    return KeyRules::toFileName(name);
}

} // namespace LocalConfig
} // namespace Database

namespace Application {
namespace Config {
namespace LocalStorage {

using Application::IO::FileSystem;

std::string toHash(std::istream &in)
{
    FileSystem::Hash hash(QCryptographicHash::Sha1);
    hash.addData(in);
    std::string text;
    return hash.toString(text);
}

std::string *TagSerializer::operator()(const Database::Tag &tag, std::string *out) const
{
    Database::Tag fixed = Database::KeyRules::toIndexable(tag);
    if (fixed.icon.empty())
        fixIcon(&fixed);
    return Database::LocalConfig::Serializer()(fixed, out);
}

Database::Tag TagSerializer::stored(const Database::Tag &tag)
{
    Database::Tag fixed = Database::KeyRules::toIndexable(tag);
    if (fixed.icon.empty())
        fixIcon(&fixed);
    return fixed;
}

Database::Tag *TagSerializer::fixIcon(Database::Tag *tag)
{
    // An icon id stands between two dots of the content's file name (title,
    // icon, type, each after a dot): a name with fewer dots holds none.
    const auto dots = [](const std::string &text) { return std::count(text.begin(), text.end(), '.'); };
    const std::ptrdiff_t named = dots(tag->title) + (tag->icon.empty() ? 0 : 1 + dots(tag->icon)) +
                                 (tag->type.empty() ? 0 : 1 + dots(tag->type));
    if (named < 2)
        return tag;
    const Instrument::ModelSpec::ContentFileName name(ContentTraits::toFilename(*tag));
    if (Instrument::ModelSpec::ContentFileName::isValidIconId(name.iconId())) {
        tag->title = name.name();
        tag->icon = name.iconId();
    }
    return tag;
}

namespace {

std::string checked(const std::string &name)
{
    if (!Database::KeyRules::isValidComponent(name) || Database::KeyRules::isReservedName(name))
        throw std::runtime_error("no file name");
    return name;
}

} // namespace

std::string Packs::packKey(const Database::Tag &)
{
    return FileSystem::guid();
}

std::string Packs::fileName(const Database::Tag &tag, const std::string &fileKey, const ContentHash &hash)
{
    if (ContentTraits::lookup(tag) == ContentId::SLAVE)
        return hash();
    if (!fileKey.empty())
        return checked(fileKey);
    return FileSystem::guid();
}

std::string Targets::packKey(const Database::Tag &tag)
{
    return Database::LocalConfig::Namer::pack(tag);
}

std::string Targets::fileName(const Database::Tag &tag, const std::string &fileKey, const ContentHash &)
{
    if (!fileKey.empty())
        return checked(fileKey);
    return checked(Database::KeyRules::toFileName(tag.title));
}

std::string Waves::packKey(const Database::Tag &tag)
{
    return Database::LocalConfig::Namer::pack(tag);
}

std::string Waves::fileName(const Database::Tag &, const std::string &, const ContentHash &hash)
{
    return hash();
}

} // namespace LocalStorage
} // namespace Config
} // namespace Application
