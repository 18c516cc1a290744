#pragma once
// The voice library's XML reader and writer over Qt's XML stream classes and
// standard byte streams.
//
// Every stream factory of the application hands these out, so every voice
// file read or written passes through them.
//
// XmlReader copies the whole input (up to its first zero byte) at
// construction; the input stream is not read again. XmlWriter collects the
// document in memory and writes it, unformatted, to the output stream when it
// is destroyed (ended or not).

#include "vsf/voice-base/vsf_xml_stream.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Database {
class IBlob;
class IStorage;
}

namespace Application {
namespace VsfParts {

class XmlReader : public VSF::XML_STREAM_READER {
public:
    explicit XmlReader(std::istream &in);
    explicit XmlReader(const QByteArray &bytes);
    ~XmlReader() override;
    XmlReader(const XmlReader &) = delete;
    XmlReader &operator=(const XmlReader &) = delete;

    // A reader over the whole of `in`: the quick reader of plain voice files
    // (PlainXmlReader) where it takes the document, else this one.
    static VSF::XML_STREAM_READER *create(std::istream &in);
    static void destroy(VSF::XML_STREAM_READER *reader);

    bool ReadNextStartElement() override;
    TOKEN_TYPE ReadNext() override;
    bool AtEnd() override;
    VSF::String AttributeValue(const VSF::String &name) override;
    VSF::String Name() override;
    TOKEN_TYPE TokenType() override;
    VSF::String ReadElementText() override;
    bool IsStartElement() override;

private:
    QXmlStreamReader q_;
};

class XmlWriter : public VSF::XML_STREAM_WRITER {
public:
    explicit XmlWriter(std::ostream &out);
    ~XmlWriter() override;
    XmlWriter(const XmlWriter &) = delete;
    XmlWriter &operator=(const XmlWriter &) = delete;

    static VSF::XML_STREAM_WRITER *create(std::ostream &out);
    static void destroy(VSF::XML_STREAM_WRITER *writer);

    void WriteStartDocument(const VSF::String &version) override;
    void WriteEndDocument() override;
    void WriteStartElement(const VSF::String &name) override;
    void WriteEndElement() override;
    void WriteTextElement(const VSF::String &name, const VSF::String &text) override;
    void WriteAttribute(const VSF::String &name, const VSF::String &value) override;

private:
    std::ostream &out_;
    QByteArray buffer_;
    QXmlStreamWriter q_;
};

// The voice library's stream factories over the application's stores.
//
// Wave names are keys of the store below the factory's base path: name w
// opens the item "<base>/w" (the base alone for the empty name; a name with
// "/" opens nothing, so no name leaves the base), and closing
// a stream answers its key without everything up to its first "/". Every
// factory hands out the XML adapters above. Refused operations log a
// critical message and answer null or the empty text; no operation throws
// on its own account (the store's exceptions pass on).
namespace StreamFactory {

// Serves the XML adapters and no stream at all, silently.
class Empty : public VSF::IOSTREAM_FACTORY {
public:
    static Empty &instance();

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override;
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override;
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &out) override;
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) override;
};

// The XML adapters, shared by every factory of the application.
class WithXml : public VSF::IOSTREAM_FACTORY {
public:
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override;
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override;
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &out) override;
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) override;
};

// Reads only: output and read-write streams are refused.
class ReadOnly : public WithXml {
public:
    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;
};

// Writes only: input and read-write streams are refused.
class WriteOnly : public WithXml {
public:
    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;
};

// Reads through one factory and writes through another (either may be null).
class ReadAndWrite : public WithXml {
public:
    ReadAndWrite(std::shared_ptr<VSF::IOSTREAM_FACTORY> reader, std::shared_ptr<VSF::IOSTREAM_FACTORY> writer);

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;

private:
    std::shared_ptr<VSF::IOSTREAM_FACTORY> reader_;
    std::shared_ptr<VSF::IOSTREAM_FACTORY> writer_;
};

namespace Detail {
class DatabaseStreams;
}

// Input streams are the items' own reader streams.
class DatabaseReader : public ReadOnly {
public:
    explicit DatabaseReader(const Database::IStorage &store);
    DatabaseReader(const Database::IStorage &store, const std::string &base);
    DatabaseReader(const Database::IStorage &store, const Database::IBlob &base);
    DatabaseReader(const Database::IStorage &store, const std::shared_ptr<Database::IBlob> &base);
    ~DatabaseReader() override;

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;

private:
    std::shared_ptr<Detail::DatabaseStreams> d_;
};

// Input streams are in-memory copies of the items: no file stays open while
// the voice library holds one.
class DatabaseCopyReader : public ReadOnly {
public:
    explicit DatabaseCopyReader(const Database::IStorage &store);
    DatabaseCopyReader(const Database::IStorage &store, const std::string &base);
    DatabaseCopyReader(const Database::IStorage &store, const Database::IBlob &base);
    DatabaseCopyReader(const Database::IStorage &store, const std::shared_ptr<Database::IBlob> &base);
    ~DatabaseCopyReader() override;

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;

private:
    std::shared_ptr<Detail::DatabaseStreams> d_;
};

// Each output stream becomes a new item of the pack named by the base path
// (a new pack for the empty base), titled and typed as last reserved ("Wave",
// "APCp" until then); closing it commits the item and answers its name.
class DatabaseWriter : public WriteOnly {
public:
    explicit DatabaseWriter(const Database::IStorage &store);
    DatabaseWriter(const Database::IStorage &store, const std::string &base);
    DatabaseWriter(const Database::IStorage &store, const Database::IBlob &base);
    DatabaseWriter(const Database::IStorage &store, const std::shared_ptr<Database::IBlob> &base);
    ~DatabaseWriter() override;

    DatabaseWriter &reserveName(const std::string &title);
    DatabaseWriter &reserveType(const std::string &type);

    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;

    // The keys of the items this writer made since the last call, which
    // forgets them: what a change stored, for its owner to keep or take
    // away.
    std::vector<std::string> takeMade();

private:
    std::shared_ptr<Detail::DatabaseStreams> d_;
    std::string name_ = "Wave";
    std::string type_ = "APCp";
    std::vector<std::string> made_;
};

}  // namespace StreamFactory
}  // namespace VsfParts
}  // namespace Application
