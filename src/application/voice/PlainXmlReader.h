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
// The check of a document records its tokens; the reader steps through
// them and reads names, attributes and texts from the bytes it was given.
// Readers over the same bytes on one thread share the tokens (a voice is
// opened several times in turn); nothing else is shared.

#include "vsf/voice-base/vsf_xml_stream.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Application {
namespace VsfParts {

// One token of a plain document, as the reader reports it: an element's
// start or end (the bytes of its local name; an element written empty has
// both) or characters (their bytes, entities not yet replaced).
struct PlainToken {
    // Documents of this reader are shorter than 2^28 bytes.
    static constexpr std::uint32_t MOST_BYTES = (std::uint32_t(1) << 28) - 1;
    // Made without a value: room for tokens is made before they are found.
    PlainToken() noexcept {}
    std::uint32_t begin;
    std::uint32_t size : 28;
    std::uint32_t kind : 4;  // a VSF::XML_STREAM_READER::TOKEN_TYPE
};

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
    // The bytes with their entities replaced (the document was checked:
    // every ampersand starts one of the five).
    VSF::String text(std::size_t begin, std::size_t size) const;
    void appendText(VSF::String &out, std::size_t begin, std::size_t size) const;
    bool onElement() const;

    QByteArray bytes_;
    // The document's tokens (found when it was checked, shared by every
    // reader over the same bytes) and the next one to report.
    std::shared_ptr<const std::vector<PlainToken>> tokens_;
    std::size_t next_ = 0;
    // The token reported, and the kind of the last one read: after a call
    // raised an error the reported kind is INVALID and the reader stays on
    // the element that raised it.
    TOKEN_TYPE type_ = NO_TOKEN;
    TOKEN_TYPE kind_ = NO_TOKEN;
    // Of the last element read: its local name; of the last characters
    // read, their bytes (entities not yet replaced).
    std::size_t nameBegin_ = 0, nameSize_ = 0;
    std::size_t textBegin_ = 0, textSize_ = 0;
    bool error_ = false;
};

namespace Detail {
// The two steps read() takes to check a document, apart so that the room
// can be made small. plainRoom: the tokens a document of these bytes may
// need (three an opening bracket, and one), or 0 when its bytes alone
// already make it not plain. scanPlain: checks the document, recording its
// tokens into the `room` tokens at `tokens`; answers how many it recorded,
// or -1 when the document is not plain or needs more room. Nothing is ever
// written past the room.
std::size_t plainRoom(const QByteArray &bytes);
long scanPlain(const QByteArray &bytes, PlainToken *tokens, std::size_t room);
}  // namespace Detail

}  // namespace VsfParts
}  // namespace Application
