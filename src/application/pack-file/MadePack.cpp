#include "FolderPack.h"
#include "RangeBuf.h"

#include "foundation/io/AsStreamBuf.h"
#include "importers/sf2_files.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Application {
namespace PackFile {

// A stream buffer over the pieces of a pack file laid over files: its own
// bytes read in place, each file's read where it lies when the stream comes
// to it (a long read straight into the reader's memory). A file that cannot
// be read ends the stream there.
class MadePack::PieceBuf : public Detail::SpanBuf {
public:
    PieceBuf(std::vector<FolderPack::Piece> pieces, QByteArray owned) : m_owned(std::move(owned))
    {
        for (FolderPack::Piece &piece : pieces)
            if (piece.size > 0) {
                addSpan(piece.size);
                m_pieces.push_back(std::move(piece));
            }
        if (!m_pieces.empty())
            enter(0, 0);
    }

    ~PieceBuf() override { closeFile(); }

    QString fileAt(std::uint64_t at, std::uint64_t length) const
    {
        if (m_pieces.empty() || at >= m_total)
            return QString();
        const std::size_t index = indexOf(std::size_t(at));
        const FolderPack::Piece &piece = m_pieces[index];
        return m_starts[index] == at && piece.size == length ? piece.path : QString();
    }

    PieceBuf(const PieceBuf &) = delete;
    PieceBuf &operator=(const PieceBuf &) = delete;

protected:
    int_type underflow() override
    {
        while (gptr() == egptr()) {
            if (m_pieces.empty())
                return traits_type::eof();
            if (m_end < m_pieces[m_index].size) {
                if (!fill())
                    return traits_type::eof();
            } else if (m_index + 1 < m_pieces.size()) {
                enter(m_index + 1, 0);
            } else {
                return traits_type::eof();
            }
        }
        return traits_type::to_int_type(*gptr());
    }

    std::streamsize xsgetn(char *to, std::streamsize count) override
    {
        std::streamsize done = 0;
        while (done < count) {
            if (gptr() < egptr()) {
                const std::streamsize n = std::min<std::streamsize>(egptr() - gptr(), count - done);
                std::memcpy(to + done, gptr(), std::size_t(n));
                gbump(int(n));
                done += n;
                continue;
            }
            const FolderPack::Piece *const piece = m_pieces.empty() ? nullptr : &m_pieces[m_index];
            if (piece && !piece->path.isEmpty() && m_end < piece->size && count - done >= kBlock) {
                const std::size_t n = std::min(std::size_t(count - done), piece->size - m_end);
                const std::size_t got = readAt(m_end, to + done, n);
                if (got == 0)
                    break;
                m_end += got;
                done += std::streamsize(got);
                continue;
            }
            if (traits_type::eq_int_type(underflow(), traits_type::eof()))
                break;
        }
        return done;
    }

private:
    static constexpr std::streamsize kBlock = 1 << 16;

    // Where the next byte comes from: the piece's bytes up to m_end are
    // read, the ones the buffer still holds among them.
    std::size_t position() const override
    {
        return m_pieces.empty() ? 0 : m_starts[m_index] + m_end - std::size_t(egptr() - gptr());
    }
    // Stands at `offset` in the piece: the stream's own bytes in place, a
    // file's read when they are asked for.
    void enter(std::size_t index, std::size_t offset) override
    {
        m_index = index;
        const FolderPack::Piece &piece = m_pieces[index];
        if (piece.path.isEmpty()) {
            char *begin = m_owned.data() + piece.at;
            setg(begin, begin + offset, begin + piece.size);
            m_end = piece.size;
        } else {
            setg(m_block.data(), m_block.data(), m_block.data());
            m_end = offset;
        }
    }
    // The next block of the file piece into the buffer; false when it cannot
    // be read.
    bool fill()
    {
        if (m_block.empty())
            m_block.resize(std::size_t(kBlock));
        const std::size_t n = std::min(std::size_t(kBlock), m_pieces[m_index].size - m_end);
        const std::size_t got = readAt(m_end, m_block.data(), n);
        setg(m_block.data(), m_block.data(), m_block.data() + got);
        m_end += got;
        return got > 0;
    }
    // Up to `size` bytes of the current piece's file from `offset`; 0 when
    // none can be read.
    std::size_t readAt(std::size_t offset, char *to, std::size_t size)
    {
        if (m_fileIndex != m_index) {
            closeFile();
            m_fd = ::open(QFile::encodeName(m_pieces[m_index].path).constData(), O_RDONLY | O_CLOEXEC);
            if (m_fd < 0)
                return 0;
            m_fileIndex = m_index;
        }
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(m_fd, to + got, size - got, off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        return got;
    }
    void closeFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_fileIndex = std::size_t(-1);
    }

    QByteArray m_owned;
    std::vector<FolderPack::Piece> m_pieces;
    std::size_t m_end = 0;
    std::vector<char> m_block;
    int m_fd = -1;
    std::size_t m_fileIndex = std::size_t(-1);
};

MadePack::MadePack(std::vector<FolderPack::Piece> pieces, QByteArray owned, std::shared_ptr<void> keep,
                   Voices voices)
    : std::istream(nullptr), m_keep(std::move(keep)), m_voices(std::move(voices))
{
    auto buffer = std::make_unique<PieceBuf>(std::move(pieces), std::move(owned));
    m_pieces = buffer.get();
    m_buffer = std::move(buffer);
    rdbuf(m_buffer.get());
}

MadePack::MadePack(std::vector<FolderPack::Range> ranges, std::shared_ptr<const void> keep, Voices voices)
    : std::istream(nullptr), m_held(std::move(keep)), m_voices(std::move(voices))
{
    auto buffer = std::make_unique<RangeBuf>(ranges);
    m_ranges = buffer.get();
    m_buffer = std::move(buffer);
    rdbuf(m_buffer.get());
}

MadePack::MadePack(QByteArray bytes, Voices voices)
    : std::istream(nullptr), m_bytes(std::move(bytes)), m_voices(std::move(voices))
{
    m_buffer = std::make_unique<IO::Detail::AsDirectBuf<char>>(m_bytes.isEmpty() ? nullptr : m_bytes.data(),
                                                               std::size_t(m_bytes.size()));
    rdbuf(m_buffer.get());
}

MadePack::MadePack(std::shared_ptr<std::iostream> file, std::shared_ptr<void> keep, Voices voices)
    : std::istream(file ? file->rdbuf() : nullptr), m_file(std::move(file)), m_keep(std::move(keep)),
      m_voices(std::move(voices))
{
    if (!rdbuf())
        setstate(std::ios_base::badbit);
}

MadePack::~MadePack()
{
    rdbuf(nullptr);
    // The files go before their folder.
    m_buffer.reset();
    m_file.reset();
    m_keep.reset();
}

std::shared_ptr<void> MadePack::release()
{
    struct Released {
        // In the order they go: the files before their folder.
        std::unique_ptr<std::streambuf> buffer;
        std::shared_ptr<std::iostream> file;
        std::shared_ptr<const void> held;
        QByteArray bytes;
        Voices voices;
        std::shared_ptr<void> keep;
        ~Released()
        {
            buffer.reset();
            file.reset();
            held.reset();
        }
    };
    rdbuf(nullptr);
    setstate(std::ios_base::badbit);
    auto released = std::make_shared<Released>();
    m_ranges = nullptr;
    m_pieces = nullptr;
    released->buffer = std::move(m_buffer);
    released->file = std::move(m_file);
    released->held = std::move(m_held);
    released->bytes = std::move(m_bytes);
    m_bytes = QByteArray();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        released->voices = std::move(m_voices);
        m_voices.clear();
    }
    released->keep = std::move(m_keep);
    return released;
}

const char *MadePack::takeHeld(std::size_t length, std::shared_ptr<const void> &owner, Importers::sf2_Tail *tail)
{
    if (m_file || !good())
        return nullptr;
    if (tail)
        *tail = Importers::sf2_Tail();
    if (m_ranges) {
        const std::streamoff at = tellg();
        const char *data = at >= 0 ? m_ranges->within(std::size_t(at), length) : nullptr;
        Importers::sf2_Tail found;
        if (!data && tail && at >= 0)
            data = m_ranges->withTail(std::size_t(at), length, found);
        if (!data || !seekg(at + std::streamoff(length)))
            return nullptr;
        if (tail)
            *tail = std::move(found);
        owner = m_held;
        return data;
    }
    if (m_bytes.isEmpty())
        return nullptr;
    const std::streamoff at = tellg();
    if (at < 0 || std::size_t(at) > std::size_t(m_bytes.size()) || length > std::size_t(m_bytes.size()) - std::size_t(at))
        return nullptr;
    if (!seekg(at + std::streamoff(length)))
        return nullptr;
    // A shallow copy shares the bytes, which stay as they are while any
    // reader holds them.
    owner = std::make_shared<const QByteArray>(m_bytes);
    return m_bytes.constData() + at;
}

QString MadePack::fileAt(std::uint64_t at, std::uint64_t length) const
{
    return m_pieces ? m_pieces->fileAt(at, length) : QString();
}

KnownVoice MadePack::takeVoice(const std::string &key)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_voices.find(key);
    if (found == m_voices.end())
        return KnownVoice();
    KnownVoice voice = std::move(found->second);
    m_voices.erase(found);
    return voice;
}

} // namespace PackFile
} // namespace Application
