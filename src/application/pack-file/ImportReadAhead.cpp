#include "ImportReadAhead.h"
#include "HeldBytes.h"
#include "ImportParts.h"
#include "ImportWorkers.h"

#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkHead.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/Sha1Runs.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/utility/LargeBlock.h"
#include "foundation/utility/StrICmp.h"
#include "database/AsideWriter.h"
#include "database/Manipulator.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace Application {
namespace PackFile {
namespace Detail {

namespace {

// How far the storing reads ahead of the stores: chunks, and bytes held.
constexpr std::size_t kChunksAhead = 32;
constexpr std::uint64_t kBytesAhead = 64u << 20;

// The body of the chunk the stream stands on, read into memory (where a pack
// file made here lies, when it is held in memory). Null, with the stream
// bad, when the data holds fewer bytes than the header declares; memory is
// taken up front only for a length the data can back.
HeldBytes readBody(std::istream &in, std::uint32_t identifier, std::uint64_t length)
{
    if (in.fail() || !in.rdbuf())
        return HeldBytes();
    if (MadePack *const made = dynamic_cast<MadePack *>(&in)) {
        HeldBytes held;
        if (length <= std::numeric_limits<std::size_t>::max() &&
            (held.data = made->takeHeld(static_cast<std::size_t>(length), held.owner, &held.tail)) != nullptr) {
            held.size = static_cast<std::size_t>(length);
            return held;
        }
        held.owner.reset();
    }
    auto bytes = std::make_shared<std::vector<char>>();
    const std::int64_t left = IO::Stream::remaining(in);
    if (left >= 0 && length <= static_cast<std::uint64_t>(left)) {
        bytes->resize(static_cast<std::size_t>(length));
        if (length > 0)
            bytes->resize(static_cast<std::size_t>(
                std::max<std::streamsize>(in.rdbuf()->sgetn(bytes->data(), static_cast<std::streamsize>(length)), 0)));
    } else {
        constexpr std::size_t kStep = 1u << 20;
        while (bytes->size() < length) {
            const std::size_t had = bytes->size();
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - had, kStep));
            bytes->resize(had + want);
            const std::streamsize got = in.rdbuf()->sgetn(bytes->data() + had, static_cast<std::streamsize>(want));
            bytes->resize(had + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
            if (got < static_cast<std::streamsize>(want))
                break;
        }
    }
    if (bytes->size() < length) {
        IO::Detail::refuseLength(in, identifier, length, static_cast<std::streamoff>(bytes->size()));
        return HeldBytes();
    }
    return HeldBytes{bytes, bytes->data(), bytes->size(), Importers::sf2_Tail()};
}

// The `length` bytes at `at` of bytes that end with a tail, written out
// into `folder` (see prepareAside): those in memory from where they lie,
// the tail's read into one block of this thread's, used again for every
// file it writes.
std::unique_ptr<Database::Detail::PreparedFile> prepareTailed(const std::string &folder, const HeldBytes &bytes,
                                                              std::size_t at, std::size_t length, bool digest)
{
    const std::size_t held = bytes.held();
    if (at > bytes.size || length > bytes.size - at)
        return nullptr;
    return Database::Detail::prepareAside(
        folder, length, digest, [&](const Database::Detail::PieceWriter &write) {
            const std::size_t inMemory = at < held ? std::min(held - at, length) : 0;
            if (inMemory > 0 && !write(bytes.data + at, inMemory))
                return false;
            if (inMemory == length)
                return true;
            // The frames the tail holds are read a whole number at a time.
            constexpr std::size_t kBlock = std::size_t(1) << 20;
            thread_local std::vector<char> block;
            block.resize(kBlock);
            std::uint64_t from = at + inMemory - held;
            const std::uint64_t end = from + (length - inMemory);
            if (from % 2 != 0 || end % 2 != 0)
                return false;
            while (from < end) {
                const std::size_t n = std::size_t(std::min<std::uint64_t>(end - from, kBlock));
                if (!bytes.tail.read(from, block.data(), n) || !write(block.data(), n))
                    return false;
                from += n;
            }
            return true;
        });
}

// The `length` bytes at `at` of bytes that may end with a tail, read whole
// into `to`; false when the tail gives fewer.
bool readWhole(const HeldBytes &bytes, std::size_t at, std::size_t length, char *to)
{
    const std::size_t held = bytes.held();
    if (at > bytes.size || length > bytes.size - at)
        return false;
    const std::size_t inMemory = at < held ? std::min(held - at, length) : 0;
    if (inMemory > 0)
        std::memcpy(to, bytes.data + at, inMemory);
    if (inMemory == length)
        return true;
    // The frames the tail holds are read a whole number at a time.
    const std::uint64_t from = at + inMemory - held;
    const std::uint64_t end = from + (length - inMemory);
    return from % 2 == 0 && end % 2 == 0 && bytes.tail.read(from, to + inMemory, length - inMemory);
}

// Content named by its bytes is written out a few files at a time: their
// digests are taken side by side (see Sha1Runs), then each file is written
// whole. A group holds up to sixteen files and closes once it holds a
// megabyte (its last file at most four): the more files a group holds, the
// more evenly its digests pair up; the fewer bytes, the less of the block
// the system must make pages for and the more of it stays in the cache
// between its read, its digests and its writing. The bytes of the bank's
// file are read into a block of the thread's own, used again for every
// group it writes.
constexpr std::size_t kGroupedFiles = 16;
constexpr std::size_t kGroupedBytes = std::size_t(1) << 20;
constexpr std::size_t kGroupedLargest = std::size_t(4) << 20;

struct GroupedFile {
    HeldBytes bytes;
    std::size_t at = 0;
    std::size_t length = 0;
    // Written under its SHA-1 at once (see Database::Detail::prepareInPlace).
    bool inPlace = false;
    std::promise<std::unique_ptr<Database::Detail::PreparedFile>> made;
};

// Writes out every file of `group` into `folder`, each promise given its
// prepared file (null for content the tail gives short, or a file the disk
// refused), or what the writing threw.
void prepareGroup(const std::string &folder, std::vector<GroupedFile> &group)
{
    std::size_t next = 0;
    try {
        // Every byte of the block a group uses is read into it before it is
        // used, so it is never cleared. It is taken once with room for the
        // largest group (a group closes at kGroupedBytes, its last file at
        // most kGroupedLargest): the system makes a page of it only when a
        // read first reaches it, and a block taken afresh for each larger
        // group had its pages made again and again (a drum kit's groups grow
        // a little at a time: a third of its bytes went into new pages). Its
        // pages are large ones where the system lends them: a bank's samples
        // are megabytes read into memory never touched before.
        thread_local Utility::LargeBlock block;
        std::size_t read = 0;
        for (const GroupedFile &file : group)
            if (file.bytes.tail.source)
                read += file.length;
        if (block.size() < read) {
            block = Utility::LargeBlock();
            block = Utility::LargeBlock(std::max(read, kGroupedBytes + kGroupedLargest));
            if (block.empty())
                throw std::bad_alloc();
        }
        std::vector<IO::Sha1Run> runs(group.size());
        std::vector<char> whole(group.size(), 1);
        std::size_t offset = 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const GroupedFile &file = group[i];
            if (!file.bytes.tail.source) {
                runs[i].data = file.bytes.data + file.at;
                runs[i].size = file.length;
                continue;
            }
            char *const to = block.data() + offset;
            offset += file.length;
            whole[i] = readWhole(file.bytes, file.at, file.length, to);
            runs[i].data = to;
            runs[i].size = whole[i] ? file.length : 0;
        }
        IO::sha1Runs(runs.data(), runs.size());
        for (; next < group.size(); ++next) {
            if (!whole[next]) {
                group[next].made.set_value(nullptr);
                continue;
            }
            const IO::Sha1Run &run = runs[next];
            group[next].made.set_value(
                group[next].inPlace ? Database::Detail::prepareInPlace(folder, run.data, run.size, IO::toHex(run.digest))
                                    : Database::Detail::prepareDigested(folder, run.data, run.size, IO::toHex(run.digest)));
        }
    } catch (...) {
        for (; next < group.size(); ++next)
            group[next].made.set_exception(std::current_exception());
    }
}

// A BLOB body longer than this is never held whole: its content is written
// out into the pack's folder in pieces as it is read, and read back from
// there. Of such a body, a sub-chunk other than the content is held up to
// this length (an entry is far shorter); a longer one is read past.
constexpr std::uint64_t kHeldBody = std::uint64_t(16) << 20;
constexpr std::uint32_t kHeldSubChunk = 1u << 20;

// A BLOB body read as it streams by: its sub-chunks held as they are but
// the content's, whose head stands there with no body, and the content
// written out whole into a prepared file (null when it could not be).
struct StreamedBody {
    std::vector<char> skeleton;
    std::unique_ptr<Database::Detail::PreparedFile> file;
    bool hasContent = false;
    std::uint64_t contentLength = 0;
    // The sub-chunks do not fit the body.
    bool damaged = false;
};

// Reads the body of the BLOB the stream stands on as it streams by, through
// a bounded buffer; false, with the stream bad, when the data holds fewer
// bytes than the header declares.
bool streamBody(std::istream &in, std::uint64_t length, const std::string &folder, StreamedBody &out)
{
    std::streambuf &buffer = *in.rdbuf();
    std::uint64_t at = 0;
    const auto take = [&](char *to, std::uint64_t count) {
        const std::streamsize got = std::max<std::streamsize>(buffer.sgetn(to, std::streamsize(count)), 0);
        at += static_cast<std::uint64_t>(got);
        return static_cast<std::uint64_t>(got) == count;
    };
    std::vector<char> scratch;
    const auto skip = [&](std::uint64_t count) {
        scratch.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(count, 1), 1u << 16)));
        for (std::uint64_t left = count; left > 0;) {
            const std::uint64_t piece = std::min<std::uint64_t>(left, scratch.size());
            if (!take(scratch.data(), piece))
                return false;
            left -= piece;
        }
        return true;
    };
    const auto cut = [&] {
        IO::Detail::refuseLength(in, IO::Id::BLOB, length, static_cast<std::streamoff>(at));
        return false;
    };
    const auto head = [&](std::uint32_t identifier, std::uint32_t bodyLength) {
        const std::size_t laid = out.skeleton.size();
        out.skeleton.resize(laid + IO::ChunkHead::kSize);
        return IO::ChunkHead::put(out.skeleton.data() + laid, identifier, bodyLength);
    };
    while (at < length) {
        const std::uint64_t pad = (4 - at % 4) % 4;
        if (pad >= length - at)
            return skip(length - at) || cut();
        if (!skip(pad))
            return cut();
        if (length - at < 8) {
            out.damaged = true;
            return skip(length - at) || cut();
        }
        char bytes[8];
        if (!take(bytes, 8))
            return cut();
        const auto *u = reinterpret_cast<const unsigned char *>(bytes);
        const std::uint32_t identifier =
            (std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) | (std::uint32_t(u[2]) << 8) | u[3];
        const std::uint32_t bodyLength = IO::ChunkHead::length(bytes);
        if (bodyLength > length - at) {
            out.damaged = true;
            return skip(length - at) || cut();
        }
        if (identifier == IO::Id::FBIN && !out.hasContent) {
            out.hasContent = true;
            out.contentLength = bodyLength;
            if (!head(identifier, 0))
                return cut();
            std::uint64_t taken = 0;
            out.file = Database::Detail::prepareAside(folder, buffer, bodyLength, true, taken);
            at += taken;
            // A write the disk refused leaves the rest of the content unread.
            if (!out.file && !skip(bodyLength - taken))
                return cut();
        } else if (bodyLength <= kHeldSubChunk) {
            if (!head(identifier, bodyLength))
                return cut();
            const std::size_t from = out.skeleton.size();
            out.skeleton.resize(from + bodyLength);
            if (!take(out.skeleton.data() + from, bodyLength))
                return cut();
        } else {
            if (!head(identifier, 0) || !skip(bodyLength))
                return cut();
        }
        out.skeleton.resize((out.skeleton.size() + 3) / 4 * 4, '\0');
    }
    return true;
}

} // namespace

// The chunks of a pack file read in order a little ahead of their storing,
// on a thread of its own (the only one that touches the stream), their
// voices read and their content written out meanwhile on the workers; on
// the calling thread alone, each chunk is read when the storing has none
// left. The reading and the storing wake each other only when the other
// waits: a full reading waits until half of what is held has been stored,
// not for each chunk stored. The reading ends before the object does.
class Importer::ReadAhead
{
public:
    ReadAhead(const Importer &importer, std::istream &in, IO::ChunkReader::iterator it, Workers &workers)
        : m_importer(importer), m_in(in), m_it(std::move(it)), m_workers(workers),
          // The content stored in the pack is written out ahead on the
          // workers (not a user wave's, which goes to the other store).
          m_folder(Database::Manipulator::preparedFolder(importer.m_pack)),
          m_inPlace(m_folder.empty() ? std::string() : Database::Manipulator::inPlaceFolder(importer.m_pack)),
          m_made(dynamic_cast<MadePack *>(&in)),
          m_inline(importer.m_callingThreadOnly)
    {
        if (!m_inline)
            m_thread = std::thread([this, operation = IO::WriteFailure::current()] {
                // The reading is the import's: its write failures too.
                const IO::WriteFailure::Working working(operation);
                readAll();
            });
    }

    ~ReadAhead() { join(); }

    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next chunk in the file's order; false when none is left.
    bool take(Pending &out)
    {
        if (m_inline && !m_done && m_ahead.empty())
            readInline();
        bool wake = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done && m_ahead.empty()) {
                m_storerWaits = true;
                m_filled.wait(lock, [this] { return m_done || !m_ahead.empty(); });
                m_storerWaits = false;
            }
            if (m_ahead.empty())
                return false;
            out = std::move(m_ahead.front());
            m_ahead.pop_front();
            m_held -= out.body.size;
            wake = m_readerWaits && hasRoomAgain();
        }
        if (wake)
            m_room.notify_one();
        return true;
    }

    // Reads no further chunk.
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_one();
    }

    // Ends the reading; what it threw is thrown here.
    void finish()
    {
        join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    bool hasRoom() const { return m_ahead.size() < kChunksAhead && m_held <= kBytesAhead; }
    bool hasRoomAgain() const { return m_ahead.size() <= kChunksAhead / 2 && m_held <= kBytesAhead / 2; }

    void join()
    {
        if (!m_thread.joinable())
            return;
        stop();
        m_thread.join();
    }

    void readAll()
    {
        try {
            while (m_it != IO::ChunkReader::iterator()) {
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    if (!m_stop && !hasRoom()) {
                        // The storing may wait for a file of the group
                        // begun: it is written before this thread waits.
                        lock.unlock();
                        writeGroup();
                        lock.lock();
                    }
                    if (!m_stop && !hasRoom()) {
                        m_readerWaits = true;
                        m_room.wait(lock, [this] { return m_stop || hasRoomAgain(); });
                        m_readerWaits = false;
                    }
                    if (m_stop)
                        break;
                }
                readOne();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
        }
        // Whatever ended the reading, the files begun are written (or
        // told what stopped them): the storing waits for each.
        try {
            writeGroup();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_filled.notify_one();
    }

    void readInline()
    {
        try {
            if (m_it != IO::ChunkReader::iterator() && !m_stop)
                readOne();
            else
                m_done = true;
        } catch (...) {
            m_failure = std::current_exception();
            m_done = true;
        }
    }

    // Reads the chunk the iterator stands on and moves on.
    void readOne()
    {
        Pending pending;
        pending.advance = m_it->length + 8;
        if (m_it->identifier == IO::Id::BLOB && !m_made && !m_folder.empty() && m_it->length > kHeldBody) {
            readStreamed(pending, m_it->length);
            startWork(pending);
        } else if (m_it->identifier == IO::Id::BLOB) {
            const std::streamoff bodyAt = m_made ? std::streamoff(m_in.tellg()) : std::streamoff(-1);
            pending.body = readBody(m_in, m_it->identifier, m_it->length);
            m_importer.prepare(pending);
            if (bodyAt >= 0 && pending.step == Pending::Step::Store && pending.content.data == pending.body.data)
                pending.contentFile = QFile::encodeName(m_made->fileAt(std::uint64_t(bodyAt) + pending.contentAt,
                                                                       pending.contentLength))
                                          .toStdString();
            // A voice the packing of this file read already is taken as it
            // was read.
            if (pending.readsVoice && m_made)
                pending.known = m_made->takeVoice(pending.origin);
            startWork(pending);
        }
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_held += pending.body.size;
            m_ahead.push_back(std::move(pending));
            wake = m_storerWaits;
        }
        if (wake)
            m_filled.notify_one();
        ++m_it;
    }

    // A body too long to hold: its entries read as a held body's are, its
    // content written out as it streams by and read back from its file.
    void readStreamed(Pending &pending, std::uint64_t length)
    {
        StreamedBody streamed;
        if (!streamBody(m_in, length, m_folder, streamed))
            return;
        pending.body = HeldBytes::of(std::move(streamed.skeleton));
        m_importer.prepare(pending);
        if (streamed.damaged)
            pending.step = Pending::Step::Damaged;
        if (pending.step != Pending::Step::Store)
            return;
        pending.streamed = true;
        pending.content = HeldBytes();
        pending.contentAt = 0;
        pending.contentLength = static_cast<std::size_t>(streamed.contentLength);
        if (streamed.file)
            pending.stream = std::make_shared<std::ifstream>(streamed.file->temporary(), std::ios::in | std::ios::binary);
        std::promise<std::unique_ptr<Database::Detail::PreparedFile>> made;
        made.set_value(std::move(streamed.file));
        pending.file = made.get_future();
        pending.workers = &m_workers;
    }

    // The voice read and the content written out on the workers; content
    // that is no voice named here (its tag as it is), a voice's keywords
    // being read where it is stored.
    void startWork(Pending &pending)
    {
        if (pending.streamed && !pending.stream)
            return;
        if (pending.readsVoice && pending.streamed) {
            const std::shared_ptr<std::istream> stream = pending.stream;
            pending.voice = m_workers.run([stream] { return readVoice(*stream); });
        } else if (pending.readsVoice && !pending.known) {
            const HeldBytes bytes = pending.content;
            const std::size_t at = pending.contentAt, length = pending.contentLength;
            pending.workers = &m_workers;
            pending.voice = m_workers.run([bytes, at, length] {
                HeldStream voice(bytes, at, length);
                return readVoice(voice);
            });
        }
        if (!pending.readsVoice && pending.step == Pending::Step::Store &&
            !Utility::StrICmp()(ContentTraits::toPrimaryType(pending.tag), "uvf")) {
            if (!pending.streamed)
                pending.held = std::make_shared<HeldStream>(pending.content, pending.contentAt, pending.contentLength);
            std::istream &bytes = pending.streamed ? *pending.stream : *pending.held;
            ContentTraits::FromFile::identity(bytes, pending.tag, &pending.real);
            pending.identified = true;
        }
        // A voice of a file made here is rewritten by its relinking: its
        // bytes are written once, then.
        if (!m_folder.empty() && pending.step == Pending::Step::Store && pending.contentLength > 0 &&
            !pending.known && !pending.streamed &&
            (pending.readsVoice ||
             (pending.identified && !pending.real.title.empty() && pending.real.type != kUserWaveType))) {
            const HeldBytes bytes = pending.content;
            const std::size_t at = pending.contentAt, length = pending.contentLength;
            // A voice is stored under its item's key: its content's digest
            // is left until asked for.
            const bool digest = !pending.readsVoice;
            const std::string &folder = m_folder;
            // Other content the packing found whole in a file of its own is
            // that file, linked where the system can.
            const std::string source = pending.readsVoice ? std::string() : pending.contentFile;
            pending.workers = &m_workers;
            // Content named by its bytes goes into the group begun, where
            // its digest is taken beside others'; the thread that stores
            // takes each file as it comes when it reads alone.
            if (digest && !m_inline && length <= kGroupedLargest && (bytes.tail.source || source.empty())) {
                GroupedFile grouped;
                grouped.bytes = bytes;
                grouped.at = at;
                grouped.length = length;
                grouped.inPlace = !m_inPlace.empty() && Database::Manipulator::namedByContent(m_importer.m_pack, pending.real);
                pending.file = grouped.made.get_future();
                m_group.push_back(std::move(grouped));
                m_groupBytes += length;
                if (m_group.size() >= kGroupedFiles || m_groupBytes >= kGroupedBytes)
                    writeGroup();
                return;
            }
            pending.file = m_workers.run([folder, bytes, at, length, digest, source] {
                if (bytes.tail.source)
                    return prepareTailed(folder, bytes, at, length, digest);
                return source.empty() ? Database::Detail::prepareAside(folder, bytes.data + at, length, digest)
                                      : Database::Detail::prepareLinked(folder, source, bytes.data + at, length, digest);
            });
        }
    }

    // Hands the group begun to the workers.
    void writeGroup()
    {
        if (m_group.empty())
            return;
        const auto group = std::make_shared<std::vector<GroupedFile>>(std::move(m_group));
        m_group.clear();
        m_groupBytes = 0;
        m_workers.run([folder = m_folder, group] {
            prepareGroup(folder, *group);
            return true;
        });
    }

    const Importer &m_importer;
    std::istream &m_in;
    IO::ChunkReader::iterator m_it;
    Workers &m_workers;
    // Files begun on the reading thread, not yet handed to the workers.
    std::vector<GroupedFile> m_group;
    std::size_t m_groupBytes = 0;
    const std::string m_folder;
    // The pack's folder when content named by its bytes may be written
    // there under its own name (a pack made for this import).
    const std::string m_inPlace;
    MadePack *const m_made;
    const bool m_inline;
    std::mutex m_mutex;
    std::condition_variable m_room, m_filled;
    std::deque<Pending> m_ahead;
    std::uint64_t m_held = 0;
    bool m_stop = false;
    bool m_done = false;
    bool m_readerWaits = false, m_storerWaits = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

bool Importer::import(std::istream &in, IProgressSender &progress)
{
    const std::streampos start = in.tellg();
    const std::streamoff total = IO::Detail::endOf(in);
    IO::ChunkReader::iterator it;
    if (toContents(in, start, it) != 0)
        return false;
    progress.reset(0, static_cast<int>(std::min<std::streamoff>(total > 0 ? total : 0, 0x7FFFFFFF)));
    Workers workers(m_callingThreadOnly);
    ReadAhead chunks(*this, in, std::move(it), workers);
    const bool cancelled = storeAll(chunks, progress);
    chunks.finish();
    // A chunk whose length runs past the data stops the walk with the bad bit.
    if (in.bad() && !cancelled) {
        Database::Tag tag;
        m_pack.tag(&tag);
        error(damaged(tag), "the pack file ends inside its last item");
    }
    progress.finish();
    return true;
}

bool Importer::storeAll(ReadAhead &chunks, IProgressSender &progress)
{
    // A cancel stops the walk; the caller then drops what was added. So
    // does a write the disk refused: the import fails whole.
    bool cancelled = false;
    Pending next;
    while (chunks.take(next)) {
        if (!cancelled && (progress.isCancel() || IO::WriteFailure::noted() != 0)) {
            cancelled = true;
            chunks.stop();
        }
        if (!cancelled) {
            store(next);
            progress.advance(static_cast<int>(std::min<std::uint64_t>(next.advance, 0x7FFFFFFF)));
        }
        next = Pending();
    }
    return cancelled;
}

} // namespace Detail
} // namespace PackFile
} // namespace Application
