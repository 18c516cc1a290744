#include "Application/StandIns/VsfXml.h"

#include <QDebug>

#include <iterator>
#include <sstream>

namespace Application {
namespace StandIn {

namespace {

QString fromUtf8(const VSF::String &text)
{
    return QString::fromUtf8(text.c_str());
}

VSF::String toUtf8(const QStringRef &text)
{
    return text.toString().toUtf8().toStdString();
}

VSF::String toUtf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QByteArray readAll(std::istream &in)
{
    std::ostringstream copy;
    copy << in.rdbuf();
    const std::string bytes = copy.str();
    // The reader sees the document up to its first zero byte.
    return QByteArray(bytes.c_str());
}

}  // namespace

XmlReader::XmlReader(std::istream &in) : q_(readAll(in)) {}

XmlReader::~XmlReader()
{
    if (q_.hasError())
        qDebug() << "_q.hasError()";
    q_.clear();
}

VSF::XML_STREAM_READER *XmlReader::create(std::istream &in)
{
    return new XmlReader(in);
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

}  // namespace StandIn
}  // namespace Application
