#include "InstallationSink.h"

#include "InstallationFile.h"
#include "foundation/io/ChunkHead.h"
#include "foundation/io/ChunkWriter.h"
#include "application/pack-file/BlockBuf.h"

#include <QMessageLogger>

#include <algorithm>
#include <streambuf>
#include <vector>

namespace Application {
namespace PPI {

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

// Zeros up to the next multiple of 4 of the file's position, as the chunk
// writer pads in front of a header and behind a body.
void padToFour(std::ostream &out)
{
    const std::streamoff at = out.tellp();
    if (at < 0)
        return;
    static const char zeros[IO::ChunkHead::kAlignment] = {};
    out.write(zeros, IO::ChunkHead::aligned(at) - at);
}

// The head of a chunk; zeros where the length cannot be said: the chunk is
// then too long, and the file is never placed.
void putHeader(std::ostream &out, std::uint32_t identifier, std::uint64_t length)
{
    char head[IO::ChunkHead::kSize] = {};
    if (length > std::uint64_t(IO::ChunkHead::kMaxLength) || !IO::ChunkHead::put(head, identifier, qint64(length)))
        logger(Q_FUNC_INFO).warning("no head says a chunk of %llu bytes", static_cast<unsigned long long>(length));
    out.write(head, sizeof head);
}

// The identifier of the head at `head`, as the chunk reader reads it.
std::uint32_t identifierOf(const unsigned char *head)
{
    return (std::uint32_t(head[0]) << 24) | (std::uint32_t(head[1]) << 16) | (std::uint32_t(head[2]) << 8) |
           std::uint32_t(head[3]);
}

} // namespace

std::shared_ptr<std::ostream> ContainerSink::waveImage(int)
{
    if (!m_waves && m_makeWaves)
        m_waves = m_makeWaves();
    return m_waves;
}

std::pair<std::uint64_t, std::uint64_t> ContainerSink::appendWaves(int romType)
{
    return PackFile::toVwdt(romType, m_waves, m_out);
}

// The wave image as the generator writes it, put into the file as the
// section the container form makes of it: for ROM types 0 and 1 one chunk
// over the whole image, whose header is filled in once the image has ended;
// for types 2 and 3 each non-empty chunk of the image's own run (alignment
// 1) as a top-level chunk of the file (alignment 4), a run that ends at an
// identifier 0; for other types nothing. A chunk of the run that the image
// cuts short is taken back, as the container form leaves it out.
class StreamedFile::WaveImage : public PackFile::BlockBuf {
public:
    WaveImage(std::ostream &out, int romType, IProgressSender &progress)
        : m_out(out), m_romType(romType), m_progress(progress), m_image(this)
    {
        if (isWhole()) {
            m_chunkAt = m_out.tellp();
            putHeader(m_out, 0, 0);
        }
    }

    std::ostream &image() { return m_image; }

    // Ends the image: the sizes of the section's first two chunks, each
    // chunk it wrote recorded in `written`; false when a chunk is longer
    // than a chunk may be.
    bool finish(std::pair<std::uint64_t, std::uint64_t> &sizes, IO::ChunkContainer &written)
    {
        drain();
        bool fits = true;
        if (isWhole()) {
            const std::streamoff end = m_out.tellp();
            m_out.seekp(m_chunkAt);
            if (m_whole > 0) {
                const std::uint32_t identifier = PackFile::toVwdlId(m_romType);
                putHeader(m_out, identifier, m_whole);
                m_out.seekp(end);
                padToFour(m_out);
                written.push_back(IO::Chunk(identifier, m_whole, &IO::Chunk::empty));
                fits = m_whole <= PackFile::kMaxChunkLength;
            }
            sizes = {m_whole, 0};
            return fits;
        }
        if (m_left > 0) {
            logger(Q_FUNC_INFO).warning("wave image chunk %s overruns the image", IO::Chunk::toText(m_identifier).c_str());
            m_out.seekp(m_chunkAt);
        }
        for (const IO::Chunk &chunk : m_chunks) {
            written.push_back(chunk);
            fits = fits && chunk.length <= PackFile::kMaxChunkLength;
        }
        sizes = {m_lengths.size() > 0 ? m_lengths[0] : 0, m_lengths.size() > 1 ? m_lengths[1] : 0};
        if (m_romType != 2 && m_romType != 3)
            logger(Q_FUNC_INFO).warning("no wave section for ROM type %d", m_romType);
        return fits;
    }

protected:
    std::streamsize xsputn(const char *bytes, std::streamsize count) override
    {
        if (count < epptr() - pptr()) {
            std::copy(bytes, bytes + count, pptr());
            pbump(static_cast<int>(count));
            return count;
        }
        return drain() && take(bytes, static_cast<std::size_t>(count)) ? count : 0;
    }

private:
    bool isWhole() const { return m_romType == 0 || m_romType == 1; }

    bool drain() override
    {
        const bool taken = take(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        emptyBlock();
        return taken;
    }

    // Hands the bytes on; false when the file refused them or a cancel was
    // asked, which fails the generator's writing.
    bool take(const char *bytes, std::size_t count)
    {
        if (count == 0)
            return m_out.good();
        if (m_progress.isCancel())
            return false;
        if (isWhole()) {
            m_out.write(bytes, static_cast<std::streamsize>(count));
            m_whole += count;
        } else if (m_romType == 2 || m_romType == 3) {
            run(bytes, count);
        }
        return m_out.good();
    }

    // The image's run of chunks, read as it comes.
    void run(const char *bytes, std::size_t count)
    {
        while (count > 0 && !m_ended) {
            if (m_left > 0) {
                const std::size_t body = static_cast<std::size_t>(std::min<std::uint64_t>(m_left, count));
                m_out.write(bytes, static_cast<std::streamsize>(body));
                bytes += body;
                count -= body;
                if ((m_left -= body) == 0)
                    endBody();
                continue;
            }
            const std::size_t head = std::min(count, sizeof m_head - m_headFill);
            std::copy(bytes, bytes + head, m_head + m_headFill);
            m_headFill += head;
            bytes += head;
            count -= head;
            if (m_headFill == sizeof m_head)
                startChunk();
        }
    }

    void startChunk()
    {
        m_headFill = 0;
        m_identifier = identifierOf(m_head);
        m_length = IO::ChunkHead::length(reinterpret_cast<const char *>(m_head));
        if (m_identifier == 0) {
            m_ended = true;
            return;
        }
        if (m_length == 0) {
            m_lengths.push_back(0);
            return;
        }
        m_chunkAt = m_out.tellp();
        padToFour(m_out);
        putHeader(m_out, m_identifier, m_length);
        m_left = m_length;
    }

    void endBody()
    {
        padToFour(m_out);
        m_lengths.push_back(m_length);
        m_chunks.push_back(IO::Chunk(m_identifier, m_length, &IO::Chunk::empty));
    }

    std::ostream &m_out;
    int m_romType;
    IProgressSender &m_progress;
    std::ostream m_image;
    std::streamoff m_chunkAt = -1;
    std::uint64_t m_whole = 0;
    // The run of types 2 and 3.
    unsigned char m_head[8] = {};
    std::size_t m_headFill = 0;
    std::uint32_t m_identifier = 0;
    std::uint64_t m_length = 0;
    std::uint64_t m_left = 0;
    bool m_ended = false;
    std::vector<std::uint64_t> m_lengths;
    IO::ChunkContainer m_chunks;
};

StreamedFile::StreamedFile(const std::string &path, IProgressSender &progress)
    : m_file(path, QStringLiteral("install")), m_progress(progress)
{
}

StreamedFile::~StreamedFile() = default;

bool StreamedFile::admit(std::uint64_t length)
{
    if (!good())
        return false;
    if ((m_cancelled = m_progress.isCancel()))
        return false;
    if (length > PackFile::kMaxChunkLength) {
        logger(Q_FUNC_INFO).warning("a chunk of %llu bytes is too long for %s", static_cast<unsigned long long>(length),
                                    qUtf8Printable(m_file.title()));
        m_tooLong = true;
        return false;
    }
    return true;
}

void StreamedFile::append(const IO::Chunk &chunk)
{
    if (!admit(chunk.length))
        return;
    IO::ChunkWriter(m_file.stream(), IO::Aligner{4})(chunk);
    m_written.push_back(IO::Chunk(chunk.identifier, chunk.length, &IO::Chunk::empty));
}

std::shared_ptr<std::ostream> StreamedFile::waveImage(int romType)
{
    if (!admit(0))
        return nullptr;
    if (!m_waves)
        m_waves = std::make_shared<WaveImage>(m_file.stream(), romType, m_progress);
    return std::shared_ptr<std::ostream>(m_waves, &m_waves->image());
}

std::pair<std::uint64_t, std::uint64_t> StreamedFile::appendWaves(int)
{
    std::pair<std::uint64_t, std::uint64_t> sizes(0, 0);
    if (!m_waves)
        return sizes;
    if (!m_waves->finish(sizes, m_written))
        m_tooLong = true;
    m_waves.reset();
    return sizes;
}

void StreamedFile::restart()
{
    m_waves.reset();
    m_written.clear();
    m_tooLong = false;
    m_file.stream().clear();
    m_file.stream().seekp(0);
}

bool StreamedFile::place()
{
    m_file.stream().flush();
    if (!good() || !m_file.cutHere())
        return false;
    return m_file.place();
}

} // namespace PPI
} // namespace Application
