#include "importers/sf2_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Importers {

sf2_Tail::Source::~Source()
{
    if (fd >= 0)
        ::close(fd);
}

bool sf2_Tail::read(std::uint64_t offset, char *to, std::size_t bytes) const
{
    if (!source || source->fd < 0 || offset > size || bytes > size - offset || at > UINT64_MAX - offset)
        return false;
    auto *const frames = reinterpret_cast<std::uint8_t *>(to);
    if (!sf2_ReadWhole(source->fd, at + offset, frames, bytes))
        return false;
    sf2_SwapFrames(frames, bytes);
    return true;
}

sf2_TailReader::sf2_TailReader(std::size_t block) : m_blockSize(std::max<std::size_t>(block & ~std::size_t(1), 2)) {}

void sf2_TailReader::assign(sf2_Tail tail, std::uint64_t from, std::uint64_t length)
{
    m_tail = std::move(tail);
    m_from = from;
    m_length = length;
    m_blockBytes = 0;
}

bool sf2_TailReader::bytesAt(std::uint64_t offset, char **at, char **end)
{
    // The range's last byte, and the frame that holds it, lie in the tail's
    // offsets (a range past them has nothing to read).
    if (offset >= m_length || m_length > UINT64_MAX - 2 || m_from > UINT64_MAX - 2 - m_length)
        return false;
    const std::uint64_t first = m_from + offset;
    const std::uint64_t last = m_from + m_length;
    if (m_blockBytes == 0 || first < m_blockAt || first - m_blockAt >= m_blockBytes) {
        m_blockBytes = 0;
        const std::uint64_t frame = first & ~std::uint64_t(1);
        const std::uint64_t frameEnd = (last + 1) & ~std::uint64_t(1);
        const std::size_t n = std::size_t(std::min<std::uint64_t>(m_blockSize, frameEnd - frame));
        m_block.resize(m_blockSize);
        if (!m_tail.read(frame, m_block.data(), n))
            return false;
        m_blockAt = frame;
        m_blockBytes = n;
    }
    // A byte of the block before `offset` or past the range is read by no one.
    *at = m_block.data() + std::size_t(first - m_blockAt);
    *end = m_block.data() + std::size_t(std::min<std::uint64_t>(m_blockAt + m_blockBytes, last) - m_blockAt);
    return true;
}

namespace {

class DiskFiles final : public sf2_Files {
public:
    std::FILE *create(const std::string &path, bool exclusive) override
    {
        return std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
    }
    bool close(const std::string &, std::FILE *file) override { return std::fclose(file) == 0; }
    bool exists(const std::string &path) override { return std::filesystem::exists(path); }
    bool rename(const std::string &from, const std::string &to) override
    {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    void remove(const std::string &path) override { std::remove(path.c_str()); }
};

} // namespace

bool sf2_MemoryFiles::grow(Open &open, std::size_t size)
{
    if (size <= open.capacity - open.size)
        return true;
    if (size > SIZE_MAX / 2 - open.size - kRoom)
        return false;
    const std::size_t wanted = std::max(open.size + size, std::max<std::size_t>(open.capacity * 2, 4096));
    char *grown = static_cast<char *>(std::realloc(open.base, kRoom + wanted));
    if (!grown)
        return false;
    open.base = grown;
    open.capacity = wanted;
    return true;
}

ssize_t sf2_MemoryFiles::append(void *cookie, const char *bytes, std::size_t size)
{
    Open &open = *static_cast<Open *>(cookie);
    if (!grow(open, size))
        return -1;
    std::memcpy(open.base + kRoom + open.size, bytes, size);
    open.size += size;
    return static_cast<ssize_t>(size);
}

sf2_Files &sf2_DiskFiles()
{
    static DiskFiles files;
    return files;
}

void sf2_MemoryFiles::Free::operator()(char *bytes) const
{
    if (mapped)
        ::munmap(bytes - offset, mapped);
    else
        std::free(bytes);
}

void sf2_MemoryFiles::mapHead(Held &held)
{
    const std::size_t head = held.attached ? held.attached->informationAt() : 0;
    if (head == 0 || head > held.size)
        return;
    const int fd = held.attached->openHead();
    if (fd < 0)
        return;
    // One page in front for the room (kRoom at its end), the head's pages
    // from the file, then pages of their own for the rest: the bytes lie in
    // one piece, laid out as a buffer of the allocator is.
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t headPages = (head + page - 1) / page * page;
    const std::size_t length = page + (held.size + page - 1) / page * page;
    struct stat status {};
    void *region = MAP_FAILED;
    if (kRoom <= page && ::fstat(fd, &status) == 0 && std::uint64_t(status.st_size) == head)
        region = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Private: the part of the head's last page that the rest fills is a
    // copy of this process's, whatever the file gets after the head.
    char *const base = static_cast<char *>(region);
    const bool mapped = region != MAP_FAILED && ::mmap(base + page, headPages, PROT_READ | PROT_WRITE,
                                                        MAP_PRIVATE | MAP_FIXED, fd, 0) != MAP_FAILED;
    ::close(fd);
    if (!mapped) {
        if (region != MAP_FAILED)
            ::munmap(region, length);
        return;
    }
    char *const data = base + page - kRoom;
#ifdef MADV_POPULATE_WRITE
    // The rest's own pages taken in one call, as the conversion takes a
    // voice's room (see writeText), rather than faulted in one by one.
    if (length > page + headPages)
        ::madvise(base + page + headPages, length - page - headPages, MADV_POPULATE_WRITE);
#endif
    std::memcpy(data + kRoom + head, held.data.get() + kRoom + head, held.size - head);
    held.data = std::unique_ptr<char, Free>(data, Free{length, page - kRoom});
}

sf2_MemoryFiles::~sf2_MemoryFiles()
{
    // Files a failed conversion left open.
    for (auto &open : m_open) {
        std::fclose(open.first);
        std::free(open.second->base);
    }
}

std::FILE *sf2_MemoryFiles::create(const std::string &path, bool exclusive)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (exclusive && m_files.count(path) != 0)
        return nullptr;
    for (const auto &open : m_open)
        if (exclusive && open.second->path == path)
            return nullptr;
    auto held = std::make_unique<Open>();
    held->path = path;
    cookie_io_functions_t functions{};
    functions.write = &sf2_MemoryFiles::append;
    std::FILE *file = fopencookie(held.get(), "wb", functions);
    if (!file)
        return nullptr;
    m_open.emplace(file, std::move(held));
    return file;
}

bool sf2_MemoryFiles::close(const std::string &, std::FILE *file)
{
    std::unique_ptr<Open> open;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_open.find(file);
        if (found == m_open.end())
            return false;
        open = std::move(found->second);
        m_open.erase(found);
    }
    // The buffer and its length are final once the stream is closed.
    bool written = std::fclose(file) == 0;
    // What the buffer holds beyond the bytes goes back (a large buffer's
    // pages are let go where they lie); an empty file still has bytes to
    // point at.
    char *data = static_cast<char *>(open->base ? std::realloc(open->base, kRoom + std::max<std::size_t>(open->size, 1))
                                                : std::malloc(kRoom + 1));
    if (!data) {
        data = open->base;
        written = written && data;
    }
    Held held;
    held.data.reset(data);
    held.size = open->size;
    held.tail = open->tail;
    if (m_closed && written && !held.tail.source) {
        held.attached = m_closed(open->path, held.data.get() + kRoom, held.size);
        mapHead(held);
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    Held &slot = m_files[open->path];
    m_bytes -= slot.size;
    m_bytes += held.size;
    slot = std::move(held);
    return written;
}

sf2_MemoryFiles::Open *sf2_MemoryFiles::openOf(std::FILE *file) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_open.find(file);
    return found == m_open.end() ? nullptr : found->second.get();
}

void sf2_MemoryFiles::expect(std::FILE *file, std::size_t bytes)
{
    Open *open = openOf(file);
    // Only the stream's own thread writes into its buffer.
    if (!open || bytes <= open->capacity || bytes > SIZE_MAX - kRoom)
        return;
    if (char *grown = static_cast<char *>(std::realloc(open->base, kRoom + bytes))) {
        open->base = grown;
        open->capacity = bytes;
    }
}

char *sf2_MemoryFiles::extend(std::FILE *file, std::size_t bytes)
{
    Open *open = openOf(file);
    // What the stream holds is the file's before the room.
    if (!open || std::fflush(file) != 0 || !grow(*open, bytes) || !open->base)
        return nullptr;
    char *room = open->base + kRoom + open->size;
    open->size += bytes;
    return room;
}

bool sf2_MemoryFiles::endWith(std::FILE *file, const sf2_Tail &tail)
{
    Open *open = openOf(file);
    if (!open || !tail.source || open->tail.source)
        return false;
    open->tail = tail;
    return true;
}

bool sf2_MemoryFiles::putWithTail(const std::string &path, bool exclusive, const char *bytes, std::size_t size,
                                  const sf2_Tail &tail)
{
    // Laid out as close() leaves a file (kRoom free bytes, then the file's;
    // an empty one still has bytes to point at), without a stream.
    if (!tail.source || size > SIZE_MAX - kRoom - 1)
        return false;
    Held held;
    held.data.reset(static_cast<char *>(std::malloc(kRoom + std::max<std::size_t>(size, 1))));
    if (!held.data)
        return false;
    if (size)
        std::memcpy(held.data.get() + kRoom, bytes, size);
    held.size = size;
    held.tail = tail;
    // A file that ends with a tail is closed with no onClose call.
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (exclusive) {
        if (m_files.count(path) != 0)
            return false;
        for (const auto &open : m_open)
            if (open.second->path == path)
                return false;
    }
    Held &slot = m_files[path];
    m_bytes -= slot.size;
    m_bytes += held.size;
    slot = std::move(held);
    return true;
}

bool sf2_MemoryFiles::exists(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.count(path) != 0;
}

bool sf2_MemoryFiles::rename(const std::string &from, const std::string &to)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(from);
    if (found == m_files.end())
        return false;
    if (from == to)
        return true;
    Held held = std::move(found->second);
    m_files.erase(found);
    Held &slot = m_files[to];
    m_bytes -= slot.size;
    slot = std::move(held);
    return true;
}

void sf2_MemoryFiles::remove(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end())
        return;
    m_bytes -= found->second.size;
    m_files.erase(found);
}

bool sf2_MemoryFiles::find(const std::string &path, const char **data, std::size_t *size, sf2_Tail *tail) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end() || (found->second.tail.source && !tail))
        return false;
    if (tail)
        *tail = found->second.tail;
    *data = found->second.data ? found->second.data.get() + kRoom : nullptr;
    *size = found->second.size;
    return true;
}

std::shared_ptr<sf2_Attachment> sf2_MemoryFiles::attachment(const std::string &path) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    return found == m_files.end() ? nullptr : found->second.attached;
}

bool sf2_MemoryFiles::whole(const std::string &path, std::string &out) const
{
    const char *data = nullptr;
    std::size_t size = 0;
    sf2_Tail tail;
    if (!find(path, &data, &size, &tail) || tail.size > out.max_size() - size)
        return false;
    out.assign(data ? data : "", size);
    if (!tail.source)
        return true;
    out.resize(size + std::size_t(tail.size));
    return tail.read(0, &out[size], std::size_t(tail.size));
}

char *sf2_MemoryFiles::room(const std::string &path, std::size_t bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end() || !found->second.data || bytes > kRoom)
        return nullptr;
    return found->second.data.get() + kRoom - bytes;
}

std::vector<std::string> sf2_MemoryFiles::paths(const std::string &prefix) const
{
    std::vector<std::string> found = pathsInNoOrder(prefix);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> sf2_MemoryFiles::pathsInNoOrder(const std::string &prefix) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> found;
    for (const auto &file : m_files)
        if (file.first.compare(0, prefix.size(), prefix) == 0)
            found.push_back(file.first);
    return found;
}

std::size_t sf2_MemoryFiles::bytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

}  // namespace Importers
