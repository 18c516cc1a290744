#include "PlainXmlReader.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <limits>
#include <vector>

namespace Application {
namespace VsfParts {

namespace {

struct Span {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
};

struct Attribute {
    Span name;  // qualified
    Span value;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The bytes of a name, its prefix's colon included, by byte value.
struct NameBytes {
    bool in[256] = {};     // a name's, its prefix's colon included
    bool plain[256] = {};  // a name's without a colon
    NameBytes()
    {
        for (int c = 0; c < 256; ++c) {
            plain[c] = isNameChar(char(c));
            in[c] = plain[c] || c == ':';
        }
    }
};
const NameBytes nameBytes;

// Printable ASCII, tab and line feed; a carriage return (which the toolkit
// folds into line feeds) and every other byte leave the document to it.
bool isPlainByte(unsigned char c)
{
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n';
}

// Whether every byte is plain, counting the tags' opening brackets on the
// way: sixteen bytes at a time where the processor has SSE2.
bool plainBytes(const unsigned char *data, std::size_t size, std::size_t &brackets)
{
    std::size_t i = 0;
    std::size_t count = 0;
#ifdef __SSE2__
    const __m128i below = _mm_set1_epi8(0x1F), above = _mm_set1_epi8(0x7F);
    const __m128i tab = _mm_set1_epi8('\t'), lineFeed = _mm_set1_epi8('\n'), open = _mm_set1_epi8('<');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        // As signed bytes: 0x20..0x7E lie strictly between 0x1F and 0x7F,
        // and every byte from 0x80 on is negative.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const __m128i plain =
            _mm_or_si128(printable, _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lineFeed)));
        if (_mm_movemask_epi8(plain) != 0xFFFF)
            return false;
        // The bits set in the 16-bit mask (no population-count
        // instruction is assumed).
        unsigned bits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, open)));
        bits = bits - ((bits >> 1) & 0x5555u);
        bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
        bits = (bits + (bits >> 4)) & 0x0F0Fu;
        count += (bits + (bits >> 8)) & 0x1Fu;
    }
#endif
    for (; i < size; ++i) {
        if (!isPlainByte(data[i]))
            return false;
        count += data[i] == '<';
    }
    brackets = count;
    return true;
}

// The five predefined entities, at `p` just after the ampersand: the
// character and the length of the reference after the ampersand, or 0.
char entityAt(const char *p, const char *end, int &length)
{
    struct Entity {
        const char *name;
        int size;
        char value;
    };
    static const Entity entities[] = {{"lt;", 3, '<'}, {"gt;", 3, '>'}, {"amp;", 4, '&'},
                                      {"quot;", 5, '"'}, {"apos;", 5, '\''}};
    for (const Entity &entity : entities)
        if (end - p >= entity.size && std::memcmp(p, entity.name, std::size_t(entity.size)) == 0) {
            length = entity.size;
            return entity.value;
        }
    length = 0;
    return 0;
}

constexpr std::size_t kMostAttributes = 4096;

class Scanner {
public:
    // Checks the document; the tokens the reader reports over it (from the
    // root's start tag to its end tag) go to `tokens`, which has room for
    // three tokens an opening bracket of the document (a tag's token, the
    // end of an element written empty, the characters before the tag).
    // A document that would need more than `room` tokens is not plain: no
    // token is ever written past the room.
    Scanner(const char *data, std::size_t size, PlainToken *tokens, std::size_t room)
        : base_(data), p_(data), end_(data + size), tokens_(tokens), next_(tokens), last_(tokens + room)
    {
    }

    // How many tokens were recorded.
    std::size_t tokenCount() const { return std::size_t(next_ - tokens_); }

    bool document()
    {
        if (startsWith("<?xml") && !declaration())
            return false;
        skipSpace();
        if (!(at('<') && p_ + 1 < end_ && isNameStart(p_[1])))
            return false;
        if (!content())
            return false;
        skipSpace();
        return p_ == end_ && !full_;
    }

    // Where the content starts: past the declaration (when there is one).
    std::size_t afterDeclaration() const { return afterDeclaration_; }

private:
    struct Open {
        Span name;                 // qualified
        std::size_t prefixes = 0;  // declared prefixes before this element's own
    };

    bool at(char c) const { return p_ < end_ && *p_ == c; }

    void record(VSF::XML_STREAM_READER::TOKEN_TYPE kind, Span span)
    {
        if (next_ == last_) {
            full_ = true;
            return;
        }
        PlainToken &token = *next_++;
        token.begin = span.begin;
        token.size = span.size;
        token.kind = std::uint32_t(kind);
    }

    bool startsWith(const char *text) const
    {
        const std::size_t size = std::strlen(text);
        return std::size_t(end_ - p_) >= size && std::memcmp(p_, text, size) == 0;
    }

    bool skipSpace()
    {
        const char *start = p_;
        while (p_ < end_ && isSpace(*p_))
            ++p_;
        return p_ != start;
    }

    Span span(const char *from, const char *to) const
    {
        return Span{std::uint32_t(from - base_), std::uint32_t(to - from)};
    }

    bool same(Span a, Span b) const
    {
        return a.size == b.size && std::memcmp(base_ + a.begin, base_ + b.begin, a.size) == 0;
    }

    bool is(Span a, const char *text) const
    {
        const std::size_t size = std::strlen(text);
        return a.size == size && std::memcmp(base_ + a.begin, text, size) == 0;
    }

    // A name with at most one colon, both parts plain: the qualified name,
    // and the prefix (empty without one).
    bool name(Span &qualified, Span &prefix)
    {
        const char *start = p_;
        if (!(p_ < end_ && isNameStart(*p_)))
            return false;
        while (p_ < end_ && nameBytes.plain[static_cast<unsigned char>(*p_)])
            ++p_;
        prefix = Span();
        if (at(':')) {
            prefix = span(start, p_);
            ++p_;
            if (!(p_ < end_ && isNameStart(*p_)))
                return false;
            while (p_ < end_ && nameBytes.plain[static_cast<unsigned char>(*p_)])
                ++p_;
            if (at(':'))
                return false;
        }
        qualified = span(start, p_);
        return true;
    }

    // `="..."` or `='...'` with spaces about the sign; the value between
    // the quotes.
    bool quoted(Span &value)
    {
        skipSpace();
        if (!at('='))
            return false;
        ++p_;
        skipSpace();
        if (!(at('"') || at('\'')))
            return false;
        const char quote = *p_++;
        const char *start = p_;
        while (p_ < end_ && *p_ != quote) {
            // Tabs and line feeds are folded into spaces by the toolkit.
            if (*p_ == '<' || *p_ == '\t' || *p_ == '\n')
                return false;
            if (*p_ == '&') {
                int length = 0;
                if (!entityAt(p_ + 1, end_, length))
                    return false;
                p_ += length;
            }
            ++p_;
        }
        if (p_ == end_)
            return false;
        value = span(start, p_);
        ++p_;
        return true;
    }

    // <?xml version="1.0" [encoding="UTF-8"] [standalone="yes|no"] ?>
    bool declaration()
    {
        p_ += 5;
        Span value, prefix, key;
        if (!skipSpace() || !name(key, prefix) || !is(key, "version") || !quoted(value) || !is(value, "1.0"))
            return false;
        bool spaced = skipSpace();
        if (spaced && startsWith("encoding")) {
            if (!name(key, prefix) || !is(key, "encoding") || !quoted(value) || value.size != 5 ||
                !(std::memcmp(base_ + value.begin, "UTF-8", 5) == 0 || std::memcmp(base_ + value.begin, "utf-8", 5) == 0))
                return false;
            spaced = skipSpace();
        }
        if (spaced && startsWith("standalone")) {
            if (!name(key, prefix) || !is(key, "standalone") || !quoted(value) ||
                !(is(value, "yes") || is(value, "no")))
                return false;
            skipSpace();
        }
        if (!startsWith("?>"))
            return false;
        p_ += 2;
        afterDeclaration_ = std::size_t(p_ - base_);
        return true;
    }

    bool declared(Span prefix) const
    {
        for (const Span &known : prefixes_)
            if (same(known, prefix))
                return true;
        return false;
    }

    bool startTag()
    {
        ++p_;
        Open open;
        Span prefix;
        if (!name(open.name, prefix))
            return false;
        open.prefixes = prefixes_.size();
        // Every attribute, namespace declarations included, for the checks.
        std::vector<Attribute> &all = scratch_;
        std::vector<Span> &prefixesOf = scratchPrefixes_;
        all.clear();
        prefixesOf.clear();
        for (;;) {
            const bool spaced = skipSpace();
            if (at('>') || at('/'))
                break;
            Attribute attribute;
            Span attributePrefix;
            // The checks below compare every pair: an element of very many
            // attributes is left to the toolkit.
            if (!spaced || all.size() == kMostAttributes || !name(attribute.name, attributePrefix) ||
                !quoted(attribute.value))
                return false;
            all.push_back(attribute);
            prefixesOf.push_back(attributePrefix);
        }
        bool empty = false;
        if (at('/')) {
            ++p_;
            if (!at('>'))
                return false;
            empty = true;
        }
        ++p_;
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j)
                if (same(all[i].name, all[j].name))
                    return false;
            if (is(all[i].name, "xmlns"))
                continue;
            if (is(prefixesOf[i], "xmlns")) {
                const Span local{all[i].name.begin + 6, all[i].name.size - 6};
                if (is(local, "xml") || is(local, "xmlns") || all[i].value.size == 0)
                    return false;
                prefixes_.push_back(local);
            }
        }
        if (prefix.size != 0 && (is(prefix, "xml") || is(prefix, "xmlns") || !declared(prefix)))
            return false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (is(all[i].name, "xmlns") || is(prefixesOf[i], "xmlns"))
                continue;
            if (prefixesOf[i].size != 0 && (is(prefixesOf[i], "xml") || !declared(prefixesOf[i])))
                return false;
            // Two attributes of one local name may name one attribute
            // through two prefixes: left to the toolkit.
            const Span local = localName(all[i].name, prefixesOf[i]);
            for (std::size_t j = 0; j < i; ++j)
                if (!is(all[j].name, "xmlns") && !is(prefixesOf[j], "xmlns") &&
                    same(localName(all[j].name, prefixesOf[j]), local))
                    return false;
        }
        const Span local = localName(open.name, prefix);
        record(VSF::XML_STREAM_READER::START_ELEMENT, local);
        if (empty) {
            // Its end follows its start.
            record(VSF::XML_STREAM_READER::END_ELEMENT, local);
            prefixes_.resize(open.prefixes);
        } else {
            open_.push_back(open);
        }
        return true;
    }

    Span localName(Span qualified, Span prefix) const
    {
        if (prefix.size == 0)
            return qualified;
        return Span{qualified.begin + prefix.size + 1, qualified.size - prefix.size - 1};
    }

    bool endTag()
    {
        p_ += 2;
        Span qualified, prefix;
        if (open_.empty() || !name(qualified, prefix))
            return false;
        skipSpace();
        if (!at('>') || !same(qualified, open_.back().name))
            return false;
        ++p_;
        record(VSF::XML_STREAM_READER::END_ELEMENT, localName(qualified, prefix));
        prefixes_.resize(open_.back().prefixes);
        open_.pop_back();
        return true;
    }

    bool text()
    {
        const char *start = p_;
        while (p_ < end_ && *p_ != '<') {
            if (*p_ == '&') {
                int length = 0;
                if (!entityAt(p_ + 1, end_, length))
                    return false;
                p_ += length;
            } else if (*p_ == '>' && p_ - start >= 2 && p_[-1] == ']' && p_[-2] == ']') {
                return false;
            }
            ++p_;
        }
        record(VSF::XML_STREAM_READER::CHARACTERS, span(start, p_));
        return true;
    }

    // The root element and all inside it.
    bool content()
    {
        do {
            if (!at('<')) {
                if (p_ == end_ || !text())
                    return false;
                continue;
            }
            if (p_ + 1 < end_ && p_[1] == '/') {
                if (!endTag())
                    return false;
            } else if (p_ + 1 < end_ && isNameStart(p_[1])) {
                if (!startTag())
                    return false;
            } else {
                return false;
            }
        } while (!open_.empty());
        return true;
    }

    const char *base_;
    const char *p_;
    const char *end_;
    std::size_t afterDeclaration_ = 0;
    std::vector<Open> open_;
    std::vector<Span> prefixes_;
    std::vector<Attribute> scratch_;
    std::vector<Span> scratchPrefixes_;
    PlainToken *tokens_;
    PlainToken *next_;
    PlainToken *last_;
    bool full_ = false;
};

// Past a name (with its prefix) in a document already checked.
const char *skipName(const char *p)
{
    while (nameBytes.in[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

const char *skipSpaces(const char *p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

bool isNamespaceDeclaration(const char *name, std::size_t size)
{
    return (size == 5 && std::memcmp(name, "xmlns", 5) == 0) || (size > 6 && std::memcmp(name, "xmlns:", 6) == 0);
}

}  // namespace

namespace Detail {

std::size_t plainRoom(const QByteArray &bytes)
{
    std::size_t tags = 0;
    if (!plainBytes(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()), tags))
        return 0;
    // Room for three tokens a tag (see Scanner).
    return 3 * tags + 1;
}

long scanPlain(const QByteArray &bytes, PlainToken *tokens, std::size_t room)
{
    Scanner scanner(bytes.constData(), std::size_t(bytes.size()), tokens, room);
    if (!scanner.document())
        return -1;
    return long(scanner.tokenCount());
}

}  // namespace Detail

std::unique_ptr<PlainXmlReader> PlainXmlReader::read(const QByteArray &bytes)
{
    const std::size_t size = std::size_t(bytes.size());
    // Offsets and sizes in the document are kept in 28 bits.
    if (size == 0 || size > PlainToken::MOST_BYTES)
        return nullptr;
    // A voice is opened by several readers in turn (its type, its version,
    // its content): the last document this thread found plain, with its
    // tokens, spares the same bytes a second check and tokenizing.
    thread_local QByteArray lastPlain;
    thread_local std::shared_ptr<std::vector<PlainToken>> lastTokens;
    std::shared_ptr<const std::vector<PlainToken>> tokens;
    if (std::size_t(lastPlain.size()) == size &&
        (lastPlain.constData() == bytes.constData() || std::memcmp(lastPlain.constData(), bytes.constData(), size) == 0)) {
        tokens = lastTokens;
    } else {
        const std::size_t room = Detail::plainRoom(bytes);
        if (room == 0)
            return nullptr;
        // The last document's tokens make room for this one's when no
        // reader holds them any more.
        lastPlain = QByteArray();
        if (!lastTokens || lastTokens.use_count() > 1)
            lastTokens = std::make_shared<std::vector<PlainToken>>();
        std::vector<PlainToken> &made = *lastTokens;
        // The room a much larger document took is given back.
        if (made.capacity() > 4 * room && made.capacity() * sizeof(PlainToken) > (std::size_t(1) << 20))
            std::vector<PlainToken>().swap(made);
        made.resize(room);
        const long count = Detail::scanPlain(bytes, made.data(), made.size());
        if (count < 0) {
            made.clear();
            return nullptr;
        }
        made.resize(std::size_t(count));
        tokens = lastTokens;
        lastPlain = bytes;
    }
    std::unique_ptr<PlainXmlReader> reader(new PlainXmlReader);
    reader->bytes_ = bytes;
    reader->tokens_ = std::move(tokens);
    return reader;
}

VSF::String PlainXmlReader::text(std::size_t begin, std::size_t size) const
{
    VSF::String out;
    appendText(out, begin, size);
    return out;
}

void PlainXmlReader::appendText(VSF::String &out, std::size_t begin, std::size_t size) const
{
    const char *p = bytes_.constData() + begin;
    const char *end = p + size;
    const void *entity = std::memchr(p, '&', size);
    if (!entity) {
        out.append(p, size);
        return;
    }
    out.reserve(out.size() + size);
    while (p < end) {
        const char *stop = static_cast<const char *>(std::memchr(p, '&', std::size_t(end - p)));
        if (!stop) {
            out.append(p, std::size_t(end - p));
            break;
        }
        out.append(p, std::size_t(stop - p));
        int length = 0;
        out += entityAt(stop + 1, end, length);
        p = stop + 1 + length;
    }
}

bool PlainXmlReader::onElement() const
{
    return type_ == START_ELEMENT || type_ == END_ELEMENT || (error_ && kind_ == START_ELEMENT);
}

VSF::XML_STREAM_READER::TOKEN_TYPE PlainXmlReader::ReadNext()
{
    if (error_)
        return type_;
    // Past the end of the document the toolkit's reader answers "premature
    // end" and then the end of the document again, by turns.
    if (type_ == END_DOCUMENT) {
        type_ = INVALID;
        return type_;
    }
    if (type_ == INVALID) {
        type_ = END_DOCUMENT;
        return type_;
    }
    if (type_ == NO_TOKEN) {
        type_ = kind_ = START_DOCUMENT;
        return type_;
    }
    // The root's end tag is the last token.
    if (next_ == tokens_->size()) {
        type_ = kind_ = END_DOCUMENT;
        return type_;
    }
    const PlainToken token = (*tokens_)[next_++];
    type_ = kind_ = TOKEN_TYPE(token.kind);
    if (type_ == CHARACTERS) {
        textBegin_ = token.begin;
        textSize_ = token.size;
    } else {
        nameBegin_ = token.begin;
        nameSize_ = token.size;
    }
    return type_;
}

bool PlainXmlReader::ReadNextStartElement()
{
    while (ReadNext() != INVALID) {
        if (type_ == END_ELEMENT)
            return false;
        if (type_ == START_ELEMENT)
            return true;
    }
    return false;
}

bool PlainXmlReader::AtEnd()
{
    return type_ == END_DOCUMENT || type_ == INVALID;
}

VSF::String PlainXmlReader::AttributeValue(const VSF::String &name)
{
    if (!(type_ == START_ELEMENT || (error_ && kind_ == START_ELEMENT)))
        return VSF::String();
    const char *data = bytes_.constData();
    // Past the element's name (a prefix before its local name included).
    const char *p = skipName(data + nameBegin_);
    for (;;) {
        p = skipSpaces(p);
        if (*p == '>' || *p == '/')
            return VSF::String();
        const char *key = p;
        p = skipName(p);
        const std::size_t keySize = std::size_t(p - key);
        p = skipSpaces(skipSpaces(p) + 1);
        const char quote = *p++;
        const char *value = p;
        p = static_cast<const char *>(std::memchr(p, quote, std::size_t(data + bytes_.size() - p)));
        // Namespace declarations are not attributes to the toolkit's reader.
        if (keySize == name.size() && std::memcmp(key, name.data(), keySize) == 0 &&
            !isNamespaceDeclaration(key, keySize))
            return text(std::size_t(value - data), std::size_t(p - value));
        ++p;
    }
}

VSF::String PlainXmlReader::Name()
{
    if (!onElement())
        return VSF::String();
    return VSF::String(bytes_.constData() + nameBegin_, nameSize_);
}

VSF::XML_STREAM_READER::TOKEN_TYPE PlainXmlReader::TokenType()
{
    return type_;
}

VSF::String PlainXmlReader::ReadElementText()
{
    if (type_ != START_ELEMENT)
        return VSF::String();
    VSF::String result;
    for (;;) {
        switch (ReadNext()) {
        case CHARACTERS:
            appendText(result, textBegin_, textSize_);
            break;
        case END_ELEMENT:
            return result;
        default:
            // A child element: the toolkit raises "expected character data"
            // and stays on the child.
            error_ = true;
            type_ = INVALID;
            return result;
        }
    }
}

bool PlainXmlReader::IsStartElement()
{
    return type_ == START_ELEMENT;
}

}  // namespace VsfParts
}  // namespace Application
