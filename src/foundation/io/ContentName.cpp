#include "ContentName.h"

#include "foundation/utility/detail/LexicalCast.h"

#include <QRegExp>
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
} // namespace

ContentName splitContentName(const std::string &fileName)
{
    const QString text = LC::lexical_cast<QString>(fileName, LC::TagThrow{});
    // QRegExp keeps match state: one per call, so calls may run on any thread.
    QRegExp withIcon(QStringLiteral("^(.*)\\.([A-Za-z][0-9][0-9][0-9])\\.(\\w+)$"));
    QRegExp withExtension(QStringLiteral("^(.*)\\.(\\w+)$"));
    ContentName parts;
    if (withIcon.exactMatch(text)) {
        parts.name = toBytes(withIcon.cap(1));
        parts.iconId = toBytes(withIcon.cap(2));
        parts.extension = toBytes(withIcon.cap(3));
    } else if (withExtension.exactMatch(text)) {
        parts.name = toBytes(withExtension.cap(1));
        parts.extension = toBytes(withExtension.cap(2));
    } else {
        parts.name = toBytes(text);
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
