#include "StreamFactory.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Application {
namespace IO {

namespace {

// A file output stream that writes through a 64 KiB buffer of its own. The
// buffer is installed before the file is opened: the standard file buffer
// ignores a buffer offered once its file is open.
class OFStreamWithBuffer : public std::ofstream
{
public:
    explicit OFStreamWithBuffer(const std::string &path)
    {
        rdbuf()->pubsetbuf(m_buffer.get(), StreamFactory::kBufferSize);
        open(path, std::ios_base::out | std::ios_base::binary | std::ios_base::trunc);
    }
    ~OFStreamWithBuffer() override
    {
        // Flushed and closed while the buffer still exists.
        if (is_open())
            close();
    }

private:
    std::unique_ptr<char[]> m_buffer{new char[StreamFactory::kBufferSize]};
};

// Accepts every byte and keeps none; shared by every stream that uses it.
class Blackhole : public std::streambuf
{
protected:
    int_type overflow(int_type c) override
    {
        return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c) : c;
    }
    std::streamsize xsputn(const char_type *, std::streamsize n) override { return n; }
};

Blackhole &blackhole()
{
    static Blackhole instance;
    return instance;
}

// Reads up to n bytes of the buffer into bytes, in blocks; memory grows only
// with what the source delivers (and never beyond what a seekable source
// says it still holds).
void readUpTo(std::streambuf *source, std::uint64_t n, std::int64_t known, std::vector<char> &bytes)
{
    std::uint64_t want = n;
    if (known >= 0)
        want = std::min<std::uint64_t>(want, static_cast<std::uint64_t>(known));
    bytes.clear();
    if (known >= 0)
        bytes.reserve(static_cast<std::size_t>(want));
    while (bytes.size() < want) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(want - bytes.size(), Stream::kBlockSize));
        const std::size_t at = bytes.size();
        bytes.resize(at + step);
        const std::streamsize got = source->sgetn(bytes.data() + at, static_cast<std::streamsize>(step));
        bytes.resize(at + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
        if (got < static_cast<std::streamsize>(step))
            break;
    }
}

std::int64_t remainingOf(std::streambuf *buffer)
{
    using off = std::streambuf::off_type;
    const off here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == off(-1))
        return -1;
    const off end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    const off back = buffer->pubseekpos(here, std::ios_base::in);
    if (end == off(-1) || back == off(-1) || end < here)
        return -1;
    return static_cast<std::int64_t>(end - here);
}

using ChunkHolder = std::pair<std::shared_ptr<std::vector<char>>, std::shared_ptr<std::istream>>;
using DirectBuf = Detail::AsDirectBuf<char>;

} // namespace

std::shared_ptr<std::ostream> StreamFactory::outputStream()
{
    return std::make_shared<std::ostream>(&blackhole());
}

std::shared_ptr<std::ostream> StreamFactory::outputStream(const Path &path)
{
    auto stream = std::make_shared<OFStreamWithBuffer>(path);
    if (!stream->is_open())
        return nullptr;
    return stream;
}

namespace {

std::string lowerExtension(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

std::uint32_t littleEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::uint32_t bigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

// Why the chunks of a WAV or AIFF file claim more than it holds: empty when
// every chunk the form declares lies inside the file (a pad byte missing at
// the very end is forgiven), also for bytes that are neither kind. RF64
// files, whose sizes live in a chunk of their own, are not walked.
std::string audioTruncation(std::streambuf &in, std::uint64_t size)
{
    char head[12] = {};
    if (in.pubseekpos(0, std::ios_base::in) != std::streampos(0) || in.sgetn(head, 12) != 12)
        return std::string();
    const bool riff = std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RIFX", 4) == 0;
    const bool wave = riff && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool aiff = std::memcmp(head, "FORM", 4) == 0 &&
                      (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    if (!wave && !aiff)
        return std::string();
    const bool big = aiff || std::memcmp(head, "RIFX", 4) == 0;
    const char *const refusal = wave ? "truncated WAV file" : "truncated AIFF file";
    const auto sizeOf = [big](const char *bytes) { return big ? bigEndian32(bytes) : littleEndian32(bytes); };
    const std::uint64_t end = std::uint64_t(sizeOf(head + 4)) + 8;
    if (end > size + (end & 1))
        return refusal;
    for (std::uint64_t at = 12; at + 8 <= end;) {
        char chunk[8];
        if (in.pubseekpos(std::streampos(std::streamoff(at)), std::ios_base::in) != std::streampos(std::streamoff(at)) ||
            in.sgetn(chunk, 8) != 8)
            return refusal;
        const std::uint64_t length = sizeOf(chunk + 4);
        if (at + 8 + length > end)
            return refusal;
        at += 8 + length + (length & 1);
    }
    return std::string();
}

// Whether the chunks from `start` to `end` (big-endian lengths, each chunk
// aligned to four bytes from `start`) claim more than they hold: a chunk
// longer than what is left, or, behind a chunk, a header cut short (bytes
// that are not all zero; a pad missing at the very end is forgiven). The
// bodies of items and packs are walked as their own chunks, as the pack
// reader walks them. `seen`: the walk starts behind a chunk (the file's own
// header, known by its identifier, is cut short too when it is).
bool packChunksCut(std::streambuf &in, std::uint64_t start, std::uint64_t end, int depth, bool seen)
{
    for (std::uint64_t at = start; at < end;) {
        char head[8] = {};
        const std::uint64_t left = end - at;
        const std::streamsize want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, 8));
        if (in.pubseekpos(std::streampos(std::streamoff(at)), std::ios_base::in) != std::streampos(std::streamoff(at)) ||
            in.sgetn(head, want) != want)
            return true;
        if (left < 8)
            return seen && std::any_of(head, head + left, [](char b) { return b != 0; });
        const std::uint64_t length = bigEndian32(head + 4);
        if (length > left - 8)
            return true;
        if (depth > 0 && (std::memcmp(head, "BLOB", 4) == 0 || std::memcmp(head, "PACK", 4) == 0) &&
            packChunksCut(in, at + 8, at + 8 + length, depth - 1, false))
            return true;
        seen = true;
        at += 8 + length;
        at += (4 - (at - start) % 4) % 4;
    }
    return false;
}

// Why a pack file's chunks claim more than it holds: empty when every chunk
// lies inside the file and inside the item or pack that holds it, also for
// bytes of another kind.
std::string packTruncation(std::streambuf &in, std::uint64_t size)
{
    char head[4] = {};
    if (in.pubseekpos(0, std::ios_base::in) != std::streampos(0) || in.sgetn(head, 4) != 4 ||
        std::memcmp(head, "XPFH", 4) != 0)
        return std::string();
    return packChunksCut(in, 0, size, 2, true) ? "truncated pack file" : std::string();
}

// The kind the first bytes show ("wav", "aif", "sf2", "mid", "ppf"), empty
// for none.
std::string kindOfHead(const char (&head)[12], std::uint64_t read)
{
    const auto at = [&head, read](std::size_t offset, const char *text) {
        const std::size_t n = std::strlen(text);
        return read >= offset + n && std::memcmp(head + offset, text, n) == 0;
    };
    if ((at(0, "RIFF") || at(0, "RIFX") || at(0, "RF64")) && at(8, "WAVE"))
        return "wav";
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        return "aif";
    if (at(0, "RIFF") && at(8, "sfbk"))
        return "sf2";
    if (at(0, "MThd"))
        return "mid";
    if (at(0, "XPFH"))
        return "ppf";
    return std::string();
}

// The kind's signature test on the first bytes of a file (`read` of them
// were read) of `size` bytes: empty when they read as the kind the extension
// names.
std::string kindRefusal(const std::string &extension, const char (&head)[12], std::uint64_t read, std::uint64_t size)
{
    static const char *const signed_[] = {"wav", "wave", "aif", "aiff", "aifc", "sf2", "mid", "midi", "smf"};
    const bool known = std::any_of(std::begin(signed_), std::end(signed_),
                                   [&extension](const char *kind) { return extension == kind; });
    if (known && size == 0)
        return "empty file";
    // Bytes of another kind are read as what they are.
    const std::string shown = kindOfHead(head, read);
    if (!shown.empty()) {
        if (shown == "sf2" && std::uint64_t(littleEndian32(head + 4)) + 8 > size)
            return "truncated SoundFont 2 bank";
        return std::string();
    }
    const auto at = [&head, read](std::size_t offset, const char *text) {
        const std::size_t n = std::strlen(text);
        return read >= offset + n && std::memcmp(head + offset, text, n) == 0;
    };
    if (extension == "wav" || extension == "wave") {
        if ((at(0, "RIFF") || at(0, "RIFX") || at(0, "RF64")) && at(8, "WAVE"))
            return std::string();
        return "not a WAV file";
    }
    if (extension == "aif" || extension == "aiff" || extension == "aifc") {
        if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
            return std::string();
        return "not an AIFF file";
    }
    if (extension == "sf2") {
        if (!at(0, "RIFF") || !at(8, "sfbk"))
            return "not a SoundFont 2 bank";
        if (std::uint64_t(littleEndian32(head + 4)) + 8 > size)
            return "truncated SoundFont 2 bank";
        return std::string();
    }
    if (extension == "mid" || extension == "midi" || extension == "smf") {
        if (at(0, "MThd"))
            return std::string();
        return "not a standard MIDI file";
    }
    return std::string();
}

} // namespace

std::string StreamFactory::contentRefusal(const Path &path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return "no such file";
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    const std::string unopened = openRefusal(path);
    if (!unopened.empty())
        return unopened;
    const auto size = std::uint64_t(status.st_size);
    if (size > kMaxContentBytes)
        return "larger than 2 GiB";
    const std::string extension = lowerExtension(path);
    char head[12] = {};
    std::ifstream file(path, std::ios_base::in | std::ios_base::binary);
    if (!file.is_open())
        return "cannot be read";
    file.read(head, sizeof head);
    const std::string refusal =
        extension.empty() ? std::string() : kindRefusal(extension, head, std::uint64_t(file.gcount()), size);
    if (!refusal.empty())
        return refusal;
    // An audio file is judged by its bytes, whatever its name says.
    file.clear();
    const std::string audio = audioTruncation(*file.rdbuf(), size);
    return audio.empty() ? packTruncation(*file.rdbuf(), size) : audio;
}

std::string StreamFactory::openRefusal(const Path &path)
{
    // Opened without waiting: a named pipe with no writer would block.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    ::close(file);
    return std::string();
}

std::string StreamFactory::signatureKind(const Path &path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::string();
    char head[12] = {};
    std::ifstream file(path, std::ios_base::in | std::ios_base::binary);
    file.read(head, sizeof head);
    return kindOfHead(head, std::uint64_t(file.gcount()));
}

std::string StreamFactory::kindDescription(const std::string &kind)
{
    if (kind == "wav")
        return "a WAV file";
    if (kind == "aif")
        return "an AIFF file";
    if (kind == "sf2")
        return "a SoundFont 2 bank";
    if (kind == "mid")
        return "a standard MIDI file";
    if (kind == "ppf")
        return "a pack file";
    return std::string();
}

std::string StreamFactory::namedKind(const Path &path)
{
    static const struct {
        const char *suffix;
        const char *kind;
    } kNamed[] = {{"wav", "wav"}, {"wave", "wav"}, {"aif", "aif"}, {"aiff", "aif"}, {"aifc", "aif"}, {"sf2", "sf2"},
                  {"mid", "mid"}, {"midi", "mid"}, {"smf", "mid"}, {"ppf", "ppf"}};
    const std::string extension = lowerExtension(path);
    for (const auto &named : kNamed)
        if (extension == named.suffix)
            return named.kind;
    return std::string();
}

std::string StreamFactory::contentDescription(const Path &path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::string();
    std::ifstream file(path, std::ios_base::in | std::ios_base::binary);
    // Bytes that cannot be read are not told as any kind.
    if (!file.is_open())
        return std::string();
    if (status.st_size == 0)
        return "an empty file";
    char piece[4096];
    file.read(piece, sizeof piece);
    const auto got = std::size_t(file.gcount());
    char head[12] = {};
    std::memcpy(head, piece, std::min<std::size_t>(got, sizeof head));
    const std::string kind = kindOfHead(head, got);
    if (kind == "sf2") {
        // The version ("ifil") in the first list tells a bank of compressed
        // samples (3) from one of plain samples (2).
        const std::string bytes(piece, got);
        const std::size_t ifil = bytes.find("ifil");
        if (ifil != std::string::npos && ifil + 10 <= got &&
            (static_cast<unsigned char>(bytes[ifil + 8]) | static_cast<unsigned char>(bytes[ifil + 9]) << 8) >= 3)
            return "a SoundFont 3 bank";
        return "a SoundFont 2 bank";
    }
    if (!kind.empty())
        return kindDescription(kind);
    // Text: no control byte but line ends and TAB in its first bytes.
    for (std::size_t i = 0; i < got; ++i) {
        const auto byte = static_cast<unsigned char>(piece[i]);
        if ((byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7F)
            return std::string();
    }
    return "a text file";
}

std::string StreamFactory::contentRefusal(std::istream &in)
{
    const std::int64_t size = in.rdbuf() ? remainingOf(in.rdbuf()) : -1;
    if (size < 0)
        return std::string();
    const std::streampos start = in.tellg();
    // The walk reads from the stream's position as its first byte.
    struct Window : std::streambuf {
        Window(std::streambuf &inner, std::streamoff origin) : m_inner(inner), m_origin(origin) {}
        pos_type seekpos(pos_type at, std::ios_base::openmode which) override
        {
            const pos_type got = m_inner.pubseekpos(pos_type(off_type(at) + m_origin), which);
            return got == pos_type(off_type(-1)) ? got : pos_type(off_type(got) - m_origin);
        }
        std::streamsize xsgetn(char *out, std::streamsize n) override { return m_inner.sgetn(out, n); }
        std::streambuf &m_inner;
        std::streamoff m_origin;
    } window(*in.rdbuf(), std::streamoff(start));
    std::string refusal = audioTruncation(window, std::uint64_t(size));
    if (refusal.empty())
        refusal = packTruncation(window, std::uint64_t(size));
    in.clear();
    in.seekg(start);
    return refusal;
}

std::shared_ptr<std::istream> StreamFactory::inputStream(const Path &path)
{
    if (!contentRefusal(path).empty())
        return nullptr;
    auto stream = std::make_shared<std::ifstream>(path, std::ios_base::in | std::ios_base::binary);
    if (!stream->is_open())
        return nullptr;
    return stream;
}

std::shared_ptr<std::iostream> StreamFactory::temporary()
{
    auto stream = std::make_shared<std::stringstream>(std::ios_base::in | std::ios_base::out |
                                                      std::ios_base::binary);
    if (!stream->good())
        return nullptr;
    return stream;
}

std::shared_ptr<std::iostream> StreamFactory::tmpfile(const Path &path)
{
    if (path.empty())
        return nullptr;
    const Path owned = path;
    std::shared_ptr<std::fstream> stream(
        new std::fstream(path, std::ios_base::in | std::ios_base::out | std::ios_base::binary),
        [owned](std::fstream *file) {
            file->close();
            delete file;
            FileSystem::remove(owned);
        });
    if (!stream->is_open())
        return nullptr; // the deleter removes whatever is at the path
    return stream;
}

std::shared_ptr<std::iostream> StreamFactory::chunkStream(std::istream &source, std::uint64_t n)
{
    auto out = temporary();
    if (!out || !source.rdbuf())
        return out;
    std::vector<char> bytes;
    readUpTo(source.rdbuf(), n, remainingOf(source.rdbuf()), bytes);
    out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (bytes.size() < n)
        source.setstate(std::ios_base::eofbit);
    return out;
}

std::shared_ptr<std::istream> StreamFactory::chunkStream(const std::shared_ptr<std::istream> &source,
                                                         std::uint64_t n)
{
    if (!source || !source->rdbuf())
        return nullptr;
    auto bytes = std::make_shared<std::vector<char>>();
    readUpTo(source->rdbuf(), n, remainingOf(source->rdbuf()), *bytes);
    if (bytes->size() < n)
        source->setstate(std::ios_base::eofbit);
    auto *buffer = new DirectBuf(bytes->data(), bytes->size(), std::ios_base::in);
    return customStream<std::istream>(buffer, ChunkHolder(bytes, source));
}

// --- Stream ----------------------------------------------------------------

namespace {
template <typename S, typename Tell, typename Seek, typename SeekEnd>
std::int64_t lengthOf(S &stream, Tell tell, Seek seek, SeekEnd seekEnd)
{
    if (stream.rdstate() != std::ios_base::goodbit)
        return 0;
    const auto here = tell();
    if (stream.fail() || here == decltype(here)(-1))
        return 0;
    seekEnd();
    const auto end = tell();
    if (stream.fail() || end == decltype(end)(-1))
        return 0;
    seek(here);
    return static_cast<std::int64_t>(end);
}
} // namespace

std::int64_t Stream::length(std::istream &stream)
{
    return lengthOf(
        stream, [&] { return stream.tellg(); }, [&](std::streampos p) { stream.seekg(p); },
        [&] { stream.seekg(0, std::ios_base::end); });
}

std::int64_t Stream::length(std::ostream &stream)
{
    return lengthOf(
        stream, [&] { return stream.tellp(); }, [&](std::streampos p) { stream.seekp(p); },
        [&] { stream.seekp(0, std::ios_base::end); });
}

std::streambuf *Stream::copy(std::streambuf *from, std::streambuf *to)
{
    if (!from || !to)
        return to;
    std::vector<char> block(kBlockSize);
    bool writing = true;
    for (;;) {
        const std::streamsize got = from->sgetn(block.data(), static_cast<std::streamsize>(block.size()));
        if (got <= 0)
            break;
        if (writing && to->sputn(block.data(), got) < got)
            writing = false;
    }
    return to;
}

std::uint64_t Stream::copy_n(std::streambuf *from, std::streambuf *to, std::uint64_t n)
{
    if (!from || !to)
        return 0;
    std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(n, kBlockSize)));
    std::uint64_t written = 0;
    while (written < n) {
        const std::streamsize step =
            static_cast<std::streamsize>(std::min<std::uint64_t>(n - written, block.size()));
        const std::streamsize got = from->sgetn(block.data(), step);
        if (got <= 0)
            break;
        const std::streamsize put = to->sputn(block.data(), got);
        written += static_cast<std::uint64_t>(std::max<std::streamsize>(put, 0));
        if (put < got || got < step)
            break;
    }
    return written;
}

std::int64_t Stream::remaining(std::istream &stream)
{
    if (!stream.rdbuf())
        return -1;
    return remainingOf(stream.rdbuf());
}

} // namespace IO
} // namespace Application
