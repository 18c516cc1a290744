#include "Namer.h"

#include "foundation/core/ContentTraits.h"
#include "database/KeyRules.h"

#include <QMessageLogger>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Application {
namespace Namer {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A first character and ASCII digits after it, one at least.
bool isMarkedNumber(const std::string &text, char mark)
{
    return text.size() >= 2 && text[0] == mark &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return isDigit(c); });
}

// One part of a key: 32 or 40 hexadecimal digits among the characters the
// key matcher skips.
bool isKeyPart(const std::string &part)
{
    std::size_t digits = 0;
    for (const char c : part) {
        if (isHexDigit(c))
            ++digits;
        else if (c != ' ' && c != '{' && c != '}' && c != '-' && c != '_')
            return false;
    }
    return digits == 32 || digits == 40;
}

} // namespace

bool isRowForm(const std::string &text)
{
    return isMarkedNumber(text, '#');
}

bool isLsbForm(const std::string &text)
{
    return isMarkedNumber(text, '@');
}

bool isKeyForm(const std::string &text)
{
    if (text.empty())
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t slash = text.find('/', start);
        if (!isKeyPart(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

bool isReservedForm(const std::string &text)
{
    return isRowForm(text) || isLsbForm(text) || isKeyForm(text);
}

const char *reservedWhy()
{
    return "a name of the form #N, @N or a key's would be read as a row, an LSB or a key";
}

namespace Detail {

namespace {

unsigned char upper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

} // namespace

Token &Token::assign(const std::string &name)
{
    const std::size_t n = name.size();
    const bool hasSerial = n >= 5 && isDigit(name[n - 1]) && isDigit(name[n - 2]) && isDigit(name[n - 3]) &&
                           name[n - 4] == ' ';
    if (hasSerial) {
        base = name.substr(0, n - 4);
        serial = name.substr(n - 4);
    } else {
        base = name;
        serial.clear();
    }
    iconId.clear();
    extension.clear();
    return *this;
}

Token &Token::assign(const std::string &name, const std::string &icon, const std::string &ext)
{
    assign(name);
    iconId = icon;
    extension = ext;
    return *this;
}

std::string Token::toString() const
{
    std::string text = base + serial;
    if (!iconId.empty())
        text += "." + iconId;
    if (!extension.empty())
        text += "." + extension;
    return text;
}

std::size_t Catalog::BaseHash::operator()(const std::string &base) const
{
    std::size_t hash = 1469598103934665603ull;
    for (const char c : base)
        hash = (hash ^ upper(c)) * 1099511628211ull;
    return hash;
}

bool Catalog::BaseEqual::operator()(const std::string &a, const std::string &b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

Catalog &Catalog::insert(const Token &token)
{
    m_groups[token.extension][token.base].set(static_cast<std::size_t>(toSerial(token.serial)));
    return *this;
}

bool Catalog::isExist(const Token &token) const
{
    const auto group = m_groups.find(token.extension);
    return isReservedForm(token.base) || (group != m_groups.end() && group->second.count(token.base) > 0);
}

int Catalog::toSerial(const std::string &serial)
{
    std::size_t i = 0;
    while (i < serial.size() && (serial[i] == ' ' || serial[i] == '0'))
        ++i;
    int value = 0;
    for (; i < serial.size(); ++i) {
        if (!isDigit(serial[i]))
            return 0;
        value = value * 10 + (serial[i] - '0');
        if (value > 999)
            return 0;
    }
    return value;
}

std::string Catalog::toUnique(const Token &token) const
{
    Serials taken;
    const auto group = m_groups.find(token.extension);
    if (group != m_groups.end()) {
        const auto same = group->second.find(token.base);
        if (same != group->second.end())
            taken = same->second;
    }
    // A name that would be read as a row, an LSB or a key is taken as it
    // stands: it gets a serial.
    if (isReservedForm(token.base))
        taken.set(0);
    if (!taken[static_cast<std::size_t>(toSerial(token.serial))])
        return token.toString();
    for (int number = 1; number <= 999; ++number) {
        if (!taken[static_cast<std::size_t>(number)]) {
            char serial[8];
            std::snprintf(serial, sizeof serial, " %03d", number);
            Token copy = token;
            copy.serial = serial;
            return copy.toString();
        }
    }
    return std::string();
}

Token *Tokenizer<Instrument::ModelSpec::ContentFileName>::split(const std::string &fileName, Token *token)
{
    const Instrument::ModelSpec::ContentFileName parsed(fileName);
    token->assign(parsed.name(), parsed.iconId(), parsed.extension());
    return token;
}

} // namespace Detail

Detail::Token Uniq<void>::toToken(const std::string &name)
{
    Detail::Token token;
    token.assign(name);
    return token;
}

Detail::Token Uniq<Instrument::ModelSpec::ContentFileName>::toToken(const std::string &fileName)
{
    Detail::Token token;
    Detail::Tokenizer<Instrument::ModelSpec::ContentFileName>::split(fileName, &token);
    return token;
}

std::string Uniq<Instrument::ModelSpec::ContentFileName>::take(const std::string &fileName)
{
    const Detail::Token token = toToken(fileName);
    std::string unique = m_catalog.toUnique(token);
    // The same text splits into the same token.
    m_catalog.insert(unique.empty() || unique == fileName ? token : toToken(unique));
    return unique;
}

} // namespace Namer

Database::Tag *normalizeName(const Namer::Uniq<Instrument::ModelSpec::ContentFileName> &namer, Database::Tag *tag)
{
    // A title that can name no file (only dots, the store's own file names)
    // is refused here as the pack-file importer refuses it, so that what a
    // pack holds always comes back from its pack file.
    if (!Database::KeyRules::isNameable(tag->title)) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").critical("refused title : %s", tag->title.c_str());
        tag->title.clear();
        return tag;
    }
    const std::string unique = namer(ContentTraits::toFilename(*tag));
    const std::string title = unique.empty() ? std::string() : Instrument::ModelSpec::ContentFileName(unique).name();
    if (!Database::KeyRules::isNameable(title)) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").critical("no name");
        tag->title.clear();
        return tag;
    }
    tag->title = title;
    return tag;
}

} // namespace Application
