#pragma once
// The voice library's XML reader and writer over Qt's XML stream classes and
// standard byte streams.
//
// Stand-in (see README.md here) for the voice I/O layer's adapters
// (`Application::VsfParts::XmlReader`, `XmlWriter`), a copy of the voice
// library's test adapters: the install targets read and write installed-wave
// records through them until those land.
//
// XmlReader copies the whole input (up to its first zero byte) at
// construction; the input stream is not read again. XmlWriter collects the
// document in memory and writes it, unformatted, to the output stream when it
// is destroyed (ended or not).

#include "vsf/voice_base/vsf_xml_stream.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <istream>
#include <ostream>

namespace Application {
namespace StandIn {

class XmlReader : public VSF::XML_STREAM_READER {
public:
    explicit XmlReader(std::istream &in);
    ~XmlReader() override;
    XmlReader(const XmlReader &) = delete;
    XmlReader &operator=(const XmlReader &) = delete;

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

}  // namespace StandIn
}  // namespace Application
