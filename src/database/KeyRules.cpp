#include "KeyRules.h"

#include "AsideWriter.h"

#include <algorithm>

namespace Database {
namespace KeyRules {

namespace {

bool isForbiddenByte(char c)
{
    return c == '\0' || c == '\t' || c == '\r' || c == '\n';
}

bool onlyDots(const std::string &text)
{
    return text.find_first_not_of('.') == std::string::npos;
}

// Whether the bytes hold NUL, TAB, CR or LF, or, with `slash`, a "/".
bool holdsForbidden(const char *text, std::size_t size, bool slash)
{
    for (std::size_t i = 0; i < size; ++i)
        if (isForbiddenByte(text[i]) || (slash && text[i] == '/'))
            return true;
    return false;
}

// Whether a component's length and dots allow it: not empty, not "." or "..".
bool isNamedPart(const char *text, std::size_t size)
{
    return size != 0 && !(size == 1 && text[0] == '.') && !(size == 2 && text[0] == '.' && text[1] == '.');
}

// One component of a key, read where it lies in the key: every query checks
// its key, and a copy of each component was most of that.
bool isValidPart(const char *text, std::size_t size)
{
    return isNamedPart(text, size) && !holdsForbidden(text, size, true);
}

} // namespace

bool isReservedName(const std::string &name)
{
    if (Detail::isPendingName(name))
        return true;
    // Every one of them begins with a dot: most names are ruled out at once.
    if (name.empty() || name[0] != '.')
        return false;
    static const char *const reserved[] = {".index", ".relation", ".catalog", ".catalog-refresh", ".unfinished", ".unsaved"};
    for (const char *own : reserved) {
        std::size_t i = 0;
        for (; i < name.size() && own[i] != '\0'; ++i) {
            const char c = name[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != own[i])
                break;
        }
        if (i == name.size() && own[i] == '\0')
            return true;
    }
    return false;
}

bool isValidComponent(const std::string &component)
{
    return isValidPart(component.data(), component.size());
}

bool isValidKey(const KeyType &key)
{
    if (key.empty() || holdsForbidden(key.data(), key.size(), false))
        return false;
    // No byte is forbidden: what is left to check is where the "/" stand.
    for (std::size_t start = 0;;) {
        const std::size_t stop = std::min(key.find('/', start), key.size());
        if (!isNamedPart(key.data() + start, stop - start))
            return false;
        if (stop == key.size())
            return true;
        start = stop + 1;
    }
}

KeyType packOf(const KeyType &key)
{
    return key.substr(0, key.find('/'));
}

KeyType nameOf(const KeyType &key)
{
    const auto slash = key.find('/');
    return slash == std::string::npos ? KeyType() : key.substr(slash + 1);
}

std::string toFileName(const std::string &title)
{
    std::string name = title;
    for (char &c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    if (onlyDots(name) || isReservedName(name))
        return std::string();
    return name;
}

bool isNameable(const std::string &title)
{
    return !toFileName(title).empty();
}

std::string toField(const std::string &text)
{
    std::string field = text;
    for (char &c : field)
        if (isForbiddenByte(c))
            c = '_';
    return field;
}

Tag toIndexable(const Tag &tag)
{
    Tag out;
    out.title = toField(tag.title);
    out.type = toField(tag.type);
    out.text3 = toField(tag.text3);
    out.text4 = toField(tag.text4);
    out.created = toField(tag.created);
    out.modified = toField(tag.modified);
    out.icon = toField(tag.icon);
    return out;
}

} // namespace KeyRules
} // namespace Database
