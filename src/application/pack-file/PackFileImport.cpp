#include "PackFile.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "foundation/core/Log.h"
#include "foundation/io/AsStreamBuf.h"
#include "foundation/io/ChunkHead.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/Sha1Runs.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/utility/StrICmp.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "importers/sf2_files.h"
#include "importers/sf2_reader.h"
#include "importers/sf2_workers.h"
#include "FolderPack.h"
#include "PackDamage.h"
#include "ImportStages.h"
#include "RangeBuf.h"
#include "VoiceFiles.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/converter/UVxConverter.h"
#include "database/AsideWriter.h"
#include "database/Batch.h"
#include "database/KeyRules.h"
#include "database/Manipulator.h"
#include "model-specs/ContentFileName.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <future>
#include <mutex>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <type_traits>
#include <typeinfo>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#endif

namespace Application {
namespace PackFile {

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

bool isVoice(const Database::Tag &tag)
{
    return ContentTraits::get(ContentTraits::lookup(tag)).isVsf();
}

// A type text is a file extension and keywords: ASCII letters, digits, ".".
bool isSafeType(const std::string &type)
{
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    });
}

// The tag of an item read from a pack file, made fit to be stored: false when
// it cannot be (a title of dots only, a type with other characters).
bool toSafeTag(Database::Tag &tag)
{
    // Only an icon id is taken: any longer text would name another stored
    // item as the icon picture.
    if (!IO::PPF::isIconId(tag.icon))
        tag.icon.clear();
    if (!tag.title.empty()) {
        if (!Database::KeyRules::isNameable(tag.title))
            return false;
        tag.title = Database::KeyRules::toFileName(tag.title);
    }
    return isSafeType(tag.type);
}

// A voice file is read once, as it is stored, where the content traits and
// the relinking read voices alike (with the voice library, no waves).
bool readsVoiceOnce(const Database::Tag &tag)
{
    if (!Utility::StrICmp()(ContentTraits::toPrimaryType(tag), "uvf"))
        return false;
    const ContentTraits::IVoiceContentReader &reader = ContentTraits::voiceContentReader();
    return typeid(reader) == typeid(ContentTraits::VsfVoiceContentReader) && Voices::opensPlain();
}

// Rewinds to the start of a pack file and passes its header; the iterator
// then stands on the first chunk behind it. The header test's code, 0 when
// it passed.
IO::ReadResult toContents(std::istream &in, std::streampos start, IO::ChunkReader::iterator &it)
{
    in.clear();
    in.seekg(start);
    it = IO::ChunkReader::iterator(in, IO::Aligner{4});
    return IO::PackParser::testHeaders(it, IO::ChunkReader::iterator());
}

int failure(int code, const char *text)
{
    logger(Q_FUNC_INFO).debug("import failed (%d) %s", code, text);
    return code;
}

// A tag that names damaged data in the error list.
Database::Tag damaged(const Database::Tag &tag)
{
    Database::Tag out = tag;
    if (out.title.empty())
        out.title = "?";
    return out;
}

// Bytes held in memory: where they lie, and what keeps them there (a
// vector of their own, or the pack file made in this process). The last
// of them may be a tail's, left where they lie until they are read: then
// only the bytes before the tail are in memory.
struct HeldBytes {
    std::shared_ptr<const void> owner;
    const char *data = nullptr;
    std::size_t size = 0;
    Importers::sf2_Tail tail;

    explicit operator bool() const { return owner != nullptr; }

    // How many of the bytes lie in memory.
    std::size_t held() const { return tail.source ? size - std::size_t(tail.size) : size; }

    static HeldBytes of(std::vector<char> bytes)
    {
        const auto held = std::make_shared<const std::vector<char>>(std::move(bytes));
        return HeldBytes{held, held->data(), held->size(), Importers::sf2_Tail()};
    }
};

// A stream over bytes held in memory, read in place; it keeps them alive.
class HeldStream : public std::istream
{
public:
    HeldStream(HeldBytes bytes, std::size_t at, std::size_t length) : std::istream(nullptr), m_bytes(std::move(bytes))
    {
        const std::size_t held = m_bytes.held();
        if (m_bytes.tail.source && at + length > held) {
            // The bytes in memory, then the tail's.
            const std::size_t inMemory = at < held ? held - at : 0;
            std::vector<FolderPack::Range> ranges;
            ranges.reserve(2);
            ranges.push_back({inMemory > 0 ? m_bytes.data + at : nullptr, inMemory, Importers::sf2_Tail(), 0});
            ranges.push_back({nullptr, length - inMemory, m_bytes.tail, at > held ? at - held : 0});
            m_buffer = std::make_unique<RangeBuf>(ranges);
        } else
            m_buffer = std::make_unique<IO::Detail::AsDirectBuf<char>>(
                length > 0 ? const_cast<char *>(m_bytes.data) + at : nullptr, length);
        rdbuf(m_buffer.get());
    }
    ~HeldStream() override { rdbuf(nullptr); }

private:
    HeldBytes m_bytes;
    std::unique_ptr<std::streambuf> m_buffer;
};

// A few threads for the work that each voice needs alone (reading its file,
// writing it out again). The calling thread takes the results in order and
// does every store operation itself; while it waits for a result, it runs
// queued work too.
class Workers
{
public:
    explicit Workers(bool callingThreadOnly)
    {
        const int count = size(callingThreadOnly);
        m_threads.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    // Work not started is dropped (nobody takes its result any more); the
    // work under way ends first.
    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    // The threads beside the calling one: the import's thread count (the
    // processors this process may run on, or OMBREL_IMPORT_THREADS) less
    // one, at most eight, and at least one even on one processor: the files
    // written ahead wait for the disk there while this thread works on.
    // None when the imports keep to their calling thread: take() then runs
    // each piece of work when its result is wanted.
    static int size(bool callingThreadOnly)
    {
        if (callingThreadOnly)
            return 0;
        return std::max(1, static_cast<int>(std::min(Importers::sf2_WorkerCount(), 9u)) - 1);
    }

    template <typename F>
    std::future<std::invoke_result_t<F>> run(F f)
    {
        using Result = std::invoke_result_t<F>;
        const auto task = std::make_shared<std::packaged_task<Result()>>(std::move(f));
        std::future<Result> result = task->get_future();
        // The work is the handing operation's: its write failures too.
        IO::WriteFailure::Watch *const operation = IO::WriteFailure::current();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.emplace_back([task, operation] {
                const IO::WriteFailure::Working working(operation);
                (*task)();
            });
        }
        m_wake.notify_one();
        return result;
    }

    // The result of work handed to run(); queued work runs on this thread
    // until it is ready.
    template <typename Result>
    Result take(std::future<Result> &result)
    {
        while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            std::function<void()> task;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_queue.empty()) {
                    task = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            if (!task)
                break;
            task();
        }
        return result.get();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    return;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// The bytes of the bank's sample data (0 when it cannot be read): the
// frames its waves take from there as they are stored.
qint64 sampleBytes(const QString &path)
{
    const Importers::sf2_Bank bank(QFile::encodeName(path).toStdString());
    return qint64(std::min<std::uint64_t>(bank.sampleChunkBytes(), std::uint64_t(INT64_MAX)));
}

// How far the storing reads ahead of the stores: chunks, and bytes held.
constexpr std::size_t kChunksAhead = 32;
constexpr std::uint64_t kBytesAhead = 64u << 20;
// How far the relinking plans ahead of the writes: far enough that a long
// rendering at the head leaves no worker without a voice to render.
constexpr std::size_t kVoicesAhead = 64;
// The most of a pack file a SoundFont import holds in memory, a larger one
// going to a temporary file; and the largest bank whose converted files it
// holds in memory (the files and the pack are held at once, about twice
// the bank), a larger one's going to a temporary folder. The waves' frames
// count in neither: they stay in the bank's file (sf2_Tail) until each wave
// is stored.
constexpr qint64 kPackInMemory = qint64(512) << 20;
constexpr qint64 kBankInMemory = qint64(256) << 20;
// The type of a user wave, stored in the wave store rather than the pack.
const char kUserWaveType[] = "s";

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

// Where the body of the first FBIN chunk starts in a BLOB body, found as the
// chunk reader (alignment 4) walks it; false when there is none of the
// length.
bool findContent(const HeldBytes &body, std::uint64_t length, std::size_t *at)
{
    const std::size_t size = body.size;
    std::size_t position = 0;
    for (;;) {
        position = (position + 3) / 4 * 4;
        // Every chunk head lies in memory (a tail is the last bytes of the
        // content).
        if (position > size || size - position < 8 || body.held() < position + 8)
            return false;
        const unsigned char *header = reinterpret_cast<const unsigned char *>(body.data + position);
        const std::uint32_t identifier = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                                         (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
        const std::uint32_t bytes = (std::uint32_t(header[4]) << 24) | (std::uint32_t(header[5]) << 16) |
                                    (std::uint32_t(header[6]) << 8) | std::uint32_t(header[7]);
        const std::size_t start = position + 8;
        if (bytes > size - start)
            return false;
        if (identifier == IO::Id::FBIN) {
            if (bytes != length)
                return false;
            *at = start;
            return true;
        }
        position = start + bytes;
    }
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
// whole. A group holds a few files of a few megabytes at most; the bytes of
// the bank's file are read into a block of the thread's own, used again for
// every group it writes.
constexpr std::size_t kGroupedFiles = 4;
constexpr std::size_t kGroupedBytes = std::size_t(8) << 20;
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
        // a little at a time: a third of its bytes went into new pages).
        thread_local std::unique_ptr<char[]> block;
        thread_local std::size_t blockSize = 0;
        std::size_t read = 0;
        for (const GroupedFile &file : group)
            if (file.bytes.tail.source)
                read += file.length;
        if (blockSize < read) {
            block.reset();
            blockSize = 0;
            const std::size_t room = std::max(read, kGroupedBytes + kGroupedLargest);
            block.reset(new char[room]);
            blockSize = room;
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
            char *const to = block.get() + offset;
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

// A voice file read with the voice library alone; null when it holds none
// (an exception of the reader counts as none).
std::shared_ptr<VSF::VOICEDATA> readVoice(std::istream &in)
{
    try {
        return VsfFacade::Uneditable::open(in);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

namespace Detail {

// A voice written out as its file is; false with the text when the voice
// library failed the stream. A good text is written aside into the pack's
// folder where it can be (the file then holds it and the text is dropped).
struct Rendered {
    bool good = false;
    std::string text;
    std::unique_ptr<Database::Detail::PreparedFile> file;
};

static Rendered render(const std::shared_ptr<VSF::VOICEDATA> &voice)
{
    // The text as the voice library gives it, without a stream's copies;
    // memory that runs out while it is taken fails the text, as a stream
    // would have.
    Rendered rendered;
    try {
        rendered.text = voice->Text();
        rendered.good = true;
    } catch (const std::bad_alloc &) {
        std::string().swap(rendered.text);
    }
    return rendered;
}

// Why a voice whose waves cannot all be found is left out, however it was
// planned.
static const char *const kMissingWave = "it plays a wave that neither the pack file nor the library holds";

// A good text written aside into the pack's folder where it can be: the
// file then holds it and the text is dropped.
static Rendered setAside(Rendered rendered, const std::string &folder)
{
    if (rendered.good && !folder.empty())
        rendered.file = Database::Detail::prepareAside(folder, rendered.text.data(), rendered.text.size(), false);
    if (rendered.file)
        std::string().swap(rendered.text);
    return rendered;
}

// The bytes of a voice with other names in place of the spans, in order.
static Rendered renamedText(const char *bytes, std::size_t size,
                            const std::vector<std::pair<KnownVoice::Span, std::string>> &renamed)
{
    Rendered rendered;
    try {
        std::size_t length = size;
        for (const auto &name : renamed)
            length = length - name.first.size + name.second.size();
        rendered.text.reserve(length);
        std::size_t at = 0;
        for (const auto &name : renamed) {
            rendered.text.append(bytes + at, name.first.at - at);
            rendered.text += name.second;
            at = name.first.at + name.first.size;
        }
        rendered.text.append(bytes + at, size - at);
        rendered.good = true;
    } catch (const std::bad_alloc &) {
        std::string().swap(rendered.text);
    }
    return rendered;
}

// The first bytes of a large voice the conversion wrote, written out into
// the store's folder as the conversion closed the voice: the disk then
// writes them while the conversion goes on, rather than all of a bank's
// voices at the end of its storing. The bytes before the voice's
// information are the same in the voice as stored (the names the import puts
// in all lie in the information); the storing moves the file into the pack's
// folder and writes the rest after them. A head never taken goes with the
// converted file; one left by a process that ended first is a leftover of
// the store's folder, which its next opening removes.
struct EarlyHead final : Importers::sf2_Attachment {
    std::mutex mutex;
    std::unique_ptr<Database::Detail::PreparedFile> file;
    // Where the voice's information begins (KnownVoice::informationAt).
    std::size_t size = 0;

    std::size_t informationAt() const override { return size; }

    // The head's file, for one taker.
    std::unique_ptr<Database::Detail::PreparedFile> take()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::move(file);
    }
};

// Where the information of a voice whose head is not written early begins.
struct ToldInformation final : Importers::sf2_Attachment {
    explicit ToldInformation(std::size_t where) : at(where) {}
    std::size_t informationAt() const override { return at; }
    const std::size_t at;
};

// The least head written early: below it the file's bytes cost the disk
// little beside the name they take (the store's writes of a voice gather
// their pieces by as much).
constexpr std::size_t kEarlyHeadLeast = std::size_t(64) << 10;

// What closes a converted file held in memory: a voice of many bytes gets
// its head written out early into `folder`.
static Importers::sf2_MemoryFiles::Closed earlyHeads(const std::string &folder)
{
    // A voice is known by its bytes (the declaration and root the
    // conversion writes, then its information), never by its file's name.
    return [folder](const std::string &, const char *data, std::size_t size,
                    std::size_t told) -> std::shared_ptr<Importers::sf2_Attachment> {
        if (size < kEarlyHeadLeast)
            return nullptr;
        try {
            const std::size_t head = KnownVoice::informationAt(data, size, told);
            // Where the information was found is kept for the packing's
            // scan of the voice, which then looks for it no more.
            const auto told = [head]() -> std::shared_ptr<Importers::sf2_Attachment> {
                return head != 0 ? std::make_shared<ToldInformation>(head) : nullptr;
            };
            if (head < kEarlyHeadLeast)
                return told();
            auto early = std::make_shared<EarlyHead>();
            early->file = Database::Detail::prepareEarly(folder, data, head);
            if (!early->file)
                return told();
            early->size = head;
            return early;
        } catch (...) {
            // Out of memory: the voice is written whole when it is stored.
            return nullptr;
        }
    };
}

// The same bytes with the new names, written aside straight from where
// they lie (no renamed copy is made) where the pack's folder takes them;
// else the renamed text, for a writer. With an early head that holds the
// bytes before every new name, only the rest is written, after it.
static Rendered renamedAside(const char *bytes, std::size_t size,
                             const std::vector<std::pair<KnownVoice::Span, std::string>> &renamed,
                             const std::string &folder,
                             const std::shared_ptr<Importers::sf2_Attachment> &early = nullptr)
{
    if (!folder.empty()) {
        Rendered rendered;
        try {
            auto *head = dynamic_cast<EarlyHead *>(early.get());
            const std::size_t from = head ? head->size : 0;
            const bool after = head && from <= size && (renamed.empty() || renamed.front().first.at >= from);
            std::vector<Database::Detail::Piece> pieces;
            pieces.reserve(2 * renamed.size() + 1);
            std::size_t at = after ? from : 0;
            if (after) {
                for (const auto &name : renamed) {
                    pieces.push_back({bytes + at, name.first.at - at});
                    pieces.push_back({name.second.data(), name.second.size()});
                    at = name.first.at + name.first.size;
                }
                pieces.push_back({bytes + at, size - at});
                rendered.file = Database::Detail::prepareAfter(head->take(), from, folder, pieces);
                if (rendered.file) {
                    rendered.good = true;
                    return rendered;
                }
                pieces.clear();
                at = 0;
            }
            for (const auto &name : renamed) {
                pieces.push_back({bytes + at, name.first.at - at});
                pieces.push_back({name.second.data(), name.second.size()});
                at = name.first.at + name.first.size;
            }
            pieces.push_back({bytes + at, size - at});
            rendered.file = Database::Detail::prepareAside(folder, pieces, false);
        } catch (const std::bad_alloc &) {
        }
        if (rendered.file) {
            rendered.good = true;
            return rendered;
        }
    }
    return renamedText(bytes, size, renamed);
}

struct Importer::Pending {
    // What storing the chunk does: nothing, an error for damaged data, or
    // the store of its content.
    enum class Step { Nothing, Damaged, Store };

    // The chunk's bytes with its header, for the progress.
    std::uint64_t advance = 0;
    // A BLOB's body.
    HeldBytes body;
    Step step = Step::Nothing;
    // A damaged item whose body holds no content chunk.
    bool noContent = false;
    // The progress shows the item's title before it is stored.
    bool titled = false;
    Database::KeyType origin;
    Database::Tag tag;
    // The content's bytes: the body itself, read in place.
    HeldBytes content;
    std::size_t contentAt = 0;
    std::size_t contentLength = 0;
    // The file of a pack made here whose bytes the content is, whole.
    std::string contentFile;
    // The content is a voice file read once, with the voice library.
    bool readsVoice = false;
    // The tag the content's own bytes give (other than a voice's), found
    // as the chunk is read.
    bool identified = false;
    Database::Tag real;
    // The stream over the content (not streamed) the tag was found on, for
    // the store to read again.
    std::shared_ptr<std::istream> held;
    // The voice as a worker reads it, and the content written out whole
    // into the pack's folder on a worker, for the store to take as it is.
    Workers *workers = nullptr;
    std::future<std::shared_ptr<VSF::VOICEDATA>> voice;
    std::future<std::unique_ptr<Database::Detail::PreparedFile>> file;
    // The voice as the packing of a file made here found it.
    KnownVoice known;
    // The content of a body too long to hold, written out as it was read
    // (`file`): read back from there, null when it could not be written.
    bool streamed = false;
    std::shared_ptr<std::istream> stream;
};

struct Importer::Relink {
    Database::KeyType key;
    std::shared_ptr<Database::IBlob> item;
    Database::Tag tag;
    // The item has a title (the progress shows it); it is a voice to relink.
    bool titled = false;
    bool isVoice = false;
    // What planning threw, thrown again where the relinking would have.
    std::exception_ptr failure;
    // The voice keeps its place: every wave it plays is found and a program
    // slot is free (it is written when changed). Otherwise it is dropped, and
    // logged when it could not be written.
    bool kept = false;
    bool unwritable = false;
    bool changed = false;
    bool rebuilt = false;
    // Why a voice that is not kept is left out, as its warning says it.
    std::string reason;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    std::uint8_t oldProgram = 0;
    std::vector<Database::KeyType> played;
    std::shared_ptr<VSF::VOICEDATA> voice;
    // A voice in the library's own layout: its bytes, and the wave names in
    // them with the names that take their place (KnownVoice::Span).
    std::shared_ptr<const void> owner;
    const char *bytes = nullptr;
    std::size_t size = 0;
    std::vector<std::pair<KnownVoice::Span, std::string>> renamed;
    // Its first bytes as the conversion wrote them out (KnownVoice::early).
    std::shared_ptr<Importers::sf2_Attachment> early;
    // The changed voice's file, written out on a worker.
    Workers *workers = nullptr;
    std::future<Rendered> text;

    // The voice keeps its place with these numbers.
    void keep(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t newProgram, std::uint8_t formerProgram,
              bool isChanged, bool isRebuilt, std::vector<Database::KeyType> waves)
    {
        kept = true;
        changed = isChanged;
        rebuilt = isRebuilt;
        msb = bankMsb;
        lsb = bankLsb;
        program = newProgram;
        oldProgram = formerProgram;
        played = std::move(waves);
    }
};

} // namespace Detail

namespace {
} // namespace

namespace Detail {

Importer::Importer(const DataSource &source, Database::IBlob &pack, std::uint8_t lsb, IProgressSender &progress,
                   const BankMap *present)
    : m_source(source), m_pack(pack), m_progress(progress), m_packKey(pack.key()), m_lsb(lsb),
      m_packMatcher(PacksKey(pack.key()), *source.first, nullptr),
      m_waveMatcher(WavesKey(*source.second), *source.second, nullptr)
{
    // User waves are stored by their content: a wave of the pack file that
    // is already stored answers under its old key and is none of this
    // import's own.
    if (const std::shared_ptr<Database::IBlob> waves = source.second->query(Database::KeyType())) {
        std::vector<Database::KeyType> stored;
        waves->ownership().childs(&stored);
        m_wavesBefore.insert(stored.begin(), stored.end());
    }
    std::vector<Database::KeyType> children;
    pack.ownership().childs(&children);
    if (children.empty())
        return;
    progress.reset(0, static_cast<int>(children.size()));
    progress.setMessage(tr("Preparing..."));
    if (present)
        m_bankMap = *present;
    for (const Database::KeyType &key : children) {
        Database::Tag tag;
        const std::shared_ptr<Database::IBlob> item = source.first->query(key);
        if (item && item->tag(&tag) && !tag.title.empty()) {
            if (!present && isVoice(tag))
                if (const std::shared_ptr<std::istream> in = item->reader())
                    if (const std::unique_ptr<VSF::VOICEDATA> voice = Voices::open(*in))
                        if (voice->HasInformation() && voice->Information().voiceLsb == lsb) {
                            std::vector<std::string> &bank = m_bankMap[voice->Information().voiceMsb];
                            bank.resize(128);
                            bank[voice->Information().voicePcNum % 128] = key;
                        }
            m_names.push_back(ContentTraits::toFilename(tag));
        }
        progress.increment();
    }
    progress.finish();
}

bool Importer::pushEicq(std::istream &in)
{
    // A pack file made here has no icon (FolderPack): not looked for.
    if (dynamic_cast<const MadePack *>(&in))
        return true;
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    if (toContents(in, start, it) != 0)
        return false;
    for (; it != end; ++it) {
        if (it->identifier != IO::Id::EICQ)
            continue;
        IO::Chunk chunk;
        if (!it.toChunk(&chunk))
            return false;
        Database::Tag packTag;
        m_pack.tag(&packTag);
        const Database::Tag iconTag(packTag.title, "", "", "");
        const std::shared_ptr<Database::IBlob> icon =
            Database::Manipulator::import(*m_source.first, chunk.body, iconTag, m_packKey);
        if (icon) {
            packTag.icon = icon->key();
            m_pack.setTag(packTag);
        } else {
            error(packTag, "its icon could not be stored");
        }
        return true;
    }
    return true;
}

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

void Importer::pushBack(const IO::Chunk &blob)
{
    if (blob.identifier != IO::Id::BLOB || blob.length == 0)
        return;
    std::ostringstream out(std::ios_base::out | std::ios_base::binary);
    blob.body(out);
    // A body that cannot be read whole holds no item.
    if (!out.good())
        return;
    const std::string bytes = out.str();
    Pending pending;
    pending.body = HeldBytes::of(std::vector<char>(bytes.begin(), bytes.end()));
    prepare(pending);
    store(pending);
}

namespace {

bool isPrintableAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
}

} // namespace

std::string entryText(const char *data, std::size_t size)
{
    // Cut at the first zero byte, read as UTF-8 (the toolkit counts text in
    // int: a larger body cannot be a text anyway), unsafe characters as "_",
    // in the local 8-bit encoding.
    if (size == 0)
        return std::string();
    const std::size_t text = std::size_t(std::find(data, data + size, '\0') - data);
    const int length = static_cast<int>(std::min<std::size_t>(text, std::size_t(std::numeric_limits<int>::max())));
    // Printable ASCII is none of the unsafe characters and comes back as it
    // is from an encoding that keeps it.
    if (std::all_of(data, data + length, isPrintableAscii) && localKeepsAscii())
        return std::string(data, std::size_t(length));
    namespace LC = Utility::Detail::LexicalCast;
    return LC::lexical_cast<std::string>(IO::Rule::sanitized(QString::fromUtf8(data, length)), LC::TagThrow{});
}

bool readHeldBody(const char *data, std::size_t size, std::size_t held, HeldBody &out)
{
    out = HeldBody();
    held = std::min(held, size);
    const auto bigEndian = [data](std::size_t at) {
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data + at);
        return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
               std::uint32_t(bytes[3]);
    };
    struct Found {
        std::uint32_t identifier;
        bool found = false;
        std::size_t at = 0;
        std::size_t length = 0;
    } entries[] = {{IO::Id::EUID}, {IO::Id::ETIT}, {IO::Id::EEXT}, {IO::Id::EICO}, {IO::Id::FBIN}};
    std::size_t position = 0;
    for (;;) {
        // The padding before each header, up to the end of the body.
        position = std::min((position + 3) / 4 * 4, size);
        const std::size_t left = size - position;
        if (left < 8) {
            // The end, or zero bytes the reader takes for none; bytes that
            // lie in the tail are not in memory to be looked at: the reader
            // takes the body.
            if (left > 0 && size > held)
                return false;
            if (!std::all_of(data + position, data + size, [](char b) { return b == 0; }))
                return false;
            break;
        }
        if (position + 8 > held)
            return false;
        const std::uint32_t identifier = bigEndian(position);
        const std::size_t length = bigEndian(position + 4);
        const std::size_t start = position + 8;
        if (length > size - start)
            return false;
        if (identifier != 0)
            out.chunks = true;
        for (Found &entry : entries)
            if (entry.identifier == identifier && !entry.found) {
                entry.found = true;
                entry.at = start;
                entry.length = length;
            }
        position = start + length;
    }
    // The entries' texts are read from where they lie: in memory.
    for (const Found &entry : entries)
        if (entry.found && entry.identifier != IO::Id::FBIN && entry.at + entry.length > held)
            return false;
    const auto text = [data](const Found &entry) {
        return entry.found ? entryText(data + entry.at, entry.length) : std::string();
    };
    out.key = text(entries[0]);
    if (entries[1].found)
        out.tag.title = text(entries[1]);
    if (entries[2].found)
        out.tag.type = text(entries[2]);
    if (entries[3].found)
        out.tag.icon = text(entries[3]);
    out.entry = !out.tag.title.empty() || !out.tag.type.empty() || !out.tag.icon.empty();
    out.content = entries[4].found;
    out.contentAt = entries[4].at;
    out.contentLength = entries[4].length;
    return true;
}

void Importer::prepare(Pending &pending) const
{
    if (!pending.body || pending.body.size == 0)
        return;
    // A body in memory is read where it lies, one the walk does not take
    // plainly by the chunk reader.
    HeldBody held;
    if (readHeldBody(pending.body.data, pending.body.size, pending.body.held(), held)) {
        pending.origin = std::move(held.key);
        pending.tag = std::move(held.tag);
        if (!held.content || !held.entry) {
            if (held.chunks)
                pending.step = Pending::Step::Damaged;
            pending.noContent = !held.content;
            return;
        }
        pending.titled = true;
        if (!toSafeTag(pending.tag)) {
            pending.step = Pending::Step::Damaged;
            return;
        }
        pending.content = pending.body;
        pending.contentAt = held.contentAt;
        pending.contentLength = held.contentLength;
        pending.step = Pending::Step::Store;
        pending.readsVoice = readsVoiceOnce(pending.tag);
        return;
    }
    // The sub-chunks must fit the BLOB's body; a cut body is an item error.
    HeldStream body(pending.body, 0, pending.body.size);
    IO::ChunkContainer inner;
    IO::ChunkReader reader(body, IO::Aligner{4});
    reader.setup()(inner);
    const bool entry = IO::fromEntry(pending.origin, pending.tag, inner);
    if (reader.result() != 0) {
        pending.step = Pending::Step::Damaged;
        return;
    }
    // An item has a content chunk and an entry text.
    const auto content = std::find_if(inner.begin(), inner.end(),
                                      [](const IO::Chunk &chunk) { return chunk.identifier == IO::Id::FBIN; });
    // A body of chunks without both is an item left out, and told so.
    if (content == inner.end() || !entry) {
        if (!inner.empty())
            pending.step = Pending::Step::Damaged;
        pending.noContent = content == inner.end();
        return;
    }
    pending.titled = true;
    if (!toSafeTag(pending.tag)) {
        pending.step = Pending::Step::Damaged;
        return;
    }
    // The content is read in place in the body; a copy only where the walk
    // over the body could not tell its place.
    std::size_t at = 0;
    if (findContent(pending.body, content->length, &at)) {
        pending.content = pending.body;
        pending.contentAt = at;
    } else {
        std::ostringstream copy(std::ios_base::out | std::ios_base::binary);
        if (content->body)
            content->body(copy);
        if (!copy.good()) {
            pending.step = Pending::Step::Damaged;
            return;
        }
        const std::string bytes = copy.str();
        pending.content = HeldBytes::of(std::vector<char>(bytes.begin(), bytes.end()));
        pending.contentAt = 0;
    }
    pending.contentLength = static_cast<std::size_t>(content->length);
    pending.step = Pending::Step::Store;
    pending.readsVoice = readsVoiceOnce(pending.tag);
}

bool Importer::holdWhole(Pending &pending)
{
    std::vector<char> whole(pending.contentLength);
    HeldStream in(pending.content, pending.contentAt, pending.contentLength);
    const std::streamsize got =
        whole.empty() ? 0 : in.rdbuf()->sgetn(whole.data(), static_cast<std::streamsize>(whole.size()));
    if (got != static_cast<std::streamsize>(whole.size()))
        return false;
    pending.content = HeldBytes::of(std::move(whole));
    pending.contentAt = 0;
    return true;
}

void Importer::store(Pending &pending)
{
    if (pending.step == Pending::Step::Nothing)
        return;
    const Database::Tag &tag = pending.tag;
    if (pending.titled)
        m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (pending.step == Pending::Step::Damaged) {
        error(damaged(tag), Damage::ofItemEntry(tag, !pending.noContent));
        return;
    }
    if (pending.streamed && !pending.stream) {
        error(tag, "the item could not be stored");
        return;
    }
    // Content that ends with a tail and that no worker writes out is read
    // here whole: a tail that gives fewer bytes leaves the item out.
    const bool readWhole = pending.content.tail.source && !pending.file.valid();
    if (readWhole && !holdWhole(pending)) {
        error(tag, "the item could not be stored");
        return;
    }
    // The stream the reading found the tag on goes on over the same bytes
    // (read again from their start), unless they were read whole here.
    if (!pending.streamed && (!pending.held || readWhole))
        pending.held = std::make_shared<HeldStream>(pending.content, pending.contentAt, pending.contentLength);
    std::istream &bytes = pending.streamed ? *pending.stream : *pending.held;
    Database::Tag real;
    std::shared_ptr<VSF::VOICEDATA> voice;
    KnownVoice known;
    const bool unwritten = pending.readsVoice && pending.known && pending.contentLength > 0;
    if (pending.readsVoice) {
        // The voice read here names its keywords and is relinked later
        // without being read again; one the packing found in the library's
        // layout is not read at all.
        if (pending.known) {
            known = std::move(pending.known);
            voice = std::move(known.voice);
        } else {
            voice = pending.voice.valid() ? pending.workers->take(pending.voice) : readVoice(bytes);
        }
        if (voice) {
            real = tag;
            ContentTraits::Unofficial::toDatabase(*voice, real);
        } else if (known.inLibraryLayout) {
            real = tag;
            real.type = known.keywords;
        }
    } else if (pending.identified) {
        real = pending.real;
    } else {
        ContentTraits::FromFile::identity(bytes, tag, &real);
    }
    // The content a worker wrote out for the pack; its file goes unless
    // the new item takes it.
    const std::unique_ptr<Database::Detail::PreparedFile> file =
        pending.file.valid() ? pending.workers->take(pending.file) : nullptr;
    if (real.title.empty()) {
        error(tag, tag.title.empty() ? Damage::ofUntitledItem() : "its content is of no kind this program knows");
        return;
    }
    // A tail the worker could not read leaves the item out (the content
    // is never stored short).
    if (!file && pending.content.tail.source) {
        error(real, "the item could not be stored");
        return;
    }
    bytes.clear();
    bytes.seekg(0);
    // Audio whose chunks claim more than the item holds is left out, as the
    // same file is refused everywhere else.
    if (!voice && !known.inLibraryLayout) {
        const std::string refusal = IO::StreamFactory::contentRefusal(bytes);
        if (!refusal.empty()) {
            error(real, refusal);
            return;
        }
    }
    if (real.type == kUserWaveType) {
        const std::shared_ptr<Database::IBlob> wave =
            Database::Manipulator::import(*m_source.second, bytes, real, Database::KeyType());
        if (wave) {
            m_waveMatcher.push_back(*wave, pending.origin);
            const Database::KeyType key = wave->key();
            if (m_wavesBefore.count(key) == 0 &&
                std::find(m_addedWaves.begin(), m_addedWaves.end(), key) == m_addedWaves.end())
                m_addedWaves.push_back(key);
        } else {
            error(real, "the wave could not be stored");
        }
        return;
    }
    // A voice of a file made here is registered without content where the
    // store can: its relinking writes its bytes, once.
    std::shared_ptr<Database::IBlob> item =
        unwritten && (voice || known.inLibraryLayout) ? Database::Manipulator::reserve(*m_source.first, real, m_packKey)
                                                      : nullptr;
    const bool reserved = item != nullptr;
    if (!item)
        item = file ? Database::Manipulator::import(*m_source.first, *file, real, m_packKey)
                    : Database::Manipulator::import(*m_source.first, bytes, real, m_packKey);
    if (!item) {
        error(real, "the item could not be stored");
        return;
    }
    std::string fileName;
    Database::Tag named = normalizeName(*item, &fileName);
    if (fileName.empty())
        m_packMatcher.push_back(*item, named, pending.origin);
    else
        m_packMatcher.push_back(*item, named, pending.origin, std::move(fileName));
    const Database::KeyType key = item->key();
    m_imported.push_back(key);
    // Nothing but another store under its key changes an item other than a
    // voice before its relinking: one stored once is planned from what is
    // known here, one stored again from what the store then holds.
    const auto stored = m_stored.try_emplace(key);
    if (stored.second && !isVoice(named) && !named.title.empty())
        stored.first->second = Stored{item, std::move(named)};
    else
        stored.first->second = Stored();
    if (reserved)
        m_unwritten[item->key()] =
            Unwritten{pending.content.owner, pending.content.data + pending.contentAt, pending.contentLength};
    if (voice)
        m_read[item->key()] = std::move(voice);
    else if (known.inLibraryLayout)
        m_known[item->key()] = std::move(known);
}

bool Importer::dropAddedWaves(bool all)
{
    const std::size_t before = m_addedWaves.size();
    std::vector<Database::KeyType> kept;
    for (const Database::KeyType &key : m_addedWaves) {
        if (!all && m_playedWaves.count(key) != 0)
            kept.push_back(key);
        else
            m_source.second->erase(key);
    }
    m_addedWaves.swap(kept);
    return m_addedWaves.size() != before;
}

Database::Tag Importer::normalizeName(Database::IBlob &item, std::string *fileName)
{
    Database::Tag tag;
    item.tag(&tag);
    if (tag.title.empty())
        return tag;
    if (m_packMatcher.mapper().isPrivateOf(item.key(), tag.title))
        return tag;
    std::string name = ContentTraits::toFilename(tag);
    const std::string unique = m_names.take(name);
    if (!unique.empty()) {
        const std::string title = Instrument::ModelSpec::ContentFileName(unique).name();
        if (title != tag.title) {
            m_renamed.push_back(
                {QString::fromLocal8Bit(tag.title.c_str()), QString::fromLocal8Bit(title.c_str()), isVoice(tag)});
            tag.title = title;
            item.setTag(tag);
            // As the store keeps it.
            tag = Database::Tag();
            item.tag(&tag);
            return tag;
        }
    }
    if (fileName)
        *fileName = std::move(name);
    return tag;
}

bool Importer::check(IProgressSender &progress)
{
    std::vector<Database::KeyType> keys = m_imported;
    std::sort(keys.begin(), keys.end());
    progress.reset(0, static_cast<int>(2 * keys.size()));
    Database::KeyType checking; // the voice being relinked, for the log of a failure
    try {
        // The relinking is planned in key order a little ahead of its
        // writes, on a bank map that counts every planned voice as written;
        // the changed voices are written out on the workers meanwhile. The
        // writes, slots and errors then come in key order on this thread, as
        // one voice after the other would have them. A write that fails
        // leaves its slot free after all: what was planned behind it is
        // planned again from what is stored.
        const std::string folder = Database::Manipulator::preparedFolder(m_pack);
        Workers workers(m_callingThreadOnly);
        BankMap bankAhead = m_bankMap;
        std::deque<Relink> planned;
        std::size_t next = 0;
        // Each item as its plan found it, for the last pass: an item other
        // than a voice stays as it is stored until then (a voice may be
        // rewritten or erased by its relinking, and is looked up again).
        struct Checked {
            std::shared_ptr<Database::IBlob> item;
            Database::Tag tag;
        };
        std::vector<Checked> checked(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            for (; next < keys.size() && next < i + kVoicesAhead; ++next) {
                planned.emplace_back();
                Relink &relink = planned.back();
                checking = keys[next];
                plan(keys[next], bankAhead, relink);
                if (!relink.kept)
                    continue;
                std::vector<std::string> &taken = bankAhead[relink.msb];
                taken.resize(128);
                taken[relink.program % 128] = relink.key;
                if (relink.changed && relink.bytes) {
                    // A voice in the library's layout: its bytes with the
                    // new names, written out on a worker.
                    relink.workers = &workers;
                    relink.text = workers.run([owner = std::move(relink.owner), bytes = relink.bytes,
                                               size = relink.size, renamed = std::move(relink.renamed),
                                               early = std::move(relink.early), &folder] {
                        return renamedAside(bytes, size, renamed, folder, early);
                    });
                } else if (relink.changed) {
                    // The worker holds the last reference: the voice goes
                    // there, and its new file is written there too.
                    std::shared_ptr<VSF::VOICEDATA> voice = std::move(relink.voice);
                    relink.workers = &workers;
                    relink.text = workers.run([voice, &folder]() mutable {
                        Rendered rendered = render(voice);
                        voice.reset();
                        return setAside(std::move(rendered), folder);
                    });
                }
            }
            if (progress.isCancel() || IO::WriteFailure::noted() != 0)
                return false;
            Relink relink = std::move(planned.front());
            planned.pop_front();
            checking = keys[i];
            if (!commit(relink)) {
                planned.clear();
                next = i + 1;
                bankAhead = m_bankMap;
            }
            if (relink.titled && !relink.isVoice)
                checked[i] = Checked{std::move(relink.item), std::move(relink.tag)};
            progress.increment();
        }
        Counts counts;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (progress.isCancel() || IO::WriteFailure::noted() != 0)
                return false;
            checking = keys[i];
            Checked &item = checked[i];
            if (!item.item) {
                item.item = m_source.first->query(keys[i]);
                if (item.item && (!item.item->tag(&item.tag) || item.tag.title.empty()))
                    item.item.reset();
            }
            if (item.item) {
                ++counts.items;
                if (isVoice(item.tag))
                    ++counts.voices;
                relinkPcExceptVoice(*item.item, item.tag);
            }
            item = Checked();
            progress.increment();
        }
        m_counts = counts;
    } catch (...) {
        logger(Q_FUNC_INFO).debug("the import stopped on a failure while relinking item %s", checking.c_str());
        throw;
    }
    progress.finish();
    if (!m_errors.empty() && keys.empty()) {
        logger(Q_FUNC_INFO).debug("no data");
        return false;
    }
    return true;
}

void Importer::plan(const Database::KeyType &key, const BankMap &bankMap, Relink &out)
{
    out.key = key;
    // An item stored here is planned once from what its store found; a
    // key met again (or planned again after a failed write) is looked up.
    const auto stored = m_stored.find(key);
    if (stored != m_stored.end() && stored->second.item) {
        out.item = std::move(stored->second.item);
        out.tag = std::move(stored->second.tag);
        stored->second = Stored();
    } else {
        out.item = m_source.first->query(key);
        if (!out.item || !out.item->tag(&out.tag))
            return;
    }
    if (out.tag.title.empty())
        return;
    out.titled = true;
    if (!isVoice(out.tag))
        return;
    out.isVoice = true;
    try {
        planVoice(*out.item, bankMap, out);
    } catch (...) {
        out.kept = false;
        out.failure = std::current_exception();
    }
}

void Importer::planVoice(Database::IBlob &item, const BankMap &bankMap, Relink &out)
{
    // A voice in the library's layout is planned from what the packing told
    // of it, unless the plan needs it read after all; planned again after a
    // failed write, it is read from its bytes.
    const auto knownVoice = m_known.find(item.key());
    if (knownVoice != m_known.end()) {
        const KnownVoice known = std::move(knownVoice->second);
        m_known.erase(knownVoice);
        if (planKnown(item.key(), bankMap, known, out))
            return;
    }
    std::shared_ptr<VSF::VOICEDATA> voice;
    const auto read = m_read.find(item.key());
    const auto unwritten = m_unwritten.find(item.key());
    if (read != m_read.end()) {
        voice = std::move(read->second);
        m_read.erase(read);
    } else if (unwritten != m_unwritten.end()) {
        // Planned again after a failed write: the voice's bytes are not
        // stored yet.
        const Unwritten &bytes = unwritten->second;
        HeldStream in(HeldBytes{bytes.owner, bytes.data, bytes.size, Importers::sf2_Tail()}, 0, bytes.size);
        voice = Voices::open(in);
    } else if (const std::shared_ptr<std::istream> in = item.reader()) {
        voice = Voices::open(*in);
    }
    if (!voice || !voice->HasInformation()) {
        out.reason = "the voice cannot be read";
        return;
    }
    VSF::UVF_INFORMATION &information = voice->Information();
    const std::uint8_t msb = information.voiceMsb;
    const std::uint8_t oldProgram = information.voicePcNum;
    std::uint8_t program = oldProgram;
    bool changed = false;
    bool rebuilt = false;

    if (slotTaken(bankMap, msb, program, item.key())) {
        if (!freeProgram(bankMap, msb, program, out))
            return;
        information.voicePcNum = program;
        changed = rebuilt = true;
    }

    bool missing = false;
    std::vector<Database::KeyType> played;
    Voices::forEachWaveKey(*voice, [&](std::string &waveKey) {
        const std::string name = relinked(waveKey, played);
        if (name.empty()) {
            missing = true;
        } else if (name != waveKey) {
            waveKey = name;
            changed = rebuilt = true;
        }
    });
    if (missing) {
        out.reason = kMissingWave;
        return;
    }
    if (Voices::isUserBank(msb) && information.voiceLsb != m_lsb) {
        information.voiceLsb = m_lsb;
        changed = true;
    }
    if (changed && !Voices::isWritable(*voice)) {
        out.unwritable = true;
        out.reason = "a voice of a type this program does not know cannot be rewritten";
        return;
    }
    out.keep(msb, information.voiceLsb, program, oldProgram, changed, rebuilt, std::move(played));
    out.voice = std::move(voice);
}

bool Importer::slotTaken(const BankMap &bankMap, std::uint8_t msb, std::uint8_t program, const Database::KeyType &key)
{
    const auto bank = bankMap.find(msb);
    return Voices::isUserBank(msb) && bank != bankMap.end() && program < bank->second.size() &&
           !bank->second[program].empty() && bank->second[program] != key;
}

bool Importer::freeProgram(const BankMap &bankMap, std::uint8_t msb, std::uint8_t &program, Relink &out)
{
    const std::vector<std::string> &bank = bankMap.find(msb)->second;
    const std::size_t number = static_cast<std::size_t>(std::find(bank.begin(), bank.end(), std::string()) - bank.begin());
    if (number >= 128) {
        out.reason = "bank " + std::to_string(unsigned(msb)) + " has no free program number";
        return false;
    }
    program = static_cast<std::uint8_t>(number);
    return true;
}

std::string Importer::relinked(const std::string &waveKey, std::vector<Database::KeyType> &played) const
{
    std::string name = m_waveMatcher.find(waveKey);
    if (!name.empty()) {
        played.push_back(WavesKey::toPrivate(name));
        return name;
    }
    return m_packMatcher.find(waveKey);
}

bool Importer::planKnown(const Database::KeyType &key, const BankMap &bankMap, const KnownVoice &known, Relink &out)
{
    const auto unwritten = m_unwritten.find(key);
    if (unwritten == m_unwritten.end())
        return false;
    const Unwritten &bytes = unwritten->second;
    const auto inBytes = [&bytes](const KnownVoice::Span &span) {
        return span.at <= bytes.size && span.size <= bytes.size - span.at;
    };
    // The program number and LSB as planVoice changes them, put in place of
    // their digits (the library writes a byte as its decimal digits).
    const std::uint8_t msb = known.msb;
    std::uint8_t program = known.program;
    std::uint8_t lsb = known.lsb;
    std::vector<std::pair<KnownVoice::Span, std::string>> renamed;
    bool renumbered = false;
    if (slotTaken(bankMap, msb, program, key)) {
        if (!inBytes(known.programDigits))
            return false;
        if (!freeProgram(bankMap, msb, program, out))
            return true;
        renamed.emplace_back(known.programDigits, std::to_string(unsigned(program)));
        renumbered = true;
    }
    if (Voices::isUserBank(msb) && lsb != m_lsb) {
        if (!inBytes(known.lsbDigits))
            return false;
        lsb = m_lsb;
        renamed.emplace_back(known.lsbDigits, std::to_string(unsigned(lsb)));
    }
    bool waveRenamed = false;
    std::vector<Database::KeyType> played;
    for (const KnownVoice::Span &span : known.waveNames) {
        if (!inBytes(span))
            return false;
        const std::string waveKey(bytes.data + span.at, span.size);
        std::string name = relinked(waveKey, played);
        if (name.empty()) {
            out.reason = kMissingWave;
            return true;
        }
        if (name != waveKey) {
            // The library writes a name as a text field: one that needs an
            // entity is left to it.
            const auto needsEntity = [](char c) { return c == '&' || c == '<' || c == '>' || c == '"'; };
            if (std::any_of(name.begin(), name.end(), needsEntity))
                return false;
            waveRenamed = true;
            renamed.emplace_back(span, std::move(name));
        }
    }
    std::sort(renamed.begin(), renamed.end(),
              [](const auto &a, const auto &b) { return a.first.at < b.first.at; });
    const bool changed = !renamed.empty();
    out.keep(msb, lsb, program, known.program, changed, renumbered || waveRenamed, std::move(played));
    if (changed) {
        out.owner = bytes.owner;
        out.bytes = bytes.data;
        out.size = bytes.size;
        out.renamed = std::move(renamed);
        out.early = known.early;
    }
    return true;
}

bool Importer::commit(Relink &planned)
{
    if (!planned.titled)
        return true;
    m_progress.setMessage(QString::fromLocal8Bit(planned.tag.title.c_str()));
    if (!planned.isVoice)
        return true;
    bool relinked = false;
    try {
        if (planned.failure)
            std::rethrow_exception(planned.failure);
        relinked = writeVoice(planned);
    } catch (...) {
        m_source.first->erase(planned.key);
        error(planned.tag);
        throw;
    }
    if (!relinked) {
        m_source.first->erase(planned.key);
        error(planned.tag, planned.kept ? std::string("the relinked voice could not be written") : planned.reason);
    }
    return relinked || !planned.kept;
}

bool Importer::writeVoice(Relink &planned)
{
    Database::IBlob &item = *planned.item;
    if (!planned.kept) {
        if (planned.unwritable)
            logger(Q_FUNC_INFO).warning("%s: a voice of a type this program does not know is not rewritten",
                                        item.key().c_str());
        return false;
    }
    const auto unwritten = m_unwritten.find(item.key());
    if (unwritten != m_unwritten.end()) {
        const Unwritten bytes = unwritten->second;
        m_unwritten.erase(unwritten);
        if (!planned.changed && !Database::Manipulator::write(item, [&bytes](std::ostream &out) -> std::ostream & {
                return out.write(bytes.data, static_cast<std::streamsize>(bytes.size));
            }))
            return false;
    }
    if (planned.changed) {
        Rendered rendered = planned.workers->take(planned.text);
        if (rendered.file) {
            if (!Database::Manipulator::rewrite(item, *rendered.file))
                return false;
        } else {
            // The voice is relinked only when its new content committed.
            const bool written = Database::Manipulator::write(item, [&rendered](std::ostream &out) -> std::ostream & {
                out.write(rendered.text.data(), static_cast<std::streamsize>(rendered.text.size()));
                if (!rendered.good)
                    out.setstate(std::ios_base::badbit);
                return out;
            });
            if (!written)
                return false;
        }
    }
    m_playedWaves.insert(planned.played.begin(), planned.played.end());
    // The slot is taken only by a voice that is stored as it plays now.
    std::vector<std::string> &taken = m_bankMap[planned.msb];
    taken.resize(128);
    taken[planned.program % 128] = item.key();
    // The record is made only where someone may write it.
    if (planned.rebuilt && Log::isQtMsgWritten(QtDebugMsg)) {
        Database::Tag tag;
        item.tag(&tag);
        logger(Q_FUNC_INFO).debug("voice rewritten (program number or wave names): %u %u %u %s %s",
                                  unsigned(planned.msb), unsigned(planned.lsb), unsigned(planned.program),
                                  tag.title.c_str(), item.key().c_str());
    }
    if (planned.program != planned.oldProgram)
        m_moves.push_back({{planned.msb, planned.oldProgram}, {planned.msb, planned.program}});
    return true;
}

void Importer::relinkPcExceptVoice(Database::IBlob &item, const Database::Tag &tag)
{
    m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (isVoice(tag))
        return;
    bool rewritten = false;
    try {
        rewritten = Pack::Bank::Detail::editContentPc(item, tag, m_lsb, m_moves);
    } catch (...) {
        error(tag);
        throw;
    }
    // The item stays as it came: told apart from the items left out.
    if (!rewritten)
        keptWith(tag, "its program changes unmoved");
}

void Importer::keptWith(const Database::Tag &tag, const char *flaw)
{
    const QString name = PackFile::Importer::toPretty(tag);
    logger(Q_FUNC_INFO).warning("kept with %s: %s", flaw, qUtf8Printable(name));
    m_kept.push_back({name, QString::fromLatin1(flaw)});
}

} // namespace Detail

namespace {

struct Conversion {
    const char *message;
    int (*run)(const QString &source, std::uint8_t lsb, const QString &out, IProgressSender &progress,
               QStringList &log, SoundFontImporter::Summary &summary);
};

// A temporary folder for an import that could not be made (the toolkit
// keeps no error number of it): one more made as it was asks the system
// why, so that a disk that takes no new name there is told as the reason.
void noteUnmadeFolder()
{
    QString probe = Leftovers::temporaryTemplate(QStringLiteral("import"));
    probe.chop(6);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path =
            QFile::encodeName(probe + QString::number(QRandomGenerator::global()->generate(), 36));
        if (::mkdir(path.constData(), 0700) == 0) {
            ::rmdir(path.constData());
            return;
        }
        if (errno != EEXIST) {
            IO::WriteFailure::note(errno);
            return;
        }
    }
}

// The converter rows, by lower-case suffix; null for a file read as it is.
const Conversion *conversionOf(const QString &suffix)
{
    static const Conversion ppf{"Start normalizing PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &, SoundFontImporter::Summary &) {
                                    return UVxConverter::normalizePPF(s, l, o);
                                }};
    static const Conversion uvi{"Start converting UVI to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &, SoundFontImporter::Summary &) {
                                    return UVxConverter::uvi2ppf(s, l, o);
                                }};
    static const Conversion sf2{"Start converting SoundFont to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &p, QStringList &,
                                   SoundFontImporter::Summary &m) {
                                    return UVxConverter::sf2ppf(s, l, o, p, &m);
                                }};
    static const Conversion uvx{"Start converting UVN/UVD to PPF...",
                                [](const QString &s, std::uint8_t, const QString &o, IProgressSender &, QStringList &, SoundFontImporter::Summary &) {
                                    return UVxConverter::uvx2ppf(s, o);
                                }};
    static const Conversion rex{"Start converting REX to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &p, QStringList &,
                                   SoundFontImporter::Summary &) {
                                    return UVxConverter::rex2ppf(s, l, o, p);
                                }};
    static const Conversion qvx{"Start converting QVX to PPF (beta)...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &m,
                                   SoundFontImporter::Summary &) {
                                    return UVxConverter::qvx2ppf(s, l, o, m);
                                }};
    if (suffix == QLatin1String("ppf"))
        return &ppf;
    if (suffix == QLatin1String("uvi"))
        return &uvi;
    if (suffix == QLatin1String("sf2"))
        return &sf2;
    if (suffix == QLatin1String("uvd") || suffix == QLatin1String("uvn"))
        return &uvx;
    if (suffix == QLatin1String("rcy") || suffix == QLatin1String("rx2") || suffix == QLatin1String("rex"))
        return &rex;
    if (suffix == QLatin1String("qvx"))
        return &qvx;
    return nullptr;
}

// A SoundFont bank converted and packed in this process, as the converter
// program packs a folder: the converted files are held in memory, and so is
// the pack file (in a temporary file when it is large), which comes with
// the voices the packing found; a large bank's files go to a temporary
// folder, and its pack file lies over them there. The voices are converted in the layout the library stores
// them in, so that storing them takes their bytes as they are, with the
// keys of their waves in place of the names.
Importer::Source soundFontSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                 const QString &message, bool libraryLayout, const std::string &earlyFolder)
{
    const auto fail = [&](int code, SoundFontImporter::Summary summary) {
        progress.setMessage(message + tr("ERROR!"));
        return Importer::Source(nullptr, Importer::SourceDetail(code, std::move(summary)), QStringList());
    };
    // The temporary folder, made where something goes to the disk.
    std::shared_ptr<QTemporaryDir> folder;
    const auto temporary = [&folder]() -> QString {
        if (!folder)
            folder = std::make_shared<QTemporaryDir>(Leftovers::temporaryTemplate(QStringLiteral("import")));
        return folder->isValid() ? folder->path() : QString();
    };
    // The converted files of a bank held in memory are named as in a folder
    // "bank" that is never made.
    const qint64 bankSize = QFileInfo(path).size();
    const bool inMemory = bankSize <= kBankInMemory || bankSize - sampleBytes(path) <= kBankInMemory;
    if (!inMemory && temporary().isEmpty()) {
        noteUnmadeFolder();
        return Importer::Source(nullptr, Importer::SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()),
                                QStringList());
    }
    progress.setMessage(message);
    SoundFontImporter::Summary summary;
    if (!inMemory && !QDir(temporary()).mkdir(QStringLiteral("bank")))
        return fail(PackImportResult_Error, SoundFontImporter::Summary());
    const QString bank = inMemory ? QStringLiteral("bank") : QDir(temporary()).filePath(QStringLiteral("bank"));
    // The files held in memory, and the pack file's own bytes laid out
    // among them, as long as the pack is read.
    struct Held {
        Importers::sf2_MemoryFiles memory;
        QByteArray owned;
    };
    const auto held = std::make_shared<Held>();
    Importers::sf2_MemoryFiles &memory = held->memory;
    if (inMemory && libraryLayout && !earlyFolder.empty())
        memory.onClose(Detail::earlyHeads(earlyFolder));
    const int result =
        UVxConverter::sf2ToFolder(path, lsb, bank, progress, &summary, inMemory ? &memory : nullptr, libraryLayout);
    if (result != 0) {
        logger(Q_FUNC_INFO).debug("conversion failed: %d", result);
        // Only the reason a failed conversion names is told.
        SoundFontImporter::Summary told;
        told.reason = summary.reason;
        return fail(result, std::move(told));
    }
    markStage("conversion");
    FolderPack packed;
    QStringList warnings;
    const bool read =
        packed.read(bank, nullptr, FolderPack::readVoice, warnings, true, inMemory ? &memory : nullptr);
    // The packing's warnings reach the log, as the converter program's do,
    // and the import's own warnings: each names a converted file left out.
    for (const QString &warning : warnings) {
        qWarning("Vorcast: %s", qUtf8Printable(warning));
        summary.losses << warning;
    }
    if (!read || progress.isCancel())
        return fail(PackImportResult_Error, SoundFontImporter::Summary());
    // The pack keeps the bank's base name, from which its title comes.
    const QByteArray title = QFileInfo(path).completeBaseName().toUtf8();
    const qint64 size = packed.size(title);
    // The packing shows its advance item by item, and stops at a cancel.
    progress.reset(0, static_cast<int>(std::min<std::size_t>(packed.count(), 0x7FFFFFFF)));
    const auto next = [&progress] {
        if (progress.isCancel())
            return false;
        progress.increment();
        return !progress.isCancel();
    };
    std::shared_ptr<std::istream> stream;
    std::vector<FolderPack::Range> ranges;
    if (inMemory && size - packed.tailBytes() <= kPackInMemory && packed.lay(memory, title, next, ranges, held->owned)) {
        // The pack file lies where its items' files are held: none of
        // their bytes is copied.
        stream = std::make_shared<MadePack>(std::move(ranges), held, packed.takeVoices());
    } else if (progress.isCancel()) {
        // Stopped while it was laid out.
    } else if (!inMemory) {
        // The pack file lies over the converted files in the temporary
        // folder, read where they are: no copy of them is written.
        std::vector<FolderPack::Piece> pieces;
        QByteArray owned;
        if (packed.layOver(title, next, pieces, owned))
            stream = std::make_shared<MadePack>(std::move(pieces), std::move(owned), folder, packed.takeVoices());
    } else if (size <= kPackInMemory) {
        QByteArray bytes;
        bytes.reserve(int(size));
        QBuffer buffer(&bytes);
        if (buffer.open(QIODevice::WriteOnly) && packed.write(buffer, title, next)) {
            buffer.close();
            stream = std::make_shared<MadePack>(std::move(bytes), packed.takeVoices());
        }
    } else {
        // Written for this import alone, read at once and removed with its
        // folder: not synced to the disk.
        const QString file =
            temporary().isEmpty() ? QString() : QDir(temporary()).filePath(QStringLiteral("bank.ppf"));
        QFile out(file);
        bool written = !file.isEmpty() && out.open(QIODevice::WriteOnly) && packed.write(out, title, next);
        out.close();
        written = written && out.error() == QFile::NoError;
        const std::shared_ptr<std::iostream> in =
            written ? IO::StreamFactory::tmpfile(IO::FileSystem::toPath(file)) : nullptr;
        if (in)
            stream = std::make_shared<MadePack>(in, folder, packed.takeVoices());
    }
    if (!stream || progress.isCancel())
        return fail(PackImportResult_Error, SoundFontImporter::Summary());
    progress.finish();
    progress.setMessage(message + tr("done."));
    markStage("packing");
    return Importer::Source(std::move(stream), Importer::SourceDetail(0, std::move(summary)), QStringList());
}

} // namespace

Form formOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Form::Other;
    // The header chunk of a pack file, or a RIFF form "sfbk" whose version
    // ("ifil" in the first list) tells a bank of compressed samples.
    const QByteArray head = file.read(4096);
    const auto u32 = [&head](int at) {
        const auto *b = reinterpret_cast<const unsigned char *>(head.constData() + at);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    };
    if (head.startsWith("XPFH"))
        return Form::PackFile;
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "sfbk")
        return Form::Other;
    if (head.size() >= 24 && head.mid(12, 4) == "LIST" && head.mid(20, 4) == "INFO") {
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(u32(16)) + 20, std::uint64_t(head.size()));
        for (std::uint64_t at = 24; at + 8 <= end;) {
            const std::uint32_t length = u32(int(at + 4));
            if (head.mid(int(at), 4) == "ifil" && length >= 4 && at + 12 <= std::uint64_t(head.size())) {
                const unsigned major = unsigned(static_cast<unsigned char>(head[int(at + 8)])) |
                                       unsigned(static_cast<unsigned char>(head[int(at + 9)])) << 8;
                return major >= 3 ? Form::CompressedSoundFont : Form::SoundFont;
            }
            at += 8 + std::uint64_t(length) + (length & 1);
        }
    }
    return Form::SoundFont;
}

QString importRefusal(std::int32_t result)
{
    if (result == PackImportResult_CompressedSoundFont)
        return QStringLiteral("SoundFont 3 (compressed samples) is not supported");
    if (result == PackImportResult_NotAPack)
        return QStringLiteral("neither a pack file nor a SoundFont bank");
    return QString();
}

Importer::Source Importer::buildSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                       const std::string &earlyFolder)
{
    const QFileInfo info(path);
    // The bytes pick the reader where they tell; the suffix otherwise.
    const Form form = formOf(path);
    if (form == Form::CompressedSoundFont)
        return Source(nullptr, SourceDetail(PackImportResult_CompressedSoundFont, SoundFontImporter::Summary()),
                      QStringList());
    const Conversion *conversion = conversionOf(form == Form::SoundFont  ? QStringLiteral("sf2")
                                                : form == Form::PackFile ? QStringLiteral("ppf")
                                                                         : info.suffix().toLower());
    // A file whose bytes are neither form under the name of one is read by
    // no stage: say so before anything runs.
    const bool namesAForm = conversion == conversionOf(QStringLiteral("ppf")) ||
                            conversion == conversionOf(QStringLiteral("sf2"));
    if (form == Form::Other && namesAForm && info.isFile())
        return Source(nullptr, SourceDetail(PackImportResult_NotAPack, SoundFontImporter::Summary()), QStringList());
    if (!conversion) {
        std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(IO::FileSystem::toPath(path));
        if (!in)
            return Source(nullptr, SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()), QStringList());
        return Source(std::move(in), SourceDetail(PackImportResult_OK, SoundFontImporter::Summary()), QStringList());
    }
    if (conversion == conversionOf(QStringLiteral("sf2")))
        return PackFile::soundFontSource(path, lsb, progress, tr(conversion->message), true, earlyFolder);
    if (!UVxConverter::isAvailable()) {
        logger(Q_FUNC_INFO).debug("Conversion Executable isn't found...");
        return Source(nullptr, SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()), QStringList());
    }

    // Every conversion writes into a folder of its own, which goes when the
    // stream over its output is released; the output keeps the source's base
    // name, from which the converter takes the pack's title.
    auto folder = std::make_shared<QTemporaryDir>(Leftovers::temporaryTemplate(QStringLiteral("import")));
    if (!folder->isValid()) {
        noteUnmadeFolder();
        return Source(nullptr, SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()), QStringList());
    }
    const QString out = folder->filePath(info.completeBaseName() + QStringLiteral(".ppf"));
    const QString message = tr(conversion->message);
    progress.setMessage(message);
    QStringList messages;
    SoundFontImporter::Summary summary;
    const int result = conversion->run(path, lsb, out, progress, messages, summary);
    if (result > 2) {
        // A write the disk refused the converter is noted with its error
        // number as this operation's (UVxConverter).
        logger(Q_FUNC_INFO).debug("conversion failed: %d", result);
        progress.setMessage(message + tr("ERROR!"));
        // A pack file its reading ahead refused is told what in it is wrong.
        SoundFontImporter::Summary refused;
        if (conversion == conversionOf(QStringLiteral("ppf")) && IO::WriteFailure::noted() == 0)
            refused.reason = QString::fromStdString(Damage::ofFile(path));
        // Another converter tells why it refused the file.
        else if (IO::WriteFailure::noted() == 0)
            refused.reason = UVxConverter::refusal();
        return Source(nullptr, SourceDetail(result, std::move(refused)), messages);
    }
    const std::shared_ptr<std::iostream> stream = IO::StreamFactory::tmpfile(IO::FileSystem::toPath(out));
    if (!stream) {
        progress.setMessage(message + tr("ERROR!"));
        return Source(nullptr,
                      SourceDetail(result == 0 ? int(PackImportResult_Error) : result, SoundFontImporter::Summary()),
                      messages);
    }
    progress.setMessage(message + tr("done."));
    // The folder lives as long as the stream over its file, and goes after it.
    struct Keep {
        std::shared_ptr<QTemporaryDir> folder;
        std::shared_ptr<std::iostream> stream;
    };
    const auto keep = std::make_shared<Keep>(Keep{folder, stream});
    std::shared_ptr<std::istream> held(stream.get(), [keep](std::istream *) {});
    return Source(std::move(held), SourceDetail(result, std::move(summary)), messages);
}

Importer::Source Importer::soundFontSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                           bool libraryLayout, const std::string &earlyFolder)
{
    return PackFile::soundFontSource(path, lsb, progress, tr(conversionOf(QStringLiteral("sf2"))->message),
                                     libraryLayout, earlyFolder);
}

namespace {

// The pack's entry texts, from the chunks behind its header (see
// IO::fromEntry). Those of a pack file made here all stand before its first
// item (FolderPack): its items are not walked for them.
bool packEntry(std::istream &in, Database::Tag &tag, IO::ChunkReader::iterator &it,
               const IO::ChunkReader::iterator &end)
{
    if (!dynamic_cast<const MadePack *>(&in))
        return IO::fromEntry(tag, it, end);
    for (; it != end && it->identifier != IO::Id::BLOB; ++it) {
        const std::uint32_t identifier = it->identifier;
        const bool wanted = (identifier == IO::Id::ETIT && tag.title.empty()) ||
                            (identifier == IO::Id::EEXT && tag.type.empty()) ||
                            (identifier == IO::Id::EICO && tag.icon.empty());
        if (!wanted)
            continue;
        IO::Chunk chunk;
        it.toChunk(&chunk);
        IO::fromEntry(tag, chunk);
    }
    return !tag.title.empty() || !tag.type.empty() || !tag.icon.empty();
}

// What a pack file made in this process holds (its bytes, a large bank's
// converted files) goes back on a thread of its own while the batch's
// syncs wait for the disk: on one processor too, its pages are given back
// in time the import would only wait. Nothing reads the stream after; the
// thread is joined when this goes.
class ReleasedBeside {
public:
    ReleasedBeside(std::istream &in, bool callingThreadOnly)
    {
        MadePack *const made = dynamic_cast<MadePack *>(&in);
        if (!made)
            return;
        std::shared_ptr<void> held = made->release();
        if (callingThreadOnly)
            return;
        try {
            m_thread = std::thread([held = std::move(held)]() mutable { held.reset(); });
        } catch (const std::system_error &) {
            // No thread: it goes here.
        }
    }
    ~ReleasedBeside()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    ReleasedBeside(const ReleasedBeside &) = delete;
    ReleasedBeside &operator=(const ReleasedBeside &) = delete;

private:
    std::thread m_thread;
};

} // namespace

int Importer::load(std::istream &in, std::uint8_t lsb, IProgressSender &progress)
{
    m_pack.reset();
    m_reason.clear();
    m_errors.clear();
    m_reasons.clear();
    m_kept.clear();
    m_renamed.clear();
    m_counts = Counts();
    m_writeError = 0;
    // A write the disk refused (no space, an input/output error) fails the
    // whole import: nothing of it is kept.
    const IO::WriteFailure::Watch watch;
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    const IO::ReadResult header = toContents(in, start, it);
    if (header != 0)
        return failure(header == 1 ? kNotAPackFile : header, "header");
    Database::Tag tag;
    if (!packEntry(in, tag, it, end) || tag.title.empty() || !toSafeTag(tag)) {
        m_reason = Damage::ofPackEntry(tag);
        return failure(1, "no entry");
    }
    // The new pack stays marked unfinished, and its items out of its index,
    // until the whole import commits as one batch.
    std::shared_ptr<Database::IBlob> pack;
    {
        const Database::NewPacksUnfinished unfinished(m_packs.source());
        pack = m_packs.insert(Database::KeyType(), tag);
    }
    if (!pack) {
        failedWrite(watch);
        return failure(1, "in inserting");
    }
    Database::CommitBatch batch(pack);
    std::unique_ptr<Detail::Importer> importer;
    const auto dropAll = [&] {
        batch.abort();
        if (importer && importer->dropAddedWaves(true))
            m_waves.commit();
        m_packs.erase(pack->key());
    };
    try {
        importer = std::make_unique<Detail::Importer>(DataSource(&m_packs, &m_waves), *pack, lsb, progress);
        importer->keepToCallingThread(m_threads == Threads::CallingOnly);
        in.clear();
        in.seekg(start);
        importer->pushEicq(in);
        in.clear();
        in.seekg(start);
        importer->import(in, progress);
        if (!importer->check(progress) || progress.isCancel() || watch.failed()) {
            if (!progress.isCancel() && !watch.failed())
                m_reason = Damage::ofNoItem(importer->errors(), importer->reasons());
            dropAll();
            return failedWrite(watch) ? failure(1, "a write failed") : failure(1, "");
        }
        if (importer->dropAddedWaves(false))
            m_waves.commit();
        m_counts = importer->counts();
        // The last look: a cancel that came while the waves were kept still
        // leaves the library as it was.
        if (progress.isCancel() || watch.failed()) {
            dropAll();
            m_counts = Counts();
            failedWrite(watch);
            return failure(1, "");
        }
        const ReleasedBeside released(in, m_threads == Threads::CallingOnly);
        // A cancel is honoured until the index that makes the items part
        // of the pack is written: while the batch is made durable too.
        const LastLook look(progress);
        if (!batch.commit([&look] { return look(); }, m_threads == Threads::CallingOnly)) {
            dropAll();
            m_counts = Counts();
            failedWrite(watch);
            return failure(1, "the import could not be committed");
        }
        look.mark();
        m_pack = pack;
        m_errors = importer->errors();
        m_reasons = importer->reasons();
        m_kept = importer->kept();
        m_renamed = importer->renamed();
    } catch (...) {
        dropAll();
        throw;
    }
    return 0;
}

int Importer::append(const Database::KeyType &packKey, std::istream &in, std::uint8_t lsb, IProgressSender &progress,
                     const PresentBank *present)
{
    m_pack.reset();
    m_reason.clear();
    m_errors.clear();
    m_reasons.clear();
    m_kept.clear();
    m_renamed.clear();
    m_counts = Counts();
    m_writeError = 0;
    const IO::WriteFailure::Watch watch;
    const std::shared_ptr<Database::IBlob> pack = m_packs.query(packKey);
    if (!pack)
        return 1;
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ReadResult header = toContents(in, start, it);
    if (header != 0)
        return failure(header == 1 ? 2 : header, "header");
    // Every item of the file joins the pack in one commit, or none does.
    Database::CommitBatch batch(pack);
    Detail::Importer importer(DataSource(&m_packs, &m_waves), *pack, lsb, progress, present);
    importer.keepToCallingThread(m_threads == Threads::CallingOnly);
    const auto dropAll = [&] {
        batch.abort();
        if (importer.dropAddedWaves(true))
            m_waves.commit();
    };
    try {
        in.clear();
        in.seekg(start);
        importer.import(in, progress);
        if (!importer.check(progress) || progress.isCancel() || watch.failed()) {
            if (!progress.isCancel() && !watch.failed())
                m_reason = Damage::ofNoItem(importer.errors(), importer.reasons());
            dropAll();
            return failedWrite(watch) ? failure(1, "a write failed") : failure(1, "");
        }
        if (importer.dropAddedWaves(false))
            m_waves.commit();
        m_counts = importer.counts();
        if (progress.isCancel() || watch.failed()) {
            dropAll();
            m_counts = Counts();
            failedWrite(watch);
            return failure(1, "");
        }
        const ReleasedBeside released(in, m_threads == Threads::CallingOnly);
        const LastLook look(progress);
        if (!batch.commit([&look] { return look(); }, m_threads == Threads::CallingOnly)) {
            dropAll();
            m_counts = Counts();
            failedWrite(watch);
            return failure(1, "the import could not be committed");
        }
        look.mark();
    } catch (...) {
        dropAll();
        throw;
    }
    m_pack = pack;
    m_errors = importer.errors();
    m_reasons = importer.reasons();
    m_kept = importer.kept();
    m_renamed = importer.renamed();
    return 0;
}

bool Importer::failedWrite(const IO::WriteFailure::Watch &watch)
{
    m_writeError = watch.error();
    return m_writeError != 0;
}

QString Importer::toPretty(const Database::Tag &tag)
{
    return QString::fromLocal8Bit(ContentTraits::toFilename(tag).c_str());
}

void Importer::toLog(const QString &text)
{
    logger(Q_FUNC_INFO).critical("%s %s", qUtf8Printable(tr("could not imported :")), qUtf8Printable(text));
}

} // namespace PackFile
} // namespace Application
