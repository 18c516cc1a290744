#include "application/pack-file/PackDamage.h"

#include "application/pack-file/PackFile.h"

#include "database/KeyRules.h"
#include "foundation/io/ChunkHead.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/StreamFactory.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Application {
namespace PackFile {
namespace Damage {

namespace {

namespace ChunkHead = IO::ChunkHead;

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string byteCount(qint64 n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// A type text is a file extension and keywords: ASCII letters, digits, ".".
bool isSafeType(const std::string &type)
{
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    });
}

// What in a tag keeps it from being stored: `owner` is its possessive ("its",
// "the pack's"), `subject` what has no title ("it", "the pack"), `noun` what
// the title would name. Empty when nothing in the tag shows why.
std::string ofTag(const Database::Tag &tag, const std::string &owner, const std::string &subject, const char *noun)
{
    if (tag.title.empty())
        return subject + " has no title";
    if (!Database::KeyRules::isNameable(tag.title))
        return owner + " title " + quoted(tag.title) + " can name no " + noun;
    if (!isSafeType(tag.type))
        return owner + " type " + quoted(tag.type) + " holds other characters than letters, digits and \".\"";
    return std::string();
}

struct Span {
    QByteArray id;
    qint64 body = 0;
    qint64 length = 0;
};

// What a chunk walk says of its list: a chunk longer than what is left
// (the file is then cut short, and told so as the stream factory tells it).
const char *const kTruncated = "truncated";

// The chunks from `begin` to `end` as a pack file's reading ahead walks them:
// what is wrong with them (kTruncated for a chunk that claims more than is
// left), or empty.
std::string walk(QFile &file, qint64 begin, qint64 end, std::vector<Span> &out)
{
    for (qint64 at = begin; at < end;) {
        if (end - at < ChunkHead::kSize) {
            // Padding behind the last body (fewer than 4 zero bytes) ends a
            // list; other bytes there are the list cut short.
            if (end - at < 4) {
                if (at == begin || !file.seek(at))
                    return std::string();
                const QByteArray pad = file.read(end - at);
                return pad.count('\0') == pad.size() ? std::string() : kTruncated;
            }
            return "ends in " + byteCount(end - at) + " that hold no chunk: a chunk's head takes " +
                   std::to_string(ChunkHead::kSize);
        }
        if (!file.seek(at))
            return "cannot be read at byte " + std::to_string(at);
        const QByteArray head = file.read(ChunkHead::kSize);
        if (head.size() != ChunkHead::kSize)
            return "cannot be read at byte " + std::to_string(at);
        const quint32 length = ChunkHead::length(head.constData());
        if (qint64(length) > end - at - ChunkHead::kSize)
            return kTruncated;
        out.push_back(Span{head.left(4), at + ChunkHead::kSize, qint64(length)});
        at = ChunkHead::aligned(at + ChunkHead::kSize + qint64(length));
    }
    return std::string();
}

// The title an item's entries give, for its name in a reason; empty when
// they give none.
std::string titleOf(QFile &file, const std::vector<Span> &inner)
{
    for (const Span &span : inner) {
        if (span.id != "ETIT" || span.length == 0 || !file.seek(span.body))
            continue;
        const QByteArray bytes = file.read(std::min<qint64>(span.length, 256));
        const int zero = bytes.indexOf('\0');
        QString text = QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
        for (QChar &c : text)
            if (!c.isPrint())
                c = QLatin1Char('_');
        return text.toStdString();
    }
    return std::string();
}

} // namespace

std::string damagedPack(const std::string &what)
{
    return "a damaged pack file: " + what;
}

std::string ofItemEntry(const Database::Tag &tag, bool hasContent)
{
    std::string what = ofTag(tag, "its", "it", "item");
    if (what.empty() && !hasContent)
        what = "it holds no file bytes";
    return "its entry in the pack file is damaged" + (what.empty() ? std::string() : ": " + what);
}

std::string ofUntitledItem()
{
    return "its entry in the pack file is damaged: it has no title";
}

std::string ofPackEntry(const Database::Tag &tag)
{
    const std::string what = ofTag(tag, "the pack's", "the pack", "pack");
    return damagedPack(what.empty() ? std::string("the pack's entries cannot be read") : what);
}

std::string ofNoItem(const std::vector<Database::Tag> &errors, const std::vector<std::string> &reasons)
{
    if (errors.empty())
        return damagedPack("it holds no item that can be imported");
    std::string first = Importer::toPretty(errors.front()).toStdString();
    if (!reasons.empty() && !reasons.front().empty())
        first += ": " + reasons.front();
    const std::size_t more = errors.size() - 1;
    return damagedPack("no item of it can be imported (" + first +
                       (more > 0 ? "; and " + std::to_string(more) + " more" : std::string()) + ")");
}

std::string ofFile(const QString &path)
{
    const std::string truncated = IO::StreamFactory::contentRefusal(IO::FileSystem::toPath(path));
    if (!truncated.empty())
        return truncated;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::string();
    std::vector<Span> top;
    const std::string whole = walk(file, 0, file.size(), top);
    if (whole == kTruncated)
        return "truncated pack file";
    if (!whole.empty())
        return damagedPack("it " + whole);
    int item = 0;
    for (const Span &span : top) {
        if (span.id != "BLOB")
            continue;
        ++item;
        std::vector<Span> inner;
        const std::string why = walk(file, span.body, span.body + span.length, inner);
        if (why == kTruncated)
            return "truncated pack file";
        if (why.empty())
            continue;
        const std::string title = titleOf(file, inner);
        return damagedPack("item " + std::to_string(item) + (title.empty() ? std::string() : " (" + quoted(title) + ")") +
                           " " + why);
    }
    return std::string();
}

} // namespace Damage
} // namespace PackFile
} // namespace Application
