#pragma once
// The interfaces through which the voice library reads XML, writes XML and
// opens streams. The application implements them (over its XML stream reader
// and writer and its stores); the library owns nothing it gets from a
// factory and hands every stream and adapter back through the matching
// Destroy operation. All texts are UTF-8.

#include "vsf/utility/vsf_types.h"

#include <iosfwd>
#include <string>

namespace VSF {

// A token-level XML reader.
class XML_STREAM_READER {
public:
    // The token kinds, numbered as the Qt XML stream reader numbers them;
    // an implementation reports any other kind as INVALID.
    enum TOKEN_TYPE : std::int32_t {
        NO_TOKEN = 0,
        INVALID = 1,  // after a reading error (malformed or truncated input)
        START_DOCUMENT = 2,
        END_DOCUMENT = 3,
        START_ELEMENT = 4,
        END_ELEMENT = 5,
        CHARACTERS = 6,
        COMMENT = 7,
        DTD = 8,
        ENTITY_REFERENCE = 9,
        PROCESSING_INSTRUCTION = 10,
    };

    virtual ~XML_STREAM_READER() = default;
    // Advances to the next start element inside the current element and
    // answers true; when the current element ends first, stops on its end
    // tag and answers false.
    virtual bool ReadNextStartElement() = 0;
    // Advances by one token and answers its kind.
    virtual TOKEN_TYPE ReadNext() = 0;
    // True at the end of the input and after a reading error.
    virtual bool AtEnd() = 0;
    // The attribute of the current start element with this qualified name
    // (prefix included, "xsi:type"); empty when absent.
    virtual String AttributeValue(const String &name) = 0;
    // The local name (no prefix) of the current element.
    virtual String Name() = 0;
    virtual TOKEN_TYPE TokenType() = 0;
    // On a start element: its text, leaving the reader on its end tag. A
    // child element inside is a reading error.
    virtual String ReadElementText() = 0;
    virtual bool IsStartElement() = 0;
};

// An element-level XML writer (used outside the voice tree, for example by
// the installed-wave cache). Output reaches the stream at the latest when
// the writer is handed back.
class XML_STREAM_WRITER {
public:
    virtual ~XML_STREAM_WRITER() = default;
    virtual void WriteStartDocument(const String &version) = 0;
    virtual void WriteEndDocument() = 0;
    virtual void WriteStartElement(const String &name) = 0;
    virtual void WriteEndElement() = 0;
    virtual void WriteTextElement(const String &name, const String &text) = 0;
    virtual void WriteAttribute(const String &name, const String &value) = 0;
};

// Opens streams by name and XML adapters over streams. Stream names (wave
// files, for example) are opaque keys of the factory, never paths.
class IOSTREAM_FACTORY {
public:
    virtual ~IOSTREAM_FACTORY() = default;
    // An input stream on the stored stream `name`; null when there is none.
    virtual IStream *CreateIStream(const String &name) = 0;
    virtual void DestroyIStream(IStream *stream) = 0;
    // A new output stream; null when the factory gives none.
    virtual OStream *CreateOStream() = 0;
    // Takes the stream back, keeps what was written and answers the name
    // under which it can be opened again (empty when nothing was kept).
    virtual String DestroyOStream(OStream *stream) = 0;
    virtual IOStream *CreateIOStream(const String &name) = 0;
    virtual String DestroyIOStream(IOStream *stream) = 0;
    // A reader over `in`, positioned before the first token; null when none.
    virtual XML_STREAM_READER *CreateXMLStreamReader(IStream &in) = 0;
    virtual void DestroyXMLStreamReader(XML_STREAM_READER *reader) = 0;
    virtual XML_STREAM_WRITER *CreateXMLStreamWriter(OStream &out) = 0;
    virtual void DestroyXMLStreamWriter(XML_STREAM_WRITER *writer) = 0;
};

}  // namespace VSF
