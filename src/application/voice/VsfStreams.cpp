#include "VsfStreams.h"

#include "PlainXmlReader.h"

#include <QDebug>

#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>

namespace Application {
namespace VsfParts {

namespace {

QString fromUtf8(const VSF::String &text)
{
    return QString::fromUtf8(text.c_str());
}

// Names and values of a voice are nearly always ASCII and short: those are
// copied straight into the string (no heap for a short one), the rest go
// through the codec. Every element's name is read this way.
VSF::String toUtf8(const QChar *text, int size)
{
    VSF::String out(std::size_t(size), '\0');
    for (int i = 0; i < size; ++i) {
        const ushort c = text[i].unicode();
        if (c >= 0x80)
            return QString::fromRawData(text, size).toUtf8().toStdString();
        out[std::size_t(i)] = char(c);
    }
    return out;
}

VSF::String toUtf8(const QStringRef &text)
{
    return toUtf8(text.unicode(), text.size());
}

VSF::String toUtf8(const QString &text)
{
    return toUtf8(text.unicode(), text.size());
}

QByteArray readAll(std::istream &in)
{
    // Straight from the stream's buffer into the reader's bytes: a voice is
    // read several times on opening, and each copy on the way cost as much
    // as the parse.
    QByteArray bytes;
    std::streambuf *source = in.rdbuf();
    if (!source)
        return bytes;
    const std::streamsize left = source->in_avail();
    if (left > 0 && left < std::numeric_limits<int>::max())
        bytes.reserve(int(left));
    // The stream is read to its end; the reader sees the document up to
    // its first zero byte.
    char chunk[16384];
    bool cut = false;
    for (std::streamsize n; (n = source->sgetn(chunk, sizeof chunk)) > 0;) {
        if (cut)
            continue;
        const void *zero = std::memchr(chunk, 0, std::size_t(n));
        cut = zero != nullptr;
        bytes.append(chunk, cut ? int(static_cast<const char *>(zero) - chunk) : int(n));
    }
    return bytes;
}

}  // namespace

XmlReader::XmlReader(std::istream &in) : q_(readAll(in)) {}

XmlReader::XmlReader(const QByteArray &bytes) : q_(bytes) {}

XmlReader::~XmlReader()
{
    if (q_.hasError())
        qDebug() << "_q.hasError()";
}

VSF::XML_STREAM_READER *XmlReader::create(std::istream &in)
{
    // The plain voice files this program writes are read by the quick
    // reader; anything else, damaged files included, by the toolkit's.
    const QByteArray bytes = readAll(in);
    if (std::unique_ptr<PlainXmlReader> plain = PlainXmlReader::read(bytes))
        return plain.release();
    return new XmlReader(bytes);
}

void XmlReader::destroy(VSF::XML_STREAM_READER *reader)
{
    delete reader;
}

bool XmlReader::ReadNextStartElement()
{
    return q_.readNextStartElement();
}

VSF::XML_STREAM_READER::TOKEN_TYPE XmlReader::ReadNext()
{
    q_.readNext();
    return TokenType();
}

bool XmlReader::AtEnd()
{
    return q_.atEnd();
}

VSF::String XmlReader::AttributeValue(const VSF::String &name)
{
    const QString qualified = fromUtf8(name);
    for (const QXmlStreamAttribute &attribute : q_.attributes()) {
        if (attribute.qualifiedName() == qualified)
            return toUtf8(attribute.value());
    }
    return VSF::String();
}

VSF::String XmlReader::Name()
{
    return toUtf8(q_.name());
}

VSF::XML_STREAM_READER::TOKEN_TYPE XmlReader::TokenType()
{
    const int type = static_cast<int>(q_.tokenType());
    if (type < 11)
        return static_cast<TOKEN_TYPE>(type);
    qDebug() << "XmlReader::TokenType:" << type;
    return INVALID;
}

VSF::String XmlReader::ReadElementText()
{
    return toUtf8(q_.readElementText());
}

bool XmlReader::IsStartElement()
{
    return q_.tokenType() == QXmlStreamReader::StartElement;
}

XmlWriter::XmlWriter(std::ostream &out) : out_(out), q_(&buffer_) {}

XmlWriter::~XmlWriter()
{
    if (q_.hasError())
        qDebug() << "_q.hasError()";
    out_.write(buffer_.constData(), buffer_.size());
}

VSF::XML_STREAM_WRITER *XmlWriter::create(std::ostream &out)
{
    return new XmlWriter(out);
}

void XmlWriter::destroy(VSF::XML_STREAM_WRITER *writer)
{
    delete writer;
}

void XmlWriter::WriteStartDocument(const VSF::String &version)
{
    q_.writeStartDocument(fromUtf8(version));
}

void XmlWriter::WriteEndDocument()
{
    q_.writeEndDocument();
}

void XmlWriter::WriteStartElement(const VSF::String &name)
{
    q_.writeStartElement(fromUtf8(name));
}

void XmlWriter::WriteEndElement()
{
    q_.writeEndElement();
}

void XmlWriter::WriteTextElement(const VSF::String &name, const VSF::String &text)
{
    q_.writeTextElement(fromUtf8(name), fromUtf8(text));
}

void XmlWriter::WriteAttribute(const VSF::String &name, const VSF::String &value)
{
    q_.writeAttribute(fromUtf8(name), fromUtf8(value));
}

}  // namespace VsfParts
}  // namespace Application

// ---------------------------------------------------------------------------
// Stream factories

#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/store/Interfaces.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <functional>

namespace Application {
namespace VsfParts {
namespace StreamFactory {

namespace {

VSF::XML_STREAM_READER *makeReader(VSF::IStream &in)
{
    return XmlReader::create(in);
}

VSF::XML_STREAM_WRITER *makeWriter(VSF::OStream &out)
{
    return XmlWriter::create(out);
}

QString pointerText(const void *p)
{
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(p), 0, 16);
}

void refused(const char *operation, const VSF::String &name)
{
    qCritical("%s %s", operation, name.c_str());
}

void refused(const char *operation, const void *stream)
{
    qCritical("%s %s", operation, qPrintable(pointerText(stream)));
}

}  // namespace

// --- Empty -------------------------------------------------------------------

Empty &Empty::instance()
{
    static Empty one;
    return one;
}

VSF::IStream *Empty::CreateIStream(const VSF::String &) { return nullptr; }
void Empty::DestroyIStream(VSF::IStream *) {}
VSF::OStream *Empty::CreateOStream() { return nullptr; }
VSF::String Empty::DestroyOStream(VSF::OStream *) { return VSF::String(); }
VSF::IOStream *Empty::CreateIOStream(const VSF::String &) { return nullptr; }
VSF::String Empty::DestroyIOStream(VSF::IOStream *) { return VSF::String(); }
VSF::XML_STREAM_READER *Empty::CreateXMLStreamReader(VSF::IStream &in) { return makeReader(in); }
void Empty::DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) { XmlReader::destroy(reader); }
VSF::XML_STREAM_WRITER *Empty::CreateXMLStreamWriter(VSF::OStream &out) { return makeWriter(out); }
void Empty::DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) { XmlWriter::destroy(writer); }

// --- the XML part, read-only and write-only -------------------------------------

VSF::XML_STREAM_READER *WithXml::CreateXMLStreamReader(VSF::IStream &in) { return makeReader(in); }
void WithXml::DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) { XmlReader::destroy(reader); }
VSF::XML_STREAM_WRITER *WithXml::CreateXMLStreamWriter(VSF::OStream &out) { return makeWriter(out); }
void WithXml::DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) { XmlWriter::destroy(writer); }

VSF::OStream *ReadOnly::CreateOStream()
{
    refused("CreateOStream", VSF::String());
    return nullptr;
}

VSF::String ReadOnly::DestroyOStream(VSF::OStream *stream)
{
    refused("DestroyOStream", stream);
    return VSF::String();
}

VSF::IOStream *ReadOnly::CreateIOStream(const VSF::String &name)
{
    refused("CreateIOStream", name);
    return nullptr;
}

VSF::String ReadOnly::DestroyIOStream(VSF::IOStream *stream)
{
    refused("DestroyIOStream", stream);
    return VSF::String();
}

VSF::IStream *WriteOnly::CreateIStream(const VSF::String &name)
{
    refused("CreateIStream", name);
    return nullptr;
}

void WriteOnly::DestroyIStream(VSF::IStream *stream)
{
    refused("DestroyIStream", stream);
}

VSF::IOStream *WriteOnly::CreateIOStream(const VSF::String &name)
{
    refused("CreateIOStream", name);
    return nullptr;
}

VSF::String WriteOnly::DestroyIOStream(VSF::IOStream *stream)
{
    refused("DestroyIOStream", stream);
    return VSF::String();
}

// --- ReadAndWrite --------------------------------------------------------------------

ReadAndWrite::ReadAndWrite(std::shared_ptr<VSF::IOSTREAM_FACTORY> reader,
                           std::shared_ptr<VSF::IOSTREAM_FACTORY> writer)
    : reader_(std::move(reader)), writer_(std::move(writer))
{
}

VSF::IStream *ReadAndWrite::CreateIStream(const VSF::String &name)
{
    return reader_ ? reader_->CreateIStream(name) : nullptr;
}

void ReadAndWrite::DestroyIStream(VSF::IStream *stream)
{
    if (reader_)
        reader_->DestroyIStream(stream);
}

VSF::OStream *ReadAndWrite::CreateOStream()
{
    return writer_ ? writer_->CreateOStream() : nullptr;
}

VSF::String ReadAndWrite::DestroyOStream(VSF::OStream *stream)
{
    return writer_ ? writer_->DestroyOStream(stream) : VSF::String();
}

VSF::IOStream *ReadAndWrite::CreateIOStream(const VSF::String &name)
{
    refused("CreateIOStream", name);
    return nullptr;
}

VSF::String ReadAndWrite::DestroyIOStream(VSF::IOStream *stream)
{
    refused("DestroyIOStream", stream);
    return VSF::String();
}

// --- the streams of a store ---------------------------------------------------------------

namespace Detail {

// The store, the base path and every stream handed out with its item, from
// its create to its destroy.
class DatabaseStreams {
public:
    DatabaseStreams(const Database::IStorage &store, std::string base) : store_(store), base_(std::move(base)) {}

    ~DatabaseStreams()
    {
        if (open_.empty())
            return;
        qDebug("detected sutori-mu-fakutori leaks!");
        // Releasing a writer commits its item; a store that refuses must not
        // take the process down from a destructor.
        try {
            open_.clear();
        } catch (const std::exception &e) {
            qCritical("%s", e.what());
        } catch (...) {
        }
    }

    const Database::IStorage &store() const { return store_; }
    const std::string &base() const { return base_; }

    std::string concat(const std::string &name) const { return name.empty() ? base_ : base_ + "/" + name; }

    template <class Stream>
    Stream *create(const std::shared_ptr<Database::IBlob> &blob, const std::shared_ptr<Stream> &stream)
    {
        if (!stream) {
            qCritical("%s", blob->key().c_str());
            return nullptr;
        }
        open_[stream.get()] = Entry{blob, stream};
        return stream.get();
    }

    // Closes the stream (committing a writer's item), then answers the
    // item's key without everything up to its first "/".
    std::string destroy(const void *stream)
    {
        const auto found = open_.find(stream);
        if (found == open_.end())
            return std::string();
        std::shared_ptr<Database::IBlob> blob = found->second.blob;
        std::shared_ptr<void> held = std::move(found->second.stream);
        open_.erase(found);
        {
            // A commit the disk refused leaves no item: none is named, and
            // what the store took in of it goes again.
            const IO::WriteFailure::Watch watch;
            held.reset();
            if (watch.failed()) {
                store_.erase(blob->key());
                return std::string();
            }
        }
        const std::string key = blob->key();
        const auto slash = key.find('/');
        return slash == std::string::npos ? key : key.substr(slash + 1);
    }

private:
    struct Entry {
        std::shared_ptr<Database::IBlob> blob;
        std::shared_ptr<void> stream;
    };

    const Database::IStorage &store_;
    std::string base_;
    std::map<const void *, Entry> open_;
};

}  // namespace Detail

namespace {

std::shared_ptr<Detail::DatabaseStreams> streamsOver(const Database::IStorage &store,
                                                     const std::shared_ptr<Database::IBlob> &base,
                                                     const char *signature)
{
    if (!base) {
        qWarning("%s: %s", signature, qPrintable(pointerText(nullptr)));
        return nullptr;
    }
    return std::make_shared<Detail::DatabaseStreams>(store, base->key());
}

// The pending events of this thread run first, user input excepted.
void letEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

using Opener = std::function<std::shared_ptr<std::istream>(const Database::IBlob &)>;

VSF::IStream *openInput(Detail::DatabaseStreams *d, const VSF::String &name, const Opener &open)
{
    if (!d)
        return nullptr;
    // A pack's waves are its own items: a name with "/" would reach into
    // another pack (user waves, "<key>/<channel>", are another factory's).
    if (name.find('/') != std::string::npos)
        return nullptr;
    letEventsRun();
    const std::string key = d->concat(name);
    std::shared_ptr<Database::IBlob> blob = d->store().query(key);
    if (!blob)
        return nullptr;
    return d->create(blob, open(*blob));
}

std::shared_ptr<std::istream> ownReader(const Database::IBlob &blob)
{
    return blob.reader();
}

std::shared_ptr<std::istream> copyOf(const Database::IBlob &blob)
{
    std::shared_ptr<std::istream> reader = blob.reader();
    if (!reader)
        return nullptr;
    std::shared_ptr<std::iostream> copy = IO::StreamFactory::temporary();
    if (!copy)
        return nullptr;
    IO::Stream::copy(reader->rdbuf(), copy->rdbuf());
    reader.reset();
    copy->clear();
    copy->seekg(0);
    return copy;
}

}  // namespace

#define OMBREL_DATABASE_FACTORY_CONSTRUCTORS(Class)                                                           \
    Class::Class(const Database::IStorage &store)                                                           \
        : d_(std::make_shared<Detail::DatabaseStreams>(store, std::string()))                               \
    {                                                                                                       \
    }                                                                                                       \
    Class::Class(const Database::IStorage &store, const std::string &base)                                 \
        : d_(std::make_shared<Detail::DatabaseStreams>(store, base))                                        \
    {                                                                                                       \
    }                                                                                                       \
    Class::Class(const Database::IStorage &store, const Database::IBlob &base)                             \
        : d_(std::make_shared<Detail::DatabaseStreams>(store, base.key()))                                  \
    {                                                                                                       \
    }                                                                                                       \
    Class::Class(const Database::IStorage &store, const std::shared_ptr<Database::IBlob> &base)            \
        : d_(streamsOver(store, base, #Class "::" #Class))                                                  \
    {                                                                                                       \
    }                                                                                                       \
    Class::~Class() = default;

OMBREL_DATABASE_FACTORY_CONSTRUCTORS(DatabaseReader)
OMBREL_DATABASE_FACTORY_CONSTRUCTORS(DatabaseCopyReader)
OMBREL_DATABASE_FACTORY_CONSTRUCTORS(DatabaseWriter)
#undef OMBREL_DATABASE_FACTORY_CONSTRUCTORS

VSF::IStream *DatabaseReader::CreateIStream(const VSF::String &name)
{
    return openInput(d_.get(), name, ownReader);
}

void DatabaseReader::DestroyIStream(VSF::IStream *stream)
{
    if (d_)
        d_->destroy(stream);
}

VSF::IStream *DatabaseCopyReader::CreateIStream(const VSF::String &name)
{
    return openInput(d_.get(), name, copyOf);
}

void DatabaseCopyReader::DestroyIStream(VSF::IStream *stream)
{
    if (d_)
        d_->destroy(stream);
}

DatabaseWriter &DatabaseWriter::reserveName(const std::string &title)
{
    if (d_)
        name_ = title;
    return *this;
}

DatabaseWriter &DatabaseWriter::reserveType(const std::string &type)
{
    if (d_)
        type_ = type;
    return *this;
}

VSF::OStream *DatabaseWriter::CreateOStream()
{
    if (!d_)
        return nullptr;
    const Database::Tag tag(name_, type_, std::string(), std::string());
    std::shared_ptr<Database::IBlob> blob = d_->store().insert(d_->base(), tag);
    if (!blob)
        return nullptr;
    return d_->create(blob, blob->writer());
}

std::vector<std::string> DatabaseWriter::takeMade()
{
    std::vector<std::string> made;
    made.swap(made_);
    return made;
}

VSF::String DatabaseWriter::DestroyOStream(VSF::OStream *stream)
{
    if (!d_)
        return VSF::String();
    // The item's key is its final one once its content is committed.
    const std::string name = d_->destroy(stream);
    if (!name.empty())
        made_.push_back(d_->concat(name));
    return name;
}

}  // namespace StreamFactory
}  // namespace VsfParts
}  // namespace Application
