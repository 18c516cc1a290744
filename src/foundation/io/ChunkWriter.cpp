#include "ChunkWriter.h"
#include "ChunkHead.h"

#include <QCoreApplication>
#include <QDebug>

namespace Application {
namespace IO {

namespace {

std::streamoff putPosition(std::ostream &out)
{
    return out.rdbuf() ? std::streamoff(out.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out))
                       : std::streamoff(-1);
}

void pad(std::ostream &out, Aligner alignment)
{
    const std::streamoff a = alignment.value();
    if (out.fail() || a == 1)
        return;
    const std::streamoff p = putPosition(out);
    if (p < 0)
        return;
    for (std::streamoff n = (a - p % a) % a; n > 0; --n)
        if (std::ostream::traits_type::eq_int_type(out.rdbuf()->sputc('\0'), std::ostream::traits_type::eof()))
            return;
}

// A body must write exactly its length. A container body may run on with the
// zero padding behind its last sub-chunk, as long as that padding ends
// within the padding this writer puts behind the body anyway.
bool isWhole(std::streamoff before, std::streamoff after, std::uint64_t length, Aligner alignment)
{
    const std::streamoff end = before + static_cast<std::streamoff>(length);
    const std::streamoff a = alignment.value();
    const std::streamoff padded = (end + a - 1) / a * a;
    return after >= end && after <= padded;
}

} // namespace

ChunkWriter &ChunkWriter::operator()(const Chunk &chunk)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::ostream &out = *m_out;
    if (out.fail())
        return *this;
    char header[ChunkHead::kSize];
    if (chunk.length > std::uint64_t(ChunkHead::kMaxLength) ||
        !ChunkHead::put(header, chunk.identifier, qint64(chunk.length))) {
        QMessageLogger("IO/ChunkWriter", __LINE__, Q_FUNC_INFO).critical()
            << "chunk" << Chunk::toText(chunk.identifier).c_str() << "is too long:" << chunk.length;
        out.setstate(std::ios_base::badbit);
        return *this;
    }
    pad(out, m_alignment);
    out.write(header, ChunkHead::kSize);
    const std::streamoff before = putPosition(out);
    chunk.body(out);
    if (out.fail())
        return *this;
    const std::streamoff after = putPosition(out);
    if (before >= 0 && after >= 0 && !isWhole(before, after, chunk.length, m_alignment)) {
        QMessageLogger("IO/ChunkWriter", __LINE__, Q_FUNC_INFO).critical()
            << "chunk" << Chunk::toText(chunk.identifier).c_str() << "wrote" << (after - before)
            << "bytes for a length of" << chunk.length;
        out.setstate(std::ios_base::badbit);
        return *this;
    }
    pad(out, m_alignment);
    return *this;
}

ChunkWriter &ChunkWriter::operator()(const ChunkContainer &chunks)
{
    ChunkWriter writer(*this);
    for (const Chunk &chunk : chunks)
        writer(chunk);
    return *this;
}

} // namespace IO
} // namespace Application
