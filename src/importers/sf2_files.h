#pragma once
// Where a conversion's voice and wave files go: a folder on the disk, or
// files held in memory under the same paths (a folder's path, "/", a name),
// for a caller that packs them at once. The conversion opens, closes,
// renames, removes and looks for files only through these, so both hold the
// same names and bytes.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sys/types.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Importers {

// The two bytes of every 16-bit frame swapped in place (`bytes` is even:
// whole frames).
void sf2_SwapFrames(std::uint8_t *frames, std::size_t bytes);

// Reads `bytes` at `position` of the file open as `fd` whole (short reads
// continued); false on an error or the file's end. The descriptor's own
// offset stays as it is.
bool sf2_ReadWhole(int fd, std::uint64_t position, std::uint8_t *to, std::size_t bytes);

// The last bytes of a converted file left where they lie until the file is
// written out: `size` bytes at `at` of a bank's file, its 16-bit frames,
// each frame's two bytes swapped as they are read (the files hold them
// big-endian, the bank little-endian). A wave's frames are most of what a
// conversion makes: read once, into a block that is used again, rather than
// held whole in new memory that each page of must first be made.
struct sf2_Tail {
    // The bank's file, open for as long as any tail needs it.
    struct Source {
        explicit Source(int descriptor) : fd(descriptor) {}
        ~Source();
        Source(const Source &) = delete;
        Source &operator=(const Source &) = delete;
        const int fd;
    };
    std::shared_ptr<const Source> source;
    std::uint64_t at = 0;
    std::uint64_t size = 0;

    // The `bytes` of the tail from `offset` on (`offset` and `bytes` even),
    // swapped; false when the file gives fewer or cannot be read.
    bool read(std::uint64_t offset, char *to, std::size_t bytes) const;
};

// A range of a tail read as its reader comes to it: nothing when the
// reader only stands somewhere, then a block at a time, each block starting
// on a frame of the tail and swapped as the tail reads it. The range may
// start or end on an odd byte: the frame it cuts is read whole, its byte
// outside the range given to nobody. Bytes the bank's file lacks are
// refused, never made up.
class sf2_TailReader {
public:
    static constexpr std::size_t kBlock = std::size_t(1) << 16;

    // `block` bytes at a time (an odd number is one less).
    explicit sf2_TailReader(std::size_t block = kBlock);
    sf2_TailReader(const sf2_TailReader &) = delete;
    sf2_TailReader &operator=(const sf2_TailReader &) = delete;

    // Reads the `length` bytes of `tail` from `from` on from now on (the
    // block read for the range before is forgotten, its memory kept).
    void assign(sf2_Tail tail, std::uint64_t from, std::uint64_t length);
    std::uint64_t size() const { return m_length; }

    // The bytes from `offset` of the range on that the block holds, the
    // block read when the one last read does not hold `offset`: they run
    // from `*at` to `*end` (at least one byte), and stay there until the
    // next call that reads a block, or assign(). False at the range's end,
    // or when the file gives fewer bytes than the block asks or cannot be
    // read.
    bool bytesAt(std::uint64_t offset, char **at, char **end);

private:
    std::size_t m_blockSize;
    sf2_Tail m_tail;
    std::uint64_t m_from = 0;
    std::uint64_t m_length = 0;
    std::vector<char> m_block;
    // Where the block last read starts in the tail, and how many of its
    // bytes were read (none when it must be read again).
    std::uint64_t m_blockAt = 0;
    std::size_t m_blockBytes = 0;
};

class sf2_Files {
public:
    virtual ~sf2_Files() = default;
    // A new file to write at `path` (one there is replaced, unless
    // `exclusive`, which then fails); null when it cannot be made.
    virtual std::FILE *create(const std::string &path, bool exclusive) = 0;
    // Closes a file create() made; false when its bytes could not all be
    // written (the file is then whatever was written: the caller removes it).
    virtual bool close(const std::string &path, std::FILE *file) = 0;
    // The file create() made will hold about `bytes`: room for them may be
    // taken at once.
    virtual void expect(std::FILE *, std::size_t) {}
    // `bytes` more at the end of the file create() made, for the caller to
    // fill in place before it writes again or closes (what the stream holds
    // goes first); null when these files hand out no room, or it cannot be
    // had: the caller then writes through the stream.
    virtual char *extend(std::FILE *, std::size_t) { return nullptr; }
    // The file create() made ends with `tail` (after what the stream holds),
    // read only when the file is written out; false when these files keep
    // no tails: the caller then writes the bytes itself.
    virtual bool endWith(std::FILE *, const sf2_Tail &) { return false; }
    // A whole file at `path` in one step, its `size` bytes at `bytes` ending
    // with `tail`: the file create(path, exclusive), a write of the bytes,
    // endWith(tail) and close() would make. False, nothing made, where it
    // cannot be had so (these files keep no tails, or `exclusive` and one
    // is there): the caller then takes those steps.
    virtual bool putWithTail(const std::string &, bool, const char *, std::size_t, const sf2_Tail &) { return false; }
    virtual bool exists(const std::string &path) = 0;
    // Moves the file; false when there is none at `from`.
    virtual bool rename(const std::string &from, const std::string &to) = 0;
    virtual void remove(const std::string &path) = 0;
};

// The files of the disk.
sf2_Files &sf2_DiskFiles();

// What a caller keeps with a closed file held in memory for as long as the
// file is held (see sf2_MemoryFiles::onClose): it goes with the file's bytes
// when the file is removed or replaced, and moves with them when the file is
// renamed.
struct sf2_Attachment {
    virtual ~sf2_Attachment() = default;
    // Where the information of the voice the file holds begins in its
    // bytes, when what closed the file found it there; 0 when it does not
    // tell.
    virtual std::size_t informationAt() const { return 0; }
    // A descriptor open for reading on a file of the disk whose bytes are
    // the closed file's first informationAt() bytes, never changed while
    // the attachment lives (the caller closes it); -1 when there is none.
    // The memory files then hold those bytes as that file's pages rather
    // than in memory of their own.
    virtual int openHead() const { return -1; }
};

// Files held in memory; every call may come from any thread.
class sf2_MemoryFiles final : public sf2_Files {
public:
    sf2_MemoryFiles() = default;
    ~sf2_MemoryFiles() override;
    sf2_MemoryFiles(const sf2_MemoryFiles &) = delete;
    sf2_MemoryFiles &operator=(const sf2_MemoryFiles &) = delete;

    std::FILE *create(const std::string &path, bool exclusive) override;
    bool close(const std::string &path, std::FILE *file) override;
    void expect(std::FILE *file, std::size_t bytes) override;
    char *extend(std::FILE *file, std::size_t bytes) override;
    bool endWith(std::FILE *file, const sf2_Tail &tail) override;
    bool putWithTail(const std::string &path, bool exclusive, const char *bytes, std::size_t size,
                     const sf2_Tail &tail) override;
    bool exists(const std::string &path) override;
    bool rename(const std::string &from, const std::string &to) override;
    void remove(const std::string &path) override;

    // The bytes of a closed file, where they stay until it is removed,
    // renamed or replaced; false when there is none at `path`. A file that
    // ends with a tail is found only by a caller that takes it (`tail`
    // given): `size` is then the bytes held in memory, the tail's follow.
    bool find(const std::string &path, const char **data, std::size_t *size, sf2_Tail *tail = nullptr) const;
    // The whole of a closed file's bytes, a tail's read from where they
    // lie; false when there is none at `path` or its tail cannot be read.
    bool whole(const std::string &path, std::string &out) const;
    // The `bytes` just before the bytes of the closed file at `path`, free
    // for the caller's use (a chunk head in front of the file, so that both
    // lie in one piece); null when there is no such file or `bytes` is more
    // than each file has (kRoom). What is written there is no part of the
    // file.
    static constexpr std::size_t kRoom = 512;
    char *room(const std::string &path, std::size_t bytes);
    // The paths of the closed files that start with `prefix`, in byte order.
    std::vector<std::string> paths(const std::string &prefix) const;
    // The same, in no order.
    std::vector<std::string> pathsInNoOrder(const std::string &prefix) const;
    // The bytes of every file held in memory (tails left out), in total.
    std::size_t bytes() const;

    // Called as each file is closed, on the thread that closes it, with the
    // file's path and its bytes where they stay (no tail is closed with one
    // called for); what it answers is kept with the file. Set before any
    // file is created.
    using Closed = std::function<std::shared_ptr<sf2_Attachment>(const std::string &path, const char *data,
                                                                 std::size_t size)>;
    void onClose(Closed closed) { m_closed = std::move(closed); }
    // What onClose answered for the closed file at `path`; null for none.
    std::shared_ptr<sf2_Attachment> attachment(const std::string &path) const;

private:
    // The write function of the streams create() makes.
    static ssize_t append(void *cookie, const char *bytes, std::size_t size);
    // The open file of a stream create() made; null for any other.
    struct Open;
    Open *openOf(std::FILE *file) const;
    // Room for `size` more bytes of an open file; false when it cannot be had.
    static bool grow(Open &open, std::size_t size);
    // A closed file whose first bytes its attachment finds on the disk
    // (sf2_Attachment::openHead): those bytes mapped from there, the rest
    // copied after them, and its own buffer let go; left as it is where
    // that cannot be had.
    struct Held;
    static void mapHead(Held &held);

    // A buffer from the allocator, or (`mapped` bytes) a mapping laid out
    // by mapHead.
    struct Free {
        Free() noexcept : mapped(0), offset(0) {}
        Free(std::size_t length, std::size_t at) noexcept : mapped(length), offset(at) {}
        std::size_t mapped;
        // Where the buffer's bytes begin in the mapping.
        std::size_t offset;
        void operator()(char *bytes) const;
    };
    struct Held {
        std::unique_ptr<char, Free> data;
        std::size_t size = 0;
        sf2_Tail tail;
        std::shared_ptr<sf2_Attachment> attached;
    };
    // A file being written: its buffer (kRoom free bytes, then the file's
    // bytes), grown as the bytes come (never cleared first, nor copied where
    // the allocator can move its pages). A closed file's buffer is laid out
    // the same way.
    struct Open {
        std::string path;
        char *base = nullptr;
        std::size_t size = 0;
        std::size_t capacity = 0;
        sf2_Tail tail;
    };

    mutable std::mutex m_mutex;
    // Looked up by path for every file a conversion writes and a packing
    // reads: by hash, not by comparing long paths that share their folder.
    std::unordered_map<std::string, Held> m_files;
    std::map<std::FILE *, std::unique_ptr<Open>> m_open;
    std::size_t m_bytes = 0;
    Closed m_closed;
};

}  // namespace Importers
