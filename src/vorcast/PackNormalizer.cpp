#include "vorcast/PackNormalizer.h"

#include "vorcast/Scratch.h"

#include "foundation/io/ChunkHead.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace Vorcast {
namespace PackNormalizer {

namespace {

namespace ChunkHead = Application::IO::ChunkHead;
using ChunkHead::aligned;

constexpr qint64 kHeader = ChunkHead::kSize;
constexpr qint64 kCopyBlock = 1 << 20;

struct Span {
    QByteArray id;
    qint64 body = 0;    // file offset of the body
    qint64 length = 0;
};

// Whether the `count` bytes at `at` are all zero.
bool zeros(QFile &file, qint64 at, qint64 count)
{
    if (!file.seek(at))
        return false;
    const QByteArray bytes = file.read(count);
    return bytes.size() == count && bytes.count('\0') == count;
}

// The chunks between `begin` and `end`, every one inside; false when a
// length runs past the end or the data is cut inside a header. Behind a
// chunk, fewer than four bytes end the list when they are zeros (its
// padding); other bytes there are damage, as the importer's own walk holds.
bool walk(QFile &file, qint64 begin, qint64 end, std::vector<Span> &out)
{
    qint64 at = begin;
    while (at < end) {
        if (end - at < kHeader)
            return end - at < 4 && (at == begin || zeros(file, at, end - at));
        if (!file.seek(at))
            return false;
        const QByteArray header = file.read(kHeader);
        if (header.size() != kHeader)
            return false;
        const quint32 length = ChunkHead::length(header.constData());
        if (qint64(length) > end - at - kHeader)
            return false;
        out.push_back(Span{header.left(4), at + kHeader, qint64(length)});
        at = aligned(at + kHeader + qint64(length));
    }
    return true;
}

// One chunk to write: an id and either bytes or a span of the input.
struct Piece {
    QByteArray id;
    QByteArray bytes;
    const Span *copy = nullptr;
    qint64 length() const { return copy ? copy->length : bytes.size(); }
};

// The body length of chunks nested in a list: every one but the last padded.
qint64 listLength(const std::vector<Piece> &pieces)
{
    qint64 total = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        total += i + 1 < pieces.size() ? aligned(kHeader + pieces[i].length()) : kHeader + pieces[i].length();
    return total;
}

class Writer {
public:
    Writer(QFile &in, QFileDevice &out) : in_(in), out_(out) {}

    bool pad()
    {
        const qint64 at = out_.pos();
        const qint64 gap = aligned(at) - at;
        return gap == 0 || out_.write(QByteArray(int(gap), '\0')) == gap;
    }
    bool header(const QByteArray &id, qint64 length)
    {
        QByteArray bytes;
        return ChunkHead::append(bytes, id, length) && pad() && out_.write(bytes) == kHeader;
    }
    bool piece(const Piece &p)
    {
        if (!header(p.id, p.length()))
            return false;
        if (!p.copy)
            return out_.write(p.bytes) == p.bytes.size();
        if (!in_.seek(p.copy->body))
            return false;
        // One block reused for the whole copy: a long item passes through
        // it piece by piece, never held and never allocated again.
        block_.resize(static_cast<int>(std::min(p.copy->length, kCopyBlock)));
        for (qint64 left = p.copy->length; left > 0;) {
            const qint64 got = in_.read(block_.data(), std::min<qint64>(left, block_.size()));
            if (got <= 0 || out_.write(block_.constData(), got) != got)
                return false;
            left -= got;
        }
        return true;
    }

private:
    QFile &in_;
    QFileDevice &out_;
    QByteArray block_;
};

QByteArray readSpan(QFile &file, const Span &span)
{
    if (!file.seek(span.body))
        return QByteArray();
    return file.read(span.length);
}

} // namespace

bool isStreamed(const QByteArray &extension)
{
    return extension == "s" || extension.compare("APCp", Qt::CaseInsensitive) == 0;
}

std::int32_t normalize(const QString &input, const QString &output, const ItemRule &rule, QStringList &warnings)
{
    QFile in(input);
    if (!QFileInfo(input).isFile() || !in.open(QIODevice::ReadOnly)) {
        warnings << QStringLiteral("cannot read \"%1\"").arg(input);
        return -2;
    }
    if (QFileInfo(output).exists() && QFileInfo(output).canonicalFilePath() == QFileInfo(input).canonicalFilePath()) {
        warnings << QStringLiteral("a pack file cannot be written onto its source \"%1\"").arg(input);
        return -2;
    }
    std::vector<Span> top;
    if (!walk(in, 0, in.size(), top) || top.empty() || top.front().id != "XPFH") {
        warnings << QStringLiteral("\"%1\" is not a sound pack file").arg(input);
        return -2;
    }
    // Every BLOB's sub-chunks, checked before anything is written.
    std::vector<std::vector<Span>> blobs(top.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
        if (top[i].id == "BLOB" && !walk(in, top[i].body, top[i].body + top[i].length, blobs[i])) {
            warnings << QStringLiteral("item %1 of \"%2\" is damaged").arg(i).arg(input);
            return -2;
        }
    }
    const bool written = Scratch::writeOver(output, [&](QFileDevice &out) {
        Writer writer(in, out);
        for (std::size_t i = 0; i < top.size(); ++i) {
            if (top[i].id != "BLOB") {
                if (!writer.piece(Piece{top[i].id, QByteArray(), &top[i]}))
                    return false;
                continue;
            }
            QByteArray extension;
            for (const Span &sub : blobs[i])
                if (sub.id == "EEXT" && sub.length <= 64)
                    extension = readSpan(in, sub);
            std::vector<Piece> pieces;
            for (const Span &sub : blobs[i]) {
                Piece piece{sub.id, QByteArray(), &sub};
                if (sub.id == "FBIN" && !isStreamed(extension) && !extension.isEmpty() && rule.reads(extension)) {
                    QByteArray bytes = readSpan(in, sub);
                    if (bytes.size() != sub.length)
                        return false;
                    if (rule.change(extension, bytes, warnings)) {
                        piece.bytes = bytes;
                        piece.copy = nullptr;
                    }
                }
                pieces.push_back(piece);
            }
            if (!writer.header("BLOB", listLength(pieces)))
                return false;
            for (const Piece &piece : pieces)
                if (!writer.piece(piece))
                    return false;
        }
        // Every chunk is followed by its padding, the last one too.
        return writer.pad();
    });
    if (!written) {
        warnings << QStringLiteral("cannot write \"%1\"").arg(output);
        return -2;
    }
    return 0;
}

} // namespace PackNormalizer
} // namespace Vorcast
