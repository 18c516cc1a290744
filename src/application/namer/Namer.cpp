#include "Namer.h"

#include "foundation/core/ContentTraits.h"
#include "database/KeyRules.h"

#include <QMessageLogger>

#include <cctype>
#include <cstdio>

namespace Application {
namespace Namer {
namespace Detail {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    return group != m_groups.end() && group->second.count(token.base) > 0;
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
    const auto group = m_groups.find(token.extension);
    if (group == m_groups.end())
        return token.toString();
    const auto same = group->second.find(token.base);
    if (same == group->second.end())
        return token.toString();
    const Serials &taken = same->second;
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
