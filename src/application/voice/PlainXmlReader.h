#pragma once
// A quick reader of the plain XML voice files this program writes: ASCII,
// a UTF-8 declaration or none, elements with attributes, text with the five
// predefined entities, namespace prefixes declared before use. It checks the
// whole document when it is made and answers null for anything else (a
// comment, a CDATA section, a document type, a character reference, a byte
// outside printable ASCII, a malformed or cut document...): such a document
// is read by the toolkit's reader, which knows all of XML and reports its
// errors. Over a document it accepts, it gives the same tokens, names,
// attribute values, texts and end-of-input answers as the toolkit's reader
// does (XmlReader), for any order of calls, the errors raised by the calls
// themselves included (a child element inside an element read as text,
// reading on past the end of the document).
//
// It keeps the bytes it was given and reads each token from them when asked
// for it; it shares nothing with other readers.

#include "vsf/voice-base/vsf_xml_stream.h"

#include <QByteArray>

#include <cstddef>
#include <memory>

namespace Application {
namespace VsfParts {

class PlainXmlReader : public VSF::XML_STREAM_READER {
public:
    // The reader over `bytes`; null when the document is not plain XML of
    // the form above, or is not well formed.
    static std::unique_ptr<PlainXmlReader> read(const QByteArray &bytes);

    bool ReadNextStartElement() override;
    TOKEN_TYPE ReadNext() override;
    bool AtEnd() override;
    VSF::String AttributeValue(const VSF::String &name) override;
    VSF::String Name() override;
    TOKEN_TYPE TokenType() override;
    VSF::String ReadElementText() override;
    bool IsStartElement() override;

private:
    PlainXmlReader() = default;
    VSF::String text(std::size_t begin, std::size_t size) const;
    bool onElement() const;

    QByteArray bytes_;
    // Where the next token starts.
    std::size_t at_ = 0;
    // The token reported, and the kind of the last one read: after a call
    // raised an error the reported kind is INVALID and the reader stays on
    // the element that raised it.
    TOKEN_TYPE type_ = NO_TOKEN;
    TOKEN_TYPE kind_ = NO_TOKEN;
    // Of the last element read: its local name, its start tag; of the last
    // characters read, their bytes (entities not yet replaced).
    std::size_t nameBegin_ = 0, nameSize_ = 0;
    std::size_t tag_ = 0;
    std::size_t textBegin_ = 0, textSize_ = 0;
    int depth_ = 0;
    bool rootSeen_ = false;
    bool emptyElement_ = false;
    bool error_ = false;
};

}  // namespace VsfParts
}  // namespace Application
