#include "ContentName.h"

#include "foundation/utility/detail/LexicalCast.h"

#include <QString>

#include <algorithm>

namespace Application {
namespace IO {
namespace Detail {

namespace {
namespace LC = Utility::Detail::LexicalCast;

std::string toBytes(const QString &text)
{
    return LC::lexical_cast<std::string>(text, LC::TagThrow{});
}

// "\w" as the rule has always read it: a letter, digit or mark, or '_'.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The rule over ASCII bytes, which every 8-bit encoding maps to themselves
// (a zero byte, which ends the text for the codec, is left to it): there a
// word character is a letter, a digit or '_'.
ContentName splitAscii(const std::string &text)
{
    const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    const auto word = [&](unsigned char c) { return letter(c) || digit(c) || c == '_'; };
    ContentName parts;
    const std::size_t dot = text.rfind('.');
    bool extension = dot != std::string::npos && dot + 1 < text.size();
    for (std::size_t i = dot + 1; extension && i < text.size(); ++i)
        extension = word(static_cast<unsigned char>(text[i]));
    if (!extension) {
        parts.name = text;
        return parts;
    }
    parts.extension = text.substr(dot + 1);
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (dot >= 5 && text[dot - 5] == '.' && letter(at(dot - 4)) && digit(at(dot - 3)) && digit(at(dot - 2)) &&
        digit(at(dot - 1))) {
        parts.iconId = text.substr(dot - 4, 4);
        parts.name = text.substr(0, dot - 5);
    } else {
        parts.name = text.substr(0, dot);
    }
    return parts;
}

} // namespace

// The rule is "^(.*)\.([A-Za-z][0-9][0-9][0-9])\.(\w+)$", else
// "^(.*)\.(\w+)$", else the whole text is the name. An extension holds no
// dot, so the last dot ends the icon id or the name; read here by hand
// (every index row and tag read goes through this, and a regular expression
// built per call was most of their time).
ContentName splitContentName(const std::string &fileName)
{
    if (std::all_of(fileName.begin(), fileName.end(), [](char c) {
            return c != '\0' && static_cast<unsigned char>(c) < 0x80;
        }))
        return splitAscii(fileName);
    const QString text = LC::lexical_cast<QString>(fileName, LC::TagThrow{});
    ContentName parts;
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    bool extension = dot >= 0 && dot + 1 < text.size();
    for (int i = dot + 1; extension && i < text.size(); ++i)
        extension = isWordCharacter(text.at(i));
    if (!extension) {
        parts.name = toBytes(text);
        return parts;
    }
    parts.extension = toBytes(text.mid(dot + 1));
    const int icon = dot - 4;
    if (icon >= 1 && text.at(icon - 1) == QLatin1Char('.') && isAsciiLetter(text.at(icon)) &&
        isAsciiDigit(text.at(icon + 1)) && isAsciiDigit(text.at(icon + 2)) && isAsciiDigit(text.at(icon + 3))) {
        parts.iconId = toBytes(text.mid(icon, 4));
        parts.name = toBytes(text.left(icon - 1));
    } else {
        parts.name = toBytes(text.left(dot));
    }
    return parts;
}

bool isValidIconId(const std::string &text)
{
    return !splitContentName("name." + text + "._").iconId.empty();
}

} // namespace Detail
} // namespace IO
} // namespace Application
