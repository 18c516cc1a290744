#include "ContentName.h"

#include "foundation/utility/detail/LexicalCast.h"

#include <QString>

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

} // namespace

// The rule is "^(.*)\.([A-Za-z][0-9][0-9][0-9])\.(\w+)$", else
// "^(.*)\.(\w+)$", else the whole text is the name. An extension holds no
// dot, so the last dot ends the icon id or the name; read here by hand
// (every index row and tag read goes through this, and a regular expression
// built per call was most of their time).
ContentName splitContentName(const std::string &fileName)
{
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
