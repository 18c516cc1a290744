#include "ChunkReader.h"

#include "StreamFactory.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <limits>

namespace Application {
namespace IO {

namespace Detail {

namespace {

bool readBigEndian(std::istream &in, std::uint32_t *value)
{
    unsigned char bytes[4];
    in.read(reinterpret_cast<char *>(bytes), 4);
    if (in.fail())
        return false;
    *value = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
             std::uint32_t(bytes[3]);
    return true;
}

// The body end: start plus length, unknown when either cannot be told.
std::streampos bodyEnd(std::streamoff start, std::uint64_t length)
{
    if (start < 0 || length > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max() - start))
        return ChunkReader::iterator::UNSEEKABLE;
    return std::streampos(start + static_cast<std::streamoff>(length));
}

// False (and the stream bad) when the length runs past a known end.
bool checkLength(std::istream &in, const Header &header, std::streamoff start, std::streamoff end)
{
    if (start < 0 || end < 0)
        return true;
    const std::streamoff left = end - start;
    if (left >= 0 && header.length <= static_cast<std::uint64_t>(left))
        return true;
    refuseLength(in, header.identifier, header.length, left);
    return false;
}

// The body read into memory must hold the declared length.
bool checkBody(std::istream &source, const Header &header, std::istream *body)
{
    const std::uint64_t got = Holder::length(body);
    if (got == header.length)
        return true;
    refuseLength(source, header.identifier, header.length, static_cast<std::streamoff>(got));
    return false;
}

} // namespace

Header toHeader(std::istream &in)
{
    Header header;
    std::uint32_t identifier = 0;
    std::uint32_t length = 0;
    if (!readBigEndian(in, &identifier) || !readBigEndian(in, &length))
        return Header();
    header.identifier = identifier;
    header.length = length;
    return header;
}

Header toHeader(std::istream &in, Aligner alignment)
{
    skipToAlignment(in, alignment);
    return toHeader(in);
}

void skipToAlignment(std::istream &in, Aligner alignment)
{
    const std::streamoff a = alignment.value();
    if (a == 1 || !in.rdbuf())
        return;
    const std::streamoff p = tell(in);
    if (p < 0)
        return;
    for (std::streamoff n = (a - p % a) % a; n > 0; --n)
        if (std::istream::traits_type::eq_int_type(in.rdbuf()->sbumpc(), std::istream::traits_type::eof()))
            return;
}

std::streamoff tell(std::istream &in)
{
    if (!in.rdbuf())
        return -1;
    return std::streamoff(in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
}

std::streamoff endOf(std::istream &in)
{
    const std::streamoff here = tell(in);
    if (here < 0)
        return -1;
    const std::int64_t left = Stream::remaining(in);
    return left < 0 ? -1 : here + left;
}

bool refuseCutHeader(std::istream &in, std::streamoff start, std::streamoff end)
{
    if (start < 0 || end <= start || end - start >= 8 || !in.rdbuf())
        return false;
    char bytes[8] = {};
    const std::streamsize want = static_cast<std::streamsize>(end - start);
    if (in.rdbuf()->pubseekpos(start, std::ios_base::in) != std::streampos(start) ||
        in.rdbuf()->sgetn(bytes, want) != want)
        return false;
    if (std::all_of(bytes, bytes + want, [](char b) { return b == 0; }))
        return false;
    QMessageLogger("IO/ChunkReader", __LINE__, Q_FUNC_INFO).warning()
        << "chunk header cut short after" << static_cast<qint64>(want) << "bytes";
    in.setstate(std::ios_base::badbit);
    return true;
}

void refuseLength(std::istream &in, std::uint32_t identifier, std::uint64_t length, std::streamoff left)
{
    QMessageLogger("IO/ChunkReader", __LINE__, Q_FUNC_INFO).warning()
        << "chunk" << Chunk::toText(identifier).c_str() << "declares" << length << "bytes but the data holds"
        << std::max<std::streamoff>(left, 0);
    in.setstate(std::ios_base::badbit);
}

Chunk Plain::makeChunk(const std::shared_ptr<std::istream> &in, const Header &header) const
{
    auto body = StreamFactory::chunkStream(in, header.length);
    if (!body || !checkBody(*in, header, body.get()))
        return Chunk(header.identifier, 0, Chunk::empty);
    const std::streampos start = body->tellg();
    const std::uint64_t count = Holder::length(body.get());
    return Chunk(header.identifier, header.length, Holder(body, start, count));
}

std::shared_ptr<std::istream> Plain::makeStream(const std::shared_ptr<std::istream> &in, const Header &header) const
{
    auto body = StreamFactory::chunkStream(in, header.length);
    if (!body || !checkBody(*in, header, body.get()))
        return nullptr;
    return body;
}

} // namespace Detail

// --- ChunkReader -----------------------------------------------------------

ChunkReader::ChunkReader(std::istream &in, Aligner alignment)
    : m_in(&in), m_alignment(alignment), m_end(Detail::endOf(in))
{
}

ChunkReader &ChunkReader::setup()
{
    if (!m_in || m_in->fail()) {
        m_step = nullptr;
        return *this;
    }
    std::istream *in = m_in;
    const Aligner alignment = m_alignment;
    const std::streamoff end = m_end;
    const std::shared_ptr<bool> seen = m_seen;
    m_step = [in, alignment, end, seen](Chunk &chunk) -> ReadResult {
        Detail::skipToAlignment(*in, alignment);
        const std::streamoff headerAt = Detail::tell(*in);
        const Detail::Header header = Detail::toHeader(*in);
        if (in->fail()) {
            chunk = Chunk(0, 0, Chunk::empty);
            // A short header as the very first thing is no chunk data at
            // all; behind a chunk it is data cut short.
            if (*seen && Detail::refuseCutHeader(*in, headerAt, end))
                return 1;
            return in->bad() ? 1 : 0;
        }
        *seen = true;
        const std::streamoff start = Detail::tell(*in);
        if (!Detail::checkLength(*in, header, start, end))
            return 1;
        in->seekg(static_cast<std::streamoff>(header.length), std::ios_base::cur);
        Detail::skipToAlignment(*in, alignment);
        if (in->bad())
            return 1;
        const std::streampos at = start < 0 ? Detail::Holder::kUnknown : std::streampos(start);
        chunk = Chunk(header.identifier, header.length,
                      Detail::Holder(std::shared_ptr<std::istream>(in, Detail::NoDelete()), at, header.length));
        return 0;
    };
    return *this;
}

ChunkReader &ChunkReader::operator()(Chunk &chunk)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!m_in || m_in->fail())
        return *this;
    if (m_step) {
        m_result = m_step(chunk);
        setup();
    }
    return *this;
}

ChunkReader &ChunkReader::operator()(ChunkContainer &chunks)
{
    if (!m_in)
        return *this;
    while (m_in->rdstate() == std::ios_base::goodbit && m_step) {
        Chunk chunk;
        m_result = m_step(chunk);
        if (m_result != 0)
            break;
        if (chunk.identifier != 0)
            chunks.push_back(chunk);
        setup();
    }
    m_in->clear();
    return *this;
}

// --- ChunkReader::iterator -------------------------------------------------

const std::streampos ChunkReader::iterator::UNSEEKABLE = std::streampos(std::streamoff(-1));

struct ChunkReader::iterator::PImpl {
    std::shared_ptr<const Detail::Policy> policy;
    std::shared_ptr<std::istream> stream;
    Aligner alignment;
    Detail::Header current;
    std::streampos saved = UNSEEKABLE;
    std::streamoff end = -1;
    // A header was read: data that ends inside the next one is cut short.
    bool seen = false;

    bool usable() const { return stream && !stream->fail(); }

    bool increment()
    {
        if (!policy || !usable())
            return false;
        if (std::streamoff(saved) != -1 && Detail::tell(*stream) != std::streamoff(saved))
            stream->seekg(saved);
        if (stream->fail())
            return false;
        Detail::skipToAlignment(*stream, alignment);
        const std::streamoff headerAt = Detail::tell(*stream);
        current = policy->readHeader(*stream);
        if (stream->fail()) {
            if (seen)
                Detail::refuseCutHeader(*stream, headerAt, end);
            return false;
        }
        seen = true;
        Detail::skipToAlignment(*stream, alignment);
        const std::streamoff start = Detail::tell(*stream);
        if (!Detail::checkLength(*stream, current, start, end))
            return false;
        saved = Detail::bodyEnd(start, current.length);
        return true;
    }
};

namespace {
std::shared_ptr<ChunkReader::iterator::PImpl> makeState(std::shared_ptr<std::istream> in, Aligner alignment)
{
    if (!in)
        return nullptr;
    auto state = std::make_shared<ChunkReader::iterator::PImpl>();
    state->policy = std::make_shared<Detail::Plain>();
    state->stream = std::move(in);
    state->alignment = Aligner{alignment.value()};
    state->end = Detail::endOf(*state->stream);
    if (!state->increment())
        return nullptr;
    return state;
}
} // namespace

ChunkReader::iterator::iterator(std::istream &in, Aligner alignment)
    : m_state(makeState(std::shared_ptr<std::istream>(&in, Detail::NoDelete()), alignment))
{
}

ChunkReader::iterator::iterator(std::istream *in, Aligner alignment)
    : m_state(makeState(std::shared_ptr<std::istream>(in), alignment))
{
}

ChunkReader::iterator::iterator(std::shared_ptr<std::istream> in, Aligner alignment)
    : m_state(makeState(std::move(in), alignment))
{
}

const Detail::Header *ChunkReader::iterator::operator->() const
{
    static const Detail::Header none;
    return m_state ? &m_state->current : &none;
}

void ChunkReader::iterator::advance()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_state && !m_state->increment())
        m_state.reset();
}

ChunkReader::iterator &ChunkReader::iterator::operator++()
{
    advance();
    return *this;
}

ChunkReader::iterator ChunkReader::iterator::operator++(int)
{
    iterator copy(*this);
    advance();
    return copy;
}

Chunk *ChunkReader::iterator::toChunk(Chunk *out) const
{
    if (!m_state)
        *out = Chunk(0, 0, Chunk::empty);
    else if (!m_state->usable())
        *out = Chunk(m_state->current.identifier, 0, Chunk::empty);
    else
        *out = m_state->policy->makeChunk(m_state->stream, m_state->current);
    return out;
}

std::shared_ptr<std::istream> ChunkReader::iterator::toStream() const
{
    if (!m_state || !m_state->usable())
        return nullptr;
    return m_state->policy->makeStream(m_state->stream, m_state->current);
}

ChunkReader::iterator::Meta ChunkReader::iterator::meta() const
{
    if (!m_state || !m_state->stream)
        return Meta();
    Meta m;
    m.identifier = m_state->current.identifier;
    m.length = m_state->current.length;
    m.position = std::streampos(Detail::tell(*m_state->stream));
    return m;
}

ChunkReader::iterator &ChunkReader::iterator::restore(const Meta &meta)
{
    if (!m_state)
        return *this;
    if (!m_state->stream || !meta || m_state->stream->bad()) {
        m_state.reset();
        return *this;
    }
    std::istream &in = *m_state->stream;
    in.clear();
    m_state->current.identifier = meta.identifier;
    m_state->current.length = meta.length;
    if (Detail::tell(in) != std::streamoff(meta.position))
        in.seekg(meta.position);
    if (in.fail()) {
        m_state.reset();
        return *this;
    }
    m_state->saved = Detail::bodyEnd(Detail::tell(in), meta.length);
    return *this;
}

} // namespace IO
} // namespace Application
