#include "KeyRules.h"

#include "AsideWriter.h"

#include <cstdint>
#include <cstring>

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

// Keys are read eight bytes at a time. Every forbidden byte is below 14:
// a word holds a byte below N (N up to 128) exactly when the borrow test
// below finds one (it may point at the wrong byte, never at none or at one
// too many), and a word holds the byte B exactly when the word XOR B
// repeated holds a zero byte. Words with a byte below 14 (rare in a key)
// are read byte by byte.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

constexpr std::uint64_t bytesBelow(std::uint64_t word, std::uint64_t bound)
{
    return (word - kOnes * bound) & ~word & kHighs;
}

// Byte by byte, for the words that hold a byte below 14.
__attribute__((noinline)) bool isForbiddenIn(const char *text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (isForbiddenByte(text[i]))
            return true;
    return false;
}

// Whether the bytes hold NUL, TAB, CR or LF, or, with `slash`, a "/".
bool holdsForbidden(const char *text, std::size_t size, bool slash)
{
    const auto holds = [slash](const char *bytes, std::size_t count, std::uint64_t word) {
        if (slash && bytesBelow(word ^ (kOnes * '/'), 1) != 0)
            return true;
        return bytesBelow(word, 14) != 0 && isForbiddenIn(bytes, count);
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if (holds(text + i, 8, word))
            return true;
    }
    if (i == size)
        return false;
    // The last bytes, in a word whose other bytes are "a".
    std::uint64_t word = kOnes * 'a';
    std::memcpy(&word, text + i, size - i);
    return holds(text + i, size - i, word);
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
    const char *const text = key.data();
    const char *const end = text + key.size();
    const char *start = text;
    while (true) {
        const void *found = std::memchr(start, '/', static_cast<std::size_t>(end - start));
        const char *const stop = found ? static_cast<const char *>(found) : end;
        if (!isNamedPart(start, static_cast<std::size_t>(stop - start)))
            return false;
        if (stop == end)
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
