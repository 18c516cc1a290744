#include "Clipboard.h"

#include "application/facade/Facade.h"
#include "database/Manipulator.h"

#include <QClipboard>
#include <QMimeData>
#include <QStringList>

#include <cstdio>

namespace Application {
namespace Detail {
namespace Clipboard {

// The formats currently on the clipboard: the system's, or the store's own
// board in memory when there is no system clipboard.
class Board {
public:
    explicit Board(QClipboard *clipboard) : m_clipboard(clipboard) {}

    const QMimeData *data() const { return m_clipboard ? m_clipboard->mimeData() : m_memory.get(); }
    void replace(QMimeData *data)
    {
        if (m_clipboard) {
            m_clipboard->clear();
            m_clipboard->setMimeData(data);
        } else {
            m_memory.reset(data);
        }
    }

private:
    QClipboard *m_clipboard;
    std::unique_ptr<QMimeData> m_memory;
};

namespace {

const char kDefaultMime[] = "application/x-woq-blob";

QString toText(const std::string &bytes)
{
    return QString::fromLocal8Bit(bytes.data(), static_cast<int>(bytes.size()));
}

std::string toBytes(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}

bool isOuterBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isUnquoted(char c)
{
    return c == ' ' || c == '\t' || c == '"';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

Blob::Blob(const Database::KeyType &key, const Database::Tag &tag)
    : m_key(key), m_tag(tag), m_bytes(std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary))
{
}

Blob::Blob(const Database::KeyType &key, const Database::Tag &tag, const char *first, const char *last)
    : Blob(key, tag)
{
    m_bytes->write(first, last - first);
}

Database::Tag *Blob::tag(Database::Tag *out) const
{
    *out = m_tag;
    return out;
}

Blob &Blob::setTag(const Database::Tag &tag)
{
    m_tag = tag;
    return *this;
}

std::shared_ptr<std::istream> Blob::reader() const
{
    m_bytes->clear();
    m_bytes->seekg(0);
    return std::shared_ptr<std::istream>(m_bytes, m_bytes.get());
}

std::shared_ptr<std::ostream> Blob::writer()
{
    m_bytes->clear();
    m_bytes->str(std::string());
    m_bytes->seekp(0);
    std::shared_ptr<std::stringstream> bytes = m_bytes;
    return std::shared_ptr<std::ostream>(bytes.get(), [bytes](std::ostream *stream) { stream->flush(); });
}

void Blob::clear()
{
    Clipboard::clear(&m_tag);
    m_bytes->clear();
    m_bytes->str(std::string());
}

QByteArray Blob::bytes() const
{
    const std::string text = m_bytes->str();
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

std::string mineType()
{
    const QString fallback = QString::fromLatin1(kDefaultMime);
    if (!Facade::exists())
        return toBytes(fallback);
    return toBytes(Facade::instance().custom<QString>(QStringLiteral("Clipboard/Mime/Blob"), fallback));
}

std::string mimeParameter(const std::string &name, const std::string &value)
{
    if (name.empty() || value.empty())
        return std::string();
    return name + "=\"" + value + "\"";
}

std::string toKey(const Database::Tag &tag)
{
    if (tag.title.empty() || tag.type.empty())
        return std::string();
    std::string key = mineType();
    key += ";" + mimeParameter(" type", Form::protect(tag.type));
    key += ";" + mimeParameter(" name", Form::protect(tag.title));
    if (!tag.text4.empty())
        key += ";" + mimeParameter(" tags", Form::protect(tag.text4));
    return key;
}

Database::Tag *clear(Database::Tag *tag)
{
    *tag = Database::Tag();
    return tag;
}

Database::Tag *inject(Database::Tag *tag, const std::string &name, const std::string &value)
{
    const std::string field = Form::unquote(name);
    const std::string text = Form::unprotect(Form::unquote(value));
    if (field == "type")
        tag->type = text;
    else if (field == "name")
        tag->title = text;
    else if (field == "tags")
        tag->text4 = text;
    return tag;
}

Database::Tag *fromKey(const std::string &key, Database::Tag *tag)
{
    clear(tag);
    const std::string mime = mineType();
    if (!mime.empty() && key.compare(0, mime.size(), mime) != 0)
        return tag;
    std::size_t start = key.find(';');
    while (start != std::string::npos) {
        const std::size_t end = key.find(';', start + 1);
        const std::string piece = key.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        const std::size_t equals = piece.find('=');
        std::string name = piece.substr(0, equals);
        std::string value;
        if (equals != std::string::npos) {
            const std::size_t next = piece.find('=', equals + 1);
            value = piece.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
        }
        inject(tag, name, value);
        start = end;
    }
    return tag;
}

namespace Form {

std::string unquote(const std::string &text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isUnquoted(text[first]))
        ++first;
    while (last > first && isUnquoted(text[last - 1]))
        --last;
    if (first == last)
        return text;
    return text.substr(first, last - first);
}

std::string protect(const std::string &value)
{
    std::size_t lead = 0;
    while (lead < value.size() && isOuterBlank(value[lead]))
        ++lead;
    std::size_t trail = value.size();
    while (trail > lead && isOuterBlank(value[trail - 1]))
        --trail;
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool outer = (i < lead || i >= trail) && isOuterBlank(c);
        if (outer || c == ';' || c == '=' || c == '"' || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string unprotect(const std::string &value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const int high = hexValue(value[i + 1]);
            const int low = hexValue(value[i + 2]);
            // Only the ASCII codes that protect() writes are decoded: a code
            // of 0x80 or more from another program would put a byte into the
            // value that is no text, and the value would change at the next
            // copy; such a code stays as it is written.
            if (high >= 0 && high < 8 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

} // namespace Form
} // namespace Clipboard
} // namespace Detail

using Detail::Clipboard::Blob;

Clipboard::Root::Root(std::shared_ptr<Detail::Clipboard::Board> board) : m_board(std::move(board)) {}

std::shared_ptr<Blob> Clipboard::Root::cache(const Database::KeyType &key) const
{
    for (const auto &item : m_pending)
        if (item->key() == key)
            return item;
    return nullptr;
}

std::shared_ptr<Database::IBlob> Clipboard::Root::query(const Database::KeyType &key) const
{
    if (const std::shared_ptr<Blob> pending = cache(key)) {
        Database::Tag tag;
        return pending->tag(&tag)->title.empty() ? nullptr : pending;
    }
    const QMimeData *data = m_board->data();
    if (!data)
        return nullptr;
    const QString format = Detail::Clipboard::toText(key);
    if (!data->formats().contains(format))
        return nullptr;
    const QByteArray bytes = data->data(format);
    Database::Tag tag;
    Detail::Clipboard::fromKey(key, &tag);
    return std::make_shared<Blob>(key, tag, bytes.constData(), bytes.constData() + bytes.size());
}

bool Clipboard::Root::isTaken(const Database::KeyType &key) const
{
    if (cache(key))
        return true;
    const QMimeData *data = m_board->data();
    return data && data->formats().contains(Detail::Clipboard::toText(key));
}

std::shared_ptr<Database::IBlob> Clipboard::Root::insert(const Database::Tag &tag)
{
    const std::string base = Detail::Clipboard::toKey(tag);
    std::string key = base;
    // Every entry keeps a key of its own: a clash gets one more parameter,
    // which readers of the tag ignore.
    for (unsigned serial = 1; !base.empty() && isTaken(key); ++serial)
        key = base + ";" + Detail::Clipboard::mimeParameter(" serial", std::to_string(serial));
    auto item = std::make_shared<Blob>(key, tag);
    m_pending.push_back(item);
    return item;
}

void Clipboard::Root::erase(const Database::KeyType &key)
{
    if (const std::shared_ptr<Blob> pending = cache(key)) {
        pending->clear();
        return;
    }
    m_pending.push_back(std::make_shared<Blob>(key, Database::Tag()));
}

std::vector<Database::KeyType> *Clipboard::Root::childs(std::vector<Database::KeyType> *out) const
{
    if (const QMimeData *data = m_board->data())
        for (const QString &format : data->formats())
            out->push_back(Detail::Clipboard::toBytes(format));
    for (const auto &item : m_pending)
        out->push_back(item->key());
    return out;
}

Clipboard::Clipboard(QClipboard *clipboard)
    : m_board(std::make_shared<Detail::Clipboard::Board>(clipboard)), m_root(std::make_shared<Root>(m_board))
{
}

Clipboard::~Clipboard() = default;

std::shared_ptr<Database::IBlob> Clipboard::table(const Database::KeyType &, const Database::StringType &) const
{
    return nullptr;
}

std::shared_ptr<Database::IBlob> Clipboard::query(const Database::KeyType &key) const
{
    if (key.empty())
        return m_root;
    return m_root->query(key);
}

std::shared_ptr<Database::IBlob> Clipboard::insert(const Database::KeyType &pack, const Database::Tag &tag) const
{
    if (!pack.empty())
        return nullptr;
    return m_root->insert(tag);
}

void Clipboard::erase(const Database::KeyType &key) const
{
    if (!key.empty())
        m_root->erase(key);
}

Clipboard &Clipboard::commit()
{
    std::vector<Database::KeyType> keys;
    m_root->childs(&keys);
    auto data = std::make_unique<QMimeData>();
    for (const Database::KeyType &key : keys) {
        const std::shared_ptr<Database::IBlob> item = m_root->query(key);
        if (!item)
            continue;
        const std::shared_ptr<std::istream> in = item->reader();
        if (!in)
            continue;
        const std::string bytes((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
        data->setData(Detail::Clipboard::toText(key), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    }
    m_root->dropPending();
    m_board->replace(data.release());
    return *this;
}

Clipboard &Clipboard::vacuum()
{
    m_root->dropPending();
    return *this;
}

bool Clipboard::isOwn(const Database::IStorage &storage)
{
    const Database::Manipulator::ToTag toTag(storage);
    for (Database::Manipulator::ListIterator it(storage, Database::KeyType()), end; it != end; ++it)
        if (!toTag(*it).title.empty())
            return true;
    return false;
}

} // namespace Application
