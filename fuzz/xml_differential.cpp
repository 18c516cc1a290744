// The quick reader of plain voice files against the toolkit's XML reader,
// over the same bytes: where the quick reader takes a document, both are
// driven by the same calls and must answer alike (tokens, names, attribute
// values, texts, the end of input and the errors the calls raise). An input
// is a byte giving the number of calls (up to 63), the calls (each byte
// picks one, and the attribute name it asks for), then the document; after
// the calls both readers walk the document token by token to its end.

#include "FuzzTarget.h"

#include "application/voice/PlainXmlReader.h"
#include "application/voice/VsfStreams.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace Fuzz {

namespace {

std::string program(const std::string &calls, const std::string &document)
{
    return std::string(1, char(calls.size())) + calls + document;
}

} // namespace

std::vector<Seed> seeds()
{
    const std::string calls("\x01\x02\x03\x0B\x04\x05\x06\x07\x01\x0E\x16\x00\x04", 13);
    return {
        {"voice.xml",
         program(calls, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voice xmlns:uvf=\"urn:x\" version=\"2\">\n"
                        " <uvf:information number=\"1\" k='v'>\n  <name>Grand &amp; &lt;Piano&gt;</name>\n"
                        "  <empty/>\n </uvf:information>\n <element xsi:type=\"t\" editable=\"true\"/>\n</uvf:voice>\n")},
        {"entities.xml", program(std::string("\x07\x07\x07\x00\x00\x04", 6),
                                 "<a x=\"&quot;&apos;&amp;\"><b>t&amp;u&lt;&gt;&quot;&apos;v</b><c>1</c></a>")},
        {"nested-text.xml", program(std::string("\x01\x07\x04\x00\x07", 5), "<a><b>x<c/>y</b></a>")},
        {"cut.xml", program(std::string("\x00\x00\x00", 3), "<?xml version=\"1.0\"?><a><b x=\"1\">")},
        {"prefixes.xml", program(std::string("\x01\x01\x0B\x13\x1B\x04", 6),
                                 "<p:a xmlns:p=\"u\" xmlns:q=\"w\"><q:b p:x=\"1\" q:y=\"2\"/></p:a>")},
    };
}

} // namespace Fuzz

namespace {

using Application::VsfParts::PlainXmlReader;
using Application::VsfParts::XmlReader;
using Token = VSF::XML_STREAM_READER::TOKEN_TYPE;

const char *const kAttributes[] = {"version", "xsi:type", "editable", "number", "k", "x", "xmlns:uvf", "p:x"};

[[noreturn]] void differ(const char *what, int step, const std::string &toolkit, const std::string &quick)
{
    std::fprintf(stderr, "%s at call %d: toolkit \"%s\", quick reader \"%s\"\n", what, step, toolkit.c_str(),
                 quick.c_str());
    std::abort();
}

std::string state(VSF::XML_STREAM_READER &reader)
{
    return reader.Name() + "/" + std::to_string(reader.TokenType()) + "/" + std::to_string(reader.AtEnd()) + "/" +
           std::to_string(reader.IsStartElement());
}

// One call to both readers; the answers must be equal.
void call(std::uint8_t code, int step, XmlReader &toolkit, PlainXmlReader &quick)
{
    std::string a, b;
    switch (code & 7) {
    case 0:
        a = std::to_string(toolkit.ReadNext());
        b = std::to_string(quick.ReadNext());
        break;
    case 1:
    case 2:
        a = std::to_string(toolkit.ReadNextStartElement());
        b = std::to_string(quick.ReadNextStartElement());
        break;
    case 3: {
        const char *name = kAttributes[code >> 3 & 7];
        a = toolkit.AttributeValue(name);
        b = quick.AttributeValue(name);
        break;
    }
    case 4:
    case 5:
        break;
    case 6:
        a = std::to_string(toolkit.IsStartElement());
        b = std::to_string(quick.IsStartElement());
        break;
    default:
        a = toolkit.ReadElementText();
        b = quick.ReadElementText();
        break;
    }
    if (a != b)
        differ("answer", step, a, b);
    a = state(toolkit);
    b = state(quick);
    if (a != b)
        differ("state", step, a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t calls = std::min<std::size_t>(data[0] & 63, size - 1);
    const QByteArray document(reinterpret_cast<const char *>(data) + 1 + calls, int(size - 1 - calls));
    std::unique_ptr<PlainXmlReader> quick = PlainXmlReader::read(document);
    if (!quick)
        return 0;
    XmlReader toolkit(document);
    int step = 0;
    for (; step < int(calls); ++step)
        call(data[1 + step], step, toolkit, *quick);
    // The rest of the document token by token, and once more from its start
    // with a second quick reader over the same bytes (which shares the
    // first one's tokens).
    for (int walk = 0; walk < 2; ++walk) {
        XmlReader again(document);
        std::unique_ptr<PlainXmlReader> second = walk ? PlainXmlReader::read(document) : nullptr;
        if (walk && !second)
            differ("second reading", step, "taken", "refused");
        XmlReader &a = walk ? again : toolkit;
        PlainXmlReader &b = walk ? *second : *quick;
        for (int n = 0; n < 100000; ++n, ++step) {
            call(0, step, a, b);
            call(3 | (n & 7) << 3, step, a, b);
            if (a.TokenType() == Token::END_DOCUMENT || a.TokenType() == Token::INVALID)
                break;
        }
    }
    return 0;
}
